/*
 * Reads and writes the lines of a cellar file as raw bytes. The reader decodes escapes and
 * compressed line ends inside the caller's own buffer and hands out each line as a pair of
 * offsets, leaving "&#...;" references as they stand. The item functions then find comma or
 * semicolon separated items within a line, and two in-place passes turn "&#43;" back into "+" and
 * take the apostrophes out of the barcode. Writing goes the other way: the barcode gets its
 * apostrophes, special bytes are escaped and CR LF is added. Tables and SSE2 loops skip over runs
 * of ordinary bytes in both directions.
 */
#include "store/CellarFileBytes.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr uchar kCr = 13;
constexpr uchar kLf = 10;

bool isLineEnd(uchar b)
{
    return b == kCr || b == kLf;
}

// Bytes the line reader copies as they are: no line end, escape, reference or compressed character.
constexpr std::array<bool, 256> makeStandsForItself()
{
    // Bytes from 128 on stay false: depending on where they stand, they open a back-reference or
    // end a line, so the reader has to look at them singly.
    std::array<bool, 256> table{};
    for (int b = 0; b < 128; ++b)
        table[size_t(b)] = b != kCr && b != kLf && b != '+' && b != '\\' && b != '&';
    return table;
}
constexpr std::array<bool, 256> kStandsForItself = makeStandsForItself();

// Characters written as themselves: 32 to 127 but for the backslash and "+".
constexpr std::array<bool, 256> makePlain()
{
    // "&" counts as plain here although the reader stops at it, because the reader keeps an
    // ampersand in the line together with what follows it.
    std::array<bool, 256> table{};
    for (int b = 32; b < 128; ++b)
        table[size_t(b)] = b != '\\' && b != '+';
    return table;
}
constexpr std::array<bool, 256> kPlain = makePlain();

// The end of the run of bytes from p on that stand for themselves, sixteen at a time while it lasts.
qsizetype endOfPlainRun(const uchar *src, qsizetype p, qsizetype size)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(char(kCr));
    const __m128i lf = _mm_set1_epi8(char(kLf));
    const __m128i plus = _mm_set1_epi8('+');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i ampersand = _mm_set1_epi8('&');
    // A block is loaded only when sixteen bytes remain, so nothing past size is read; the table
    // loop below finishes the tail.
    while (size - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + p));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, plus), _mm_cmpeq_epi8(v, backslash)),
                                      _mm_cmpeq_epi8(v, ampersand)));
        // The sign bit marks the bytes from 128 on.
        const int mask = _mm_movemask_epi8(special) | _mm_movemask_epi8(v);
        // Bit n of the mask belongs to byte n of the block, so the lowest set bit is the first
        // special byte.
        if (mask != 0) return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < size && kStandsForItself[src[p]])
        ++p;
    return p;
}

// The end of the run of bytes from p on that are written as themselves, sixteen at a time while it lasts.
qsizetype endOfWrittenRun(const uchar *src, qsizetype p, qsizetype size)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(32);
    const __m128i plus = _mm_set1_epi8('+');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (size - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + p));
        // Signed bytes: those from 128 on are negative and so not above 31.
        const __m128i special =
            _mm_or_si128(_mm_cmpgt_epi8(space, v), _mm_or_si128(_mm_cmpeq_epi8(v, plus), _mm_cmpeq_epi8(v, backslash)));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0) return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < size && kPlain[src[p]])
        ++p;
    return p;
}

// Always three digits, so 7 becomes "&#007;" and 200 becomes "&#200;". Six bytes is the longest
// form a single byte can take in the file.
char *writeReference(char *out, uchar b)
{
    *out++ = '&';
    *out++ = '#';
    *out++ = char('0' + b / 100);
    *out++ = char('0' + b / 10 % 10);
    *out++ = char('0' + b % 10);
    *out++ = ';';
    return out;
}

// Writes one byte in its file form and returns the position after it; the caller provides the
// room.
char *writeChar(char *out, uchar b)
{
    if (kPlain[b]) {
        *out++ = char(b);
    } else if (b == '\\') {
        *out++ = '\\';
        *out++ = '\\';
    } else if (b == '+') {
        // Two digits, not the three of writeReference: CellarPlusFromFileForm looks for exactly
        // these five characters when it restores the "+".
        out = std::copy_n("&#43;", 5, out);
    } else {
        out = writeReference(out, b);
    }
    return out;
}

} // namespace

