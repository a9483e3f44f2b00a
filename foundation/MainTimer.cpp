/*
 * Drives the program's background work from timer ticks, with the work itself reached through the
 * duties seam. The 100 ms tick does at most one deferred step, chosen in a fixed order from
 * startup down to the idle cursor check, then serves the delayed calls and the web countdowns. A
 * countdown above 0 is pending and its work runs when it passes a set threshold, so code elsewhere
 * starts work by writing a number into the shared state. The slower ticks handle autosave, web
 * animation and confirmations, and a contribution check runs from its own countdown.
 */
#include "foundation/MainTimer.h"

#include "foundation/Grid.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/MainWindowServices.h"
#include "platform/RtlText.h"

#include <QFile>

namespace
{

struct TContributionState {
    QString address; // empty: contribution is unavailable
};

TContributionState &ContributionState()
{
    static platform::TModuleState<TContributionState> state("MainContribute");
    return state.get();
}

MainTimerDuties &duties()
{
    return TMainTimerDutiesSeam::Get();
}

constexpr int kContributionIntervalDays = 120;

// Decrements a pending countdown; true when it went from `from` to `from - 1`.
bool countDown(int &countdown, int from)
{
    // With from = 3, a countdown of 5 gives false at 4 and 3 and true at 2. One that starts below
    // from runs out to 0 without ever answering true, which is how a finished step retires.
    if (countdown <= 0) return false;
    --countdown;
    return countdown == from - 1;
}

void traceTick(const QString &label)
{
    const int ticks = MainTimerState().TimerTraceTicks;
    if (ticks > 0) LogTrace(label + QString::number(ticks));
}

void stopSearchCheck()
{
    TMainTimerState &s = MainTimerState();
    // Turns a noted stop request into a new display request. Callers clear the page display
    // countdown first; clearing it afterwards would wipe out the request made here.
    if (s.MainStopSearchRequest) MainRequestDisplaySoon();
    s.MainStopSearchRequest = false;
}

// Ends the program when the reference country list is missing: it cannot work without it.
void startupStep()
{
    MainUpdateStatus(QStringLiteral("Please wait...Loading country database"));
    LogTrace(QStringLiteral("--> MainBgndInit"));
    duties().BgndInit();
    LogTrace(QStringLiteral("--> WebStartThread"));
    duties().WebStartThread();
    // Clears the "Please wait" text, which idleStep would otherwise answer with an hourglass.
    MainUpdateStatus(QString());
    LogTrace(QStringLiteral("******* MainBgndInit Complete ******"));
    duties().CloseSplashScreen();
    const QString countryFile = UtilFolders().CountryFile;
    if (!QFile::exists(countryFile)) {
        LogTraceAndFlush(QStringLiteral("Missing ") + countryFile);
        ConfirmObject().ShowMsgNow(QStringLiteral("Required data files are missing! \r\n\r\nYou must be logged in as "
                                                  "the same user as when you installed the program"));
        duties().TerminateApplication();
    }
    ConfirmObject().IsThisTimerRunning = true;
}

void pageDisplay()
{
    // If a display is already running, this request is dropped: the countdown is cleared below
    // without a second display starting inside the first.
    if (!MainState().MainDisplayRunning) {
        MainState().MainDisplayRunning = true;
        LogTraceMarked(QStringLiteral("> Timer display"));
        duties().PageDisplay();
        WaitCursorReset();
        LogTrace(QStringLiteral("< Timer display"));
        MainState().MainDisplayRunning = false;
    }
    MainState().MainPageDisplayCountdown = 0;
    stopSearchCheck();
}

void cellarSearchDisplay()
{
    // The caller has checked that no display runs. The flag makes MainRequestDisplayIfIdle and
    // MainRequestDisplayNow ignore requests until the search is shown.
    MainState().MainDisplayRunning = true;
    duties().CellarSearchDisplay();
    WaitCursorReset();
    MainState().MainDisplayRunning = false;
    MainState().MainCellarSearchCountdown = 0;
    // A page display asked for during the search is dropped too.
    MainState().MainPageDisplayCountdown = 0;
    stopSearchCheck();
}

// The first pending countdown of the list advances; the cellar search, the rules dialog and the
// contribution wait while a display runs. False when none is pending.
bool deferredCountdownStep()
{
    TMainTimerState &s = MainTimerState();
    if (MainState().MainCellarSearchCountdown > 0) {
        // The running flag is tested before countDown, so the countdown stands still while a
        // display runs. Returning true still holds back everything further down.
        if (!MainState().MainDisplayRunning && countDown(MainState().MainCellarSearchCountdown, 3))
            cellarSearchDisplay();
        return true;
    }
    if (s.TimerScanCountdown > 0) {
        if (countDown(s.TimerScanCountdown, 2)) {
            // Set before the duty runs, so a new countdown set by the duty survives. Left at 1, it
            // drops to 0 on a later tick without running again.
            s.TimerScanCountdown = 1;
            duties().ScanTick();
        }
        return true;
    }
    if (s.TimerRuleDialogCountdown > 0) {
        if (!MainState().MainDisplayRunning && countDown(s.TimerRuleDialogCountdown, 2)) {
            s.TimerRuleDialogCountdown = 1;
            duties().RuleDialogTick();
        }
        return true;
    }
    if (s.TimerRelayoutCountdown > 0) {
        if (countDown(s.TimerRelayoutCountdown, 2)) {
            duties().Relayout();
            // Cleared after the duty, unlike the scan countdown: a value set while the layout runs
            // does not last.
            s.TimerRelayoutCountdown = 0;
        }
        return true;
    }
    if (s.TimerTagCallbackCountdown > 0) {
        if (countDown(s.TimerTagCallbackCountdown, 2)) {
            s.TimerTagCallbackCountdown = 1;
            duties().TagDelayedCallback();
        }
        return true;
    }
    if (s.TimerCellarAutosizeCountdown > 0) {
        if (countDown(s.TimerCellarAutosizeCountdown, 2)) {
            GridAutosizeColumns(GridCellarGrid());
            s.TimerCellarAutosizeCountdown = 0;
        }
        return true;
    }
    if (s.TimerAddWineAutosizeCountdown > 0) {
        if (countDown(s.TimerAddWineAutosizeCountdown, 2)) {
            GridAutosizeColumns(GridAddWineGrid());
            s.TimerAddWineAutosizeCountdown = 0;
        }
        return true;
    }
    if (s.TimerContributionCountdown > 0) {
        if (!MainState().MainDisplayRunning && countDown(s.TimerContributionCountdown, 2)) {
            s.TimerContributionCountdown = 1;
            MainContributeCheck();
            // Drops a page display that was requested while the check ran.
            MainCancelTimerDisplay();
        }
        return true;
    }
    return false;
}

// Matches the cursor to the status text. MainCursorByStatus records that the hourglass was begun
// here, so one begun elsewhere is not ended by this step. As it runs when nothing else is pending,
// the cursor may follow the text some ticks late.
void idleStep()
{
    TMainTimerState &s = MainTimerState();
    const bool pleaseWait = MainState().PendingStatusText.contains(QLatin1String("Please wait"));
    if (pleaseWait) {
        if (platform::MainWindow().SetCursor(platform::kCursorUnchanged) != platform::kCursorHourGlass) {
            WaitCursorBegin();
            s.MainCursorByStatus = true;
        }
    } else if (s.MainCursorByStatus) {
        WaitCursorEnd();
        platform::MainWindow().SetCursor(platform::kCursorDefault);
        s.MainCursorByStatus = false;
    }
}

// One branch runs per tick, so a pending startup holds back all displays, and a pending page
// display holds back the countdowns below it.
void deferredWork()
{
    if (MainHooks().ShowStatusText) MainHooks().ShowStatusText();
    if (MainState().MainStartupCountdown > 0) {
        if (countDown(MainState().MainStartupCountdown, 1)) startupStep();
    } else if (MainState().MainPageDisplayCountdown > 0) {
        if (countDown(MainState().MainPageDisplayCountdown, 3)) pageDisplay();
    } else if (duties().AddWineGridDisplayActive()) {
        duties().AddWineGridDisplayTick();
    } else if (!deferredCountdownStep()) {
        idleStep();
    }
    // Asked again here because the step above may have ended the program, as startupStep does when
    // the country file is missing.
    if (!UtilAppTerminating()) duties().StoreRecordTick();
}

void webStartupStep()
{
    LogTrace(QStringLiteral("--- WebInit 1"));
    duties().BuildStartupPages();
    LogTrace(QStringLiteral("--- WebInit 4"));
}

} // namespace

