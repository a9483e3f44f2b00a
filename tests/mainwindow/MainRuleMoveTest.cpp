// A take-out after which a rule moves the wine into another cellar, in the real window offscreen: the
// cellar grid stops listing the wine at once.
#include "WindowWithCellarFixture.h"

#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarPage.h"
#include "reports/RulesEngine.h"
#include "store/IOCellar.h"

#include <gtest/gtest.h>

namespace
{

class MainRuleMoveTest : public WindowWithCellarTest
{
protected:
    void TearDown() override
    {
        RulesEngineFinal();
        WindowWithCellarTest::TearDown();
    }
};

TEST_F(MainRuleMoveTest, AWineARuleMovedOutLeavesTheCellarGridAtOnce)
{
    openCellar(3);
    // The second wine is down to its last bottle; the history rule takes a wine whose stock reaches 0.
    TCellar last;
    ASSERT_TRUE(IOCellarReadRecord(QString(), last, 2));
    last.CellarData.nwQty = 1;
    IOCellarWriteRecord(QString(), last, 2, false, false);
    IOCellarFlushPendingRecord();
    RuleCreatePreviousWinesRule();
    QStringList &rules = IniProgram().RuleTable;
    ASSERT_EQ(rules.size(), 2);
    rules[1] = StrCSVSetItem(QStringLiteral("Y"), 1, rules[1]);
    RulesEngineInit();
    BgndDisplayTask(kPageCellar);
    TGrid *grid = GridCellarGrid();
    ASSERT_EQ(GridDataRowCount(grid), 3);

    MainCellarDisplayWineFromRow(2, QString());
    ASSERT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, QStringLiteral("Winery 0002"));
    dialogs.clear();
    dialogs.answer(platform::mrOk).answer(platform::mrOk);
    TMainEvent click;
    DoMainRun(QStringLiteral("DoMainCellarAction"), click);
    ASSERT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2) << "the rule moved the wine";

    EXPECT_EQ(GridDataRowCount(grid), 2);
    const int winery = GridColumnOfText(grid, 0, QStringLiteral("Winery"));
    ASSERT_GE(winery, 0);
    for (int row = 1; row <= GridDataRowCount(grid); ++row) {
        TCellar r;
        ASSERT_TRUE(IOCellarReadRecord(QString(), r, MainCellarRowRecord(row))) << row;
        EXPECT_EQ(grid->Cell(winery, row), r.WineData.Text.sWinery) << row;
        EXPECT_NE(grid->Cell(winery, row), QStringLiteral("Winery 0002")) << row;
    }
}

} // namespace
