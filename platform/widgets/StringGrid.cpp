#include "platform/widgets/StringGrid.h"
#include "platform/widgets/GridDelegate.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>

namespace platform
{

class TGridModel : public QAbstractTableModel
{
public:
    explicit TGridModel(TGridBuffer &buffer, QObject *parent) : QAbstractTableModel(parent), buffer_(buffer) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : std::max(buffer_.RowCount() - 1, 0);
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : buffer_.ColumnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid()) return {};
        const int row = index.row() + 1;
        switch (role) {
        case Qt::DisplayRole:
            return buffer_.Cell(index.column(), row);
        case Qt::BackgroundRole:
            if (const quint32 color = buffer_.CellColor(index.column(), row)) return QColor::fromRgba(color);
            return {};
        case Qt::ForegroundRole:
            if (const quint32 color = buffer_.CellFontColor(index.column(), row)) return QColor::fromRgba(color);
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal) return buffer_.Cell(section, 0);
        return section + 1;
    }

    void resetAll()
    {
        beginResetModel();
        endResetModel();
    }
    void cellChanged(int column, int row)
    {
        if (row == 0) {
            emit headerDataChanged(Qt::Horizontal, column, column);
            return;
        }
        const QModelIndex at = index(row - 1, column);
        emit dataChanged(at, at, {Qt::DisplayRole, Qt::BackgroundRole, Qt::ForegroundRole});
    }

private:
    TGridBuffer &buffer_;
};

TStringGrid::TStringGrid(QWidget *parent)
    : QTableView(parent), model_(new TGridModel(buffer_, this)), delegate_(new TGridDelegate(buffer_, this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    // The grid lines are drawn as one-pixel fills after the cells (paintEvent): the view's own lines go
    // through the line rasteriser pixel by pixel. The delegate leaves the line's pixels to them.
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTabKeyNavigation(false);
    // One line per cell, as a string grid shows it (and no text layout per cell when painting).
    setWordWrap(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);

    TGridBuffer::TListener listener;
    listener.Reset = [this] { refill(); };
    listener.CellChanged = [this](int column, int row) { model_->cellChanged(column, row); };
    listener.ColWidthChanged = [this](int column) {
        applying_ = true;
        horizontalHeader()->resizeSection(column, buffer_.ColWidth(column));
        applying_ = false;
    };
    listener.RowHeightChanged = [this](int row) {
        if (row <= 0) return;
        rowsSized_ = true;
        verticalHeader()->resizeSection(row - 1, buffer_.RowHeight(row));
    };
    listener.FocusRowChanged = [this](int row) {
        if (row > 0) setCurrentIndex(model_->index(row - 1, std::min(1, std::max(buffer_.ColumnCount() - 1, 0))));
    };
    buffer_.SetListener(std::move(listener));

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (applying_) return;
        applying_ = true;
        buffer_.SetColWidth(column, width);
        applying_ = false;
        emit columnSized(column, width);
    });
    horizontalHeader()->viewport()->installEventFilter(this);
}

TStringGrid::~TStringGrid()
{
    buffer_.SetListener({});
}

void TStringGrid::applyAllWidths()
{
    applying_ = true;
    for (int column = 0; column < buffer_.ColumnCount(); ++column)
        horizontalHeader()->resizeSection(column, buffer_.ColWidth(column));
    verticalHeader()->setDefaultSectionSize(buffer_.DefaultRowHeight());
    applying_ = false;
}

// A refill whose rows and columns stay resets the model with the view's repaints held back, then repaints
// what is no longer shown as it is: a cellar opened again mostly shows the same cells and headings.
void TStringGrid::refill()
{
    QWidget *cells = viewport();
    QWidget *headings = horizontalHeader()->viewport();
    const bool sameShape = !rowsSized_ && model_->rowCount() == viewRows_ && model_->columnCount() == viewColumns_;
    if (!sameShape || !cellsShown_.known || !isVisible() || !cells->updatesEnabled() || !headings->updatesEnabled()) {
        model_->resetAll();
        applyAllWidths();
        viewRows_ = model_->rowCount();
        viewColumns_ = model_->columnCount();
        rowsSized_ = false;
        return;
    }
    // The reset clears the selection and the current cell without a word; the current cell shows only while
    // the grid has the focus, and the headings show a selection.
    QRegion cleared = visualRegionForSelection(selectionModel()->selection());
    if (currentIndex().isValid() && (hasFocus() || viewport()->hasFocus())) cleared += visualRect(currentIndex());
    const bool selection = selectionModel()->hasSelection();
    cells->setAttribute(Qt::WA_UpdatesDisabled, true);
    headings->setAttribute(Qt::WA_UpdatesDisabled, true);
    model_->resetAll();
    applyAllWidths();
    // The layouts the reset asks for are run now: later, each would repaint its whole viewport.
    doItemsLayout();
    horizontalHeader()->doItemsLayout();
    cells->setAttribute(Qt::WA_UpdatesDisabled, false);
    headings->setAttribute(Qt::WA_UpdatesDisabled, false);
    if (cellsInView() != cellsShown_)
        cells->update();
    else if (!cleared.isEmpty())
        cells->update(cleared);
    if (selection || !headingsShown_.known || headingsInView() != headingsShown_) headings->update();
}

