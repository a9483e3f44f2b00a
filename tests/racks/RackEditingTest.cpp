// Rack editing over an open cellar: the rack menu (create, rename, delete), inserting and removing a column
// or row, allocating a place to every bottle and the rack summary.
#include "racks/RackEditing.h"
#include "racks/DoTag.h"
#include "racks/DoTagDialog.h"
#include "racks/Rack.h"
#include "racks/RackDisplay.h"
#include "racks/RackView.h"

#include "store/StoreFileTestSupport.h"

#include "foundation/DoFldSelect.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"

#include <gtest/gtest.h>

namespace
{

// Runs the rack editing commands against an open cellar and checks the stored records, the rack
// lines and the views afterwards. A test sets the lines, adds bottles and usually draws the rack
// in the left view, because several commands work on the rack shown there. It then queues the
// answers to the dialogs in the order the command will ask for them, and only after that calls the
// command. The settings, both views and the wizard's record are shared by the whole program, so
// SetUp puts them back before each test.
class RackEditing : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        RackRoom() = TRackRoom{};
        TagRun().record = BlankCellarRecord();
        TIniProgram &p = IniProgram();
        p.TagEnable = QStringLiteral("N");
        p.RackAllocation = QStringLiteral("N");
        p.RackAllocationName.clear();
        p.RackLeftRack.clear();
        p.RackRightRack.clear();
        RackViewInit(RackLeftView());
        RackViewInit(RackRightView());
        // RackViewInit is not told which side it sets up, so the right view is marked after the
        // call.
        RackRightView().LeftRack = false;
        RackLeftView().Visible = true;
        RackSetActiveView(0);
    }
    // Adds one record with a bottle for each rack entry and returns its row number. The three
    // lists run in parallel: racks "A;Other" with columns "1;1" and rows "1;1" put one bottle at
    // 1,1 of each rack.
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
    // Reads the record afresh from the cellar, so a test sees what a command wrote and not a copy
    // it made earlier.
    static QString stored(int row, int field)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return IOCellarGetFieldText(QString(), r, TFieldNumber(field), 0);
    }
    // The field-selection dialog answered with one name picked.
    void pick(const QString &name)
    {
        TFieldSelectModel model;
        // The unnamed rack has no text to list, so an empty name is offered as a single space.
        model.items = {name.isEmpty() ? QStringLiteral(" ") : name};
        model.itemIndex = 0;
        dialogs.answerForm(kDlgFieldSelectForm, platform::mrOk, model);
    }
    void type(const QString &text) { dialogs.answer(platform::mrOk, text); }
    // Unpacks the rows of a rack line into one string per grid row, so size() gives the rows and
    // the length of an entry the columns.
    static QStringList rowsOf(const QString &name)
    {
        QStringList rows;
        StrListFromCSV(RackLineRows(RackLineOfName(name)), rows);
        return rows;
    }
    static bool hasLine(const QString &name) { return StrListIndexOfCSVKey(name, IOCellarSectionLists().Racks) >= 0; }
};

TEST_F(RackEditing, CreatingARackMakesItsNameProperAndCapsItsSize)
{
    IOCellarSections().Racks = {QStringLiteral(",\"ooo,ooo\"")};
    RackDisplayRack(RackLeftView(), QString(), false);
    // The answers are taken in this order: name, columns, rows, bottles per row, and then the
    // notice about the size. The comma disappears from the name, which matters because a rack line
    // uses commas to separate its fields.
    type(QStringLiteral("cellar a, left"));
    type(QStringLiteral("700"));
    type(QStringLiteral("30"));
    type(QStringLiteral("20"));
    dialogs.answer(platform::mrOk); // the rack's rows grew to the depth

    RackPickerCommand(QString::fromLatin1(kRackCreate), RackLeftView(), RackRightView());

    const TRack &left = RackLeftView();
    EXPECT_EQ(left.RackName, QStringLiteral("Cellar A Left"));
    // The label column is taken off the count. The 700 columns asked for are cut to 674.
    EXPECT_EQ(left.GridColumnCount - 1, 674);
    // The depth multiplies the rows: 30 x 20 = 600 grid rows, which exceeds the limit of 500.
    EXPECT_EQ(left.GridRowCount - 1, 500) << "30 rows of 20 bottles are cut to the grid's 500";
    EXPECT_EQ(left.RowDepth, 20);
    ASSERT_TRUE(hasLine(QStringLiteral("Cellar A Left")));
    const QStringList rows = rowsOf(QStringLiteral("Cellar A Left"));
    EXPECT_EQ(rows.size(), 500);
    EXPECT_EQ(rows.value(0).size(), 674);
    EXPECT_TRUE(TagDialogControls().pickerItems.contains(QStringLiteral("Cellar A Left")));
}

