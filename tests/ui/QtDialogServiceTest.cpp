/*
 * Runs the program's questions, messages and input forms as real Qt dialogs and checks what the
 * callers get back. A test first hands WhenModal a callback, then calls a function that blocks in
 * a modal dialog; the callback finds the widgets by object name, works them and closes the dialog,
 * and the test compares the result. The order matters, because nothing after the blocking call
 * runs until the dialog is closed. Remembered answers, settings and the shared confirm object are
 * program-wide state, so the tests set what they depend on. The form registry and the file filters
 * are checked without driving a dialog.
 */
#include "platform/widgets/QtDialogService.h"
#include "foundation/Confirm.h"
#include "foundation/ConfirmBrosk.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/TConfirm.h"
#include "support/RecordingMainWindow.h"
#include "support/TraceCapture.h"
#include "ui/ModalDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// Installs the Qt service for one test. TearDown runs before the members are destroyed, so its
// check for a leftover modal dialog is made while the service is still in place.
class QtDialogServiceTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "every dialog was closed"; }

    TraceCapture trace;
    platform::QtDialogService qtDialogs;
    platform::TDialogSeam::Scoped scoped{&qtDialogs};
};

TEST_F(QtDialogServiceTest, AYesNoQuestionRemembersItsAnswer)
{
    // The callback copies what it sees into these variables, so that the checks can follow once
    // the dialog is gone.
    QString title, text, checkText;
    bool rightHidden = false;
    WhenModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        text = Child<QLabel>(dialog, "Label1")->text();
        rightHidden = Child<QPushButton>(dialog, "ButtonRight")->isHidden();
        auto *check = Child<QCheckBox>(dialog, "CheckBox");
        checkText = check->text();
        check->setChecked(true);
        auto *yes = Child<QPushButton>(dialog, "ButtonLeft");
        EXPECT_EQ(yes->text(), "Yes");
        EXPECT_EQ(Child<QPushButton>(dialog, "ButtonMiddle")->text(), "No");
        yes->click();
    });
    // With an empty text, the question shown is the one belonging to prompt 29. The ticked box
    // makes the Yes stick as that prompt's flag, a lower-case y.
    EXPECT_EQ(ConfirmYesNo(29, QString(), true), platform::mrYes);
    EXPECT_EQ(title, "The Zurodoz Cellar");
    EXPECT_EQ(text, "Remove the barcode from the tag?");
    EXPECT_TRUE(rightHidden);
    EXPECT_EQ(checkText, "Remember my answer and dont remind me again");
    EXPECT_EQ(ConfirmReminderFlag(29), QLatin1Char('y'));
}

TEST_F(QtDialogServiceTest, ClosingAQuestionIsCancel)
{
    WhenModal([](QWidget *dialog) { dialog->close(); });
    EXPECT_FALSE(ConfirmOK(0, "Delete the record?"));
}

// Escape or the window's close button is never an agreement, whichever buttons the question has.
TEST_F(QtDialogServiceTest, EscapeOrTheCloseButtonAnswerNeitherOkNorYes)
{
    const std::function<void(QWidget *)> endings[] = {
        [](QWidget *dialog) {
            // The key event is sent straight to the dialog, so the test does not depend on which
            // window has the keyboard focus.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog, &escape);
        },
        [](QWidget *dialog) { dialog->close(); },
    };
    for (const auto &end : endings) {
        // A callback is set up anew before every question. Both endings must give mrCancel rather
        // than No, so that a caller can tell a refusal from a question left unanswered.
        WhenModal(end);
        EXPECT_FALSE(ConfirmOK(12, QString()));
        WhenModal(end);
        EXPECT_EQ(ConfirmYesNo(0, "Also remove it from the web?", true), platform::mrCancel);
        WhenModal(end);
        EXPECT_EQ(ConfirmYesNo(0, "Save the changes?", false), platform::mrCancel);
    }
}

