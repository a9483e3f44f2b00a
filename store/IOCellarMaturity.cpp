/*
 * Works out when a wine passes from one phase of its life to the next, and adds up the open
 * cellar's wines, bottles or values by vintage or peak year. One calculation turns the vintage,
 * the peak and two date texts into seven break years; the single break and the phase letter are
 * read from its result. The year tables come from a walk over the record lines that decodes just
 * the columns asked for and hands each line to a summing step. Averages are divided out after the
 * walk, once sums and bottle counts are complete.
 */
#include "store/IOCellarMaturity.h"
#include "store/IOCellarInternal.h"

#include "foundation/Country.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/StrCase.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"
#include "reference/RefLookups.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarTexts.h"

#include <algorithm>
#include <vector>

namespace
{

// Highest sum a year's entry may reach in the tables by filter; the tables by colour have their
// own limit below.
constexpr double kValueLimit = 10000.0;
constexpr double kColourValueLimit = 30000.0;

// A plain year ("2015", "15", "0") stands for the 1st of June of that year.
double decimalYearOfDateText(const QString &text)
{
    QString date = text;
    // The number parse gives 0 for text that is no plain number as well as for a zero year, so "0"
    // and "00" are recognised by their text.
    if (StrToIntSafe10(date) != 0 || date == QLatin1String("0") || date == QLatin1String("00"))
        date = QStringLiteral("1 Jun ") + StrYear4(date);
    return DecimalYearOfDate(StrToDateTolerant(date));
}

// Code -127 lands on entry 0 and code 127 on entry 254; -128 would fall before the table.
int index(qint8 code)
{
    return code + 127;
}

// The columns the per-year tables read.
constexpr std::array<TFieldNumber, 8> kArrayFields{169_fn, 172_fn, 173_fn, 174_fn, 175_fn, 177_fn, 178_fn, 180_fn};

// The record lines of the open cellar: of the columns above, those a pass needs, upper-cased (a to z); the
// others stay empty. Only those columns are decoded, so a pass costs little beside the cellar's size.
template <typename Visit> void forEachLine(const std::vector<TFieldNumber> &needed, Visit visit)
{
    std::vector<qsizetype> places;
    // Each needed field's slot in kArrayFields: 178 and 180 give slots 6 and 7. A field missing
    // from kArrayFields would give a slot past the end of items.
    for (const TFieldNumber field : needed)
        places.push_back(std::find(kArrayFields.begin(), kArrayFields.end(), field) - kArrayFields.begin());
    // Comes before the count, so that a record still waiting to be written is among the lines
    // walked.
    IOCellarFlushPendingRecord();
    const qsizetype count = IOCellarRecordLines().size();
    // One list serves all rows and is overwritten by the next, so a visitor must copy what it
    // wants to keep.
    QStringList items(qsizetype(kArrayFields.size()));
    for (qsizetype row = 1; row < count; ++row) {
        const QStringList read = IOCellarRecordLineItems(int(row), needed);
        for (size_t k = 0; k < places.size(); ++k)
            items[places[k]] = platform::UpperAscii(read.at(qsizetype(k)));
        visit(items);
    }
}

// The field has to be one of kArrayFields; one that the pass did not ask for reads as empty text.
const QString &column(const QStringList &items, int field)
{
    return items.at(std::find(kArrayFields.begin(), kArrayFields.end(), TFieldNumber(field)) - kArrayFields.begin());
}

qint8 yearCode(const QStringList &items, QChar yearKind)
{
    return IOCellarYearTextToShortInt(column(items, yearKind == QLatin1Char('P') ? 178 : 169));
}

} // namespace

std::array<double, 7> IOCellarMaturityBreaks(const QString &cellarName, TCellar &record)
{
    // Field 80 goes in as the "Hold Until" text and field 81 as "Drink By"; both are strings, so a
    // swap would compile unnoticed.
    return IOCellarMaturityBreaksOf(record.WineData.Vintage.iVintage, record.WineData.Vintage.iBest,
                                    IOCellarGetFieldText(cellarName, record, 80_fn, 0),
                                    IOCellarGetFieldText(cellarName, record, 81_fn, 0));
}

