/*
 * Opens two cellars in a row through the window's menu action, closes the store straight after,
 * and compares the copies left on disk with the lines each cellar held in memory. The cellar files
 * are written first, then the window is created, and each open gets its path from a scripted
 * dialog. The files are read only after IOCellarFinal(), with no wait in between, so a backup
 * still unwritten or cut short at that point fails the comparison. A fixed clock makes the dated
 * backup names predictable.
 */
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/Util.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarTick.h"
#include "store/TListCellar.h"
#include "support/TestHome.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Cellars opened from the window, one after the other and the program ended at once: the backups the
// window left to the writer are whole when the program ends.
class MainOpenBackupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come first, since the backup directory below is taken from these folders.
        UtilSetDefaultFolders();
        LogInit();
        InitStartDate();
        MainState().MainUIReady = false;
        IniCellar().Cellar.clear();
        IniProgram().StartPage = QStringLiteral("Search");
        IniCellar().BackupDirectory = UtilFolders().BackupDir;
        // Together these settings call for backups on open and on close, with a dated file for
        // each day.
        IniCellar().AutomaticallyBackupCellar = QStringLiteral("Y");
        IniCellar().AutomaticallyBackupCellarOnClose = QStringLiteral("Y");
        IniCellar().BackupNewFileDaily = QStringLiteral("Y,5");
    }
    void TearDown() override
    {
        // The window goes before the finalization, so it is not left alive on top of state that
        // has been shut down.
        form.reset();
        DoMainFinalization();
        MainState().MainUIReady = false;
    }

    // Builds the cellar through the program's own record and CSV functions, so the file has the
    // form that an open expects. Returns its full path.
    static QString writeCellar(const QString &name, int n)
    {
        TListCellar cellar;
        for (int i = 1; i <= n; ++i) {
            TCellar r = BlankCellarRecord();
            // The accented letters make the copies prove their text encoding as well as their
            // length.
            IOCellarSetFieldText(QString(), r, 170_fn, 0, QStringLiteral("Château %1").arg(i));
            IOCellarSetFieldText(QString(), r, 172_fn, 0, QStringLiteral("Grüner Veltliner"));
            // Keeps the value between 1 and 12: record 11 gets 12 and record 12 starts again at 1.
            IOCellarSetFieldText(QString(), r, 180_fn, 0, QString::number(1 + i % 12));
            r.wID = qint16(i);
            TListRecord wine;
            wine.CsvToList(StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
            cellar.Add(wine, 0, QStringLiteral("*"));
        }
        const QString path = UtilFolders().DataDir + name;
        QDir().mkpath(UtilFolders().DataDir);
        // An ASSERT would not compile here, because it returns without a value; a failed export is
        // reported and the test goes on.
        EXPECT_TRUE(cellar.ExportToFile(path, QStringLiteral("CSV"), false, false, QString()));
        return path;
    }
    void openFromWindow(const QString &path)
    {
        // The answer must be queued before the trigger, which asks for the file while it runs.
        dialogs.answer(platform::mrOk, path);
        form->findChild<QAction *>(QStringLiteral("MenuCellarOpen"))->trigger();
    }
    // A file that cannot be opened gives empty bytes, so two missing files would compare equal.
    // The test therefore first asserts that the local copy is not empty.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The record lines a file holds; empty unless it reads whole.
    static TCellarLines linesOf(const QString &path)
    {
        TCellarFile file;
        // A truncated file counts as empty and so cannot match a cellar of 300 or 200 records.
        if (IOCellarReadCellarFile(path, file) != TCellarFileStatus::Ok || !file.reachedEnd) return TCellarLines();
        return file.recordLines;
    }

    TestHome home;
    // This date is the "17 May 2024" in the backup names below.
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainOpenBackupsTest, AnotherCellarOpenedAndTheProgramEndedAtOnceLeaveEveryBackupWhole)
{
    const QString first = writeCellar(QStringLiteral("First.clr"), 300);
    const QString second = writeCellar(QStringLiteral("Second.clr"), 200);
    form = std::make_unique<TMainForm>();
    openFromWindow(first);
    ASSERT_EQ(IOCellarFileName(), first);
    // Kept now, because after the next open the same call gives the second cellar's lines.
    const TCellarLines firstLines = IOCellarCellarLines();
    openFromWindow(second);
    ASSERT_EQ(IOCellarFileName(), second);
    const TCellarLines secondLines = IOCellarCellarLines();
    // Nothing runs between the second open and this close, so writing still under way has to be
    // finished by these two calls.
    IOCellarCloseOnExit();
    IOCellarFinal();

    const QString temp = UtilFolders().TempDir;
    const QString backups = UtilFolders().BackupDir;
    const QByteArray firstCopy = bytesOf(temp + QStringLiteral("Local_Copy of First.csv"));
    ASSERT_FALSE(firstCopy.isEmpty());
    EXPECT_EQ(bytesOf(backups + QStringLiteral("Backup 17 May 2024 of First.csv")), firstCopy)
        << "the daily backup is the local copy the open made, written whole before it was copied";
    // Neither cellar was edited, so the "Changed" backups must hold the same lines as the others.
    const struct {
        const char *file;
        const TCellarLines &lines;
    } rows[] = {
        {"Local_Copy of First.csv", firstLines},
        {"Backup 17 May 2024 of First.csv", firstLines},
        {"Backup 17 May 2024 of Changed First.csv", firstLines},
        {"Local_Copy of Second.csv", secondLines},
        {"Backup 17 May 2024 of Second.csv", secondLines},
        {"Backup 17 May 2024 of Changed Second.csv", secondLines},
    };
    for (const auto &row : rows) {
        const QString name = QLatin1String(row.file);
        // The folder names are joined without a separator, so they must already end in one.
        const QString path = (name.startsWith(QLatin1String("Local_Copy")) ? temp : backups) + name;
        EXPECT_EQ(linesOf(path), row.lines) << row.file;
    }
    EXPECT_FALSE(IOCellarBackupsPending());
    // A failed backup could also show up as a message, so no dialog text may start like an error.
    for (const platform::DialogRequest &asked : dialogs.asked())
        EXPECT_FALSE(asked.text.startsWith(QLatin1String("Unable")) || asked.text.startsWith(QLatin1String("Cannot")))
            << asked.text.toStdString();
}

} // namespace