TEST_F(QtDialogServiceTest, TheFormIsSizedByTheLayout)
{
    QSize size;
    QPoint okAt;
    WhenModal([&](QWidget *dialog) {
        // Size and position are read while the dialog is open. The expected width is 336 + 178 =
        // 514.
        size = dialog->size();
        okAt = Child<QPushButton>(dialog, "ButtonMiddle")->pos();
        Child<QPushButton>(dialog, "ButtonMiddle")->click();
    });
    ConfirmOK(0, "Short");
    EXPECT_EQ(okAt, QPoint(136, 15));
    EXPECT_EQ(size.width(), 336 + 178) << "the right button's edge decides the width";
    EXPECT_GE(size.height(), 8 + 86);
}

TEST_F(QtDialogServiceTest, InputBoxesGiveTheTypedTextOnlyOnOK)
{
    WhenModal([](QWidget *dialog) {
        auto *edit = Child<QLineEdit>(dialog, "EditBox");
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), "Cellar 1");
        edit->setText("My Cellar");
        Child<QPushButton>(dialog, "ButtonMiddle")->click();
    });
    EXPECT_EQ(ConfirmInput("New cellar", "Name of the cellar", "Cellar 1"), "My Cellar");

    // Closing gives back the initial text and drops what was typed. A caller therefore cannot tell
    // a cancel from an OK that left the text unchanged.
    WhenModal([](QWidget *dialog) {
        Child<QLineEdit>(dialog, "EditBox")->setText("abandoned");
        dialog->close();
    });
    EXPECT_EQ(ConfirmInput("New cellar", "Name of the cellar", "Cellar 1"), "Cellar 1");

    // Starts as Normal, so the later check passes only if the callback really found a password
    // field.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    WhenModal([&echo](QWidget *dialog) {
        auto *edit = Child<QLineEdit>(dialog, "EditBox");
        echo = edit->echoMode();
        edit->setText("secret");
        Child<QPushButton>(dialog, "ButtonMiddle")->click();
    });
    EXPECT_EQ(ConfirmPassword(QString(), "Password", QString()), "secret");
    EXPECT_EQ(echo, QLineEdit::Password);
}

TEST_F(QtDialogServiceTest, ComboGivesTheChosenItemNotATypedText)
{
    const QStringList items{"Red", "White", "Rose"};
    int shownItems = 0;
    WhenModal([&shownItems](QWidget *dialog) {
        auto *combo = Child<QComboBox>(dialog, "ComboBox");
        shownItems = combo->count();
        combo->setCurrentIndex(1);
        Child<QPushButton>(dialog, "ButtonMiddle")->click();
    });
    EXPECT_EQ(ConfirmCombo("Colour", "Pick one", items), "White");
    EXPECT_EQ(shownItems, 3);

    WhenModal([](QWidget *dialog) {
        auto *combo = Child<QComboBox>(dialog, "ComboBox");
        // Setting the edit text leaves the current index at 0, "Red". The expected result is
        // empty, so a typed text that is not among the items gives neither itself nor the item
        // selected before it.
        combo->setCurrentIndex(0);
        combo->setEditText("Orange");
        Child<QPushButton>(dialog, "ButtonMiddle")->click();
    });
    EXPECT_EQ(ConfirmCombo("Colour", "Pick one", items), "");
}

