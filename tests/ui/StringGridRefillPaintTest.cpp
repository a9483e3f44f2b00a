// A grid refilled in one update repaints only what it no longer shows as it is, and the screen then holds
// what a whole repaint of the grid paints.
#include "platform/widgets/StringGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace
{

constexpr int kRefillRows = 40;
constexpr int kRefillColumns = 5;

// Counts the paint events that reach a widget.
class TRefillPaints : public QObject
{
public:
    explicit TRefillPaints(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

void runRefillEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QString refillText(int column, int row)
{
    return QString::fromUtf8("Château %1·%2").arg(column).arg(row);
}

// Forty rows of a grid that shows about ten, its first row's wine in a colour of its own, below a text box
// that has the focus.
class StringGridRefillPaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box = new QLineEdit);
        layout->addWidget(grid = new platform::TStringGrid);
        fill([](platform::TGridBuffer &) {});
        window.resize(420, 260);
        window.show();
        for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents();
        box->setFocus();
        runRefillEvents();
    }

    // Writes the whole grid again in one update, as a display does, with a change of the case's own.
    void fill(const std::function<void(platform::TGridBuffer &)> &change)
    {
        platform::TGridBuffer &buffer = grid->Buffer();
        buffer.BeginUpdate();
        buffer.SetRowCount(1);
        buffer.SetColumnCount(kRefillColumns);
        buffer.SetRowCount(kRefillRows + 1);
        for (int column = 0; column < kRefillColumns; ++column) {
            buffer.SetCell(column, 0, QStringLiteral("Heading %1").arg(column));
            buffer.SetColWidth(column, 90);
            for (int row = 1; row <= kRefillRows; ++row)
                buffer.SetCell(column, row, refillText(column, row));
        }
        buffer.SetCellColor(1, 1, 0xFF800000u);
        buffer.SetCellFontColor(1, 1, 0xFFFFFFFFu);
        change(buffer);
        buffer.EndUpdate();
    }

    QImage onScreen() { return window.screen()->grabWindow(window.winId()).toImage(); }
    // What the screen holds against the window painted whole afresh.
    bool showsAWholeRepaint()
    {
        return onScreen().convertToFormat(QImage::Format_RGB32) ==
               window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWidget window;
    QLineEdit *box = nullptr;
    platform::TStringGrid *grid = nullptr;
};

// The same cells, headings and widths again: neither the cells nor the headings are painted.
TEST_F(StringGridRefillPaintTest, TheSameCellsAgainRepaintNothing)
{
    ASSERT_TRUE(window.windowHandle() != nullptr && window.windowHandle()->isExposed());
    TRefillPaints cells(grid->viewport());
    TRefillPaints headings(grid->horizontalHeader()->viewport());
    fill([](platform::TGridBuffer &) {});
    runRefillEvents();
    EXPECT_EQ(cells.count, 0);
    EXPECT_EQ(headings.count, 0);
    EXPECT_TRUE(showsAWholeRepaint());
}

// What a refill changes on screen is repainted, and only the headings where only a heading changed.
TEST_F(StringGridRefillPaintTest, ARefillRepaintsWhatItChangesOnScreen)
{
    ASSERT_TRUE(window.windowHandle() != nullptr && window.windowHandle()->isExposed());
    const struct {
        const char *what;
        std::function<void(platform::TGridBuffer &)> change;
        bool cellsPainted;
        bool headingsPainted;
    } cases[] = {
        {"a shown cell's text", [](platform::TGridBuffer &b) { b.SetCell(2, 3, QStringLiteral("Shiraz")); }, true,
         false},
        {"a shown cell's colour", [](platform::TGridBuffer &b) { b.SetCellColor(1, 1, 0xFF008000u); }, true, false},
        {"a shown cell's text colour", [](platform::TGridBuffer &b) { b.SetCellFontColor(0, 2, 0xFF800000u); }, true,
         false},
        {"a column's width", [](platform::TGridBuffer &b) { b.SetColWidth(1, 60); }, true, true},
        {"a heading", [](platform::TGridBuffer &b) { b.SetCell(3, 0, QStringLiteral("Vintage")); }, false, true},
        {"a heading of two lines, a taller header",
         [](platform::TGridBuffer &b) { b.SetCell(3, 0, QStringLiteral("Rack\nRow")); }, true, true},
        {"one row more", [](platform::TGridBuffer &b) { b.SetRowCount(kRefillRows + 2); }, true, true},
        {"a row out of view", [](platform::TGridBuffer &b) { b.SetCell(0, kRefillRows, QStringLiteral("x")); }, false,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TRefillPaints cells(grid->viewport());
        TRefillPaints headings(grid->horizontalHeader()->viewport());
        fill(c.change);
        runRefillEvents();
        EXPECT_EQ(cells.count > 0, c.cellsPainted);
        EXPECT_EQ(headings.count > 0, c.headingsPainted);
        EXPECT_TRUE(showsAWholeRepaint());
        fill([](platform::TGridBuffer &) {});
        runRefillEvents();
        EXPECT_TRUE(showsAWholeRepaint());
    }
}

// A refill leaves no row selected and no current cell: the row shown selected before is painted without
// its selection, and the focused grid's current cell without its frame.
TEST_F(StringGridRefillPaintTest, TheSelectionAndCurrentCellARefillClearsAreRepainted)
{
    ASSERT_TRUE(window.windowHandle() != nullptr && window.windowHandle()->isExposed());
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        if (focused) grid->setFocus();
        grid->ShowSelectedRows({2});
        grid->selectionModel()->setCurrentIndex(grid->model()->index(4, 2), QItemSelectionModel::NoUpdate);
        runRefillEvents();
        const QImage selected = onScreen();
        fill([](platform::TGridBuffer &) {});
        runRefillEvents();
        EXPECT_FALSE(grid->selectionModel()->hasSelection());
        EXPECT_FALSE(grid->currentIndex().isValid());
        EXPECT_FALSE(onScreen() == selected);
        EXPECT_TRUE(showsAWholeRepaint());
    }
}

// A paint in the middle of an update shows cells the update may still change: the one cell it left as it
// was on screen is repainted when the update ends, though the painted ones then held the same text.
TEST_F(StringGridRefillPaintTest, APaintInsideAnUpdateLeavesNothingStale)
{
    ASSERT_TRUE(window.windowHandle() != nullptr && window.windowHandle()->isExposed());
    platform::TGridBuffer &buffer = grid->Buffer();
    buffer.BeginUpdate();
    buffer.SetCell(0, 1, QStringLiteral("Changed"));
    grid->viewport()->repaint(grid->visualRect(grid->model()->index(4, 3)));
    buffer.EndUpdate();
    runRefillEvents();
    EXPECT_TRUE(showsAWholeRepaint());
}

} // namespace
