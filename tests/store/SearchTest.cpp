// The free-text search over a cellar's record lines.
#include "CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/MainTimer.h"
#include "store/IOCellar.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarInternal.h"
#include "store/Search.h"

namespace
{

// Opens a cellar of three wines, and the numbers expected in the tests are their places in it: 1
// is the Reserve with 6 bottles, 2 the Old Vine without stock, 3 the Château Brun with 2 bottles.
class SearchCellarTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        TCellar shiraz = wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 6);
        // The note is outside the wine's identity, so it separates a plain search from one over
        // every field.
        shiraz.CellarData.sUserNotes1 = QStringLiteral("peppery finish");
        shiraz.CellarData.sTagCSV = QStringLiteral("000123;000124");
        TCellar empty = wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Old Vine"), QStringLiteral("Shiraz"), 0);
        empty.CellarData.sBarcode = QStringLiteral("9300000000017");
        TCellar accented = wine(QStringLiteral("Château Brun"), QStringLiteral("Cuvée"), QStringLiteral("Merlot"), 2);
        const QString path =
            writeCellarFile(QStringLiteral("search.clr"), {line(shiraz, 1), line(empty, 2), line(accented, 3)});
        // The log is created for the path before the cellar is opened from it.
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }

    // Searches the open cellar, which the empty file name stands for, and splits the hit text into
    // its numbers. The count that the search reports must agree with the numbers in the text.
    static QStringList rows(const QString &text, bool allFields = false)
    {
        int count = 0;
        const QStringList items = SearchHitItems(SearchForWine(text, QString(), count, allFields));
        EXPECT_EQ(count, items.size()) << text.toStdString();
        return items;
    }
};

TEST_F(SearchCellarTest, WordsMatchTheIdentityAndNumbersShowWinesWithoutStock)
{
    // The first two cases differ in the setting alone: "acacia" gives 1 when wines without stock
    // are hidden, and 1 and 2 when they are not. Adding "2015" brings wine 2 back despite hiding,
    // while "old vine" has no digit and finds nothing, because that wine has no stock.
    struct Case {
        const char *hide;
        QString text;
        bool allFields;
        QStringList rows;
    } cases[] = {
        {"Y", QStringLiteral("acacia"), false, {QStringLiteral("1")}},
        {"N", QStringLiteral("acacia"), false, {QStringLiteral("1"), QStringLiteral("2")}},
        // A text holding a digit (a year, a tag, a barcode) shows wines without stock.
        {"Y", QStringLiteral("acacia 2015"), false, {QStringLiteral("1"), QStringLiteral("2")}},
        {"Y", QStringLiteral("9300000000017"), false, {QStringLiteral("2")}},
        {"Y", QStringLiteral("000124"), false, {QStringLiteral("1")}},
        {"Y", QStringLiteral("old vine"), false, {}},
        // A word of the notes counts only when every field may match.
        {"Y", QStringLiteral("peppery"), false, {}},
        {"Y", QStringLiteral("peppery"), true, {QStringLiteral("1")}},
        // An accented letter matches the line that holds it as a character reference.
        {"Y", QStringLiteral("château cuvée"), false, {QStringLiteral("3")}},
        {"Y", QStringLiteral("CHÂTEAU"), false, {QStringLiteral("3")}},
    };
    for (const Case &c : cases) {
        // The setting must be in place before the search, which takes it into account while
        // choosing the hits.
        IniProgram().CellarHideZeroStock = QString::fromLatin1(c.hide);
        EXPECT_EQ(rows(c.text, c.allFields), c.rows) << c.text.toStdString() << " hide " << c.hide;
    }
}