TEST_F(QtDialogServiceTest, TheMessageFormShowsOnlyItsMessage)
{
    QString message;
    bool fieldsHidden = false;
    WhenModal([&](QWidget *dialog) {
        message = Child<QLabel>(dialog, "sDlgMessage")->text();
        // isHidden() tells whether the widget itself was hidden, whereas isVisible() would also be
        // false because of a hidden parent.
        fieldsHidden = Child<QLineEdit>(dialog, "sDlgFieldValue")->isHidden() &&
                       Child<QComboBox>(dialog, "ComboBoxAppendNote")->isHidden() &&
                       Child<QPushButton>(dialog, "BtnCancel")->isHidden();
        auto *check = Child<QCheckBox>(dialog, "CheckBoxDontShowAgain");
        // The check box moves up to the height of the hidden combo box instead of leaving a gap.
        EXPECT_EQ(check->y(), Child<QComboBox>(dialog, "ComboBoxAppendNote")->y());
        check->setChecked(true);
        Child<QPushButton>(dialog, "BtnOk")->click();
    });
    // The prompt number decides which reminder flag the ticked box changes. It lives in the shared
    // confirm object, so it is put back to 0 at the end for the tests that follow.
    ConfirmObject().iThisPromptId = 45;
    // The doubled backslash passes a backslash and an n as two characters, not a line break. The
    // form shows the pair as a single dot: "Done.saved".
    EXPECT_EQ(ConfirmObject().ShowMsgNow("Done\\nsaved"), platform::mrOk);
    EXPECT_EQ(message, "Done.saved");
    EXPECT_TRUE(fieldsHidden);
    EXPECT_EQ(ConfirmReminderFlag(45), QLatin1Char('N'));
    ConfirmObject().iThisPromptId = 0;
}

TEST_F(QtDialogServiceTest, TheTakeOutFormReturnsDateNoteAndChoice)
{
    // Set before the form opens, because it fills the note choice and the memo from these
    // settings. "User Notes 1" is index 0, and picking index 1 later gives "User Notes 2".
    IniProgram().BroskAppendNoteTo = "User Notes 1";
    IniProgram().BroskAppendNoteText = "Old note";
    TConfirmBroskClass brosk;
    brosk.ThisIdPrompt = 15;
    brosk.ThisMsg = "Brosk one bottle of 2018 Hill Shiraz?";
    brosk.ThisButtons = 1;

    QString fieldName, memoBefore;
    bool cancelShown = false;
    // Starts at -1, which is no item at all, so the later check for 0 cannot pass without the
    // callback.
    int indexAfterKey = -1;
    WhenModal([&](QWidget *dialog) {
        fieldName = Child<QLabel>(dialog, "sDlgFieldname")->text();
        cancelShown = !Child<QPushButton>(dialog, "BtnCancel")->isHidden();
        auto *memo = Child<QPlainTextEdit>(dialog, "sDlgAppendBroskText");
        memoBefore = memo->toPlainText();
        auto *combo = Child<QComboBox>(dialog, "ComboBoxAppendNote");
        // A combo box would normally go from item 0 to item 1 on this key. Only the key is
        // ignored: setCurrentIndex below still changes the choice.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(combo, &down);
        indexAfterKey = combo->currentIndex();
        combo->setCurrentIndex(1);
        memo->setPlainText("New note");
        Child<QDateEdit>(dialog, "DateSelectPicker")->setDate(QDate(2021, 12, 24));
        Child<QPushButton>(dialog, "BtnOk")->click();
    });
    EXPECT_TRUE(brosk.ConfirmPopup());
    EXPECT_EQ(fieldName, "Date Zurodoz");
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(memoBefore, "Old note");
    EXPECT_EQ(indexAfterKey, 0) << "keys never change the note choice";
    EXPECT_EQ(brosk.ThissFieldResult, "24 Dec 2021");
    EXPECT_EQ(brosk.ThissAddNoteField, "User Notes 2");
    EXPECT_EQ(brosk.ThissAddNoteResult, "New note");
}

