/*
 * Checks how a cellar is written to its file and read back, from the single pieces up to whole
 * saves. The first tests take the header line, the barcode column, the copied settings and the
 * line transform as plain text functions. The fixture then works on files: a header line, the
 * record lines, and named sections that each close with EOF, compared with golden files where the
 * exact bytes matter. Save tests fill the shared cellar lines, sections and settings, save, empty
 * the memory and load again, so that a match can only come from the file. Other tests feed in
 * short, oversized, blank or stopped input and check the status and what is left in the result.
 */
#include "StoreFileTestSupport.h"

#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarScramble.h"
#include "store/IOCellarWinery.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

// GoogleTest finds this by the type of its argument and uses it to print a header when a
// comparison fails. It has to stay outside the unnamed namespace, beside the type, to be found.
void PrintTo(const TCellarFileHeader &h, std::ostream *os)
{
    *os << '[' << h.marker.toStdString() << '|' << h.formatYear.toStdString() << '|' << h.buildStamp.toStdString()
        << '|' << h.readOnlyPassword.toStdString() << '|' << h.accessPassword.toStdString() << '|'
        << h.carried.toStdString() << '|' << h.markerOnly << ']';
}

namespace
{

// Stored forms of the passwords "SECRET" and "READER", made once, so that files written with them are
// the same every run.
const QString kStoredSecret = QStringLiteral(
    "pbkdf2$600000$8a7d1f0c2b3e4d5f60718293a4b5c6d7$c4e5cbb0e6e38b6eadbf6681b7271379c765b91e58e4144f91644882fe50c3f2");
const QString kStoredReader = QStringLiteral(
    "pbkdf2$600000$0f1e2d3c4b5a69788796a5b4c3d2e1f0$2e0d713b2a29e4c02e57a77c1d4b0b71698dfdaeb11fc6afce41a521e991a478");

// Writes headers to text and reads them back, then pins two lines literally. The literal lines are
// needed because a writer and a reader changed in the same way would still agree with each other
// while older files stopped loading.
TEST(IOCellarHeader, ItemsReadBackExactlyAsWritten)
{
    struct Row {
        const char *shows;
        TCellarFileHeader header;
    };
    TCellarFileHeader plain;
    TCellarFileHeader passwords;
    passwords.readOnlyPassword = kStoredReader;
    passwords.accessPassword = kStoredSecret;
    TCellarFileHeader accessOnly;
    accessOnly.accessPassword = kStoredSecret;
    TCellarFileHeader hazards;
    // Mixes a leading blank, commas, quotes, break marks, an escaped letter, a real line break and
    // a tab. The header is one line of the file, so the break has to be encoded, and an escape
    // already in the text must not be decoded once too often.
    hazards.carried = u(" lead, \"quoted\" ~tilde /n slash\\back &#233; é+plus;semi\r\nbreak\ttab");
    // A header of the marker alone is a form of its own. Reading must not turn it into a full
    // header with empty items, or saving again would change the file.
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
    // Both trailing commas stay: the item after the first holds the passwords and the one after
    // the second the carried text, each empty here.
    EXPECT_EQ(IOCellarHeaderLine(plain), QStringLiteral("BroskCellar,2021,202108231,,"));
    EXPECT_EQ(IOCellarHeaderLine(markerOnly), QStringLiteral("BroskCellar"));
}

// The password item may hold readable text instead of stored hashes. It is split at its inner
// comma, "ro" for read-only and "acc" for access, and each part is hashed on reading.
TEST(IOCellarHeader, APasswordWrittenAsTextIsTakenAsThePassword)
{
    const TCellarFileHeader header = IOCellarHeaderFromLine(QStringLiteral("BroskCellar,2021,202108231,\"ro,acc\","));
    EXPECT_TRUE(IniPasswordMatches(header.readOnlyPassword, QStringLiteral("ro")));
    // Matching ignores case: the header says "acc" and "ACC" is accepted.
    EXPECT_TRUE(IniPasswordMatches(header.accessPassword, QStringLiteral("ACC")));
    // An open reads the header several times; the text is hashed on the first read only.
    const TCellarFileHeader again = IOCellarHeaderFromLine(QStringLiteral("BroskCellar,2021,202108231,\"ro,acc\","));
    // A hash made anew would get another salt and so another text. Equal texts therefore show that
    // the first result was used again, which spares the slow hashing on later reads.
    EXPECT_EQ(again.readOnlyPassword, header.readOnlyPassword);
    EXPECT_EQ(again.accessPassword, header.accessPassword);
}

// In the file the barcode column is wrapped in apostrophes, in memory it is not. The two functions
// must undo each other for a line to come back unchanged.
TEST(IOCellarBarcode, ApostrophesOnlyInTheFile)
{
    struct Row {
        const char *shows;
        QString memory;
        QString file;
    };
    // Holds fifteen columns and ends with a comma, so whatever is appended is the sixteenth, the
    // barcode. Two columns before it are empty and still count.
    const QString head = QStringLiteral("1,2021,2015,W,L,V,R,Australia,R,,20.00,,,6,12,");
    const QString tail = QStringLiteral(",loc,,u3");
    // In the second row the apostrophes go inside the quotes. Outside them, the quotes would no
    // longer open the CSV item and the comma in the list would split it into two columns.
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
    // Lines the writer must leave alone. An apostrophe already in the barcode stops the wrapping,
    // an empty barcode gets none, and a line of four columns has nothing to wrap.
    const QString unchanged[] = {
        head + tail,                           // no barcode
        head + QStringLiteral("12'34") + tail, // one apostrophe already: written as it is
        QStringLiteral("1,2021,2015,W"),       // no barcode column
    };
    for (const QString &line : unchanged)
        EXPECT_EQ(IOCellarBarcodeToFile(line), line) << line.toStdString();
    // Reading takes every apostrophe out of the barcode, and nothing out of the other columns.
    EXPECT_EQ(IOCellarBarcodeFromFile(QStringLiteral("1,O'Neil,2,3,4,5,6,7,8,9,10,11,12,13,14,'1'2',x'")),
              QStringLiteral("1,O'Neil,2,3,4,5,6,7,8,9,10,11,12,13,14,12,x'"));
}

// The settings copied into a cellar file lose the passwords and account details first, since the
// file may be passed on to others.
TEST(IOCellarConfig, SecretsNeverTravelAndSequenceEndsTheText)
{
    // Removed lines stand between kept ones, which shows that they are taken out singly. Sequence
    // is different: it ends the copy, so Run=3 after it goes as well although that key is not on
    // any list here.
    const QString ini = QStringLiteral("[Program]\r\nActive Cellar=/c/My.clr\r\nPassword=pbkdf2$x\r\n"
                                       "Access Password=pbkdf2$y\r\nRecord Deletion Password=pbkdf2$z\r\n"
                                       "Raz Idiriz Account Name=me\r\nRaz Idiriz Account Password=pw\r\n"
                                       "Raz Idiriz Account Email=me@x\r\nStart Page=2\r\n[Reference]\r\n"
                                       "Country=AUS\r\nSequence=12\r\nRun=3\r\n");
    EXPECT_EQ(IOCellarConfigForFile(ini),
              QStringLiteral("[Program]\r\nActive Cellar=/c/My.clr\r\nStart Page=2\r\n[Reference]\r\nCountry=AUS\r\n"));
    // Text with none of those keys comes through unchanged, with its section heading and its last
    // line break.
    EXPECT_EQ(IOCellarConfigForFile(QStringLiteral("[Cellar]\r\nValue Range=0.2\r\n")),
              QStringLiteral("[Cellar]\r\nValue Range=0.2\r\n"));
}

// The stored form of a line depends on its number, so it has to be read with the number it was
// written with. Every line is tried with 1, 2 and 3999 for that reason.
TEST(IOCellarLineTransform, StoredLinesComeBackExactly)
{
    // The samples hold quoted commas, doubled quotes, escapes, break marks and runs of backslashes
    // and pluses. The lone "?" and the empty line cover the shortest input.
    const QString lines[] = {
        QStringLiteral("1,2015,\"Smith, Jones\",Caf&#233; \\\\ back,+plus,~tilde,a/nb,\"say \"\"hi\"\"\""),
        QStringLiteral("?"),
        QStringLiteral("+ plus ++"),
        QStringLiteral("\\\\\\\\"),
        QString(),
    };
    for (const QString &line : lines)
        for (int n : {1, 2, 3999}) {
            const QString stored = IOCellarLineToFile(n, line);
            EXPECT_EQ(IOCellarLineFromFile(n, stored), line) << n << " " << line.toStdString();
            // Stored lines must stay within printable ASCII, codes 32 to 126, and hold no "+",
            // which the file writes as "&#43;". A control character such as a CR would break the
            // line structure of the file.
            for (QChar c : stored)
                EXPECT_TRUE(c.unicode() >= 32 && c.unicode() < 127 && c != QLatin1Char('+')) << line.toStdString();
        }
}

// Adds a write-and-read check to the store fixture, which supplies the paths, the records and the
// recorded dialogs.
class IOCellarFileTest : public StoreCellarTest
{
protected:
    // Writes, compares with the golden file, reads back and compares every section.
    void roundTrip(const TCellarFile &file, const QString &name)
    {
        const QString path = cellarPath(name);
        // A failed ASSERT leaves this helper but not the test that called it, so that test goes on
        // with its own checks.
        ASSERT_TRUE(IOCellarWriteCellarFile(path, file));
        // Reading back alone could not show a change in the format that writer and reader share.
        // The golden file does.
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
        // The settings are the one part that does not come back as given, because writing filters
        // them. The expected text goes through the same filter.
        EXPECT_EQ(back.config, IOCellarConfigForFile(file.config));
        // Outside the header every byte is printable ASCII or part of a CR LF pair.
        const QByteArray bytes = ReadFileBytes(path);
        // A CR or LF counts as good only beside its partner, so a single one is reported with its
        // position. Other bytes must be printable ASCII.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar b = uchar(bytes.at(i));
            const bool lineEnd = (b == '\r' && bytes.at(i + 1) == '\n') || (b == '\n' && bytes.at(i - 1) == '\r');
            EXPECT_TRUE(lineEnd || (b >= 32 && b < 127)) << name.toStdString() << " byte " << i;
        }
    }
};

