/*
 * Wines are put into a test cellar, displayed through IOCellarDisplayWines, and checked by what
 * the grid then holds: cells, colours, row records, totals and status text. The headings decide
 * the column table first, and the rows are then laid out by it. The column table, the display
 * buffer, the bottle and value totals and the pending status text are shared by the whole program,
 * so a later display replaces what an earlier one left and results must be read before the next
 * call. Some tests skip the full display and call the heading, row or status step directly, in
 * which case they prepare the columns themselves.
 */
#include "StoreFixture.h"

#include "foundation/Grid.h"
#include "foundation/GridDisplay.h"
#include "foundation/Main.h"
#include "store/IOCellarDisplay.h"
#include "store/TListCellar.h"

namespace
{

// Takes a heading from the field name table, so a test can ask for a column by number. For
// example, name(4) is "Winery", the heading that the case table below ties to field 4.
QString name(int field)
{
    return InitFieldNameOfIndex(TFieldNumber(field));
}

// Registers its two grids as the program's main grids for the length of one test. Derived tests
// share this setup and its helpers.
class CellarGridDisplayTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The three row colours differ from one another, so the colour used for a row can be told
        // apart from the other two.
        IniProgram().CellarColor = 0xFFFFFFF0u;
        IniProgram().ReferenceColor = 0xFFFFFFF1u;
        IniProgram().AlternateCellarColor = 0xFFFFFFF2u;
        IniProgram().CellarShowValue = QStringLiteral("Y");
        GridSetMainGrids(&cellarGrid_, &addWineGrid_);
    }
    void TearDown() override
    {
        // The registered grids are members of this fixture and are destroyed with it, so the
        // program's pointers to them are cleared before that happens.
        GridSetMainGrids(nullptr, nullptr);
        StoreTest::TearDown();
    }

    // Shows the whole cellar in the cellar grid and returns the number of wines found. The zero
    // sets no limit on the wines, whereas a 1 in that place stops after one match. Headings are
    // joined with commas, so a heading that itself holds a comma would be read as two.
    int display(const QStringList &headings)
    {
        return IOCellarDisplayWines(QString(), BlankWineFilter(), &cellarGrid_, 0, headings.join(QLatin1Char(',')),
                                    kDisplayCellar);
    }

    // Makes a wine whose winery and stock are the parts that tests vary. The stock is narrowed to
    // 16 bits, so it must fit in a qint16.
    TCellar stocked(const QString &winery, int stock)
    {
        TCellar r = Wine(winery, QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
        r.CellarData.nwQty = qint16(stock);
        return r;
    }

    TGrid cellarGrid_;
    TGrid addWineGrid_;
};

// A cellar of more wines than the grid shows: the grid stops at its last row, with or without a filter.
TEST_F(CellarGridDisplayTest, TheCellarGridShowsAtMostItsRowLimit)
{
    TCellar alpha = stocked(QStringLiteral("Alpha"), 1);
    // The record is turned into its CSV line once, and that line is appended directly to the
    // cellar's lines. This fills the cellar past the limit without building a record for each row.
    const QString line = StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), alpha, IOCellarCellarFileColumns()));
    for (int i = 0; i < kDisplayMaxRows + 5; ++i)
        IOCellarCellarLines().append(line);
    // The returned count is held to an upper bound, while the grid's data rows must reach the
    // limit exactly.
    EXPECT_LE(display({name(4), name(8)}), kDisplayMaxRows);
    EXPECT_EQ(GridDataRowCount(&cellarGrid_), kDisplayMaxRows);
}

