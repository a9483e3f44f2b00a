/*
 * Drives the real main form, built without being shown unless a test asks for it, and checks what
 * menu actions, page changes and background tasks leave in its widgets and in the global state. A
 * typical test writes a small cellar file, builds the form, opens the file through the menu with a
 * dialog answer queued beforehand, then reads widgets by object name beside MainState(),
 * IniProgram() and the IOCellar functions. Those globals outlive a single test, so the fixture
 * resets the ones that matter and settings are put in place before the step that reads them.
 * Opening only loads the cellar; the grid and the first wine appear after a display task is run by
 * hand, since no test waits for a timer.
 */
#include "mainwindow/MainPages.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrListFile.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "foundation/widgets/ComboHelpers.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/widgets/StringGrid.h"
#include "racks/DoTag.h"
#include "store/IOCellar.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/SortBy.h"
#include "store/TListCellar.h"
#include "store/Undo.h"
#include "support/RecordingMainWindow.h"
#include "support/TestHome.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// The main form offscreen over a temporary HOME, with the test clock and scripted dialogs.
class MainPagesTest : public ::testing::Test
{
protected:
    // The members are already built when this runs, so the temporary HOME, the fixed clock and the
    // scripted dialogs are in force before the folders are worked out and the log is started.
    // Reversing that would let the folders be taken from the real home.
    void SetUp() override
    {
        UtilSetDefaultFolders();
        LogInit();
        InitStartDate();
        // These settings are process-wide and may still hold what an earlier test left, so the
        // ready flag, the remembered cellar and the start page are put to known values before any
        // form exists.
        MainState().MainUIReady = false;
        IniCellar().Cellar.clear();
        IniProgram().StartPage = QStringLiteral("Search");
    }
    // The form goes first because its widgets and handlers may still use the main window's state,
    // which DoMainFinalization then closes down. A test that has already destroyed its form can
    // still end here, as resetting an empty pointer does nothing.
    void TearDown() override
    {
        form.reset();
        DoMainFinalization();
        MainState().MainUIReady = false;
    }

    // Separate from SetUp so that a test can write cellar files and change settings before the
    // form reads them. A second call replaces the form, which the restart test uses.
    void create() { form = std::make_unique<TMainForm>(); }
    // Searches the whole widget tree by object name and type. It needs a form, and gives null when
    // no object has both the name and the type, so a renamed widget shows up as a null pointer in
    // the calling test.
    template <class T = QWidget> T *child(const QString &name) const { return form->findChild<T *>(name); }

    // A cellar file of n wines, "Winery 0001" to "Winery n", written by the in-memory cellar's export.
    static QString writeCellar(const QString &name, int n)
    {
        TListCellar cellar;
        for (int i = 1; i <= n; ++i) {
            TCellar r = BlankCellarRecord();
            // The number is padded to four digits so that text order equals numeric order up to
            // 9999: "Winery 0002" comes before "Winery 0010". It also makes each winery name
            // unique, which the search and drop-down tests depend on.
            IOCellarSetFieldText(QString(), r, 170_fn, 0, QStringLiteral("Winery %1").arg(i, 4, 10, QLatin1Char('0')));
            IOCellarSetFieldText(QString(), r, 171_fn, 0, QStringLiteral("Label %1").arg(i % 17));
            IOCellarSetFieldText(QString(), r, 172_fn, 0, QStringLiteral("Shiraz"));
            // Vintages run from 1990 to 2019 and repeat every 30 wines: wine 1 gets 1991, wine 30
            // gets 1990. Quantities run from 1 to 12, so no wine has zero stock and none is lost
            // to the setting that hides empty ones.
            IOCellarSetFieldText(QString(), r, 169_fn, 0, QString::number(1990 + i % 30));
            IOCellarSetFieldText(QString(), r, 180_fn, 0, QString::number(1 + i % 12));
            // The ID is 16 bits wide, so n must stay at or below 32767 for IDs to be positive and
            // distinct.
            r.wID = qint16(i);
            TListRecord wine;
            // The record is turned into a CSV line with the cellar file's own columns and parsed
            // back into a list record, so the file has the layout the program itself reads.
            wine.CsvToList(StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
            cellar.Add(wine, 0, QStringLiteral("*"));
        }
        const QString path = UtilFolders().DataDir + name;
        // The data folder may not exist yet under a fresh HOME, and the export needs it.
        QDir().mkpath(UtilFolders().DataDir);
        // An EXPECT rather than an ASSERT, because a fatal assertion cannot be used in a function
        // that returns a value. After a failed export the path is still returned and the test goes
        // on to fail at the open.
        EXPECT_TRUE(cellar.ExportToFile(path, QStringLiteral("CSV"), false, false, QString()));
        return path;
    }

    void openFromWindow(const QString &path)
    {
        // The answer has to be queued before the action is triggered: the file dialog is asked
        // inside trigger(), which returns only when the command's handler has finished.
        dialogs.answer(platform::mrOk, path);
        child<QAction>(QStringLiteral("MenuCellarOpen"))->trigger();
    }
    // The timer's display fills the Cellar grid once start-up is over; the user picks the first row.
    static void displayAndPickFirstRow()
    {
        // The countdown is put to zero so that the display task treats start-up as finished, and
        // the sample cellar is declined so that nothing but the opened cellar is on show. Row 1 is
        // the first wine, row 0 being the headings. Call it only after a cellar has been opened.
        MainState().MainStartupCountdown = 0;
        IniProgram().CreateSampleCellar = QStringLiteral("N");
        BgndDisplayTask(kPageCellar);
        MainCellarDisplayWineFromRow(1, QString());
    }

    // Order matters here. The home comes first so that it outlives everything using its folders;
    // each seam guard follows the object it points to and is therefore removed before that object
    // dies; the form is last and is the first to go.
    TestHome home;
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    std::unique_ptr<TMainForm> form;
};

// Takes one large cellar through the full path of open, display and pick, and checks each stage by
// what is visible afterwards. The 4,000 wines are enough to pass the drop-down's limit on items.
TEST_F(MainPagesTest, OpeningAFullCellarFromTheWindowFillsTheGridAndShowsTheFirstWine)
{
    const QString path = writeCellar(QStringLiteral("Full Cellar.clr"), 4000);
    create();
    openFromWindow(path);
    // The page state is 0 for a blank page, 1 for a wine shown and 2 for a wine being edited.
    // Opening stops at 0; the pick of a row below moves it to 1.
    EXPECT_EQ(MainState().MainCellarPageState, 0) << "opening leaves the Cellar page blank";
    displayAndPickFirstRow();

    ASSERT_TRUE(IOCellarIsOpen());
    EXPECT_EQ(IOCellarFileName(), path);
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 4000);
    auto *grid = child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"));
    EXPECT_GE(grid->Buffer().RowCount(), 4001) << "every wine has its row below the headings";
    // Grid row and record number agree here because the wines were written in winery order: row 1
    // holds record 1 and row 4000 holds record 4000. A sort or filter would break that match.
    EXPECT_EQ(IOCellarRowRecord(1), 1);
    EXPECT_EQ(IOCellarRowRecord(4000), 4000);

