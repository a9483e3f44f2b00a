#include "CellarLifeFixture.h"

#include "store/IOCellarSort.h"

namespace
{

constexpr TSortFields kByWinery{4, -1, -1, -1, -1, -1, -1, -1};

class IOCellarSortTest : public CellarLifeTest
{
protected:
    void openWineries(const QStringList &wineries)
    {
        QStringList lines;
        for (int row = 1; row <= wineries.size(); ++row)
            lines << line(wine(wineries.at(row - 1), QStringLiteral("L%1").arg(row), QStringLiteral("V")), row);
        const QString path = writeCellarFile(QStringLiteral("sort.clr"), lines);
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        ASSERT_FALSE(IOCellarIsDirty());
    }
    static QStringList wineries()
    {
        QStringList out;
        const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
        for (int row = 1; row <= n; ++row) {
            TCellar r;
            IOCellarReadRecord(QString(), r, row);
            EXPECT_EQ(r.wID, row);
            out << r.WineData.Text.sWinery + QLatin1Char('/') + r.WineData.Text.sLabel;
        }
        return out;
    }
};

// A name sorts before the longer names it begins with in both directions; equal keys keep their rows.
TEST_F(IOCellarSortTest, WineryOrderBothWays)
{
    openWineries({"Abbey", "ab", "Abbot", "Abbey"});
    IOCellarSort(QString(), kByWinery);
    EXPECT_EQ(wineries(), (QStringList{"ab/L2", "Abbey/L1", "Abbey/L4", "Abbot/L3"}));
    EXPECT_TRUE(IOCellarIsDirty());

    IOCellarSort(QStringLiteral("D"), kByWinery);
    EXPECT_EQ(wineries(), (QStringList{"ab/L2", "Abbot/L3", "Abbey/L1", "Abbey/L4"}));
}

TEST_F(IOCellarSortTest, SortingAnOrderedCellarMovesNothingAndLeavesItClean)
{
    openWineries({"C", "A", "B"});
    IOCellarSort(QString(), kByWinery);
    IOCellarSaveIfDirty(false);
    ASSERT_FALSE(IOCellarIsDirty());
    const QStringList lines = IOCellarRecordLines();

    IOCellarSort(QString(), kByWinery);

    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_EQ(IOCellarRecordLines(), lines);
}

TEST_F(IOCellarSortTest, SortWhileASaveHoldsTheGuardDoesNothing)
{
    openWineries({"C", "A"});
    IOCellarSaveOrSortEnter(1);
    IOCellarSort(QString(), kByWinery);
    IOCellarSaveOrSortLeave(1);
    EXPECT_EQ(wineries(), (QStringList{"C/L1", "A/L2"}));
}

TEST_F(IOCellarSortTest, UndatedRecordsComeAfterDatedOnesByPurchaseDate)
{
    openWineries({"A", "B", "C"});
    const QString purchased[] = {QString(), QStringLiteral("05 Mar 2021"), QStringLiteral("01 Jan 2019")};
    for (int row = 1; row <= 3; ++row) {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        r.CellarData.sPurchased = purchased[row - 1];
        IOCellarWriteRecord(QString(), r, row, true, true);
    }
    IOCellarSort(QString(), {17, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(wineries(), (QStringList{"C/L3", "B/L2", "A/L1"}));
}

} // namespace