TEST_F(SearchCellarTest, SearchWritesOneRowPerMatchWithItsRecord)
{
    IniProgram().CellarHideZeroStock = QStringLiteral("N");
    TGrid grid;
    QString barcode;
    // The comma separates words like a space does: neither wine holds "acacia,shiraz" in one
    // piece, yet both hold the two words.
    EXPECT_EQ(Search(kSearchCellar, &grid, QStringLiteral("acacia,shiraz"), QString(), false, barcode, false), 2);
    EXPECT_EQ(GridDataRowCount(&grid), 2);
    // After a search the grid's rows no longer have to match the cellar's order, so a row is
    // turned into its record through this mapping. Here the hits are the first two wines, and the
    // numbers happen to be equal.
    EXPECT_EQ(IOCellarRowRecord(1), 1);
    EXPECT_EQ(IOCellarRowRecord(2), 2);
    EXPECT_EQ(SearchLastCellarHitRow(), 2);
    EXPECT_EQ(barcode, QString());
}

// The hits of the open cellar are made as rows only when the grid reads them, and then show their wines.
TEST_F(SearchCellarTest, TheHitsRowsAreMadeWhenTheGridReadsThem)
{
    IniProgram().CellarHideZeroStock = QStringLiteral("N");
    TGrid grid;
    QString barcode;
    // The single letter stands in the identity of all three wines, since a word may match inside a
    // longer one.
    ASSERT_EQ(Search(kSearchCellar, &grid, QStringLiteral("r"), QString(), false, barcode, false), 3);
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(grid.RowWaiting(row)) << row;
    // Columns are found by their heading in row 0, so the test does not depend on their order.
    const int winery = GridColumnOfText(&grid, 0, QStringLiteral("Winery"));
    const int label = GridColumnOfText(&grid, 0, QStringLiteral("Label"));
    ASSERT_GE(winery, 0);
    // Rows are read from the last to the first. Row 3 and then row 2 are made by these reads,
    // which leaves row 1 to show that reading one row does not make the others, and that asking
    // whether it waits does not make it either.
    EXPECT_EQ(grid.Cell(label, 3), QStringLiteral("Cuvée"));
    EXPECT_EQ(grid.Cell(winery, 3), QStringLiteral("Château Brun"));
    EXPECT_EQ(grid.Cell(label, 2), QStringLiteral("Old Vine"));
    EXPECT_TRUE(grid.RowWaiting(1)) << "a row nobody read is still not made";
    EXPECT_EQ(grid.Cell(label, 1), QStringLiteral("Reserve"));
    EXPECT_EQ(IOCellarRowRecord(3), 3);
}

// The hits' columns fitted while their rows wait are fitted as the same rows made.
TEST_F(SearchCellarTest, TheHitsColumnsFitWhileTheirRowsWaitAsWhenMade)
{
    IniProgram().CellarHideZeroStock = QStringLiteral("N");
    // The long winery and the large number are there to be wider than the other wines' texts, so a
    // fit that overlooked a waiting row would give narrower columns.
    TCellar longer = wine(QStringLiteral("Acacia Ridge Estate Of The Long Name"), QStringLiteral("R"),
                          QStringLiteral("Shiraz"), 4, QStringLiteral("Barossa"));
    IOCellarSetFieldText(QString(), longer, 177_fn, 0, QStringLiteral("123456.75"));
    // The line is added to the open cellar's lines in memory, which is enough for the search: it
    // finds 4 wines instead of 3.
    IOCellarCellarLines().append(line(longer, 4));
    // Does one search into a grid of its own and returns the fitted widths, with the rows made
    // beforehand or left waiting.
    const auto fitted = [](bool made) {
        TGrid grid;
        QString barcode;
        EXPECT_EQ(Search(kSearchCellar, &grid, QStringLiteral("r"), QString(), false, barcode, false), 4);
        if (made) grid.FillWaitingRows();
        GridAutosizeColumns(&grid);
        // Fitting must not make the rows as a side effect, or the two ways would no longer differ.
        EXPECT_EQ(grid.RowWaiting(1), !made);
        std::vector<int> widths;
        for (int column = 0; column < grid.ColumnCount(); ++column)
            widths.push_back(grid.ColWidth(column));
        return widths;
    };
    // The order matters: the waiting rows are fitted first, before any made rows could leave
    // something behind. The third run repeats the first to show that the result does not depend on
    // what ran in between.
    const std::vector<int> waiting = fitted(false);
    EXPECT_EQ(waiting, fitted(true));
    EXPECT_EQ(fitted(false), waiting) << "fitted again";
}

