#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform
{

// One cell of a grid buffer.
struct TGridCell {
    QString text;
    quint32 color = 0;
    quint32 fontColor = 0;
    bool operator==(const TGridCell &) const = default;
};

// The cells of one grid, without widgets: row 0 holds the headings, data rows start at 1, columns
// count from 0. Views show it through a table model; display logic and tests read it directly.
class TGridBuffer
{
public:
    TGridBuffer();

    int RowCount() const { return int(rows_.size()); }
    void SetRowCount(int count);
    int ColumnCount() const { return columns_; }
    void SetColumnCount(int count);
    void InsertColumn(int index);
    void DeleteColumn(int index);

    // Cells outside the grid read as empty and are not written.
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString &text);
    // Alpha-RGB colours of a cell's background and text; 0 means the view's own.
    quint32 CellColor(int column, int row) const;
    void SetCellColor(int column, int row, quint32 color);
    quint32 CellFontColor(int column, int row) const;
    void SetCellFontColor(int column, int row, quint32 color);

    // Changes inside an update bracket reach the view once, as a reset when the bracket ends.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }

    int ColWidth(int column) const;
    void SetColWidth(int column, int width);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);
    int DefaultColumnWidth() const { return defaultColumnWidth_; }
    void SetDefaultColumnWidth(int width) { defaultColumnWidth_ = width; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height) { defaultRowHeight_ = height; }

    // The font the grid's texts are measured and drawn with.
    const QFont &Font() const { return font_; }
    void SetFont(const QFont &font) { font_ = font; }

    // Rows made when first used: the filler writes a data row's cells the first time any cell of the row is
    // read or written, so a grid of thousands of rows costs only the rows a view shows. Rows firstRow to
    // endRow - 1 wait for the filler; changing the columns makes every waiting row first, and cutting the
    // grid back to its heading row forgets the filler.
    class TRowCells
    {
    public:
        void SetCell(int column, const QString &text);
        void SetCellColor(int column, quint32 color);
        void SetCellFontColor(int column, quint32 color);

    private:
        friend class TGridBuffer;
        TRowCells(std::vector<TGridCell> &cells, int columns) : cells_(cells), columns_(columns) {}
        TGridCell *at(int column);
        std::vector<TGridCell> &cells_;
        int columns_;
    };
    using TRowFiller = std::function<void(int row, TRowCells &cells)>;
    // The texts a waiting row's cells would get (by column), made without the row: whoever fits the columns
    // to every row's text reads them and leaves the row waiting.
    using TRowTexts = std::function<void(int row, QStringList &texts)>;
    // The texts of many waiting rows at once, for the same readers: add(column, text) is given every text a
    // column would show in those rows, a text possibly more than once, and the rows stay waiting. False when
    // it cannot tell them so; they are then read row by row.
    using TTextAdder = std::function<void(int column, const QString &text)>;
    using TWaitingTexts = std::function<bool(const std::vector<int> &rows, const TTextAdder &add)>;
    void SetRowFiller(int firstRow, int endRow, TRowFiller filler, TRowTexts texts = {},
                      TWaitingTexts waitingTexts = {});
    bool RowWaiting(int row) const;
    void FillWaitingRows();
    // The texts of a row by column, ColumnCount() of them: a waiting row's from the filler's text maker when it
    // has one (the row stays waiting), every other row's from its cells.
    void RowTexts(int row, QStringList &texts) const;
    // The texts of waiting rows through the filler's many-row text maker; false when it has none or declines.
    bool WaitingTexts(const std::vector<int> &rows, const TTextAdder &add) const;

    int FocusRow() const { return focusRow_; }
    void SetFocusRow(int row);

    // What a view needs to hear; an empty slot is skipped.
    struct TListener {
        std::function<void()> Reset; // rows, columns or many cells changed
        std::function<void(int column, int row)> CellChanged;
        std::function<void(int column)> ColWidthChanged;
        std::function<void(int row)> RowHeightChanged;
        std::function<void(int row)> FocusRowChanged;
    };
    void SetListener(TListener listener) { listener_ = std::move(listener); }

private:
    bool inside(int column, int row) const;
    void notifyReset();
    // Makes a waiting row (reads of a const buffer included: the cells are its content, only made late).
    void fill(int row) const;
    const TGridCell *peek(int column, int row) const;
    TGridCell *cellFor(int column, int row);

    void cellChanged(int column, int row);

    mutable std::vector<std::vector<TGridCell>> rows_;
    mutable std::vector<char> waiting_;
    TRowFiller filler_;
    TRowTexts rowTexts_;
    TWaitingTexts waitingTexts_;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int columns_ = 0;
    int defaultColumnWidth_ = 64;
    int defaultRowHeight_ = 20;
    int focusRow_ = -1;
    int updating_ = 0;
    bool changedWhileUpdating_ = false;
    QFont font_;
    TListener listener_;
};

} // namespace platform
