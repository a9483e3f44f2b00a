#pragma once

#include "mainwindow/DoMain.h"

#include <QString>

// The main window's commands that reach the maker: the update check, and what the maker's addresses
// enable. The addresses are settings, empty unless configured; a command without its address says so
// and sends nothing.

// Adds the update check's operation to the main window's table.
void MainMakerOperations(TMainOperationTable &table);

// Tells the user on the status line that a command has no configured address.
void MainMakerAddressMissing(const QString &command);

// The wine-name contribution goes out as an information post to the maker's information page; installed
// once the settings are read.
void MainMakerInstall();
