#pragma once

#include "platform/Seam.h"

#include <functional>

class TListRecord;

// What the in-memory cellar needs of the main window's Cellar page, not built yet; it fills the slot when
// it starts; an empty slot is skipped.
struct TListCellarNeighbours {
    // The main window: the Cellar page's search fields take the record's winery, label and variety.
    std::function<void(TListRecord &record)> SetCellarSearchFieldsFromRecord;
};
// Installed as a whole (Install, or Scoped in tests); the default has every slot empty.
using TListCellarSeam = platform::TSeam<const TListCellarNeighbours>;
inline const TListCellarNeighbours &ListCellarNeighbours()
{
    return TListCellarSeam::Get();
}
