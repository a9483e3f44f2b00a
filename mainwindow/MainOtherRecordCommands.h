#pragma once

#include "foundation/CellarRecord.h"
#include "mainwindow/DoMain.h"

#include <QString>

class QObject;

// Smaller commands of the main window on records and the page layout: a label picture linked to the
// shown wine, the option fields' dates, the region display mode, closing the cellar, one bottle list
// blanked in every record, SKU numbers handed out, and the shown wine as a page in the browser.

// Adds the module's operations to the main window's table.
void MainOtherRecordCommandOperations(TMainOperationTable &table);

// Links a chosen picture file to the Cellar page's wine; a cancelled choice offers to unlink it.
void MainLinkLabelPicture();

// The option fields' date pickers (option 0-11 Cellar page, 20-31 Add-Wine page): an empty text takes
// today's date, and the text shows the picker's date as "dd mmm yyyy".
void MainOptionDateEnter(int option);
void MainAddWineOptionDateChange(int option);
void MainCellarOptionDateChange(int option);

// The fields an option field can show, in the order the chooser offers them.
inline constexpr int kOptionChoiceFields[] = {212, 82,  267, 268, 81, 80, 12, 18, 17, 216, 217, 252, 251, 218, 250,
                                              249, 211, 31,  16,  13, 24, 77, 78, 79, 189, 190, 191, 192, 175};
// Lets the user choose the field an option (0-11 Cellar page, 20-31 Add-Wine page) shows.
void MainSelectOptionField(int option);

// A column inserted into the cellar grid at the column last clicked, its field chosen by the user; the
// wines are shown again with the new headings. The new column, or -1 when none was inserted.
int MainCellarInsertColumn(int lastClickedColumn);
// The column of that heading removed from the cellar grid; the column last clicked as it now stands.
int MainCellarDeleteColumn(const QString &heading, int lastClickedColumn);

// Shows the wine clipboard cellar on the Cellar page.
void MainViewWineClipboard();
// The next region display mode ("C", empty, "S", "R"), told to the user.
void MainCycleRegionFormat();
// Saves and closes the open cellar; the Search page's buttons are laid out again however it ends. A cellar
// whose save failed stays open.
void MainCloseCellar();

// The bottle lists that MainRemoveFieldFromAllRecords blanks, by field number.
inline constexpr int kFieldTagNumbers = 203;
inline constexpr int kFieldRackNames = 204;
inline constexpr int kFieldRackColumns = 205;
inline constexpr int kFieldRackRows = 206;
// Blanks one bottle list (a field above) in every record after the user agrees.
void MainRemoveFieldFromAllRecords(int field, const QString &name, const QString &caption);

// Gives every record without an SKU the next number not in use, from start (0 or less: asked, starting
// after the highest SKU, at least 1001). Cancel in the question changes nothing.
void MainAllocateSKUs(int start);

// The page's wine filled into the wine template and opened in the browser from the Temp folder.
void MainViewWineInBrowser();
// Where that page is written: the template's name with the extension ".html", in the Temp folder.
QString MainWinePagePath(const QString &templatePath);

// The colour picker from a colour (the "no colour" value 0xFFFEFEFE starts it as -1); the colour chosen.
qint32 MainPickColor(qint32 colour);

// The default cursor unless the hourglass or the default shows.
void MainResetCursor();
// The wine-type buttons show their checked state again after a mouse-up.
void DoMainButtonRwsfMouseUp(QObject *sender);
