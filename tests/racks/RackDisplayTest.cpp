// The rack display over an open cellar: places drawn from the rack line and the records, the rack grown
// to its bottles, the greys that select a place's state, and cell sizes and fonts for the window.
#include "racks/RackDisplay.h"
#include "racks/DoTag.h"
#include "racks/Rack.h"
#include "racks/RackView.h"

#include "store/StoreFileTestSupport.h"

#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"

#include <gtest/gtest.h>

namespace
{

// Draws racks into the left rack view of an open test cellar and checks what came out. A test sets
// the rack lines, adds records whose fields name a rack, column and row, calls RackDisplayRack,
// and then reads the view for each place's state and the grid buffer for its text, colours and
// sizes. The room for the grid comes from RackRoom and the current wine from TagRun; both outlive
// a test, so SetUp resets them, and a test that changes them must do so before it draws. Grid
// column 0 and row 0 hold the labels, so places count from 1.
QString freeRows(int columns, int rows)
{
    return QStringList(rows, QString(columns, QLatin1Char('o'))).join(QLatin1Char(','));
}

class RackDisplay : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        // The base fixture opens the cellar first; the two resets below clear what an earlier test
        // may have left in the shared room and wizard record.
        StoreCellarTest::SetUp();
        RackRoom() = TRackRoom{};
        TagRun().record = BlankCellarRecord();
    }
    // A rack line is the name, then the quoted rows separated by commas, one character per place:
    // 'o' is free and '_' is unavailable. Further fields may follow, the third after the rows
    // being the row depth, as in Main,"ooo,ooo",N,N,2.
    static void setLines(const QStringList &lines) { IOCellarSections().Racks = lines; }
    // Adds a record and returns its row number, which is also the value a view's cell holds when a
    // bottle of that record lies there. The rack, column and row fields hold one entry per bottle,
    // separated by semicolons.
    static int placed(const QString &winery, const QString &racks, const QString &columns, const QString &rows,
                      const QString &type = QStringLiteral("Red"))
    {
        // The bottle count must agree with the number of entries: "A;Other" has one semicolon and
        // so makes 2 bottles, while an empty text still makes 1.
        const int stock = int(racks.count(QLatin1Char(';'))) + 1;
        return addRecord(record({{170, winery},
                                 {171, QStringLiteral("Reserve")},
                                 {175, type},
                                 {180, QString::number(stock)},
                                 {204, racks},
                                 {205, columns},
                                 {206, rows}}));
    }
    static TRack &view() { return RackLeftView(); }
    // The text drawn in the grid buffer, which is separate from view().cell: that one holds the
    // record's row number or a state constant.
    static QString cellText(int column, int row) { return RackGridOf(view()).cells().Cell(column, row); }
};

TEST_F(RackDisplay, ABottleBelowTheRacksLastRowEnlargesTheRackWithFreePlaces)
{
    setLines({QStringLiteral("Main,\"") + freeRows(3, 12) + QLatin1Char('"')});
    const int row = placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("2"), QStringLiteral("14"));
    // The rack is asked for as "main" while its line says "Main", so the name has to be found
    // whatever its case.
    RackDisplayRack(view(), QStringLiteral("main"), false);

    EXPECT_EQ(view().GridRowCount, 15) << "the label row and 14 rows";
    EXPECT_EQ(view().cell(2, 14), row);
    EXPECT_EQ(cellText(2, 14), QStringLiteral("o"));
    EXPECT_EQ(view().cell(2, 13), kRackCellEmpty);
    EXPECT_EQ(RackCellColour(view(), 2, 13), kRackColourEmpty) << "the places added are free and grey";
    // The rows form a comma-separated list of their own inside the rack line, so they are unpacked
    // again before they can be counted.
    QStringList rows;
    StrListFromCSV(RackLineRows(RackLineOfName(QStringLiteral("Main"))), rows);
    EXPECT_EQ(rows.size(), 14) << "the rack line is rewritten at the size its bottles need";
}