    EXPECT_EQ(child<QTabWidget>(QStringLiteral("WinePages"))->currentIndex(), kPageCellar);
    EXPECT_EQ(MainState().MainCellarPageState, 1);
    EXPECT_EQ(MainRecordFieldText(MainState().MainCellarPageRecord, 170_fn, 0), QStringLiteral("Winery 0001"));
    // The winery box already shows its text although its list is still empty, as checked further
    // down: the text comes from the record and does not need a matching item.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("sFieldCellarWinery"))->currentText(), QStringLiteral("Winery 0001"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("sCellarVintage"))->text(), QStringLiteral("1991"));
    EXPECT_EQ(IniProgram().RecentCellars.value(0), path);
    EXPECT_TRUE(child<QAction>(QStringLiteral("ReopenMenu0"))->isVisible());
    EXPECT_EQ(child<QAction>(QStringLiteral("ReopenMenu0"))->text(), QStringLiteral("&0 ") + path);
    EXPECT_FALSE(child<QAction>(QStringLiteral("ReopenMenu1"))->isVisible());
    EXPECT_TRUE(child<QWidget>(QStringLiteral("SpeedButtonBroskOrModify"))->isEnabled()) << "a wine is shown";

    auto *wineries = child<QComboBox>(QStringLiteral("sFieldCellarWinery"));
    EXPECT_EQ(wineries->count(), 0) << "the open leaves the list to be made when the drop-down needs it";
    // The event is sent directly, so the list is filled by the time sendEvent returns and the form
    // need not be shown or hold the real focus.
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(wineries, &focus);
    // Item 0 is blank, items 1 to 500 are wineries and item 501 is the notice, which makes 502.
    // Any code that takes the last item for a winery would pick up the notice.
    ASSERT_EQ(wineries->count(), 502) << "4,000 wineries: the first 501 items and the notice";
    EXPECT_EQ(wineries->itemText(0), QString());
    EXPECT_EQ(wineries->itemText(1), QStringLiteral("Winery 0001"));
    EXPECT_EQ(wineries->itemText(501), kComboTooMany);

    // Goes through the hook object that the undo code uses instead of touching the button, so it
    // fails if the form has not connected the two.
    UndoNeighbours().SetUndoButton(true);
    EXPECT_TRUE(child(QStringLiteral("SpeedButtonUndo"))->isEnabled()) << "the undo reaches its button";
}

// A refusal must leave three things as they were: the open file, its open state and the recent
// list. The third name ends in ".CSV" in capitals and lies in the data folder, so the rule may
// depend neither on letter case nor on the backup folder.
TEST_F(MainPagesTest, ALogFileOrBackupCsvChosenToOpenIsRefusedAndTheOpenCellarStays)
{
    const QString path = writeCellar(QStringLiteral("Mine.clr"), 3);
    create();
    openFromWindow(path);
    ASSERT_EQ(IOCellarFileName(), path);
    qsizetype told = 0;
    for (const QString &refused : {UtilFolders().DataDir + QStringLiteral("Mine.log"),
                                   UtilFolders().BackupDir + QStringLiteral("Backup of Mine.csv"),
                                   UtilFolders().DataDir + QStringLiteral("Export.CSV")}) {
        MainUserOpenCellarFile(refused);
        const QVector<platform::DialogRequest> &asked = dialogs.asked();
        // The scripted dialogs keep their requests for the whole test, the open dialog included,
        // so only those with the refusal text are counted. The expected number rises by one on
        // each pass, which catches both a missing message and one shown twice.
        EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                                [](const platform::DialogRequest &r) { return r.text == kRefusedCellarMessage; }),
                  ++told)
            << refused.toStdString();
        EXPECT_EQ(IOCellarFileName(), path) << refused.toStdString();
        EXPECT_TRUE(IOCellarIsOpen());
    }
    EXPECT_EQ(IniProgram().RecentCellars, QStringList{path});
}

