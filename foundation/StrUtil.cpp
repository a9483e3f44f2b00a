/*
 * Reads numbers from loosely typed texts, writes numbers in fixed layouts, searches texts by
 * 1-based position and keeps the nested wait cursor. The readers first try a quick pass over plain
 * digits; what that refuses is trimmed, has its decimal mark made a point by StrNormaliseDecimal
 * and goes to the platform's parser, and an unreadable text gives 0. Apart from the cursor depth,
 * which Begin and End calls must balance, no state is kept between calls.
 */
#include "foundation/StrUtil.h"

#include "platform/MainWindowServices.h"
#include "platform/ModuleState.h"
#include "platform/Numbers.h"
#include "platform/RtlText.h"

#include <cmath>
#include <limits>

namespace
{

constexpr int kMaxIntSafeLength = 9;
constexpr int kMaxIntSafe10Length = 10;
constexpr qint64 kDigitsToIntLimit = 4200000000LL;
constexpr double kMmPerInch = 25.4;
const QLatin1String kTwelveZeros("000000000000");
const QLatin1String kNotAvailable("n/a");

struct StrUtilState {
    int waitCursorCount = 0;
};

StrUtilState &strUtilState()
{
    static platform::TModuleState<StrUtilState> moduleState("StrUtil");
    return moduleState.get();
}

enum class IntLimit { Cap, Zero, None };

// Plain digits with an optional minus, at most nine of them: their value, read without a copy.
bool readPlainInteger(const QString &text, int maxLength, qint64 &value)
{
    const qsizetype n = text.size();
    const qsizetype sign = n > 0 && text.at(0) == QLatin1Char('-') ? 1 : 0;
    // A lone minus is refused like an empty text. Nine digits are at most 999999999, so whatever
    // passes here fits 32 bits and needs no range check. maxLength counts the minus too.
    if (n == sign || n - sign > 9 || (maxLength > 0 && n > maxLength)) return false;
    qint64 v = 0;
    for (qsizetype i = sign; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    value = sign ? -v : v;
    return true;
}

// The tolerant integer reader behind StrToIntSafe and its kin: the text is read as a decimal number,
// and a reader that stops early still counts when it stopped at a "*" (a marked value).
qint64 readIntTolerant(const QString &text, int maxLength, IntLimit limit)
{
    qint64 plain = 0;
    if (readPlainInteger(text, maxLength, plain)) return plain;
    QString t = platform::Trim(text);
    if (t.isEmpty() || t == kNotAvailable || (maxLength > 0 && t.size() > maxLength)) return 0;
    t = StrNormaliseDecimal(t);
    double value = 0.0;
    const int stop = platform::ValFloat(t, value);
    // stop is the 1-based place where reading ended, 0 when the whole text was read. For "12*" it
    // is 3, the place of the star, so the 12 counts; "12x" gives 0.
    if (stop != 0 && (stop > t.size() || t.at(stop - 1) != QLatin1Char('*'))) return 0;
    constexpr double kMax = std::numeric_limits<qint32>::max();
    constexpr double kMin = std::numeric_limits<qint32>::min();
    switch (limit) {
    case IntLimit::Cap:
        value = std::clamp(value, kMin, kMax);
        break;
    case IntLimit::Zero:
        if (value > kMax || value < kMin) return 0;
        break;
    case IntLimit::None:
        if (std::fabs(value) >= 9223372036854775808.0) return 0; // no low bits to keep
        break;
    }
    return platform::Trunc(value);
}

QString rightAligned(const QString &text, int width)
{
    return text.rightJustified(width, QLatin1Char(' '));
}

// The last `width` characters of text (all of it when shorter).
QString lastChars(const QString &text, int width)
{
    return width <= 0 ? QString() : text.right(width);
}

} // namespace

int StrLow(const QString &)
{
    return 1;
}

int StrHigh(const QString &text)
{
    return int(text.size());
}

QChar StrCharAt(const QString &text, int i)
{
    return (i >= 1 && i <= text.size()) ? text.at(i - 1) : QLatin1Char(' ');
}

QString StrCharTextAt(const QString &text, int i)
{
    return (i >= 1 && i <= text.size()) ? QString(text.at(i - 1)) : QString();
}

void StrSetCharAt(QString &text, int i, QChar ch)
{
    if (i >= 1 && i <= text.size()) text[i - 1] = ch;
}

QChar StrFirstCharUpper(const QString &text)
{
    return text.isEmpty() ? QLatin1Char(' ') : platform::UpCaseAscii(text.at(0));
}

QChar CharUpper(QChar ch)
{
    return platform::UpCaseAscii(ch);
}

QString StrLineBreak()
{
    return QStringLiteral("\r\n");
}

QString StrTab()
{
    return QStringLiteral("\t");
}

void StrSetIfEmpty(QString &text, const QString &defaultText)
{
    if (text.isEmpty()) text = defaultText;
}

// Turns the 1-based start into Qt's 0-based index and the index found back again. Without case
// both texts are raised to capitals, letter for letter, so a place in the copy is the place in the
// text: "b" in "abcB" from 3 gives 4.
int StrSmartPos(const QString &pattern, const QString &text, bool caseSensitive, int start, bool forward)
{
    if (pattern.isEmpty() || text.isEmpty()) return 0;
    if (!forward) return StrLastPos(pattern, text);
    const int from = start <= 1 ? 0 : start - 1;
    if (from >= text.size()) return 0;
    const qsizetype found = caseSensitive ? text.indexOf(pattern, from)
                                          : platform::UpperAscii(text).indexOf(platform::UpperAscii(pattern), from);
    return found < 0 ? 0 : int(found) + 1;
}

int StrLastPos(const QString &pattern, const QString &text)
{
    if (pattern.isEmpty()) return 0;
    return int(text.lastIndexOf(pattern)) + 1;
}

int StrPosIn(const QString &text, const QString &pattern, int, int, int)
{
    if (pattern.isEmpty()) return 0;
    return int(text.indexOf(pattern)) + 1;
}

int StrContainsNoCaseFrom(const QString &text, const QString &pattern, int, int, int start)
{
    return StrSmartPos(pattern, text, false, start, true);
}

int StrCharPosFrom(const QString &text, QChar ch, int start)
{
    const int from = start <= 1 ? 0 : start - 1;
    if (from >= text.size()) return 0;
    return int(text.indexOf(ch, from)) + 1;
}

int StrCharPosNoCaseFrom(const QString &text, QChar ch, int start)
{
    const QChar upper = platform::UpCaseAscii(ch);
    for (qsizetype i = start <= 1 ? 0 : start - 1; i < text.size(); ++i)
        if (platform::UpCaseAscii(text.at(i)) == upper) return int(i) + 1;
    return 0;
}

int StrPosChar(QChar ch, const QString &text, int start)
{
    return StrCharPosFrom(text, ch, start);
}

bool StrContainsNoCase(const QString &pattern, const QString &text)
{
    // An empty pattern counts as contained, although StrSmartPos reports 0 for it, so it is tested
    // first.
    return pattern.isEmpty() || StrSameText(pattern, text) || StrSmartPos(pattern, text, false, 1, true) > 0;
}

bool StrSameText(const QString &a, const QString &b)
{
    return platform::SameTextAscii(a, b);
}

// Too large a value is capped, which within nine characters takes an exponent: "9e9" gives
// 2147483647, while "1234567890" is too long and gives 0.
qint32 StrToIntSafe(const QString &text)
{
    return qint32(readIntTolerant(text, kMaxIntSafeLength, IntLimit::Cap));
}

// Ten characters leave room for 2147483647 itself; a larger value such as "3000000000" gives 0
// here, not the cap.
qint32 StrToIntSafe10(const QString &text)
{
    return qint32(readIntTolerant(text, kMaxIntSafe10Length, IntLimit::Zero));
}

// Has no length limit and keeps the low 16 bits of the number, so 70000 gives 4464.
qint16 StrToSmallIntSafe(const QString &text)
{
    return qint16(quint16(readIntTolerant(text, 0, IntLimit::None)));
}

namespace
{

// Digits with at most one point and at most 15 digits in all: the value is one division of two doubles
// that hold their numbers exactly, so it is rounded as the general reader rounds it.
bool plainDecimal(const QString &text, double &value)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 16) return false;
    quint64 mantissa = 0;
    int digits = 0;
    // -1 means no point seen yet; after the point it counts the decimals. "12.50" ends with
    // mantissa 1250 and fraction 2, and 1250 / 100 is 12.5.
    int fraction = -1;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            mantissa = mantissa * 10 + (u - u'0');
            ++digits;
            if (fraction >= 0) ++fraction;
        } else if (u == u'.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 15) return false;
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    value = fraction > 0 ? double(mantissa) / kPowers[fraction] : double(mantissa);
    return true;
}

} // namespace