// A stored line can happen to look like the encoding of a different character. The reader has to
// tell the two apart, or the line would be changed before it is transformed back.
TEST_F(IOCellarFileTest, ATransformedLineThatLooksLikeAnEncodedPlusStaysItself)
{
    // The transform undoes itself, so this line is stored as "&#43;" followed by the rest: the very text
    // the file encoding writes for "+".
    const QString tricky = IOCellarScrambleLine(1, QStringLiteral("&#43;1;2;3"));
    TCellarFile file = IOCellarEmptyCellarFile({QStringLiteral("Titles"), tricky, QStringLiteral("2,+plus+,x")});
    // The header of an empty cellar is the marker alone and has no room for a password. Here the
    // access password is what makes the writer transform the record lines.
    file.header.markerOnly = false;
    file.header.accessPassword = kStoredSecret;
    const QString path = cellarPath(QStringLiteral("Tricky.clr"));
    ASSERT_TRUE(IOCellarWriteCellarFile(path, file));
    // Confirms that the file really holds the misleading text. If the transform changed and this
    // no longer held, the comparison below would test nothing special.
    EXPECT_TRUE(ReadFileBytes(path).contains("\r\n&#43;1;2;3\r\n"));
    TCellarFile back;
    ASSERT_EQ(IOCellarReadCellarFile(path, back), TCellarFileStatus::Ok);
    EXPECT_EQ(back.recordLines, file.recordLines);
}