// Five headings give four columns: field 4 in column 0, field 5 in column 1, the fixed word in
// column 2 and field 8 in column 3. If the unknown heading kept a place, the last two would sit
// one column further right.
TEST_F(CellarGridDisplayTest, UnknownHeadingTakesNoColumnAndTextColumnShowsItsWordOnEveryRow)
{
    AddLines({stocked(QStringLiteral("Alpha"), 3), stocked(QStringLiteral("Beta"), 4)});
    display({name(4), name(5), QStringLiteral("NoSuchField"), QStringLiteral("Text:Cellar"), name(8)});

    EXPECT_EQ(IOCellarDisplayColumn(4_fn), 0);
    EXPECT_EQ(IOCellarDisplayColumn(5_fn), 1);
    EXPECT_EQ(IOCellarDisplayColumn(8_fn), 3);
    for (int row : {1, 2}) {
        EXPECT_EQ(cellarGrid_.Cell(2, row), QStringLiteral("Cellar")) << row;
        // Row 1 holds the wine with 3 bottles and row 2 the one with 4, so the stock expected is
        // the row number plus 2.
        EXPECT_EQ(cellarGrid_.Cell(3, row), QString::number(row + 2)) << row;
    }
    EXPECT_EQ(cellarGrid_.Cell(0, 1), QStringLiteral("Alpha"));
    EXPECT_EQ(cellarGrid_.Cell(0, 2), QStringLiteral("Beta"));
}

// A heading names the field whose name it is with its ASCII letters in any case, else the field named "2005"
// and the heading; no other letter is matched in another case.
TEST_F(CellarGridDisplayTest, AHeadingNamesItsFieldInAnyCaseOfItsAsciiLetters)
{
    // Finds the expected field by its exact name, so the cases don't depend on the numbers of the
    // fields whose names start with "2005".
    const auto named = [](const char *name) { return TFieldNumber(InitFieldNames().indexOf(QString::fromUtf8(name))); };
    // "record id" has no field of its own and falls back to "2005Record ID". The last four cases
    // must find nothing: an accented letter, a trailing blank, a shortened name and a partial year
    // prefix are not forgiven.
    const struct {
        const char *heading;
        TFieldNumber field;
    } cases[] = {
        {"Winery", 4_fn},
        {"wINERY", 4_fn},
        {"2005winery", named("2005Winery")},
        {"record id", named("2005Record ID")},
        {"2005RECORD ID", named("2005Record ID")},
        {"Wínery", TFieldNumber::None},
        {"Winery ", TFieldNumber::None},
        {"Winer", TFieldNumber::None},
        {"05Winery", TFieldNumber::None},
    };
    for (const auto &c : cases) {
        // The text column behind the heading under test takes column 0 when that heading is
        // unknown. No field then has column 0, and the search below leaves its result at None.
        IOCellarSetDisplayColumns(nullptr, QString::fromUtf8(c.heading) + QStringLiteral(",Text:Next"));
        TFieldNumber shown = TFieldNumber::None;
        // The column table answers which column a field has, not which field a column has, so the
        // field in column 0 is found by asking for each number in turn.
        for (int f = 0; f < kFieldNameCount; ++f)
            if (IOCellarDisplayColumn(TFieldNumber(f)) == 0) shown = TFieldNumber(f);
        EXPECT_EQ(FieldNumberValue(shown), FieldNumberValue(c.field)) << c.heading;
    }
}

