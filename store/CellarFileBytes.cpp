#include "store/CellarFileBytes.h"

#include <array>
#include <cstring>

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
    std::array<bool, 256> table{};
    for (int b = 0; b < 128; ++b)
        table[size_t(b)] = b != kCr && b != kLf && b != '+' && b != '\\' && b != '&';
    return table;
}
constexpr std::array<bool, 256> kStandsForItself = makeStandsForItself();

// Characters written as themselves: 32 to 127 but for the backslash and "+".
constexpr std::array<bool, 256> makePlain()
{
    std::array<bool, 256> table{};
    for (int b = 32; b < 128; ++b)
        table[size_t(b)] = b != '\\' && b != '+';
    return table;
}
constexpr std::array<bool, 256> kPlain = makePlain();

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

char *writeChar(char *out, uchar b)
{
    if (kPlain[b]) {
        *out++ = char(b);
    } else if (b == '\\') {
        *out++ = '\\';
        *out++ = '\\';
    } else if (b == '+') {
        out = std::copy_n("&#43;", 5, out);
    } else {
        out = writeReference(out, b);
    }
    return out;
}

} // namespace

TSectionedBytesReader::TSectionedBytesReader(QByteArray &bytes) : data_(bytes.data()), size_(bytes.size()) {}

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
        if (out - start == 1 && data_[start] == '\r') out = start;
        end = out;
        out_ = out;
        pos_ = p;
        return true;
    };
    const auto ended = [&] {
        pos_ = p;
        out_ = out;
        end = out;
        return false;
    };

    uchar b = 0;
    if (!next(b)) return ended();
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
            qsizetype run = p;
            while (run < size_ && kStandsForItself[src[run]])
                ++run;
            if (run > p) {
                std::memmove(data_ + out, data_ + p, size_t(run - p));
                out += run - p;
                p = run;
            }
        }
        if (!pending && !next(b)) return ended();
        pending = false;
        if (isLineEnd(b)) return endLine(b);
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

bool CellarLineRefersBack(QByteArrayView line)
{
    return line.size() > 2 && uchar(line.at(0)) >= 128;
}

bool CellarItemSpan(QByteArrayView line, int column, qsizetype &start, qsizetype &end)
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

qsizetype CellarPlusFromFileForm(char *line, qsizetype size)
{
    static const char kPlusReference[] = "&#43;";
    const QByteArrayView all(line, size);
    qsizetype found = all.indexOf(QByteArrayView(kPlusReference, 5));
    if (found < 0) return size;
    qsizetype out = found;
    qsizetype in = found;
    while (found >= 0) {
        std::memmove(line + out, line + in, size_t(found - in));
        out += found - in;
        line[out++] = '+';
        in = found + 5;
        found = all.indexOf(QByteArrayView(kPlusReference, 5), in);
    }
    std::memmove(line + out, line + in, size_t(size - in));
    return out + size - in;
}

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
            if (end - start > 2) {
                open = start + 1;
                close = end - 1;
            }
        } else {
            open = start;
            close = end;
        }
    }
    if (size > 0 && (p[0] == '?' || p[0] == '!' || (size == 1 && (p[0] == '+' || kPlain[p[0]])))) *out++ = '?';
    qsizetype i = 0;
    const auto copyTo = [&](qsizetype stop) {
        while (i < stop) {
            const uchar b = p[i++];
            if (kPlain[b])
                *out++ = char(b);
            else
                out = writeChar(out, b);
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
