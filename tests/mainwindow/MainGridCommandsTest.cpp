// The Cellar grid clicked, double-clicked and its pop-up menu used in the real window offscreen: sorting
// by a column's heading or a menu item, the sort counter, and deleting the selected rows.
#include "mainwindow/MainGridCommands.h"

#include "WindowWithCellarFixture.h"

#include "foundation/Grid.h"
#include "foundation/Ini.h"
#include "foundation/StrCsv.h"
#include "mainwindow/MainFileCommands.h"
#include "mainwindow/MainGrid.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "platform/widgets/StringGrid.h"
#include "reports/DoPrint.h"
#include "reports/ReportDriver.h"
#include "store/SortBy.h"
#include "support/FieldPickAnswer.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace
{

// The helpers send mouse events straight to the widgets, which they find by object name, and read
// the outcome from the store or from the grid's buffer. Rows count from 1 throughout, since buffer
// row 0 holds the headings. A default QString as cellar name stands for the cellar open in the
// window.
class MainGridCommandsTest : public WindowWithCellarTest
{
protected:
    platform::TStringGrid *grid() const
    {
        return child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"));
    }

    static void mouse(QWidget *target, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        // The last button argument is the set still held after the event, so a release passes
        // NoButton while a press or double click passes the left button.
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        // sendEvent delivers synchronously: the handlers have run by the time a helper returns, so
        // a test can check at once whatever they don't defer.
        QCoreApplication::sendEvent(target, &event);
    }
    // A double click on the heading of a column, as the mouse gives it: press, release, double click, release.
    void doubleClickHeading(int column) const
    {
        QHeaderView *header = grid()->horizontalHeader();
        // sectionViewportPosition gives the left edge of the section, so a few pixels are added to
        // land inside this column and not on the border with its neighbour.
        const QPoint at(header->sectionViewportPosition(column) + 4, header->height() / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease})
            mouse(header->viewport(), type, at);
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        // The model has no heading row, so grid row 3 is model row 2.
        const QPoint at = grid()->visualRect(grid()->model()->index(row - 1, 0)).center();
        mouse(grid()->viewport(), QEvent::MouseButtonPress, at, modifiers);
        mouse(grid()->viewport(), QEvent::MouseButtonRelease, at, modifiers);
    }
    // Reads the record from the store and not from the grid, so it shows the real order of the
    // records even before the page is redrawn. A row that can't be read gives an empty string,
    // which matches none of the expected years.
    static QString vintageOfRow(int row)
    {
        TCellar r;
        return IOCellarReadRecord(QString(), r, row) ? IOCellarGetFieldText(QString(), r, 169_fn, 0) : QString();
    }
    static QString wineryOfRow(int row)
    {
        TCellar r;
        return IOCellarReadRecord(QString(), r, row) ? IOCellarGetFieldText(QString(), r, 170_fn, 0) : QString();
    }
    // Found by heading text because the columns can be changed. A negative result means that no
    // column has this heading, so the sort test checks for it first.
    int vintageColumn() const { return GridColumnOfText(&grid()->Buffer(), 0, QStringLiteral("Vintage")); }
    QStringList headings() const
    {
        QStringList all;
        for (int column = 0; column < grid()->Buffer().ColumnCount(); ++column)
            all << grid()->Buffer().Cell(column, 0);
        return all;
    }
    // A single click, which makes this column the clicked one that the column commands of the
    // pop-up menu then act on.
    void clickHeading(int column) const
    {
        QHeaderView *header = grid()->horizontalHeader();
        mouse(header->viewport(), QEvent::MouseButtonPress, QPoint(header->sectionViewportPosition(column) + 3, 2));
        mouse(header->viewport(), QEvent::MouseButtonRelease, QPoint(header->sectionViewportPosition(column) + 3, 2));
    }
    // The wineries and stocks of a cellar, in its order.
    static QStringList stocks(const QString &cellar)
    {
        QStringList all;
        for (int row = 1; row <= IOCellarRecordCount(cellar, BlankCellarRecord()); ++row) {
            TCellar r;
            if (IOCellarReadRecord(cellar, r, row))
                all << r.WineData.Text.sWinery + QLatin1Char(':') + QString::number(r.CellarData.nwQty);
        }
        return all;
    }
    // A target cellar holding the first wine only, and the next target dialog answered with it.
    QString answerTarget()
    {
        const QString target = UtilFolders().DataDir + QStringLiteral("Away.clr");
        writeCellar(target, 1);
        dialogs.answer(platform::mrOk, target);
        return target;
    }
    void popUp(const char *item) const
    {
        // The menu sets the visibility and text of its items when it is about to show. Emitting
        // the signal does that preparation without opening a real pop-up, and then the item is
        // triggered directly.
        emit child<QMenu>(QStringLiteral("MainPopupCellarMenu"))->aboutToShow();
        child<QAction>(QString::fromLatin1(item))->trigger();
    }
};

