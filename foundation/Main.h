#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>
#include <functional>

// Small services every subsystem calls while the main window runs. This module sits below the main
// window: the main window plugs its procedures into the hooks and runs the delayed calls and the
// display countdowns from its 100 ms timer.

// Busy counters: 0 when free. Enter answers true only for the sole holder; every way out leaves.
bool MainBusyEnter(int &counter);
void MainBusyLeave(int &counter);
bool MainBusyNotNested(int counter);
void MainBusyReset(int &counter);

// Enters a busy counter for a scope and leaves it on every way out.
class TMainBusyGuard
{
public:
    explicit TMainBusyGuard(int &counter) : counter_(counter), entered_(MainBusyEnter(counter)) {}
    ~TMainBusyGuard() { MainBusyLeave(counter_); }
    TMainBusyGuard(const TMainBusyGuard &) = delete;
    TMainBusyGuard &operator=(const TMainBusyGuard &) = delete;
    bool entered() const { return entered_; }

private:
    int &counter_;
    bool entered_;
};

// Main-window state the services read; the main window writes it.
extern bool MainUIReady;           // the main form has been activated; cleared while closing
extern int MainCommandCounter;     // held while a main-window command runs
extern int MainMenuCommandCounter; // shared by the menu commands
extern int MainDisplayCounter;     // held while the background grid display or a menu refresh runs
extern int MainColWidthCounter;
extern bool MainDisplayRunning;   // a background search display runs
extern bool MainDisplayInterrupt; // tells a running search display to stop
extern int MainStartupCountdown;  // tick countdowns of the 100 ms timer, 0 = none
extern int MainPageDisplayCountdown;
extern int MainCellarSearchCountdown;
extern int MainCurrentProgressId;
extern int MainCellarPageState;   // 0 no wine, 1 shown, 2 edited, 3 sorting
extern int MainAddWinePageState;  // 1 while a wine is being entered
extern QString PendingStatusText; // handed to the status object on every tick
extern bool MainSoundsEnabled;    // off while the sample cellar is built

// The page records: the Cellar page's record filled from its controls, the same record as it was
// shown, and the Add Wine page's record (no vintage: nothing entered).
extern TCellar MainCellarPageRecord;
extern TCellar MainCellarShownRecord;
extern TCellar MainAddWinePageRecord;

// What the logic asks of the main window. The main window (mainwindow/TMainForm) fills the slots it
// has when it starts; the slots of its pages come with those pages (not built yet). An empty slot is
// skipped.
struct TMainHooks {
    std::function<void()> ClearAll;
    std::function<void()> SavePageChanges;
    std::function<void()> WaitCursorOn;
    std::function<void()> WaitCursorOff;
    std::function<void()> UpdateMenus;
    std::function<void()> ClearCellarPage;
    std::function<void()> RefreshPage;
    // The status hand-over (pending text to the status object) and the add-wine search display for
    // the text of its search box.
    std::function<void()> ShowStatusText;
    std::function<void()> AddWineSearch;
    // The Search page (not built yet): whether its search runs.
    std::function<bool()> SearchPageSearchRunning;
};
// Installed as a whole (Install, or Scoped in tests); the default has every slot empty.
using TMainHooksSeam = platform::TSeam<const TMainHooks>;
inline const TMainHooks &MainHooks()
{
    return TMainHooksSeam::Get();
}

// What the foundation asks of the store, which it may not include: the store fills it when it starts
// (IOCellarInstallStoreQueries). Until then the cellar counts as writable.
struct TMainStoreQueries {
    std::function<bool()> IsGlobalReadOnly;
    std::function<bool()> IsReadOnly;
};
using TMainStoreSeam = platform::TSeam<const TMainStoreQueries>;
inline const TMainStoreQueries &MainStoreQueries()
{
    return TMainStoreSeam::Get();
}

bool MainIsTerminated();
void MainUpdateStatus(const QString &text);
void MainBeep(int kind, const QString &sound);
void MainBeepBrosk();
void MainBeepAdd();
void MainDebugTrace(int level, const QString &text);

void MainClearAll();
void MainSavePageChanges();
void MainWaitCursorOn();
void MainWaitCursorOff();
void MainUpdateMenus();
void MainClearCellarPage();

// Display requests: the 100 ms timer counts the page display down and runs it.
void MainRequestTimerDisplay(int n);
void MainRequestDisplaySoon();
void MainRequestDisplayIfIdle();
void MainRequestDisplayNow();
void MainCancelTimerDisplay();

// Two slots for delayed calls; the 100 ms timer serves them with MainRunDelayedCalls.
using TMainProc = std::function<void()>;
void MainRunAfterDelay(int ticks, TMainProc proc);
void MainRunOrDelay(TMainProc proc);
void MainRunDelayedCalls();
void MainDelayedAddWineSearch();
void MainRunAddWineSearch();
void MainDelayedCellarSearch();
void MainRequestCellarSearch();

bool MainBarcodeCheckDigitOK(const QString &code);
QString MainNormaliseBarcode(const QString &code);

// Words of a text: positions count from 1, words end at blanks, carriage returns and line feeds.
QString MainWordAtPosition(const QString &text, int position);
QString MainLinkWordInText(const QString &prefix, const QString &text);
QString MainFirstLinkInText(const QString &text);
QString MainFirstEmailInText(const QString &text);
// Opens a web address or file through the checked opener; "www." addresses get "http://".
void MainOpenUrl(const QString &text);

bool MainConfirmLoseAddWineChanges(const QString &action);
bool MainConfirmSaveCellarChanges(const QString &action);
bool MainRefuseIfGlobalReadOnly();
bool MainRefuseIfReadOnly();
bool MainRefuseIfSampleCellarPending();

// Tests: the state above, the hooks, the store queries and both delayed-call slots back to the start.
void MainResetState();
