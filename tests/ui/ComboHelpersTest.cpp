/*
 * Runs the Combo helpers on a plain combo box, an editable combo and a lookup edit, and pins down
 * how the same call differs between them: which lists are capped, what a call returns and when a
 * name is added. The first tests pass lists and texts straight in. The later ones hand over a
 * callback with ComboSetListLater and count how often it runs as the combo comes to need its
 * items. The controls are not shown, so focus, keys and mouse presses reach them through
 * sendEvent.
 */
#include "foundation/widgets/ComboHelpers.h"
#include "platform/widgets/LookupEdit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace
{

// The names run from "Wine 0" to "Wine count-1". They differ from each other and hold no comma, so
// joining them with commas gives a list text of exactly count items.
QStringList numbered(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("Wine %1").arg(i));
    return list;
}

QStringList itemsOf(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

// One control of each kind the tests tell apart. Both combos are QComboBox objects and differ only
// by the editable flag, so the constructor has to set it before a helper sees comboEdit.
struct Controls {
    Controls() { comboEdit.setEditable(true); }
    QComboBox comboBox;
    QComboBox comboEdit;
    platform::LookupEdit lookup;
};

TEST(ComboHelpersTest, DropDownListsStopAt501WithTheNotice)
{
    struct Row {
        const char *shows;
        int count;
        int shown;
        bool notice;
    };
    // With 502 names the first 501 are kept and the notice takes the last row, so the combo again
    // counts 502. The count alone can't show that the list was cut, which is why each row also
    // says whether the notice is expected.
    const Row rows[] = {
        {"501 items all show", 501, 501, false},
        {"502 items show 501 and the notice", 502, 502, true},
        {"a short list shows whole", 3, 3, false},
    };
    for (const Row &row : rows) {
        Controls c;
        const QString csv = numbered(row.count).join(QLatin1Char(','));
        for (QComboBox *combo : {&c.comboBox, &c.comboEdit}) {
            EXPECT_EQ(ComboSetList(combo, csv), "") << row.shows;
            EXPECT_EQ(combo->count(), row.shown) << row.shows;
            // Comparing the result with row.notice checks both ways: the notice must be last in
            // the cut list and must not be last in a whole one.
            EXPECT_EQ(combo->itemText(combo->count() - 1) == kComboTooMany, row.notice) << row.shows;
        }
        ComboSetList(&c.lookup, csv);
        EXPECT_EQ(c.lookup.displayList().size(), row.count) << row.shows << ": a lookup list has no cap";
    }
}

TEST(ComboHelpersTest, SetItemsCapsPerKind)
{
    Controls c;
    const QStringList many = numbered(600);
    // The last argument asks for an empty first item. With false the count is that of the names
    // alone, 600 here.
    ComboSetItems(&c.comboBox, many, false);
    EXPECT_EQ(c.comboBox.count(), 600) << "a combo box takes every item";
    ComboSetItems(&c.comboEdit, many, false);
    // The editable combo keeps names 0 to 500, and the notice sits behind them at index 501, which
    // makes 502 items out of 600.
    EXPECT_EQ(c.comboEdit.count(), 502);
    EXPECT_EQ(c.comboEdit.itemText(501), kComboTooMany);

    // A lookup edit keeps the first 11 of the 30 names, "Wine 0" to "Wine 10", and gets no notice.
    // The display list and the value list have to be cut at the same place.
    ComboSetItems(&c.lookup, numbered(30), false);
    EXPECT_EQ(c.lookup.displayList(), numbered(11));
    EXPECT_EQ(c.lookup.valueList(), numbered(11));

    ComboSetItems(&c.comboBox, {"A|_B", "C"}, true);
    EXPECT_EQ(itemsOf(c.comboBox), (QStringList{"", "A B", "C"})) << "empty first; |_ back to a blank";
    // The empty item already at the front serves as the one asked for, so two items stay two.
    ComboSetItems(&c.comboBox, {"", "C"}, true);
    EXPECT_EQ(itemsOf(c.comboBox), (QStringList{"", "C"})) << "no second empty item";
}

TEST(ComboHelpersTest, NulOnlyReads)
{
    Controls c;
    ComboSetList(&c.comboBox, "Red,White,Rose");
    c.comboBox.setCurrentIndex(2);
    // The text "-nul-" turns the call into a read: it gives the items back as comma text, and the
    // items and the current index must stay as they were.
    EXPECT_EQ(ComboSetList(&c.comboBox, "-nul-"), "Red,White,Rose");
    EXPECT_EQ(c.comboBox.count(), 3);
    EXPECT_EQ(c.comboBox.currentIndex(), 2);
    EXPECT_EQ(ComboSelect(&c.comboBox, "-nul-"), "Rose");

    // An empty combo has no current item, so the read gives an empty text.
    QComboBox empty;
    EXPECT_EQ(ComboSelect(&empty, "-nul-"), "");
    // For an editable combo the read gives what stands in the edit field, even though the combo
    // has no items at all.
    c.comboEdit.setEditText("Typed");
    EXPECT_EQ(ComboSelect(&c.comboEdit, "-nul-"), "Typed");
    EXPECT_EQ(c.comboEdit.currentText(), "Typed");
}

TEST(ComboHelpersTest, SelectFindsOrAddsTheText)
{
    Controls c;
    ComboSetList(&c.comboBox, "Shiraz,Merlot");
    // ComboSelect gives back the text that was current before the call. It is empty here, so
    // filling the combo with ComboSetList left no item selected.
    EXPECT_EQ(ComboSelect(&c.comboBox, "Merlot"), "");
    EXPECT_EQ(c.comboBox.currentText(), "Merlot");

    QComboBox without;
    without.addItems({"Shiraz"});
    without.setCurrentIndex(0);
    EXPECT_EQ(ComboSelect(&without, "Merlot"), "Shiraz");
    EXPECT_EQ(itemsOf(without), (QStringList{"Shiraz", "Merlot"}));
    EXPECT_EQ(without.currentText(), "Merlot");

    // "Merlot" was already in its proper form, so the added item matched the text asked for and
    // became current. This name is added in another spelling than the one asked for, so the count
    // grows to 3 but the selection doesn't move.
    ComboSelect(&without, "pinot noir");
    EXPECT_EQ(without.count(), 3);
    EXPECT_EQ(without.currentText(), "Merlot") << "the added proper name differs: the selection stays";

    // A lookup edit takes the text as it is, without needing it in its list. On a button the call
    // swaps the caption and returns the old one, while a label gives back an empty text.
    EXPECT_EQ(ComboSelect(&c.lookup, "Grenache"), "");
    EXPECT_EQ(c.lookup.text(), "Grenache");
    QPushButton button("Caption");
    EXPECT_EQ(ComboSelect(&button, "New caption"), "Caption");
    EXPECT_EQ(button.text(), "New caption");
    QLabel other;
    EXPECT_EQ(ComboSelect(&other, "x"), "");
}

TEST(ComboHelpersTest, AComboBoxTakesANewNameInTheStoresProperForm)
{
    QComboBox combo;
    combo.addItems({"Shiraz"});
    ComboEnsureItem(&combo, "  merlot ");
    ComboEnsureItem(&combo, "SHIRAZ");
    EXPECT_EQ(itemsOf(combo), (QStringList{"Shiraz", "Merlot"})) << "trimmed, proper-cased, once ignoring case";
}

TEST(ComboHelpersTest, EnsureItemOnALookupEdit)
{
    Controls c;
    // The first name added to an empty lookup list brings an empty item in front of it, so one
    // call gives two entries. The size of 2 in the checks below counts that empty item.
    ComboEnsureItem(&c.lookup, "  shiraz  ");
    EXPECT_EQ(c.lookup.displayList(), (QStringList{"", "Shiraz"}));
    ComboEnsureItem(&c.lookup, "SHIRAZ");
    EXPECT_EQ(c.lookup.displayList().size(), 2) << "present ignoring case";
    // Only blanks are left with nothing after trimming, so no item is added.
    ComboEnsureItem(&c.lookup, "   ");
    EXPECT_EQ(c.lookup.displayList().size(), 2);
    ComboEnsureItem(&c.comboEdit, "Merlot");
    EXPECT_EQ(c.comboEdit.count(), 0) << "a combo edit is left alone";
}

TEST(ComboHelpersTest, IndexesPositionsAndEdits)
{
    Controls c;
    c.lookup.setDisplayList({"Red", "White", "Rose"});
    c.lookup.setText("white");
    // ComboItemIndex sets a new index and returns the one before. The old index comes from the
    // text: "white" matches item 1, ignoring case.
    EXPECT_EQ(ComboItemIndex(&c.lookup, 5), 1);
    EXPECT_EQ(c.lookup.text(), "") << "an index past the list empties the text";
    // The text was emptied by the call above, so it matches no item and the old index is -1. Index
    // 2 lies inside the list and brings its text, "Rose".
    EXPECT_EQ(ComboItemIndex(&c.lookup, 2), -1);
    EXPECT_EQ(c.lookup.text(), "Rose");

    ComboSetList(&c.comboBox, "Red,White");
    EXPECT_EQ(ComboItemIndex(&c.comboBox, 1), -1);
    // The returned 1 is the index set by the line above, which proves that the earlier call took
    // effect.
    EXPECT_EQ(ComboItemIndex(&c.comboBox, -1), 1);
    EXPECT_EQ(ComboIndexOf(&c.comboBox, "WHITE"), 1);
    EXPECT_EQ(ComboIndexOf(&c.lookup, "rose"), 2);
    // A label has no items, so a search and an index change both answer -1.
    QLabel other;
    EXPECT_EQ(ComboIndexOf(&other, "Red"), -1);
    EXPECT_EQ(ComboItemIndex(&other, 0), -1);

    // Red, White becomes Red, White, Rose, then Sparkling, Red, White, Rose. Deleting index 1
    // therefore removes Red, not White.
    ComboAddItem(&c.comboBox, "Rose");
    ComboInsertItem(&c.comboBox, 0, "Sparkling");
    ComboDeleteItem(&c.comboBox, 1);
    EXPECT_EQ(itemsOf(c.comboBox), (QStringList{"Sparkling", "White", "Rose"}));

    // A given position can't hold in a sorted list, so the insert has to switch sorting off.
    // "Zinfandel" would sort to the end, and finding it first shows that the position won.
    c.lookup.setSorted(true);
    ComboInsertItem(&c.lookup, 0, "Zinfandel");
    EXPECT_FALSE(c.lookup.sorted());
    EXPECT_EQ(c.lookup.displayList().first(), "Zinfandel");
    // The list is now Zinfandel, Red, White, Rose, Fortified, so deleting index 0 brings Red to
    // the front and leaves Fortified last.
    ComboAddItem(&c.lookup, "Fortified");
    ComboDeleteItem(&c.lookup, 0);
    EXPECT_EQ(c.lookup.displayList().last(), "Fortified");
    EXPECT_EQ(c.lookup.displayList().first(), "Red");

    ComboAddItem(&c.comboEdit, "ignored");
    EXPECT_EQ(c.comboEdit.count(), 0);
}

} // namespace