TEST_F(MainGridCommandsTest, SortingByAColumnGoesAscendingThenDescendingFromItsHeadingOrTheSortMenu)
{
    // 1990 occurs only in row 30 and 2019 only in row 29, so neither end of a sorted cellar
    // depends on how ties are ordered. Row 1 starts as 1991, so a sort in either direction changes
    // it.
    openCellar(40, 30); // vintages 1991 to 2019, then 1990 to 2000
    ASSERT_GE(vintageColumn(), 0);
    struct Way {
        const char *name;
        std::function<void()> sort;
    } ways[] = {
        {"double click on the heading", [this] { doubleClickHeading(vintageColumn()); }},
        {"the Vintage item of the sort menu", [this] { child<QAction>(QStringLiteral("MenuItem24"))->trigger(); }}};
    // The second way starts from the descending order the first one left, and its first sort must
    // still come out ascending.
    for (const Way &way : ways) {
        way.sort();
        EXPECT_EQ(vintageOfRow(1), QStringLiteral("1990")) << way.name;
        EXPECT_EQ(vintageOfRow(40), QStringLiteral("2019")) << way.name;
        // The sort has already reordered the store. The display task is run by hand here to fill
        // the grid before its buffer is checked.
        BgndDisplayTask(kPageCellar);
        EXPECT_EQ(grid()->Buffer().Cell(vintageColumn(), 1), QStringLiteral("1990")) << "the grid shows the order";

        way.sort();
        EXPECT_EQ(vintageOfRow(1), QStringLiteral("2019")) << way.name << ", again";
        EXPECT_EQ(vintageOfRow(40), QStringLiteral("1990")) << way.name << ", again";
        BgndDisplayTask(kPageCellar);
        EXPECT_EQ(grid()->Buffer().Cell(vintageColumn(), 1), QStringLiteral("2019")) << way.name << ", again";
    }
}

TEST_F(MainGridCommandsTest, ASortWhileAnotherHoldsTheSortCounterIsRefusedAndChangesNothing)
{
    openCellar(40, 30);
    // This is 1991, which neither sort direction would leave in row 1, so an unchanged value
    // proves that nothing was sorted.
    const QString first = vintageOfRow(1);
    {
        // The guard holds the sort counter until the end of this block. The double click after the
        // block therefore finds it free.
        TMainBusyGuard running(MainSortBusy());
        doubleClickHeading(vintageColumn());
        EXPECT_TRUE(MainState().PendingStatusText.contains(QLatin1String("Cannot sort")))
            << MainState().PendingStatusText.toStdString();
        EXPECT_EQ(vintageOfRow(1), first);
    }
    doubleClickHeading(vintageColumn());
    EXPECT_EQ(vintageOfRow(1), QStringLiteral("1990")) << "free again, the sort runs";
}

