#pragma once

#include "platform/Seam.h"

#include <functional>

class TListRecord;

// What the in-memory cellar needs of modules not built yet: the undo of the last change and the main
// window's Cellar page. Each fills its slots when it starts; an empty slot is skipped.
struct TListCellarNeighbours {
    // The undo: remembers the wine added at a row of the open cellar, and blocks remembering while an
    // import adds its wines.
    std::function<void(int row)> UndoRememberAdd;
    std::function<void(bool blocked)> UndoSetBlocked;
    // The main window: the Cellar page's search fields take the record's winery, label and variety.
    std::function<void(TListRecord &record)> SetCellarSearchFieldsFromRecord;
};
// Installed as a whole (Install, or Scoped in tests); the default has every slot empty.
using TListCellarSeam = platform::TSeam<const TListCellarNeighbours>;
inline const TListCellarNeighbours &ListCellarNeighbours()
{
    return TListCellarSeam::Get();
}
