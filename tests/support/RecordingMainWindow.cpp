/*
 * Sets the global confirmation and main-window state that lets messages through while the object
 * lives, and takes the window out again afterwards.
 */
#include "support/RecordingMainWindow.h"

#include "foundation/Main.h"
#include "foundation/TConfirm.h"

ScopedShownMessages::ScopedShownMessages()
{
    TConfirmSetTimings(0, 10000);
    ConfirmObject().IsThisTimerRunning = true;
    MainState().MainUIReady = true;
    platform::TMainWindowSeam::Install(&window);
}

ScopedShownMessages::~ScopedShownMessages()
{
    platform::TMainWindowSeam::Install(nullptr);
    MainState().MainUIReady = false;
}
