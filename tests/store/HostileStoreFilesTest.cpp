// Damaged and hostile cellar files and logs end soon with an error and change nothing that is stored.
#include "StoreFileTestSupport.h"

#include "foundation/FileSafe.h"
#include "store/IOCellarFile.h"

#include <QDir>

namespace
{

class HostileStoreFilesTest : public StoreCellarTest
{
protected:
    // Joins the log files on disk with the lines still pending, so a message is found whether or
    // not it has been written out yet.
    static QString traced()
    {
        QString all;
        const QDir logs(UtilFolders().LogDir);
        for (const QString &name : logs.entryList(QDir::Files))
            all += QString::fromUtf8(ReadFileBytes(logs.filePath(name)));
        return all + LogPendingLines().join(QLatin1Char('\n'));
    }
    // Lines each copying the line before and adding a character: 150 KB asking for 900 MB.
    static QByteArray chainedLines()
    {
        // Line n grows to about n characters, so 30,000 lines add up to some 450 million, or 900
        // MB at two bytes each.
        QByteArray bytes("Header\r\nstart\r\n");
        for (int n = 1; n < 30000; ++n) {
            // The two bytes hold n - 1, the position of the line before when "start" counts as 0.
            // For n = 300 they are 129 and 43, as 256 + 43 = 299. The first reaches 128 + 117 =
            // 245 at most and so fits a byte.
            bytes += char(128 + (n - 1) / 256);
            bytes += char((n - 1) % 256);
            bytes += "x\r\n";
        }
        return bytes;
    }
    // Puts two header lines, the second naming 18 columns, before the body, so the first record is
    // at index 2 once the log is split.
    static QByteArray oldLayoutLog(const QByteArray &body)
    {
        return "Cellar Log,2005\r\nYear,Month,Day,Type,Vintage,Winery,Label,Variety,OldQty,NewQty,Old$,New$,"
               "Red$,White$,Blush$,Sparkling$,Other$,Total$\r\n" +
               body;
    }
};

} // namespace

TEST_F(HostileStoreFilesTest, AnOldLogOfEndlessContinuationsIsLeftAsItIs)
{
    // 40,000 lines of one field each: every one would continue the first, split again after each.
    QByteArray body;
    for (int i = 0; i < 40000; ++i)
        body += "x\r\n";
    const QByteArray bytes = oldLayoutLog(body);
    const QString log = LogFilename(QString());
    ASSERT_TRUE(WriteFileBytes(log, bytes));
    LogConvertOldLogfile(QString());
    EXPECT_EQ(ReadFileBytes(log), bytes);
    EXPECT_TRUE(traced().contains(QStringLiteral("Old transaction log not converted"))) << traced().toStdString();
}

TEST_F(HostileStoreFilesTest, AnOldLogOfManyBrokenLinesConvertsWhole)
{
    constexpr int kLines = 20000;
    QByteArray body;
    // Each record is broken after its tenth field, so two physical lines must come back as one.
    for (int i = 0; i < kLines; ++i)
        body += "2005,1,2,R,2001,W,L,V,0,6\r\n,0,10,60,0,0,0,0,60,0\r\n";
    const QString log = LogFilename(QString());
    ASSERT_TRUE(WriteFileBytes(log, oldLayoutLog(body)));
    LogConvertOldLogfile(QString());
    const QList<QByteArray> lines = ReadFileBytes(log).split('\n');
    // Two headers, 20,000 records and the empty piece that split leaves after the last line break
    // make 20,003.
    ASSERT_EQ(lines.size(), 2 + kLines + 1);
    EXPECT_EQ(lines.at(2 + kLines - 1), "2005,1,2,R,2001,W,L,V,0,&#182;,0,10,60,0,0,0,0,60,0\r");
}

TEST_F(HostileStoreFilesTest, ACellarFileThatExpandsBeyondBoundsIsUnreadable)
{
    const QByteArray bytes = chainedLines();
    const QString file = cellarPath(QStringLiteral("Hostile.clr"));
    ASSERT_TRUE(WriteFileBytes(file, bytes + "EOF\r\n"));
    TCellarFile read;
    // Filled beforehand, so that an empty list afterwards proves the failed read cleared it.
    read.recordLines = QStringList{QStringLiteral("stale")};
    EXPECT_EQ(IOCellarReadCellarFile(file, read), TCellarFileStatus::Unreadable);
    EXPECT_TRUE(read.recordLines.isEmpty());
    EXPECT_EQ(ReadFileBytes(file), bytes + "EOF\r\n");
}

TEST_F(HostileStoreFilesTest, AnUnreadableLogIsKeptAsideBeforeItIsRewritten)
{
    const QByteArray bytes = chainedLines() + "EOF\r\n";
    const QString log = LogFilename(QString());
    ASSERT_TRUE(WriteFileBytes(log, bytes));
    LogOpenLogfile(QString());
    // Nothing of the damaged log is taken over, so after a rewrite its old bytes survive through
    // the backup checked next.
    EXPECT_EQ(LogHeldLines(), QStringList{LogColumnHeader()});
    EXPECT_EQ(ReadFileBytes(UtilFolders().BackupDir + u("Backup of My Cellar.log")), bytes);
}
