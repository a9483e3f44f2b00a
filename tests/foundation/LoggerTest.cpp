/*
 * Checks how trace lines travel from a waiting list in memory to the day's log file. LogTrace
 * stamps a line and adds it to the list, LogTraceFlush writes a limited part of the list on some
 * of its calls, and LogTraceAndFlush adds a line and writes the whole list at once. Lines that
 * cannot be written stay in the list for a later pass. The fixture fixes the clock at 9:05:07.042
 * on 5 March 2021, which makes stamps and file names predictable. The tests also change files,
 * folders, the day and the room on disk between passes, since the log keeps its file open.
 */
#include "foundation/Logger.h"
#include "foundation/Init.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset before each test leaves the log collecting, but only once the log has registered its
        // reset; TestHome's folder call registers it, so reset again for the first test of a process.
        platform::ResetAllModules();
        // The clock must be installed before InitStartDate, which takes the day from it.
        platform::TClockSeam::Install(&clock);
        UtilSetAppTerminating(false);
        InitStartDate();
        LogSetFolder(home.userDir() + "/Log/");
        // Naming the folder to the log does not create it. Without this step the lines would stay
        // in the list, as they do in the test with the missing folder.
        UtilForceFolder(home.userDir() + "/Log");
    }
    void TearDown() override
    {
        // A test may end with the flag still on, and the next one would then trace nothing.
        UtilSetAppTerminating(false);
        // The clock is a member of the fixture and is destroyed after this method, so the pointer
        // to it has to go first.
        platform::TClockSeam::Install(nullptr);
    }
    QString logFile() const { return home.userDir() + "/Log/Brosk 05 Mar 2021.log"; }
    QStringList fileLines() const
    {
        QStringList lines = QString::fromUtf8(ReadFileBytes(logFile())).split('\n');
        // Text that ends with a line end splits into one empty part too many: "a\nb\n" gives "a",
        // "b" and "". A last line without its line end is kept, so a half-written line would show
        // up in the checks.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    TestHome home;
    platform::FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(9, 5, 7, 42))};
};

TEST_F(LoggerTest, TimeStampHasNoLeadingZeroHourAndPaddedRest)
{
    EXPECT_EQ(LogTimeStamp(), "9:05.07.042 ");
    clock.set(QDateTime(QDate(2021, 3, 5), QTime(14, 0, 9, 5)));
    EXPECT_EQ(LogTimeStamp(), "14:00.09.005 ");
    // An empty text still adds a line here, one that holds just the stamp. LogTraceAndFlush treats
    // an empty text differently and adds nothing.
    LogTrace(QString());
    LogTraceMarked("x");
    EXPECT_EQ(LogPendingLines(), (QStringList{"14:00.09.005 ", "14:00.09.005 ==== Trace x"}));
}

TEST_F(LoggerTest, AtMost101LinesWaitAndLaterOnesAreDropped)
{
    for (int i = 0; i < 100; ++i)
        LogTrace(QString::number(i));
    EXPECT_EQ(LogPendingLines().size(), 100);
    // A list of 100 still takes one more line, and a list of 101 takes none.
    LogTrace("101st");
    EXPECT_EQ(LogPendingLines().size(), 101);
    LogTrace("dropped");
    EXPECT_EQ(LogPendingLines().size(), 101);
    // When the list is full the newest line is lost, not the oldest, so the beginning of the trace
    // survives.
    EXPECT_TRUE(LogPendingLines().last().endsWith("101st"));
}

// A line the full list would drop is told beforehand and costs no look at the clock.
TEST_F(LoggerTest, ADroppedLineIsToldBeforehandAndNotStamped)
{
    struct CountingClock : platform::Clock {
        QDateTime now() const override
        {
            ++reads;
            return QDateTime(QDate(2021, 3, 5), QTime(9, 5, 7, 42));
        }
        // The counter is mutable because now() is const.
        mutable int reads = 0;
    } counting;
    // The counting clock is declared before this scope and so outlives it, which means the seam
    // does not point to a destroyed clock.
    platform::TClockSeam::Scoped clockScope(&counting);
    for (int i = 0; i < 101; ++i) {
        EXPECT_TRUE(LogTraceKeepsLines());
        LogTrace(QString::number(i));
    }
    EXPECT_FALSE(LogTraceKeepsLines());
    for (int i = 0; i < 1000; ++i)
        LogTrace("dropped");
    // 1101 lines were traced and 102 questions asked, yet the clock was read 101 times, once for
    // each line kept.
    EXPECT_EQ(counting.reads, 101);
    EXPECT_EQ(LogPendingLines().size(), 101);

    // This first flush takes lines out of the list, so there is room again.
    LogTraceFlush();
    EXPECT_TRUE(LogTraceKeepsLines());
    // The list has room at this point, so the refusal that follows comes from the flag alone.
    UtilSetAppTerminating(true);
    EXPECT_FALSE(LogTraceKeepsLines());
}