TEST_F(MainGridCommandsTest, SelectedRowsAreDeletedOnlyWithTheDeletionPasswordAndAfterOneQuestion)
{
    openCellar(5);
    IniProgram().RecordDeletionPassword = IniPasswordToStored(QStringLiteral("delete9"));
    // A plain click starts the selection and Ctrl adds to it. The rows are picked in the order 2,
    // 4, 3, so the deletion can't count on receiving them sorted.
    clickRow(2);
    clickRow(4, Qt::ControlModifier);
    clickRow(3, Qt::ControlModifier);
    ASSERT_EQ(MainMultiSelect().Count(), 3);

    // The pop-up offers only what acts on several rows.
    QMenu *popup = child<QMenu>(QStringLiteral("MainPopupCellarMenu"));
    // Emitted by hand because the visibility and text checked below are set as the menu is about
    // to show.
    emit popup->aboutToShow();
    EXPECT_FALSE(child<QAction>(QStringLiteral("MenuCellarSort"))->isVisible());
    EXPECT_TRUE(child<QAction>(QStringLiteral("MenuPrintBottleTags"))->isVisible());
    QAction *remove = child<QAction>(QStringLiteral("MenuCellarDeleteRecord"));
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(remove->text(), QStringLiteral("Delete Selected Records"));

    dialogs.answer(platform::mrOk, QStringLiteral("delete8"));
    remove->trigger();
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 5) << "a wrong password deletes nothing";
    EXPECT_TRUE(MainState().PendingStatusText.contains(QLatin1String("not the current password")))
        << MainState().PendingStatusText.toStdString();

    // Drops the requests recorded so far, so the count below covers the second attempt alone.
    dialogs.clear();
    // The password is accepted although its case and spacing differ from the stored "delete9". The
    // second answer confirms the caution that follows.
    dialogs.answer(platform::mrOk, QStringLiteral("Delete 9"));
    dialogs.answer(platform::mrOk);
    remove->trigger();
    const auto &asked = dialogs.asked();
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const platform::DialogRequest &r) { return r.text.contains(QLatin1String("CAUTION")); }),
              1);
    // Removing by fixed row numbers in the order clicked would go wrong: once row 2 is gone, row 4
    // holds Winery 0005. Wineries 1 and 5 being left shows that the chosen records went.
    ASSERT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2);
    EXPECT_EQ(wineryOfRow(1), QStringLiteral("Winery 0001"));
    EXPECT_EQ(wineryOfRow(2), QStringLiteral("Winery 0005"));
    // The first row clicked was 2, and after the deletion row 2 holds Winery 0005.
    EXPECT_EQ(MainMultiSelect().Count(), 1) << "the row of the first selection is selected again";
    EXPECT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QStringLiteral("Winery 0005"))
        << "and its wine shown";
    // The password lives in the program's settings, not in the fixture, so it is emptied here to
    // keep later deletions from asking for it.
    IniProgram().RecordDeletionPassword.clear();
}

TEST_F(MainGridCommandsTest, HiddenRemindersStillAskBeforeTheSelectedRowsAreDeleted)
{
    openCellar(3);
    clickRow(1);
    clickRow(2, Qt::ControlModifier);
    ASSERT_EQ(MainMultiSelect().Count(), 2);
    // The deletion caution is not one of the optional prompts, so it must still appear and its
    // cancel must still stop the deletion.
    MainHideAllOptionalPrompts();
    dialogs.answer(platform::mrCancel);
    child<QAction>(QStringLiteral("MenuCellarDeleteRecord"))->trigger();
    const auto &asked = dialogs.asked();
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const platform::DialogRequest &r) { return r.text.contains(QLatin1String("CAUTION")); }),
              1);
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 3);
}

TEST_F(MainGridCommandsTest, AClickedRowIsShownTwoTicksLaterAndAPressOnAHeadingIsRowZero)
{
    openCellar(3);
    for (int tick = 0; tick < 10; ++tick) // the layouts the window's creation left for the timer
        MainRunDelayedCalls();
    clickRow(3);
    // The click is recorded at once, while showing the wine is left to a delayed call.
    EXPECT_EQ(MainCellarGridLastClick().row, 3);
    EXPECT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QStringLiteral("Winery 0001"))
        << "nothing before the timer";
    // Each call stands for one timer tick; three are run, one more than the two the display needs.
    for (int tick = 0; tick < 3; ++tick)
        MainRunDelayedCalls();
    EXPECT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QStringLiteral("Winery 0003"));

    QHeaderView *header = grid()->horizontalHeader();
    // A press without a release is enough to record the heading as row 0.
    mouse(header->viewport(), QEvent::MouseButtonPress, QPoint(header->sectionViewportPosition(1) + 3, 2));
    EXPECT_EQ(MainCellarGridLastClick().row, 0);
    EXPECT_EQ(MainCellarGridLastClick().column, 1);
}

