/*
 * Checks how the configuration file's text is read, both directly and as part of a backup. The
 * first test compares the reader with the general text loader over different line ends. The second
 * takes snapshots of an open cellar while the file changes between them.
 */
#include "CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "store/IOCellarBackup.h"

#include <QFile>
#include <QFileDevice>

namespace
{

class IOCellarConfigTextTest : public CellarLifeTest
{
protected:
    static QString iniPath() { return UtilFolders().ConfigDir + QStringLiteral("Brosk.ini"); }
};

TEST_F(IOCellarConfigTextTest, GivesTheTextFileLoadTextGivesForEveryLineEnd)
{
    struct Row {
        const char *shows;
        QByteArray bytes;
    } rows[] = {
        {"CR LF", "[Cellar]\r\nValue Range=0.2\r\n"},
        {"LF alone", "[Cellar]\nValue Range=0.2\n"},
        {"CR alone", "[Cellar]\rValue Range=0.2\r"},
        {"LF CR is two ends", "[Cellar]\n\rValue Range=0.2"},
        {"no end after the last line", "[Cellar]\r\nValue Range=0.2"},
        {"empty lines kept", "\r\n\r\n[Cellar]\r\n\r\n"},
        {"UTF-8", "[Program]\r\nUser=Zoë Höhe\r\n"},
        {"empty", ""},
    };
    // Every row is written to the same path, so each pass also needs the reader to drop the text
    // of the row before.
    for (const Row &row : rows) {
        ASSERT_TRUE(WriteFileBytes(iniPath(), row.bytes));
        EXPECT_EQ(IOCellarConfigFileText(iniPath()), FileLoadText(iniPath())) << row.shows;
    }
    QFile::remove(iniPath());
    EXPECT_EQ(IOCellarConfigFileText(iniPath()), QString()) << "a missing file gives no text, not the last one";
}

// The text kept from one read is given again only for the same bytes: a change of the same size, with the
// file's time put back, is read as it is.
TEST_F(IOCellarConfigTextTest, ABackupCarriesTheConfigurationAsItIsAtEachSnapshot)
{
    // The backup takes its configuration from this shared path, which is cleared again at the end
    // so that it does not reach other tests.
    IniState().IniConfigPath = iniPath();
    openCellar(QStringLiteral("Mine.clr"), 2);
    const QString backup = backupFolder() + QStringLiteral("/Snapshot.csv");
    ASSERT_TRUE(WriteFileBytes(iniPath(), "[Reference]\r\nCountry=AUS\r\n"));
    QFile ini(iniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Taken before the first snapshot, so that the later rewrite can be given the very same time.
    const QDateTime written = ini.fileTime(QFileDevice::FileModificationTime);
    ini.close();
    EXPECT_EQ(IOCellarBackupFileOfOpenCellar(backup).config, QStringLiteral("[Reference]\r\nCountry=AUS\r\n"));
    // Asked again with the file untouched, the answer must stay the same.
    EXPECT_EQ(IOCellarBackupFileOfOpenCellar(backup).config, QStringLiteral("[Reference]\r\nCountry=AUS\r\n"));

    // AUS and NZL are both three letters, so the size stays equal and, once the time is put back,
    // only the bytes tell the two files apart.
    ASSERT_TRUE(WriteFileBytes(iniPath(), "[Reference]\r\nCountry=NZL\r\n"));
    // Qt sets a file's time only while the file is open, and ReadWrite opens it without emptying
    // it as WriteOnly would.
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
    ASSERT_TRUE(ini.setFileTime(written, QFileDevice::FileModificationTime));
    ini.close();
    EXPECT_EQ(IOCellarBackupFileOfOpenCellar(backup).config, QStringLiteral("[Reference]\r\nCountry=NZL\r\n"));

    IniState().IniConfigPath.clear();
}

} // namespace