// A recent cellar chosen while another command still runs is not opened over it.
TEST_F(MainPagesTest, ARecentCellarWaitsForTheRunningCommand)
{
    const QString first = writeCellar(QStringLiteral("First.clr"), 3);
    const QString other = writeCellar(QStringLiteral("Other.clr"), 2);
    create();
    openFromWindow(first);
    ASSERT_EQ(IOCellarFileName(), first);
    // The list is set by hand to put the second cellar at position 1, and the menu must then be
    // rebuilt because it does not follow a direct change of the list.
    IniProgram().RecentCellars = {first, other};
    MainUpdateReopenMenu(QString());
    {
        // The guard keeps the command counter raised until the end of the block, as a running
        // command would. The choice made meanwhile is dropped and not queued: the other cellar
        // opens only when the action is triggered again after the guard is gone.
        TMainBusyGuard running(MainState().MainCommandCounter);
        child<QAction>(QStringLiteral("ReopenMenu1"))->trigger();
        EXPECT_EQ(IOCellarFileName(), first);
    }
    child<QAction>(QStringLiteral("ReopenMenu1"))->trigger();
    EXPECT_EQ(IOCellarFileName(), other);
}

// Plays two runs in one process. The first writes geometry and a column width to the ini file;
// then the form and the settings are thrown away, so that whatever the second form shows can only
// have come through the file.
TEST_F(MainPagesTest, TheWindowsSizePlaceAndColumnWidthsSurviveARestart)
{
    // The folder must exist before IniWrite, and the first read gives the settings their starting
    // values under this path. The start page is set again afterwards because reading can replace
    // it.
    IniState().IniConfigPath = home.userDir() + QStringLiteral("/Config/Brosk.ini");
    QDir().mkpath(home.userDir() + QStringLiteral("/Config"));
    IniReadWriteIniFile(QString::fromLatin1(kIniReadKey), QString());
    IniProgram().StartPage = QStringLiteral("Search");
    create();
    form->setGeometry(30, 40, 1100, 700);
    child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"))->horizontalHeader()->resizeSection(2, 140);
    // Written while the form is still alive, since the position and the column widths are taken
    // from its widgets. The form is then destroyed before finalization, in the same order as in
    // TearDown.
    IniWrite();
    form.reset();
    DoMainFinalization();

    // A new run: the settings start empty and are read from the file.
    IniProgram() = TIniProgram{};
    IniCellar() = TIniCellar{};
    IniReference() = TIniReference{};
    // Marks the file as present so that the read takes its values from it. This is set after the
    // settings have been replaced by default ones, which hold none of the first run's sizes.
    IniState().IniFileExists = true;
    IniReadWriteIniFile(QString::fromLatin1(kIniReadKey), QString());
    EXPECT_EQ(IniProgram().FormWidth, 1100);
    IniProgram().StartPage = QStringLiteral("Search");
    create();
    EXPECT_EQ(form->geometry(), QRect(30, 40, 1100, 700));
    EXPECT_EQ(child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"))->Buffer().ColWidth(2), 140);
}

// Slots are numbered across both pages with an offset of 20: slots 0 to 5 used here belong to the
// Cellar page, while 20 and 25 are Add-Wine options 0 and 5. The duplicates show that the check
// for a repeated field is made per page.
TEST_F(MainPagesTest, OptionSlotsTakeTheirFieldKindAndADuplicateIsShownDisabled)
{
    // Filled with 40 empty names first, because assigning through an index needs the entry to
    // exist.
    IniProgram().ShowFields = QStringList(40, QString());
    IniProgram().ShowFields[0] = QStringLiteral("Date Added");
    IniProgram().ShowFields[1] = QStringLiteral("Price");
    IniProgram().ShowFields[2] = QStringLiteral("Price");
    IniProgram().ShowFields[5] = QStringLiteral("Bottles/Case");
    IniProgram().ShowFields[20] = QStringLiteral("Price");
    IniProgram().ShowFields[25] = QStringLiteral("Wine Type");
    create();
    // The colour is put in the record before the captions are set, since that call also fills the
    // option fields from the record; slot 25 then reads "Red".
    MainState().MainAddWinePageRecord.WineData.Wine.bRedOrWhite = kColourRed;
    MainSetUserFieldCaptions();

    ASSERT_NE(MainOptionField(25), nullptr);
    EXPECT_EQ(MainOptionField(25)->Field(), child(QStringLiteral("sAddWineOptionEdit5"))) << "slot 25: Add-Wine 5";
    EXPECT_EQ(MainOptionField(3)->Combo(), child(QStringLiteral("sCellarOption3")));
    // These numbers have no field: 12 and 19 fall in the gap after the Cellar page's slots, 32 and
    // 40 beyond those of the Add-Wine page. Callers have to check for null.
    for (int slot : {12, 19, 32, 40})
        EXPECT_EQ(MainOptionField(slot), nullptr) << slot;

    TField *date = MainOptionField(0);
    EXPECT_TRUE(date->IsDate());
    EXPECT_FALSE(child(QStringLiteral("CellarDateTimePicker0"))->isHidden());
    EXPECT_EQ(child(QStringLiteral("CellarDateTimePicker0"))->width(), 24);
    EXPECT_EQ(MainOptionLabel(0)->text(), QStringLiteral("Date Added"));

    EXPECT_TRUE(MainOptionField(1)->Enabled());
    EXPECT_FALSE(MainOptionField(2)->Enabled()) << "a field chosen twice on a page is disabled the second time";
    EXPECT_FALSE(child(QStringLiteral("sCellarOption2"))->isHidden()) << "its disabled combo shows";
    EXPECT_TRUE(MainOptionField(20)->Enabled()) << "the other page is not affected";

    TField *perCase = MainOptionField(5);
    EXPECT_TRUE(perCase->IsDropDown());
    EXPECT_EQ(perCase->Csv(), QStringLiteral(",1,3,6,12"));
    EXPECT_EQ(MainOptionField(25)->Text(), QStringLiteral("Red"));
}

// Follows a record to the screen and back. With 25 bottles and no case size given, the display
// settles on 12 per case and writes that into the record: 25 / 12 gives 2 cases and 1 loose
// bottle.
TEST_F(MainPagesTest, TheCellarPageShowsStockInCasesAndTakesTheTagTypedBeforeTheDisplay)
{
    create();
    TCellar &r = MainState().MainCellarPageRecord;
    r = BlankCellarRecord();
    IOCellarSetFieldText(QString(), r, 170_fn, 0, QStringLiteral("Penfolds"));
    IOCellarSetFieldText(QString(), r, 180_fn, 0, QStringLiteral("25"));
    IOCellarSetFieldText(QString(), r, 203_fn, 0, QStringLiteral("T100,T205"));
    r.CellarData.nwBottlesPerCase = 0;
    // Typed before the display on purpose. The record lists the tags T100 and T205, and only T205
    // contains "T2", so it becomes the record's chosen tag. Clearing the box at the start of the
    // display would lose this.
    child<QComboBox>(QStringLiteral("sCellarTag"))->setEditText(QStringLiteral("T2"));
    MainDisplayCellarPageRecord();

    EXPECT_EQ(child<QLineEdit>(QStringLiteral("sCellarCases"))->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("sCellarBottles"))->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("sCellarTotal"))->text(), QStringLiteral("25"));
    EXPECT_EQ(r.CellarData.nwBottlesPerCase, 12);
    EXPECT_EQ(r.CellarData.sTag, QStringLiteral("T205")) << "the bottle tag holding the typed part";
    EXPECT_EQ(child<QComboBox>(QStringLiteral("sFieldCellarWinery"))->currentText(), QStringLiteral("Penfolds"));

    // What the display wrote reads back unchanged, and a pass while a display runs does nothing.
    const TCellar shown = r;
    // Reading back at once must change nothing, otherwise merely showing a wine would alter it.
    UpdatePageRecordFromScreen(false);
    EXPECT_EQ(MainRecordFieldText(r, 170_fn, 0), QStringLiteral("Penfolds"));
    EXPECT_EQ(r.CellarData.nwQty, 25);
    {
        // While the display counter is raised the widgets may be half filled, so reading them
        // could write a mixture into the record. The typed 3 is therefore ignored inside the block
        // and taken up by the same call after it.
        TMainBusyGuard displaying(MainPageDisplayCounter());
        child<QLineEdit>(QStringLiteral("sCellarTotal"))->setText(QStringLiteral("3"));
        UpdatePageRecordFromScreen(false);
        EXPECT_EQ(r.CellarData.nwQty, 25);
    }
    UpdatePageRecordFromScreen(false);
    EXPECT_EQ(r.CellarData.nwQty, 3);
    EXPECT_EQ(shown.WineData.Text, r.WineData.Text);
}

