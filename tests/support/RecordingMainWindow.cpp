#include "support/RecordingMainWindow.h"

#include "foundation/Main.h"
#include "foundation/TConfirm.h"

ScopedShownMessages::ScopedShownMessages()
{
    TConfirmReset();
    TConfirmSetTimings(0, 10000);
    ConfirmObject().IsThisTimerRunning = true;
    MainUIReady = true;
    platform::TMainWindowSeam::Install(&window);
}

ScopedShownMessages::~ScopedShownMessages()
{
    platform::TMainWindowSeam::Install(nullptr);
    MainUIReady = false;
    TConfirmReset();
}
