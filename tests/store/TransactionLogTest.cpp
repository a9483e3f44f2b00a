/*
 * Tests the cellar's transaction log on its whole way from a changed record to lines in a text
 * file and back. A change is bracketed by LogSetBeforeRecord and LogSetAfterRecord and stays
 * pending until the next change starts or until LogWritePendingLines or LogCommit is called. Lines
 * made from it are held in memory, and LogCommit puts them in the file. Other tests lay down a log
 * of their own first and then read, trim, convert or replace it. The pending entry, the held lines
 * and the active cellar are shared state, so the order of calls within a test matters.
 */
#include "StoreFileTestSupport.h"

#include "foundation/FileSafe.h"
#include "foundation/StrDate.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace
{

QString header()
{
    return LogColumnHeader();
}

class TransactionLogTest : public StoreCellarTest
{
protected:
    // A wine with three bottles, each with a tag and a place.
    static TCellar alpha()
    {
        // Fields 203 to 206 are parallel lists with one entry for each bottle, so they must stay
        // as long as the count in field 180. The second bottle, for example, is T2 in Rack A at 2
        // and 5.
        return record({{169, u("2015")},
                       {170, u("Alpha")},
                       {171, u("Reserve")},
                       {172, u("Shiraz")},
                       {175, u("R")},
                       {177, u("20")},
                       {180, u("3")},
                       {195, u("18")},
                       {183, u("Cellar")},
                       {211, u("SKU-1")},
                       {203, u("T1,T2,T3")},
                       {204, u("Rack A,Rack A,Rack A")},
                       {205, u("1,2,3")},
                       {206, u("4,5,6")}});
    }
    static void setField(TCellar &r, int field, const QString &text)
    {
        IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
    }
    // One change as the store brackets it: before, the write, after.
    static void change(const TCellar &before, TCellar after, int row, const QString &date)
    {
        // The order matters: starting a new change turns the entry still pending from the one
        // before into a held line. The tests rely on this to see each line one change later.
        LogSetBeforeRecord(before);
        // The copy gets its row number here, so callers can pass a record whose wID was never set.
        after.wID = qint16(row);
        writeRow(after, row);
        LogSetAfterRecord(QString(), after, date);
    }
    static QStringList logFileLines(const QString &name)
    {
        // A file that ends in a line break splits into one more, empty piece. That is why the
        // expected lists below end in an empty QString.
        return QString::fromLatin1(ReadFileBytes(name)).split(QStringLiteral("\r\n"));
    }
    void writeLog(const QStringList &lines)
    {
        WriteFileBytes(LogFilename(QString()),
                       (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
};

TEST_F(TransactionLogTest, TheLogLivesBesideItsCellar)
{
    EXPECT_EQ(LogFilename(QString()), UtilFolders().DataDir + u("My Cellar.log"));
    // Both .clr endings go before .log is added, and the folder given is kept. A name without a
    // folder, as in the next check, is placed in the data folder.
    EXPECT_EQ(LogFilename(u("/x/y/other cellar.clr.clr")), u("/x/y/other cellar.log"));
    EXPECT_EQ(LogFilename(u("Loose.clr")), UtilFolders().DataDir + u("Loose.log"));
    IOCellarSetFileName(QString());
    IniProgram().ActiveCellar.clear();
    // With neither an open file nor an active cellar there is nothing to derive a name from, so
    // the result is empty rather than a bare ".log".
    EXPECT_EQ(LogFilename(QString()), QString());
}

// A log missing under its cellar's spelling is looked for in other letter case among the folder's files
// alone, the first in the order of the names that no cellar of its own spelling holds.
TEST_F(TransactionLogTest, ALogOfOtherCaseIsTheFirstFileByNameThatNoCellarOwns)
{
    enum Kind { File, Folder, LinkToFile, LinkToFolder };
    struct Entry {
        const char *name;
        Kind kind;
    };
    // Each row lists what lies in the folder and the log name expected for the cellar. Where no
    // file qualifies, the expected name is the cellar's own spelling, as for a log yet to be made.
    // Capitals sort before small letters, so WINES.log comes before Wines.log. Rows with both
    // names need a file system that tells letter case apart. WINES.CLR still owns WINES.log, so
    // the case of the ending does not count, while Rosé.clr.bak is no cellar and owns nothing.
    struct Row {
        const char *shows;
        const char *cellar;
        std::vector<Entry> entries;
        const char *log;
    } rows[] = {
        {"none there", "wines", {{"other.log", File}}, "wines.log"},
        {"other case", "wines", {{"Wines.log", File}}, "Wines.log"},
        {"a folder is no log", "wines", {{"Wines.log", Folder}}, "wines.log"},
        {"a link to a file is one", "wines", {{"WINES.log", LinkToFile}}, "WINES.log"},
        {"a link to a folder is not", "wines", {{"WINES.log", LinkToFolder}}, "wines.log"},
        {"the first name", "wines", {{"Wines.log", File}, {"WINES.log", File}}, "WINES.log"},
        {"its cellar's", "wines", {{"Wines.log", File}, {"Wines.clr", File}}, "wines.log"},
        {"the next one", "wines", {{"WINES.log", File}, {"WINES.CLR", File}, {"Wines.log", File}}, "Wines.log"},
        {"a folder owns nothing", "wines", {{"Wines.log", File}, {"Wines.clr", Folder}}, "Wines.log"},
        {"accented", "rosé", {{"ROSÉ.log", File}, {"Rosé.clr.bak", File}}, "ROSÉ.log"},
    };
    int n = 0;
    for (const Row &row : rows) {
        // A folder for each row keeps the files of one case from being found by the next.
        const QString folder = UtilFolders().DataDir + QStringLiteral("case %1").arg(++n);
        // This one call makes both the row's folder and the folder that links point to. Neither
        // target is named .log or .clr, so the targets themselves cannot be taken for a log or a
        // cellar.
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/target")));
        ASSERT_TRUE(WriteFileBytes(folder + QStringLiteral("/target.txt"), "x"));
        for (const Entry &entry : row.entries) {
            const QString path = folder + QLatin1Char('/') + QString::fromUtf8(entry.name);
            bool made = false;
            switch (entry.kind) {
            case File:
                made = WriteFileBytes(path, "x");
                break;
            case Folder:
                made = QDir().mkpath(path);
                break;
            case LinkToFile:
                made = QFile::link(folder + QStringLiteral("/target.txt"), path);
                break;
            case LinkToFolder:
                made = QFile::link(folder + QStringLiteral("/target"), path);
                break;
            }
            // Stops at once if an entry could not be made, since a row that expects "wines.log"
            // would pass just as well in an empty folder.
            ASSERT_TRUE(made) << entry.name;
        }
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(row.cellar) + QStringLiteral(".clr");
        EXPECT_EQ(LogFilename(path), folder + QLatin1Char('/') + QString::fromUtf8(row.log)) << row.shows;
    }
}

TEST_F(TransactionLogTest, AddChangeTakeOutAndIdentityChangeGiveTheirLines)
{
    // Add: pending until the next change starts.
    const TCellar added = alpha();
    const TCellar stored = addRecordLogged(added, u("05 Mar 2021"));
    const int row = stored.wID;
    // The add has been recorded but not yet worded as a line, so an undo could still drop it.
    EXPECT_TRUE(LogHasPending());
    EXPECT_TRUE(LogHeldLines().isEmpty());

    // A change of value only.
    TCellar revalued = stored;
    setField(revalued, 177, u("25"));
    change(stored, revalued, row, u("06 Mar 2021"));
    // Old and new count are 0 and 3, old and new value 0.00 and 20.00. The wine is of type R, so 3
    // x 20.00 = 60.00 stands in the first of the five type totals and again in the grand total.
    // The 0 after it is the identity count, and the four quoted lists name the bottles that came
    // in, with semicolons in place of the commas.
    const QString addLine = u("2021,3,5,R,2015,Alpha,Reserve,Shiraz,0,3,0.00,20.00,60.00,0.00,0.00,0.00,0.00,60.00,0,"
                              "'T1;T2;T3','Rack A;Rack A;Rack A','1;2;3','4;5;6',"
                              "Cellar,,,,,,,,,,SKU-1");
    // The column header is held together with the first line because no log exists yet. The
    // "Cellar Log,2021" line is not among the held lines and appears only in the written file.
    EXPECT_EQ(LogHeldLines(), QStringList({header(), addLine}));

    // Taking out the bottle tagged T2.
    TCellar taken = revalued;
    setField(taken, 180, u("2"));
    setField(taken, 203, u("T1,T3"));
    setField(taken, 204, u("Rack A,Rack A"));
    setField(taken, 205, u("1,3"));
    setField(taken, 206, u("4,6"));
    change(revalued, taken, row, u("07 Mar 2021"));
    // No bottle moved, so the four lists are empty, while the total rises to 3 x 25.00 = 75.00.
    const QString changeLine =
        u("2021,3,6,R,2015,Alpha,Reserve,Shiraz,3,3,20.00,25.00,75.00,0.00,0.00,0.00,0.00,75.00,0,"
          "'','','','',Cellar,,,,,,,,,,SKU-1");
    EXPECT_EQ(LogHeldLines().last(), changeLine);

    // A new winery name: the wine's identity changes.
    TCellar renamed = taken;
    setField(renamed, 170, u("Beta"));
    change(taken, renamed, row, u("08 Mar 2021"));
    // The lists hold only the bottle that left, found as the difference between the two records:
    // T2 with its rack and places. The total is 2 x 25.00 = 50.00.
    const QString takeOutLine =
        u("2021,3,7,R,2015,Alpha,Reserve,Shiraz,3,2,25.00,25.00,50.00,0.00,0.00,0.00,0.00,50.00,0,"
          "'T2','Rack A','2','5',Cellar,,,,,,,,,,SKU-1");
    EXPECT_EQ(LogHeldLines().last(), takeOutLine);

    // The commit also words the entry that is still pending. The identity change was never
    // followed by another change, yet both its lines are in the file.
    LogCommit();
    EXPECT_FALSE(LogHasPending());
    // A changed identity gives two lines: the old wine goes from 2 bottles to 0 and the new one
    // from 0 to 2. The identity count, -2 and then 2, marks these as no real movement of stock,
    // and the total stays 50.00 in both.
    const QString oldWineLine =
        u("2021,3,8,R,2015,Alpha,Reserve,Shiraz,2,0,25.00,25.00,50.00,0.00,0.00,0.00,0.00,50.00,-2,"
          "'T1;T3','Rack A;Rack A','1;3','4;6',Cellar,,,,,,,,,,SKU-1");
    const QString newWineLine =
        u("2021,3,8,R,2015,Beta,Reserve,Shiraz,0,2,25.00,25.00,50.00,0.00,0.00,0.00,0.00,50.00,2,"
          "'T1;T3','Rack A;Rack A','1;3','4;6',Cellar,,,,,,,,,,SKU-1");
    const QString log = LogFilename(QString());
    EXPECT_EQ(logFileLines(log), QStringList({u("Cellar Log,2021"), header(), addLine, changeLine, takeOutLine,
                                              oldWineLine, newWineLine, QString()}));
    ExpectMatchesGolden(log, QStringLiteral("My Cellar.log"));

    // Read back: stock changes of +3, 0, -1, and 0 over the identity change.
    const int expected[] = {3, 0, -1, 0, 0};
    // Lines are numbered from 1, starting after the year line and the column header.
    ASSERT_EQ(LogLastLineIndex(QString()), 5);
    int identitySum = 0;
    for (int i = 1; i <= 5; ++i) {
        TCellar r;
        LogReadRecord(QString(), r, i);
        if (i >= 4)
            identitySum += r.CellarData.nwQty;
        else
            EXPECT_EQ(r.CellarData.nwQty, expected[i - 1]) << i;
    }
    EXPECT_EQ(identitySum, 0);
}

TEST_F(TransactionLogTest, HazardousTextsComeBackFromTheFile)
{
    // The text mixes the column separator, quotes, the escape characters and a letter outside
    // ASCII, so a slip in writing or reading any of them shows as a changed field.
    const QString winery = u("Smith, \"Jones\" & Café + \\ /n ~");
    const TCellar added = record(
        {{170, winery}, {171, u("?")}, {172, u("中文")}, {175, u("B")}, {180, u("1")}, {177, u("5")}, {211, u("+1")}});
    TCellar stored = addRecordLogged(added, u("05 Mar 2021"));
    LogCommit();
    // The file must hold plain ASCII even though the winery has an accented letter and the variety
    // is Chinese.
    for (char c : ReadFileBytes(LogFilename(QString())))
        EXPECT_TRUE(uchar(c) < 128);
    TCellar back;
    LogReadRecord(QString(), back, 1);
    // The comparison is with the record as stored, so only the trip through the log is tested and
    // not what storing does to a text.
    for (int field : {170, 171, 172, 211})
        EXPECT_EQ(IOCellarGetFieldText(QString(), back, TFieldNumber(field), 0),
                  IOCellarGetFieldText(QString(), stored, TFieldNumber(field), 0))
            << field;
    EXPECT_EQ(back.WineData.Wine.bRedOrWhite, 16);
}

TEST_F(TransactionLogTest, AnOversizedLogIsNeitherReadNorRewritten)
{
    const QString log = LogFilename(QString());
    WriteFileBytes(log, "Cellar Log,2021\r\n");
    QFile huge(log);
    ASSERT_TRUE(huge.resize(kMaxCellarFileBytes + 1)); // sparse: costs no disk
    // Commit, trim and convert each get a chance to touch the file. The size alone is enough to
    // check, since an added line or a rewritten file would change it.
    addRecordLogged(alpha(), u("05 Mar 2021"));
    LogCommit();
    LogTrimLogfile(QString());
    LogConvertOldLogfile(QString());
    EXPECT_EQ(QFileInfo(log).size(), kMaxCellarFileBytes + 1);
    EXPECT_EQ(LogGetLine(QString(), 1), u("EOF"));
}

TEST_F(TransactionLogTest, AnUndoneChangeNeverReachesTheLog)
{
    const TCellar added = alpha();
    const int row = addRecord(added);
    TCellar stored = added;
    stored.wID = qint16(row);
    TCellar taken = stored;
    setField(taken, 180, u("2"));
    change(stored, taken, row, u("07 Mar 2021"));
    // Undo: the pending entry is dropped before the saved record goes back, and again after.
    LogDropPending();
    // The second drop is needed because putting the saved record back must not leave an entry of
    // its own either.
    writeRow(stored, row);
    LogDropPending();
    LogWritePendingLines();
    LogCommit();
    // The row was added without logging, so with the change dropped there is nothing to write and
    // no file is made.
    EXPECT_FALSE(QFile::exists(LogFilename(QString())));

    // Two writes of one pending entry give one line.
    change(stored, taken, row, u("07 Mar 2021"));
    LogWritePendingLines();
    LogWritePendingLines();
    // The column header and one line: the second call finds nothing pending.
    EXPECT_EQ(LogHeldLines().size(), 2);
}

TEST_F(TransactionLogTest, WithoutMovementTheTotalsStandAsTheLastLineLeftThem)
{
    // A wine without any value: its changes move no value, so no totals are computed.
    TCellar plain = record({{170, u("Gamma")}, {171, u("L")}, {172, u("V")}, {175, u("W")}, {180, u("1")}});
    const int row = addRecord(plain);
    plain.wID = qint16(row);
    TCellar noted = plain;
    setField(noted, 196, u("a note"));
    change(plain, noted, row, u("05 Mar 2021"));
    LogWritePendingLines();
    // Reads as count 1 to 1, value 0.00 to 0.00, five type totals, the grand total and the
    // identity count.
    EXPECT_TRUE(LogHeldLines().last().contains(u(",1,1,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0,")))
        << LogHeldLines().last().toStdString();

    // Puts in a line with totals that could not come from this cellar: 11 + 22 + 33 + 44 + 55 =
    // 165. When they turn up in the next line they must have been copied from here and not
    // computed.
    LogAddLine(QString(), u("2021,3,1,R,,A,B,C,0,1,0,5,11.00,22.00,33.00,44.00,55.00,165.00,0"));
    change(noted, plain, row, u("06 Mar 2021"));
    LogWritePendingLines();
    EXPECT_TRUE(LogHeldLines().last().contains(u(",1,1,0.00,0.00,11.00,22.00,33.00,44.00,55.00,165.00,0,")))
        << LogHeldLines().last().toStdString();
}

TEST_F(TransactionLogTest, LinesParseBackIntoRecords)
{
    struct Row {
        const char *shows;
        QString line;
        QString modified;
        int stock;
        quint8 colour;
    };
    // The type letters R, W, S, O and B give 1, 2, 4, 8 and 16, and two letters together give 0. A
    // date that cannot be used, such as month 13, falls back to 5 Mar 2021, the day the trim test
    // counts from, but a month or day of 0 is read as 1. Lines may end early, since later columns
    // can be left out.
    const Row rows[] = {
        {"an add", u("2021,2,14,W,2018,A,B,C,0,6,0.00,12.50"), u("14 Feb 2021"), 6, 2},
        {"a take-out", u("2020,12,31,B,2018,A,B,C,6,5,12.50,12.50"), u("31 Dec 2020"), -1, 16},
        {"the old wine of an identity change", u("2021,1,1,S,,A,B,C,3,0,1,1,0,0,0,0,0,0,-3"), u("01 Jan 2021"), 0, 4},
        {"two type letters", u("2021,1,1,RW,,A,B,C,0,1"), u("01 Jan 2021"), 1, 0},
        {"the letter O", u("2021,1,1,O,,A,B,C,0,1"), u("01 Jan 2021"), 1, 8},
        {"no date at all", u("0,0,0,R,,A,B,C,0,1"), u("05 Mar 2021"), 1, 1},
        {"month 13", u("2021,13,1,R,,A,B,C,0,1"), u("05 Mar 2021"), 1, 1},
        {"day and month 0", u("2021,0,0,R,,A,B,C,0,1"), u("01 Jan 2021"), 1, 1},
    };
    for (const Row &row : rows) {
        const TCellar r = LogLineToRecord(row.line);
        EXPECT_EQ(r.CellarData.sModified, row.modified) << row.shows;
        EXPECT_EQ(r.CellarData.nwQty, row.stock) << row.shows;
        EXPECT_EQ(r.WineData.Wine.bRedOrWhite, row.colour) << row.shows;
        // A gain in stock fills the date added and a loss fills the other date. The identity line,
        // with a stock of 0, leaves both empty.
        EXPECT_EQ(r.CellarData.sDateAdded, row.stock > 0 ? row.modified : QString()) << row.shows;
        EXPECT_EQ(r.CellarData.sDateZurodoz, row.stock < 0 ? row.modified : QString()) << row.shows;
    }
    // Covers each form of quoting in one line: a numeric entity becomes its letter, a doubled
    // backslash becomes one, and double quotes protect a comma. Lists in single quotes may hold
    // commas too.
    TCellar r = LogLineToRecord(u("2021,3,5,R,2015,Caf&#233; \\\\ Co,\"B, b\",C,0,2,0.00,9.50,0,0,0,0,0,0,0,"
                                  "\"'T1,T2'\",'R',\"'1,2'\",\"'A,B'\",Loc,Size,,,,,,,,U10,SKU"));
    // The year 2015 is kept as 15, in both places that hold a vintage.
    EXPECT_EQ(r.WineData.Vintage.iVintage, 15);
    EXPECT_EQ(r.WineData.Wine.iVintage, 15);
    EXPECT_EQ(IOCellarGetFieldText(QString(), r, TFieldNumber(170), 0), u("Café \\ Co"));
    EXPECT_EQ(IOCellarGetFieldText(QString(), r, TFieldNumber(171), 0), u("B, b"));
    EXPECT_FLOAT_EQ(r.WineData.Wine.rValue, 9.5f);
    EXPECT_FLOAT_EQ(r.CellarData.rPrice, 9.5f);
    EXPECT_EQ(r.CellarData.sTagCSV, u("T1,T2"));
    EXPECT_EQ(r.CellarData.sRackRowCSV, u("A,B"));
    EXPECT_EQ(r.CellarData.sLocation, u("Loc"));
    EXPECT_EQ(r.CellarData.sUserField10, u("U10"));
    EXPECT_EQ(r.CellarData.sSKU, u("SKU"));
    // Lines that are no transaction give a blank record, so a caller can tell them apart from a
    // wine.
    EXPECT_EQ(LogLineToRecord(u("EOF")), BlankCellarRecord());
    EXPECT_EQ(LogLineToRecord(u("Cellar Log,2021")), BlankCellarRecord());
}

TEST_F(TransactionLogTest, ReadingStopsAtTheFirstEmptyLine)
{
    writeLog({u("Cellar Log,2021"), header(), u("2021,1,1,R,,A,B,C,0,1"), QString(), u("2021,1,2,R,,A,B,C,1,0")});
    EXPECT_EQ(LogReadNextLine(QString()), u("2021,1,1,R,,A,B,C,0,1"));
    // Once the end is reached, reading on keeps giving EOF and does not step over the gap.
    EXPECT_EQ(LogReadNextLine(QString()), u("EOF"));
    EXPECT_EQ(LogReadNextLine(QString()), u("EOF"));
    EXPECT_EQ(LogGetLine(QString(), 3), u("2021,1,2,R,,A,B,C,1,0"));
    EXPECT_EQ(LogGetLine(QString(), 9), u("EOF"));
}

TEST_F(TransactionLogTest, ANewLogHoldsItsFirstLineAndHeaderOnly)
{
    writeLog({u("Cellar Log,2021"), header(), u("2021,1,1,R,,A,B,C,0,1")});
    // Creating a log over an existing one drops its transactions.
    LogCreateLogfile(QString());
    EXPECT_EQ(logFileLines(LogFilename(QString())), QStringList({u("Cellar Log,2021"), header(), QString()}));
    EXPECT_EQ(LogLastLineIndex(QString()), 0);
    LogDeleteLogfile(QString());
    EXPECT_FALSE(QFile::exists(LogFilename(QString())));
}

TEST_F(TransactionLogTest, AMissingLogComesBackFromItsLeftOverWorkFile)
{
    const QString log = LogFilename(QString());
    const QString work = UtilFolders().DataDir + u("Prewrite My Cellar.log");
    WriteFileBytes(work, "Cellar Log,2021\r\nheader\r\n2021,1,1,R,,A,B,C,0,1\r\n");
    // Merely reading is enough to bring the log back. The work file is gone afterwards, so its
    // content was moved and not copied.
    EXPECT_EQ(LogGetLine(QString(), 1), u("2021,1,1,R,,A,B,C,0,1"));
    EXPECT_TRUE(QFile::exists(log));
    EXPECT_FALSE(QFile::exists(work));
}

TEST_F(TransactionLogTest, TrimmingKeepsEverythingFromTheFirstRecentLine)
{
    IniCellar().MonthsOfTransactions = 12; // 12 x 31 + 93 = 465 days before 5 Mar 2021: 26 Nov 2019
    const QStringList lines{
        u("Cellar Log,2021"),           header(),
        u("1900,12,1,R,,Old,B,C,0,1"),                                  // no year the trim counts
        u("2019,10,1,R,,Oct,B,C,0,1"),  u("2019,11,30,R,,Nov,B,C,0,1"), // November began before the limit
        u("2019,12,1,R,,Dec,B,C,0,1"), // the first recent line: it and all after it stay
        u("2018,1,1,R,,Older,B,C,0,1"), u("2021,3,1,R,,Now,B,C,0,1"),
    };
    writeLog(lines);
    LogTrimLogfile(QString());
    // Whole months count, not days: 30 Nov 2019 is later than the limit, yet its line goes because
    // the month began before it. The line of 2018 stays because nothing after the first recent
    // line is looked at.
    EXPECT_EQ(logFileLines(LogFilename(QString())),
              QStringList({u("Cellar Log,2021"), header(), lines.at(5), lines.at(6), lines.at(7), QString()}));
    EXPECT_TRUE(QFile::exists(UtilFolders().BackupDir + u("Backup of My Cellar.log")));

    // Nothing to drop: the file is left alone.
    const QByteArray kept = ReadFileBytes(LogFilename(QString()));
    // Removing the first backup lets the last check prove that the second trim made none.
    QFile::remove(UtilFolders().BackupDir + u("Backup of My Cellar.log"));
    LogTrimLogfile(QString());
    EXPECT_EQ(ReadFileBytes(LogFilename(QString())), kept);
    EXPECT_FALSE(QFile::exists(UtilFolders().BackupDir + u("Backup of My Cellar.log")));
}

TEST_F(TransactionLogTest, OnlyLogsOfTheOldLayoutAreConverted)
{
    struct Row {
        const char *shows;
        QString firstLine;
        bool converted;
    };
    const Row rows[] = {
        {"this layout", u("Cellar Log,2021"), false},
        {"a later year", u("Cellar Log,2006"), false},
        {"the marker alone", u("Cellar Log"), true},
        {"the year 2005", u("Cellar Log,2005"), true},
    };
    const QString full = u("2005,1,2,R,2001,W,L,V,0,6,0,10,60,0,0,0,0,60,0");
    for (const Row &row : rows) {
        // The second transaction is broken over two lines, and a literal EOF closes the list.
        // Conversion joins the halves and drops the EOF, while a log of the present layout keeps
        // all of it.
        const QStringList old{row.firstLine,
                              u("Year,Month,Day,Type,Vintage,Winery,Label,Variety,OldQty,NewQty,"
                                "Old$,New$,Red$,White$,Blush$,Sparkling$,Other$,Total$"),
                              full,
                              u("2005,1,3,R,2001,W,L2,V,0,6"),
                              u(",0,10,60,0,0,0,0,60,0"),
                              u("EOF")};
        writeLog(old);
        LogConvertOldLogfile(QString());
        const QStringList now = logFileLines(LogFilename(QString()));
        if (!row.converted) {
            EXPECT_EQ(now, old + QStringList{QString()}) << row.shows;
            continue;
        }
        // The marker alone has no year: it is skipped and the old header becomes the new one.
        const QString joined = u("2005,1,3,R,2001,W,L2,V,0,&#182;,0,10,60,0,0,0,0,60,0");
        EXPECT_EQ(now, QStringList({u("Cellar Log,2021"), header(), full, joined, QString()})) << row.shows;
    }
}

TEST_F(TransactionLogTest, AFailedWriteKeepsTheLinesForTheNextCommit)
{
    const TCellar added = alpha();
    const TCellar stored = addRecordLogged(added, u("05 Mar 2021"));
    {
        // "Cellar Log,2021" with its line break takes 17 bytes, so the limit of 20 is hit in the
        // middle of writing and not before it. The limit ends with this block, which lets the
        // second commit succeed.
        FileSizeLimit full(20);
        LogCommit();
    }
    // No half-written log may stay behind, and the header and the add's line must still be held.
    EXPECT_FALSE(QFile::exists(LogFilename(QString())));
    EXPECT_EQ(LogHeldLines().size(), 2);
    LogCommit();
    // Year line, header, the add's line and the empty piece after the last line break.
    EXPECT_EQ(logFileLines(LogFilename(QString())).size(), 4);
}

} // namespace
