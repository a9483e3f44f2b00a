// The store's wine search over the reference wines of the loaded country, through the reference's finder.
#include "MiniReference.h"
#include "RefDataTest.h"

#include "foundation/Country.h"
#include "foundation/StrListFile.h"
#include "reference/RefFind.h"
#include "reference/RefMatch.h"
#include "store/IOCellarFind.h"

#include <set>

namespace
{

// Years are stored as a signed byte counted from 2000, so 2015 becomes 15 and a peak of 2025
// becomes 25. A peak of 0 must turn into kNoYear, because 0 - 2000 does not fit in the byte. Years
// passed here have to lie between 1872 and 2127.
TVintage4 FindEntry(int year, int best, int merit)
{
    return TVintage4{qint8(year - 2000), qint8(best ? best - 2000 : kNoYear), qint8(merit), 0};
}

// Goes through the store's own year text, so expected years are compared as text and a vintage
// without a year reads as an empty string.
QString Year(qint8 yearByte)
{
    return IOCellarYearText(yearByte);
}

// The finder, with every wine index the search asked it for.
class WatchedFind : public TRefFind
{
public:
    // An ordered set: its first and last elements are the lowest and highest index asked for, and
    // repeated requests leave one entry.
    std::set<int> asked;
    // Notes the index before passing the call on unchanged, so watching the finder does not alter
    // what a search finds.
    TCellar ID2Record(int index, int year) override
    {
        asked.insert(index);
        return TRefFind::ID2Record(index, year);
    }
};

// Six wines over four initials: Acacia Ridge 1 to 3 (a run, a run with a negative merit, none), Banksia
// Hill 4, a winery whose stored name holds a reference 5, Zeta Wines 6 (the last wine).
class RefFindTest : public RefDataTest
{
protected:
    // The names come first because each wine refers to them by the number that adding them
    // returned. The wines come next, then the reference is installed, and the finder last. The
    // tests below rely on the order of the wines, since a wine's position is the index a search
    // returns.
    void SetUp() override
    {
        RefDataTest::SetUp();
        const int acacia = ref.winery(QStringLiteral("Acacia Ridge"));
        const int banksia = ref.winery(QStringLiteral("Banksia Hill"));
        // The name is stored in escaped form while the tests ask for it as typed, so a search that
        // compared the two texts directly would miss wine 5.
        const int elan = ref.winery(StrEscapeIfNeeded(QStringLiteral("Domaine \u00C9lan")));
        const int zeta = ref.winery(QStringLiteral("Zeta Wines"));
        const int reserve = MiniReference::add(ref.labels, QStringLiteral("Reserve"));
        const int oldVine = MiniReference::add(ref.labels, QStringLiteral("Old Vine"));
        const int shiraz = MiniReference::add(ref.varieties, QStringLiteral("Shiraz"));
        const int chardonnay = MiniReference::add(ref.varieties, QStringLiteral("Chardonnay"));
        ref.barcodes << QStringLiteral("9312345000017") << QStringLiteral("0555,9399") << QStringLiteral("77");
        // The middle entry, 2016, has neither peak nor merit. It lies between two complete
        // entries, so the tests can tell whether its values are derived from the entry before it
        // or the one after.
        ref.wine({acacia,
                  reserve,
                  shiraz,
                  1,
                  101,
                  0,
                  0,
                  kColourRed,
                  {FindEntry(2015, 2025, 90), FindEntry(2016, 0, 0), FindEntry(2017, 2030, 92)},
                  20});
        ref.wine({acacia,
                  oldVine,
                  shiraz,
                  2,
                  102,
                  0,
                  0,
                  kColourRed,
                  {FindEntry(2018, 2028, -5), FindEntry(2019, 2029, 91)}});
        ref.wine({acacia, 0, shiraz, 0, 103, 0, 0, kColourRed, {}});
        ref.wine({banksia, reserve, chardonnay, 0, 104, 0, 0, kColourWhite, {FindEntry(2020, 2024, 85)}});
        ref.wine({elan, 0, chardonnay, 0, 105, 0, 0, kColourWhite, {FindEntry(2021, 2026, 88)}});
        ref.wine({zeta, oldVine, shiraz, 3, 106, 0, 0, kColourRed, {FindEntry(2019, 2029, 91)}});
        ref.install();
        RefInstallFind();
    }

