/*
 * Turns strings, word numbers and 40-byte records into the byte formats of the reference files.
 * WordBook keeps two parallel lists, the file line and the decoded text of each word, and hands
 * out one-based numbers; TextFile appends such numbers as tokens to one growing buffer. A plain
 * word is escaped by plainWordLine when it is added and again by EncodeListLine when fileBytes
 * writes it. TextFile does not check a number against the book, so callers take it from the book
 * first.
 */
#include "RefGenCoding.h"

#include "RefGenRandom.h"

namespace refgen
{

namespace
{

bool outside7bit(QChar c)
{
    // 127 counts as inside, so only 0..31 and everything from 128 up become character references.
    return c.unicode() < 32 || c.unicode() > 127;
}

QString padded3(int n)
{
    QString digits = QString::number(n);
    while (digits.size() < 3)
        digits.prepend(QLatin1Char('0'));
    return digits;
}

// A word line as a plain word of the dictionary, from the text it must decode to.
QByteArray plainWordLine(const QString &text, bool glued)
{
    if (text == QLatin1String("@") && glued) return QByteArrayLiteral("/@");
    QByteArray line;
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            // CR LF turns into a backslash and an n, and the LF is consumed with it; a CR alone
            // runs into the assertion below.
            line += "\\n";
            ++i;
        } else if (c == '"') {
            line += '#';
        } else if (c == '\'') {
            line += ';';
        } else if (c == '\\' || c == '#' || c == ';' || c == '!' || c == '~') {
            // These characters have a meaning of their own in a word line: # stands for a double
            // quote, ; for an apostrophe, ! starts a coded byte and ~ marks a glued word. The
            // backslash keeps a literal one distinct.
            line += '\\';
            line += char(c);
        } else if (c == '&' && text.mid(i + 1, 1) == QLatin1String("#")) {
            // A character reference is copied whole, its ";" included.
            int j = i + 2;
            while (j < text.size() && text.at(j).isDigit())
                ++j;
            if (j < text.size() && text.at(j) == QLatin1Char(';')) ++j;
            line += text.mid(i, j - i).toLatin1();
            // The loop's own ++i then lands on the first character after the reference.
            i = j - 1;
        } else if (c >= 128 && c <= 255) {
            // Two letters A..P carry the high and low half of the code: é is 233, that is 14 and
            // 9, written "!OJ".
            line += '!';
            line += char('A' + c / 16);
            line += char('A' + c % 16);
        } else {
            Q_ASSERT(c >= 32 && c < 127 && c != '+' && c != '&');
            line += char(c);
        }
    }
    if (glued) line += '~';
    return line;
}

} // namespace

QString StorageForm(const QString &text)
{
    bool needed = false;
    for (QChar c : text)
        needed = needed || c == QLatin1Char('\\') || outside7bit(c);
    if (!needed) return text;
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (outside7bit(c))
            out += QLatin1String("&#") + padded3(c.unicode()) + QLatin1Char(';');
        else
            out += c;
    }
    return out;
}

QByteArray EncodeListLine(const QString &line)
{
    QString s = StorageForm(line);
    // The length is tested before "+" grows to five characters, so a lone "+" is written as
    // "?&#43;". An empty line stays a bare CR LF.
    if (s.startsWith(QLatin1Char('?')) || s.startsWith(QLatin1Char('!')) || s.size() == 1) s.prepend(QLatin1Char('?'));
    s.replace(QLatin1String("+"), QLatin1String("&#43;"));
    // StorageForm has left only 7-bit characters, so toLatin1 loses nothing.
    return s.toLatin1() + "\r\n";
}

QString TrimBlanks(const QString &text)
{
    int a = 0;
    int b = int(text.size());
    while (a < b && text.at(a).unicode() <= 32)
        ++a;
    while (b > a && text.at(b - 1).unicode() <= 32)
        --b;
    return text.mid(a, b - a);
}

QByteArray CodeWineRecord(const WineBytes &record)
{
    QByteArray out;
    std::uint8_t masks[5] = {};
    // Lowest bit first: a record with only bytes 0 and 9 set gives masks 1, 2, 0, 0, 0 and then
    // those two bytes, seven in all.
    for (int i = 0; i < 40; ++i)
        if (record[std::size_t(i)] != 0) masks[i / 8] |= std::uint8_t(1u << (i % 8));
    for (std::uint8_t m : masks)
        out.append(char(m));
    for (std::uint8_t b : record)
        if (b != 0) out.append(char(b));
    return out;
}

std::uint64_t Digest(const QByteArray &bytes, std::uint64_t seed)
{
    std::uint64_t h = seed;
    for (char c : bytes) {
        // The cast stops a signed char from spreading its sign bit over h. Passing one result as
        // the next seed digests two sections as if joined.
        h ^= std::uint8_t(c);
        h *= 0x100000001B3ull;
    }
    return h;
}

QString DigestText(std::uint64_t digest)
{
    return QStringLiteral("%1").arg(digest, 16, 16, QLatin1Char('0'));
}

// ---- WordBook ----

