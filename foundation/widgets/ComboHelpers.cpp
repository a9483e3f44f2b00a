/*
 * Reads and changes the items and the text of combo boxes, combo edits and lookup edits, choosing
 * the branch by a cast at run time. A combo's list can be held back as a function kept in a child
 * object of the combo; an event on the combo, or a routine that needs the items, runs the function
 * once and fills the combo. Replacing the whole list drops the held function unrun, while reading
 * or changing single items runs it first. Lists given at once and lists made later end in the same
 * refill, so they are cut and deselected alike.
 */
#include "foundation/widgets/ComboHelpers.h"

#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "platform/RtlText.h"
#include "platform/widgets/LookupEdit.h"
#include "store/IOCellarTexts.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Null for an editable combo, so a branch on it leaves combo edits out. A null control gives null
// as well, since qobject_cast accepts one.
QComboBox *comboBox(QObject *control)
{
    auto *combo = qobject_cast<QComboBox *>(control);
    return (combo && !combo->isEditable()) ? combo : nullptr;
}

QComboBox *comboEdit(QObject *control)
{
    auto *combo = qobject_cast<QComboBox *>(control);
    return (combo && combo->isEditable()) ? combo : nullptr;
}

QComboBox *anyCombo(QObject *control)
{
    return qobject_cast<QComboBox *>(control);
}

platform::LookupEdit *lookupEdit(QObject *control)
{
    return qobject_cast<platform::LookupEdit *>(control);
}

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// Refills a combo's items in one pass; past `shown` items the notice item stands for the rest. A
// refilled list has nothing selected, and a combo edit keeps its typed text.
void refill(QComboBox *combo, const QStringList &items, qsizetype shown, bool tooMany)
{
    // Taken before clear(), which also empties the line edit of an editable combo.
    const QString typed = combo->currentText();
    combo->setUpdatesEnabled(false);
    combo->clear();
    combo->addItems(items.mid(0, shown));
    // The notice is a real item behind the shown ones: 600 entries with 501 shown give a combo of
    // 502 items.
    if (tooMany) combo->addItem(kComboTooMany);
    // Qt selects the first item put into an empty combo, so the selection is taken off after the
    // items are in. The typed text goes back last, because changing the index rewrites the edit
    // text.
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(typed);
    combo->setUpdatesEnabled(true);
}

// The list a combo is still to be given, beside it as its child until the combo first needs its items.
class TPendingList : public QObject
{
public:
    // The combo is the parent, so it owns this object and deletes it, and settle() can find its
    // combo through parent().
    TPendingList(QComboBox *combo, std::function<QString()> make) : QObject(combo), make_(std::move(make))
    {
        // The class has no meta object of its own, so pendingList tells it from the combo's other
        // children by this name alone.
        setObjectName(QStringLiteral("ComboPendingList"));
        watch(combo);
    }

    // A combo given a list for later again keeps its one pending list, which makes the latest list.
    void renew(std::function<QString()> make)
    {
        make_ = std::move(make);
        // settle() took the filters off, so they are needed again for the new list.
        watch(static_cast<QComboBox *>(parent()));
    }

    // The list is given once; after that the combo is left alone.
    void settle()
    {
        // Empty after a list was made or dropped. drop() leaves the filters installed, and the
        // events they still catch end here.
        if (!make_) return;
        // The function is moved out and the member emptied before it runs, because ComboSetList
        // below finds this same object and calls settle() or drop() on it. With the member still
        // set, a made text of "-nul-" would call settle() again without end.
        const std::function<QString()> make = std::move(make_);
        make_ = nullptr;
        auto *combo = static_cast<QComboBox *>(parent());
        combo->removeEventFilter(this);
        if (combo->lineEdit() != nullptr) combo->lineEdit()->removeEventFilter(this);
        ComboSetList(combo, make());
    }
    void drop() { make_ = nullptr; }
    bool waiting() const { return static_cast<bool>(make_); }

protected:
    // The list is filled before the combo sees the event, and false lets the event go on: a mouse
    // press that opens the drop-down already finds the items.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            settle();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Installed again, a filter moves to the front, as a new pending list's would be.
    void watch(QComboBox *combo)
    {
        combo->installEventFilter(this);
        // The line edit of a combo edit is a widget of its own and gets the clicks made in the
        // text, so it is watched too.
        if (combo->lineEdit() != nullptr) combo->lineEdit()->installEventFilter(this);
    }

    std::function<QString()> make_;
};

