// The cellar file, search and web commands in the real window over an opened cellar: the searches of
// the Search and Cellar pages, saving, the recent cellars' list and the web search for the shown wine.
#include "CellarWindowFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarWebCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPrefCommand.h"
#include "mainwindow/TMainForm.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/StringGrid.h"
#include "reference/RefValue.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarInternal.h"
#include "web/WebCellar.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QUrlQuery>

#include <memory>

namespace
{

// Drives the save, close, search and recalculation commands through the real window's buttons and
// actions, and reads the outcome from the grid, the status text and the recorded dialogs. SetUp
// builds the window before it opens a cellar of two wines. Dialog answers are queued before the
// command that asks for them and are used up in that order. Web addresses go to a recording
// opener, and the last test puts a recording queue in place of the web layer, so both can be
// checked as plain lists.
class MainCellarWebCommandsTest : public CellarWindowTest
{
protected:
    void SetUp() override
    {
        CellarWindowTest::SetUp();
        form = std::make_unique<TMainForm>();
        // The two wines share no winery, label or variety, so a search word such as "banksia" or
        // "zeta" matches exactly one of them.
        path = writeCellarFile(
            QStringLiteral("search.clr"),
            {line(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz")), 1),
             line(wine(QStringLiteral("Banksia Hill"), QStringLiteral("Zeta"), QStringLiteral("Merlot")), 2)});
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }
    // Looks at every cell from row 1 down, so the result does not depend on which column shows the
    // winery. A winery is known by " Ridge" or " Hill" in its name; a wine added in SetUp needs
    // one of these to be seen here.
    QStringList cellarGridWineries() const
    {
        const platform::TGridBuffer &grid = child<platform::TStringGrid>("StringGridCellarWines")->Buffer();
        QStringList wineries;
        for (int row = 1; row < grid.RowCount(); ++row)
            for (int column = 0; column < grid.ColumnCount(); ++column)
                if (grid.Cell(column, row).contains(QLatin1String(" Ridge")) ||
                    grid.Cell(column, row).contains(QLatin1String(" Hill")))
                    wineries << grid.Cell(column, row);
        return wineries;
    }

    QString path;
    platform::RecordingOpener opener;
    // Declared after the opener it points to, so it is destroyed first and the seam is not left
    // with a dead opener.
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
};

TEST_F(MainCellarWebCommandsTest, TheSearchPageSearchShowsTheMatchesOnTheCellarPageOrTellsNothingWasFound)
{
    // The blanks and the small letter are deliberate: the search must still find "Banksia Hill",
    // and the Cellar page's field must show the trimmed "banksia".
    child<QLineEdit>("SearchFor")->setText(QStringLiteral("  banksia "));
    // Qt ignores click() on a disabled button, so the button is enabled by hand first.
    child<QAbstractButton>("ButtonSearchCellar")->setEnabled(true);
    child<QAbstractButton>("ButtonSearchCellar")->click();
    EXPECT_EQ(MainCurrentPageIndex(), kPageCellar);
    EXPECT_EQ(cellarGridWineries(), QStringList{"Banksia Hill"});
    EXPECT_EQ(MainState().PendingStatusText, QStringLiteral("1 matching wines"));
    EXPECT_EQ(child<QLineEdit>("sFieldCellarSearch")->text(), QStringLiteral("banksia"));
    EXPECT_TRUE(child<QWidget>("ButtonSearchCountry")->isEnabled()) << "the search buttons come back";
    EXPECT_FALSE(MainTimerState().MainTimerPause);
    EXPECT_TRUE(dialogs.asked().isEmpty());

    // Emptied so that the "1 matching wines" of the first search cannot be taken for a count from
    // the second.
    MainState().PendingStatusText.clear();
    child<QLineEdit>("SearchFor")->setText(QStringLiteral("Nowhere Estate"));
    child<QAbstractButton>("ButtonSearchCellar")->click();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().first().text.startsWith(QStringLiteral("No matching wines found in your cellar.")));
    EXPECT_EQ(MainCurrentPageIndex(), kPageSearch);
    EXPECT_FALSE(MainState().PendingStatusText.endsWith(QStringLiteral(" matching wines")))
        << "no count without a match";
}

TEST_F(MainCellarWebCommandsTest, TheCellarPageSearchesTheNamesOrEveryFieldOnEnter)
{
    MainSelectPage(child<QWidget>("TabSheetCellar"), true);
    // "zeta" occurs only in a label, so finding Banksia Hill shows that the search looks beyond
    // the winery.
    child<QLineEdit>("sFieldCellarSearch")->setText(QStringLiteral("zeta"));
    TMainEvent enter;
    enter.key = 13;
    // Runs the key handler by its operation name, with 13 as the Enter key, instead of sending a
    // key event to the field.
    DoMainRun(QStringLiteral("DoMainsFieldCellarSearchKeyPress"), enter);
    EXPECT_EQ(cellarGridWineries(), QStringList{"Banksia Hill"});
    EXPECT_TRUE(child<QWidget>("ButtonCellarSearch")->isEnabled());

    // An empty field must end in the prompt, which is the first dialog of this test; the
    // successful search before it asked nothing.
    child<QLineEdit>("sFieldCellarSearch")->setText(QString());
    child<QAbstractButton>("ButtonCellarSearchAll")->click();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().text,
              QStringLiteral("Please enter part of the wine name before pressing the search button"));
}

