#include "foundation/StrListFile.h"

#include "foundation/Confirm.h"
#include "foundation/Logger.h"
#include "foundation/StrBuffer.h"
#include "platform/ModuleState.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

const QLatin1String kNoHeaderMarker("--No 1st line marker in CSV--");
const QLatin1String kEofLine("EOF");
const QLatin1String kCrLfLine("\r\n");

constexpr qsizetype kRefBufSize = 16384;
constexpr int kMaxRefDepth = 10;
constexpr qsizetype kMaxRefTail = 9999;
constexpr int kFirstFourLists = 4;
// Back-referenced lines may expand a file to this many times its size, plus a floor for tiny files, and
// never beyond the largest file any reader takes.
constexpr qint64 kMaxExpansionFactor = 16;
constexpr qint64 kMinExpansionChars = 1024 * 1024;
constexpr qint64 kMaxExpandedChars = 256LL * 1024 * 1024;

constexpr uchar kCrByte = 13;
constexpr uchar kLfByte = 10;

// The shared block buffer of the sectioned-file reader.
struct RefBufState {
    QByteArray buffer = QByteArray(kRefBufSize, '\0');
    qsizetype pos = 0;
    qsizetype count = 0;
    uchar previous = 0; // last byte of the previous line, to skip the LF of its CR LF
    bool readFailed = false;
};

RefBufState &refBuf()
{
    static platform::TModuleState<RefBufState> state("RefBuf");
    return state.get();
}

bool nextByte(QFile &file, uchar &b)
{
    RefBufState &s = refBuf();
    if (s.pos >= s.count) {
        s.count = file.read(s.buffer.data(), kRefBufSize);
        s.pos = 0;
        if (s.count < 0) {
            s.readFailed = true;
            s.count = 0;
        }
        if (s.count == 0) return false;
    }
    b = uchar(s.buffer.at(s.pos++));
    return true;
}

bool isLineEndByte(uchar b)
{
    return b == kCrByte || b == kLfByte;
}

// A byte the line reader copies as it is: no line end, escape, reference or compressed character.
bool standsForItself(uchar b)
{
    return b < 128 && !isLineEndByte(b) && b != '+' && b != '\\' && b != '&';
}

bool needsEscape(const QString &text)
{
    for (QChar c : text)
        if (c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() > 127) return true;
    return false;
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Pieces of a text written as lines: split at CR LF; a final line break adds no empty line.
// Lone CR and LF stay in their piece and are escaped like any control character.
QStringList textLines(const QString &text)
{
    QStringList pieces = text.split(kCrLfLine);
    if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
    return pieces;
}

struct LoadOutcome {
    QString result;
    bool readFailed = false;
};

qint64 expansionBudget(qint64 fileBytes)
{
    return std::min(kMaxExpandedChars, std::max(kMinExpansionChars, fileBytes * kMaxExpansionFactor));
}

// Reads one section: its header line unless the header holds the marker, then lines up to "EOF".
// Returns false when the end of the file was reached.
bool readSection(QFile &file, QString *header, QStringList *list, QString *text, int mode, bool skipEmpty,
                 QString *headerRead)
{
    if (!header || *header != kNoHeaderMarker) {
        QString line;
        const bool more = RefBufReadLine(file, line, mode);
        if (!more) line.clear();
        if (header) *header = line;
        if (headerRead) *headerRead = line;
        if (!more) return false;
    }
    for (;;) {
        QString line;
        if (!RefBufReadLine(file, line, mode)) return false;
        if (line == kEofLine) break;
        if (skipEmpty && line.isEmpty()) continue;
        if (list) list->append(line);
        if (text) *text += line + kCrLfLine;
    }
    return true;
}

// False when the expanded lines would pass budget (characters, shared by every section of the file).
bool expandBackReferences(QStringList &list, qint64 &budget)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &line = list.at(i);
        if (line.size() <= 2 || line.at(0).unicode() < 128) continue;
        list[i] = StrListExpandLineRef(list, int(i), 0);
        budget -= list.at(i).size();
        if (budget < 0) return false;
    }
    return true;
}

