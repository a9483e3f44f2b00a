#pragma once

#include "mainwindow/DoMain.h"

#include <QString>

// The access password of a protected cellar, restoring a cellar from a backup file or importing wines
// into it from the window, and clearing the page that is shown.

// Adds the module's operations to the main window's table.
void MainCellarAccessOperations(TMainOperationTable &table);

// True when the cellar's passwords pair (read-only, access) holds no access password or the user types
// it (letters and digits only, any case). A wrong one is told, and a start cellar of that name is no
// longer opened at start. The mode is not used.
bool MainAskCellarPassword(const QString &cellarFile, int mode, const QString &passwordInfo);

// The import and restore kinds the menu commands pass.
inline const QString kRestoreKindBackup = QStringLiteral("RestoreCSV");
inline const QString kRestoreKindCsv = QStringLiteral("CSV");
inline const QString kRestoreKindTab = QStringLiteral("Tab");

// Restores the open cellar from a backup (kind "RestoreCSV") or adds the wines of a CSV or TAB file to
// it, after the file dialog, the file's access password and the replace questions; any Cancel before
// the wines are deleted leaves the cellar as it was.
void MainRestoreOrImport(const QString &title, const QString &filter, const QString &defaultExtension,
                         const QString &kind);

void MainClearCurrentPage();
// The Search page's clear: the search box emptied, its search buttons enabled, the page shown.
void DoMainButtonSearchClearClick();
void MainShowCellarSearchTab();
void MainShowAddWineSearchTab();