TEST_F(MainGridCommandsTest, AReSortEntrySortsByItsOwnListAndWithoutEntriesTheSortDialogOpens)
{
    openCellar(40, 30);
    // Forgets the dialogs asked while the cellar was opened, so the check below sees only what the
    // re-sort item asks.
    dialogs.clear();
    // Kept from a sort the dialog applied "Now": its mode item is empty, yet chosen from the menu it sorts.
    IniProgram().ReSortBy = {StrListToCSV({QString(), QStringLiteral("Vintage"), QStringLiteral("Down")})};
    child<QAction>(QStringLiteral("ReSortMenu1"))->trigger();
    EXPECT_EQ(vintageOfRow(1), QStringLiteral("2019"));
    EXPECT_EQ(child<QTabWidget>(QStringLiteral("WinePages"))->currentIndex(), kPageCellar);
    EXPECT_TRUE(dialogs.asked().isEmpty());

    // With no entry left, the same menu item falls back to the sort dialog. No answer is queued
    // for it, so it ends as cancelled.
    IniProgram().ReSortBy.clear();
    child<QAction>(QStringLiteral("ReSortMenu1"))->trigger();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().caption, QStringLiteral("Sort By Multiple Fields"));
    EXPECT_EQ(vintageOfRow(1), QStringLiteral("2019")) << "cancelled: the order stays";
}

// A sort the dialog keeps for the re-sort menu is offered there at once.
TEST_F(MainGridCommandsTest, ASortKeptForTheReSortMenuAppearsThereAtOnce)
{
    openCellar(40, 30);
    IniProgram().ReSortBy.clear();
    // Brings the menu in line with the emptied list, so an item seen later must come from the sort
    // kept below.
    MainUpdateReSortMenu();
    // The model starts from the stored sort settings, and only the first key and the re-sort flags
    // are changed, as a user would in the dialog.
    TSortDialogModel model = SortByDialogModel(QString(), IniProgram().SortBy);
    model.keyFields[0] = QStringLiteral("Vintage");
    model.ascending[0] = false;
    model.reSortEnabled = true;
    model.reSortChecked = true;
    dialogs.answerForm(kSortDialogForm, platform::mrOk, model);

    child<QAction>(QStringLiteral("MenuSortByMultiple"))->trigger();

    ASSERT_EQ(IniProgram().ReSortBy.size(), 1);
    auto *first = child<QAction>(QStringLiteral("ReSortMenu1"));
    EXPECT_EQ(first->text(), SortByDescription(0));
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("Vintage (Down)"))) << first->text().toStdString();
    EXPECT_TRUE(first->isVisible());
    // One kept sort fills one item, so the second stays hidden.
    EXPECT_FALSE(child<QAction>(QStringLiteral("ReSortMenu2"))->isVisible());
}

TEST_F(MainGridCommandsTest, AMultipleFieldSortChosenWhileASaveRunsIsLeftPendingAndRunsWhenThePageIsCleared)
{
    openCellar(40, 30);
    TSortDialogModel model = SortByDialogModel(QString(), IniProgram().SortBy);
    model.keyFields[0] = QStringLiteral("Vintage");
    model.ascending[0] = false;
    dialogs.answerForm(kSortDialogForm, platform::mrOk, model);
    // Must be paired with the leave below, with the same argument; until then the store refuses
    // the sort.
    ASSERT_TRUE(IOCellarTrySaveOrSortEnter(1)) << "a save holds the store";
    child<QAction>(QStringLiteral("MenuSortByMultiple"))->trigger();
    // 1991 is the unsorted first row: the dialog was accepted, but its sort is only noted as
    // pending.
    EXPECT_EQ(vintageOfRow(1), QStringLiteral("1991"));
    EXPECT_TRUE(SortPendingState().pending);
    IOCellarSaveOrSortLeave(1);

    // Clearing the page picks up the pending sort, which can run now that the save has let go of
    // the store.
    MainClearCellarPage();
    EXPECT_FALSE(SortPendingState().pending);
    EXPECT_EQ(vintageOfRow(1), QStringLiteral("2019")) << "the sort chosen in the dialog";
}

