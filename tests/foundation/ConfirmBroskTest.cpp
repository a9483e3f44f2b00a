/*
 * Drives the confirm popup with scripted dialog answers, so no real window is needed. Each case
 * sets the prompt, the remembered note settings and sometimes a reminder flag or busy count, calls
 * ConfirmPopup, then checks the form that was asked for, the results left on the object and what
 * was written back to the settings. The expected dates rely on today being 05 Mar 2021.
 */
#include "foundation/ConfirmBrosk.h"
#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Main.h"
#include "support/TraceCapture.h"

#include <gtest/gtest.h>

namespace
{

class ConfirmBroskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IniProgram().BroskAppendNoteTo = "User Notes 1";
        IniProgram().BroskAppendNoteText = "Drunk with friends";
        brosk.ThisIdPrompt = 15;
        brosk.ThisMsg = "Brosk one bottle of 2018 Hill Shiraz?";
    }

    // Builds the user's reply to the form: the button pressed, the date text, the row picked in
    // the note list counted from 0, the note text and the state of the tick box.
    platform::DialogAnswer answer(int result, const QString &date, int note, const QString &memo, bool checked = false)
    {
        platform::DialogAnswer a;
        a.result = result;
        a.text = date;
        a.index = note;
        a.memoText = memo;
        a.checked = checked;
        return a;
    }

    TraceCapture trace;
    platform::ScriptedDialogs dialogs;
    // Members are built in this order and destroyed in reverse, so the scripted dialogs must stay
    // declared before the scope that holds their address.
    platform::TDialogSeam::Scoped scoped{&dialogs};
    TConfirmBroskClass brosk;
};

TEST_F(ConfirmBroskTest, CreateOffersTodayUnderItsCaption)
{
    EXPECT_EQ(brosk.ThissFieldName, "Date Zurodoz");
    EXPECT_EQ(brosk.ThissFieldValue, "05 Mar 2021");
    EXPECT_EQ(brosk.ThisButtons, 0);
    EXPECT_EQ(brosk.ThisDlgType, TMsgDlgType::Confirmation);
    EXPECT_TRUE(brosk.ThissAddNoteField.isEmpty());
}