// The Cancel button stands beside the progress bar only while a run that can stop shows its progress, and
// pressing it sets the flag the run looks at.
TEST_F(MainPagesTest, TheProgressCancelButtonIsShownForARunThatCanStopAndTellsItThePress)
{
    create();
    // Needed because isVisible() is true only when every parent is shown too. Tests that leave the
    // form hidden ask isVisibleTo() or isHidden() instead.
    form->show();
    TConfirm &confirm = ConfirmObject();
    auto *cancel = child<QAbstractButton>(QStringLiteral("ButtonProgressCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isVisible());

    MainProgressBarInit(4, 0, 100, QStringLiteral("Sorting"), QString(), false);
    // Starting a run only records its state; the tick is what brings the bar and the button in
    // line with it. Each change below is therefore followed by a tick before the widgets are
    // looked at.
    confirm.Tick();
    ASSERT_TRUE(child(QStringLiteral("MainProgressBar"))->isVisible());
    EXPECT_FALSE(cancel->isVisible()) << "a run that cannot stop offers no Cancel";

    confirm.IsThisProgressCancellable = true;
    confirm.Tick();
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    EXPECT_TRUE(confirm.IsThisProgressCancelled);

    confirm.IsThisProgressCancellable = false;
    confirm.Tick();
    EXPECT_FALSE(cancel->isVisible());
    // The flag is left on while the run ends, to show that the button depends on the bar as well
    // as on the flag.
    confirm.IsThisProgressCancellable = true;
    MainProgressBarEnd(4, false);
    confirm.Tick();
    EXPECT_FALSE(cancel->isVisible()) << "it goes with the progress bar";
}

// Repainting on every small step would be slow, so a step is stored only when it reaches a
// threshold. The stored position in the shared confirm object shows which steps went through.
TEST_F(MainPagesTest, TheProgressBarMovesInAboutTwentyStepsOfItsPaintedRange)
{
    create();
    TConfirm &confirm = ConfirmObject();
    MainProgressBarInit(2, 0, 10, QStringLiteral("Opening Cellar"), QString(), false);
    MainProgressBarStep(2, 0, false);
    EXPECT_EQ(confirm.iThisProgressPos, 0);
    MainProgressBarStep(2, 2, false);
    EXPECT_EQ(confirm.iThisProgressPos, 0) << "below the threshold 3";
    MainProgressBarStep(2, 3, false);
    EXPECT_EQ(confirm.iThisProgressPos, 3);

    // The bar's own maximum is raised before the new run starts, because the spacing of the steps
    // follows the painted range as well as the run's limits.
    child<QProgressBar>(QStringLiteral("MainProgressBar"))->setMaximum(1000);
    MainProgressBarInit(9, 0, 1000, QStringLiteral("Sorting"), QString(), false);
    // Each row gives a step and the position stored after it. From 30 a jump to 500 is stored, and
    // so is the move back to 130. Then 170 is too near and leaves 130, while 180, 50 further on,
    // is stored. A run that moves backwards must not be stuck waiting for the old, higher
    // threshold.
    struct Step {
        int position;
        int stored;
    } steps[] = {{0, 0}, {10, 0}, {30, 30}, {500, 500}, {130, 130}, {170, 130}, {180, 180}};
    for (const Step &s : steps) {
        MainProgressBarStep(9, s.position, false);
        EXPECT_EQ(confirm.iThisProgressPos, s.stored) << s.position;
    }
    // Setting a position stores it without the threshold test a step goes through, so 230 can be
    // followed by the lower 226.
    MainProgressBarPosition(9, 230);
    MainProgressBarPosition(9, 226);
    EXPECT_EQ(confirm.iThisProgressPos, 226) << "a position does not move the threshold (225)";

    // The bar belongs to the id that started the latest run, here 9. An end or a step from run 2
    // is ignored, so an outer task cannot hide or move the progress of the one now showing.
    MainProgressBarEnd(2, false);
    EXPECT_EQ(confirm.sThisProgressText, QStringLiteral("Sorting")) << "another id's end changes nothing";
    MainProgressBarStep(2, 900, false);
    EXPECT_EQ(confirm.iThisProgressPos, 226);
    MainProgressBarEnd(9, false);
    EXPECT_TRUE(confirm.sThisProgressText.isEmpty());
}

// Choosing the browser tab sends the tab control back within the same call, so the current index
// never settles on it and the remembered page stays the Cellar page. The clear button serves as a
// sign of whether the page's own controls were switched along with it.
TEST_F(MainPagesTest, TheHiddenWebTabsReturnToThePageTheyWereChosenFrom)
{
    create();
    auto *pages = child<QTabWidget>(QStringLiteral("WinePages"));
    MainSelectPage(child(QStringLiteral("TabSheetCellar")), false);
    EXPECT_EQ(MainCurrentPageIndex(), kPageCellar);
    EXPECT_TRUE(child(QStringLiteral("SpeedButtonClearOtherWines"))->isVisibleTo(form.get()));
    pages->setCurrentIndex(kPageWineryBrowser);
    EXPECT_EQ(pages->currentIndex(), kPageCellar);
    EXPECT_EQ(MainCurrentPageIndex(), kPageCellar);
    MainSelectPage(child(QStringLiteral("TabSheetAddWine")), false);
    EXPECT_EQ(MainCurrentPageIndex(), kPageAddWine);
    EXPECT_EQ(MainLastMainPage(), kPageAddWine);
    EXPECT_FALSE(child(QStringLiteral("SpeedButtonClearOtherWines"))->isVisibleTo(form.get()));
}

// An empty result means there is nothing further to report, not that a file was written: the
// dotted name is refused with a dialog and also gives an empty string. Callers who need to know
// must look at the open file's name.
TEST_F(MainPagesTest, SavingUnderANewNameRefusesADotAndMakesTheNewCellarTheOpenOne)
{
    const QString path = writeCellar(QStringLiteral("Mine.clr"), 3);
    create();
    openFromWindow(path);
    ASSERT_EQ(IOCellarFileName(), path);

    const QString dotted = UtilFolders().DataDir + QStringLiteral("My.Wines.clr");
    EXPECT_EQ(MainSaveCellarAs(dotted, QString()), QString()) << "a refused name is not a failure to save";
    EXPECT_EQ(dialogs.asked().last().text, kDecimalInNameMessage);
    EXPECT_FALSE(QFile::exists(dotted));
    EXPECT_EQ(IOCellarFileName(), path);

    const QString renamed = UtilFolders().DataDir + QStringLiteral("Renamed.clr");
    EXPECT_EQ(MainSaveCellarAs(renamed, QString()), QString());
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_EQ(IOCellarFileName(), renamed);
    // The new name goes to the front and the old cellar stays behind it, so the user can return to
    // the one just left.
    EXPECT_EQ(IniProgram().RecentCellars, (QStringList{renamed, path}));
    EXPECT_EQ(MainState().PendingStatusText, renamed + QStringLiteral(" saved"));

    EXPECT_EQ(MainSaveCellarAs(renamed, QString()), QStringLiteral("Unable To Save ") + renamed)
        << "the open cellar cannot be saved over itself";
    EXPECT_EQ(IOCellarFileName(), renamed);
}

// Takes the page through its states 1, 2 and 0. The two buttons share one role: Update replaces
// the other while an edit is pending, and the blank page brings the first back, disabled.
TEST_F(MainPagesTest, BlankingTheCellarPageShowsABlankRecordAndAnEditSwapsInTheSaveButton)
{
    IniProgram().CellarHideZeroStock = QStringLiteral("Y");
    const QString path = writeCellar(QStringLiteral("Mine.clr"), 3);
    create();
    openFromWindow(path);
    displayAndPickFirstRow();
    ASSERT_EQ(MainState().MainCellarPageState, 1);
    EXPECT_TRUE(child(QStringLiteral("SpeedButtonBroskOrModify"))->isVisibleTo(form.get()));

    MainMarkCellarPageEdited(false);
    EXPECT_EQ(MainState().MainCellarPageState, 2);
    EXPECT_TRUE(child(QStringLiteral("SpeedButtonUpdate"))->isVisibleTo(form.get()));
    EXPECT_FALSE(child(QStringLiteral("SpeedButtonBroskOrModify"))->isVisibleTo(form.get()));
    EXPECT_TRUE(child(QStringLiteral("SpeedButtonUpdate"))->isEnabled());

    DoMainClearCellarPage();
    EXPECT_EQ(MainState().MainCellarPageState, 0);
    // With empty stock hidden, a blank record of 0 bottles would describe a wine the list does not
    // show, so it starts at 1. The total box must agree with the record.
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.nwQty, 1) << "hidden zero stock: a blank record of 1";
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("sCellarTotal"))->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("sFieldCellarWinery"))->currentText(), QString());
    // Whether the button is enabled is looked at after this menu update, which works it out from
    // the state of the page.
    DoMainUpdateMenus();
    EXPECT_FALSE(child(QStringLiteral("SpeedButtonBroskOrModify"))->isEnabled()) << "no wine shown";
    EXPECT_TRUE(child(QStringLiteral("SpeedButtonBroskOrModify"))->isVisibleTo(form.get()));
}