TEST_F(QtDialogServiceTest, EnteringThePickerWithAnEmptyFieldTakesToday)
{
    TConfirmBroskClass brosk;
    QString field;
    WhenModal([&field](QWidget *dialog) {
        auto *value = Child<QLineEdit>(dialog, "sDlgFieldValue");
        value->clear();
        // The focus event is sent by hand, so the picker reacts even when the window is not
        // active.
        QFocusEvent focus(QEvent::FocusIn);
        QCoreApplication::sendEvent(Child<QDateEdit>(dialog, "DateSelectPicker"), &focus);
        field = value->text();
        dialog->close();
    });
    EXPECT_FALSE(brosk.ConfirmPopup()) << "closed with the window's close box";
    // The expected date is a constant, so this holds only while the program's clock is pinned to 5
    // March 2021.
    EXPECT_EQ(field, "05 Mar 2021");
    // The field is handed back even though the form was not accepted, so callers have to go by the
    // return value of ConfirmPopup().
    EXPECT_EQ(brosk.ThissFieldResult, "05 Mar 2021");
}

TEST_F(QtDialogServiceTest, TheWatchdogClosesAnUnansweredMessage)
{
    ScopedShownMessages shown;
    TConfirmSetTimings(0, 500);
    // No callback is set up here, so nobody answers and the call returns only because the watchdog
    // closes the message. The flag stays Y, unlike the N left when the user ticks the box in the
    // message form.
    ConfirmObject().ShowMsgAndWait(21, QString());
    EXPECT_EQ(ConfirmReminderFlag(21), QLatin1Char('Y'));
    EXPECT_TRUE(trace.contains("TConfirm AntiFreeze CloseModal"));
    EXPECT_TRUE(trace.contains("iModalResult=2"));
}

// A form registered by its identifier is shown with its data model and hands back the edited one; a
// form nobody registered is closed with the model unchanged.
TEST_F(QtDialogServiceTest, ARegisteredFormEditsItsDataModel)
{
    struct TShelfModel {
        QString name;
        int shelves = 0;
    };
    // The identifier carries the model's type along with its name, so RunForm and FormPayload
    // agree on the type without a cast at the call.
    constexpr platform::TFormId<TShelfModel> shelfForm{"TShelfForm"};
    constexpr platform::TFormId<TShelfModel> unknownForm{"TUnknownForm"};
    qtDialogs.RegisterForm(shelfForm, [&](const platform::DialogRequest &request, QWidget *) {
        platform::DialogAnswer answer;
        // FormPayload gives a null pointer when the request holds no such model; the answer then
        // goes back as it was constructed.
        if (const TShelfModel *model = platform::FormPayload(shelfForm, request)) {
            answer.result = platform::mrOk;
            answer.payload = TShelfModel{model->name + " edited", model->shelves + 1};
        }
        return answer;
    });

    const auto edited = platform::RunForm(shelfForm, platform::DialogRequest{}, TShelfModel{"Rack", 4});
    EXPECT_EQ(edited.result(), platform::mrOk);
    EXPECT_EQ(edited.payload.name, "Rack edited");
    EXPECT_EQ(edited.payload.shelves, 5);

    // Nothing is registered under this identifier, so the result is mrCancel and the caller gets
    // its own "Rack" back.
    const auto unknown = platform::RunForm(unknownForm, platform::DialogRequest{}, TShelfModel{"Rack", 4});
    EXPECT_EQ(unknown.result(), platform::mrCancel);
    EXPECT_EQ(unknown.payload.name, "Rack");
}

// The input alternates descriptions and patterns, split by bars; Qt wants each pattern list in
// brackets after its description and the filters joined by ";;". A description keeps its own
// brackets, so "Sounds (*.wav;)" ends up with two pairs. Semicolons between patterns become
// spaces, and an empty filter stays empty.
TEST(QtDialogServiceFilterTest, FiltersBecomeQtFilters)
{
    EXPECT_EQ(platform::QtDialogService::FileFilter("Sounds (*.wav;)|*.wav|All Files (*.*)|*.*"),
              "Sounds (*.wav;) (*.wav);;All Files (*.*) (*.*)");
    EXPECT_EQ(platform::QtDialogService::FileFilter("Cellars|*.clr;*.csv"), "Cellars (*.clr *.csv)");
    EXPECT_EQ(platform::QtDialogService::FileFilter(""), "");
}

} // namespace