TEST_F(ConfirmBroskTest, FlagsAndTheSwitchAnswerWithoutADialog)
{
    struct Row {
        const char *shows;
        char flag;
        bool dialogsOn;
        bool expected;
    };
    // Only a small n means No; a capital N means Yes, as y does. With dialogs switched off the
    // flag is not consulted, so even n gives Yes.
    const Row rows[] = {
        {"n answers No", 'n', true, false},
        {"N answers Yes", 'N', true, true},
        {"y answers Yes", 'y', true, true},
        {"dialogs off answer Yes even for n", 'n', false, true},
    };
    for (const Row &row : rows) {
        // Goes back to the default state so that no row inherits settings from the one before.
        ConfirmState() = TConfirmState{};
        ConfirmSetReminderFlag(15, QLatin1Char(row.flag));
        ConfirmSetDialogsEnabled(row.dialogsOn);
        EXPECT_EQ(brosk.ConfirmPopup(), row.expected) << row.shows;
        EXPECT_EQ(brosk.ThissFieldResult, "05 Mar 2021") << row.shows;
        EXPECT_EQ(brosk.ThissAddNoteResult, "Drunk with friends") << row.shows;
        EXPECT_TRUE(brosk.ThissAddNoteField.isEmpty()) << row.shows;
    }
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_F(ConfirmBroskTest, TheFormShowsQuestionDateAndNoteChoice)
{
    // The answer has to be queued before ConfirmPopup asks for it. Row 1 is the second note field,
    // so User Notes 2 replaces the remembered User Notes 1.
    dialogs.answer(answer(platform::mrOk, "06 Mar 2021", 1, "Birthday"));
    brosk.ThisButtons = 1;
    EXPECT_TRUE(brosk.ConfirmPopup());

    ASSERT_EQ(dialogs.asked().size(), 1);
    const platform::DialogRequest &form = dialogs.asked().at(0);
    EXPECT_EQ(form.kind, platform::DialogKind::Form);
    EXPECT_EQ(form.formName, kMsgForm.name);
    EXPECT_EQ(form.caption, "The Zurodoz Cellar");
    EXPECT_EQ(form.text, "Brosk one bottle of 2018 Hill Shiraz?");
    EXPECT_EQ(form.number, 15);
    EXPECT_EQ(form.buttons, platform::OkCancel);
    EXPECT_EQ(form.fieldName, "Date Zurodoz");
    EXPECT_EQ(form.editText, "05 Mar 2021");
    ASSERT_EQ(form.items.size(), 2);
    EXPECT_TRUE(form.items.at(0).startsWith("Add Note To User Notes 1"));
    EXPECT_TRUE(form.items.at(1).startsWith("Add Note To User Notes 2"));
    EXPECT_EQ(form.itemIndex, 0) << "the note field chosen last";
    EXPECT_EQ(form.memoText, "Drunk with friends");

    EXPECT_EQ(brosk.ThissFieldResult, "06 Mar 2021");
    EXPECT_EQ(brosk.ThissAddNoteField, "User Notes 2");
    EXPECT_EQ(brosk.ThissAddNoteResult, "Birthday");
    EXPECT_EQ(IniProgram().BroskAppendNoteTo, "User Notes 2");
    EXPECT_EQ(IniProgram().BroskAppendNoteText, "Birthday");
    EXPECT_TRUE(trace.contains(" TConfirmBroskClass AppendNote = User Notes 2"));
    EXPECT_TRUE(trace.contains(" TConfirmBroskClass FieldValue = 06 Mar 2021"));
}

TEST_F(ConfirmBroskTest, TheNoteFieldIsRememberedWithoutItsCaption)
{
    // Entries 10 and 11 hold the captions of User Notes 1 and 2. They show up in brackets in the
    // list, but the stored name stays plain, so it can be matched again to preselect row 1.
    QStringList captions(12);
    captions[10] = "Tasting";
    captions[11] = "Cellar Book";
    IniCellar().UserFieldCaptions = captions;
    InitResetFieldNames();
    IniProgram().BroskAppendNoteTo = "User Notes 2";
    dialogs.answer(answer(platform::mrOk, "05 Mar 2021", 1, "Opened for Sam"));
    EXPECT_TRUE(brosk.ConfirmPopup());
    const platform::DialogRequest &form = dialogs.asked().at(0);
    EXPECT_EQ(form.items,
              (QStringList{"Add Note To User Notes 1 (Tasting)", "Add Note To User Notes 2 (Cellar Book)"}));
    EXPECT_EQ(form.itemIndex, 1);
    EXPECT_EQ(brosk.ThissAddNoteField, "User Notes 2");
    EXPECT_EQ(IniProgram().BroskAppendNoteTo, "User Notes 2");
}

TEST_F(ConfirmBroskTest, OKAloneUnlessButtonsIsOne)
{
    dialogs.answer(platform::mrOk);
    brosk.ConfirmPopup();
    EXPECT_EQ(dialogs.asked().at(0).buttons, platform::OkOnly);
}

TEST_F(ConfirmBroskTest, NoNoteFieldChosenAppendsNothingButKeepsTheText)
{
    IniProgram().BroskAppendNoteTo.clear();
    // With no remembered field the list gains a third row with an empty name, which is
    // preselected. Picking it leaves the target field empty, yet the note text is still returned
    // and saved.
    dialogs.answer(answer(platform::mrOk, "05 Mar 2021", 2, "Kept for next time"));
    EXPECT_TRUE(brosk.ConfirmPopup());
    const platform::DialogRequest &form = dialogs.asked().at(0);
    ASSERT_EQ(form.items.size(), 3);
    EXPECT_EQ(form.items.at(2), "Add Note To ");
    EXPECT_EQ(form.itemIndex, 2);
    EXPECT_TRUE(brosk.ThissAddNoteField.isEmpty());
    EXPECT_EQ(brosk.ThissAddNoteResult, "Kept for next time");
    EXPECT_EQ(IniProgram().BroskAppendNoteText, "Kept for next time");
}

TEST_F(ConfirmBroskTest, ClosingTheFormAnswersNoYetKeepsTheChoices)
{
    // The box is ticked here, but Cancel must leave the flag at Y. The date and note choices are
    // still copied out, and the busy count has to return to 0.
    dialogs.answer(answer(platform::mrCancel, "07 Mar 2021", 0, "Changed my mind", true));
    EXPECT_FALSE(brosk.ConfirmPopup());
    EXPECT_EQ(ConfirmReminderFlag(15), QLatin1Char('Y')) << "Cancel stores no reminder";
    EXPECT_EQ(brosk.ThissFieldResult, "07 Mar 2021");
    EXPECT_EQ(brosk.ThissAddNoteField, "User Notes 1");
    EXPECT_EQ(ConfirmState().ConfirmBusy, 0);
}

TEST_F(ConfirmBroskTest, ATickedBoxRemembersOK)
{
    dialogs.answer(answer(platform::mrOk, "05 Mar 2021", 0, "x", true));
    EXPECT_TRUE(brosk.ConfirmPopup());
    // A stored N makes later calls answer Yes without showing the form.
    EXPECT_EQ(ConfirmReminderFlag(15), QLatin1Char('N'));
    EXPECT_TRUE(trace.contains(" TConfirmBroskClass Dont Show Again"));
}

TEST_F(ConfirmBroskTest, NotShownWhileAnotherDialogIsOpenMeansNo)
{
    // Raises the busy count to 1 as an open dialog would. The popup then answers No, falls back to
    // the offered date and text, names no note field and leaves the count at 1, since it belongs
    // to the other dialog.
    MainBusyEnter(ConfirmState().ConfirmBusy);
    EXPECT_FALSE(brosk.ConfirmPopup());
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(brosk.ThissFieldResult, "05 Mar 2021");
    EXPECT_EQ(brosk.ThissAddNoteResult, "Drunk with friends");
    EXPECT_TRUE(brosk.ThissAddNoteField.isEmpty());
    EXPECT_EQ(ConfirmState().ConfirmBusy, 1);
    EXPECT_TRUE(trace.contains("not shown while another dialog is open"));
}

TEST_F(ConfirmBroskTest, ThePickerDateAndTheFieldText)
{
    EXPECT_EQ(MsgFormDateText(QDate(2021, 12, 24)), "24 Dec 2021");
    QString field;
    // The field is passed by reference and filled in when empty; a date already there is parsed
    // instead.
    EXPECT_EQ(MsgFormPickerDate(field), QDate(2021, 3, 5));
    EXPECT_EQ(field, "05 Mar 2021") << "an empty field gets today's date";
    field = "14 Feb 2020";
    EXPECT_EQ(MsgFormPickerDate(field), QDate(2020, 2, 14));
}

} // namespace
