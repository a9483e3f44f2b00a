#pragma once

#include "store/TListRecord.h"

#include <QString>

// The main window's side of the wine pictures: the pictures of the two pages, a click on them, the label
// picture chosen for the Cellar page's wine, and the windows the pictures draw into.

// Installs the main window as the pictures' view and starts the upload thread; the end stops both.
void MainPicturesStart();
void MainPicturesStop();

// A page's picture shows the wine's (a blank record: the logo) and gives a label picture its record name.
void MainPictureShowOnPage(const TListRecord &record, bool cellarPage);
void MainPictureShowAddWine(const TCellar &record);
// The contribution's pictures: those of the open cellar not queued before.
void MainPictureContribute();
// A click on a page's picture with a wine shown: the upload dialog when the picture offers to add one,
// else the picture window (left button) or the selection dialog (right button).
void MainPictureLabelClick(int button);
// The label picture chosen for the record at the row: named after the record, saved and uploaded as the
// contribution setting allows; false when nothing was copied (the caller keeps the file as chosen).
bool MainPictureLinkLabel(const QString &chosen, int row);