    // Starts from a blank filter, so a label or variety left out stays an empty text. The exact
    // search reads the two differently: an empty variety matches any, an empty label matches only
    // a wine without one.
    static TWineFilter Query(const QString &winery, const QString &label = QString(),
                             const QString &variety = QString())
    {
        TWineFilter q = BlankWineFilter();
        q.Text = {winery, label, variety, QString()};
        return q;
    }

    // Every match of a search without callback, stepping with the previous result, and the years found.
    static QList<int> StepThrough(TWineFilter q, QStringList *years = nullptr)
    {
        // Each call gets the index of the previous match and the same record, which is not cleared
        // in between. An index may come back several times, once per vintage. The limit of 20 ends
        // the loop even if the search never returned 0, so a stepping error shows as a wrong list
        // and not as a hanging test.
        QList<int> indices;
        TCellar found;
        int index = 0;
        while ((index = IOCellarFindNextMatch(QString(), found, nullptr, q, index, kFindToEnd, 0, kFindReference)) !=
                   0 &&
               indices.size() < 20) {
            indices << index;
            if (years) *years << Year(found.WineData.Vintage.iVintage);
        }
        return indices;
    }

    // Must equal the number of wines added in SetUp; it serves both as the index of the last wine
    // and as the upper limit of every valid index.
    static constexpr int kWines = 6;
    MiniReference ref;
};

TEST_F(RefFindTest, TheExactSearchFindsAReferenceWineByItsNames)
{
    const struct {
        const char *what;
        QString winery, label, variety;
        int expected;
    } cases[] = {
        {"names in another letter case", "acacia ridge", "OLD VINE", "shiraz", 2},
        {"no variety asked: any", "Acacia Ridge", "Reserve", "", 1},
        {"no label asked: only a wine without label", "Acacia Ridge", "", "Shiraz", 3},
        {"a typed name the reference stores with a reference", "Domaine \u00C9lan", "", "", 5},
        {"the last wine", "Zeta Wines", "Old Vine", "Shiraz", kWines},
        {"a label of another winery", "Banksia Hill", "Old Vine", "", 0},
        {"a label the reference does not list", "Acacia Ridge", "Grand", "", 0},
        {"a variety the reference does not list", "Acacia Ridge", "Reserve", "Merlot", 0},
        {"a winery the reference does not list", "Nobody", "", "", 0},
        {"part of a winery's name", "Acacia", "Reserve", "", 0},
    };
    for (const auto &c : cases) {
        TWineFilter q = Query(c.winery, c.label, c.variety);
        TCellar found;
        EXPECT_EQ(IOCellarFindWine(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindReference), c.expected)
            << c.what;
        if (c.expected == 0) {
            // A search without a result has to leave the record blank, with no remains of wines it
            // looked at on the way.
            EXPECT_EQ(found, BlankCellarRecord()) << c.what;
        } else {
            EXPECT_EQ(found.CellarData.sCountry, ref.code) << c.what;
            // SetUp gives the wines the ids 101 to 106, so wine 2 must read AU102. Joining the
            // digits this way works only while the indices have one digit.
            EXPECT_EQ(RefBroskIDText(found), QStringLiteral("AU10") + QString::number(c.expected)) << c.what;
        }
    }
}

// Each reference wine comes back once per vintage of its run, with that vintage's peak and merit.
TEST_F(RefFindTest, SteppingGoesThroughEveryVintageOfEachWine)
{
    QStringList years;
    // Wine 1 has three vintages and wine 2 has two, while wine 3 has no run and still comes back
    // once, with an empty year. The negative merit of the 2018 entry does not remove it from the
    // sequence.
    EXPECT_EQ(StepThrough(Query(QStringLiteral("Acacia Ridge")), &years), (QList<int>{1, 1, 1, 2, 2, 3}));
    EXPECT_EQ(years, (QStringList{"2015", "2016", "2017", "2018", "2019", QString()}));

    // The 2015 entry peaks ten years later, so 2016, which has no peak of its own, gets 2026 and
    // takes over merit 90. One step past the run, k = 3 adds a year to both values of 2017: 2018
    // with peak 2031, and merit stays 92.
    const struct {
        const char *what;
        int k, year, best, merit;
    } cases[] = {
        {"a listed vintage", 0, 2015, 2025, 90},
        {"a listed vintage without peak keeps the distance", 1, 2016, 2026, 90},
        {"the last listed vintage", 2, 2017, 2030, 92},
        {"the year after the last, extrapolated", 3, 2018, 2031, 92},
    };
    TRefFind finder;
    const TWine &wine = RefDb()._amWine[1];
    for (const auto &c : cases) {
        const TVintage v = finder.RefVintageOf(wine, c.k);
        EXPECT_EQ(Year(v.iVintage), QString::number(c.year)) << c.what;
        EXPECT_EQ(Year(v.iBest), QString::number(c.best)) << c.what;
        EXPECT_EQ(v.iVR, c.merit) << c.what;
    }
    EXPECT_EQ(finder.RefVintageOf(RefDb()._amWine[2], 0).iVR, 0) << "a negative merit counts as none";
    EXPECT_EQ(finder.RefVintageOf(RefDb()._amWine[3], 0), BlankVintage()) << "a wine without a run";

    TWineFilter asked = Query(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"));
    // Asking for 2016 must select the second entry of the run. The peak 2026 proves it, since 2015
    // would give 2025 and 2017 would give 2030.
    asked.Vintage.iVintage = IOCellarYearToShortInt(2016);
    TCellar found;
    EXPECT_EQ(IOCellarFindNextMatch(QString(), found, nullptr, asked, 0, kFindToEnd, 0, kFindReference), 1);
    EXPECT_EQ(Year(found.WineData.Vintage.iBest), QStringLiteral("2026"));
}

// The search starts at the winery, at a winery containing the text, or at the first wine of a label
// of that name; each start must not pass over the wine sought.
TEST_F(RefFindTest, TheSearchStartsAtTheWineryOrLabelNamed)
{
    // Old Vine is the label of wines 2 and 6, so the search has to start at the lower one. The
    // text "ridge" is found inside a winery name and without regard to letter case.
    const struct {
        const char *what;
        QString winery;
        int first;
    } cases[] = {
        {"a winery", "Banksia Hill", 4},
        {"part of a winery's name", "ridge", 1},
        {"a label name in the winery's place", "Old Vine", 2},
        {"part of a label name", "Old V", 2},
        {"a name the reference does not know", "Nobody", 0},
    };
    for (const auto &c : cases) {
        TWineFilter q = Query(c.winery);
        TCellar found;
        EXPECT_EQ(IOCellarFindNextMatch(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindReference), c.first)
            << c.what;
    }
    TWineFilter byId = Query(QStringLiteral("Acacia Ridge"));
    // Id 103 belongs to wine 3, so wines 1 and 2 are passed over although their winery matches
    // too.
    RefWineSetBroskID(byId.Wine, 103);
    EXPECT_EQ(StepThrough(byId), (QList<int>{3})) << "an own id starts at its wine";
}

TEST_F(RefFindTest, AReferenceWineIsFoundByAnyOfItsBarcodes)
{
    // Leading zeros are ignored on both sides: 555 finds the stored 0555, and 0077 finds the
    // stored 77. What remains must be a whole code, so 99 does not match 9399.
    const struct {
        const char *what, *barcode;
        int expected;
    } cases[] = {
        {"the first barcode of a list", "0555", 2},
        {"leading zeros ignored", "555", 2},
        {"the second barcode of a list", "9399", 2},
        {"zeros the reference lacks", "0077", kWines},
        {"a part of a barcode", "99", 0},
        {"no barcode of any wine", "4711", 0},
    };
    for (const auto &c : cases) {
        TWineFilter q = BlankWineFilter();
        q.CellarData.sBarcode = QString::fromLatin1(c.barcode);
        TCellar found;
        EXPECT_EQ(IOCellarFindWineByBarcode(QString(), found, q, 1, kFindReference), c.expected) << c.what;
        if (c.expected != 0) {
            // The record carries the barcode as it was asked for, not the stored line: asking for
            // 555 gives 555 and not "0555,9399".
            EXPECT_EQ(found.CellarData.sBarcode, QString::fromLatin1(c.barcode)) << c.what;
        }
    }

    // The scanned record knows winery and label but no variety. The look-up fills the same record
    // in place, which is why Shiraz appears in it afterwards.
    TCellar scanned = BlankCellarRecord();
    scanned.WineData.Text = {QStringLiteral("Acacia Ridge"), QStringLiteral("Old Vine"), QString(), QString()};
    EXPECT_EQ(IOCellarRefFindForRecord(QString(), scanned, QStringLiteral("9399")), 2);
    EXPECT_EQ(scanned.CellarData.sBarcode, QStringLiteral("9399"));
    EXPECT_EQ(scanned.WineData.Text.sVariety, QStringLiteral("Shiraz"));
}

// The letter ranges are widened by one wine at each end; no search asks for a wine outside 1..N.
TEST_F(RefFindTest, LetterRangesStayInsideTheReferenceWines)
{
    WatchedFind finder;
    // Puts the watching finder in place for this test. It is declared after the finder, so it is
    // destroyed first and the seam does not keep a pointer to a finder that is gone.
    TRefFindSeam::Scoped scoped(&finder);
    // The A wines are 1 to 3, which widens to 0 and 4. Zeta Wines has only wine 6, so its range
    // starts at 5, and its end stays at 6 because there is no wine 7. The lower bound may be 0,
    // although no wine has that index.
    const struct {
        const char *what;
        QString winery;
        int first, last;
    } ranges[] = {
        {"the first letter", "Acacia Ridge", 0, 4},
        {"the last letter, in lower case", "zeta wines", kWines - 1, kWines},
        {"a digit counts as A", "9 Lives", 0, 4},
        {"no winery: all wines", "", 0, kWines},
    };
    for (const auto &c : ranges) {
        EXPECT_EQ(finder.RefFirstIndexOfLetter(c.winery), c.first) << c.what;
        EXPECT_EQ(finder.RefLastIndexOfLetter(c.winery), c.last) << c.what;
    }

    // The two wineries lie at opposite ends of the list: Z tries the upper limit, and A the lower
    // one, where the range begins at 0. Both the stepping and the exact search are run.
    for (const QString &winery : {QStringLiteral("Zeta Wines"), QStringLiteral("Acacia Ridge")}) {
        StepThrough(Query(winery));
        TWineFilter q = Query(winery);
        TCellar found;
        IOCellarFindWine(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindReference);
    }
    // An empty set would make the two dereferences below undefined, and it would also mean that
    // the searches never went through the watched finder.
    ASSERT_FALSE(finder.asked.empty());
    EXPECT_GE(*finder.asked.begin(), 1);
    EXPECT_LE(*finder.asked.rbegin(), kWines);
    EXPECT_EQ(finder.RefWineCount(), kWines);
}

// Reference values are the built-in estimate times the exchange rate of the reference country.
TEST_F(RefFindTest, ReferenceValuesTakeTheCountrysExchangeRate)
{
    auto valueFound = [] {
        TWineFilter q = Query(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"));
        TCellar found;
        IOCellarFindWine(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindReference);
        return double(found.WineData.Wine.rValue);
    };
    // The value must be above zero, or the comparison below would hold for any rate.
    const double plain = valueFound();
    ASSERT_GT(plain, 0.0);
    // The rate is changed after the data was loaded and without loading it again, so it has to be
    // applied when a wine is found.
    CountryState().InitExchangeRate = 0.75;
    EXPECT_NEAR(valueFound(), plain * 0.75, plain * 1e-4);
}

TEST_F(RefFindTest, TheUnitStartGivesTheStoreTheReferenceWines)
{
    // Takes away the finder that SetUp installed. The reference data stays loaded, so the 0 below
    // is due to the missing finder alone.
    TRefFindSeam::Install(nullptr);
    TWineFilter q = Query(QStringLiteral("Zeta Wines"), QStringLiteral("Old Vine"));
    TCellar found;
    EXPECT_EQ(IOCellarFindWine(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindReference), 0)
        << "the store's default has no wines";
    // Has to install the finder again by itself; the same query then reaches the last wine.
    RefUnitInit();
    EXPECT_EQ(IOCellarFindWine(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindReference), kWines);
}

} // namespace
