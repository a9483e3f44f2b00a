// The sample cellar on the main window: the first run's build and the Help menu's command.
#include "mainwindow/MainSampleCellar.h"

#include "forms/fTag.h"
#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/Util.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainRackCommands.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/StringGrid.h"
#include "racks/RackView.h"
#include "racks/widgets/RackGrid.h"
#include "reference/RefFind.h"
#include "reference/RefGenerated.h"
#include "reference/RefInit.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/SampleCellar.h"
#include "ui/ModalDriver.h"

#include "support/TestHome.h"
#include <QAbstractButton>
#include <QImage>
#include <QPushButton>
#include <QSet>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The main form offscreen on a first run over the realistic generated reference data.
class MainSampleCellarTest : public ::testing::Test
{
protected:
    // The order here counts. The folders exist before the log starts and before the settings path
    // is put into the config folder, and the reference folder points at the generated set before
    // the country list and the reference data are loaded. The form is made near the end, so it is
    // built over settings and reference data that are already in place.
    void SetUp() override
    {
        UtilSetDefaultFolders();
        QDir().mkpath(UtilFolders().DataDir);
        QDir().mkpath(UtilFolders().ConfigDir);
        LogInit();
        InitStartDate();
        MainState().MainUIReady = false;
        IniInitRegVariables();
        InitUserFieldLabels();
        IniState().IniConfigPath = UtilFolders().ConfigDir + QStringLiteral("Brosk.ini");
        const RefGeneratedSet &set = RefGenerated(refgen::Profile::Realistic);
        UtilFoldersForUpdate().RefDir = set.refFolder() + QLatin1Char('/');
        InitLoadCountryList();
        RefInstallLoader();
        RefInstallFind();
        RefInitData(QStringLiteral("USA"));
        form = std::make_unique<TMainForm>();
        MainState().MainStartupCountdown = 0;
    }
    // This runs before the fixture's members are destroyed, so the form goes away while the
    // scripted dialogs, the clock and the opener are still there for it. The country list is reset
    // last because it is state outside the fixture that the next test would otherwise inherit.
    void TearDown() override
    {
        form.reset();
        DoMainFinalization();
        MainState().MainUIReady = false;
        InitResetCountries();
    }

    // Looks a widget or action up by its Qt object name. findChild gives null when the name or the
    // type does not match, and the tests use the result directly, so a renamed control in the form
    // has to be renamed here too.
    template <class T = QWidget> T *child(const QString &name) const { return form->findChild<T *>(name); }
    static QString sample() { return SampleCellarFileName(); }
    // The empty file name stands for the open cellar, so this count needs one to be open.
    static int wines() { return IOCellarRecordCount(QString(), BlankCellarRecord()); }
    // Counts the heading row as well: a grid showing 25 wines gives 26.
    int gridRows() const
    {
        return child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"))->Buffer().RowCount();
    }

    // The declaration order matters. C++ destroys members in reverse, so each Scoped goes before
    // the object whose address it holds, and the form, declared last, would go first of all.
    TestHome home;
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainSampleCellarTest, AFirstRunEndsWithTheSampleCellarOpenInTheGridOnTheSearchPage)
{
    // The build is asked for by the setting, as on a first run. The Cellar page is selected
    // beforehand so that ending on the Search page is a change the build made and not the page the
    // form happened to start on.
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    IniState().IniFirstRun = true;
    MainSelectPage(child(QStringLiteral("TabSheetCellar")), false);
    IniCreateSampleCellar();

    ASSERT_TRUE(IOCellarIsOpen());
    EXPECT_EQ(IOCellarFileName(), sample());
    // A lower bound, so wines may be added to the sample without touching this test; the grid
    // check below follows whatever the count is.
    EXPECT_GE(wines(), 25);
    EXPECT_EQ(gridRows(), wines() + 1) << "every wine below the headings";
    EXPECT_EQ(MainCurrentPageIndex(), kPageSearch);
    EXPECT_EQ(IniProgram().CreateSampleCellar, QStringLiteral("N"));
    EXPECT_FALSE(IniState().IniFirstRun);
    EXPECT_TRUE(MainState().MainSoundsEnabled);
    EXPECT_FALSE(MainRefuseIfSampleCellarPending()) << "record commands work again";
    // Reads the settings file from disk, because the value in memory, checked above, does not show
    // that it was written out.
    const QString ini = QString::fromLatin1(ReadFileBytes(IniState().IniConfigPath));
    EXPECT_TRUE(ini.contains(QStringLiteral("Create Sample Cellar=N"))) << "written again after the build";
    EXPECT_EQ(IniReference().Country, QStringLiteral("USA")) << "the user's country is loaded again";
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sample Cellar - The Zurodoz Cellar"));
}

