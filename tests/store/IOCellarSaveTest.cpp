/*
 * Runs the cellar store's save, close, backup, save-as, create, delete and check calls against
 * real files, and tests both what ends up on disk and what the user is told. A typical test opens
 * a cellar through the fixture, changes a row in memory with setStock, triggers the operation,
 * then compares raw bytes or parses the file again with stockInFile. The open cellar, its changes
 * mark, the ini settings, the recorded dialogs and the web queue are shared by the steps of a
 * test, so their order matters. Limits and guards are held in inner blocks, and the code after
 * such a block tests how the store behaves once they are released.
 */
#include "CellarLifeFixture.h"

#include "foundation/FileSafe.h"
#include "platform/RtlText.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarInternal.h"

#include <QDir>
#include <QFile>

namespace
{

class IOCellarSaveTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, so the account values below are laid over whatever it leaves
        // in the program settings.
        CellarLifeTest::SetUp();
        IniProgram().RazIdirizAccountName = QStringLiteral("me");
        IniProgram().RazIdirizAccountPassword = QStringLiteral("secret");
    }

    // Changes the record in memory only. The whole record is read, one field is replaced and the
    // record is written back, so the row's other fields survive. The file keeps its old value
    // until something saves.
    static void setStock(int row, int stock)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        IOCellarSetFieldText(QString(), r, 180_fn, 0, QString::number(stock));
        IOCellarWriteRecord(QString(), r, row, true, true);
    }
    // Parses the file afresh instead of asking the open cellar, so a match proves that the value
    // was written. Item 0 of recordLines is the title line, so row 3 is the third wine. A row past
    // the end gives an empty line through value(), not a crash.
    static QString stockInFile(const QString &path, int row)
    {
        TCellarFile file;
        IOCellarReadCellarFile(path, file);
        TCellar r;
        IOCellarRecordFromCsvLine(QString(), r, file.recordLines.value(row));
        return IOCellarGetFieldText(QString(), r, 180_fn, 0);
    }
};

// A save that cannot be written is told (315), keeps the changes marked, queues no upload and leaves the
// old file whole; the next save writes them.
TEST_F(IOCellarSaveTest, AFailedSaveIsReportedStaysDirtyAndALaterSaveSucceeds)
{
    const QString path = openCellar(QStringLiteral("www.shop.clr"), 40);
    const QByteArray before = ReadFileBytes(path);
    // The file has to be well over the 1000-byte limit set below. A smaller one would fit under it
    // and the save would not fail.
    ASSERT_GT(before.size(), 2000);
    setStock(3, 17);
    {
        // The limit lasts as long as this block, so the save after it runs without one.
        FileSizeLimit full(1000);
        IOCellarSaveIfDirty(false);
    }
    EXPECT_TRUE(asked(QStringLiteral("Unable to create ") + path));
    EXPECT_TRUE(IOCellarIsDirty());
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_TRUE(web.queue.isEmpty()) << web.queue.join(QLatin1Char(';')).toStdString();

    IOCellarSaveIfDirty(false);
    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_EQ(stockInFile(path, 3), QStringLiteral("17"));
    const QString log = LogFilename(path);
    // The queue was empty after the failed save, so these six entries all come from the second
    // one. The whole list is compared, which fixes the order too: the cellar is locked, uploaded
    // and unlocked before its log is.
    EXPECT_EQ(web.queue, (QStringList{QStringLiteral("LOCK,") + path + QLatin1Char(','),
                                      QStringLiteral("UPLOAD,") + path + QLatin1Char(','),
                                      QStringLiteral("UNLOCK,") + path + QLatin1Char(','),
                                      QStringLiteral("LOCK,") + log + QLatin1Char(','),
                                      QStringLiteral("UPLOAD,") + log + QLatin1Char(','),
                                      QStringLiteral("UNLOCK,") + log + QLatin1Char(',')}));
}