TEST_F(LoggerTest, FirstFlushWritesThenEveryTenthWritesUpToFiftyLines)
{
    for (int i = 0; i < 101; ++i)
        LogTrace(QString::number(i));
    LogTraceFlush();
    EXPECT_EQ(fileLines().size(), 50);
    // The first call wrote 50 of the 101 lines and left 51. The next nine only count.
    for (int i = 0; i < 9; ++i)
        LogTraceFlush();
    EXPECT_EQ(fileLines().size(), 50) << "the nine calls after a pass write nothing";
    // This is the tenth call after the writing pass, so it writes another 50 lines and leaves one
    // waiting.
    LogTraceFlush();
    EXPECT_EQ(fileLines().size(), 100);
    EXPECT_EQ(LogPendingLines().size(), 1);
}

TEST_F(LoggerTest, TraceAndFlushEmptiesTheListInOrder)
{
    for (int i = 0; i < 101; ++i)
        LogTrace(QString::number(i));
    // The text itself is dropped, yet the call still writes the list, and all 101 lines of it: the
    // limit of 50 belongs to LogTraceFlush.
    LogTraceAndFlush("not added: the list is full");
    EXPECT_TRUE(LogPendingLines().isEmpty());
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 101);
    for (int i = 0; i < 101; ++i)
        EXPECT_EQ(lines[i], "9:05.07.042 " + QString::number(i));
    // With an empty text the call simply writes whatever waits. Other tests here use it in that
    // way.
    LogTraceAndFlush(QString());
    EXPECT_EQ(fileLines().size(), 101) << "an empty text adds no line";
    LogTraceAndFlush("at once");
    EXPECT_EQ(fileLines().last(), "9:05.07.042 at once");
}

TEST_F(LoggerTest, LinesBeforeTheFoldersAreSetUpReachTheLogFolderUnderDocuments)
{
    // An empty folder name makes the log fall back to its place under Documents. SetUp has already
    // created that folder, so the line can be written at once.
    LogSetFolder(QString());
    LogTraceAndFlush("early line");
    EXPECT_EQ(LogFolder(), home.path() + "/Documents/Brosk/Log/");
    EXPECT_EQ(fileLines(), QStringList{"9:05.07.042 early line"});
}

TEST_F(LoggerTest, NothingIsTracedOrWrittenWhileTerminating)
{
    LogTrace("pending");
    UtilSetAppTerminating(true);
    LogTrace("ignored");
    LogTraceAndFlush("ignored too");
    LogTraceFlush();
    UtilSetAppTerminating(false);
    EXPECT_FALSE(QFile::exists(logFile()));
    // The one line left is "pending": a line added before the flag went up is neither written nor
    // lost, and the later two were not added.
    EXPECT_EQ(LogPendingLines().size(), 1);
}

TEST_F(LoggerTest, UnwritableFileKeepsTheLinesPending)
{
    // The log does not create the missing folder, so opening the file fails and the line has to
    // stay.
    LogSetFolder(home.path() + "/no such folder/");
    LogTrace("kept");
    LogTraceFlush();
    EXPECT_EQ(LogPendingLines().size(), 1);
}

TEST_F(LoggerTest, LinesFromSeveralThreadsKeepEachThreadsOrder)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                // The number is padded to three digits so that comparing texts compares numbers:
                // "t1 009" comes before "t1 010", whereas "t1 9" would come after "t1 10".
                LogTrace(QStringLiteral("t%1 %2").arg(t).arg(i, 3, 10, QLatin1Char('0')));
                if (i % 20 == 0) LogTraceAndFlush(QString());
            }
        });
    // This thread flushes while the others trace, so writing passes and new lines overlap.
    for (int i = 0; i < 200; ++i)
        LogTraceFlush();
    for (auto &th : threads)
        th.join();
    // With the threads joined, nothing can be added any more and this call writes the remainder.
    LogTraceAndFlush(QString());
    QMap<QString, QString> last;
    for (const QString &line : fileLines()) {
        const QString text = line.section(' ', 1);
        const QString thread = text.section(' ', 0, 0);
        // Lines may be dropped while the list is full, so only the order is checked, not that all
        // 800 arrive. A thread's first line is compared with an empty text, which is smaller than
        // any line, and a line written twice would fail as well.
        EXPECT_LT(last.value(thread), text) << "lines of one thread stay in order";
        last[thread] = text;
    }
    EXPECT_FALSE(last.isEmpty());
}

