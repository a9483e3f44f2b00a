/*
 * Searches the open cellar, its log or the reference wines for a query, either handing back the
 * next match or calling a callback for matches as they come. The searches work on a copy of the
 * query with escaped names and meet in findNextMatch, which picks the start and lets runScan load,
 * test and walk the vintages and bottles of candidates. One shared state remembers where the last
 * call stopped inside a candidate, so a caller passes the returned index as the next start, and a
 * start of 0 begins anew. A result of 0 means no match.
 */
#include "store/IOCellarFind.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCase.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "reference/RefLookups.h"
#include "reference/RefMatch.h"
#include "reference/RefValue.h"
#include "store/IOCellar.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSort.h"
#include "store/TransactionLog.h"

#include <algorithm>

namespace
{

constexpr int kProcFindNextMatch = 3130;
constexpr int kProcFindWine = 3131;
constexpr int kStopPassEvery = 10000;
constexpr int kMaxVintageIndex = 127;
// Bits of the query's bAccessControl: the first two choose the side of the asked modified date a
// record must lie on, the third makes the scan judge each bottle of a record by itself.
constexpr quint8 kModifiedBefore = 1;
constexpr quint8 kModifiedAfter = 2;
constexpr quint8 kBottleByBottle = 4;

struct TFindState {
    // Where the previous call stopped inside a candidate: its index, vintage counter and bottle.
    int insideIndex = 0;
    // The saved vintage and bottle are the next ones to try, not the ones last accepted.
    int vintageCounter = 0;
    int bottleIndex = 0;
    // The cellar row loaded last, -1 for none. loadCandidate starts the bottles again when the row
    // changes.
    int lastCellarRow = -1;
    int lastRowMatched = 0;
    // The wine found last and how often in a row it was found. A reference search passes the wine
    // over once this count reaches its number of vintages.
    qint32 refiWine = 0;
    quint8 refiVintageIndex = 0;
    bool running = false;
    int stoppedCalls = 0;
    int statisticsCount = 0;
    TFindTotals totals;
};

// There is one state for all searches, so two searches cannot be interleaved: starting a second
// one at 0 clears the place where the first would have resumed.
TFindState &FindState()
{
    static platform::TModuleState<TFindState> state("IOCellarFind");
    return state.get();
}

RefFindServices &ref()
{
    return TRefFindSeam::Get();
}

// The main window's request to stop searching is the store's stop flag.
bool stopRequested()
{
    return MainTimerState().MainStopSearchRequest;
}

// Clears the resume point and the count of finds, but leaves lastCellarRow, the totals, the
// statistics count and the running flag as they are.
void resetSearchState(TFindState &s)
{
    s.insideIndex = 0;
    s.vintageCounter = 0;
    s.bottleIndex = 0;
    s.refiWine = 0;
    s.refiVintageIndex = 0;
}

// Statistics searches count as reference searches here, as does any mode that is neither cellar
// nor log.
bool isReferenceMode(int mode)
{
    return mode != kFindCellar && mode != kFindLog;
}

// An empty query text always passes.
bool contained(const QString &query, const QString &text)
{
    return query.isEmpty() || StrContainsNoCase(query, text);
}

bool withinTolerance(double value, double target)
{
    return FloatWithinTolerance(float(value), float(target), IOCellarValueRange());
}

// An empty text gives one empty item, not an empty list, so callers that compare items with a
// wanted code must rule out an empty code first.
QStringList commaItems(const QString &text)
{
    return text.split(QLatin1Char(','));
}

double userEstimate(const TWine &wine, const TVintage &vintage)
{
    const TWineValueFactors &factors = IniCellar().ValueFactors;
    return RefEstimateWineValue(wine, vintage, factors, true);
}

// The estimated value of a candidate in a vintage: the user's settings for cellar and log records (the log's
// times the currency factor), the built-in factors times the currency factor for reference wines.
double estimatedValue(const TCellar &candidate, const TVintage &vintage, int mode)
{
    const TWine &wine = candidate.WineData.Wine;
    if (mode == kFindCellar) return userEstimate(wine, vintage);
    if (mode == kFindLog) return userEstimate(wine, vintage) * ref().RefCurrencyFactor();
    return RefEstimateWineValue(wine, vintage, ValueFactorsDefault, true) * ref().RefCurrencyFactor();
}

// When no label is asked, the winery text may also be found in the candidate's label, so a wine
// known by its label is found by a single typed name. Once a label is asked, the winery text must
// be in the winery.
bool namesPass(const TWineFilter &q, const TCellar &c)
{
    const TWineStrings &n = c.WineData.Text;
    const bool winery = contained(q.Text.sWinery, n.sWinery) ||
                        (q.Text.sLabel.isEmpty() && !q.Text.sWinery.isEmpty() && contained(q.Text.sWinery, n.sLabel));
    return winery && contained(q.Text.sLabel, n.sLabel) && contained(q.Text.sVariety, n.sVariety);
}

// With both bits set either side will do, so only a record modified on the asked date itself
// fails. With one bit set the asked date fails too, since both comparisons are strict.
bool modifiedDatePasses(const TWineFilter &q, const TCellar &c)
{
    const quint8 bits = q.CellarData.bAccessControl & (kModifiedBefore | kModifiedAfter);
    if (bits == 0) return true;
    const double asked = StrToDateTolerant(q.CellarData.sModified);
    const double modified = StrToDateTolerant(c.CellarData.sModified);
    const bool before = (bits & kModifiedBefore) && modified < asked;
    const bool after = (bits & kModifiedAfter) && modified > asked;
    return before || after;
}

// A positive number asks for at least that stock, a negative one for at most that number, and 0
// asks nothing: asked 6 passes 6 and 12 but not 5, asked -2 passes -2 and -3 but not 0.
bool stockPasses(qint16 asked, qint16 stock)
{
    if (asked > 0) return stock >= asked;
    if (asked < 0) return stock <= asked;
    return true;
}

// The tests of the query's example fields on a candidate; the vintage tests come later.
bool examplePasses(const TWineFilter &q, const TCellar &c, int mode)
{
    const TWineStrings &n = c.WineData.Text;
    const TCellarData &qc = q.CellarData;
    const TCellarData &cc = c.CellarData;
    const quint8 colours = q.Wine.bRedOrWhite;
    const quint8 own = c.WineData.Wine.bRedOrWhite;
    // The colours are bit masks that need one bit in common. A candidate without a colour passes,
    // and so does any candidate when the query asks for none or for all.
    if (colours != 0 && colours != kColourAll && own != 0 && (own & colours) == 0) return false;
    if (!namesPass(q, c)) return false;
    // The country is tested only when no region is asked; an asked region replaces it.
    if (!q.Text.sRegion.isEmpty() ? !contained(q.Text.sRegion, n.sRegion) : !contained(qc.sCountry, cc.sCountry))
        return false;
    const bool named = !q.Text.sWinery.isEmpty() || !q.Text.sLabel.isEmpty() || !q.Text.sVariety.isEmpty();
    // Barcode and SKU count only in a query without names. With a name asked they are ignored
    // here, so a caller that needs the barcode to fit must compare it on the result.
    if (!named && (!contained(qc.sBarcode, cc.sBarcode) || !contained(qc.sSKU, cc.sSKU))) return false;
    // nbRating is a lower limit. findNextMatch fills it from the query's Wine.iVR before the scan,
    // so a value the caller puts in nbRating itself does not reach this test.
    if (q.Wine.nbRating > 0 && c.WineData.Wine.nbRating < q.Wine.nbRating) return false;
    // The tests below concern fields of owned or logged bottles, so reference candidates are done
    // here.
    if (mode != kFindCellar && mode != kFindLog) return true;

    if (!contained(qc.sLocation, cc.sLocation)) return false;
    if (!qc.sTag.isEmpty() && TagFirstMatchingTag(c, qc.sTag).isEmpty()) return false;
    // A price or cost of 0 means not given, on either side, and lets the record pass.
    if (qc.rPrice != 0 && cc.rPrice != 0 && !withinTolerance(cc.rPrice, qc.rPrice)) return false;
    if (qc.rActualCost != 0 && cc.rActualCost != 0 && !withinTolerance(cc.rActualCost, qc.rActualCost)) return false;
    const QString TCellarData::*texts[] = {
        &TCellarData::sBottleSize,  &TCellarData::sUserField3,  &TCellarData::sUserField4, &TCellarData::sUserField5,
        &TCellarData::sUserField6,  &TCellarData::sUserField7,  &TCellarData::sUserField8, &TCellarData::sUserField9,
        &TCellarData::sUserField10, &TCellarData::sRackNameCSV, &TCellarData::sRackColCSV, &TCellarData::sRackRowCSV};
    for (const auto member : texts)
        if (!contained(qc.*member, cc.*member)) return false;
    return stockPasses(qc.nwQty, cc.nwQty) && modifiedDatePasses(q, c);
}

// Judges one vintage of a candidate. The fields left at kNoYear or 0 in the query ask nothing.
bool vintagePasses(const TWineFilter &q, const TCellar &c, const TVintage &v, int mode)
{
    if (q.Vintage.iVintage != kNoYear && v.iVintage != q.Vintage.iVintage) return false;
    // The best year is compared only when no vintage is asked; an asked vintage alone decides.
    if (q.Vintage.iVintage == kNoYear && q.Vintage.iBest != kNoYear && v.iBest != q.Vintage.iBest) return false;
    // The vintage's mark is first put on the 100 scale with the wine's rating, so the query's iVR
    // must be a lower limit on that scale.
    if (q.Vintage.iVR > 0 && RatingTo100(v.iVR, c.WineData.Wine.nbRating) < q.Vintage.iVR) return false;
    // A difference of up to 10 passes: asked 135, the values 125 to 145 pass and 146 fails. A
    // candidate value of 0 is compared like any other.
    if (q.Vintage.iAlcohol10 > 0 && std::abs(int(v.iAlcohol10) - int(q.Vintage.iAlcohol10)) > 10) return false;
    if (q.Wine.rValue > 0 && !withinTolerance(estimatedValue(c, v, mode), q.Wine.rValue)) return false;
    return true;
}

// A bottle number outside the record's tags gives an empty text, which covers records that have
// fewer tags than bottles.
QString bottleTag(const TCellar &record, int bottle)
{
    QStringList tags;
    TagRecordTagsToList(record, tags);
    return bottle >= 0 && bottle < tags.size() ? tags.at(bottle) : QString();
}

// The record handed back for a candidate in the vintage and bottle reached.
TCellar accepted(const TCellar &candidate, const TVintage &vintage, int index, int bottle, const TWineFilter &q,
                 int mode)
{
    TCellar r = candidate;
    TWine &wine = r.WineData.Wine;
    r.WineData.Vintage = vintage;
    wine.iVR = quint8(vintage.iVR);
    wine.wIDLabel = 0;
    // For a cellar record wID becomes its row, which lets the caller find the record again.
    if (mode == kFindCellar) {
        wine.nbVintages = 1;
        r.wID = qint16(index);
    } else if (mode == kFindLog) {
        wine.nbVintages = 1;
        // Years below -126 count as not given. The wine's and the vintage's year fill each other's
        // gap, in this order, so that the estimate below works with whichever of the two is known.
        if (wine.iVintage < -126) wine.iVintage = r.WineData.Vintage.iVintage;
        if (r.WineData.Vintage.iVintage < -126) r.WineData.Vintage.iVintage = wine.iVintage;
        wine.rValue = float(userEstimate(wine, r.WineData.Vintage));
    } else {
        // A reference wine without vintages gets the blank vintage, because the one passed in
        // describes no real entry. Its marks are cleared with it.
        if (wine.nbVintages == 0) {
            r.WineData.Vintage = BlankVintage();
            wine.iVR = 0;
            wine.nbRating = 0;
        }
        wine.rValue = float(estimatedValue(candidate, r.WineData.Vintage, mode));
        // Without an estimated value the mark is dropped as well, from both the wine and the
        // vintage.
        if (wine.rValue == 0) {
            r.WineData.Vintage.iVR = 0;
            wine.iVR = 0;
        }
        r.wID = 0;
        r.CellarData.sImageFilename.clear();
    }
    // The query's bits travel with the record. The bottle number below is kept only in a
    // bottle-by-bottle search; otherwise the record stands for its first bottle.
    r.CellarData.bAccessControl = q.CellarData.bAccessControl;
    const bool byBottle = (q.CellarData.bAccessControl & kBottleByBottle) != 0;
    r.CellarData.sTag = bottleTag(r, byBottle ? bottle : 0);
    r.CellarData.iAccessBottleIndex = quint16(byBottle ? bottle : 0);
    return r;
}

// Running sums of a statistics search over the vintages it accepts.
struct TStatistics {
    double span = 0, rating = 0, score = 0, value = 0;
    int spans = 0, ratings = 0, scores = 0, values = 0;