// The failure names its cause as the system gives it, so the user knows what to mend.
TEST_F(IOCellarSaveTest, AFailedSaveSaysWhyInTheSystemsWords)
{
    const QString path = openCellar(QStringLiteral("Full.clr"), 40);
    setStock(3, 17);
    {
        FileSizeLimit full(1000);
        IOCellarSaveIfDirty(false);
    }
    // "File too large" is the system's text for a write past the file size limit, so this
    // expectation depends on the platform's wording and on the failure being caused by the limit
    // above.
    EXPECT_TRUE(asked(QStringLiteral("Unable to create ") + path + QStringLiteral("\r\nFile too large")))
        << askedTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(IOCellarIsDirty());
}

// The log goes to disk before the cellar: a log that cannot be written stops the save, says so naming
// the log, and keeps the change; once the log can be written again the next save writes both.
TEST_F(IOCellarSaveTest, ASaveWhoseTransactionLogCannotBeWrittenIsRefusedAndTheChangeKept)
{
    const QString path = openCellar(QStringLiteral("Logged.clr"), 40);
    // Saving once first settles the cellar and its log on disk, so the bytes read next are the
    // state that the refused save has to leave alone.
    IOCellarSaveIfDirty(false);
    const QByteArray before = ReadFileBytes(path);
    const QString log = LogFilename(path);
    const QByteArray logBefore = ReadFileBytes(log);
    ASSERT_TRUE(QFile::remove(log));
    // A folder cannot be opened as a file for writing whatever the permissions are, so this fails
    // the log write even for a privileged user.
    ASSERT_TRUE(QDir().mkpath(log)) << "a folder in the log's place";
    TCellar before3;
    TCellar after3;
    // The old record has to be read before setStock changes the row, because the log line below is
    // made from the new and the old state together.
    IOCellarReadRecord(QString(), before3, 3);
    setStock(3, 17);
    IOCellarReadRecord(QString(), after3, 3);
    // The log's path is a folder at this point, so this line cannot reach the disk yet. It has to
    // be held until a save can write it.
    LogWriteLine(path, after3, before3, InitState().TodayText, 0);

    IOCellarSaveIfDirty(false);
    EXPECT_TRUE(asked(QStringLiteral("Unable to write the transaction log ") + log))
        << askedTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(IOCellarIsDirty());
    EXPECT_EQ(ReadFileBytes(path), before) << "the cellar on disk holds no change its log lacks";

    // The folder has to go first, or the next save would meet the same obstacle and be refused
    // again.
    ASSERT_TRUE(QDir(log).removeRecursively());
    IOCellarSaveIfDirty(false);
    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_EQ(stockInFile(path, 3), QStringLiteral("17"));
    EXPECT_GT(ReadFileBytes(log).size(), logBefore.size()) << "the change's log lines were kept and written";
}

// A save does nothing inside a sort or for a read-only cellar (the pending record still reaches its
// line), and clears the changes mark only once the file was written.
TEST_F(IOCellarSaveTest, SavingNeedsTheGuardAWritableCellarAndAWrittenFile)
{
    const QString path = openCellar(QStringLiteral("Guarded.clr"), 40);
    const QByteArray before = ReadFileBytes(path);
    ASSERT_GT(before.size(), 2000);
    setStock(1, 9);
    {
        // The guard marks a sort as running for as long as it is in scope.
        TIOCellarSaveOrSortGuard sorting(3100, TIOCellarSaveOrSortGuard::Plain);
        IOCellarSaveIfDirty(false);
        EXPECT_EQ(ReadFileBytes(path), before) << "a save inside a sort does nothing";
        EXPECT_TRUE(IOCellarIsDirty());
    }
    // The guard's end has to clear the mark. If it stayed set, the saves further down would do
    // nothing and the test would fail there.
    EXPECT_FALSE(IOCellarIsSavingOrSorting());

    // The changes mark has to survive this attempt as well, because the later saves in the test
    // still need the change from setStock to be waiting.
    IOCellarSetForcedReadOnly(true);
    IOCellarSaveIfDirty(false);
    EXPECT_EQ(ReadFileBytes(path), before) << "a read-only cellar is never written";
    EXPECT_TRUE(IOCellarIsDirty());
    EXPECT_EQ(IOCellarPendingRow(), 0) << "but the pending record reached its line";
    IOCellarSetForcedReadOnly(false);

    {
        FileSizeLimit full(1000);
        IOCellarSaveIfDirty(false);
    }
    EXPECT_TRUE(IOCellarIsDirty()) << "a failed write keeps the changes marked";

    IOCellarSaveIfDirty(false);
    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_FALSE(IOCellarSaveRunning());
    const QByteArray saved = ReadFileBytes(path);
    // The file is overwritten behind the store's back with text that no save would produce, so a
    // needless write would show at once. The saved bytes are put back afterwards so that the stock
    // can be read from a proper cellar file.
    ASSERT_TRUE(WriteFileBytes(path, "untouched"));
    IOCellarSaveIfDirty(false);
    EXPECT_EQ(ReadFileBytes(path), "untouched") << "nothing to save";
    ASSERT_TRUE(WriteFileBytes(path, saved));
    EXPECT_EQ(stockInFile(path, 1), QStringLiteral("9"));
}