TEST_F(MainSampleCellarTest, TheHelpMenuCommandReplacesTheOldSampleCellarAndItsLogAndLock)
{
    const QString base = UtilFolders().DataDir + QLatin1String(kSampleCellarBaseName);
    // The three leftovers hold text that a real cellar, log or lock would not, so the checks below
    // can tell the old files from new ones by content alone.
    ASSERT_TRUE(WriteFileBytes(base + QStringLiteral(".clr"), "not a cellar"));
    ASSERT_TRUE(WriteFileBytes(base + QStringLiteral(".log"), "old log line"));
    ASSERT_TRUE(WriteFileBytes(base + QStringLiteral(".lok"), "someone else"));
    // With the setting at N, what happens next comes from the menu command and not from a build
    // still waiting to be done.
    IniProgram().CreateSampleCellar = QStringLiteral("N");

    dialogs.answer(platform::mrOk);
    child<QAction>(QStringLiteral("MenuHelpSampleCellar"))->trigger();

    EXPECT_GE(wines(), 25);
    // Both checks ask just that the old content is gone; what the new log and lock hold is left
    // open.
    EXPECT_FALSE(ReadFileBytes(base + QStringLiteral(".log")).contains("old log line"));
    EXPECT_NE(ReadFileBytes(base + QStringLiteral(".lok")), QByteArray("someone else"));
    EXPECT_EQ(MainCurrentPageIndex(), kPageSearch);
    EXPECT_EQ(IniProgram().CreateSampleCellar, QStringLiteral("N"));
}

// A sample cellar made on a first run, one of its wines renamed so that it is the user's own, saved.
void makeOwnSampleCellar()
{
    // Closed before its files are deleted, since a caller that loops comes here again with the
    // sample cellar still open from the round before.
    IOCellarClose();
    SampleDeleteCellarFiles();
    // Both values are set on each call because a finished build turns them back to N and false.
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    IniState().IniFirstRun = true;
    IniCreateSampleCellar();
    // A failing ASSERT leaves this helper but not the test that called it; the test carries on and
    // fails at its own checks.
    ASSERT_TRUE(IOCellarIsOpen());
    TCellar own;
    ASSERT_TRUE(IOCellarReadRecord(QString(), own, 1));
    // This name is the mark by which later checks recognise the user's cellar: it must turn up in
    // the backup and be gone from the new sample.
    own.WineData.Text.sWinery = QStringLiteral("My Own Winery");
    IOCellarWriteRecord(QString(), own, 1, false, false);
    // Saved to disk because sampleFiles() reads the files and would not see a change held in
    // memory.
    IOCellarSaveIfDirty(false);
}

// Joins the cellar and its log into one value, so a single comparison shows that neither was
// touched.
QByteArray sampleFiles()
{
    const QString base = UtilFolders().DataDir + QLatin1String(kSampleCellarBaseName);
    return ReadFileBytes(base + QStringLiteral(".clr")) + "|" + ReadFileBytes(base + QStringLiteral(".log"));
}

