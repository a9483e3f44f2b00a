/*
 * Tests the free functions that read and change grid sizes, turn rows into comma text and keep
 * column widths in the settings. Two grids are registered as the main ones: the widths of cellar
 * are saved in IniCellar and those of addWine in IniReference, while other stands for a grid that
 * is not remembered. Settings, registration and the nesting counter are global, so they are reset
 * around the tests.
 */
#include "foundation/Grid.h"
#include "foundation/Ini.h"
#include "foundation/Main.h"

#include <gtest/gtest.h>

namespace
{

class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GridSetMainGrids(&cellar, &addWine);
        IniCellar().ColumnWidths.clear();
        IniCellar().Columns.clear();
        IniReference().ColumnWidths.clear();
        MainState().MainColWidthCounter = 0;
    }
    void TearDown() override
    {
        // The registered grids are members of the fixture, so the global pointers must be dropped
        // before they are destroyed.
        GridSetMainGrids(nullptr, nullptr);
        IniCellar().ColumnWidths.clear();
        IniCellar().Columns.clear();
        IniReference().ColumnWidths.clear();
    }

    static void fill(TGrid &grid, int columns, int rows)
    {
        grid.SetColumnCount(columns);
        grid.SetRowCount(rows);
    }

    TGrid cellar;
    TGrid addWine;
    TGrid other;
};

TEST_F(GridTest, ColumnCountIsCappedAndOnlyPositiveCountsSetIt)
{
    fill(other, 5, 2);
    // A setting call returns the count from before the change, and 1000 is cut to kGridMaxColumns.
    EXPECT_EQ(GridColumnCount(&other, 1000), 5) << "the old count comes back";
    EXPECT_EQ(other.ColumnCount(), kGridMaxColumns);
    for (int readOnly : {0, -1}) {
        EXPECT_EQ(GridColumnCount(&other, readOnly), kGridMaxColumns);
        EXPECT_EQ(other.ColumnCount(), kGridMaxColumns);
    }
    EXPECT_EQ(GridColumnCount(nullptr, 3), 0);
}

TEST_F(GridTest, SizesCutFractionsAndSetOnlyWhenAsked)
{
    fill(other, 3, 3);
    // Unlike the column count, a size call returns the value after the change. Fractions are cut,
    // not rounded: 57.9 becomes 57.
    EXPECT_EQ(GridColWidth(&other, 1, 57.9), 57);
    EXPECT_EQ(GridColWidth(&other, 1, 0), 57);
    EXPECT_EQ(GridRowHeight(&other, 2, 22.5), 22);
    EXPECT_EQ(GridRowHeight(&other, 2, -1), 22);
    // Here 0 sets the width and only a negative value reads it, whereas for a column's own width 0
    // only reads.
    EXPECT_EQ(GridDefaultColumnWidth(&other, 0), 0) << "0 is a width like any other";
    EXPECT_EQ(GridDefaultColumnWidth(&other, -1), 0);
}

TEST_F(GridTest, DataRowCountIgnoresOneEmptyDataRow)
{
    struct Case {
        const char *name;
        int rows;
        QString cell;
        int expected;
    } cases[] = {
        {"heading and an empty data row", 2, QString(), 0},
        {"heading and one filled data row", 2, QStringLiteral("x"), 1},
        {"heading and three rows", 4, QString(), 3},
        {"heading only", 1, QString(), 0},
    };
    for (const Case &c : cases) {
        fill(other, 3, c.rows);
        // The text goes into the last column, so the whole row has to be searched. With four rows
        // the same cell is empty and still 4 - 1 = 3 rows count, as emptiness matters only for a
        // single data row.
        other.SetCell(2, 1, c.cell);
        EXPECT_EQ(GridDataRowCount(&other), c.expected) << c.name;
    }
    EXPECT_EQ(GridDataRowCount(nullptr), 0);
}

TEST_F(GridTest, RowsGoToCommaTextAndBackAndHeadingsAreFoundIgnoringCase)
{
    fill(other, 3, 3);
    // The grid has three columns, so the fourth value is dropped and does not return in the comma
    // text.
    GridRowFromCsv(&other, 0, QStringLiteral("Winery,\"Label, Reserve\",Vintage,extra"));
    EXPECT_EQ(other.Cell(1, 0), QStringLiteral("Label, Reserve"));
    EXPECT_EQ(GridRowToCsv(&other, 0), QStringLiteral("Winery,\"Label, Reserve\",Vintage"));
    EXPECT_EQ(GridColumnOfText(&other, 0, QStringLiteral("VINTAGE")), 2);
    EXPECT_EQ(GridColumnOfText(&other, 0, QStringLiteral("Region")), -1);
}

