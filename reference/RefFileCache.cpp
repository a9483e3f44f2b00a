/*
 * Keeps file contents in memory, keyed by resolved path and by form: bytes, expanded lines or raw
 * lines. A lookup resolves the path, stamps the file on disk with its size and time, and takes the
 * held entry only if the stamps are equal; otherwise the file is read and stored under the new
 * stamp. RefReadFileUncached touches none of the cache's state, so another thread can run it, and
 * RefCacheAdopt later brings its result in.
 */
#include "reference/RefFileCache.h"

#include "foundation/Logger.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/ModuleState.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace
{

// Enough for every country of a full data set twice over; the oldest entry goes first.
constexpr int kMaxEntries = 400;

// Size -1 stands for no such file. Callers test for it before a lookup, so two missing files never
// pass as equal stamps.
struct Stamp {
    qint64 size = -1;
    qint64 modified = 0;
    bool operator==(const Stamp &) const = default;
};

struct Entry {
    Stamp stamp;
    QByteArray bytes;
    QStringList list;
    quint64 used = 0;
};

struct CacheState {
    QHash<QString, Entry> entries; // key: kind + resolved path
    quint64 clock = 0;
    int diskReads = 0;
};

// Dropped by a reset like the rest: a stamp of size and time cannot tell apart two files written at
// one path within the same second.
CacheState &cacheState()
{
    static platform::TModuleState<CacheState> moduleState("RefFileCache");
    return moduleState.get();
}

Stamp stampOf(const QString &resolved)
{
    const QFileInfo info(resolved);
    if (!info.isFile()) return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// Null for an unknown key and for a changed file alike; a stale entry stays in place for store to
// overwrite. A hit makes the entry the newest by giving it the next clock value.
Entry *find(const QString &key, const Stamp &stamp)
{
    CacheState &s = cacheState();
    const auto it = s.entries.find(key);
    if (it == s.entries.end() || !(it->stamp == stamp)) return nullptr;
    it->used = ++s.clock;
    return &it.value();
}

// Evicts only for a new key: with 400 entries held, refreshing one of them removes nothing. Fill
// the returned reference at once, as a later insertion into the hash may move the entry.
Entry &store(const QString &key, const Stamp &stamp)
{
    CacheState &s = cacheState();
    if (s.entries.size() >= kMaxEntries && !s.entries.contains(key)) {
        auto oldest = s.entries.begin();
        for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
            if (it->used < oldest->used) oldest = it;
        s.entries.erase(oldest);
    }
    Entry &e = s.entries[key];
    e = Entry{};
    e.stamp = stamp;
    e.used = ++s.clock;
    ++s.diskReads;
    return e;
}

// Lines as the shared line reader gives them, without expanding back-references.
QStringList readRawLines(const QString &path)
{
    QStringList lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return lines;
    RefBufReset();
    QString line;
    while (RefBufReadLine(f, line, 0)) {
        if (line == QLatin1String("EOF")) break;
        lines << line;
    }
    return lines;
}

} // namespace

QString RefResolvePath(const QString &path)
{
    return platform::ResolvePathNoCase(path);
}

bool RefFileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(RefResolvePath(path)).isFile();
}

QString RefCountryFilePath(const QString &country, const QString &name)
{
    return RefResolvePath(UtilFolders().RefDir + country + name);
}

bool RefCachedBytes(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    const QString resolved = RefResolvePath(path);
    // Stamped before the read: if the file changes meanwhile, the entry carries the old stamp and
    // the next lookup reads it again.
    const Stamp stamp = stampOf(resolved);
    if (stamp.size < 0) return false;
    // The prefix keeps the forms apart; an entry fills either bytes or list, so a shared key could
    // return the one left empty.
    const QString key = QStringLiteral("b:") + resolved;
    if (const Entry *e = find(key, stamp)) {
        bytes = e->bytes;
        return true;
    }
    QFile f(resolved);
    if (!f.open(QIODevice::ReadOnly)) {
        LogTrace(QStringLiteral("Ref: cannot read ") + resolved);
        return false;
    }
    bytes = f.readAll();
    // Entry and caller share one buffer through Qt's implicit sharing; RefInit compares its
    // address to recognise unchanged data.
    store(key, stamp).bytes = bytes;
    return true;
}

bool RefCachedList(const QString &path, QStringList &list, bool raw)
{
    list.clear();
    const QString resolved = RefResolvePath(path);
    const Stamp stamp = stampOf(resolved);
    if (stamp.size < 0) return false;
    const QString key = (raw ? QStringLiteral("r:") : QStringLiteral("l:")) + resolved;
    if (const Entry *e = find(key, stamp)) {
        list = e->list;
        return true;
    }
    if (raw) {
        list = readRawLines(resolved);
    } else {
        // Reference lists have no header line: line n is item n.
        QString header = StrNoHeaderMarker();
        StrListLoadFromFile(resolved, header, list);
    }
    store(key, stamp).list = list;
    return true;
}

TRefFileRead RefReadFileUncached(const QString &path)
{
    TRefFileRead read;
    read.resolved = RefResolvePath(path);
    const Stamp stamp = stampOf(read.resolved);
    if (stamp.size < 0) return read;
    QFile f(read.resolved);
    if (!f.open(QIODevice::ReadOnly)) return read;
    read.bytes = f.readAll();
    read.size = stamp.size;
    read.modified = stamp.modified;
    return read;
}

bool RefCacheAdopt(const TRefFileRead &read)
{
    const Stamp stamp{read.size, read.modified};
    if (read.size < 0 || !(stampOf(read.resolved) == stamp)) return false;
    const QString key = QStringLiteral("b:") + read.resolved;
    // Looked up directly, not through find, so that this check does not make the entry count as
    // newly used.
    const auto held = cacheState().entries.constFind(key);
    if (held != cacheState().entries.cend() && held->stamp == stamp) return false;
    store(key, stamp).bytes = read.bytes;
    return true;
}

void RefCacheClear()
{
    cacheState().entries.clear();
    cacheState().diskReads = 0;
}

int RefCacheDiskReads()
{
    return cacheState().diskReads;
}
