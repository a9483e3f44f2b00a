/*
 * Drives the cellar store through whole operations on real files: naming logs and locks,
 * converting old logs, copying, opening, checking, saving and closing. Results are read back from
 * the files, from the log lines held in memory, from the trace and from the dialogs shown, because
 * much of the behaviour is visible only there. The log, the settings, the dialogs and the open's
 * hooks are shared by the whole program, so a test that swaps one in does so for a limited
 * stretch. An edit follows a fixed order: open, read the record, write it, save, commit the log,
 * close. The trace is never cleared here, so counts taken from it add up within a test.
 */
#include "CellarLifeFixture.h"

#include "foundation/FileSafe.h"
#include "platform/AtomicFile.h"
#include "store/IOCellarFiles.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <stdexcept>
#include <utility>

namespace
{

// The trace texts written so far, without their time stamps (leading blanks kept).
QStringList traceTexts()
{
    // The flush puts pending trace lines on disk before the files are read. The stamp ends at the
    // first blank, and what follows keeps its own leading blanks, so a stamp followed by "   IO 4"
    // gives "  IO 4".
    LogTraceAndFlush(QString());
    QStringList texts;
    for (const QFileInfo &file : QDir(UtilFolders().LogDir).entryInfoList({QStringLiteral("Brosk *.log")}))
        for (const QString &line : QString::fromUtf8(ReadFileBytes(file.filePath())).split(QLatin1Char('\n')))
            texts << line.section(QLatin1Char(' '), 1).remove(QLatin1Char('\r'));
    return texts;
}

qsizetype countOf(const QStringList &texts, const QString &text)
{
    return std::count(texts.begin(), texts.end(), text);
}

// Whether the texts hold each expected text exactly, in this order.
::testing::AssertionResult holdsInOrder(const QStringList &texts, const QStringList &expected)
{
    // The position moves forward and never back, so other texts may lie between the expected ones
    // but the order must hold. Stepping past a match makes a text expected twice need two
    // occurrences: in A, B, A the sequence A, A is found and B, B is not.
    qsizetype at = 0;
    for (const QString &want : expected) {
        while (at < texts.size() && texts.at(at) != want)
            ++at;
        if (at == texts.size())
            return ::testing::AssertionFailure() << "missing or out of order: '" << want.toStdString() << "'";
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Adds nothing to the fixture and just gives these tests a suite name of their own.
class StoreConformanceTest : public CellarLifeTest
{
};

} // namespace

// The lower-case first letter is the point: log and lock names are derived from the cellar's name,
// and a derivation that changed the case would leave the real files behind on a case-sensitive
// file system.
TEST_F(StoreConformanceTest, DeletingACellarNamedInLowerCaseTakesItsLogAndLockAlong)
{
    const QString path = writeCellarFile(
        QStringLiteral("myCellar.clr"), {line(wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V")), 1)});
    LogCreateLogfile(path);
    const QString log = cellarFolder() + QStringLiteral("/myCellar.log");
    // Stops here if the log's name is not the expected one, since its absence after the deletion
    // would then prove nothing.
    ASSERT_EQ(LogFilename(path), log);
    ASSERT_TRUE(QFile::exists(log));
    // No open has made a lock at this point, so one is written by hand for the deletion to find.
    WriteFileBytes(IOCellarLockFileName(path), "someone");

    EXPECT_EQ(IOCellarDeleteCellar(path), QString());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(log)) << "a later cellar of that name would inherit it";
    EXPECT_FALSE(QFile::exists(IOCellarLockFileName(path)));
}

// Covers the three outcomes of looking for a log: none exists and the cellar's own spelling is
// used, one of other case exists and is taken over, or one of other case exists but belongs to
// another cellar. It needs a file system that tells upper from lower case.
TEST_F(StoreConformanceTest, ALogIsSpeltAsItsCellarAndAnOlderBuildsLogOfOtherCaseIsStillFound)
{
    const QString folder = cellarFolder();
    const QStringList oneWine{line(wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V")), 1)};
    const QString outside = writeCellarFile(QStringLiteral("outside.clr"), oneWine);
    LogCreateLogfile(outside);
    EXPECT_EQ(LogFilename(outside), folder + QStringLiteral("/outside.log"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/outside.log")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Outside.log")));
    EXPECT_EQ(IOCellarLockFileName(outside), folder + QStringLiteral("/outside.lok"));

    // Older builds wrote the log under the proper-cased name; its line is recent enough to stay at the open.
    setDay(2020, 2, 1);
    const QString older = writeCellarFile(QStringLiteral("old wines.clr"), oneWine);
    const QString olderLog = folder + QStringLiteral("/Old Wines.log");
    // Dated 2 January 2020, thirty days before the day set above, so the cleanup of the log at the
    // open keeps it.
    const QString sold = QStringLiteral("2020,1,2,R,2015,A,L,V,1,0,10.00,10.00,0.00,0.00,0.00,0.00,0.00,0.00,0");
    ASSERT_TRUE(WriteFileBytes(olderLog, (QLatin1String(kLogFirstLine) + QStringLiteral("\r\n") + LogColumnHeader() +
                                          QStringLiteral("\r\n") + sold + QStringLiteral("\r\n"))
                                             .toLatin1()));
    // No cellar named "Old Wines.clr" exists in the folder, so the log of that spelling is taken
    // as this cellar's.
    EXPECT_EQ(LogFilename(older), olderLog);
    ASSERT_TRUE(CellarUserOpenCellar(older));
    LogOpenLogfile(older);
    EXPECT_TRUE(LogHeldLines().contains(sold)) << LogHeldLines().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(IOCellarClose());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/old wines.log"))) << "no second log beside it";

    // A log spelt like another cellar of the folder is that cellar's.
    writeCellarFile(QStringLiteral("Two.clr"), oneWine);
    // The same difference in case as before, but now "Two.clr" exists beside it. Its log must not
    // be shared, so the name stays "two.log" although no such file exists yet.
    const QString two = writeCellarFile(QStringLiteral("two.clr"), oneWine);
    ASSERT_TRUE(WriteFileBytes(folder + QStringLiteral("/Two.log"), "the other cellar's log"));
    EXPECT_EQ(LogFilename(two), folder + QStringLiteral("/two.log"));
}

// A bare file name and an empty name resolve differently: the bare name goes to the default cellar
// folder even while the active cellar is elsewhere, and the empty name stands for the active
// cellar itself.
TEST_F(StoreConformanceTest, ALogNameWithoutAFolderIsInTheDefaultCellarFolder)
{
    const QString elsewhere = home.path() + QStringLiteral("/Elsewhere/Other.clr");
    // The test creates nothing at this path, so the log's name follows from the setting alone.
    IniProgram().ActiveCellar = elsewhere;
    EXPECT_EQ(LogFilename(QStringLiteral("loose.clr")), cellarFolder() + QStringLiteral("/loose.log"));
    EXPECT_EQ(LogFilename(QString()), home.path() + QStringLiteral("/Elsewhere/Other.log"));
}

TEST_F(StoreConformanceTest, AnEmptyContinuationLineEndsOnlyItsOwnLineInTheOldLogConversion)
{
    const QString path = writeCellarFile(
        QStringLiteral("Old.clr"), {line(wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V")), 1)});
    // Two complete transactions of 21 fields follow the broken one. They must come out unchanged,
    // which shows that joining lines stopped in time.
    const QString full1 = QStringLiteral("2004,2,3,R,2000,W2,L2,V2,0,6,0,10,60,0,0,0,0,60,0,a,b");
    const QString full2 = QStringLiteral("2004,3,4,W,2001,W3,L3,V3,6,5,10,10,50,0,0,0,0,50,0,c,d");
    // The first transaction was broken after its tenth field and continues on an empty line.
    const QByteArray bytes = "Cellar Log\r\nYear,Month,Day,Type,Vintage,Winery,Label,Variety,OldQty,NewQty,Old$,New$,"
                             "Red$,White$,Blush$,Sparkling$,Other$,Total$\r\n2004,1,2,R,2000,W1,L1,V1,0,6\r\n\r\n" +
                             full1.toLatin1() + "\r\n" + full2.toLatin1() + "\r\n";
    // Written under the name the store itself works out, so that the conversion finds it.
    WriteFileBytes(LogFilename(path), bytes);

    LogConvertOldLogfile(path);
    LogOpenLogfile(path);
    const QStringList lines = LogHeldLines();
    // The column header and three transactions. Had the joining gone on past the empty line, the
    // first complete transaction would have been swallowed and three lines would be left. The
    // check also guards the indexed reads below.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.at(0), LogColumnHeader());
    // Compared up to the ninth field, the last one before the quantity at which the line was
    // broken.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("2004,1,2,R,2000,W1,L1,V1,0,"))) << lines.at(1).toStdString();
    EXPECT_EQ(lines.at(2), full1);
    EXPECT_EQ(lines.at(3), full2);
}

namespace
{

// Answers as scripted; while the first read error is shown, the log another program held becomes readable.
class ReleasingDialogs : public platform::ScriptedDialogs
{
public:
    explicit ReleasingDialogs(QString log) : log_(std::move(log)) {}
    // The dialog is the one moment between the failed read and the second try, so the file is put
    // in place here and the scripted answer is given afterwards. The flag limits this to the first
    // message, so a later failure meets no further help.
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        if (!released_ && request.text.startsWith(QStringLiteral("Cannot read ") + log_)) {
            released_ = true;
            // The folder has to go first, as a file cannot be written where a folder of the same
            // name stands.
            QDir(log_).removeRecursively();
            WriteFileBytes(log_, ("Cellar Log,2021\r\n" + LogColumnHeader() + "\r\n2021,3,1,R\r\n").toLatin1());
        }
        return ScriptedDialogs::Run(request);
    }

private:
    QString log_;
    bool released_ = false;
};

} // namespace

// Goes through three opens: one that fails and then succeeds, one that fails twice, and one that
// succeeds at once. Because the trace keeps growing, the expected number of retries is a running
// total of 1, 2 and again 2.
TEST_F(StoreConformanceTest, AFailedLogReadIsTriedOnceMore)
{
    const QString path = cellarPath(QStringLiteral("Held.clr"));
    const QString log = LogFilename(path);
    // A folder in the log's place: it exists, and reading it fails.
    QDir().mkpath(log);
    ReleasingDialogs releasing(log);
    platform::TDialogSeam::Install(&releasing);
    LogOpenLogfile(path);
    // Puts the fixture's dialogs back before the local object goes out of scope, as the seam was
    // given its address. Nothing between the two installs can leave the test early.
    platform::TDialogSeam::Install(&dialogs);
    EXPECT_EQ(countOf(traceTexts(), QStringLiteral("LogOpenLogfile retry")), 1);
    // The file's first line is not among the held lines, which begin with the column header.
    EXPECT_EQ(LogHeldLines(), QStringList({LogColumnHeader(), QStringLiteral("2021,3,1,R")}));

    // Still unreadable at the second try: the log starts with its header alone.
    LogCommit(); // forget the held log: the next open reads the file again
    // The first part left a readable file at this path, and a folder cannot be made until it is
    // gone.
    QFile::remove(log);
    QDir().mkpath(log);
    LogOpenLogfile(path);
    EXPECT_EQ(countOf(traceTexts(), QStringLiteral("LogOpenLogfile retry")), 2);
    EXPECT_EQ(LogHeldLines(), QStringList{LogColumnHeader()});

    // A readable log is read once.
    LogCommit(); // forget the held log: the next open reads the file again
    QDir(log).removeRecursively();
    WriteFileBytes(log, ("Cellar Log,2021\r\n" + LogColumnHeader() + "\r\n").toLatin1());
    LogOpenLogfile(path);
    EXPECT_EQ(countOf(traceTexts(), QStringLiteral("LogOpenLogfile retry")), 2);
}

// A copy goes through a work file named "Prewrite " plus the target's name, which is then renamed.
// An empty result means the copy failed, the target's path that it succeeded. The parts check what
// a failure leaves alone, where the work file lies, and what the user is told.
TEST_F(StoreConformanceTest, CopyingChecksTheSourceFirstAndPlacesTheWorkFileByTheRules)
{
    const QString source = cellarPath(QStringLiteral("Source.clr"));
    WriteFileBytes(source, "data");

    // A missing source: nothing is deleted, not even a work file a save left.
    const QString target = cellarPath(QStringLiteral("Target.clr"));
    // This is the work file's name for the target above, so a copy that cleared it before looking
    // at the source would destroy it.
    const QString leftOver = cellarFolder() + QStringLiteral("/Prewrite Target.clr");
    WriteFileBytes(leftOver, "recoverable");
    EXPECT_EQ(IOCellarCopyFile(cellarPath(QStringLiteral("Missing.clr")), target, true), QString());
    EXPECT_EQ(ReadFileBytes(leftOver), QByteArray("recoverable"));
    EXPECT_TRUE(asked(QStringLiteral("Cannot read ")));

    // A target in a folder that does not exist: that folder is not made.
    const QString missingFolder = home.path() + QStringLiteral("/Nowhere");
    EXPECT_EQ(IOCellarCopyFile(source, missingFolder + QStringLiteral("/Copy.csv"), false), QString());
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
    EXPECT_FALSE(QFile::exists(backupFolder() + QStringLiteral("/Prewrite Copy.csv"))) << "no work file left";
    EXPECT_EQ(ReadFileBytes(source), QByteArray("data"));

    // Where its work file goes shows in the message about an old work file that cannot be deleted.
    const struct {
        // The target folder is the same missing one in both rows, so just the extension decides: a
        // .csv has its work file in the backup folder, a .clr in the cellar folder.
        const char *name;
        QString workFolder;
    } rows[] = {{"Copy.csv", backupFolder()}, {"Copy.clr", cellarFolder()}};
    for (const auto &row : rows) {
        const QString work = row.workFolder + QStringLiteral("/Prewrite ") + QLatin1String(row.name);
        // The folder inside makes the obstacle non-empty, so deleting it as a file or as an empty
        // folder fails and the message with its full path appears.
        QDir().mkpath(work + QStringLiteral("/inside"));
        // Earlier messages are dropped so that the check below sees those of this row alone.
        dialogs.clear();
        IOCellarCopyFile(source, missingFolder + QLatin1Char('/') + QLatin1String(row.name), false);
        EXPECT_TRUE(asked(QStringLiteral("Cannot delete ") + work)) << row.name;
        // The obstacle is taken away again, so that it cannot get in the way of a later copy.
        QDir(work).removeRecursively();
    }

    // A work file that cannot be deleted is reported, and the copy goes on.
    const QString stuck = cellarFolder() + QStringLiteral("/Prewrite Stuck.clr");
    QDir().mkpath(stuck + QStringLiteral("/inside"));
    dialogs.clear();
    // The copy fails in the end because the folder still occupies the work file's place. That it
    // was attempted at all shows in the trace, which is searched by the start of the text.
    EXPECT_EQ(IOCellarCopyFile(source, cellarPath(QStringLiteral("Stuck.clr")), false), QString());
    EXPECT_TRUE(asked(QStringLiteral("Cannot delete ") + stuck));
    const QStringList texts = traceTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&source](const QString &t) {
        return t.startsWith(QStringLiteral("UtilFileCopy via Stream from ") + source);
    })) << "the copy was tried";

    // The steps of an archive's copy are told to the user.
    const QString archive = cellarPath(QStringLiteral("Data.zip"));
    WriteFileBytes(archive, "zip");
    // The whole list of messages is compared below, so those of the copies above must be gone. The
    // list then fixes the order too: copied to the work file, existence confirmed, rename
    // announced, rename done.
    dialogs.clear();
    const QString copy = cellarPath(QStringLiteral("Data copy.zip"));
    EXPECT_EQ(IOCellarCopyFile(archive, copy, false), copy);
    const QString work = cellarFolder() + QStringLiteral("/Prewrite Data copy.zip");
    EXPECT_EQ(askedTexts(),
              QStringList({archive + QStringLiteral(" copied to ") + work, archive + QStringLiteral(" exists"),
                           QStringLiteral("About to rename ") + work + QStringLiteral(" to ") + copy,
                           QStringLiteral("Renamed to ") + copy}));
}

TEST_F(StoreConformanceTest, AFailingConsistencyCheckIsTraced)
{
    QStringList records;
    // Events run at every tenth record of the check, so twelve records make sure that the failing
    // handler is reached, at the tenth.
    for (int i = 1; i <= 12; ++i)
        records << line(wine(QStringLiteral("W") + QString::number(i), QStringLiteral("L"), QStringLiteral("V")), i);
    ASSERT_TRUE(CellarUserOpenCellar(writeCellarFile(QStringLiteral("Checked.clr"), records)));
    TIOCellarOpenNeighbours failing;
    // The handler is put in after the open, whose own pass would otherwise meet the exception
    // first. The scope object is declared after the handler's owner and so is destroyed before it.
    failing.ProcessEvents = [] { throw std::runtime_error("event handler failed"); };
    TIOCellarOpenSeam::Scoped scoped(&failing);
    // The check still returns true, and the trace must show its closing text after the exception:
    // the failure is caught inside and does not end the operation halfway.
    EXPECT_TRUE(IOCellarCheckConsistency(false));
    EXPECT_TRUE(holdsInOrder(
        traceTexts(), {QStringLiteral("  Corruption Check Exception"), QStringLiteral("  Corruption Check Done")}));
}

// The texts are compared as whole lines, so the number of leading blanks and the arrow signs
// count. Other trace lines may lie between them, but a renamed, missing or reordered step fails.
TEST_F(StoreConformanceTest, TheOpenAndCloseTraceTheirTextsExactly)
{
    const QString path = writeCellarFile(
        QStringLiteral("Traced.clr"), {line(wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V")), 1)});
    LogTraceAndFlush(QString());
    ASSERT_TRUE(CellarUserOpenCellar(path));
    ASSERT_TRUE(IOCellarClose());
    const QStringList texts = traceTexts();
    EXPECT_TRUE(holdsInOrder(texts, {
                                        QStringLiteral(">  CellarUserOpenCellar ") + path,
                                        QStringLiteral(" CellarUserOpenCellar OK to Open 0"),
                                        QStringLiteral("> IOCellarOpenTheCellar ") + path,
                                        QStringLiteral("> IO 2: IOCellarOpen ") + path,
                                        QStringLiteral("  IO 2.2"),
                                        QStringLiteral("  IO 2.3"),
                                        QStringLiteral("  IO 4"),
                                        QStringLiteral("> IO 5: Check consistency of 1 records"),
                                        QStringLiteral("  IO 5.1"),
                                        QStringLiteral("  IO 5.2 Cleanup racks"),
                                        QStringLiteral("  IO 5.3 Cleanup logfile"),
                                        QStringLiteral("> IO 5: Checking complete"),
                                        QStringLiteral("< IOCellarOpenTheCellar ") + path,
                                        QStringLiteral("<  CellarUserOpenCellar ") + path,
                                        QStringLiteral("> Delete Lock"),
                                        QStringLiteral("  Lockfile deleted"),
                                    }));
    // The ordered search would accept a second occurrence, so leaving the open is counted
    // separately.
    EXPECT_EQ(countOf(texts, QStringLiteral("< IOCellarOpenTheCellar ") + path), 1);

    // A read-only open keeps no lock and says so at the close.
    IniProgram().Password = IniPasswordToStored(QStringLiteral("Global1"));
    // The answer is queued before the open that asks for the password. Confirming with an empty
    // text does not match the stored one, and the cellar then opens read-only instead of being
    // refused.
    dialogs.answer(platform::mrOk, QString());
    ASSERT_TRUE(CellarUserOpenCellar(path));
    ASSERT_TRUE(IOCellarIsReadOnly());
    ASSERT_TRUE(IOCellarClose());
    // The first open and close have already traced "> Delete Lock", so the search starts after the
    // lines read then.
    EXPECT_TRUE(holdsInOrder(traceTexts().mid(texts.size()),
                             {QStringLiteral("> Delete Lock"), QStringLiteral("  Cellar was R/O")}));
}

// Each hazard alone, so that no other character of the text makes it quoted anyway.
TEST_F(StoreConformanceTest, EachBlankAndTabHazardAloneSurvivesSaveAndOpen)
{
    // A blank in front, a blank at the end and a lone tab, which a reader that trims its items
    // would lose.
    const QString hazards[] = {QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("\t")};
    for (const QString &hazard : hazards) {
        // Percent encoding gives each case its own valid file name and makes the blanks visible in
        // messages: "trail " becomes "trail%20" and the tab "%09".
        const QString name = hazard.toLatin1().toPercentEncoding();
        const QString path =
            writeCellarFile(QStringLiteral("Hazard %1.clr").arg(name),
                            {line(wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V")), 1)});
        ASSERT_TRUE(CellarUserOpenCellar(path)) << name.toStdString();
        TCellar r;
        // The value goes the full way: into the record, into the cellar, to disk by the save, and
        // back after a close and a new open. Without the reopening, the text could come from
        // memory and show nothing about the file's form.
        IOCellarReadRecord(QString(), r, 1);
        IOCellarSetFieldText(QString(), r, 185_fn, 0, hazard);
        IOCellarWriteRecord(QString(), r, 1, true, true);
        IOCellarSaveIfDirty(false);
        ASSERT_TRUE(IOCellarClose());
        ASSERT_TRUE(CellarUserOpenCellar(path));
        TCellar back;
        IOCellarReadRecord(QString(), back, 1);
        EXPECT_EQ(IOCellarGetFieldText(QString(), back, 185_fn, 0), hazard) << "record field, " << name.toStdString();
        ASSERT_TRUE(IOCellarClose());

        // Every free-text item of the header; the password items hold only stored forms.
        for (QString TCellarFileHeader::*item :
             {&TCellarFileHeader::formatYear, &TCellarFileHeader::buildStamp, &TCellarFileHeader::carried}) {
            // A fresh header per item keeps the hazard alone in it.
            TCellarFileHeader header;
            header.*item = hazard;
            const QString headerPath = writeCellarFile(QStringLiteral("Header.clr"), {}, header);
            TCellarFile read;
            ASSERT_EQ(IOCellarReadCellarFile(headerPath, read), TCellarFileStatus::Ok);
            EXPECT_EQ(read.header.*item, hazard) << "header item, " << name.toStdString();
            // Comparing the whole header as well shows that the odd item did not spill into or
            // shift its neighbours.
            EXPECT_EQ(read.header, header) << name.toStdString();
        }
    }
}

using ColourLogTest = StoreCellarTest;

// Adds one wine of each type and reads the running totals from the log. Stock times value gives
// 10, 40, 90, 160 and 250, all different, so an amount booked under the wrong colour or a swapped
// column shows up.
TEST_F(ColourLogTest, EveryColourTotalHasItsOwnColumn)
{
    struct {
        const char *type;
        const char *winery;
        const char *stock;
        const char *value;
    } wines[] = {{"R", "Red", "1", "10"},
                 {"W", "White", "2", "20"},
                 {"B", "Blush", "3", "30"},
                 {"S", "Sparkling", "4", "40"},
                 {"O", "Other", "5", "50"}};
    for (const auto &w : wines)
        addRecordLogged(record({{169, u("2015")},
                                {170, u(w.winery)},
                                {171, u("L")},
                                {172, u("V")},
                                {175, u(w.type)},
                                {177, u(w.value)},
                                {180, u(w.stock)}}),
                        QStringLiteral("05 Mar 2021"));
    // The log has to be committed first, as the test reads the file and not the lines in memory.
    LogCommit();
    const QString log = LogFilename(QString());
    // Each line's totals: Red$, White$, Blush$, Sparkling$, Other$, Total$.
    const QStringList totals = {
        u("10.00,0.00,0.00,0.00,0.00,10.00"),        u("10.00,40.00,0.00,0.00,0.00,50.00"),
        u("10.00,40.00,90.00,0.00,0.00,140.00"),     u("10.00,40.00,90.00,160.00,0.00,300.00"),
        u("10.00,40.00,90.00,160.00,250.00,550.00"),
    };
    const QStringList lines = QString::fromLatin1(ReadFileBytes(log)).split(QStringLiteral("\r\n"));
    // The first line and the column header come before the five transactions, so indexes up to 6
    // must exist.
    ASSERT_GE(lines.size(), 7);
    // Sections count from 0, so 12 to 17 are the six totals after New$. For the second wine, a
    // white one, the red total stays 10.00, white becomes 40.00 and the sum 50.00.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines.at(i + 2).section(QLatin1Char(','), 12, 17), totals.at(i)) << lines.at(i + 2).toStdString();
    ExpectMatchesGolden(log, QStringLiteral("Colours.log"));
}

// Syncing the file before the rename keeps a crash from leaving the final name on incomplete data,
// and syncing the folder afterwards makes the rename itself durable. Both the cellar file and its
// log must follow this order.
TEST_F(StoreConformanceTest, EverySaveSyncsTheFileRenamesAndSyncsTheFolderInThatOrder)
{
    const QString path = writeCellarFile(
        QStringLiteral("Durable.clr"), {line(wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V")), 1)});
    ASSERT_TRUE(CellarUserOpenCellar(path));
    const QString log = LogFilename(path);

    QStringList steps;
    platform::AtomicFileFaults observer;
    // Steps are noted as "step file" in one list for all files, so their order across files can be
    // checked too. The observer is set after the open, which leaves the open's own writes out.
    observer.observe = [&steps](const QString &step, const QString &file) { steps << step + QLatin1Char(' ') + file; };
    platform::SetAtomicFileFaults(observer);

    TCellar before;
    IOCellarReadRecord(QString(), before, 1);
    TCellar after = before;
    IOCellarSetFieldText(QString(), after, 180_fn, 0, QStringLiteral("5"));
    // The log entry comes from the difference between two records, so the state before is handed
    // over ahead of the write and the changed one after it. The save writes the cellar file and
    // the commit the log.
    LogSetBeforeRecord(before);
    IOCellarWriteRecord(QString(), after, 1, true, true);
    LogSetAfterRecord(QString(), after, QStringLiteral("05 Mar 2021"));
    IOCellarSaveIfDirty(false);
    LogCommit();

    // Each write of a file: its sync, then its rename, at once followed by its folder's sync (the save's
    // "Previous " copy in Temp may come between the first two).
    for (const QString &target : {path, log}) {
        const QString sync = QStringLiteral("fsync file ") + target;
        const QString rename = QStringLiteral("rename ") + target;
        QStringList own;
        // Collects the syncs and renames of this one target, skipping those of other files. The
        // folder's sync is checked in the full list instead, because it must be the very next
        // step. If the rename were the last step, value() would give an empty string and the check
        // would fail without reading past the end.
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (steps.at(i) != sync && steps.at(i) != rename) continue;
            own << steps.at(i);
            if (steps.at(i) == rename) {
                EXPECT_EQ(steps.value(i + 1), QStringLiteral("fsync folder ") + cellarFolder()) << target.toStdString();
            }
        }
        ASSERT_FALSE(own.isEmpty()) << target.toStdString() << " was not written";
        // One target may be written several times, so the steps are taken in pairs. An odd number
        // leaves a last piece of one step, which fails as well.
        for (qsizetype i = 0; i < own.size(); i += 2)
            EXPECT_EQ(own.mid(i, 2), QStringList({sync, rename})) << steps.join(QLatin1Char('|')).toStdString();
    }

    // Nothing new in the log: no write, and its backup copy stays as it is.
    const QString backup = backupFolder() + QStringLiteral("/Backup of Durable.log");
    // Marked content in the backup shows whether it gets rewritten, even by a copy of the same
    // log.
    WriteFileBytes(backup, "kept");
    LogOpenLogfile(path);
    // Cleared after the open, so that just the steps of the flush count. With nothing to write,
    // the flush still reports success.
    steps.clear();
    EXPECT_TRUE(LogFlushDirtyLogfile());
    EXPECT_TRUE(steps.isEmpty()) << steps.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ReadFileBytes(backup), QByteArray("kept"));
}

// The open's pass tells how far it got only when the window lets events run, the one time the status line can
// show it; without a word on that, at every step as it lets them run.
TEST_F(StoreConformanceTest, TheOpensPassSetsItsCountWhenEventsRun)
{
    // Thirty records give three steps, at 10, 20 and 30, which is enough to tell the middle one
    // from the first and the last.
    QStringList records;
    for (int i = 1; i <= 30; ++i)
        records << line(wine(QStringLiteral("W") + QString::number(i), QStringLiteral("L"), QStringLiteral("V")), i);
    const QString path = writeCellarFile(QStringLiteral("Counted.clr"), records);
    const QString counting = QStringLiteral("Please wait... Checking cellar consistency ");
    struct TCase {
        const char *name;
        std::function<bool(int asked)> due; // empty: no word on it
        QStringList shown;
    };
    // The number passed in counts how often the pass has asked whether events are due, starting at
    // 1. The second question falls at record 20, so that is the one count shown in the first case.
    const TCase cases[] = {
        {"events at the second step alone", [](int asked) { return asked == 2; }, {counting + QStringLiteral("20")}},
        {"events at no step", [](int) { return false; }, {}},
        {"no word on events",
         {},
         {counting + QStringLiteral("10"), counting + QStringLiteral("20"), counting + QStringLiteral("30")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Counter and texts are new for each case and declared before the hooks that refer to
        // them, so they outlive them.
        int asked = 0;
        QStringList shown;
        TIOCellarOpenNeighbours window;
        // Takes the status text at the moment events run, which is when a user could see it. A
        // count set without events running afterwards would not appear here.
        window.ProcessEvents = [&shown] { shown << MainState().PendingStatusText; };
        // Left unset when the case has no rule, which is the third case: events then run at each
        // step.
        if (c.due) window.EventsDue = [&] { return c.due(++asked); };
        TIOCellarOpenSeam::Scoped scoped(&window);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        EXPECT_EQ(shown, c.shown);
        // The next case opens the same file again, so its pass starts from a closed cellar.
        ASSERT_TRUE(IOCellarClose());
    }
}