TStringGrid::TShownPart TStringGrid::cellsInView() const
{
    TShownPart shown;
    shown.known = true;
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    const int firstRow = rowAt(0);
    int lastRow = rowAt(viewport()->height() - 1);
    if (lastRow < 0) lastRow = rows - 1;
    const int firstColumn = columnAt(0);
    int lastColumn = columnAt(viewport()->width() - 1);
    if (lastColumn < 0) lastColumn = columns - 1;
    const QRect place = viewport()->geometry();
    shown.places = {place.x(), place.y(), place.width(), place.height(), firstRow, lastRow, firstColumn, lastColumn};
    if (firstRow < 0 || firstColumn < 0) return shown;
    for (int row = firstRow; row <= lastRow; ++row) {
        shown.places.push_back(rowViewportPosition(row));
        shown.places.push_back(rowHeight(row));
    }
    for (int column = firstColumn; column <= lastColumn; ++column) {
        shown.places.push_back(columnViewportPosition(column));
        shown.places.push_back(columnWidth(column));
    }
    for (int row = firstRow + 1; row <= lastRow + 1; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            shown.cells.push_back(
                {buffer_.Cell(column, row), buffer_.CellColor(column, row), buffer_.CellFontColor(column, row)});
    return shown;
}

TStringGrid::TShownPart TStringGrid::headingsInView() const
{
    TShownPart shown;
    shown.known = true;
    const QHeaderView *header = horizontalHeader();
    const QRect place = header->geometry();
    shown.places = {place.x(), place.y(), place.width(), place.height(), header->offset()};
    for (int column = 0; column < model_->columnCount(); ++column) {
        shown.places.push_back(header->sectionViewportPosition(column));
        shown.places.push_back(header->sectionSize(column));
        shown.cells.push_back({buffer_.Cell(column, 0), 0, 0});
    }
    return shown;
}

bool TStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The headings are read as they are painted; in the middle of an update they may not stay.
    if (event->type() == QEvent::Paint && watched == horizontalHeader()->viewport())
        headingsShown_ = buffer_.Updating() ? TShownPart() : headingsInView();
    return QTableView::eventFilter(watched, event);
}

void TStringGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // Every change outside an update reaches the view at once, so what this paint leaves is the buffer's.
    cellsShown_ = buffer_.Updating() ? TShownPart() : cellsInView();
    const QRect dirty = event->rect();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter painter(viewport());
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    if (rows == 0 || columns == 0) return;
    // A dirty area that starts below the last row or right of the last column crosses no line of them.
    const int firstRow = rowAt(dirty.top());
    int lastRow = rowAt(dirty.bottom());
    if (lastRow < 0) lastRow = rows - 1;
    for (int row = firstRow; row >= 0 && row <= lastRow; ++row)
        painter.fillRect(QRect(dirty.left(), rowViewportPosition(row) + rowHeight(row) - 1, dirty.width(), 1), color);
    const int firstColumn = columnAt(dirty.left());
    int lastColumn = columnAt(dirty.right());
    if (lastColumn < 0) lastColumn = columns - 1;
    for (int column = firstColumn; column >= 0 && column <= lastColumn; ++column)
        painter.fillRect(
            QRect(columnViewportPosition(column) + columnWidth(column) - 1, dirty.top(), 1, dirty.height()), color);
}

void TStringGrid::CellAt(int x, int y, int &column, int &row) const
{
    const QModelIndex at = indexAt(QPoint(x, y));
    column = at.isValid() ? at.column() : -1;
    row = at.isValid() ? at.row() + 1 : -1;
}

void TStringGrid::ShowSelectedRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows) {
        if (row < 1 || row >= buffer_.RowCount() || buffer_.ColumnCount() < 1) continue;
        selection.select(model_->index(row - 1, 0), model_->index(row - 1, buffer_.ColumnCount() - 1));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

} // namespace platform