TEST_F(RackDisplay, APlaceBeyondTheGridsLimitIsNotDrawnAndGrowsNothing)
{
    struct Case {
        const char *what;
        const char *column;
        const char *row;
    };
    // Each case lies just outside the grid or, with ZZ, uses a letter label, which is held to the
    // same limit as a number. Every case gets its own rack, so one that did grow could not disturb
    // the next.
    const Case cases[] = {{"column 676", "676", "1"}, {"row 501", "1", "501"}, {"column ZZ", "ZZ", "1"}};
    QStringList lines;
    for (int i = 0; i < 3; ++i)
        lines.append(QStringLiteral("R") + QString::number(i) + QStringLiteral(",\"ooo,ooo\""));
    setLines(lines);
    for (int i = 0; i < 3; ++i) {
        const Case &c = cases[i];
        const QString rack = QStringLiteral("R") + QString::number(i);
        placed(QStringLiteral("Alpha"), rack, QString::fromLatin1(c.column), QString::fromLatin1(c.row));
        RackDisplayRack(view(), rack, false);
        // Three places and the label column make 4; two rows and the label row make 3. The line
        // must also stay exactly as it was set, since growing a rack rewrites it.
        EXPECT_EQ(view().GridColumnCount, 4) << c.what;
        EXPECT_EQ(view().GridRowCount, 3) << c.what;
        EXPECT_EQ(RackLineOfName(rack), rack + QStringLiteral(",\"ooo,ooo\"")) << c.what;
    }
}

TEST_F(RackDisplay, TheUnnamedRackShowsTheBottlesThatNameNoRack)
{
    setLines({QStringLiteral(",\"ooo,ooo\""), QStringLiteral("Door,\"ooo,ooo\"")});
    // An empty rack name in the record matches the line whose name is empty, so this bottle
    // belongs to the unnamed rack and not to no rack at all.
    const int unnamed = placed(QStringLiteral("Alpha"), QString(), QStringLiteral("3"), QStringLiteral("2"));
    placed(QStringLiteral("Beta"), QStringLiteral("Door"), QStringLiteral("1"), QStringLiteral("1"));
    RackDisplayRack(view(), QString(), false);
    EXPECT_EQ(view().cell(3, 2), unnamed);
    EXPECT_EQ(view().cell(1, 1), kRackCellEmpty) << "a bottle of another rack";
}

TEST_F(RackDisplay, ABottleMovedSinceTheLastDrawingShowsAtItsNewPlace)
{
    setLines({QStringLiteral("Main,\"ooo,ooo\"")});
    const int row = placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("1"), QStringLiteral("1"));
    RackDisplayRack(view(), QStringLiteral("Main"), false);
    ASSERT_EQ(view().cell(1, 1), row);

    TCellar r;
    IOCellarReadRecord(QString(), r, row);
    // Column and row change together, from 1,1 to 3,2, so a drawing that kept either old value
    // would miss the new place.
    IOCellarSetFieldText(QString(), r, 205_fn, 0, QStringLiteral("3"));
    IOCellarSetFieldText(QString(), r, 206_fn, 0, QStringLiteral("2"));
    IOCellarWriteRecord(QString(), r, row, false, false);
    // The written record is flushed before the second drawing, so that the rack is drawn from the
    // new place.
    IOCellarFlushPendingRecord();
    RackDisplayRack(view(), QStringLiteral("Main"), false);

    EXPECT_EQ(view().cell(1, 1), kRackCellEmpty) << "the old place";
    EXPECT_EQ(view().cell(3, 2), row);
    EXPECT_EQ(cellText(3, 2), QStringLiteral("o"));
}

TEST_F(RackDisplay, TheColourHandedInSelectsThePlacesState)
{
    setLines({QStringLiteral("Main,\"ooo,ooo\"")});
    RackDisplayRack(view(), QStringLiteral("Main"), false);
    struct Case {
        const char *what;
        quint32 colour;
        int state;
        const char *text;
        quint32 background;
    };
    // The id handed in is 7 each time. Only the bottle colour keeps it as the cell's state; the
    // two greys replace it with their own state and leave the text blank. All cases write the same
    // cell, so each must also clear what the one before left there.
    const Case cases[] = {
        {"the empty grey empties whatever the id", kRackColourEmpty, kRackCellEmpty, "", kRackColourEmpty},
        {"the unavailable colour", kRackDefaultUnavailable, kRackCellUnavailable, "", kRackDefaultUnavailable},
        {"another wine", kRackColourOtherWine, 7, "o", kRackColourOtherWine},
    };
    for (const Case &c : cases) {
        RackSetCellIdAndColor(view(), 2, 1, 7, c.colour, 0xFF000000u);
        EXPECT_EQ(view().cell(2, 1), c.state) << c.what;
        EXPECT_EQ(cellText(2, 1), QString::fromLatin1(c.text)) << c.what;
        EXPECT_EQ(RackCellColour(view(), 2, 1), c.background) << c.what;
    }
}