    void add(const TCellar &c, const TVintage &v)
    {
        // A span counts only when both years are given and the best year lies after the vintage.
        // The four sums keep separate counts because a vintage may lack some of the values.
        if (v.iVintage >= -126 && v.iBest >= -126 && v.iVintage < v.iBest) {
            span += v.iBest - v.iVintage;
            ++spans;
        }
        if (v.iVR != 0) {
            rating += v.iVR;
            ++ratings;
        }
        const int s = RatingTo100(v.iVR, c.WineData.Wine.nbRating);
        if (s != 0) {
            score += s;
            ++scores;
        }
        const double e = RefEstimateWineValue(c.WineData.Wine, v, ValueFactorsDefault, true);
        if (e != 0) {
            value += e;
            ++values;
        }
    }
    // The smallest of the four counts, so it tells how many samples the weakest average rests on.
    int fewest() const { return std::min({spans, ratings, scores, values}); }
    // Fewer than two samples give 0 instead of an average. Spans of 10 and 14 years give 24 / 2 =
    // 12.
    static int average(double sum, int count) { return count < 2 ? 0 : int(std::nearbyint(sum / count)); }
    // Writes the averages into the query's own fields. Afterwards iBest holds a number of years
    // and not a best year, so the query must not be used for another search as it stands.
    void store(TWineFilter &q) const
    {
        q.Wine.rValue = float(average(value, values));
        q.Vintage.iVR = qint8(average(rating, ratings));
        q.Wine.nbRating = quint8(average(score, scores));
        q.Vintage.iBest = spans < 2 ? kNoYear : qint8(average(span, spans));
    }
};

// The buffer and the query are references, so the scan writes straight into what findNextMatch was
// given. The meaning of last depends on the callback: with one it limits the reports, without one
// it is the last position to visit.
struct TScan {
    QString cellarName;
    TCellar &buffer;
    const TFindCallback &callback;
    TWineFilter &query;
    int start;
    int last;
    int latestVintages;
    int mode;
    // Texts every passing cellar record holds somewhere in its line (no case): a line without one of them
    // is passed over unread.
    QStringList lineTexts;
};

// The query texts that a passing record's line must contain: the names, the barcode when no name is asked,
// the tag. Texts the line codec would quote or translate are left to the full test.
QStringList requiredLineTexts(const TWineFilter &q)
{
    // A filter list has its own rules, which need not contain these texts, so no line may be ruled
    // out by them.
    if (q.FilterList && !q.FilterList->isEmpty()) return {};
    QStringList texts{q.Text.sWinery, q.Text.sLabel, q.Text.sVariety, q.CellarData.sTag};
    if (q.Text.sWinery.isEmpty() && q.Text.sLabel.isEmpty() && q.Text.sVariety.isEmpty())
        texts << q.CellarData.sBarcode;
    QStringList out;
    for (const QString &t : texts) {
        // For example "Smith & Co" and a name with an accented letter are left out, since the
        // stored line may spell them differently and a matching record would be lost.
        const bool plain = std::none_of(t.begin(), t.end(), [](QChar c) {
            return QStringView(u"\",;/~\\+&").contains(c) || c.unicode() < 32 || c.unicode() > 126;
        });
        if (!t.isEmpty() && plain) out << t;
    }
    return out;
}

// False when the stored line of the row cannot hold a match; the pending row is always read.
bool lineMayMatch(const TScan &scan, int row)
{
    // Rows whose current content the stored lines may not show are let through. True only means
    // that the record must be read and tested; it is not a match.
    if (scan.lineTexts.isEmpty() || IOCellarClipboardSelected() || row == IOCellarPendingRow()) return true;
    const TCellarLines &lines = IOCellarRecordLines();
    if (row < 1 || row >= lines.size()) return true;
    const QString line = lines.at(row);
    for (const QString &t : scan.lineTexts)
        if (!StrContainsNoCase(t, line)) return false;
    return true;
}

// The highest position the scan may visit, counted from 1 in each mode.
int bound(const TScan &scan)
{
    switch (scan.mode) {
    case kFindCellar:
        return IOCellarRecordCount(scan.cellarName, BlankCellarRecord());
    case kFindLog:
        return LogLastLineIndex(scan.cellarName);
    default:
        return ref().RefWineCount();
    }
}

// The candidate at a position; false when it is to be skipped unseen.
bool loadCandidate(TScan &scan, TFindState &s, int position, int &index, TCellar &candidate)
{
    switch (scan.mode) {
    case kFindCellar:
        // The scan walks the cellar in access order and not in row order, so the position must be
        // turned into a row. The line is checked before the record is read, which spares decoding
        // records that cannot match.
        index = IOCellarAccessRowAt(position);
        if (!lineMayMatch(scan, index)) return false;
        IOCellarReadRecord(scan.cellarName, candidate, index);
        // A bottle number saved for one row means nothing in another, but it must survive when the
        // same row is loaded again to resume.
        if (index != s.lastCellarRow) s.bottleIndex = 0;
        s.lastCellarRow = index;
        return true;
    case kFindLog:
        index = position;
        LogReadRecord(scan.cellarName, candidate, index);
        return true;
    default:
        index = position;
        candidate = ref().ID2Record(index, 0);
        // Example: wine 42 with 3 vintages has been found three times in a row, so its count is 3
        // and the fourth search passes it over. A wine without vintages is treated as having one.
        return !(scan.mode == kFindReference && index == s.refiWine &&
                 s.refiVintageIndex >= std::max<int>(candidate.WineData.Wine.nbVintages, 1));
    }
}

// A record without winery, label and variety is never a match, whatever the query asks.
bool candidatePasses(const TScan &scan, const TCellar &c, bool resume)
{
    const TWineStrings &n = c.WineData.Text;
    if (n.sWinery.isEmpty() && n.sLabel.isEmpty() && n.sVariety.isEmpty()) return false;
    // On resuming, the candidate has already passed the full tests in an earlier call, so only its
    // names are checked again.
    if (resume) return namesPass(scan.query, c);
    if (scan.query.FilterList && !scan.query.FilterList->isEmpty()) {
        // The rules are tested on the record as it would be handed back, with its tag, estimate
        // and filled years, and not on the raw candidate.
        const TCellar complete = accepted(c, c.WineData.Vintage, 0, 0, scan.query, scan.mode);
        return IOCellarRecordMatchesFilter(scan.cellarName, complete, scan.query, false, false, false);
    }
    return examplePasses(scan.query, c, scan.mode);
}

// Visits positions until a match is found, or with a callback until enough are reported. Returns
// the index found, or with a callback the index of the last one reported to it; 0 for none.
int runScan(TScan &scan, TFindState &s)
{
    const int upper = bound(scan);
    const bool withCallback = bool(scan.callback);
    // A listing of named reference or log wines shows every vintage of each: its vintage tests are dropped for
    // the scan, and when a vintage was asked the latest-vintages limit no longer applies.
    const TWineFilter askedQuery = scan.query;
    bool listAllVintages = false;
    if (withCallback && scan.mode != kFindCellar &&
        (!scan.query.Text.sWinery.isEmpty() || !scan.query.Text.sLabel.isEmpty())) {
        listAllVintages = scan.query.Vintage.iVintage != kNoYear;
        scan.query.Wine.rValue = 0;
        scan.query.Vintage.iBest = kNoYear;
        scan.query.Vintage.iVR = 0;
        scan.query.Vintage.iAlcohol10 = 0;
        scan.query.Vintage.iVintage = kNoYear;
    }
    const TVintage &asked = scan.query.Vintage;
    const bool vintageTests = asked.iVintage != kNoYear || asked.iBest != kNoYear || asked.iVR != 0 ||
                              asked.iAlcohol10 != 0 || scan.query.Wine.rValue != 0;
    // Caps a listing that has no vintage tests at the settings' MaxVintages. With a setting of 5,
    // a limit of 0 (all vintages) or 8 becomes 5, while 3 stays.
    if (withCallback && !vintageTests && !listAllVintages && IniReference().MaxVintages > 0 &&
        (scan.latestVintages == 0 || scan.latestVintages > IniReference().MaxVintages))
        scan.latestVintages = IniReference().MaxVintages;
    if (listAllVintages) scan.latestVintages = 0;
    const bool byBottle = (scan.query.CellarData.bAccessControl & kBottleByBottle) != 0;
    TStatistics statistics;
    int statisticsMatches = 0;
    int position = 1;
    bool resume = false;
    if (scan.start != 0) {
        // In the cellar, start is a row, so its access position is looked up before stepping to
        // the next one.
        position = (scan.mode == kFindCellar ? IOCellarAccessPositionOfRow(scan.start) : scan.start) + 1;
        // The last call stopped inside this very candidate, so it is visited once more for its
        // remaining vintages and bottles instead of being passed.
        if (s.insideIndex == scan.start) {
            --position;
            resume = true;
        }
    } else {
        s.insideIndex = 0;
        s.vintageCounter = 0;
        s.bottleIndex = 0;
        s.lastCellarRow = -1;
    }
    int reported = 0;
    int lastReported = 0;
    int found = 0;
    for (; position <= upper && found == 0; ++position) {
        if (stopRequested()) break;
        // One match beyond the limit is still counted before the scan ends: with a limit of 50 the
        // 51st raises the totals but does not reach the callback, so the caller can tell that
        // there are more.
        if (withCallback && reported > scan.last) break;
        if (!withCallback && scan.last > 0 && position > scan.last) break;
        int index = 0;
        TCellar candidate;
        if (!loadCandidate(scan, s, position, index, candidate)) {
            resume = false;
            continue;
        }
        // Only the first candidate visited can be the one to resume; the flag is dropped here so
        // that later ones are tested in full.
        const bool resuming = resume && index == s.insideIndex;
        resume = false;
        if (!candidatePasses(scan, candidate, resuming)) continue;

        const bool reference = isReferenceMode(scan.mode);
        const int vintages = reference ? std::max<int>(candidate.WineData.Wine.nbVintages, 1) : 1;
        // A cellar or log record is one vintage, which the vintage tests of the query judge.
        const bool hasVintages = !reference || candidate.WineData.Wine.nbVintages > 0;
        // A record with no stock still gets one round, so that it can be matched at all.
        const int bottles = byBottle && !reference ? std::max<int>(candidate.CellarData.nwQty, 1) : 1;
        int counter = 0;
        int bottle = 0;
        if (resuming) {
            counter = s.vintageCounter;
            bottle = s.bottleIndex;
        } else if (scan.latestVintages > 0 && scan.latestVintages < vintages) {
            // Starts at the last entries of the vintage list: of 10 vintages with a limit of 3,
            // the counters 7, 8 and 9 are visited. A resumed candidate keeps its saved place
            // instead.
            counter = vintages - scan.latestVintages;
        }
        const auto vintageAt = [&](int k) {
            return reference ? ref().RefVintageOf(candidate.WineData.Wine, k) : candidate.WineData.Vintage;
        };
        // Moves like an odometer: all bottles of a vintage first, then the first bottle of the
        // next vintage. A counter equal to the number of vintages means the candidate is used up.
        const auto advance = [&]() {
            if (++bottle >= bottles) {
                bottle = 0;
                ++counter;
            }
        };
        // The test gets a copy that carries the vintage and bottle now reached, because the
        // candidate itself still holds those it was loaded with.
        const auto bottleOk = [&](const TVintage &v) {
            TCellar c = candidate;
            c.WineData.Vintage = v;
            c.CellarData.iAccessBottleIndex = quint16(bottle);
            return IOCellarBottleMatchesFilter(scan.cellarName, c, scan.query);
        };

        if (withCallback) {
            const auto report = [&](const TVintage &v) {
                scan.buffer = accepted(candidate, v, index, bottle, scan.query, scan.mode);
                TFindTotals &t = s.totals;
                // Matches in the log are left out of this count, though the sums below take them
                // in when wanted.
                if (scan.mode != kFindLog) ++t.matches;
                if (t.wanted) {
                    // A reference wine counts as one bottle, since it has no stock of its own. A
                    // cellar or log record adds its whole stock, so 6 bottles at 20 add 120 to the
                    // value.
                    const int stock = reference ? 1 : scan.buffer.CellarData.nwQty;
                    t.bottles += stock;
                    t.value += stock * userEstimate(scan.buffer.WineData.Wine, v);
                }
                if (scan.mode == kFindCellar) s.lastRowMatched = index;
                ++reported;
                if (reported <= scan.last) {
                    lastReported = index;
                    scan.callback();
                }
            };
            if (hasVintages || byBottle) {
                for (; counter < vintages && reported <= scan.last; advance()) {
                    const TVintage v = vintageAt(counter);
                    if (vintagePasses(scan.query, candidate, v, scan.mode) && (!byBottle || bottleOk(v))) report(v);
                }
            } else {
                // A reference wine without vintages is reported once, without the vintage tests,
                // because there is no vintage to judge.
                report(vintageAt(counter));
            }
            if (scan.mode == kFindReferenceStatistics && reported >= kFindStatisticsLimit) break;
            continue;
        }

        bool accept = false;
        if ((reference && hasVintages && scan.mode == kFindReference) || byBottle) {
            while (!accept && counter < vintages) {
                const TVintage v = vintageAt(counter);
                accept = vintagePasses(scan.query, candidate, v, scan.mode) && bottleOk(v);
                if (accept) {
                    candidate.CellarData.iAccessBottleIndex = quint16(bottle);
                    scan.buffer = accepted(candidate, v, index, bottle, scan.query, scan.mode);
                }
                // Moves on after an accepted bottle too, so that the place saved below is the next
                // one to try and the same bottle is not found twice.
                advance();
            }
        } else {
            const TVintage v = vintageAt(counter);
            accept = bottleOk(v);
            if (accept) scan.buffer = accepted(candidate, v, index, bottle, scan.query, scan.mode);
            advance();
        }
        if (scan.mode == kFindReferenceStatistics) accept = false;
        if (!accept && counter <= vintages) {
            const TVintage v = vintageAt(counter);
            accept = vintagePasses(scan.query, candidate, v, scan.mode);
            if (accept) scan.buffer = accepted(candidate, v, index, 0, scan.query, scan.mode);
            if (scan.mode == kFindReferenceStatistics) {
                if (accept) {
                    statistics.add(candidate, v);
                    ++statisticsMatches;
                }
                // Nothing is handed back in a statistics search: found stays 0, and the loop runs
                // on until the positions or the limit are reached.
                accept = false;
            }
        }
        // Saves the place only while vintages remain. An insideIndex of 0 means nothing to resume,
        // since a start above 0 can never equal it.
        if (counter < vintages) {
            s.insideIndex = index;
            s.vintageCounter = counter;
            s.bottleIndex = bottle;
        } else {
            s.insideIndex = 0;
            s.vintageCounter = 0;
            s.bottleIndex = 0;
        }
        scan.query.CellarData.iAccessBottleIndex = quint16(s.bottleIndex);
        if (accept) found = index;
        if (scan.mode == kFindReferenceStatistics && statisticsMatches >= kFindStatisticsLimit) break;
    }
    if (withCallback && scan.mode != kFindCellar) {
        // Gives back the tests dropped for the listing, so the caller's query comes out as it was
        // asked. The statistics are stored after this, or the restored values would overwrite
        // them.
        scan.query.Wine.rValue = askedQuery.Wine.rValue;
        scan.query.Vintage = askedQuery.Vintage;
    }
    if (scan.mode == kFindReferenceStatistics) {
        statistics.store(scan.query);
        s.statisticsCount = statistics.fewest();
    }
    return withCallback ? lastReported : found;
}

// The query's names in their stored form, escaped once.
void escapeNames(TWineFilter &q)
{
    for (QString *text : {&q.Text.sWinery, &q.Text.sLabel, &q.Text.sVariety, &q.Text.sRegion})
        *text = StrEscapeIfNeeded(*text);
}

// Lets every 10,000th call through while the stop flag is up.
bool stoppedHere(TFindState &s)
{
    if (!stopRequested()) {
        s.stoppedCalls = 0;
        return false;
    }
    return ++s.stoppedCalls % kStopPassEvery != 0;
}

// The common step of all searches; the query must already hold escaped names. It changes the query
// as it goes: the rating limit, the region, the find counts and the statistics.
int findNextMatch(const QString &cellarName, TCellar &record, const TFindCallback &callback, TWineFilter &query,
                  int start, int last, int latestVintages, int mode)
{
    TFindState &s = FindState();
    if (stoppedHere(s)) return 0;
    TIOCellarBracket bracket(kProcFindNextMatch);
    s.running = true;
    // The cached varietals belong to the food of an earlier query, so they are dropped before this
    // one can use them.
    IOCellarClearFoodMatchCache();
    start = std::max(start, 0);
    RefFindServices &r = ref();

    // A reference search starts near its winery: by id, winery name or label name.
    int firstWine = 0;
    bool wineryKnown = true;
    if (mode == kFindReference && start == 0) {
        IOCellarFindReset(query);
        if (query.Text.sWinery.isEmpty()) {
            query.Wine.iVR = 0;
        } else {
            const quint32 id = Int3ByteValue(query.Wine.iBroskID);
            if (id != 0) {
                firstWine = r.RefIndexOfBroskID(id);
            } else {
                bool exact = false;
                const int byWinery = r.RefFirstWineOfWinery(query.Text.sWinery, exact);
                int byLabel = 0;
                // Without an exact winery the text may be a label, as in namesPass, so the search
                // has to start early enough for either.
                if (!exact && query.Text.sLabel.isEmpty()) {
                    bool labelExact = false;
                    byLabel = r.RefFirstWineOfLabel(query.Text.sWinery, labelExact);
                }
                wineryKnown = byWinery > 0 || byLabel > 0;
                // A missing hit takes the value of the other, so that 0 does not win the minimum:
                // winery 120 and label 57 give 57, winery 0 and label 57 give 57 as well.
                const int a = byWinery > 0 ? byWinery : byLabel;
                const int b = byLabel > 0 ? byLabel : byWinery;
                firstWine = std::min(a, b);
            }
            // The scan begins one after start, so stepping back one makes the wine itself the
            // first candidate: wine 57 gives a start of 56.
            if (firstWine > 0) start = firstWine - 1;
        }
    }
    query.Wine.nbRating = query.Wine.iVR;
    int result = 0;
    // A winery found neither as winery nor as label cannot match, so the scan is skipped and the
    // record comes back blank.
    if (mode == kFindReference && !query.Text.sWinery.isEmpty() && !wineryKnown && start < 1) {
        record = BlankCellarRecord();
    } else {
        query.RefiWine = s.refiWine;
        query.RefiVintageIndex = s.refiVintageIndex;
        TScan scan{cellarName, record, callback, query, start, last, latestVintages, mode, {}};
        if (mode == kFindCellar) {
            query.Text.sRegion = RefLookup().RefRegionName(query.Text.sRegion);
            scan.lineTexts = requiredLineTexts(query);
        }
        result = runScan(scan, s);
        if (result != 0 && !callback) {
            // Counted per wine: another wine starts its count again.
            const int times = result == s.refiWine ? s.refiVintageIndex + 1 : 1;
            // The count is held at 127 so that it cannot wrap round and make a used-up wine look
            // new.
            s.refiVintageIndex = quint8(std::min(times, kMaxVintageIndex));
            s.refiWine = result;
        } else if (result == 0) {
            // A search that finds nothing ends the run of finds, so that the next one may find any
            // wine again.
            s.refiWine = 0;
            s.refiVintageIndex = 0;
        }
        query.RefiWine = s.refiWine;
        query.RefiVintageIndex = s.refiVintageIndex;
    }
    s.running = false;
    return result;
}

// The wanted code must already be trimmed and without leading zeros; the items are brought to that
// form here. "0012, 0345" holds "345" but not "34".
bool barcodeListHolds(const QString &codes, const QString &wanted)
{
    const QStringList items = commaItems(codes);
    return std::any_of(items.begin(), items.end(),
                       [&wanted](const QString &item) { return StrTrimLeadingZeros(platform::Trim(item)) == wanted; });
}

// The wine of the barcode in the alternate cellar (read from its file, the open cellar left alone): its row
// there, 0 when none.
int findInAlternateCellar(TCellar &record, const QString &wanted)
{
    const QString alternate = IniProgram().AlternateCellar;
    // No alternate cellar is set, or it is the open one, which is not read a second time.
    if (platform::Trim(alternate).isEmpty() || alternate.compare(IOCellarFileName(), Qt::CaseInsensitive) == 0)
        return 0;
    TCellarFile file;
    if (IOCellarReadCellarFile(alternate, file) != TCellarFileStatus::Ok) return 0;
    // The reader has already turned the record lines back from their file form.
    for (qsizetype row = 1; row < file.recordLines.size(); ++row) {
        TCellar r;
        IOCellarRecordFromCsvLine(alternate, r, file.recordLines.at(row));
        if (!barcodeListHolds(r.CellarData.sBarcode, wanted)) continue;
        record = r;
        record.wID = qint16(row);
        return int(row);
    }
    return 0;
}

} // namespace