double StrToFloatSafe(const QString &text)
{
    double quick = 0.0;
    if (plainDecimal(text, quick)) return quick;
    QString t = platform::Trim(text);
    if (t.isEmpty() || t == kNotAvailable) return 0.0;
    // The signs go before the decimal mark is looked for, because that search counts from the end:
    // "1234,50*" would keep its comma, but "1234,50" becomes "1234.50".
    t.remove(QLatin1Char('$'));
    t.remove(QLatin1Char('*'));
    t = StrNormaliseDecimal(t);
    double value = 0.0;
    if (platform::ValFloat(t, value) != 0 || !std::isfinite(value)) return 0.0;
    return value;
}

// Drops the ASCII characters other than digits, "." and ","; characters above 127 stay. The minus
// goes too, so "-12" becomes "12".
QString StrKeepDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool dropped = u >= 1 && u <= 127 && !(u >= u'0' && u <= u'9') && u != u'.' && u != u',';
        if (!dropped) out += c;
    }
    return out;
}

qint64 StrDigitsToInt64(const QString &text)
{
    const QString t = platform::Trim(StrKeepDigits(text));
    qint64 value = 0;
    if (t.isEmpty() || platform::ValInt(t, value) != 0) return 0;
    return value;
}

// 4200000000 or more gives 0; below that the low 32 bits are kept, so 3000000000 gives
// -1294967296.
qint32 StrDigitsToInt(const QString &text)
{
    const qint64 value = StrDigitsToInt64(text);
    // Kept as a 32-bit integer: values from 2^31 up to the limit come out negative, as they always did.
    return value < kDigitsToIntLimit ? qint32(quint32(quint64(value))) : 0;
}

