/*
 * Checks the searches that walk the open cellar, its log and the reference wines, using small
 * cellars written to a file and opened, or a fake reference list. A search takes a start index and
 * returns the index of the next match, or 0 when nothing is left, and it puts the match in the
 * caller's buffer. Passing the result back as the next start continues the walk; passing a
 * callback makes one call report several matches through that same buffer. Totals, statistics
 * count, stop flag, access order and settings live outside the calls, so the order in which a test
 * sets and reads them matters.
 */
#include "CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "reference/RefValue.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarSort.h"

#include <vector>

namespace
{

// A wine of the open cellar as a test builds it: names, stock and the cellar fields a finder looks at.
struct TStoredWine {
    // Every argument but the winery has a default, so a test spells out only the fields it is
    // about: {"Alpha"} is a wine labelled "Label" with 6 bottles and no barcode, tags, price or
    // date. Results that count bottles depend on that default of 6.
    TStoredWine(const char *winery_, const char *label_ = "Label", int stock_ = 6, const char *barcode_ = "",
                const char *tags_ = "", float price_ = 0.0f, const char *modified_ = "")
        : winery(QString::fromLatin1(winery_)), label(QString::fromLatin1(label_)), stock(stock_),
          barcode(QString::fromLatin1(barcode_)), tags(QString::fromLatin1(tags_)), price(price_),
          modified(QString::fromLatin1(modified_))
    {
    }
    QString winery;
    QString label;
    int stock;
    QString barcode;
    QString tags;
    float price;
    QString modified;
};

class IOCellarFindTest : public CellarLifeTest
{
protected:
    // Writes the wines to a cellar file and opens it. Rows count from 1 in list order, which is
    // why the tests can name expected rows as plain numbers. A failed assertion here leaves only
    // this helper, not the test that called it.
    void open(const std::vector<TStoredWine> &wines)
    {
        QStringList lines;
        int row = 0;
        for (const TStoredWine &w : wines) {
            TCellar r = wine(w.winery, w.label, QStringLiteral("Shiraz"), w.stock);
            TCellarData &c = r.CellarData;
            c.sBarcode = w.barcode;
            c.sTagCSV = w.tags;
            c.rPrice = w.price;
            c.sModified = w.modified;
            lines << line(r, ++row);
        }
        const QString path = writeCellarFile(QStringLiteral("find.clr"), lines);
        // The log file is created for the same path before the cellar is opened.
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }
    // Starts from the blank filter, so a test sets only the fields that should narrow the search;
    // left as it is, it matches every row.
    static TWineFilter query() { return BlankWineFilter(); }
    // Every row the search steps through, each result passed back as the next start.
    static QList<int> stepThrough(TWineFilter q)
    {
        // The query arrives by value because a search may write into the one it is given, as the
        // statistics search does; the caller's copy stays fit for another run.
        QList<int> rows;
        TCellar found;
        int row = 0;
        while ((row = IOCellarFindNextMatch(QString(), found, nullptr, q, row, kFindToEnd, 0, kFindCellar)) != 0) {
            // The returned row and the record in the buffer must name the same wine, also when an
            // access order makes the rows come out of sequence.
            EXPECT_EQ(found.wID, row);
            rows << row;
            // Ends the loop if a search keeps returning rows without reaching 0. The cellars here
            // hold at most five wines, so a longer list can only come from a search that repeats
            // itself, and the comparison in the test then fails instead of hanging.
            if (rows.size() > 20) break;
        }
        return rows;
    }
};

// Leading zeros are ignored in both the stored and the asked code, and each entry of a
// comma-separated list counts: "789" finds "555,00789". The rest must match whole, so "23456"
// finds nothing although two stored codes end in it.
TEST_F(IOCellarFindTest, BarcodesMatchWithLeadingZerosOnEitherSide)
{
    open({{"Alpha", "A", 6, "000123456"}, {"Beta", "B", 6, "555,00789"}, {"Gamma", "C", 6, "9123456"}});
    struct Case {
        const char *asked;
        int row;
    } cases[] = {{"123456", 1}, {"0123456", 1}, {"789", 2}, {"000789", 2}, {"9123456", 3}, {"23456", 0}};
    for (const Case &c : cases) {
        TWineFilter q = query();
        q.CellarData.sBarcode = QString::fromLatin1(c.asked);
        TCellar found;
        EXPECT_EQ(IOCellarFindWineByBarcode(QString(), found, q, 0, kFindCellar), c.row) << c.asked;
        if (c.row != 0) {
            // A hit leaves the barcode as it was asked, not as it is stored: asking "789" gives
            // back "789", neither "00789" nor the whole list.
            EXPECT_EQ(found.CellarData.sBarcode, QString::fromLatin1(c.asked));
        }
    }
}

// A scanned barcode: the open cellar first, then the alternate cellar's file; the open cellar stays open.
TEST_F(IOCellarFindTest, LookupTakesTheOpenCellarThenTheAlternateCellar)
{
    TCellar other = wine(QStringLiteral("Omega"), QStringLiteral("Far"), QStringLiteral("Merlot"));
    other.CellarData.sBarcode = QStringLiteral("0777");
    // Both cellars hold their wine in row 1, so the returned row cannot tell them apart; the
    // winery in the buffer does. The stored "0777" also shows that the alternate cellar is
    // searched with leading zeros ignored.
    IniProgram().AlternateCellar = writeCellarFile(QStringLiteral("other.clr"), {line(other, 1)});
    open({{"Alpha", "A", 6, "000123"}});
    const QString opened = IOCellarFileName();

    TCellar found;
    EXPECT_EQ(IOCellarLookupBarcode(QString(), found, QStringLiteral("123")), 1);
    EXPECT_EQ(found.WineData.Text.sWinery, QStringLiteral("Alpha"));
    EXPECT_EQ(IOCellarLookupBarcode(QString(), found, QStringLiteral("777")), 1);
    EXPECT_EQ(found.WineData.Text.sWinery, QStringLiteral("Omega"));
    EXPECT_EQ(IOCellarLookupBarcode(QString(), found, QStringLiteral("999")), 0);
    EXPECT_EQ(IOCellarFileName(), opened);
}

// The bottle is the position of the tag in the wine's list, counted from 0: "42" matches "0042",
// the second entry of "0041,0042", and gives bottle 1. Unlike the barcode search, this one returns
// the stored spelling. "4" finds nothing, because part of a tag is no match.
TEST_F(IOCellarFindTest, TagsMatchWithLeadingZerosAndGiveTheBottle)
{
    open({{"Alpha", "A", 2, "", "0041,0042"}, {"Beta", "B", 3, "", "7,043,0044"}});
    struct Case {
        const char *asked;
        int row;
        const char *tag;
        int bottle;
    } cases[] = {
        {"42", 1, "0042", 1}, {"0041", 1, "0041", 0}, {"00043", 2, "043", 1}, {"7", 2, "7", 0}, {"4", 0, "", 0}};
    for (const Case &c : cases) {
        TWineFilter q = query();
        q.CellarData.sTag = QString::fromLatin1(c.asked);
        TCellar found;
        EXPECT_EQ(IOCellarFindWineByTag(found, q, 0, kFindCellar), c.row) << c.asked;
        // After a miss there is no tag or bottle to compare, so only the returned row is checked.
        if (c.row == 0) continue;
        EXPECT_EQ(found.CellarData.sTag, QString::fromLatin1(c.tag)) << c.asked;
        EXPECT_EQ(found.CellarData.iAccessBottleIndex, c.bottle) << c.asked;
    }
}

// Stock, price and date tests of a query, each on its own over the same cellar.
TEST_F(IOCellarFindTest, ExampleFieldsOfTheQuerySelectTheRecords)
{
    // The values sit on both sides of each limit. A price of 12 accepts 10 and 14 but not 9, and
    // 13 no longer accepts 10; Gamma's price of 0 passes both. The date tests leave out the day
    // itself, so Beta, modified on 05 Mar, is in neither result.
    open({{"Alpha", "A", -1, "", "", 10.0f, "04 Mar 2021"},
          {"Beta", "B", 2, "", "", 14.0f, "05 Mar 2021"},
          {"Gamma", "C", 1, "", "", 0.0f, "06 Mar 2021"},
          {"Delta", "D", 5, "777", "", 9.0f, "01 Jan 2020"}});
    struct Case {
        const char *what;
        std::function<void(TWineFilter &)> set;
        QList<int> rows;
    } cases[] = {
        {"negative stock", [](TWineFilter &q) { q.CellarData.nwQty = -1; }, {1}},
        {"at least 2", [](TWineFilter &q) { q.CellarData.nwQty = 2; }, {2, 4}},
        {"price 12", [](TWineFilter &q) { q.CellarData.rPrice = 12.0f; }, {1, 2, 3}},
        {"price 13", [](TWineFilter &q) { q.CellarData.rPrice = 13.0f; }, {2, 3}},
        {"modified before 5 Mar",
         [](TWineFilter &q) {
             q.CellarData.bAccessControl = 1;
             q.CellarData.sModified = QStringLiteral("05 Mar 2021");
         },
         {1, 4}},
        {"modified after 5 Mar",
         [](TWineFilter &q) {
             q.CellarData.bAccessControl = 2;
             q.CellarData.sModified = QStringLiteral("05 Mar 2021");
         },
         {3}},
        {"barcode alone", [](TWineFilter &q) { q.CellarData.sBarcode = QStringLiteral("77"); }, {4}},
        {"barcode beside a winery",
         [](TWineFilter &q) {
             // Beside a winery the barcode no longer narrows the search: "a" occurs in all four
             // names, and all four rows come back although only Delta has a barcode. On its own,
             // "77" selects Delta by a part of "777", which the lookup by whole barcode would not
             // do.
             q.CellarData.sBarcode = QStringLiteral("77");
             q.Text.sWinery = QStringLiteral("a");
         },
         {1, 2, 3, 4}},
        {"winery in any case", [](TWineFilter &q) { q.Text.sWinery = QStringLiteral("ALP"); }, {1}},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh query, so a field set by one cannot narrow the next.
        TWineFilter q = query();
        c.set(q);
        EXPECT_EQ(stepThrough(q), c.rows) << c.what;
    }
}

// A record written but not yet turned into its line is found by what it holds now, not by its old line.
TEST_F(IOCellarFindTest, TheLastWriteIsFoundBeforeItReachesItsLine)
{
    open({{"Alpha"}, {"Beta"}});
    TCellar r;
    IOCellarReadRecord(QString(), r, 2);
    r.WineData.Text.sWinery = QStringLiteral("Zeta");
    IOCellarWriteRecord(QString(), r, 2, true, true);
    // The rest of the test means something only while row 2 is still pending; had the write
    // already reached its line, both searches would pass without looking at the pending record.
    ASSERT_EQ(IOCellarPendingRow(), 2);
    TWineFilter q = query();
    q.Text.sWinery = QStringLiteral("zET");
    EXPECT_EQ(stepThrough(q), QList<int>{2});
    q.Text.sWinery = QStringLiteral("Beta");
    EXPECT_EQ(stepThrough(q), QList<int>{});
}

// Only rows 3 and 4 match: row 1 has a label where the query has none, and "Alpha Hills" merely
// begins with the name. Letter case does not count, so "alpha" is a match too. The start row
// itself is skipped, which is why starting at 3 gives 4, and starting at 4 gives 0 and a blanked
// buffer.
TEST_F(IOCellarFindTest, FindWineTakesOnlyTheExactNamesAndVintage)
{
    open({{"Alpha", "Reserve"}, {"Alpha Hills", ""}, {"Alpha", ""}, {"alpha", ""}});
    TWineFilter q = query();
    q.Text.sWinery = QStringLiteral("Alpha");
    q.Vintage.iVintage = IOCellarYearToShortInt(2015);
    TCellar found;
    EXPECT_EQ(IOCellarFindWine(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindCellar), 3);
    EXPECT_EQ(IOCellarFindWine(QString(), found, nullptr, q, 3, kFindToEnd, 0, kFindCellar), 4);
    EXPECT_EQ(IOCellarFindWine(QString(), found, nullptr, q, 4, kFindToEnd, 0, kFindCellar), 0);
    EXPECT_EQ(found, BlankCellarRecord());

    // The names still match rows 3 and 4, so the changed year alone must turn them away.
    q.Vintage.iVintage = IOCellarYearToShortInt(2016);
    EXPECT_EQ(IOCellarFindWine(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindCellar), 0);
}

TEST_F(IOCellarFindTest, CallbackReportsAtMostTheMaximumAndCountsThem)
{
    open({{"A1"}, {"A2"}, {"A3"}, {"A4"}, {"A5"}});
    TWineFilter q = query();
    q.Text.sWinery = QStringLiteral("A");
    TCellar found;
    QList<int> seen;
    IOCellarFindTotals() = TFindTotals{true, 0, 0, 0.0};
    // All five wines match, but the limit of 3 ends the reports after row 3, and the call returns
    // the last row reported. The callback takes no argument: it reads the buffer, which is filled
    // before each report.
    const int last = IOCellarFindNextMatch(
        QString(), found, [&] { seen << found.wID; }, q, 0, 3, 0, kFindCellar);
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    EXPECT_EQ(last, 3);
    EXPECT_EQ(IOCellarFindTotals().bottles, 24);
}

// The counted value is each wine's estimate times its own stock, so wines of different stock weigh apart.
TEST_F(IOCellarFindTest, CountedSearchValuesEachWineAtItsStockTimesItsEstimate)
{
    // The cellar is built by hand because the wines need an estimated value, a field that the
    // shared helper does not set.
    QStringList lines;
    const struct {
        const char *winery;
        int stock;
        float value;
    } wines[] = {{"Alpha", 2, 20.0f}, {"Another", 3, 50.0f}};
    for (const auto &w : wines) {
        TCellar r = wine(QString::fromLatin1(w.winery), QStringLiteral("Label"), QStringLiteral("Shiraz"), w.stock);
        r.WineData.Wine.rValue = w.value;
        lines << line(r, int(lines.size()) + 1);
    }
    const QString path = writeCellarFile(QStringLiteral("find.clr"), lines);
    LogCreateLogfile(path);
    ASSERT_TRUE(CellarUserOpenCellar(path));

    TWineFilter q = query();
    q.Text.sWinery = QStringLiteral("A");
    TCellar found;
    QList<double> estimates;
    double expected = 0;
    // The totals lie outside the search call, so they are set to zero first; otherwise the sums
    // could include an earlier search.
    IOCellarFindTotals() = TFindTotals{true, 0, 0, 0.0};
    IOCellarFindNextMatch(
        QString(), found,
        [&] {
            // The expected sum is built from the same estimate function, one wine at a time, while
            // the buffer holds that wine. This keeps the test independent of the actual size of
            // the estimates.
            const double e =
                RefEstimateWineValue(found.WineData.Wine, found.WineData.Vintage, IniCellar().ValueFactors, true);
            estimates << e;
            expected += found.CellarData.nwQty * e;
        },
        q, 0, kFindToEnd, 0, kFindCellar);
    // These checks keep the final comparison meaningful: both wines were reported, the first
    // estimate is above zero, and the two differ. With equal estimates, a total that applied one
    // wine's estimate to all 5 bottles would pass as well.
    ASSERT_EQ(estimates.size(), 2);
    ASSERT_GT(estimates[0], 0);
    ASSERT_NE(estimates[0], estimates[1]);
    EXPECT_EQ(IOCellarFindTotals().bottles, 5);
    EXPECT_NEAR(IOCellarFindTotals().value, expected, 1e-6);
}

TEST_F(IOCellarFindTest, CallbackReportsOnlyTheAskedVintage)
{
    open({{"A1"}, {"A2"}});
    TCellar other;
    IOCellarReadRecord(QString(), other, 2);
    // Both wineries match "A", so after this change the vintage alone separates row 2 from row 1.
    other.WineData.Vintage.iVintage = IOCellarYearToShortInt(2016);
    IOCellarWriteRecord(QString(), other, 2, true, true);
    TWineFilter q = query();
    q.Text.sWinery = QStringLiteral("A");
    q.Vintage.iVintage = IOCellarYearToShortInt(2016);
    TCellar found;
    QList<int> seen;
    IOCellarFindNextMatch(
        QString(), found, [&] { seen << found.wID; }, q, 0, 10, 0, kFindCellar);
    EXPECT_EQ(seen, QList<int>{2});
}

// Stocks of 2, 9 and 5 give the order 2, 3, 1. The search still takes and returns row numbers, so
// starting from row 3 leads to row 1, the next in access order and not in the file. Sorting this
// way must not mark the cellar as changed.
TEST_F(IOCellarFindTest, AccessOrderByStockDescendingLeadsTheSearchUntilReset)
{
    open({{"A", "L", 2}, {"B", "L", 9}, {"C", "L", 5}});
    const TSortFields byStock{8, -1, -1, -1, -1, -1, -1, -1};
    IOCellarAccessSETSortOrder(QString(), QStringLiteral("D"), byStock);
    EXPECT_EQ(stepThrough(query()), (QList<int>{2, 3, 1}));

    IOCellarBlockResetSortOrder();
    IOCellarAccessResetSortOrder();
    // While resets are blocked, the call above leaves the order by stock in place.
    EXPECT_EQ(stepThrough(query()), (QList<int>{2, 3, 1}));
    IOCellarUnblockResetSortOrder();

    IOCellarAccessResetSortOrder();
    EXPECT_EQ(stepThrough(query()), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(IOCellarIsDirty());
}

// The blank query matches row 1, so the 0 comes from the stop flag alone. The same call succeeds
// once the flag is cleared, and no search may count as running afterwards.
TEST_F(IOCellarFindTest, StopFlagEndsSearchesUntilCleared)
{
    open({{"A"}});
    TCellar found;
    TWineFilter q = query();
    IOCellarSetFindStop(true);
    EXPECT_EQ(IOCellarFindNextMatch(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindCellar), 0);
    IOCellarSetFindStop(false);
    EXPECT_EQ(IOCellarFindNextMatch(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindCellar), 1);
    EXPECT_FALSE(IOCellarFindRunning());
}

TEST_F(IOCellarFindTest, LogLinesAreSearchedLikeRecords)
{
    open({{"Alpha"}});
    for (const char *winery : {"Beta", "Gamma", "Beta"}) {
        TCellar added = wine(QString::fromLatin1(winery), QStringLiteral("Label"), QStringLiteral("Shiraz"), 3);
        ASSERT_GT(IOCellarAddRecord(QString(), added, QStringLiteral("*"), QString()), 0);
    }
    // The added records are committed to the log before the log is searched.
    LogCommit();
    TWineFilter q = query();
    q.Text.sWinery = QStringLiteral("beta");
    TCellar found;
    QStringList wineries;
    int index = 0;
    // The index is a place in the log, passed back like a row number. Both additions of Beta are
    // found, each with its 3 bottles, so equal records are not merged. The size check bounds the
    // loop.
    while ((index = IOCellarFindNextMatch(QString(), found, nullptr, q, index, kFindToEnd, 0, kFindLog)) != 0 &&
           wineries.size() < 10)
        wineries << found.WineData.Text.sWinery + QLatin1Char('/') + QString::number(found.CellarData.nwQty);
    EXPECT_EQ(wineries, (QStringList{"Beta/3", "Beta/3"}));
}

// The result is false when the first text begins with the second, ignoring case: "Alpha" against
// "Alp" is false, while "Ab" against "Abc" is true because the first is shorter. Two empty texts
// give false.
TEST(IOCellarTextShorterOrDiffers, Table)
{
    struct Case {
        const char *first;
        const char *second;
        bool result;
    } cases[] = {{"", "", false},          {"Ab", "Abc", true},     {"ALPHA", "alpha", false},
                 {"Alpha", "Alphb", true}, {"Alpha", "Alp", false}, {"", "A", true}};
    for (const Case &c : cases)
        EXPECT_EQ(IOCellarTextShorterOrDiffers(QString::fromLatin1(c.first), QString::fromLatin1(c.second)), c.result)
            << c.first << " / " << c.second;
}

// Reference wines with five vintages each, from 2010; the first wine's index is its vintage-run start.
class FakeReference : public RefFindServices
{
public:
    // Two wines share a winery, so a search by that name has to go from the last vintage of one
    // wine to the first of the next; the third wine gives a name with a single match.
    QStringList wineries{QStringLiteral("Five"), QStringLiteral("Five"), QStringLiteral("Other")};
    int RefWineCount() override { return int(wineries.size()); }
    TCellar ID2Record(int index, int) override
    {
        TCellar r = BlankCellarRecord();
        // Indices count from 1 and the list from 0. An index outside the list gives an empty
        // winery instead of a failed access.
        r.WineData.Text.sWinery = wineries.value(index - 1);
        r.WineData.Text.sLabel = QStringLiteral("Label %1").arg(index);
        r.WineData.Wine.nbVintages = 5;
        r.WineData.Wine.wIDVintages = index;
        return r;
    }
    TVintage RefVintageOf(const TWine &, int k) override
    {
        TVintage v = BlankVintage();
        // The vintage number counts from 0, so the five vintages run from 2010 to 2014.
        v.iVintage = IOCellarYearToShortInt(2010 + k);
        return v;
    }
    int RefFirstWineOfWinery(const QString &winery, bool &exact) override
    {
        exact = wineries.contains(winery, Qt::CaseInsensitive);
        // A winery that is not in the list gives 0, since the list search returns -1.
        return int(wineries.indexOf(winery)) + 1;
    }
};

TEST_F(IOCellarFindTest, ReferenceWineIsReturnedOncePerVintageThenTheNextWine)
{
    // Declared before the guard that receives its address, and therefore destroyed after it. The
    // other reference tests keep the same order.
    FakeReference reference;
    TRefFindSeam::Scoped scoped(&reference);
    TWineFilter q = query();
    q.Text.sWinery = QStringLiteral("Five");
    TCellar found;
    QList<int> indices;
    QStringList years;
    int index = 0;
    // The same index comes back once for each vintage, so passing 1 back as the start gives wine 1
    // again with its next year, and wine 2 only after 2014. The index alone therefore does not
    // tell how far the search has come.
    while ((index = IOCellarFindNextMatch(QString(), found, nullptr, q, index, kFindToEnd, 0, kFindReference)) != 0 &&
           indices.size() < 20) {
        indices << index;
        years << IOCellarYearText(found.WineData.Vintage.iVintage);
    }
    EXPECT_EQ(indices, (QList<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
    EXPECT_EQ(years.mid(0, 5), (QStringList{"2010", "2011", "2012", "2013", "2014"}));

    TWineFilter latest = query();
    latest.Text.sWinery = QStringLiteral("Other");
    // With 1 as the argument before the search kind and no vintage asked, the first hit is the
    // wine's latest vintage, 2014, where the walk above began at 2010.
    EXPECT_EQ(IOCellarFindNextMatch(QString(), found, nullptr, latest, 0, kFindToEnd, 1, kFindReference), 3);
    EXPECT_EQ(IOCellarYearText(found.WineData.Vintage.iVintage), QStringLiteral("2014"));
}

// Reference wines with a value, a rating and a peak in every vintage, so each match feeds every average.
class RatedReference : public FakeReference
{
public:
    TCellar ID2Record(int index, int year) override
    {
        TCellar r = FakeReference::ID2Record(index, year);
        r.WineData.Wine.rValue = 30;
        r.WineData.Wine.bRedOrWhite = 1;
        return r;
    }
    TVintage RefVintageOf(const TWine &wine, int k) override
    {
        TVintage v = FakeReference::RefVintageOf(wine, k);
        v.iVR = 90;
        // The peak is set six years after its own vintage, so it differs from year to year while
        // the distance stays at 6.
        v.iBest = qint8(v.iVintage + 6);
        return v;
    }
};

// An average of one wine is no estimate: a statistics search matching a single wine leaves every figure
// empty, while two matches give them.
TEST_F(IOCellarFindTest, StatisticsOfASingleMatchGiveNoEstimate)
{
    RatedReference reference;
    TRefFindSeam::Scoped scoped(&reference);
    // The statistics search writes its averages into the query it was given, so the helper returns
    // that query and drops the buffer.
    const auto statistics = [](const char *winery) {
        TWineFilter q = BlankWineFilter();
        q.Text.sWinery = QString::fromLatin1(winery);
        TCellar found;
        IOCellarFindNextMatch(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindReferenceStatistics);
        return q;
    };

    const TWineFilter two = statistics("Five");
    // The count belongs to the latest search, so it is read before the next one runs. It counts
    // wines, not vintages: two matches with five vintages each give 2.
    ASSERT_EQ(IOCellarFindStatisticsCount(), 2);
    EXPECT_GT(two.Wine.rValue, 0);
    EXPECT_EQ(two.Vintage.iVR, 90);
    // The averaged peak is a distance from the vintage, not a year, hence the 6 set up in the
    // fake.
    EXPECT_EQ(two.Vintage.iBest, 6);

    const TWineFilter one = statistics("Other");
    EXPECT_EQ(IOCellarFindStatisticsCount(), 1);
    EXPECT_EQ(one.Wine.rValue, 0);
    EXPECT_EQ(one.Vintage.iVR, 0);
    EXPECT_EQ(one.Wine.nbRating, 0);
    // An empty peak is marked by the no-year value, whereas the other figures are empty at 0.
    EXPECT_EQ(one.Vintage.iBest, kNoYear);
}

// A listing of a named reference wine shows all its vintages, also when the query asks for one.
TEST_F(IOCellarFindTest, ReferenceListingShowsEveryVintageOfANamedWine)
{
    FakeReference reference;
    TRefFindSeam::Scoped scoped(&reference);
    // The limit lies below the five vintages of the wine, so a listing that obeys it can be told
    // from one that ignores it.
    IniReference().MaxVintages = 2;
    TWineFilter q = query();
    q.Text.sWinery = QStringLiteral("Other");
    q.Vintage.iVintage = IOCellarYearToShortInt(2012);
    TCellar found;
    QStringList years;
    IOCellarFindNextMatch(
        QString(), found, [&] { years << IOCellarYearText(found.WineData.Vintage.iVintage); }, q, 0, 20, 1,
        kFindReference);
    EXPECT_EQ(years, (QStringList{"2010", "2011", "2012", "2013", "2014"}));
    EXPECT_EQ(IOCellarYearText(q.Vintage.iVintage), QStringLiteral("2012")) << "the caller's query keeps its vintage";

    q.Vintage.iVintage = kNoYear;
    years.clear();
    IOCellarFindNextMatch(
        QString(), found, [&] { years << IOCellarYearText(found.WineData.Vintage.iVintage); }, q, 0, 20, 0,
        kFindReference);
    EXPECT_EQ(years, (QStringList{"2013", "2014"})) << "no vintage asked: the latest \"Max Vintages\"";
}

// A scanned wine takes the reference wine's data and the barcode it was scanned with.
TEST_F(IOCellarFindTest, ScannedWineTakesItsReferenceWineAndTheBarcode)
{
    FakeReference reference;
    TRefFindSeam::Scoped scoped(&reference);
    TCellar scanned = wine(QStringLiteral("Other"), QStringLiteral("Label 3"), QString());
    EXPECT_EQ(IOCellarRefFindForRecord(QString(), scanned, QStringLiteral("0931")), 3);
    EXPECT_EQ(scanned.CellarData.sBarcode, QStringLiteral("0931"));
    EXPECT_EQ(scanned.WineData.Wine.wIDVintages, 3);
    EXPECT_EQ(IOCellarYearText(scanned.WineData.Vintage.iVintage), QStringLiteral("2015"))
        << "the year after the last listed one, estimated";

    TCellar unknown = wine(QStringLiteral("Nobody"), QString(), QString());
    EXPECT_EQ(IOCellarRefFindForRecord(QString(), unknown, QStringLiteral("1")), 0);
    // A failed lookup also clears the wine data passed in: the winery "Nobody" is gone afterwards.
    EXPECT_EQ(unknown.WineData, BlankCellarRecord().WineData);
}

// No fake reference is put in place here. The buffer starts with a filled record, so the
// comparison shows that the search blanked it and did not just leave it alone.
TEST_F(IOCellarFindTest, NoReferenceWinesFindsNothingAndBlanksTheBuffer)
{
    TWineFilter q = query();
    q.Text.sWinery = QStringLiteral("Five");
    TCellar found = wine(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
    EXPECT_EQ(IOCellarFindWine(QString(), found, nullptr, q, 0, kFindToEnd, 1, kFindReference), 0);
    EXPECT_EQ(found, BlankCellarRecord());
}

} // namespace