TVintage RefFindServices::RefVintageOf(const TWine &wine, int k)
{
    return RefVintageEntry(wine.wIDVintages, k);
}

TCellar RefFindServices::ID2Record(int, int)
{
    return BlankCellarRecord();
}

int IOCellarFindNextMatch(const QString &cellarName, TCellar &record, const TFindCallback &callback, TWineFilter &query,
                          int start, int last, int latestVintages, int mode)
{
    // The work goes on in a copy because the names are escaped and the region may be replaced by
    // its looked-up name; neither may show in the caller's query.
    TWineFilter stored = query;
    escapeNames(stored);
    const int result = findNextMatch(cellarName, record, callback, stored, start, last, latestVintages, mode);
    // The caller's names stay as given; the rest of the query (statistics, positions) comes back.
    stored.Text = query.Text;
    query = stored;
    return result;
}

// Call this before a new search that does not start at 0; otherwise the place and the counts of
// the previous search still apply.
void IOCellarFindReset(TWineFilter &query)
{
    resetSearchState(FindState());
    FindState().lastCellarRow = -1;
    query.CellarData.iAccessBottleIndex = 0;
    query.RefiWine = 0;
    query.RefiVintageIndex = 0;
}

// Finds the wine whose names equal the asked ones, where the next-match search is content with
// names that contain them. With a callback it lists matches in one pass without that stricter
// check.
int IOCellarFindWine(const QString &cellarName, TCellar &record, const TFindCallback &callback, TWineFilter &query,
                     int start, int last, int latestVintages, int mode)
{
    TIOCellarBracket bracket(kProcFindWine);
    RefFindServices &r = ref();
    TWineFilter q = query;
    escapeNames(q);
    if (!callback) {
        if (mode == kFindReference) {
            if (start == 0) {
                const quint32 id = Int3ByteValue(q.Wine.iBroskID);
                const int byId = id != 0 ? r.RefIndexOfBroskID(id) : -1;
                // A known id starts just before its wine. Otherwise the search starts at the
                // winery's letter, which skips the wines before it.
                start = byId > 0 ? byId - 1 : r.RefFirstIndexOfLetter(q.Text.sWinery);
            }
            bool exact = false;
            // An exactly known winery lies within its letter, so a search without a real limit of
            // its own can end there.
            if ((last == kFindToEnd || last <= 1) && r.RefFirstWineOfWinery(q.Text.sWinery, exact) > 0 && exact)
                last = r.RefLastIndexOfLetter(q.Text.sWinery);
        }
        q.Wine.rValue = 0;
    } else {
        last = start + last;
    }
    IOCellarFindReset(q);
    const TCellarData &qc = q.CellarData;
    const TWineStrings &n = q.Text;
    const bool nothingAsked = n.sWinery.isEmpty() && n.sLabel.isEmpty() && n.sVariety.isEmpty() &&
                              n.sRegion.isEmpty() && qc.sBarcode.isEmpty() && qc.sSKU.isEmpty() && qc.sTag.isEmpty();
    bool unknownNames = false;
    if (!callback && mode == kFindReference) {
        bool wineryExact = false;
        bool labelExact = false;
        const bool winery = n.sWinery.isEmpty() ||
                            (r.RefFirstWineOfWinery(n.sWinery, wineryExact) > 0 && wineryExact) ||
                            (r.RefFirstWineOfLabel(n.sWinery, labelExact) > 0 && labelExact);
        // A name the reference does not know cannot be matched exactly, so the scan is not run at
        // all. The winery text may be the exact name of a winery or of a label.
        unknownNames = !winery || (!n.sLabel.isEmpty() && !r.RefLabelExists(n.sLabel)) ||
                       (!n.sVariety.isEmpty() && !r.RefVarietyExists(n.sVariety));
    }
    int result = 0;
    const bool canRun = mode != kFindCellar || IOCellarIsOpen();
    if (canRun && !(callback == nullptr && (nothingAsked || unknownNames))) {
        // The query is already in stored form; the next match must not escape it again.
        int from = start;
        for (;;) {
            result = findNextMatch(cellarName, record, callback, q, from, last, latestVintages, mode);
            if (result == 0 || callback) break;
            const TWineStrings &m = record.WineData.Text;
            // An asked text shorter than the stored one is turned down: "Ridge" passes over "Ridge
            // Vineyards". An empty label therefore asks for a wine without label, while an empty
            // variety asks nothing. In the cellar the vintage must be equal too, even when none
            // was asked.
            const bool same = !IOCellarTextShorterOrDiffers(n.sWinery, m.sWinery) &&
                              !IOCellarTextShorterOrDiffers(n.sLabel, m.sLabel) &&
                              (n.sVariety.isEmpty() || !IOCellarTextShorterOrDiffers(n.sVariety, m.sVariety)) &&
                              (mode != kFindCellar || record.WineData.Vintage.iVintage == q.Vintage.iVintage);
            if (same) break;
            // Going on from the result lets a wine with vintages left be resumed before the next
            // wine is tried.
            from = result;
        }
    }
    q.Text = query.Text;
    query = q;
    // The record may still hold a namesake that was turned down in the loop, so it is blanked when
    // nothing fits.
    if (result == 0) record = BlankCellarRecord();
    return result;
}

