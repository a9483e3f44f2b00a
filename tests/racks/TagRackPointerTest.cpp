// The pointer over a rack view: the hint of a cell (pop-up once per wine, the bottom line, the
// Column+Row label) and the choice of another wine's cell.
#include "racks/TagRackPointer.h"
#include "racks/DoTag.h"
#include "racks/RackDisplay.h"
#include "racks/RackView.h"

#include "store/StoreFileTestSupport.h"

#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"

#include <gtest/gtest.h>

namespace
{

// Shows a rack of three rows and four columns in the left view and turns cells into pointer
// positions, so that tests can speak of columns and rows. The rack line and both records must
// exist before the rack is displayed in SetUp. Wizard, room and rack lines are global and
// therefore set again for each test.
class RackPointer : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        RackRoom() = {1000, 700, 0, 0, 0, 0, false};
        TagResetRunPointer();
        TagRun().record = BlankCellarRecord();
        TagRun().mode = kTagModeAddOrModify;
        IOCellarSections().Racks = {QStringLiteral("Main,\"oooo,oooo,oooo\"")};
        // Alpha's two bottles side by side in row 1 (tagged 0007 and 0008), Gamma's in row 3.
        alpha = addRecord(record({{170, QStringLiteral("Alpha")},
                                  {171, QStringLiteral("Reserve")},
                                  {180, QStringLiteral("2")},
                                  {203, QStringLiteral("0007;0008")},
                                  {204, QStringLiteral("Main;Main")},
                                  {205, QStringLiteral("1;2")},
                                  {206, QStringLiteral("1;1")}}));
        gamma = addRecord(record({{170, QStringLiteral("Gamma")},
                                  {171, QStringLiteral("Estate")},
                                  {180, QStringLiteral("1")},
                                  {204, QStringLiteral("Main")},
                                  {205, QStringLiteral("4")},
                                  {206, QStringLiteral("3")}}));
        RackDisplayRack(view(), QStringLiteral("Main"), false);
    }
    static TRack &view() { return RackLeftView(); }
    // Column 0 holds the row labels and has its own width, so the place columns start after it.
    // The 3 pixels step off the cell's edge: column 4 begins after the label column and three
    // default widths.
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
    // The pointer comes to rest over a cell and the main timer runs the delayed pop-up.
    static QString hover(int column, int row)
    {
        // The hint text comes back at once, but the pop-up opens in the delayed callback, so
        // TagHints() tells about it only after the next call.
        const QString hint = TagCellHintText(view(), columnX(column), rowY(row));
        TagRunDelayedCallback();
        return hint;
    }
    static QString nameOf(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return IOCellarGetFieldText(QString(), r, 166_fn, 0);
    }
    int alpha = 0;
    int gamma = 0;
};

// A position 3 pixels from the top or left falls into row 0 or column 0, which hold labels and no
// place. The callback is run as well, to show that nothing was left waiting to open.
TEST_F(RackPointer, ALabelCellHasNoHint)
{
    struct Case {
        const char *what;
        int x;
        int y;
    };
    const Case cases[] = {{"the column labels", columnX(2), 3}, {"the row labels", 3, rowY(1)}, {"the corner", 3, 3}};
    for (const Case &c : cases) {
        EXPECT_TRUE(TagCellHintText(view(), c.x, c.y).isEmpty()) << c.what;
        TagRunDelayedCallback();
        EXPECT_TRUE(TagHints().columnRow.isEmpty()) << c.what;
        EXPECT_FALSE(TagHints().popupShown) << c.what;
    }
}

TEST_F(RackPointer, ThePopUpDoesNotOpenAgainForTheSameWine)
{
    EXPECT_EQ(hover(1, 1), nameOf(alpha) + QStringLiteral(" : Tag 0007"));
    EXPECT_TRUE(TagHints().popupShown);
    EXPECT_EQ(TagHints().popupText, nameOf(alpha));
    EXPECT_EQ(TagHints().columnRow, QStringLiteral("Col 1 : Row 1 : Tag 0007"));

    // Hiding the pop-up does not forget which wine it was for. The second bottle of Alpha
    // therefore opens nothing, while the hint and the label still change to its own column and
    // tag.
    TagHidePopups();
    EXPECT_EQ(hover(2, 1), nameOf(alpha) + QStringLiteral(" : Tag 0008"));
    EXPECT_FALSE(TagHints().popupShown) << "the next bottle of the same wine";
    EXPECT_EQ(TagHints().columnRow, QStringLiteral("Col 2 : Row 1 : Tag 0008")) << "the label follows the pointer";

    hover(4, 3);
    EXPECT_TRUE(TagHints().popupShown) << "another wine";
    EXPECT_EQ(TagHints().popupText, nameOf(gamma));
}

// With the setting at "N" the name moves from the pop-up to the bottom line. Over a free place
// that line is hidden, but the column and row are still told, without a tag part.
TEST_F(RackPointer, WithoutWineNamesOnlyTheBottomLineTellsTheWine)
{
    IniProgram().RackShowWineNames = QStringLiteral("N");
    hover(4, 3);
    EXPECT_FALSE(TagHints().popupShown);
    EXPECT_TRUE(TagHints().bottomShown);
    EXPECT_EQ(TagHints().bottomText, nameOf(gamma));

    hover(3, 2);
    EXPECT_FALSE(TagHints().bottomShown) << "an empty place";
    EXPECT_EQ(TagHints().columnRow, QStringLiteral("Col 3 : Row 2"));
}

