#pragma once

#include "foundation/Grid.h"
#include "mainwindow/TMultiSelect.h"
#include "platform/DialogService.h"
#include "platform/Seam.h"

#include <QString>

#include <functional>

class QMenu;
namespace platform
{
class TStringGrid;
}

// The main window's grid services: the cellar grid's multi-selection, the columns the user adds and
// deletes, pictures dropped on a page's wine, and popup menu items by caption.

// The one selection of cellar grid rows of the run.
TMultiSelect &MainMultiSelect();
// A mouse press at viewport point (x, y) of the cellar grid: a data row joins or leaves the selection,
// which the grid then shows.
void MainCellarGridMouseDown(platform::TStringGrid &grid, int x, int y, Qt::KeyboardModifiers modifiers,
                             Qt::MouseButtons buttons);
// A press on a data row of the cellar grid: the row joins or leaves the selection, which the grid shows.
void MainCellarGridSelectRow(platform::TStringGrid &grid, int row, Qt::KeyboardModifiers modifiers,
                             Qt::MouseButtons buttons);
// A new display of the cellar grid: its rows now stand for other wines.
void MainCellarGridClearSelection(platform::TStringGrid *grid);

inline constexpr int kMainGridMaxColumns = 20;

// Inserts a column whose field the user picks from the fields of text (a comma list), the text of the grid's
// cell (column, 1) offered first; the new column's index, or -1 (refused or cancelled).
int MainInsertGridColumn(int index, TGrid *grid, const QString &text);
// Deletes the column's field (all its columns); the adjusted index of the column the caller was on.
int MainDeleteGridColumn(int index, TGrid *grid);
int MainRemoveGridColumnField(const QString &heading, int index, TGrid *grid);

// What a picture drop needs of modules not built yet; each fills its slot when it starts. While a slot
// is empty its step is skipped.
struct TMainPictureNeighbours {
    // The Add-Wine page's wine looked up in the open cellar; false when it is not there.
    std::function<bool()> FindAddWineInCellar;
    // Uploads the picture for the shown wine and copies it into the wine pictures folder; the service's
    // comma reply.
    std::function<QString(const QString &path, bool cellarPage)> AddPicture;
    // The rules of the event "Linked to a label" for the current record row.
    std::function<void()> RunLinkedToLabelRules;
};
// The program's own: a picture is added through the wine pictures (mainwindow/MainPictureCommands).
struct TMainPictureDefaults : TMainPictureNeighbours {
    TMainPictureDefaults();
};
using TMainPictureSeam = platform::TSeam<const TMainPictureNeighbours, const TMainPictureDefaults>;
inline const TMainPictureNeighbours &MainPictureNeighbours()
{
    return TMainPictureSeam::Get();
}

inline constexpr qint64 kMainPictureMaxBytes = 4000000;

void MainCellarLabelImageDragDrop(const QString &path);
void MainAddWineLabelImageDragDrop(const QString &path);

// The index of the last item whose text without "&" equals the caption exactly; -1 when none.
int MainPopupMenuIndexOf(const QMenu *menu, const QString &caption);
