/*
 * Finds wines of the loaded country by id, barcode, winery or names, and turns a wine number into
 * a cellar record with its names and vintage. The look-ups share one index, which Index() renews
 * when the load count has moved; BarcodeIndex and FormIndex fill its costlier parts on first need.
 * ID2Record makes the records, and RefConsensusIndexOfVRLIDorBarcode chains the ways of matching
 * from ids to barcode to names. Wine 0 is the blank one and a miss is -1 or 0 depending on the
 * function, so a result names a real wine only when it is above 0.
 */
#include "reference/RefMatch.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefIds.h"
#include "reference/RefInit.h"
#include "reference/RefNormalise.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellar.h"

#include <QHash>
#include <QVector>

#include <algorithm>
#include <array>

namespace
{

// Positions from this one on count as outside the vintage list, even when the array is longer.
constexpr int kVintageEntries = 250000;

// The top bit of the rating mark flags the first entry of a wine's run, which is how a walk
// forward knows that it has reached the next wine's vintages.
bool startsRun(const TVintage4 &entry)
{
    return (entry.iAvgRatingMarkV & 0x80) != 0;
}

// Year bytes count from 2000, so -126 is 1874; the two values below it stand for no year.
bool hasYear(qint8 yearByte)
{
    return yearByte >= -126;
}

// Takes a listed entry of the run into the vintage being built.
void fold(TVintage &result, const TVintage4 &entry)
{
    // An entry without a best year inherits the earlier one, moved by the years between the two
    // vintages: vintage 10 with best 15, followed by vintage 12, gives best 17. This has to come
    // before iVintage is overwritten, as it needs the old year.
    if (hasYear(entry.iBest))
        result.iBest = entry.iBest;
    else if (hasYear(result.iBest))
        result.iBest = qint8(result.iBest - result.iVintage + entry.iVintage);
    // A zero here means that nothing is listed, so the value of the earlier entry carries on.
    if (entry.iVR > 0) result.iVR = entry.iVR;
    result.iVintage = entry.iVintage;
    result.iAvgRatingMarkV = entry.iAvgRatingMarkV;
}

// Packs the three list positions into one key of 16 bits each: winery 1, label 2, variety 3 give
// 0x100020003. The casts to quint16 keep a negative position from spreading its sign bits over the
// other parts.
quint64 namesKey(int winery, int label, int variety)
{
    return (quint64(quint16(winery)) << 32) | (quint64(quint16(label)) << 16) | quint64(quint16(variety));
}

// Indexes that give the answers of the linear scans over the loaded country: first positions of names
// (a to z folded, as the lists' own look-up), lowest wine per id and per winery, wines per name triple.
// Built on first use after each load; the barcode part only when a barcode is looked up. A country loaded
// again finds its index among the last few, known by a digest of the data it was built from.
struct TMatchIndex {
    // -1 marks an index that was never built; Index() neither trusts its digest nor keeps it.
    int loadCount = -1;
    size_t digest = 0;
    QHash<QString, int> wineryPosition, labelPosition, varietyPosition;
    QHash<quint32, int> broskFirst, vrlFirst;
    // The wine numbers in these two lists ascend, because build() appends them in order;
    // firstInRange and RefFirstIndexOfWinery rely on it.
    QHash<int, QVector<int>> winesOfWinery;
    QHash<quint64, QVector<int>> winesOfNames;
    // From a line of the barcode list to the lowest wine that names that line.
    QHash<int, int> wineOfBarcodeLine;
    bool barcodesBuilt = false;
    QHash<QString, QVector<int>> linesOfBarcode;
    // All barcode lines joined by commas, for a quick test whether a code occurs anywhere.
    QString barcodeText;
    // The caseless and loose forms (see TNameForm) of the winery names, labels and varieties, made on
    // first use; a winery form maps to -1 where two wineries share it.
    bool formsBuilt = false;
    std::array<QHash<QString, int>, 2> wineryOfForm;
    // These run position by position with the label and variety lists, so an id taken from a wine
    // indexes them as well.
    std::array<QStringList, 2> labelForms, varietyForms;
};

// How many replaced indexes are kept besides the one in use.
constexpr int kKeptIndexes = 4;

struct TRefMatchState {
    TMatchIndex index;
    std::vector<TMatchIndex> kept; // most recent first
};

TRefMatchState &MatchState()
{
    static platform::TModuleState<TRefMatchState> state("RefMatch");
    return state.get();
}

// The last usable wine number, held within the array. It is -1 when the array is empty, so loops
// from 0 up to it do not run at all.
int wineCount()
{
    const TRefDatabase &db = RefDb();
    return std::min(db._iWines, int(db._amWine.size()) - 1);
}

QHash<QString, int> firstPositions(const QStringList &list)
{
    QHash<QString, int> positions;
    positions.reserve(list.size());
    // Runs backwards because insert replaces: of several equal names the lowest position is
    // written last and stays.
    for (int i = int(list.size()) - 1; i >= 0; --i)
        positions.insert(platform::UpperAscii(list.at(i)), i);
    return positions;
}

// Everything the index is built from: the wines' list positions and ids, and the three name lists.
size_t dataDigest()
{
    const TRefDatabase &db = RefDb();
    const int n = wineCount();
    size_t h = qHash(n);
    for (int i = 0; i <= n; ++i) {
        const TWine &w = db._amWine[std::size_t(i)];
        // Colour and vintages are left out because the index holds nothing taken from them.
        // Whatever build() newly draws on must be added here, or an outdated index would be taken
        // for a current one.
        h = qHashMulti(h, w.wIDWinery, w.wIDLabel, w.wIDVariety, w.wIDBarcode, w.iVRLWineID, RefWineGetBroskID(w));
    }
    const QStringList &wineries = RefData().sWineryName();
    const QStringList &varieties = RefVarieties().StringList();
    return qHashMulti(h, qHashRange(wineries.begin(), wineries.end()),
                      qHashRange(db.RefLabels.begin(), db.RefLabels.end()),
                      qHashRange(varieties.begin(), varieties.end()));
}

void build(TMatchIndex &x, size_t digest)
{
    const TRefDatabase &db = RefDb();
    // Starting from a fresh object also resets the flags of the barcode and form parts, so these
    // are made again when next needed.
    x = TMatchIndex{};
    x.digest = digest;
    x.wineryPosition = firstPositions(RefData().sWineryName());
    x.labelPosition = firstPositions(db.RefLabels);
    x.varietyPosition = firstPositions(RefVarieties().StringList());
    const int n = wineCount();
    for (int i = 0; i <= n; ++i) {
        const TWine &w = db._amWine[std::size_t(i)];
        const quint32 brosk = RefWineGetBroskID(w);
        // Wines are visited in ascending order, so the first one to bring an id is the lowest and
        // later duplicates are passed over.
        if (!x.broskFirst.contains(brosk)) x.broskFirst.insert(brosk, i);
        if (!x.vrlFirst.contains(w.iVRLWineID)) x.vrlFirst.insert(w.iVRLWineID, i);
        x.winesOfWinery[w.wIDWinery].append(i);
        x.winesOfNames[namesKey(w.wIDWinery, w.wIDLabel, w.wIDVariety)].append(i);
        if (!x.wineOfBarcodeLine.contains(w.wIDBarcode)) x.wineOfBarcodeLine.insert(w.wIDBarcode, i);
    }
}

// Returns the index for the data now loaded. The reference is to the shared state, so a call after
// another load changes what an earlier reference sees.
TMatchIndex &Index()
{
    TRefMatchState &s = MatchState();
    const int loadCount = RefDb().iLoadCount;
    if (s.index.loadCount == loadCount) return s.index;
    const size_t digest = dataDigest();
    // An equal digest means that the same data was loaded again: the index stays as it is, with
    // any name forms already made, and just takes the new load count.
    if (s.index.loadCount < 0 || s.index.digest != digest) {
        const auto kept =
            std::find_if(s.kept.begin(), s.kept.end(), [digest](const TMatchIndex &x) { return x.digest == digest; });
        // The current index is moved aside first, since its place is about to be filled from the
        // kept ones or by build(). It joins the kept ones only after the erase, because inserting
        // earlier would invalidate the iterator.
        TMatchIndex current = std::move(s.index);
        if (kept != s.kept.end()) {
            s.index = std::move(*kept);
            s.kept.erase(kept);
        } else {
            build(s.index, digest);
        }
        if (current.loadCount >= 0) s.kept.insert(s.kept.begin(), std::move(current));
        // The newest stands in front, so a fifth kept index pushes out the one longest unused.
        if (s.kept.size() > std::size_t(kKeptIndexes)) s.kept.pop_back();
    }
    s.index.loadCount = loadCount;
    // The barcode list is not in the digest: read it again on its next use.
    s.index.barcodesBuilt = false;
    s.index.linesOfBarcode.clear();
    s.index.barcodeText.clear();
    return s.index;
}

TMatchIndex &BarcodeIndex()
{
    TMatchIndex &x = Index();
    if (x.barcodesBuilt) return x;
    x.barcodesBuilt = true;
    const QStringList &lines = RefBarcodes().StringList();
    x.barcodeText = lines.join(QLatin1Char(','));
    for (int line = 0; line < lines.size(); ++line)
        for (const QString &item : lines.at(line).split(QLatin1Char(','))) {
            QVector<int> &on = x.linesOfBarcode[item];
            // A code repeated on one line must count once, or RefIndexOfBarcode would take it for
            // ambiguous. Lines are read in order, so comparing with the last one noted is enough.
            if (on.isEmpty() || on.last() != line) on.append(line);
        }
    return x;
}

// The forms in which a typed name is sought when it is not spelt as the reference spells it: caseless
// (character references decoded, runs of blanks made one, letter case aside in any alphabet), then loose
// (also without accents and apostrophes, hyphens read as blanks).
enum TNameForm { kCaseless, kLoose };
constexpr TNameForm kNameForms[] = {kCaseless, kLoose};

// Brings a name to the form under which it is compared. "Côte-d'Or" becomes "côte-d'or" in the
// caseless form and "cote dor" in the loose one.
QString nameForm(const QString &name, TNameForm form)
{
    QString text = name;
    StrDecodeEntities(text);
    if (form == kCaseless) return text.simplified().toCaseFolded();
    // Decomposition splits an accented letter into its base letter and a combining mark, which the
    // loop below can then drop by its category.
    text = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(text.size());
    // True while the output is empty or ends in a blank, so that leading blanks vanish and a run
    // of blanks and hyphens becomes one.
    bool blank = true;
    for (const QChar c : std::as_const(text)) {
        if (c.category() == QChar::Mark_NonSpacing || c == QLatin1Char('\'') || c == QChar(0x2019)) continue;
        if (c.isSpace() || c == QLatin1Char('-')) {
            if (!blank) out += QLatin1Char(' ');
            blank = true;
            continue;
        }
        out += c.toCaseFolded();
        blank = false;
    }
    if (out.endsWith(QLatin1Char(' '))) out.chop(1);
    return out;
}

// Gives one form per item, empty ones included, so that positions stay those of the list.
QStringList nameForms(const QStringList &list, TNameForm form)
{
    QStringList forms;
    forms.reserve(list.size());
    for (const QString &item : list)
        forms << nameForm(item, form);
    return forms;
}

TMatchIndex &FormIndex()
{
    TMatchIndex &x = Index();
    if (x.formsBuilt) return x;
    x.formsBuilt = true;
    const QStringList &wineries = RefData().sWineryName();
    for (TNameForm form : kNameForms) {
        QHash<QString, int> &of = x.wineryOfForm[form];
        // Position 0 is left out because 0 is the answer for an unknown form in
        // RefWineryOfLooseName.
        for (int p = 1; p < wineries.size(); ++p) {
            const QString key = nameForm(wineries.at(p), form);
            if (key.isEmpty()) continue;
            const auto at = of.constFind(key);
            // The same winery listed twice is still one winery.
            if (at == of.constEnd())
                of.insert(key, p);
            else if (at.value() > 0 && !platform::SameTextAscii(wineries.at(at.value()), wineries.at(p)))
                of.insert(key, -1);
        }
        x.labelForms[form] = nameForms(RefDb().RefLabels, form);
        x.varietyForms[form] = nameForms(RefVarieties().StringList(), form);
    }
    return x;
}

// Folds a to z only, like the keys made by firstPositions; accented letters must match exactly. -1
// when the name is not listed.
int positionIn(const QHash<QString, int> &positions, const QString &name)
{
    return positions.value(platform::UpperAscii(name), -1);
}

// The first wine of the list at or after `from` and not after `to`; 0 when none.
int firstInRange(const QVector<int> &wines, int from, int to)
{
    // Binary search, so the list must ascend. Of wines 3, 8 and 12, the range 5 to 10 gives 8 and
    // the range 5 to 7 gives 0.
    const auto it = std::lower_bound(wines.begin(), wines.end(), from);
    return it != wines.end() && *it <= to ? *it : 0;
}

// An id outside the list gives an empty text instead of failing.
QString listItem(const QStringList &list, int id)
{
    return id >= 0 && id < list.size() ? list.at(id) : QString();
}

// -5 becomes 1995; a byte without a year becomes 0, which is below any wanted year.
int yearOf(qint8 yearByte)
{
    return hasYear(yearByte) ? yearByte + 2000 : 0;
}

// The listed vintage moved by d years, with merit 6 (an extrapolated year).
TVintage movedVintage(TVintage v, int d)
{
    v.iVintage = qint8(v.iVintage + d);
    // The best year moves along, so the span from vintage to best year is kept. kNoYear must not
    // be moved, as it would turn into another value and could pass for a real year.
    if (v.iBest != kNoYear) v.iBest = qint8(v.iBest + d);
    v.iVR = 6;
    return v;
}

// Names, ids and vintage of wine i as the reference gives them, without the year rules.
void fillNames(TCellar &record, const TWine &wine)
{
    TWineStrings &t = record.WineData.Text;
    const QStringList &wineries = RefData().sWineryName();
    // An id past the end of its list leaves the field as the caller's blank record had it; the
    // same holds for the other lists below.
    if (wine.wIDWinery < wineries.size()) t.sWinery = wineries.at(wine.wIDWinery);
    const QStringList &regions = RefRegions().StringList();
    // The region hangs on the winery, not on the wine, so all wines of a winery get the same one.
    const int region = RefWineryRegionIndex(wine.wIDWinery);
    if (region >= 0 && region < regions.size()) t.sRegion = regions.at(region);
    const QStringList &varieties = RefVarieties().StringList();
    if (wine.wIDVariety < varieties.size()) t.sVariety = varieties.at(wine.wIDVariety);
    const QStringList &labels = RefDb().RefLabels;
    if (wine.wIDLabel < labels.size()) t.sLabel = labels.at(wine.wIDLabel);
    const QStringList &barcodes = RefBarcodes().StringList();
    if (wine.wIDBarcode < barcodes.size()) record.CellarData.sBarcode = barcodes.at(wine.wIDBarcode);
    record.CellarData.sCountry = IniReference().Country;
}

// A colour that is unset on either side, or a wish for all colours, rules nothing out; otherwise
// one common bit is enough.
bool colourPasses(quint8 wanted, quint8 candidate)
{
    return wanted == 0 || wanted == kColourAll || candidate == 0 || (wanted & candidate) != 0;
}

} // namespace