TEST_F(MainGridCommandsTest, TheColumnCommandsInsertChangeAndRemoveAtTheClickedHeading)
{
    openCellar(3);
    const QStringList before = headings();
    ASSERT_GE(before.size(), 3);
    clickHeading(1);

    AnswerFieldPick(dialogs, QStringLiteral("SKU"));
    popUp("MenuCellarInsertColumn");
    QStringList expected = before;
    // Inserting at 1 pushes the clicked column to 2, so no heading is lost.
    expected.insert(1, QStringLiteral("SKU"));
    EXPECT_EQ(headings(), expected);
    EXPECT_EQ(MainCellarGridLastClick().column, 1) << "the new column is the clicked one";

    // The clicked column's field changes: the new one takes its place, the old one goes.
    AnswerFieldPick(dialogs, QStringLiteral("Price"));
    popUp("MenuCellarChangeColumn");
    // The heading shows the field's caption, which need not equal its name, so it is looked up.
    expected[1] = InitFieldCaptionOfName(QStringLiteral("Price"));
    EXPECT_EQ(headings(), expected);

    clickHeading(1);
    popUp("MenuCellarDeleteColumn");
    // The inserted column, changed once since, goes again, so the headings are back to those at
    // the start.
    expected.removeAt(1);
    EXPECT_EQ(headings(), expected);

    // The change adds the new column and removes the old one, so a cancel has to stop both halves.
    dialogs.answer(platform::mrCancel);
    popUp("MenuCellarChangeColumn");
    EXPECT_EQ(headings(), expected) << "a cancelled choice removes nothing";
}

TEST_F(MainGridCommandsTest, PrintingTheSelectedRowsTagsReachesTheReports)
{
    openCellar(3);
    // Emptied so that the "not available" check below can only see a message from this print
    // command.
    MainState().PendingStatusText.clear();
    clickRow(2);
    // The print dialog opens on the selected wines' tags and keeps them for its print buttons.
    popUp("MenuPrintBottleTags");
    const TPrintDialogModel *shown = nullptr;
    // Other dialogs may be among the requests; the payload is null for those, so only a print
    // dialog sets the pointer.
    for (const platform::DialogRequest &r : dialogs.asked())
        if (const auto *model = platform::FormPayload(kPrintForm, r)) shown = model;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ReportName, QStringLiteral("( Selected Tags )"));
    EXPECT_FALSE(MainState().PendingStatusText.contains(QStringLiteral("not available")));
    // Stands in for the preview window: it lays the report out and collects the text of every
    // object on every page.
    struct RecordingPreviews : TReportPreviewService {
        void ShowReport(const TReport &report, const QString &) override
        {
            for (const auto &page : ReportLayoutAll(report).Pages)
                for (const auto &object : page.Objects)
                    texts << object.Text;
        }
        QStringList texts;
    } previews;
    {
        // Installed for this block only. The model is opened again under the same report name, and
        // the button then prints the tags kept from the selection.
        TReportPreviewSeam::Scoped scopedPreviews{&previews};
        TPrintDialogModel model = DoPrintOpenModel(QStringLiteral("( Selected Tags )"));
        DoPrintButtonClick(model, true);
    }
    EXPECT_TRUE(previews.texts.contains(wineryOfRow(2)));
    // Row 1 was not selected, so its winery must be missing; finding row 2 alone would also pass
    // if all wines were printed.
    EXPECT_FALSE(previews.texts.contains(wineryOfRow(1)));

    QString printed;
    // With this function replaced, the menu item hands over the report name instead of opening the
    // print dialog.
    TMainFileNeighbours reports;
    reports.DoPrintReportDialog = [&printed](const QString &report) { printed = report; };
    TMainFileSeam::Scoped scoped{&reports};
    popUp("MenuPrintBottleTags");
    EXPECT_EQ(printed, QStringLiteral("( Selected Tags )"));
}