std::array<double, 7> IOCellarMaturityBreaksOf(qint8 vintageCode, qint8 peakCode, const QString &holdUntil,
                                               const QString &drinkBy)
{
    bool known = vintageCode != kNoYear;
    double v = 0.0;
    double peak = 0.0;
    double span = 0.0;
    if (known) {
        v = IOCellarYearOfShortInt(vintageCode);
        const int peakYear = IOCellarYearOfShortInt(peakCode);
        // A peak in the vintage year itself, or a code below -126, counts as 0.9 years after the
        // vintage, which keeps the span above zero; other peaks count as the middle of their year.
        peak = (peakYear == v || peakCode < -126) ? v + 0.9 : peakYear + 0.5;
        span = peak - v;
    }
    // A third of the span from vintage to peak. Vintage 2000 and peak 2010 give peak 2010.5, span
    // 10.5 and t 3.5, so the breaks are 2000, 2003.5, 2007, 2010.5, 2014, 2017.5 and 2021.
    const double t = span * (2.0 / 3.0) / 2.0;
    double b1 = v + t;
    double b2 = peak - t;
    const double b3 = peak;
    double b4 = peak + t;
    double b6 = v + 2.0 * span;
    double b5 = b6 - t;
    // Stands before the two date texts, because either of them can make the breaks known again.
    if (peakCode == kNoYear) known = false;

    if (!holdUntil.isEmpty() && StrToIntSafe(holdUntil) > v + 1.5) {
        known = true;
        const double y = decimalYearOfDateText(holdUntil);
        // Only a date between the first break and the peak moves b2. Otherwise b2 is still v + 2t,
        // and halving its distance to the vintage gives the same b1 as before.
        if (b1 < y && y < peak) b2 = y;
        b1 = (b2 + v) / 2.0;
    }
    if (!drinkBy.isEmpty()) {
        known = true;
        const double y = decimalYearOfDateText(drinkBy);
        if (peak < y && y < b6 + 5.0) b4 = y;
        // Taken after "Hold Until" has had its say, so a moved b2 also stretches the years after
        // b4. In the example m is 7: a b4 of 2016.4 puts b5 at 2019.9 and b6 at 2023.4.
        const double m = b2 - v;
        b5 = m / 2.0 + b4;
        b6 = m + b4;
    }
    // With a peak before the vintage the span is negative and b5 comes out earlier than b4; this
    // keeps b4 from passing it.
    b4 = std::min(b4, b5);
    if (!known) return {v, v, v, v, v, v, v};
    return {v, b1, b2, b3, b4, b5, b6};
}

double IOCellarMaturityBreak(const QString &cellarName, TCellar &record, int breakNumber)
{
    // Numbers out of range take the nearest break: -1 gives the vintage, 9 gives break 6.
    return IOCellarMaturityBreaks(cellarName, record)[std::clamp(breakNumber, 0, 6)];
}

QChar IOCellarMaturityCode(const QString &cellarName, TCellar &record)
{
    const TVintage &v = record.WineData.Vintage;
    // Both years are required here, even where a "Hold Until" or "Drink By" text alone would yield
    // breaks.
    if (v.iVintage == kNoYear || v.iBest == kNoYear) return QLatin1Char('W');
    const std::array<double, 7> b = IOCellarMaturityBreaks(cellarName, record);
    const double now = InitState().DecimalYear;
    // Tested from the latest break down, so the first hit decides, and a date exactly on a break
    // still belongs to the earlier phase. Breaks 3 and 6 are not consulted: "D" runs from b[2]
    // through the peak to b[4].
    if (now > b[5]) return QLatin1Char('A');
    if (now > b[4]) return QLatin1Char('M');
    if (now > b[2]) return QLatin1Char('D');
    if (now > b[1]) return QLatin1Char('I');
    return QLatin1Char('Y');
}

void CellarArray(QChar mode, QChar yearKind, const TWineFilter &filter, TYearTable &values, TYearTable &bottles)
{
    CellarArrays(mode, yearKind, std::span(&filter, 1), std::span(&values, 1), std::span(&bottles, 1));
}

