#include "StoreFileTestSupport.h"

#include "foundation/FileSafe.h"
#include "foundation/StrCsv.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarScramble.h"

#include <QFile>

namespace
{

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A stored form of the password "SECRET" (made once with IniPasswordToStored), so that files written
// with it are the same every run.
const QString kStoredSecret = QStringLiteral(
    "pbkdf2-sha256$100000$8a7d1f0c2b3e4d5f60718293a4b5c6d7$"
    "0000000000000000000000000000000000000000000000000000000000000000");

TEST(IOCellarHeader, ItemsReadBackExactlyAsWritten)
{
    struct Row {
        const char *shows;
        TCellarFileHeader header;
    };
    TCellarFileHeader plain;
    TCellarFileHeader passwords;
    passwords.readOnlyPassword = QStringLiteral("pbkdf2$1$aa$bb");
    passwords.accessPassword = QStringLiteral("pbkdf2$1$cc$dd");
    TCellarFileHeader accessOnly;
    accessOnly.accessPassword = QStringLiteral("pbkdf2$1$cc$dd");
    TCellarFileHeader hazards;
    hazards.carried = u(" lead, \"quoted\" ~tilde /n slash\\back &#233; é+plus;semi\r\nbreak\ttab");
    TCellarFileHeader markerOnly;
    markerOnly.markerOnly = true;
    const Row rows[] = {
        {"no passwords, no carried item", plain},
        {"both password forms", passwords},
        {"an access password alone", accessOnly},
        {"a carried item with every character the CSV reader translates", hazards},
        {"the marker alone", markerOnly},
    };
    for (const Row &row : rows) {
        const QString line = IOCellarHeaderLine(row.header);
        EXPECT_EQ(IOCellarHeaderFromLine(line), row.header) << row.shows << ": " << line.toStdString();
    }
    EXPECT_EQ(IOCellarHeaderLine(plain), QStringLiteral("BroskCellar,2021,202108231,,"));
    EXPECT_EQ(IOCellarHeaderLine(markerOnly), QStringLiteral("BroskCellar"));
}

TEST(IOCellarHeader, APasswordWrittenAsTextIsTakenAsThePassword)
{
    const TCellarFileHeader header = IOCellarHeaderFromLine(QStringLiteral("BroskCellar,2021,202108231,\"ro,acc\","));
    EXPECT_TRUE(IniPasswordMatches(header.readOnlyPassword, QStringLiteral("ro")));
    EXPECT_TRUE(IniPasswordMatches(header.accessPassword, QStringLiteral("ACC")));
}

TEST(IOCellarBarcode, ApostrophesOnlyInTheFile)
{
    struct Row {
        const char *shows;
        QString memory;
        QString file;
    };
    const QString head = QStringLiteral("1,2021,2015,W,L,V,R,Australia,R,,20.00,,,6,12,");
    const QString tail = QStringLiteral(",loc,,u3");
    const Row rows[] = {
        {"a plain barcode", head + QStringLiteral("9300000123456") + tail,
         head + QStringLiteral("'9300000123456'") + tail},
        {"a list of barcodes in quotes", head + QStringLiteral("\"93001,93002\"") + tail,
         head + QStringLiteral("\"'93001,93002'\"") + tail},
        {"the last column of a short line", head + QStringLiteral("42"), head + QStringLiteral("'42'")},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(IOCellarBarcodeToFile(row.memory), row.file) << row.shows;
        EXPECT_EQ(IOCellarBarcodeFromFile(row.file), row.memory) << row.shows;
    }
    const QString unchanged[] = {
        head + tail,                                  // no barcode
        head + QStringLiteral("12'34") + tail,        // one apostrophe already: written as it is
        QStringLiteral("1,2021,2015,W"),              // no barcode column
    };
    for (const QString &line : unchanged)
        EXPECT_EQ(IOCellarBarcodeToFile(line), line) << line.toStdString();
    // Reading takes every apostrophe out of the barcode, and nothing out of the other columns.
    EXPECT_EQ(IOCellarBarcodeFromFile(QStringLiteral("1,O'Neil,2,3,4,5,6,7,8,9,10,11,12,13,14,'1'2',x'")),
              QStringLiteral("1,O'Neil,2,3,4,5,6,7,8,9,10,11,12,13,14,12,x'"));
}

TEST(IOCellarConfig, SecretsNeverTravelAndSequenceEndsTheText)
{
    const QString ini = QStringLiteral("[Program]\r\nActive Cellar=/c/My.clr\r\nPassword=pbkdf2$x\r\n"
                                       "Access Password=pbkdf2$y\r\nRecord Deletion Password=pbkdf2$z\r\n"
                                       "Raz Idiriz Account Name=me\r\nRaz Idiriz Account Password=pw\r\n"
                                       "Raz Idiriz Account Email=me@x\r\nStart Page=2\r\n[Reference]\r\n"
                                       "Country=AUS\r\nSequence=12\r\nRun=3\r\n");
    EXPECT_EQ(IOCellarConfigForFile(ini),
              QStringLiteral("[Program]\r\nActive Cellar=/c/My.clr\r\nStart Page=2\r\n[Reference]\r\nCountry=AUS\r\n"));
    EXPECT_EQ(IOCellarConfigForFile(QStringLiteral("[Cellar]\r\nValue Range=0.2\r\n")),
              QStringLiteral("[Cellar]\r\nValue Range=0.2\r\n"));
}

TEST(IOCellarLineTransform, StoredLinesComeBackExactly)
{
    const QString lines[] = {
        QStringLiteral("1,2015,\"Smith, Jones\",Caf&#233; \\\\ back,+plus,~tilde,a/nb,\"say \"\"hi\"\"\""),
        QStringLiteral("?"),
        QStringLiteral("\\\\\\\\"),
        QString(),
    };
    for (const QString &line : lines)
        for (int n : {1, 2, 3999}) {
            const QString stored = IOCellarLineToFile(n, line);
            EXPECT_EQ(IOCellarLineFromFile(n, stored), line) << n << " " << line.toStdString();
            for (QChar c : stored)
                EXPECT_TRUE(c.unicode() >= 32 && c.unicode() < 127) << line.toStdString();
        }
}

class IOCellarFileTest : public StoreFileTest
{
protected:
    // Writes, compares with the golden file, reads back and compares every section.
    void roundTrip(const TCellarFile &file, const QString &name)
    {
        const QString path = cellarPath(name);
        ASSERT_TRUE(IOCellarWriteCellarFile(path, file));
        ExpectMatchesGolden(path, name);
        TCellarFile back;
        ASSERT_EQ(IOCellarReadCellarFile(path, back), TCellarFileStatus::Ok);
        EXPECT_EQ(back.header, file.header);
        EXPECT_EQ(back.recordLines, file.recordLines);
        EXPECT_EQ(back.cellarLog, file.cellarLog);
        EXPECT_EQ(back.wineryDetails, file.wineryDetails);
        EXPECT_EQ(back.racks, file.racks);
        EXPECT_EQ(back.rules, file.rules);
        EXPECT_EQ(back.reportTemplates, file.reportTemplates);
        EXPECT_EQ(back.backups, file.backups);
        EXPECT_EQ(back.withConfig, file.withConfig);
        EXPECT_EQ(back.config, IOCellarConfigForFile(file.config));
        // Outside the header every byte is printable ASCII or part of a CR LF pair.
        const QByteArray bytes = ReadFileBytes(path);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar b = uchar(bytes.at(i));
            const bool lineEnd = (b == '\r' && bytes.at(i + 1) == '\n') || (b == '\n' && bytes.at(i - 1) == '\r');
            EXPECT_TRUE(lineEnd || (b >= 32 && b < 127)) << name.toStdString() << " byte " << i;
        }
    }
};