// The day's file stays open between passes: a pass still writes to whatever file its name leads to then.
TEST_F(LoggerTest, AFileDeletedRenamedOrReplacedBetweenPassesIsLeftForItsName)
{
    LogTraceAndFlush("first");
    // The log still holds this file open. Writing on through that handle would send the next line
    // to a file that no longer has a name.
    ASSERT_TRUE(QFile::remove(logFile()));
    LogTraceAndFlush("after delete");
    EXPECT_EQ(fileLines(), QStringList{"9:05.07.042 after delete"});

    const QString moved = home.userDir() + "/Log/moved.log";
    ASSERT_TRUE(QFile::rename(logFile(), moved));
    LogTraceAndFlush("after rename");
    // The renamed file must not grow, although it is the one the log had open.
    EXPECT_EQ(ReadFileBytes(moved), "9:05.07.042 after delete\n");
    EXPECT_EQ(fileLines(), QStringList{"9:05.07.042 after rename"});

    ASSERT_TRUE(WriteFileBytes(moved, "put in its place\n"));
    // The C function replaces an existing file, whereas QFile::rename refuses when the new name is
    // taken.
    ASSERT_TRUE(::rename(QFile::encodeName(moved).constData(), QFile::encodeName(logFile()).constData()) == 0);
    LogTraceAndFlush("after replace");
    EXPECT_EQ(fileLines(), (QStringList{"put in its place", "9:05.07.042 after replace"}));
}

TEST_F(LoggerTest, ANewDayOrLogFolderStartsItsOwnFileAndKeepsTheOrder)
{
    for (int i = 0; i < 3; ++i)
        LogTrace(QString::number(i));
    LogTraceAndFlush("before midnight");
    clock.set(QDateTime(QDate(2021, 3, 6), QTime(0, 0, 0, 1)));
    // The stamps follow the clock by themselves, but the day found at start-up is renewed by this
    // call.
    InitStartDate();
    LogTrace("a");
    LogTraceAndFlush("b");
    EXPECT_EQ(fileLines(),
              (QStringList{"9:05.07.042 0", "9:05.07.042 1", "9:05.07.042 2", "9:05.07.042 before midnight"}));
    const QString nextDay = home.userDir() + "/Log/Brosk 06 Mar 2021.log";
    EXPECT_EQ(ReadFileBytes(nextDay), "0:00.00.001 a\n0:00.00.001 b\n");

    const QString otherFolder = home.path() + "/Other/";
    UtilForceFolder(otherFolder);
    LogSetFolder(otherFolder);
    LogTraceAndFlush("elsewhere");
    EXPECT_EQ(ReadFileBytes(otherFolder + "Brosk 06 Mar 2021.log"), "0:00.00.001 elsewhere\n");
    // The file of the former folder is read again to show that the last line did not go there as
    // well.
    EXPECT_EQ(ReadFileBytes(nextDay), "0:00.00.001 a\n0:00.00.001 b\n");
}

// A full disk leaves no part of a line in the file: the line waits whole for a later pass.
TEST_F(LoggerTest, ALineThatDoesNotFitLeavesNoPartBehindAndWaits)
{
    LogTraceAndFlush("first");
    {
        // Five bytes more than the present size is less than the 12 bytes of the stamp alone, so
        // the line cannot fit. The limit ends with the block, and the pass after it succeeds.
        FileSizeLimit limit(ReadFileBytes(logFile()).size() + 5);
        LogTraceAndFlush("a line longer than what is left");
        EXPECT_EQ(fileLines(), QStringList{"9:05.07.042 first"});
        EXPECT_EQ(LogPendingLines(), QStringList{"9:05.07.042 a line longer than what is left"});
    }
    LogTraceAndFlush(QString());
    EXPECT_EQ(fileLines(), (QStringList{"9:05.07.042 first", "9:05.07.042 a line longer than what is left"}));
}