// The Cellar page cleared again shows its tag list as the first clear left it, whatever the user did with
// the list between the two.
TEST_F(MainPagesTest, BlankingTheCellarPageAgainShowsTheTagListAsTheFirstTime)
{
    create();
    TagListAddTagsOfText(QStringLiteral("T1,T2"));
    auto *tags = child<QComboBox>(QStringLiteral("sCellarTag"));
    struct TShown {
        QStringList items;
        int index;
        QString text;
    };
    const auto shown = [tags] {
        TShown s{{}, tags->currentIndex(), tags->currentText()};
        for (int i = 0; i < tags->count(); ++i)
            s.items << tags->itemText(i);
        return s;
    };
    struct TCase {
        const char *name;
        std::function<void()> between;
    };
    const TCase cases[] = {
        {"nothing done", [] {}},
        {"a tag chosen", [tags] { tags->setCurrentIndex(tags->count() - 1); }},
        {"a tag typed", [tags] { tags->setEditText(QStringLiteral("T")); }},
        {"another list shown",
         [tags] {
             // Three items, as many as a blank with T1 and T2 make, and with the blank at index 0.
             // Comparing the number of items and the index would miss this change; the texts have
             // to be compared.
             tags->clear();
             tags->addItems({QString(), QStringLiteral("X"), QStringLiteral("Y")});
             tags->setCurrentIndex(0);
         }},
        {"a tag renamed in the list", [tags] { tags->setItemText(1, QStringLiteral("Z")); }},
        {"a tag added to the list", [tags] { tags->addItem(QStringLiteral("Z")); }},
        {"another model", [tags] { tags->setModel(new QStandardItemModel(tags)); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        DoMainClearCellarPage();
        const TShown first = shown();
        // The blank entry with T1 and T2 makes three. Without this, two empty lists would compare
        // equal and the case would pass for nothing.
        ASSERT_GE(first.items.size(), 3) << "the tags listed after a blank";
        c.between();
        DoMainClearCellarPage();
        const TShown again = shown();
        EXPECT_EQ(again.items, first.items);
        EXPECT_EQ(again.index, first.index);
        EXPECT_EQ(again.text, first.text);
    }
}

// A page cleared again keeps the documents of the memos that already show the blank page: a memo changed
// since, or a default changed since, is shown anew. Each memo's change handler runs as it did before.
TEST_F(MainPagesTest, BlankingTheCellarPageAgainKeepsTheMemosThatShowItAlready)
{
    const QString path = writeCellar(QStringLiteral("Mine.clr"), 3);
    create();
    openFromWindow(path);
    const QStringList memoNames = {"CellarWineryDetailsMemo", "CellarWinemakerNotesMemo",
                                   "CellarVarietalNotes",     "sCellarNotes1",
                                   "sCellarNotes2",           "MemoCellarLog"};
    struct TCase {
        const char *name;
        std::function<void()> between;
        QStringList remade;
    };
    // Each case names the memos whose documents the second clear has to change. Entry 10 of the
    // defaults belongs to sCellarNotes1, so changing it must reach that memo although nobody
    // touched the memo itself.
    const TCase cases[] = {
        {"nothing done", [] {}, {}},
        {"winery details typed",
         [this] {
             child<QPlainTextEdit>(QStringLiteral("CellarWineryDetailsMemo"))
                 ->textCursor()
                 .insertText(QStringLiteral("Typed"));
         },
         {"CellarWineryDetailsMemo"}},
        {"the notes default changed",
         [] {
             QStringList defaults(12);
             defaults[10] = QStringLiteral("Decant first");
             IniCellar().UserFieldDefaults = defaults;
         },
         {"sCellarNotes1"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        DoMainClearCellarPage();
        c.between();
        QStringList remade;
        QList<QObject *> changed;
        // Serves as the context of the connections below. It dies at the end of each pass, which
        // disconnects them before the lists they write to are gone. They are made after the case's
        // change, so typing is not counted as a rewrite.
        QObject watcher;
        for (const QString &name : memoNames)
            QObject::connect(child<QPlainTextEdit>(name)->document(), &QTextDocument::contentsChange, &watcher,
                             [&remade, name] {
                                 if (!remade.contains(name)) remade << name;
                             });
        // The observer is global and holds a reference to a local list, so it must be removed
        // before this pass ends. It is set only around the second clear, to leave the first one's
        // handler calls out.
        DoMainSetOperationObserver([&changed](const QString &operation, const TMainEvent &event) {
            if (operation == QLatin1String("DoMainCellarDetailsChanged")) changed << event.sender;
        });
        DoMainClearCellarPage();
        DoMainSetOperationObserver(nullptr);
        EXPECT_EQ(remade.join(QLatin1String(", ")), c.remade.join(QLatin1String(", ")));
        // The comparison covers order as well as content, so the handlers must run in this
        // sequence. CellarWinemakerNotesMemo is watched for rewriting but is not expected to
        // report through this handler.
        QList<QObject *> expected;
        for (const char *name :
             {"CellarWineryDetailsMemo", "sCellarNotes1", "sCellarNotes2", "MemoCellarLog", "CellarVarietalNotes"})
            expected << child(QString::fromLatin1(name));
        EXPECT_EQ(changed, expected) << "each change handler of a Cellar page memo, once";
        // A clear is not an edit: even the memo that was typed in must end up unmodified.
        for (const QString &name : memoNames)
            EXPECT_FALSE(child<QPlainTextEdit>(name)->document()->isModified()) << name.toStdString();
        EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("CellarWineryDetailsMemo"))->toPlainText(), QString());
        EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("sCellarNotes1"))->toPlainText(),
                  IniCellar().UserFieldDefaults.value(10).isEmpty() ? QString() : QStringLiteral("Decant first\n\n"));
    }
}