TEST_F(IOCellarFileTest, AFileThatEndsEarlyLeavesTheRestEmpty)
{
    const QString path = cellarPath(QStringLiteral("Short.clr"));
    WriteFileBytes(path, "BroskCellar,2021,202108231,,kept\r\nTitles\r\n1,2015,W\r\nEOF\r\nCellar Log\r\nSee Lo");
    TCellarFile file;
    ASSERT_EQ(IOCellarReadCellarFile(path, file), TCellarFileStatus::Ok);
    EXPECT_EQ(file.header.carried, QStringLiteral("kept"));
    EXPECT_EQ(file.recordLines, QStringList({QStringLiteral("Titles"), QStringLiteral("1,2015,W")}));
    EXPECT_TRUE(file.cellarLog.isEmpty());
    EXPECT_TRUE(file.backups.isEmpty());
    EXPECT_FALSE(file.withConfig);
}

TEST_F(IOCellarFileTest, AnOversizedFileIsRefusedUnread)
{
    const QString path = cellarPath(QStringLiteral("Huge.clr"));
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kMaxCellarFileBytes + 1)); // sparse: costs no disk
    huge.close();
    TCellarFile file;
    EXPECT_EQ(IOCellarReadCellarFile(path, file), TCellarFileStatus::TooLarge);
    EXPECT_TRUE(file.recordLines.isEmpty());
    EXPECT_EQ(IOCellarReadCellarFile(cellarPath(QStringLiteral("None.clr")), file), TCellarFileStatus::Missing);
}

} // namespace
