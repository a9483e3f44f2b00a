/*
 * Counts timer ticks down so that a burst of display requests ends in one grid display.
 * SelectSearch and SelectFilter note which display is wanted and set the count; Tick lowers it and
 * runs that display step when it reaches 2. The count stands still while the startup countdown
 * runs or a cellar is being opened.
 */
#include "mainwindow/TAddWineGridDisplay.h"

#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "store/IOCellarOpen.h"

namespace
{

struct TAddWineGridDisplayState {
    TAddWineGridDisplay display;
};

TAddWineGridDisplayState &AddWineGridDisplayState()
{
    static platform::TModuleState<TAddWineGridDisplayState> state("TAddWineGridDisplay");
    return state.get();
}

bool startupCountdownRuns()
{
    return MainState().MainStartupCountdown > 0;
}

void run(const std::function<void()> &step)
{
    if (step) step();
}

} // namespace

TAddWineGridDisplay &MainAddWineGridDisplay()
{
    return AddWineGridDisplayState().display;
}

void TAddWineGridDisplay::Clear()
{
    sThisSearchText.clear();
    IsThisSearch = true;
    iThisTickCount = 0;
}

void TAddWineGridDisplay::SelectSearch(const QString &sSearchFor)
{
    sThisSearchText = sSearchFor;
    IsThisSearch = true;
    StartTimer();
}

void TAddWineGridDisplay::SelectFilter()
{
    IsThisSearch = false;
    StartTimer();
}

void TAddWineGridDisplay::StartTimer()
{
    if (startupCountdownRuns()) return;
    // From idle the display comes on the third tick (5, 4, 3, 2). A request during the count sets
    // it back to 4, so steady typing keeps putting the display off.
    iThisTickCount = IsActive() ? 4 : 5;
}

void TAddWineGridDisplay::DisplayNow()
{
    if (startupCountdownRuns()) return;
    // A tick does not count down while a cellar is being opened; never wait on it here.
    while (iThisTickCount > 0 && !IOCellarIsOpening())
        Tick();
}

void TAddWineGridDisplay::Tick()
{
    if (startupCountdownRuns() || iThisTickCount <= 0 || IOCellarIsOpening()) return;
    --iThisTickCount;
    // The count goes on from 2 to 0, so IsActive stays true for two ticks after the display.
    if (iThisTickCount != 2) return;
    TMainState &main = MainState();
    if (!main.MainDisplayRunning) {
        main.MainDisplayRunning = true;
        run(IsThisSearch ? AddWineDisplaySteps().SearchDisplay : AddWineDisplaySteps().FilterDisplay);
        QString &autosize = IniProgram().AutosizeAddwineColumns;
        const TGrid *grid = GridAddWineGrid();
        if (grid != nullptr && grid->RowCount() >= 3 &&
            (autosize == QLatin1String("N1") || autosize == QLatin1String("Y1") || autosize == QLatin1String("Y"))) {
            MainTimerState().TimerAddWineAutosizeCountdown = 3;
            run(AddWineDisplaySteps().DisallowPageAutosize);
            // N1 becomes N and so autosizes once; Y1 becomes Y, which autosizes again at later
            // displays with at least three rows.
            autosize = autosize.left(1).toUpper();
        }
        WaitCursorReset();
        main.MainDisplayRunning = false;
    }
    TMainTimerState &timer = MainTimerState();
    if (timer.MainStopSearchRequest) MainRequestDisplaySoon();
    timer.MainStopSearchRequest = false;
}
