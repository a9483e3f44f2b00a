#pragma once

#include <QStringList>

// The Add-Wine page put back to a new wine with the user's defaults, the whole Add-Wine side cleared,
// and the start-up work that needs the window on screen and the reference data loaded.

// The variety drop-down's items: lines with no "," after their first character.
QStringList MainVarietyDropDownItems(const QStringList &lines);
// The region drop-down's items: sorted, with an empty item first.
QStringList MainRegionDropDownItems(QStringList regions);

void MainClearAddWineFields();
void MainAddWineClearAll();
void MainBgndInit(bool withStartPage);