namespace
{

bool itemSpanAt(QByteArrayView line, int column, qsizetype &start, qsizetype &end);

// Where a plain item from i on ends: at the separator or a control character, sixteen bytes at a look.
qsizetype endOfPlainItem(const char *p, qsizetype i, qsizetype size, char separator)
{
#if defined(__SSE2__)
    const __m128i sep = _mm_set1_epi8(separator);
    const __m128i control = _mm_set1_epi8(31);
    while (size - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        // Unsigned: a byte is at most 31 when the larger of it and 31 is 31.
        const __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(v, sep), _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
        const int mask = _mm_movemask_epi8(stop);
        if (mask != 0) return i + __builtin_ctz(unsigned(mask));
        i += 16;
    }
#endif
    while (i < size && p[i] != separator && uchar(p[i]) >= 32)
        ++i;
    return i;
}

} // namespace

// Keeps only the pointer and the size, so the array must outlive the reader and must not be
// resized meanwhile. Its content is overwritten as lines are read.
TSectionedBytesReader::TSectionedBytesReader(QByteArray &bytes) : data_(bytes.data()), size_(bytes.size()) {}

// Decodes the next line and sets its offsets in the buffer. Decoded lines are packed one after
// another from the front, so spans returned earlier stay valid. This works in place because each
// byte put follows at least one byte taken, which keeps the write position from passing the read
// position.
bool TSectionedBytesReader::readLine(qsizetype &start, qsizetype &end)
{
    const uchar *src = reinterpret_cast<const uchar *>(data_);
    qsizetype p = pos_;
    qsizetype out = out_;
    start = out;
    end = out;
    const auto next = [&](uchar &b) {
        if (p >= size_) return false;
        b = src[p++];
        return true;
    };
    const auto put = [&](uchar c) { data_[out++] = char(c); };
    const auto endLine = [&](uchar last) {
        previous_ = last;
        // A line holding nothing but a decoded CR is an empty line: "?" followed by byte 141
        // decodes to 141 - 128 = 13 and is cleared here.
        if (out - start == 1 && data_[start] == '\r') out = start;
        end = out;
        out_ = out;
        pos_ = p;
        return true;
    };
    // The data ran out before a line end. The result is false, yet start and end still cover
    // whatever was decoded of the unfinished line.
    const auto ended = [&] {
        pos_ = p;
        out_ = out;
        end = out;
        return false;
    };

    uchar b = 0;
    if (!next(b)) return ended();
    // CR alone ends a line, so the LF of a CR LF pair is still unread at the next call and is
    // dropped here. An LF after anything else ends a line of its own.
    if (b == kLf && previous_ == kCr && !next(b)) return ended();
    bool pending = true;
    if (b >= 128) {
        // A compressed line starts with a two-character back-reference.
        uchar second = 0;
        put(b);
        if (!next(second)) return ended();
        put(second);
        pending = false;
    } else if (b == '?') {
        pending = false;
    }
    for (;;) {
        if (!pending) {
            const qsizetype run = endOfPlainRun(src, p, size_);
            if (run > p) {
                // The two ranges can overlap once earlier escapes have shortened the data, hence
                // memmove; while nothing has shrunk yet no copy is needed.
                if (out != p) std::memmove(data_ + out, data_ + p, size_t(run - p));
                out += run - p;
                p = run;
            }
        }
        if (!pending && !next(b)) return ended();
        pending = false;
        if (isLineEnd(b)) return endLine(b);
        // "+" raises the next byte by 128, so "+A" gives 65 + 128 = 193. A following byte that is
        // already 128 or more is kept as it is and ends the line.
        if (b == '+') {
            if (!next(b)) return ended();
            if (b >= 128) {
                put(b);
                return endLine(b);
            }
            put(uchar(b + 128));
            if (isLineEnd(b)) return endLine(b);
            continue;
        }
        if (b == '\\') {
            if (!next(b)) return ended();
            if (b >= 128) {
                put(uchar(b - 128));
                return endLine(b);
            }
            if (isLineEnd(b)) return endLine(b);
            // A backslash makes the next byte literal, except that "\&" falls through and is
            // handled like a bare "&".
            if (b != '&') {
                put(b);
                continue;
            }
        }
        if (b >= 128) {
            // The compressed line end: its last character, and no CR LF follows.
            put(uchar(b - 128));
            return endLine(b);
        }
        if (b != '&') {
            put(b);
            continue;
        }
        // The reference is copied, not decoded: "&#200;" remains six characters in the line. The
        // byte after a bare "&" is taken without the usual escape tests, apart from a backslash,
        // which is dropped in favour of the byte behind it.
        put('&');
        if (!next(b)) return ended();
        if (b == '#') {
            put('#');
            do {
                if (!next(b)) return ended();
                if (b >= '0' && b <= '9') put(b);
            } while (b >= '0' && b <= '9');
        } else if (b == '\\' && !next(b)) {
            return ended();
        }
        if (isLineEnd(b)) return endLine(b);
        put(uchar(b & 0x7F));
    }
}