// A file may stop in the middle of a section. What was complete before that point is kept and the
// status is still Ok.
TEST_F(IOCellarFileTest, AFileThatEndsEarlyLeavesTheRestEmpty)
{
    const QString path = cellarPath(QStringLiteral("Short.clr"));
    // The records close with EOF but the log does not, and its last line has no line break.
    WriteFileBytes(path, "BroskCellar,2021,202108231,,kept\r\nTitles\r\n1,2015,W\r\nEOF\r\nCellar Log\r\nSee Lo");
    TCellarFile file;
    ASSERT_EQ(IOCellarReadCellarFile(path, file), TCellarFileStatus::Ok);
    EXPECT_EQ(file.header.carried, QStringLiteral("kept"));
    EXPECT_EQ(file.recordLines, QStringList({QStringLiteral("Titles"), QStringLiteral("1,2015,W")}));
    // The broken "See Lo" is not taken as a log line. The sections that would have followed stay
    // empty too, and no settings count as present.
    EXPECT_TRUE(file.cellarLog.isEmpty());
    EXPECT_TRUE(file.backups.isEmpty());
    EXPECT_FALSE(file.withConfig);
}

// The fast byte reader hands a line that refers back to an earlier one to the general reader, which
// expands it; an encoded "+" is read back also as the last thing on a line.
TEST_F(IOCellarFileTest, BackReferencesExpandAndAPlusAtALinesEndReadsBack)
{
    // Every case gives the raw bytes with the record lines and log lines expected from them.
    // Handwritten bytes are used so that the reader is tested without the writer.
    const struct {
        const char *name;
        QByteArray bytes;
        QStringList records;
        QStringList log;
    } cases[] = {
        {"plus at the very end",
         "BroskCellar,2021,202108231,,\r\nTitles\r\n1,Alpha&#43;\r\nEOF\r\n",
         {"Titles", "1,Alpha+"},
         {}},
        {"a record line starting with byte 0x80",
         QByteArray("BroskCellar,2021,202108231,,\r\nTitles\r\n1,Alpha\r\n\x80\x01,Beta\r\nEOF\r\n"),
         {"Titles", "1,Alpha", "1,Alpha,Beta"},
         {}},
        {"a section line starting with byte 0x80",
         QByteArray("BroskCellar,2021,202108231,,\r\nTitles\r\n1,A\r\nEOF\r\nCellar Log\r\nzero\r\nfirst\r\n"
                    "\x80\x01 more\r\nEOF\r\n"),
         {"Titles", "1,A"},
         {"zero", "first", "first more"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = cellarPath(QStringLiteral("Refers.clr"));
        WriteFileBytes(path, c.bytes);
        TCellarFile file;
        ASSERT_EQ(IOCellarReadCellarFile(path, file), TCellarFileStatus::Ok);
        EXPECT_EQ(file.recordLines, c.records);
        EXPECT_EQ(file.cellarLog, c.log);
    }
}

// Read in pieces, a file gives what it gives read at once. The stop question hears every piece, first of
// the read, then of the taking of its lines (the whole work counts the bytes twice), and a stop in either
// ends the read there with nothing read.
TEST_F(IOCellarFileTest, AFileReadInPiecesGivesTheSameSectionsAndAStopLeavesNothingRead)
{
    // The log is made just longer than two pieces, so that the whole file needs a third, short
    // one.
    QByteArray log;
    for (int n = 1; log.size() < 2 * kCellarReadPieceBytes + 17; ++n)
        log += "Bottle " + QByteArray::number(n) + " opened\r\n";
    const QString path = cellarPath(QStringLiteral("Pieces.clr"));
    WriteFileBytes(path, "BroskCellar,2021,202108231,,\r\nTitles\r\n1,2015,W\r\nEOF\r\nCellar Log\r\n" + log +
                             "EOF\r\nRacks\r\nWall\r\nEOF\r\n");
    // The progress total is worked out from the real size on disk: reading the bytes counts once
    // and taking them into lines counts a second time.
    const qint64 size = QFileInfo(path).size();
    TCellarFile atOnce;
    ASSERT_EQ(IOCellarReadCellarFile(path, atOnce), TCellarFileStatus::Ok);
    // Makes sure that the sections to compare are large. Two nearly empty results would be equal
    // too easily.
    ASSERT_GT(atOnce.cellarLog.size(), 1000);

    std::vector<qint64> heard;
    TCellarFile inPieces;
    // The question is asked with the work done so far and the whole. Returning false lets the read
    // go on.
    ASSERT_EQ(IOCellarReadCellarFile(path, inPieces,
                                     [&heard, size](qint64 done, qint64 whole) {
                                         EXPECT_EQ(whole, 2 * size);
                                         heard.push_back(done);
                                         return false;
                                     }),
              TCellarFileStatus::Ok);
    EXPECT_TRUE(inPieces == atOnce);
    // Has to be an ASSERT, as the next check steps three places into the list.
    ASSERT_GE(heard.size(), 4u) << "three pieces read, then pieces taken into lines";
    // The first three figures are one piece, two pieces and the full size, not three pieces: the
    // last piece is short and counts with its real length.
    EXPECT_EQ((std::vector<qint64>(heard.begin(), heard.begin() + 3)),
              (std::vector<qint64>{kCellarReadPieceBytes, 2 * kCellarReadPieceBytes, size}));
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    // The last figure may stay below the total, so a progress display cannot count on a final call
    // at 100 percent.
    EXPECT_LE(heard.back(), 2 * size);

    // Reading asks three times, so 2 stops in the reading and 4 at the first question after it, in
    // the taking of the lines.
    for (const int stopAt : {2, 4}) {
        SCOPED_TRACE(stopAt == 2 ? "stopped while read" : "stopped while taken into lines");
        int looks = 0;
        TCellarFile stopped;
        // The function answers true at one call and would answer false afterwards, so a reader
        // that asked again would go on and fail the checks below.
        EXPECT_EQ(IOCellarReadCellarFile(path, stopped, [&looks, stopAt](qint64, qint64) { return ++looks == stopAt; }),
                  TCellarFileStatus::Stopped);
        // No further question follows the one that was answered with a stop.
        EXPECT_EQ(looks, stopAt);
        // The result equals a newly made one. Lines already taken when the second stop came must
        // not be left in it.
        EXPECT_TRUE(stopped == TCellarFile());
    }
}

// Size is checked before anything is read, so a huge file cannot use up the memory.
TEST_F(IOCellarFileTest, AnOversizedFileIsRefusedUnread)
{
    const QString path = cellarPath(QStringLiteral("Huge.clr"));
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte above the limit, the smallest size that must be refused.
    ASSERT_TRUE(huge.resize(kMaxCellarFileBytes + 1)); // sparse: costs no disk
    huge.close();
    TCellarFile file;
    EXPECT_EQ(IOCellarReadCellarFile(path, file), TCellarFileStatus::TooLarge);
    EXPECT_TRUE(file.recordLines.isEmpty());
    // A file that does not exist has a status of its own, so the caller can tell it from one that
    // was refused.
    EXPECT_EQ(IOCellarReadCellarFile(cellarPath(QStringLiteral("None.clr")), file), TCellarFileStatus::Missing);
}

// A blank line takes one or two bytes in the file but a whole list item in memory, so a file well
// within the size limit could still grow far beyond it. A few blank lines are normal and must
// pass.
TEST_F(IOCellarFileTest, AFileOfBlankLinesIsRefusedAsDamagedWithoutFillingMemory)
{
    const QByteArray header = "BroskCellar,2021,202108231,,\r\nTitles\r\n1,2015,W\r\n";
    // The last two rows hold 4 MB each. The second has 4,194,304 breaks of one byte, the third
    // 2,097,152 pairs made by replacing each CR with CR LF, so both forms of line end meet the
    // limit.
    const struct {
        const char *shows;
        QByteArray blank;
        TCellarFileStatus status;
    } rows[] = {
        {"a few blank lines, as copied settings hold", QByteArray(40, '\n'), TCellarFileStatus::Ok},
        {"line breaks by the megabyte", QByteArray(4 * 1024 * 1024, '\n'), TCellarFileStatus::Unreadable},
        {"CR LF pairs by the megabyte", QByteArray(2 * 1024 * 1024, '\r').replace("\r", "\r\n"),
         TCellarFileStatus::Unreadable},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shows);
        const QString path = cellarPath(QStringLiteral("Blank.clr"));
        WriteFileBytes(path, header + row.blank);
        TCellarFile file;
        EXPECT_EQ(IOCellarReadCellarFile(path, file), row.status);
        // A refused file must hand back no records, not even the good line that came before the
        // blank ones.
        if (row.status != TCellarFileStatus::Ok) {
            EXPECT_TRUE(file.recordLines.isEmpty());
        }
    }
}

// The Config section of a written file: the line after the heading "Config".
QByteArray configSection(const QByteArray &bytes)
{
    // The breaks on both sides make this match a whole line and not the word inside a record.
    // Together they and the word are ten bytes, which is the step made below.
    const qsizetype at = bytes.indexOf("\r\nConfig\r\n");
    // The result runs to the end of the file, so the closing EOF line is part of it. Without the
    // heading it is empty.
    return at < 0 ? QByteArray() : bytes.mid(at + 10);
}

// An empty cellar has its title line, which counts as a record line, and the headings of sections
// that hold nothing.
TEST_F(IOCellarFileTest, AnEmptyCellarHoldsItsTitlesAndEmptySections)
{
    const TCellarFile empty = IOCellarEmptyCellarFile(IOCellarCellarLines());
    roundTrip(empty, QStringLiteral("Empty.clr"));
    const QByteArray bytes = ReadFileBytes(cellarPath(QStringLiteral("Empty.clr")));
    // With no passwords and no carried item the header is the marker alone, without commas.
    EXPECT_TRUE(bytes.startsWith("BroskCellar\r\nRecord ID,Ref Yr,Vintage,Winery,")) << bytes.left(60).toStdString();
    // The first EOF closes the empty Backups section and the second ends the file. No Config
    // section comes between them.
    EXPECT_TRUE(bytes.endsWith("Backups\r\nEOF\r\nEOF\r\n"));
}

// Puts every text that is awkward for the format through a real save and load: separators, quotes,
// escapes, break marks, other scripts, and lines that begin with "?", "!" or "/n".
TEST_F(IOCellarFileTest, RecordAndSectionTextsWithEveryHazardReadBackUnchanged)
{
    // The third record has the single characters "+" and "\" as whole fields, where a rule that
    // looks at the neighbouring character has nothing to look at.
    TCellar records[] = {
        record({{169, u("2015")},
                {170, u("Smith, \"Jones\" & Sons")},
                {171, u("Back\\slash +plus")},
                {172, u("Syrah/nero")},
                {175, u("R")},
                {177, u("20")},
                {180, u("2")},
                {182, u("9300000123456")},
                {183, u("Château Ausone 中文")},
                {185, u("~tilde")},
                {196, u("first line\r\nsecond /n line")},
                {203, u("T1,T2")},
                {211, u("?SKU")}}),
        record({{170, u("!Bang")},
                {171, u("?")},
                {172, u("x")},
                {175, u("S")},
                {182, u("93001,93002")},
                {198, u("log line\r\nnext line")},
                {210, u("maker's ~ notes")}}),
        record({{170, u("a")}, {171, u("+")}, {172, u("\\")}, {175, u("W")}}),
    };
    for (const TCellar &r : records)
        addRecord(r);
    // A reference to the shared sections, so it follows what the save and the load do to them. The
    // copy taken further down is what the loaded state is compared with.
    TCellarSections &sections = IOCellarSections();
    // A save writes the run's winery details, the list the program reads and changes.
    IOCellarReplaceWineryDetails({u("?AUS Winery,\"Box 1, Town\""), u("!x"), u("y"), u("&#233;")});
    sections.Racks = {u("Rack 1,ooo;o_o,1,A"), u("+")};
    // ... and the program's rule and report definitions.
    IniProgram().RuleTable = {u("Rule,\"say \"\"hi\"\"\""), u("\\\\share\\x")};
    IniProgram().ReportTemplates = {u("/n template ~")};
    sections.Backups = {u("/home/zoë/Backups/Backup 05 Mar 2021 of My Cellar.csv")};
    sections.HeaderCarriedItem = u("carried");
    // Points the program at a settings file made here, so that the Config section does not depend
    // on the machine that runs the test.
    IniState().IniConfigPath = UtilFolders().ConfigDir + u("Brosk.ini");
    WriteFileBytes(IniState().IniConfigPath, "[Program]\r\nActive Cellar=My Cellar.clr\r\nPassword=pbkdf2$1$a$b\r\n"
                                             "Raz Idiriz Account Name=me\r\nRaz Idiriz Account Password=pw\r\n"
                                             "Start Page=2\r\n[Reference]\r\nCountry=AUS\r\nSequence=7\r\n");
    // Copied out now, because the shared lines are emptied before the load.
    const QStringList lines = IOCellarCellarLines().toStringList();
    const TCellarSections saved = sections;
    const QStringList savedDetails = IOCellarWineryDetailsList();

    // The false marks an ordinary save and not a backup, which decides what goes into the log
    // section.
    ASSERT_TRUE(IOCellarSaveCellarFile(cellar, false));
    ExpectMatchesGolden(cellar, QStringLiteral("Hazards.clr"));
    const QByteArray config = configSection(ReadFileBytes(cellar));
    // The settings take one line of the file, with their breaks written as "&#013;&#010;". The
    // password, the account lines and everything from Sequence on are gone.
    EXPECT_EQ(config, "[Program]&#013;&#010;Active Cellar=My Cellar.clr&#013;&#010;Start Page=2&#013;&#010;"
                      "[Reference]&#013;&#010;Country=AUS&#013;&#010;\r\nEOF\r\n");
    EXPECT_TRUE(sections.CellarLog.isEmpty()) << "the log list is cleared after the save";

    // Both shared stores are emptied so that a load that did nothing would fail the comparisons.
    IOCellarCellarLines().clear();
    IOCellarSections() = TCellarSections();
    TCellarFileHeader header;
    ASSERT_EQ(IOCellarLoadCellarFile(cellar, header), TCellarFileStatus::Ok);
    EXPECT_EQ(IOCellarCellarLines(), lines);
    // An ordinary save writes this one line in place of the log. The full log goes into backups.
    EXPECT_EQ(IOCellarSections().CellarLog, QStringList{u("See Logfile")});
    EXPECT_EQ(IOCellarSections().Racks, saved.Racks);
    EXPECT_EQ(IOCellarSections().Backups, saved.Backups);
    EXPECT_EQ(IOCellarSections().HeaderCarriedItem, saved.HeaderCarriedItem);
    // Winery details, rules and report templates are checked in the file itself, because the
    // program keeps its working lists outside these sections.
    TCellarFile file;
    ASSERT_EQ(IOCellarReadCellarFile(cellar, file), TCellarFileStatus::Ok);
    EXPECT_EQ(file.wineryDetails, savedDetails);
    EXPECT_EQ(file.rules, IniProgram().RuleTable);
    EXPECT_EQ(file.reportTemplates, IniProgram().ReportTemplates);

    // Row 0 holds the titles, so the first record is row 1 and belongs to records[0].
    for (int row = 1; row <= 3; ++row) {
        TCellar before;
        TCellar back;
        IOCellarRecordFromCsvLine(QString(), before, lines.at(row));
        IOCellarRecordFromCsvLine(QString(), back, IOCellarCellarLines().at(row));
        // Compares the records parsed from the line before the save and the line after the load,
        // which covers the file alone.
        EXPECT_TRUE(back == before) << "row " << row;
        // Also compares with the records as first made. A text already damaged when its CSV line
        // was built would be equal in both parsed records and pass the check above.
        for (int field : {170, 171, 172, 182, 183, 185, 211})
            EXPECT_EQ(IOCellarGetFieldText(QString(), back, TFieldNumber(field), 0),
                      IOCellarGetFieldText(QString(), records[row - 1], TFieldNumber(field), 0))
                << "row " << row << " field " << field;
    }
}

// With passwords set, the record lines are stored transformed while the title line stays readable.
TEST_F(IOCellarFileTest, AProtectedCellarHidesItsRecordsButNotItsTitles)
{
    addRecord(record({{170, u("Hidden Winery")},
                      {171, u("Secret Label")},
                      {172, u("Merlot")},
                      {180, u("3")},
                      {182, u("9300000123456")}}));
    // The passwords are given in their stored form. Hashing them here would put a new salt into
    // the file and the golden file could not match.
    IOCellarSetCellarPasswords(kStoredReader, kStoredSecret);
    const QStringList lines = IOCellarCellarLines().toStringList();
    const QString path = cellarPath(QStringLiteral("Protected.clr"));
    ASSERT_TRUE(IOCellarSaveCellarFile(path, false));
    ExpectMatchesGolden(path, QStringLiteral("Protected.clr"));
    const QByteArray bytes = ReadFileBytes(path);
    EXPECT_TRUE(bytes.contains("\r\nRecord ID,Ref Yr,Vintage,Winery,"));
    // Looks for a name and for a barcode, as the barcode also gets its apostrophes on the way to
    // the file and could be handled apart from the rest.
    EXPECT_FALSE(bytes.contains("Hidden Winery"));
    EXPECT_FALSE(bytes.contains("9300000123456"));

    IOCellarCellarLines().clear();
    IOCellarSections() = TCellarSections();
    TCellarFileHeader header;
    ASSERT_EQ(IOCellarLoadCellarFile(path, header), TCellarFileStatus::Ok);
    // Loading undoes the transform by itself; no password is passed to it. Checking the password
    // is left to the caller, who gets the header.
    EXPECT_EQ(IOCellarCellarLines(), lines);
    EXPECT_EQ(header.readOnlyPassword, kStoredReader);
    EXPECT_TRUE(IniPasswordMatches(header.accessPassword, u("secret")));
    TCellarFileHeader alone;
    // The header can be read without loading the cellar and must give the same result, since a
    // caller may ask for the password first.
    ASSERT_TRUE(IOCellarReadCellarHeader(path, alone));
    EXPECT_EQ(alone, header);
}

// A backup holds the transaction log itself where an ordinary save has a single line pointing to
// it.
TEST_F(IOCellarFileTest, ABackupCarriesTheTransactionLog)
{
    const TCellar added = record({{169, u("2015")},
                                  {170, u("Alpha")},
                                  {171, u("Reserve")},
                                  {172, u("Shiraz")},
                                  {175, u("R")},
                                  {177, u("20")},
                                  {180, u("6")}});
    // Adds the wine together with a change that still waits to be logged. A plain addRecord would
    // leave the log without the row checked below.
    addRecordLogged(added, u("05 Mar 2021"));
    const QStringList lines = IOCellarCellarLines().toStringList();

    const QString backup = UtilFolders().BackupDir + u("Backup of My Cellar.csv");
    ASSERT_TRUE(IOCellarSaveCellarFile(backup, true));
    ExpectMatchesGolden(backup, QStringLiteral("Backup of My Cellar.csv"));
    // The save has to write waiting changes to the log before it copies the log, or the backup
    // would lack the latest one.
    EXPECT_FALSE(LogHasPending()) << "the pending change went into the log first";

    TCellarFile file;
    ASSERT_EQ(IOCellarReadCellarFile(backup, file), TCellarFileStatus::Ok);
    EXPECT_EQ(file.recordLines, lines);
    // One line of column titles and one for the added wine. The size is asserted because both
    // places are read next.
    ASSERT_EQ(file.cellarLog.size(), 2);
    EXPECT_EQ(file.cellarLog.at(0), LogColumnHeader());
    // The date 05 Mar 2021 becomes the three columns 2021,3,5, with no leading zeros. The rest of
    // the line is left open on purpose.
    EXPECT_TRUE(file.cellarLog.at(1).startsWith(u("2021,3,5,R,2015,Alpha,Reserve,Shiraz,0,6,")))
        << file.cellarLog.at(1).toStdString();
}

// Web cellars cannot have passwords, so a save removes them and tells the user once for each kind.
TEST_F(IOCellarFileTest, AWebCellarLosesItsPasswordsWithTwoMessages)
{
    // A "www." name is a web cellar only while the account's login details are set.
    IniProgram().RazIdirizAccountName = u("me");
    IniProgram().RazIdirizAccountPassword = u("secret");
    // The account details are shared program settings. The destructor clears them even when an
    // ASSERT leaves the test early, so later tests do not see a web cellar by accident.
    struct ClearAccount {
        ~ClearAccount()
        {
            IniProgram().RazIdirizAccountName.clear();
            IniProgram().RazIdirizAccountPassword.clear();
        }
    } clearAccount;
    addRecord(record({{170, u("W")}, {171, u("L")}, {172, u("V")}}));
    IOCellarSetCellarPasswords(kStoredReader, kStoredSecret);
    const QString path = cellarPath(u("www.Shared.clr"));
    ASSERT_TRUE(IOCellarSaveCellarFile(path, false));
    // Asserted first, because the two texts are read by place. The read-only message comes before
    // the access message.
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked().at(0).text,
              u("Read-Only password protection is not available for web cellars and has been removed"));
    EXPECT_EQ(dialogs.asked().at(1).text,
              u("Cellar Access password protection is not available for web cellars and has been removed"));
    // The passwords are gone from the running program as well as from the file. Otherwise the next
    // save would find them and ask again.
    EXPECT_TRUE(IOCellarReadOnlyPassword().isEmpty());
    EXPECT_TRUE(IOCellarAccessPassword().isEmpty());
    TCellarFileHeader header;
    ASSERT_TRUE(IOCellarReadCellarHeader(path, header));
    EXPECT_TRUE(header.readOnlyPassword.isEmpty() && header.accessPassword.isEmpty());
    // The header keeps its full form with an empty password item and does not shrink to the marker
    // alone.
    EXPECT_TRUE(ReadFileBytes(path).startsWith("BroskCellar,2021,202108231,,\r\n"));
}

