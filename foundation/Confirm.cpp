/*
 * Asks questions, shows messages and takes short inputs. A question gets its wording from
 * ConfirmMessageText and then goes to ConfirmAsk, which may answer it from the dialogs switch, a
 * remembered flag or the busy guard before it builds a DialogRequest and runs it. The request is
 * plain data, and ConfirmLayoutDialog works out from measured sizes where its parts go. Reminder
 * flags, the last check box state and the last inputs live in ConfirmState(), so an answer
 * remembered once settles later questions with the same number.
 */
#include "foundation/Confirm.h"

#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"

#include <algorithm>

using platform::DialogAnswer;
using platform::DialogKind;
using platform::DialogRequest;

TConfirmState &ConfirmState()
{
    static platform::TModuleState<TConfirmState> state("Confirm");
    return state.get();
}

namespace
{

// The number is what callers pass and also picks the reminder flag. The texts are raw strings: a
// \n in them is a backslash and a letter until ConfirmMessageText turns it into a line break.
struct MessageEntry {
    int number;
    const char *text;
};

// Numbers missing here have no text of their own: callers that use them supply one.
const MessageEntry kMessages[] = {
    {1,
     R"(Each optional reminder will be shown until you check the box (as shown in the below example) for the respective reminder)"},
    {3, R"(Displayed Wine has not yet been saved!)"},
    {4, R"(Modified Wine in Cellar has not yet been saved!)"},
    {11, R"(CAUTION: Deleted records cannot be recovered!)"},
    {12,
     R"(CAUTION: Deleted records cannot be recovered!\n\nAfter removing entries with zero stock your cellar records will be sorted by the number of bottles in each record)"},
    {13, R"(Press OK to clear this label)"},
    {17,
     R"(CAUTION: You have not set a wine type for this wine!\n\nUnless you do this some graphs and reports will not function correctly.\nClick on one of the bottles in the top left-hand corner to set the wine type)"},
    {19, R"(Press the Brosk Button in the top toolbar (below the menu line) to remove a bottle of wine)"},
    {20,
     R"(CAUTION:\nThis recalculates the value for every wine in your cellar and cannot be undone.\n\nChanges to your most recent wine values are based on inflation and wine maturity.\nYou only need to perform this calculation (at most) once per year.\n\nRecalculate wine values?)"},
    {21, R"(Modified Tags and Rack Locations will be saved when you press OK)"},
    {25, R"(Hint: Clear all fields to see more wines in the report)"},
    {29, R"(Remove the barcode from the tag?)"},
    {34, R"(The number of bottles of this wine was not changed)"},
    {35, R"(Select which bottle(s) to brosk by clicking on them in the Rack Selection view\n\nThen press OK)"},
    {41, R"(Do you want to check if a new version of The Zurodoz Cellar is available on the web?)"},
    {42, R"(A new version of The Zurodoz Cellar is available on the web. Do you want to download it now?)"},
    {43,
     R"(The new version of The Zurodoz Cellar has been downloaded.\n\nThe Zurodoz Cellar has to close to install the updated version.\nYou can restart The Zurodoz Cellar as soon as the installion of the update is complete.\n\nDo you want to close The Zurodoz Cellar and install the new version now?)"},
    {44,
     R"(The Zurodoz Cellar is downloading a new version.\n\nDo you want to abort downloading the latest version and exit?)"},
    {45, R"(This is the latest version of The Zurodoz Cellar)"},
    {46,
     R"(Please help us increase the number of wines listed in the Zurodoz Cellar.\nIn particular we are trying to build a global database of wine barcodes.\n\nPress YES to contribute information by email about wines not already in the Brosk database.\n\nInformation about you or your cellar are never disclosed to anyone.\n\nThank you - your help is appreciated.)"},
    {47,
     R"(Thank you for contributing information about wines not already in the Brosk database.\nYour help is appreciated.\n\nWe will review your information and add it to a future release for Brosk users.)"},
    {48,
     R"(All of your wines are already in the Brosk database or have been previously sent to us.\n\nThank you for checking - your help is appreciated.)"},
    {49,
     R"(Press OK to save the modified Tags and Rack Locations\nPress CANCEL to discard your changes to the Tags and Rack Locations)"},
    {51, R"(Password protection removed.)"},
    {52, R"(Global password protection will be applied when you next open a cellar.)"},
    {53, R"(Password changed.)"},
    {54, R"(Sorry - that was not the current password)"},
    {55,
     R"(Cellar has been opened in read-only mode.\n\nTo make modifications either clear the global Read-only password under Preferences or enter the password when you open the cellar.)"},
    {56, R"(Cellar password protection removed.)"},
    {57, R"(Cellar Read-Only protection will be applied when you next open this cellar.)"},
    {58, R"(Password changed.)"},
    {59, R"(Sorry - that was not the current password)"},
    {60,
     R"(This Cellar has been opened in read-only mode.\n\nTo make modifications re-open the cellar and enter the correct password.)"},
    {61, R"(Cellar Access password protection removed from this cellar.)"},
    {62, R"(Cellar Access password protection applied to this cellar.)"},
    {63, R"(Cellar Access Password changed for this cellar.)"},
    {64, R"(Sorry - that was not the correct access password for this cellar)"},
    {65, R"(You may continue other tasks while retrieving values.)"},
    {66, R"(Vantorel price retrieval paused.)"},
    {67, R"(Vantorel Value update complete.\n\nDo you want to print wines with updated values?)"},
    {70,
     R"(You must create a web cellar account before you can use the Raz Idiriz service\n\nPlease check to see that you have entered your Raz Idiriz username and password correctly then press the LOGIN button\nBoth your Raz Idiriz username and password are case sensitive.)"},
    {71, R"(Raz Idiriz Login Successful.)"},
    {74, R"(A unique SKU has been allocated to every record.)"},
    {75, R"(Inventory file has been written.)"},
    {76, R"(Would you like the new cellar to be available via the internet?)"},
    {77, R"(Please Login or Create a Web-Cellar-Account first.)"},
    {78,
     R"(You can also allocate bottles to empty locations in the rack being displayed by\nclicking on an empty location then dragging over other empty locations in that rack)"},
    {79, R"(Please login or create your Raz Idiriz Account)"},
    {80, R"(You have logged out of your Raz Idiriz Account)"},
    {83, R"(Cellar file format incorrect or empty)"},
    {84, R"(Unable to open the file)"},
    {85, R"(Cannot save - Cellar Sort or Save currently in progress)"},
    {86, R"(Cannot sort - Cellar Sort or Save currently in progress)"},
    {87, R"(Use the menu command "Cellar; ReOpen Cellar" to re-open your previous cellar)"},
    {88, R"(This has been updated to a higher resolution or more recently uploaded image)"},
    {89, R"(List the empty (Available) locations?)"},
};

// The questions asked before records or cellars are deleted or replaced: restoring over the cellar's
// items (5), deleting all its wines (8), deleting a cellar (9), deleting the grid's selection (10), a
// record (11) and the records without stock (12).
constexpr int kQuestionsBeforeLoss[] = {5, 8, 9, 10, 11, 12};

QString programTitle()
{
    return QString::fromLatin1(kProgramTitle);
}

int cut(double value)
{
    return int(value);
}

} // namespace

