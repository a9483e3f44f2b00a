// The Cellar grid clicked, double-clicked and its pop-up menu used in the real window offscreen: sorting
// by a column's heading or a menu item, the sort counter, and deleting the selected rows.
#include "mainwindow/MainGridCommands.h"

#include "WindowWithCellarFixture.h"

#include "foundation/Grid.h"
#include "foundation/Ini.h"
#include "foundation/StrCsv.h"
#include "mainwindow/MainGrid.h"
#include "platform/widgets/StringGrid.h"
#include "store/SortBy.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>

namespace
{

class MainGridCommandsTest : public WindowWithCellarTest
{
protected:
    platform::TStringGrid *grid() const
    {
        return child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"));
    }

    static void mouse(QWidget *target, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(target, &event);
    }
    // A double click on the heading of a column, as the mouse gives it: press, release, double click, release.
    void doubleClickHeading(int column) const
    {
        QHeaderView *header = grid()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + 4, header->height() / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease})
            mouse(header->viewport(), type, at);
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        const QPoint at = grid()->visualRect(grid()->model()->index(row - 1, 0)).center();
        mouse(grid()->viewport(), QEvent::MouseButtonPress, at, modifiers);
        mouse(grid()->viewport(), QEvent::MouseButtonRelease, at, modifiers);
    }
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
    int vintageColumn() const { return GridColumnOfText(&grid()->Buffer(), 0, QStringLiteral("Vintage")); }
};

TEST_F(MainGridCommandsTest, SortingByAColumnGoesAscendingThenDescendingFromItsHeadingOrTheSortMenu)
{
    openCellar(40, 30); // vintages 1991 to 2019, then 1990 to 2000
    ASSERT_GE(vintageColumn(), 0);
    struct Way {
        const char *name;
        std::function<void()> sort;
    } ways[] = {
        {"double click on the heading", [this] { doubleClickHeading(vintageColumn()); }},
        {"the Vintage item of the sort menu", [this] { child<QAction>(QStringLiteral("MenuItem24"))->trigger(); }}};
    for (const Way &way : ways) {
        way.sort();
        EXPECT_EQ(vintageOfRow(1), QStringLiteral("1990")) << way.name;
        EXPECT_EQ(vintageOfRow(40), QStringLiteral("2019")) << way.name;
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
    const QString first = vintageOfRow(1);
    {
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
    clickRow(2);
    clickRow(4, Qt::ControlModifier);
    clickRow(3, Qt::ControlModifier);
    ASSERT_EQ(MainMultiSelect().Count(), 3);

    // The pop-up offers only what acts on several rows.
    QMenu *popup = child<QMenu>(QStringLiteral("MainPopupCellarMenu"));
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

    dialogs.clear();
    dialogs.answer(platform::mrOk, QStringLiteral("Delete 9"));
    dialogs.answer(platform::mrOk);
    remove->trigger();
    const auto &asked = dialogs.asked();
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const platform::DialogRequest &r) { return r.text.contains(QLatin1String("CAUTION")); }),
              1);
    ASSERT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2);
    EXPECT_EQ(wineryOfRow(1), QStringLiteral("Winery 0001"));
    EXPECT_EQ(wineryOfRow(2), QStringLiteral("Winery 0005"));
    EXPECT_EQ(MainMultiSelect().Count(), 1) << "the row of the first selection is selected again";
    EXPECT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QStringLiteral("Winery 0005"))
        << "and its wine shown";
    IniProgram().RecordDeletionPassword.clear();
}

TEST_F(MainGridCommandsTest, AClickedRowIsShownTwoTicksLaterAndAPressOnAHeadingIsRowZero)
{
    openCellar(3);
    for (int tick = 0; tick < 10; ++tick) // the layouts the window's creation left for the timer
        MainRunDelayedCalls();
    clickRow(3);
    EXPECT_EQ(MainCellarGridLastClick().row, 3);
    EXPECT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QStringLiteral("Winery 0001"))
        << "nothing before the timer";
    for (int tick = 0; tick < 3; ++tick)
        MainRunDelayedCalls();
    EXPECT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QStringLiteral("Winery 0003"));

    QHeaderView *header = grid()->horizontalHeader();
    mouse(header->viewport(), QEvent::MouseButtonPress, QPoint(header->sectionViewportPosition(1) + 3, 2));
    EXPECT_EQ(MainCellarGridLastClick().row, 0);
    EXPECT_EQ(MainCellarGridLastClick().column, 1);
}

TEST_F(MainGridCommandsTest, AReSortEntrySortsByItsOwnListAndWithoutEntriesTheSortDialogOpens)
{
    openCellar(40, 30);
    dialogs.clear();
    // Kept from a sort the dialog applied "Now": its mode item is empty, yet chosen from the menu it sorts.
    IniProgram().ReSortBy = {StrListToCSV({QString(), QStringLiteral("Vintage"), QStringLiteral("Down")})};
    child<QAction>(QStringLiteral("ReSortMenu1"))->trigger();
    EXPECT_EQ(vintageOfRow(1), QStringLiteral("2019"));
    EXPECT_EQ(child<QTabWidget>(QStringLiteral("WinePages"))->currentIndex(), kPageCellar);
    EXPECT_TRUE(dialogs.asked().isEmpty());

    IniProgram().ReSortBy.clear();
    child<QAction>(QStringLiteral("ReSortMenu1"))->trigger();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().caption, QStringLiteral("Sort By Multiple Fields"));
    EXPECT_EQ(vintageOfRow(1), QStringLiteral("2019")) << "cancelled: the order stays";
}

TEST_F(MainGridCommandsTest, AMultipleFieldSortChosenWhileASaveRunsIsLeftPendingAndRunsWhenThePageIsCleared)
{
    openCellar(40, 30);
    TSortDialogModel model = SortByDialogModel(QString(), IniProgram().SortBy);
    model.keyFields[0] = QStringLiteral("Vintage");
    model.ascending[0] = false;
    dialogs.answerForm(kSortDialogForm, platform::mrOk, model);
    ASSERT_TRUE(IOCellarTrySaveOrSortEnter(1)) << "a save holds the store";
    child<QAction>(QStringLiteral("MenuSortByMultiple"))->trigger();
    EXPECT_EQ(vintageOfRow(1), QStringLiteral("1991"));
    EXPECT_TRUE(SortPendingState().pending);
    IOCellarSaveOrSortLeave(1);

    MainClearCellarPage();
    EXPECT_FALSE(SortPendingState().pending);
    EXPECT_EQ(vintageOfRow(1), QStringLiteral("2019")) << "the sort chosen in the dialog";
}

} // namespace