// Gives the vintage k years after the first of the run, carrying forward what earlier entries say.
// In a run of 2010, 2012 and 2015, k = 5 reaches the listed 2015, while k = 3 takes in 2012 and
// moves the result on to 2013. A start outside the entries read gives the blank vintage.
TVintage RefVintageEntry(int firstEntry, int k)
{
    TIOCellarBracket bracket(1005);
    const TRefDatabase &db = RefDb();
    // Entries past those read are not part of any run.
    const int entries = std::min(kVintageEntries, std::min(db._iVintages, int(db._amVintage.size())));
    if (firstEntry < 0 || firstEntry >= entries) return BlankVintage();
    const TVintage4 &first = db._amVintage[std::size_t(firstEntry)];
    TVintage result;
    result.iVintage = first.iVintage;
    result.iBest = first.iBest;
    result.iVR = first.iVR;
    result.iAvgRatingMarkV = first.iAvgRatingMarkV;
    // Without a first year there is nothing to count from, so the first entry is returned as
    // listed for any k.
    if (!hasYear(result.iVintage) || k == 0) return result;
    const int target = result.iVintage + k;

    int i = firstEntry + 1;
    // Folds the listed years before the target. The walk also ends at the next run and after k
    // entries, so it cannot stray into another wine's vintages.
    while (i < entries && db._amVintage[std::size_t(i)].iVintage < target && i < firstEntry + k &&
           !startsRun(db._amVintage[std::size_t(i)])) {
        fold(result, db._amVintage[std::size_t(i)]);
        ++i;
    }
    if (i < entries && !startsRun(db._amVintage[std::size_t(i)]) && db._amVintage[std::size_t(i)].iVintage == target) {
        fold(result, db._amVintage[std::size_t(i)]);
        return result;
    }
    // The target year is not listed: the best year moves by the missing years, which must happen
    // before iVintage changes. The rating mark is cleared because it belonged to the listed year.
    if (hasYear(result.iBest)) result.iBest = qint8(result.iBest + target - result.iVintage);
    result.iVintage = qint8(target);
    result.iAvgRatingMarkV = 0;
    return result;
}