// A page cleared again does not read its long tag list item by item when the list is as the clear left it;
// a tag the cellar gains since is listed.
TEST_F(MainPagesTest, BlankingTheCellarPageAgainReadsTheTagListOnlyWhenItChanged)
{
    create();
    QStringList many;
    for (int i = 1; i <= 50; ++i)
        many << QStringLiteral("T%1").arg(i);
    TagListAddTagsOfText(many.join(QLatin1Char(',')));
    auto *tags = child<QComboBox>(QStringLiteral("sCellarTag"));
    // The tag box's items, counting each read of one.
    class TCountingModel : public QStandardItemModel
    {
    public:
        using QStandardItemModel::QStandardItemModel;
        // Item texts are read through this function, so counting its calls measures the work. The
        // counter is mutable because the function is const.
        QVariant data(const QModelIndex &index, int role) const override
        {
            ++reads;
            return QStandardItemModel::data(index, role);
        }
        mutable int reads = 0;
    };
    auto *model = new TCountingModel(tags);
    // Installed before the first clear so that this clear fills it with the 50 tags and the blank
    // item, 51 in all. The box is its parent and frees it.
    tags->setModel(model);
    DoMainClearCellarPage();
    ASSERT_EQ(tags->count(), 51);
    model->reads = 0;
    DoMainClearCellarPage();
    // Reading each item once would take at least 51 calls. The limit leaves room for the few reads
    // of the current item that the box makes itself.
    EXPECT_LT(model->reads, 50) << "the 51 tags read again";
    EXPECT_EQ(tags->count(), 51);

    // A remembered list must not hide a new tag: after T51 is added the box has 52 items, with the
    // new one last at index 51.
    TagListAddTagsOfText(QStringLiteral("T51"));
    DoMainClearCellarPage();
    EXPECT_EQ(tags->count(), 52);
    EXPECT_EQ(tags->itemText(51), QStringLiteral("T51"));
}