// The flags are one string with a character per number, number 1 at index 0. 'Y' means ask, 'n'
// means No was remembered, 'y' Yes and 'N' OK. A number beyond the string's end has not been
// answered yet, so it counts as 'Y'.
QChar ConfirmReminderFlag(int number)
{
    if (number <= 0 || number > ConfirmState().ReminderFlags.size()) return QLatin1Char('Y');
    return ConfirmState().ReminderFlags.at(number - 1);
}

void ConfirmSetReminderFlag(int number, QChar flag)
{
    if (number <= 0) return;
    // Grows the string just far enough, with 'Y' for the numbers in between: setting number 4 to
    // 'n' in "Y" first gives "YYYY", then "YYYn". Without this the index below would lie past the
    // end.
    if (ConfirmState().ReminderFlags.size() < number)
        ConfirmState().ReminderFlags = ConfirmState().ReminderFlags.leftJustified(number, QLatin1Char('Y'));
    ConfirmState().ReminderFlags[number - 1] = flag;
}

void ConfirmRememberAnswer(int number, int modalResult)
{
    switch (modalResult) {
    case platform::mrOk:
        ConfirmSetReminderFlag(number, QLatin1Char('N'));
        break;
    case platform::mrYes:
        ConfirmSetReminderFlag(number, QLatin1Char('y'));
        break;
    case platform::mrNo:
        ConfirmSetReminderFlag(number, QLatin1Char('n'));
        break;
    // Cancel or any other result is not remembered, even with the box ticked, so the question will
    // be asked again.
    default:
        break;
    }
}

