/*
 * Works the field selection dialog through its three calls: picking from a list, picking a field
 * and editing notes. Each call blocks while the dialog is open, so the function that checks and
 * clicks is given to WhenModal first. The tests also fix what comes back: OK gives the chosen or
 * edited value, while Cancel gives an empty text for a pick but the unchanged text for notes.
 */
#include "forms/FldSelect.h"
#include "ModalDriver.h"
#include "foundation/Ini.h"
#include "platform/widgets/QtDialogService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

class FldSelectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The captions shown beside user fields come from shared labels, so they are set afresh
        // before each test and don't depend on the tests before.
        InitUserFieldLabels();
        TDlgFieldSelect::Register(qtDialogs);
    }

    static void ok(QWidget *dialog) { Child<QPushButton>(dialog, "OKBtn")->click(); }

    platform::QtDialogService qtDialogs;
    platform::TDialogSeam::Scoped scoped{&qtDialogs};
};

TEST_F(FldSelectTest, PickFromListSelectsTheCurrentItemAndGivesTheChosenOne)
{
    WhenModal([](QWidget *dialog) {
        auto *combo = Child<QComboBox>(dialog, "sFldFields");
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pick one"));
        EXPECT_EQ(combo->currentText(), QStringLiteral("b c"));
        EXPECT_EQ(combo->count(), 3);
        // The last argument of the call below is false, which hides the Cancel button. The next
        // test passes true and clicks it.
        EXPECT_TRUE(Child<QPushButton>(dialog, "CancelBtn")->isHidden());
        combo->setCurrentIndex(2);
        ok(dialog);
    });
    // The quotes keep "b c" together as one item and aren't part of it, so the list has three
    // items. The first argument chooses the one selected at the start, and index 2 gives "d".
    EXPECT_EQ(
        FldSelectPickFromList(QStringLiteral("b c"), QStringLiteral("a,\"b c\",d"), QStringLiteral("Pick one"), false),
        QStringLiteral("d"));
}

TEST_F(FldSelectTest, CancelOrATextOfNoItemGivesTheEmptyResult)
{
    WhenModal([](QWidget *dialog) { Child<QPushButton>(dialog, "CancelBtn")->click(); });
    EXPECT_EQ(FldSelectPickFromList(QStringLiteral("a"), QStringLiteral("a,b"), QString(), true), QString());
    WhenModal([](QWidget *dialog) {
        // The edit field accepts a text that is in no item. OK must then give the same empty
        // result as Cancel, not the typed text.
        Child<QComboBox>(dialog, "sFldFields")->setEditText(QStringLiteral("typed"));
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    EXPECT_EQ(FldSelectPickFromList(QStringLiteral("a"), QStringLiteral("a,b"), QString(), true), QString());
}

TEST_F(FldSelectTest, FieldNamesAreShownWithTheirCaptionsAndGivenBackPlain)
{
    WhenModal([](QWidget *dialog) {
        auto *combo = Child<QComboBox>(dialog, "sFldFields");
        // The caption in brackets is added for display only: the list passed in holds plain "User
        // Field 1".
        EXPECT_EQ(combo->currentText(), QStringLiteral("User Field 1 (Location)"));
        // The "2005" prefix is dropped from the items.
        EXPECT_GE(combo->findText(QStringLiteral("Winery")), 0);
        combo->setCurrentIndex(combo->findText(QStringLiteral("Winery")));
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    // The item was passed in as "2005Winery", shown as "Winery" and comes back as "Winery", so the
    // prefix isn't put back on the result.
    EXPECT_EQ(FldSelectPickField(QStringLiteral("User Field 1"), QStringLiteral("User Field 1,2005Winery,Vintage"),
                                 QStringLiteral("Field")),
              QStringLiteral("Winery"));
}

TEST_F(FldSelectTest, AFreeTextIsEditedInItsOwnField)
{
    // A list that starts with "Text:" is not a list of fields but one free text. The dialog shows
    // what follows the prefix in a line edit, hides the combo, and the prefix is put in front of
    // the result again.
    WhenModal([](QWidget *dialog) {
        auto *text = Child<QLineEdit>(dialog, "sFldText");
        EXPECT_FALSE(text->isHidden());
        EXPECT_TRUE(Child<QComboBox>(dialog, "sFldFields")->isHidden());
        EXPECT_EQ(text->text(), QStringLiteral("Cellar 2"));
        text->setText(QStringLiteral("Cellar 3"));
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    EXPECT_EQ(FldSelectPickField(QString(), QStringLiteral("Text:Cellar 2"), QString()),
              QStringLiteral("Text:Cellar 3"));
}

TEST_F(FldSelectTest, PickFieldWhileItsDialogIsOpenGivesBackTheCurrentItem)
{
    QString inner;
    WhenModal([&inner](QWidget *dialog) {
        // Called while the outer dialog is still open, this must return the current item at once.
        // No second function waits in WhenModal, so a dialog opened here would have nobody to
        // close it.
        inner = FldSelectPickField(QStringLiteral("Vintage"), QStringLiteral("Winery,Vintage"), QString());
        Child<QPushButton>(dialog, "CancelBtn")->click();
    });
    // The outer call was cancelled and gives an empty text, so the inner result must not leak into
    // it.
    EXPECT_EQ(FldSelectPickField(QStringLiteral("Winery"), QStringLiteral("Winery,Vintage"), QString()), QString());
    EXPECT_EQ(inner, QStringLiteral("Vintage"));
    // Closed again: the next call shows its dialog.
    WhenModal([](QWidget *dialog) { Child<QPushButton>(dialog, "OKBtn")->click(); });
    EXPECT_EQ(FldSelectPickField(QStringLiteral("Winery"), QStringLiteral("Winery,Vintage"), QString()),
              QStringLiteral("Winery"));
}

TEST_F(FldSelectTest, EditNotesShowsLinesAndGivesBackTheSameCodes)
{
    // The stored text marks a line break with the two characters "/n". The memo shows it as two
    // lines, and OK turns the break back into the same code.
    WhenModal([](QWidget *dialog) {
        auto *memo = Child<QPlainTextEdit>(dialog, "FieldNotesDetails");
        EXPECT_FALSE(memo->isHidden());
        EXPECT_EQ(memo->blockCount(), 2);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Default text for User Notes 1"));
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    EXPECT_EQ(FldSelectEditNotes(QStringLiteral("first/nsecond"), QStringLiteral("Default text for User Notes 1")),
              QStringLiteral("first/nsecond"));

    // Clearing empties only the memo. Cancel then drops that change, and the text passed in comes
    // back whole.
    WhenModal([](QWidget *dialog) {
        Child<QPushButton>(dialog, "ButtonClear")->click();
        EXPECT_EQ(Child<QPlainTextEdit>(dialog, "FieldNotesDetails")->toPlainText(), QString());
        Child<QPushButton>(dialog, "CancelBtn")->click();
    });
    EXPECT_EQ(FldSelectEditNotes(QStringLiteral("kept/ntext"), QString()), QStringLiteral("kept/ntext"));

    // Three lines hold two line breaks, so the result carries two codes and none at the end.
    WhenModal([](QWidget *dialog) {
        Child<QPlainTextEdit>(dialog, "FieldNotesDetails")->setPlainText(QStringLiteral("a\nb\nc"));
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    EXPECT_EQ(FldSelectEditNotes(QString(), QString()), QStringLiteral("a/nb/nc"));
}

} // namespace