// A save that fails part of the way must leave the earlier file as it was, byte for byte, and tell
// the user.
TEST_F(IOCellarFileTest, AFailedSaveIsReportedAndKeepsThePreviousFile)
{
    addRecord(record({{170, u("W")}, {171, u("L")}, {172, u("V")}}));
    ASSERT_TRUE(IOCellarSaveCellarFile(cellar, false));
    const QByteArray before = ReadFileBytes(cellar);
    // Twenty more records make the new file larger than the limit set below, so the write fails
    // after it has begun and not at the start.
    for (int i = 0; i < 20; ++i)
        addRecord(record({{170, u("Winery %1").arg(i)}, {171, u("L")}, {172, u("V")}}));
    {
        // The limit lasts until the end of the block. It is 100 bytes above the old size, so the
        // old contents would fit and the new ones do not.
        FileSizeLimit full(before.size() + 100);
        EXPECT_FALSE(IOCellarSaveCellarFile(cellar, false));
    }
    // The proof that the old file was not opened and overwritten in place: a write cut off by the
    // limit would have left other bytes here.
    EXPECT_EQ(ReadFileBytes(cellar), before);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().at(0).text.contains(u("Unable to create ") + cellar))
        << dialogs.asked().at(0).text.toStdString();

    // A different failure: the folder does not exist, so no file can be made at all. It is
    // reported by one more dialog, which brings the count to two.
    EXPECT_FALSE(IOCellarSaveCellarFile(cellarPath(u("No Folder/X.clr")), false));
    EXPECT_EQ(dialogs.asked().size(), 2);
}

} // namespace
