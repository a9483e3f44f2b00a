#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"

#include <QString>
#include <QStringList>

// What the rest of the window asks around the two page records: filters built from a page's wine,
// whether the Cellar page shows a wine, the food-match filter, maturity years moved with a changed
// vintage, and the optional prompts hidden at once.

// The wine's names (region emptied), country, vintage and colours; its bottle size when User Field 2 is
// the bottle size.
void MainCopyWineIdentity(const TCellar &source, TWineFilter &target);
// The identity with the region, vintage, stock, prices, codes, user fields and racks; a named wine is
// not filtered by merit or value.
void MainCopyWineDetails(const TCellar &source, TWineFilter &target);
// The Cellar page's wine as a filter; the food-match filter instead while a food match is applied.
void MainCopyCellarPageWine(TWineFilter &target);
void MainCopyCellarPageIdentity(TWineFilter &target);
void MainClearUserFields(TWineFilter &target);
// The Add-Wine page's wine as a filter: its identity with all ten user fields, then its details (region
// as stored); the food-match filter instead while a food match is applied.
void MainBuildAddWineIdentity(TWineFilter &target);
void MainBuildAddWineRecord(TWineFilter &target);

// True when the Cellar page shows (or edits) a named wine; a shown wine without a name resets the
// page to "no wine shown".
bool MainIsCellarWineShown();

TWineFilter &MainFoodMatchFilter();
void MainClearFoodMatchFilter();

// A maturity text moved by whole years: a year ("2020") or a date ("05 Mar 2021", read tolerantly);
// anything else, and an empty text, stays as it is.
QString MainShiftYearText(const QString &text, int years);
// Moves Taste Next, Hold Until and Drink By by the change of vintage, and the peak year when both
// records had the same one.
void MainShiftDatesWithVintage(TCellar &changed, const TCellar &previous);

// The direction of a sort by one column: descending when the column was the last sorted ascending.
// The remembered column becomes the column after an ascending sort, -1 after a descending one.
QString MainNextSortDirection(int column, int &lastAscending);

// Every optional prompt hidden; remembered answers stay.
void MainHideAllOptionalPrompts(QString &flags);
void MainHideAllOptionalPrompts();

// Sorts the cellar by the field of one grid column, ascending, then descending when sorted again.
void MainCellarSort(int column);
// Sorts by the last column showing the field; nothing when no column shows it.
void MainCellarSortByFieldId(TFieldNumber field);
int MainLastSortedColumn();
// Runs the sort the sort dialog left pending and saves the sorted cellar; while a save or sort holds
// the store, the sort stays pending.
void MainDoPendingSort();

// Writes a changed record back to its row (found again by its names when the row now holds another
// wine) and runs the rules of the stock change: "Zurodoz" when lowered, "Added" when raised, else
// "Modified". Nothing is written, and no rule runs, when the wine is no longer in the cellar.
void MainSaveWineRecord(TCellar record, int row);
// Removes the records without stock, after the cellar's backup.
void MainDeleteEmptyRecords();

// The peak year of a record; without one, the estimate from similar wines of the cellar with "*".
QString MainPeakText(const TCellar &record);
// The Add-Wine page's value text, the estimate from the cellar with "*" when it has none, and the peak text.
void MainAddWinePeakAndValueText(const TCellar &record, QString &peak, QString &value);

// The start-up pages in the Temp folder, made from the reference folder's "startup.htm".
QString MainWineryHtmlPath();
QString MainSearchHtmlPath();
void MainBuildStartupPages();
// Writes the local backup copy of the open cellar once per run when the setting asks for it.
void MainAutobackup();

// Adds the decoded text unless the list holds it already.
void MainListAddIfNew(QStringList &list, const QString &text);
void MainCancelDelayed();

// The Cellar page forgets its reference ids, its rating-service id and the food match.
void MainClearCellarPageState();
// No vintage, whatever the text.
qint8 MainVintageFromText(const QString &text);
// Ends the program: unsaved page changes are asked about first, then the cellar is saved and closed;
// a non-empty path is opened (through the checked opener) as the program goes.
void MainFileExit(const QString &path);
// True when the program is ending: long loops stop.
bool MainProcessMessages();