// Both table spans need at least as many entries as there are filters; the tables are cleared
// here, so nothing carries over from an earlier call.
void CellarArrays(QChar mode, QChar yearKind, std::span<const TWineFilter> filters, std::span<TYearTable> values,
                  std::span<TYearTable> bottles)
{
    LogTrace(QStringLiteral("  > CellarArray"));
    struct TLineFilter {
        quint8 colourBits;
        QString variety;
        QString countryCode;
        QString countryName;
        QString region;
    };
    std::vector<TLineFilter> lineFilters;
    bool byColour = false;
    for (size_t i = 0; i < filters.size(); ++i) {
        const TWineFilter &filter = filters[i];
        values[i].fill(0.0);
        bottles[i].fill(0.0);
        TLineFilter f;
        f.colourBits = filter.Wine.bRedOrWhite;
        // Upper-cased like the line items, since the variety search below is case-sensitive.
        f.variety = platform::UpperAscii(StrDecodeIfAny(filter.Text.sVariety));
        f.countryCode = InitCountryCodeOf(StrDecodeIfAny(filter.CellarData.sCountry));
        f.countryName = platform::UpperAscii(InitCountryNameOfCode(f.countryCode));
        f.region = StrDecodeIfAny(filter.Text.sRegion);
        byColour = byColour || (f.colourBits != 0 && f.colourBits != kColourAll);
        lineFilters.push_back(f);
    }
    // Has to name the columns the visitor uses for this mode and these filters: one left out would
    // read as empty, and its test or sum would go wrong without an error.
    std::vector<TFieldNumber> needed{yearKind == QLatin1Char('P') ? 178_fn : 169_fn, 180_fn};
    if (byColour) needed.push_back(175_fn);
    if (mode == QLatin1Char('A') || mode == QLatin1Char('V')) needed.push_back(177_fn);
    if (mode == QLatin1Char('C')) needed.push_back(174_fn);
    if (mode == QLatin1Char('R')) needed.push_back(173_fn);
    if (mode == QLatin1Char('Y')) needed.push_back(172_fn);

    forEachLine(needed, [&](const QStringList &items) {
        const int d = index(yearCode(items, yearKind));
        const int q = StrToIntSafe(column(items, 180));
        const double value = StrToFloatSafe(column(items, 177));
        for (size_t i = 0; i < lineFilters.size(); ++i) {
            const TLineFilter &f = lineFilters[i];
            if (f.colourBits != 0 && f.colourBits != kColourAll &&
                f.colourBits != IOCellarWineColourBit(column(items, 175)))
                continue;
            double &sum = values[i][d];
            switch (mode.unicode()) {
            case 'A':
            case 'V':
                sum += q * value;
                break;
            case 'B':
                sum += q;
                break;
            case 'W':
                sum += 1;
                break;
            case 'C':
                // A line's country may be held as code or as name, so either match counts. The
                // continue leaves the switch and goes to the next filter, so a mismatch adds no
                // bottles either.
                if (!StrSameText(column(items, 174), f.countryCode) && !StrSameText(column(items, 174), f.countryName))
                    continue;
                sum += q;
                break;
            case 'R':
                if (!StrSameText(RefLookup().RefRegionName(column(items, 173)), f.region)) continue;
                sum += q;
                break;
            case 'Y':
                // Finds the variety anywhere in the text, so "PINOT" also takes "PINOT NOIR", and
                // an empty filter variety takes every line.
                if (!column(items, 172).contains(f.variety)) continue;
                sum += q;
                break;
            default:
                break;
            }
            // Applied after each addition: 9990 plus 24 is held at 10000. Bottle counts have no
            // such limit.
            sum = std::min(sum, kValueLimit);
            bottles[i][d] += q;
        }
    });
    // Averages are weighted by bottles: 6 at 20 and 12 at 35 give 540 / 18 = 30. Years without
    // bottles are skipped to avoid dividing by zero.
    if (mode == QLatin1Char('A'))
        for (size_t i = 0; i < filters.size(); ++i)
            for (int code = -125; code <= 125; ++code)
                if (bottles[i][code + 127] != 0.0) values[i][code + 127] /= bottles[i][code + 127];
    LogTrace(QStringLiteral("  < CellarArray"));
}

void CellarArrayRWSBO(QChar mode, QChar yearKind, TColourYearTable &values, TColourYearTable &bottles)
{
    LogTrace(QStringLiteral("  > CellarArrayRWSBO"));
    for (TYearTable &t : values)
        t.fill(0.0);
    for (TYearTable &t : bottles)
        t.fill(0.0);
    // Colour is needed in every mode here, because it picks the table a line is added to.
    std::vector<TFieldNumber> needed{yearKind == QLatin1Char('P') ? 178_fn : 169_fn, 180_fn, 175_fn};
    if (mode == QLatin1Char('A') || mode == QLatin1Char('V')) needed.push_back(177_fn);
    forEachLine(needed, [&](const QStringList &items) {
        const int q = StrToIntSafe(column(items, 180));
        const int c = IOCellarColourIndex(QLatin1Char(' '), IOCellarWineColourBit(column(items, 175)));
        const int d = index(yearCode(items, yearKind));
        double &value = values[c][d];
        switch (mode.unicode()) {
        // "Y" means plain bottles here, the same as "B"; no variety is tested as in CellarArrays.
        case 'Y':
        case 'B':
            value += q;
            break;
        case 'W':
            value += 1;
            break;
        case 'V':
        case 'A':
            value += q * StrToFloatSafe(column(items, 177));
            break;
        default:
            break;
        }
        value = std::min(value, kColourValueLimit);
        bottles[c][d] += q;
    });
    if (mode == QLatin1Char('A'))
        for (int c = 0; c < 6; ++c)
            for (int code = -125; code <= 125; ++code) {
                const double b = bottles[c][code + 127];
                values[c][code + 127] = b != 0.0 ? values[c][code + 127] / b : 0.0;
            }
    LogTrace(QStringLiteral("  < CellarArrayRWSBO"));
}
