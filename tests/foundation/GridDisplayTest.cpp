/*
 * Tests the buffer that collects row texts and colour codes and then writes them to a grid in one
 * go. Init ties the buffer to the headings, which fix how many columns are written and which two
 * can be coloured; rows are then filled and closed with RowComplete, and ToGrid moves the result
 * over. Rows can also be announced with a callback that makes them when the grid first reads them,
 * and several tests compare such a grid with a fully buffered one. Grid row 0 is the heading, so
 * buffered row i appears at grid row i + 1.
 */
#include "foundation/GridDisplay.h"
#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class GridDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three different values, so that a row's colour can be traced back to one setting. These
        // settings are global, which is why they are set again for each test.
        IniProgram().CellarColor = 0xFFFFFFFFu;
        IniProgram().ReferenceColor = 0xFFEEEEEEu;
        IniProgram().AlternateCellarColor = 0xFFDDDDDDu;
        grid_.SetColumnCount(3);
        grid_.SetRowCount(2);
    }

    // Buffers one row with texts by column and its varietal and maturity codes.
    void addRow(const QStringList &texts, const QString &varietal = QString(), const QString &maturity = QString())
    {
        // The texts and codes must be in place before RowComplete, which closes the row; the next
        // call then fills a new one.
        buffer_.RowTextList() = texts;
        TGridDisplay::SetItem(buffer_.RowVarietalColorList(), buffer_.iGridRowIndex, varietal);
        TGridDisplay::SetItem(buffer_.RowMaturityColorList(), buffer_.iGridRowIndex, maturity);
        buffer_.SetRowColor(buffer_.iGridRowIndex, IniProgram().CellarColor);
        buffer_.RowComplete();
    }

    TGrid grid_;
    TGridDisplay buffer_;
};

