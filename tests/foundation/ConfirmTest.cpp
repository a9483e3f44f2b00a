/*
 * Pins the behaviour of the confirmation and message dialogs without opening a window. The fixture
 * puts a scripted dialog service behind the dialog seam, so a test queues answers, calls a Confirm
 * function, then reads the recorded requests and the value returned. Much of the outcome depends
 * on shared state: one reminder flag per message number, the switch that turns dialogs off, and a
 * busy count that refuses nested questions. Tests that loop over rows therefore reset that state
 * and the script before each row. The layout tests at the end are pure arithmetic on control sizes
 * and need no fixture.
 */
#include "foundation/Confirm.h"
#include "foundation/Main.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "support/RecordingMainWindow.h"
#include "support/TraceCapture.h"

#include <gtest/gtest.h>

using platform::DialogKind;
using platform::ScriptedDialogs;

namespace
{

// The order of the members matters. The scoped object takes the address of dialogs, so dialogs
// must be declared before it. Members are destroyed in reverse order, which means the seam lets go
// of the service before the service itself is gone.
class ConfirmTest : public ::testing::Test
{
protected:
    TraceCapture trace;
    ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scoped{&dialogs};
};

TEST_F(ConfirmTest, MessageNumbersComposeTheirTableTexts)
{
    struct Row {
        const char *shows;
        int number;
        QString text;
        QString expected;
    };
    // A row with an empty text looks its number up in the table; a row with a text of its own
    // ignores the number. The same clean-up is expected of a caller's text: number 0 with "Salt &
    // Pepper\Nnext" gives "Salt + Pepper", CR LF, "next". Numbers without a table entry (0, 2, 90)
    // give an empty string and not an error.
    const Row rows[] = {
        {"a plain table text", 3, {}, "Displayed Wine has not yet been saved!"},
        {"backslash-n pairs become CR LF",
         12,
         {},
         "CAUTION: Deleted records cannot be recovered!\r\n\r\nAfter removing entries with zero stock your cellar "
         "records will be sorted by the number of bottles in each record"},
        {"quotes inside a text are kept",
         87,
         {},
         "Use the menu command \"Cellar; ReOpen Cellar\" to re-open your previous cellar"},
        {"the last number of the table", 89, {}, "List the empty (Available) locations?"},
        {"0 has no text", 0, {}, ""},
        {"2 is not in the table", 2, {}, ""},
        {"90 is past the table", 90, {}, ""},
        {"the caller's text wins over the table", 3, "Own text", "Own text"},
        {"& becomes + and \\N counts as \\n", 0, "Salt & Pepper\\Nnext", "Salt + Pepper\r\nnext"},
        {"blanks and control characters are trimmed", 0, " \t\r\nword\r\n ", "word"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ConfirmMessageText(row.number, row.text), row.expected) << row.shows;
}

TEST_F(ConfirmTest, MessageFortyNamesTheProgramFile)
{
    // The text of number 40 is put together at run time around the name of the running program, so
    // only the fixed words before and after it are compared literally.
    const QString text = ConfirmMessageText(40, QString());
    EXPECT_TRUE(
        text.startsWith("Please check your internet connections and firewall settings to ensure the program \""));
    EXPECT_TRUE(text.endsWith("\"" + UtilProgramFileName() + "\" can access the internet"));
}

TEST_F(ConfirmTest, ReminderFlagsDecideWhetherAQuestionIsShown)
{
    // Upper case 'Y' is the one flag in this table that lets the question through. The scripted
    // answer in each unseen row differs from the expected result, so a result that came from the
    // dialog and not from the flag would fail the row.
    struct Row {
        const char *shows;
        char flag;
        bool dialogsOn;
        int answer;
        int expected;
        bool shown;
    };
    const Row rows[] = {
        {"Y shows the question", 'Y', true, platform::mrNo, platform::mrNo, true},
        {"N answers Yes unseen", 'N', true, platform::mrNo, platform::mrYes, false},
        {"y answers Yes unseen", 'y', true, platform::mrNo, platform::mrYes, false},
        {"n answers No unseen", 'n', true, platform::mrYes, platform::mrNo, false},
        {"dialogs off answer Yes even for n", 'n', false, platform::mrNo, platform::mrYes, false},
        {"dialogs off answer Yes for Y", 'Y', false, platform::mrNo, platform::mrYes, false},
    };
    for (const Row &row : rows) {
        // Flags, the dialogs switch and the busy count live in one global object. Without this
        // reset a flag set by one row would decide the result of the next.
        ConfirmState() = TConfirmState{};
        dialogs.clear();
        dialogs.answer(row.answer);
        ConfirmSetReminderFlag(15, QLatin1Char(row.flag));
        ConfirmSetDialogsEnabled(row.dialogsOn);
        EXPECT_EQ(ConfirmYesNo(15, "Own question", true), row.expected) << row.shows;
        // An unseen question must leave no request behind; checking the result alone could not
        // tell a skipped question from one that was shown and answered the same way.
        EXPECT_EQ(dialogs.asked().size(), row.shown ? 1 : 0) << row.shows;
    }
}

TEST_F(ConfirmTest, ATickedBoxRemembersTheAnswer)
{
    // What a ticked box stores depends on the kind of question. Yes and No keep the answer itself
    // as 'y' or 'n', to be given unseen next time, while OK stores 'N', which hides the question
    // and lets it count as agreed. Cancel stores nothing, so one refusal cannot become a permanent
    // one, and the flag stays at its default 'Y'.
    struct Row {
        const char *shows;
        bool okCancel;
        int answer;
        bool checked;
        char expectedFlag;
    };
    const Row rows[] = {
        {"Yes with the box ticked", false, platform::mrYes, true, 'y'},
        {"No with the box ticked", false, platform::mrNo, true, 'n'},
        {"OK with the box ticked", true, platform::mrOk, true, 'N'},
        {"Cancel stores nothing", true, platform::mrCancel, true, 'Y'},
        {"Yes without the box stores nothing", false, platform::mrYes, false, 'Y'},
    };
    for (const Row &row : rows) {
        ConfirmState() = TConfirmState{};
        dialogs.clear();
        // The last argument is the state of the check box; the empty text and the index -1 stand
        // for an edit box and a list that this form does not have.
        dialogs.answer(row.answer, QString(), -1, row.checked);
        if (row.okCancel)
            ConfirmOK(20, QString());
        else
            ConfirmYesNo(41, QString(), true);
        // The number must be the one used in the call above, 20 for the OK question and 41 for the
        // Yes/No question, since each number has its own flag.
        EXPECT_EQ(ConfirmReminderFlag(row.okCancel ? 20 : 41), QLatin1Char(row.expectedFlag)) << row.shows;
    }
}

TEST_F(ConfirmTest, TheQuestionFormCarriesTextButtonsAndCheckBox)
{
    // The answers are used up in the order they are queued, one for each of the three calls below.
    dialogs.answer(platform::mrYes).answer(platform::mrOk).answer(platform::mrCancel);
    ConfirmYesNo(20, QString(), true);
    ConfirmOK(0, "Delete it?");
    // The last argument chooses the buttons: true, as in the first call, gives Yes and No, while
    // false adds Cancel.
    ConfirmYesNo(0, QString(), false);

    ASSERT_EQ(dialogs.asked().size(), 3);
    const platform::DialogRequest &yesNo = dialogs.asked().at(0);
    EXPECT_EQ(yesNo.kind, DialogKind::Confirm);
    EXPECT_EQ(yesNo.caption, "The Zurodoz Cellar");
    EXPECT_EQ(yesNo.buttons, platform::YesNo);
    EXPECT_EQ(yesNo.number, 20);
    // The text was left empty in the call, so it comes from table entry 20, already with its line
    // breaks converted.
    EXPECT_TRUE(yesNo.text.startsWith("CAUTION:\r\nThis recalculates"));
    EXPECT_EQ(yesNo.checkBoxText, "Remember my answer and dont remind me again");

    const platform::DialogRequest &ok = dialogs.asked().at(1);
    EXPECT_EQ(ok.buttons, platform::OkCancel);
    EXPECT_EQ(ok.text, "Delete it?");
    EXPECT_TRUE(ok.checkBoxText.isEmpty()) << "number 0 has no check box";

    const platform::DialogRequest &empty = dialogs.asked().at(2);
    EXPECT_EQ(empty.buttons, platform::YesNoCancel);
    EXPECT_TRUE(empty.text.isEmpty()) << "number 0 and no text: only the buttons";
}

TEST_F(ConfirmTest, NumberZeroNeverChangesAFlag)
{
    // The whole flag string is compared, not one character, so a write to a neighbouring position
    // would also be noticed. The box is ticked in the answer to give the code every reason to
    // store something.
    const QString before = ConfirmState().ReminderFlags;
    dialogs.answer(platform::mrYes, QString(), -1, true);
    EXPECT_EQ(ConfirmYesNo(0, "Question", true), platform::mrYes);
    EXPECT_EQ(ConfirmState().ReminderFlags, before);
}

TEST_F(ConfirmTest, AQuestionThatCannotBeShownIsNeverAnAgreement)
{
    // When no dialog can be opened, the caller gets the most cautious result its buttons allow:
    // Cancel where there is one, otherwise No. Code that deletes after a Yes or OK therefore does
    // nothing.
    struct Row {
        const char *shows;
        int buttons;
        int expected;
    };
    const Row rows[] = {
        {"OK and Cancel answers Cancel", platform::OkCancel, platform::mrCancel},
        {"Yes and No answers No", platform::YesNo, platform::mrNo},
        {"Yes, No and Cancel answers Cancel", platform::YesNoCancel, platform::mrCancel},
    };
    // Raises the busy count as an open dialog would. Nothing lowers it again here, which is why
    // the check further down expects exactly 1: a refused question must neither add its own entry
    // nor remove the holder's.
    MainBusyEnter(ConfirmState().ConfirmBusy);
    for (const Row &row : rows)
        EXPECT_EQ(ConfirmAsk(11, QString(), row.buttons), row.expected) << row.shows;
    EXPECT_FALSE(ConfirmOK(11, QString()));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(ConfirmState().ConfirmBusy, 1) << "the refused questions leave the holder's count alone";
    EXPECT_TRUE(trace.contains("ConfirmAsk: not shown while another dialog is open"));
}

TEST_F(ConfirmTest, QuestionsBeforeALossAreNeverOptionalReminders)
{
    // These questions protect data, so the flag shortcuts tested above must not apply. A flag of
    // 'N' or 'y', which answers an ordinary question with Yes unseen, still leads to a dialog
    // here. With dialogs switched off the question is not shown, and the result is a refusal where
    // an ordinary question would be agreed to.
    struct Row {
        const char *shows;
        char flag;
        bool dialogsOn;
        int answer;
        bool expected;
        bool shown;
    };
    const Row rows[] = {
        {"hidden reminders still ask, and Cancel refuses", 'N', true, platform::mrCancel, false, true},
        {"a remembered Yes still asks", 'y', true, platform::mrCancel, false, true},
        {"OK agrees", 'N', true, platform::mrOk, true, true},
        {"with dialogs off nothing is deleted unseen", 'N', false, platform::mrOk, false, false},
    };
    // The numbers of the questions that precede a loss. A new message of this kind belongs in this
    // list, so that all four rows are run against it.
    for (const int number : {5, 8, 9, 10, 11, 12}) {
        EXPECT_FALSE(ConfirmIsOptional(number)) << number;
        for (const Row &row : rows) {
            ConfirmState() = TConfirmState{};
            dialogs.clear();
            // Fills positions 1 to 101 with the same flag, so whichever number is asked finds the
            // flag of the row.
            ConfirmState().ReminderFlags = QString(101, QLatin1Char(row.flag));
            ConfirmSetDialogsEnabled(row.dialogsOn);
            // The box is reported as ticked although the form offers none; the flag check at the
            // end of the loop shows that such a tick is ignored for these numbers.
            dialogs.answer(row.answer, QString(), -1, true);
            EXPECT_EQ(ConfirmOK(number, "Delete?"), row.expected) << number << ": " << row.shows;
            // ASSERT and not EXPECT, because the next check reads the first recorded request and
            // would index an empty list if nothing had been asked.
            ASSERT_EQ(dialogs.asked().size(), row.shown ? 1 : 0) << number << ": " << row.shows;
            if (row.shown) {
                EXPECT_TRUE(dialogs.asked().at(0).checkBoxText.isEmpty()) << number;
            }
            EXPECT_EQ(ConfirmReminderFlag(number), QLatin1Char(row.flag)) << "a ticked box remembers nothing";
        }
    }
    EXPECT_TRUE(ConfirmIsOptional(15));
    EXPECT_FALSE(ConfirmIsOptional(0)) << "number 0 is always shown";
}

// Answers the first question by asking a second one, as a timer running in a modal loop would.
class NestedAsker : public platform::DialogService
{
public:
    platform::DialogAnswer Run(const platform::DialogRequest &) override
    {
        // Counted before the inner question is asked. If that question did get through to this
        // service, the count would be 2 on the second entry, the condition would be false, and the
        // recursion would end there instead of running on.
        ++runs;
        if (runs == 1) inner = ConfirmOK(20, QString());
        return platform::DialogAnswer{platform::mrOk, {}, -1, false, {}, {}};
    }
    int runs = 0;
    // Starts as true so that false at the end can only come from the refused inner question.
    bool inner = true;
};

TEST_F(ConfirmTest, AQuestionAskedDuringAnotherIsCancelled)
{
    NestedAsker asker;
    // Takes the place of the fixture's scripted service until the end of the test; the run count
    // of 1 below confirms that the outer question arrived here.
    platform::TDialogSeam::Scoped nested(&asker);
    EXPECT_TRUE(ConfirmOK(11, QString()));
    EXPECT_FALSE(asker.inner);
    EXPECT_EQ(asker.runs, 1);
    // The outer question has to give back its busy entry when it returns. A count left above 0
    // would make every later question be refused.
    EXPECT_EQ(ConfirmState().ConfirmBusy, 0);
}

TEST_F(ConfirmTest, InputBoxesReturnTheTextOnlyWhenConfirmed)
{
    // The second answer carries a text as well as Cancel, to show that what was typed before
    // closing the box is dropped in favour of the default.
    dialogs.answer(platform::mrOk, "typed").answer(platform::mrCancel, "abandoned").answer(platform::mrOk, "secret");
    EXPECT_EQ(ConfirmInput("Caption", "Name?", "default"), "typed");
    EXPECT_EQ(ConfirmInput(QString(), "Name?", "default"), "default") << "closed or cancelled gives the default";
    EXPECT_EQ(ConfirmPassword("Password", "Enter it", QString()), "secret");

    ASSERT_EQ(dialogs.asked().size(), 3);
    const platform::DialogRequest &input = dialogs.asked().at(0);
    EXPECT_EQ(input.caption, "Caption");
    EXPECT_TRUE(input.editBox);
    EXPECT_FALSE(input.masked);
    EXPECT_EQ(input.editText, "default");
    EXPECT_EQ(input.buttons, platform::OkOnly);
    EXPECT_TRUE(input.checkBoxText.isEmpty());
    // The second call passed an empty caption, which is replaced by the program's own title.
    EXPECT_EQ(dialogs.asked().at(1).caption, "The Zurodoz Cellar");
    EXPECT_TRUE(dialogs.asked().at(2).masked);
}

TEST_F(ConfirmTest, ComboGivesTheChosenItemOrNothing)
{
    const QStringList items{"Red", "White", "Rose"};
    // The index decides what is returned, not only the OK button. With three items the valid
    // indexes are 0 to 2: 1 gives "White", while -1 (text typed by hand) and 7 (past the end) both
    // give an empty string, the same as Cancel.
    dialogs.answer(platform::mrOk, "White", 1)
        .answer(platform::mrOk, "Orange", -1)
        .answer(platform::mrCancel, "Rose", 2)
        .answer(platform::mrOk, {}, 7);
    EXPECT_EQ(ConfirmCombo("Colour", "Pick one", items), "White");
    EXPECT_EQ(ConfirmCombo("Colour", "Pick one", items), "") << "a typed text of one's own";
    EXPECT_EQ(ConfirmCombo("Colour", "Pick one", items), "") << "closed";
    EXPECT_EQ(ConfirmCombo("Colour", "Pick one", items), "") << "an index past the list";
    EXPECT_EQ(dialogs.asked().at(0).items, items);
    EXPECT_TRUE(trace.contains("ConfirmCombo: Pick one"));
}

TEST_F(ConfirmTest, AnEmptyTextNeedsNoConfirmation)
{
    // With nothing to ask, the answer is agreement and no dialog opens, so a caller can pass an
    // optional warning without testing it first. The second call shows that a text which is
    // present is really asked.
    EXPECT_TRUE(ConfirmOKText(QString()));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    dialogs.answer(platform::mrCancel);
    EXPECT_FALSE(ConfirmOKText("Sure?"));
}

TEST_F(ConfirmTest, MessagesGoThroughTheStatusObject)
{
    ScopedShownMessages shown;
    dialogs.answer(platform::mrOk).answer(platform::mrOk);
    ConfirmMsg(3, QString());
    // A message differs from a question in how it treats the backslash-n pair: the shown text
    // becomes "Disk + file.failed", with a full stop where a question would get CR LF. The trace
    // keeps the text as the caller passed it.
    ConfirmError("Disk & file\\nfailed");
    // Number 311 comes with no text of its own, so the message falls back to naming the number.
    ErrorShowMessage(311, QString());

    ASSERT_EQ(dialogs.asked().size(), 3);
    EXPECT_EQ(dialogs.asked().at(0).kind, DialogKind::Message);
    EXPECT_EQ(dialogs.asked().at(0).text, "Displayed Wine has not yet been saved!");
    EXPECT_EQ(dialogs.asked().at(0).number, 3);
    EXPECT_EQ(dialogs.asked().at(1).text, "Disk + file.failed");
    EXPECT_EQ(dialogs.asked().at(2).text, "Unknown Error 311");
    EXPECT_TRUE(trace.contains("ConfirmMsg: Displayed Wine has not yet been saved!"));
    EXPECT_TRUE(trace.contains("ConfirmError: Disk & file\\nfailed"));
}

TEST_F(ConfirmTest, ASilencedMessageIsNotShown)
{
    ScopedShownMessages shown;
    // For a message the flag 'N' means drop it entirely: no dialog opens and nothing is left
    // waiting in the status text to appear later.
    ConfirmSetReminderFlag(45, QLatin1Char('N'));
    ConfirmMsg(45, QString());
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(MainState().PendingStatusText.isEmpty());
}

// Messages raised before the window is ready are kept, none held up by the one before, and shown in
// order once it is.
TEST_F(ConfirmTest, MessagesRaisedBeforeTheWindowIsReadyAreShownOnceItIs)
{
    // Makes the script behave like a real screen, on which a message cannot be seen before the
    // main window is ready. The script's default is the opposite, as the next test shows.
    dialogs.setEarlyMessages(false);
    ConfirmMsgText("First");
    ConfirmMsgText("Second");
    EXPECT_TRUE(dialogs.asked().isEmpty()) << "nobody could see them yet";
    // The status text holds only the newest message, so the earlier one must be kept elsewhere;
    // the later checks prove that "First" is not overwritten.
    EXPECT_EQ(MainState().PendingStatusText, "Second");

    RecordingMainWindow window;
    window.hasForm = true;
    platform::TMainWindowSeam::Scoped scopedWindow(&window);
    // A window with a form is not enough. This tick must leave both messages waiting because
    // MainUIReady is still false.
    ConfirmObject().Tick();
    EXPECT_TRUE(dialogs.asked().isEmpty()) << "not before the window is ready";
    MainState().MainUIReady = true;
    // Three ticks for two messages: the extra one shows that a message already displayed does not
    // come back.
    ConfirmObject().Tick();
    ConfirmObject().Tick();
    ConfirmObject().Tick();
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked().at(0).text, "First");
    EXPECT_EQ(dialogs.asked().at(1).text, "Second");
}

TEST_F(ConfirmTest, AScriptSeesMessagesBeforeTheMainWindowRuns)
{
    // No window and no ticks are involved here. Each message reaches the script during the call
    // itself, so command-line or test runs can record it at once.
    ConfirmMsgText("First");
    ConfirmMsgText("Second");
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked().at(1).text, "Second");
    EXPECT_EQ(MainState().PendingStatusText, "Second");
}

