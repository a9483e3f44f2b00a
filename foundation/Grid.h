#pragma once

#include "platform/GridBuffer.h"

#include <QString>
#include <vector>

// Grid operations every module shares, and the saved column widths of the two main grids: the
// cellar grid's under [Cellar] "Column Widths", the add-wine grid's under [Reference].

inline constexpr int kGridMaxColumns = 675;
inline constexpr int kGridMinAppliedWidth = 30;
inline constexpr int kGridMissingSavedWidth = 40;
inline constexpr int kGridSavedWidthsApplied = 20;

using TGrid = platform::TGridBuffer;

// The main window names its two grids when it is built and forgets them when it goes.
void GridSetMainGrids(TGrid *cellarGrid, TGrid *addWineGrid);
TGrid *GridCellarGrid();
TGrid *GridAddWineGrid();

// Sizes and cells: each reads the value, and sets it first when the argument asks for it.
int GridColumnCount(TGrid *grid, int count);
int GridColWidth(TGrid *grid, int column, double width);
int GridRowHeight(TGrid *grid, int row, double height);
int GridDefaultColumnWidth(TGrid *grid, int width);
int GridDefaultRowHeight(TGrid *grid, int height);
void GridInsertColumn(TGrid *grid, int index);
int GridDataRowCount(const TGrid *grid);
QString GridRowToCsv(const TGrid *grid, int row);
void GridRowFromCsv(TGrid *grid, int row, const QString &csv);
int GridColumnOfText(const TGrid *grid, int row, const QString &text);
void GridFocusRow(TGrid *grid, int row);

// Column widths.
void GridApplyColWidths(TGrid *grid, const std::vector<int> &widths);
void GridAutofitColumn(int column, TGrid *grid);
void GridAutosizeColumns(TGrid *grid);
void GridSaveAllColWidths(TGrid *grid);
void GridRememberColWidth(TGrid *grid, int column, int width);
void GridSetColWidths(TGrid *grid);
