#pragma once

#include <QString>

class QCheckBox;
class QListWidget;
class QObject;

// Check-box state routines of the text and number utilities. A control is a check box, a tool
// button or a menu action; anything else is left alone and reads as unchecked.

void CheckBoxSetChecked(QObject *control, bool b);
bool CheckBoxIsChecked(QObject *control);
// "Y" or "YES" checks the control, "N", "NO" or "-" unchecks it, any other text leaves it (case of
// a to z ignored); returns "Y" when the control is then checked and enabled, else "N".
QString CheckBoxFromYN(QObject *control, const QString &text);
void CheckBoxSetIsChecked(QCheckBox *box, bool b);
bool CheckBoxGetIsChecked(QCheckBox *box);
// The selected item number; then, when n >= 0, item n is selected.
int ListBoxItemIndex(QListWidget *box, int n);