// While the guard is held the close is refused and leaves everything as it was: the cellar open,
// its three records in memory and its lock file on disk. Once the guard is gone the same call
// succeeds.
TEST_F(IOCellarSaveTest, ClosingWaitsForASaveOrSortAndIsRefusedWhenItDoesNotEnd)
{
    const QString path = openCellar(QStringLiteral("Busy.clr"), 3);
    setStock(1, 9);
    {
        TIOCellarSaveOrSortGuard sorting(9999, TIOCellarSaveOrSortGuard::Plain);
        EXPECT_FALSE(IOCellarClose());
        EXPECT_TRUE(asked(QStringLiteral("cannot be closed yet")));
        EXPECT_TRUE(IOCellarIsOpen());
        EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 3);
        EXPECT_TRUE(QFile::exists(IOCellarLockFileName(path)));
        // Nor may anything that closes first go on.
        EXPECT_EQ(IOCellarDeleteCellar(path), path);
        // A refused delete hands the path back, and the file has to be there still.
        EXPECT_TRUE(QFile::exists(path));
    }
    // No save is called in this test, so the 9 found in the file below shows that closing writes
    // pending changes itself before it removes the lock file.
    EXPECT_TRUE(IOCellarClose());
    EXPECT_EQ(stockInFile(path, 1), QStringLiteral("9"));
    EXPECT_FALSE(QFile::exists(IOCellarLockFileName(path)));
}

TEST_F(IOCellarSaveTest, ClosingAWebCellarQueuesItsCloseAndWaitsForTheQueue)
{
    const QString path = openCellar(QStringLiteral("www.club.clr"), 2);
    // Opening may have waited for the queue too, so the counter starts again here and the 1 below
    // belongs to the close alone.
    web.waits = 0;
    ASSERT_TRUE(IOCellarClose());
    EXPECT_TRUE(web.queue.contains(QStringLiteral("CLOSE,") + path + QLatin1Char(',')));
    EXPECT_EQ(web.waits, 1);
    // The queue is emptied so that the second close is judged by its own entries. With nothing
    // open it still counts as a success.
    web.queue.clear();
    EXPECT_TRUE(IOCellarClose()) << "nothing open: nothing queued";
    EXPECT_TRUE(web.queue.isEmpty());
}

TEST_F(IOCellarSaveTest, TheDailyBackupListIsWrittenWithTheCellarAtClose)
{
    IniCellar().AutomaticallyBackupCellar = QStringLiteral("Y");
    IniCellar().BackupNewFileDaily = QStringLiteral("Y,5");
    const QString path = openCellar(QStringLiteral("Kept.clr"), 2);
    ASSERT_TRUE(WriteFileBytes(tempFolder() + QStringLiteral("/Local_Copy of Kept.csv"), "copy"));
    ASSERT_TRUE(IOCellarClose());
    // The list of backups is kept inside the cellar file, so the close has to know the backup's
    // name before it writes the file for the last time. The day in that name is fixed, so the test
    // depends on the fixture's date.
    TCellarFile file;
    IOCellarReadCellarFile(path, file);
    EXPECT_EQ(file.backups, QStringList{backupFolder() + QStringLiteral("/Backup 05 Mar 2021 of Kept.csv")});
}

