/*
 * Checks how the backups of a cellar are named, where they go and which old ones are deleted. A
 * backup starts from the local copy in the Temp folder: the tests write that file themselves, call
 * IOCellarMakeBackups and then compare the files in the backup folder with the list in
 * IOCellarSections().Backups. The settings in IniCellar() choose between one dated file a day and
 * a single file that is overwritten. The last test asks the name check directly which paths count
 * as daily backups of a cellar, the question that matters before a listed file may be deleted.
 */
#include "CellarLifeFixture.h"

#include "foundation/StrDate.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarInternal.h"

namespace
{

class IOCellarBackupTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        IniProgram().ActiveCellar = cellarFolder() + QStringLiteral("/mine.clr");
        IniCellar().BackupDirectory = UtilFolders().BackupDir;
        IniCellar().AutomaticallyBackupCellar = QStringLiteral("Y");
        IniCellar().AutomaticallyBackupCellarOnClose = QStringLiteral("N");
        // The switch for daily files, then how many of them are kept: with 3, the rotation test
        // ends with three files.
        IniCellar().BackupNewFileDaily = QStringLiteral("Y,3");
    }

    QString localCopy() const { return tempFolder() + QStringLiteral("/Local_Copy of Mine.csv"); }
    QString daily(const QDate &d, bool changed = false) const
    {
        // The date is written as in "05 Mar 2021", and a changed twin differs from its daily file
        // just by the word "Changed".
        return backupFolder() + QStringLiteral("/Backup ") + StrDate(d) +
               (changed ? QStringLiteral(" of Changed ") : QStringLiteral(" of ")) + QStringLiteral("Mine.csv");
    }
    // A failed ASSERT leaves this helper but not the test that called it, which then runs on
    // without the local copy.
    void writeLocalCopy(const QByteArray &text) { ASSERT_TRUE(WriteFileBytes(localCopy(), text)); }
};

TEST_F(IOCellarBackupTest, NamesFollowKindJoinerAndDisplayName)
{
    // An empty cellar name stands for the active cellar. The kind also picks the folder:
    // "Local_Copy" goes to Temp, "Backup" to the backup folder. The file is mine.clr, yet its
    // display name is Mine.
    EXPECT_EQ(IOCellarBackupFileName(QString(), QStringLiteral("Local_Copy"), QStringLiteral(" of ")), localCopy());
    EXPECT_EQ(IOCellarBackupFileName(QString(), QStringLiteral("Backup"), QStringLiteral(" of ")),
              backupFolder() + QStringLiteral("/Backup of Mine.csv"));
    // The name comes from the path given, without its folder and extension whatever their case:
    // /x/other.CLR becomes Other. The daily kind carries the fixture's day, 5 March 2021.
    EXPECT_EQ(IOCellarBackupFileName(QStringLiteral("/x/other.CLR"), IOCellarBackupDailyKind(),
                                     QStringLiteral(" of Changed ")),
              daily(QDate(2021, 3, 5), true).replace(QStringLiteral("Mine"), QStringLiteral("Other")));
}

TEST_F(IOCellarBackupTest, FolderRules)
{
    IniCellar().BackupDirectory = QStringLiteral("C:\\Backups");
    EXPECT_EQ(IOCellarBackupFolder(), backupFolder());
    EXPECT_EQ(IniCellar().BackupDirectory, UtilFolders().BackupDir) << "a Windows folder is replaced for good";

    IniCellar().BackupDirectory.clear();
    EXPECT_EQ(IOCellarBackupFolder(), cellarFolder()) << "the active cellar's folder";

    // With neither a folder set nor a cellar active, the program's own backup folder is the last
    // resort.
    IniProgram().ActiveCellar.clear();
    EXPECT_EQ(IOCellarBackupFolder(), backupFolder());

    // Asking for the folder also creates it, parents included, and the closing slash is dropped.
    IniCellar().BackupDirectory = home.path() + QStringLiteral("/new/folder/");
    EXPECT_EQ(IOCellarBackupFolder(), home.path() + QStringLiteral("/new/folder"));
    EXPECT_TRUE(QDir(home.path() + QStringLiteral("/new/folder")).exists());
}

// The rotation over six days keeps three daily files; the oldest goes with its " of Changed " twin, while
// entries the cellar file lists but the rotation did not make are only dropped from the list.
TEST_F(IOCellarBackupTest, DailyRotationOverSeveralDaysLeavesForeignFilesAlone)
{
    // Each path breaks one condition for being a daily backup of Mine: the first lies in another
    // folder, the second has no dated name, the third belongs to another cellar and the last
    // leaves the folder through "..".
    const QString foreignOutside = home.path() + QStringLiteral("/Precious/Backup 01 Mar 2021 of Mine.csv");
    const QString foreignName = backupFolder() + QStringLiteral("/Family photos.csv");
    const QString otherCellar = backupFolder() + QStringLiteral("/Backup 01 Mar 2021 of Other.csv");
    const QString climbing = backupFolder() + QStringLiteral("/../Backup 01 Mar 2021 of Mine.csv");
    for (const QString &f : {foreignOutside, foreignName, otherCellar, climbing})
        ASSERT_TRUE(WriteFileBytes(f, "keep"));
    // Listed before the rotation's own files, these are the oldest entries. On day 1 four of them
    // and the new file make five, so at least two must go to meet the limit of 3.
    IOCellarSections().Backups = {foreignOutside, foreignName, otherCellar, climbing};

    for (int day = 1; day <= 6; ++day) {
        setDay(2021, 4, day);
        const QDate today(2021, 4, day);
        // The test makes the twin itself, since backups on close are switched off in SetUp. It has
        // to exist for its later removal to be seen.
        ASSERT_TRUE(WriteFileBytes(daily(today, true), "changed"));
        writeLocalCopy("day " + QByteArray::number(day));

        EXPECT_TRUE(IOCellarMakeBackups()) << day;

        EXPECT_EQ(ReadFileBytes(daily(today)), "day " + QByteArray::number(day));
        EXPECT_EQ(IOCellarSections().Backups.last(), daily(today));
        EXPECT_LE(IOCellarSections().Backups.size(), 3) << day;
    }
    EXPECT_EQ(IOCellarSections().Backups,
              QStringList({daily(QDate(2021, 4, 4)), daily(QDate(2021, 4, 5)), daily(QDate(2021, 4, 6))}));
    for (int day = 1; day <= 3; ++day) {
        EXPECT_FALSE(QFile::exists(daily(QDate(2021, 4, day)))) << day;
        EXPECT_FALSE(QFile::exists(daily(QDate(2021, 4, day), true))) << day;
    }
    for (int day = 4; day <= 6; ++day)
        EXPECT_TRUE(QFile::exists(daily(QDate(2021, 4, day), true))) << day;
    for (const QString &f : {foreignOutside, foreignName, otherCellar, climbing})
        EXPECT_EQ(ReadFileBytes(f), "keep") << f.toStdString();
}

