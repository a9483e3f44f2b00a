/*
 * Fills in or refreshes cellar records from the loaded reference wines and from similar records in
 * the cellar. A record's names and vintage become a TWineFilter, the finder is asked with it, and
 * when nothing turns up the filter is loosened step by step: normalised names, any vintage, winery
 * and label cleared, then region. The finder also writes its statistics into the filter it is
 * given, so searches run on copies and the asked vintage is saved beforehand. Callers that change
 * a stored record write it back themselves, except the recomputing of all values, which rewrites
 * rows as it goes.
 */
#include "store/IOCellarUpdate.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/Numbers.h"
#include "platform/RtlText.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefValue.h"
#include "reference/TRefDataClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarProgress.h"
#include "store/TListCellar.h"

namespace
{

constexpr int kProcLoadWinemakerNotes = 3140;
constexpr int kProcUpdateFromReference = 3141;
constexpr int kProcComputeValues = 3142;
constexpr int kProgressComputeValues = 14;

QString fieldText(TCellar &record, int field)
{
    return IOCellarGetFieldText(QString(), record, TFieldNumber(field), 0);
}

// The notes of reference wine k: its wine notes, else its winery notes, else its notes.
QString referenceWineNotes(int k)
{
    TCellar r = TRefFindSeam::Get().ID2Record(k, 0);
    for (const int field : {73, 52, 74}) {
        // Trimmed before the test, so a note of blanks counts as missing and the next field gets
        // its turn.
        const QString text = platform::Trim(fieldText(r, field));
        if (!text.isEmpty()) return text;
    }
    return QString();
}

bool isReferenceCountry(const QString &code)
{
    return !code.isEmpty() && CountryState().InitCountryCodes.contains(code);
}

// Uses the value factors from the user's settings, whereas IOCellarUpdateFromReference estimates
// with ValueFactorsDefault, so the two can give different values for one wine.
double userEstimate(const TCellar &record)
{
    const TWineValueFactors &factors = IniCellar().ValueFactors;
    return RefEstimateWineValue(record.WineData.Wine, record.WineData.Vintage, factors, true);
}

} // namespace

QString IOCellarFindWineNotes(const QString &cellarName, const TCellar &record)
{
    // The search fills a copy, which leaves the caller's record as it was.
    TCellar work = record;
    TWineFilter query = BlankWineFilter();
    query.Text = record.WineData.Text;
    // Without a region in the query, a difference in region alone does not rule a wine out.
    query.Text.sRegion.clear();
    query.Wine = record.WineData.Wine;
    query.Vintage = record.WineData.Vintage;
    // A match in the cellar settles the matter even when its notes are empty; the reference is
    // asked only when the cellar has no such wine.
    if (IOCellarFindWine(cellarName, work, nullptr, query, 0, kFindToEnd, 0, kFindCellar) > 0)
        return work.CellarData.sUserWinemakerNotes;
    query.Vintage.iVintage = kNoYear;
    const int k = IOCellarFindWine(cellarName, work, nullptr, query, 0, kFindToEnd, 0, kFindReference);
    return k > 0 ? referenceWineNotes(k) : QString();
}