LoadOutcome loadSections(const QString &fileName, const QList<TStrListLoadSection> &sections, QString *textHeader,
                         QString *text, int mode, bool returnHeader, bool skipEmpty)
{
    LoadOutcome outcome;
    for (const TStrListLoadSection &s : sections)
        if (s.list) s.list->clear();
    if (text) text->clear();
    const auto fillFirstFour = [&sections]() {
        for (qsizetype i = 0; i < sections.size() && i < kFirstFourLists; ++i)
            if (sections.at(i).list) sections.at(i).list->append(QString());
    };
    if (fileName.isEmpty()) {
        fillFirstFour();
        return outcome;
    }
    const QString readError = QStringLiteral("Cannot read ") + fileName + kCrLfLine +
                              QStringLiteral("Check that you do not have the file already open in another application");
    if (!QFile::exists(fileName)) {
        fillFirstFour();
        LogTrace(QStringLiteral("StrListLoad: Cannot Open ") + fileName);
        ErrorShowMessage(0, QStringLiteral("Cannot Open ") + fileName);
        return outcome;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.readFailed = true;
        IOResultOK(int(file.error()), readError);
        return outcome;
    }
    RefBufReset();
    qint64 budget = expansionBudget(file.size());
    bool more = true;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const TStrListLoadSection &s = sections.at(i);
        const bool wanted = i == 0 || s.list || (s.header && !s.header->isEmpty());
        if (!wanted) continue;
        QString headerRead;
        if (more) {
            more = readSection(file, s.header, s.list, nullptr, mode, skipEmpty, &headerRead);
        } else if (s.header && *s.header != kNoHeaderMarker) {
            s.header->clear();
        }
        if (i == 0 && returnHeader) outcome.result = headerRead;
        if (s.list && !expandBackReferences(*s.list, budget)) {
            // A damaged or hostile file: nothing of it is taken.
            LogTraceAndFlush(QStringLiteral("StrListLoad: back-referenced lines expand beyond ") +
                             QString::number(expansionBudget(file.size())) + QStringLiteral(" characters in ") +
                             fileName);
            for (const TStrListLoadSection &t : sections)
                if (t.list) t.list->clear();
            if (text) text->clear();
            outcome.result.clear();
            outcome.readFailed = true;
            IOResultOK(int(QFileDevice::ReadError),
                       QStringLiteral("Cannot read ") + fileName + kCrLfLine + QStringLiteral("The file is damaged"));
            return outcome;
        }
    }
    if (text || (textHeader && !textHeader->isEmpty())) {
        if (more)
            readSection(file, textHeader, nullptr, text, mode, skipEmpty, nullptr);
        else if (textHeader && *textHeader != kNoHeaderMarker)
            textHeader->clear();
    }
    file.close();
    if (refBuf().readFailed) {
        outcome.readFailed = true;
        IOResultOK(int(QFileDevice::ReadError), readError);
    }
    return outcome;
}

// Every line of a plain text file as the platform's line reading gives them (a final line break
// adds no empty line); none for a missing file.
QStringList textLinesOf(const QByteArray &bytes)
{
    const QString all = QString::fromUtf8(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = all.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = all.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines.append(all.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && all.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < n) lines.append(all.mid(start));
    return lines;
}

QStringList readTextLines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return textLinesOf(f.readAll());
}

// The escaped form of one character: "\\" doubled, characters outside 32 to 127 as "&#nnn;" (at
// least three digits), "+" as "&#43;".
constexpr qsizetype kMaxEncodedCharBytes = 8; // "&#65535;"

int encodedCharSize(char16_t u)
{
    if (u == u'\\') return 2;
    if (u == u'+') return 5;
    if (u >= 32 && u <= 127) return 1;
    return u < 1000 ? 6 : u < 10000 ? 7 : 8;
}

char *writeEncodedChar(char *out, char16_t u)
{
    if (u == u'\\') {
        *out++ = '\\';
        *out++ = '\\';
        return out;
    }
    if (u == u'+') return std::copy_n("&#43;", 5, out);
    if (u >= 32 && u <= 127) {
        *out++ = char(u);
        return out;
    }
    *out++ = '&';
    *out++ = '#';
    char digits[5];
    int n = 0;
    unsigned v = u;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n < 3)
        digits[n++] = '0';
    while (n > 0)
        *out++ = digits[--n];
    *out++ = ';';
    return out;
}

// A line takes the "?" prefix when its escaped form (before "+" is replaced) is one character long or
// begins with "?" or "!".
bool takesPrefix(const QString &line)
{
    if (line.isEmpty()) return false;
    const char16_t first = line.at(0).unicode();
    if (first == u'?' || first == u'!') return true;
    return line.size() == 1 && (first == u'+' || encodedCharSize(first) == 1);
}

// Written as itself: most characters of most lines.
bool isPlain(char16_t u)
{
    return u >= 32 && u <= 127 && u != u'\\' && u != u'+';
}

