#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// One set of calls over the three kinds of list controls: the drop-down combo box (a QComboBox that
// cannot be typed into), the combo edit (an editable QComboBox) and the lookup edit. "-nul-" given as
// a new value only reads.

inline constexpr int kComboMaxItems = 501; // a drop-down list shows at most this many entries
inline constexpr int kLookupMaxItems = 11; // entries ComboSetItems puts into a lookup edit
inline const QString kComboNoValue = QStringLiteral("-nul-");
inline const QString kComboTooMany = QStringLiteral("(Too many to show - type a few letters to search)");

QString ComboSetList(QObject *control, const QString &commaText);
// The comma text of a combo's list made only when the combo first needs its items: its drop-down opens,
// it takes the focus (its completer then reads them), the wheel turns it, or a helper here reads or changes
// its items. A list set before then replaces it. Other controls get their list at once. Gives the combo's
// waiting list, which ComboListWaiting asks about (null for other controls).
QObject *ComboSetListLater(QObject *control, std::function<QString()> makeCommaText);
// Whether a waiting list is still to be made: not yet needed, nor replaced by a list set at once.
bool ComboListWaiting(const QObject *waitingList);
QString ComboSelect(QObject *control, const QString &text);
void ComboEnsureItem(QObject *control, const QString &text);
void ComboSetItems(QObject *control, const QStringList &list, bool emptyFirst);
void ComboInsertItem(QObject *control, int index, const QString &text);
int ComboItemIndex(QObject *control, int index);
int ComboIndexOf(QObject *control, const QString &text);
void ComboDeleteItem(QObject *control, int index);
void ComboAddItem(QObject *control, const QString &text);
void ComboDropDown(QObject *control);
void ComboEditSetWidths(QWidget *form);
