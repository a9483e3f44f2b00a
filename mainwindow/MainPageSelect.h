#pragma once

#include <QString>

class QWidget;

// The page shown by WinePages: its index, switching pages and the work that follows every change of
// page; and the one progress display of the status bar, addressed by a progress id.

int MainCurrentPageIndex();
void MainSetCurrentPageIndex(int index);
// The last of the Search, Cellar and Add-Wine pages shown.
int MainLastMainPage();

// The second argument is not used.
void MainSelectPage(QWidget *tab, bool unused);
void MainReturnToPage(int index);
void PageChange();

// Progress display: a new Init replaces any display; Step, Position and End act only on the current id.
void MainProgressBarInit(int id, int min, int max, const QString &caption, const QString &hint, bool hourglass);
void MainProgressBarStep(int id, int position, bool unused);
void MainProgressBarPosition(int id, int position);
void MainProgressBarEnd(int id, bool hourglass);

// Code -1 only answers the cursor shown; the codes are the main window's cursor numbers.
int MainSetCursor(int code);
void MainSetUndoButton(bool enabled, const QString &hint);