TEST_F(ConfirmTest, IOResultOKReportsFailures)
{
    ScopedShownMessages shown;
    // Code 0 means success and stays silent even though a text was passed. Any caller can
    // therefore hand over its error text up front and test just the returned value.
    EXPECT_TRUE(IOResultOK(0, "Reading"));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_FALSE(IOResultOK(5, "Cannot read x.clr"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).text, "Cannot read x.clr");
    EXPECT_TRUE(trace.contains(" IOResultOK: 5 : Cannot read x.clr"));
}

TEST_F(ConfirmTest, FlagsBeyondTheTextAreShownAndGrowItWhenSet)
{
    // Flags are stored as one string counted from 1, so number 1 reads the first character. Number
    // 150 lies past the end and reads as 'Y', meaning shown. Setting number 5 on the string "N"
    // first fills positions 2 to 4 with 'Y', giving "NYYYn".
    ConfirmState().ReminderFlags = "N";
    EXPECT_EQ(ConfirmReminderFlag(1), QLatin1Char('N'));
    EXPECT_EQ(ConfirmReminderFlag(150), QLatin1Char('Y'));
    ConfirmSetReminderFlag(5, QLatin1Char('n'));
    EXPECT_EQ(ConfirmState().ReminderFlags, "NYYYn");
}

