/*
 * Unpacks archives into a folder and builds archives from entries held in memory, calling libzip
 * through a table of functions filled on first use. Unpacking goes in stages: the declared sizes
 * are checked, the entries are written to a temporary work folder beside the target, and only then
 * are the files renamed into place, with replaced files parked in a second temporary folder until
 * all moves have succeeded. A failing stage stops the later ones and leaves its reason in the
 * caller's error text. Both public functions must check the table's loaded flag before they use a
 * pointer from it.
 */
#include "platform/Zip.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/LateLibrary.h"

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

// libzip (and the crypto library it needs) is loaded when an archive is first read or written: a start
// that finds its data in place never uses it.
constexpr char kZipLibrary[] = "libzip.so.4";

// The pointer types are taken from the declarations in zip.h, so a call through the table is
// checked by the compiler like a direct one. LateLibraryTable sets loaded, and only when every
// function was found.
struct TZipLibrary {
    bool loaded = false;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_dir_add) dir_add = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes = nullptr;
    decltype(&::zip_file_set_external_attributes) file_set_external_attributes = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_get_name) get_name = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_source_buffer) source_buffer = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
    decltype(&::zip_stat_init) stat_init = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
};

// The chain stops at the first name the library lacks, and the table then keeps its null pointers
// and loaded = false. That outcome is final for the run, since the load is attempted once and
// later calls get the same table.
const TZipLibrary &zipLibrary()
{
    return LateLibraryTable<TZipLibrary>(kZipLibrary, [](QLibrary &library, TZipLibrary &t) {
        return LateLibraryResolve(library, "zip_close", t.close) &&
               LateLibraryResolve(library, "zip_dir_add", t.dir_add) &&
               LateLibraryResolve(library, "zip_discard", t.discard) &&
               LateLibraryResolve(library, "zip_error_fini", t.error_fini) &&
               LateLibraryResolve(library, "zip_error_init_with_code", t.error_init_with_code) &&
               LateLibraryResolve(library, "zip_error_strerror", t.error_strerror) &&
               LateLibraryResolve(library, "zip_fclose", t.fclose) &&
               LateLibraryResolve(library, "zip_file_add", t.file_add) &&
               LateLibraryResolve(library, "zip_file_get_external_attributes", t.file_get_external_attributes) &&
               LateLibraryResolve(library, "zip_file_set_external_attributes", t.file_set_external_attributes) &&
               LateLibraryResolve(library, "zip_fopen_index", t.fopen_index) &&
               LateLibraryResolve(library, "zip_fread", t.fread) &&
               LateLibraryResolve(library, "zip_get_name", t.get_name) &&
               LateLibraryResolve(library, "zip_get_num_entries", t.get_num_entries) &&
               LateLibraryResolve(library, "zip_open", t.open) &&
               LateLibraryResolve(library, "zip_source_buffer", t.source_buffer) &&
               LateLibraryResolve(library, "zip_source_free", t.source_free) &&
               LateLibraryResolve(library, "zip_stat_index", t.stat_index) &&
               LateLibraryResolve(library, "zip_stat_init", t.stat_init) &&
               LateLibraryResolve(library, "zip_strerror", t.strerror);
    });
}

void setError(QString *errorText, const QString &text)
{
    if (errorText) *errorText = text;
}

