#include "support/RecordingMainWindow.h"

#include "foundation/Main.h"
#include "foundation/TConfirm.h"

ScopedShownMessages::ScopedShownMessages()
{
    TConfirmSetTimings(0, 10000);
    ConfirmObject().IsThisTimerRunning = true;
    MainState().MainUIReady = true;
    platform::SetMainWindow(&window);
}

ScopedShownMessages::~ScopedShownMessages()
{
    platform::SetMainWindow(nullptr);
    MainState().MainUIReady = false;
}