// Only direct children are searched, which is where the constructor puts the pending list.
TPendingList *pendingList(QObject *control)
{
    return control != nullptr
               ? control->findChild<TPendingList *>(QStringLiteral("ComboPendingList"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

// A combo's items as they are to be, before they are read or changed one by one.
void settleItems(QObject *control)
{
    if (TPendingList *pending = pendingList(control)) pending->settle();
}

} // namespace

// The function may run long after this call, so what it captures must live until the list is made,
// replaced or the combo is gone. The returned object belongs to the combo and stays after the list
// is made; a second call for the same combo returns the same object.
QObject *ComboSetListLater(QObject *control, std::function<QString()> makeCommaText)
{
    QComboBox *combo = anyCombo(control);
    if (combo == nullptr) {
        ComboSetList(control, makeCommaText());
        return nullptr;
    }
    if (TPendingList *pending = pendingList(combo)) {
        pending->renew(std::move(makeCommaText));
        return pending;
    }
    return new TPendingList(combo, std::move(makeCommaText));
}

bool ComboListWaiting(const QObject *waitingList)
{
    // A dynamic_cast, since qobject_cast cannot tell a class without its own meta object from
    // QObject.
    const auto *pending = dynamic_cast<const TPendingList *>(waitingList);
    return pending != nullptr && pending->waiting();
}

QString ComboSetList(QObject *control, const QString &commaText)
{
    // A read needs the held list made first so that it returns the real items; a new list makes
    // the held one pointless, so it is dropped without running its function.
    if (TPendingList *pending = pendingList(control)) {
        if (commaText == kComboNoValue)
            pending->settle();
        else
            pending->drop();
    }
    QComboBox *combo = anyCombo(control);
    platform::LookupEdit *lookup = lookupEdit(control);
    if (!combo && !lookup) return QString();
    // The old list comes back only from a read; setting a list returns an empty string.
    if (commaText == kComboNoValue) return StrListToCSV(combo ? comboItems(combo) : lookup->displayList());
    QStringList list;
    StrListFromCSV(commaText, list);
    // A combo with 501 entries shows them all, and 502 entries give 501 and the notice. A lookup
    // edit gets the whole list here, unlike in ComboSetItems.
    if (combo)
        refill(combo, list, std::min<qsizetype>(list.size(), kComboMaxItems), list.size() > kComboMaxItems);
    else
        lookup->setDisplayList(list);
    return QString();
}

QString ComboSelect(QObject *control, const QString &text)
{
    // A combo edit shows its text without its items.
    if (comboBox(control) != nullptr) settleItems(control);
    if (QComboBox *combo = comboBox(control)) {
        // With nothing selected the previous text is empty.
        const QString previous = combo->currentIndex() >= 0 ? combo->currentText() : QString();
        if (text == kComboNoValue) return previous;
        const auto exact = Qt::MatchExactly | Qt::MatchCaseSensitive;
        int index = combo->findText(text, exact);
        if (index < 0) {
            // The list keeps names in their proper form; only a text already in that form is selected.
            ComboEnsureItem(combo, text);
            index = combo->findText(text, exact);
        }
        // Still -1 when the added item has another form than the text; then nothing is selected
        // here.
        if (index >= 0) combo->setCurrentIndex(index);
        return previous;
    }
    if (QComboBox *combo = comboEdit(control)) {
        const QString previous = combo->currentText();
        // Setting an equal text would still move the caret to the end, so it is skipped.
        if (text != kComboNoValue && previous != text) combo->setEditText(text);
        return previous;
    }
    if (platform::LookupEdit *lookup = lookupEdit(control)) {
        const QString previous = lookup->text();
        if (text != kComboNoValue && previous != text) lookup->setText(text);
        return previous;
    }
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        const QString previous = button->text();
        if (text != kComboNoValue) button->setText(text);
        return previous;
    }
    return QString();
}

void ComboEnsureItem(QObject *control, const QString &text)
{
    settleItems(control);
    if (QComboBox *combo = comboBox(control)) {
        // The store keeps names in one proper form.
        QStringList items = comboItems(combo);
        // The call works on a copy of the items. Whatever it appended lies from the old size on,
        // and just that part is added to the combo, which keeps its other items and their order.
        const qsizetype before = items.size();
        IOCellarIndexOfProperName(items, text);
        for (qsizetype i = before; i < items.size(); ++i)
            combo->addItem(items.at(i));
        return;
    }
    platform::LookupEdit *lookup = lookupEdit(control);
    if (!lookup) return;
    const QString name = StrProperCase(platform::Trim(text));
    if (name.isEmpty()) return;
    QStringList copy = lookup->displayList();
    if (copy.contains(name, Qt::CaseInsensitive)) return;
    // The first name put into an empty lookup list gets an empty entry before it, so the list
    // becomes "" and the name. That is why emptyFirst is false below.
    if (copy.isEmpty()) copy.append(QString());
    copy.append(name);
    ComboSetItems(lookup, copy, false);
}

void ComboSetItems(QObject *control, const QStringList &list, bool emptyFirst)
{
    if (TPendingList *pending = pendingList(control)) pending->drop();
    QComboBox *combo = anyCombo(control);
    platform::LookupEdit *lookup = lookupEdit(control);
    if (!combo && !lookup) return;
    // The caps count the list's own items; the empty first item comes on top of them.
    qsizetype count = list.size();
    // With 30 entries a lookup edit gets 11, or 12 with the empty first item. A combo that cannot
    // be typed into has no cap here, as it has no typing to narrow the list.
    if (lookup)
        count = std::min<qsizetype>(count, kLookupMaxItems);
    else if (combo->isEditable())
        count = std::min<qsizetype>(count, kComboMaxItems);
    QStringList items;
    if (emptyFirst && !StrListItem(0, list).isEmpty()) items.append(QString());
    for (int i = 0; i < count; ++i)
        items.append(StrListItem(i, list));

    // Display and value lists are set from the same items, so an index means the same entry in
    // both.
    if (lookup) {
        lookup->setDisplayList(items);
        lookup->setValueList(items);
        return;
    }
    // The items are already cut, so all of them are shown; the notice appears only when a combo
    // edit's cap left some out.
    refill(combo, items, items.size(), count < list.size());
}

void ComboInsertItem(QObject *control, int index, const QString &text)
{
    settleItems(control);
    if (QComboBox *combo = comboBox(control)) {
        combo->insertItem(index, text);
    } else if (platform::LookupEdit *lookup = lookupEdit(control)) {
        lookup->setSorted(false);
        QStringList display = lookup->displayList();
        // QComboBox puts an index below 0 first and one past the end last; the clamp gives the
        // lookup list the same rule, as QList::insert needs an index in range. With 3 entries,
        // index 9 becomes 3.
        display.insert(qBound<qsizetype>(0, qsizetype(index), display.size()), text);
        lookup->setDisplayList(display);
    }
}

int ComboItemIndex(QObject *control, int index)
{
    settleItems(control);
    if (QComboBox *combo = anyCombo(control)) {
        const int previous = combo->currentIndex();
        // A negative index only reads, so the selection is cleared by an index past the end: with
        // 3 items, index 3 selects nothing.
        if (index >= 0) combo->setCurrentIndex(index < combo->count() ? index : -1);
        return previous;
    }
    if (platform::LookupEdit *lookup = lookupEdit(control)) {
        const QStringList display = lookup->displayList();
        const int previous = lookup->displayIndexOf(lookup->text());
        if (index >= 0) lookup->setText(index < display.size() ? display.at(index) : QString());
        return previous;
    }
    return -1;
}

int ComboIndexOf(QObject *control, const QString &text)
{
    settleItems(control);
    // MatchFixedString compares whole texts without regard to case, so this can find an item that
    // the exact search in ComboSelect passes over.
    if (QComboBox *combo = anyCombo(control)) return combo->findText(text, Qt::MatchFixedString);
    if (platform::LookupEdit *lookup = lookupEdit(control)) return lookup->displayIndexOf(text);
    return -1;
}

void ComboDeleteItem(QObject *control, int index)
{
    settleItems(control);
    if (QComboBox *combo = comboBox(control)) {
        combo->removeItem(index);
    } else if (platform::LookupEdit *lookup = lookupEdit(control)) {
        QStringList display = lookup->displayList();
        if (index >= 0 && index < display.size()) {
            display.removeAt(index);
            lookup->setDisplayList(display);
        }
    }
}

void ComboAddItem(QObject *control, const QString &text)
{
    settleItems(control);
    if (QComboBox *combo = comboBox(control)) {
        combo->addItem(text);
    } else if (platform::LookupEdit *lookup = lookupEdit(control)) {
        QStringList display = lookup->displayList();
        display.append(text);
        lookup->setDisplayList(display);
    }
}

void ComboDropDown(QObject *control)
{
    // A drop-down opened by a call has no mouse or key event before it to make the held list, so
    // it is made here.
    settleItems(control);
    if (QComboBox *combo = comboEdit(control)) {
        combo->showPopup();
        return;
    }
    qWarning("ComboDropDown is for combo edits only");
}

void ComboEditSetWidths(QWidget *) {}