// The same headings shown again with other user field captions are read with the new ones: a user field's
// heading shows its new caption, and a heading naming the old caption no longer names the field.
TEST_F(CellarGridDisplayTest, HeadingsShownAgainAreReadWithTheUserFieldCaptionsOfTheMoment)
{
    AddLines({stocked(QStringLiteral("Alpha"), 3)});
    const TFieldNumber userField = InitFieldIndexOfName(QStringLiteral("User Field 1"));
    ASSERT_NE(userField, TFieldNumber::None);
    // The first list names the user field by its fixed name and the second by a caption. Only the
    // second depends on the caption in force when the headings are read.
    const QStringList byName = {name(4), QStringLiteral("User Field 1"), name(8)};
    const QStringList byCaption = {name(4), QStringLiteral("Shelf"), name(8)};

    IniCellar().UserFieldCaptions = {QStringLiteral("Shelf")};
    display(byName);
    EXPECT_EQ(cellarGrid_.Cell(1, 0), QStringLiteral("Shelf"));
    EXPECT_EQ(IOCellarDisplayColumn(userField), 1);
    IniCellar().UserFieldCaptions = {QStringLiteral("Bin")};
    display(byName);
    EXPECT_EQ(cellarGrid_.Cell(1, 0), QStringLiteral("Bin"));
    EXPECT_EQ(IOCellarDisplayColumn(userField), 1);

    IniCellar().UserFieldCaptions = {QStringLiteral("Shelf")};
    display(byCaption);
    EXPECT_EQ(cellarGrid_.Cell(1, 0), QStringLiteral("Shelf"));
    EXPECT_EQ(IOCellarDisplayColumn(userField), 1);
    // "Shelf" now names no field and takes no column, so the stock column moves from 2 to 1. A
    // column table kept from the previous display would still give the user field column 1,
    // because the headings themselves have not changed.
    IniCellar().UserFieldCaptions = {QStringLiteral("Bin")};
    display(byCaption);
    EXPECT_EQ(cellarGrid_.Cell(1, 0), name(8));
    EXPECT_EQ(IOCellarDisplayColumn(userField), -1);
    EXPECT_EQ(IOCellarDisplayColumn(8_fn), 1);

    // The column table and the grid's headings set on their own, from the same headings each time.
    for (const char *caption : {"Shelf", "Bin"}) {
        // The two steps read the captions separately. With "Bin" in force, the heading "Shelf"
        // leaves the user field without a column, while the field's fixed name still shows "Bin"
        // in the heading row.
        IniCellar().UserFieldCaptions = {QString::fromLatin1(caption)};
        IOCellarSetDisplayColumns(&cellarGrid_, byCaption.join(QLatin1Char(',')));
        EXPECT_EQ(IOCellarDisplayColumn(userField), QLatin1String(caption) == QLatin1String("Shelf") ? 1 : -1);
        IOCellarSetGridHeadings(&cellarGrid_, byName.join(QLatin1Char(',')));
        EXPECT_EQ(cellarGrid_.Cell(1, 0), QString::fromLatin1(caption));
    }
}

// The column table has one column per field, so the second mention of field 0 replaces column 0
// with column 2. Column 0 still exists in the grid, but its data cell stays empty.
TEST_F(CellarGridDisplayTest, FieldNamedTwiceKeepsTheLaterColumn)
{
    AddLines({stocked(QStringLiteral("Alpha"), 1)});
    display({name(0), name(4), name(0)});

    EXPECT_EQ(IOCellarDisplayColumn(0_fn), 2);
    EXPECT_EQ(cellarGrid_.Cell(0, 1), QString());
    EXPECT_EQ(cellarGrid_.Cell(2, 1), QStringLiteral("2015"));
}

// Twenty-two headings numbered 0 to 21 are offered, so the last one kept is number 19. The heading
// row shows the whole "Text:19", whereas the data rows of such a column show the word after the
// colon.
TEST_F(CellarGridDisplayTest, OnlyTheFirstTwentyHeadingsAreShown)
{
    QStringList headings;
    for (int i = 0; i < 22; ++i)
        headings.append(QStringLiteral("Text:") + QString::number(i));
    IOCellarSetGridHeadings(&cellarGrid_, headings.join(QLatin1Char(',')));

    EXPECT_EQ(cellarGrid_.ColumnCount(), 20);
    EXPECT_EQ(cellarGrid_.Cell(19, 0), QStringLiteral("Text:19"));
    EXPECT_EQ(IOCellarMainGridDisplay().iGridColCount, 20);
}

TEST_F(CellarGridDisplayTest, EveryRecordGivesOneRowAndItsRecordNumber)
{
    AddLines(
        {stocked(QStringLiteral("Alpha"), 2), stocked(QStringLiteral("Beta"), 0), stocked(QStringLiteral("Gamma"), 5)});
    // The wine with no bottles still counts and gets a row, because a blank filter asks for no
    // stock. It adds nothing to the bottle total of 2 + 0 + 5 = 7.
    EXPECT_EQ(display({name(4), name(8)}), 3);

    // The buffer writes heading, 3 rows and an empty row; the status drops the empty row.
    EXPECT_EQ(cellarGrid_.RowCount(), 4);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(IOCellarRowRecord(row), row);
    EXPECT_EQ(IOCellarDisplayBottles(), 7);
    // The first 30 characters end just after the "v" of "valued", so the check does not depend on
    // the estimated value that follows.
    EXPECT_EQ(MainState().PendingStatusText.left(30), QStringLiteral("3 matching wines  (7 bottles v"));
}

