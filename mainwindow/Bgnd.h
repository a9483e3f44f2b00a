#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// The display steps the main timer runs a few ticks after the user typed, changed page or picked a
// wine: the Cellar grid from the Cellar page's wine or its search box, the Add-Wine grid from its search
// box, and the status text handed on. Each step runs to its end inside one tick; a request that comes
// while one runs stops its search and brings a new display soon.

// One display step of a page (-1: the current one); the number of wines shown.
int BgndDisplayTask(int page);
int BgndCellarDisplayStep();
// The Cellar grid's column headings: the cellar's own, else the default columns.
QString BgndCellarHeadings();
// The Add-Wine grid from the Add-Wine page's wine: its reference wines, else the alternate cellar's.
int BgndDisplayRefWines(int limit);
void BgndDisplayCellarSearchTask();
void BgndCellarDisplayAddwineSearchTask();

// The record's bottle tags that match a typed tag: any tag containing it while "Select Partially
// Entered Tags" is "Y", else only an equal one. The matching tag when exactly one matched.
int BgndCountMatchingTags(const QString &text, const TCellar &record, QString &tag);
// Shows the wine of the Cellar grid's first row with the bottle of the Cellar page's tag.
void BgndShowSingleTaggedWine();
// The winery details and winemaker notes of the Cellar page's wine, its consensus from the reference.
void BgndDisplayCellarWineryNow();
bool BgndWineryDisplayRunning();
// The Cellar page shows another wine: its winery details are due.
void BgndCellarWineChanged();
bool BgndWineryShown();
// The next Cellar display starts the column autosize countdown when the setting asks for it.
void BgndAllowCellarAutosize();
void BgndShowStatusText();

// The texts of the two search boxes; empty without the main form.
QString MainCellarSearchText();
QString MainAddWineSearchText();

// Puts the steps into the main timer's duties and the Add-Wine grid display.
void BgndInstall();
void BgndRemove();
