/*
 * Drives the main timer by hand: a test sets countdowns in the shared MainState and
 * MainTimerState, calls the tick function and compares what ran, tick by tick. The timer's work
 * goes through a duties interface, and a seam swaps in a recorder that only notes the names of the
 * steps. The state is global, so the fixture puts it back to an idle, started-up program before
 * each test. The last two tests leave the ticks aside and call the contribution check directly,
 * judging it by the date it stores and the trace it writes.
 */
#include "foundation/MainTimer.h"
#include "foundation/Grid.h"
#include "foundation/Ini.h"
#include "foundation/Main.h"
#include "foundation/StrDate.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "support/TestHome.h"
#include "support/TraceCapture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace
{

// Records which deferred steps the main timer runs, tick by tick.
class RecordingDuties : public MainTimerDuties
{
public:
    bool FormExists() override { return true; }
    void TerminateApplication() override { steps << "terminate"; }
    void CloseSplashScreen() override { steps << "splash closed"; }
    void Relayout() override { steps << "relayout"; }
    void BgndInit() override { steps << "bgnd init"; }
    void PageDisplay() override { steps << "page display"; }
    // The grid fill counts as active while gridFillTicks is above 0 and each fill tick takes one
    // off, so a test that sets 2 gets exactly two fill ticks.
    bool AddWineGridDisplayActive() override { return gridFillTicks > 0; }
    void AddWineGridDisplayTick() override
    {
        --gridFillTicks;
        steps << "grid fill";
    }
    void CellarSearchDisplay() override { steps << "cellar search"; }
    void BuildStartupPages() override { steps << "startup pages"; }
    void ScanTick() override { steps << "scan"; }
    void RuleDialogTick() override { steps << "rule dialog"; }
    // Counted apart from the steps, so a tick that did nothing but this still reads "-" in the
    // expected lists.
    void StoreRecordTick() override { ++storeTicks; }
    void StoreAutosaveTick() override { steps << "autosave"; }
    void WebUpdateCheckTick() override { steps << "update check"; }

    QStringList steps;
    int gridFillTicks = 0;
    int storeTicks = 0;
};

class MainTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is up and the start-up step has run; nothing is pending.
        MainState().MainUIReady = true;
        MainState().MainStartupCountdown = 0;
        MainState().MainPageDisplayCountdown = 0;
        MainState().MainCellarSearchCountdown = 0;
        MainState().MainDisplayRunning = false;
        MainState().MainCommandCounter = 0;
        MainState().PendingStatusText.clear();
        UtilSetAppTerminating(false);
        // A fresh struct clears the timer's countdowns, its pause flag and its busy counter
        // together. The tests that pause the timer or set the busy counter to 1 rely on this,
        // since they do not put those values back themselves.
        MainTimerState() = TMainTimerState{};
    }
    void TearDown() override
    {
        // Back to false, the value the module reset tests expect to find when they start.
        MainState().MainUIReady = false;
        MainState().MainStartupCountdown = 0;
        MainState().MainPageDisplayCountdown = 0;
        MainState().MainCellarSearchCountdown = 0;
    }

    // The steps each of n ticks ran, one entry per tick ("-" for none).
    QStringList ticks(int n)
    {
        // The recorder is emptied before each tick, so every entry belongs to one tick alone.
        // Several steps in the same tick are joined in the order they ran, as in "bgnd init+splash
        // closed+terminate". Afterwards the recorder still holds the steps of the last tick.
        QStringList perTick;
        for (int i = 0; i < n; ++i) {
            duties.steps.clear();
            MainTimer1Tick();
            perTick << (duties.steps.isEmpty() ? QStringLiteral("-") : duties.steps.join(QLatin1Char('+')));
        }
        return perTick;
    }

    TraceCapture trace;
    RecordingDuties duties;
    // Declared after duties because it holds their address: members are destroyed in reverse
    // order, so the seam is gone before the object it points to.
    TMainTimerDutiesSeam::Scoped seam{&duties};
};

TEST_F(MainTimerTest, DisplayRequestsRunOnTheTickTheirCountGivesAndNeverFromTwo)
{
    // The display runs when counting down lands on 2. From 3 that is the first tick; from 6 it
    // goes 5, 4, 3, 2 and so takes four. A request that starts at 2 is already past that point
    // after one tick.
    struct Case {
        const char *name;
        int countdown;
        QStringList expected;
    } cases[] = {
        {"display now (3) runs on the next tick", 3, {"page display", "-", "-"}},
        {"display soon (6) runs on the fourth tick", 6, {"-", "-", "-", "page display", "-"}},
        {"a request of 2 never runs", 2, {"-", "-", "-"}},
    };
    for (const Case &c : cases) {
        MainState().MainPageDisplayCountdown = c.countdown;
        EXPECT_EQ(ticks(int(c.expected.size())), c.expected) << c.name;
        // Counting alone would leave 1 after five ticks from 6, so the 0 shows that serving the
        // request also clears it. It also lets the next row start clean.
        EXPECT_EQ(MainState().MainPageDisplayCountdown, 0) << c.name;
    }
}

