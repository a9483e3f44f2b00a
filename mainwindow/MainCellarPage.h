#pragma once

#include <QString>

// The Cellar page filled from a row of the Cellar grid: the record behind the row read into the page
// record and shown, with the bottle of a tag.

// The record row behind a grid row: 0 for a row of 0 or less, beyond the map or with every cell empty.
int MainCellarRowRecord(int row);
void MainCellarShowRecord(int recordRow);
void MainCellarShowFirstRow();
void MainCellarDisplayWineFromRow(int row, const QString &tag);

// True while a row is being shown: the menu refresh waits for its end.
bool MainCellarRowDisplayRunning();
int MainCurrentCellarRow();
QString MainCurrentCellarTag();
