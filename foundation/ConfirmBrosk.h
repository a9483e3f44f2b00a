#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// The confirmation of taking one bottle out: the question, the date it is taken out, a note to
// append to one of the two user note fields and the optional reminder check box.

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };

class TConfirmBroskClass
{
public:
    TConfirmBroskClass();

    qint32 ThisIdPrompt = 0; // reminder flag; 0 is always shown
    QString ThisMsg;         // the question; empty: message ThisIdPrompt of the table
    TMsgDlgType ThisDlgType = TMsgDlgType::Confirmation;
    qint32 ThisButtons = 0;     // 1 shows Cancel beside OK
    QString ThissFieldName;     // caption of the date field
    QString ThissFieldValue;    // the date offered
    QString ThissFieldResult;   // out: the date as the user left it
    QString ThissAddNoteField;  // out: "User Notes 1", "User Notes 2" or empty
    QString ThissAddNoteResult; // out: the note text

    void Clear() {}
    // True for OK (or Yes); false for Cancel, a closed form, or when it cannot be shown.
    bool ConfirmPopup();
};

// The message form's date handlers: the picker's date as field text, and the picker's date from the
// field's text (an empty field first gets today's date).
QString MsgFormDateText(const QDate &date);
QDate MsgFormPickerDate(QString &fieldValue);