// Needs more than two bytes, as the back-reference itself takes up the first two.
bool CellarLineRefersBack(QByteArrayView line)
{
    return line.size() > 2 && uchar(line.at(0)) >= 128;
}

// The check for a negative column also guarantees an end: a zero byte is neither skipped nor part
// of an item, so itemSpanAt would stand on it finding empty items until the column number matches.
bool CellarItemSpan(QByteArrayView line, int column, qsizetype &start, qsizetype &end)
{
    return column >= 0 && itemSpanAt(line, column, start, end);
}

// Finds the first items in one pass, by the same rules as itemSpanAt, and the two must stay in
// step. Returns how many were found; array entries beyond that are not written.
int CellarItemSpans(QByteArrayView line, int columns, qsizetype *starts, qsizetype *ends)
{
    const char separator = line.contains(',') ? ',' : ';';
    const qsizetype size = line.size();
    const char *p = line.data();
    const auto skippable = [&](qsizetype i) {
        const uchar u = uchar(p[i]);
        return u >= 1 && u <= 32 && p[i] != separator;
    };
    qsizetype i = 0;
    for (int item = 0; item < columns; ++item) {
        while (i < size && skippable(i))
            ++i;
        // A separator at the very end opens no further item: "a," has one item, while "a,,b" has
        // three, the middle one with start equal to end.
        if (i >= size) return item;
        starts[item] = i;
        if (p[i] == '"') {
            ++i;
            // From quote to quote: a doubled one goes on, any other ends the item.
            while (i < size) {
                const void *quote = std::memchr(p + i, '"', size_t(size - i));
                if (quote == nullptr) {
                    i = size;
                    break;
                }
                i = static_cast<const char *>(quote) - p + 1;
                if (i < size && p[i] == '"') {
                    ++i;
                    continue;
                }
                break;
            }
        } else {
            i = endOfPlainItem(p, i, size, separator);
        }
        ends[item] = i;
        while (i < size && skippable(i))
            ++i;
        if (i < size && p[i] == separator) ++i;
    }
    return columns;
}

namespace
{

// Walks from the start of the line to the wanted item. A quoted item's span includes its quotes,
// and a plain one keeps its inner and trailing spaces but loses leading ones. A semicolon
// separates only when the line has no comma anywhere, even inside quotes. A control character also
// ends a plain item, so a tab between two words makes two items.
bool itemSpanAt(QByteArrayView line, int column, qsizetype &start, qsizetype &end)
{
    const char separator = line.contains(',') ? ',' : ';';
    const qsizetype size = line.size();
    const auto skippable = [&](qsizetype i) {
        const uchar u = uchar(line.at(i));
        return u >= 1 && u <= 32 && char(u) != separator;
    };
    qsizetype i = 0;
    for (int item = 0;; ++item) {
        while (i < size && skippable(i))
            ++i;
        if (i >= size) return false;
        start = i;
        if (line.at(i) == '"') {
            ++i;
            while (i < size) {
                if (line.at(i) == '"') {
                    if (i + 1 < size && line.at(i + 1) == '"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else {
            while (i < size && line.at(i) != separator && uchar(line.at(i)) >= 32)
                ++i;
        }
        end = i;
        if (item == column) return true;
        while (i < size && skippable(i))
            ++i;
        if (i < size && line.at(i) == separator) ++i;
    }
}

} // namespace

// True when every byte is 32 to 127 and none is "&" or a backslash; empty input gives true. Unlike
// kPlain this accepts "+" and refuses "&".
bool CellarBytesArePlain(QByteArrayView bytes)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    qsizetype i = 0;
    const qsizetype size = bytes.size();
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(32);
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; size - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        // Signed bytes: those from 128 on are negative and so below 32.
        const __m128i special = _mm_or_si128(_mm_cmpgt_epi8(space, v),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, ampersand), _mm_cmpeq_epi8(v, backslash)));
        if (_mm_movemask_epi8(special) != 0) return false;
    }
