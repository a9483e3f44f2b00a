#pragma once

#include "mainwindow/DoMain.h"

#include <QString>

// What the Cellar and Add-Wine grids do when clicked, keyed and double-clicked, the commands of their
// pop-up menus, and the sort commands of the Cellar menu. A click only records the cell and the
// selection; the wine is shown a few timer ticks later, so that a double click or the pop-up menu is
// handled first.

// Adds the grid, column and sort operations to the main window's table.
void MainGridCommandOperations(TMainOperationTable &table);

// Busy counter of the sort commands: two sorts (or a sort and a save) never run together.
int &MainSortBusy();
inline constexpr int kMessageCannotSort = 86;

// The cell of the Cellar grid and of the Add-Wine grid last clicked (row 0: the headings; -1: none).
struct TGridClick {
    int column = -1;
    int row = -1;
};
TGridClick MainCellarGridLastClick();
TGridClick MainAddWineGridLastClick();

// The delayed steps of a click: the wine of the clicked row shown on its page.
void MainCellarGridMouseDownStep();
void MainAddWineGridMouseDownStep();

// Sorts the cellar by the field of a column of the Cellar grid under the sort counter (message 86 when it is
// held): ascending, then descending when the same column is sorted again.
void MainCellarSortByColumn(int column);
// Sorts the cellar by a field number under the sort counter.
void MainCellarSortByField(int field);

// The multiple-field sort dialog on the cellar's sort list, under the sort counter.
void MainMultipleFieldSort();
// Re-sort entry n (0-8); with no entries the multiple-field sort dialog opens instead.
void MainReSort(int n);

// The selected rows of the Cellar grid deleted after the record-deletion password and one caution
// question; the wine of the row of the first selection is shown afterwards.
void MainDeleteSelectedRecords();

// The pop-up menu of the Cellar grid made ready for one or several selected rows.
void MainPopupCellarMenuPopup();