// Tells which questions may be silenced. Zero stands for a text without a number and so has no
// flag to keep. A new question about deleting or replacing data must be added to
// kQuestionsBeforeLoss; otherwise it can be hidden for good, and ConfirmAsk agrees to it unasked
// while dialogs are off.
bool ConfirmIsOptional(int number)
{
    return number != 0 && std::find(std::begin(kQuestionsBeforeLoss), std::end(kQuestionsBeforeLoss), number) ==
                              std::end(kQuestionsBeforeLoss);
}

QString ConfirmTableText(int number)
{
    // Built at run time because it names the program's own file, which a constant table cannot
    // hold.
    if (number == 40)
        return QStringLiteral("Please check your internet connections and firewall settings to ensure the program \"") +
               UtilProgramFileName() + QStringLiteral("\" can access the internet");
    for (const MessageEntry &m : kMessages) {
        if (m.number == number) return QString::fromUtf8(m.text);
    }
    // An empty result means the number has no text here; the caller has to bring one.
    return QString();
}

bool ConfirmDialogsEnabled()
{
    return ConfirmState().dialogsEnabled;
}

void ConfirmSetDialogsEnabled(bool enabled)
{
    ConfirmState().dialogsEnabled = enabled;
}

// A text given by the caller wins over the table. "Tags & Racks" comes out as "Tags + Racks". A
// converted text holds neither an ampersand nor a \n mark any more, so ConfirmAsk can convert what
// ConfirmYesNo and ConfirmOK already converted without altering it.
QString ConfirmMessageText(int number, const QString &text)
{
    QString t = text.isEmpty() ? ConfirmTableText(number) : text;
    t.replace(QLatin1Char('&'), QLatin1Char('+'));
    // Looks for the two characters backslash and n, not for a real line break; ignoring case lets
    // \N count as well.
    t.replace(QLatin1String("\\n"), QLatin1String("\r\n"), Qt::CaseInsensitive);
    return platform::Trim(t);
}

