#pragma once

#include "platform/DialogService.h"

#include <QString>
#include <QStringList>

// The field-selection dialog: one item of a short list, a field name (or a free text instead), or a
// multi-line default text. A value that begins with "Text:" stands for the free text after it.

inline const QString kFldSelectFreeText = QStringLiteral("Text:");

// What the form shows and how the user left it.
struct TFieldSelectModel {
    QString caption;
    bool cancelShown = true;
    // The free text is edited in sFldText, which takes the combo box's place.
    bool textMode = false;
    // FieldNotesDetails and ButtonClear are shown; the combo box and the frame are not.
    bool notesMode = false;
    // The combo box's list goes through the capped list helper (at most 501 items and the "too many" item).
    bool capList = false;
    QStringList items;
    int itemIndex = -1; // the selected item; -1 when the text typed matches none
    QString freeText;   // sFldText
    QString notes;      // FieldNotesDetails, with real line breaks

    bool operator==(const TFieldSelectModel &) const = default;
};
inline constexpr platform::TFormId<TFieldSelectModel> kDlgFieldSelectForm{"TDlgFieldSelect"};

// The chosen item, or empty after Cancel (or when the text typed is no item of the list).
QString FldSelectPickFromList(const QString &current, const QString &items, const QString &caption, bool cancelShown);
// As above, with each field name shown with its user caption; items that are a free-text value edit the text.
QString FldSelectPickNameOrText(const QString &current, const QString &items, const QString &caption, bool cancelShown);
// As FldSelectPickNameOrText without the "2005" prefixes; a call while one is open gives back current.
QString FldSelectPickField(const QString &current, const QString &items, const QString &caption);
// A multi-line text with its line breaks written as "/n"; the text given back after Cancel.
QString FldSelectEditNotes(const QString &text, const QString &caption);
// The Clear button: empties the memo.
void FldSelectClearNotes(TFieldSelectModel &model);
