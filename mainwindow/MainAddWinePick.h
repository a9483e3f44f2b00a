#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

#include "foundation/Grid.h"

// The Add-Wine page shows the wine picked in its grid: a reference wine or one of the alternate cellar,
// completed with its notes, winery details and estimates marked "*".

// Picks a grid row (1 and up); a pick arriving while another runs is dropped.
void MainAddWineSelectRow(int row, const QString &barcode);
void AddWineLookUpTheWine(int row, const QString &barcode);
void MainAddWineShowFirstRow();
void MainAddWineDisplayFromGrid(const TGrid *grid, int row);
// Finds the wine of the filter and copies it into the Add-Wine page record; reference rows when reference.
void MainAddWineDisplay(TWineFilter filter, bool reference);

// The notes of a reference wine: its wine notes, else its winery notes, else its general notes.
QString MainRefWineNotes(int index);
QString MainAddWineMeritText(int merit);
void MainTraceWine(const TCellar &record);

// The wine a look-up did not find (names, wine and vintage blocks of the page's identity).
const TCellar &MainAddWineNotFoundWine();
int MainCurrentAddWineRow();

// The Add-Wine page's state follows its identity fields: 0 when winery, label and variety are all empty,
// else 1 (an add running, 2, stays); the menus and buttons then follow.
void MainAddWineSearchStateUpdate();