// A pass's lines cut short by a full disk: those written whole stay, the one cut is taken back whole and
// waits with the later ones, and the next pass writes them after the kept ones, in order.
TEST_F(LoggerTest, APassCutShortKeepsItsWholeLinesAndTheRestWaitInOrder)
{
    const QStringList texts{"one", "two", "three", "four"};
    struct Row {
        const char *shows;
        int wholeLines; // lines that fit before the cut
        int cutInto;    // bytes of the next line that would fit
    } rows[] = {
        {"cut in the first line", 0, 4},
        {"cut in the third line", 2, 7},
        {"cut right after the second line", 2, 0},
        {"cut at the last line's end", 4, 0},
    };
    int n = 0;
    for (const Row &row : rows) {
        // Each row gets a folder of its own, so its file starts empty and the sizes of earlier
        // rows do not count.
        const QString folder = home.userDir() + QStringLiteral("/Log %1/").arg(++n);
        UtilForceFolder(folder);
        LogSetFolder(folder);
        const QString file = folder + "Brosk 05 Mar 2021.log";
        // This hides the fixture's method of the same name, which would read the file in the usual
        // folder.
        const auto fileLines = [&file] {
            QStringList lines = QString::fromUtf8(ReadFileBytes(file)).split('\n');
            if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
            return lines;
        };
        LogTraceAndFlush("first");
        const qint64 start = ReadFileBytes(file).size();
        qint64 fits = start + row.cutInto;
        // Each whole line takes 12 bytes of stamp, its text and one line end. For the cut in the
        // third line, "first" takes 18 bytes, "one" and "two" 16 each, and 7 more bytes are
        // allowed, so the limit is 57.
        for (int i = 0; i < row.wholeLines; ++i)
            fits += QByteArray("9:05.07.042 ").size() + texts[i].size() + 1;
        QStringList stamped;
        for (const QString &text : texts)
            stamped << "9:05.07.042 " + text;
        {
            FileSizeLimit limit(fits);
            // The lines are only collected here, so that the single call below writes them
            // together in one pass.
            for (const QString &text : texts)
                LogTrace(text);
            LogTraceAndFlush(QString());
            EXPECT_EQ(fileLines(), QStringList{"9:05.07.042 first"} + stamped.mid(0, row.wholeLines)) << row.shows;
            // Both checks split the same list at the same place, so a line must be either in the
            // file or waiting, not in both and not in neither.
            EXPECT_EQ(LogPendingLines(), stamped.mid(row.wholeLines)) << row.shows;
        }
        LogTraceAndFlush(QString());
        EXPECT_EQ(fileLines(), QStringList{"9:05.07.042 first"} + stamped) << row.shows;
        EXPECT_TRUE(LogPendingLines().isEmpty()) << row.shows;
    }
}

// The stamp of every line: the hour without a leading zero, the rest padded.
TEST_F(LoggerTest, TimeStampsOfTheDaysEdges)
{
    struct Row {
        QTime time;
        const char *stamp;
    } rows[] = {
        {QTime(0, 0, 0, 0), "0:00.00.000 "},       {QTime(9, 9, 9, 9), "9:09.09.009 "},
        {QTime(10, 10, 10, 10), "10:10.10.010 "},  {QTime(12, 34, 56, 780), "12:34.56.780 "},
        {QTime(23, 59, 59, 999), "23:59.59.999 "},
    };
    for (const Row &row : rows) {
        clock.set(QDateTime(QDate(2021, 3, 5), row.time));
        EXPECT_EQ(LogTimeStamp(), QString::fromLatin1(row.stamp)) << row.stamp;
    }
}

// The end of the log lets go of the day's file it kept open.
TEST_F(LoggerTest, ShutDownLetsGoOfTheFile)
{
    // Counts the process's open handles that lead to the log, using Linux's /proc. The links there
    // show resolved paths, so the log's own path is resolved too. That gives an empty path for a
    // file that does not exist, so a line has to be written before this is called.
    const auto handlesOnLog = [this] {
        const QString log = QFileInfo(logFile()).canonicalFilePath();
        int count = 0;
        for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files))
            if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + fd) == log) ++count;
        return count;
    };
    LogTraceAndFlush("held");
    EXPECT_EQ(handlesOnLog(), 1);
    LogShutDown();
    EXPECT_EQ(handlesOnLog(), 0);
    LogInit();
    // The log opens its file again after the shutdown and writes its first line without a flush
    // from the test.
    EXPECT_EQ(fileLines().last(), "9:05.07.042 Init Logger");
}