// Decides in a fixed order: the dialogs switch, the remembered flag, the busy guard, and last the
// user. A question that is not optional gets a yes only from the user; each earlier way out
// refuses it.
int ConfirmAsk(int number, const QString &text, int buttons)
{
    TConfirmState &s = ConfirmState();
    // The refusal has to be an answer the caller expects: No where there is no Cancel button,
    // Cancel for the other button sets.
    const int refused = buttons == platform::YesNo ? platform::mrNo : platform::mrCancel;
    const bool optional = ConfirmIsOptional(number);
    if (!s.dialogsEnabled) {
        // The switch comes before the flag, so with dialogs off an optional question gets Yes even
        // if 'n' is stored for it.
        if (optional) return platform::mrYes;
        LogTrace(QStringLiteral("ConfirmAsk: dialogs off, answered ") + QString::number(refused) +
                 QStringLiteral(" - ") + ConfirmMessageText(number, text));
        return refused;
    }
    // A question that is not optional is treated as 'Y' whatever the flag string holds, so a
    // stored flag cannot silence it.
    const QChar flag = optional ? ConfirmReminderFlag(number) : QLatin1Char('Y');
    // Both 'y' and 'N' end as mrYes, even for a question with OK and Cancel buttons. Callers that
    // offer OK must therefore accept mrYes too, as ConfirmOK does.
    if (flag != QLatin1Char('Y')) return flag == QLatin1Char('n') ? platform::mrNo : platform::mrYes;

    // Taken only now because the answers above need no window and can be given while another
    // dialog is open. The guard lives until the function returns and so covers the whole modal run
    // below.
    TMainBusyGuard busy(ConfirmState().ConfirmBusy);
    if (!busy.entered()) {
        // A timer or handler inside another dialog's modal loop must never get a silent agreement.
        LogTrace(QStringLiteral("ConfirmAsk: not shown while another dialog is open, answered ") +
                 QString::number(refused) + QStringLiteral(" - ") + ConfirmMessageText(number, text));
        return refused;
    }
    const DialogRequest form = ConfirmCreateDialog(number, ConfirmMessageText(number, text), buttons, false, false,
                                                   QString(), QString(), nullptr);
    const DialogAnswer answer = platform::Dialogs().Run(form);
    // Stored for every question shown, but a tick leads to a remembered answer only where the
    // question is optional.
    s.checkBoxState = answer.checked;
    if (optional && s.checkBoxState) ConfirmRememberAnswer(number, answer.result);
    return answer.result;
}

// Gives mrYes, mrNo or mrCancel. Leaving out Cancel also changes what an unasked refusal looks
// like: mrNo instead of mrCancel. The question is logged before it is asked, so the trace has it
// even when no dialog appears.
int ConfirmYesNo(int number, const QString &text, bool withoutCancel)
{
    const QString t = ConfirmMessageText(number, text);
    LogTrace(QStringLiteral("ConfirmYesNo: ") + t);
    return ConfirmAsk(number, t, withoutCancel ? platform::YesNo : platform::YesNoCancel);
}

bool ConfirmOK(int number, const QString &text)
{
    const QString t = ConfirmMessageText(number, text);
    LogTrace(QStringLiteral("ConfirmOK: ") + t);
    const int r = ConfirmAsk(number, t, platform::OkCancel);
    // The button gives mrOk; a remembered OK, or an optional question while dialogs are off, gives
    // mrYes.
    return r == platform::mrOk || r == platform::mrYes;
}

// An empty text counts as agreed and shows nothing, so a caller can pass on a warning that may
// turn out to be empty. Any other text has number 0, which cannot be silenced and is refused while
// dialogs are off.
bool ConfirmOKText(const QString &text)
{
    return text.isEmpty() || ConfirmOK(0, text);
}

void ConfirmMsg(int number, const QString &text)
{
    const QString t = ConfirmMessageText(number, text);
    LogTrace(QStringLiteral("ConfirmMsg: ") + t);
    // replace() changes its string in place and t is const, hence the copy.
    ConfirmObject().ShowMsgAndWait(number, platform::Trim(QString(t).replace(QLatin1Char('&'), QLatin1Char('+'))));
}

void ConfirmMsgText(const QString &text)
{
    ConfirmMsg(0, text);
}

// Does not go through ConfirmMessageText: the text is logged as given, and a \n written as two
// characters is not turned into a line break.
void ConfirmError(const QString &text)
{
    LogTrace(QStringLiteral("ConfirmError: ") + text);
    MainBeep(3, QString());
    ConfirmObject().ShowMsg(platform::Trim(QString(text).replace(QLatin1Char('&'), QLatin1Char('+'))));
}

namespace
{

// A closed or cancelled input box gives back the default: only OK takes the typed text.
QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText, bool masked, QString &kept)
{
    // Refers to inputText or passwordText in the state, so the result stays there after the call.
    // It starts as the default, which is then what every way out but OK returns.
    kept = defaultText;
    DialogRequest form =
        ConfirmCreateDialog(0, prompt, platform::OkOnly, true, masked, QString(), defaultText, nullptr);
    form.caption = caption.isEmpty() ? programTitle() : caption;
    const DialogAnswer answer = platform::Dialogs().Run(form);
    ConfirmState().checkBoxState = answer.checked;
    // The only way to tell a cancelled box from a default accepted unchanged, since both return
    // the same text.
    ConfirmState().inputCancelled = answer.result != platform::mrOk;
    if (answer.result == platform::mrOk) kept = answer.text;
    return kept;
}

} // namespace