TEST_F(RackEditing, RenamingMovesTheBottlesOfEveryCaseVariantAndTheSettings)
{
    // The '_' in the first row lets the test see that the renamed line keeps its unavailable place
    // as well as its size.
    IOCellarSections().Racks = {QStringLiteral("A,\"oo_,ooo\""), QStringLiteral("Other,\"oo\"")};
    const int upper =
        placed(QStringLiteral("Alpha"), QStringLiteral("A;Other"), QStringLiteral("1;1"), QStringLiteral("1;1"));
    const int lower = placed(QStringLiteral("Beta"), QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("2"));
    TIniProgram &p = IniProgram();
    p.RackAllocationName = QStringLiteral("A");
    // The setting holds the name in another case than the line does, so it follows the rename only
    // if names are compared without regard to case.
    p.RackLeftRack = QStringLiteral("a");
    p.RackRightRack = QStringLiteral("Other");
    RackDisplayRack(RackLeftView(), QStringLiteral("A"), false);
    pick(QStringLiteral("A"));
    type(QStringLiteral("b"));

    RackPickerCommand(QString::fromLatin1(kRackRename), RackLeftView(), RackRightView());

    // Only the entry of the renamed rack changes; the second bottle of the same record stays on
    // Other.
    EXPECT_EQ(stored(upper, 204), QStringLiteral("B;Other"));
    EXPECT_EQ(stored(lower, 204), QStringLiteral("B")) << "a bottle on \"a\" is on the same rack";
    EXPECT_TRUE(hasLine(QStringLiteral("B")));
    EXPECT_FALSE(hasLine(QStringLiteral("A")));
    const QStringList shape = rowsOf(QStringLiteral("B"));
    EXPECT_EQ(shape.size(), 2) << "the line keeps its shape";
    EXPECT_EQ(shape.value(0).size(), 3);
    EXPECT_EQ(shape.value(0).at(2), QLatin1Char('_'));
    EXPECT_EQ(rowsOf(QStringLiteral("Other")).size(), 1);
    EXPECT_EQ(p.RackAllocationName, QStringLiteral("B"));
    EXPECT_EQ(p.RackLeftRack, QStringLiteral("B"));
    EXPECT_EQ(p.RackRightRack, QStringLiteral("Other"));
    EXPECT_EQ(RackLeftView().RackName, QStringLiteral("B"));
}

TEST_F(RackEditing, ARackWithABottleOnlyInTheWizardsUnsavedRecordIsNotDeleted)
{
    IOCellarSections().Racks = {QStringLiteral(",\"oo\""), QStringLiteral("Door,\"ooo\"")};
    TCellar &wizard = TagRun().record;
    wizard = record({{170, QStringLiteral("New")},
                     {180, QStringLiteral("1")},
                     {204, QStringLiteral("Door")},
                     {205, QStringLiteral("2")},
                     {206, QStringLiteral("1")}});
    // With wID 0 the record counts as not yet stored. No stored record names Door, so only a look
    // at the wizard's own record can find the bottle.
    wizard.wID = 0;
    RackNameList();
    pick(QStringLiteral("Door"));
    dialogs.answer(platform::mrOk);

    RackPickerCommand(QString::fromLatin1(kRackDelete), RackLeftView(), RackRightView());

    // The first dialog picks the rack and the second carries the refusal. The size is asserted
    // first because at(1) needs a second entry.
    ASSERT_GE(dialogs.asked().size(), 2);
    EXPECT_TRUE(dialogs.asked().at(1).text.startsWith(QStringLiteral("Door still contains some bottles.")));
    EXPECT_TRUE(hasLine(QStringLiteral("Door")));
}