// Fills the record from a wine number. A year below 1 asks for no particular year; a number out of
// range leaves the blank record with its rating at 0.
void ID2Record(TCellar &record, int iWineIndex, int year)
{
    record = BlankCellarRecord();
    record.WineData.Wine.nbRating = 0;
    const int n = RefDb()._iWines;
    if (iWineIndex < 0 || iWineIndex > n || iWineIndex >= int(RefDb()._amWine.size())) {
        LogTrace(QStringLiteral(" iWineIndex>_iWines ... ") + QString::number(iWineIndex) + QLatin1Char('>') +
                 QString::number(n));
        return;
    }
    const TWine &wine = RefDb()._amWine[std::size_t(iWineIndex)];
    record.WineData.Wine = wine;
    fillNames(record, wine);

    const int m = wine.nbVintages;
    // Vintage entry 0 is the list's header, so a start of 0 cannot be a run; the record then keeps
    // its blank vintage.
    if (m == 0 || wine.wIDVintages <= 0) return;
    TVintage &v = record.WineData.Vintage;
    if (year < 1) {
        // Goes through RefVintageEntry, so values missing from this entry are carried over from
        // earlier ones, unlike the entries taken as listed below.
        v = RefVintageEntry(wine.wIDVintages, m - 1);
        return;
    }
    // The listed entries of the run, as they stand.
    auto listed = [&](int k) {
        const std::size_t at = std::size_t(wine.wIDVintages + k);
        if (at >= RefDb()._amVintage.size() || at >= std::size_t(kVintageEntries)) return BlankVintage();
        const TVintage4 &e = RefDb()._amVintage[at];
        return TVintage{e.iVintage, e.iBest, e.iVR, 0, e.iAvgRatingMarkV};
    };
    const TVintage first = listed(0);
    const TVintage last = listed(m - 1);
    const int firstYear = yearOf(first.iVintage);
    const int lastYear = yearOf(last.iVintage);
    // A year outside the run is extrapolated from the nearer end: with 2012 as the last year, 2014
    // is the 2012 entry moved by 2.
    if (year < firstYear) {
        v = movedVintage(first, year - firstYear);
    } else if (year > lastYear) {
        v = movedVintage(last, year - lastYear);
    } else {
        for (int k = 0; k < m; ++k) {
            v = listed(k);
            // A gap within the run takes the next listed entry with its own year: with 2010 and
            // 2013 listed, asking for 2011 gives 2013.
            if (yearOf(v.iVintage) >= year) break;
        }
    }
}