// The longest run of plain characters from p on that is taken eight at a time, copied as bytes.
const char16_t *copyPlainRun(const char16_t *p, const char16_t *end, char *&out)
{
#if defined(__SSE2__)
    const __m128i belowPlain = _mm_set1_epi16(31);
    const __m128i abovePlain = _mm_set1_epi16(128);
    const __m128i backslash = _mm_set1_epi16(u'\\');
    const __m128i plus = _mm_set1_epi16(u'+');
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Signed lanes: characters from 0x8000 on are negative and so not above 31.
        const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(v, belowPlain), _mm_cmplt_epi16(v, abovePlain));
        const __m128i escaped = _mm_or_si128(_mm_cmpeq_epi16(v, backslash), _mm_cmpeq_epi16(v, plus));
        if (_mm_movemask_epi8(_mm_andnot_si128(escaped, inRange)) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
        out += 8;
        p += 8;
    }
#else
    Q_UNUSED(end);
    Q_UNUSED(out);
#endif
    return p;
}

// StrEncodeFileLine's bytes (each character's low 8 bits) without the intermediate texts.
char *writeEncodedFileLine(char *out, const QString &line)
{
    if (takesPrefix(line)) *out++ = '?';
    const char16_t *p = reinterpret_cast<const char16_t *>(line.constData());
    const char16_t *end = p + line.size();
    while (p != end) {
        p = copyPlainRun(p, end, out);
        if (p == end) break;
        out = isPlain(*p) ? (*out = char(*p), out + 1) : writeEncodedChar(out, *p);
        ++p;
    }
    return out;
}

QString joinWithLineBreaks(const QStringList &lines, qsizetype from)
{
    QString text;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < lines.size(); ++i)
        text += lines.at(i) + kCrLfLine;
    return text;
}

} // namespace

QString StrNoHeaderMarker()
{
    return kNoHeaderMarker;
}

namespace
{

// The length of a text's escaped form: a line of many accented texts is sized once, not grown again and again.
qsizetype strListEscapedSize(QStringView text)
{
    qsizetype size = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        size += u == u'\\' ? 2 : u < 32 || u > 127 ? encodedCharSize(u) : 1;
    }
    return size;
}

// Writes the escaped form, strListEscapedSize characters, from o on.
template <class TChar> void strListWriteEscaped(QStringView text, TChar *o)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 32 && u <= 127 && u != u'\\') {
            *o++ = TChar(u);
            continue;
        }
        char bytes[kMaxEncodedCharBytes];
        const char *end = writeEncodedChar(bytes, u);
        for (const char *b = bytes; b != end; ++b)
            *o++ = TChar(uchar(*b));
    }
}

} // namespace