TEST_F(MainCellarWebCommandsTest, SavingAnEditedPageSavesTheRecordFirstAndABusyStoreRefuses)
{
    QStringList reached;
    DoMainSetOperationObserver([&](const QString &operation, const TMainEvent &) { reached << operation; });
    // With the page in state 2 the save goes on to DoMainCellarAction straight after the click
    // handler. Only the first two operations are compared, so whatever runs after them is free to
    // change.
    MainState().MainCellarPageState = 2;
    child<QAction>("MenuCellarSave")->trigger();
    EXPECT_EQ(reached.mid(0, 2), (QStringList{"DoMainMenuCellarSaveClick", "DoMainCellarAction"}));
    EXPECT_EQ(MainState().PendingStatusText, IOCellarFileName() + QStringLiteral(" saved"));

    reached.clear();
    {
        // The guard marks the store as busy for this block only. The save triggered inside it must
        // stop at the click handler, which leaves one operation in the list, and explain itself in
        // a dialog.
        TIOCellarSaveOrSortGuard sorting(0, TIOCellarSaveOrSortGuard::Plain);
        child<QAction>("MenuCellarSave")->trigger();
    }
    EXPECT_EQ(reached, QStringList{"DoMainMenuCellarSaveClick"}) << "nothing else runs";
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().first().text.contains(QStringLiteral("Cannot save")));
}

// "saved" only for what reached the disk; a close after a failed save keeps the window unless the user
// agrees to lose the change.
TEST_F(MainCellarWebCommandsTest, AFailedSaveNeverSaysSavedAndTheCloseKeepsTheWindowUntilTheUserAgrees)
{
    // The bytes on disk before the change, compared after the failed saves to show that the stored
    // file was not cut short or half written.
    const QByteArray before = ReadFileBytes(path);
    TCellar r;
    ASSERT_TRUE(IOCellarReadRecord(QString(), r, 1));
    r.CellarData.nwQty = 11;
    // The changed quantity is now in the open cellar but not on disk, which the dirty flag
    // confirms. That difference is what the saves below try to write.
    IOCellarWriteRecord(QString(), r, 1, false, false);
    ASSERT_TRUE(IOCellarIsDirty());
    {
        // The limit of 100 is too small for this cellar, so the write itself fails with "File too
        // large". It holds until the end of the block, so the save attempted by the close fails as
        // well.
        FileSizeLimit full(100);
        child<QAction>("MenuCellarSave")->trigger();
        EXPECT_EQ(MainState().PendingStatusText, IOCellarFileName() + QStringLiteral(" NOT saved"));
        EXPECT_TRUE(asked(QStringLiteral("File too large")));

        dialogs.clear();
        // The first answer goes to the message about the failed save, the second to the question
        // whether to close anyway. Answering No must leave the cellar open, the change in memory
        // and MainClosing false.
        dialogs.answer(platform::mrOk);
        dialogs.answer(platform::mrNo);
        EXPECT_FALSE(DoMainCloseRequest());
        EXPECT_TRUE(asked(QStringLiteral("could not be saved.\r\n\r\nClose anyway and lose them?")));
        EXPECT_TRUE(IOCellarIsOpen());
        EXPECT_TRUE(IOCellarIsDirty()) << "the change is kept";
        EXPECT_FALSE(MainState().MainClosing);
    }
    EXPECT_EQ(ReadFileBytes(path), before);

    // Read-only is a third outcome with its own status text, neither "saved" nor "NOT saved". The
    // flag is global to the store, so it is taken back at the end.
    IOCellarSetForcedReadOnly(true);
    child<QAction>("MenuCellarSave")->trigger();
    EXPECT_EQ(MainState().PendingStatusText, IOCellarFileName() + QStringLiteral(" is read-only and was not saved"));
    IOCellarSetForcedReadOnly(false);
}