// The region numbers are stored as text, in the order of the winery list. A position outside it
// gives 0, which RefWineSearchText treats as no region.
int RefWineryRegionIndex(int wineryPosition)
{
    const QStringList &regions = RefData().siWineryRegion();
    if (wineryPosition < 0 || wineryPosition >= regions.size()) return 0;
    return StrToIntSafe(regions.at(wineryPosition));
}

int RefIndexOfBroskID(qint64 id)
{
    // These ids have 24 bits. Refusing 0 matters, because the blank wine 0 is indexed too and
    // could be found under its own id.
    if (id <= 0 || id > 0xFFFFFF) return -1;
    return Index().broskFirst.value(quint32(id), -1);
}

void RefRecordOfBroskID(TCellar &record, qint64 id, int year)
{
    const int i = RefIndexOfBroskID(id);
    if (i <= 0)
        record = BlankCellarRecord();
    else
        ID2Record(record, i, year);
}

int RefIndexOfVRLID(qint64 id)
{
    if (id <= 0 || id > 0xFFFFFFFFLL) return -1;
    return Index().vrlFirst.value(quint32(id), -1);
}

int RefFirstIndexOfWinery(int wineryPosition)
{
    // The list ascends, so its first wine is the lowest; -1 when the winery has none.
    const QVector<int> wines = Index().winesOfWinery.value(wineryPosition);
    return wines.isEmpty() ? -1 : wines.first();
}

