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

// The Cellar page's action button: takes a bottle out of the shown wine, deletes it when it has no stock,
// or saves it when it was edited on the page.
void DoMainCellarAction();
// The same by the page state: 1 takes out or deletes, 2 saves the edit; quiet asks nothing.
void MainBroskOrUpdate(bool askWizard, bool interactive, bool quiet);
// Saves the Cellar page's edited record to its row; a refused or cancelled save keeps the page edited.
void MainModifyRecord(bool askWizard, bool interactive);
// True when the winery names are the same (a to z folded) or the user agrees to the new one.
bool MainConfirmWineryRename(const QString &oldName, const QString &newName);
// A field of the Cellar page changed: the page is read into its record and the shown wine counts as edited.
void MainCellarDetailsChanged();
// Shows the Cellar page's row again in every Cellar grid row showing it, and its wine log.
void MainRedisplayCellarRecordRow();

// Takes one bottle of the wine (the Cellar page's record as edited) out of the row of the cellar (empty:
// the open cellar); bottle is a bottle index or -1 to pick it by the wine's tag. Quiet asks nothing.
// False when nothing was taken out.
bool MainBroskABottle(const QString &source, const TCellar &wine, int row, int bottle, bool quiet);