TEST_F(MainCellarWebCommandsTest, ClosingAnywayAfterAFailedSaveAsksOnceAndTriesNoMoreSaves)
{
    const QByteArray before = ReadFileBytes(path);
    TCellar r;
    ASSERT_TRUE(IOCellarReadRecord(QString(), r, 1));
    r.CellarData.nwQty = 11;
    IOCellarWriteRecord(QString(), r, 1, false, false);
    // The limit stays in force until the test ends, so a second save attempt during the close
    // would fail too and raise another dialog. Exactly two dialogs therefore prove that no more
    // saves were tried.
    FileSizeLimit full(100);
    dialogs.clear();
    dialogs.answer(platform::mrOk);  // the failed save's message
    dialogs.answer(platform::mrYes); // close anyway
    EXPECT_TRUE(DoMainCloseRequest());
    ASSERT_EQ(dialogs.asked().size(), 2) << dialogs.asked().last().text.left(200).toStdString();
    EXPECT_TRUE(dialogs.asked().at(1).text.contains(QStringLiteral("Close anyway and lose them?")));
    EXPECT_FALSE(IOCellarIsOpen());
    EXPECT_EQ(ReadFileBytes(path), before) << "the stored cellar is as it was";
}

TEST_F(MainCellarWebCommandsTest, ClearingTheCellarHistoryKeepsOnlyTheOpenCellar)
{
    // The open cellar stands second in the list, so keeping just the first entry would not pass.
    IniProgram().RecentCellars = {QStringLiteral("/elsewhere/old.clr"), path};
    child<QAction>("ClearCellarHistory2")->trigger();
    EXPECT_EQ(IniProgram().RecentCellars, QStringList{IOCellarFileName()});
}

