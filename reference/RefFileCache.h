#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading of the reference files, through a cache: a file is read from disk again only when its
// size or time changed, so switching back to a country reads nothing.

// The real name of a reference file, matched without regard to case in its folder.
QString RefResolvePath(const QString &path);
bool RefFileExists(const QString &path);
// The Ref folder's file of a country: folder, code and name joined ("AUS" + "word.dat").
QString RefCountryFilePath(const QString &country, const QString &name);

// The whole file; false (and empty bytes) when it is missing or cannot be read.
bool RefCachedBytes(const QString &path, QByteArray &bytes);
// A text list: every line an item from line 0 up to the end or a line "EOF". raw: lines beginning
// with a back-reference are kept as they are instead of being expanded. False when missing.
bool RefCachedList(const QString &path, QStringList &list, bool raw = false);

// A file read whole on another thread, without the cache, with the size and time it had before the read;
// size is -1 when it is missing or cannot be read.
struct TRefFileRead {
    QString resolved;
    qint64 size = -1;
    qint64 modified = 0;
    QByteArray bytes;
};
TRefFileRead RefReadFileUncached(const QString &path);
// The bytes of such a read become the cache's, counted as a read from disk now, when the file still has
// that size and time and the cache holds no current copy of it; false, and the cache unchanged, otherwise.
bool RefCacheAdopt(const TRefFileRead &read);

void RefCacheClear();
// Files read from disk since the last clear (for tests of the cache).
int RefCacheDiskReads();