WordBook::WordBook()
{
    // Words 2, 6, 7 and 8 cannot be reached by a token (those values are control tokens): fillers.
    for (int i = 0; i < 8; ++i)
        append(QByteArrayLiteral("~"), QString());
    // The index is the word number minus one. The keys inserted below must name the same words, or
    // add would append a second copy.
    texts_[0] = QStringLiteral("wine ");
    lines_[0] = "wine";
    texts_[2] = QStringLiteral("and ");
    lines_[2] = "and";
    texts_[3] = QStringLiteral("with ");
    lines_[3] = "with";
    texts_[4] = QStringLiteral("of ");
    lines_[4] = "of";
    byKey_.insert(QStringLiteral("0wine"), 1);
    byKey_.insert(QStringLiteral("0and"), 3);
    byKey_.insert(QStringLiteral("0with"), 4);
    byKey_.insert(QStringLiteral("0of"), 5);
}

int WordBook::append(const QByteArray &fileLine, const QString &decoded)
{
    lines_.append(fileLine);
    texts_.append(decoded);
    return int(lines_.size());
}

int WordBook::add(const QString &text, bool glued)
{
    // The leading digit keeps the glued and the blank-followed form apart: in a new book
    // add("red") gives word 9, add("red", true) word 10.
    const QString key = (glued ? QLatin1Char('1') : QLatin1Char('0')) + text;
    if (const auto it = byKey_.constFind(key); it != byKey_.constEnd()) return it.value();
    const int n = append(plainWordLine(text, glued), glued ? text : text + QLatin1Char(' '));
    byKey_.insert(key, n);
    return n;
}

int WordBook::addComposite(int base, const QString &rest)
{
    Q_ASSERT(base >= 1 && base <= 32768);
    // The zero-based index is split over two bytes: base 300 gives 299, so 129 and 43. The limit
    // on base keeps the first byte within 255.
    const int ref = base - 1;
    QByteArray line;
    line.append(char(128 + ref / 256));
    line.append(char(ref % 256));
    line += rest.toLatin1();
    return append(line, TrimBlanks(text(base)) + rest + QLatin1Char(' '));
}

int WordBook::addRawLine(const QByteArray &line, const QString &decoded)
{
    return append(line, decoded);
}

void WordBook::padTo(int n, Rng &rng)
{
    static const char *const syllables[] = {"ka", "lo", "mi", "ra", "te", "vo", "su", "ne", "di", "po",
                                            "la", "ri", "sa", "to", "mu", "ve", "no", "zi", "ba", "ce"};
    int serial = 0;
    // Testing the count, not the number of calls, means a word that is already in the book only
    // costs another turn.
    while (count() < n) {
        QString w;
        const int parts = 3 + rng.below(3);
        for (int i = 0; i < parts; ++i)
            w += QLatin1String(syllables[rng.below(20)]);
        w += QString::number(serial++, 36);
        add(w);
    }
}

QString WordBook::text(int n) const
{
    if (n <= 0 || n > count()) return QStringLiteral(" ");
    return texts_[n - 1];
}

QByteArray WordBook::fileBytes() const
{
    QByteArray out;
    for (const QByteArray &line : lines_) {
        // EncodeListLine would turn the leading bytes of a composite line into "&#nnn;" text, so
        // such lines bypass it.
        if (!line.isEmpty() && std::uint8_t(line.at(0)) >= 128) {
            out += line + "\r\n";
            continue;
        }
        out += EncodeListLine(QString::fromLatin1(line));
    }
    return out;
}

// ---- TextFile ----

TextFile::TextFile()
{
    bytes_.append(char(0));
}

int TextFile::wordSize(int n, bool twoByteForm)
{
    // The branches must match those of word(), or sizes computed here differ from the bytes
    // written.
    if (n >= 32767) return twoByteForm ? 4 : 3;
    return (n < 128 && !twoByteForm) ? 1 : 2;
}

void TextFile::word(int n, bool twoByteForm)
{
    if (n >= 32767) {
        if (twoByteForm) {
            byte(0);
            byte(9);
        } else {
            byte(0x88);
        }
        const int w = n - 32767;
        byte(std::uint8_t(w >> 8));
        byte(std::uint8_t(w & 0xFF));
        return;
    }
    if (n < 128 && !twoByteForm) {
        // Numbers 0, 2, 6, 7 and 8 would come out as control tokens here, so callers must not pass
        // them.
        byte(std::uint8_t(0x80 | n));
        return;
    }
    // Word 300 becomes 301, bytes 01 2D. As n is at most 32766, the first byte stays below 0x80,
    // apart from the one-byte tokens.
    const int v = n + 1;
    byte(std::uint8_t(v >> 8));
    byte(std::uint8_t(v & 0xFF));
}

void TextFile::end(bool twoByteForm)
{
    if (twoByteForm) {
        byte(0);
        byte(1);
    } else {
        byte(0x80);
    }
}

void TextFile::plain(const QByteArray &raw)
{
    byte(0x82);
    Q_ASSERT(!raw.contains('\0'));
    bytes_ += raw;
    byte(0);
}

void TextFile::backRef(int p, int n, bool longForm)
{
    Q_ASSERT(n > 0 && n < 256);
    // A position above 0xFFFF needs three bytes: p = 0x12345 with n = 5 gives 86 05 01 23 45.
    if (longForm || p > 0xFFFF) {
        byte(0x86);
        byte(std::uint8_t(n));
        byte(std::uint8_t(p >> 16));
    } else {
        byte(0x87);
        byte(std::uint8_t(n));
    }
    byte(std::uint8_t((p >> 8) & 0xFF));
    byte(std::uint8_t(p & 0xFF));
}

} // namespace refgen
