#pragma once

#include "mainwindow/DoMain.h"

// The first run's end and the sample cellar on the main window: the background start builds the sample
// cellar while "Create Sample Cellar" is "Y", and the Help menu's command builds it again.

// Adds the command that recreates the sample cellar to the main window's table.
void MainSampleCellarOperations(TMainOperationTable &table);

// Builds the sample cellar when "Create Sample Cellar" is "Y" and, on a first run, writes the complete
// configuration file and shows the Search page.
void IniCreateSampleCellar();
// The Help menu's command: the sample cellar built again, then the pages cleared.
void MainRecreateSampleCellar();
