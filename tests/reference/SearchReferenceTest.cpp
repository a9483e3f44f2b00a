// The free-text search over the reference wines of a country: words, years, separators, barcodes and
// the hit lists.
#include "MiniReference.h"
#include "RefDataTest.h"

#include "foundation/Grid.h"
#include "foundation/MainTimer.h"
#include "reference/RefMatch.h"
#include "store/Search.h"

namespace
{

// Years are kept as signed byte offsets from 2000, so 2008 becomes 8 and 2020 becomes 20. Years
// outside 1872 to 2127 would not fit.
TVintage4 Entry(int year, int best)
{
    return TVintage4{qint8(year - 2000), qint8(best - 2000), 90, 0};
}

// Three named wines first (one with a barcode), then enough plain ones to pass the search's limit.
class SearchReferenceTest : public RefDataTest
{
protected:
    void SetUp() override
    {
        RefDataTest::SetUp();
        const int acacia = ref.winery(QStringLiteral("Acacia Ridge"));
        const int banksia = ref.winery(QStringLiteral("Banksia Hill"));
        const int yarra = ref.winery(QStringLiteral("Yarra Flats"));
        const int reserve = MiniReference::add(ref.labels, QStringLiteral("Reserve"));
        const int oldVine = MiniReference::add(ref.labels, QStringLiteral("Old Vine"));
        const int shiraz = MiniReference::add(ref.varieties, QStringLiteral("Shiraz"));
        const int chardonnay = MiniReference::add(ref.varieties, QStringLiteral("Chardonnay"));
        // The 1 in the fourth place of the first wine ties it to this entry. The other wines have
        // 0 there and so no barcode.
        ref.barcodes << QStringLiteral("9312345678906");
        ref.wine({acacia, reserve, shiraz, 1, 0, 0, 0, kColourRed, {Entry(2008, 2020), Entry(2012, 2024)}});
        ref.wine({acacia, oldVine, shiraz, 0, 0, 0, 0, kColourRed, {Entry(2010, 2022)}});
        ref.wine({banksia, reserve, chardonnay, 0, 0, 0, 0, kColourWhite, {Entry(2015, 2020)}});
        // With the three above this makes 63 wines. Hits are numbered from 1 in the order of
        // adding, so these are 4 to 63.
        for (int i = 0; i < 60; ++i)
            ref.wine({yarra, oldVine, chardonnay, 0, 0, 0, 0, kColourWhite, {Entry(2019, 2025)}});
        ref.install();
        setCountryCodes({QStringLiteral("AUS"), QStringLiteral("TST")});
        grid.SetColumnCount(2);
        grid.SetRowCount(2);
    }

    // Runs the index search alone, without a grid, and checks at every call that the reported
    // count agrees with the hits in the list. The barcode is handed back when the caller asks for
    // it.
    static QStringList hitsOf(const QString &words, QString *barcode = nullptr)
    {
        int count = 0;
        QString hit;
        const QStringList items = SearchHitItems(SearchReferenceIndex(words, 1, QStringLiteral("AUS"), count, hit));
        EXPECT_EQ(count, items.size());
        if (barcode != nullptr) *barcode = hit;
        return items;
    }
    QString cell(const QString &heading, int row) const
    {
        // Row 0 holds the headings. A missing heading yields a readable text that fails the
        // comparison, instead of a read from a negative column.
        const int column = GridColumnOfText(&grid, 0, heading);
        return column < 0 ? QStringLiteral("<no column>") : grid.Cell(column, row);
    }

