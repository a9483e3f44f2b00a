#pragma once

#include "mainwindow/DoMain.h"

#include <QString>

class QObject;

// The partial clears of the two record pages, the start of a reference search from the Add-Wine page,
// the Enter key of the Search page's search box, the change of the reference country and the page
// refresh the lower subsystems ask for.

// Adds the module's operations to the main window's table.
void MainClearSearchOperations(TMainOperationTable &table);

// The Cellar page cleared but for its winery and country.
void ClearSome();
// The Cellar page cleared but for its winery, label, variety and country: all vintages of the wine show.
void ClearOtherWines();
// The Add-Wine page cleared but for its winery, region and country; while a wine was being entered the
// winery is searched for again two ticks later.
void AddWineClearMost();
// AddWineClearMost now, or two ticks later while a reference search step runs.
void MainClearMostAddWineSoon();
void DelayedDoMainButtonAddWineSearchClick();
// The Add-Wine search buttons: this country's search through the timed display, or all countries.
void DoMainButtonAddWineSearchClick(QObject *sender, bool allCountries);
inline constexpr int kKeyEnter = 13;
// Enter in the Search page's box: a number found among the cellar's barcodes or tags searches the
// cellar, any other number the reference of this country; texts with letters do nothing here.
void DoMainSearchForKeyDown(int key);
// Makes another country's reference database current (by its name in the country list).
void MainChangeCountry(const QString &countryName);
void MainSetSearchCountryCaption(const QString &countryName);
void DoMainPageRefresh();
// A display asked to stop meanwhile brings a new one soon.
void MainStopSearchCheck();