// A safe entry name stays inside the folder: relative, no "..", no empty or "." parts games.
bool safeEntryName(const QString &name)
{
    // Backslashes are refused anywhere in the name, and a colon as second character rules out
    // drive forms such as "c:x".
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        name.contains(QLatin1Char('\\')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes.
    for (const QString &p : parts)
        if (p == QLatin1String("..")) return false;
    return true;
}

bool entryIsLink(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zipLibrary().file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    // For entries made on Unix the upper 16 bits of the attributes hold the file mode, the same
    // layout ZipCreate writes for its links. An entry from another system, or one whose attributes
    // cannot be read, counts as no link.
    const mode_t mode = mode_t(attributes >> 16);
    return S_ISLNK(mode);
}

// Judges the archive by its own directory before anything is extracted, so an oversized one is
// turned away early. Entries that declare no size are passed over here; extractInto still counts
// their bytes as it reads them.
bool withinLimits(zip_t *za, const ZipLimits &limits, QString *errorText)
{
    const zip_int64_t count = zipLibrary().get_num_entries(za, 0);
    if (count > limits.maxEntries) {
        setError(errorText,
                 QStringLiteral("the archive holds %1 entries, more than %2").arg(count).arg(limits.maxEntries));
        return false;
    }
    qint64 declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zipLibrary().stat_init(&st);
        if (zipLibrary().stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) continue;
        // Comparing with what is left, rather than adding first, cannot overflow: declared never
        // exceeds the limit, so the difference is never negative. With a limit of 100 and 70
        // declared, a size of 31 fails.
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
    const zip_int64_t count = zipLibrary().get_num_entries(za, 0);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zipLibrary().get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName) {
            setError(errorText, QStringLiteral("entry %1 has no name").arg(i));
            return false;
        }
        const QString name = QString::fromUtf8(rawName);
        // Must come before the target path is built, since the name is appended to the work folder
        // as it stands.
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
        // An archive may list a file without an entry for its folder, so the folder is made here
        // as well.
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            setError(errorText, QStringLiteral("cannot create folder for ") + target);
            return false;
        }
        zip_file_t *zf = zipLibrary().fopen_index(za, zip_uint64_t(i), 0);
        if (!zf) {
            setError(errorText, QStringLiteral("cannot read entry ") + name);
            return false;
        }
        QFile out(target);
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        bool tooLarge = false;
        char buffer[65536];
        while (ok) {
            const zip_int64_t n = zipLibrary().fread(zf, buffer, sizeof buffer);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            // The total runs across all entries, not per file, and is tested before the write, so
            // the block that passes the limit never reaches the disk.
            total += n;
            if (total > limits.maxTotalBytes) {
                ok = false;
                tooLarge = true;
                break;
            }
            ok = out.write(buffer, n) == n;
        }
        zipLibrary().fclose(zf);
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
    // rename replaces an existing file in one step but does not work across file systems, which is
    // why the work folders are created beside the target and not in the system's temporary folder.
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
    // Goes backwards through the moves. Within one move the new file has to leave first, because
    // the file it displaced returns to the same name.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        renamePath(it->to, it->from);
        if (!it->displaced.isEmpty()) renamePath(it->displaced, it->to);
    }
}

// Moves the work folder's files into folder as a whole: the files they replace wait in aside until every
// move succeeded, and a failed move undoes the others.
bool moveInto(const QString &work, const QString &folder, const QString &aside, QString *errorText)
{
    // The list is complete before the first rename, so the iterator never walks a tree that is
    // being emptied.
    QStringList files;
    QDirIterator it(work, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(work).relativeFilePath(it.next()));
    files.sort();
    // All files are checked before any is moved, so this refusal comes while the target's files
    // are still untouched.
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
        // exists() follows links and answers false for a dangling one, so links are asked about
        // separately and set aside too.
        if (QFileInfo(m.to).exists() || QFileInfo(m.to).isSymLink()) {
            m.displaced = aside + QLatin1Char('/') + rel;
            ok = QDir().mkpath(QFileInfo(m.displaced).absolutePath()) && renamePath(m.to, m.displaced);
            if (!ok) m.displaced.clear();
        }
        if (ok && !renamePath(m.from, m.to)) {
            ok = false;
            // This file is not yet in moved, so undoMoves would not restore what it displaced;
            // that has to happen here.
            if (!m.displaced.isEmpty()) renamePath(m.displaced, m.to);
        }
        if (!ok) {
            undoMoves(moved);
            setError(errorText, QStringLiteral("cannot move into place ") + m.to);
            return false;
        }
        // Recorded only after its renames succeeded, so undoMoves handles completed moves alone.
        moved.push_back(m);
    }
    // The moves above create only folders that hold files; this pass adds folders the archive
    // lists without any.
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
    // The pattern fits the names QTemporaryDir makes from the template in ZipExtractAll, so the
    // two must change together. The Hidden filter is needed because the names start with a dot.
    const QFileInfoList entries =
        QDir(parent).entryInfoList({QStringLiteral(".unzip-??????")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        if (!entry.isSymLink() && entry.lastModified().secsTo(now) > kDeadWorkFolderSecs)
            QDir(entry.filePath()).removeRecursively();
}

} // namespace

