// Rack view actions over an open cellar: double-click fills, the duplicate check, and the shifts that
// rack editing makes when it inserts or removes a column or row.
#include "racks/RackActions.h"
#include "racks/DoTag.h"
#include "racks/Rack.h"
#include "racks/RackDisplay.h"
#include "racks/RackEditing.h"
#include "racks/RackView.h"

#include "store/StoreFileTestSupport.h"

#include "foundation/IniSettings.h"

#include <gtest/gtest.h>

namespace
{

// The rack actions read the wine, the mode, the brush and the mouse position from the shared run
// state, so a test sets those up first and then calls the action on the left view.
class RackActions : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        RackRoom() = {1000, 700, 0, 0, 0, 0, false};
        // The run state outlives a test. The pointer is reset and the record blanked so that each
        // test begins without a wine.
        TagResetRunPointer();
        TagRun().record = BlankCellarRecord();
        TagRun().mode = kTagModeAddOrModify;
        // Six rows of four places. The underscore in row 4 means there is no place at column 2,
        // which the fill and brush tests rely on.
        IOCellarSections().Racks = {QStringLiteral("Main,\"oooo,oooo,oooo,o_oo,oooo,oooo\"")};
    }
    // Stores a wine and returns its record number. The stock is the number of rack names, so
    // "Main;main" makes two bottles; columns and rows need as many entries.
    static int placed(const QString &winery, const QString &racks, const QString &columns, const QString &rows)
    {
        const int stock = int(racks.count(QLatin1Char(';'))) + 1;
        return addRecord(record({{170, winery},
                                 {171, QStringLiteral("Reserve")},
                                 {175, QStringLiteral("Red")},
                                 {180, QString::number(stock)},
                                 {204, racks},
                                 {205, columns},
                                 {206, rows}}));
    }
    // The wizard's wine: not stored yet, with bottles and no places.
    static void newWine(int stock)
    {
        TagRun().record = record({{170, QStringLiteral("Beta")},
                                  {171, QStringLiteral("New")},
                                  {172, QStringLiteral("Merlot")},
                                  {180, QString::number(stock)}});
    }
    static TRack &view() { return RackLeftView(); }
    // Builds the view from the cellar and the run's record, so the wines have to be in place
    // before it is called.
    static void show() { RackDisplayRack(view(), QStringLiteral("Main"), false); }
    // A double-click is passed on without coordinates; the action works out the column and row
    // from this position.
    static void pointAt(int x, int y)
    {
        TagRun().pointerX = x;
        TagRun().pointerY = y;
    }
    // A point inside a place, or inside the label of its column or row, of the view's grid.
    static int columnX(int column)
    {
        const platform::TGridBuffer &cells = RackGridOf(view()).cells();
        return cells.ColWidth(0) + (column - 1) * cells.DefaultColumnWidth() + 3;
    }
    static int rowY(int row)
    {
        const platform::TGridBuffer &cells = RackGridOf(view()).cells();
        return cells.RowHeight(0) + (row - 1) * cells.DefaultRowHeight() + 3;
    }
    static QString bottles(int field)
    {
        return IOCellarGetFieldText(QString(), TagRun().record, TFieldNumber(field), 0);
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const platform::DialogRequest &r : dialogs.asked())
            texts.append(r.text);
        return texts;
    }
};

// A height of 10 lies in the label row, so the click means the whole column. Going down column 2,
// the three bottles take rows 2, 3 and 5, and row 6 is left although it is free.
TEST_F(RackActions, ADoubleClickOnAColumnLabelFillsItsFirstFreePlacesAndStops)
{
    placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("2"), QStringLiteral("1"));
    newWine(3);
    show();
    pointAt(columnX(2), 10);
    RackGridDblClick(view());

    EXPECT_EQ(bottles(204), QStringLiteral("Main;Main;Main"));
    EXPECT_EQ(bottles(205), QStringLiteral("2;2;2"));
    EXPECT_EQ(bottles(206), QStringLiteral("2;3;5")) << "another wine in row 1, no place in row 4";
    EXPECT_EQ(view().cell(2, 6), kRackCellEmpty) << "the fill stops with the last bottle";
    EXPECT_EQ(RackGridOf(view()).cells().Cell(2, 5), QStringLiteral("O"));
    EXPECT_TRUE(dialogs.asked().isEmpty()) << "no bottle was added";
}

