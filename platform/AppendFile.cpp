/*
 * Appends to a file through a descriptor kept open between calls. openAt() keeps or replaces that
 * descriptor, and appendPieces() writes through it without looking at the path, so noticing a
 * replaced file takes another openAt(). The device and inode stored at opening tell whether the
 * path still names the same file.
 */
#include "platform/AppendFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    // Without this test a self-assignment would close the very descriptor it is meant to keep.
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
        // The open descriptor keeps its inode in use, so an equal device and inode cannot belong
        // to a newer file.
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

qsizetype TAppendFile::appendPieces(const QByteArray &bytes, const std::vector<qsizetype> &pieceEnds)
{
    if (fd_ < 0) return 0;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // The file ends with what this call wrote: cut it back to the last whole piece.
            const auto whole = std::upper_bound(pieceEnds.cbegin(), pieceEnds.cend(), done);
            // With ends 10, 25 and 40 and 30 bytes written, the first end past 30 is 40: 25 bytes
            // are kept, 5 are cut and 2 is returned.
            const qsizetype kept = whole == pieceEnds.cbegin() ? 0 : *(whole - 1);
            if (done > kept) {
                const off_t end = ::lseek(fd_, 0, SEEK_END);
                // Counting back from the file's end spares earlier content; the test also rejects
                // a failed lseek, which gives -1.
                if (end >= done - kept) (void)::ftruncate(fd_, end - (done - kept));
            }
            return qsizetype(whole - pieceEnds.cbegin());
        }
    }
    return qsizetype(pieceEnds.size());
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