TEST_F(CellarGridDisplayTest, StockFilterTakesTheQuickWalk)
{
    AddLines(
        {stocked(QStringLiteral("Alpha"), 2), stocked(QStringLiteral("Beta"), 0), stocked(QStringLiteral("Gamma"), 5)});
    TWineFilter filter = BlankWineFilter();
    // In a filter the quantity is a minimum, not an exact match: 1 keeps the wines with 2 and 5
    // bottles and drops the one with none.
    filter.CellarData.nwQty = 1;
    EXPECT_EQ(IOCellarDisplayWines(QString(), filter, &cellarGrid_, 0, name(4), kDisplayCellar), 2);
    EXPECT_EQ(cellarGrid_.Cell(0, 2), QStringLiteral("Gamma"));
    // Row numbers and record numbers part once a wine is left out: the second row shows the third
    // record. Anything that acts on a row must go through IOCellarRowRecord.
    EXPECT_EQ(IOCellarRowRecord(2), 3);
}

// Any other filter goes through the wine finder: one row per match, each row with its record.
TEST_F(CellarGridDisplayTest, NameFilterShowsTheFindersMatches)
{
    AddLines({stocked(QStringLiteral("Alpha"), 2), stocked(QStringLiteral("Beta"), 1),
              stocked(QStringLiteral("Alphonse"), 5)});
    TWineFilter filter = BlankWineFilter();
    // The lower-case beginning matches both "Alpha" and "Alphonse", which are records 1 and 3. The
    // bottle total counts just these matches, 2 + 5 = 7, and leaves out Beta's single bottle.
    filter.Text.sWinery = QStringLiteral("alph");
    EXPECT_EQ(IOCellarDisplayWines(QString(), filter, &cellarGrid_, 0, name(4), kDisplayCellar), 2);
    EXPECT_EQ(cellarGrid_.Cell(0, 1), QStringLiteral("Alpha"));
    EXPECT_EQ(cellarGrid_.Cell(0, 2), QStringLiteral("Alphonse"));
    EXPECT_EQ(IOCellarRowRecord(1), 1);
    EXPECT_EQ(IOCellarRowRecord(2), 3);
    EXPECT_EQ(IOCellarDisplayBottles(), 7);

    // The same filter with a limit of 1 ends at the first match, so both the result and the row
    // come from record 1.
    EXPECT_EQ(IOCellarDisplayWines(QString(), filter, &cellarGrid_, 1, name(4), kDisplayCellar), 1)
        << "a limit of one wine";
    EXPECT_EQ(cellarGrid_.Cell(0, 1), QStringLiteral("Alpha"));
}

// The view hears a display once, after the headings, rows and status row are all in the buffer: a reset
// halfway would have it lay out a grid that is about to change.
TEST_F(CellarGridDisplayTest, ADisplayReachesTheViewAsOneReset)
{
    AddLines({stocked(QStringLiteral("Alpha"), 2), stocked(QStringLiteral("Beta"), 1),
              stocked(QStringLiteral("Alphonse"), 5)});
    // Each case gives a winery text and a minimum stock, which together decide the path taken, and
    // the number of wines expected. An empty winery with a minimum of 0 is the same as no filter.
    struct Case {
        const char *what;
        QString winery;
        int leastStock;
        int rows;
    };
    const Case cases[] = {
        {"the quick walk", QString(), 0, 3},
        {"the quick walk with a stock filter", QString(), 2, 2},
        {"the finder", QStringLiteral("alph"), 0, 2},
        {"nothing found", QStringLiteral("zeta"), 0, 0},
    };
    for (const Case &c : cases) {
        int resets = 0;
        int cells = 0;
        int rowsAtReset = -1;
        // The callbacks hold references to counters that live for one pass of the loop. The
        // listener is therefore taken off the grid after the display, before those counters go out
        // of scope.
        platform::TGridBuffer::TListener listener;
        listener.Reset = [&] {
            ++resets;
            // The row count is noted at the moment of the reset, which shows whether the rows were
            // already in place when the view was told.
            rowsAtReset = cellarGrid_.RowCount();
        };
        listener.CellChanged = [&](int, int) { ++cells; };
        cellarGrid_.SetListener(listener);
        TWineFilter filter = BlankWineFilter();
        filter.Text.sWinery = c.winery;
        filter.CellarData.nwQty = qint16(c.leastStock);
        EXPECT_EQ(IOCellarDisplayWines(QString(), filter, &cellarGrid_, 0,
                                       name(4) + QStringLiteral(",Text:Cellar,") + name(8), kDisplayCellar),
                  c.rows)
            << c.what;
        cellarGrid_.SetListener({});
        EXPECT_EQ(resets, 1) << c.what;
        EXPECT_EQ(cells, 0) << c.what;
        // The grid has a heading row and one row per wine, but not fewer than two rows in all.
        // Three wines give 4, and no wine gives 2 because one blank row stays under the headings.
        EXPECT_EQ(rowsAtReset, std::max(c.rows + 1, 2)) << c.what;
    }
}