QString StrEscapeIfNeeded(const QString &text)
{
    if (!needsEscape(text)) return text;
    QString out(strListEscapedSize(text), Qt::Uninitialized);
    strListWriteEscaped(text, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

QByteArray StrEscapedBytes(QStringView text)
{
    QByteArray out(strListEscapedSize(text), Qt::Uninitialized);
    strListWriteEscaped(text, out.data());
    return out;
}

void StrEscapeEntities(QString &text)
{
    text = StrEscapeIfNeeded(text);
}

void StrDecodeEntities(QString &text)
{
    // The single-character search is the quick one; most texts hold no "&" at all.
    if (text.contains(QLatin1Char('&')) && text.contains(QLatin1String("&#"))) {
        QString out;
        out.reserve(text.size());
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = text.at(i);
            if (c != QLatin1Char('&')) {
                // The run up to the next "&" is taken at once.
                const qsizetype next = text.indexOf(QLatin1Char('&'), i);
                const qsizetype end = next < 0 ? n : next;
                out += QStringView(text).mid(i, end - i);
                i = end;
                continue;
            }
            if (i + 1 >= n) { // the text ends inside a sequence: it stays
                out += c;
                break;
            }
            if (text.at(i + 1) != QLatin1Char('#')) {
                // A lone "&" stays; the character after it is read as usual (it may begin a reference).
                out += c;
                ++i;
                continue;
            }
            qsizetype j = i + 2;
            quint32 code = 0;
            while (j < n && isDigit(text.at(j))) {
                code = (code * 10 + (text.at(j).unicode() - u'0')) & 0xFFFFu; // a character is 16 bits
                ++j;
            }
            if (j >= n) {
                out += text.mid(i);
                break;
            }
            out += QChar(char16_t(code));
            // A ";" ends the reference; any other character ends it too and is read as usual.
            i = text.at(j) == QLatin1Char(';') ? j + 1 : j;
        }
        text = out;
    }
    if (text.contains(QLatin1Char('\\'))) text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
}

QString StrDecodeIfAny(const QString &text)
{
    if (text.isEmpty()) return text;
    QString t = text;
    StrDecodeEntities(t);
    return t;
}

void StrListEscapeLines(QStringList &list)
{
    for (QString &line : list) {
        if (line.size() > 2 && line.at(0).unicode() >= 128) line = StrDecodeIfAny(line);
        line = StrEscapeIfNeeded(line);
    }
}

QString StrEncodeFileLine(const QString &line)
{
    QString e = StrEscapeIfNeeded(line);
    const bool protect =
        e.size() == 1 ||
        (!e.isEmpty() && (e.at(0) == QLatin1Char('?') || e.at(0) == QLatin1Char('!') || e.at(0).unicode() >= 128));
    if (protect) e.prepend(QLatin1Char('?'));
    e.replace(QLatin1Char('+'), QLatin1String("&#43;"));
    return e;
}

QByteArray StrListFileBytes(const QList<TStrListSection> &sections, const QString &textHeader, const QString &text,
                            bool multiSection, int *lineCount)
{
    const auto hasHeaderLine = [](const QString &h) { return !h.isEmpty() && h != kNoHeaderMarker; };
    const QStringList pieces = multiSection && hasHeaderLine(textHeader) ? textLines(text) : QStringList();
    // Sized for lines that need no escapes; a line that might not fit makes room for its worst case first.
    qsizetype estimate = 64;
    for (const TStrListSection &s : sections)
        if (s.list)
            for (const QString &line : *s.list)
                estimate += line.size() + 3;
    QByteArray bytes(estimate, Qt::Uninitialized);
    qsizetype used = 0;
    int lines = 0;
    const auto room = [&](qsizetype needed) {
        if (bytes.size() - used >= needed) return;
        bytes.resize(std::max(bytes.size() * 2, used + needed));
    };
    const auto addLine = [&](const QString &line) {
        room(kMaxEncodedCharBytes * line.size() + 3);
        char *out = writeEncodedFileLine(bytes.data() + used, line);
        *out++ = '\r';
        *out++ = '\n';
        used = out - bytes.constData();
        ++lines;
    };
    const auto addEof = [&] {
        room(kEofLine.size() + 2);
        char *out = std::copy(kEofLine.begin(), kEofLine.end(), bytes.data() + used);
        *out++ = '\r';
        *out++ = '\n';
        used = out - bytes.constData();
        ++lines;
    };
    for (const TStrListSection &s : sections) {
        if (!s.list) continue;
        // Header lines get the same encoding as every other line, so they read back as written.
        if (hasHeaderLine(s.header)) addLine(s.header);
        for (const QString &line : *s.list)
            addLine(line);
        if (multiSection && s.header != kNoHeaderMarker) addEof();
    }
    if (multiSection && hasHeaderLine(textHeader)) {
        addLine(textHeader);
        for (const QString &piece : pieces)
            addLine(piece);
        addEof();
    }
    bytes.truncate(used);
    if (lineCount) *lineCount = lines;
    return bytes;
}

QString StrListLoad(const QString &fileName, const QList<TStrListLoadSection> &sections, QString *textHeader,
                    QString *text, int mode, bool returnHeader, bool skipEmpty, bool *failed)
{
    const LoadOutcome outcome = loadSections(fileName, sections, textHeader, text, mode, returnHeader, skipEmpty);
    if (failed) *failed = outcome.readFailed;
    return outcome.result;
}

bool StrListLoadFromFile(const QString &fileName, QString &header, QStringList &list)
{
    LogTraceAndFlush(QStringLiteral(">StrListLoadFromFile: ") + fileName);
    QString result;
    if (!QFile::exists(fileName)) {
        list.clear();
        header.clear();
        result = QStringLiteral("No File");
    } else {
        const LoadOutcome outcome = loadSections(fileName, {{&header, &list}}, nullptr, nullptr, 0, true, false);
        result = outcome.result;
        if (outcome.readFailed) {
            LogTraceAndFlush(QStringLiteral(" StrListLoadFromFile -- Except occurred - ReadError Error message is ") +
                             QStringLiteral("Cannot read ") + fileName);
            list.clear();
            header.clear();
            result = QStringLiteral("No File");
        }
    }
    LogTrace(QStringLiteral("<StrListLoadFromFile: ") + fileName);
    return !result.isEmpty();
}

void RefBufReset()
{
    RefBufState &s = refBuf();
    s.pos = 0;
    s.count = 0;
    s.previous = 0;
    s.readFailed = false;
}

bool RefBufReadLine(QFile &file, QString &line, int mode)
{
    RefBufState &s = refBuf();
    line.clear();
    uchar b = 0;
    const auto endLine = [&](uchar last) {
        s.previous = last;
        if (line == QLatin1String("\r")) line.clear();
        return true;
    };
    if (!nextByte(file, b)) return false;
    if (b == kLfByte && s.previous == kCrByte && !nextByte(file, b)) return false;
    bool pending = true;
    if (b >= 128) {
        // A compressed line starts with a two-character back-reference.
        uchar second = 0;
        line += QChar(char16_t(b));
        if (!nextByte(file, second)) return false;
        line += QChar(char16_t(second));
        pending = false;
    } else if (b == '?') {
        pending = false;
    }
    for (;;) {
        if (!pending) {
            // A run of bytes that stand for themselves is taken at once.
            const char *data = s.buffer.constData();
            qsizetype end = s.pos;
            while (end < s.count && standsForItself(uchar(data[end])))
                ++end;
            if (end > s.pos) {
                line.append(QLatin1String(data + s.pos, end - s.pos));
                s.pos = end;
            }
        }
        if (!pending && !nextByte(file, b)) return false;
        pending = false;
        if (isLineEndByte(b)) return endLine(b);
        if (b == '+') {
            if (!nextByte(file, b)) return false;
            if (b >= 128) {
                line += QChar(char16_t(b));
                return endLine(b);
            }
            line += QChar(char16_t(b + 128));
            if (isLineEndByte(b)) return endLine(b);
            continue;
        }
        if (b == '\\') {
            if (!nextByte(file, b)) return false;
            if (b >= 128) {
                line += QChar(char16_t(b - 128));
                return endLine(b);
            }
            if (isLineEndByte(b)) return endLine(b);
            if (b != '&') {
                line += QChar(char16_t(b));
                continue;
            }
        }
        if (b >= 128) {
            // The compressed line end: its last character, and no CR LF follows.
            line += QChar(char16_t(b - 128));
            return endLine(b);
        }
        if (b != '&') {
            line += QChar(char16_t(b));
            continue;
        }
        line += QLatin1Char('&');
        if (!nextByte(file, b)) return false;
        if (b == '#') {
            line += QLatin1Char('#');
            if (mode == 1) continue;
            // Mode 0: the digits and the character after them are copied as they stand.
            do {
                if (!nextByte(file, b)) return false;
                if (b >= '0' && b <= '9') line += QChar(char16_t(b));
            } while (b >= '0' && b <= '9');
        } else if (b == '\\' && !nextByte(file, b)) {
            return false;
        }
        // A line end always ends the line, so that a malformed reference cannot swallow the next one.
        if (isLineEndByte(b)) return endLine(b);
        line += QChar(char16_t(b & 0x7F));
    }
}

QString StrListExpandLineRef(const QStringList &list, int n, int depth)
{
    if (n < 0 || n >= list.size() || depth > kMaxRefDepth) return QString();
    const QString &line = list.at(n);
    if (line.size() <= 2 || line.at(0).unicode() < 128) return line;
    const int referenced = (line.at(0).unicode() - 128) * 256 + line.at(1).unicode();
    return StrListExpandLineRef(list, referenced, depth + 1) + line.mid(2, kMaxRefTail);
}

QStringList FileLoadLines(const QString &fileName)
{
    QStringList lines = readTextLines(fileName);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString FileLoadText(const QString &fileName)
{
    return joinWithLineBreaks(readTextLines(fileName), 0);
}

QString FileTextOfBytes(const QByteArray &bytes)
{
    return joinWithLineBreaks(textLinesOf(bytes), 0);
}

QString FileLoadTextFrom(const QString &fileName, int n)
{
    return joinWithLineBreaks(readTextLines(fileName), n);
}

QString FileFirstLine(const QString &fileName)
{
    const QStringList lines = readTextLines(fileName);
    return lines.isEmpty() ? QString() : lines.first();
}

int FileLineCount(const QString &fileName)
{
    TStrBuffer buffer;
    return buffer.BufFastLinesTilFirstEOF(fileName);
}

QString FileReadNextLine(QIODevice &file)
{
    QByteArray bytes;
    bool ended = false;
    char c = 0;
    while (file.getChar(&c)) {
        if (c == '\n') {
            ended = true;
            break;
        }
        if (c == '\r') {
            char next = 0;
            if (file.peek(&next, 1) == 1 && next == '\n') file.getChar(&next);
            ended = true;
            break;
        }
        bytes += c;
    }
    if (!ended && bytes.isEmpty()) return kEofLine;
    return QString::fromUtf8(bytes);
}
