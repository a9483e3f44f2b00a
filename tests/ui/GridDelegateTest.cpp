#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/StringGrid.h"

#include <QHeaderView>
#include <QImage>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

#include <functional>

namespace
{

constexpr quint32 kMaroon = 0xFF800000u;
constexpr quint32 kWhite = 0xFFFFFFFFu;
constexpr quint32 kFaint = 0x1FFFFFFFu;

// A grid of the cells the cellar grid shows: plain texts, texts too wide for their column, coloured cells
// with a text colour of their own, a faint colour over the base, empty cells, and a selected row.
class GridDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::TGridBuffer &buffer = grid_.Buffer();
        buffer.SetColumnCount(4);
        buffer.SetRowCount(6);
        buffer.SetColWidth(1, 40);
        buffer.SetColWidth(2, 120);
        const QStringList texts = {QStringLiteral("2015"), QString::fromUtf8("Château Nº 42, Réserve du Patron"),
                                   QStringLiteral("Shiraz"), QString()};
        for (int row = 1; row < 6; ++row)
            for (int column = 0; column < 4; ++column)
                buffer.SetCell(column, row, texts.at((column + row) % texts.size()));
        buffer.SetCell(0, 0, QStringLiteral("Vintage"));
        buffer.SetCellColor(2, 2, kMaroon);
        buffer.SetCellFontColor(2, 2, kWhite);
        buffer.SetCellColor(3, 3, kMaroon);
        buffer.SetCellFontColor(1, 4, kMaroon);
        buffer.SetCellColor(0, 5, kFaint);
        grid_.resize(400, 200);
        grid_.show();
        grid_.ShowSelectedRows({3});
    }

    QImage painted() { return grid_.viewport()->grab().toImage(); }

    // Writes every data cell again in one update, as a display does: the view hears one reset.
    void refill(const QString &prefix)
    {
        platform::TGridBuffer &buffer = grid_.Buffer();
        buffer.BeginUpdate();
        for (int row = 1; row < buffer.RowCount(); ++row)
            for (int column = 0; column < buffer.ColumnCount(); ++column) {
                const QString text = buffer.Cell(column, row);
                buffer.SetCell(column, row, text.isEmpty() ? text : prefix + text);
            }
        buffer.EndUpdate();
    }

    platform::TStringGrid grid_;
};

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size()) return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return differing;
}

// Pixel for pixel what the standard delegate paints, also after what the grid's own one keeps laid-out
// texts for changes: a column's width, the font, a cell's text.
TEST_F(GridDelegateTest, CellsLookAsTheStandardDelegatePaintsThem)
{
    QAbstractItemDelegate *own = grid_.itemDelegate();
    auto *standard = new QStyledItemDelegate(&grid_);
    const struct {
        const char *what;
        std::function<void()> change;
    } steps[] = {
        {"as filled", [] {}},
        {"a column narrowed", [this] { grid_.Buffer().SetColWidth(2, 70); }},
        {"a larger font",
         [this] {
             QFont font = grid_.font();
             font.setPointSizeF(font.pointSizeF() * 1.5);
             grid_.setFont(font);
         }},
        {"a cell's text changed", [this] { grid_.Buffer().SetCell(1, 1, QStringLiteral("Grenache")); }},
        {"refilled with other texts in the same cells", [this] { refill(QStringLiteral("Merlot ")); }},
        {"more rows than the view shows, scrolled down",
         [this] {
             platform::TGridBuffer &buffer = grid_.Buffer();
             buffer.SetRowCount(60);
             for (int row = 6; row < 60; ++row)
                 buffer.SetCell(row % 4, row, QStringLiteral("Row ") + QString::number(row));
             grid_.scrollTo(grid_.model()->index(40, 0), QAbstractItemView::PositionAtCenter);
         }},
    };
    for (const auto &step : steps) {
        step.change();
        grid_.setItemDelegate(own);
        const QImage ownImage = painted();
        // The standard table view draws its own grid lines.
        const bool ownLines = !grid_.showGrid();
        grid_.setItemDelegate(standard);
        grid_.setShowGrid(true);
        EXPECT_EQ(differingPixels(ownImage, painted()), 0) << step.what;
        grid_.setShowGrid(!ownLines);
    }
}

// A refill showing the texts shown before (a cellar opened again, a display asked for again) paints them
// without laying any of them out again.
TEST_F(GridDelegateTest, ARefillWithTheSameTextsLaysNoneOutAgain)
{
    const auto *own = dynamic_cast<const platform::TGridDelegate *>(grid_.itemDelegate());
    ASSERT_NE(own, nullptr);
    const QImage before = painted();
    const qsizetype laidOut = own->LaidOutCount();
    ASSERT_GT(laidOut, 0);
    refill(QString());
    // A reset leaves no row selected.
    grid_.ShowSelectedRows({3});
    EXPECT_EQ(differingPixels(before, painted()), 0);
    EXPECT_EQ(own->LaidOutCount(), laidOut);
}

} // namespace