// Layout of the confirmation form: every size read from a control is cut to whole pixels.
TEST(ConfirmLayoutTest, LaysTheFormOutFromTopToBottom)
{
    // The text size has fractions on purpose: 200.9 by 34.7 must count as 200 by 34. Rounding up
    // would move everything below the text down by one pixel.
    TConfirmFormMetrics m;
    m.text = QSizeF(200.9, 34.7);
    m.label1Top = 0;
    m.fieldName = QSizeF(90, 17);
    m.comboBox = QSizeF(260, 22);
    m.editBox = QSizeF(240, 22);
    m.checkBox = QSizeF(320, 19);

    platform::DialogRequest input = ConfirmCreateDialog(0, "Name?", platform::OkOnly, true, false, {}, "x", nullptr);
    TConfirmFormLayout l = ConfirmLayoutDialog(input, m);
    EXPECT_TRUE(l.label1Visible);
    EXPECT_FALSE(l.fieldNameVisible);
    EXPECT_FALSE(l.comboBoxVisible);
    EXPECT_TRUE(l.editBoxVisible);
    // The text ends at 34 and a gap of 8 follows, so the edit box starts at 42. Its own 22 pixels
    // and another gap of 8 give the body height of 72.
    EXPECT_EQ(l.editBoxPos, QPoint(8, 42));
    EXPECT_FALSE(l.checkBoxVisible);
    EXPECT_EQ(l.bodyHeight, 72);
    EXPECT_TRUE(l.buttonMiddle.visible);
    EXPECT_EQ(l.buttonMiddle.caption, "OK");
    EXPECT_EQ(l.buttonMiddle.result, platform::mrOk);
    // The edit box is the widest control at 240, wider than the text at 200. With a button width
    // of 80 the left edge is (240 - 80) / 2 = 80.
    EXPECT_EQ(l.buttonMiddle.x, 80) << "centred under the widest control";
    EXPECT_FALSE(l.buttonLeft.visible);
    EXPECT_FALSE(l.buttonRight.visible);
    // The sums are left written out to show the margins: 178 is added to the widest part and 86 to
    // the body height, the same two numbers used in the tests below.
    EXPECT_EQ(l.client, QSize(240 + 8 + 81 + 81 + 8, 72 + 8 + 20 + 50 + 8));

    const QStringList list{"a", "b"};
    platform::DialogRequest all = ConfirmCreateDialog(7, "Text", platform::YesNo, true, true, "Field", {}, &list);
    l = ConfirmLayoutDialog(all, m);
    // With every control present each one starts 8 below the end of the one before: 42 + 17 + 8 =
    // 67, 67 + 22 + 8 = 97, 97 + 22 + 8 = 127, and a body height of 127 + 19 + 8 = 154.
    EXPECT_EQ(l.fieldNamePos, QPoint(8, 42));
    EXPECT_EQ(l.comboBoxPos, QPoint(8, 67));
    EXPECT_EQ(l.editBoxPos, QPoint(8, 97));
    EXPECT_EQ(l.checkBoxPos, QPoint(0, 127));
    EXPECT_EQ(l.bodyHeight, 154);
    EXPECT_EQ(l.buttonLeft.caption, "Yes");
    EXPECT_EQ(l.buttonLeft.result, platform::mrYes);
    EXPECT_EQ(l.buttonMiddle.caption, "No");
    EXPECT_EQ(l.buttonMiddle.result, platform::mrNo);
    EXPECT_FALSE(l.buttonRight.visible);
    // The right button is hidden but still has a result and still takes part in the width: its
    // edge at 336 exceeds the check box at 320, so the form is 336 + 178 wide.
    EXPECT_EQ(l.buttonRight.result, platform::mrNo);
    EXPECT_EQ(l.client.width(), 336 + 178) << "the right button's edge is the widest";
    EXPECT_EQ(all.checkBoxText, "Remember my answer and dont remind me again");
}