// Finds the wine of a barcode whatever its leading zeros. For "0012345" the whole items "12345",
// "0012345" and "00012345" are sought. The code must start with a digit once its zeros are gone,
// and a run of six zeros is refused.
int RefIndexOfBarcode(const QString &code)
{
    QString s = code;
    while (s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    if (s.isEmpty() || s.at(0) < QLatin1Char('0') || s.at(0) > QLatin1Char('9') || s.contains(QLatin1String("000000")))
        return -1;
    TMatchIndex &x = BarcodeIndex();
    // Each form sought contains the stripped code, so if that occurs nowhere in the text the item
    // look-ups can be spared.
    if (!x.barcodeText.contains(s)) return -1;
    // A line is a hit when the code stands on it as a whole item, with or without its leading zeros.
    QVector<int> hits = x.linesOfBarcode.value(s);
    for (const QString &other : {code, QStringLiteral("0") + code})
        if (other != s)
            for (int line : x.linesOfBarcode.value(other))
                if (!hits.contains(line)) hits.append(line);
    // A code that stands on two lines does not tell which wine is meant, so it counts as not
    // found.
    if (hits.size() != 1) return -1;
    return x.wineOfBarcodeLine.value(hits.first(), -1);
}

// Gives one wine before the letter's first, and RefLastIndexOfLetter one after its last, within
// the list: 500 to 900 becomes 499 to 901. An empty name gives the whole list. The extra wines do
// no harm where the winery is compared as well.
int RefFirstIndexOfLetter(const QString &winery)
{
    if (winery.isEmpty()) return 0;
    return std::max(0, RefDb().LetterFirst[std::size_t(RefLetterIndex(winery))] - 1);
}

int RefLastIndexOfLetter(const QString &winery)
{
    const int n = wineCount();
    if (winery.isEmpty()) return n;
    return std::clamp(RefDb().LetterLast[std::size_t(RefLetterIndex(winery))] + 1, 0, n);
}

int RefWineryIndex(const QString &winery)
{
    return positionIn(Index().wineryPosition, winery);
}

int RefLabelIndex(const QString &label)
{
    return positionIn(Index().labelPosition, label);
}

int RefVarietyIndex(const QString &variety)
{
    return positionIn(Index().varietyPosition, variety);
}

// Lists the winery's wine numbers as text and returns its position. An unknown winery (-1) or the
// blank one (0) leaves the list empty.
int RefWinesOfWinery(const QString &winery, QStringList &list)
{
    list.clear();
    const int p = RefWineryIndex(winery);
    if (p > 0) {
        const int from = RefFirstIndexOfLetter(winery), to = RefLastIndexOfLetter(winery);
        for (int i : Index().winesOfWinery.value(p))
            if (i >= from && i <= to) list.append(QString::number(i));
    }
    return p;
}

int RefIndexOfWineNames(const QString &winery, const QString &label, const QString &variety)
{
    const QString w = StrEscapeIfNeeded(winery), l = StrEscapeIfNeeded(label), v = StrEscapeIfNeeded(variety);
    TMatchIndex &x = Index();
    const int p = positionIn(x.wineryPosition, w);
    if (p <= 0) return 0;
    // An empty label or variety means position 0, a wine without one, and does not match just any
    // wine. A name that is given but not listed ends the search below.
    const int labelPos = l.isEmpty() ? 0 : positionIn(x.labelPosition, l);
    const int varietyPos = v.isEmpty() ? 0 : positionIn(x.varietyPosition, v);
    if (labelPos < 0 || varietyPos < 0) return 0;
    return firstInRange(x.winesOfNames.value(namesKey(p, labelPos, varietyPos)), RefFirstIndexOfLetter(w), wineCount());
}

// The record is blank when 0 is returned; otherwise it carries the vintage that ID2Record picks
// when no year is asked for.
int RefRecordOfWineNames(TCellar &record, const QString &winery, const QString &label, const QString &variety)
{
    record = BlankCellarRecord();
    const int i = RefIndexOfWineNames(winery, label, variety);
    if (i > 0) ID2Record(record, i, 0);
    return i;
}

int RefIndexOfWineStrings(TCellar &record, const TWineStrings &names)
{
    return RefRecordOfWineNames(record, names.sWinery, names.sLabel, names.sVariety);
}

// Returns the winery as the reference spells it. The stricter form goes first; an unknown form (0)
// and one shared by several wineries (-1) both pass on to the looser one, and then to an empty
// text.
QString RefWineryOfLooseName(const QString &winery)
{
    const TMatchIndex &x = FormIndex();
    for (TNameForm form : kNameForms) {
        const int p = x.wineryOfForm[form].value(nameForm(winery, form), 0);
        if (p > 0) return RefData().sWineryName().at(p);
    }
    return QString();
}

namespace
{

// The item of the list that one of the winery's wines names (its id in the wine) and that the typed text
// is: as spelt, letter case aside, or else the only one of the winery's items of the same caseless or,
// failing that, loose form.
QString heldByWinery(const QString &winery, const QString &typed, const QStringList &list,
                     const std::array<QStringList, 2> &forms, quint16 TWine::*id)
{
    // The id argument is a member pointer, so one walk serves labels and varieties; forms must
    // belong to the same list. The winery itself has to be spelt as in the reference, letter case
    // aside.
    const QString text = typed.simplified();
    if (text.isEmpty()) return QString();
    const TMatchIndex &x = FormIndex();
    const int p = positionIn(x.wineryPosition, winery);
    const auto wines = x.winesOfWinery.constFind(p);
    if (p <= 0 || wines == x.winesOfWinery.constEnd()) return QString();
    const std::vector<TWine> &all = RefDb()._amWine;
    for (int i : *wines) {
        const int item = all[std::size_t(i)].*id;
        if (item > 0 && item < list.size() && platform::SameTextAscii(list.at(item), text)) return list.at(item);
    }
    for (TNameForm form : kNameForms) {
        const QString key = nameForm(text, form);
        QString found;
        for (int i : *wines) {
            const int item = all[std::size_t(i)].*id;
            if (item <= 0 || item >= forms[form].size() || forms[form].at(item) != key) continue;
            // Several wines may carry the same item, which is no conflict. Two different items of
            // one form are, and the search then gives up without trying the looser form.
            if (!found.isEmpty() && found != list.at(item)) return QString();
            found = list.at(item);
        }
        if (!found.isEmpty()) return found;
    }
    return QString();
}

} // namespace

QString RefLabelOfWinery(const QString &winery, const QString &label)
{
    return heldByWinery(winery, label, RefDb().RefLabels, FormIndex().labelForms, &TWine::wIDLabel);
}

QString RefVarietyOfWinery(const QString &winery, const QString &variety)
{
    return heldByWinery(winery, variety, RefVarieties().StringList(), FormIndex().varietyForms, &TWine::wIDVariety);
}

// Reduces a variety to what RefIndexOfFuzzy compares. Several grapes in comma text, generic names
// and blends all become "Blend"; a single grape stays as it is.
QString RefVarietalKey(const QString &variety)
{
    static const QStringList generic{QStringLiteral("Rouge"), QStringLiteral("Blanc"), QStringLiteral("Rose"),
                                     QStringLiteral("Sparkling"), QStringLiteral("Champagne")};
    // The added blanks let "Blend" match as a first or last word too, so "Red Blend" is caught and
    // "Blended" is not.
    if (variety.contains(QLatin1Char(',')) ||
        (QLatin1Char(' ') + variety + QLatin1Char(' ')).contains(QLatin1String(" Blend "), Qt::CaseInsensitive) ||
        generic.contains(variety))
        return QStringLiteral("Blend");
    return variety;
}

int RefIndexOfFuzzy(const TCellar &record)
{
    // Normalising rewrites the names, so it works on a copy and the caller's record stays as it
    // was.
    TCellar copy = record;
    RefNormaliseWineNames(copy, true);
    const QString &winery = copy.WineData.Text.sWinery;
    const int p = RefWineryIndex(winery);
    if (p <= 0) return -1;
    const QString &label = copy.WineData.Text.sLabel;
    const QString key = RefVarietalKey(copy.WineData.Text.sVariety);
    const QStringList &labels = RefDb().RefLabels;
    const QStringList &varieties = RefVarieties().StringList();
    const int from = RefFirstIndexOfLetter(winery), to = RefLastIndexOfLetter(winery);
    const TMatchIndex &x = Index();
    const auto wines = x.winesOfWinery.constFind(p);
    if (wines == x.winesOfWinery.constEnd()) return -1;
    const std::vector<TWine> &all = RefDb()._amWine;
    for (int i : *wines) {
        if (i < from || i > to) continue;
        const TWine &wine = all[std::size_t(i)];
        // The search serves to find a consensus, so wines without one are passed over even when
        // their names fit.
        if (RefWineGetConsensusID(wine) == 0) continue;
        // A label id outside the list counts as no label and fits only an empty one.
        if (wine.wIDLabel >= labels.size() ? !label.isEmpty() : labels.at(wine.wIDLabel) != label) continue;
        // Comparing keys lets "Merlot, Syrah" fit a wine listed as "Red Blend", as both are
        // reduced to "Blend".
        if (RefVarietalKey(listItem(varieties, wine.wIDVariety)) == key) return i;
    }
    return -1;
}

// Finds the first wine with the query's winery and label that also fits the variety, colour and
// year. Returns 0 with a blank record when there is none.
int RefFindWineExact(const TWineFilter &query, TCellar &found)
{
    found = BlankCellarRecord();
    TWineStrings q = query.Text;
    StrEscapeEntities(q.sWinery);
    StrEscapeEntities(q.sLabel);
    StrEscapeEntities(q.sVariety);
    if (q.sWinery.isEmpty() && q.sLabel.isEmpty() && q.sVariety.isEmpty()) return 0;
    TMatchIndex &x = Index();
    const int p = positionIn(x.wineryPosition, q.sWinery);
    // An empty label is looked up like any other, so it fits just wines whose label is that empty
    // entry. An empty variety, by contrast, is left at -1 and fits every variety.
    const int labelPos = positionIn(x.labelPosition, q.sLabel);
    const int varietyPos = q.sVariety.isEmpty() ? -1 : positionIn(x.varietyPosition, q.sVariety);
    if (p <= 0 || labelPos < 0 || (!q.sVariety.isEmpty() && varietyPos < 0)) return 0;

    int from = RefFirstIndexOfLetter(q.sWinery);
    const qint64 broskId = RefWineGetBroskID(query.Wine);
    // A known id moves the start to just before its wine, so wine 700 starts the search at 699. An
    // unknown id gives -1, and the max turns that into a start at 0.
    if (broskId != 0) from = std::max(0, RefIndexOfBroskID(broskId) - 1);
    const int to = RefLastIndexOfLetter(q.sWinery);
    const TRefDatabase &db = RefDb();
    for (int i : x.winesOfWinery.value(p)) {
        if (i < from || i > to) continue;
        const TWine &wine = db._amWine[std::size_t(i)];
        if (wine.wIDLabel != labelPos || (varietyPos >= 0 && wine.wIDVariety != varietyPos)) continue;
        if (!colourPasses(query.Wine.bRedOrWhite, wine.bRedOrWhite)) continue;
        // Any vintage takes the wine's first; a year must be one the run gives, or the one after its last.
        TVintage vintage = BlankVintage();
        if (wine.nbVintages > 0 && wine.wIDVintages > 0) {
            bool accepted = false;
            for (int k = 0; k <= wine.nbVintages && !accepted; ++k) {
                vintage = RefVintageEntry(wine.wIDVintages, k);
                accepted = query.Vintage.iVintage == kNoYear || vintage.iVintage == query.Vintage.iVintage;
            }
            if (!accepted) continue;
        } else if (query.Vintage.iVintage != kNoYear) {
            continue;
        }
        ID2Record(found, i, 0);
        // ID2Record has put in the vintage it picks without a year; the one that met the query
        // replaces it.
        found.WineData.Vintage = vintage;
        return i;
    }
    return 0;
}

// Finds the record's wine and writes its consensus, vintage and variety into the record. Each way
// of matching is tried only when those before it found nothing or a wine without a consensus.
// Returns the wine number, or -1 with the consensus text cleared.
int RefConsensusIndexOfVRLIDorBarcode(TCellar &record)
{
    LogTrace(QStringLiteral("> RefConsensusIndexOfVRLIDorBarcode"));
    // The query: the record's names, colour and vintage, without its region and reference ids.
    TWineFilter query = BlankWineFilter();
    query.Text = record.WineData.Text;
    query.Text.sRegion.clear();
    query.Wine.bRedOrWhite = record.WineData.Wine.bRedOrWhite;
    query.Vintage = record.WineData.Vintage;
    int found = -1;
    quint32 consensus = 0;
    TCellar t;
    auto accept = [&] {
        // The reference's spelling of the variety replaces the record's, so that the later
        // searches go by it. It stays in the record even if this match is given up afterwards.
        query.Text.sVariety = t.WineData.Text.sVariety;
        record.WineData.Text.sVariety = t.WineData.Text.sVariety;
        query.Text.sRegion.clear();
        consensus = RefWineGetConsensusID(t.WineData.Wine);
    };
    // An id or barcode can lead to a wine of another winery than the record names; such a match is
    // dropped, so that the next way is tried.
    auto acceptSameWinery = [&] {
        ID2Record(t, found, 0);
        if (t.WineData.Text.sWinery != record.WineData.Text.sWinery)
            found = -1;
        else
            accept();
    };

    const quint32 brosk = RefWineGetBroskID(record.WineData.Wine);
    if (brosk != 0) found = RefIndexOfBroskID(brosk);
    if (found < 0 && record.WineData.Wine.iVRLWineID != 0) found = RefIndexOfVRLID(record.WineData.Wine.iVRLWineID);
    LogTrace(QStringLiteral("  RefIndexOfVRLID ") + QString::number(found));
    if (found > 0) {
        LogTrace(QStringLiteral("  ID2Record"));
        acceptSameWinery();
    }
    if (found < 0 || consensus == 0) {
        if (!record.CellarData.sBarcode.isEmpty()) found = RefIndexOfBarcode(record.CellarData.sBarcode);
        LogTrace(QStringLiteral("  RefIndexOfBarcode ") + QString::number(found));
        if (found > 0) acceptSameWinery();
    }
    if (found < 0 || consensus == 0) {
        LogTrace(QStringLiteral("  RefIndexOfFuzzy ----"));
        // This overwrites the earlier result, so a wine found by id or barcode but lacking a
        // consensus is given up if the names find nothing.
        found = RefIndexOfFuzzy(record);
        LogTrace(QStringLiteral("  RefIndexOfFuzzy ") + QString::number(found));
        if (found > 0) {
            ID2Record(t, found, 0);
            accept();
        }
    }

    const int saved = found;
    query.Vintage.iBest = kNoYear;
    query.Vintage.iVR = 0;
    query.Vintage.iAlcohol10 = 0;
    query.Vintage.iAvgRatingMarkV = 0;
    int exact = RefFindWineExact(query, t);
    LogTrace(QStringLiteral("  AccessExact ") + QString::number(exact));
    if (exact != 0) record.WineData.Vintage = t.WineData.Vintage;
    // RefFindWineExact has refilled t, so a consensus of the exactly matched wine goes before the
    // one accepted earlier.
    if (RefWineGetConsensusID(t.WineData.Wine) != 0) consensus = RefWineGetConsensusID(t.WineData.Wine);
    // The exact search can fail on the year alone; the wine found before then still counts, and
    // the record keeps its own vintage.
    if (exact == 0 && saved > 0) exact = saved;

    int result = -1;
    if (exact > 0) {
        RefWineSetConsensusID(record.WineData.Wine, consensus);
        record.CellarData.sVRLConsensus = listItem(RefConsensus().StringList(), int(consensus));
        result = exact;
    } else {
        record.CellarData.sVRLConsensus.clear();
    }
    LogTrace(QStringLiteral("< RefConsensusIndexOfVRLIDorBarcode"));
    return result;
}

// Joins winery, label, variety, barcodes and region with blanks, as plain text to search in. A
// number out of range gives an empty text.
QString RefWineSearchText(int index)
{
    if (index < 0 || index > wineCount()) return QString();
    const TWine &wine = RefDb()._amWine[std::size_t(index)];
    // Id 0 is the blank entry; skipping it avoids a stray blank in the text.
    auto named = [](const QStringList &list, int id) { return id != 0 && id < list.size(); };
    QString text = listItem(RefData().sWineryName(), wine.wIDWinery);
    const QStringList &labels = RefDb().RefLabels;
    if (named(labels, wine.wIDLabel)) text += QLatin1Char(' ') + labels.at(wine.wIDLabel);
    const QStringList &varieties = RefVarieties().StringList();
    if (named(varieties, wine.wIDVariety)) text += QLatin1Char(' ') + varieties.at(wine.wIDVariety);
    const QStringList &barcodes = RefBarcodes().StringList();
    if (named(barcodes, wine.wIDBarcode)) text += QLatin1Char(' ') + barcodes.at(wine.wIDBarcode);
    const QStringList &regions = RefRegions().StringList();
    const int region = RefWineryRegionIndex(wine.wIDWinery);
    if (region > 0 && region < regions.size()) text += QLatin1Char(' ') + regions.at(region);
    StrDecodeEntities(text);
    return text;
}

QString RefColourLetter(int bits)
{
    if (bits == 0 || bits == kColourAll) return QStringLiteral("?");
    // The order decides when several bits are set: red and sparkling together give "R".
    static const std::pair<int, const char *> order[] = {
        {kColourRed, "R"}, {kColourWhite, "W"}, {kColourBlush, "B"}, {kColourSparkling, "S"}, {kColourFortified, "F"}};
    for (const auto &[bit, letter] : order)
        if (bits & bit) return QString::fromLatin1(letter);
    return QStringLiteral("?");
}

// The base class answers as if no wine were ever found: names stay untouched, records are blank,
// and the indexes are the same -1 or 0 that the real functions give for a miss.
void RefMatchServices::RefNormaliseWineNames(TCellar &, bool) {}

int RefMatchServices::RefConsensusIndexOfVRLIDorBarcode(TCellar &)
{
    return -1;
}

TCellar RefMatchServices::RefRecordOfBroskID(quint32, int)
{
    return BlankCellarRecord();
}

int RefMatchServices::RefIndexOfBarcode(const QString &)
{
    return -1;
}

int RefMatchServices::RefIndexOfVRLID(qint32)
{
    return -1;
}

int RefMatchServices::RefIndexOfWineNames(const QString &, const QString &, const QString &)
{
    return 0;
}

// TRefMatch answers from the loaded database. The :: picks the free function, as the bare name
// would call the method again.
void TRefMatch::RefNormaliseWineNames(TCellar &record, bool full)
{
    ::RefNormaliseWineNames(record, full);
}

int TRefMatch::RefConsensusIndexOfVRLIDorBarcode(TCellar &record)
{
    return ::RefConsensusIndexOfVRLIDorBarcode(record);
}

TCellar TRefMatch::RefRecordOfBroskID(quint32 id, int year)
{
    TCellar record;
    ::RefRecordOfBroskID(record, id, year);
    return record;
}

int TRefMatch::RefIndexOfBarcode(const QString &barcode)
{
    return ::RefIndexOfBarcode(barcode);
}

int TRefMatch::RefIndexOfVRLID(qint32 vrlId)
{
    // The id is widened to 64 bits with its sign, so a negative one is refused and gives -1.
    return ::RefIndexOfVRLID(vrlId);
}

int TRefMatch::RefIndexOfWineNames(const QString &winery, const QString &label, const QString &variety)
{
    return ::RefIndexOfWineNames(winery, label, variety);
}

void RefInstallMatch()
{
    // Static, because the seam is given its address and the object has to outlive this call.
    static TRefMatch match;
    TRefMatchSeam::Install(&match);
}