TMainTimerState &MainTimerState()
{
    static platform::TModuleState<TMainTimerState> state("MainTimer");
    return state.get();
}

void MainTimer1Tick()
{
    TMainTimerState &s = MainTimerState();
    // Nothing counts down while one of these holds, so pending work resumes where it stood once a
    // pause ends.
    if (!MainState().MainUIReady || s.MainTimerPause || !duties().FormExists() || UtilAppTerminating()) return;
    if (s.TimerTraceTicks > 0) {
        LogTrace(QStringLiteral("Tick ") + QString::number(s.TimerTraceTicks));
        --s.TimerTraceTicks;
    }
    LogTraceFlush();
    traceTick(QStringLiteral("Tick-0 - after debug write "));
    {
        // A tick re-entered from a message loop inside a step skips the deferred work.
        TMainBusyGuard busy(s.MainTimerBusy);
        if (busy.entered()) deferredWork();
    }
    traceTick(QStringLiteral("Tick-1 "));
    // Outside the busy guard, so delayed calls are served even by a tick that arrives inside a
    // deferred step.
    MainRunDelayedCalls();
    traceTick(QStringLiteral("Tick-2 "));
    // The web countdown stands still until startup has finished, then the pages are built as it
    // reaches 0.
    if (MainState().MainStartupCountdown == 0 && countDown(s.TimerWebInitCountdown, 1)) webStartupStep();
    traceTick(QStringLiteral("Tick-3 "));
    // Waits for the web start in the same way. Setting 1 before the call lets the duty set a new
    // countdown of its own.
    if (s.TimerWebInitCountdown == 0 && countDown(s.TimerUpdateCheckCountdown, 2)) {
        s.TimerUpdateCheckCountdown = 1;
        duties().WebUpdateCheckTick();
    }
    traceTick(QStringLiteral("Tick-4 "));
    duties().TagCheckResize();
}