TEST_F(RackEditing, DeletingAnEmptyRackAsksAndOnlyYesRemovesIt)
{
    IOCellarSections().Racks = {QStringLiteral(",\"oo\""), QStringLiteral("Door,\"ooo\"")};
    RackNameList();
    // Yes has to come last: it removes Door, which the rounds for No and Cancel still need to
    // find.
    for (const int answer : {platform::mrNo, platform::mrCancel, platform::mrYes}) {
        pick(QStringLiteral("Door"));
        dialogs.answer(answer);
        RackPickerCommand(QString::fromLatin1(kRackDelete), RackLeftView(), RackRightView());
        EXPECT_EQ(hasLine(QStringLiteral("Door")), answer != platform::mrYes) << answer;
    }
}

TEST_F(RackEditing, RemovingTheTopRowAtDepthTwoMovesEveryBottleUpTwoGridRows)
{
    // The depth of 2 joins the four grid rows into two rack rows. Removing the top one takes away
    // grid rows 1 and 2, so the bottle moves from row 3 to row 1.
    IOCellarSections().Racks = {QStringLiteral("Main,\"ooo,ooo,ooo,ooo\",N,N,2")};
    const int row = placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("1"), QStringLiteral("3"));
    RackDisplayRack(RackLeftView(), QStringLiteral("Main"), false);
    ASSERT_EQ(RackLeftView().RowDepth, 2);
    // The third argument is the index of the entry chosen in the dialog's list, counted from 0.
    dialogs.answer(platform::mrOk, QString(), 6); // "Remove Row on the Top"

    RackInsertRemoveColumnOrRow();

    // The place is compared as a number, since a label may be stored as digits or letters.
    EXPECT_EQ(RackLabelToIndex(stored(row, 206)), 1);
    EXPECT_EQ(RackLeftView().GridRowCount - 1, 2) << "a rack row of two grid rows is gone";
    EXPECT_EQ(rowsOf(QStringLiteral("Main")).size(), 2);
}

TEST_F(RackEditing, InsertingAColumnOnTheLeftShiftsBottlesAndUnavailablePlaces)
{
    IOCellarSections().Racks = {QStringLiteral("Main,\"o_o,ooo\"")};
    const int row = placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("1"), QStringLiteral("2"));
    RackDisplayRack(RackLeftView(), QStringLiteral("Main"), false);
    dialogs.answer(platform::mrOk, QString(), 0); // "Insert Column on the Left"

    RackInsertRemoveColumnOrRow();

    // The bottle goes from column 1 to 2 and the '_' from column 2 to 3, so "o_o" becomes "oo_o".
    // If only one of the two moved, a bottle could end up on an unavailable place.
    EXPECT_EQ(RackLabelToIndex(stored(row, 205)), 2);
    EXPECT_EQ(RackLeftView().GridColumnCount - 1, 4);
    EXPECT_EQ(rowsOf(QStringLiteral("Main")).value(0).mid(0, 4), QStringLiteral("oo_o"))
        << "the unavailable place moved with its column";
}

TEST_F(RackEditing, RemovingTheLeftColumnWithABottleInItIsRefused)
{
    IOCellarSections().Racks = {QStringLiteral("Main,\"ooo\"")};
    const int row = placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("1"), QStringLiteral("1"));
    RackDisplayRack(RackLeftView(), QStringLiteral("Main"), false);
    dialogs.answer(platform::mrOk, QString(), 4); // "Remove Column on the Left"
    // Answers the message that refuses the removal. The record and the grid must then be just as
    // they were before the command.
    dialogs.answer(platform::mrOk);

    RackInsertRemoveColumnOrRow();

    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("Left column still contains some bottles"));
    EXPECT_EQ(stored(row, 205), QStringLiteral("1"));
    EXPECT_EQ(RackLeftView().GridColumnCount - 1, 3);
}