    MiniReference ref;
    TGrid grid;
};

TEST_F(SearchReferenceTest, WordsYearsAndSeparatorsSelectTheWines)
{
    // Every word has to be found, in any order and case, but the words may come from different
    // names: "hill reserve" takes one from the winery and one from the label. "acacia merlot"
    // fails on its second word, and 1850 lies outside the year range, so it is a word that no wine
    // contains.
    struct Case {
        const char *words;
        QStringList hits;
    } cases[] = {
        {"acacia reserve", {QStringLiteral("1")}},
        {"ACACIA", {QStringLiteral("1"), QStringLiteral("2")}},
        {"ridge acacia shiraz", {QStringLiteral("1"), QStringLiteral("2")}},
        // Any year from 1901 to 2099 is no word to match, so it neither selects nor excludes.
        {"banksia 2030", {QStringLiteral("3")}},
        {"banksia 1850", {}},
        {"hill reserve", {QStringLiteral("3")}},
        {"acacia merlot", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hitsOf(QString::fromLatin1(c.words)), c.hits) << c.words;
}

TEST_F(SearchReferenceTest, TheSearchStopsAtFiftyAndBreaksTheHitListAfterEveryTenth)
{
    int count = 0;
    QString barcode;
    // An empty text matches all 63 wines, so the limit is what ends this search. A line break
    // follows the comma of every tenth number, also the fiftieth, hence the empty sixth part.
    const QString hits = SearchReferenceIndex(QString(), 1, QStringLiteral("AUS"), count, barcode);
    EXPECT_EQ(count, kSearchReferenceLimit);
    const QStringList lines = hits.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6); // five full lines and the empty rest
    EXPECT_EQ(lines.at(0), QStringLiteral("1,2,3,4,5,6,7,8,9,10,"));
    EXPECT_EQ(lines.at(5), QString());
    EXPECT_EQ(SearchHitItems(hits).size(), 50);
}

TEST_F(SearchReferenceTest, ABarcodeGivesItsWineAloneAndIsTheBarcodeHit)
{
    QString barcode;
    EXPECT_EQ(hitsOf(QStringLiteral("9312345678906"), &barcode), QStringList{QStringLiteral("1")});
    EXPECT_EQ(barcode, QStringLiteral("9312345678906"));
    // The same variable goes in again, still holding the barcode of the search before. It must
    // come back empty, so a search by words clears it.
    EXPECT_EQ(hitsOf(QStringLiteral("acacia"), &barcode).size(), 2);
    EXPECT_EQ(barcode, QString());
}

TEST_F(SearchReferenceTest, AYearInTheTextBecomesTheVintageOfTheRowsShown)
{
    QString barcode;
    // Separators split words like blanks; a year before today is the vintage and leaves the words.
    EXPECT_EQ(Search(kSearchReference, &grid, QStringLiteral("Acacia-2008;Reserve"), QStringLiteral("AUS"), false,
                     barcode, false),
              1);
    EXPECT_EQ(cell(QStringLiteral("Vintage"), 1), QStringLiteral("2008"));
    EXPECT_EQ(cell(QStringLiteral("Winery"), 1), QStringLiteral("Acacia Ridge"));
    // A year after this one (the clock says 2024) is no vintage: the wine shows its latest.
    EXPECT_EQ(Search(kSearchReference, &grid, QStringLiteral("acacia & 2030 reserve"), QStringLiteral("AUS"), false,
                     barcode, false),
              1);
    // The expected year is read from the record of wine 1, not written out, so the test follows
    // whatever vintage the record gives as its latest.
    TCellar latest;
    ID2Record(latest, 1, 0);
    EXPECT_EQ(cell(QStringLiteral("Vintage"), 1), IOCellarYearText(latest.WineData.Vintage.iVintage));
    EXPECT_NE(cell(QStringLiteral("Vintage"), 1), QStringLiteral("2030"));
}

TEST_F(SearchReferenceTest, AStopRequestEndsTheSearchWithTheMatchesSoFar)
{
    MainTimerState().MainStopSearchRequest = true;
    int count = 0;
    QString barcode;
    // The index search obeys a request that is already set and ends before its first match.
    // Clearing the request is left to Search, which is why the second call finds the Yarra wines
    // up to the limit.
    SearchReferenceIndex(QStringLiteral("yarra"), 1, QStringLiteral("AUS"), count, barcode);
    EXPECT_EQ(count, 0);
    // A new search clears the request and runs to the end.
    EXPECT_EQ(Search(kSearchReference, &grid, QStringLiteral("yarra"), QStringLiteral("AUS"), false, barcode, false),
              kSearchReferenceLimit);
    EXPECT_FALSE(MainTimerState().MainStopSearchRequest);
}

TEST_F(SearchReferenceTest, YearsOfATextAreItemsAfter1900AndBefore2100)
{
    // Both bounds are excluded, so 1900 and 2100 stay words while 1901 is taken. A star after the
    // digits does not hide the year and goes with it. 20100000000 begins like a year but is too
    // large for a 32-bit number, so it stays a word.
    struct Case {
        const char *text;
        int year;
        const char *rest;
    } cases[] = {
        {"Acacia 2010 Reserve", 2010, "Acacia Reserve"},
        {"1900 2100 1901", 1901, "1900 2100"},
        {"2005* shiraz", 2005, "shiraz"},
        {"20100000000 shiraz", 0, "20100000000 shiraz"},
        {"shiraz", 0, "shiraz"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SearchYearOfText(QString::fromLatin1(c.text)), c.year) << c.text;
        QStringList rest;
        SearchDropYears(QString::fromLatin1(c.text), rest);
        EXPECT_EQ(rest.join(QLatin1Char(' ')), QString::fromLatin1(c.rest)) << c.text;
    }
    // Each of the four separators becomes a blank, and the blanks at both ends are dropped.
    EXPECT_EQ(SearchSeparatorsToBlanks(QStringLiteral(" a-b,c;d&e ")), QStringLiteral("a b c d e"));
}

} // namespace