// The empty brush also turns the missing place at column 2 into a real one, so all four cells end
// up the same.
TEST_F(RackActions, ADoubleClickOnARowLabelWithTheEmptyBrushEmptiesTheRow)
{
    show();
    ASSERT_EQ(view().cell(2, 4), kRackCellUnavailable);
    TagRun().brush = kRackColourEmpty;
    pointAt(10, rowY(4));
    RackGridDblClick(view());
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(view().cell(c, 4), kRackCellEmpty) << c;
    EXPECT_EQ(RackCellColour(view(), 2, 4), kRackColourEmpty);
}

TEST_F(RackActions, DoubleClicksAreRefusedOnAReadOnlyCellarAndWithoutAWine)
{
    show();
    pointAt(columnX(1), rowY(1));
    RackGridDblClick(view());
    EXPECT_EQ(messages(), QStringList{"Please select a wine before adding new bottles to the rack"});

    newWine(1);
    // Clears the first refusal, so that the list below holds only the second one. Now there is a
    // wine with a bottle to place, which leaves read-only as the one reason to refuse.
    dialogs.clear();
    IOCellarSetForcedReadOnly(true);
    RackGridDblClick(view());
    // Taken back before the checks, as the switch is not part of the fixture and would otherwise
    // stay on for later tests.
    IOCellarSetForcedReadOnly(false);
    EXPECT_EQ(messages(), QStringList{"This cellar is read-only.\r\n\r\nReopen the cellar with the correct password to "
                                      "change the cellar contents"});
    EXPECT_EQ(view().cell(1, 1), kRackCellEmpty);
    EXPECT_TRUE(bottles(204).isEmpty());
}

// Each click places one bottle, the first that has no place. With two bottles one is left after
// the first click and none after the second, and no question is asked about the stock in between.
TEST_F(RackActions, AClickOnAnEmptyPlaceTakesTheUnplacedBottle)
{
    newWine(2);
    show();
    pointAt(columnX(3), rowY(2));
    RackClickEmptyCell(view(), 3, 2);
    EXPECT_EQ(bottles(205), QStringLiteral("3"));
    EXPECT_TRUE(RackBottleUnplaced()) << "the last bottle still has no place";
    pointAt(columnX(4), rowY(2));
    RackClickEmptyCell(view(), 4, 2);
    EXPECT_FALSE(RackBottleUnplaced());
    EXPECT_TRUE(view().Active);
}

TEST_F(RackActions, PlacesOfMoreThanOneBottleAreHighlit)
{
    placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("1"), QStringLiteral("1"));
    // The rack name differs only in case, so both wines lie in the same place and it counts two
    // bottles.
    placed(QStringLiteral("Gamma"), QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("1"));
    show();
    RackCheckDuplicateLocations(view());
    EXPECT_EQ(messages(), QStringList{"Highlit locations have more than 1 bottle assigned"});
    EXPECT_EQ(RackCellColour(view(), 1, 1), RackHighlightColour());
    EXPECT_EQ(RackHighlightMultiplesCaption(), QStringLiteral("Remove Highlight"));

    TCellar moved;
    IOCellarReadRecord(QString(), moved, 2);
    IOCellarSetFieldText(QString(), moved, 205_fn, 0, QStringLiteral("2"));
    IOCellarWriteRecord(QString(), moved, 2, false, false);
    // The changed record may still be waiting to be written. Flushing makes sure that the next
    // check counts Gamma in column 2.
    IOCellarFlushPendingRecord();
    dialogs.clear();
    // A new check also clears the marks of the last one: column 1 now holds Alpha alone and gets
    // back the colour of another wine.
    RackCheckDuplicateLocations(view());
    EXPECT_EQ(messages(), QStringList{"No location in this rack has more than 1 bottle assigned"});
    EXPECT_EQ(RackHighlightMultiplesCaption(), QStringLiteral("Check for Duplicate Locations"));
    EXPECT_EQ(RackCellColour(view(), 1, 1), kRackColourOtherWine) << "the highlight is gone";
}

