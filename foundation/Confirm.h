#pragma once

#include <QString>
#include <QStringList>

// Numbered messages, questions and input boxes; every one goes through the dialog seam.

// The reminder flags: letter n belongs to message or prompt number n (stored as "Prompts").
extern QString ReminderFlags;

QString ConfirmMessageText(int number, const QString &text);
int ConfirmYesNo(int number, const QString &text, bool withoutCancel);
bool ConfirmOK(int number, const QString &text);
bool ConfirmOKText(const QString &text);
void ConfirmMsg(int number, const QString &text);
void ConfirmMsgText(const QString &text);
void ConfirmError(const QString &text);
QString ConfirmInput(const QString &caption, const QString &prompt, const QString &defaultText);
QString ConfirmPassword(const QString &caption, const QString &prompt, const QString &defaultText);
QString ConfirmCombo(const QString &caption, const QString &prompt, const QStringList &items);
void ErrorShowMessage(int code, const QString &text);
bool IOResultOK(int code, const QString &context);