TEST_F(IOCellarSaveTest, BackupsCarryTheCellarAndItsTransactionLog)
{
    IniCellar().AutomaticallyBackupCellar = QStringLiteral("N");
    IniCellar().AutomaticallyBackupCellarOnClose = QStringLiteral("Y");
    const QString path = openCellar(QStringLiteral("Daily.clr"), 3);
    // This backup is asked for directly, so it is made although the automatic one is switched off.
    ASSERT_TRUE(IOCellarBackupToCsv(QString(), QLatin1String(kBackupKindLocalCopy), QLatin1String(kBackupJoiner)));
    const QString local = tempFolder() + QStringLiteral("/Local_Copy of Daily.csv");
    TCellarFile file;
    ASSERT_EQ(IOCellarReadCellarFile(local, file), TCellarFileStatus::Ok);
    // The csv backup is read by the same reader as a cellar file. Its lines have to equal those in
    // memory, title line included, and its log part has to begin with the column header.
    EXPECT_EQ(file.recordLines, IOCellarCellarLines());
    EXPECT_EQ(file.cellarLog.value(0), LogColumnHeader());

    setStock(2, 4);
    ASSERT_TRUE(IOCellarClose());
    EXPECT_FALSE(QFile::exists(local)) << "automatic backup off: the local copy goes";
    // The close followed a change, and its backup goes to the backup folder under a name with
    // "Changed" in it, apart from the local copy made above.
    const QString changed = backupFolder() + QStringLiteral("/Backup 05 Mar 2021 of Changed Daily.csv");
    ASSERT_EQ(IOCellarReadCellarFile(changed, file), TCellarFileStatus::Ok);
    // Three wines and the title line make four.
    EXPECT_EQ(file.recordLines.size(), 4);
    EXPECT_EQ(stockInFile(path, 2), QStringLiteral("4"));
    EXPECT_FALSE(IOCellarBackupToCsv(QString(), QLatin1String(kBackupKindLocalCopy), QLatin1String(kBackupJoiner)))
        << "no cellar open, no backup";
}

TEST_F(IOCellarSaveTest, SaveAsWritesTheCellarAndItsLogUnderTheNewName)
{
    const QString path = openCellar(QStringLiteral("First.clr"), 2);
    setStock(1, 8);
    // Only letter case differs here: a path like /tmp/x/First.clr turns into /TMP/X/first.CLR. It
    // has to be recognised as the open cellar, so the comparison must ignore case in the folders
    // as well as in the name.
    EXPECT_FALSE(
        IOCellarSaveCellarAs(path.toUpper().replace(QStringLiteral("FIRST.CLR"), QStringLiteral("first.CLR"))));
    EXPECT_TRUE(asked(QStringLiteral("Sorry - You cannot overwrite the current cellar")));

    const QString other = cellarFolder() + QStringLiteral("/Second.clr");
    ASSERT_TRUE(WriteFileBytes(other, "someone else's"));
    // The answer is set before the call because the question is asked inside it. After No the call
    // returns false and the other file keeps its bytes.
    dialogs.answer(platform::mrNo);
    EXPECT_FALSE(IOCellarSaveCellarAs(other));
    EXPECT_TRUE(asked(other + QStringLiteral(" already exists.\r\n\r\nDelete and replace the existing cellar ?")));
    EXPECT_EQ(ReadFileBytes(other), "someone else's");

    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(IOCellarSaveCellarAs(other));
    EXPECT_EQ(stockInFile(other, 1), QStringLiteral("8"));
    EXPECT_EQ(stockInFile(path, 1), QStringLiteral("8")) << "the dirty cellar was saved first";
    EXPECT_EQ(ReadFileBytes(LogFilename(other)), ReadFileBytes(LogFilename(path)));
    EXPECT_EQ(IOCellarFileName(), path) << "the caller takes the new name";
}

