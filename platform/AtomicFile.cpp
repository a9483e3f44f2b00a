#include "platform/AtomicFile.h"

#include "platform/ModuleState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writers may run on any thread; the lock is kept apart from the state a reset assigns.
std::mutex &faultLock()
{
    static std::mutex lock;
    return lock;
}

struct FaultState {
    AtomicFileFaults faults;
};

FaultState &faultState()
{
    static TModuleState<FaultState> state("AtomicFile");
    return state.get();
}

AtomicFileFaults currentFaults()
{
    std::lock_guard<std::mutex> guard(faultLock());
    return faultState().faults;
}

void observe(const char *step, const QString &path)
{
    const AtomicFileFaults faults = currentFaults();
    if (faults.observe) faults.observe(QString::fromLatin1(step), path);
}

const QString kInjected = QStringLiteral("injected fault");

// Work files of writers still running in this process, which a clean-up must leave alone.
std::mutex &liveLock()
{
    static std::mutex lock;
    return lock;
}
std::set<QString> &liveWorkFiles()
{
    static std::set<QString> files;
    return files;
}

bool isLive(const QString &path)
{
    std::lock_guard<std::mutex> guard(liveLock());
    return liveWorkFiles().count(path) != 0;
}

void setLive(const QString &path, bool live)
{
    std::lock_guard<std::mutex> guard(liveLock());
    if (live)
        liveWorkFiles().insert(path);
    else
        liveWorkFiles().erase(path);
}

// mkstemp's six characters.
bool isWorkSuffix(QStringView suffix)
{
    if (suffix.size() != 6) return false;
    for (QChar c : suffix)
        if (!(c.isDigit() || (c.unicode() < 128 && c.isLetter()))) return false;
    return true;
}

// A writer of any process holds a lock on its work file until it ends; a killed writer's lock is gone
// with it. A file just made by mkstemp and not yet locked is empty and new: it is left alone too.
void removeIfWriterGone(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat info {
    };
    const bool justMade = ::fstat(fd, &info) == 0 && info.st_size == 0 && ::time(nullptr) - info.st_mtime < 5;
    if (!justMade && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(name.constData());
    ::close(fd);
}

// A work file a killed writer left: ".<name>.XXXXXX" beside the file <name> (or the target now written).
void removeLeftWorkFiles(const QString &folder, const QString &targetName)
{
    const QDir dir(folder);
    const QStringList hidden = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &entry : hidden) {
        if (entry.size() < 9 || !entry.startsWith(QLatin1Char('.'))) continue;
        const qsizetype dot = entry.size() - 7;
        if (entry.at(dot) != QLatin1Char('.') || !isWorkSuffix(QStringView(entry).mid(dot + 1))) continue;
        const QString name = entry.mid(1, dot - 1);
        if (name != targetName && !QFileInfo(dir.filePath(name)).isFile()) continue;
        const QString path = dir.filePath(entry);
        if (isLive(path)) continue;
        removeIfWriterGone(path);
    }
}

// The process's umask, read once without setting it: writers run on several threads, and setting it to
// read it would give a file made meanwhile on another thread the wrong mode.
mode_t atomicFileUmask()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (!line.startsWith("Umask:")) continue;
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return mode_t(value);
            }
        }
        const mode_t old = ::umask(0);
        ::umask(old);
        return old;
    }();
    return mask;
}

} // namespace

void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        if (::fsync(fd) == 0) observe("fsync folder", folder);
        ::close(fd);
    }
}

void SetAtomicFileFaults(const AtomicFileFaults &faults)
{
    std::lock_guard<std::mutex> guard(faultLock());
    faultState().faults = faults;
}

AtomicWriter::AtomicWriter(const QString &target, bool ownerOnly) : target_(target), ownerOnly_(ownerOnly) {}

AtomicWriter::~AtomicWriter()
{
    discard();
}

bool AtomicWriter::fail()
{
    if (error_.isEmpty()) error_ = errnoText();
    discard();
    return false;
}

void AtomicWriter::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!committed_ && !workPath_.isEmpty()) {
        ::unlink(QFile::encodeName(workPath_).constData());
        setLive(workPath_, false);
        workPath_.clear();
    }
}

bool AtomicWriter::open()
{
    if (currentFaults().failOpen) {
        error_ = kInjected;
        return false;
    }
    const QFileInfo info(target_);
    removeLeftWorkFiles(info.absolutePath(), info.fileName());
    QByteArray work = QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName()) + ".XXXXXX";
    fd_ = ::mkstemp(work.data());
    if (fd_ < 0) return fail();
    workPath_ = QFile::decodeName(work);
    setLive(workPath_, true);
    // Other programs' clean-ups see by this lock that the work file is still being written.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    // mkstemp makes 0600; an ordinary file gets the usual mode unless the umask says otherwise.
    if (!ownerOnly_) ::fchmod(fd_, 0666 & ~atomicFileUmask());
    return true;
}

bool AtomicWriter::write(const char *data, qsizetype size)
{
    if (fd_ < 0) return false;
    const qint64 limit = currentFaults().failWriteAfterBytes;
    if (limit >= 0 && written_ + size > limit) {
        error_ = kInjected;
        return fail();
    }
    qsizetype left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail();
        data += n;
        left -= n;
        written_ += n;
    }
    observe("write", target_);
    return true;
}

bool AtomicWriter::finish()
{
    if (fd_ < 0) return !workPath_.isEmpty();
    if (currentFaults().failSync) {
        error_ = kInjected;
        return fail();
    }
    if (synced_) {
        if (::fsync(fd_) != 0) return fail();
        observe("fsync file", target_);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail();
    return true;
}

bool AtomicWriter::commit()
{
    if (workPath_.isEmpty() || !finish()) return false;
    const AtomicFileFaults faults = currentFaults();
    if (faults.beforeRename) faults.beforeRename(workPath_, target_);
    if (faults.failRename) {
        error_ = kInjected;
        return fail();
    }
    const QFileInfo info(target_);
    if (::rename(QFile::encodeName(workPath_).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        return fail();
    committed_ = true;
    setLive(workPath_, false);
    observe("rename", target_);
    if (synced_) SyncFolder(info.absolutePath());
    return true;
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, bool ownerOnly, QString *errorText)
{
    AtomicWriter writer(path, ownerOnly);
    const bool ok = writer.open() && writer.write(bytes.constData(), bytes.size()) && writer.commit();
    if (!ok && errorText) *errorText = writer.errorText();
    return ok;
}

bool WriteFileAtomicallyUnsynced(const QString &path, const QByteArray &bytes)
{
    AtomicWriter writer(path);
    writer.setSynced(false);
    return writer.open() && writer.write(bytes.constData(), bytes.size()) && writer.commit();
}

bool ReplaceFile(const QString &from, const QString &to, QString *errorText)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (errorText) *errorText = errnoText();
        return false;
    }
    observe("rename", to);
    SyncFolder(QFileInfo(to).absolutePath());
    return true;
}

} // namespace platform