// Works in three steps: the wine's cellar record tells which country's reference must be loaded,
// the names are looked up there, and the winery alone is tried last. The order matters, because
// the indexes come from whichever reference is loaded at that moment.
QString LoadWinemakerNotes(const QString &cellarName, TWineFilter query)
{
    TIOCellarBracket bracket(kProcLoadWinemakerNotes);
    TCellar found;
    IOCellarFindWine(cellarName, found, nullptr, query, 0, kFindToEnd, 1, kFindCellar);

    const QString region = platform::Trim(found.WineData.Text.sRegion);
    // The region's first three characters are tried as a country code as they stand, then trimmed,
    // so that a two-letter code followed by a blank is recognised too. The record's own country is
    // the last resort.
    QString country = region.left(3);
    if (!isReferenceCountry(country)) country = platform::Trim(country);
    if (!isReferenceCountry(country)) country = found.CellarData.sCountry;
    if (!country.isEmpty() && country != RefData().sCountryLoaded()) {
        LogTrace(QStringLiteral("> LoadWinemakerNotes"));
        // Loaded only for a known code; with an unknown one the look-ups below run on the
        // reference already loaded.
        if (isReferenceCountry(country)) RefInitData(country);
        LogTrace(QStringLiteral("< LoadWinemakerNotes"));
    }

    RefFindServices &ref = TRefFindSeam::Get();
    // The vintage has served to find the cellar record; from here on a reference wine of any year
    // will do.
    query.Vintage = BlankVintage();
    TCellar reference;
    int index = ref.RefIndexOfWineStrings(reference, query.Text);
    if (index <= 0) {
        TCellar names = BlankCellarRecord();
        names.WineData.Text = query.Text;
        // Normalising works on a blank record that carries just the names, and the result replaces
        // the query's names, so the winery search further down uses the normalised winery as well.
        TRefMatchSeam::Get().RefNormaliseWineNames(names, true);
        query.Text = names.WineData.Text;
        query.Text.sRegion.clear();
        query.Wine.bRedOrWhite = kColourAll;
        index = ref.RefIndexOfWineStrings(reference, query.Text);
    }
    if (index > 0) return referenceWineNotes(index);

    // Only the winery is left to narrow the search by name, so the wine found may be a different
    // one; that is why field 52, the winery notes, is returned and not the wine's own.
    query.Text.sLabel.clear();
    query.Text.sVariety.clear();
    query.Text.sRegion.clear();
    query.Wine.bRedOrWhite = 0;
    if (IOCellarFindWine(cellarName, reference, nullptr, query, 0, kFindToEnd, 1, kFindReference) > 0)
        return fieldText(reference, 52);
    return QString();
}

// Runs the statistics search once, or a second time for any vintage when the first gives no peak
// and anyVintageOnce is false. The results of the last search are the ones handed back.
int IOCellarMatchWineInCellar(TWineFilter filter, qint8 &peak, int &merit, double &value, bool anyVintageOnce)
{
    // Saved now because the second search clears the filter's vintage, while the peak must still
    // be counted from the year asked for.
    const qint8 asked = filter.Vintage.iVintage;
    int fewest = 0;
    // Takes the filter by value: the finder leaves its statistics in it, and these must not become
    // conditions of the second search. The fields it fills are reset first so that nothing from
    // the caller is mistaken for a result.
    const auto search = [&](TWineFilter f) {
        f.Vintage.iBest = kNoYear;
        f.Vintage.iVR = 0;
        f.Wine.rValue = 0;
        TCellar buffer;
        IOCellarFindNextMatch(QString(), buffer, nullptr, f, 0, kFindToEnd, 0, kFindReferenceStatistics);
        peak = f.Vintage.iBest;
        // The wine's rating is preferred; the vintage's iVR stands in when the rating is 0.
        merit = f.Wine.nbRating != 0 ? f.Wine.nbRating : f.Vintage.iVR;
        value = f.Wine.rValue;
        fewest = IOCellarFindStatisticsCount();
    };
    search(filter);
    if (!anyVintageOnce && peak == kNoYear) {
        filter.Vintage.iVintage = kNoYear;
        search(filter);
    }
    // The search gives a span, which is added to the asked year: with 10 asked and a span of 8,
    // peak becomes 18. Without an asked year the span is returned as it is.
    if (peak != kNoYear && asked != kNoYear) peak = qint8(peak + asked);
    return fewest;
}

void IOCellarMatchRelaxed(TWineFilter filter, qint8 &peak, int &merit, double &value)
{
    filter.Text.sWinery.clear();
    filter.Text.sLabel.clear();
    if (IOCellarMatchWineInCellar(filter, peak, merit, value, false) <= 1) {
        filter.Text.sRegion.clear();
        // The second search writes its peak into this throwaway copy, so the caller keeps the
        // first peak but gets the merit and value of the wider search.
        qint8 keptPeak = peak;
        IOCellarMatchWineInCellar(filter, keptPeak, merit, value, false);
    }
}