TEST_F(GridTest, AppliedWidthsHaveAFloorAndLeaveColumnsWithoutAnEntryAlone)
{
    fill(other, 4, 2);
    other.SetColWidth(3, 77);
    GridApplyColWidths(&other, {12, 100, 30});
    EXPECT_EQ(other.ColWidth(0), kGridMinAppliedWidth);
    EXPECT_EQ(other.ColWidth(1), 100);
    EXPECT_EQ(other.ColWidth(2), 30);
    EXPECT_EQ(other.ColWidth(3), 77);
}

TEST_F(GridTest, ResizeEventsRaisedWhileApplyingWidthsDoNotWriteTheSavedList)
{
    fill(cellar, 3, 2);
    IniCellar().ColumnWidths = {QStringLiteral("50"), QStringLiteral("60"), QStringLiteral("70")};
    TGrid::TListener listener;
    listener.ColWidthChanged = [this](int column) {
        // A view reports each change as the user's resize would.
        GridRememberColWidth(&cellar, column, cellar.ColWidth(column));
        GridSaveAllColWidths(&cellar);
    };
    cellar.SetListener(listener);
    GridApplyColWidths(&cellar, {90, 91, 92});
    EXPECT_EQ(IniCellar().ColumnWidths, (QStringList{"50", "60", "70"}));
    cellar.SetListener({});
}

TEST_F(GridTest, SavedWidthsBelongToTheirGridAndGrowTheList)
{
    fill(cellar, 3, 2);
    fill(addWine, 2, 2);
    fill(other, 2, 2);
    cellar.SetColWidth(2, 123);
    GridSaveAllColWidths(&cellar);
    EXPECT_EQ(IniCellar().ColumnWidths, (QStringList{"64", "64", "123"}));
    // Column 4 lies past the end of the list, so it is filled up with empty entries to a length of
    // five.
    GridRememberColWidth(&addWine, 4, 88);
    EXPECT_EQ(IniReference().ColumnWidths, (QStringList{"", "", "", "", "88"}));
    GridSaveAllColWidths(&other);
    GridRememberColWidth(&other, 0, 10);
    EXPECT_EQ(IniCellar().ColumnWidths.size(), 3) << "other grids keep no widths";
    EXPECT_EQ(IniReference().ColumnWidths.size(), 5);
}

TEST_F(GridTest, SetColWidthsAppliesTwentySavedWidthsWithFortyForMissingOnes)
{
    fill(cellar, 25, 2);
    fill(addWine, 3, 2);
    for (int column = 0; column < 25; ++column)
        cellar.SetColWidth(column, 99);
    IniCellar().Columns = QStringList(25, QStringLiteral("Winery"));
    // One of the 25 names is emptied, which leaves 24 columns.
    IniCellar().Columns[3].clear();
    IniCellar().ColumnWidths = {"51", "52", "53", "54", "55"};
    IniReference().ColumnWidths = {"12"};
    // The call sets both main grids, although a different grid is passed.
    GridSetColWidths(&other);
    EXPECT_EQ(cellar.ColumnCount(), 24) << "one column per non-empty column name";
    EXPECT_EQ(cellar.ColWidth(4), 55);
    for (int column : {5, 19})
        EXPECT_EQ(cellar.ColWidth(column), kGridMissingSavedWidth) << column;
    for (int column : {20, 23})
        EXPECT_EQ(cellar.ColWidth(column), 99) << "beyond 20 columns widths stay: " << column;
    EXPECT_EQ(addWine.ColWidth(0), kGridMinAppliedWidth);
    EXPECT_EQ(addWine.ColWidth(1), kGridMissingSavedWidth);

    // With the counter at 2 the saved 150 must not be applied, so column 0 keeps its 51.
    MainState().MainColWidthCounter = 2;
    IniCellar().ColumnWidths = {"150"};
    GridSetColWidths(&other);
    EXPECT_EQ(cellar.ColWidth(0), 51) << "a nested column-width change leaves the widths alone";
    MainState().MainColWidthCounter = 0;
}

TEST_F(GridTest, AutofitTakesTheWidestTextPlusTenAndTwentyForAnEmptyColumn)
{
    fill(cellar, 2, 3);
    GridAutofitColumn(0, &cellar);
    EXPECT_EQ(cellar.ColWidth(0), 20);
    cellar.SetCell(1, 0, QStringLiteral("Vintage"));
    cellar.SetCell(1, 2, QStringLiteral("A very long name of a wine"));
    GridAutofitColumn(1, &cellar);
    const int fitted = cellar.ColWidth(1);
    EXPECT_GT(fitted, 30);
    // Autofitting also stores the new widths, so they outlast the grid.
    EXPECT_EQ(IniCellar().ColumnWidths, (QStringList{"20", QString::number(fitted)}));
    // A column outside the grid is ignored and must not be created.
    GridAutofitColumn(5, &cellar);
    EXPECT_EQ(cellar.ColumnCount(), 2);
}

} // namespace
