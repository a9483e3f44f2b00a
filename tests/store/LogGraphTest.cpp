/*
 * Checks the month table that LogGraph fills from the open cellar's log. The fixture fixes the
 * clock and writes a small log, because rows 1 to 12 are counted back from today's month. A test
 * fills a table with a marker or zeros, calls LogGraph with a mode letter and a direction, and
 * compares cells as [row][column]: red is column 1, white 2, other 5 and the overall figure 6. The
 * last test changes the log between two calls to show that the second one sees the change.
 */
#include "StoreFileTestSupport.h"

#include "store/IOCellarInternal.h"
#include "store/LogGraph.h"

#include <QFile>

#include <functional>

namespace
{

// The open cellar's log holds these lines; today is 15 Mar 2021, so row 12 is March 2021 and row 1 April 2020.
class LogGraphTest : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        clock.set(QDateTime(QDate(2021, 3, 15), QTime(9, 0)));
        // Fields 9 and 10 of a line are the bottles before and after, 11 and 12 the price before
        // and after, 13 to 17 the value totals per type and 18 the overall total. The first and
        // last lines share a month number with rows 12 and 1, so they catch a match on the month
        // alone.
        const QStringList lines{
            u("Cellar Log,2021"),
            LogColumnHeader(),
            u("2020,3,1,R,,Too Old,L,V,0,4,0,10,40,0,0,0,0,40,0"),   // exactly twelve months ago
            u("2020,4,1,R,,April,L,V,0,4,0,10,40,0,0,0,0,40,0"),     // row 1
            u("2020,9,1,W,,Sept,L,V,0,2,0,15,40,30,0,0,0,70,0"),     // row 6
            u("2020,9,9,W,,Sept,L,V,2,1,15,15,40,15,0,0,0,55,0"),    // row 6 again: its total wins
            u("2021,3,2,R,,Out,L,V,5,3,10,10,30,15,0,0,0,45,0"),     // row 12: two bottles of 10 out
            u("2021,3,3,O,,Other,L,V,0,1,0,8,30,15,0,0,8,53,0"),     // Other
            u("2021,3,4,,,Blank,L,V,0,1,0,2,30,15,0,0,10,55,0"),     // no type: Other
            u("2021,3,5,X,,Odd,L,V,0,1,0,1,30,15,0,0,11,56,0"),      // an unknown letter: Other
            u("2021,3,6,S,,Renamed,L,V,3,0,9,9,30,15,0,0,11,56,-3"), // identity change: not counted
            u("2021,3,6,S,,Renamed2,L,V,0,3,9,9,30,15,0,0,11,56,3"),
            u("2021,4,1,R,,Future,L,V,0,9,0,10,0,0,0,0,0,999,0"), // after this month
        };
        WriteFileBytes(LogFilename(QString()), (lines.join(u("\r\n")) + u("\r\n")).toLatin1());
    }

    static TLogGraphTable filled(float value)
    {
        TLogGraphTable table;
        for (auto &row : table)
            row.fill(value);
        return table;
    }
};

TEST_F(LogGraphTest, BottlesByDirection)
{
    struct Row {
        const char *shows;
        QString direction;
        float row1Red, row6White, row12Red, row12Other, row12All;
    };
    // September's white goes 0 to 2, then 2 to 1: 2 in, 1 out, net 1. The last column does not
    // follow the direction: March shows 1 in all three cases, which is the net of -2 and 3.
    const Row rows[] = {
        {"added bottles", u("+"), 4, 2, 0, 3, 1},
        {"removed bottles", u("-"), 0, 1, 2, 0, 1},
        {"the net change", u(" "), 4, 1, -2, 3, 1},
    };
    for (const Row &row : rows) {
        // The marker 7 is no expected value, so a cell that LogGraph fails to write shows up.
        TLogGraphTable table = filled(7);
        LogGraph('B', row.direction, table);
        EXPECT_EQ(table[1][1], row.row1Red) << row.shows;
        EXPECT_EQ(table[6][2], row.row6White) << row.shows;
        EXPECT_EQ(table[12][1], row.row12Red) << row.shows;
        EXPECT_EQ(table[12][5], row.row12Other) << row.shows;
        EXPECT_EQ(table[12][4], 0) << row.shows << ": identity changes are no movements";
        EXPECT_EQ(table[12][6], row.row12All) << row.shows;
        EXPECT_EQ(table[1][6], 4) << row.shows;
        // Rows without log lines must be cleared of the marker, and so must rows 13 and 14, which
        // lie past the twelve months.
        for (int r : {2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14})
            for (int c = 1; c <= 6; ++c)
                EXPECT_EQ(table[r][c], 0) << row.shows << " row " << r << " column " << c;
    }
}

