/*
 * Reads and changes grid sizes and cells, and keeps the column widths of two registered grids in
 * step with lists in the settings. GridSetColWidths carries the saved widths into the grids;
 * GridSaveAllColWidths and GridRememberColWidth carry them back, and do nothing for a grid that
 * GridSetMainGrids has not named. Both directions share one guard flag, so a save that starts
 * while widths are being applied is dropped.
 */
#include "foundation/Grid.h"

#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"

#include <QFontMetrics>
#include <QHash>

namespace
{

// Checked only when a fit starts, so a single fit may grow the cache past this number; the next
// one then empties it.
constexpr qsizetype kGridMeasuredTextsKept = 100000;

struct TGridState {
    TGrid *cellarGrid = nullptr;
    TGrid *addWineGrid = nullptr;
    // Set while widths are applied or saved: the resize events that applying raises must not write
    // half-applied widths back.
    bool widthGuard = false;
    // The widths of texts the column fit measured, in the font they were measured in: a fit measures each
    // different text once, not once per fit.
    QString measuredFont;
    QHash<QString, int> measured;
};

TGridState &GridState()
{
    static platform::TModuleState<TGridState> state("Grid");
    return state.get();
}

// Sets the guard for a scope; false when it was already set.
class TWidthGuard
{
public:
    TWidthGuard() : entered_(!GridState().widthGuard) { GridState().widthGuard = true; }
    ~TWidthGuard()
    {
        // Only the scope that set the flag clears it; an inner guard leaves the outer one's
        // protection in force.
        if (entered_) GridState().widthGuard = false;
    }
    bool entered() const { return entered_; }

private:
    bool entered_;
};

QStringList *savedWidthsOf(const TGrid *grid)
{
    // Null is turned away first, because a main grid that is not registered is null too and would
    // match it.
    if (grid == nullptr) return nullptr;
    if (grid == GridState().cellarGrid) return &IniCellar().ColumnWidths;
    if (grid == GridState().addWineGrid) return &IniReference().ColumnWidths;
    return nullptr;
}

// Gives exactly 20 widths whatever the list holds: a list of 3 items yields those three followed
// by seventeen of 40. Items past the twentieth are not applied.
std::vector<int> savedWidths(const QStringList &list)
{
    std::vector<int> widths;
    for (int i = 0; i < kGridSavedWidthsApplied; ++i)
        widths.push_back(i < list.size() ? StrToIntSafe(list.at(i)) : kGridMissingSavedWidth);
    return widths;
}

int textWidth(const QFontMetrics &metrics, const QString &text)
{
    return metrics.horizontalAdvance(text);
}

} // namespace

void GridSetMainGrids(TGrid *cellarGrid, TGrid *addWineGrid)
{
    GridState().cellarGrid = cellarGrid;
    GridState().addWineGrid = addWineGrid;
}

TGrid *GridCellarGrid()
{
    return GridState().cellarGrid;
}
TGrid *GridAddWineGrid()
{
    return GridState().addWineGrid;
}

// Returns the count from before the change: asking for 12 on a grid of 8 gives 8 and leaves 12.
// Zero or less only reads.
int GridColumnCount(TGrid *grid, int count)
{
    if (grid == nullptr) return 0;
    const int before = grid->ColumnCount();
    if (count > 0) {
        const int wanted = std::min(count, kGridMaxColumns);
        if (wanted != before) grid->SetColumnCount(wanted);
    }
    return before;
}

int GridColWidth(TGrid *grid, int column, double width)
{
    if (grid == nullptr) return 0;
    if (width > 0) grid->SetColWidth(column, int(width));
    return grid->ColWidth(column);
}

int GridRowHeight(TGrid *grid, int row, double height)
{
    if (grid == nullptr) return 0;
    if (height > 0) grid->SetRowHeight(row, int(height));
    return grid->RowHeight(row);
}

int GridDefaultColumnWidth(TGrid *grid, int width)
{
    if (grid == nullptr) return 0;
    if (width >= 0) grid->SetDefaultColumnWidth(width);
    return grid->DefaultColumnWidth();
}

int GridDefaultRowHeight(TGrid *grid, int height)
{
    if (grid == nullptr) return 0;
    if (height >= 0) grid->SetDefaultRowHeight(height);
    return grid->DefaultRowHeight();
}

void GridInsertColumn(TGrid *grid, int index)
{
    if (grid != nullptr) grid->InsertColumn(index);
}

// Two rows of which the second is blank in all columns count as no data; TGridDisplay::ToGrid
// leaves a grid without rows in that shape. With three or more rows, each row below the heading
// counts, blank or not.
int GridDataRowCount(const TGrid *grid)
{
    if (grid == nullptr || grid->RowCount() < 1) return 0;
    if (grid->RowCount() == 2) {
        bool empty = true;
        for (int column = 0; column < grid->ColumnCount() && empty; ++column)
            empty = grid->Cell(column, 1).isEmpty();
        if (empty) return 0;
    }
    return grid->RowCount() - 1;
}

QString GridRowToCsv(const TGrid *grid, int row)
{
    QStringList items;
    if (grid != nullptr)
        for (int column = 0; column < grid->ColumnCount(); ++column)
            items.append(grid->Cell(column, row));
    return StrListToCSV(items);
}

void GridRowFromCsv(TGrid *grid, int row, const QString &csv)
{
    if (grid == nullptr) return;
    QStringList items;
    StrListFromCSV(csv, items);
    for (int column = 0; column < items.size(); ++column)
        grid->SetCell(column, row, items.at(column));
}

