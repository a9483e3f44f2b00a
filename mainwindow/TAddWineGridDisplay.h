#pragma once

#include "platform/Seam.h"

#include <QString>

#include <functional>

// Schedules the display of the current page's wine grid a few ticks of the 100 ms timer ahead, so that
// a burst of typing or page changes leads to one display: a search display (the Add-Wine search box's
// text) or a filter display (the current page's wines through its filter).
class TAddWineGridDisplay
{
public:
    TAddWineGridDisplay() { Clear(); }

    void Clear();
    void Abort() { iThisTickCount = 0; }
    void StopTimer() { Abort(); }
    bool IsActive() const { return iThisTickCount != 0; }
    void SelectSearch(const QString &sSearchFor);
    void SelectFilter();
    void StartTimer();
    void DisplayNextTick() { iThisTickCount = 3; }
    void DisplayNow();
    void Tick();

    QString SearchText() const { return sThisSearchText; }
    bool IsSearch() const { return IsThisSearch; }
    int TickCount() const { return iThisTickCount; }

private:
    QString sThisSearchText;
    bool IsThisSearch = true;
    int iThisTickCount = 0;
};

// The one instance of the run.
TAddWineGridDisplay &MainAddWineGridDisplay();

// The display steps of the background display, not built yet; each does nothing while empty.
struct TAddWineDisplaySteps {
    std::function<void()> SearchDisplay; // the Add-Wine search box's text into the Add-Wine grid
    std::function<void()> FilterDisplay; // the current page's wines through its filter
    std::function<void()> DisallowPageAutosize;
};
using TAddWineDisplayStepsSeam = platform::TSeam<const TAddWineDisplaySteps>;
inline const TAddWineDisplaySteps &AddWineDisplaySteps()
{
    return TAddWineDisplayStepsSeam::Get();
}
