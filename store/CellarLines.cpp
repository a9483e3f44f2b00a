/*
 * Keeps record lines as compact byte arrays and builds a QString when a caller asks for text. Text
 * coming in passes through lineOf, which chooses between the byte form and the 16-bit form; bytes
 * coming in are taken over by bytesLine. Both give the line a new id, while moving, swapping or
 * copying a line leaves its id alone. Lines made by fromBuffer own no bytes but point into
 * buffer_, so that buffer must stay unchanged as long as they are in the list.
 */
#include "store/CellarLines.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{

// The limit is U+00FF: an "é" (0xE9) still fits one byte, while a single euro sign (0x20AC) makes
// the whole line wide.
bool fitsBytes(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

} // namespace

quint64 TCellarLines::nextId()
{
    // Never reset: an id must not come back while any list still holds a line that had it.
    static std::atomic<quint64> last{0};
    // Counting up before returning makes 1 the first id, so 0 stays the mark of a TLine that was
    // given none.
    return ++last;
}

TCellarLines::TLine TCellarLines::bytesLine(QByteArray bytes)
{
    TLine line;
    line.data = std::move(bytes);
    line.id = nextId();
    return line;
}

TCellarLines::TCellarLines(const QStringList &lines)
{
    *this = lines;
}

TCellarLines::TCellarLines(std::initializer_list<QString> lines)
{
    lines_.reserve(lines.size());
    for (const QString &line : lines)
        lines_.push_back(lineOf(line));
}

TCellarLines &TCellarLines::operator=(const QStringList &lines)
{
    // Old lines may be views into this buffer. They are dropped next without being read, and the
    // new lines own their bytes, so no buffer is needed afterwards.
    buffer_.clear();
    lines_.clear();
    lines_.reserve(size_t(lines.size()));
    for (const QString &line : lines)
        lines_.push_back(lineOf(line));
    return *this;
}

TCellarLines TCellarLines::fromBuffer(QByteArray buffer, const std::vector<qsizetype> &bounds)
{
    TCellarLines result;
    result.buffer_ = std::move(buffer);
    // n + 1 bounds describe n lines: 0, 5, 9 gives one line of five bytes and one of four. Fewer
    // than two bounds describe none.
    if (bounds.size() < 2) return result;
    result.lines_.resize(bounds.size() - 1);
    // Taken after the move, from the buffer the result keeps; constData does not detach, so the
    // views point at the very bytes that buffer_ holds alive.
    const char *data = result.buffer_.constData();
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        result.lines_[i].data = QByteArray::fromRawData(data + bounds[i], bounds[i + 1] - bounds[i]);
        result.lines_[i].id = nextId();
    }
    return result;
}

TCellarLines::TLine TCellarLines::lineOf(const QString &text)
{
    TLine line;
    line.id = nextId();
    if (fitsBytes(text)) {
        line.data = text.toLatin1();
    } else {
        // The size counts UTF-16 units, hence the doubling to bytes. This constructor copies, so
        // the line does not depend on text afterwards.
        line.data = QByteArray(reinterpret_cast<const char *>(text.constData()), text.size() * 2);
        line.wide = true;
    }
    return line;
}

QString TCellarLines::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    const TLine &line = lines_[size_t(i)];
    if (line.wide) return QString(reinterpret_cast<const QChar *>(line.data.constData()), line.data.size() / 2);
    return QString::fromLatin1(line.data.constData(), line.data.size());
}

QString TCellarLines::value(qsizetype i, const QString &fallback) const
{
    return i >= 0 && i < size() ? at(i) : fallback;
}

// A wide line gives an empty view, which by its size looks like an empty line; isWide tells the
// two apart.
QByteArrayView TCellarLines::bytes(qsizetype i) const
{
    const TLine &line = lines_[size_t(i)];
    return line.wide ? QByteArrayView() : QByteArrayView(line.data);
}

