// The Cellar page filled from a row of the Cellar grid.
#include "../store/CellarLifeFixture.h"

#include "foundation/Grid.h"
#include "foundation/Main.h"
#include "mainwindow/MainCellarPage.h"
#include "store/IOCellarDisplay.h"

namespace
{

// Fills a grid from a cellar of three wines and checks what showing one of its rows does to the
// page state. The row functions take only a row number, so SetUp registers the grid as the main
// grid before filling it. The tests then call them and read the result from the shared MainState.
class MainCellarPageTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        openCellar(QStringLiteral("page.clr"), 3);
        GridSetMainGrids(&grid, nullptr);
        IOCellarDisplayWines(QString(), BlankWineFilter(), &grid, 0, QStringLiteral("Winery,Label"), kDisplayCellar);
    }
    void TearDown() override
    {
        // The grid dies with the fixture, so the global pointer to it is dropped first; a later
        // test would otherwise reach a destroyed grid.
        GridSetMainGrids(nullptr, nullptr);
        CellarLifeTest::TearDown();
    }

    TGrid grid;
};

TEST_F(MainCellarPageTest, AShownRowFollowsTheStateItCameFrom)
{
    // Only state 3 goes back to 0 when a row is shown; 0, 1 and 2 all end at 1.
    struct Case {
        int before;
        int after;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}};
    for (const Case &c : cases) {
        MainState().MainCellarPageState = c.before;
        MainCellarDisplayWineFromRow(2, QString());
        EXPECT_EQ(MainState().MainCellarPageState, c.after) << c.before;
    }
    EXPECT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QStringLiteral("Winery 2"));
    EXPECT_EQ(MainState().MainCellarShownRecord.WineData.Text.sWinery, QStringLiteral("Winery 2"));
    EXPECT_EQ(MainState().MainCurrentRecordRow, IOCellarRowRecord(2));
    EXPECT_EQ(MainLastDisplayedRecord().WineData.Text.sWinery, QStringLiteral("Winery 2"));
}

TEST_F(MainCellarPageTest, RowsWithoutAWineShowNothing)
{
    EXPECT_EQ(MainCellarRowRecord(0), 0);
    EXPECT_EQ(MainCellarRowRecord(-1), 0);
    EXPECT_EQ(MainCellarRowRecord(kDisplayMaxRows + 1), 0);
    EXPECT_EQ(MainCellarRowRecord(3), IOCellarRowRecord(3));
    grid.SetRowCount(6); // rows 4 and 5 have every cell empty
    EXPECT_EQ(MainCellarRowRecord(5), 0);

    MainState().MainCellarPageState = 0;
    MainCellarDisplayWineFromRow(5, QStringLiteral("000001"));
    EXPECT_EQ(MainState().MainCellarPageState, 0);
    EXPECT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QString());
    // The row is remembered as the current one even though it gave no record.
    EXPECT_EQ(MainCurrentCellarRow(), 5);
}

TEST_F(MainCellarPageTest, ATagGoesIntoThePageRecord)
{
    MainCellarDisplayWineFromRow(1, QStringLiteral("000777"));
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.sTag, QStringLiteral("000777"));
    EXPECT_EQ(MainCurrentCellarTag(), QStringLiteral("000777"));
}

} // namespace
