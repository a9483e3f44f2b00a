#include "platform/widgets/StringGrid.h"

#include <QAbstractItemModel>
#include <gtest/gtest.h>

namespace
{

// A grid of 2,000 rows made on first use, shown in a view of a few rows: the view asks only for the rows
// it shows, and a row it shows reads as the filler made it.
TEST(StringGridTest, AViewMakesOnlyTheRowsItShows)
{
    platform::TStringGrid grid;
    platform::TGridBuffer &buffer = grid.Buffer();
    buffer.SetColumnCount(2);
    buffer.SetRowCount(2001);
    int made = 0;
    buffer.SetRowFiller(1, 2001, [&made](int row, platform::TGridBuffer::TRowCells &cells) {
        ++made;
        cells.SetCell(1, QStringLiteral("wine ") + QString::number(row));
    });
    grid.resize(300, 200);
    grid.show();
    grid.grab();

    EXPECT_GT(made, 0);
    EXPECT_LT(made, 100);
    EXPECT_FALSE(buffer.RowWaiting(1));
    EXPECT_TRUE(buffer.RowWaiting(2000));
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 1)).toString(), QStringLiteral("wine 1"));
    EXPECT_EQ(grid.model()->rowCount(), 2000);
}

} // namespace
