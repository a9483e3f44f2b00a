#include "platform/AtomicFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, bool ownerOnly, QString *errorText)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray work = QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(work.data());
    if (fd < 0) {
        if (errorText)
            *errorText = errnoText();
        return false;
    }
    // mkstemp makes 0600; an ordinary file gets the usual mode unless the umask says otherwise.
    if (!ownerOnly) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= n;
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    QString reason = ok ? QString() : errnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errnoText();
    }
    if (ok && ::rename(work.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        ok = false;
        reason = errnoText();
    }
    if (!ok) {
        ::unlink(work.constData());
        if (errorText)
            *errorText = reason;
        return false;
    }
    syncFolder(folder);
    return true;
}

bool ReplaceFile(const QString &from, const QString &to, QString *errorText)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (errorText)
            *errorText = errnoText();
        return false;
    }
    syncFolder(QFile::encodeName(QFileInfo(to).absolutePath()));
    return true;
}

} // namespace platform
