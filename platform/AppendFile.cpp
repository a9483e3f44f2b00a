#include "platform/AppendFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform
{

TAppendFile::~TAppendFile()
{
    close();
}

TAppendFile::TAppendFile(TAppendFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), nativePath_(std::move(other.nativePath_)),
      device_(other.device_), inode_(other.inode_)
{
}

TAppendFile &TAppendFile::operator=(TAppendFile &&other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        nativePath_ = std::move(other.nativePath_);
        device_ = other.device_;
        inode_ = other.inode_;
    }
    return *this;
}

bool TAppendFile::openAt(const QString &path)
{
    if (fd_ >= 0 && path == path_) {
        struct stat named {
        };
        if (::stat(nativePath_.constData(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_)
            return true;
    }
    close();
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do
        fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat opened {
    };
    if (::fstat(fd, &opened) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    nativePath_ = native;
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
    return true;
}

bool TAppendFile::append(const QByteArray &bytes)
{
    if (fd_ < 0) return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // The file ends with what this call wrote: cut it off so no partial piece stays behind.
            if (done > 0) {
                const off_t end = ::lseek(fd_, 0, SEEK_END);
                if (end >= done) (void)::ftruncate(fd_, end - done);
            }
            return false;
        }
    }
    return true;
}

void TAppendFile::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    nativePath_.clear();
    device_ = 0;
    inode_ = 0;
}

} // namespace platform
