#pragma once

#include "mainwindow/DoMain.h"

#include <QString>

// The main window's page buttons, views and tools: the searches of the reference countries from the
// Search page, the take-out button, the View and Tools menu commands, the wine-guide update, the records
// without stock, the reminders, and links opened from the note memos.

// Adds the tool commands' operations to the main window's table.
void MainToolOperations(TMainOperationTable &table);

// Searches the reference wines of the current country, or of every country (only those whose barcode list
// holds the text when it is a barcode), into the Add-Wine grid. The Search page's buttons come back and
// the wait cursor ends however the search ends.
void DoMainButtonSearchCountryClick(const QString &text, bool allCountries);

// Moves (or copies) the record of the Cellar grid row last clicked to a cellar the user picks; a moved record
// is deleted here. The target cellar's name, empty when nothing was done.
QString DoMainTransferRecord(bool move);

// Lets the user choose another country's reference database and makes it current.
void DoMainLoadcountrydatabase1Click();

// A click in a note memo: the left button opens the link or e-mail address at the caret (web and mail
// addresses at once, anything else only after the user agrees).
void MainMemoOpenLink(QObject *memo);
