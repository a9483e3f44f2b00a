/*
 * Sets the confirmation object's text and progress fields by hand, calls Tick() in place of a
 * running timer, and checks what reached a recording main window, the scripted dialogs or the
 * trace. The fixture marks the main UI ready and installs hooks that count wait-cursor changes.
 * ShowMsgAndWait takes one of two paths: it leaves its text for a later tick when a tick has been
 * seen, and otherwise shows the message itself. The watchdog test swaps in a dialog service that
 * blocks in an event loop, so that there is a forgotten message to close.
 */
#include "foundation/TConfirm.h"
#include "foundation/Confirm.h"
#include "foundation/Main.h"
#include "support/RecordingMainWindow.h"
#include "support/TraceCapture.h"

#include <QEventLoop>
#include <gtest/gtest.h>

namespace
{

// Member order matters. Each seam guard is declared after the object it points to, so it is
// destroyed first and the seam does not outlive its target. The hooks are installed by pointer,
// which is why SetUp and single tests can still fill in functions afterwards.
class TConfirmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainState().MainUIReady = true;
        hooks.WaitCursorOn = [this] { ++cursorOn; };
        hooks.WaitCursorOff = [this] { ++cursorOff; };
    }

    TraceCapture trace;
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scoped{&dialogs};
    ScopedShownMessages shown;
    RecordingMainWindow &window = shown.window;
    TConfirm &confirm = ConfirmObject();
    int cursorOn = 0;
    int cursorOff = 0;
    TMainHooks hooks;
    TMainHooksSeam::Scoped scopedHooks{&hooks};
};

TEST_F(TConfirmTest, AProgressCaptionShowsAndHidesTheBar)
{
    // The id survives painting and a change of caption; it goes back to 0 when the caption is
    // emptied.
    MainState().MainCurrentProgressId = 3;
    confirm.sThisProgressText = "Sorting";
    confirm.iThisProgressMin = 0;
    confirm.iThisProgressMax = 100;
    confirm.iThisProgressPos = 40;
    confirm.Tick();
    // The caption is painted with a space in front, so the emptied caption at the end arrives as a
    // single space.
    EXPECT_EQ(window.captions, QStringList{" Sorting"});
    EXPECT_TRUE(window.barVisible);
    EXPECT_EQ(cursorOn, 1);
    EXPECT_EQ(window.barValue, 40);
    EXPECT_EQ(MainState().MainCurrentProgressId, 3);

    confirm.sThisProgressText = "Sorting again";
    confirm.Tick();
    EXPECT_EQ(cursorOn, 1) << "a new caption over a shown bar keeps the cursor as it is";

    // An empty caption is the signal that the work is over: one tick hides the bar, resets the id
    // and gives the cursor back.
    confirm.sThisProgressText.clear();
    confirm.Tick();
    EXPECT_FALSE(window.barVisible);
    EXPECT_EQ(MainState().MainCurrentProgressId, 0);
    EXPECT_EQ(cursorOff, 1);
    EXPECT_EQ(window.captions.last(), " ");
}

TEST_F(TConfirmTest, PositionAndRangeArePaintedInsideTheBar)
{
    struct Row {
        const char *shows;
        int min, max, pos;
        double paintedMin, paintedMax, paintedPos;
    };
    // The expected values fit two steps in this order: a position not above the minimum becomes
    // minimum + 1, then a maximum not above that position becomes position + 1. For 7, 7, 3 the
    // position becomes 8 and the maximum 9.
    const Row rows[] = {
        {"a position at the minimum is painted one above it", 10, 50, 10, 10, 50, 11},
        {"a position at the maximum raises the maximum above it", 0, 50, 50, 0, 51, 50},
        {"an empty range gets a maximum above the minimum", 7, 7, 3, 7, 9, 8},
        {"a position inside the range is painted as it is", 0, 30, 12, 0, 30, 12},
    };
    for (const Row &row : rows) {
        // Forgetting the last caption and hiding the bar makes each row a first showing, although
        // the caption text is the same in all of them.
        confirm.sThisPreviousProgressText.clear();
        window.barVisible = false;
        confirm.sThisProgressText = "Importing";
        confirm.iThisProgressMin = row.min;
        confirm.iThisProgressMax = row.max;
        confirm.iThisProgressPos = row.pos;
        confirm.Tick();
        EXPECT_EQ(window.barMin, row.paintedMin) << row.shows;
        EXPECT_EQ(window.barMax, row.paintedMax) << row.shows;
        EXPECT_EQ(window.barValue, row.paintedPos) << row.shows;
    }
}