// The transfers of the clicked row's wine to another cellar.
TEST_F(MainGridCommandsTest, MovingOneBottleMovesOneEvenWhenTheRecordHoldsMore)
{
    openCellar(3);
    clickRow(2);
    const QString target = answerTarget();
    popUp("Transfer1bottleto1");
    // The record goes from 3 bottles to 2 here, and the target gains a record of the same wine
    // with 1.
    EXPECT_EQ(stocks(QString()), (QStringList{"Winery 0001:3", "Winery 0002:2", "Winery 0003:3"}));
    EXPECT_EQ(stocks(target), (QStringList{"Winery 0001:3", "Winery 0002:1"}));
    EXPECT_EQ(dialogs.unanswered(), 0);
}

TEST_F(MainGridCommandsTest, MovingAllBottlesOrTheRecordEmptiesItHereAndCopyingKeepsIt)
{
    // The target ends up the same in each case; the cases differ in what stays behind. Moving
    // removes the record, transferring keeps it with 0 bottles, and copying leaves all 3.
    struct Case {
        const char *item;
        QStringList left;
        QString message; // asked once
        bool movedInLog;
    } cases[] = {
        {"MoveThisRecordtoCellar1", {"Winery 0001:3", "Winery 0003:3"}, QString(), true},
        {"TransferThisRecordtoCellar1", {"Winery 0001:3", "Winery 0002:0", "Winery 0003:3"}, QString(), false},
        {"MenuCellarCopyAllBottlesInRecord",
         {"Winery 0001:3", "Winery 0002:3", "Winery 0003:3"},
         QStringLiteral("3 bottle(s) of "),
         false},
    };
    openCellar(3);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.item);
        // The previous case has changed the open cellar, so it is closed, written afresh and
        // opened again through the menu.
        child<QAction>(QStringLiteral("MenuCellarClose"))->trigger();
        writeCellar(path, 3);
        dialogs.clear();
        dialogs.answer(platform::mrOk, path);
        child<QAction>(QStringLiteral("MenuCellarOpen"))->trigger();
        // Fills the grid from the reopened cellar, so that there is a row 2 to click.
        BgndDisplayTask(kPageCellar);
        clickRow(2);
        const QString target = answerTarget();
        // Without this, the "Record Moved" entry of the first case would still be found in the
        // later ones, which expect none.
        child<QPlainTextEdit>(QStringLiteral("MemoCellarLog"))->clear();
        popUp(row.item);
        EXPECT_EQ(stocks(QString()), row.left);
        EXPECT_EQ(stocks(target), (QStringList{"Winery 0001:3", "Winery 0002:3"}));
        const auto &asked = dialogs.asked();
        EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                                [](const platform::DialogRequest &r) { return r.text.contains(" copied to "); }),
                  row.message.isEmpty() ? 0 : 1);
        EXPECT_EQ(
            child<QPlainTextEdit>(QStringLiteral("MemoCellarLog"))->toPlainText().contains("=== Record Moved ==="),
            row.movedInLog);
    }
}

TEST_F(MainGridCommandsTest, ACancelledTargetTransfersNothing)
{
    openCellar(3);
    clickRow(2);
    for (const char *item : {"Transfer1bottleto1", "TransferThisRecordtoCellar1", "MoveThisRecordtoCellar1",
                             "MenuCellarCopyAllBottlesInRecord"}) {
        // A cancel is queued for each command. The cellar isn't reloaded between them, so a change
        // made by one would also fail the checks after it.
        dialogs.answer(platform::mrCancel);
        popUp(item);
        EXPECT_EQ(stocks(QString()), (QStringList{"Winery 0001:3", "Winery 0002:3", "Winery 0003:3"})) << item;
    }
}

} // namespace