TEST_F(RackEditing, AllocatingEveryBottleFillsTheFreePlacesAndLeavesTheRestUnplaced)
{
    IOCellarSections().Racks = {QStringLiteral("Main,\"ooooo,ooooo\"")};
    const int first =
        addRecord(record({{170, QStringLiteral("Alpha")}, {175, QStringLiteral("Red")}, {180, QStringLiteral("8")}}));
    const int second =
        addRecord(record({{170, QStringLiteral("Beta")}, {175, QStringLiteral("White")}, {180, QStringLiteral("7")}}));
    // A cellar location says that the wine is kept elsewhere, so the allocation passes this record
    // over even though it has bottles without a place.
    const int kept =
        addRecord(record({{170, QStringLiteral("Gamma")},
                          {180, QStringLiteral("2")},
                          {FieldNumberValue(InitFieldIndexOfName(QStringLiteral("Cellar Location"))), u("Shed")}}));
    // The first pick answers the question for the rack, the second the one for where to begin.
    pick(QStringLiteral("Main"));
    pick(QStringLiteral("Top"));

    RackAllocateAllBottles();

    auto placedBottles = [](int row) {
        QStringList columns;
        StrListFromCSV(stored(row, 205), columns);
        // Only entries with a column count, because a bottle without a place may leave an empty
        // one.
        return int(std::count_if(columns.begin(), columns.end(), [](const QString &c) { return !c.isEmpty(); }));
    };
    EXPECT_EQ(placedBottles(first), 8);
    // The first record takes 8 of the 10 places, so the second gets the last 2 and its other 5
    // bottles stay unplaced.
    EXPECT_EQ(placedBottles(second), 2) << "the rack has 10 places";
    EXPECT_EQ(placedBottles(kept), 0) << "a record with a cellar location keeps its bottles unplaced";
    // The rack field names Main twice, once for each bottle placed, with nothing added for the 5
    // left over.
    EXPECT_EQ(stored(second, 204), QStringLiteral("Main;Main"));
}

TEST_F(RackEditing, TheSummaryCountsPlacesAndBottlesPerRackAndLeavesOutTheEmptyUnnamedRack)
{
    IOCellarSections().Racks = {QStringLiteral(",\"ooo\""), QStringLiteral("Side,\"oo\""),
                                QStringLiteral("Main,\"orw,_oo\"")};
    // The numbers after the name are places, bottles and free places. In "orw,_oo" the '_' is no
    // place, which leaves 5; 'r' and 'w' are taken, so 2 bottles and 3 free. The total adds Side's
    // 2, 0 and 2, giving 7, 2 and 5. An empty line sets the total apart.
    EXPECT_EQ(RackSummaryLines(), (QStringList{"Main,5,2,3", "Side,2,0,2", QString(), "Total,7,2,5"}));
}

} // namespace

TEST_F(RackEditing, PrintingTheTickedBottlesHandsOnOnlyThoseBottles)
{
    TCellar &wizard = TagRun().record;
    wizard = record({{170, QStringLiteral("Kelso")}, {180, QStringLiteral("4")}, {203, QStringLiteral("11;12;13;14")}});
    // A tick belongs to the bottle at the same position: the second and fourth are ticked, which
    // selects 12 and 14 from the list in field 203.
    TagRun().ticks = {QString(), QStringLiteral("Y"), QString(), QStringLiteral("Y")};
    TCellar printed = BlankCellarRecord();
    TTagDialogNeighbours neighbours;
    // Replaces the printing step with one that keeps a copy of the record it is handed. The scoped
    // seam below keeps the replacement in place until the test ends, so both objects must live
    // that long.
    neighbours.PrintSelectedTags = [&printed](const TCellar &bottles) { printed = bottles; };
    TTagDialogNeighboursSeam::Scoped installed(&neighbours);
    TagPrintTickedTags();
    EXPECT_EQ(printed.CellarData.nwQty, 2);
    EXPECT_EQ(IOCellarGetFieldText(QString(), printed, TFieldNumber(203), 0), QStringLiteral("12;14"));
    EXPECT_EQ(wizard.CellarData.nwQty, 4) << "the wizard's own record keeps its bottles";
}

