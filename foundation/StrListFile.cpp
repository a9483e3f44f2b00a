#include "foundation/StrListFile.h"

#include "foundation/Logger.h"

#include <QFile>

namespace {

constexpr int kBufferSize = 16384;
constexpr int kMaxExpandDepth = 10;
constexpr int kMaxExpandedLength = 9999;

struct LineBuffer {
    QByteArray bytes;
    int pos = 0;
    quint8 previous = 0;
};

LineBuffer &buffer()
{
    static LineBuffer b;
    return b;
}

bool nextByte(QFile &file, quint8 &b)
{
    LineBuffer &buf = buffer();
    if (buf.pos >= buf.bytes.size()) {
        buf.bytes = file.read(kBufferSize);
        buf.pos = 0;
        if (buf.bytes.isEmpty())
            return false;
    }
    b = quint8(buf.bytes.at(buf.pos++));
    return true;
}

bool isLineEnd(quint8 b) { return b == 13 || b == 10; }

} // namespace

QString StrNoHeaderMarker() { return QStringLiteral("--No 1st line marker in CSV--"); }

QString StrEscapeIfNeeded(const QString &text)
{
    bool needed = false;
    for (QChar c : text)
        needed = needed || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() > 127;
    if (!needed)
        return text;
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c.unicode() < 32 || c.unicode() > 127)
            out += QStringLiteral("&#%1;").arg(c.unicode(), 3, 10, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void StrDecodeEntities(QString &text)
{
    if (text.contains(QLatin1String("&#")) && text != QLatin1String("&")) {
        QString out;
        int i = 0;
        const int n = int(text.size());
        while (i < n) {
            if (text.at(i) == QLatin1Char('&') && i + 1 < n && text.at(i + 1) == QLatin1Char('#')) {
                int j = i + 2;
                uint value = 0;
                while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128)
                    value = value * 10 + uint(text.at(j++).unicode() - '0');
                if (j >= n) {
                    out += text.mid(i);
                    break;
                }
                out += QChar(char16_t(value));
                if (text.at(j) != QLatin1Char(';'))
                    out += text.at(j);
                i = j + 1;
            } else {
                out += text.at(i++);
            }
        }
        text = out;
    }
    if (text.contains(QLatin1Char('\\')))
        text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
}

QString StrDecodeIfAny(const QString &text)
{
    QString out = text;
    if (!out.isEmpty())
        StrDecodeEntities(out);
    return out;
}

void StrListEscapeLines(QStringList &list)
{
    for (QString &line : list) {
        if (line.size() > 2 && line.at(0).unicode() > 127)
            line = StrDecodeIfAny(line);
        line = StrEscapeIfNeeded(line);
    }
}

void RefBufReset()
{
    LineBuffer &buf = buffer();
    buf.bytes.clear();
    buf.pos = 0;
    buf.previous = 0;
}

bool RefBufReadLine(QFile &file, QString &line, int mode)
{
    Q_UNUSED(mode);
    LineBuffer &buf = buffer();
    line.clear();
    quint8 b = 0;
    if (!nextByte(file, b))
        return false;
    if (b == 10 && buf.previous == 13 && !nextByte(file, b))
        return false;
    bool pending = true;
    if (b >= 128) {
        // A back-reference: the two bytes are taken as two characters.
        quint8 second = 0;
        line += QChar(b);
        if (nextByte(file, second))
            line += QChar(second);
        pending = false;
    } else if (b == '?') {
        pending = false;
    }
    for (;;) {
        if (!pending && !nextByte(file, b))
            return false;
        pending = false;
        int high = 0;
        if (b == '+') {
            if (!nextByte(file, b))
                return false;
            high = 128;
        } else if (b == '\\') {
            if (!nextByte(file, b))
                return false;
            if (b == '&') {
                line += QLatin1Char('&');
                continue;
            }
            line += QChar(b);
            buf.previous = b;
            continue;
        }
        buf.previous = b;
        if (b >= 128) {
            // A compressed line ends with its last character carrying bit 7.
            line += QChar(ushort(b + high - 128));
            return true;
        }
        if (b == '&') {
            quint8 d = 0;
            if (!nextByte(file, d))
                return false;
            line += QLatin1Char('&');
            if (isLineEnd(d) && high == 0) {
                buf.previous = d;
                return true;
            }
            line += QChar(ushort(d + high));
            continue;
        }
        if (isLineEnd(b) && high == 0) {
            if (line == QLatin1String("\r"))
                line.clear();
            return true;
        }
        line += QChar(ushort(b + high));
    }
}

QString StrListExpandLineRef(const QStringList &list, int n, int depth)
{
    if (n < 0 || n >= list.size())
        return QString();
    const QString &line = list.at(n);
    if (line.size() <= 2 || line.at(0).unicode() < 128)
        return line;
    const int target = (line.at(0).unicode() - 128) * 256 + line.at(1).unicode();
    const QString prefix = depth < kMaxExpandDepth ? StrListExpandLineRef(list, target, depth + 1) : QString();
    return (prefix + line.mid(2)).left(kMaxExpandedLength);
}

bool StrListLoadFromFile(const QString &fileName, QString &header, QStringList &list)
{
    list.clear();
    QFile f(fileName);
    if (!f.exists()) {
        header.clear();
        return true;
    }
    LogTraceAndFlush(QStringLiteral(">StrListLoadFromFile: ") + fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        header.clear();
        return true;
    }
    RefBufReset();
    QString line;
    bool result = true;
    if (header != StrNoHeaderMarker()) {
        RefBufReadLine(f, header, 0);
        result = !header.isEmpty();
    }
    while (RefBufReadLine(f, line, 0)) {
        if (line == QLatin1String("EOF"))
            break;
        list << line;
    }
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).size() > 2 && list.at(i).at(0).unicode() >= 128)
            list[i] = StrListExpandLineRef(list, i, 0);
    LogTrace(QStringLiteral("<StrListLoadFromFile: ") + fileName);
    return result;
}

QStringList FileLoadLines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString FileLoadText(const QString &fileName)
{
    QString text;
    for (const QString &line : FileLoadLines(fileName))
        text += line + QLatin1String("\r\n");
    return text;
}