QString StrExpToFixed(const QString &text)
{
    // The search starts at the second character, since an exponent needs a digit before it.
    // "1.5E3" gives "1500"; a word with an "e" is no number and is not reformatted.
    if (text.indexOf(QLatin1Char('e'), 1, Qt::CaseInsensitive) < 0) return text;
    const QString normalised = StrNormaliseDecimal(text);
    double value = 0.0;
    if (platform::ValFloat(normalised, value) != 0 || !std::isfinite(value)) return normalised;
    return platform::Trim(platform::FormatFixed(value, 0));
}

QString StrInchesToMm(const QString &text)
{
    return platform::Trim(FloatToStr2(StrToFloatSafe(text) * kMmPerInch));
}

QString StrMmToInches(const QString &text)
{
    return platform::Trim(FloatToStr2(StrToFloatSafe(text) / kMmPerInch));
}

QString IntToStrSafe(qint64 n)
{
    return QString::number(n);
}

QString StrOfInt(qint64 n)
{
    return IntToStrSafe(n);
}

// Cuts as well as pads: width 5 turns 42 into "00042", but width 3 turns 12345 into "345".
QString IntToStrZeroPad(qint64 n, int width)
{
    return lastChars(kTwelveZeros + IntToStrSafe(n), width);
}

QString IntToStrOrNA(qint64 n)
{
    return n == 0 ? QString(kNotAvailable) : IntToStrSafe(n);
}

QString IntToStrOrEmpty(qint64 n)
{
    return n == 0 ? QString() : IntToStrSafe(n);
}

QString UIntToStrOrEmpty(quint32 n)
{
    return n == 0 ? QString() : QString::number(n);
}

QString FloatToStr2(double x)
{
    return StrLocaliseDecimal(rightAligned(platform::FormatFixed(x, 2), 8));
}

QString FloatToStrDec(int decimals, double x)
{
    return platform::Trim(StrLocaliseDecimal(rightAligned(platform::FormatFixed(x, decimals), 7)));
}

// Tests the number and not its text, so 0.001 with two decimals gives "0.00", not an empty text.
QString FloatToStrOrEmpty(int decimals, double x)
{
    return x == 0.0 ? QString() : FloatToStrDec(decimals, x);
}

QString FloatToStrOrNA(double x)
{
    return x == 0.0 ? QString(kNotAvailable) : platform::Trim(FloatToStr2(x));
}

QString FloatToStrZeroPad(double x, int width)
{
    return lastChars(kTwelveZeros + StrLocaliseDecimal(platform::Trim(FloatToStr2(x))), width);
}

// "1.234,50" has its comma at index 5 of 8 characters, inside the last three, and its point at
// index 1, so it becomes "1,234.50". In "1,234" the comma stands too far left and stays. Texts
// under four characters are not touched: "1,5" keeps its comma.
QString StrNormaliseDecimal(const QString &text)
{
    const qsizetype n = text.size();
    if (n < 4) return text;
    const auto withinLastThree = [n](qsizetype index) { return index >= 0 && index >= n - 3; };
    const qsizetype firstPoint = text.indexOf(QLatin1Char('.'));
    const qsizetype firstComma = text.indexOf(QLatin1Char(','));
    // A "." decimal mark leaves the text as it is; a "," decimal mark swaps the two marks.
    if (withinLastThree(firstPoint) || !withinLastThree(firstComma)) return text;
    QString out = text;
    for (QChar &c : out) {
        if (c == QLatin1Char(','))
            c = QLatin1Char('.');
        else if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
    }
    return out;
}

