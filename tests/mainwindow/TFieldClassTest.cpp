#include "mainwindow/TFieldClass.h"

#include "foundation/StrCsv.h"
#include "foundation/widgets/ComboHelpers.h"
#include "platform/widgets/LookupEdit.h"

#include <QComboBox>
#include <QDateEdit>

#include <gtest/gtest.h>

namespace
{

// One option field as the pages bind it: a lookup edit, a combo edit and a date picker.
class TFieldClassTest : public ::testing::Test
{
protected:
    TFieldClassTest()
    {
        combo->setEditable(true);
        field.SetField(edit);
        field.SetCombo(combo);
        field.SetDatePicker(picker);
    }

    static bool shown(const QWidget *w) { return !w->isHidden(); }
    static QString commaText(int count)
    {
        QStringList items{QString()};
        for (int i = 1; i < count; ++i)
            items << QStringLiteral("Item %1").arg(i);
        return StrListToCSV(items);
    }

    QWidget page;
    platform::LookupEdit *edit = new platform::LookupEdit(&page);
    QComboBox *combo = new QComboBox(&page);
    QDateEdit *picker = new QDateEdit(&page);
    TField field;
};

TEST_F(TFieldClassTest, ADropDownFieldShowsItsComboAndReadsAndWritesIt)
{
    field.SetIsDropDown(true);
    EXPECT_TRUE(shown(combo));
    EXPECT_FALSE(shown(edit));
    field.SetText(QStringLiteral("Cellar door"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Cellar door"));
    EXPECT_EQ(edit->text(), QString());

    field.SetIsDropDown(false);
    EXPECT_TRUE(shown(edit));
    EXPECT_FALSE(shown(combo));
    EXPECT_EQ(field.Text(), QString()) << "the edit keeps its own text";
    field.SetText(QStringLiteral("Shelf"));
    field.SetIsDropDown(true);
    EXPECT_EQ(field.Text(), QStringLiteral("Cellar door"));
}

TEST_F(TFieldClassTest, VisibilityFollowsKindEnablingAndTheUpdateBatch)
{
    struct Row {
        const char *what;
        bool visible, dropDown, date, enabled;
        bool edit, combo, picker;
    } rows[] = {
        {"plain", true, false, false, true, true, false, false},
        {"plain, disabled: its combo shows beside it", true, false, false, false, true, true, false},
        {"drop-down", true, true, false, true, false, true, false},
        {"date", true, false, true, true, true, false, true},
        {"hidden", false, true, true, true, false, false, false},
    };
    for (const Row &row : rows) {
        field.FieldBeginUpdate();
        field.SetVisible(row.visible);
        field.SetIsDropDown(row.dropDown);
        field.SetIsDate(row.date);
        field.SetEnabled(row.enabled);
        field.FieldEndUpdate();
        EXPECT_EQ(shown(edit), row.edit) << row.what;
        EXPECT_EQ(shown(combo), row.combo) << row.what;
        EXPECT_EQ(shown(picker), row.picker) << row.what;
        EXPECT_EQ(combo->isEnabled(), row.enabled) << row.what;
    }

    field.SetVisible(true);
    field.SetIsDropDown(false);
    field.SetEnabled(true);
    field.FieldBeginUpdate();
    field.SetIsDropDown(true);
    EXPECT_TRUE(shown(edit)) << "inside a batch nothing changes yet";
    field.FieldEndUpdate();
    EXPECT_FALSE(shown(edit));
}

TEST_F(TFieldClassTest, ADropDownListIsCappedAndNotFilledTwiceWithTheSameText)
{
    field.SetIsDropDown(true);
    struct Row {
        int items;
        int shownItems;
        bool tooMany;
    } rows[] = {{600, 502, true}, {501, 501, false}, {3, 3, false}};
    for (const Row &row : rows) {
        field.SetCsv(commaText(row.items));
        ASSERT_EQ(combo->count(), row.shownItems) << row.items;
        EXPECT_EQ(combo->itemText(combo->count() - 1) == kComboTooMany, row.tooMany) << row.items;
        EXPECT_EQ(combo->itemText(0), QString());
    }

    field.SetCsv(QStringLiteral(",Red,White"));
    combo->addItem(QStringLiteral("added by hand"));
    field.SetCsv(QStringLiteral(",Red,White"));
    EXPECT_EQ(combo->count(), 4) << "the same text again leaves the list alone";
}

TEST_F(TFieldClassTest, AddIfUniqueReadsTheEditsListAndWritesTheActiveOne)
{
    EXPECT_LT(field.FieldAddIfUnique(QStringLiteral("penfolds")), 0);
    EXPECT_EQ(edit->displayList(), (QStringList{QString(), QStringLiteral("Penfolds")}));
    EXPECT_EQ(field.FieldAddIfUnique(QStringLiteral("Penfolds")), 1);
    EXPECT_EQ(edit->displayList().size(), 2) << "a listed value changes nothing";

    field.SetIsDropDown(true);
    EXPECT_LT(field.FieldAddIfUnique(QStringLiteral("yalumba")), 0);
    QStringList comboItems;
    for (int i = 0; i < combo->count(); ++i)
        comboItems << combo->itemText(i);
    EXPECT_EQ(comboItems, (QStringList{QString(), QStringLiteral("Penfolds"), QStringLiteral("Yalumba")}));
    EXPECT_EQ(edit->displayList().size(), 2) << "the edit's own list is not written";
}

} // namespace