TEST_F(CellarGridDisplayTest, TheCellarGridsTotalsAreTheQuickWalksOverTheWholeRecords)
{
    // Wines of every kind the value estimate tells apart: vintages and peaks, none, merits, colours, an old
    // value year; the last one also written but not yet stored.
    const auto wine = [this](const char *winery, int stock, const char *vintage, const char *peak, const char *value,
                             const char *dataYear, const char *merit, const char *colour) {
        TCellar r = stocked(QString::fromLatin1(winery), stock);
        Set(r, 169, QString::fromLatin1(vintage));
        Set(r, 178, QString::fromLatin1(peak));
        Set(r, 177, QString::fromLatin1(value));
        Set(r, 168, QString::fromLatin1(dataYear));
        Set(r, 176, QString::fromLatin1(merit));
        Set(r, 175, QString::fromLatin1(colour));
        return r;
    };
    // Fixed growth and rating factors keep the estimates the same whatever the settings hold. They
    // are set before the wines are valued by either path.
    TWineValueFactors &factors = IniCellar().ValueFactors;
    factors.rVRfactor = 0.3;
    factors.rInflation = 0.03;
    factors.rYoung = 0.08;
    factors.rImproving = 0.06;
    factors.rMature = 0.02;
    factors.rAged = -0.05;
    AddLines({wine("Alpha", 2, "2015", "2022", "30.5", "2019", "90", "Red"),
              wine("Zeta", 3, "2010", "", "25", "2012", "", "White"),
              wine("Beta", 0, "2001", "2005", "1200", "2008", "", "White"),
              wine("Gamma", 7, "", "", "12", "", "85", "Sparkling"),
              wine("Delta", 1, "1990", "2030", "99.99", "2021", "70", "Fortified"),
              wine("Epsilon", 2, "2019", "2019", "0", "2020", "95", "Rose")});
    TCellar changed = wine("Epsilon", 5, "2018", "2026", "45", "2020", "92", "Red");
    IOCellarWriteRecord(QString(), changed, 6, false, false);
    // The check that follows needs record 6 to be pending still: its new stock of 5 is then held
    // apart from the stored line, which says 2.
    ASSERT_EQ(IOCellarPendingRow(), 6);

    for (int leastStock : {0, 1, 3}) {
        // This first walk supplies the expected totals. They are copied out at once, because the
        // display below writes its own totals to the same place.
        FastDisplayAllWines([] {}, 0, leastStock, -127, -127);
        const int bottles = IOCellarDisplayBottles();
        const float value = IOCellarDisplayValue();
        // Two totals of zero would agree without proving anything, so each minimum must leave some
        // bottles to count.
        ASSERT_GT(bottles, 0);
        TWineFilter filter = BlankWineFilter();
        filter.CellarData.nwQty = qint16(leastStock);
        IOCellarDisplayWines(QString(), filter, &cellarGrid_, 0, name(4), kDisplayCellar);
        EXPECT_EQ(IOCellarDisplayBottles(), bottles) << leastStock;
        EXPECT_FLOAT_EQ(IOCellarDisplayValue(), value) << leastStock;
    }
    // The grid now shows the last pass, with a minimum of 3. Zeta with 3, Gamma with 7 and Epsilon
    // with its pending 5 remain, which puts Epsilon in row 3. With its stored stock of 2 it would
    // have been dropped.
    EXPECT_EQ(cellarGrid_.Cell(0, 3), QStringLiteral("Epsilon")) << "the written stock counts before it is stored";
    EXPECT_EQ(IOCellarRowRecord(3), 6);
}