TEST_F(MainSampleCellarTest, RecreatingAsksFirstAndAnythingButOkLeavesTheSampleCellarAsItWas)
{
    makeOwnSampleCellar();
    // Counted while the cellar is open, because the last row closes it and the question must still
    // give this number.
    const int own = wines();
    struct Row {
        const char *shows;
        bool answered;
        int result;
        bool open;
    };
    // The rows share one cellar, which works because a refusal changes nothing. The closed row has
    // to stay last: nothing opens the cellar again after it.
    const Row rows[] = {
        {"Cancel", true, platform::mrCancel, true},
        {"the box closed without a button", true, platform::mrNone, true},
        {"no answer at all (timed out)", false, platform::mrCancel, true},
        {"Cancel with the sample cellar closed", true, platform::mrCancel, false},
    };
    for (const Row &row : rows) {
        if (!row.open) IOCellarClose();
        // Taken after the possible close, so anything closing writes to the files is not blamed on
        // the command.
        const QByteArray before = sampleFiles();
        dialogs.clear();
        // In the timed-out row no answer is queued at all, so that row's result value is not used.
        if (row.answered) dialogs.answer(row.result);
        child<QAction>(QStringLiteral("MenuHelpSampleCellar"))->trigger();

        // Stops here on an empty list, since first() must not be called on one.
        ASSERT_FALSE(dialogs.asked().isEmpty()) << row.shows;
        const platform::DialogRequest &question = dialogs.asked().first();
        EXPECT_EQ(question.buttons, platform::OkCancel) << row.shows;
        EXPECT_TRUE(question.text.contains(QStringLiteral("This replaces the %1 wines of the Sample Cellar").arg(own)))
            << row.shows << ": " << question.text.toStdString();
        EXPECT_EQ(dialogs.asked().size(), 1) << row.shows << ": nothing follows a refusal";
        EXPECT_EQ(sampleFiles(), before) << row.shows;
        EXPECT_EQ(IniProgram().CreateSampleCellar, QStringLiteral("N")) << row.shows;
        EXPECT_EQ(IOCellarIsOpen(), row.open) << row.shows << ": the open cellar stays as it was";
        EXPECT_TRUE(QDir(IOCellarBackupFolder()).entryList({QStringLiteral("* of Sample Cellar.csv")}).isEmpty())
            << row.shows << ": no backup is made for nothing";
    }
}

TEST_F(MainSampleCellarTest, HiddenRemindersDoNotAnswerTheRecreateQuestion)
{
    makeOwnSampleCellar();
    const QByteArray before = sampleFiles();
    // Every flag in the string is N, the state of a user who has switched the reminders off. The
    // question must still appear, because it guards the replacement of the user's wines.
    ConfirmState().ReminderFlags = QString(101, QLatin1Char('N'));
    dialogs.clear();
    dialogs.answer(platform::mrCancel);
    child<QAction>(QStringLiteral("MenuHelpSampleCellar"))->trigger();
    EXPECT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().first().checkBoxText.isEmpty()) << "no box offers to stop asking";
    EXPECT_EQ(sampleFiles(), before);
}

// The question names the wines it replaces and the backup that keeps them, whether the sample is the
// open cellar (with a change not saved yet) or closed.
TEST_F(MainSampleCellarTest, RecreatingKeepsTheReplacedWinesInTheBackupItNames)
{
    for (const bool open : {true, false}) {
        // Made anew for each round, as the round before ended with the user's sample replaced.
        makeOwnSampleCellar();
        const int own = wines();
        if (open) {
            TCellar changed;
            ASSERT_TRUE(IOCellarReadRecord(QString(), changed, 2));
            changed.WineData.Text.sWinery = QStringLiteral("Not Saved Yet");
            // Written to the record but deliberately not saved, so the backup can hold this change
            // only if it takes in the open cellar's unsaved state.
            IOCellarWriteRecord(QString(), changed, 2, false, false);
        } else {
            IOCellarClose();
        }
        const QString ownFile = QString::fromLatin1(sampleFiles());
        // The fixed clock does not move by itself; this puts a second between making the cellar
        // and replacing it.
        clock.advanceMs(1000);
        dialogs.clear();
        dialogs.answer(platform::mrOk);
        child<QAction>(QStringLiteral("MenuHelpSampleCellar"))->trigger();

        ASSERT_FALSE(dialogs.asked().isEmpty());
        const QString question = dialogs.asked().first().text;
        EXPECT_TRUE(question.contains(QStringLiteral("This replaces the %1 wines of the Sample Cellar.").arg(own)))
            << question.toStdString();
        const QString marker = QStringLiteral("They will be kept in the backup\r\n");
        ASSERT_TRUE(question.contains(marker)) << question.toStdString();
        // Takes the one line after the marker: from "backup\r\nX\r\nY" the mid() leaves "X\r\nY"
        // and section 0 of that is "X", the path of the backup.
        const QString backup =
            question.mid(question.indexOf(marker) + marker.size()).section(QStringLiteral("\r\n"), 0, 0);
        EXPECT_TRUE(backup.startsWith(IOCellarBackupFolder() + QLatin1Char('/'))) << backup.toStdString();
        EXPECT_TRUE(backup.endsWith(QStringLiteral(" of Sample Cellar.csv"))) << backup.toStdString();

        TCellarFile kept;
        ASSERT_EQ(IOCellarReadCellarFile(backup, kept), TCellarFileStatus::Ok) << backup.toStdString();
        // The file holds one line more than there are wines, hence the minus one.
        EXPECT_EQ(kept.recordLines.size() - 1, own);
        const QString keptText = kept.recordLines.toStringList().join(QLatin1Char('\n'));
        EXPECT_TRUE(keptText.contains(QStringLiteral("My Own Winery")));
        // Compared with the loop's value because the unsaved change is made in the open round
        // alone: the text must be there in that round and absent in the closed one.
        EXPECT_EQ(keptText.contains(QStringLiteral("Not Saved Yet")), open) << "changes not saved are kept too";

        EXPECT_NE(QString::fromLatin1(sampleFiles()), ownFile) << "the sample was made again";
        EXPECT_FALSE(QString::fromLatin1(sampleFiles()).contains(QStringLiteral("My Own Winery")));
        bool named = false;
        // Looks through all the boxes, so the test does not depend on how many come between the
        // question and the closing message.
        for (const platform::DialogRequest &r : dialogs.asked())
            named = named || (r.text.startsWith(QStringLiteral("Sample Cellar created.")) && r.text.contains(backup));
        EXPECT_TRUE(named) << "the end names the backup again";
    }
}

