#include "platform/GridBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using platform::TGridBuffer;

// A grid of three columns whose data rows 1 to 9 are made on first use, each as "r<row>" in column 0 with
// a colour; the rows the filler made are counted.
class GridRowFillerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid_.SetColumnCount(3);
        grid_.SetRowCount(11);
        grid_.SetCell(0, 10, QStringLiteral("written"));
        grid_.SetRowFiller(1, 10, [this](int row, TGridBuffer::TRowCells &cells) {
            made_.push_back(row);
            cells.SetCell(0, QStringLiteral("r") + QString::number(row));
            cells.SetCell(5, QStringLiteral("beyond the columns"));
            cells.SetCellColor(1, 0xFF112233u);
        });
    }

    TGridBuffer grid_;
    std::vector<int> made_;
};

// A row's texts come from the text maker while the row waits (and it goes on waiting), from its cells once
// it is made; a filler without a text maker makes the row.
TEST_F(GridRowFillerTest, RowTextsOfAWaitingRowLeaveItWaiting)
{
    std::vector<int> asked;
    grid_.SetRowFiller(
        1, 10,
        [this](int row, TGridBuffer::TRowCells &cells) {
            made_.push_back(row);
            cells.SetCell(0, QStringLiteral("r") + QString::number(row));
        },
        [&asked](int row, QStringList &texts) {
            asked.push_back(row);
            texts = {QStringLiteral("r") + QString::number(row), QString(), QString(), QStringLiteral("beyond")};
        });
    made_.clear(); // the fixture's filler made its rows before this one took over
    QStringList texts;
    grid_.RowTexts(3, texts);
    EXPECT_EQ(texts, (QStringList{"r3", "", ""}));
    EXPECT_TRUE(grid_.RowWaiting(3));
    EXPECT_TRUE(made_.empty());
    EXPECT_EQ(asked, std::vector<int>{3});

    EXPECT_EQ(grid_.Cell(0, 3), QStringLiteral("r3"));
    grid_.SetCell(1, 3, QStringLiteral("typed"));
    grid_.RowTexts(3, texts);
    EXPECT_EQ(texts, (QStringList{"r3", "typed", ""}));
    EXPECT_EQ(asked, std::vector<int>{3}) << "a made row reads its own cells";

    grid_.SetRowFiller(1, 10, [this](int row, TGridBuffer::TRowCells &cells) {
        made_.push_back(row);
        cells.SetCell(0, QStringLiteral("plain"));
    });
    grid_.RowTexts(5, texts);
    EXPECT_EQ(texts, (QStringList{"plain", "", ""}));
    EXPECT_FALSE(grid_.RowWaiting(5));
}

TEST_F(GridRowFillerTest, ARowIsMadeOnceWhenFirstReadAndOnlyThat)
{
    EXPECT_TRUE(made_.empty());
    EXPECT_EQ(grid_.Cell(2, 4), QString()) << "any cell of the row makes the whole row";
    EXPECT_EQ(grid_.Cell(0, 4), QStringLiteral("r4"));
    EXPECT_EQ(grid_.CellColor(1, 7), 0xFF112233u);
    EXPECT_EQ(grid_.CellFontColor(1, 7), 0u);
    EXPECT_EQ(made_, (std::vector<int>{4, 7}));
    EXPECT_TRUE(grid_.RowWaiting(5));
    EXPECT_FALSE(grid_.RowWaiting(0)) << "the headings are never the filler's";
    EXPECT_FALSE(grid_.RowWaiting(10));
    EXPECT_EQ(grid_.Cell(0, 10), QStringLiteral("written"));
}

TEST_F(GridRowFillerTest, AWriteToAWaitingRowOutlivesTheFiller)
{
    grid_.SetCell(0, 3, QStringLiteral("mine"));
    grid_.SetCellFontColor(2, 3, 0xFF000000u);
    EXPECT_EQ(grid_.Cell(0, 3), QStringLiteral("mine"));
    EXPECT_EQ(grid_.CellColor(1, 3), 0xFF112233u);
    EXPECT_EQ(grid_.CellFontColor(2, 3), 0xFF000000u);
}

TEST_F(GridRowFillerTest, ChangingTheColumnsMakesEveryWaitingRowFirst)
{
    struct Case {
        const char *what;
        std::function<void(TGridBuffer &)> change;
        int column; // where row 6's text is afterwards
    };
    const Case cases[] = {
        {"insert before", [](TGridBuffer &g) { g.InsertColumn(0); }, 1},
        {"delete after", [](TGridBuffer &g) { g.DeleteColumn(2); }, 0},
        {"more columns", [](TGridBuffer &g) { g.SetColumnCount(5); }, 0},
    };
    for (const Case &c : cases) {
        grid_ = TGridBuffer();
        made_.clear();
        SetUp();
        c.change(grid_);
        EXPECT_EQ(made_.size(), 9u) << c.what;
        EXPECT_EQ(grid_.Cell(c.column, 6), QStringLiteral("r6")) << c.what;
    }
}

TEST_F(GridRowFillerTest, CuttingBackToTheHeadingsForgetsTheFiller)
{
    grid_.SetRowCount(6);
    EXPECT_FALSE(grid_.RowWaiting(8));
    EXPECT_EQ(grid_.Cell(0, 5), QStringLiteral("r5")) << "rows kept still wait for it";
    grid_.SetRowCount(1);
    grid_.SetRowCount(6);
    EXPECT_EQ(grid_.Cell(0, 5), QString());
    EXPECT_EQ(made_, std::vector<int>{5});
}

} // namespace
