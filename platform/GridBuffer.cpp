/*
 * Holds a grid's cells, sizes, colours and focus row, and tells one listener what changed. Reads
 * go through peek and writes through cellFor, and both call fill, so a row waiting for its filler
 * is made before it is used. Inside an update bracket, cell changes and resets are only remembered
 * and come out of the last EndUpdate as one reset; size and focus changes are reported at once.
 * Rows hold no cells until written, while widths, heights and waiting flags exist for the whole
 * grid.
 */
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
    // Brackets nest: only the end that brings the count to zero goes on, and an end without a
    // begin is ignored rather than taking the count below zero.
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
    // A row gets its cells when one is first written; until then every cell of it reads as empty.
    rows_.resize(size_t(count));
    rowHeights_.resize(size_t(count), -1);
    // New rows do not wait, even while a filler is set; SetRowFiller must be called again to name
    // them.
    waiting_.resize(size_t(count), 0);
    if (count <= 1) {
        filler_ = {};
        rowTexts_ = {};
        waitingTexts_ = {};
        waiting_.assign(size_t(count), 0);
    }
    if (focusRow_ >= count) focusRow_ = -1;
    notifyReset();
}

void TGridBuffer::SetColumnCount(int count)
{
    count = std::max(count, 0);
    if (count == columns_) return;
    FillWaitingRows();
    columns_ = count;
    for (auto &row : rows_)
        if (!row.empty()) row.resize(size_t(count));
    colWidths_.resize(size_t(count), -1);
    notifyReset();
}

void TGridBuffer::InsertColumn(int index)
{
    index = std::clamp(index, 0, columns_);
    // Waiting rows are made under the old numbering, so that their cells shift with the rest. Made
    // later, a text meant for column 2 would stay in column 2 after an insert at 0 instead of
    // moving to 3.
    FillWaitingRows();
    for (auto &row : rows_)
        if (!row.empty()) row.insert(row.begin() + index, TGridCell());
    colWidths_.insert(colWidths_.begin() + index, -1);
    ++columns_;
    notifyReset();
}

void TGridBuffer::DeleteColumn(int index)
{
    if (index < 0 || index >= columns_) return;
    FillWaitingRows();
    for (auto &row : rows_)
        if (!row.empty()) row.erase(row.begin() + index);
    colWidths_.erase(colWidths_.begin() + index);
    --columns_;
    notifyReset();
}

const TGridCell *TGridBuffer::peek(int column, int row) const
{
    if (!inside(column, row)) return nullptr;
    fill(row);
    const std::vector<TGridCell> &cells = rows_[size_t(row)];
    // A row never written has an empty vector, so a column inside the grid can still have no cell.
    return size_t(column) < cells.size() ? &cells[size_t(column)] : nullptr;
}

TGridCell *TGridBuffer::cellFor(int column, int row)
{
    if (!inside(column, row)) return nullptr;
    // Filling comes before the write; otherwise the filler would run later and could overwrite the
    // new value.
    fill(row);
    std::vector<TGridCell> &cells = rows_[size_t(row)];
    if (cells.size() < size_t(columns_)) cells.resize(size_t(columns_));
    return &cells[size_t(column)];
}

QString TGridBuffer::Cell(int column, int row) const
{
    const TGridCell *cell = peek(column, row);
    return cell != nullptr ? cell->text : QString();
}

void TGridBuffer::SetCell(int column, int row, const QString &text)
{
    TGridCell *cell = cellFor(column, row);
    if (cell == nullptr) return;
    cell->text = text;
    cellChanged(column, row);
}

quint32 TGridBuffer::CellColor(int column, int row) const
{
    const TGridCell *cell = peek(column, row);
    return cell != nullptr ? cell->color : 0;
}

void TGridBuffer::SetCellColor(int column, int row, quint32 color)
{
    TGridCell *cell = cellFor(column, row);
    if (cell == nullptr) return;
    cell->color = color;
    cellChanged(column, row);
}

quint32 TGridBuffer::CellFontColor(int column, int row) const
{
    const TGridCell *cell = peek(column, row);
    return cell != nullptr ? cell->fontColor : 0;
}

