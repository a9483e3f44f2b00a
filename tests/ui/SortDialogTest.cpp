/*
 * Checks the multi-key sort dialog against the string list it edits. That list starts with the
 * choice of when to apply the sort, followed by pairs of a field name and "Up" or "Down". Two
 * tests build the form directly from a model to look at its controls and its help button. The
 * other two call SortByDialog(), which shows the form through the dialog seam and rewrites the
 * caller's list only when OK closes it.
 */
#include "ModalDriver.h"
#include "forms/fSortDialog.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Util.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/QtDialogService.h"
#include "store/SortBy.h"
#include "support/TraceCapture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace
{

// Gives each test a Qt dialog service already in the seam with the sort form registered. The
// members are destroyed in reverse order, so the seam lets go of the service before the service
// itself goes away; qtDialogs has to stay declared above scoped.
class SortDialogTest : public ::testing::Test
{
protected:
    // Runs after the members are constructed, so qtDialogs is ready to take the registration.
    void SetUp() override
    {
        InitUserFieldLabels();
        TSortDialog::Register(qtDialogs);
    }

    TraceCapture trace;
    platform::QtDialogService qtDialogs;
    platform::TDialogSeam::Scoped scoped{&qtDialogs};
};

TEST_F(SortDialogTest, TheFormShowsTheSortListInItsControls)
{
    // Read as "Always", then the pair "User Field 1" and "Down" for the first key, then "Winery"
    // and "Up" for the second.
    TSortDialogModel model = SortByDialogModel(
        QStringLiteral("Sort Report by"), {QStringLiteral("Always"), QStringLiteral("User Field 1"),
                                           QStringLiteral("Down"), QStringLiteral("Winery"), QStringLiteral("Up")});
    TSortDialog form(model);
    // The form is never shown in this test, so isVisible() would be false for every control.
    // isHidden() tells the ones hidden on purpose from the rest.
    const auto control = [&form](const char *name) { return form.findChild<QWidget *>(QLatin1String(name)); };
    const auto combo = [&form](const char *name) { return Child<QComboBox>(&form, name); };
    const auto radio = [&form](const char *name) { return Child<QRadioButton>(&form, name)->isChecked(); };
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Sort By Multiple Fields"));
    EXPECT_EQ(Child<QGroupBox>(&form, "Sort1")->title(), QStringLiteral("Sort Report by"));
    EXPECT_EQ(Child<QGroupBox>(&form, "Sort2")->title(), QStringLiteral("Then by"));
    EXPECT_TRUE(control("ButtonRuleHelp")->isHidden());
    EXPECT_TRUE(control("AlwaysSort")->isHidden());
    EXPECT_FALSE(control("LabelApplySort")->isHidden());
    EXPECT_EQ(combo("ComboApplySort")->currentText(), QStringLiteral("Always"));
    // The list holds the plain "User Field 1" while the combo shows it with its label, and the
    // model handed back must still equal the one given.
    EXPECT_EQ(combo("Sortby1")->currentText(), QStringLiteral("User Field 1 (Location)"));
    EXPECT_TRUE(radio("Descending1"));
    EXPECT_EQ(combo("Sortby2")->currentText(), QStringLiteral("Winery"));
    EXPECT_TRUE(radio("Ascending2"));
    EXPECT_EQ(combo("Sortby1")->maxVisibleItems(), 25);
    EXPECT_EQ(combo("Sortby1")->count(), model.fieldItems.size());
    EXPECT_TRUE(Child<QPushButton>(&form, "OKBtn")->isDefault());
    // Typing into a key's field is swallowed: only the list chooses.
    EXPECT_TRUE(combo("Sortby3")->lineEdit()->isReadOnly());
    // The form gives back what it was given when nothing was touched.
    EXPECT_EQ(form.Model(), model);
}

// Through the dialog seam: the user picks a second key descending and presses OK.
TEST_F(SortDialogTest, OkThroughTheSeamRewritesTheSortList)
{
    QStringList list{QString(), QStringLiteral("Winery"), QStringLiteral("Up")};
    WhenModal([](QWidget *dialog) {
        auto *second = Child<QComboBox>(dialog, "Sortby2");
        // findText() gives -1 for a missing name, which would leave the key empty and fail the
        // comparison of the list below.
        second->setCurrentIndex(second->findText(QStringLiteral("Vintage")));
        Child<QRadioButton>(dialog, "Descending2")->click();
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    ASSERT_TRUE(SortByDialog(QStringLiteral("Sort Report by"), list));
    // The three items given come back as thirteen: the apply choice and six pairs. Keys without a
    // field are written as an empty name with "Up".
    EXPECT_EQ(list, (QStringList{"", "Winery", "Up", "Vintage", "Down", "", "Up", "", "Up", "", "Up", "", "Up"}));
}

TEST_F(SortDialogTest, ClearEmptiesTheKeysAndClosingIsCancel)
{
    QStringList list{QStringLiteral("Always"), QStringLiteral("Winery"), QStringLiteral("Down")};
    // A failed EXPECT does not leave the handler, so OK is still clicked and the modal call can
    // return.
    WhenModal([](QWidget *dialog) {
        Child<QPushButton>(dialog, "ButtonClear")->click();
        EXPECT_EQ(Child<QComboBox>(dialog, "Sortby1")->currentText(), QString());
        EXPECT_TRUE(Child<QRadioButton>(dialog, "Ascending1")->isChecked());
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    ASSERT_TRUE(SortByDialog(QStringLiteral("Sort Tags by"), list));
    // Clear resets the key from "Winery", "Down" to an empty name and "Up", but keeps the apply
    // choice "Always".
    EXPECT_EQ(list.mid(0, 3), (QStringList{"Always", "", "Up"}));

    const QStringList before = list;
    WhenModal([](QWidget *dialog) {
        // A key is changed first, so that an unchanged list afterwards proves the edit was dropped
        // and not merely absent.
        Child<QComboBox>(dialog, "Sortby1")->setCurrentIndex(3);
        dialog->close();
    });
    EXPECT_FALSE(SortByDialog(QStringLiteral("Sort Tags by"), list));
    EXPECT_EQ(list, before);
}

TEST_F(SortDialogTest, HelpOpensTheSortTopicOfTheHelpPages)
{
    // Keeps the requested address in a list, so that the test can read it back from there.
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener(&opener);
    UtilFoldersForUpdate().HelpAddress = QStringLiteral("https://help.example/Help-Mac/");
    // With an empty title and an empty list the help button is shown, unlike in the first test,
    // where it is hidden.
    TSortDialog form(SortByDialogModel(QString(), {}));
    ASSERT_FALSE(form.findChild<QWidget *>(QStringLiteral("ButtonRuleHelp"))->isHidden());
    Child<QPushButton>(&form, "ButtonRuleHelp")->click();
    ASSERT_EQ(opener.opened.size(), 1);
    // Compared in fully encoded form, so each space in the topic's path has to appear as %20.
    EXPECT_EQ(opener.opened.first().toString(QUrl::FullyEncoded).toStdString(),
              "https://help.example/Help-Mac/How%20Do%20I/HowdoI-Sort%20Displayed%20Wines%20in%20my%20Cellar.htm");
}

} // namespace
