#include "platform/Zip.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace platform
{

namespace
{

void setError(QString *errorText, const QString &text)
{
    if (errorText) *errorText = text;
}

// A safe entry name stays inside the folder: relative, no "..", no empty or "." parts games.
bool safeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        name.contains(QLatin1Char('\\')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &p : parts)
        if (p == QLatin1String("..")) return false;
    return true;
}

bool entryIsLink(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    const mode_t mode = mode_t(attributes >> 16);
    return S_ISLNK(mode);
}

bool withinLimits(zip_t *za, const ZipLimits &limits, QString *errorText)
{
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count > limits.maxEntries) {
        setError(errorText,
                 QStringLiteral("the archive holds %1 entries, more than %2").arg(count).arg(limits.maxEntries));
        return false;
    }
    qint64 declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) continue;
        if (st.size > zip_uint64_t(limits.maxTotalBytes - declared)) {
            setError(errorText, QStringLiteral("the archive expands to more than %1 bytes").arg(limits.maxTotalBytes));
            return false;
        }
        declared += qint64(st.size);
    }
    return true;
}

// The bytes actually read are counted too: a size in the archive may lie.
bool extractInto(zip_t *za, const QString &work, const ZipLimits &limits, QString *errorText)
{
    const zip_int64_t count = zip_get_num_entries(za, 0);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName) {
            setError(errorText, QStringLiteral("entry %1 has no name").arg(i));
            return false;
        }
        const QString name = QString::fromUtf8(rawName);
        if (!safeEntryName(name) || entryIsLink(za, zip_uint64_t(i))) {
            setError(errorText, QStringLiteral("refused entry ") + name);
            return false;
        }
        const QString target = work + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(target)) {
                setError(errorText, QStringLiteral("cannot create folder ") + target);
                return false;
            }
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            setError(errorText, QStringLiteral("cannot create folder for ") + target);
            return false;
        }
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!zf) {
            setError(errorText, QStringLiteral("cannot read entry ") + name);
            return false;
        }
        QFile out(target);
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        bool tooLarge = false;
        char buffer[65536];
        while (ok) {
            const zip_int64_t n = zip_fread(zf, buffer, sizeof buffer);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            total += n;
            if (total > limits.maxTotalBytes) {
                ok = false;
                tooLarge = true;
                break;
            }
            ok = out.write(buffer, n) == n;
        }
        zip_fclose(zf);
        out.close();
        if (!ok) {
            setError(errorText,
                     tooLarge ? QStringLiteral("the archive expands to more than %1 bytes").arg(limits.maxTotalBytes)
                              : QStringLiteral("cannot extract entry ") + name);
            return false;
        }
    }
    return true;
}

bool renamePath(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// One file moved into place: where it came from, and where the file it replaced waits (empty: none).
struct MovedFile {
    QString from;
    QString to;
    QString displaced;
};

// Puts every moved file back into the work folder and the files they replaced back where they were.
void undoMoves(const std::vector<MovedFile> &moved)
{
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        renamePath(it->to, it->from);
        if (!it->displaced.isEmpty()) renamePath(it->displaced, it->to);
    }
}

// Moves the work folder's files into folder as a whole: the files they replace wait in aside until every
// move succeeded, and a failed move undoes the others.
bool moveInto(const QString &work, const QString &folder, const QString &aside, QString *errorText)
{
    QStringList files;
    QDirIterator it(work, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(work).relativeFilePath(it.next()));
    files.sort();
    for (const QString &rel : files) {
        if (QFileInfo(folder + QLatin1Char('/') + rel).isDir()) {
            setError(errorText, QStringLiteral("a folder stands where a file goes: ") + rel);
            return false;
        }
    }
    QDir().mkpath(folder);
    std::vector<MovedFile> moved;
    moved.reserve(size_t(files.size()));
    for (const QString &rel : files) {
        MovedFile m{work + QLatin1Char('/') + rel, folder + QLatin1Char('/') + rel, QString()};
        QDir().mkpath(QFileInfo(m.to).absolutePath());
        bool ok = true;
        if (QFileInfo(m.to).exists() || QFileInfo(m.to).isSymLink()) {
            m.displaced = aside + QLatin1Char('/') + rel;
            ok = QDir().mkpath(QFileInfo(m.displaced).absolutePath()) && renamePath(m.to, m.displaced);
            if (!ok) m.displaced.clear();
        }
        if (ok && !renamePath(m.from, m.to)) {
            ok = false;
            if (!m.displaced.isEmpty()) renamePath(m.displaced, m.to);
        }
        if (!ok) {
            undoMoves(moved);
            setError(errorText, QStringLiteral("cannot move into place ") + m.to);
            return false;
        }
        moved.push_back(m);
    }
    QDirIterator dirs(work, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (dirs.hasNext())
        QDir().mkpath(folder + QLatin1Char('/') + QDir(work).relativeFilePath(dirs.next()));
    return true;
}

} // namespace

namespace
{

// No unzip runs this long: a work folder older than this was left by one that was killed.
constexpr qint64 kDeadWorkFolderSecs = 60 * 60;

void removeDeadWorkFolders(const QString &parent)
{
    const QDateTime now = Now();
    const QFileInfoList entries =
        QDir(parent).entryInfoList({QStringLiteral(".unzip-??????")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        if (!entry.isSymLink() && entry.lastModified().secsTo(now) > kDeadWorkFolderSecs)
            QDir(entry.filePath()).removeRecursively();
}

} // namespace

bool ZipExtractAll(const QString &zipPath, const QString &folder, QString *errorText, const ZipLimits &limits)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        setError(errorText, QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return false;
    }
    QString target = QDir::cleanPath(folder);
    const QString parent = QFileInfo(target).absolutePath();
    QDir().mkpath(parent);
    removeDeadWorkFolders(parent);
    QTemporaryDir work(parent + QLatin1String("/.unzip-XXXXXX"));
    QTemporaryDir aside(parent + QLatin1String("/.unzip-XXXXXX"));
    bool ok = work.isValid() && aside.isValid();
    if (!ok) setError(errorText, QStringLiteral("cannot create work folder in ") + parent);
    if (ok) ok = withinLimits(za, limits, errorText);
    if (ok) ok = extractInto(za, work.path(), limits, errorText);
    zip_discard(za);
    if (ok) ok = moveInto(work.path(), target, aside.path(), errorText);
    if (ok) SyncFolder(target);
    return ok;
}

bool ZipCreate(const QString &zipPath, const QList<ZipEntry> &entries, QString *errorText)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        setError(errorText, QStringLiteral("cannot create ") + zipPath);
        return false;
    }
    for (const ZipEntry &e : entries) {
        const QByteArray name = e.name.toUtf8();
        if (e.name.endsWith(QLatin1Char('/'))) {
            zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // zip_source_buffer does not copy: keep the bytes alive until the archive is closed.
        char *copy = static_cast<char *>(malloc(size_t(std::max<qsizetype>(e.bytes.size(), 1))));
        memcpy(copy, e.bytes.constData(), size_t(e.bytes.size()));
        zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(e.bytes.size()), 1);
        const zip_int64_t index =
            src ? zip_file_add(za, name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            zip_discard(za);
            setError(errorText, QStringLiteral("cannot add ") + e.name);
            return false;
        }
        if (e.isLink)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    if (zip_close(za) != 0) {
        setError(errorText, QString::fromUtf8(zip_strerror(za)));
        zip_discard(za);
        return false;
    }
    return true;
}

} // namespace platform
