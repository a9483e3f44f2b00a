#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/Util.h"

#include <gtest/gtest.h>

// Two tests leave every module changed and each expects to start from the defaults, so whichever
// runs second (the order is shuffled in CI) fails if a change leaks from one test into the next.
namespace
{

int g_delayedCallsRun = 0; // counts calls a test scheduled; outlives the tests on purpose

void ExpectDefaultsThenChangeEverything()
{
    EXPECT_TRUE(IniProgram().Password.isEmpty());
    EXPECT_EQ(IniProgram().FormWidth, 0);
    EXPECT_TRUE(IniCellar().BackupDirectory.isEmpty());
    EXPECT_TRUE(IniReference().Country.isEmpty());
    EXPECT_TRUE(IniState().IniConfigPath.isEmpty());
    EXPECT_FALSE(IniState().IniFileExists);
    EXPECT_FALSE(MainState().MainUIReady);
    EXPECT_EQ(MainState().MainCellarPageRecord, BlankCellarRecord());
    EXPECT_EQ(ConfirmReminderFlag(15), QLatin1Char('Y'));
    EXPECT_TRUE(ConfirmDialogsEnabled());
    EXPECT_TRUE(CountryState().InitCountryCodes.isEmpty());
    EXPECT_EQ(CountryState().InitExchangeRate, 1.0);
    EXPECT_EQ(InitState().RackFreePlaceChar, QLatin1Char('o'));
    EXPECT_TRUE(UtilFolders().RefDir.isEmpty());
    EXPECT_TRUE(LogPendingLines().isEmpty());

    const int before = g_delayedCallsRun;
    for (int tick = 0; tick < 3; ++tick)
        MainRunDelayedCalls();
    EXPECT_EQ(g_delayedCallsRun, before) << "a call scheduled by an earlier test ran";

    IniProgram().Password = QStringLiteral("pbkdf2$1$00$00");
    IniProgram().FormWidth = 1024;
    IniCellar().BackupDirectory = QStringLiteral("/backups/");
    IniReference().Country = QStringLiteral("FR");
    IniState().IniConfigPath = QStringLiteral("/config/Brosk.ini");
    IniState().IniFileExists = true;
    MainState().MainUIReady = true;
    MainState().MainCellarPageRecord.wID = 7;
    ConfirmSetReminderFlag(15, QLatin1Char('n'));
    ConfirmSetDialogsEnabled(false);
    CountryState().InitCountryCodes = {QStringLiteral("FR")};
    CountryState().InitExchangeRate = 0.9;
    InitState().RackFreePlaceChar = QLatin1Char('x');
    UtilFoldersForUpdate().RefDir = QStringLiteral("/ref/");
    LogTrace(QStringLiteral("left behind"));
    MainRunAfterDelay(2, [] { ++g_delayedCallsRun; });
}

TEST(ModuleReset, ChangesOfOneTestAreGoneInTheNext_First)
{
    ExpectDefaultsThenChangeEverything();
}

TEST(ModuleReset, ChangesOfOneTestAreGoneInTheNext_Second)
{
    ExpectDefaultsThenChangeEverything();
}

} // namespace
