#include "platform/GridBuffer.h"

namespace platform
{

TGridBuffer::TGridBuffer() = default;

bool TGridBuffer::inside(int column, int row) const
{
    return column >= 0 && column < columns_ && row >= 0 && row < RowCount();
}

void TGridBuffer::notifyReset()
{
    if (updating_ > 0)
        changedWhileUpdating_ = true;
    else if (listener_.Reset)
        listener_.Reset();
}

void TGridBuffer::cellChanged(int column, int row)
{
    if (updating_ > 0)
        changedWhileUpdating_ = true;
    else if (listener_.CellChanged)
        listener_.CellChanged(column, row);
}

void TGridBuffer::EndUpdate()
{
    if (updating_ == 0 || --updating_ > 0) return;
    if (changedWhileUpdating_) {
        changedWhileUpdating_ = false;
        notifyReset();
    }
}

void TGridBuffer::SetRowCount(int count)
{
    count = std::max(count, 0);
    if (count == RowCount()) return;
    rows_.resize(size_t(count), std::vector<TCell>(size_t(columns_)));
    rowHeights_.resize(size_t(count), -1);
    if (focusRow_ >= count) focusRow_ = -1;
    notifyReset();
}

void TGridBuffer::SetColumnCount(int count)
{
    count = std::max(count, 0);
    if (count == columns_) return;
    columns_ = count;
    for (auto &row : rows_)
        row.resize(size_t(count));
    colWidths_.resize(size_t(count), -1);
    notifyReset();
}

void TGridBuffer::InsertColumn(int index)
{
    index = std::clamp(index, 0, columns_);
    for (auto &row : rows_)
        row.insert(row.begin() + index, TCell());
    colWidths_.insert(colWidths_.begin() + index, -1);
    ++columns_;
    notifyReset();
}

void TGridBuffer::DeleteColumn(int index)
{
    if (index < 0 || index >= columns_) return;
    for (auto &row : rows_)
        row.erase(row.begin() + index);
    colWidths_.erase(colWidths_.begin() + index);
    --columns_;
    notifyReset();
}

QString TGridBuffer::Cell(int column, int row) const
{
    return inside(column, row) ? rows_[size_t(row)][size_t(column)].text : QString();
}

void TGridBuffer::SetCell(int column, int row, const QString &text)
{
    if (!inside(column, row)) return;
    rows_[size_t(row)][size_t(column)].text = text;
    cellChanged(column, row);
}

quint32 TGridBuffer::CellColor(int column, int row) const
{
    return inside(column, row) ? rows_[size_t(row)][size_t(column)].color : 0;
}

void TGridBuffer::SetCellColor(int column, int row, quint32 color)
{
    if (!inside(column, row)) return;
    rows_[size_t(row)][size_t(column)].color = color;
    cellChanged(column, row);
}

quint32 TGridBuffer::CellFontColor(int column, int row) const
{
    return inside(column, row) ? rows_[size_t(row)][size_t(column)].fontColor : 0;
}

void TGridBuffer::SetCellFontColor(int column, int row, quint32 color)
{
    if (!inside(column, row)) return;
    rows_[size_t(row)][size_t(column)].fontColor = color;
    cellChanged(column, row);
}

int TGridBuffer::ColWidth(int column) const
{
    if (column < 0 || column >= columns_) return 0;
    const int width = colWidths_[size_t(column)];
    return width < 0 ? defaultColumnWidth_ : width;
}

void TGridBuffer::SetColWidth(int column, int width)
{
    if (column < 0 || column >= columns_ || colWidths_[size_t(column)] == width) return;
    colWidths_[size_t(column)] = width;
    if (listener_.ColWidthChanged) listener_.ColWidthChanged(column);
}

int TGridBuffer::RowHeight(int row) const
{
    if (row < 0 || row >= RowCount()) return 0;
    const int height = rowHeights_[size_t(row)];
    return height < 0 ? defaultRowHeight_ : height;
}

void TGridBuffer::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= RowCount() || rowHeights_[size_t(row)] == height) return;
    rowHeights_[size_t(row)] = height;
    if (listener_.RowHeightChanged) listener_.RowHeightChanged(row);
}

void TGridBuffer::SetFocusRow(int row)
{
    if (row < 0 || row >= RowCount()) return;
    focusRow_ = row;
    if (listener_.FocusRowChanged) listener_.FocusRowChanged(row);
}

} // namespace platform
