#pragma once

#include "foundation/CellarRecord.h"
#include "mainwindow/DoMain.h"

// Adding bottles to the open cellar: the Add-Wine page's wine added as a new record or merged into the
// stored record of the same wine, more bottles of the Cellar page's wine, and the wine-type buttons.

// Adds the record command operations of this module to the main window's table.
void MainAddWineCommandOperations(TMainOperationTable &table);

// Adds the Add-Wine page's record to the open cellar; fromScreen reads the page's controls again before
// the record is written. The row written, 0 when nothing was added.
int AddWineAddWine(bool fromScreen);
// AddWineAddWine(true) under the command counter; 0 while another command holds it.
int DoMainAddWine();
// MainAddBottlesToCellarWine under the command counter.
int DoMainAddBottles();
// Adds bottles of the Cellar page's wine (asking how many while it is not edited) through the Add-Wine page.
int MainAddBottlesToCellarWine();
// Tells the user how many bottles of the record were added to its old stock, and the new total.
void AddWineAddedMessage(TCellar &record, int oldStock);

// The wine-type buttons. On the Add-Wine page the pressed button becomes the wine's only type; on the
// Cellar page it switches the shown wine's type on or off (the page is then edited), or, while no wine is
// shown, filters the Cellar grid by it.
void DoMainSetAddWineWineType(QObject *button);
void DoMainSetCellarWineType(QObject *button);