TEST_F(MainCellarWebCommandsTest, TheWebSearchEncodesTheWineAndOpensOnlyWebAddresses)
{
    // Each entry is a site name and an address template split by a comma; TESTWINE marks where the
    // wine's text goes.
    IniState().IniSearchWwwList = {QStringLiteral("Google,https://www.google.example/search?q=TESTWINE")};
    IniProgram().CustomSearchName = QStringLiteral("Mine");
    IniProgram().CustomSearchURL = QStringLiteral("javascript:alert('[TESTWINE]')");
    IniProgram().CustomSearchFieldNames = {QStringLiteral("Winery"), QStringLiteral("Label")};
    MainSelectPage(child<QWidget>("TabSheetCellar"), true);
    TCellar &shown = MainState().MainCellarPageRecord;
    // Written through the reference straight into the page record, so the search takes the wine
    // from there and no grid row has to be shown first.
    shown = wine(QStringLiteral("Smith & Jones"), QStringLiteral("Reserve #1"), QStringLiteral("Shiraz"));

    IniProgram().WwwSearch = QStringLiteral("Google");
    child<QAbstractButton>("SearchWWWButton")->click();
    ASSERT_EQ(opener.opened.size(), 1);
    // Left uncoded, the "&" of the winery would start a new query item and the "#" of the label
    // would start the fragment, so q would end at "Smith ". QUrlQuery does not turn a plus into a
    // space, so the one that joins winery and label still stands in the decoded text.
    const QUrl url = opener.opened.first();
    EXPECT_EQ(url.host(), QStringLiteral("www.google.example"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              QStringLiteral("Smith & Jones+Reserve #1"))
        << "the wine's fields cannot end the query or add to it";

    opener.opened.clear();
    IniProgram().WwwSearch = QStringLiteral("Mine");
    child<QAbstractButton>("SearchWWWButton")->click();
    EXPECT_TRUE(opener.opened.isEmpty()) << "a template that is not a web address opens nothing";
    // The lookup returns the template as it is stored, even one that is not a web address; it is
    // the search command that opens nothing for it.
    EXPECT_EQ(MainWebSearchSiteAddress(QStringLiteral("Mine")), IniProgram().CustomSearchURL);
    EXPECT_EQ(MainWebSearchSiteAddress(QStringLiteral("Google")),
              QStringLiteral("https://www.google.example/search?q=TESTWINE"));
}

// The Tools menu's recalculation and the preferences' button run the same command: nothing before OK.
TEST_F(MainCellarWebCommandsTest, ValuesAreRecalculatedFromTheMenuOrThePreferencesOnlyAfterOk)
{
    IniCellar().ValueFactors = ValueFactorsDefault;
    // Reads record 1 from the store on each call, so it sees what the command wrote and not a copy
    // taken earlier.
    const auto value = [] {
        TCellar r;
        IOCellarReadRecord(QString(), r, 1);
        return IOCellarGetFieldText(QString(), r, TFieldNumber(177), 0);
    };
    struct Case {
        const char *from;
        std::function<void()> run;
    } ways[] = {
        {"the Tools menu",
         [this] {
             child<QAction>(QStringLiteral("Recalulatevalueofwinestoajustforinflationandwinematurity1"))->trigger();
         }},
        {"the preferences", [] { MainPrefNeighbours().RecalculateWineValues(); }},
    };
    for (const Case &way : ways) {
        SCOPED_TRACE(way.from);
        TCellar r;
        IOCellarReadRecord(QString(), r, 1);
        // Each way starts from 777 again, because the run before has replaced it. The figure is a
        // marker: after Cancel it must still be there, after OK it must be gone, whatever the
        // recalculated value is.
        IOCellarSetFieldText(QString(), r, TFieldNumber(177), 0, QStringLiteral("777"));
        IOCellarWriteRecord(QString(), r, 1, true, true);
        dialogs.clear();
        dialogs.answer(platform::mrCancel);
        way.run();
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_TRUE(dialogs.asked().first().text.startsWith(QStringLiteral("CAUTION:\nThis recalculates the value")));
        EXPECT_EQ(value(), QStringLiteral("777"));

        dialogs.answer(platform::mrOk);
        way.run();
        EXPECT_NE(value(), QStringLiteral("777"));
    }
}

} // namespace

namespace
{

// Keeps the queued commands and how many were queued when the queue was waited for.
class RecordingWebQueue : public TLocalOnlyLayer
{
public:
    void QueueCommand(const QString &command, const QString &, const QString &) override { queued << command; }
    // Notes the length of the queue at the moment of the wait, which is what lets the test check
    // the order of the two calls.
    void WaitWhileQueued() override { queuedAtWait = queued.size(); }
    QStringList queued;
    // Stays at -1 if nothing waits, which differs from a wait on an empty queue, where it would be
    // 0.
    qsizetype queuedAtWait = -1;
};

} // namespace

// Closing the window logs a logged-in account out and waits for that to go; without an account nothing
// is queued.
TEST_F(MainCellarWebCommandsTest, TheCloseLogsOutALoggedInAccountAndWaitsForTheQueue)
{
    const struct {
        const char *account;
        QStringList queued;
    } cases[] = {{"", {}}, {"someone", {QStringLiteral("LOGOUT")}}};
    for (const auto &c : cases) {
        // The first case closes the cellar with the window, so the second has to open it again
        // before it can ask for a close.
        if (!IOCellarIsOpen()) {
            MainState().MainClosing = false; // the window of the case before is gone
            ASSERT_TRUE(CellarUserOpenCellar(path));
        }
        IniProgram().RazIdirizAccountName = QString::fromLatin1(c.account);
        RecordingWebQueue queue;
        // A fresh queue for each case, declared before the seam's scope, so the scope ends while
        // the queue it points to is still alive.
        const TWebCellarSeam::Scoped scoped{&queue};
        EXPECT_TRUE(DoMainCloseRequest());
        EXPECT_EQ(queue.queued, c.queued) << c.account;
        if (!c.queued.isEmpty()) {
            // One command is queued, so the count must be 1. A wait that came before the logout
            // would have noted 0.
            EXPECT_EQ(queue.queuedAtWait, c.queued.size()) << "waited after the logout";
        }
    }
}
