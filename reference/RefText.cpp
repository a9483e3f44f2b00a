/*
 * Expands the packed texts of the reference files: tokens stand for words of a country's
 * dictionary, for passages elsewhere in the same file, or for a switch to plain characters. One
 * shared state holds the open file's bytes, the read position and the loaded dictionary. A file
 * must therefore be opened before a decode, and a decode at position 0 goes on where the last read
 * stopped. RefWineryRecordAt depends on this to read the notes, a mask and the items one after
 * another. Limits on depth, tokens and characters end a decode whose references loop.
 */
#include "reference/RefText.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefFileCache.h"
#include "reference/RefInit.h"
#include "reference/TRefDataClass.h"

#include <QStringList>

namespace
{

constexpr int kMaxWordDepth = 11;
// A back-reference holds at most 255 bytes; anything nested deeper than this is a loop.
constexpr int kMaxReferenceDepth = 16;
// Tokens one decode may read in all, back-references included.
constexpr int kMaxTokens = 200000;
// Characters one decode may produce in all: six times the longest notes a record keeps, so a damaged or
// hostile file costs milliseconds, never seconds.
constexpr qsizetype kMaxTextChars = 64 * 1024;

// An empty path means that no file is open. The dictionary is kept apart from the file and
// survives opening and closing one; only a change of country or RefTextReset makes it load again.
struct TextState {
    QString path;
    QByteArray bytes;
    int pos = 0;
    QStringList words;
    QString wordsCountry;
    bool wordsLoaded = false;
    int tokens = 0;         // tokens read by the decode in progress
    qsizetype produced = 0; // characters the decode in progress has produced, nested texts included
    bool tracedLoop = false;
};

TextState &textState()
{
    static platform::TModuleState<TextState> moduleState("RefText");
    return moduleState.get();
}

// Past the end this returns 0 and leaves the position alone; the flag lets a caller tell that from
// a real zero byte.
int byteAt(bool *past = nullptr)
{
    TextState &s = textState();
    if (s.pos < 0 || s.pos >= s.bytes.size()) {
        if (past) *past = true;
        return 0;
    }
    return quint8(s.bytes.at(s.pos++));
}

// A byte with its high bit set is a whole token of 0 to 127, so 0x85 is token 5. Otherwise two
// bytes make the token, less one: 0x01 0x00 is 255, and the highest is 0x7F 0xFF, or 32766. The
// count grows by the bytes used, which the caller holds against its budget.
int readToken(int &count)
{
    bool past = false;
    const int b = byteAt(&past);
    ++count;
    if (past) return 0; // the end of the buffer ends the text
    if (b & 0x80) return b & 0x7F;
    const int b2 = byteAt();
    ++count;
    return b * 256 + b2 - 1;
}

int read16()
{
    // The high byte is read in a statement of its own, because C++ does not fix which operand of
    // the sum is evaluated first.
    const int hi = byteAt();
    return hi * 256 + byteAt();
}

int read24()
{
    const int b2 = byteAt();
    const int b1 = byteAt();
    return (b2 << 16) | (b1 << 8) | byteAt();
}

QString referenceCountry()
{
    return IniReference().Country;
}

// Recursive worker behind RefTextDecode. The budget counts encoded bytes at this level, not
// characters produced, and the text ends at token 0, at the stop token or when the budget is used
// up.
QString decode(int position, int budget, int stop, const QString &country, int depth)
{
    TextState &s = textState();
    QString text;
    if (position > 0) s.pos = position;
    if (budget <= 0) return text;
    bool plain = stop == 1;
    int count = 0;
    int token = 0;
    do {
        // Both totals run across the nested levels, so many short references cannot add up to an
        // endless decode. The test comes before each token, so the last word may still overshoot;
        // RefTextDecode cuts off the excess.
        if (++s.tokens > kMaxTokens || s.produced + text.size() > kMaxTextChars) {
            if (!s.tracedLoop) LogTrace(QStringLiteral("RefTextDecode: text too long at ") + QString::number(s.pos));
            s.tracedLoop = true;
            break;
        }
        if (!plain) {
            token = readToken(count);
            // Token 2 turns the rest of this level into one character per byte, and the first of
            // them is read in this same pass.
            if (token == 2) plain = true;
        }
        if (plain) {
            bool past = false;
            const int b = byteAt(&past);
            ++count;
            if (past || b == 0)
                token = 0;
            else if (b == 13 && stop == 1)
                token = stop;
            else
                text += QChar(b);
        } else if (token == 8) {
            // Word numbers too high for a two-byte token follow here: those tokens end at 32766,
            // and a value of 0 gives word 32767.
            const int w = read16();
            count += 2;
            text += RefWordText(w + 32767, country);
        } else if (token == 6 || token == 7) {
            // A back-reference holds a length byte and then a position, of three bytes for token 6
            // and two for token 7. The length becomes the nested budget, while this level pays
            // only the 4 or 3 bytes of the reference itself.
            const int n = byteAt();
            const int p = token == 6 ? read24() : read16();
            count += token == 6 ? 4 : 3;
            const int back = s.pos;
            if (depth >= kMaxReferenceDepth) {
                if (!s.tracedLoop)
                    LogTrace(QStringLiteral("RefTextDecode: back-reference loop at ") + QString::number(p));
                s.tracedLoop = true;
            } else {
                // The nested text counts against the limit while it is produced.
                s.produced += text.size();
                const QString nested = decode(p, n, stop, country, depth + 1);
                s.produced -= text.size();
                text += nested;
            }
            // The nested decode moved the shared position; without this the outer text would go on
            // behind the quoted passage.
            s.pos = back;
        } else if (token != stop && token != 0) {
            text += RefWordText(token, country);
        }
    } while (count < budget && token != 0 && token != stop);
    return text;
}

// Turns a dictionary line into its text, normally with a blank after it so that words can simply
// be strung together. A final "~" suppresses the blank, but an escaped one, "\~", is a real
// character and still gets it.
QString plainWordText(const QString &line)
{
    if (line == QLatin1String("/@")) return QStringLiteral("@");
    QString s = line;
    if (!s.endsWith(QLatin1Char('~')) || s.endsWith(QLatin1String("\\~"))) s += QLatin1Char(' ');
    QString out;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\\') && i + 1 < n) {
            const QChar next = s.at(++i);
            if (next == QLatin1Char('n'))
                out += QLatin1String("\r\n");
            else
                out += next;
        } else if (c == QLatin1Char('!') && i + 2 < n && s.at(i + 1) >= QLatin1Char('A') &&
                   s.at(i + 1) <= QLatin1Char('P') && s.at(i + 2) >= QLatin1Char('A') &&
                   s.at(i + 2) <= QLatin1Char('P')) {
            // Two letters from A to P are the high and low half of a character code, and 1105 is
            // 65 * 16 + 65, the share of the two "A"s. "!EB" gives 69 * 16 + 66 - 1105 = 65, the
            // letter "A".
            out += QChar(s.at(i + 1).unicode() * 16 + s.at(i + 2).unicode() - 1105);
            i += 2;
        } else if (c == QLatin1Char('&') && n - i - 1 >= 4) {
            // A character reference stays as it is, its ";" included, to be decoded with the rest of
            // the field later.
            out += c;
            out += s.at(++i);
            // The digits and ";" are copied here because the branches below would turn "#" into a
            // double quote and ";" into an apostrophe.
            if (s.at(i) == QLatin1Char('#')) {
                while (i + 1 < n && s.at(i + 1).isDigit() && s.at(i + 1).unicode() < 128)
                    out += s.at(++i);
                if (i + 1 < n && s.at(i + 1) == QLatin1Char(';')) out += s.at(++i);
            }
        } else if (c == QLatin1Char('~') && i == n - 1) {
            // glued to the next word
        } else if (c == QLatin1Char('#')) {
            out += QLatin1Char('"');
        } else if (c == QLatin1Char(';')) {
            out += QLatin1Char('\'');
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Opening the file that is already open keeps the read position. The result is true even when the
// bytes cannot be had; the path then stays empty, so the next call tries again, and decodes give
// empty text.
bool RefOpenTextFile(const QString &path)
{
    TextState &s = textState();
    if (path == s.path) return true;
    RefCloseTextFile();
    LogTraceAndFlush(QStringLiteral("> RefOpenTextFile: ") + path);
    if (RefCachedBytes(path, s.bytes))
        s.path = path;
    else
        s.bytes.clear();
    s.pos = 0;
    LogTraceAndFlush(QStringLiteral("< RefOpenTextFile: ") + path);
    return true;
}

void RefCloseTextFile()
{
    TextState &s = textState();
    if (s.path.isEmpty()) return;
    LogTrace(QStringLiteral("RefCloseTextFile: ") + s.path);
    s.path.clear();
    s.bytes.clear();
    s.pos = 0;
}

QString RefOpenTextFileName()
{
    return textState().path;
}

void RefTextReset()
{
    TextState &s = textState();
    s = TextState{};
}

// Words are numbered from 1; a number outside the dictionary or an empty line gives a single
// blank.
QString RefWordText(int n, const QString &country, int depth)
{
    TextState &s = textState();
    const QString code = country.isEmpty() ? referenceCountry() : country;
    if (!s.wordsLoaded || code != s.wordsCountry) {
        // Composite words refer to other words by number: the dictionary is read without the list
        // reader's own back-reference expansion.
        RefCachedList(RefCountryFilePath(code, QStringLiteral("word.dat")), s.words, true);
        s.wordsCountry = code;
        s.wordsLoaded = true;
    }
    const QString line = (n <= 0 || n > s.words.size()) ? QString() : s.words.at(n - 1);
    if (line.isEmpty()) return QStringLiteral(" ");
    if (line.at(0).unicode() >= 128) {
        // Ends a chain of composite words that leads back to itself.
        if (depth >= kMaxWordDepth) return QString();
        const int c2 = line.size() > 1 ? line.at(1).unicode() : 0;
        // The first two characters hold the number of the base word: codes 129 and 4 give 1 * 256
        // + 4 + 1 = 261. The base is trimmed so that the rest of the line joins it directly, "wine
        // " and "ry" making "winery ".
        const int word = (line.at(0).unicode() - 128) * 256 + c2 + 1;
        const QString base = platform::Trim(RefWordText(word, code, depth + 1));
        return base + line.mid(2) + QLatin1Char(' ');
    }
    return plainWordText(line);
}

// Clears the limits once for a whole decode; nested passages must go through decode instead, or
// each would start with fresh limits.
QString RefTextDecode(int position, int budget, int stop, const QString &country)
{
    TextState &s = textState();
    if (position < 0) position = 0; // a negative position is ignored: the read goes on where it was
    s.tokens = 0;
    s.produced = 0;
    s.tracedLoop = false;
    QString text = decode(position, budget, stop, country.isEmpty() ? referenceCountry() : country, 0);
    if (text.size() > kMaxTextChars) text.truncate(kMaxTextChars);
    return text;
}

QString RefTextDecodeTrim(int position, int budget, int stop, const QString &country)
{
    return platform::Trim(RefTextDecode(position, budget, stop, country));
}

// Reads from whichever file is open; the file argument only decides whether a line break is added.
QString RefTextAtPosition(int position, const QString &file)
{
    QString text = RefTextDecodeTrim(position, 9999, 0, referenceCountry());
    if (!text.isEmpty() && file == CountryState().InitRefFiles.Hxt) text += QLatin1String("\r\n");
    return text;
}

QString RefReadTextAt(int position, const QString &path)
{
    if (position == 0 || !RefFileExists(path)) return QString();
    RefOpenTextFile(path);
    QString text = RefTextDecodeTrim(position, 9999, 0, referenceCountry());
    if (!text.isEmpty()) text += QLatin1String("\r\n");
    text.replace(QLatin1Char('{'), QLatin1Char(' '));
    return text;
}

QString RefWineNotesText(int position)
{
    return RefReadTextAt(position, CountryState().InitRefFiles.Hxt);
}

// An index out of range and a line that is not a number both give 0.
int RefWineryILText(int i)
{
    const QStringList &lines = RefData().siWineryILText();
    if (i < 0 || i >= lines.size()) return 0;
    bool ok = false;
    const int value = platform::Trim(lines.at(i)).toInt(&ok);
    return ok ? value : 0;
}

void RefCompleteWineryAddresses(std::array<QString, 24> &items)
{
    QString &web = items[16];
    if (!web.isEmpty() && !web.startsWith(QLatin1String("www."))) {
        if (web.startsWith(QLatin1Char('=')))
            web.remove(0, 1);
        else
            web.prepend(QLatin1String("www."));
    }
    if (!web.startsWith(QLatin1String("www."))) return;
    const QString domain = web.mid(4, 99);
    for (int k : {12, 6}) {
        QString &mail = items[std::size_t(k)];
        if (!mail.isEmpty() && !mail.contains(QLatin1Char('@'))) mail += QLatin1Char('@') + domain;
    }
}

std::array<QString, 24> RefWineryRecordAt(int position, const QString &country)
{
    std::array<QString, 24> items;
    if (position <= 0) return items;
    RefOpenTextFile(RefCountryFilePath(country, QStringLiteral("wine.hxt")));
    // The winery's notes come first; they are read only to step over them.
    RefTextDecode(position, 9999, 0, country);
    const quint32 mask = quint32(byteAt()) | (quint32(byteAt()) << 8) | (quint32(byteAt()) << 16);
    // Bit i says whether item i is stored; an item without its bit takes no bytes and stays empty.
    // Position 0 makes each decode go on behind the one before, so the items must be read in
    // rising order.
    for (int i = 0; i < 24; ++i)
        if (mask & (1u << i)) items[std::size_t(i)] = RefTextDecodeTrim(0, 10000, 0, country);
    RefCompleteWineryAddresses(items);
    return items;
}