#endif
    for (; i < size; ++i)
        if (p[i] < 32 || p[i] > 127 || p[i] == '&' || p[i] == '\\') return false;
    return true;
}

// Shortens the line in place and returns its new size: "a&#43;b" goes from 7 bytes to the 3 of
// "a+b". Bytes after the new size are leftovers.
qsizetype CellarPlusFromFileForm(char *line, qsizetype size)
{
    // Most lines have no "&" at all, and most of those that do hold other references.
    const auto next = [line, size](qsizetype from) -> qsizetype {
        while (from < size) {
            const void *amp = std::memchr(line + from, '&', size_t(size - from));
            if (!amp) return -1;
            const qsizetype at = static_cast<const char *>(amp) - line;
            if (size - at >= 5 && std::memcmp(line + at, "&#43;", 5) == 0) return at;
            from = at + 1;
        }
        return -1;
    };
    qsizetype found = next(0);
    if (found < 0) return size;
    qsizetype out = found;
    qsizetype in = found;
    while (found >= 0) {
        std::memmove(line + out, line + in, size_t(found - in));
        out += found - in;
        line[out++] = '+';
        in = found + 5;
        found = next(in);
    }
    std::memmove(line + out, line + in, size_t(size - in));
    return out + size - in;
}

// Removes every apostrophe within the barcode item and closes the gap, returning the new size:
// "x,'123',y" shrinks from 9 to 7. Without such an item or apostrophe the line is untouched.
qsizetype CellarBarcodeFromFile(char *line, qsizetype size, int barcodeColumn)
{
    qsizetype start = 0;
    qsizetype end = 0;
    const QByteArrayView all(line, size);
    if (!CellarItemSpan(all, barcodeColumn, start, end)) return size;
    if (!all.sliced(start, end - start).contains('\'')) return size;
    qsizetype out = start;
    for (qsizetype i = start; i < end; ++i)
        if (line[i] != '\'') line[out++] = line[i];
    std::memmove(line + out, line + end, size_t(size - end));
    return out + size - end;
}

// Appends one line and returns the position after its CR LF. There is no bounds check: the buffer
// needs up to 6 bytes for each byte of the line, plus 5 for the "?", two apostrophes and CR LF.
char *CellarWriteFileLine(char *out, QByteArrayView line, int barcodeColumn)
{
    const qsizetype size = line.size();
    const uchar *p = reinterpret_cast<const uchar *>(line.data());
    // The barcode goes between apostrophes when it is not empty and holds none; inside its quotes when quoted.
    qsizetype open = -1;
    qsizetype close = -1;
    qsizetype start = 0;
    qsizetype end = 0;
    if (barcodeColumn >= 0 && CellarItemSpan(line, barcodeColumn, start, end) && start != end &&
        !line.sliced(start, end - start).contains('\'')) {
        if (p[start] == '"' && end - start >= 2) {
            // An empty quoted barcode is exactly two bytes long and gets no apostrophes.
            if (end - start > 2) {
                open = start + 1;
                close = end - 1;
            }
        } else {
            open = start;
            close = end;
        }
    }
    // The reader swallows a leading "?", so a line that really begins with one needs a second in
    // front. Lines starting with "!" and most one-byte lines get the marker too, and reading drops
    // it again.
    if (size > 0 && (p[0] == '?' || p[0] == '!' || (size == 1 && (p[0] == '+' || kPlain[p[0]])))) *out++ = '?';
    qsizetype i = 0;
    // Continues from where the previous call stopped, which lets the apostrophes be slipped in
    // between calls: unescaped runs are copied whole, and the byte that stopped a run goes through
    // writeChar.
    const auto copyTo = [&](qsizetype stop) {
        while (i < stop) {
            const qsizetype run = endOfWrittenRun(p, i, stop);
            std::memcpy(out, p + i, size_t(run - i));
            out += run - i;
            i = run;
            if (i < stop) out = writeChar(out, p[i++]);
        }
    };
    if (open >= 0) {
        copyTo(open);
        *out++ = '\'';
        copyTo(close);
        *out++ = '\'';
    }
    copyTo(size);
    *out++ = '\r';
    *out++ = '\n';
    return out;
}