TEST_F(MainSampleCellarTest, AnOldSampleCellarThatCannotBeDeletedIsKeptAndTheRequestEnds)
{
    // A folder in the cellar's place cannot be deleted as a file.
    ASSERT_TRUE(QDir().mkpath(sample()));
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    // The build is called directly and meets the folder standing at the cellar's path. The request
    // must end as N even though nothing was built.
    IniCreateSampleCellar();
    EXPECT_TRUE(QFileInfo(sample()).isDir()) << "left as it was";
    EXPECT_FALSE(IOCellarIsOpen());
    EXPECT_EQ(IniProgram().CreateSampleCellar, QStringLiteral("N")) << "not asked for again at every start";
}

// The wizard opened from the Tags button on a wine of the sample cellar, grabbed to a picture.
TEST_F(MainSampleCellarTest, TheTagsButtonOpensTheWizardOnTheCellarPagesWine)
{
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    IniState().IniFirstRun = true;
    IniCreateSampleCellar();
    ASSERT_GE(wines(), 1);
    MainRackInstall();
    MainSelectPage(child(QStringLiteral("TabSheetCellar")), false);
    // The page's record and state are set by hand, in place of choosing a row in the grid, so the
    // Tags button works on the first wine.
    TCellar wine;
    ASSERT_TRUE(IOCellarReadRecord(QString(), wine, 1));
    MainState().MainCellarPageRecord = wine;
    MainState().MainCellarPageState = 1;
    const QString path = QStringLiteral(BROSK_BINARY_DIR "/tag-wizard.png");
    // A picture from an earlier run is removed first; otherwise it could pass the checks below
    // when this run saved none.
    QFile::remove(path);
    QString rack;
    // Set up before the click, because the click does not return until the wizard is closed. The
    // rack name is read while the wizard is still open, and the OK button then ends it.
    WhenModal([&](QWidget *dialog) {
        rack = RackLeftView().RackName;
        ASSERT_TRUE(dialog->grab().toImage().save(path));
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    child<QAbstractButton>(QStringLiteral("SpeedButtonTags"))->click();

    EXPECT_EQ(rack, IOCellarGetFieldText(QString(), wine, TFieldNumber(216), 0)) << "the rack of its first bottle";
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    // Samples every third pixel in both directions, about one in nine, and counts distinct
    // colours. An empty dialog would give one or a few, so more than 8 shows that controls were
    // drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < saved.height(); y += 3)
        for (int x = 0; x < saved.width(); x += 3)
            colours.insert(saved.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << "not blank";
}

} // namespace
