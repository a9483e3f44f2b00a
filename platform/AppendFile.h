#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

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
    // Appends the bytes, whose pieces end at `pieceEnds` (ascending, the last one the size), and returns how
    // many pieces it kept: when a write fails part way, the pieces written whole stay and what it wrote of the
    // next one is cut off, so no piece is left in part.
    qsizetype appendPieces(const QByteArray &bytes, const std::vector<qsizetype> &pieceEnds);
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
