/*
 * Finds files whose letter case on disk may differ from the name given. ResolvePathNoCase()
 * rebuilds a path from left to right and lists a folder just when a part has no exact match there.
 * The other two functions form a pair: one collects entries with the kind readdir reports, the
 * other calls stat where that kind does not settle the answer.
 */
#include "platform/CaseInsensitivePath.h"

#include "platform/RtlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace platform
{

namespace
{

// The entry of a folder whose name equals the part without regard to a-to-z case; the first in name
// order wins when the folder holds several spellings. Empty when there is none.
QString findEntryNoCase(const QString &folder, const QString &part)
{
    const QStringList entries =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (SameTextAscii(entry, part)) return entry;
    return QString();
}

} // namespace

QString ResolvePathNoCase(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    QString resolved;
    bool found = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const QString prefix = i == 0 ? QString() : resolved + QLatin1Char('/');
        // After a missing part there is no folder left to search, so the rest is copied. Empty
        // parts preserve the slashes, and the listing leaves out the dot names.
        if (!found || part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            resolved = prefix + part;
            continue;
        }
        if (QFileInfo::exists(prefix + part)) {
            resolved = prefix + part;
            continue;
        }
        // For "/Data" the part before the slash is empty, so the search starts in "/"; a relative
        // path starts in the current folder.
        const QString folder = i == 0 ? QString() : (resolved.isEmpty() ? QStringLiteral("/") : resolved);
        const QString entry = findEntryNoCase(folder, part);
        found = !entry.isEmpty();
        resolved = prefix + (found ? entry : part);
    }
    return resolved;
}

std::vector<TFolderEntry> FolderEntriesOfLength(const QString &folder, qsizetype length)
{
    std::vector<TFolderEntry> entries;
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            QString name = QFile::decodeName(entry->d_name);
            // The length is compared after decoding, since one character can take several bytes on
            // disk.
            if (name.size() == length) entries.push_back({std::move(name), entry->d_type});
        }
        ::closedir(dir);
    }
    return entries;
}

bool FolderEntryIsFolder(const QString &folder, const TFolderEntry &entry)
{
    if (entry.type == DT_DIR) return true;
    if (entry.type != DT_LNK && entry.type != DT_UNKNOWN) return false;
    struct stat info;
    // stat follows links, so a link whose target is missing counts as no folder.
    return ::stat(QFile::encodeName(folder + QLatin1Char('/') + entry.name).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

} // namespace platform
