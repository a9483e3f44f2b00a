#include "mainwindow/TAddWineGridDisplay.h"

#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"

#include <gtest/gtest.h>

namespace
{

// The display steps recorded: "S" a search display, "F" a filter display.
class AddWineGridDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainState().MainStartupCountdown = 0;
        steps_.SearchDisplay = [this] { ran_ += QLatin1Char('S'); };
        steps_.FilterDisplay = [this] { ran_ += QLatin1Char('F'); };
        grid_.SetColumnCount(2);
        grid_.SetRowCount(2);
        // The grid is a member of the fixture, so TearDown must unregister it before it is
        // destroyed.
        GridSetMainGrids(nullptr, &grid_);
    }
    void TearDown() override { GridSetMainGrids(nullptr, nullptr); }

    // Ticks until a step ran; the number of ticks it took (0: none within ten).
    int ticksUntilStep()
    {
        // Growth of ran_ is what counts, because it still holds letters from earlier steps in the
        // same test.
        for (int tick = 1; tick <= 10; ++tick) {
            const qsizetype before = ran_.size();
            display_.Tick();
            if (ran_.size() > before) return tick;
        }
        return 0;
    }

    TAddWineGridDisplay display_;
    TAddWineDisplaySteps steps_;
    // Declared after steps_, so the seam lets go of the steps before they are destroyed.
    TAddWineDisplayStepsSeam::Scoped scoped_{&steps_};
    TGrid grid_;
    QString ran_;
};

TEST_F(AddWineGridDisplayTest, ARequestRunsOnTheThirdTickAndEachNewOnePostponesIt)
{
    display_.SelectSearch(QStringLiteral("shiraz"));
    display_.Tick();
    display_.SelectSearch(QStringLiteral("shiraz b"));
    display_.Tick();
    display_.SelectSearch(QStringLiteral("shiraz ba"));
    EXPECT_EQ(ran_, QString());
    // Two ticks have passed since the first request, which would have run on the next one. The
    // later requests push it back to the second, and three requests give one step.
    EXPECT_EQ(ticksUntilStep(), 2);
    EXPECT_EQ(ran_, QStringLiteral("S"));
    EXPECT_TRUE(display_.IsActive());
    display_.Tick();
    display_.Tick();
    EXPECT_FALSE(display_.IsActive());

    display_.SelectSearch(QStringLiteral("merlot"));
    EXPECT_EQ(ticksUntilStep(), 3);
}

TEST_F(AddWineGridDisplayTest, TheLastKindAskedForDecidesTheDisplay)
{
    display_.SelectSearch(QStringLiteral("x"));
    display_.SelectFilter();
    EXPECT_GT(ticksUntilStep(), 0);
    EXPECT_EQ(ran_, QStringLiteral("F"));
    // Asking for a filter changes the kind of display but keeps the search text.
    EXPECT_EQ(display_.SearchText(), QStringLiteral("x"));

    display_.DisplayNextTick();
    EXPECT_EQ(ticksUntilStep(), 1);
}

TEST_F(AddWineGridDisplayTest, NothingStartsDuringStartUpAndStopTimerCancels)
{
    MainState().MainStartupCountdown = 5;
    display_.SelectSearch(QStringLiteral("early"));
    EXPECT_FALSE(display_.IsActive());
    // The text is stored even though the startup countdown keeps the timer from starting.
    EXPECT_EQ(display_.SearchText(), QStringLiteral("early"));

    MainState().MainStartupCountdown = 0;
    display_.SelectFilter();
    display_.StopTimer();
    EXPECT_FALSE(display_.IsActive());
    EXPECT_EQ(ticksUntilStep(), 0);
}

TEST_F(AddWineGridDisplayTest, ARunningDisplaySkipsTheStepAndANewRequestAsksForAnother)
{
    MainState().MainDisplayRunning = true;
    MainTimerState().MainStopSearchRequest = true;
    MainState().MainPageDisplayCountdown = 0;
    display_.DisplayNextTick();
    display_.Tick();
    EXPECT_EQ(ran_, QString());
    EXPECT_FALSE(MainTimerState().MainStopSearchRequest);
    EXPECT_GT(MainState().MainPageDisplayCountdown, 0);
}

TEST_F(AddWineGridDisplayTest, AutosizeSettingIsServedOnceForItsOneShotValues)
{
    struct Case {
        const char *setting;
        const char *after;
        int countdown;
    };
    const Case cases[] = {{"Y1", "Y", 3}, {"N1", "N", 3}, {"Y", "Y", 3}, {"N", "N", 0}};
    for (const Case &c : cases) {
        IniProgram().AutosizeAddwineColumns = QLatin1String(c.setting);
        MainTimerState().TimerAddWineAutosizeCountdown = 0;
        // Three rows let the setting be served; the last block repeats "Y1" with two rows, where
        // it stays unserved.
        grid_.SetRowCount(3);
        display_.DisplayNextTick();
        display_.Tick();
        EXPECT_EQ(IniProgram().AutosizeAddwineColumns, QLatin1String(c.after)) << c.setting;
        // "Y1" becomes "Y" and starts a countdown of 3, while a plain "N" leaves it at 0.
        EXPECT_EQ(MainTimerState().TimerAddWineAutosizeCountdown, c.countdown) << c.setting;
    }
    IniProgram().AutosizeAddwineColumns = QStringLiteral("Y1");
    grid_.SetRowCount(2);
    MainTimerState().TimerAddWineAutosizeCountdown = 0;
    display_.DisplayNextTick();
    display_.Tick();
    EXPECT_EQ(IniProgram().AutosizeAddwineColumns, QStringLiteral("Y1"));
}

} // namespace
