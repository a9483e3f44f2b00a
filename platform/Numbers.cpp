/*
 * Turns doubles into whole numbers and reads and writes decimal text without help from the user's
 * locale. The rounding functions share one clamp, so an infinite, undefined or oversized value
 * still gives a defined result. The scanners walk the text with an index that becomes the 1-based
 * stop position, and the formatter rounds decimal digits held as text, not the binary value.
 */
#include "platform/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace platform
{

namespace
{

// As a double this literal is 2^63, one more than the largest qint64, so the comparison below has
// to be >= to keep that value out of the cast.
constexpr double kInt64Limit = 9223372036854775807.0;

qint64 clampToInt64(double x)
{
    if (!std::isfinite(x)) return 0;
    if (x >= kInt64Limit) return std::numeric_limits<qint64>::max();
    if (x <= -kInt64Limit) return std::numeric_limits<qint64>::min();
    return qint64(x);
}

// ASCII digits only: QChar::isDigit would also take digits of other scripts, which the arithmetic
// and casts here cannot turn into a value.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The C locale, so that "." is the decimal mark whatever the user's locale is.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

} // namespace

qint64 Round(double x)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless someone changed it.
    return clampToInt64(std::nearbyint(x));
}

qint64 Trunc(double x)
{
    return clampToInt64(std::trunc(x));
}

double Frac(double x)
{
    return std::isfinite(x) ? x - std::trunc(x) : 0.0;
}

int ValFloat(const QString &text, double &value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    QByteArray accepted;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        if (text.at(i) == QLatin1Char('-')) accepted += '-';
        ++i;
    }
    const auto takeDigits = [&]() {
        qsizetype count = 0;
        while (i < n && isDigit(text.at(i))) {
            accepted += char(text.at(i).unicode());
            ++i;
            ++count;
        }
        return count;
    };
    qsizetype digits = takeDigits();
    if (i < n && text.at(i) == QLatin1Char('.')) {
        accepted += '.';
        ++i;
        digits += takeDigits();
    }
    // Stays -1 while nothing has stopped the reading; otherwise the 0-based index of the first
    // character that did not fit.
    qsizetype stop = -1;
    if (digits == 0) {
        stop = i;
    } else if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        // The exponent counts only with at least one digit; otherwise reading stops where the digit is missing.
        qsizetype j = i + 1;
        QByteArray exponent = "e";
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-'))) {
            exponent += char(text.at(j).unicode());
            ++j;
        }
        const qsizetype firstDigit = j;
        while (j < n && isDigit(text.at(j))) {
            exponent += char(text.at(j).unicode());
            ++j;
        }
        // "1.5e" stops at index 4, where the digit is missing, so the result is 5 and value is
        // 1.5.
        if (j == firstDigit) {
            stop = j;
        } else {
            accepted += exponent;
            i = j;
        }
    }
    if (stop < 0 && i < n) stop = i;
    value = 0.0;
    if (digits > 0) {
        accepted += '\0';
        value = strtod_l(accepted.constData(), nullptr, cLocale());
    }
    if (stop < 0) return 0;
    return int(std::min<qsizetype>(stop + 1, std::numeric_limits<int>::max()));
}

int ValInt(const QString &text, qint64 &value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Accumulate as a negative number so that the smallest value is readable too.
    qint64 acc = 0;
    const qint64 limit = negative ? std::numeric_limits<qint64>::min() : -std::numeric_limits<qint64>::max();
    const qsizetype first = i;
    while (i < n && isDigit(text.at(i))) {
        const int d = text.at(i).unicode() - u'0';
        // Division truncates toward zero, so this asks whether acc * 10 - d would pass the limit
        // without computing it. With acc at -922337203685477580 and no minus sign, a 7 is taken
        // and an 8 stops the reading.
        if (acc < (limit + d) / 10) break; // the next digit would overflow: reading stops here
        acc = acc * 10 - d;
        ++i;
    }
    value = negative ? acc : -acc;
    if (i == first || i < n) return int(std::min<qsizetype>(i + 1, std::numeric_limits<int>::max()));
    return 0;
}

QString FormatFixed(double x, int decimals)
{
    decimals = std::clamp(decimals, 0, 30);
    if (!std::isfinite(x)) x = 0.0;
    // Shortest scientific form: "d.ddde+XX"; its digits are rounded as decimal text.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string digits;
    for (size_t k = 0; k < ePos; ++k)
        if (sci[k] != '.') digits += sci[k];
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    // Number of digits before the decimal point, and digits kept.
    const int intDigits = exponent + 1;
    // For 2.675 with 2 decimals the digits are 2675 and the exponent is 0, so 3 digits are kept:
    // 267, and the next digit, 5, lifts them to 268.
    const int keep = intDigits + decimals;
    std::string kept; // the rounded digits, scaled by 10^decimals
    // The first digit lies more than one place past the last decimal, so the value rounds to zero:
    // 0.004 with 1 decimal gives keep = -1.
    if (keep < 0) {
        kept = "0";
    } else {
        kept = digits.substr(0, std::min<size_t>(size_t(keep), digits.size()));
        while (int(kept.size()) < keep)
            kept += '0';
        if (size_t(keep) < digits.size() && digits[size_t(keep)] >= '5') {
            int k = int(kept.size()) - 1;
            // A run of nines carries to the left: 9.99 with 1 decimal goes from 99 to 00 and then
            // gets a leading 1, giving 10.0.
            while (k >= 0 && kept[size_t(k)] == '9') {
                kept[size_t(k)] = '0';
                --k;
            }
            if (k >= 0)
                ++kept[size_t(k)];
            else
                kept.insert(kept.begin(), '1');
        }
        if (kept.empty()) kept = "0";
    }
    // Leaves at least one digit for the integer part: 5 with 2 decimals becomes 005, shown as
    // 0.05.
    while (int(kept.size()) <= decimals)
        kept.insert(kept.begin(), '0');
    std::string intPart = kept.substr(0, kept.size() - size_t(decimals));
    const std::string fracPart = kept.substr(kept.size() - size_t(decimals));
    while (intPart.size() > 1 && intPart[0] == '0')
        intPart.erase(intPart.begin());
    const bool isZero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    std::string out = (x < 0 && !isZero) ? "-" : "";
    out += intPart;
    if (decimals > 0) out += '.' + fracPart;
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace platform