// Rows are filled when a cell is first read, not when the display runs. Such a row has to keep the
// columns and the cellar of its own display, even if the shared column table and the selected
// cellar have changed by then.
TEST_F(CellarGridDisplayTest, AWinesRowIsMadeWhenReadWithItsOwnDisplaysColumns)
{
    AddLines(
        {stocked(QStringLiteral("Alpha"), 2), stocked(QStringLiteral("Beta"), 4), stocked(QStringLiteral("Gamma"), 5)});
    display({name(4), name(8)});
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(cellarGrid_.RowWaiting(row)) << row;

    // Another grid's display changes the column table before the cellar grid is read,
    IOCellarDisplayWines(QString(), BlankWineFilter(), &addWineGrid_, 0, name(8) + QStringLiteral(",") + name(4),
                         kDisplayCellar);
    // and the wine clipboard stands in for the cellar while the row is read.
    IOCellarUseWineClipboard();
    // This read fills row 2 while the clipboard is selected. It must take Beta from the cellar and
    // then leave the clipboard selected, as the next check confirms.
    EXPECT_EQ(cellarGrid_.Cell(0, 2), QStringLiteral("Beta"));
    EXPECT_TRUE(IOCellarClipboardSelected());
    IOCellarLeaveWineClipboard();
    // Stock is column 1 in this grid, although the column table now gives it column 0 for the
    // other grid. Reading row 2 fills that row alone, so row 3 is still waiting.
    EXPECT_EQ(cellarGrid_.Cell(1, 2), QStringLiteral("4"));
    EXPECT_TRUE(cellarGrid_.RowWaiting(3));
    EXPECT_EQ(addWineGrid_.Cell(0, 3), QStringLiteral("5"));
}

// A wine's maturity colours the peak column's cell, made with the row when the grid first reads it.
TEST_F(CellarGridDisplayTest, ThePeakColumnShowsTheMaturityColour)
{
    // The first wine's peak of 1995 is long past, which gives the aged colour. The second has its
    // peak cleared, so there is no maturity to show.
    TCellar old = stocked(QStringLiteral("Alpha"), 2);
    Set(old, 169, QStringLiteral("1990"));
    Set(old, 178, QStringLiteral("1995"));
    TCellar unknown = stocked(QStringLiteral("Beta"), 1);
    Set(unknown, 178, QString());
    AddLines({old, unknown});
    constexpr quint32 kAged = 0xFFFF0000u;

    display({name(4), name(1)});
    EXPECT_TRUE(cellarGrid_.RowWaiting(1));
    // Asking for a colour also fills a waiting row, so a view may read the colour before the text.
    // Only the peak cell is coloured, not the winery cell beside it.
    EXPECT_EQ(cellarGrid_.CellColor(1, 1), kAged);
    EXPECT_EQ(cellarGrid_.CellColor(0, 1), 0u);
    EXPECT_EQ(cellarGrid_.CellColor(1, 2), 0u) << "no peak, no colour";

    // The peak column is gone, so the colour has no cell to go to. Column 1 was coloured by the
    // previous display and must not keep that colour.
    display({name(4), name(8)});
    for (int column : {0, 1})
        EXPECT_EQ(cellarGrid_.CellColor(column, 1), 0u) << "no peak column, column " << column;
}

