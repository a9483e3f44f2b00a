#include "CellarLifeFixture.h"

#include "platform/AtomicFile.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarTick.h"

#include <QDir>

#include <map>
#include <optional>

namespace
{

// Backups handed to the writer thread leave the files, bytes and messages the same backups written at once
// leave, also when the cellar is closed, another opened or the program ended right after.
class IOCellarBackupBehindTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        IniProgram().ActiveCellar = cellarFolder() + QStringLiteral("/mine.clr");
        IniCellar().BackupDirectory = UtilFolders().BackupDir;
        IniCellar().AutomaticallyBackupCellar = QStringLiteral("Y");
        IniCellar().AutomaticallyBackupCellarOnClose = QStringLiteral("Y");
        IniCellar().BackupNewFileDaily = QStringLiteral("Y,3");
    }
    void TearDown() override
    {
        platform::SetAtomicFileFaults({});
        CellarLifeTest::TearDown();
    }

    static void setStock(int row, int stock)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        IOCellarSetFieldText(QString(), r, 180_fn, 0, QString::number(stock));
        IOCellarWriteRecord(QString(), r, row, true, true);
    }
    static bool localCopy()
    {
        return IOCellarBackupToCsv(QString(), QLatin1String(kBackupKindLocalCopy), QLatin1String(kBackupJoiner));
    }
    static QString localCopyOf(const QString &display)
    {
        return tempFolder() + QStringLiteral("/Local_Copy of ") + display + QStringLiteral(".csv");
    }

    // Every file of the cellar, backup and Temp folders with its bytes; emptied with `clear`.
    static std::map<QString, QByteArray> files(bool clear = false)
    {
        std::map<QString, QByteArray> found;
        for (const QString &folder : {cellarFolder(), backupFolder(), tempFolder()}) {
            QDir dir(folder);
            for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
                found[folder + QLatin1Char('/') + name] = ReadFileBytes(dir.filePath(name));
                if (clear) dir.remove(name);
            }
        }
        return found;
    }

    // A collector's afternoon: Mine opened and its local copy made, a stock changed, Mine closed for Other
    // and Other's local copy made, then the program's end. Behind, the window's steps hand their backups
    // to the writer, and nothing waits for them but what the store itself waits for.
    std::map<QString, QByteArray> afternoon(bool behind)
    {
        files(true);
        openCellar(QStringLiteral("Mine.clr"), 3);
        const QString other = writeCellarFile(
            QStringLiteral("Other.clr"),
            {line(wine(QStringLiteral("Höhe"), QStringLiteral("Réserve"), QStringLiteral("Riesling")), 1)});
        LogCreateLogfile(other);
        std::optional<TIOCellarBackupsBehind> scope;
        if (behind) scope.emplace();
        EXPECT_TRUE(localCopy());
        scope.reset();
        setStock(2, 9);
        if (behind) scope.emplace();
        EXPECT_TRUE(IOCellarClose());
        EXPECT_TRUE(CellarUserOpenCellar(other));
        EXPECT_TRUE(localCopy());
        scope.reset();
        IOCellarCloseOnExit();
        IOCellarFinal();
        return files();
    }
};

TEST_F(IOCellarBackupBehindTest, TheWriterLeavesTheFilesAndBytesOfBackupsWrittenAtOnce)
{
    const std::map<QString, QByteArray> atOnce = afternoon(false);
    ASSERT_TRUE(atOnce.count(localCopyOf(QStringLiteral("Other"))));
    ASSERT_TRUE(atOnce.count(backupFolder() + QStringLiteral("/Backup 05 Mar 2021 of Changed Mine.csv")));
    ASSERT_NE(atOnce.at(backupFolder() + QStringLiteral("/Backup 05 Mar 2021 of Mine.csv")),
              atOnce.at(backupFolder() + QStringLiteral("/Backup 05 Mar 2021 of Changed Mine.csv")))
        << "the local copy made at the open holds the stock before the change";
    const std::map<QString, QByteArray> behind = afternoon(true);
    for (const auto &[path, bytes] : atOnce) {
        ASSERT_TRUE(behind.count(path)) << path.toStdString();
        EXPECT_EQ(behind.at(path), bytes) << path.toStdString();
    }
    EXPECT_EQ(behind.size(), atOnce.size());
    EXPECT_FALSE(IOCellarBackupsPending());
}

// Closed right after the open, the daily backup is copied from the local copy the open made, before the
// open of the same cellar again replaces that copy.
TEST_F(IOCellarBackupBehindTest, ReopeningAtOnceCopiesTheLocalCopyOfTheOpenBefore)
{
    const QString path = openCellar(QStringLiteral("Mine.clr"), 3);
    ASSERT_TRUE(localCopy());
    const QByteArray beforeChange = ReadFileBytes(localCopyOf(QStringLiteral("Mine")));
    setStock(1, 2);
    {
        TIOCellarBackupsBehind behind;
        ASSERT_TRUE(IOCellarClose());
        ASSERT_TRUE(CellarUserOpenCellar(path));
        ASSERT_TRUE(localCopy());
    }
    IOCellarWaitForBackups();
    EXPECT_EQ(ReadFileBytes(backupFolder() + QStringLiteral("/Backup 05 Mar 2021 of Mine.csv")), beforeChange);
    const QByteArray changed =
        ReadFileBytes(backupFolder() + QStringLiteral("/Backup 05 Mar 2021 of Changed Mine.csv"));
    EXPECT_NE(changed, beforeChange);
    EXPECT_EQ(ReadFileBytes(localCopyOf(QStringLiteral("Mine"))), changed);
}

TEST_F(IOCellarBackupBehindTest, AReadOfABackupOnItsWayWaitsForIt)
{
    openCellar(QStringLiteral("Mine.clr"), 3);
    {
        TIOCellarBackupsBehind behind;
        ASSERT_TRUE(localCopy());
    }
    TCellarFile file;
    ASSERT_EQ(IOCellarReadCellarFile(localCopyOf(QStringLiteral("Mine")), file), TCellarFileStatus::Ok);
    EXPECT_EQ(file.recordLines, IOCellarCellarLines());
}

// A write that fails is told in the words of the write made at once, when the writer is done.
TEST_F(IOCellarBackupBehindTest, AFailedWriteIsToldAsTheWriteAtOnceTellsIt)
{
    openCellar(QStringLiteral("Mine.clr"), 3);
    platform::AtomicFileFaults faults;
    faults.failSync = true;
    platform::SetAtomicFileFaults(faults);
    EXPECT_FALSE(localCopy());
    const QStringList atOnce = askedTexts();
    ASSERT_EQ(atOnce.size(), 1);
    EXPECT_TRUE(atOnce.at(0).startsWith(QStringLiteral("Unable to create ") + localCopyOf(QStringLiteral("Mine"))));
    dialogs.clear();
    {
        TIOCellarBackupsBehind behind;
        EXPECT_TRUE(localCopy()) << "handed over";
    }
    IOCellarWaitForBackups();
    EXPECT_EQ(askedTexts(), atOnce);
    EXPECT_FALSE(QFile::exists(localCopyOf(QStringLiteral("Mine"))));
}

} // namespace