// Answers whether the autosave step was called, which waits for the end of startup.
bool MainTimer1SecTick()
{
    if (MainState().MainStartupCountdown != 0 || !MainState().MainUIReady || UtilAppTerminating()) return false;
    duties().StoreAutosaveTick();
    return true;
}

// Unlike the other ticks this one does not wait for MainUIReady, so the animation can move during
// startup.
void MainTimer0p5SecTick()
{
    if (UtilAppTerminating()) return;
    duties().WebAnimationTick();
    duties().WebProgressTick();
}

void MainTimerConfirmTick()
{
    if (MainState().MainUIReady && duties().FormExists() && !UtilAppTerminating()) ConfirmObject().Tick();
}

void MainContributeCheck()
{
    QString &checked = IniProgram().DateCheckedForContribute;
    const QDate today = platform::Today();
    // The first check stores today's date and so starts the interval instead of contributing at
    // once.
    if (checked.isEmpty()) checked = StrDate(today);
    const QDate last = platform::SerialToDate(StrToDateTolerant(checked));
    // A stored date that cannot be read counts as 0 days, so nothing is sent and the text stays as
    // it is.
    const qint64 days = last.isValid() ? last.daysTo(today) : 0;
    const QString cellar = IniCellar().Cellar;
    const bool localCellar = !cellar.isEmpty() && !platform::LowerAscii(cellar).contains(QLatin1String("www."));
    // 120 days still wait and 121 go ahead. A negative count means the stored date lies in the
    // future, for example after the clock was set back; going ahead then replaces it. A cellar
    // with a web address, or none, leaves the date untouched.
    if ((days > kContributionIntervalDays || days < 0) && localCellar) {
        // Stored before the attempt, so a refused or failed contribution also waits a full
        // interval before the next one.
        checked = StrDate(today);
        LogTrace(QStringLiteral("MainInfoContribute"));
        MainInfoContribute();
    }
}

// Needs the user's setting to be exactly "Y". The pictures step depends on that alone, while the
// wines also need an address; the result is true only when the wines step answers true.
bool MainInfoContribute()
{
    if (IniProgram().ContributeWineNames != QLatin1String("Y")) {
        LogTrace(QStringLiteral("Contribution not sent: not allowed or no address configured"));
        return false;
    }
    duties().ContributePictures();
    if (ContributionState().address.isEmpty()) {
        LogTrace(QStringLiteral("Contribution not sent: not allowed or no address configured"));
        return false;
    }
    if (duties().ContributeWines(ContributionState().address)) return true;
    LogTrace(QStringLiteral("Contribution not sent: nothing new or not confirmed"));
    return false;
}

void MainSetContributionAddress(const QString &address)
{
    // An empty address switches the wines step off again.
    ContributionState().address = address;
}

QString MainContributionAddress()
{
    return ContributionState().address;
}