// The bottles lie at column 1, row 2 and at column 3, row 1. Without the left column the first
// would land in column 0, and without the top row the second would land in row 0. The other bottle
// would fit each time, yet it stays put as well: a shift moves all bottles or none.
TEST_F(RackActions, AShiftThatWouldPushABottleOutOfItsRackIsRefusedWithAMessageAndMovesNothing)
{
    const int row =
        placed(QStringLiteral("Alpha"), QStringLiteral("Main;main"), QStringLiteral("1;3"), QStringLiteral("2;1"));
    struct Case {
        const char *what;
        int rowShift;
        int columnShift;
    };
    const Case cases[] = {{"the left column removed", 0, -1}, {"the top row removed", -1, 0}};
    for (const Case &c : cases) {
        dialogs.clear();
        EXPECT_FALSE(RackMoveBottles(QStringLiteral("Main"), QStringLiteral("Main"), c.rowShift, c.columnShift))
            << c.what;
        ASSERT_EQ(dialogs.asked().size(), 1) << c.what;
        EXPECT_TRUE(dialogs.asked().at(0).text.startsWith(QStringLiteral("A bottle of "))) << c.what;
        EXPECT_TRUE(dialogs.asked().at(0).text.contains(QStringLiteral("Nothing has been moved"))) << c.what;
        TCellar r;
        // Read back from the cellar, to show that no half-done shift was stored.
        IOCellarReadRecord(QString(), r, row);
        EXPECT_EQ(IOCellarGetFieldText(QString(), r, 205_fn, 0), QStringLiteral("1;3")) << c.what;
        EXPECT_EQ(IOCellarGetFieldText(QString(), r, 206_fn, 0), QStringLiteral("2;1")) << c.what;
    }
}

// The row shift comes before the column shift. Both bottles in "Main" go one down and one to the
// right, from columns 1 and 3 to 2 and 4 and from rows 2 and 1 to 3 and 2. The bottle in "Door"
// belongs to the same wine but keeps its place.
TEST_F(RackActions, BottlesMovedToAnotherNameGoWhateverTheLetterCaseOfTheirRack)
{
    const int row = placed(QStringLiteral("Alpha"), QStringLiteral("MAIN;main;Door"), QStringLiteral("1;3;1"),
                           QStringLiteral("2;1;1"));
    EXPECT_TRUE(RackMoveBottles(QStringLiteral("Main"), QStringLiteral("Cellar"), 1, 1));
    TCellar r;
    IOCellarReadRecord(QString(), r, row);
    EXPECT_EQ(IOCellarGetFieldText(QString(), r, 204_fn, 0), QStringLiteral("Cellar;Cellar;Door"));
    EXPECT_EQ(IOCellarGetFieldText(QString(), r, 205_fn, 0), QStringLiteral("2;4;1"));
    EXPECT_EQ(IOCellarGetFieldText(QString(), r, 206_fn, 0), QStringLiteral("3;2;1"));
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

} // namespace

namespace
{

TEST_F(RackActions, TheDuplicateCheckCountsTheWizardsUnsavedPlacesAndItsButtonTakesTheHighlightAway)
{
    placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("1"), QStringLiteral("1"));
    const int gamma = placed(QStringLiteral("Gamma"), QStringLiteral("Main"), QStringLiteral("2"), QStringLiteral("1"));
    // Only the wizard's copy of Gamma sits on Alpha's place: the stored record is elsewhere.
    TCellar &wizard = TagRun().record;
    // wizard refers to the run's own record, so reading into it makes Gamma the wine being edited.
    // The change below is not written to the cellar.
    IOCellarReadRecord(QString(), wizard, gamma);
    IOCellarSetFieldText(QString(), wizard, 205_fn, 0, QStringLiteral("1"));
    show();

    // Alpha's stored place and the wizard's unsaved one make two bottles at column 1, row 1. Going
    // by the stored records alone, each place would hold one bottle and nothing would be marked.
    RackToggleDuplicateCheck();
    EXPECT_EQ(RackCellColour(view(), 1, 1), RackHighlightColour());
    EXPECT_EQ(RackHighlightMultiplesCaption(), QStringLiteral("Remove Highlight"));

    // The two bottles still share the place, so the mark goes because of the second press and not
    // because the check found nothing.
    RackToggleDuplicateCheck();
    EXPECT_NE(RackCellColour(view(), 1, 1), RackHighlightColour());
    EXPECT_EQ(RackHighlightMultiplesCaption(), QStringLiteral("Check for Duplicate Locations"));
}

} // namespace
