#pragma once

#include <QString>

#include <vector>

namespace platform
{

// Finds the real spelling of a path on a file system that honours letter case: each part is looked up
// in its folder, exactly first, then with the letters a to z compared without case. Parts from the first
// one that cannot be found onward are kept as given, so the result of a missing file is still a usable
// path to create it under.
QString ResolvePathNoCase(const QString &path);

// A folder's entry as its listing gives it: the name and the kind the file system told, if it told one.
struct TFolderEntry {
    QString name;
    unsigned char type;
};

// The entries of a folder whose names are `length` code units long, read as they lie (no order, no
// filter by kind): a search for a name of known length looks at no other. None for a folder that cannot
// be listed.
std::vector<TFolderEntry> FolderEntriesOfLength(const QString &folder, qsizetype length);

// Whether an entry of that folder is a folder itself, a link followed.
bool FolderEntryIsFolder(const QString &folder, const TFolderEntry &entry);

} // namespace platform