void IOCellarUpdateFromReference(const QString &cellarName, TCellar &record, qint8 vintage)
{
    TIOCellarBracket bracket(kProcUpdateFromReference);
    // Set before the filter is built, since the filter takes its vintage from the record.
    record.WineData.Vintage.iVintage = vintage;
    TWineFilter query = IOCellarWineFilterOfRecord(cellarName, record);
    // Keeps the asked vintage for the similar-wine search after query has been changed.
    const TWineFilter copy = query;
    TCellar found;
    bool done = false;
    // A vintage below -126 skips this search and goes straight to the fallback.
    if (vintage >= -126 && IOCellarFindWine(cellarName, found, nullptr, query, 0, kFindToEnd, 0, kFindReference) > 0) {
        record.WineData.Vintage = found.WineData.Vintage;
        record.WineData.Wine.iVintage = found.WineData.Wine.iVintage;
        // The finder's wine carries its estimate already, in the cellar's currency.
        record.WineData.Wine.rValue = found.WineData.Wine.rValue;
        done = true;
    }
    if (!done) {
        query.Vintage.iVintage = kNoYear;
        TCellar reference;
        const int index = TRefFindSeam::Get().RefIndexOfWineStrings(reference, query.Text);
        qint8 peak = kNoYear;
        int merit = 0;
        double value = 0;
        IOCellarMatchRelaxed(copy, peak, merit, value);
        const double estimate = index > 0 ? RefEstimateWineValue(reference.WineData.Wine, reference.WineData.Vintage,
                                                                 ValueFactorsDefault, true)
                                          : 0.0;
        const bool withVintage = index > 0 && reference.WineData.Vintage.iVintage >= -126;
        const bool withBest = withVintage && reference.WineData.Vintage.iBest >= -126;
        // Without a reference wine of these names, the value comes from similar cellar wines. With
        // one, they supply just the peak and the value is the estimate.
        if (index <= 0) {
            record.WineData.Wine.rValue = float(value);
        } else {
            record.WineData.Vintage.iBest = peak;
            // The old value stays in one case: the reference wine has a vintage but no best year,
            // and its estimate is not above 0.
            if (!withVintage || withBest || estimate > 0) record.WineData.Wine.rValue = float(estimate);
        }
    }
    TCellarData &c = record.CellarData;
    // All three texts are emptied before fields 86 to 88 are read, so none is worked out with an
    // old date still in place. This has to follow the changes to the vintage above.
    c.sTasteNext.clear();
    c.sHoldTil.clear();
    c.sDrinkBy.clear();
    c.sTasteNext = fieldText(record, 86);
    c.sHoldTil = fieldText(record, 87);
    c.sDrinkBy = fieldText(record, 88);
}

void IOCellarBarcodeFromCellar(const QString &cellarName, TCellar &record)
{
    // A barcode already present is not replaced, and a record whose field 166 is empty is left
    // alone.
    if (!platform::Trim(record.CellarData.sBarcode).isEmpty() || fieldText(record, 166).isEmpty()) return;
    TWineFilter query = IOCellarWineFilterOfWine(cellarName, record);
    const int row = IOCellarFindLineOfWine(query);
    if (row <= 0) return;
    TCellar stored;
    IOCellarReadRecord(cellarName, stored, row);
    if (!stored.CellarData.sBarcode.isEmpty()) record.CellarData.sBarcode = stored.CellarData.sBarcode;
}

void IOCellarComputeWineValues(const QString &cellarName)
{
    TIOCellarBracket bracket(kProcComputeValues);
    const int n = IOCellarRecordCount(cellarName, BlankCellarRecord());
    const TIOCellarProgress progress(kProgressComputeValues, 0, n, QStringLiteral("Computing"),
                                     QStringLiteral("Computing Wine Values"));
    for (int row = 1; row <= n; ++row) {
        progress.step(row);
        TCellar record;
        IOCellarReadRecord(cellarName, record, row);
        const QString estimate = platform::FormatFixed(userEstimate(record), 2);
        const TIOCellarExactMoney exact; // the stored cents, not the value as shown
        // Both sides pass through the same text-to-number conversion, so a stored 12.5 equals an
        // estimate of "12.50" and the row is not rewritten.
        if (StrToFloatSafe(fieldText(record, 177)) == StrToFloatSafe(estimate)) continue;
        IOCellarSetFieldText(cellarName, record, TFieldNumber(177), 0, estimate);
        IOCellarWriteRecord(cellarName, record, row, true, true);
    }
}

QString IOCellarReadRacksSection(const QString &fileName)
{
    TCellarFile file;
    // The file is read into a local object, and any status but Ok ends with an empty text.
    if (IOCellarReadCellarFile(fileName, file) != TCellarFileStatus::Ok) return QString();
    return StrListToCSV(file.racks);
}