// A clear also completes work that was put off. The waiting sort is carried out and its flag
// dropped, without marking the cellar as changed, and the food match filter goes back to blank so
// that it does not go on limiting the wines.
TEST_F(MainPagesTest, BlankingTheCellarPageRunsThePendingSortAndEndsTheFoodMatch)
{
    const QString path = writeCellar(QStringLiteral("Mine.clr"), 3);
    create();
    openFromWindow(path);
    SortPendingState() = {true, {QStringLiteral("Always"), QStringLiteral("Winery"), QStringLiteral("Down")}};
    MainFoodMatchFilter().FilterList = QStringList{QStringLiteral("rule")};
    DoMainClearCellarPage();
    EXPECT_FALSE(SortPendingState().pending);
    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_EQ(MainFoodMatchFilter(), BlankWineFilter());
}

// Two settings can each cause a clear on entry: the first with "Y", the second with a 1 after its
// letter. With both, as in "Y" and "N1", the page is cleared twice; "Y" alone in the second causes
// none.
TEST_F(MainPagesTest, EnteringAPageClearsItOnceForEachClearingSetting)
{
    create();
    int clears = 0;
    DoMainSetOperationObserver([&](const QString &operation, const TMainEvent &) {
        if (operation == QLatin1String("ClearAll")) ++clears;
    });
    struct Row {
        const char *autoClear;
        const char *autosize;
        int clears;
    } rows[] = {{"N", "N", 0}, {"Y", "N", 1}, {"N", "Y1", 1}, {"Y", "N1", 2}, {"N", "Y", 0}};
    for (const Row &row : rows) {
        // Each row leaves for the Search page first, so that choosing Add-Wine is a real change of
        // page. The count is set to zero only after this, to leave out whatever the move itself
        // did.
        MainSelectPage(child(QStringLiteral("TabSheetSearch")), false);
        IniProgram().AutoClearAllAddWineFields = QString::fromLatin1(row.autoClear);
        IniProgram().AutosizeAddwineColumns = QString::fromLatin1(row.autosize);
        clears = 0;
        MainSelectPage(child(QStringLiteral("TabSheetAddWine")), false);
        EXPECT_EQ(clears, row.clears) << row.autoClear << " " << row.autosize;
    }
    // The observer refers to a local counter and must not outlive it.
    DoMainSetOperationObserver({});
}

// Setting a geometry on a maximised window would take it out of that state, so the relayout may
// only arrange the inside. Both the state and the rectangle are compared, as either could change
// alone.
TEST_F(MainPagesTest, TheRelayoutLeavesAMaximisedWindowMaximised)
{
    create();
    form->showMaximized();
    ASSERT_TRUE(form->isMaximized());
    const QRect maximised = form->geometry();
    MainBgndResize();
    EXPECT_TRUE(form->isMaximized()) << "the window manager's maximised state is kept";
    EXPECT_EQ(form->geometry(), maximised);
    EXPECT_LE(child<QSplitter>(QStringLiteral("SplitterCellar"))->sizes().value(0), form->height() - 200)
        << "the details panel is at most the height less 200";
}

