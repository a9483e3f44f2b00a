#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

struct TRack;

// What the wizard and rack editing do to a rack view besides drawing it: double-clicks that place or
// change a cell, a whole row or a whole column with the brush, the click on an empty place, scrolling to
// the wine's bottles and the check for places holding more than one bottle. The shifts of a rack's rows
// and bottles are RackShiftRows and RackMoveBottles (RackView.h).

// Acts with the run's brush on the cell under the last pointer position, or on the whole column (pointer
// in the label row) or row (pointer in the label column): with bottles still unplaced, placing stops when
// the last one has its place.
void RackGridDblClick(TRack &view);
// Makes the view the active one; an empty place takes the record's unplaced bottle.
void RackClickEmptyCell(TRack &view, int column, int row);
// True when the wizard record has no bottle or its last bottle has neither rack, column nor row.
bool RackBottleUnplaced();
// Scrolls a shown view so that the record's bottles in its rack are in sight.
void RackScrollToWine(TRack &view, const TCellar &record);
// Highlights the places of the view's rack that more than one bottle names (the wizard record with its
// unsaved places included) and says whether there were any.
void RackCheckDuplicateLocations(TRack &view);
void RackRemoveDuplicateHighlight();
// The caption of the duplicate check's button: the check, or the removal of its highlight.
QString RackHighlightMultiplesCaption();
