// The Search page's searches of the reference countries in the real window, the View, graph and reminder
// commands, links opened from the note memos, and the records without stock removed from the open cellar.
#include "../store/CellarLifeFixture.h"
#include "WindowWithCellarFixture.h"

#include "mainwindow/MainToolCommands.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/Util.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/StringGrid.h"
#include "reference/RefFind.h"
#include "reference/RefGenerated.h"
#include "reference/RefInit.h"
#include "reports/GraphShow.h"
#include "store/IOCellar.h"
#include "support/TraceCapture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The main form offscreen over a copy of the tiny generated reference data, in which one barcode is held
// by exactly two countries.
class MainToolCommandsTest : public ::testing::Test
{
protected:
    // The steps build on each other: the folders and log come first, then the settings, then a
    // private copy of the reference files with edited barcodes. The country list and search data
    // follow, and the form is created last so that it starts over finished data.
    void SetUp() override
    {
        UtilSetDefaultFolders();
        // The folders' set-up moves the trace log; the capture reads it where it started.
        LogShutDown();
        // The default folders have just been set, so the log is pointed back at the capture's own
        // home before it restarts. Otherwise trace.contains() and trace.text() would look where
        // nothing is written.
        LogSetFolder(trace.home() + QStringLiteral("/Log/"));
        LogInit();
        MainState().MainUIReady = false;
        // Clearing the remembered cellar lets the window start without one, and the start page
        // puts every test of this fixture on Search.
        IniCellar().Cellar.clear();
        IniProgram().StartPage = QStringLiteral("Search");
        const RefGeneratedSet &set = RefGenerated(refgen::Profile::Tiny);
        const QString from = set.refFolder();
        // The barcode files are rewritten below, so the work is done on a copy in the temporary
        // folder and the generated set keeps its own files.
        refFolder = copy.path() + QStringLiteral("/Ref");
        QDir().mkpath(refFolder);
        for (const QString &name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + name, refFolder + QLatin1Char('/') + name));
        shared = set.country(QStringLiteral("AUS"))["crossCountryCode"].toString();
        // The leading zeros are dropped, so "0012" would become "12". This shortened text is both
        // what the loop below replaces in the files and what the test types into the search box. A
        // code made only of zeros would end up empty, which the assertion after the loop catches.
        while (shared.startsWith(QLatin1Char('0')))
            shared.remove(0, 1);
        ASSERT_FALSE(shared.isEmpty());
        // Only AUS and USA keep the shared code; every other country's line gets a code of its own.
        int other = 0;
        // QDir lists the names in alphabetical order, so the number a country receives follows
        // from its place among the files that are not skipped. The first gets 4400000000001 and
        // the second 4400000000002.
        for (const QString &name : QDir(refFolder).entryList({QStringLiteral("*barc.dat")}, QDir::Files)) {
            if (name.startsWith(QLatin1String("AUS")) || name.startsWith(QLatin1String("USA"))) continue;
            QFile f(refFolder + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            f.close();
            // The counter rises once per file, whether or not the code occurs in it, and every
            // occurrence within one file gets the same number. The base needs a 64-bit constant
            // because the sum is far beyond the range of a 32-bit int.
            bytes.replace(shared.toLatin1(), QByteArray::number(Q_INT64_C(4400000000000) + ++other));
            // The file is reopened with truncation because the new code may differ in length from
            // the old one, and a shorter result would otherwise leave old bytes at the end.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        // The edited copy becomes the reference folder before the country list and the NZ data are
        // loaded. The trailing slash is part of the value.
        UtilFoldersForUpdate().RefDir = refFolder + QLatin1Char('/');
        InitLoadCountryList();
        // NZ is neither of the two countries that share the code, so a search that forgot to
        // restore the selection would show up as a different country.
        IniReference().Country = QStringLiteral("NZ");
        RefInitData(QStringLiteral("NZ"));
        RefInstallFind();
        RefInstallLoader();
        form = std::make_unique<TMainForm>();
    }
    // The form goes first, while the state it was built on still exists. The rest resets state
    // that is reached through global functions and would otherwise carry over into the next test.
    void TearDown() override
    {
        form.reset();
        DoMainFinalization();
        MainState().MainUIReady = false;
        InitResetCountries();
    }

    // Finds a widget anywhere below the form by its object name. The tests use the result without
    // checking it, so the name must exist and the widget must be of type T.
    template <class T = QWidget> T *child(const QString &name) const { return form->findChild<T *>(name); }
    // True only when all four search buttons are enabled; the first disabled one ends the loop. Qt
    // also reports a button as disabled when a parent widget is.
    bool searchButtonsEnabled() const
    {
        for (const char *name :
             {"ButtonSearchCellar", "ButtonSearchCellarAll", "ButtonSearchCountry", "ButtonSearchAllCountries"})
            if (!child<QAbstractButton>(QString::fromLatin1(name))->isEnabled()) return false;
        return true;
    }

    // Members are built in the order written and destroyed in reverse, so the capture is in place
    // before all the others and outlasts them.
    TraceCapture trace; // HOME, the clock and the trace log of the test
    QTemporaryDir copy;
    QString refFolder;
    QString shared;
    platform::ScriptedDialogs dialogs;
    // Holds the address of the scripted dialogs and therefore has to be declared after them. It is
    // then destroyed before them, and the seam is not left with a dangling pointer. The opener
    // below follows the same order.
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
    // Declared last so that, even if a failed set-up leaves it alive, it is destroyed before the
    // dialogs and the opener it may call.
    std::unique_ptr<TMainForm> form;
};

// Uses the one code that the set-up left in both the AUS and USA files. The trace shows which
// countries the barcode lookup chose, and the grid and status text show what the search then found
// in them.
TEST_F(MainToolCommandsTest, ABarcodeHeldByTwoCountriesSearchesOnlyThoseAndTheCountryComesBack)
{
    child<QLineEdit>("SearchFor")->setText(shared);
    child<QAbstractButton>("ButtonSearchAllCountries")->click();

    EXPECT_TRUE(trace.contains(QStringLiteral(" < BarcodeSearch AUS,USA")));
    const QString log = trace.text();
    QStringList loaded;
    // For each matching line, the first section() keeps the text before the marker and the second
    // keeps its last word. A line ending in "AUS Search Country Loaded" thus gives "AUS". The list
    // keeps the order of loading, which the comparison also checks.
    for (const QString &line : log.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String(" Search Country Loaded")))
            loaded << line.section(QLatin1String(" Search Country Loaded"), 0, 0).section(QLatin1Char(' '), -1);
    EXPECT_EQ(loaded, (QStringList{"AUS", "USA"})) << "no other country is searched";
    const platform::TGridBuffer &grid = child<platform::TStringGrid>("StringGridAddWineWines")->Buffer();
    // The first grid row is the heading, so two wines mean a row count of three.
    EXPECT_EQ(grid.RowCount() - 1, 2) << "one wine of each country";
    EXPECT_EQ(MainState().PendingStatusText, QStringLiteral("2 matching wines"));
    EXPECT_EQ(MainCurrentPageIndex(), kPageAddWine);
    EXPECT_EQ(IniReference().Country, QStringLiteral("NZ")) << "the country searched before is selected again";
    EXPECT_TRUE(searchButtonsEnabled());
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

// Both cases end early with a single message, one before any search and one after a search without
// result. Each way out must restore the buttons, the cursor and the selected country.
TEST_F(MainToolCommandsTest, EverySearchEndGivesTheButtonsBackAndEndsTheWaitCursor)
{
    struct Case {
        const char *name;
        QString text;
        QString message;
    } cases[] = {
        {"an empty text", QStringLiteral("   "),
         QStringLiteral("Please enter part of the wine name before pressing the search button")},
        {"nothing found", QStringLiteral("Zzqx Nowhere"), QStringLiteral("No matching wines found.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the previous case's message, so the count of one below belongs to this case
        // alone.
        dialogs.clear();
        child<QLineEdit>("SearchFor")->setText(c.text);
        child<QAbstractButton>("ButtonSearchAllCountries")->click();
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_TRUE(dialogs.asked().first().text.startsWith(c.message));
        EXPECT_TRUE(searchButtonsEnabled());
        EXPECT_NE(MainSetCursor(-1), -11) << "the wait cursor ended";
        EXPECT_EQ(IniReference().Country, QStringLiteral("NZ"));
    }
    // Still holds the message of the last case, because the dialogs are cleared only at the start
    // of a pass. The "nothing found" case therefore has to stay last.
    EXPECT_TRUE(dialogs.asked().first().text.contains(QStringLiteral("* Check you have the correct country")));
}

// The two file cases use the same text and differ only in the answer, which shows that the answer
// alone decides whether the file is opened. The web address is paired with Cancel and must open
// all the same.
TEST_F(MainToolCommandsTest, NoteLinksOpenWebAddressesAtOnceAndFilesOnlyAfterAQuestion)
{
    // An empty file is enough, since only its path goes into the memo text.
    QFile notes(UtilFolders().UserDir + QStringLiteral("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    struct Case {
        const char *name;
        QString text;
        int answer; // to the question, when one is asked
        bool asks;
        bool opens;
    } cases[] = {
        {"a web address", QStringLiteral("see www.example.com/wine?a=1"), platform::mrCancel, false, true},
        {"a file declined", QStringLiteral("see file://") + notes.fileName(), platform::mrCancel, true, false},
        {"a file agreed", QStringLiteral("see file://") + notes.fileName(), platform::mrOk, true, true},
    };
    auto *memo = child<QPlainTextEdit>("sCellarNotes1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        opener.opened.clear();
        // The answer is scripted before the link is opened, since the question is put and answered
        // inside that call.
        dialogs.answer(c.answer);
        memo->setPlainText(c.text);
        QTextCursor caret = memo->textCursor();
        // Each text ends with its link, so two characters before the end is inside it. The web
        // address text has 28 characters, which puts the caret at 26, just before the "=".
        caret.setPosition(int(c.text.size()) - 2);
        // textCursor() returns a copy, so moving it has no effect on the memo until it is set
        // back.
        memo->setTextCursor(caret);
        MainMemoOpenLink(memo);
        EXPECT_EQ(dialogs.asked().size(), c.asks ? 1 : 0);
        EXPECT_EQ(opener.opened.size(), c.opens ? 1 : 0);
    }
}

} // namespace

namespace
{

// The single match takes a step further than the two-country search: besides filling the grid, it
// puts the found wine into the Add Wine page's record, complete with its barcode and country.
TEST_F(MainToolCommandsTest, ABarcodeOfOneWineShowsItWithItsCountryAndTheSearchCountryComesBack)
{
    // France's file is the second one rewritten, hence the base plus 2. A new reference country
    // whose file sorts before France's would shift this number.
    const QString code = QStringLiteral("4400000000002"); // given to France's line in the set-up
    child<QLineEdit>("SearchFor")->setText(code);
    child<QAbstractButton>("ButtonSearchAllCountries")->click();
    EXPECT_TRUE(trace.contains(QStringLiteral(" < BarcodeSearch FR")));
    EXPECT_EQ(child<platform::TStringGrid>("StringGridAddWineWines")->Buffer().RowCount() - 1, 1);
    const TCellar &shown = MainState().MainAddWinePageRecord;
    EXPECT_EQ(shown.CellarData.sBarcode, code);
    EXPECT_EQ(shown.CellarData.sCountry, QStringLiteral("FR"));
    EXPECT_FALSE(shown.WineData.Text.sWinery.isEmpty()) << "the wine is shown";
    EXPECT_EQ(IniReference().Country, QStringLiteral("NZ"));
}

} // namespace

namespace
{

TEST_F(MainToolCommandsTest, TheViewCommandsSwitchPagesOrSayThePageIsShownAlready)
{
    // Each command appears twice, once from another page, where it switches silently, and once
    // from its own page, where it stays and says so.
    struct Case {
        const char *operation;
        int pageBefore;
        int pageAfter;
        const char *message; // empty: no message
    } cases[] = {
        {"DoMainMenuViewGuideClick", kPageSearch, kPageAddWine, ""},
        {"DoMainMenuViewGuideClick", kPageAddWine, kPageAddWine,
         "You are already viewing the \"Add Wine to Cellar\" page."},
        {"DoMainMenuViewCellarClick", kPageSearch, kPageCellar, ""},
        {"DoMainMenuViewCellarClick", kPageCellar, kPageCellar, "You are already viewing your cellar page."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " from page " + std::to_string(c.pageBefore));
        dialogs.clear();
        // Sets the starting page directly, so no case depends on where the one before it ended.
        MainSetCurrentPageIndex(c.pageBefore);
        TMainEvent click;
        DoMainRun(QString::fromLatin1(c.operation), click);
        EXPECT_EQ(MainCurrentPageIndex(), c.pageAfter);
        // Compares the first character with the terminator, which is how an empty C string is
        // recognised.
        if (*c.message == 0) {
            EXPECT_TRUE(dialogs.asked().isEmpty());
        } else {
            ASSERT_EQ(dialogs.asked().size(), 1);
            EXPECT_TRUE(dialogs.asked().first().text.startsWith(QString::fromLatin1(c.message)));
        }
    }
}

TEST_F(MainToolCommandsTest, AGraphOfAChosenWineAsksForTheWineFirst)
{
    MainSetCurrentPageIndex(kPageAddWine);
    // A blank record stands for "no wine chosen" on the Add Wine page, whatever the form put there
    // at its start.
    MainState().MainAddWinePageRecord = BlankCellarRecord();
    for (const char *operation : {"DoMainButtonConsensusClick", "DoMainMenuViewMaturityClick"}) {
        SCOPED_TRACE(operation);
        dialogs.clear();
        MainState().PendingStatusText.clear();
        TMainEvent click;
        DoMainRun(QString::fromLatin1(operation), click);
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("Please select a wine first"));
    }
    // The winery name alone is enough for the command to treat the wine as chosen.
    MainState().MainAddWinePageRecord.WineData.Text.sWinery = QStringLiteral("Acacia Ridge");
    dialogs.clear();
    TMainEvent click;
    DoMainRun(QStringLiteral("DoMainButtonConsensusClick"), click);
    ASSERT_EQ(dialogs.asked().size(), 1) << "the window opens for the reference wine without a cellar";
    // The graph window also reaches the scripted dialogs as a request, and its model is taken from
    // there. The null check below guards the reads that follow.
    const TGraphWindowModel *shown = platform::FormPayload(kGraphForm, dialogs.asked().first());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->kind, QStringLiteral("Consensus"));
    EXPECT_EQ(shown->searchCtrl, kGraphSearchReference);
    // The winery must have travelled from the page's record into the graph's filter.
    EXPECT_EQ(GraphState().filter.Text.sWinery, QStringLiteral("Acacia Ridge"));
}

TEST_F(MainToolCommandsTest, TheCellarGraphCommandsOpenTheirKindAndSayWhenNoCellarIsOpen)
{
    struct Row {
        const char *operation;
        const char *kind;
    };
    const Row rows[] = {{"DoMainMenuViewContentsClick", "Contents"}, {"DoMainSpeedButtonGraphClick", "Contents"},
                        {"DoMainAddedtoCellarGraph1Click", "Added"}, {"DoMainMenuViewZurodozClick", "Zurodoz"},
                        {"DoMainMenuViewAllClick", "Total"},         {"DoMainMenuViewTimelineClick", "Gantt"}};
    MainSetCurrentPageIndex(kPageCellar);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.operation);
        dialogs.clear();
        // Two neighbouring rows both expect "Contents". Without this reset, the second would pass
        // on the value left by the first even if its command did nothing.
        GraphState().chart.sGraphType.clear();
        TMainEvent click;
        DoMainRun(QString::fromLatin1(row.operation), click);
        EXPECT_EQ(GraphState().chart.sGraphType, QString::fromLatin1(row.kind));
        EXPECT_EQ(GraphState().chart.sGraphX + GraphState().chart.sGraphY, QStringLiteral("GB"));
        // The graph kind and axes are expected with or without a cellar; only the message depends
        // on none being open.
        if (IOCellarIsOpen()) continue;
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("The cellar is closed"));
    }
}

