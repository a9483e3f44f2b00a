#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

struct TRack;

// Shaping the cellar's racks and rearranging the wizard wine's bottles in them, from inside the tag and rack
// wizard: the rack menu of the two pickers, moving a bottle with the mouse, the cell modes, the size arrows,
// row depth and label styles, inserting and removing a column or row, allocating bottles to a rack (for the
// wizard's wine or for every record), the rack summary and the highlights. What the form shows of it is in
// TagDialogControls() (racks/DoTagDialog.h).

inline constexpr const char *kRackMenuSeparator = "------------------------";
inline constexpr const char *kRackCreate = "Create New Rack";
inline constexpr const char *kRackRename = "Rename Rack";
inline constexpr const char *kRackDelete = "Delete Rack";
inline constexpr const char *kRackDuplicate = "Duplicate Rack";

// The largest rack: columns and grid rows (each rack row is depth grid rows), and the deepest row.
inline constexpr int kRackMostColumns = 674;
inline constexpr int kRackMostGridRows = 500;
inline constexpr int kRackMostDepth = 99;

// Both pickers: the rack names (rebuilt from the racks, the wizard's bottles and the store's rack-name list
// when asked), then the separator and the four commands.
void RackFillRackPickers(bool rebuild);
// A rack name or a command picked in this view's picker.
void RackPickerCommand(const QString &text, TRack &thisView, TRack &otherView);
void RackShowInView(TRack &view, const QString &name);

// True when a record of the open cellar has a bottle on the rack (names compared without regard to case);
// with countWizard the wizard's own record counts with its unsaved places, saved or not.
bool RackNameInUse(const QString &name, bool countWizard);
int RackLastBottleOnRack(const TCellar &record, const QString &name);
void RackRenameInRecord(TCellar &record, const QString &oldName, const QString &newName);
void RackRenameInCellar(const QString &oldName, const QString &newName);

// Releasing the button over a rack grid: the bottle taken up by the press moves to the place under the
// pointer in `to` (the other view when the pointer crossed into it) when that place is empty.
void RackMoveBottleOnMouseUp(TRack &from, TRack &to);

void RackSetBrush(quint32 colour);
void RackCellModeThisWine();
void RackCellModeUnavailable();
void RackCellModeEmpty();

// The view takes columns and grid rows (0: the counts kept with the arrows), adding empty places and
// removing trailing ones that hold no bottle.
void TagResizeRackGrid(TRack &view, int columns, int rows);
void RackUpColsClick();
void RackDownColsClick();
void RackUpRowsClick();
void RackDownRowsClick();
void RackResizeFromArrows();
void RackRowDepthChanged();
void RackToggleColumnLabels();
void RackToggleRowLabels();

void RackInsertRemoveColumnOrRow();
void RackAllocateBottlesToRack();
void RackAllocateAllBottles();
// The lines of the rack summary: name, places, bottles, free places per rack, an empty line and the totals.
QStringList RackSummaryLines();
void RackSummaryReport();
void RackToggleEmptyHighlight();
void RackToggleDuplicateCheck();