// The order of the arguments matters: a longer first text gives false. "Ridge" against "Ridge
// Vineyards" is true, the reverse is false, and "ridge" against "Ridge" is false because case is
// ignored.
bool IOCellarTextShorterOrDiffers(const QString &first, const QString &second)
{
    if (first.isEmpty() && second.isEmpty()) return false;
    if (first.size() != second.size()) return first.size() < second.size();
    return !platform::SameTextAscii(first, second);
}

int IOCellarRefFindForRecord(const QString &cellarName, TCellar &record, const QString &barcode)
{
    TWineFilter query = IOCellarWineFilterOfWine(cellarName, record);
    // A scanned wine is looked up by what it is, not by its merit or price: a wine's own merit above its
    // rating, or its stored value away from the estimate, would otherwise rule out the wine itself.
    query.Wine.iVR = 0;
    query.Wine.rValue = 0;
    TCellar found;
    const int first = IOCellarFindNextMatch(cellarName, found, nullptr, query, 0, kFindToEnd, 1, kFindReference);
    if (first > 0) {
        const QStringList codes = commaItems(ref().RefBarcodesOf(found));
        // A barcode listed after the first place lifts the vintage test: in "111,222" the code 222
        // is at 1 and drops the asked vintage, while 111 at 0, or a code not listed, keeps it.
        if (codes.indexOf(barcode) > 0) query.Vintage.iVintage = kNoYear;
    }
    // Starts again from 0, which resets the resume point left by the first search, and now looks
    // at all vintages.
    const int index = IOCellarFindNextMatch(cellarName, found, nullptr, query, 0, kFindToEnd, 0, kFindReference);
    record.CellarData.sBarcode = barcode;
    // Without a match the wine data is blanked, but the record keeps the scanned barcode for a
    // wine still to be entered.
    record.WineData = index > 0 ? found.WineData : BlankCellarRecord().WineData;
    return index;
}