// Each row gives a typed name and the file expected from it. A doubled extension is cut to one,
// ".com" is dropped, underscores become spaces and the extension ends in lower case, while the
// rest keeps its case: MIXED.CLR.Clr gives MIXED.clr.
TEST_F(IOCellarSaveTest, NewCellarNamesAreTidied)
{
    const struct {
        const char *typed;
        const char *made;
    } rows[] = {
        {"Doubled.clr.clr", "Doubled.clr"},
        {"Shop.com Wines.clr", "Shop Wines.clr"},
        {"my_home_cellar.clr", "my home cellar.clr"},
        {"MIXED.CLR.Clr", "MIXED.clr"},
    };
    for (const auto &row : rows) {
        // The typed names have no folder, so the file is expected in the cellar folder. Creating
        // also opens the new cellar, which from the second row on takes the place of the one made
        // before.
        ASSERT_TRUE(CellarCreateCellar(QLatin1String(row.typed))) << row.typed;
        const QString made = cellarFolder() + QLatin1Char('/') + QLatin1String(row.made);
        EXPECT_EQ(IOCellarFileName(), made) << row.typed;
        EXPECT_TRUE(QFile::exists(made)) << row.typed;
        EXPECT_TRUE(QFile::exists(LogFilename(made))) << row.typed;
        EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 0);
    }
}

TEST_F(IOCellarSaveTest, ANewEmptyCellarReadsBackAsACellar)
{
    const QString path = cellarFolder() + QStringLiteral("/Fresh.clr");
    ASSERT_TRUE(IOCellarCreateEmptyCellar(path));
    // Splitting at the line feed leaves the carriage return on each piece, so the expected texts
    // also prove that lines end in both characters.
    const QList<QByteArray> lines = ReadFileBytes(path).split('\n');
    EXPECT_EQ(lines.value(0), "BroskCellar\r");
    EXPECT_EQ(lines.value(2), "EOF\r");
    TCellarFile file;
    ASSERT_EQ(IOCellarReadCellarFile(path, file), TCellarFileStatus::Ok);
    EXPECT_TRUE(file.header.markerOnly);
    // The file has the marker line, the title line and the EOF line, so the title is the one
    // record line and there are no wines.
    EXPECT_EQ(file.recordLines.size(), 1);
    EXPECT_FALSE(file.withConfig);
}

TEST_F(IOCellarSaveTest, AnExistingCellarIsReplacedOnlyAfterYes)
{
    const QString path = openCellar(QStringLiteral("Twice.clr"), 2);
    // The cellar is closed first, so the question below is about a file on disk and not about the
    // cellar in use.
    ASSERT_TRUE(IOCellarClose());
    dialogs.answer(platform::mrNo);
    EXPECT_FALSE(CellarCreateCellar(path));
    EXPECT_TRUE(asked(path + QStringLiteral(" already exists.")));
    dialogs.answer(platform::mrYes);
    ASSERT_TRUE(CellarCreateCellar(path));
    // The old file held two wines, so a count of 0 shows it was replaced and not just opened.
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 0);
}

