#pragma once

#include "mainwindow/DoMain.h"

// The main window's ways into the tag and rack wizard and the rack tools: the Tags button and menu item (the
// Cellar page's wine, or the Add-Wine page's), allocating a place to every bottle and the dialog that clears
// tags and rack places.

void MainRackOperations(TMainOperationTable &table);

// Puts the wizard's window and what it reaches of the main window in place; the program entry calls it once.
void MainRackInstall();

// The wizard on the Cellar page's wine: the page and its grid rows take what the wizard gave back.
void MainCellarTagsWizard();
// The wizard on the Add-Wine page's wine (tags and racks only).
void MainAddWineTagsWizard();
void DoMainSpeedButtonTagsClick();