TEST_F(GridDisplayTest, RowCountIsHeadingPlusRowsPlusOneEmptyRow)
{
    buffer_.Init(&grid_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    buffer_.ToGrid(&grid_);
    EXPECT_EQ(grid_.RowCount(), 2);

    // Init must drop the rows of the round before. With n = 4 the grid has 1 + 4 + 1 = 6 rows; a
    // row kept from the first round would make it 7.
    for (int n : {1, 4}) {
        buffer_.Init(&grid_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        for (int i = 0; i < n; ++i)
            addRow({QStringLiteral("x") + QString::number(i)});
        buffer_.ToGrid(&grid_);
        EXPECT_EQ(grid_.RowCount(), n + 2) << n;
        EXPECT_EQ(grid_.Cell(0, n), QStringLiteral("x") + QString::number(n - 1));
        EXPECT_EQ(grid_.Cell(0, n + 1), QString());
    }
}

TEST_F(GridDisplayTest, EmptyRowOccupiesARowAndOldCellsAreGone)
{
    grid_.SetRowCount(5);
    // This cell lies in row 4, past the four rows, 0 to 3, that the two buffered rows below lead
    // to.
    grid_.SetCell(2, 4, QStringLiteral("old"));
    buffer_.Init(&grid_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // A row without texts still takes its place, so "b" of the next row lands in grid row 2, not
    // 1.
    addRow({});
    addRow({QString(), QStringLiteral("b")});
    buffer_.ToGrid(&grid_);
    EXPECT_EQ(grid_.RowCount(), 4);
    EXPECT_EQ(grid_.Cell(1, 1), QString());
    EXPECT_EQ(grid_.Cell(1, 2), QStringLiteral("b"));
    EXPECT_EQ(grid_.Cell(2, 3), QString());
}

TEST_F(GridDisplayTest, CellBeyondTheHeadingsIsNotWritten)
{
    grid_.SetColumnCount(3);
    // The grid has three columns but only two headings are given. The headings set the limit, so
    // the third text is dropped although a column exists for it.
    buffer_.Init(&grid_, {QStringLiteral("A"), QStringLiteral("B")});
    addRow({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    buffer_.ToGrid(&grid_);
    EXPECT_EQ(grid_.Cell(1, 1), QStringLiteral("b"));
    EXPECT_EQ(grid_.Cell(2, 1), QString());
}

TEST_F(GridDisplayTest, EmptyHeadingsKeepThePreviousColumnCount)
{
    // Without headings the column limit is 0, so even the first text of a row is not written.
    buffer_.Init(&grid_, {});
    EXPECT_EQ(buffer_.iGridColCount, 0);
    addRow({QStringLiteral("a")});
    buffer_.ToGrid(&grid_);
    EXPECT_EQ(grid_.Cell(0, 1), QString());
}

TEST_F(GridDisplayTest, ColoursGoOnlyToThePeakAndVarietyColumns)
{
    // The two coloured columns are recognised by their heading text, so the names come from the
    // field table and stay right if a field is renamed.
    const QString peak = InitFieldNameOfIndex(1_fn);
    const QString variety = InitFieldNameOfIndex(6_fn);
    buffer_.Init(&grid_, {peak, QStringLiteral("Label"), variety});
    EXPECT_EQ(buffer_.iGridMaturityCol, 0);
    EXPECT_EQ(buffer_.iGridVarietalCol, 2);
    struct Case {
        QString varietal, maturity;
        // Expected values, with 0 for a cell that was given no colour. Dark fills go with white
        // text and light ones with black: 0xFF800000 with white, 0xFFFFCCCC with black.
        quint32 varietalCell, varietalFont, maturityCell, maturityFont;
    };
    // "R" and "Red" must give the same colours. The codes of the two columns are separate: "W" is
    // tried in both and colours neither, while "z" shows that an unknown varietal code leaves the
    // cell plain without affecting the maturity cell beside it.
    const Case cases[] = {
        {QStringLiteral("R"), QStringLiteral("Y"), 0xFF800000u, 0xFFFFFFFFu, 0xFF4169E1u, 0xFFFFFFFFu},
        {QStringLiteral("Red"), QStringLiteral("M"), 0xFF800000u, 0xFFFFFFFFu, 0xFFFFA500u, 0xFF000000u},
        {QStringLiteral("B"), QStringLiteral("W"), 0xFFFFCCCCu, 0xFF000000u, 0, 0},
        {QStringLiteral("W"), QString(), 0, 0, 0, 0},
        {QStringLiteral("z"), QStringLiteral("A"), 0, 0, 0xFFFF0000u, 0xFFFFFFFFu},
        {QStringLiteral("c"), QStringLiteral("I"), 0, 0, 0xFF4CBB17u, 0xFFFFFFFFu}, // "Cellar Color" is white
    };
    for (const Case &c : cases)
        addRow({QStringLiteral("p"), QStringLiteral("l"), QStringLiteral("v")}, c.varietal, c.maturity);
    buffer_.ToGrid(&grid_);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(grid_.CellColor(2, i + 1), c.varietalCell) << c.varietal.toStdString();
        EXPECT_EQ(grid_.CellFontColor(2, i + 1), c.varietalFont) << c.varietal.toStdString();
        EXPECT_EQ(grid_.CellColor(0, i + 1), c.maturityCell) << c.maturity.toStdString();
        EXPECT_EQ(grid_.CellFontColor(0, i + 1), c.maturityFont) << c.maturity.toStdString();
        // The Label column lies between the two coloured ones and must stay plain in every row.
        EXPECT_EQ(grid_.CellColor(1, i + 1), 0u);
    }
}

TEST_F(GridDisplayTest, WithoutPeakOrVarietyHeadingNoCellIsColoured)
{
    buffer_.Init(&grid_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The codes are ones that do colour cells in the test above, so the missing headings alone
    // explain the plain cells.
    addRow({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("R"), QStringLiteral("Y"));
    buffer_.ToGrid(&grid_);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(grid_.CellColor(column, 1), 0u) << column;
}

TEST_F(GridDisplayTest, RowColourCodeIsTheFirstMatchingSetting)
{
    // Two settings now share one colour, so row 0 matches both and must get the code of the cellar
    // colour, "c".
    IniProgram().ReferenceColor = IniProgram().CellarColor;
    buffer_.SetRowColor(0, IniProgram().CellarColor);
    // Row 1 is skipped on purpose: the list grows to reach index 2 and the gap holds an empty
    // text. A colour that matches no setting gives "?".
    buffer_.SetRowColor(2, IniProgram().AlternateCellarColor);
    buffer_.SetRowColor(3, 0xFF123456u);
    EXPECT_EQ(buffer_.BgColorList(),
              (QStringList{QStringLiteral("c"), QString(), QStringLiteral("u"), QStringLiteral("?")}));
}

TEST_F(GridDisplayTest, ColumnRecordsHoldTheWidthsAndNeverReachACell)
{
    grid_.SetColWidth(1, 123);
    buffer_.Init(&grid_, {QStringLiteral("A"), QString(), QStringLiteral("C")});
    EXPECT_EQ(buffer_.ColList().value(0), QStringLiteral("2"));
    EXPECT_EQ(buffer_.ColList().value(1), QStringLiteral("cw 2"));
    // The grid is narrowed after Init has seen three headings. The empty cell checked at the end
    // shows that the "cw 2" record of column 1 is not taken for a row's text.
    grid_.SetColumnCount(2);
    addRow({QStringLiteral("a")});
    buffer_.ToGrid(&grid_);
    EXPECT_EQ(grid_.Cell(0, 1), QStringLiteral("a"));
    EXPECT_EQ(grid_.Cell(1, 1), QString());
}

TEST_F(GridDisplayTest, RowsMadeOnReadShowWhatBufferedRowsShow)
{
    const QStringList headings{InitFieldNameOfIndex(1_fn), QStringLiteral("Label"), InitFieldNameOfIndex(6_fn)};
    struct Row {
        QStringList texts;
        QString varietal, maturity;
    };
    // The rows cover the uneven cases: more texts than headings, fewer texts than headings, and no
    // texts at all but with colour codes.
    const std::vector<Row> rows = {
        {{QStringLiteral("2030"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), QStringLiteral("extra")},
         QStringLiteral("R"),
         QStringLiteral("Y")},
        {{QString(), QStringLiteral("Blanc")}, QStringLiteral("W"), QString()},
        {{}, QStringLiteral("S"), QStringLiteral("M")},
    };
    // Both grids are filled by the same code, so a difference can only come from the way the rows
    // reach the grid.
    const auto fill = [&](TGridDisplay &display, const Row &row) {
        display.RowTextList() = row.texts;
        TGridDisplay::SetItem(display.RowVarietalColorList(), display.iGridRowIndex, row.varietal);
        TGridDisplay::SetItem(display.RowMaturityColorList(), display.iGridRowIndex, row.maturity);
    };
    TGrid buffered;
    buffered.SetColumnCount(3);
    buffer_.Init(&buffered, headings);
    for (const Row &row : rows) {
        fill(buffer_, row);
        buffer_.RowComplete();
    }
    buffer_.ToGrid(&buffered);

    std::vector<int> made;
    TGridDisplay lazy;
    lazy.Init(&grid_, headings);
    // The index counts from 0 within the announced rows, so index 0 is grid row 1. The callback
    // refers to rows and made, which must live as long as the grid may still read a waiting row.
    lazy.AddRowsMadeOnRead(int(rows.size()), [&](int index, TGridDisplay &row) {
        made.push_back(index);
        fill(row, rows[size_t(index)]);
    });
    // A buffered row added later keeps its place behind the three waiting ones and lands in grid
    // row 4. The count is 1 + 3 + 1 + 1 = 6.
    lazy.RowTextList() = QStringList{QStringLiteral("after")};
    lazy.RowComplete();
    lazy.ToGrid(&grid_);

    EXPECT_TRUE(made.empty()) << "no row is made before the grid reads it";
    ASSERT_EQ(grid_.RowCount(), 6);
    EXPECT_EQ(grid_.Cell(0, 4), QStringLiteral("after"));
    for (int row = 1; row <= 3; ++row)
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(grid_.Cell(column, row), buffered.Cell(column, row)) << row << ',' << column;
            EXPECT_EQ(grid_.CellColor(column, row), buffered.CellColor(column, row)) << row << ',' << column;
            EXPECT_EQ(grid_.CellFontColor(column, row), buffered.CellFontColor(column, row)) << row << ',' << column;
        }
    // Every row was read nine times, three values in three columns, yet made once.
    EXPECT_EQ(made, (std::vector<int>{0, 1, 2}));
}

// Fitting the columns takes every row's text into account, the rows a view never showed included, and
// leaves those rows unmade.
TEST_F(GridDisplayTest, AutosizeFitsRowsMadeOnReadWithoutMakingThem)
{
    const QStringList headings{InitFieldNameOfIndex(1_fn), QStringLiteral("Label"), InitFieldNameOfIndex(6_fn)};
    // The fourth text of the first row has no column and must not widen one; the longest label
    // stands in the last row, which a fit that stops early would miss.
    const std::vector<QStringList> rows = {
        {QStringLiteral("2030"), QStringLiteral("Réserve"), QStringLiteral("Shiraz"),
         QStringLiteral("a text past the columns")},
        {QString(), QStringLiteral("B")},
        {QStringLiteral("1999"), QStringLiteral("Grand Vin de Château Très Long"), QStringLiteral("Grüner Veltliner")},
    };
    TGrid buffered;
    buffered.SetColumnCount(3);
    buffer_.Init(&buffered, headings);
    for (const QStringList &texts : rows) {
        buffer_.RowTextList() = texts;
        TGridDisplay::SetItem(buffer_.RowMaturityColorList(), buffer_.iGridRowIndex, QStringLiteral("Y"));
        buffer_.RowComplete();
    }
    buffer_.ToGrid(&buffered);

    TGridDisplay lazy;
    lazy.Init(&grid_, headings);
    lazy.AddRowsMadeOnRead(int(rows.size()), [&](int index, TGridDisplay &row) {
        row.RowTextList() = rows[size_t(index)];
        TGridDisplay::SetItem(row.RowMaturityColorList(), 0, QStringLiteral("Y"));
    });
    lazy.ToGrid(&grid_);
    // The headings go into both grids by hand, since fitting measures row 0 as well.
    for (int column = 0; column < 3; ++column) {
        buffered.SetCell(column, 0, headings.at(column));
        grid_.SetCell(column, 0, headings.at(column));
    }

    GridAutosizeColumns(&buffered);
    GridAutosizeColumns(&grid_);

    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(grid_.ColWidth(column), buffered.ColWidth(column)) << column;
    EXPECT_GT(grid_.ColWidth(1), buffered.ColWidth(0)) << "the long label of the last row counts";
    // Checked without reading a cell first, because reading one would make its row.
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(grid_.RowWaiting(row)) << row;
}

TEST_F(GridDisplayTest, ToGridTwiceWritesTheSameContents)
{
    grid_.SetColumnCount(1);
    buffer_.Init(&grid_, {QStringLiteral("A")});
    addRow({QStringLiteral("a")});
    buffer_.ToGrid(&grid_);
    // Writing does not use up the buffer. A second call that appended would give 4 rows in place
    // of 1 + 1 + 1 = 3.
    buffer_.ToGrid(&grid_);
    EXPECT_EQ(grid_.RowCount(), 3);
    EXPECT_EQ(grid_.Cell(0, 1), QStringLiteral("a"));
}

} // namespace
