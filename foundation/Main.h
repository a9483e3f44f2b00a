#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>
#include <deque>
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
    // The main menu's re-sort entries, shown again from the re-sort list.
    std::function<void()> UpdateReSortMenu;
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

using TMainProc = std::function<void()>;

// One slot for a delayed call: the ticks still to wait and the call.
struct TMainDelayedSlot {
    int count = 0;
    TMainProc proc;
};

// Main-window state the services read; the main window writes it.
struct TMainState {
    bool MainUIReady = false;       // the main form has been activated; cleared while closing
    bool MainClosing = false;       // the main form's close request was made, or the program terminates
    bool MainEndBySignal = false;   // a signal (a desktop's logout) asked the run to end: no question stops it
    int MainCommandCounter = 0;     // held while a main-window command runs
    int MainMenuCommandCounter = 0; // shared by the menu commands
    int MainDisplayCounter = 0;     // held while the background grid display or a menu refresh runs
    int MainColWidthCounter = 0;
    bool MainDisplayRunning = false;   // a background search display runs
    bool MainDisplayInterrupt = false; // tells a running search display to stop
    int MainStartupCountdown = 0;      // tick countdowns of the 100 ms timer, 0 = none
    int MainPageDisplayCountdown = 0;
    int MainCellarSearchCountdown = 0;
    int MainCurrentProgressId = 0;
    int MainCellarPageState = 0;   // 0 no wine, 1 shown, 2 edited, 3 sorting
    int MainAddWinePageState = 0;  // 1 while a wine is being entered
    int MainCurrentRecordRow = 0;  // the row the record services read last and may write back
    QString PendingStatusText;     // handed to the status object on every tick
    bool MainSoundsEnabled = true; // off while the sample cellar is built
    // The page records: the Cellar page's record filled from its controls, the same record as it was
    // shown, and the Add Wine page's record (no vintage: nothing entered).
    TCellar MainCellarPageRecord = BlankCellarRecord();
    TCellar MainCellarShownRecord = BlankCellarRecord();
    TCellar MainAddWinePageRecord = BlankCellarRecord();

    TMainDelayedSlot Delayed[2];
    // Calls asked while slot 2 held another procedure's call still to run: they take slot 2 in turn, so
    // slot 2's count is not 0 while any of them waits.
    std::deque<TMainDelayedSlot> DelayedWaiting;
    TMainProc KeptProc; // the one-place store of MainRunOrDelay
};
TMainState &MainState();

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

// Two slots for delayed calls; the 100 ms timer serves them with MainRunDelayedCalls. A call takes slot 1
// when it is idle, else slot 2: a procedure asked again while its call waits there replaces that call, a
// call of another procedure waits its turn behind it.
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
void MainOpenUrl(const QString &text, bool askForFiles = false);

bool MainConfirmLoseAddWineChanges(const QString &action);
bool MainConfirmSaveCellarChanges(const QString &action);
bool MainRefuseIfGlobalReadOnly();
bool MainRefuseIfReadOnly();
bool MainRefuseIfSampleCellarPending();