// The custom field's value is added on a second line in brackets, here the tag of the bottle under
// the pointer. Gamma's bottle has no value, so its pop-up must not end in an empty pair.
TEST_F(RackPointer, ACustomFieldWithoutAValueAddsNoBrackets)
{
    IniProgram().RackCustomMouseover = InitFieldNameOfIndex(215_fn);
    EXPECT_TRUE(hover(4, 3).startsWith(nameOf(gamma)));
    EXPECT_FALSE(TagHints().popupText.contains(QLatin1Char('['))) << "Gamma's bottle has no tag";
    TagHidePopups();
    hover(1, 1);
    EXPECT_EQ(TagHints().popupText, nameOf(alpha) + QStringLiteral("\n[0007]"));
}

TEST_F(RackPointer, ChoosingAnotherWinesCellIsRefusedWhileBroskingOrAdding)
{
    struct Case {
        int mode;
        const char *message;
    };
    const Case cases[] = {{kTagModeTakeOut, "Please complete brosking this wine before selecting another one"},
                          {kTagModeAddOrModify, "Please complete adding this wine before selecting another one"}};
    for (const Case &c : cases) {
        // Dialogs asked in the previous round would otherwise be counted in this one.
        dialogs.clear();
        TagRun().mode = c.mode;
        TagRun().record = BlankCellarRecord();
        // TagSelectCellWine is given the view but no position: it goes by the cell the pointer
        // last moved over, so the move has to come first.
        TagRackMouseMove(view(), Qt::NoButton, columnX(4), rowY(3));
        TagSelectCellWine(view());
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked().at(0).text, QString::fromLatin1(c.message));
        // Gamma has one bottle, so a quantity still at 0 shows that its record was not loaded over
        // the blank one.
        EXPECT_EQ(TagRun().record.CellarData.nwQty, 0) << "the wizard keeps its wine";
    }
}

TEST_F(RackPointer, OnTheCellarPagesWineCancelDiscardsThePlacementsAndSwitchesWine)
{
    std::vector<std::pair<QString, bool>> pageShown;
    TTagWizardDialog dialog;
    dialog.ShowCellarPageRecord = [&pageShown](const TCellar &r, bool save) {
        // The record arrives const, so the field is read from a copy.
        TCellar copy = r;
        pageShown.emplace_back(IOCellarGetFieldText(QString(), copy, 166_fn, 0), save);
    };
    // Installs the dialog for the rest of this scope. It is declared after the dialog, so it is
    // destroyed first and never refers to a dialog that is gone.
    TTagWizardDialogSeam::Scoped installed(&dialog);
    TTagRun &run = TagRun();
    run.mode = kTagModeCellarPage;
    IOCellarReadRecord(QString(), run.record, alpha);
    run.record.wID = qint16(alpha);
    // The entry is copied before the next line moves a bottle to column 3, so the wizard's record
    // differs from the state it started with. That difference is the unsaved placement to be
    // discarded.
    run.entry = run.record;
    IOCellarSetFieldText(QString(), run.record, 217_fn, 1, QStringLiteral("3")); // moved, not saved
    // Draws the rack again with the moved bottle, so that the last check can tell an emptied place
    // from one never filled.
    RackDisplayRack(view(), QStringLiteral("Main"), false);

    TagRackMouseMove(view(), Qt::NoButton, columnX(4), rowY(3));
    TagSelectCellWine(view());

    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).number, 49);
    EXPECT_EQ(run.recordId, gamma);
    EXPECT_EQ(IOCellarGetFieldText(QString(), run.record, 166_fn, 0), nameOf(gamma));
    EXPECT_EQ(run.bottlesAdded, 0);
    EXPECT_EQ(pageShown, (std::vector<std::pair<QString, bool>>{{nameOf(gamma), false}}))
        << "the page shows the new wine; nothing was saved";
    TCellar stored;
    IOCellarReadRecord(QString(), stored, alpha);
    EXPECT_EQ(IOCellarGetFieldText(QString(), stored, 205_fn, 0), QStringLiteral("1;2"));
    // The cell is given as column, then row: column 3 of row 1, where the moved bottle stood.
    EXPECT_EQ(view().cell(3, 1), kRackCellEmpty) << "the discarded place is drawn empty again";
}

} // namespace

namespace
{

// The box is 10 wider than the text. Its left edge moves back by the pointer's share of the panel:
// 300 + 5 - 300*100/600 = 255, and never below 0. The distance is twice the row height, held
// between 30 and 60. Below the pointer it is added, 10 + 40 = 50; above it another 20 goes off,
// 200 - 40 - 20 = 140. With rows of 10 the result is 100 - 30 - 20 = 50, and with rows of 40 it is
// 100 - 60 - 20 = 20.
TEST(TagPopupPlacing, ThePopupGoesBelowThePointerNearTheTopElseAboveAndShiftsLeftAcrossThePanel)
{
    struct Case {
        const char *what;
        int x, y, rowHeight, textWidth, gridLeft, panelWidth;
        QRect expected;
    } cases[] = {
        {"near the top: below", 300, 10, 20, 100, 5, 600, {255, 50, 110, 16}},
        {"lower down: above", 300, 200, 20, 100, 5, 600, {255, 140, 110, 16}},
        {"short rows keep 30 between", 0, 100, 10, 100, 0, 600, {0, 50, 110, 16}},
        {"tall rows keep at most 60", 0, 100, 40, 100, 0, 600, {0, 20, 110, 16}},
        {"never left of the panel", 10, 200, 20, 100, 5, 20, {0, 140, 110, 16}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TagPopupPlace(c.x, c.y, c.rowHeight, c.textWidth, 16, 0, c.gridLeft, c.panelWidth), c.expected)
            << c.what;
}

} // namespace
