// The sample cellar on the main window: the first run's build and the Help menu's command.
#include "mainwindow/MainSampleCellar.h"

#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/Util.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/StringGrid.h"
#include "reference/RefFind.h"
#include "reference/RefGenerated.h"
#include "reference/RefInit.h"
#include "store/IOCellar.h"
#include "store/IOCellarOpen.h"
#include "store/SampleCellar.h"
#include "support/TestHome.h"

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
    void TearDown() override
    {
        form.reset();
        DoMainFinalization();
        MainState().MainUIReady = false;
        InitResetCountries();
    }

    template <class T = QWidget> T *child(const QString &name) const { return form->findChild<T *>(name); }
    static QString sample() { return SampleCellarFileName(); }
    static int wines() { return IOCellarRecordCount(QString(), BlankCellarRecord()); }
    int gridRows() const
    {
        return child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"))->Buffer().RowCount();
    }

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
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    IniState().IniFirstRun = true;
    MainSelectPage(child(QStringLiteral("TabSheetCellar")), false);
    IniCreateSampleCellar();

    ASSERT_TRUE(IOCellarIsOpen());
    EXPECT_EQ(IOCellarFileName(), sample());
    EXPECT_GE(wines(), 25);
    EXPECT_EQ(gridRows(), wines() + 1) << "every wine below the headings";
    EXPECT_EQ(MainCurrentPageIndex(), kPageSearch);
    EXPECT_EQ(IniProgram().CreateSampleCellar, QStringLiteral("N"));
    EXPECT_FALSE(IniState().IniFirstRun);
    EXPECT_TRUE(MainState().MainSoundsEnabled);
    EXPECT_FALSE(MainRefuseIfSampleCellarPending()) << "record commands work again";
    const QString ini = QString::fromLatin1(ReadFileBytes(IniState().IniConfigPath));
    EXPECT_TRUE(ini.contains(QStringLiteral("Create Sample Cellar=N"))) << "written again after the build";
    EXPECT_EQ(IniReference().Country, QStringLiteral("USA")) << "the user's country is loaded again";
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sample Cellar - The Zurodoz Cellar"));
}

TEST_F(MainSampleCellarTest, TheHelpMenuCommandReplacesTheOldSampleCellarAndItsLogAndLock)
{
    const QString base = UtilFolders().DataDir + QLatin1String(kSampleCellarBaseName);
    ASSERT_TRUE(WriteFileBytes(base + QStringLiteral(".clr"), "not a cellar"));
    ASSERT_TRUE(WriteFileBytes(base + QStringLiteral(".log"), "old log line"));
    ASSERT_TRUE(WriteFileBytes(base + QStringLiteral(".lok"), "someone else"));
    IniProgram().CreateSampleCellar = QStringLiteral("N");

    child<QAction>(QStringLiteral("MenuHelpSampleCellar"))->trigger();

    EXPECT_GE(wines(), 25);
    EXPECT_FALSE(ReadFileBytes(base + QStringLiteral(".log")).contains("old log line"));
    EXPECT_NE(ReadFileBytes(base + QStringLiteral(".lok")), QByteArray("someone else"));
    EXPECT_EQ(MainCurrentPageIndex(), kPageSearch);
    EXPECT_EQ(IniProgram().CreateSampleCellar, QStringLiteral("N"));
}

TEST_F(MainSampleCellarTest, AnOldSampleCellarThatCannotBeDeletedIsKeptAndTheRequestEnds)
{
    // A folder in the cellar's place cannot be deleted as a file.
    ASSERT_TRUE(QDir().mkpath(sample()));
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    IniCreateSampleCellar();
    EXPECT_TRUE(QFileInfo(sample()).isDir()) << "left as it was";
    EXPECT_FALSE(IOCellarIsOpen());
    EXPECT_EQ(IniProgram().CreateSampleCellar, QStringLiteral("N")) << "not asked for again at every start";
}

} // namespace