TEST_F(IOCellarBackupTest, SecondCloseOnTheSameDayOverwritesWithoutTouchingTheList)
{
    writeLocalCopy("first");
    EXPECT_TRUE(IOCellarMakeBackups());
    const QStringList listed = IOCellarSections().Backups;
    writeLocalCopy("second");
    // False does not mean that the backup failed: the file is overwritten, as the last check
    // shows, but the list gains no entry.
    EXPECT_FALSE(IOCellarMakeBackups());
    EXPECT_EQ(IOCellarSections().Backups, listed);
    EXPECT_EQ(ReadFileBytes(daily(QDate(2021, 3, 5))), "second");
}

TEST_F(IOCellarBackupTest, SingleBackupUntilDailyIsSwitchedBackOn)
{
    const QString single = backupFolder() + QStringLiteral("/Backup of Mine.csv");
    // Without daily files the backup has a fixed name, is overwritten each time and does not enter
    // the list.
    IniCellar().BackupNewFileDaily = QStringLiteral("N");
    writeLocalCopy("one");
    EXPECT_FALSE(IOCellarMakeBackups());
    EXPECT_EQ(IniCellar().BackupNewFileDaily, QStringLiteral("N,5")) << "the setting keeps its completed form";
    writeLocalCopy("two");
    IOCellarMakeBackups();
    EXPECT_EQ(ReadFileBytes(single), "two");
    EXPECT_TRUE(IOCellarSections().Backups.isEmpty());

    // An empty setting counts as switched on and is completed with the default count of 5. The
    // local copy "two" is still there, so this call makes the dated file and removes the single
    // one.
    IniCellar().BackupNewFileDaily.clear();
    IOCellarMakeBackups();
    EXPECT_EQ(IniCellar().BackupNewFileDaily, QStringLiteral("Y,5"));
    EXPECT_FALSE(QFile::exists(single));
    EXPECT_TRUE(QFile::exists(daily(QDate(2021, 3, 5))));
}

TEST_F(IOCellarBackupTest, NoLocalCopyNoBackupAndAutomaticOffDeletesIt)
{
    EXPECT_FALSE(IOCellarMakeBackups());
    EXPECT_TRUE(QDir(backupFolder()).entryList(QDir::Files).isEmpty());

    // Switched off, the call makes no backup and also removes the local copy left in Temp.
    IniCellar().AutomaticallyBackupCellar = QStringLiteral("N");
    writeLocalCopy("x");
    EXPECT_FALSE(IOCellarMakeBackups());
    EXPECT_FALSE(QFile::exists(localCopy()));
    EXPECT_TRUE(QDir(backupFolder()).entryList(QDir::Files).isEmpty());
}

TEST(IOCellarDailyBackupPattern, OnlyThisCellarsDatedFilesInTheFolder)
{
    // Just the two folders are created and none of the files in the table, so the answers rest on
    // the path alone. "35 Mar" has the right shape but is no date.
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Backups");
    QDir().mkpath(folder);
    QDir().mkpath(dir.path() + QStringLiteral("/Other"));
    const struct {
        const char *what;
        QString path;
        bool matches;
    } rows[] = {
        {"a daily backup", folder + QStringLiteral("/Backup 05 Mar 2021 of Mine.csv"), true},
        {"its changed twin", folder + QStringLiteral("/Backup 05 Mar 2021 of Changed Mine.csv"), true},
        {"the display name in other case", folder + QStringLiteral("/Backup 05 Mar 2021 of MINE.csv"), true},
        {"another cellar's", folder + QStringLiteral("/Backup 05 Mar 2021 of Other.csv"), false},
        {"the single backup", folder + QStringLiteral("/Backup of Mine.csv"), false},
        {"no real date", folder + QStringLiteral("/Backup 35 Mar 2021 of Mine.csv"), false},
        {"another extension", folder + QStringLiteral("/Backup 05 Mar 2021 of Mine.clr"), false},
        {"another folder", dir.path() + QStringLiteral("/Other/Backup 05 Mar 2021 of Mine.csv"), false},
        {"out of the folder by ..", folder + QStringLiteral("/../Backup 05 Mar 2021 of Mine.csv"), false},
        {"into a folder by ..", folder + QStringLiteral("/../Other/Backup 05 Mar 2021 of Mine.csv"), false},
        {"a relative name", QStringLiteral("Backup 05 Mar 2021 of Mine.csv"), false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(IOCellarIsDailyBackupOf(row.path, folder, QStringLiteral("Mine")), row.matches) << row.what;
}

} // namespace
