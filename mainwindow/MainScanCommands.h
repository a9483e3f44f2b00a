#pragma once

#include "mainwindow/DoMain.h"

// The main window's ways into the scan dialog: the barcode tool button and the "Barcode Wizard" menu item
// (take out on the Cellar page, add elsewhere), the Cellar page's barcode picture (take out in the mode last
// used) and tag button (take out by tag), and the Add-Wine page's barcode picture (add by barcode).

void MainScanOperations(TMainOperationTable &table);

// Gives the scan engine what it reaches of the main window; the program entry calls it once.
void MainScanInstall();

void DoMainSpeedButtonBarcodeClick();