// A web cellar the service already holds is downloaded and opened as it came; when the download fails
// the creation stops and nothing local is touched, nothing uploaded.
TEST_F(IOCellarSaveTest, CreatingAWebCellarNeverUploadsAnEmptyOneOverTheServicesCopy)
{
    const QString path = cellarFolder() + QStringLiteral("/www.club.clr");
    const QString log = LogFilename(path);
    ASSERT_TRUE(WriteFileBytes(path, "local copy"));
    ASSERT_TRUE(WriteFileBytes(log, "local log"));
    // A scripted reply starts with a code, and the text after its fifth comma is the message, here
    // "connection reset", which has to reach the user.
    web.script("DOWNLOAD", {QStringLiteral("98,,,,,connection reset")});
    EXPECT_FALSE(Createcellar(path));
    EXPECT_TRUE(asked(QStringLiteral("connection reset")));
    EXPECT_EQ(ReadFileBytes(path), "local copy");
    EXPECT_EQ(ReadFileBytes(log), "local log");
    // Queued transfers and calls made at once are recorded apart, so both records have to be free
    // of an upload.
    EXPECT_TRUE(web.queue.isEmpty());
    EXPECT_FALSE(web.calls.contains(QStringLiteral("UPLOAD ") + path));

    const QString served =
        writeCellarFile(QStringLiteral("served.clr"),
                        {line(wine(QStringLiteral("Served"), QStringLiteral("L"), QStringLiteral("V")), 1)});
    web.onDownload = [&](const QString &file) {
        // QFile::copy does not overwrite an existing file, so the local copy has to be removed
        // first. The path is compared because the log is downloaded through the same hook and must
        // not be given the cellar's content.
        if (file == path) QFile::remove(path), QFile::copy(served, path);
    };
    // The replies are used in order: the cellar's download succeeds, then the log's finds nothing.
    web.script("DOWNLOAD", {QStringLiteral("0"), QStringLiteral("7,,,,,no log")});
    ASSERT_TRUE(Createcellar(path));
    // The local file was plain text and the served one holds one wine, so a count of 1 proves the
    // download was opened.
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 1);
    EXPECT_TRUE(web.queue.isEmpty()) << "opened as downloaded, nothing uploaded";
    EXPECT_TRUE(ReadFileBytes(log).startsWith("Cellar Log")) << "a log the service lacks is made anew";
}

TEST_F(IOCellarSaveTest, ANewWebCellarIsUploadedOnceWritten)
{
    const QString path = cellarFolder() + QStringLiteral("/www.new.clr");
    // The reply says the service has no such cellar. That is the case in which a new one is
    // written locally and queued for upload.
    web.script("LOCK", {QStringLiteral("7,,,,,not found")});
    ASSERT_TRUE(Createcellar(path));
    EXPECT_TRUE(web.queue.contains(QStringLiteral("UPLOAD,") + path + QLatin1Char(',')));
    EXPECT_TRUE(IOCellarIsOpen());
}

// The text after the fifth comma is used according to the code: with 8 it names who holds the
// lock, with 21 it is quoted as the web's own error. Each failure has to make the creation return
// false.
TEST_F(IOCellarSaveTest, WebFailuresStopTheCreationWithTheirMessage)
{
    const struct {
        const char *reply;
        const char *told;
    } rows[] = {
        {"8,,,,,Alice", " is currently locked by Alice"},
        {"98,,,,,down", "web cellar server could not be reached"},
        {"21,,,,,quota", "The error reported by the web was....\r\nquota"},
    };
    for (const auto &row : rows) {
        // Messages of the row before are cleared, so they cannot satisfy this row's check.
        dialogs.clear();
        web.script("LOCK", {QLatin1String(row.reply)});
        EXPECT_FALSE(Createcellar(cellarFolder() + QStringLiteral("/www.x.clr"))) << row.reply;
        EXPECT_TRUE(asked(QLatin1String(row.told))) << row.reply;
    }
}

TEST_F(IOCellarSaveTest, DeletingACellarTakesItsLogLockAndWorkFiles)
{
    dialogs.clear();
    // The delete returns the path it was given when it refuses and an empty text when it has
    // deleted, which is how the calls below are read.
    EXPECT_EQ(IOCellarDeleteCellar(QStringLiteral("/c/backup.csv")), QStringLiteral("/c/backup.csv"));
    EXPECT_TRUE(asked(QStringLiteral("/c/backup.csv is not a cellar")));

    const QString open = openCellar(QStringLiteral("Open.clr"), 2);
    const QString empty = cellarFolder() + QStringLiteral("/Empty.clr");
    ASSERT_TRUE(WriteFileBytes(empty, QByteArray()));
    EXPECT_TRUE(IOCellarDeleteCellar(empty).isEmpty());
    EXPECT_FALSE(QFile::exists(empty));
    EXPECT_TRUE(IOCellarIsOpen()) << "an empty file goes without closing the open cellar";

    // These are the files that belong to one cellar: the cellar, its log, its lock and the two
    // work copies, one beside the cellar and one in the temp folder.
    const QStringList files{open, LogFilename(open), IOCellarLockFileName(open),
                            cellarFolder() + QStringLiteral("/Prewrite Open.clr"),
                            tempFolder() + QStringLiteral("/Previous Open.clr")};
    // Files not there yet are made with dummy content, so that their absence after the delete
    // means something. Those the open cellar already made are left as they are.
    for (const QString &f : files)
        if (!QFile::exists(f)) {
            ASSERT_TRUE(WriteFileBytes(f, "x"));
        }
    EXPECT_TRUE(IOCellarDeleteCellar(open).isEmpty());
    EXPECT_FALSE(IOCellarIsOpen());
    for (const QString &f : files)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_FALSE(CellarUserOpenCellar(open)) << "nothing left to bring it back";
}

