/*
 * Checks the functions behind the main window without a real window: busy counters, delayed calls,
 * display and search countdowns, barcodes, links, the status text and the questions asked before
 * changes are lost. Much of their state lies in the shared MainState(), which tests set directly
 * and replace with a fresh TMainState where a table row needs a clean start. What the window or
 * the store would do is supplied through hook functions, and questions are answered from a script
 * that also notes them. No timer runs here: time passes when a test calls MainRunDelayedCalls,
 * once for each tick.
 */
#include "foundation/Main.h"
#include "foundation/Confirm.h"
#include "foundation/IniSettings.h"
#include "foundation/TConfirm.h"
#include "platform/UrlOpener.h"
#include "support/RecordingMainWindow.h"
#include "support/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace
{

// Every seam is declared after the object it points to. Members are destroyed in reverse order, so
// a seam lets go before its object disappears, and the order of the declarations must be kept. The
// hooks start out empty and a test fills in the ones it needs, which works after installation
// because the seam holds their address.
class MainTest : public ::testing::Test
{
protected:
    TraceCapture trace;
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scoped{&dialogs};
    TMainHooks hooks;
    TMainHooksSeam::Scoped scopedHooks{&hooks};
    TMainStoreQueries store;
    TMainStoreSeam::Scoped scopedStore{&store};
};

TEST_F(MainTest, BusyCountersNeverGoBelowZero)
{
    int counter = 0;
    // The result tells whether the caller is the first holder, but the counter rises either way,
    // so every enter needs its own leave.
    EXPECT_TRUE(MainBusyEnter(counter));
    EXPECT_FALSE(MainBusyEnter(counter));
    EXPECT_EQ(counter, 2);
    EXPECT_FALSE(MainBusyNotNested(counter));
    MainBusyLeave(counter);
    EXPECT_TRUE(MainBusyNotNested(counter));
    MainBusyLeave(counter);
    // One leave too many must not take the counter to -1, because the next enter would then bring
    // it to 0, as if nobody were busy.
    MainBusyLeave(counter);
    EXPECT_EQ(counter, 0);
    MainBusyEnter(counter);
    MainBusyReset(counter);
    EXPECT_EQ(counter, 0);
}

TEST_F(MainTest, TheBusyGuardLeavesOnEveryWayOut)
{
    int counter = 0;
    try {
        // Both guards count, the one that was told it is not alone included. The exception
        // destroys them in reverse order and takes the counter from 2 through 1 to 0.
        TMainBusyGuard outer(counter);
        EXPECT_TRUE(outer.entered());
        TMainBusyGuard inner(counter);
        EXPECT_FALSE(inner.entered()) << "a second holder is told it is not alone";
        throw std::runtime_error("failed work");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(counter, 0);
}

// Runs the 100 ms timer's delayed-call step and notes which calls ran on which tick.
struct TickLog {
    QStringList ran;
    int tick = 0;
    // The procedure keeps a pointer to this log, so the log must live until the call has run. The
    // tick is read when the call runs, not when it is made.
    TMainProc note(const QString &name)
    {
        return [this, name] { ran.append(name + "@" + QString::number(tick)); };
    }
    void run(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            // The tick is raised before the step, so a call run by the first step is noted with
            // tick 1.
            ++tick;
            MainRunDelayedCalls();
        }
    }
};

// The procedures of the delayed-call table, one function per letter, so that two letters are two
// procedures; they note on the log which tick ran them.
TickLog *g_letterLog = nullptr;
// The log is reached through a global pointer because a plain function can capture nothing. The
// pointer must be set before a call runs.
template <char Letter> void noteLetter()
{
    g_letterLog->ran.append(QString(QLatin1Char(Letter)) + "@" + QString::number(g_letterLog->tick));
}
// A letter missing from the list gives a null procedure, so a letter used in a new table row has
// to be added here too.
TMainProc letterProc(char letter)
{
    const std::pair<char, void (*)()> procs[] = {
        {'p', noteLetter<'p'>}, {'q', noteLetter<'q'>}, {'r', noteLetter<'r'>}, {'s', noteLetter<'s'>},
        {'L', noteLetter<'L'>}, {'G', noteLetter<'G'>}, {'C', noteLetter<'C'>},
    };
    for (const auto &proc : procs)
        if (proc.first == letter) return proc.second;
    return nullptr;
}

TEST_F(MainTest, DelayedCallsRunFromTheirSlots)
{
    struct Call {
        char proc;
        int ticks;
        // 0 asks before the first tick. 11 asks between ticks 11 and 12.
        int askedAfterTick = 0;
    };
    // A call that finds its slot free runs one tick earlier than its count: 2 runs on tick 1 and
    // 10 on tick 9. A call that has to wait runs its full count after the call before it: with p
    // on tick 1, a q of 2 runs on tick 3 and a q of 3 on tick 4. The waiting calls follow one
    // another in the same way, so r with 3 behind that first q runs on tick 6.
    struct Row {
        const char *shows;
        QList<Call> calls;
        QStringList expected;
    };
    // L stands for a panel's layout, G for a graph's drawing and C for a grid click's step.
    const Row rows[] = {
        {"2 ticks run on the next tick", {{'p', 2}}, {"p@1"}},
        {"3 ticks run on the second tick", {{'p', 3}}, {"p@2"}},
        {"a count of 1 never runs", {{'p', 1}}, {}},
        {"the second call waits in slot 2 until slot 1 has been idle a tick", {{'p', 2}, {'q', 2}}, {"p@1", "q@3"}},
        {"a procedure asked twice in a row runs twice: slot 1's call is not replaced",
         {{'p', 2}, {'p', 2}},
         {"p@1", "p@3"}},
        {"a long first call holds the second back", {{'p', 10}, {'q', 2}}, {"p@9", "q@11"}},
        {"asked twice behind slot 1, a procedure runs once", {{'p', 10}, {'q', 2}, {'q', 2}}, {"p@9", "q@11"}},
        {"asked again behind slot 1, a procedure waits its new delay", {{'p', 2}, {'q', 2}, {'q', 3}}, {"p@1", "q@4"}},
        {"a third call of another procedure runs after the second",
         {{'p', 2}, {'q', 2}, {'r', 3}},
         {"p@1", "q@3", "r@6"}},
        {"different procedures behind slot 1 all run, in the order asked",
         {{'p', 10}, {'q', 2}, {'r', 2}, {'s', 2}},
         {"p@9", "q@11", "r@13", "s@15"}},
        {"a procedure asked again while it waits its turn keeps its place",
         {{'p', 10}, {'q', 2}, {'r', 2}, {'r', 3}},
         {"p@9", "q@11", "r@14"}},
        {"a layout, a graph drawing and a layout again: the drawing is kept",
         {{'L', 2}, {'G', 2}, {'L', 2}},
         {"L@1", "G@3", "L@5"}},
        {"a grid click between two layouts still runs",
         {{'L', 2}, {'C', 2}, {'L', 2}, {'L', 2}},
         {"L@1", "C@3", "L@5"}},
        {"a call asked once slot 2's call has run takes slot 2 at once",
         {{'p', 10}, {'q', 2}, {'s', 3, 11}, {'r', 2, 11}},
         {"p@9", "q@11", "s@13", "r@15"}},
        {"slot 1 idle again takes the next call first", {{'p', 2}, {'q', 3}, {'r', 2, 2}}, {"p@1", "r@3", "q@6"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.shows);
        // A count left over from the previous row would move every tick of this one.
        MainState() = TMainState{};
        TickLog log;
        g_letterLog = &log;
        // Finds when the row's last call is asked, because idle slots before that moment prove
        // nothing. A row must hold at least one call, since the result is dereferenced without a
        // check.
        const int lastAsk = std::max_element(row.calls.begin(), row.calls.end(), [](const Call &a, const Call &b) {
                                return a.askedAfterTick < b.askedAfterTick;
                            })->askedAfterTick;
        std::optional<QStringList> ranWhenNothingPending;
        for (int tick = 0; tick < 20; ++tick) {
            // The calls due are asked before the tick runs and in the order of the row, which
            // decides who gets slot 1 and who waits.
            for (const Call &call : row.calls)
                if (call.askedAfterTick == tick) MainRunAfterDelay(call.ticks, letterProc(call.proc));
            log.run(1);
            const bool nothingPending = MainState().Delayed[0].count == 0 && MainState().Delayed[1].count == 0;
            // Keeps what had run at the first moment both slots were idle. Calls waiting behind
            // slot 2 do not show in the two counts, so slot 2 has to be filled again in the very
            // tick in which its call runs.
            if (tick >= lastAsk && nothingPending && !ranWhenNothingPending) ranWhenNothingPending = log.ran;
        }
        EXPECT_EQ(log.ran, row.expected);
        // An optional that was never set equals no list, so this also fails when the slots do not
        // become idle within the 20 ticks.
        EXPECT_EQ(ranWhenNothingPending, row.expected) << "two idle slots mean nothing is left to run";
    }
    // The pointer leads to a log that ended with its loop round.
    g_letterLog = nullptr;
}

TEST_F(MainTest, OneLambdaIsOneProcedureWhateverItCaptured)
{
    TickLog log;
    // Occupies slot 1 up to tick 9, so that both calls below have to wait behind it.
    MainRunAfterDelay(10, [] {});
    MainRunAfterDelay(2, log.note("first"));
    // Both procedures come from the same lambda expression and have the same type, whatever name
    // they hold. The second therefore replaces the first, as if one procedure had been asked
    // twice, and runs at 9 + 2 = 11. The table above uses separate functions for this reason.
    MainRunAfterDelay(2, log.note("second"));
    log.run(15);
    EXPECT_EQ(log.ran, QStringList{"second@11"});
}

TEST_F(MainTest, AnEmptiedSlotRunsNothingAndAFailingCallIsIgnored)
{
    TickLog log;
    g_letterLog = &log;
    // Takes slot 1 and throws on tick 2. If the exception left MainRunDelayedCalls, the test would
    // end there.
    MainRunAfterDelay(3, [] { throw std::runtime_error("delayed failure"); });
    MainRunAfterDelay(2, letterProc('q'));
    MainRunAfterDelay(2, letterProc('r'));
    // A count of 0 without a procedure empties slot 2 and drops the call queued behind it. Slot 1
    // keeps its call.
    MainRunAfterDelay(0, nullptr);
    log.run(10);
    EXPECT_TRUE(log.ran.isEmpty()) << "slot 2 and the call waiting for it were emptied; slot 1's failure went "
                                      "unnoticed";
    EXPECT_EQ(MainState().Delayed[1].count, 0);
    // Ten ticks have passed, so a count of 10 runs on tick 19, and the call behind it on tick 21.
    MainRunAfterDelay(10, letterProc('p'));
    MainRunAfterDelay(2, letterProc('s'));
    log.run(12);
    EXPECT_EQ(log.ran, (QStringList{"p@19", "s@21"})) << "an emptied slot 2 takes the next call";
    g_letterLog = nullptr;
}

TEST_F(MainTest, RunOrDelayWaitsForARunningSearch)
{
    TickLog log;
    // No search hook is installed yet, which counts as no search running: the procedure runs
    // inside the call, before any tick.
    MainRunOrDelay(log.note("now"));
    EXPECT_EQ(log.ran, QStringList{"now@0"});

    bool searching = true;
    hooks.SearchPageSearchRunning = [&searching] { return searching; };
    MainRunOrDelay(log.note("later"));
    // The request does not only wait, it also sets the interrupt flag.
    EXPECT_TRUE(MainState().MainDisplayInterrupt);
    EXPECT_EQ(log.ran.size(), 1);
    // A single tick is enough, so the delay used is the shortest one that still runs.
    log.run(1);
    EXPECT_EQ(log.ran.last(), "later@1");
}

TEST_F(MainTest, DisplayRequestsSetTheCountdown)
{
    struct Row {
        const char *shows;
        void (*request)();
        int pending;
        int commands;
        bool running;
        int expected;
    };
    // "Soon" adds 6 to what is pending, even during a display or a nested command: 0 becomes 6 and
    // 4 becomes 10. "If idle" adds 3, but leaves the count alone while a display runs or a command
    // is nested. "Now" sets the count to 3 whatever it was, so 8 becomes 3, unless a command is
    // nested. A command counter of 1 is the request's own command and does not count as nested.
    const Row rows[] = {
        {"soon, nothing pending", MainRequestDisplaySoon, 0, 0, false, 6},
        {"soon, one pending", MainRequestDisplaySoon, 4, 5, true, 10},
        {"if idle, nothing pending", MainRequestDisplayIfIdle, 0, 1, false, 3},
        {"if idle, one pending", MainRequestDisplayIfIdle, 2, 0, false, 5},
        {"if idle, while a command is nested", MainRequestDisplayIfIdle, 2, 2, false, 2},
        {"if idle, while a display runs", MainRequestDisplayIfIdle, 0, 0, true, 0},
        {"now", MainRequestDisplayNow, 8, 1, false, 3},
        {"now, while a command is nested", MainRequestDisplayNow, 8, 2, false, 8},
        {"cancel", MainCancelTimerDisplay, 8, 0, false, 0},
    };
    for (const Row &row : rows) {
        MainState() = TMainState{};
        MainState().MainPageDisplayCountdown = row.pending;
        MainState().MainCommandCounter = row.commands;
        MainState().MainDisplayRunning = row.running;
        row.request();
        EXPECT_EQ(MainState().MainPageDisplayCountdown, row.expected) << row.shows;
    }
    MainRequestTimerDisplay(4);
    EXPECT_EQ(MainState().MainPageDisplayCountdown, 4);
}

TEST_F(MainTest, SearchRequestsRunNowOrAfterTheDisplay)
{
    int searches = 0;
    hooks.AddWineSearch = [&searches] { ++searches; };
    // A display is pending but not running. The search then runs at once and the pending display
    // is given up, so the count falls to 0.
    MainState().MainPageDisplayCountdown = 5;
    MainDelayedAddWineSearch();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(MainState().MainPageDisplayCountdown, 0);

    MainState().MainDisplayCounter = 1;
    // With a display running, the search may not start inside it. The display is asked to stop and
    // the search follows on the next tick.
    MainState().MainDisplayRunning = true;
    MainDelayedAddWineSearch();
    EXPECT_TRUE(MainState().MainDisplayInterrupt);
    EXPECT_EQ(searches, 1);
    MainRunDelayedCalls();
    EXPECT_EQ(searches, 2);

    MainState() = TMainState{};
    MainDelayedCellarSearch();
    EXPECT_EQ(MainState().MainCellarSearchCountdown, 5);
    MainDelayedCellarSearch();
    // The second request adds 2 to the pending 5 and does not start again from 5.
    EXPECT_EQ(MainState().MainCellarSearchCountdown, 7) << "one already pending";
    MainState().MainCellarSearchCountdown = 0;
    // While the start-up countdown is running the request is dropped, not kept for later.
    MainState().MainStartupCountdown = 3;
    MainDelayedCellarSearch();
    EXPECT_EQ(MainState().MainCellarSearchCountdown, 0) << "not before start-up is over";
}

TEST_F(MainTest, BarcodeCheckDigits)
{
    struct Row {
        QString code;
        bool valid;
    };
    // Counted from the right, the digits before the check digit weigh 3 and 1 in turn, and the
    // check digit fills the sum up to a multiple of ten. For 1234567890128 the sum is 92, so 8 is
    // right and 7 is wrong. For 12345670 it is 60, which gives 0. Counting from the right makes
    // one rule serve 8, 12, 13 and 14 digits. An empty code passes, as there is nothing to check.
    const Row rows[] = {
        {"1234567890128", true},  {"123456789012", true},   {"12345670", true},
        {"1234567890127", false}, {"12345", false},         {"", true},
        {"00012345600012", true}, {"12345678901231", true}, {"12345678901232", false},
        {"12345678", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(MainBarcodeCheckDigitOK(row.code), row.valid) << row.code.toStdString();
}

TEST_F(MainTest, NormalisedBarcodes)
{
    struct Row {
        QString code;
        QString expected;
    };
    // Blanks go, inside the code too, and a lone 0 becomes an empty code. Seven digits get a zero
    // in front, which leaves the check digit 5 valid because the weights are counted from the
    // right. A code with a wrong check digit comes back unchanged: judging it is left to
    // MainBarcodeCheckDigitOK.
    const Row rows[] = {
        {" 0 ", ""},
        {"1234565", "01234565"},
        {"1234567890128", "1234567890128"},
        {"1234 5670", "12345670"},
        {"1234567890127", "1234567890127"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(MainNormaliseBarcode(row.code), row.expected) << row.code.toStdString();
}

TEST_F(MainTest, LinkAndEmailWords)
{
    struct Row {
        const char *shows;
        // Both searches have the same signature, so one table serves links and e-mail addresses.
        QString (*find)(const QString &);
        QString text;
        QString expected;
    };
    // A find is widened to the whole word around it, up to a blank or a line break on either side.
    // That is why "Visit:" stays attached to its link. An address with an @ also needs a point in
    // the text, while a file link does not.
    const Row rows[] = {
        {"a link between blanks", &MainFirstLinkInText, "see www.winery.com/news today", "www.winery.com/news"},
        {"a link inside a word starts at the blank before it", &MainFirstLinkInText, "Visit:www.a.com now",
         "Visit:www.a.com"},
        {"a link ends at a line break", &MainFirstLinkInText, "www.a.com\r\nnext", "www.a.com"},
        {"the earlier of a file and a web link", &MainFirstLinkInText, "file:///tmp/a www.b.com", "file:///tmp/a"},
        {"a web link before a file link", &MainFirstLinkInText, "www.b.com file:///tmp/a", "www.b.com"},
        {"a file link needs no point", &MainFirstLinkInText, "open file:///tmp/notes", "file:///tmp/notes"},
        {"no link", &MainFirstLinkInText, "no link here.", ""},
        {"an e-mail address", &MainFirstEmailInText, "mail cellar@example.com please", "cellar@example.com"},
        {"an @ in a text without a point", &MainFirstEmailInText, "me@home", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.find(row.text), row.expected) << row.shows;
    // The first text holds the file mark among other words, and still only the word from the
    // second text comes back.
    EXPECT_EQ(MainLinkWordInText("my file:// prefix", "x file:///a"), "file:///a");
}

TEST_F(MainTest, WordAtAPosition)
{
    // Counted from 0, "wine" covers 4 to 7, the line break 8 and 9, and the address starts at 15.
    // So 6 and 17 lie inside words, and 99, far behind the end, gives the last word.
    const QString text = "Red wine\r\nfrom www.a.com";
    EXPECT_EQ(MainWordAtPosition(text, 0), "Red");
    EXPECT_EQ(MainWordAtPosition(text, 1), "Red");
    EXPECT_EQ(MainWordAtPosition(text, 6), "wine");
    EXPECT_EQ(MainWordAtPosition(text, 17), "www.a.com");
    EXPECT_EQ(MainWordAtPosition(text, 99), "www.a.com");
    EXPECT_EQ(MainWordAtPosition(QString(), 3), "");
}

TEST_F(MainTest, TheStatusTextIsKeptForTheTimer)
{
    int handOvers = 0;
    hooks.ShowStatusText = [&handOvers] { ++handOvers; };
    // The line break becomes a single blank, so the status fits on one line.
    MainUpdateStatus("Saving\r\ncellar");
    EXPECT_EQ(MainState().PendingStatusText, "Saving cellar");
    EXPECT_EQ(handOvers, 1);
    EXPECT_TRUE(trace.contains("==== Trace >  MainUpdateStatus Saving"));
    MainUpdateStatus("Opening www.winery.com");
    // An ignored text changes nothing: the earlier one stays and the window is not told again.
    EXPECT_EQ(MainState().PendingStatusText, "Saving cellar") << "texts holding an address are ignored";
    EXPECT_EQ(handOvers, 1);
}

TEST_F(MainTest, HooksRunWhenInstalled)
{
    {
        // With no hooks installed these calls have to return without doing anything. The fixture's
        // hooks are back once the block ends, as the calls recorded below show.
        TMainHooksSeam::Scoped none(nullptr);
        MainClearAll();
        MainSavePageChanges();
        MainWaitCursorOn();
        MainWaitCursorOff();
        MainUpdateMenus();
        MainClearCellarPage();
    }

    QStringList calls;
    hooks.ClearAll = [&calls] { calls << "ClearAll"; };
    hooks.UpdateMenus = [&calls] { calls << "UpdateMenus"; };
    MainClearAll();
    MainUpdateMenus();
    // A display counter of 2 means one display inside another.
    MainState().MainDisplayCounter = 2;
    MainUpdateMenus();
    EXPECT_EQ(calls, (QStringList{"ClearAll", "UpdateMenus"})) << "no menu refresh inside a nested display";
}

TEST_F(MainTest, SoundsAreTracedOnlyWhenEnabled)
{
    MainBeep(4, "Y");
    EXPECT_TRUE(trace.contains(">  MainBeep Y"));
    EXPECT_TRUE(trace.contains("<  MainBeep Y"));
    MainState().MainSoundsEnabled = false;
    // A different text is used because the trace still holds the lines of the first beep.
    MainBeep(3, "quiet");
    EXPECT_FALSE(trace.contains("MainBeep quiet"));
}

TEST_F(MainTest, OpenUrlGoesThroughTheCheckedOpener)
{
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Install(&opener);
    int cursor = 0;
    // One hook adds and the other subtracts, so 0 at the end means that each waiting cursor was
    // taken back, for the empty address too.
    hooks.WaitCursorOn = [&cursor] { ++cursor; };
    hooks.WaitCursorOff = [&cursor] { --cursor; };
    MainOpenUrl("WWW.Winery.com/wines");
    MainOpenUrl(QString());
    // The opener is a local object and ASSERT_EQ leaves the test when it fails, so the seam has to
    // let go of it before the first check.
    platform::TOpenerSeam::Install(nullptr);
    ASSERT_EQ(opener.opened.size(), 1);
    // An address without a scheme gets http, and the host is put in lower case.
    EXPECT_EQ(opener.opened.at(0).toString(), "http://www.winery.com/wines");
    EXPECT_EQ(cursor, 0);
}

TEST_F(MainTest, RefusalsShowTheirTexts)
{
    ScopedShownMessages shown;
    bool globalReadOnly = false;
    bool readOnly = false;
    // The functions refer to the local flags, so changing a flag below changes the next answer
    // without new hooks.
    store.IsGlobalReadOnly = [&globalReadOnly] { return globalReadOnly; };
    store.IsReadOnly = [&readOnly] { return readOnly; };

    EXPECT_FALSE(MainRefuseIfReadOnly());
    readOnly = true;
    EXPECT_TRUE(MainRefuseIfReadOnly());
    globalReadOnly = true;
    EXPECT_TRUE(MainRefuseIfGlobalReadOnly());

    // Three calls but two questions: the first call, with both flags off, shows nothing.
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked().at(0).text, "Sorry, This Cellar is Read-Only.\r\n\r\nTo make modifications please "
                                          "clear the Read-only password on the Preferences page");
    EXPECT_EQ(dialogs.asked().at(1).text, "Sorry, Currently operating in Read-Only mode.\r\n\r\nTo make "
                                          "modifications please clear the Read-only password on the Preferences page");
}

TEST_F(MainTest, SampleCellarRefusalNeedsExactlyY)
{
    ScopedShownMessages shown;
    // The settings outlive the fixture, so the old value is kept and put back before ASSERT_EQ
    // could leave the test early.
    const QString saved = IniProgram().CreateSampleCellar;
    IniProgram().CreateSampleCellar = "y";
    EXPECT_FALSE(MainRefuseIfSampleCellarPending());
    IniProgram().CreateSampleCellar = "Y";
    EXPECT_TRUE(MainRefuseIfSampleCellarPending());
    IniProgram().CreateSampleCellar = saved;
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).text, "Please wait until the sample cellar has been created");
}

TEST_F(MainTest, LosingAddWineChangesIsAskedOnlyWhenAWineIsEntered)
{
    int cleared = 0;
    hooks.ClearAll = [&cleared] { ++cleared; };
    struct Row {
        const char *shows;
        int state;
        qint8 vintage;
        int answer;
        bool expected;
        bool asked;
    };
    // Two things must hold before the question comes: the page state says a wine is entered, and
    // the wine has a vintage other than kNoYear. Otherwise the action goes on as if nothing would
    // be lost.
    const Row rows[] = {
        {"nothing entered", 0, 18, platform::mrOk, true, false},
        {"a wine without a vintage counts as nothing", 1, kNoYear, platform::mrOk, true, false},
        {"OK loses the changes", 1, 18, platform::mrOk, true, true},
        {"Cancel keeps them", 1, 18, platform::mrCancel, false, true},
    };
    for (const Row &row : rows) {
        // Rows that ask nothing leave their answer unused. Without clearing, the Cancel row would
        // receive an OK left from an earlier one.
        dialogs.clear();
        cleared = 0;
        dialogs.answer(row.answer);
        MainState().MainAddWinePageState = row.state;
        MainState().MainAddWinePageRecord.WineData.Vintage.iVintage = row.vintage;
        EXPECT_EQ(MainConfirmLoseAddWineChanges("Open a Cellar"), row.expected) << row.shows;
        EXPECT_EQ(dialogs.asked().size(), row.asked ? 1 : 0) << row.shows;
        // The page is cleared after a question answered with OK. Going on without a question
        // clears nothing.
        EXPECT_EQ(cleared, row.asked && row.expected ? 1 : 0) << row.shows;
        if (row.asked && row.expected) {
            EXPECT_EQ(MainState().MainAddWinePageState, 0) << row.shows;
        }
    }
    dialogs.clear();
    dialogs.answer(platform::mrOk);
    // The state has to be set again, as an earlier OK put it back to 0. The vintage of 18 is still
    // there from the last row, so the question is asked.
    MainState().MainAddWinePageState = 1;
    MainConfirmLoseAddWineChanges("Open a Cellar");
    // The action's name is put into the sentence in lower case: "Open a Cellar" becomes "open a
    // cellar".
    EXPECT_EQ(dialogs.asked().at(0).text, "Displayed Wine has not yet been saved!\r\n\r\nDo you want to lose these "
                                          "changes and open a cellar?");
    EXPECT_EQ(dialogs.asked().at(0).buttons, platform::OkCancel);
    EXPECT_EQ(dialogs.asked().at(0).number, 3);
}

TEST_F(MainTest, SavingCellarChangesAsksAgainForANewWinery)
{
    int saved = 0;
    hooks.SavePageChanges = [&saved] { ++saved; };
    struct Row {
        const char *shows;
        int state;
        QString newWinery;
        QList<int> answers;
        bool expected;
        int questions;
        int saves;
    };
    // State 2 stands for an edited page and state 1 for one that is merely shown. The second
    // question comes only after a Yes to the first, and only if the winery differs. Either No lets
    // the action go on without saving, while closing the first question stops it.
    const Row rows[] = {
        {"not edited: no question", 1, "Hill", {}, true, 0, 0},
        {"Yes saves", 2, "Hill", {platform::mrYes}, true, 1, 1},
        {"No goes on without saving", 2, "Hill", {platform::mrNo}, true, 1, 0},
        {"a closed question stops", 2, "Hill", {platform::mrCancel}, false, 1, 0},
        {"a new winery is confirmed again", 2, "Dale", {platform::mrYes, platform::mrYes}, true, 2, 1},
        {"and the second answer counts", 2, "Dale", {platform::mrYes, platform::mrNo}, true, 2, 0},
    };
    for (const Row &row : rows) {
        dialogs.clear();
        saved = 0;
        for (int a : row.answers)
            dialogs.answer(a);
        MainState().MainCellarPageState = row.state;
        // The shown record holds the old winery and the page record the edited one. Both are set
        // again for every row, because a row that goes on changes the shown record.
        MainState().MainCellarShownRecord.WineData.Text.sWinery = "Hill";
        MainState().MainCellarPageRecord.WineData.Text.sWinery = row.newWinery;
        EXPECT_EQ(MainConfirmSaveCellarChanges("Sort the Cellar"), row.expected) << row.shows;
        EXPECT_EQ(dialogs.asked().size(), row.questions) << row.shows;
        EXPECT_EQ(saved, row.saves) << row.shows;
        EXPECT_EQ(MainState().MainCellarShownRecord.WineData.Text.sWinery,
                  row.expected ? row.newWinery : QString("Hill"))
            << row.shows << ": the shown record follows the edited one when the action may go on";
    }
    EXPECT_EQ(dialogs.asked().at(0).text, "Displayed Wine has not yet been saved!\r\n\r\nDo you want to save these "
                                          "changes before you sort the cellar?");
    EXPECT_EQ(dialogs.asked().at(0).buttons, platform::YesNo);
    // The questions looked at here are those of the last row. It has to be a row that asks twice,
    // or there would be no second entry to read.
    EXPECT_EQ(dialogs.asked().at(1).text, "Do you really want to change the WINERY name from Hill to Dale ?");
    EXPECT_EQ(dialogs.asked().at(1).number, 0);
}

} // namespace