TEST_F(TConfirmTest, TheStatusLineIsPaintedOnlyWhenItsTextChanges)
{
    // CLEAR is a command word, not a text to show: it is painted as an empty line. The second tick
    // after each change must add nothing to the list.
    confirm.sThisStatusText = "CLEAR";
    confirm.Tick();
    confirm.Tick();
    confirm.sThisStatusText = "Saved";
    confirm.Tick();
    confirm.Tick();
    EXPECT_EQ(window.statusTexts, (QStringList{"", "Saved"}));
}

TEST_F(TConfirmTest, NothingIsPaintedWithoutAMainForm)
{
    // Without a form the tick still reports that it ran, but it keeps the popup text instead of
    // using it up.
    window.hasForm = false;
    confirm.sThisStatusText = "Saved";
    confirm.sThisProgressText = "Sorting";
    confirm.sThisPopupText = "Hello";
    confirm.Tick();
    EXPECT_TRUE(confirm.IsThisTicked);
    EXPECT_TRUE(window.statusTexts.isEmpty());
    EXPECT_TRUE(window.captions.isEmpty());
    EXPECT_EQ(confirm.sThisPopupText, "Hello");
}

TEST_F(TConfirmTest, APendingTextWhosePopupWasNotWantedIsDropped)
{
    confirm.sThisPopupText = "Queued before the timer ran";
    confirm.IsThisPopupWaiting = false;
    confirm.Tick();
    EXPECT_TRUE(confirm.sThisPopupText.isEmpty());
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_F(TConfirmTest, AWaitingMessageTicksItselfWhenTheTimerDoesNot)
{
    dialogs.answer(platform::mrOk);
    // The doubled backslash puts a literal backslash and n into the text, not a line break. The
    // dialog and the status line get a full stop in its place, while the trace keeps the text as
    // it was passed.
    confirm.ShowMsgAndWait(0, "Cellar saved\\nin the Cellars folder");
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).kind, platform::DialogKind::Message);
    EXPECT_EQ(dialogs.asked().at(0).text, "Cellar saved.in the Cellars folder");
    EXPECT_EQ(dialogs.asked().at(0).caption, "The Zurodoz Cellar");
    EXPECT_EQ(dialogs.asked().at(0).checkBoxText, "Do not show this reminder again");
    EXPECT_EQ(MainState().PendingStatusText, "Cellar saved.in the Cellars folder");
    EXPECT_FALSE(confirm.IsThisTicked);
    EXPECT_TRUE(trace.contains("TConfirm.ShowMsgAndWait Cellar saved\\nin the Cellars folder"));
    EXPECT_TRUE(trace.contains("TConfirm not ticked - "));
    EXPECT_TRUE(trace.contains(" TConfirmClass   Back from ShowModal - iModalResult=1"));
    EXPECT_EQ(window.processed, 1) << "the confirmation timer is given its chance first";
}

TEST_F(TConfirmTest, ATickedTimerShowsTheMessageOnItsOwnTick)
{
    // Pretends that a tick has already run, so ShowMsgAndWait returns at once with the popup only
    // marked as waiting.
    confirm.IsThisTicked = true;
    confirm.ShowMsgAndWait(0, "Shown by the timer");
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(confirm.IsThisPopupWaiting);
    confirm.Tick();
    EXPECT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(confirm.sThisPopupText.isEmpty());
}

TEST_F(TConfirmTest, ASilencedReminderChangesNothing)
{
    ConfirmSetReminderFlag(19, QLatin1Char('N'));
    confirm.ShowMsgAndWait(19, QString());
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(MainState().PendingStatusText.isEmpty());
    EXPECT_TRUE(confirm.sThisPopupText.isEmpty());
}

