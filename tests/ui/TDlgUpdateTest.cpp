/*
 * Checks the dialog that sets a wine's cellar values beside the suggested reference values, with a
 * check box for each suggestion. The first two tests build the form from the sample model and look
 * at its controls, then at what Model() reads back after clicks and typing. The last one runs the
 * form through the dialog service and checks the result code that each of four buttons gives.
 */
#include "forms/TDlgUpdate.h"
#include "ModalDriver.h"
#include "foundation/widgets/HintCallout.h"
#include "platform/widgets/QtDialogService.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// Sample data for the tests here. The cellar side has only its fourth item filled, the barcode, so
// a value that lands in the wrong edit is noticed. Both sides carry the same barcode, while the
// reference side has all seven items.
TDlgUpdateModel Shown()
{
    TDlgUpdateModel m;
    m.LabelCellarWine = QStringLiteral("2015 Acacia Ridge Reserve Shiraz");
    m.cellar = {"", "", "", "9300000000017", "", "", ""};
    m.reference = {"2025", "90", "40", "9300000000017", "2024", "2025", "2032"};
    m.LabelReferencePeak = QStringLiteral("Peak *");
    // The line break is given as CR LF, and the form test expects a single LF back, because
    // QPlainTextEdit normalises line ends.
    m.MemoReferenceWineryDetails = QStringLiteral("Acacia Ridge\r\nPhone: 1234");
    return m;
}

// A widget without an opacity effect counts as fully opaque. qobject_cast passes a null effect
// through as null, so both cases end in 1.0.
double Opacity(QWidget *w)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

TEST(TDlgUpdateTest, TheFormShowsBothSidesUnderTheControlNames)
{
    TDlgUpdate dialog(Shown());
    EXPECT_EQ(dialog.windowTitle(), "Update Cellar from Reference");
    EXPECT_EQ(Child<QLabel>(&dialog, "LabelCellarWine")->text(), "2015 Acacia Ridge Reserve Shiraz");
    EXPECT_EQ(Child<QLineEdit>(&dialog, "sReferencePeak")->text(), "2025");
    EXPECT_EQ(Child<QLineEdit>(&dialog, "sCellarBarcode")->text(), "9300000000017");
    EXPECT_EQ(Child<QLabel>(&dialog, "LabelReferencePeak")->text(), "Peak *");
    EXPECT_EQ(Child<QPlainTextEdit>(&dialog, "MemoReferenceWineryDetails")->toPlainText(), "Acacia Ridge\nPhone: 1234");
    EXPECT_EQ(Child<QCheckBox>(&dialog, "CheckboxDetails")->text(), "Winery Details");
    // The hints are sampled from both sides, one edit for each of the seven values, with the
    // edit's name printed when one differs.
    const struct {
        const char *edit, *hint;
    } hints[] = {{"sCellarPeak", "When this wine will be at its best"},
                 {"sReferenceHoldTil", "When the maturity changes from Improving to Drink Now"},
                 {"sCellarTasteNext", "When to next taste a bottle of this wine"},
                 {"sReferenceDrinkBy", "When the maturity changes from Drink Now to Mature"},
                 {"sReferenceMerit", "Computed rating (1 to 100)"},
                 {"sCellarValue", "Approximate retail value per bottle"},
                 {"sReferenceBarcode", "Barcode printed on the bottle"}};
    for (const auto &h : hints)
        EXPECT_EQ(HintText(Child<QLineEdit>(&dialog, h.edit)), h.hint) << h.edit;
    // Every suggestion starts out accepted. The next test relies on this, since a single click
    // then unchecks a box.
    for (const char *box : {"CheckBoxPeak", "CheckBoxMerit", "CheckBoxValue", "CheckBoxBarcode", "CheckboxTasteNext",
                            "CheckBoxHoldTil", "CheckBoxDrinkBy", "CheckboxDetails"})
        EXPECT_TRUE(Child<QCheckBox>(&dialog, box)->isChecked()) << box;
    auto *change = Child<QPushButton>(&dialog, "ButtonChange");
    // Stops before the pointer is used on the next line, where a missing button would crash the
    // test.
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->isDefault());
    for (const char *button : {"ButtonChangeAll", "ButtonIgnore", "CancelBtn"})
        EXPECT_NE(Child<QPushButton>(&dialog, button), nullptr) << button;
}

TEST(TDlgUpdateTest, AnUncheckedSuggestionIsFadedAndHandedBackUnchecked)
{
    TDlgUpdate dialog(Shown());
    Child<QCheckBox>(&dialog, "CheckBoxValue")->click();
    EXPECT_DOUBLE_EQ(Opacity(Child<QLineEdit>(&dialog, "sReferenceValue")), 0.4);
    // The label fades together with its edit, while the Peak edit, whose box was not touched,
    // stays at 1.0.
    EXPECT_DOUBLE_EQ(Opacity(Child<QLabel>(&dialog, "LabelReferenceValue")), 0.4);
    EXPECT_DOUBLE_EQ(Opacity(Child<QLineEdit>(&dialog, "sReferencePeak")), 1.0);
    Child<QCheckBox>(&dialog, "CheckboxDetails")->click();
    EXPECT_DOUBLE_EQ(Opacity(Child<QPlainTextEdit>(&dialog, "MemoReferenceWineryDetails")), 0.4);
    // The suggestion can be edited before it is taken: Model() has to return the typed "2026" and
    // not the "2025" it was given.
    Child<QLineEdit>(&dialog, "sReferencePeak")->setText(QStringLiteral("2026"));
    const TDlgUpdateModel m = dialog.Model();
    EXPECT_FALSE(m.checked[kUpdateValue]);
    EXPECT_TRUE(m.checked[kUpdatePeak]);
    // The winery details have a flag of their own, apart from the checked array used for the
    // values.
    EXPECT_FALSE(m.CheckboxDetails);
    EXPECT_EQ(m.reference[kUpdatePeak], "2026");
}

TEST(TDlgUpdateTest, EachButtonGivesItsAnswer)
{
    platform::QtDialogService dialogs;
    TDlgUpdate::Register(dialogs);
    platform::TDialogSeam::Scoped scoped(&dialogs);
    // The first three buttons answer with codes of this form, and Cancel with the platform's
    // common mrCancel.
    const struct {
        const char *button;
        int result;
    } cases[] = {{"ButtonChange", kUpdateChange},
                 {"ButtonChangeAll", kUpdateChangeAll},
                 {"ButtonIgnore", kUpdateIgnore},
                 {"CancelBtn", platform::mrCancel}};
    for (const auto &c : cases) {
        // Set anew for each case and before RunForm(), which blocks until the handler's click
        // closes the form.
        WhenModal([&c](QWidget *dialog) { Child<QPushButton>(dialog, c.button)->click(); });
        EXPECT_EQ(platform::RunForm(kDlgUpdateForm, platform::DialogRequest{}, Shown()).result(), c.result) << c.button;
    }
}

} // namespace