// A stored iVR of 9 shows as 75, while 0 and 6 both leave the cell empty. The cell thus holds a
// converted number, and a stored value other than zero can still show nothing.
TEST_F(CellarGridDisplayTest, MeritCellIsEmptyBelow51AndAt68)
{
    struct Case {
        quint8 merit;
        QString shown;
    };
    const Case cases[] = {{0, QString()}, {6, QString()}, {9, QStringLiteral("75")}};
    for (const Case &c : cases) {
        TCellar r = stocked(QStringLiteral("Alpha"), 1);
        r.WineData.Vintage.iVR = qint8(c.merit);
        // The wine's own rating is set to zero, so the cases differ in the vintage's value alone.
        r.WineData.Wine.nbRating = 0;
        // With no grid given, just the column table is set. IOCellarDisplayRow needs it to place
        // its text in the buffer.
        IOCellarSetDisplayColumns(nullptr, name(2));
        TGridDisplay buffer;
        buffer.Init(nullptr, {name(2)});
        IOCellarDisplayRow(QString(), r, nullptr, &buffer, kDisplayCellar, 1, IniProgram().CellarColor);
        // The row is read from the buffer before it is completed. value(0) returns an empty string
        // if the list has no first item, so an unwritten cell counts as empty too.
        EXPECT_EQ(buffer.RowTextList().value(0), c.shown) << int(c.merit);
    }
}

// With 0 bottles per case the row falls back to 12, and 30 bottles then make 30 / 12 = 2 whole
// cases. The 12 is also written back to the record, so displaying a row can change the record
// passed in.
TEST_F(CellarGridDisplayTest, NoBottlesPerCaseShowsTwelveAndCasesFromIt)
{
    TCellar r = stocked(QStringLiteral("Alpha"), 30);
    r.CellarData.nwBottlesPerCase = 0;
    const QString headings = name(82) + QLatin1Char(',') + name(83);
    IOCellarSetDisplayColumns(nullptr, headings);
    TGridDisplay buffer;
    IOCellarDisplayRow(QString(), r, nullptr, &buffer, kDisplayCellar, 1, 0);
    EXPECT_EQ(buffer.RowTextList(), (QStringList{QStringLiteral("12"), QStringLiteral("2")}));
    EXPECT_EQ(r.CellarData.nwBottlesPerCase, 12);
}

// With one bottle the total equals the value. Against a threshold of 1000, 999.5 keeps its two
// decimals and 1500 is shown without them.
TEST_F(CellarGridDisplayTest, TotalsAboveTheThresholdLoseTheirDecimals)
{
    IniProgram().HideDecimalsAbove = QStringLiteral("1000");
    IOCellarSetDisplayColumns(nullptr, name(29));
    for (const auto &[value, shown] :
         {std::pair{999.5f, QStringLiteral("999.50")}, std::pair{1500.0f, QStringLiteral("1500")}}) {
        TCellar r = stocked(QStringLiteral("Alpha"), 1);
        r.WineData.Wine.rValue = value;
        TGridDisplay buffer;
        IOCellarDisplayRow(QString(), r, nullptr, &buffer, kDisplayCellar, 1, 0);
        EXPECT_EQ(buffer.RowTextList().value(0), shown) << value;
    }
}

TEST_F(CellarGridDisplayTest, StatusTextShowsTheValueUnlessSwitchedOff)
{
    // The bottles and value come from the shared totals, while the number of wines is passed in.
    // The switch is read at each call, so the second text changes without setting the totals
    // again.
    IOCellarSetDisplayTotals(30, 450.0f);
    EXPECT_EQ(IOCellarCellarStatusText(12), QStringLiteral("12 matching wines  (30 bottles valued at $450.00)"));
    IniProgram().CellarShowValue = QStringLiteral("N");
    EXPECT_EQ(IOCellarCellarStatusText(12), QStringLiteral("12 matching wines  (30 bottles)"));
}

// The cellar is empty here. The grid keeps its heading and one blank row, and an earlier status
// text is left as it was.
TEST_F(CellarGridDisplayTest, GridWithoutDataRowsGetsNoStatusText)
{
    MainState().PendingStatusText = QStringLiteral("before");
    display({name(4)});
    EXPECT_EQ(cellarGrid_.RowCount(), 2);
    EXPECT_EQ(MainState().PendingStatusText, QStringLiteral("before"));
}

TEST_F(CellarGridDisplayTest, AddWineGridSaysAtLeastFromThreeHundredRows)
{
    QStringList headings{name(4)};
    IOCellarSetGridHeadings(&addWineGrid_, name(4));
    // Rows are pushed through the shared buffer without any wines behind them. The headings are
    // set first, as they prepare that buffer, and RowComplete then ends each row.
    TGridDisplay &buffer = IOCellarMainGridDisplay();
    // Exactly 300 rows are written, the smallest number that changes the wording to "At Least".
    for (int i = 0; i < 300; ++i) {
        buffer.RowTextList() = QStringList{QStringLiteral("W")};
        buffer.RowComplete();
    }
    IOCellarShowDisplayStatus(&addWineGrid_, true, -1);
    EXPECT_EQ(MainState().PendingStatusText, QStringLiteral("At Least 300 matching wines"));
}

