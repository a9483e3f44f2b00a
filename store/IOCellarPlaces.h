#pragma once

#include "foundation/FieldNames.h"

#include <QtGlobal>

#include <array>

// Whether the open cellar's bottle places may have changed since a given moment. The racks section is
// made from every record's colour and places; it is rebuilt only when this stamp moved, so a save after
// an edit of anything else does not walk every record.

// The wine colour, then the rack names, rows and columns of the bottles, in this order.
inline constexpr std::array<TFieldNumber, 4> kCellarPlaceFields = {TFieldNumber(175), TFieldNumber(204),
                                                                   TFieldNumber(206), TFieldNumber(205)};

// Moves on when a record is written with another colour or other places, and whenever the record lines are
// taken for change as a whole (open, close, add, delete, sort, import): code that only reads them takes
// IOCellarRecordLines().
quint64 IOCellarPlacesStamp();
void IOCellarPlacesChanged();
