/*
 * Gives buttons and menu actions one way to set and read a checked state, with all of it going
 * through checkedState. The remaining functions work directly on check boxes and list boxes and
 * accept a null pointer.
 */
#include "foundation/widgets/CheckBoxHelpers.h"

#include "foundation/StrUtil.h"
#include "platform/RtlText.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QListWidget>

namespace
{

constexpr int kCheck = 1;
constexpr int kUncheck = 2;

// Sets (mode 1 or 2) and reads the checked state of the kinds of control the callers pass.
bool checkedState(QObject *control, int mode)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        if (mode == kCheck || mode == kUncheck) {
            // Qt ignores setChecked on a button that is not checkable, so this has to come first.
            button->setCheckable(true);
            button->setChecked(mode == kCheck);
        }
        return button->isChecked();
    }
    if (auto *action = qobject_cast<QAction *>(control)) {
        if (mode == kCheck || mode == kUncheck) {
            action->setCheckable(true);
            action->setChecked(mode == kCheck);
        }
        return action->isChecked();
    }
    // Null and other kinds of object read as unchecked, and setting them does nothing.
    return false;
}

bool isEnabled(QObject *control)
{
    if (auto *widget = qobject_cast<QWidget *>(control)) return widget->isEnabled();
    if (auto *action = qobject_cast<QAction *>(control)) return action->isEnabled();
    return false;
}

} // namespace

void CheckBoxSetChecked(QObject *control, bool b)
{
    checkedState(control, CheckModeOf(b));
}

bool CheckBoxIsChecked(QObject *control)
{
    return checkedState(control, 0);
}

// Sets the control from the text and returns its resulting state. Unknown or empty text changes
// nothing, so it merely reads. A disabled control gives "N" even when checked.
QString CheckBoxFromYN(QObject *control, const QString &text)
{
    const QString t = platform::UpperAscii(text);
    if (t == QLatin1String("Y") || t == QLatin1String("YES"))
        CheckBoxSetChecked(control, true);
    else if (t == QLatin1String("N") || t == QLatin1String("NO") || t == QLatin1String("-"))
        CheckBoxSetChecked(control, false);
    return (CheckBoxIsChecked(control) && isEnabled(control)) ? QStringLiteral("Y") : QStringLiteral("N");
}

void CheckBoxSetIsChecked(QCheckBox *box, bool b)
{
    if (box) box->setChecked(b);
}

bool CheckBoxGetIsChecked(QCheckBox *box)
{
    return box && box->isChecked();
}

int ListBoxItemIndex(QListWidget *box, int n)
{
    if (!box) return -1;
    // Read before the change, so the caller gets the previous row; a negative n only asks.
    const int selected = box->currentRow();
    if (n >= 0) box->setCurrentRow(n);
    return selected;
}
