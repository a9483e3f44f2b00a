#include "foundation/Grid.h"
#include "foundation/GridDisplay.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Each column is fitted to its widest text over the heading and every row, 10 pixels added: the widest in
// pixels, which need not be the longest in characters.
TEST(GridAutosizeTest, EachColumnFitsItsWidestTextOverEveryRowWhetherMadeOrWaiting)
{
    const QStringList headings{QStringLiteral("Winery"), QStringLiteral("Label"), QStringLiteral("Stock"),
                               QStringLiteral("N")};
    // Row by column: accents, combining marks, wide letters beside longer narrow ones, CJK, blanks.
    const std::vector<QStringList> rows = {
        {QString::fromUtf8("Château Nº 7"), QStringLiteral("iiiiiiiiiiiiiiiiiiii"), QStringLiteral("6"), QString()},
        {QString::fromUtf8("Côtes du Rhône"), QStringLiteral("WWWWWW"), QStringLiteral("12"), QStringLiteral("x")},
        {QString::fromUtf8("Cave e\u0301le\u0301gante"), QString::fromUtf8("中文酒标"), QString(), QString()},
        {QString(), QString::fromUtf8("Réserve Spéciale"), QStringLiteral("1000"), QString()},
        {QString::fromUtf8("Ökonomierat Rebholz"), QStringLiteral("L"), QStringLiteral("7"), QString()},
    };
    TGrid grid;
    grid.SetColumnCount(int(headings.size()));
    TGridDisplay display;
    display.Init(&grid, headings);
    // The first two rows are buffered, the rest made when read.
    for (size_t r = 0; r < 2; ++r) {
        display.RowTextList() = rows[r];
        display.RowComplete();
    }
    display.AddRowsMadeOnRead(int(rows.size()) - 2,
                              [&](int index, TGridDisplay &row) { row.RowTextList() = rows[size_t(index) + 2]; });
    display.ToGrid(&grid);
    for (int column = 0; column < headings.size(); ++column)
        grid.SetCell(column, 0, headings.at(column));
    ASSERT_TRUE(grid.RowWaiting(4));
    (void)grid.Cell(0, 3); // one waiting row made, as a view showing it would

    GridAutosizeColumns(&grid);

    const QFontMetrics metrics(grid.Font());
    for (int column = 0; column < headings.size(); ++column) {
        int widest = metrics.horizontalAdvance(headings.at(column));
        for (const QStringList &texts : rows)
            widest = std::max(widest, metrics.horizontalAdvance(texts.value(column)));
        EXPECT_EQ(grid.ColWidth(column), widest + 10) << "column " << column;
    }
    EXPECT_TRUE(grid.RowWaiting(4)) << "fitting leaves the rows a view never read unmade";
    EXPECT_TRUE(grid.RowWaiting(5));

    // Fitted again in another font, every text is measured in that font.
    QFont larger = grid.Font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    grid.SetFont(larger);
    GridAutosizeColumns(&grid);
    const QFontMetrics largerMetrics(larger);
    for (int column = 0; column < headings.size(); ++column) {
        int widest = largerMetrics.horizontalAdvance(headings.at(column));
        for (const QStringList &texts : rows)
            widest = std::max(widest, largerMetrics.horizontalAdvance(texts.value(column)));
        EXPECT_EQ(grid.ColWidth(column), widest + 10) << "column " << column << " in the larger font";
    }
}

} // namespace