namespace
{

TEST(ComboHelpersTest, AListSetForLaterIsMadeOnceWhenTheComboFirstNeedsItsItems)
{
    struct Trigger {
        const char *what;
        std::function<void(QComboBox &)> need;
    };
    // Builds the event only when the trigger runs, because sendEvent delivers it before returning
    // and the event may live on the stack. The key goes to the combo's line edit, where typing in
    // an editable combo arrives, and the other events go to the combo itself.
    const auto send = [](QEvent::Type type) {
        return [type](QComboBox &combo) {
            if (type == QEvent::FocusIn) {
                QFocusEvent event(type);
                QCoreApplication::sendEvent(&combo, &event);
            } else if (type == QEvent::KeyPress) {
                QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                QCoreApplication::sendEvent(combo.lineEdit(), &event);
            } else {
                QMouseEvent event(type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&combo, &event);
            }
        };
    };
    const Trigger triggers[] = {
        {"focus", send(QEvent::FocusIn)},
        {"a typed key", send(QEvent::KeyPress)},
        {"a mouse press", send(QEvent::MouseButtonPress)},
        {"the list read", [](QComboBox &c) { ComboSetList(&c, kComboNoValue); }},
        {"an index looked up", [](QComboBox &c) { ComboIndexOf(&c, QStringLiteral("Beta")); }},
        {"an item added", [](QComboBox &c) { ComboAddItem(&c, QStringLiteral("Gamma")); }},
    };
    for (const Trigger &t : triggers) {
        Controls c;
        int made = 0;
        // The leading comma in the list text stands for an empty first item, so three items are
        // expected.
        ComboSetListLater(&c.comboEdit, [&made] {
            ++made;
            return QStringLiteral(",Alpha,Beta");
        });
        // Setting the edit text from code doesn't count as needing the items: the callback must
        // not have run and the combo stays empty.
        c.comboEdit.setEditText(QStringLiteral("typed"));
        EXPECT_EQ(made, 0) << t.what;
        EXPECT_EQ(c.comboEdit.count(), 0) << t.what;
        t.need(c.comboEdit);
        EXPECT_EQ(made, 1) << t.what;
        // Only the first three items are compared, so the check holds whether or not the trigger
        // that adds "Gamma" leaves an item behind them.
        EXPECT_EQ(itemsOf(c.comboEdit).mid(0, 3), (QStringList{QString(), "Alpha", "Beta"})) << t.what;
        t.need(c.comboEdit);
        EXPECT_EQ(made, 1) << t.what << ": made once";
    }

    Controls c;
    int made = 0;
    ComboSetListLater(&c.comboEdit, [&made] { return QString::number(++made); });
    // Setting a list at once drops the waiting callback, so the focus event that follows finds
    // nothing to make.
    ComboSetList(&c.comboEdit, QStringLiteral("Now,Set"));
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(&c.comboEdit, &focus);
    EXPECT_EQ(made, 0) << "a list set before it is needed replaces the later one";
    EXPECT_EQ(itemsOf(c.comboEdit), (QStringList{"Now", "Set"}));
}

// A combo given a list for later again and again makes only the latest, once, when it is needed: whether
// the list before was still pending, already made, or replaced by a list set at once.
TEST(ComboHelpersTest, ALaterListGivenAgainMakesOnlyTheLatestWhenNeeded)
{
    Controls c;
    // Records each list as its callback runs, so one comparison shows which lists were made, in
    // what order and how often.
    QStringList made;
    // The list is captured by value because the callback runs after this function has returned and
    // its argument may be gone.
    const auto later = [&c, &made](const QString &list) {
        ComboSetListLater(&c.comboEdit, [&made, list] {
            made << list;
            return list;
        });
    };
    const auto focus = [&c] {
        QFocusEvent event(QEvent::FocusIn);
        QCoreApplication::sendEvent(&c.comboEdit, &event);
    };
    later(QStringLiteral("A1,A2"));
    later(QStringLiteral("B1,B2"));
    focus();
    EXPECT_EQ(made, QStringList{"B1,B2"}) << "the pending list is the latest";
    EXPECT_EQ(itemsOf(c.comboEdit), (QStringList{"B1", "B2"}));

    later(QStringLiteral("C1,C2"));
    EXPECT_EQ(itemsOf(c.comboEdit), (QStringList{"B1", "B2"})) << "a made list stays until the next is needed";
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(c.comboEdit.lineEdit(), &key);
    EXPECT_EQ(made, (QStringList{"B1,B2", "C1,C2"})) << "a list given after one was made is made when needed";
    EXPECT_EQ(itemsOf(c.comboEdit), (QStringList{"C1", "C2"}));

    // D is dropped by the list set at once, and E, given after it, is still made. The second focus
    // must not make E again.
    later(QStringLiteral("D1,D2"));
    ComboSetList(&c.comboEdit, QStringLiteral("Set"));
    later(QStringLiteral("E1,E2"));
    focus();
    focus();
    EXPECT_EQ(made, (QStringList{"B1,B2", "C1,C2", "E1,E2"})) << "a list set at once drops only the one before it";
    EXPECT_EQ(itemsOf(c.comboEdit), (QStringList{"E1", "E2"}));
    // After five calls of ComboSetListLater the combo owns a single direct child of this name, so
    // helper objects must not pile up on a combo that is refilled often.
    EXPECT_EQ(
        c.comboEdit.findChildren<QObject *>(QStringLiteral("ComboPendingList"), Qt::FindDirectChildrenOnly).size(), 1);
}

} // namespace