TEST_F(MainTimerTest, ACellarSearchWaitsBehindAPageDisplayAndThenClearsAnyPendingDisplay)
{
    MainState().MainCellarSearchCountdown = 5;
    EXPECT_EQ(ticks(3), (QStringList{"-", "-", "cellar search"}));

    // One tick takes the search from 5 to 4. It stays at 4 during the tick that serves the page
    // display, then goes to 3 and 2, so it runs on the third of the four ticks below.
    MainState().MainCellarSearchCountdown = 5;
    ticks(1);
    MainState().MainPageDisplayCountdown = 3;
    EXPECT_EQ(ticks(4), (QStringList{"page display", "-", "cellar search", "-"}))
        << "the page display is served first, the search goes on from where it stood";
    EXPECT_EQ(MainState().MainPageDisplayCountdown, 0);
}

TEST_F(MainTimerTest, AScanRunsOnTheSecondTickAndHoldsTheListOneMoreTick)
{
    // The scan runs when its countdown reaches 1, here on the second tick, and the third tick
    // takes it to 0. Only then does the re-layout count from 2 to 1 and run, on the fourth.
    MainTimerState().TimerScanCountdown = 3;
    MainTimerState().TimerRelayoutCountdown = 2;
    EXPECT_EQ(ticks(4), (QStringList{"-", "scan", "-", "relayout"}))
        << "the re-layout waits until the scan countdown has run down to 0";
}

TEST_F(MainTimerTest, NoCountdownAdvancesWhileTheAddWineGridFills)
{
    duties.gridFillTicks = 2;
    // A scan countdown of 2 would be due on the very first tick, so the two fill ticks ahead of it
    // show that it stood still.
    MainTimerState().TimerScanCountdown = 2;
    EXPECT_EQ(ticks(3), (QStringList{"grid fill", "grid fill", "scan"}));
}

TEST_F(MainTimerTest, NothingRunsBeforeTheWindowIsReadyOrWhilePaused)
{
    // A countdown of 3 is due on the next tick, so even one idle tick proves that the timer was
    // held back.
    MainState().MainPageDisplayCountdown = 3;
    MainState().MainUIReady = false;
    EXPECT_EQ(ticks(2), (QStringList{"-", "-"}));
    MainState().MainUIReady = true;
    MainTimerState().MainTimerPause = true;
    EXPECT_EQ(ticks(2), (QStringList{"-", "-"}));
    EXPECT_EQ(MainState().MainPageDisplayCountdown, 3) << "no countdown advances while paused";
    EXPECT_EQ(duties.storeTicks, 0);
}

TEST_F(MainTimerTest, AReenteredTickSkipsTheDeferredWorkButStillRunsTheDelayedCalls)
{
    int delayedRuns = 0;
    // A delay of 2 is already due on the first tick. The call refers to a local variable, so it
    // has to run before the test returns.
    MainRunAfterDelay(2, [&delayedRuns] { ++delayedRuns; });
    MainState().MainPageDisplayCountdown = 3;
    MainTimerState().MainTimerBusy = 1; // a tick is running further up the stack
    EXPECT_EQ(ticks(1), QStringList{"-"});
    EXPECT_EQ(MainState().MainPageDisplayCountdown, 3);
    EXPECT_EQ(delayedRuns, 1);
    EXPECT_EQ(MainTimerState().MainTimerBusy, 1) << "the busy counter is left as the outer tick holds it";
}

TEST_F(MainTimerTest, StartUpStepRunsOnTheFourthTickAndTheWebStartUpOnTheEighth)
{
    // The start-up step runs when its countdown reaches 0, on the fourth tick. Five counts for the
    // web start-up would be used up before the eighth tick if they ran from the beginning; counted
    // from the fifth tick they reach 1 on the eighth. The recorded terminate does not end
    // anything, so the ticks can go on.
    MainState().MainStartupCountdown = 4;
    MainTimerState().TimerWebInitCountdown = 5;
    const QStringList perTick = ticks(8);
    EXPECT_EQ(perTick.at(3), QStringLiteral("bgnd init+splash closed+terminate"))
        << "without Country.txt the program ends after the start-up step";
    EXPECT_EQ(perTick.at(7), QStringLiteral("startup pages"));
    EXPECT_TRUE(ConfirmObject().IsThisTimerRunning);
    EXPECT_TRUE(trace.contains(QStringLiteral("Required data files are missing! ")));
}

