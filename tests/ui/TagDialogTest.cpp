// The tag and rack wizard's window driven offscreen through its widgets and mouse events: what OK, Cancel
// and the title bar's close give back, the opening message, the rack shown first and moving bottles.
#include "ModalDriver.h"
#include "forms/fTag.h"
#include "racks/DoTag.h"
#include "racks/DoTagDialog.h"
#include "racks/RackDisplay.h"
#include "racks/RackEditing.h"
#include "racks/RackView.h"
#include "racks/TagRackPointer.h"
#include "racks/widgets/RackGrid.h"

#include "store/StoreFileTestSupport.h"

#include "foundation/Confirm.h"
#include "foundation/IniSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

// Each test hands WhenModal a script to run inside the window and then calls run(), which returns
// once the window has closed; the script must therefore be registered first. Checks made in the
// script see the live widgets, checks after run() see what the caller and the store were left
// with.
class TagDialogTest : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        RackRoom() = {1024, 700, 0, 0, 0, 0, false};
        // A rack line is a name and its quoted rows, separated by commas. Main has four columns
        // and three rows, and the '_' makes column 2 of row 2 unavailable; Side has three columns
        // and two rows. Columns and rows count from 1 in the records and in the grid.
        IOCellarSections().Racks = {QStringLiteral("Main,\"oooo,o_oo,oooo\""), QStringLiteral("Side,\"ooo,ooo\"")};
        // Another wine's single bottle, in Main at column 1, row 1, so that the tests have a place
        // taken by a different record.
        other = addRecord(record({{170, QStringLiteral("Alpha")},
                                  {171, QStringLiteral("Reserve")},
                                  {175, QStringLiteral("White")},
                                  {180, QStringLiteral("1")},
                                  {204, QStringLiteral("Main")},
                                  {205, QStringLiteral("1")},
                                  {206, QStringLiteral("1")}}));
        // Two bottles (field 180) but one place (fields 204 to 206: rack, column, row), Main at
        // column 3, row 1. The second bottle is therefore still unplaced, and a click on an empty
        // place can give it one.
        mine = addRecord(record({{170, QStringLiteral("Beta")},
                                 {171, QStringLiteral("New")},
                                 {175, QStringLiteral("Red")},
                                 {180, QStringLiteral("2")},
                                 {204, QStringLiteral("Main")},
                                 {205, QStringLiteral("3")},
                                 {206, QStringLiteral("1")}}));
        TIniProgram &p = IniProgram();
        p.TagEnable = QStringLiteral("N");
        p.RackAllocation = QStringLiteral("N");
        // Deliberately not the rack that holds the bottle: if the window followed this setting it
        // would open on Side, and the first test would notice.
        p.Rack = QStringLiteral("Side");
        TTagWizardDialogSeam::Install(&wizard);
    }
    void TearDown() override
    {
        // The wizard is a member of the fixture, so the seam must drop its pointer before the
        // fixture is destroyed.
        TTagWizardDialogSeam::Install(nullptr);
        StoreCellarTest::TearDown();
    }
    static TRackGridView *leftGrid(QWidget *dialog) { return Child<TRackGridView>(dialog, "RackLeftGrid"); }
    // The events go to the viewport because that is the widget of a scrolling view that receives
    // the mouse, and PlaceCentre gives viewport coordinates.
    static void click(TRackGridView *grid, int column, int row)
    {
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grid->PlaceCentre(column, row));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grid->PlaceCentre(column, row));
    }
    // Presses on a place of one grid, moves to a place of a grid (the same or the other one) and releases.
    static void drag(TRackGridView *grid, int column, int row, TRackGridView *target, int toColumn, int toRow)
    {
        QWidget *area = grid->viewport();
        // Sent as plain events: presses in quick succession would reach the grid as a double click.
        const QPoint from = grid->PlaceCentre(column, row);
        QMouseEvent press(QEvent::MouseButtonPress, from, area->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(area, &press);
        // Qt keeps sending the moves of a drag to the widget that was pressed, so the position
        // must be relative to the source viewport even when the target is the other grid. With the
        // source at (10, 50) in the window and the target place at (400, 120), the result is (390,
        // 70).
        const QPoint at = target->viewport()->mapTo(area->window(), target->PlaceCentre(toColumn, toRow)) -
                          area->mapTo(area->window(), QPoint(0, 0));
        // A move reports no button of its own, just the left one as held; the release below
        // reports the left button and none held any more. A grid that looks at the held buttons
        // would otherwise not see a drag.
        QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, at, area->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(area, &release);
    }
    // Reads the record afresh from the store, so a test can tell what was saved from what was
    // merely changed in the caller's copy.
    TCellar stored(int row) const
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r;
    }
    // For a record with several placed bottles the rack fields come as one entry per bottle,
    // joined with semicolons: columns 3 and 4 read as "3;4".
    static QString field(TCellar r, int n) { return IOCellarGetFieldText(QString(), r, TFieldNumber(n), 0); }
    // Opens the window on the caller's copy of the record stored at mine. The result is true after
    // OK and false after Cancel or a close; r is changed in place when OK hands back new
    // positions.
    bool run(int mode, TCellar &r, int message = 2)
    {
        return TagEditTags(QString(), r, mine, 0, message, mode, 0, QString());
    }

    TTagWizardDialog wizard{TTagDialog::ShowModal, nullptr};
    int other = 0;
    int mine = 0;
};