// Repeats the containment search until an item equals the code as a whole: "345" also turns up
// "12345", which is passed over. On 0 the record may still hold such a near hit, so check the
// result before using it.
int IOCellarFindWineByBarcode(const QString &cellarName, TCellar &record, TWineFilter &query, int latestVintages,
                              int mode)
{
    const QString wanted = StrTrimLeadingZeros(platform::Trim(query.CellarData.sBarcode));
    if (wanted.isEmpty()) return 0;
    // The containment test runs on the barcode without its zeros; the items are compared whole below.
    TWineFilter q = query;
    q.CellarData.sBarcode = wanted;
    int index = 0;
    while ((index = IOCellarFindNextMatch(cellarName, record, nullptr, q, index, kFindToEnd, latestVintages, mode)) !=
           0) {
        const QString codes = mode == kFindCellar ? record.CellarData.sBarcode : ref().RefBarcodesOf(record);
        for (const QString &item : commaItems(codes)) {
            if (StrTrimLeadingZeros(platform::Trim(item)) == wanted) {
                // The record gets the barcode as the caller wrote it, zeros included, and not the
                // whole list of the wine.
                record.CellarData.sBarcode = query.CellarData.sBarcode;
                return index;
            }
        }
    }
    return 0;
}

// Asks the open cellar first, then the alternate one, then the reference. The result is a row or
// index of whichever answered and does not say which one that was.
int IOCellarLookupBarcode(const QString &cellarName, TCellar &record, const QString &barcode)
{
    TWineFilter query = BlankWineFilter();
    query.CellarData.sBarcode = barcode;
    const QString wanted = StrTrimLeadingZeros(platform::Trim(barcode));
    const QStringList &known = IOCellarDropdownList(TDropdownList::Barcode);
    const bool listed = std::any_of(known.begin(), known.end(), [&wanted](const QString &code) {
        return StrTrimLeadingZeros(platform::Trim(code)) == wanted;
    });
    int index = 0;
    // A filled barcode list without the code spares the scan of the cellar; an empty list proves
    // nothing, so the scan is run.
    if (known.isEmpty() || listed) index = IOCellarFindWineByBarcode(cellarName, record, query, 0, kFindCellar);
    // An empty code would equal the empty barcode of a record without one, so it must not reach
    // this search.
    if (index == 0 && !wanted.isEmpty()) index = findInAlternateCellar(record, wanted);
    if (index == 0) index = IOCellarFindWineByBarcode(cellarName, record, query, 1, kFindReference);
    return index;
}