TEST_F(SearchCellarTest, AStopRequestLeavesTheCellarSearchEmptyUntilTheNextSearch)
{
    IniProgram().CellarHideZeroStock = QStringLiteral("N");
    // The request is set before the search begins, so the search ends without hits and with a
    // count of 0. It also uses the request up: the next search finds both wines without anyone
    // resetting it.
    MainTimerState().MainStopSearchRequest = true;
    EXPECT_EQ(rows(QStringLiteral("acacia")), QStringList());
    TGrid grid;
    QString barcode;
    EXPECT_EQ(Search(kSearchCellar, &grid, QStringLiteral("acacia"), QString(), false, barcode, false), 2);
}

TEST_F(SearchCellarTest, AnotherCellarFileIsSearchedFromItsFileAndTheOpenCellarStays)
{
    IniProgram().CellarHideZeroStock = QStringLiteral("N");
    const QString open = IOCellarFileName();
    // The match stands second here, while the open cellar's "acacia" wines are 1 and 2, so the
    // result tells which of the two was searched.
    const QString other = writeCellarFile(
        QStringLiteral("other.clr"),
        {line(wine(QStringLiteral("Dune Estate"), QStringLiteral("Sand"), QStringLiteral("Grenache")), 1),
         line(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Far"), QStringLiteral("Shiraz")), 2)});
    int count = 0;
    // The hit number is the place in the other file, not in the open cellar.
    EXPECT_EQ(SearchHitItems(SearchForWine(QStringLiteral("acacia"), other, count, false)),
              QStringList{QStringLiteral("2")});
    TGrid grid;
    QString barcode;
    EXPECT_EQ(Search(kSearchCellar, &grid, QStringLiteral("dune"), other, false, barcode, false), 1);
    EXPECT_EQ(grid.Cell(GridColumnOfText(&grid, 0, QStringLiteral("Winery")), 1), QStringLiteral("Dune Estate"));
    // Searching another file must leave the open cellar as it was, both its name and its three
    // records.
    EXPECT_EQ(IOCellarFileName(), open);
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 3);
}

// Lines read from a file are searched as their bytes, lines holding a wide character as their text: either
// way a word must stand in the line as stored and in the identity as decoded and escaped again.
TEST_F(SearchCellarTest, WordsMatchTheStoredLineAndTheDecodedIdentityWhateverFormTheLineIsKeptIn)
{
    IniProgram().CellarHideZeroStock = QStringLiteral("N");
    // Each line made here carries the same note, so "peppery" tests the search over every field
    // for whichever form a line is kept in.
    const auto stored = [](const QString &winery, const QString &label, int id) {
        TCellar r = wine(winery, label, QStringLiteral("Shiraz"));
        r.CellarData.sUserNotes1 = QStringLiteral("Peppery finish");
        return line(r, id);
    };
    QString numbered = stored(QStringLiteral("Acacia Hill"), QStringLiteral("Top"), 3);
    // 65 is the code of "A". The stored line now lacks the word "acacia", although the decoded
    // identity still has it.
    numbered.replace(QStringLiteral("Acacia"), QStringLiteral("&#65;cacia")); // a reference of its own form
    const QString other = writeCellarFile(
        QStringLiteral("forms.clr"), {stored(QStringLiteral("Smith, Jones"), QStringLiteral("Cuv\u00e9e"), 1),
                                      stored(QStringLiteral("C:\\Cave Ridge"), QStringLiteral("Old"), 2), numbered});
    // The open cellar's second wine kept with a byte past ASCII for its "û", the third with a character past
    // one byte.
    TCellarLines &open = IOCellarCellarLines();
    const QString raw = stored(QStringLiteral("Cave Br\u00fbl\u00e9e"), QStringLiteral("Vat"), 2);
    // Only the "û" becomes a raw byte; the "é" keeps its reference. The escape in the literal ends
    // before the "l", which is no hex digit.
    open.replaceBytes(2, raw.toLatin1().replace("Br&#251;l", "Br\xFBl"));
    // Both checks on the form guard the test itself: if the line were kept in another form, the
    // cases below would pass without testing what they are meant to.
    ASSERT_FALSE(open.isWide(2));
    // The wide character stands at the end of the line, outside the identity, and makes the whole
    // line one that is kept as text.
    open[3] = stored(QStringLiteral("Wide Winery"), QStringLiteral("Tall"), 3) + QString(QChar(0x4E2D));
    ASSERT_TRUE(open.isWide(3));

    const QStringList none;
    // A plain search needs the word in both places. "cacia" is in the stored line and in the
    // identity, "acacia" is missing from the line, and "65" is missing from the identity, so it is
    // found only with every field allowed. The order of the words does not matter, as "jones
    // smith" shows.
    struct Case {
        QString text;
        QString cellar; // empty: the open cellar
        bool allFields;
        QStringList rows;
    } cases[] = {
        {QStringLiteral("jones smith"), other, false, {QStringLiteral("1")}},
        {QStringLiteral("SMITH cuv\u00e9e"), other, false, {QStringLiteral("1")}},
        {QStringLiteral("cave"), other, false, {QStringLiteral("2")}},
        {QStringLiteral("c:\\cave"), other, false, {QStringLiteral("2")}},
        // The identity is read decoded: "&#65;" is an "A" there.
        {QStringLiteral("cacia"), other, false, {QStringLiteral("3")}},
        {QStringLiteral("acacia"), other, false, none},
        {QStringLiteral("65"), other, false, none},
        {QStringLiteral("65"), other, true, {QStringLiteral("3")}},
        {QStringLiteral("peppery"), other, false, none},
        {QStringLiteral("PEPPERY"), other, true, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        // The line holds the byte, the search word its reference.
        {QStringLiteral("br\u00fbl\u00e9e"), QString(), false, none},
        {QStringLiteral("CAVE br"), QString(), false, {QStringLiteral("2")}},
        {QStringLiteral("wide TALL"), QString(), false, {QStringLiteral("3")}},
        {QString(QChar(0x4E2D)), QString(), true, none},
        {QStringLiteral("peppery"), QString(), true, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {QStringLiteral("acacia"), QString(), false, {QStringLiteral("1")}},
    };
    for (const Case &c : cases) {
        int count = 0;
        const QStringList hits = SearchHitItems(SearchForWine(c.text, c.cellar, count, c.allFields));
        EXPECT_EQ(hits, c.rows) << c.text.toStdString() << (c.cellar.isEmpty() ? " open" : " file")
                                << (c.allFields ? " all fields" : "");
        // The count is checked for files and for the open cellar alike, since it is returned apart
        // from the hit text.
        EXPECT_EQ(count, hits.size());
    }
}

TEST_F(SearchCellarTest, HitListsBreakAfterEveryTenthNumber)
{
    QString hits;
    int count = 0;
    // 21 numbers pass two breaks and start a third line, so the text also shows an unfinished line
    // of ten.
    for (int n = 1; n <= 21; ++n)
        SearchAddHit(hits, n, count);
    EXPECT_EQ(count, 21);
    // Each number is followed by a comma, the last one too, and a line break comes after 10 and
    // 20.
    EXPECT_EQ(hits, QStringLiteral("1,2,3,4,5,6,7,8,9,10,\r\n11,12,13,14,15,16,17,18,19,20,\r\n21,"));
    // Taking the text apart again must drop the line breaks and the empty piece behind the last
    // comma, which would otherwise make a 22nd item.
    EXPECT_EQ(SearchHitItems(hits).size(), 21);
    EXPECT_EQ(SearchHitItems(hits).last(), QStringLiteral("21"));
}

} // namespace
