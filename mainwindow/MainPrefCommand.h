#pragma once

#include "foundation/DoPref.h"
#include "mainwindow/DoMain.h"

// The main window's preferences command and what the preferences dialog needs of the store, the racks
// and the main window.

// Adds the preferences command to the main window's table.
void MainPrefOperations(TMainOperationTable &table);

// The dialog's neighbours as the main window answers them.
const TPrefNeighbours &MainPrefNeighbours();