TEST_F(MainTimerTest, TheOneSecondTickWaitsForTheStartUpStep)
{
    MainState().MainStartupCountdown = 3;
    EXPECT_FALSE(MainTimer1SecTick());
    MainState().MainStartupCountdown = 0;
    EXPECT_TRUE(MainTimer1SecTick()) << "a working tick asks for the 1000 ms interval";
    // The recorder was not emptied between the two calls, so a single entry also shows that the
    // refused first call did no autosave.
    EXPECT_EQ(duties.steps, QStringList{"autosave"});
    UtilSetAppTerminating(true);
    EXPECT_FALSE(MainTimer1SecTick());
    UtilSetAppTerminating(false);
}

TEST_F(MainTimerTest, AutosizeCountdownsFitTheMainGridsAndSaveTheirWidths)
{
    platform::TGridBuffer cellar;
    platform::TGridBuffer addWine;
    GridSetMainGrids(&cellar, &addWine);
    cellar.SetColumnCount(2);
    cellar.SetRowCount(2);
    cellar.SetCell(0, 0, QStringLiteral("Winery"));
    cellar.SetCell(1, 1, QStringLiteral("A rather long label name"));
    IniCellar().ColumnWidths.clear();
    // From 3 the countdown reaches 1 on the second tick, which is when the columns are fitted.
    MainTimerState().TimerCellarAutosizeCountdown = 3;
    ticks(2);
    EXPECT_EQ(IniCellar().ColumnWidths.size(), 2);
    EXPECT_GT(cellar.ColWidth(1), cellar.ColWidth(0));
    // The grids are locals, so their addresses must be withdrawn before they go out of scope. The
    // checks above do not return on failure, so this line is reached either way.
    GridSetMainGrids(nullptr, nullptr);
}

// The contribution sends nothing unless the setting says "Y" and an address is configured.
TEST_F(MainTimerTest, TheContributionCheckSendsNothingByDefault)
{
    IniCellar().Cellar = QStringLiteral("/somewhere/My Cellar.clr");
    IniProgram().DateCheckedForContribute.clear();
    IniProgram().ContributeWineNames.clear();
    MainContributeCheck();
    EXPECT_EQ(IniProgram().DateCheckedForContribute, StrDate(platform::Today())) << "an empty date starts today";

    // 121 days is long enough for a new attempt, while the 100 days used in the next test are not.
    IniProgram().DateCheckedForContribute = StrDate(platform::Today().addDays(-121));
    MainContributeCheck();
    EXPECT_TRUE(trace.contains(QStringLiteral("Contribution not sent: not allowed or no address configured")));
    // The date moves to today although nothing was sent, so a refusal also starts a new waiting
    // period.
    EXPECT_EQ(IniProgram().DateCheckedForContribute, StrDate(platform::Today()));

    struct Case {
        const char *setting;
        const char *address;
    } refused[] = {{"", "https://contribute.example"}, {"Y", ""}, {"N", "https://contribute.example"}};
    for (const Case &c : refused) {
        IniProgram().ContributeWineNames = QString::fromLatin1(c.setting);
        MainSetContributionAddress(QString::fromLatin1(c.address));
        EXPECT_FALSE(MainInfoContribute()) << c.setting << " / " << c.address;
    }
    IniCellar().Cellar.clear();
    IniProgram().ContributeWineNames.clear();
    MainSetContributionAddress(QString());
}

TEST_F(MainTimerTest, AWebCellarOrARecentCheckIsNotContributed)
{
    IniCellar().Cellar = QStringLiteral("www.My Cellar.clr");
    const QString old = StrDate(platform::Today().addDays(-200));
    IniProgram().DateCheckedForContribute = old;
    MainContributeCheck();
    EXPECT_EQ(IniProgram().DateCheckedForContribute, old);
    IniCellar().Cellar = QStringLiteral("/somewhere/My Cellar.clr");
    const QString recent = StrDate(platform::Today().addDays(-100));
    IniProgram().DateCheckedForContribute = recent;
    MainContributeCheck();
    EXPECT_EQ(IniProgram().DateCheckedForContribute, recent);
    IniCellar().Cellar.clear();
}

} // namespace
