#pragma once

#include "mainwindow/DoMain.h"

#include <QString>

// The main window's tag, wine clipboard and page-detail commands: tag numbers for every untagged bottle,
// the wine clipboard filled from the Cellar grid's selection or the Add-Wine page, and the handlers of the
// record pages' winery details and merit labels.

// Adds the tag and clipboard commands' operations to the main window's table.
void MainTagOperations(TMainOperationTable &table);

// Asks for the starting tag (the word names the command: "Bottle" or "Record") and gives every bottle of
// the open cellar without a tag of its own the next free tag. Cancel changes nothing; a tag already on a
// bottle is never handed out again.
void MainAllocateTagNumbers(const QString &word);
// Whether a bottle's tag stays: a number above 0, or a prefix followed by four digits above 0 (the form
// the allocation hands out).
bool MainBottleKeepsTag(const QString &tag);

// Adds the wines of the selected Cellar grid rows to the wine clipboard, merging each into the clipboard's
// record of the same wine.
void MainAddSelectedToWineClipboard();
// Adds the Add-Wine page's wine to the wine clipboard.
void MainAddAddWineToWineClipboard();
void MainClearWineClipboard();

// The current page cleared for the food matching dialog.
void MainMatchFoodAndWine();

// The merit labels of both pages show "Rating" or "Merit", as the user picks; the pick is kept.
void MainChooseRatingOrMerit();
// Leaving the Add-Wine winery details: text that differs from the reference's becomes the cellar's own
// details of that winery.
void MainAddWineWineryDetailsLeft();