void TGridBuffer::SetCellFontColor(int column, int row, quint32 color)
{
    TGridCell *cell = cellFor(column, row);
    if (cell == nullptr) return;
    cell->fontColor = color;
    cellChanged(column, row);
}

int TGridBuffer::ColWidth(int column) const
{
    if (column < 0 || column >= columns_) return 0;
    const int width = colWidths_[size_t(column)];
    // A negative width stands for the default: with -1 stored and a default of 64 the result is
    // 64, while a stored 0 stays 0.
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

TGridCell *TGridBuffer::TRowCells::at(int column)
{
    if (column < 0 || column >= columns_) return nullptr;
    // cells_ is the buffer's own row, so the filler's writes land there directly and the listener
    // is not called, even when a read made the row.
    if (cells_.size() < size_t(columns_)) cells_.resize(size_t(columns_));
    return &cells_[size_t(column)];
}

void TGridBuffer::TRowCells::SetCell(int column, const QString &text)
{
    if (TGridCell *cell = at(column)) cell->text = text;
}

void TGridBuffer::TRowCells::SetCellColor(int column, quint32 color)
{
    if (TGridCell *cell = at(column)) cell->color = color;
}

void TGridBuffer::TRowCells::SetCellFontColor(int column, quint32 color)
{
    if (TGridCell *cell = at(column)) cell->fontColor = color;
}

void TGridBuffer::SetRowFiller(int firstRow, int endRow, TRowFiller filler, TRowTexts texts, TWaitingTexts waitingTexts)
{
    // Rows still waiting are made by the old filler before it is replaced.
    FillWaitingRows();
    filler_ = std::move(filler);
    rowTexts_ = filler_ ? std::move(texts) : TRowTexts();
    waitingTexts_ = filler_ ? std::move(waitingTexts) : TWaitingTexts();
    // The range is cut to the data rows: with 5 rows, 0 to 100 marks rows 1 to 4. An empty filler
    // marks none, so no row waits for a function that is not there.
    firstRow = std::max(firstRow, 1);
    endRow = std::min(endRow, RowCount());
    for (int row = firstRow; row < endRow && filler_; ++row)
        waiting_[size_t(row)] = 1;
}

bool TGridBuffer::RowWaiting(int row) const
{
    return row >= 0 && row < RowCount() && waiting_[size_t(row)] != 0;
}

void TGridBuffer::FillWaitingRows()
{
    if (!filler_) return;
    for (int row = 1; row < RowCount(); ++row)
        fill(row);
}

void TGridBuffer::RowTexts(int row, QStringList &texts) const
{
    texts.clear();
    if (row < 0 || row >= RowCount()) return;
    if (RowWaiting(row) && rowTexts_) {
        rowTexts_(row, texts);
        texts.resize(columns_);
        return;
    }
    texts.reserve(columns_);
    fill(row);
    const std::vector<TGridCell> &cells = rows_[size_t(row)];
    for (int column = 0; column < columns_; ++column)
        texts.append(size_t(column) < cells.size() ? cells[size_t(column)].text : QString());
}

bool TGridBuffer::WaitingTexts(const std::vector<int> &rows, const TTextAdder &add) const
{
    if (!waitingTexts_) return false;
    // One row already made is enough to decline, since its cells may differ from what the text
    // maker would say.
    for (int row : rows)
        if (!RowWaiting(row)) return false;
    return waitingTexts_(rows, add);
}

void TGridBuffer::fill(int row) const
{
    if (!RowWaiting(row)) return;
    // Cleared before the call, so a filler that reads its own row through the buffer does not
    // start itself again.
    waiting_[size_t(row)] = 0;
    TRowCells cells(rows_[size_t(row)], columns_);
    filler_(row, cells);
}

void TGridBuffer::SetFocusRow(int row)
{
    if (row < 0 || row >= RowCount()) return;
    focusRow_ = row;
    if (listener_.FocusRowChanged) listener_.FocusRowChanged(row);
}

} // namespace platform