// In the grid's buffer "O" is a bottle of the record being edited, "o" one of another wine, and an
// empty text a free place. That differs from the stored rack lines, where "o" is a place that can
// be used.
TEST_F(TagDialogTest, TheRackOfTheFirstBottleIsShownFirstWhateverTheRackSetting)
{
    TCellar r = stored(mine);
    QString shown;
    QString picked;
    WhenModal([&](QWidget *dialog) {
        shown = RackLeftView().RackName;
        picked = Child<QComboBox>(dialog, "sRackLeftProperName")->currentText();
        EXPECT_EQ(leftGrid(dialog)->Buffer().Cell(3, 1), QStringLiteral("O"));
        EXPECT_EQ(leftGrid(dialog)->Buffer().Cell(1, 1), QStringLiteral("o"));
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    EXPECT_TRUE(run(kTagModeAddOrModify, r));
    EXPECT_EQ(shown, QStringLiteral("Main"));
    EXPECT_EQ(picked, QStringLiteral("Main"));
}

// The three ways out run one after another on the same store and racks, each with a fresh copy of
// the record, so anything left behind by one round would also upset the next.
TEST_F(TagDialogTest, CancelAndTheTitleBarsCloseKeepTheCallersRecordAndTheRacks)
{
    const TCellar before = stored(mine);
    const std::function<void(QWidget *)> closings[] = {
        [](QWidget *dialog) { Child<QPushButton>(dialog, "CancelBtn")->click(); },
        [](QWidget *dialog) { dialog->close(); },
        [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
    };
    for (const auto &closing : closings) {
        TCellar r = before;
        WhenModal([&](QWidget *dialog) {
            // The second bottle, unplaced, takes an empty place; the place of another wine turns unavailable.
            click(leftGrid(dialog), 4, 3);
            // Proves that the click took effect; without it the checks after closing would pass
            // even if nothing had been there to undo.
            EXPECT_EQ(leftGrid(dialog)->Buffer().Cell(4, 3), QStringLiteral("O"));
            closing(dialog);
        });
        EXPECT_FALSE(run(kTagModeAddOrModify, r));
        EXPECT_EQ(field(r, 205), QStringLiteral("3")) << "the caller's record as it was";
        // The save at the end marks the stored bottles in the lines: the place taken in the window is free.
        EXPECT_EQ(RackLineRows(RackLineOfName(QStringLiteral("Main"))).section(QLatin1Char(','), 2, 2),
                  QStringLiteral("oooo"));
        EXPECT_EQ(field(stored(mine), 205), QStringLiteral("3"));
    }
}

// The new place is appended after the existing one, so the entries keep the order of the bottles:
// "3;4" and "1;3" mean column 3, row 1 and then column 4, row 3.
TEST_F(TagDialogTest, OkGivesTheCallerThePlacedBottle)
{
    TCellar r = stored(mine);
    WhenModal([](QWidget *dialog) {
        click(leftGrid(dialog), 4, 3);
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    ASSERT_TRUE(run(kTagModeAddOrModify, r));
    EXPECT_EQ(field(r, 204), QStringLiteral("Main;Main"));
    EXPECT_EQ(field(r, 205), QStringLiteral("3;4"));
    EXPECT_EQ(field(r, 206), QStringLiteral("1;3"));
}

// OK still returns true here, and rack edits are kept while bottle positions are not. The single
// "Main" in field 204 shows that the press was ignored, as a placed second bottle would have made
// it "Main;Main".
TEST_F(TagDialogTest, OkInTheTagsOnlyModeChangesTheRacksButNotTheRecord)
{
    TCellar r = stored(mine);
    WhenModal([](QWidget *dialog) {
        click(leftGrid(dialog), 4, 3); // presses do nothing in this mode
        Child<QCheckBox>(dialog, "CheckBoxLockRacksize")->click();
        Child<QToolButton>(dialog, "RackUpCols")->click();
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    ASSERT_TRUE(run(kTagModeTagsOnly, r));
    EXPECT_EQ(field(r, 204), QStringLiteral("Main"));
    // Section 0 is the first row, which had four places in SetUp, so five characters mean one
    // added column.
    EXPECT_EQ(RackLineRows(RackLineOfName(QStringLiteral("Main"))).section(QLatin1Char(','), 0, 0).size(), 5)
        << "the rack grew a column";
}

// Hiding and showing the window again gives it a second chance to put up the message passed to
// run(). Requests are counted by their number, so other messages asked meanwhile do not disturb
// the result.
TEST_F(TagDialogTest, TheOpeningMessageIsShownOncePerRunHoweverOftenTheWindowIsActivated)
{
    TCellar r = stored(mine);
    WhenModal([](QWidget *dialog) {
        dialog->hide();
        dialog->show();
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    run(kTagModeTakeOut, r, 35);
    int shown = 0;
    for (const platform::DialogRequest &request : dialogs.asked())
        if (request.number == 35) ++shown;
    EXPECT_EQ(shown, 1);
}

// The three drags share one window and one starting place, which works because none of them may
// move the bottle; the check of cell (3, 1) after each drag guards that.
TEST_F(TagDialogTest, ABottleDraggedOntoItsOwnPlaceAnotherWinesOrAnUnavailableOneStays)
{
    struct Case {
        const char *what;
        int column;
        int row;
        const char *message; // empty: none
    };
    const Case cases[] = {
        {"its own place", 3, 1, ""},
        {"another wine's place", 1, 1,
         "This rack location is in use. You can only move bottles to EMPTY rack locations"},
        {"an unavailable place", 2, 2,
         "This Rack location is unavailable. Change it to EMPTY before moving your wine here"},
    };
    TCellar r = stored(mine);
    std::vector<QString> told;
    WhenModal([&](QWidget *dialog) {
        TRackGridView *grid = leftGrid(dialog);
        for (const Case &c : cases) {
            // The record of requests keeps growing, so its size before the drag marks where this
            // drag's messages begin. With no new message the text stays empty, which is what the
            // first case expects.
            const qsizetype askedBefore = dialogs.asked().size();
            // The answer has to be ready before the drag, because a refused drop puts up its
            // message while the release is still being handled.
            dialogs.answer(platform::mrOk);
            drag(grid, 3, 1, grid, c.column, c.row);
            QString text;
            for (const platform::DialogRequest &request : dialogs.asked().mid(askedBefore))
                text = request.text;
            told.push_back(text);
            EXPECT_EQ(grid->Buffer().Cell(3, 1), QStringLiteral("O")) << c.what;
        }
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    ASSERT_TRUE(run(kTagModeAddOrModify, r));
    // The first entry belongs to the dragged bottle; the second bottle is not part of this test.
    EXPECT_EQ(field(r, 205).section(QLatin1Char(';'), 0, 0), QStringLiteral("3"));
    // The sizes must agree before the loop, which uses the same index for both lists.
    ASSERT_EQ(told.size(), std::size(cases));
    for (std::size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(told[i], QString::fromLatin1(cases[i].message)) << cases[i].what;
}

// The drop goes to column 2, row 2, which is free in Side but unavailable in Main, so a drop
// wrongly taken for the left rack could not pass.
TEST_F(TagDialogTest, ABottleDraggedIntoTheOtherViewMovesToThatRack)
{
    TCellar r = stored(mine);
    WhenModal([](QWidget *dialog) {
        Child<QPushButton>(dialog, "ButtonSplitView")->click();
        RackShowInView(RackRightView(), QStringLiteral("Side"));
        // RackShowInView changes the state of the view; Sync then brings the widgets in line with
        // it, so that the right grid shows Side before the drag asks it for coordinates.
        static_cast<TTagDialog *>(dialog)->Sync();
        TRackGridView *left = leftGrid(dialog);
        TRackGridView *right = Child<TRackGridView>(dialog, "RackRightGrid");
        ASSERT_TRUE(right->isVisible());
        drag(left, 3, 1, right, 2, 2);
        EXPECT_EQ(right->Buffer().Cell(2, 2), QStringLiteral("O"));
        EXPECT_TRUE(left->Buffer().Cell(3, 1).isEmpty());
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    ASSERT_TRUE(run(kTagModeAddOrModify, r));
    EXPECT_EQ(field(r, 204).section(QLatin1Char(';'), 0, 0), QStringLiteral("Side"));
    EXPECT_EQ(field(r, 205).section(QLatin1Char(';'), 0, 0), QStringLiteral("2"));
    EXPECT_EQ(field(r, 206).section(QLatin1Char(';'), 0, 0), QStringLiteral("2"));
}

} // namespace

namespace
{

// Two boxes are visible because the record has two bottles. Boxes are named from 1 but the ticks
// are kept from 0, so ticking ChkTag2 sets entry 1 and leaves entry 0 empty.
TEST_F(TagDialogTest, ATickBoxStandsBesideItsBottleAndTickingItOffersToPrintTheSelection)
{
    TCellar r = stored(mine);
    WhenModal([](QWidget *dialog) {
        auto *grid = Child<QAbstractItemView>(dialog, "TagAndRackGrid");
        // The boxes are not cells of the grid, so they are matched by height: the box's centre is
        // mapped into the viewport, the row at that height is looked up near the left edge, and
        // its first column gives the bottle number.
        const auto bottleBeside = [grid](QCheckBox *box) {
            const QPoint centre = grid->viewport()->mapFromGlobal(box->mapToGlobal(box->rect().center()));
            return grid->indexAt(QPoint(5, centre.y())).siblingAtColumn(0).data().toString();
        };
        auto *first = Child<QCheckBox>(dialog, "ChkTag1");
        auto *second = Child<QCheckBox>(dialog, "ChkTag2");
        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(second->isVisible());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "ChkTag3")->isVisible()) << "no third bottle";
        EXPECT_EQ(bottleBeside(first), QStringLiteral("1"));
        EXPECT_EQ(bottleBeside(second), QStringLiteral("2"));
        auto *print = Child<QPushButton>(dialog, "TagPrintButton");
        EXPECT_EQ(print->text(), QStringLiteral("&Print Tags"));
        QTest::mouseClick(second, Qt::LeftButton);
        EXPECT_EQ(TagRun().ticks.value(1), QStringLiteral("Y"));
        EXPECT_TRUE(TagRun().ticks.value(0).isEmpty());
        EXPECT_EQ(print->text(), QStringLiteral("&Print Selected Tags"));
        Child<QPushButton>(dialog, "CancelBtn")->click();
    });
    run(kTagModeAddOrModify, r);
}

TEST_F(TagDialogTest, AWindowMadeSmallerThanItsLeastSizeGrowsBack)
{
    TCellar r = stored(mine);
    QSize size;
    WhenModal([&](QWidget *dialog) {
        dialog->resize(600, 400);
        // Read straight after the resize with no events run between, so the window must already
        // have grown back by then.
        size = dialog->size();
        Child<QPushButton>(dialog, "CancelBtn")->click();
    });
    run(kTagModeAddOrModify, r);
    EXPECT_GE(size.height(), 570);
    // On a screen narrower than 800 the available width is the limit instead: with 640 available,
    // a width of 640 is enough.
    EXPECT_GE(size.width(), std::min(800, QGuiApplication::primaryScreen()->availableGeometry().width()));
}

TEST_F(TagDialogTest, ALongWineLineAtTheBottomDoesNotWidenTheWindow)
{
    TCellar r = stored(mine);
    int before = 0;
    int after = 0;
    WhenModal([&](QWidget *dialog) {
        before = dialog->width();
        // The text is 61 characters repeated four times, 244 in all, far more than a label could
        // take without asking for more width.
        TagHints().bottomText =
            QStringLiteral("2019 A Winery With A Very Long Name Indeed Its Reserve Label ").repeated(4);
        TagHints().bottomShown = true;
        static_cast<TTagDialog *>(dialog)->Sync();
        // Applies a pending layout at once; otherwise the width could be read before the long text
        // had any chance to widen the window.
        dialog->layout()->activate();
        after = dialog->width();
        Child<QPushButton>(dialog, "CancelBtn")->click();
    });
    run(kTagModeAddOrModify, r);
    EXPECT_EQ(after, before);
}

} // namespace