TEST(ConfirmLayoutTest, ButtonSetsAndEdgeCases)
{
    struct Row {
        const char *shows;
        int number;
        QString text;
        int buttons;
        QSizeF textSize;
        int middleX;
        int clientWidth;
        int clientHeight;
        QString checkBoxText;
    };
    // The heights are built from a text of 16 plus a gap of 8, which is 24, then 27 for a check
    // box of 19 plus its gap, then the fixed 86. For the narrow OK-only form (30 - 80) / 2 would
    // be negative, so the button is held at 0 and its width of 80 sets the width of the form. Sets
    // with more than one button keep the middle one at 136 whatever the text width.
    const Row rows[] = {
        {"empty text, OK and Cancel: only the buttons", 0, "", platform::OkCancel, {0, 0}, 136, 336 + 178, 8 + 86, ""},
        {"a narrow OK-only form keeps its button on the form",
         0,
         "Hi",
         platform::OkOnly,
         {30, 16},
         0,
         80 + 178,
         24 + 86,
         ""},
        {"OK only with a number offers the reminder box",
         20,
         "Hi",
         platform::OkOnly,
         {400, 16},
         160,
         400 + 178,
         24 + 27 + 86,
         "Do not show this reminder again"},
        {"Yes, No and Cancel keep their design places",
         20,
         "Hi",
         platform::YesNoCancel,
         {100, 16},
         136,
         336 + 178,
         24 + 27 + 86,
         "Remember my answer and dont remind me again"},
        {"a question before a loss offers no reminder box",
         9,
         "Hi",
         platform::OkCancel,
         {100, 16},
         136,
         336 + 178,
         24 + 86,
         ""},
    };
    TConfirmFormMetrics m;
    // Again with fractions, so the expected 27 holds only if 19.9 is cut to 19 before the gap of 8
    // is added.
    m.checkBox = QSizeF(320.6, 19.9);
    for (const Row &row : rows) {
        m.text = row.textSize;
        const platform::DialogRequest form =
            ConfirmCreateDialog(row.number, row.text, row.buttons, false, false, {}, {}, nullptr);
        const TConfirmFormLayout l = ConfirmLayoutDialog(form, m);
        EXPECT_EQ(l.label1Visible, !row.text.isEmpty()) << row.shows;
        EXPECT_EQ(l.buttonMiddle.x, row.middleX) << row.shows;
        EXPECT_EQ(l.client, QSize(row.clientWidth, row.clientHeight)) << row.shows;
        EXPECT_EQ(form.checkBoxText, row.checkBoxText) << row.shows;
    }
}

} // namespace
