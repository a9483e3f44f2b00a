/*
 * Checks the list of extra winery details, which is kept in memory under a key of country code and
 * winery name and shared through a CSV file. IOCellarMergeWineriesCsv brings the shared file's
 * entries into the list, and IOCellarSetWineryDetails adds, replaces or empties one. After a
 * successful merge, a change also reaches the shared file, a local copy and a dated backup; after
 * a failed one it stays in memory. The tests therefore write the shared file's bytes first, and
 * the order of merge and set matters.
 */
#include "CellarLifeFixture.h"

#include "foundation/Country.h"
#include "foundation/StrDate.h"
#include "platform/ModuleState.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarRecords.h"

namespace
{

// Fills in just the winery and the region, the two parts that the key is built from.
TCellar wineryOf(const QString &winery, const QString &region)
{
    TCellar r;
    r.WineData.Text.sWinery = winery;
    r.WineData.Text.sRegion = region;
    return r;
}

class IOCellarWineryTest : public CellarLifeTest
{
protected:
    // The base class runs first because the backup directory is taken from the folders it
    // prepares. The country is set so that keys and file lines agree on AUS.
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        IniReference().Country = QStringLiteral("AUS");
        IniCellar().BackupDirectory = UtilFolders().BackupDir;
    }
    static QString shared() { return IOCellarWineriesFileName(); }
    static QString local() { return IOCellarLocalWineryFileName(); }
    // The day in the name is fixed, so the backup is found only while the fixture makes the
    // program run on that same day.
    QString datedBackup() const
    {
        return backupFolder() + QStringLiteral("/Backup ") + StrDate(QDate(2021, 3, 5)) +
               QStringLiteral(" of Wineries.csv");
    }
};

TEST_F(IOCellarWineryTest, KeyIsCountryBlankWinery)
{
    EXPECT_EQ(IOCellarWineryKey(wineryOf(QString(), QStringLiteral("AUS Barossa"))), QString());
    // section drops everything up to the first blank, which is the country code. With no region
    // given, only the winery part is checked.
    EXPECT_EQ(IOCellarWineryKey(wineryOf(QStringLiteral("Alpha"), QString())).section(QLatin1Char(' '), 1),
              QStringLiteral("Alpha"));
    // The region names no known country, so the expected code is asked from InitCountryCodeCheck
    // instead of being written out.
    EXPECT_EQ(IOCellarWineryKey(wineryOf(QStringLiteral("Alpha"), QStringLiteral("Zzq Somewhere"))),
              InitCountryCodeCheck(QStringLiteral("Zzq Somewhere")) + QStringLiteral(" Alpha"));
}

TEST_F(IOCellarWineryTest, SetGetReplaceAndRemove)
{
    const TCellar alpha = wineryOf(QStringLiteral("Alpha"), QStringLiteral("AUS"));
    const TCellar beta = wineryOf(QStringLiteral("Beta"), QStringLiteral("AUS"));
    IOCellarSetWineryDetails(QString(), wineryOf(QString(), QString()), QStringLiteral("x"), false);
    EXPECT_TRUE(IOCellarWineryDetailsList().isEmpty()) << "no winery, no key, nothing set";

    IOCellarSetWineryDetails(QString(), alpha, QStringLiteral("Alpha,PO Box 1,a1"), false);
    IOCellarSetWineryDetails(QString(), beta, QStringLiteral("Beta,Box 2"), false);
    EXPECT_EQ(IOCellarGetWineryDetails(QString(), alpha), QStringLiteral("Alpha,PO Box 1,a1"));
    // Setting the same key again replaces the details: the list still has 2 entries afterwards,
    // not 3.
    IOCellarSetWineryDetails(QString(), alpha, QStringLiteral("Alpha,New Box"), false);
    EXPECT_EQ(IOCellarGetWineryDetails(QString(), alpha), QStringLiteral("Alpha,New Box"));
    EXPECT_EQ(IOCellarWineryDetailsList().size(), 2);

    // Emptied without remove: kept until the next backup drops it (it is not the last line).
    IOCellarSetWineryDetails(QString(), alpha, QString(), false);
    // The emptied entry no longer shows in the list, which goes from 2 to 1, and reading it gives
    // empty text.
    EXPECT_EQ(IOCellarWineryDetailsList().size(), 1);
    EXPECT_EQ(IOCellarGetWineryDetails(QString(), alpha), QString());

    // Details made of blanks alone count as empty.
    IOCellarSetWineryDetails(QString(), beta, QStringLiteral("  "), true);
    EXPECT_TRUE(IOCellarWineryDetailsList().isEmpty());
}