TEST_F(RackDisplay, ThisWinesBottlesAreLargeAndAnotherWinesSmall)
{
    setLines({QStringLiteral("Main,\"ooo,ooo\"")});
    const int other = placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("1"), QStringLiteral("1"));
    const int mine = placed(QStringLiteral("Beta"), QStringLiteral("Main"), QStringLiteral("3"), QStringLiteral("2"),
                            QStringLiteral("White"));
    // The record held in TagRun is the one drawn as this wine, and its wID ties it to the stored
    // row. It has to be set before the rack is drawn, because the drawing picks the letter, colour
    // and font size from it.
    IOCellarReadRecord(QString(), TagRun().record, mine);
    TagRun().record.wID = qint16(mine);
    RackDisplayRack(view(), QStringLiteral("Main"), false);
    EXPECT_EQ(view().cell(1, 1), other);
    EXPECT_EQ(cellText(3, 2), QStringLiteral("O"));
    EXPECT_EQ(RackCellColour(view(), 3, 2), kRackColourThisWine);
    EXPECT_EQ(RackCellColour(view(), 1, 1), kRackColourOtherWine);
    EXPECT_GT(RackCellFontSize(view(), 3, 2), RackCellFontSize(view(), 1, 1));
    // A free place has no letter, so its font size is 0.
    EXPECT_EQ(RackCellFontSize(view(), 2, 2), 0);
}

TEST_F(RackDisplay, CellSizesAndFontsFollowTheWindow)
{
    struct Case {
        const char *what;
        // The first two numbers are the window's width and height, the next four the shares its
        // panels take, and the flag says that two views stand side by side.
        TRackRoom room;
        int depth;
        int cellWidth, cellHeight, large, small, labelWidth;
    };
    // A 12 x 12 rack: 13 grid columns and rows with the labels.
    const Case cases[] = {
        {"a roomy window", {1000, 700, 0, 0, 0, 0, false}, 1, 76, 51, 44, 35, 42},
        {"panels take their share", {1000, 700, 100, 50, 26, 200, false}, 1, 59, 38, 32, 25, 42},
        {"a small window keeps the least cell", {400, 300, 0, 0, 0, 0, false}, 1, 26, 22, 18, 14, 42},
        {"two views share the width", {1400, 700, 0, 0, 0, 0, true}, 1, 53, 51, 44, 35, 42},
        {"deep rows widen the labels", {1000, 700, 0, 0, 0, 0, false}, 4, 76, 51, 44, 35, 56},
    };
    for (const Case &c : cases) {
        setLines({QStringLiteral("Main,\"") + freeRows(12, 12) + QStringLiteral("\",N,N,") + QString::number(c.depth)});
        // Each case replaces the line of the same rack, with another depth in the last one, so the
        // cache is cleared before the rack is drawn again.
        RackClearReadCache();
        RackRoom() = c.room;
        RackDisplayRack(view(), QStringLiteral("Main"), false);
        const TRackGrid &grid = RackGridOf(view());
        EXPECT_EQ(view().iGridRowWidth, c.cellWidth) << c.what;
        EXPECT_EQ(view().iGridRowHeight, c.cellHeight) << c.what;
        // The buffer's default sizes are one less than the cell's step in the view: a cell width
        // of 76 is stored as 75.
        EXPECT_EQ(grid.cells().DefaultColumnWidth(), c.cellWidth - 1) << c.what;
        EXPECT_EQ(grid.cells().DefaultRowHeight(), c.cellHeight - 1) << c.what;
        EXPECT_EQ(grid.largeFont, c.large) << c.what;
        EXPECT_EQ(grid.smallFont, c.small) << c.what;
        EXPECT_EQ(grid.cells().ColWidth(0), c.labelWidth) << c.what;
    }
}