// The view points into the stored line and lasts until that line is replaced or removed.
QAnyStringView TCellarLines::view(qsizetype i) const
{
    const TLine &line = lines_[size_t(i)];
    if (line.wide) return QStringView(reinterpret_cast<const QChar *>(line.data.constData()), line.data.size() / 2);
    return QLatin1StringView(line.data.constData(), line.data.size());
}

qsizetype TCellarLines::lineSize(qsizetype i) const
{
    const TLine &line = lines_[size_t(i)];
    return line.wide ? line.data.size() / 2 : line.data.size();
}

void TCellarLines::replace(qsizetype i, const QString &line)
{
    Q_ASSERT(i >= 0 && i < size());
    lines_[size_t(i)] = lineOf(line);
}

void TCellarLines::replaceBytes(qsizetype i, QByteArray bytes)
{
    Q_ASSERT(i >= 0 && i < size());
    lines_[size_t(i)] = bytesLine(std::move(bytes));
}

void TCellarLines::setLine(qsizetype i, const TCellarLines &other, qsizetype j)
{
    Q_ASSERT(i >= 0 && i < size() && j >= 0 && j < other.size());
    // The id is copied with the bytes, as the text is the same: columns cached under that id still
    // hold for line i.
    TLine line = other.lines_[size_t(j)];
    // A view into another buffer would outlive it: such a line gets bytes of its own.
    if (other.buffer_.constData() != buffer_.constData())
        line.data = QByteArray(line.data.constData(), line.data.size());
    lines_[size_t(i)] = std::move(line);
}

void TCellarLines::append(const QString &line)
{
    lines_.push_back(lineOf(line));
}

void TCellarLines::append(const QStringList &lines)
{
    for (const QString &line : lines)
        append(line);
}

void TCellarLines::appendBytes(QByteArray bytes)
{
    lines_.push_back(bytesLine(std::move(bytes)));
}

// An i equal to size() is allowed and appends.
void TCellarLines::insert(qsizetype i, const QString &line)
{
    Q_ASSERT(i >= 0 && i <= size());
    lines_.insert(lines_.begin() + i, lineOf(line));
}

void TCellarLines::removeAt(qsizetype i)
{
    Q_ASSERT(i >= 0 && i < size());
    lines_.erase(lines_.begin() + i);
}

// The line ends at index to, and those between shift by one. In A B C D, moving 1 to 3 gives A C D
// B, and moving 3 to 1 gives A D B C.
void TCellarLines::move(qsizetype from, qsizetype to)
{
    Q_ASSERT(from >= 0 && from < size() && to >= 0 && to < size());
    if (from == to) return;
    const auto first = lines_.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

void TCellarLines::swapItemsAt(qsizetype i, qsizetype j)
{
    std::swap(lines_[size_t(i)], lines_[size_t(j)]);
}

void TCellarLines::clear()
{
    lines_.clear();
    buffer_.clear();
}

QStringList TCellarLines::toStringList() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(at(i));
    return list;
}

// Compares text, not ids: the same text set twice has two ids but is the same line.
bool TCellarLines::sameLine(qsizetype i, const TCellarLines &other, qsizetype j) const
{
    const TLine &a = lines_[size_t(i)];
    const TLine &b = other.lines_[size_t(j)];
    // Each line is kept in its one form: bytes unless a character needs more.
    return a.wide == b.wide && a.data == b.data;
}

bool TCellarLines::operator==(const TCellarLines &other) const
{
    if (size() != other.size()) return false;
    for (qsizetype i = 0; i < size(); ++i)
        if (!sameLine(i, other, i)) return false;
    return true;
}

bool TCellarLines::operator==(const QStringList &other) const
{
    if (size() != other.size()) return false;
    for (qsizetype i = 0; i < size(); ++i) {
        const TLine &line = lines_[size_t(i)];
        const QString &text = other.at(i);
        if (line.wide) {
            // A wide line is decoded for the comparison; a byte line is compared in place without
            // building a QString.
            if (at(i) != text) return false;
        } else if (QLatin1StringView(line.data.constData(), line.data.size()) != text) {
            return false;
        }
    }
    return true;
}
