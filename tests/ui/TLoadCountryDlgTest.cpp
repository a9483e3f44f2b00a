/*
 * Checks the dialog that asks for a starting country. One test builds the form directly and looks
 * at its combo, labels and buttons. The other runs it through the dialog service once with OK and
 * once with Cancel, and compares the result code and the country in the returned payload.
 */
#include "forms/TLoadCountryDlg.h"
#include "ModalDriver.h"
#include "platform/widgets/QtDialogService.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// The list of choices comes first, then the country selected when the form opens.
TLoadCountryModel Countries()
{
    return {{QStringLiteral("Australia"), QStringLiteral("New Zealand")}, QStringLiteral("Australia")};
}

TEST(TLoadCountryDlgTest, TheFormHasItsControlsUnderTheirNames)
{
    TLoadCountryDlg dialog(Countries());
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("sInitCountry"));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->maxVisibleItems(), 17);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "Australia");
    EXPECT_EQ(dialog.windowTitle(), "The Zurodoz Cellar");
    QStringList labels;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    // findChildren() returns the labels in the order of the widget tree, so this comparison
    // depends on their order as well as their texts.
    EXPECT_EQ(labels, (QStringList{"Country of Origin", "Note:", "You can change the selected country",
                                   "at any time on the \"Add Wine\" page"}));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_NE(dialog.findChild<QPushButton *>(QStringLiteral("CancelBtn")), nullptr);
}

// Shown through the dialog service, the form hands back what was typed only with OK.
TEST(TLoadCountryDlgTest, OKHandsBackTheTypedCountryAndCancelNothing)
{
    platform::QtDialogService dialogs;
    TLoadCountryDlg::Register(dialogs);
    platform::TDialogSeam::Scoped scoped(&dialogs);
    for (const char *button : {"OKBtn", "CancelBtn"}) {
        WhenModal([button](QWidget *dialog) {
            // Replaces the text in the edit field without choosing a list entry, as typing does.
            Child<QComboBox>(dialog, "sInitCountry")->setEditText(QStringLiteral("New Zealand"));
            Child<QPushButton>(dialog, button)->click();
        });
        const auto answer = platform::RunForm(kLoadCountryForm, platform::DialogRequest{}, Countries());
        const bool ok = QLatin1String(button) == QLatin1String("OKBtn");
        EXPECT_EQ(answer.result(), ok ? platform::mrOk : platform::mrCancel) << button;
        // After Cancel the payload still holds the "Australia" it was given, although "New
        // Zealand" was in the edit field when the form closed.
        EXPECT_EQ(answer.payload.sInitCountry, ok ? "New Zealand" : "Australia") << button;
    }
}

} // namespace