// The grid widget writes the widths it shows back into the buffer; after the window changes (one view
// split into two) every place takes the new width, so the places are found where they are drawn.
TEST_F(RackDisplay, ANewLayoutGivesEveryPlaceItsWidthWhateverWidthWasWrittenBack)
{
    setLines({QStringLiteral("Main,\"") + freeRows(12, 12) + QLatin1Char('"')});
    RackRoom() = {1000, 700, 0, 0, 0, 0, false};
    RackDisplayRack(view(), QStringLiteral("Main"), false);
    platform::TGridBuffer &cells = RackGridOf(view()).cells();
    // Stands in for the widget by setting an explicit width on each place column. Those widths
    // would outlast a mere change of the default width.
    for (int c = 1; c < cells.ColumnCount(); ++c)
        cells.SetColWidth(c, cells.DefaultColumnWidth());

    RackRoom() = {1000, 700, 0, 0, 0, 0, true};
    RackDisplayRack(view(), QStringLiteral("Main"), false);
    const int width = cells.DefaultColumnWidth();
    // Proves that the second layout really is narrower than the first one's 75. Without it the
    // loop below could pass on the old widths.
    ASSERT_LT(width, 75 - 1) << "two views share the width";
    for (int c = 1; c < cells.ColumnCount(); ++c)
        EXPECT_EQ(cells.ColWidth(c), width) << "column " << c;
}

TEST_F(RackDisplay, TheGridStaysInsideTheRackPanelItsWindowLaidOut)
{
    // The window's numbers leave more room than the panel really got (margins and spacing of its layout).
    setLines({QStringLiteral("Main,\"") + freeRows(12, 12) + QLatin1Char('"')});
    const struct {
        const char *what;
        bool twoViews;
        int panelWidth, panelHeight;
    } cases[] = {{"one view", false, 550, 290}, {"two views", true, 900, 400}};
    for (const auto &c : cases) {
        // The last two numbers are the size the rack panel really got. They must win over the
        // larger room that the window's 1000 x 700 would give.
        RackRoom() = {1000, 700, 0, 0, 0, 0, c.twoViews, c.panelWidth, c.panelHeight};
        RackDisplayRack(view(), QStringLiteral("Main"), false);
        const TRackGrid &grid = RackGridOf(view());
        EXPECT_LE(grid.height, c.panelHeight) << c.what;
        EXPECT_LE(grid.width, c.twoViews ? c.panelWidth / 2 : c.panelWidth) << c.what;
        // An upper bound alone would accept a tiny grid. With a panel height of 290 the grid must
        // be 261 to 290 high.
        EXPECT_GT(grid.height, c.panelHeight - 30) << c.what << ": the room is used";
    }
}

TEST_F(RackDisplay, APointMapsToTheCellUnderItAndTheLabelsToTheFirstInSight)
{
    setLines({QStringLiteral("Main,\"") + freeRows(12, 12) + QLatin1Char('"')});
    RackRoom() = {1000, 700, 0, 0, 0, 0, false};
    RackDisplayRack(view(), QStringLiteral("Main"), false);
    TRackGrid &grid = RackGridOf(view());
    // Labels 42 wide and 50 high; cells 75 x 50.
    EXPECT_EQ(RackColAt(10, grid), 1) << "left of the label column's right edge";
    EXPECT_EQ(RackRowAt(10, grid), 1);
    // x = 118 lies past the labels (42) and the first column (75), so it is in column 2; y = 151
    // lies past the label row (50) and two rows of 50, so it is in row 3.
    EXPECT_EQ(RackColAt(42 + 75 + 1, grid), 2);
    EXPECT_EQ(RackRowAt(50 + 2 * 50 + 1, grid), 3);
    EXPECT_EQ(RackColAt(5000, grid), 12) << "beyond the grid: the last column";
    // After scrolling, the first column drawn beside the labels is column 4, so x = 43 no longer
    // means column 1.
    grid.LeftCol = 4;
    EXPECT_EQ(RackColAt(10, grid), 4) << "the leftmost column in sight";
    EXPECT_EQ(RackColAt(42 + 1, grid), 4);
}

} // namespace