QString ConfirmInput(const QString &caption, const QString &prompt, const QString &defaultText)
{
    return inputBox(caption, prompt, defaultText, false, ConfirmState().inputText);
}

QString ConfirmPassword(const QString &caption, const QString &prompt, const QString &defaultText)
{
    return inputBox(caption, prompt, defaultText, true, ConfirmState().passwordText);
}

// Returns the chosen item, or an empty string when the box was closed or nothing was selected. It
// leaves inputCancelled alone, so that flag still speaks of the last input box.
QString ConfirmCombo(const QString &caption, const QString &prompt, const QStringList &items)
{
    LogTrace(QStringLiteral("ConfirmCombo: ") + prompt);
    DialogRequest form = ConfirmCreateDialog(0, prompt, platform::OkOnly, false, false, QString(), QString(), &items);
    form.caption = caption.isEmpty() ? programTitle() : caption;
    const DialogAnswer answer = platform::Dialogs().Run(form);
    ConfirmState().checkBoxState = answer.checked;
    // The index is checked even after OK, because a combo box without a selection reports -1 and
    // at() must not be given that.
    if (answer.result != platform::mrOk || answer.index < 0 || answer.index >= items.size()) return QString();
    return items.at(answer.index);
}

// The code is shown only when there is no text: code 5 with an empty text reads "Unknown Error 5".
void ErrorShowMessage(int code, const QString &text)
{
    ConfirmObject().ShowMsg(text.isEmpty() ? QStringLiteral("Unknown Error ") + QString::number(code) : text);
}

// Passes a result code through as a yes or no, so a caller can test it in place. Zero is success
// and leaves no trace; any other code is logged first and then shown, with the context serving as
// the message.
bool IOResultOK(int code, const QString &context)
{
    if (code == 0) return true;
    LogTraceAndFlush(QStringLiteral(" IOResultOK: ") + QString::number(code) + QStringLiteral(" : ") + context);
    ErrorShowMessage(code, context);
    return false;
}

// Only fills in the request and shows nothing; callers may still change it, as the input and combo
// boxes do with the caption.
DialogRequest ConfirmCreateDialog(int number, const QString &text, int buttons, bool editBox, bool masked,
                                  const QString &fieldName, const QString &editText, const QStringList *list)
{
    DialogRequest form;
    form.kind = DialogKind::Confirm;
    form.formName = QLatin1String(kConfirmForm.name);
    form.caption = programTitle();
    form.text = text;
    form.number = number;
    form.buttons = buttons;
    form.fieldName = fieldName;
    form.editBox = editBox;
    form.masked = masked;
    form.editText = editText;
    // The items are copied, so the request does not depend on the caller's list. No list and an
    // empty list look alike afterwards, and the layout shows no combo box for either.
    if (list) form.items = *list;
    // The text doubles as the switch: left empty, it makes the layout hide the check box. With a
    // single OK button there is no answer to choose, so the wording speaks of the reminder alone.
    if (ConfirmIsOptional(number))
        form.checkBoxText = buttons == platform::OkOnly ? QStringLiteral("Do not show this reminder again")
                                                        : QStringLiteral("Remember my answer and dont remind me again");
    return form;
}