TEST_F(IOCellarSaveTest, TheCheckBeforeASaveNamesBlankRows)
{
    openCellar(QStringLiteral("Check.clr"), 3);
    // The cellar passes before the bad lines go in, so the failure below can only come from them.
    EXPECT_TRUE(IOCellarCheckConsistency(false));
    // This is a reference to the open cellar's own lines, so appending here changes what the check
    // reads without going through the record calls.
    TCellarLines &lines = IOCellarCellarLines();
    lines.append(line(wine(QString(), QString(), QString(), 1, QStringLiteral("AUS")), 4));
    lines.append(line(wine(QString(), QString(), QString(), 1, QStringLiteral("AUS")), 5));
    EXPECT_FALSE(IOCellarCheckConsistency(false));
    // Both rows are reported in one message, with their numbers joined by a plus sign.
    EXPECT_TRUE(asked(QStringLiteral("Record 4+5 of Check.clr\r\nhas a blank wine name and will be removed the next "
                                     "time you open your cellar.")));
}

// Only a line whose first run of four empty items starts within its first 14 characters is read for a blank
// wine name; a run further on passes the line, also when a longer run of commas holds it.
TEST_F(IOCellarSaveTest, TheCheckReadsOnlyLinesWithAnEarlyRunOfEmptyItems)
{
    const struct {
        const char *name;
        QString value; // the second item, which puts the first run of commas where it starts
        bool read;
    } cases[] = {
        {"run at 11", QStringLiteral("123456789"), true},
        {"run at 13", QStringLiteral("12345678901"), true},
        {"run at 14", QStringLiteral("123456789012"), false},
        {"two commas, then a run at 14", QStringLiteral(",12345678901"), false},
        {"two commas, then a run at 13", QStringLiteral(",1234567890"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openCellar(QStringLiteral("Check.clr"), 2);
        // The line is "3," and then the value, so the closing run of commas starts at 2 plus the
        // value's length, counted from 0. Nine characters put it at 11, eleven at 13, the last
        // place that is read, and twelve at 14.
        IOCellarCellarLines().append(QStringLiteral("3,") + c.value + QString(49, QLatin1Char(',')));
        // The wine name is blank in each case, so the check fails exactly when the line is read.
        EXPECT_EQ(IOCellarCheckConsistency(false), !c.read);
        // The odd line is taken out before the close, so it is not among the lines the close could
        // write.
        IOCellarCellarLines().removeLast();
        IOCellarClose();
    }
}

TEST_F(IOCellarSaveTest, DeleteAllWinesAndRemoveTheLast)
{
    const QString path = openCellar(QStringLiteral("Clear.clr"), 3);
    TCellar last;
    // With three wines the call returns 2 and hands the removed third record back through last.
    EXPECT_EQ(IOCellarRemoveLastRecord(QString(), last), 2);
    EXPECT_EQ(IOCellarGetFieldText(QString(), last, 170_fn, 0), QStringLiteral("Winery 3"));
    // No save follows this call, yet the mark is clear and the file holds no wines, so the
    // deletion has to write the cellar itself.
    CellarDeleteAllWines();
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 0);
    EXPECT_FALSE(IOCellarIsDirty());
    TCellarFile file;
    IOCellarReadCellarFile(path, file);
    EXPECT_EQ(file.recordLines.size(), 1) << "the title line alone";
}

} // namespace