// The cursor service is told only of a change; the default cursor is put back through the arrow.
TEST(MainSetCursorTest, OnlyAChangeReachesTheCursorService)
{
    struct CursorWindow : RecordingMainWindow {
        int SetCursor(int cursor) override
        {
            told.append(cursor);
            return 0;
        }
        QList<int> told;
    } window;
    platform::TMainWindowSeam::Scoped scoped(&window);
    // Each call returns the cursor in force before it, so asking for "unchanged" works as a query.
    // Of the five calls only two alter anything: the hourglass adds one entry, and the return to
    // the default adds two, the arrow and then the default.
    EXPECT_EQ(MainSetCursor(platform::kCursorUnchanged), platform::kCursorDefault);
    EXPECT_EQ(MainSetCursor(platform::kCursorHourGlass), platform::kCursorDefault);
    EXPECT_EQ(MainSetCursor(platform::kCursorHourGlass), platform::kCursorHourGlass);
    EXPECT_EQ(MainSetCursor(platform::kCursorUnchanged), platform::kCursorHourGlass);
    MainSetCursor(platform::kCursorDefault);
    EXPECT_EQ(window.told, (QList<int>{platform::kCursorHourGlass, platform::kCursorArrow, platform::kCursorDefault}));
}

} // namespace

namespace
{

// The search narrows the grid to one wine in both rows; the setting decides only whether that wine
// is also shown. The text " 0002" occurs in one winery name alone, so the match is a single row.
TEST_F(MainPagesTest, ACellarSearchForANumberShowsItsOneWineAtOnceWhenPartialTagsMaySelect)
{
    const QString path = writeCellar(QStringLiteral("Mine.clr"), 3);
    create();
    openFromWindow(path);
    auto *search = child<QLineEdit>(QStringLiteral("sFieldCellarSearch"));
    auto *grid = child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"));
    struct Row {
        const char *partial;
        int state;
    } rows[] = {{"N", 0}, {"Y", 1}};
    for (const Row &row : rows) {
        IniProgram().SelectPartiallyEnteredTags = QString::fromLatin1(row.partial);
        // Put back to blank on each pass so that state 1 can only come from this search.
        MainState().MainCellarPageState = 0;
        search->setText(QStringLiteral(" 0002"));
        BgndDisplayCellarSearchTask();
        EXPECT_EQ(GridDataRowCount(&grid->Buffer()), 1) << row.partial;
        EXPECT_EQ(MainState().PendingStatusText, QStringLiteral("1 matching wines")) << row.partial;
        EXPECT_EQ(MainState().MainCellarPageState, row.state) << row.partial;
    }
    EXPECT_EQ(MainRecordFieldText(MainState().MainCellarPageRecord, 170_fn, 0), QStringLiteral("Winery 0002"));
}

} // namespace

namespace
{

// A slot's field must follow every change of the shown fields and the user captions: edited in place (the
// preferences), replaced by another cellar's settings, or read again from the same text.
TEST_F(MainPagesTest, AnOptionSlotNamesTheFieldOfTheSettingsInForceAfterEachChange)
{
    const TFieldNumber userField1 = InitFieldIndexOfName(QStringLiteral("User Field 1"));
    const TFieldNumber userField2 = InitFieldIndexOfName(QStringLiteral("User Field 2"));
    const TFieldNumber price = InitFieldIndexOfName(QStringLiteral("Price"));
    ASSERT_NE(userField1, TFieldNumber::None);
    ASSERT_NE(userField2, userField1);
    ASSERT_NE(price, TFieldNumber::None);

    IniProgram().ShowFields = {QStringLiteral("Cork Type"), QStringLiteral("Price"), QString()};
    IniCellar().UserFieldCaptions = {QStringLiteral("Cork Type")};
    struct Step {
        const char *what;
        std::function<void()> change;
        // The steps build on each other, so their order matters. "Cork Type" means user field 1
        // while that caption is first, nothing once it reads "Closure", and user field 2 when
        // another cellar puts it second. The lower-case "cork type" shows that letter case does
        // not count.
        TFieldNumber slot0;
    } steps[] = {
        {"as read", [] {}, userField1},
        {"caption edited", [] { IniCellar().UserFieldCaptions[0] = QStringLiteral("Closure"); }, TFieldNumber::None},
        {"caption back", [] { IniCellar().UserFieldCaptions[0] = QStringLiteral("cork type"); }, userField1},
        {"another cellar",
         [] {
             TIniCellar other;
             other.UserFieldCaptions = {QStringLiteral("Shelf"), QStringLiteral("Cork Type")};
             IniCellar() = other;
         },
         userField2},
        {"slot edited", [] { IniProgram().ShowFields[0] = QStringLiteral("Shelf"); }, userField1},
        {"shown fields replaced", [] { IniProgram().ShowFields = {QStringLiteral("Price")}; }, price},
        {"captions cleared", [] { IniCellar().UserFieldCaptions.clear(); }, price},
    };
    for (const Step &step : steps) {
        step.change();
        EXPECT_EQ(MainOptionSlotField(0), step.slot0) << step.what;
        // Asked twice because the first call after a change may work the answer out and the second
        // may take it from what was remembered; both must agree.
        EXPECT_EQ(MainOptionSlotField(0), step.slot0) << step.what << " (asked again)";
    }
    EXPECT_EQ(MainOptionSlotField(1), TFieldNumber::None) << "a slot past the setting names no field";
    // Both settings are changed before anything is asked, and slot 1 is asked before slot 0, so
    // refreshing the answer for one slot must not leave an old one behind for the other.
    IniProgram().ShowFields = {QStringLiteral("Shelf"), QStringLiteral("Price")};
    IniCellar().UserFieldCaptions = {QStringLiteral("Shelf")};
    EXPECT_EQ(MainOptionSlotField(1), price);
    EXPECT_EQ(MainOptionSlotField(0), userField1);
}

} // namespace
