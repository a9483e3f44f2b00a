#pragma once

#include "mainwindow/DoMain.h"

#include <QString>

// The main window's cellar file, search and web commands: saving the cellar, the recent cellars' list,
// the value recalculation, the searches of the Search and Cellar pages, the typed Add-Wine search, the
// web search site and the web search for the shown wine, and the notes tabs remembered per page.

// Adds the cellar file, search and web commands' operations to the main window's table.
void MainCellarWebOperations(TMainOperationTable &table);

// The Search page's search of the open cellar for its text, into the Cellar grid: the wine's names only, or
// all fields.
void DoMainButtonSearchCellarClick(bool allFields);

// Enables or disables the Search page's four search buttons.
void MainSetSearchButtons(bool on);
// Whether an autosize setting ("Y", "Y1", "N1") has a grid's columns fitted after a search.
bool MainAutosizesColumns(const QString &setting);
// Tells the user a search needs text and puts the focus into the current page's search field.
void MainSearchNeedsText();

// The address template of the web search site named: item 1 of its line in the site list, the custom
// search address for the custom name; empty when there is none.
QString MainWebSearchSiteAddress(const QString &site);
// The web search for the shown wine on the chosen site (the help page when there is no site or no wine).
void MainSearchWebForShownWine();
