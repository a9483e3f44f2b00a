#include "support/RecordingMainWindow.h"

#include "foundation/Main.h"
#include "foundation/TConfirm.h"

ScopedShownMessages::ScopedShownMessages()
{
    TConfirmReset();
    TConfirmSetTimings(0, 10000);
    ConfirmObject().IsThisTimerRunning = true;
    MainUIReady = true;
    platform::SetMainWindow(&window);
}

ScopedShownMessages::~ScopedShownMessages()
{
    platform::SetMainWindow(nullptr);
    MainUIReady = false;
    TConfirmReset();
}
