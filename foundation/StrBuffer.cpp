/*
 * Reads a file byte by byte through a fixed buffer and turns its compressed lines back into text.
 * BufReadByte refills the buffer, BufReadLn decodes one line from it, and the two BufFast routines
 * open a file and call BufReadLn until "EOF" or the end. The read position and the last line-end
 * byte live in the object between calls, so BufClear must come before another file is read.
 */
#include "foundation/StrBuffer.h"

#include "foundation/Logger.h"

#include <QFile>
#include <QThread>

namespace
{
constexpr quint8 kCr = 13;
constexpr quint8 kLf = 10;
constexpr int kMaxLinesBeforeEof = 119999;
constexpr unsigned long kSettleMs = 50;
const QLatin1String kEof("EOF");

bool isLineEnd(quint8 b)
{
    return b == kCr || b == kLf;
}
} // namespace

void TStrBuffer::BufReadByte(QFile &file, quint8 &byte, bool &more)
{
    if (BufiBufferIndex >= BufiBytesInBuffer) {
        const qint64 n = file.read(reinterpret_cast<char *>(BufBuffer), kBufferSize);
        if (n < 0) {
            BufReadFailed = true;
            LogTrace(QStringLiteral("BufReadByte: Cannot read ") + file.fileName());
        }
        BufiBytesInBuffer = n < 0 ? 0 : qint32(n);
        BufiBufferIndex = 0;
    }
    more = BufiBytesInBuffer != 0;
    // At the end of the file this is a stale byte, which callers ignore because more is false.
    byte = BufBuffer[BufiBufferIndex % kBufferSize];
    ++BufiBufferIndex;
}

void TStrBuffer::BufReadLn(QFile &file, QString &line)
{
    line.clear();
    quint8 b = 0;
    bool more = false;
    BufReadByte(file, b, more);
    // The CR of a CR LF pair has already ended the previous line, so its LF is skipped here;
    // otherwise an empty line would follow.
    if (more && b == kLf && BufReadLnPreviousCh == kCr) BufReadByte(file, b, more);
    if (more) {
        bool pending = true;
        if (b >= 128) {
            // The two-character back-reference of a compressed line.
            quint8 second = 0;
            BufReadByte(file, second, more);
            line += QChar(char16_t(b));
            if (more) line += QChar(char16_t(second));
            pending = false;
        } else if (b == '?') {
            pending = false;
        }
        // While pending is true, b holds a byte not yet handled. A dropped "?" or a stored
        // back-reference clears it, so the loop fetches the next byte first.
        while (more) {
            if (!pending) {
                BufReadByte(file, b, more);
                if (!more) break;
            }
            pending = false;
            int high = 0;
            if (b == '+') {
                BufReadByte(file, b, more);
                high = 128;
            } else if (b == '\\') {
                BufReadByte(file, b, more);
            }
            if (!more) break;
            // The high bit marks the last character and is taken off: 193 adds "A" (65) and ends
            // the line. "+" before "A" gives 65 + 128 = 193 instead, and the line goes on.
            if (b >= 128) {
                line += QChar(char16_t(b + high - 128));
            } else if (b == '&') {
                BufReadByte(file, b, more);
                line += QLatin1Char('&');
                if (!more) break;
                if (!(isLineEnd(b) && high == 0)) line += QChar(char16_t(b + high));
            } else if (!(isLineEnd(b) && high == 0)) {
                line += QChar(char16_t(b + high));
            }
            BufReadLnPreviousCh = b;
            if (b >= 128 || isLineEnd(b)) break;
        }
    }
    // "?" followed by 141 leaves just a CR (141 - 128 = 13), which is how an empty compressed line
    // arrives.
    if (line == QLatin1String("\r")) line.clear();
}

int TStrBuffer::BufFastLinesTilFirstEOF(const QString &sFilename)
{
    if (!QFile::exists(sFilename)) return 0;
    // A moment for a writer that has just closed the file.
    QThread::msleep(kSettleMs);
    QFile file(sFilename);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    BufClear();
    // -1 lets the loop start, because 0 already means the end of the file.
    BufiBytesInBuffer = -1;
    QString line;
    // Starting at -1 leaves the line that ends the loop uncounted: the lines a, b and EOF step the
    // counter to 0, 1 and 2, so the result is 2.
    int counter = -1;
    while (BufiBytesInBuffer != 0 && line != kEof && counter <= kMaxLinesBeforeEof) {
        BufReadLn(file, line);
        ++counter;
    }
    // A failed read gives 0 as well, so that a partial count is not taken for the real one.
    if (counter > kMaxLinesBeforeEof || BufReadFailed) counter = 0;
    return counter;
}

QString TStrBuffer::BufFastReadFromFile(const QString &sFilename)
{
    QString result;
    QFile file(sFilename);
    if (!QFile::exists(sFilename) || !file.open(QIODevice::ReadOnly)) return result;
    BufClear();
    BufiBytesInBuffer = -1;
    QString line;
    while (BufiBytesInBuffer != 0 && line != kEof) {
        BufReadLn(file, line);
        result += line + QLatin1String("\r\n");
    }
    return result;
}

void TStrBuffer::BufClear()
{
    BufiBufferIndex = 0;
    BufiBytesInBuffer = 0;
    BufReadLnPreviousCh = 0;
    BufReadFailed = false;
}