TEST_F(MainToolCommandsTest, ShowingAllRemindersTurnsEveryOneOnAndSaysHowToHideThem)
{
    // Starting with every flag at N means the later comparison proves that all 101 were changed
    // and that the length of the string was kept.
    ConfirmState().ReminderFlags = QString(101, QLatin1Char('N'));
    TMainEvent click;
    DoMainRun(QStringLiteral("DoMainShowAllOptionalPrompts1Click"), click);
    EXPECT_EQ(ConfirmState().ReminderFlags, QString(101, QLatin1Char('Y')));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().first().text.startsWith(QStringLiteral("Each optional reminder will be shown")));

    // The hide command starts from the all-Y flags left by the show command, so the order of the
    // two halves matters.
    dialogs.clear();
    DoMainRun(QStringLiteral("DoMainHideAllOptionalPrompts1Click"), click);
    EXPECT_FALSE(ConfirmState().ReminderFlags.contains(QLatin1Char('Y')));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().first().text.contains(QStringLiteral("'Tools, Show All Optional Reminders'")));
}

} // namespace

// The Tools commands that change the open cellar.
namespace
{

// Adds a small cellar, opened as a user would open it, to the base fixture. Tests compare the list
// of wineries before and after a command to see exactly which records went.
class MainToolCellarTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        // Only Banksia Hill has stock, 3 against 0 for the others. It sits between the two empty
        // records, so a removal that skips a row after deleting one, or stops early, changes the
        // result.
        const QString path = writeCellarFile(
            QStringLiteral("tools.clr"),
            {line(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz"), 0), 1),
             line(wine(QStringLiteral("Banksia Hill"), QStringLiteral("Zeta"), QStringLiteral("Merlot"), 3), 2),
             line(wine(QStringLiteral("Coal River"), QStringLiteral("Mid"), QStringLiteral("Pinot"), 0), 3)});
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }
    // Reads the open cellar back record by record. Rows count from 1 up to and including the
    // record count, and the names come in row order, so comparisons check the order as well.
    static QStringList wineries()
    {
        QStringList names;
        for (int row = 1; row <= IOCellarRecordCount(QString(), BlankCellarRecord()); ++row) {
            TCellar r;
            IOCellarReadRecord(QString(), r, row);
            names << r.WineData.Text.sWinery;
        }
        return names;
    }
    // Unlike the plain events in the tests above, this one has its command flag set.
    static void run(const QString &operation)
    {
        TMainEvent click;
        click.command = true;
        DoMainRun(operation, click);
    }
};

