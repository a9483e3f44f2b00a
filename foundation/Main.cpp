/*
 * Gives code below the main window a way to reach it and to share its state: calls are forwarded
 * to hooks, and busy counters, countdowns and delayed calls are kept in MainState. Display
 * requests only set a countdown; the 100 ms timer counts it down and does the work, so the numbers
 * set here make sense only together with the thresholds tested in that tick. The confirm and
 * refuse functions are asked before a command goes on: it must stop when a confirm answers false
 * or a refuse answers true.
 */
#include "foundation/Main.h"

#include "foundation/Confirm.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"

TMainState &MainState()
{
    static platform::TModuleState<TMainState> state("Main");
    return state.get();
}

namespace
{

void runHook(const std::function<void()> &hook)
{
    // Calling an empty std::function throws std::bad_function_call, so an unfilled slot has to be
    // tested first.
    if (hook) hook();
}

bool ask(const std::function<bool()> &query)
{
    // An unfilled query counts as no: no search running, cellar writable.
    return query && query();
}

bool isWordEnd(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The word around a 0-based index: back to just after the separator before it, then forward from
// there to just before the next separator.
QString wordAround(const QString &text, qsizetype index)
{
    // An index on a separator gives the word ending just before it: index 2 of "ab cd" moves back
    // to 0 and yields "ab". On the second of two separators the start stays put and the result is
    // empty.
    qsizetype start = index;
    while (start > 0 && !isWordEnd(text.at(start - 1)))
        --start;
    qsizetype end = start;
    while (end < text.size() && !isWordEnd(text.at(end)))
        ++end;
    return text.mid(start, end - start);
}

int digitValue(QChar c)
{
    return c.unicode() - '0';
}

// Two calls are of one procedure when they call the same function or come from the same lambda, whatever
// it captured: what one caller asks again, as opposed to what another caller asks.
bool mainDelayedSameProc(const TMainProc &a, const TMainProc &b)
{
    // Equal target types settle it for lambdas, since each lambda expression has its own type.
    // Plain functions all share one pointer type, so their addresses are compared as well.
    if (!a || !b || a.target_type() != b.target_type()) return false;
    using TPlainProc = void (*)();
    const TPlainProc *plainA = a.target<TPlainProc>();
    return plainA == nullptr || *plainA == *b.target<TPlainProc>();
}

void mainDelayedTakeSlot2(int ticks, TMainProc proc)
{
    // The count goes last: a tick that runs meanwhile sees the slot idle until the call is complete.
    TMainDelayedSlot &slot2 = MainState().Delayed[1];
    slot2.count = 0;
    slot2.proc = std::move(proc);
    slot2.count = ticks;
}

const QString kTwoLineBreaks = QStringLiteral("\r\n\r\n");
const QString kClearReadOnly = QStringLiteral("To make modifications please clear the Read-only password on the "
                                              "Preferences page");

} // namespace

// The counter goes up even when the answer is false, so a refused caller must leave too: a nested
// entry takes 1 to 2, and its leave brings it back to 1.
bool MainBusyEnter(int &counter)
{
    return ++counter == 1;
}

void MainBusyLeave(int &counter)
{
    // Stops at 0, because a leave may follow MainBusyReset. From -1 the next enter would reach 0,
    // not 1, and be refused although nobody holds the counter.
    if (counter > 0) --counter;
}

bool MainBusyNotNested(int counter)
{
    // A count of 1 passes, since the caller may be that holder; 2 means one entry was made inside
    // another.
    return counter < 2;
}

void MainBusyReset(int &counter)
{
    counter = 0;
}

bool MainIsTerminated()
{
    return UtilAppTerminating();
}

void MainUpdateStatus(const QString &text)
{
    // A text with a web address leaves the previous pending status in place.
    if (text.contains(QLatin1String("www."))) return;
    QString t = text;
    // The pair is replaced first, so one line break gives one blank instead of two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    StrDecodeEntities(t);
    MainState().PendingStatusText = t;
    // An empty text clears the status and leaves no trace line.
    if (!text.isEmpty()) LogTraceMarked(QStringLiteral(">  MainUpdateStatus ") + text);
    runHook(MainHooks().ShowStatusText);
}

void MainBeep(int kind, const QString &sound)
{
    if (!MainState().MainSoundsEnabled) return;
    LogTrace(QStringLiteral(">  MainBeep ") + sound);
    UtilBeep(kind, sound);
    LogTrace(QStringLiteral("<  MainBeep ") + sound);
}

// The sound settings hold "Y" or "N", not a file: handed on as they are, they leave only the trace.
void MainBeepBrosk()
{
    MainBeep(4, IniState().IniSoundBrosk);
}

void MainBeepAdd()
{
    MainBeep(4, IniState().IniSoundAdd);
}

void MainDebugTrace(int, const QString &) {}

void MainClearAll()
{
    runHook(MainHooks().ClearAll);
}
void MainSavePageChanges()
{
    runHook(MainHooks().SavePageChanges);
}
void MainWaitCursorOn()
{
    runHook(MainHooks().WaitCursorOn);
}
void MainWaitCursorOff()
{
    runHook(MainHooks().WaitCursorOff);
}
void MainClearCellarPage()
{
    runHook(MainHooks().ClearCellarPage);
}

void MainUpdateMenus()
{
    if (MainBusyNotNested(MainState().MainDisplayCounter)) runHook(MainHooks().UpdateMenus);
}

void MainRequestTimerDisplay(int n)
{
    MainState().MainPageDisplayCountdown = n;
}

// The page display runs on the step from 3 to 2, so 6 runs it on the fourth tick and 10 on the
// eighth. Each repeated request puts it back to 10, which turns a burst of requests into one
// display.
void MainRequestDisplaySoon()
{
    MainState().MainDisplayInterrupt = true;
    MainState().MainPageDisplayCountdown = MainState().MainPageDisplayCountdown > 0 ? 10 : 6;
}

// Ignored while a display runs or commands are nested, and it does not interrupt anything. 3 runs
// on the next tick, 5 on the third.
void MainRequestDisplayIfIdle()
{
    if (MainBusyNotNested(MainState().MainCommandCounter) && !MainState().MainDisplayRunning)
        MainState().MainPageDisplayCountdown = MainState().MainPageDisplayCountdown > 0 ? 5 : 3;
}

// Sets 3 even when a countdown is pending, so a repeated request does not push the display back.
void MainRequestDisplayNow()
{
    if (MainBusyNotNested(MainState().MainCommandCounter) && !MainState().MainDisplayRunning)
        MainState().MainPageDisplayCountdown = 3;
}

void MainCancelTimerDisplay()
{
    MainState().MainPageDisplayCountdown = 0;
}

// A call runs on the tick that brings its count down to 1. With 2 it runs on the first tick that
// serves its slot; the tick after that takes the count to 0 and frees the slot.
void MainRunAfterDelay(int ticks, TMainProc proc)
{
    TMainState &state = MainState();
    TMainDelayedSlot *delayed = state.Delayed;
    if (delayed[0].count == 0) {
        delayed[0].proc = std::move(proc);
        delayed[0].count = ticks;
        return;
    }
    // With slot 1 taken, a count of 0 cancels everything behind it: slot 2 and the waiting calls.
    // The call in slot 1 stays.
    if (ticks <= 0) {
        state.DelayedWaiting.clear();
        mainDelayedTakeSlot2(0, nullptr);
        return;
    }
    // Slot 2's call is still to run while its count is above 1.
    const bool slot2Waits = delayed[1].count > 1;
    if (slot2Waits && mainDelayedSameProc(delayed[1].proc, proc)) {
        mainDelayedTakeSlot2(ticks, std::move(proc));
        return;
    }
    for (TMainDelayedSlot &waiting : state.DelayedWaiting) {
        if (mainDelayedSameProc(waiting.proc, proc)) {
            // Replaced where it stands, so the repeated call keeps its turn in the line.
            waiting = TMainDelayedSlot{ticks, std::move(proc)};
            return;
        }
    }
    // Slot 2 may have run its call (count 1) while others still wait. The new call then joins the
    // back of the line rather than overtaking them.
    if (!slot2Waits && state.DelayedWaiting.empty())
        mainDelayedTakeSlot2(ticks, std::move(proc));
    else
        state.DelayedWaiting.push_back(TMainDelayedSlot{ticks, std::move(proc)});
}

// With no search running the procedure runs at once. Otherwise the search is told to stop and the
// procedure is kept for a later tick; a newer request overwrites the kept one, and the delayed
// lambda reads the store when it runs, so it finds the latest.
void MainRunOrDelay(TMainProc proc)
{
    if (!ask(MainHooks().SearchPageSearchRunning)) {
        if (proc) proc();
        return;
    }
    MainState().MainDisplayInterrupt = true;
    MainState().KeptProc = std::move(proc);
    MainRunAfterDelay(2, [] {
        if (MainState().KeptProc) MainState().KeptProc();
    });
}

// Serves one slot per tick, and slot 2 stands still while slot 1 counts. With 2 in both, the first
// tick runs slot 1's call, the second frees slot 1 and the third runs slot 2's call.
void MainRunDelayedCalls()
{
    TMainState &state = MainState();
    TMainDelayedSlot *delayed = state.Delayed;
    const bool slot1 = delayed[0].count > 0;
    TMainDelayedSlot &slot = slot1 ? delayed[0] : delayed[1];
    if (slot.count <= 0) return;
    --slot.count;
    if (!slot1 && slot.count == 0 && !state.DelayedWaiting.empty()) {
        // Idle now, slot 2 takes the next waiting call; its count starts on the next tick.
        delayed[1] = std::move(state.DelayedWaiting.front());
        state.DelayedWaiting.pop_front();
        return;
    }
    if (slot.count != 1 || !slot.proc) return;
    // A copy runs: the procedure may schedule again and so replace what its slot holds.
    const TMainProc proc = slot.proc;
    try {
        // An exception passing through here would cut off the rest of the timer tick, so it ends
        // here.
        proc();
    } catch (...) {
    }
}

void MainRunAddWineSearch()
{
    MainCancelTimerDisplay();
    runHook(MainHooks().AddWineSearch);
}

void MainDelayedAddWineSearch()
{
    if (MainState().MainDisplayRunning) MainState().MainDisplayInterrupt = true;
    // While a grid display or menu refresh holds the counter, the search is put off to a later
    // tick instead of starting inside it.
    if (MainState().MainDisplayCounter > 0)
        MainRunAfterDelay(2, MainRunAddWineSearch);
    else
        MainRunAddWineSearch();
}

void MainRequestCellarSearch()
{
    // The timer does not reach the cellar search countdown while a page display is pending, so
    // that one is dropped first.
    MainCancelTimerDisplay();
    // The search runs on the step from 3 to 2: 5 means the third tick, 7 the fifth.
    if (MainBusyNotNested(MainState().MainCommandCounter) && MainState().MainStartupCountdown <= 0)
        MainState().MainCellarSearchCountdown = MainState().MainCellarSearchCountdown > 0 ? 7 : 5;
}

void MainDelayedCellarSearch()
{
    MainState().MainDisplayInterrupt = true;
    if (MainState().MainDisplayCounter > 0)
        MainRunAfterDelay(2, MainRequestCellarSearch);
    else
        MainRequestCellarSearch();
}

// Weights 3 and 1 alternate leftwards from the digit before the check digit. For "12345670" the
// sum is 21+6+15+4+9+2+3 = 60, so 10 - 0 gives 10, which stands for check digit 0. An empty code
// passes, as a wine may have none.
bool MainBarcodeCheckDigitOK(const QString &code)
{
    if (code.isEmpty()) return true;
    const qsizetype n = code.size();
    if (n != 8 && n != 12 && n != 13 && n != 14) return false;
    int sum = 0;
    int weight = 3;
    for (qsizetype i = n - 2; i >= 0; --i) {
        sum += digitValue(code.at(i)) * weight;
        weight = weight == 3 ? 1 : 3;
    }
    int check = 10 - sum % 10;
    if (check == 10) check = 0;
    return digitValue(code.at(n - 1)) == check;
}

QString MainNormaliseBarcode(const QString &code)
{
    QString result = QString(code).remove(QLatin1Char(' '));
    if (result == QLatin1String("0")) result.clear();
    // Puts back a lost leading zero: "1234565" fails by its length, while "01234565" passes. This
    // can help codes of 7 or 11 digits only, since a zero in front adds nothing to the sum of a
    // longer code that already failed.
    if (!result.isEmpty() && !MainBarcodeCheckDigitOK(result) && MainBarcodeCheckDigitOK(QLatin1Char('0') + result))
        result.prepend(QLatin1Char('0'));
    return result;
}

QString MainWordAtPosition(const QString &text, int position)
{
    if (text.isEmpty()) return QString();
    // Positions below 1 or past the end are moved to the first or last character.
    const qsizetype index = qBound<qsizetype>(0, qsizetype(position) - 1, text.size() - 1);
    return wordAround(text, index);
}

QString MainLinkWordInText(const QString &prefix, const QString &text)
{
    QString p = prefix;
    // A prefix holding a whole file link is cut to its scheme, so any file link in the text
    // matches. Other prefixes need a dot somewhere in the text, which keeps a lone "@" from
    // counting as an address.
    if (p.contains(QLatin1String("file://")))
        p = QStringLiteral("file://");
    else if (!text.contains(QLatin1Char('.')))
        return QString();
    const qsizetype at = text.indexOf(p);
    return at < 0 ? QString() : wordAround(text, at);
}

QString MainFirstLinkInText(const QString &text)
{
    const QString w = MainLinkWordInText(QStringLiteral("www."), text);
    const QString f = MainLinkWordInText(QStringLiteral("file://"), text);
    // A link that was not found is placed at the end of the text, so the other one wins. With
    // neither found, the empty w is returned.
    const qsizetype wAt = w.isEmpty() ? text.size() : text.indexOf(w);
    const qsizetype fAt = f.isEmpty() ? text.size() : text.indexOf(f);
    return fAt < wAt ? f : w;
}

QString MainFirstEmailInText(const QString &text)
{
    return MainLinkWordInText(QStringLiteral("@"), text);
}

void MainOpenUrl(const QString &text, bool askForFiles)
{
    if (text.isEmpty()) return;
    QString address = text;
    if (platform::LowerAscii(address).startsWith(QLatin1String("www."))) address.prepend(QLatin1String("http://"));
    MainWaitCursorOn();
    UtilShellOpen(address, askForFiles);
    MainWaitCursorOff();
}

bool MainConfirmLoseAddWineChanges(const QString &action)
{
    // Without a vintage nothing counts as entered, so there is nothing to ask about.
    if (MainState().MainAddWinePageState != 1 || MainState().MainAddWinePageRecord.WineData.Vintage.iVintage == kNoYear)
        return true;
    const QString question = ConfirmMessageText(3, QString()) + kTwoLineBreaks +
                             QStringLiteral("Do you want to lose these changes and ") + platform::LowerAscii(action) +
                             QLatin1Char('?');
    if (!ConfirmOK(3, question)) return false;
    MainClearAll();
    MainState().MainAddWinePageState = 0;
    return true;
}

// Yes saves and goes on, no goes on without saving, and any other answer returns false so that the
// caller stops.
bool MainConfirmSaveCellarChanges(const QString &action)
{
    if (MainState().MainCellarPageState == 2) {
        const QString question = ConfirmMessageText(3, QString()) + kTwoLineBreaks +
                                 QStringLiteral("Do you want to save these changes before you ") +
                                 platform::LowerAscii(action) + QLatin1Char('?');
        int answer = ConfirmYesNo(3, question, true);
        const QString &oldWinery = MainState().MainCellarShownRecord.WineData.Text.sWinery;
        const QString &newWinery = MainState().MainCellarPageRecord.WineData.Text.sWinery;
        // A changed winery name needs a second yes. This answer replaces the first, so a no here
        // skips the save of all the changes, not just of the name.
        if (answer == platform::mrYes && oldWinery != newWinery)
            answer = ConfirmYesNo(0,
                                  QStringLiteral("Do you really want to change the WINERY name from ") + oldWinery +
                                      QStringLiteral(" to ") + newWinery + QStringLiteral(" ?"),
                                  true);
        if (answer == platform::mrYes)
            MainSavePageChanges();
        else if (answer != platform::mrNo)
            return false;
    }
    // Also reached when the page was not edited; from here on the page's present content is what
    // later winery names are compared with.
    MainState().MainCellarShownRecord = MainState().MainCellarPageRecord;
    return true;
}

bool MainRefuseIfGlobalReadOnly()
{
    if (!ask(MainStoreQueries().IsGlobalReadOnly)) return false;
    ConfirmMsgText(QStringLiteral("Sorry, Currently operating in Read-Only mode.") + kTwoLineBreaks + kClearReadOnly);
    return true;
}

bool MainRefuseIfReadOnly()
{
    // The wider check comes first and shows its own message, so the user sees one message, not
    // two.
    if (MainRefuseIfGlobalReadOnly()) return true;
    if (!ask(MainStoreQueries().IsReadOnly)) return false;
    ConfirmMsgText(QStringLiteral("Sorry, This Cellar is Read-Only.") + kTwoLineBreaks + kClearReadOnly);
    return true;
}

bool MainRefuseIfSampleCellarPending()
{
    if (IniProgram().CreateSampleCellar != QLatin1String("Y")) return false;
    ConfirmMsgText(QStringLiteral("Please wait until the sample cellar has been created"));
    return true;
}
