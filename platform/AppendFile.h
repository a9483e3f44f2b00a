#pragma once

#include <QByteArray>
#include <QString>

namespace platform
{

// A file kept open for appending, so that a writer of many small pieces pays one write for each and not
// an open and a close. Before each use the path is looked at again: a file deleted, renamed or replaced
// since it was opened is left, and the path is opened (or created) afresh, as an open for each piece would.
class TAppendFile
{
public:
    TAppendFile() = default;
    ~TAppendFile();
    TAppendFile(TAppendFile &&other) noexcept;
    TAppendFile &operator=(TAppendFile &&other) noexcept;
    TAppendFile(const TAppendFile &) = delete;
    TAppendFile &operator=(const TAppendFile &) = delete;

    // Makes the open file the one the path names now, creating it when missing; false when it cannot.
    bool openAt(const QString &path);
    // Appends all the bytes or, when a write fails part way, takes back what it wrote and returns false.
    bool append(const QByteArray &bytes);
    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    QString path_;
    QByteArray nativePath_;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

} // namespace platform