// Stacks the visible parts from top to bottom. y is where the next part starts and w the widest
// part so far. With label1Top 10 and a text 40 high, y starts at 58; an edit box 20 high goes
// there and moves y on to 86. A hidden part takes no room and leaves no gap.
TConfirmFormLayout ConfirmLayoutDialog(const DialogRequest &form, const TConfirmFormMetrics &m)
{
    TConfirmFormLayout l;
    l.label1Visible = !form.text.isEmpty();
    int y = cut(m.label1Top) + cut(m.text.height()) + 8;
    int w = cut(m.text.width());

    l.fieldNameVisible = !form.fieldName.isEmpty();
    if (l.fieldNameVisible) {
        l.fieldNamePos = QPoint(8, y);
        y += cut(m.fieldName.height()) + 8;
        w = std::max(w, cut(m.fieldName.width()));
    }
    l.comboBoxVisible = !form.items.isEmpty();
    if (l.comboBoxVisible) {
        l.comboBoxPos = QPoint(8, y);
        y += cut(m.comboBox.height()) + 8;
        w = std::max(w, cut(m.comboBox.width()));
    }
    l.editBoxVisible = form.editBox;
    if (l.editBoxVisible) {
        l.editBoxPos = QPoint(8, y);
        y += cut(m.editBox.height()) + 8;
        w = std::max(w, cut(m.editBox.width()));
    }
    l.checkBoxVisible = !form.checkBoxText.isEmpty();
    if (l.checkBoxVisible) {
        l.checkBoxPos = QPoint(0, y);
        y += cut(m.checkBox.height()) + 8;
    }
    // Taken before the button and panel sizes come in, so it covers the stacked parts only.
    l.bodyHeight = y;

    const int buttonWidth = cut(m.button.width());
    // All three buttons start hidden at their measured positions. The cases below switch on the
    // ones they need and read x back from here before overwriting the entry.
    l.buttonLeft = {false, QString(), 0, cut(m.buttonLeftX)};
    l.buttonMiddle = {false, QString(), 0, cut(m.buttonMiddleX)};
    l.buttonRight = {false, QString(), 0, cut(m.buttonRightX)};
    switch (form.buttons) {
    case platform::OkOnly:
        // The x of 0 is a placeholder, replaced in the next statement.
        l.buttonMiddle = {true, QStringLiteral("OK"), platform::mrOk, 0};
        // Centred under the body; never pushed off the form's left edge when the body is narrower.
        l.buttonMiddle.x = std::max(0, (w - buttonWidth) / 2);
        // With w 300 and a button 75 wide, OK goes to 112 and w stays 300. With w 60 the centre
        // would be negative, so OK goes to 0 and w grows to 75.
        w = std::max(w, l.buttonMiddle.x + buttonWidth);
        break;
    case platform::OkCancel:
        l.buttonMiddle = {true, QStringLiteral("OK"), platform::mrOk, l.buttonMiddle.x};
        l.buttonRight = {true, QStringLiteral("Cancel"), platform::mrCancel, l.buttonRight.x};
        break;
    case platform::YesNoCancel:
        l.buttonLeft = {true, QStringLiteral("Yes"), platform::mrYes, l.buttonLeft.x};
        l.buttonMiddle = {true, QStringLiteral("No"), platform::mrNo, l.buttonMiddle.x};
        l.buttonRight = {true, QStringLiteral("Cancel"), platform::mrCancel, l.buttonRight.x};
        break;
    // Takes YesNo and any button set not named above.
    default:
        l.buttonLeft = {true, QStringLiteral("Yes"), platform::mrYes, l.buttonLeft.x};
        l.buttonMiddle = {true, QStringLiteral("No"), platform::mrNo, l.buttonMiddle.x};
        // Stays hidden, but carries mrNo instead of mrCancel, as this set has no Cancel.
        l.buttonRight = {false, QString(), platform::mrNo, l.buttonRight.x};
        break;
    }
    // Measured from the right button even where it is hidden, so a Yes/No form is at least as wide
    // as one with Cancel. OkOnly is left out because its width was settled in its own case.
    if (form.buttons != platform::OkOnly) w = std::max(w, l.buttonRight.x + buttonWidth);

    // Adds the margins and the panels around the body: w 300 with side panels of 10 each gives 300
    // + 8 + 10 + 10 + 8 = 336.
    l.client = QSize(w + 8 + cut(m.panelLeftWidth) + cut(m.panelRightWidth) + 8,
                     y + 8 + cut(m.panelTopHeight) + cut(m.panelButtonsHeight) + 8);
    return l;
}