TEST_F(TConfirmTest, MessageOneShowsItsOwnStatusText)
{
    dialogs.answer(platform::mrOk);
    // With an empty text the wording comes from the prompt number, and here the status line
    // differs from the dialog's text.
    confirm.ShowMsgAndWait(1, QString());
    EXPECT_EQ(MainState().PendingStatusText, "All optional reminders will be shown");
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().at(0).text.startsWith("Each optional reminder will be shown"));
}

TEST_F(TConfirmTest, TheMessageFormRemembersATickedBox)
{
    struct Row {
        const char *shows;
        int prompt;
        int result;
        bool checked;
        char expected;
    };
    const Row rows[] = {
        {"OK with the box ticked", 19, platform::mrOk, true, 'N'},
        {"closed by the watchdog (Cancel)", 19, platform::mrCancel, true, 'Y'},
        {"OK without the box", 19, platform::mrOk, false, 'Y'},
    };
    for (const Row &row : rows) {
        // Without a fresh state the N stored by the first row would still be there when the later
        // rows expect Y.
        ConfirmState() = TConfirmState{};
        dialogs.clear();
        dialogs.answer(row.result, QString(), -1, row.checked);
        confirm.ShowMsgAndWait(row.prompt, QString());
        EXPECT_EQ(ConfirmReminderFlag(row.prompt), QLatin1Char(row.expected)) << row.shows;
    }
}

TEST_F(TConfirmTest, ClearStatusEmptiesTheLineOnTheNextTick)
{
    // Carries the pending status text to the field that Tick paints from; ClearStatus itself
    // leaves CLEAR in the pending text.
    hooks.ShowStatusText = [] { ConfirmObject().sThisStatusText = MainState().PendingStatusText; };
    confirm.ClearStatus();
    confirm.Tick();
    EXPECT_EQ(MainState().PendingStatusText, "CLEAR");
    EXPECT_EQ(window.statusTexts, QStringList{""});
}

// A message nobody answers: the service waits until the watchdog closes its form.
class UnansweredMessages : public platform::DialogService
{
public:
    platform::DialogAnswer Run(const platform::DialogRequest &) override
    {
        platform::DialogAnswer a;
        a.result = platform::mrNone;
        // The box counts as ticked, so the flag staying Y shows that the Cancel result, not an
        // empty box, kept the answer from being stored.
        a.checked = true;
        // Points at a local, so it is valid only while Run is on the stack and is reset before the
        // return.
        loop = &a;
        QEventLoop waiting;
        quit = &waiting;
        waiting.exec();
        quit = nullptr;
        loop = nullptr;
        return a;
    }
    bool CloseMessage() override
    {
        // With no message open there is nothing to close. Otherwise the result is set before the
        // event loop is told to quit, so Run returns Cancel once exec() ends.
        if (!quit) return false;
        loop->result = platform::mrCancel;
        quit->quit();
        ++closed;
        return true;
    }
    // Despite its name this is the answer that Run will return; the event loop is the member
    // below.
    platform::DialogAnswer *loop = nullptr;
    QEventLoop *quit = nullptr;
    int closed = 0;
};

TEST_F(TConfirmTest, TheWatchdogClosesAForgottenMessage)
{
    UnansweredMessages nobody;
    platform::TDialogSeam::Scoped away(&nobody);
    TConfirmSetTimings(0, 500);
    // Blocks in the nested event loop until the watchdog calls CloseMessage, so the timings have
    // to be set before it.
    confirm.ShowMsgAndWait(21, QString());
    EXPECT_EQ(nobody.closed, 1);
    EXPECT_EQ(ConfirmReminderFlag(21), QLatin1Char('Y')) << "a closed message stores no answer";
    EXPECT_EQ(TConfirmWatchdogTimeLeft(), 0);
    EXPECT_TRUE(trace.contains("TConfirm AntiFreeze CloseModal"));
    EXPECT_TRUE(trace.contains("iModalResult=2"));
}

} // namespace