int GridColumnOfText(const TGrid *grid, int row, const QString &text)
{
    if (grid == nullptr) return -1;
    for (int column = 0; column < grid->ColumnCount(); ++column)
        if (platform::SameTextAscii(grid->Cell(column, row), text)) return column;
    return -1;
}

void GridFocusRow(TGrid *grid, int row)
{
    if (grid != nullptr) grid->SetFocusRow(row);
}

// Stops at the shorter of the two counts, so with 20 widths the columns from the twenty-first on
// stay as they are. Widths under 30 are raised to 30, and a column already at its width is not set
// again.
void GridApplyColWidths(TGrid *grid, const std::vector<int> &widths)
{
    if (grid == nullptr) return;
    TWidthGuard guard;
    const int count = std::min(grid->ColumnCount(), int(widths.size()));
    for (int column = 0; column < count; ++column) {
        const int width = std::max(widths[size_t(column)], kGridMinAppliedWidth);
        if (grid->ColWidth(column) != width) grid->SetColWidth(column, width);
    }
}

// Measures the heading as well as the data. The start value of 10 and the margin of 10 make 20 the
// narrowest result; a widest text of 64 gives 74.
void GridAutofitColumn(int column, TGrid *grid)
{
    if (grid == nullptr || column < 0 || column >= grid->ColumnCount()) return;
    const QFontMetrics metrics(grid->Font());
    int widest = 10;
    for (int row = 0; row < grid->RowCount(); ++row)
        widest = std::max(widest, textWidth(metrics, grid->Cell(column, row)));
    grid->SetColWidth(column, widest + 10);
    GridSaveAllColWidths(grid);
}

void GridAutosizeColumns(TGrid *grid)
{
    if (grid == nullptr) return;
    LogTrace(QStringLiteral("GridAutosizeColumns"));
    const QFontMetrics metrics(grid->Font());
    // A column repeats its texts (wineries, regions, vintages): each distinct text is measured once. Rows
    // not yet shown give their texts without being made.
    TGridState &state = GridState();
    // A width holds only for the font it was measured in, so another font empties the cache.
    if (state.measuredFont != grid->Font().key() || state.measured.size() > kGridMeasuredTextsKept) {
        state.measuredFont = grid->Font().key();
        state.measured.clear();
    }
    QHash<QString, int> &measured = state.measured;
    std::vector<int> widest(size_t(std::max(grid->ColumnCount(), 0)), 0);
    const auto fit = [&](int column, const QString &text) {
        if (column < 0 || column >= int(widest.size())) return;
        auto known = measured.constFind(text);
        if (known == measured.cend()) known = measured.insert(text, textWidth(metrics, text));
        widest[size_t(column)] = std::max(widest[size_t(column)], *known);
    };
    // Waiting rows are asked for together: their maker can give each different text once.
    std::vector<int> waiting;
    for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->RowWaiting(row)) waiting.push_back(row);
    const bool waitingFitted = !waiting.empty() && grid->WaitingTexts(waiting, fit);
    QStringList texts;
    for (int row = 0; row < grid->RowCount(); ++row) {
        // When the joint request gave false, waiting rows are read one by one here like the
        // others.
        if (waitingFitted && grid->RowWaiting(row)) continue;
        grid->RowTexts(row, texts);
        for (int column = 0; column < int(widest.size()) && column < texts.size(); ++column)
            fit(column, texts.at(column));
    }
    for (int column = 0; column < int(widest.size()); ++column)
        grid->SetColWidth(column, widest[size_t(column)] + 10);
    LogTrace(QStringLiteral("GridSaveAllColWidths"));
    GridSaveAllColWidths(grid);
}

void GridSaveAllColWidths(TGrid *grid)
{
    QStringList *list = savedWidthsOf(grid);
    if (list == nullptr || GridState().widthGuard) return;
    TWidthGuard guard;
    for (int column = 0; column < grid->ColumnCount(); ++column)
        StrListSetItem(QString::number(grid->ColWidth(column)), column, *list);
}

// Stores the width it is given without asking the grid, and leaves the saved widths of the other
// columns alone.
void GridRememberColWidth(TGrid *grid, int column, int width)
{
    QStringList *list = savedWidthsOf(grid);
    if (list == nullptr || GridState().widthGuard) return;
    TWidthGuard guard;
    StrListSetItem(QString::number(width), column, *list);
}

// The grid passed only helps decide whether anything happens; both registered grids get their
// widths, whichever one was given.
void GridSetColWidths(TGrid *grid)
{
    if (grid == nullptr || !MainBusyNotNested(MainState().MainColWidthCounter)) return;
    LogTrace(QStringLiteral("GridSetColWidths _inisCellarColumnWidthList: [7] : ") +
             StrListItem(7, IniCellar().ColumnWidths));
    TGrid *cellar = GridState().cellarGrid;
    int columns = 0;
    for (const QString &name : IniCellar().Columns)
        if (!name.isEmpty()) ++columns;
    // The count is set before the widths because GridApplyColWidths stops at the grid's last
    // column. When all names are empty the count is 0, which leaves the columns unchanged.
    GridColumnCount(cellar, columns);
    GridApplyColWidths(cellar, savedWidths(IniCellar().ColumnWidths));
    GridApplyColWidths(GridState().addWineGrid, savedWidths(IniReference().ColumnWidths));
}
