#pragma once

#include "platform/DialogService.h"

#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Numbered messages, questions and input boxes; every one goes through the dialog seam.

inline constexpr int kReminderFlagsMinLength = 101;

struct TConfirmState {
    // Reminder flags, one letter per message or prompt number n (letter n counted from 1): 'Y' shown,
    // 'N' not shown, 'y' / 'n' not shown and answered Yes / No. Kept with the settings under "Prompts".
    QString ReminderFlags = QString(kReminderFlagsMinLength, QLatin1Char('Y'));
    // Held while a question or the take-out confirmation is on screen; no second one is shown meanwhile.
    int ConfirmBusy = 0;
    bool dialogsEnabled = true; // off: questions are answered without being shown
    bool checkBoxState = false; // the form's check box when it last closed
    QString inputText;
    QString passwordText;
    bool inputCancelled = false; // the last input box was closed without OK
};
TConfirmState &ConfirmState();

// The letter of a number; 'Y' for 0 and for numbers the text does not reach yet.
QChar ConfirmReminderFlag(int number);
void ConfirmSetReminderFlag(int number, QChar flag);
// Remembers the answer of a dialog whose check box was ticked: OK 'N', Yes 'y', No 'n'; others nothing.
void ConfirmRememberAnswer(int number, int modalResult);

// Whether a number's question is an optional reminder: a question before records or cellars are lost
// is not, so no reminder flag answers it and it offers no box to remember the answer.
bool ConfirmIsOptional(int number);

// The message table's text of a number, backslash-n pairs still in it; empty for numbers without one.
QString ConfirmTableText(int number);

// The switch that answers questions without showing them (barcode scanning turns it off).
bool ConfirmDialogsEnabled();
void ConfirmSetDialogsEnabled(bool enabled);

QString ConfirmMessageText(int number, const QString &text);
int ConfirmAsk(int number, const QString &text, int buttons);
int ConfirmYesNo(int number, const QString &text, bool withoutCancel);
bool ConfirmOK(int number, const QString &text);
bool ConfirmOKText(const QString &text);
void ConfirmMsg(int number, const QString &text);
void ConfirmMsgText(const QString &text);
void ConfirmError(const QString &text);
QString ConfirmInput(const QString &caption, const QString &prompt, const QString &defaultText);
QString ConfirmPassword(const QString &caption, const QString &prompt, const QString &defaultText);
QString ConfirmCombo(const QString &caption, const QString &prompt, const QStringList &items);

// Codes of file and store failures, shown with their text.
inline constexpr int kErrorCannotRead = 311;
inline constexpr int kErrorCannotFind = 314;
inline constexpr int kErrorCannotCreate = 315;
inline constexpr int kErrorCellarFull = 322;
void ErrorShowMessage(int code, const QString &text);
bool IOResultOK(int code, const QString &context);

// The program's own forms behind the dialog seam's confirmation and message kinds; the message form
// also shows the bottle take-out confirmation.
inline constexpr platform::TFormId<platform::TNoPayload> kConfirmForm{"TOKBottomDlg1"};
inline constexpr platform::TFormId<platform::TNoPayload> kMsgForm{"TMsgForm"};

// The general confirmation form for one call, as the dialog seam shows it (list may be null).
platform::DialogRequest ConfirmCreateDialog(int number, const QString &text, int buttons, bool editBox, bool masked,
                                            const QString &fieldName, const QString &editText, const QStringList *list);

// What the confirmation form's controls measure; sizes read from controls are cut to whole pixels.
struct TConfirmFormMetrics {
    QSizeF text; // the message's bounding rectangle in Label1's font, laid out without word wrap
    double label1Top = 0;
    QSizeF fieldName;
    QSizeF comboBox;
    QSizeF editBox;
    QSizeF checkBox;
    QSizeF button{80, 22};
    double buttonLeftX = 16;
    double buttonMiddleX = 136;
    double buttonRightX = 256;
    double panelTopHeight = 20;
    double panelLeftWidth = 81;
    double panelRightWidth = 81;
    double panelButtonsHeight = 50;
};

struct TConfirmFormButton {
    bool visible = false;
    QString caption;
    int result = 0;
    int x = 0;
};

struct TConfirmFormLayout {
    bool label1Visible = false;
    bool fieldNameVisible = false;
    QPoint fieldNamePos;
    bool comboBoxVisible = false;
    QPoint comboBoxPos;
    bool editBoxVisible = false;
    QPoint editBoxPos;
    bool checkBoxVisible = false;
    QPoint checkBoxPos;
    int bodyHeight = 0;
    TConfirmFormButton buttonLeft;
    TConfirmFormButton buttonMiddle;
    TConfirmFormButton buttonRight;
    QSize client;
};

// Lays the confirmation form out from top to bottom for the form ConfirmCreateDialog described.
TConfirmFormLayout ConfirmLayoutDialog(const platform::DialogRequest &form, const TConfirmFormMetrics &metrics);
