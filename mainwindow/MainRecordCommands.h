#pragma once

#include "mainwindow/DoMain.h"

// Record commands of the Cellar page that change the stored record.

// Adds the record commands' operations to the main window's table.
void MainRecordCommandOperations(TMainOperationTable &table);

// True when no record-deletion password is set or the one typed into its question matches; a wrong one
// is told (message 54).
bool MainRecordDeletionPasswordGiven();
// Asks the caution question and deletes the row of the open cellar on OK.
void MainAskDeleteRecord(int row);
// Deletes the row of the open cellar after running its "Deleted" rules; last saves and shows the cellar
// now (false while more rows of a selection follow). The Cellar page is left without a wine.
void MainDeleteRecord(int row, bool last);

#include <QString>

struct TCellar;

// Takes one bottle of the wine (the Cellar page's record as edited) out of the row of the cellar (empty:
// the open cellar); bottle is a bottle index or -1 to pick it by the wine's tag. Quiet asks nothing.
// False when nothing was taken out.
bool MainBroskABottle(const QString &source, const TCellar &wine, int row, int bottle, bool quiet);
