#include "store/IOCellarScramble.h"

#include "foundation/StrListFile.h"

namespace
{

// The characters that take part: 7-bit printable ones except those the file format or the CSV
// splitter give a meaning to (backslash, plus, comma, double quote). Everything else stays.
constexpr int kClassSize = 91;

int ClassIndex(ushort c)
{
    if (c < 32 || c > 126 || c == '\\' || c == '+' || c == ',' || c == '"') return -1;
    int index = c - 32;
    for (ushort skipped : {ushort('"'), ushort('+'), ushort(','), ushort('\\')})
        if (c > skipped) --index;
    return index;
}

ushort ClassChar(int index)
{
    ushort c = ushort(32 + index);
    for (ushort skipped : {ushort('"'), ushort('+'), ushort(','), ushort('\\')})
        if (c >= skipped) ++c;
    return c;
}

} // namespace

QString IOCellarScrambleLine(int lineNumber, const QString &text)
{
    QString out = text;
    for (int pos = 0; pos < out.size(); ++pos) {
        const int index = ClassIndex(out.at(pos).unicode());
        if (index < 0) continue;
        // x -> (key - x) mod n is its own inverse.
        const int key = int((quint32(lineNumber) * 7u + quint32(pos) * 13u + 5u) % kClassSize);
        out[pos] = QChar(ClassChar(((key - index) % kClassSize + kClassSize) % kClassSize));
    }
    return out;
}

QString IOCellarLineToFile(int lineNumber, const QString &line)
{
    // "+" goes as its reference before the transform, so the transformed line holds no "+" for the file
    // encoding to write as "&#43;" — a text the transform may also make of other characters.
    QString escaped = StrEscapeIfNeeded(line);
    escaped.replace(QLatin1Char('+'), QLatin1String("&#43;"));
    return IOCellarScrambleLine(lineNumber, escaped);
}

QString IOCellarLineFromFile(int lineNumber, const QString &stored)
{
    QString line = IOCellarScrambleLine(lineNumber, stored);
    line.replace(QLatin1String("&#43;"), QLatin1String("+"));
    // The transform keeps backslashes where they stand, so the escape's doubled ones come back in pairs.
    line.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return line;
}
