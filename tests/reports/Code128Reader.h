#pragma once

// Reads a Code 128 symbol back from its module widths, so a test can check that drawn bars say what
// they were given: start code, symbols, check value and stop pattern all have to agree.

#include <QImage>
#include <QString>
#include <QVector>

#include <cmath>

namespace code128
{
// The six element widths (bar, space, ...) of each symbol value 0 to 105.
inline const char *const kPatterns[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
inline const char *const kStop = "2331112";

// The text of a symbol given as element widths in modules (starting with a bar); empty when the
// widths are not a valid symbol.
inline QString Decode(const QVector<int> &widths)
{
    if (widths.size() < 6 * 3 + 7 || (widths.size() - 7) % 6 != 0) return {};
    QVector<int> values;
    for (int i = 0; i < widths.size() - 7; i += 6) {
        QString pattern;
        for (int k = 0; k < 6; ++k)
            pattern += QString::number(widths[i + k]);
        int value = -1;
        for (int v = 0; v < 106; ++v)
            if (pattern == QLatin1String(kPatterns[v])) value = v;
        if (value < 0) return {};
        values << value;
    }
    QString stop;
    for (int k = widths.size() - 7; k < widths.size(); ++k)
        stop += QString::number(widths[k]);
    if (stop != QLatin1String(kStop) || values.size() < 2 || values[0] < 103) return {};
    int sum = values[0];
    for (int i = 1; i + 1 < values.size(); ++i)
        sum += i * values[i];
    if (sum % 103 != values.last()) return {};
    QString text;
    char set = "ABC"[values[0] - 103];
    for (int i = 1; i + 1 < values.size(); ++i) {
        const int v = values[i];
        if (set == 'C') {
            if (v < 100)
                text += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
            else if (v == 100)
                set = 'B';
            else if (v == 101)
                set = 'A';
            continue;
        }
        if (v == 99)
            set = 'C';
        else if (v == 100 && set == 'A')
            set = 'B';
        else if (v == 101 && set == 'B')
            set = 'A';
        else if (v < 96)
            text += QChar(set == 'B' || v < 64 ? v + 32 : v - 64);
    }
    return text;
}

// The element widths along one row of an image between x0 and x1, with `module` pixels to a module;
// the quiet zones on either side are left out.
inline QVector<int> RowWidths(const QImage &image, int y, int x0, int x1, double module)
{
    QVector<int> runs;
    bool dark = false;
    int run = 0;
    bool started = false;
    for (int x = qMax(0, x0); x < qMin(image.width(), x1); ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        if (!started) {
            if (!d) continue;
            started = true;
            dark = true;
        }
        if (d == dark) {
            ++run;
            continue;
        }
        runs << run;
        run = 1;
        dark = d;
    }
    if (started && dark) runs << run;
    QVector<int> widths;
    for (int r : runs)
        widths << int(std::lround(r / module));
    return widths;
}
} // namespace code128