namespace
{

TEST_F(RackEditing, TheWinerySearchHighlightsTheBottlesOfEveryMatchingWineryOnly)
{
    IOCellarSections().Racks = {QStringLiteral("Main,\"oooo,oooo\"")};
    placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("1"), QStringLiteral("1"));
    placed(QStringLiteral("Beta"), QStringLiteral("Main"), QStringLiteral("2"), QStringLiteral("1"));
    placed(QStringLiteral("Alpine Hill"), QStringLiteral("Main"), QStringLiteral("3"), QStringLiteral("2"));
    TRack &left = RackLeftView();
    RackDisplayRack(left, QStringLiteral("Main"), false);
    // A reference to the live buffer, so the checks after each search read the new colours. The
    // colour of Beta's cell is saved as a value for the same reason.
    const platform::TGridBuffer &cells = RackGridOf(left).cells();
    const quint32 beforeBeta = cells.CellColor(2, 1);

    type(QString()); // an empty answer leaves the rack as it is
    DoTagDialogButtonSearchClick();
    EXPECT_NE(cells.CellColor(1, 1), RackHighlightColour());

    // Matches Alpha and Alpine Hill but not Beta, and the small letters show that case does not
    // count.
    type(QStringLiteral("alp"));
    DoTagDialogButtonSearchClick();
    for (const auto &[column, row] : {std::pair{1, 1}, std::pair{3, 2}}) {
        EXPECT_EQ(cells.CellColor(column, row), RackHighlightColour()) << column << "," << row;
        EXPECT_EQ(cells.Cell(column, row), QStringLiteral("O")) << column << "," << row;
    }
    EXPECT_EQ(cells.CellColor(2, 1), beforeBeta);
    EXPECT_EQ(cells.Cell(2, 1), QStringLiteral("o"));
}

} // namespace

namespace
{

TEST_F(RackEditing, DuplicatingARackCopiesItsShapeButNotItsBottles)
{
    IOCellarSections().Racks = {QStringLiteral("Main,\"oooo,o_oo\"")};
    const int alpha = placed(QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("1"), QStringLiteral("1"));
    RackDisplayRack(RackLeftView(), QStringLiteral("Main"), false);
    // Only the new name is asked for; the rack to copy is the one the left view shows.
    type(QStringLiteral("copy of main"));

    RackPickerCommand(QString::fromLatin1(kRackDuplicate), RackLeftView(), RackRightView());

    ASSERT_TRUE(hasLine(QStringLiteral("Copy Of Main")));
    const QStringList copy = rowsOf(QStringLiteral("Copy Of Main"));
    ASSERT_EQ(copy.size(), 2);
    EXPECT_EQ(copy.value(1), QStringLiteral("o_oo")) << "the unavailable place comes along";
    EXPECT_EQ(copy.value(0).size(), 4);
    EXPECT_EQ(RackLeftView().RackName, QStringLiteral("Copy Of Main"));
    // The view has moved on to the copy, so the original's bottle must not appear at the same
    // place there. The stored record has to go on naming Main.
    EXPECT_NE(RackLeftView().cell(1, 1), alpha) << "the bottle stays in its own rack";
    EXPECT_EQ(stored(alpha, 204), QStringLiteral("Main"));
    EXPECT_EQ(rowsOf(QStringLiteral("Main")).value(1), QStringLiteral("o_oo"));
    EXPECT_TRUE(TagDialogControls().pickerItems.contains(QStringLiteral("Copy Of Main")));
}

} // namespace
