/*
 * Checks that four cellar paths and a tick box survive the trip between the program settings and
 * the scan set-up dialog. The settings hold the paths as one comma-separated string and the box as
 * "Y" or "N". The first test runs the whole path: settings, modal dialog, button, settings again.
 * The other two build the dialog directly from a model, one to read its opening state and one to
 * press a browse button against scripted answers. The settings are shared by the whole program, so
 * each test sets the ones it depends on before it opens a dialog.
 */
#include "forms/ScanMultiDialog.h"
#include "ModalDriver.h"
#include "foundation/IniSettings.h"
#include "platform/widgets/QtDialogService.h"
#include "racks/ScanMulti.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// The set-up shown by the Qt dialog service and closed by its buttons, as the user does it.
TEST(ScanMultiDialogTest, OkStoresEachEditInItsOwnItemAndCancelChangesNothing)
{
    // The four typed texts are joined with three commas, empty ones included, so a path keeps its
    // position: "", "", "/c/Third.clr", "" is stored as ",,/c/Third.clr,". Four empty edits
    // therefore store ",,," and not an empty string. In the cancel case the two after values
    // repeat the before values.
    const struct {
        const char *name;
        const char *cellarsBefore;
        const char *enabledBefore;
        std::array<const char *, 4> typed;
        bool tick;
        const char *button;
        const char *cellarsAfter;
        const char *enabledAfter;
    } cases[] = {
        {"only the third filled", "", "", {"", "", "/c/Third.clr", ""}, true, "OKBtn", ",,/c/Third.clr,", "Y"},
        {"all four, box cleared",
         ",,x.clr",
         "Y",
         {"a.clr", "b.clr", "c.clr", "d.clr"},
         false,
         "OKBtn",
         "a.clr,b.clr,c.clr,d.clr",
         "N"},
        {"emptied after being set", "a.clr,b.clr,c.clr,d.clr", "Y", {"", "", "", ""}, true, "OKBtn", ",,,", "Y"},
        {"cancel after editing",
         "a.clr,,c.clr,",
         "N",
         {"", "new.clr", "", ""},
         true,
         "CancelBtn",
         "a.clr,,c.clr,",
         "N"},
    };
    platform::QtDialogService dialogs;
    TScanMultiDialog::Register(dialogs);
    // ScanMultiSetup() is given no dialog service, so the service has to be registered and placed
    // in the seam before the loop starts.
    platform::TDialogSeam::Scoped scoped(&dialogs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are written anew for each case, otherwise what the previous case stored
        // would be the starting point of the next.
        IniProgram().MultiCellars = QString::fromUtf8(c.cellarsBefore);
        IniProgram().MultiCellarEnabled = QString::fromUtf8(c.enabledBefore);
        // The handler has to be set before ScanMultiSetup(), which does not return until the
        // dialog is closed. The click at its end is what closes it.
        WhenModal([&c](QWidget *dialog) {
            const char *edits[] = {"sMultiCellar1", "sMultiCellar2", "sMultiCellar3", "sMultiCellar4"};
            for (int i = 0; i < 4; ++i)
                Child<QLineEdit>(dialog, edits[i])->setText(QString::fromUtf8(c.typed[i]));
            Child<QCheckBox>(dialog, "ChkMultiEnabled")->setChecked(c.tick);
            Child<QPushButton>(dialog, c.button)->click();
        });
        ScanMultiSetup();
        EXPECT_EQ(IniProgram().MultiCellars, QString::fromUtf8(c.cellarsAfter));
        EXPECT_EQ(IniProgram().MultiCellarEnabled, QString::fromUtf8(c.enabledAfter));
    }
}

TEST(ScanMultiDialogTest, TheDialogOpensWithTheStoredItemsAndTheBox)
{
    // Three items for four edits: the gap in the middle and the absent fourth item both have to
    // read as empty.
    IniProgram().MultiCellars = QStringLiteral("a.clr,,c.clr");
    IniProgram().MultiCellarEnabled = QStringLiteral("Y");
    TScanMultiDialog dialog(ScanMultiModel());
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    EXPECT_TRUE(dialog.findChild<QCheckBox *>("ChkMultiEnabled")->isChecked());
    EXPECT_EQ(dialog.findChild<QLineEdit *>("sMultiCellar1")->text(), "a.clr");
    EXPECT_EQ(dialog.findChild<QLineEdit *>("sMultiCellar2")->text(), "");
    EXPECT_EQ(dialog.findChild<QLineEdit *>("sMultiCellar3")->text(), "c.clr");
    EXPECT_EQ(dialog.findChild<QLineEdit *>("sMultiCellar4")->text(), "") << "a missing item is empty";
    EXPECT_TRUE(dialog.findChild<QPushButton *>("OKBtn")->isDefault());

    // Only the model is built again here, to show that the comparison is case-sensitive.
    IniProgram().MultiCellarEnabled = QStringLiteral("y");
    EXPECT_FALSE(ScanMultiModel().enabled) << "only \"Y\" turns the search on";
}

// A browse button puts the chosen cellar's full path into its own edit, and only a file that exists.
TEST(ScanMultiDialogTest, BrowseTakesAnExistingChosenFileIntoItsEdit)
{
    QTemporaryDir folder;
    const QString cellar = folder.filePath(QStringLiteral("Shed.clr"));
    // The content does not matter, so an empty file is enough to make the path one that exists.
    QFile file(cellar);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The folder part is dropped from what the file dialog suggests: "/somewhere/Other.clr" is
    // asked as "Other.clr".
    IniProgram().AlternateCellar = QStringLiteral("/somewhere/Other.clr");

    platform::ScriptedDialogs script;
    platform::TDialogSeam::Scoped scoped(&script);
    TScanMultiDialog dialog(TScanMultiModel{false, {"one.clr", "", "", ""}});
    auto *second = dialog.findChild<QLineEdit *>("sMultiCellar2");

    // The answer is queued before the click, because the click runs the browse handler to its end
    // before returning.
    script.answer(platform::mrOk, cellar);
    dialog.findChild<QToolButton *>("MultiBrowse2")->click();
    EXPECT_EQ(second->text(), cellar);
    EXPECT_EQ(dialog.findChild<QLineEdit *>("sMultiCellar1")->text(), "one.clr") << "the other edits stay";
    // Stops the test here if nothing was asked, since first() needs a list that is not empty.
    ASSERT_EQ(script.asked().size(), 1);
    const platform::DialogRequest &asked = script.asked().first();
    EXPECT_EQ(asked.kind, platform::DialogKind::OpenFile);
    EXPECT_EQ(asked.caption, "Search wines from Cellar ...");
    EXPECT_EQ(asked.filter, "Cellar (*.clr)|*.clr");
    EXPECT_EQ(asked.defaultExt, "clr");
    EXPECT_EQ(asked.editText, "Other.clr");

    // This path lies in the same folder but was never created, so even an OK answer must not reach
    // the edit.
    script.answer(platform::mrOk, folder.filePath(QStringLiteral("Gone.clr")));
    dialog.findChild<QToolButton *>("MultiBrowse2")->click();
    EXPECT_EQ(second->text(), cellar) << "a chosen file that no longer exists leaves the edit unchanged";
    // The edit still holds the path from the first browse, so a cancel that cleared it would show.
    script.answer(platform::mrCancel);
    dialog.findChild<QToolButton *>("MultiBrowse2")->click();
    EXPECT_EQ(second->text(), cellar);
}

} // namespace
