#include "foundation/Confirm.h"

#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "platform/DialogService.h"
#include "platform/RtlText.h"

QString ReminderFlags;

using platform::DialogKind;
using platform::DialogRequest;

namespace {

int ask(int number, const QString &text, int buttons)
{
    DialogRequest r;
    r.kind = DialogKind::Confirm;
    r.caption = QString::fromLatin1(kProgramTitle);
    r.number = number;
    r.text = text;
    r.buttons = buttons;
    return platform::Dialogs().Run(r).result;
}

void message(int number, const QString &text, bool error)
{
    DialogRequest r;
    r.kind = DialogKind::Message;
    r.caption = QString::fromLatin1(kProgramTitle);
    r.number = number;
    r.text = text;
    r.error = error;
    platform::Dialogs().Run(r);
}

QString input(const QString &caption, const QString &prompt, const QString &defaultText, bool masked)
{
    DialogRequest r;
    r.kind = DialogKind::Input;
    r.caption = caption.isEmpty() ? QString::fromLatin1(kProgramTitle) : caption;
    r.text = prompt;
    r.editBox = true;
    r.masked = masked;
    r.editText = defaultText;
    const platform::DialogAnswer a = platform::Dialogs().Run(r);
    return a.result == platform::mrOk ? a.text : defaultText;
}

} // namespace

QString ConfirmMessageText(int, const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('&'), QLatin1Char('+'));
    t.replace(QLatin1String("\\n"), QLatin1String("\r\n"), Qt::CaseInsensitive);
    return platform::Trim(t);
}

int ConfirmYesNo(int number, const QString &text, bool withoutCancel)
{
    const QString t = ConfirmMessageText(number, text);
    LogTrace(QStringLiteral("ConfirmYesNo: ") + t);
    return ask(number, t, withoutCancel ? platform::YesNo : platform::YesNoCancel);
}

bool ConfirmOK(int number, const QString &text)
{
    const QString t = ConfirmMessageText(number, text);
    LogTrace(QStringLiteral("ConfirmOK: ") + t);
    const int r = ask(number, t, platform::OkCancel);
    return r == platform::mrOk || r == platform::mrYes;
}

bool ConfirmOKText(const QString &text) { return text.isEmpty() || ConfirmOK(0, text); }

void ConfirmMsg(int number, const QString &text)
{
    const QString t = ConfirmMessageText(number, text);
    LogTrace(QStringLiteral("ConfirmMsg: ") + t);
    message(number, t, false);
}

void ConfirmMsgText(const QString &text) { ConfirmMsg(0, text); }

void ConfirmError(const QString &text)
{
    LogTrace(QStringLiteral("ConfirmError: ") + text);
    message(0, text, true);
}

QString ConfirmInput(const QString &caption, const QString &prompt, const QString &defaultText)
{
    return input(caption, prompt, defaultText, false);
}

QString ConfirmPassword(const QString &caption, const QString &prompt, const QString &defaultText)
{
    return input(caption, prompt, defaultText, true);
}

QString ConfirmCombo(const QString &caption, const QString &prompt, const QStringList &items)
{
    LogTrace(QStringLiteral("ConfirmCombo: ") + prompt);
    DialogRequest r;
    r.kind = DialogKind::Confirm;
    r.caption = caption.isEmpty() ? QString::fromLatin1(kProgramTitle) : caption;
    r.text = prompt;
    r.items = items;
    const platform::DialogAnswer a = platform::Dialogs().Run(r);
    return (a.index >= 0 && a.index < items.size()) ? items.at(a.index) : QString();
}

void ErrorShowMessage(int code, const QString &text)
{
    message(0, text.isEmpty() ? QStringLiteral("Unknown Error ") + QString::number(code) : text, true);
}

bool IOResultOK(int code, const QString &context)
{
    if (code == 0)
        return true;
    LogTraceAndFlush(QStringLiteral(" IOResultOK: ") + QString::number(code) + QStringLiteral(" : ") + context);
    ErrorShowMessage(code, context);
    return false;
}