// Works as the barcode search does, but also tells the bottle. With the tags "0007,0012" and the
// wanted tag "12" the record gets the tag "0012" and bottle index 1.
int IOCellarFindWineByTag(TCellar &record, TWineFilter &query, int latestVintages, int mode)
{
    const QString wanted = StrTrimLeadingZeros(platform::Trim(query.CellarData.sTag));
    if (wanted.isEmpty()) return 0;
    TWineFilter q = query;
    q.CellarData.sTag = wanted;
    int index = 0;
    while ((index = IOCellarFindNextMatch(QString(), record, nullptr, q, index, kFindToEnd, latestVintages, mode)) !=
           0) {
        const QStringList tags = commaItems(record.CellarData.sTagCSV);
        for (int i = 0; i < tags.size(); ++i) {
            if (StrTrimLeadingZeros(platform::Trim(tags.at(i))) == wanted) {
                record.CellarData.sTag = tags.at(i);
                record.CellarData.iAccessBottleIndex = quint16(i);
                return index;
            }
        }
    }
    return 0;
}

// The searches never lower this flag themselves; until it is cleared here or by its owner they end
// without a match.
void IOCellarSetFindStop(bool stop)
{
    MainTimerState().MainStopSearchRequest = stop;
}

bool IOCellarFindStopped()
{
    return stopRequested();
}

bool IOCellarFindRunning()
{
    return FindState().running;
}

// The searches only add to these totals, so clear them and set wanted before a listing whose sums
// are needed.
TFindTotals &IOCellarFindTotals()
{
    return FindState().totals;
}

// Set only by cellar searches with a callback, and also by the match beyond the limit that the
// callback does not see.
int IOCellarFindLastRowMatched()
{
    return FindState().lastRowMatched;
}

int IOCellarFindStatisticsCount()
{
    return FindState().statisticsCount;
}