TEST_F(LogGraphTest, ValuesTakeTheMonthsLastTotal)
{
    TLogGraphTable table = filled(7);
    LogGraph('V', u("-"), table);
    EXPECT_EQ(table[12][1], 20) << "5 x 10 - 3 x 10";
    EXPECT_EQ(table[6][2], 15) << "2 x 15 - 1 x 15";
    EXPECT_EQ(table[1][6], 40);
    EXPECT_EQ(table[6][6], 55);
    EXPECT_EQ(table[12][6], 56);
    EXPECT_EQ(table[5][6], 0) << "a month without lines is not carried forward";

    TLogGraphTable average = filled(7);
    LogGraph('A', u("+"), average);
    // The three additions of one bottle at 8, 2 and 1 give their sum, not a mean; April's red
    // below is 4 x 10.
    EXPECT_EQ(average[12][5], 8 + 2 + 1);
    EXPECT_EQ(average[1][1], 40);
}

TEST_F(LogGraphTest, AnUnknownModeLeavesTheTableClearedAndNoCellarLeavesItAlone)
{
    TLogGraphTable table = filled(7);
    LogGraph('Q', u("+"), table);
    for (int r = 1; r <= 14; ++r)
        for (int c = 1; c <= 6; ++c)
            EXPECT_EQ(table[r][c], 0);

    IOCellarSetFileName(QString());
    IniProgram().ActiveCellar.clear();
    TLogGraphTable untouched = filled(7);
    LogGraph('B', u("+"), untouched);
    EXPECT_EQ(untouched, filled(7));
}

// The graphs keep what they read of the log; every change of the log after a graph shows in the next one.
TEST_F(LogGraphTest, AChangedLogShowsInTheNextGraph)
{
    const QString name = LogFilename(QString());
    struct Row {
        const char *shows;
        std::function<void()> change;
        float row12Red;
    };
    const Row rows[] = {
        {"a line the store adds", [] { LogAddLine(QString(), u("2021,3,7,R,,New,L,V,0,5,0,10,30,15,0,0,11,56,0")); },
         5},
        {"the file rewritten with the same size and time",
         [&name] {
             QFile file(name);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             const QDateTime time = file.fileTime(QFileDevice::FileModificationTime);
             QByteArray bytes = file.readAll();
             file.close();
             // Swapping the two digits keeps the file's size, and setting the old time back leaves
             // the content as the one difference.
             bytes.replace("2021,3,2,R,,Out,L,V,5,3", "2021,3,2,R,,Out,L,V,3,5");
             WriteFileBytes(name, bytes);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
         },
         2},
    };
    QFile log(name);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray original = log.readAll();
    log.close();
    for (const Row &row : rows) {
        // Without a fresh log the second case would still hold the line added by the first and
        // give 5 + 2 = 7.
        WriteFileBytes(name, original);
        TLogGraphTable table{};
        LogGraph('B', u("+"), table);
        // This first graph gives LogGraph the chance to keep what it read, so the next one can
        // show whether that is renewed.
        ASSERT_EQ(table[12][1], 0) << row.shows;
        row.change();
        LogGraph('B', u("+"), table);
        EXPECT_EQ(table[12][1], row.row12Red) << row.shows;
    }
}

} // namespace