TEST_F(IOCellarWineryTest, BackupWritesLocalCopySharedFileAndDatedBackup)
{
    // Entries stand between a title line and an EOF line. In each, the key runs up to the first
    // comma and the details follow.
    ASSERT_TRUE(WriteFileBytes(shared(), "Extra Winery Details\r\nAUS Old,Old\r\nEOF\r\n"));
    IOCellarMergeWineriesCsv();
    IOCellarSetWineryDetails(QString(), wineryOf(QStringLiteral("New+Co"), QStringLiteral("AUS")),
                             QStringLiteral("New+Co,Box 9"), false);

    EXPECT_FALSE(IOCellarWineryDetailsChanged());
    // The dated backup holds the shared file as it was before the change, so it must be made
    // before the new content is written; New+Co is not in it.
    EXPECT_EQ(ReadFileBytes(datedBackup()), "Extra Winery Details\r\nAUS Old,Old\r\nEOF\r\n");
    EXPECT_EQ(ReadFileBytes(local()), ReadFileBytes(shared()));

    // A second run reads back what the first wrote.
    const QStringList written = IOCellarWineryDetailsList();
    // Ending the fixture, resetting the modules and setting up again acts as a new program run.
    // The list is saved in a variable first, since the reset clears the one in memory.
    TearDown();
    platform::ResetAllModules();
    SetUp();
    IOCellarMergeWineriesCsv();
    EXPECT_EQ(IOCellarWineryDetailsList(), written);
    EXPECT_EQ(IOCellarGetWineryDetails(QString(), wineryOf(QStringLiteral("New+Co"), QStringLiteral("AUS"))),
              QStringLiteral("New+Co,Box 9"));
}

TEST_F(IOCellarWineryTest, MergeAddsOnlyMissingKeys)
{
    const TCellar alpha = wineryOf(QStringLiteral("Alpha"), QStringLiteral("AUS"));
    ASSERT_TRUE(WriteFileBytes(shared(), "Extra Winery Details\r\nAUS Alpha,From file\r\n"
                                         "AUS Gamma,Gamma file\r\nEOF\r\n"));
    IOCellarSetWineryDetails(QString(), alpha, QStringLiteral("Mine"), false);
    // The key now differs from the one in memory in letter case alone. It must count as present,
    // so Mine stays and Gamma is the one entry added: 2 in all, not 3.
    ASSERT_TRUE(WriteFileBytes(shared(), "Extra Winery Details\r\nAUS ALPHA,From file\r\n"
                                         "AUS Gamma,Gamma file\r\nEOF\r\n"));
    IOCellarMergeWineriesCsv();
    EXPECT_EQ(IOCellarGetWineryDetails(QString(), alpha), QStringLiteral("Mine"));
    EXPECT_EQ(IOCellarGetWineryDetails(QString(), wineryOf(QStringLiteral("Gamma"), QStringLiteral("AUS"))),
              QStringLiteral("Gamma file"));
    EXPECT_EQ(IOCellarWineryDetailsList().size(), 2);
}

TEST_F(IOCellarWineryTest, UnreadableSharedFileKeepsChangesInMemory)
{
    // A file of zero bytes lacks even the title line and is treated as unreadable, not as an empty
    // list.
    ASSERT_TRUE(WriteFileBytes(shared(), QByteArray()));
    IOCellarMergeWineriesCsv();
    EXPECT_TRUE(IOCellarWineryDetailsReadOnly());
    EXPECT_TRUE(asked(QStringLiteral("Unable to read Winery datafile")));

    IOCellarSetWineryDetails(QString(), wineryOf(QStringLiteral("Alpha"), QStringLiteral("AUS")), QStringLiteral("x"),
                             false);
    // The change is kept in memory, but no local copy appears and the shared file keeps its zero
    // bytes.
    EXPECT_EQ(IOCellarWineryDetailsList().size(), 1);
    EXPECT_FALSE(QFile::exists(local()));
    EXPECT_EQ(ReadFileBytes(shared()), QByteArray());
}

} // namespace

namespace
{

// A record change that clears the winery memo removes the winery's entry only when it is asked to.
TEST_F(IOCellarWineryTest, ModifyWithoutDetailsRemovesTheEntryOnlyWithTheRemoveFlag)
{
    openCellar(QStringLiteral("Details.clr"), 1);
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove);
        TCellar r;
        ASSERT_TRUE(IOCellarReadRecord(QString(), r, 1));
        // Set inside the loop so that both passes start with an entry, whatever the pass before
        // did to it.
        IOCellarSetWineryDetails(QString(), r, QStringLiteral("Winery 1,Box 7"), false);
        // The details passed are empty in both passes, so the remove flag alone decides whether
        // the entry survives.
        IOCellarModifyRecord(QString(), r, 1, BlankCellarRecord(), QString(), QStringLiteral("*"), remove);
        EXPECT_EQ(IOCellarGetWineryDetails(QString(), r), remove ? QString() : QStringLiteral("Winery 1,Box 7"));
    }
}

} // namespace