QString StrLocaliseDecimal(const QString &text)
{
    return StrNormaliseDecimal(text);
}

qint32 IntMin(qint32 a, qint32 b)
{
    return a < b ? a : b;
}

qint32 IntMax(qint32 a, qint32 b)
{
    return a > b ? a : b;
}

float FloatMin(float a, float b)
{
    return a < b ? a : b;
}

float FloatMax(float a, float b)
{
    return a > b ? a : b;
}

qint32 IntDivSafe(qint32 a, qint32 b)
{
    if (b == 0) return 0;
    // Divided in 64 bits because -2147483648 / -1 does not fit 32.
    return qint32(qint64(a) / qint64(b));
}

// Indexes start at 1, and 0 gives the same mask as 1; 3 gives 4. The shift count is masked because
// C++ leaves a shift by 32 or more undefined, so 33 wraps round to 1.
qint32 BitOfIndex(int n)
{
    if (n == 0) return 1;
    return qint32(quint32(1) << (quint32(n - 1) & 31u));
}

// Computed as exp(b * log a), which needs a positive a. b is tested first, so 0 to the power 0 is
// 1; a result too large for a float gives 0.
float FloatPower(float a, float b)
{
    if (b <= 0.0f) return 1.0f;
    if (a <= 0.0f) return 0.0f;
    const float r = std::exp(b * std::log(a));
    return std::isfinite(r) ? r : 0.0f;
}

bool FloatWithinTolerance(float x, float v, float t)
{
    return v - v * t <= x && x <= v + v * t;
}

// Each step of a below 7 costs a thirtieth of the base: a 5 with b 90 gives 90 - 2 * 90 / 30 = 84.
// An a under 4 counts as 4 and a b under 70 as 70, but an a of 11 or more is returned untouched,
// without the limits 50 and 100.
int RatingTo100(int a, int b)
{
    if (a == 0) return 0;
    if (a >= 11) return a;
    const double base = std::max(b, 70);
    const double s = std::max(a, 4);
    const qint64 r = platform::Round(base - (7.0 - s) * base / 30.0);
    return int(std::clamp<qint64>(r, 50, 100));
}

// Goes the other way from RatingTo100: a 84 with b 90 gives 30 * 84 / 90 - 23 = 5. A b from 1 to 7
// is itself the answer, and so is such an a when b is 0.
int RatingTo7(int a, int b)
{
    qint64 r = 0;
    if (a != 0 && b >= 30) r = platform::Round(30.0 * a / b - 23.0);
    if (b >= 1 && b <= 7)
        r = b;
    else if (b == 0 && a >= 1 && a <= 7)
        r = a;
    return int(std::clamp<qint64>(r, 0, 7));
}

QString WineTypeLetter(int bits)
{
    // The first match in this order wins, not the lowest bit: 20 (16 and 4) gives "B".
    static const struct {
        int bit;
        char letter;
    } order[] = {{1, 'R'}, {2, 'W'}, {16, 'B'}, {4, 'S'}, {8, 'F'}};
    for (const auto &o : order)
        if (bits & o.bit) return QString(QLatin1Char(o.letter));
    return QStringLiteral("?");
}

// Line ends are left out, so a text gives the same sum with CR LF as with LF.
QString StrCharSum(const QString &text)
{
    quint32 sum = 0;
    for (QChar c : text)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) sum = (sum + c.unicode()) % 65536u;
    return QString::number(sum);
}

quint32 ColorRGB(quint32 c)
{
    return c & 0x00FFFFFFu;
}

quint32 ColorRGB2(quint32 c)
{
    return ColorRGB(c);
}

void WaitCursorBegin()
{
    platform::MainWindow().SetCursor(platform::kCursorHourGlass);
    ++strUtilState().waitCursorCount;
}

void WaitCursorEnd()
{
    StrUtilState &s = strUtilState();
    // An End that comes after WaitCursorReset finds 0 and must not go below it, or the next Begin
    // would not count as a wait.
    if (s.waitCursorCount > 0) --s.waitCursorCount;
    platform::MainWindow().SetCursor(s.waitCursorCount > 0 ? platform::kCursorHourGlass : platform::kCursorDefault);
}

void WaitCursorReset()
{
    strUtilState().waitCursorCount = 0;
    platform::MainWindow().SetCursor(platform::kCursorDefault);
}

// Ignored while a wait is on, so that the hourglass is not replaced early.
void WaitCursorSet(int cursor)
{
    if (strUtilState().waitCursorCount == 0) platform::MainWindow().SetCursor(cursor);
}

int WaitCursorCount()
{
    return strUtilState().waitCursorCount;
}

int CheckModeOf(bool b)
{
    return b ? 1 : 2;
}
