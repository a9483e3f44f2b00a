/*
 * Drives the check box and list box helpers on widgets that are never shown, and compares the
 * values they return with the state the widgets are left in.
 */
#include "foundation/widgets/CheckBoxHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(CheckBoxHelpers, YesNoTextsSetTheBoxAndReportItsState)
{
    struct {
        const char *text;
        bool startChecked, enabled;
        bool checked;
        // Can differ from the tick: "yes" ticks a disabled box too, yet "N" comes back. "maybe"
        // leaves the starting tick alone, while "-" and empty text clear it.
        const char *result;
    } rows[] = {
        {"yes", false, true, true, "Y"}, {"yes", false, false, true, "N"}, {"Y", false, true, true, "Y"},
        {"no", true, true, false, "N"},  {"-", true, true, false, "N"},    {"maybe", true, true, true, "Y"},
        {"", false, true, false, "N"},
    };
    for (const auto &r : rows) {
        QCheckBox box;
        box.setChecked(r.startChecked);
        box.setEnabled(r.enabled);
        EXPECT_EQ(CheckBoxFromYN(&box, QString::fromLatin1(r.text)), QString::fromLatin1(r.result)) << r.text;
        EXPECT_EQ(box.isChecked(), r.checked) << r.text;
    }
}

TEST(CheckBoxHelpers, MenuItemsAndSpeedButtonsToo)
{
    QAction item(QStringLiteral("Show Tags"));
    // Qt starts actions and tool buttons uncheckable and nothing here changes that, so the tick
    // holds only if the helper deals with it.
    CheckBoxSetChecked(&item, true);
    EXPECT_TRUE(CheckBoxIsChecked(&item));
    EXPECT_EQ(CheckBoxFromYN(&item, QStringLiteral("n")), QStringLiteral("N"));
    QToolButton speed;
    CheckBoxSetChecked(&speed, true);
    EXPECT_TRUE(CheckBoxIsChecked(&speed));
    // A plain QObject has no checked state, so setting it is ignored and reading gives false.
    QObject other;
    CheckBoxSetChecked(&other, true);
    EXPECT_FALSE(CheckBoxIsChecked(&other));
    QCheckBox box;
    CheckBoxSetIsChecked(&box, true);
    EXPECT_TRUE(CheckBoxGetIsChecked(&box));
}

TEST(CheckBoxHelpers, ListBoxItemIndexReturnsTheOldSelection)
{
    QListWidget list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.setCurrentRow(1);
    EXPECT_EQ(ListBoxItemIndex(&list, 2), 1);
    // -1 only reads: it returns row 2, set by the call above, and leaves it selected.
    EXPECT_EQ(ListBoxItemIndex(&list, -1), 2);
    EXPECT_EQ(list.currentRow(), 2);
}