// The in-memory cellar's rows.
class ListCellarGridDisplayTest : public CellarGridDisplayTest
{
protected:
    // Holds its own records, but its rows still go through the shared column table, buffer and
    // totals.
    TListCellar cellar_;
};

// Without a grid an empty cellar returns 0. With one it returns 1, so here the result counts the
// blank row and is not a number of wines.
TEST_F(ListCellarGridDisplayTest, EmptyCellarGivesOneBlankRowOnlyWithAGrid)
{
    IOCellarSetGridHeadings(&cellarGrid_, name(4));
    EXPECT_EQ(cellar_.DisplayAllWines(nullptr, &IOCellarMainGridDisplay()), 0);
    EXPECT_EQ(cellar_.DisplayAllWines(&cellarGrid_, &IOCellarMainGridDisplay()), 1);
}

TEST_F(ListCellarGridDisplayTest, RowsFormatTheirFieldsAndSumTheTotals)
{
    // With this threshold 123456.7 is rounded to "123457", while 99.5 stays "99.50".
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    TCellar a = stocked(QStringLiteral("Alpha"), 2);
    a.WineData.Wine.rValue = 123456.7f;
    a.CellarData.sCountry = QStringLiteral("FR");
    a.CellarData.sDrinkBy = QStringLiteral("01 Jan 2030");
    a.WineData.Vintage.iVR = 6;
    TCellar b = stocked(QStringLiteral("Beta"), 3);
    b.WineData.Wine.rValue = 99.5f;
    b.CellarData.sCountry = QStringLiteral("Atlantis");
    b.CellarData.sDrinkBy = QStringLiteral("2031");
    b.WineData.Vintage.iVR = 9;
    AddLines({a, b});
    // The list is filled from the lines of the open cellar, so the wines have to be added there
    // first.
    cellar_.StringlistToListCellar(IOCellarRecordLines().toStringList(), false);
    const QString headings = QStringList{name(3), name(174), name(81), name(2), QStringLiteral("Text:x")}.join(',');
    // DisplayAllWines takes no headings, so the column table and the heading row must both be set
    // from the same list beforehand. If they differed, values would stand under the wrong
    // headings.
    IOCellarSetDisplayColumns(&cellarGrid_, headings);
    IOCellarSetGridHeadings(&cellarGrid_, headings);

    EXPECT_EQ(cellar_.DisplayAllWines(&cellarGrid_, &IOCellarMainGridDisplay()), 2);

    EXPECT_EQ(cellarGrid_.RowCount(), 3);
    // The code "FR" becomes "France", and the full date is cut to its year. In the second row
    // "Atlantis" is no known code and is shown as it stands.
    const QStringList rowA{QStringLiteral("123457"), QStringLiteral("France"), QStringLiteral("2030"), QString(),
                           QStringLiteral("x")};
    const QStringList rowB{QStringLiteral("99.50"), QStringLiteral("Atlantis"), QStringLiteral("2031"),
                           QStringLiteral("75"), QStringLiteral("x")};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(cellarGrid_.Cell(column, 1), rowA.at(column)) << column;
        EXPECT_EQ(cellarGrid_.Cell(column, 2), rowB.at(column)) << column;
    }
    EXPECT_EQ(IOCellarDisplayBottles(), 5);
    // The first wine's value is read back from the list, because 123456.7 went through a text line
    // and may have changed slightly. The sum weights values by stock: 2 bottles of the first and 3
    // of the second.
    EXPECT_FLOAT_EQ(IOCellarDisplayValue(), 2 * cellar_.SelectRecord(1).rValue() + 3 * 99.5f);
    EXPECT_EQ(IOCellarRowRecord(1), 1);
    EXPECT_EQ(IOCellarRowRecord(2), 2);
}

} // namespace