TEST_F(MainToolCellarTest, RecordsWithoutStockGoOnlyAfterTheCautionIsAnsweredOk)
{
    // Cancel has to come first: both cases share the cellar opened in the set-up, and OK removes
    // records from it for good.
    struct Case {
        const char *name;
        int answer;
        QStringList left;
    } cases[] = {
        {"Cancel keeps every record", platform::mrCancel, {"Acacia Ridge", "Banksia Hill", "Coal River"}},
        {"OK removes the records without stock", platform::mrOk, {"Banksia Hill"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        dialogs.answer(c.answer);
        run(QStringLiteral("DoMainMenuToolsRemoveZeroClick"));
        // At least one, because more may be asked after the caution is accepted. Only the first
        // request has to be the caution.
        ASSERT_GE(dialogs.asked().size(), 1);
        EXPECT_TRUE(
            dialogs.asked().first().text.startsWith(QStringLiteral("CAUTION: Deleted records cannot be recovered!")));
        EXPECT_EQ(wineries(), c.left);
    }
}

// Hiding the optional reminders, or an OK remembered with the box ticked, never answers the caution.
TEST_F(MainToolCellarTest, HiddenRemindersNeverRemoveRecordsWithoutTheCaution)
{
    // The last argument ticks the box in the scripted answer, so a program that remembered this OK
    // would skip the caution in the second removal.
    dialogs.answer(platform::mrOk, QString(), -1, true);
    run(QStringLiteral("DoMainMenuToolsRemoveZeroClick"));
    ASSERT_EQ(wineries(), QStringList{QStringLiteral("Banksia Hill")});
    // The first removal used up the records without stock, so a second cellar with one such record
    // is needed to see whether anything is removed unasked.
    ASSERT_TRUE(CellarUserOpenCellar(writeCellarFile(
        QStringLiteral("again.clr"),
        {line(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz"), 0), 1),
         line(wine(QStringLiteral("Banksia Hill"), QStringLiteral("Zeta"), QStringLiteral("Merlot"), 3), 2)})));
    run(QStringLiteral("DoMainHideAllOptionalPrompts1Click"));

    // Drops the requests of the first removal and of the hide command, so that exactly one, the
    // caution, may remain.
    dialogs.clear();
    dialogs.answer(platform::mrCancel);
    run(QStringLiteral("DoMainMenuToolsRemoveZeroClick"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().first().text.startsWith(QStringLiteral("CAUTION: Deleted records")));
    EXPECT_TRUE(dialogs.asked().first().checkBoxText.isEmpty()) << "no box offers to stop asking";
    EXPECT_EQ(wineries(), (QStringList{QStringLiteral("Acacia Ridge"), QStringLiteral("Banksia Hill")}));
}

// The refusal must come in place of the caution: one message only, and all three records still
// there, including the two without stock.
TEST_F(MainToolCellarTest, ThePendingSampleCellarRefusesTheRemoval)
{
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    run(QStringLiteral("DoMainMenuToolsRemoveZeroClick"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("Please wait until the sample cellar has been created"));
    EXPECT_EQ(wineries().size(), 3);
    // The setting is global, so it is emptied here to keep later tests from meeting a pending
    // sample cellar.
    IniProgram().CreateSampleCellar.clear();
}

} // namespace

// Add a Wine and the Clear buttons in the real window.
namespace
{

class MainToolPageButtonsTest : public WindowWithCellarTest
{
protected:
    // Falls back to the caption for a request that has no text, so every request gives one entry
    // and the order of asking can be compared as a list.
    QStringList askedTexts() const
    {
        QStringList texts;
        for (const platform::DialogRequest &r : dialogs.asked())
            texts << (r.text.isEmpty() ? r.caption : r.text);
        return texts;
    }
    QWidget *page() const { return child<QTabWidget>(QStringLiteral("WinePages"))->currentWidget(); }
    // The body of the button's command, whatever the menu refresh left enabled.
    void click(const char *name) const
    {
        auto *button = child<QAbstractButton>(QString::fromLatin1(name));
        // Qt's click() does nothing on a disabled button, so without this a test could pass or
        // fail on the enabled state and never reach the command.
        button->setEnabled(true);
        button->click();
    }
};

TEST_F(MainToolPageButtonsTest, AddAWineWithNoCellarOpenAsksForOneFirstAndCancelAddsNothing)
{
    // Rules out the pending sample cellar, so that the missing cellar is the only thing in the
    // way.
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    // Answers are used in the order given: OK to the request to open a cellar, then Cancel to the
    // choice of one.
    dialogs.answer(platform::mrOk);
    dialogs.answer(platform::mrCancel);
    click("SpeedButtonAddAWine");
    EXPECT_EQ(askedTexts(), (QStringList{QStringLiteral("Open a Cellar before adding a wine to it"),
                                         QStringLiteral("Open a Cellar")}));
    EXPECT_FALSE(IOCellarIsOpen());
    EXPECT_EQ(page(), child<QWidget>(QStringLiteral("TabSheetAddWine")));
}

TEST_F(MainToolPageButtonsTest, AddAWineOnTheSearchPageSearchesItsTextOrAsksForSome)
{
    openCellar(2);
    // A null "asked" means that no dialog may appear. The page named is the one that must be
    // showing afterwards.
    struct Case {
        const char *typed;
        const char *asked;
        const char *page;
    } cases[] = {
        {"  ", "Please enter a few letters of the wine name", "TabSheetSearch"},
        {" Ridge ", nullptr, "TabSheetAddWine"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.typed);
        dialogs.clear();
        // The second case ends on the Add Wine page, so each pass goes back to Search before it
        // presses the button.
        MainSelectPage(child<QWidget>(QStringLiteral("TabSheetSearch")), false);
        child<QLineEdit>(QStringLiteral("SearchFor"))->setText(QString::fromLatin1(row.typed));
        click("SpeedButtonAddAWine");
        EXPECT_EQ(askedTexts(), row.asked ? QStringList{QString::fromLatin1(row.asked)} : QStringList());
        EXPECT_EQ(page(), child<QWidget>(QString::fromLatin1(row.page)));
    }
    // The typed text was " Ridge ", so the spaces around it are removed on the way to the Add Wine
    // page's search field. The check relies on that case being the last.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("sFieldAddWineSearch"))->text(), QStringLiteral("Ridge"));
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2) << "a search adds nothing";
}

// The same button is tried on two pages, and the table shows how little each one may touch. Only
// "clear most" on the Search page empties the search text, and only "clear all" on the Cellar page
// empties the winery.
TEST_F(MainToolPageButtonsTest, TheClearButtonsKeepWhatTheirPageKeeps)
{
    openCellar(2);
    // Reads the page's record, which confirms that the wine was loaded; the check after the click
    // reads the field on the page instead.
    auto winery = [] { return MainState().MainCellarPageRecord.WineData.Text.sWinery; };
    struct Case {
        const char *button;
        const char *onPage;
        bool searchCleared;
        QString wineryLeft; // the Cellar page's winery field afterwards
    } cases[] = {
        {"SpeedButtonClearMost", "TabSheetSearch", true, QStringLiteral("Winery 0001")},
        {"SpeedButtonClearOtherWines", "TabSheetSearch", false, QStringLiteral("Winery 0001")},
        {"SpeedButtonClearOtherWines", "TabSheetCellar", false, QStringLiteral("Winery 0001")},
        {"SpeedButtonClearAll", "TabSheetCellar", false, QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(std::string(row.button) + " on " + row.onPage);
        // Loads row 1 again for every case, so each starts with both a winery and a search text to
        // lose, whatever the previous button cleared.
        MainCellarDisplayWineFromRow(1, QString());
        ASSERT_EQ(winery(), QStringLiteral("Winery 0001"));
        child<QLineEdit>(QStringLiteral("SearchFor"))->setText(QStringLiteral("Shiraz"));
        MainSelectPage(child<QWidget>(QString::fromLatin1(row.onPage)), false);
        click(row.button);
        EXPECT_EQ(child<QLineEdit>(QStringLiteral("SearchFor"))->text().isEmpty(), row.searchCleared);
        EXPECT_EQ(MainCellarIdentityField(TIdentityField::Winery)->Text(), row.wineryLeft);
    }
}

} // namespace
