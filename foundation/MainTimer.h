#pragma once

#include "platform/Seam.h"

#include <QString>

// The main window's clock: the deferred work of the 100 ms timer (one small step per tick), the
// one-second tick, the half-second tick and the confirmation tick. The countdowns of the start-up
// step, the page display and the cellar search are foundation/Main's MainStartupCountdown,
// MainPageDisplayCountdown and MainCellarSearchCountdown; the others live here.

struct TMainTimerState {
    int TimerScanCountdown = 0;
    int TimerRuleDialogCountdown = 0;
    int TimerRelayoutCountdown = 0;
    int TimerTagCallbackCountdown = 0;
    int TimerCellarAutosizeCountdown = 0;
    int TimerAddWineAutosizeCountdown = 0;
    int TimerContributionCountdown = 0;
    int TimerWebInitCountdown = 0;
    int TimerUpdateCheckCountdown = 0;
    int TimerTraceTicks = 0; // ticks still to be traced
    int MainTimerBusy = 0;   // held around the deferred work of a tick
    bool MainTimerPause = false;
    bool MainCursorByStatus = false;
    bool MainStopSearchRequest = false;
};
TMainTimerState &MainTimerState();

inline constexpr int kStartupCountdownAtModuleStart = 1000;

// The steps whose modules sit above the foundation or are not built yet. Each does nothing until
// its owner installs an implementation: the main window (form, status text, splash box, re-layout,
// termination), the page and grid displays, the scanning form, the rules dialog, the racks, the
// store's record and autosave ticks, and the web layer.
class MainTimerDuties
{
public:
    virtual ~MainTimerDuties() = default;

    virtual bool FormExists() { return false; }
    virtual void TerminateApplication() {}
    virtual void CloseSplashScreen() {}
    virtual void Relayout() {}

    virtual void BgndInit() {}
    virtual void PageDisplay() {}
    virtual bool AddWineGridDisplayActive() { return false; }
    virtual void AddWineGridDisplayTick() {}
    virtual void CellarSearchDisplay() {}
    virtual void BuildStartupPages() {}

    virtual void ScanTick() {}
    virtual void RuleDialogTick() {}
    virtual void TagDelayedCallback() {}
    virtual void TagCheckResize() {}

    virtual void StoreRecordTick() {}
    virtual void StoreAutosaveTick() {}

    virtual void WebStartThread() {}
    virtual void WebUpdateCheckTick() {}
    virtual void WebAnimationTick() {}
    virtual void WebProgressTick() {}
    // Sends the open cellar's new wines to the contribution address; true when the send was confirmed.
    virtual bool ContributeWines(const QString &address)
    {
        Q_UNUSED(address);
        return false;
    }
    // Queues the cellar's pictures not sent before for the picture service, without waiting.
    virtual void ContributePictures() {}
};
using TMainTimerDutiesSeam = platform::TSeam<MainTimerDuties>;

// One tick of each timer. The interval changes the ticks ask for are the caller's: the 100 ms timer
// stays at 100 ms, the one-second timer goes to 1000 ms after a working tick (the result), the
// confirmation timer goes to 100 ms after its first tick.
void MainTimer1Tick();
bool MainTimer1SecTick();
void MainTimer0p5SecTick();
void MainTimerConfirmTick();

// The wine contribution check the contribution countdown runs, and the contribution itself: it
// sends nothing unless "Contribute Wine Names" is "Y" and a contribution address is configured.
void MainContributeCheck();
bool MainInfoContribute();
void MainSetContributionAddress(const QString &address);
QString MainContributionAddress();
