#pragma once

#include "foundation/CellarRecord.h"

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

// The record's notes cut to the store's limit and its variety's notes appended to the winemaker notes.
void MainPrepareRecordNotes(TCellar &record);
void MainShowCellarLog(const QString &text);
// The colour buttons of a page checked by the colour bits (1 red, 2 white, 4 sparkling, 8 other, 16 blush).
void MainCellarSetColourButtons(quint8 bits);
void MainAddWineSetColourButtons(quint8 bits);
void MainSetCellarWebsiteTabCaption(const QString &caption);
void MainSetAddWineWebsiteTabCaption(const QString &caption);
// The record last read for a row display (its picture, notes and country).
const TCellar &MainLastDisplayedRecord();
