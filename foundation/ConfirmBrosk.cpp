/*
 * Asks before one bottle is taken out and collects, in the same form, the date and a note for a
 * user note field. The caller fills the input fields, runs ConfirmPopup and reads the result
 * fields; date and note text are preset, so a question answered without a form still hands back
 * the offered date. The note and its target field live in the program settings and are offered
 * again at the next call.
 */
#include "foundation/ConfirmBrosk.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "platform/DialogService.h"

namespace
{

const QString kAddNoteTo = QStringLiteral("Add Note To ");

void trace(const QString &text)
{
    LogTraceMarked(QStringLiteral(" TConfirmBroskClass ") + text);
}

} // namespace

TConfirmBroskClass::TConfirmBroskClass()
    : ThissFieldName(QStringLiteral("Date Zurodoz")), ThissFieldValue(InitState().TodayText)
{
    trace(QStringLiteral("Create"));
}

bool TConfirmBroskClass::ConfirmPopup()
{
    // References into the settings, so the assignments after the form closes change the stored
    // values directly.
    QString &noteTo = IniProgram().BroskAppendNoteTo;
    QString &noteText = IniProgram().BroskAppendNoteText;
    ThissFieldResult = ThissFieldValue;
    ThissAddNoteResult = noteText;

    trace(QStringLiteral("Prompt"));
    if (!ConfirmDialogsEnabled()) return true;
    const QChar flag = ConfirmReminderFlag(ThisIdPrompt);
    // A remembered flag answers without a form: 'N' and 'y' give true, 'n' gives false.
    if (flag != QLatin1Char('Y')) return flag != QLatin1Char('n');

    TMainBusyGuard busy(ConfirmState().ConfirmBusy);
    if (!busy.entered()) {
        // Taking a bottle out is never confirmed for the user by a dialog that could not be shown.
        trace(QStringLiteral("not shown while another dialog is open - answered Cancel"));
        return false;
    }
    WaitCursorReset();

    platform::DialogRequest form;
    form.caption = QString::fromLatin1(kProgramTitle);
    form.text = ConfirmMessageText(ThisIdPrompt, ThisMsg);
    form.number = ThisIdPrompt;
    form.buttons = ThisButtons == 1 ? platform::OkCancel : platform::OkOnly;
    form.checkBoxText = QStringLiteral("Do not show this reminder again");
    form.fieldName = ThissFieldName;
    form.editText = ThissFieldValue;
    form.items = {kAddNoteTo + InitFieldDecoratedName(QStringLiteral("User Notes 1")),
                  kAddNoteTo + InitFieldDecoratedName(QStringLiteral("User Notes 2"))};
    const QString chosen = kAddNoteTo + InitFieldDecoratedName(noteTo);
    form.itemIndex = int(form.items.indexOf(chosen));
    // A remembered field other than the two offered becomes a third item with index 2, so the
    // stored choice can still be preselected.
    if (form.itemIndex < 0) {
        form.items.append(chosen);
        form.itemIndex = int(form.items.size()) - 1;
    }
    form.memoText = noteText;

    const platform::DialogAnswer answer = platform::RunForm(kMsgForm, form, platform::TNoPayload{}).answer;
    const bool confirmed = answer.result == platform::mrOk || answer.result == platform::mrYes;
    if (ThisIdPrompt != 0 && answer.checked) {
        trace(QStringLiteral("Dont Show Again"));
        ConfirmRememberAnswer(ThisIdPrompt, answer.result);
    }

    // An index outside the list counts as no choice: the target is cleared and the stored note
    // text stays as it was.
    noteTo = (answer.index >= 0 && answer.index < form.items.size()) ? form.items.at(answer.index) : QString();
    if (!noteTo.isEmpty()) {
        // The prefix is cut from a copy, and the settings keep the plain field name instead of the
        // displayed one.
        noteTo = InitFieldPlainUserName(QString(noteTo).remove(kAddNoteTo));
        noteText = answer.memoText;
        ThissAddNoteField = noteTo;
        ThissAddNoteResult = noteText;
    }
    trace(QStringLiteral("AppendNote = ") + ThissAddNoteField);
    ThissFieldResult = answer.text;
    trace(QStringLiteral("FieldValue = ") + ThissFieldResult);
    trace(QStringLiteral("MainEndGuard "));
    return confirmed;
}

QString MsgFormDateText(const QDate &date)
{
    return StrDate(date);
}

QDate MsgFormPickerDate(QString &fieldValue)
{
    // Written back through the reference, so the caller's text and the picker agree on the day.
    if (fieldValue.isEmpty()) fieldValue = InitState().TodayText;
    return platform::SerialToDate(StrToDateTolerant(fieldValue));
}
