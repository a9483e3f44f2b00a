/*
 * Works the restore options dialog on a small backup file and checks which boxes it offers and
 * which letters come back. SetUp registers the dialog with a Qt dialog service and writes the
 * file, from which RestoreDialogModel derives the boxes. RestoreSelectItems opens the dialog
 * modally, so the function that clicks in it is handed to WhenModal beforehand.
 */
#include "ModalDriver.h"
#include "forms/fDlgRestore.h"
#include "platform/widgets/QtDialogService.h"
#include "store/Restore.h"
#include "support/TestHome.h"
#include "support/TraceCapture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class DlgRestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TDlgRestore::Register(qtDialogs);
        // An assertion that fails here leaves SetUp at once, so nothing is written to a path
        // without a folder.
        ASSERT_TRUE(folder.isValid());
        backup = folder.path() + QStringLiteral("/backup.csv");
        // Records with their column titles, a rules section and a configuration.
        WriteFileBytes(backup, "Record ID,Winery\r\n1,Ridge\r\nEOF\r\nRules\r\nEOF\r\nConfig\r\nEOF\r\n");
    }

    // click() toggles a box the way a user does, so what hangs on the tick runs too. Qt ignores it
    // on a disabled box.
    static void click(QWidget *dialog, const char *name) { Child<QCheckBox>(dialog, name)->click(); }
    static bool enabled(QWidget *dialog, const char *name) { return Child<QCheckBox>(dialog, name)->isEnabled(); }

    TraceCapture trace;
    platform::QtDialogService qtDialogs;
    // Declared after qtDialogs and therefore destroyed before it, so the seam never points to a
    // service that is gone.
    platform::TDialogSeam::Scoped scoped{&qtDialogs};
    QTemporaryDir folder;
    QString backup;
};

TEST_F(DlgRestoreTest, TheDialogOffersWhatTheFileHolds)
{
    int count = 0;
    TDlgRestore form(RestoreDialogModel(backup, count));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Restore Options"));
    struct Box {
        const char *name;
        bool enabled;
        bool checked;
    };
    // Being offered and being ticked are separate: the rename box and the complete configuration
    // box can be used but start unticked. The file has no racks, backups, wineries or reports
    // section, and those boxes are disabled.
    for (const Box &b : {Box{"CheckBoxRecords", true, true}, Box{"CheckBoxConsolidate", true, true},
                         Box{"CheckBoxRenameWinesWithID", true, false}, Box{"CheckBoxLog", true, true},
                         Box{"CheckBoxRacks", false, false}, Box{"CheckBoxBackups", false, false},
                         Box{"CheckBoxUserFieldnames", true, true}, Box{"CheckBoxWineries", false, false},
                         Box{"CheckBoxRules", true, true}, Box{"CheckBoxReports", false, false},
                         Box{"CheckBoxCompleteConfig", true, false}}) {
        EXPECT_EQ(enabled(&form, b.name), b.enabled) << b.name;
        EXPECT_EQ(Child<QCheckBox>(&form, b.name)->isChecked(), b.checked) << b.name;
    }
    EXPECT_TRUE(Child<QPushButton>(&form, "Button1")->isDefault());
    // Reading the model back from an untouched form must give the model it was built from.
    EXPECT_EQ(form.Model(), RestoreDialogModel(backup, count));
}

// Ticking the complete configuration takes the four global boxes out of reach, keeping their ticks; the
// letters come back however the dialog is closed.
TEST_F(DlgRestoreTest, CompleteConfigurationDisablesTheGlobalItemsAndClosingContinues)
{
    WhenModal([](QWidget *dialog) {
        click(dialog, "CheckBoxCompleteConfig");
        for (const char *name : {"CheckBoxUserFieldnames", "CheckBoxWineries", "CheckBoxRules", "CheckBoxReports"})
            EXPECT_FALSE(enabled(dialog, name)) << name;
        // The log box starts ticked, so this click takes its tick away.
        click(dialog, "CheckBoxLog");
        dialog->close();
    });
    int count = 0;
    // Compared with YYNNYNNYYNN in the second run, two letters differ. The second is N because the
    // log box was unticked, and the tenth is Y because the complete configuration was ticked.
    EXPECT_EQ(RestoreSelectItems(backup, count), QStringLiteral("YNNNYNNYYYN"));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(RestoreSupportFlag());

    // The first click ticks the box and the second unticks it, so the four global boxes must be
    // usable again and the letters are those of the default ticks.
    WhenModal([](QWidget *dialog) {
        click(dialog, "CheckBoxCompleteConfig");
        click(dialog, "CheckBoxCompleteConfig");
        for (const char *name : {"CheckBoxUserFieldnames", "CheckBoxWineries", "CheckBoxRules", "CheckBoxReports"})
            EXPECT_TRUE(enabled(dialog, name)) << name;
        Child<QPushButton>(dialog, "Button1")->click();
    });
    EXPECT_EQ(RestoreSelectItems(backup, count), QStringLiteral("YYNNYNNYYNN"));
}

TEST_F(DlgRestoreTest, TheSupportLabelSetsTheSupportFlag)
{
    WhenModal([](QWidget *dialog) {
        QLabel *label = Child<QLabel>(dialog, "Label1");
        EXPECT_EQ(label->text(), QStringLiteral("(Tick ONLY if instructed by Brosk support staff)"));
        // A QLabel has no click() of its own, so a press and a release are sent at a point inside
        // it. The release names the left button as its cause but reports no button as still held.
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QApplication::sendEvent(label, &release);
        Child<QPushButton>(dialog, "Button1")->click();
    });
    int count = 0;
    RestoreSelectItems(backup, count);
    // The flag is read after the dialog has closed, so it has to outlive it.
    EXPECT_TRUE(RestoreSupportFlag());
}

} // namespace
