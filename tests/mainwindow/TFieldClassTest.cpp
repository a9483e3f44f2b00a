/*
 * Checks one option field that can appear as a lookup edit, a combo or a date picker. The field
 * decides which bound widgets show and which one Text and SetText work on, so the tests change its
 * kind and look at the widgets directly. Further tests cover batched updates, the length cap on
 * combo lists, lists that are built only when needed, and adding a value that is not yet listed.
 */
#include "mainwindow/TFieldClass.h"

#include "foundation/StrCsv.h"
#include "foundation/widgets/ComboHelpers.h"
#include "platform/widgets/LookupEdit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// One option field as the pages bind it: a lookup edit, a combo edit and a date picker.
class TFieldClassTest : public ::testing::Test
{
protected:
    // The combo must be editable, since SetText is given text that is not among its items.
    TFieldClassTest()
    {
        combo->setEditable(true);
        field.SetField(edit);
        field.SetCombo(combo);
        field.SetDatePicker(picker);
    }

    // The page itself is not shown, so isVisible would be false for all its children. isHidden
    // reports just the widget's own state.
    static bool shown(const QWidget *w) { return !w->isHidden(); }
    // The count includes the blank first entry: 3 gives a blank, "Item 1" and "Item 2".
    static QString commaText(int count)
    {
        QStringList items{QString()};
        for (int i = 1; i < count; ++i)
            items << QStringLiteral("Item %1").arg(i);
        return StrListToCSV(items);
    }

    // The page owns the three widgets. It is declared first and the field last, so the field is
    // destroyed while its widgets still exist.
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
    // "Shelf" went to the edit, so the combo still has the text it was given before the switch.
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
        // The same field serves all rows, so the four setters are batched and take effect together
        // at FieldEndUpdate.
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

    // The last row left the field hidden and a drop-down, so it is first brought back to a visible
    // edit.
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
    // The cap is 501 entries, blank included. With 600 the combo holds 501 plus the closing
    // notice, 502 in all, while exactly 501 fits without a notice.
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
    // The list has three items and the one added by hand makes four; a refill would have brought
    // it back to three.
    EXPECT_EQ(combo->count(), 4) << "the same text again leaves the list alone";
}

// A list given for later again from the same source, while the last is still waiting, is kept: it would be
// made the same. Beside a twin combo given every list for later as it comes, the lists made are the same
// whatever the field's list was before.
TEST_F(TFieldClassTest, ALaterListOfTheSameSourceStillWaitingIsKept)
{
    // For the field these numbers are just identities to compare; the maker below uses them to
    // choose its text.
    constexpr int kRed = 14;
    constexpr int kSize = 82;
    QStringList made;
    // Two makers of one source return the same text, so the name written to made is the only sign
    // of which one ran.
    const auto maker = [&made](int source, const char *which) {
        return [&made, source, which] {
            made << QString::fromLatin1(which);
            return source == kRed ? QStringLiteral(",Red,White") : QStringLiteral(",375 ml,750 ml");
        };
    };
    // Gaining focus is what makes a waiting list; sendEvent delivers it before returning, so the
    // result can be checked at once.
    const auto need = [](QComboBox *box) {
        QFocusEvent focus(QEvent::FocusIn);
        QCoreApplication::sendEvent(box, &focus);
    };
    struct Row {
        const char *before;
        int firstSource, secondSource;
        // What happens to the field between the two requests; it is run on the twin as well, so
        // both combos have the same past.
        std::function<void(TField &, QComboBox *)> between;
        const char *maker; // the one that makes the field's list
    } rows[] = {
        {"waiting, same source", kRed, kRed, {}, "first"},
        {"waiting, another source", kSize, kRed, {}, "second"},
        {"waiting, no source named", TField::kCsvNoSource, TField::kCsvNoSource, {}, "second"},
        {"made", kRed, kRed, [need](TField &, QComboBox *box) { need(box); }, "second"},
        {"replaced by a list set at once", kRed, kRed, [](TField &f, QComboBox *) { f.SetCsv(QStringLiteral(",Now")); },
         "second"},
        {"its items read", kRed, kRed, [](TField &f, QComboBox *) { (void)f.Csv(); }, "second"},
        {"a plain field meanwhile", kRed, kRed,
         [](TField &f, QComboBox *) {
             // Going plain and back neither makes nor drops the waiting list, so the first maker
             // is still the one used.
             f.SetIsDropDown(false);
             f.SetIsDropDown(true);
         },
         "first"},
    };
    for (const Row &row : rows) {
        // Fresh widgets for each row keep a list from an earlier row out of the comparison.
        QWidget rowPage;
        auto *box = new QComboBox(&rowPage);
        auto *twin = new QComboBox(&rowPage);
        box->setEditable(true);
        twin->setEditable(true);
        TField f;
        f.SetField(new platform::LookupEdit(&rowPage));
        f.SetCombo(box);
        f.SetIsDropDown(true);
        f.SetCsvLater(maker(row.firstSource, "first"), row.firstSource);
        // The twin bypasses TField, so its newer list replaces the waiting one and gives the
        // reference result.
        ComboSetListLater(twin, maker(row.firstSource, "twin"));
        if (row.between) {
            row.between(f, box);
            // The step takes a TField, so the twin is wrapped in one just for that call.
            TField twinField;
            twinField.SetCombo(twin);
            twinField.SetIsDropDown(true);
            row.between(twinField, twin);
        }
        // The step may already have run a maker; only those run from here on count.
        made.clear();
        // The waiting maker is kept only for an equal, named source: two requests with
        // kCsvNoSource compare equal and still use the second.
        f.SetCsvLater(maker(row.secondSource, "second"), row.secondSource);
        ComboSetListLater(twin, maker(row.secondSource, "twin"));
        need(box);
        need(twin);
        EXPECT_EQ(made, (QStringList{QString::fromLatin1(row.maker), QStringLiteral("twin")})) << row.before;
        EXPECT_EQ(ComboSetList(box, kComboNoValue), ComboSetList(twin, kComboNoValue)) << row.before;
        EXPECT_EQ(box->currentText(), twin->currentText()) << row.before;
    }
}

TEST_F(TFieldClassTest, AddIfUniqueReadsTheEditsListAndWritesTheActiveOne)
{
    // A negative result means the value was added, with its first letter raised: "penfolds" is
    // stored as "Penfolds". A listed value gives its index, here 1 because the blank holds 0.
    EXPECT_LT(field.FieldAddIfUnique(QStringLiteral("penfolds")), 0);
    EXPECT_EQ(edit->displayList(), (QStringList{QString(), QStringLiteral("Penfolds")}));
    EXPECT_EQ(field.FieldAddIfUnique(QStringLiteral("Penfolds")), 1);
    EXPECT_EQ(edit->displayList().size(), 2) << "a listed value changes nothing";

    field.SetIsDropDown(true);
    EXPECT_LT(field.FieldAddIfUnique(QStringLiteral("yalumba")), 0);
    QStringList comboItems;
    for (int i = 0; i < combo->count(); ++i)
        comboItems << combo->itemText(i);
    // "Penfolds" was added to the edit alone, so its presence here shows that the combo's new list
    // starts from the edit's list.
    EXPECT_EQ(comboItems, (QStringList{QString(), QStringLiteral("Penfolds"), QStringLiteral("Yalumba")}));
    EXPECT_EQ(edit->displayList().size(), 2) << "the edit's own list is not written";
}

} // namespace
