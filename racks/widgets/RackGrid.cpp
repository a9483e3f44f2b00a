#include "racks/widgets/RackGrid.h"

#include "racks/DoTag.h"
#include "racks/RackActions.h"
#include "racks/RackDisplay.h"
#include "racks/RackView.h"
#include "racks/TagRackPointer.h"

#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace
{

// Paints a rack cell: its background and a centred bold glyph or label in the display's size.
class TRackCellDelegate : public QStyledItemDelegate
{
public:
    TRackCellDelegate(TRack &view, QObject *parent) : QStyledItemDelegate(parent), view_(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const platform::TGridBuffer &cells = RackGridOf(view_).cells();
        const int column = index.column();
        const int row = index.row() + 1;
        const QRect rect = option.rect.adjusted(0, 0, -1, -1);
        if (const quint32 colour = cells.CellColor(column, row)) painter->fillRect(rect, QColor::fromRgba(colour));
        const QString text = cells.Cell(column, row);
        if (text.isEmpty()) return;
        const int points = RackCellFontSize(view_, column, row);
        const quint32 pen = cells.CellFontColor(column, row);
        const QFont oldFont = painter->font();
        const QPen oldPen = painter->pen();
        painter->setFont(fontOf(option.font, points));
        painter->setPen(pen != 0 ? QColor::fromRgba(pen) : option.palette.color(QPalette::Text));
        painter->drawText(rect, Qt::AlignCenter, text);
        painter->setPen(oldPen);
        painter->setFont(oldFont);
    }

private:
    // The bold fonts of the glyphs and labels, made once per size rather than once per cell.
    const QFont &fontOf(const QFont &base, int points) const
    {
        if (base != base_) {
            base_ = base;
            fonts_.clear();
        }
        auto found = fonts_.find(points);
        if (found == fonts_.end()) {
            QFont font = base;
            font.setBold(true);
            if (points > 0) font.setPointSize(points);
            found = fonts_.insert(points, font);
        }
        return *found;
    }

    TRack &view_;
    mutable QFont base_;
    mutable QHash<int, QFont> fonts_;
};

} // namespace

TRackGridView::TRackGridView(TRack &view, QWidget *parent) : platform::TStringGrid(parent), view_(view)
{
    setItemDelegate(new TRackCellDelegate(view_, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    RackShowGridIn(view_, &Buffer());
}

TRackGridView::~TRackGridView()
{
    RackShowGridIn(view_, nullptr);
}

void TRackGridView::ApplyLayout()
{
    const platform::TGridBuffer &cells = Buffer();
    horizontalHeader()->setFixedHeight(cells.RowHeight(0));
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(cells.DefaultRowHeight());
    for (int column = 0; column < cells.ColumnCount(); ++column)
        horizontalHeader()->resizeSection(column, cells.ColWidth(column));
    const TRackGrid &grid = RackGridOf(view_);
    if (grid.width > 0 && grid.height > 0) resize(grid.width, grid.height);
}

void TRackGridView::followScrolling()
{
    TRackGrid &grid = RackGridOf(view_);
    grid.LeftCol = std::max(columnAt(0), 1);
    grid.TopRow = std::max(rowAt(0), 0) + 1;
}

QPoint TRackGridView::GridPoint(const QPoint &viewportPoint)
{
    followScrolling();
    // Column 0 scrolls away with the places: then the places in sight start where its right edge was.
    const int x = viewportPoint.x() + (columnAt(0) > 0 ? Buffer().ColWidth(0) : 0);
    return QPoint(x, viewportPoint.y() + horizontalHeader()->height());
}

QPoint TRackGridView::PlaceCentre(int column, int row) const
{
    return QPoint(columnViewportPosition(column) + columnWidth(column) / 2,
                  rowViewportPosition(row - 1) + rowHeight(row - 1) / 2);
}

void TRackGridView::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = GridPoint(event->position().toPoint());
    RackGridMouseDown(view_, event->buttons(), p.x(), p.y());
    viewport()->update();
}

void TRackGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = GridPoint(event->position().toPoint());
    TagRackMouseMove(view_, event->buttons(), p.x(), p.y());
    setCursor(TagHints().handCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
}

void TRackGridView::mouseReleaseEvent(QMouseEvent *)
{
    TagRun().dragState = -1;
    TagRun().movingBottle = -1;
}

void TRackGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint p = GridPoint(event->position().toPoint());
    TagRun().pointerX = p.x();
    TagRun().pointerY = p.y();
    RackGridDblClick(view_);
    viewport()->update();
}