// Merges the archive into folder: files of the same name are replaced, and other files already
// there stay. A failure in checking or extracting leaves the target's files as they were, because
// up to then only the work folder has been written.
bool ZipExtractAll(const QString &zipPath, const QString &folder, QString *errorText, const ZipLimits &limits)
{
    if (!zipLibrary().loaded) {
        setError(errorText, QStringLiteral("the zip library cannot be loaded"));
        return false;
    }
    int error = 0;
    zip_t *za = zipLibrary().open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
    if (!za) {
        zip_error_t ze;
        // There is no archive handle to ask after a failed open, so the bare code is wrapped in an
        // error object to get its text; init and fini belong together.
        zipLibrary().error_init_with_code(&ze, error);
        setError(errorText, QString::fromUtf8(zipLibrary().error_strerror(&ze)));
        zipLibrary().error_fini(&ze);
        return false;
    }
    // Removes a trailing slash, which would otherwise make the folder its own parent: for
    // "/data/x/" the parent would come out as "/data/x" instead of "/data".
    QString target = QDir::cleanPath(folder);
    const QString parent = QFileInfo(target).absolutePath();
    QDir().mkpath(parent);
    removeDeadWorkFolders(parent);
    // Both folders are deleted with their contents when the function returns. On success that
    // disposes of the replaced files waiting in aside, on failure of whatever was extracted, so
    // aside has to outlive the moves and any undo.
    QTemporaryDir work(parent + QLatin1String("/.unzip-XXXXXX"));
    QTemporaryDir aside(parent + QLatin1String("/.unzip-XXXXXX"));
    bool ok = work.isValid() && aside.isValid();
    if (!ok) setError(errorText, QStringLiteral("cannot create work folder in ") + parent);
    if (ok) ok = withinLimits(za, limits, errorText);
    if (ok) ok = extractInto(za, work.path(), limits, errorText);
    // Runs whether or not the stages before it succeeded. The archive was only read, so there are
    // no changes to write and discard is enough to release it.
    zipLibrary().discard(za);
    if (ok) ok = moveInto(work.path(), target, aside.path(), errorText);
    if (ok) SyncFolder(target);
    return ok;
}

// Adding an entry only queues it; the archive is written by close. Each early return therefore
// discards the handle, which drops the queued entries without writing them.
bool ZipCreate(const QString &zipPath, const QList<ZipEntry> &entries, QString *errorText)
{
    if (!zipLibrary().loaded) {
        setError(errorText, QStringLiteral("the zip library cannot be loaded"));
        return false;
    }
    int error = 0;
    zip_t *za = zipLibrary().open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        setError(errorText, QStringLiteral("cannot create ") + zipPath);
        return false;
    }
    for (const ZipEntry &e : entries) {
        const QByteArray name = e.name.toUtf8();
        // A trailing slash marks a folder, as it does in extractInto, and any bytes of such an
        // entry are ignored.
        if (e.name.endsWith(QLatin1Char('/'))) {
            zipLibrary().dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // zip_source_buffer does not copy: keep the bytes alive until the archive is closed.
        char *copy = static_cast<char *>(malloc(size_t(std::max<qsizetype>(e.bytes.size(), 1))));
        memcpy(copy, e.bytes.constData(), size_t(e.bytes.size()));
        // The final 1 hands the buffer to libzip, which releases it with free; that is why it
        // comes from malloc and not from new.
        zip_source_t *src = zipLibrary().source_buffer(za, copy, zip_uint64_t(e.bytes.size()), 1);
        // With the overwrite flag a later entry of the same name replaces the earlier one instead
        // of failing.
        const zip_int64_t index =
            src ? zipLibrary().file_add(za, name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // file_add takes over the source only when it succeeds, so after a failure it still
            // has to be freed here.
            if (src) zipLibrary().source_free(src);
            zipLibrary().discard(za);
            setError(errorText, QStringLiteral("cannot add ") + e.name);
            return false;
        }
        // The entry's bytes are the link's target; the mode marks it as a link. ZipExtractAll
        // refuses archives that contain such entries.
        if (e.isLink)
            zipLibrary().file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                      (S_IFLNK | 0777u) << 16);
    }
    // A failed close leaves the handle open, so its error text can still be read, and must be
    // before discard frees it.
    if (zipLibrary().close(za) != 0) {
        setError(errorText, QString::fromUtf8(zipLibrary().strerror(za)));
        zipLibrary().discard(za);
        return false;
    }
    return true;
}

} // namespace platform
