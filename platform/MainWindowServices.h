#pragma once

#include "platform/Seam.h"

#include <QString>
#include <functional>

// What logic asks of the main window without knowing it: the main window installs an implementation
// when it starts; until then (and in headless tests) every call does nothing.
namespace platform
{

// Cursor numbers of the main window. Asking for kCursorUnchanged only answers the cursor shown.
inline constexpr int kCursorDefault = 0;
inline constexpr int kCursorUnchanged = -1;
inline constexpr int kCursorArrow = -2;
inline constexpr int kCursorHourGlass = -11;
inline constexpr int kCursorHandPoint = -21;

class MainWindowServices
{
public:
    virtual ~MainWindowServices() = default;

    // Whether the main form exists; the status line, progress bar and pop-ups wait for it.
    virtual bool HasMainForm() const { return false; }

    // Status line, progress caption and progress bar: painted only by the status object's timer step.
    virtual void ShowStatusText(const QString &) {}
    virtual void ShowProgressCaption(const QString &) {}
    virtual bool ProgressBarVisible() const { return false; }
    virtual void SetProgressBarVisible(bool) {}
    virtual void SetProgressBarValues(double /*min*/, double /*max*/, double /*value*/) {}
    // The Cancel button beside the progress bar, shown while a run that can stop shows its progress.
    virtual void SetProgressCancelVisible(bool) {}

    // Shows one of the cursor numbers below; returns the cursor shown before.
    virtual int SetCursor(int /*cursor*/) { return kCursorDefault; }

    // Media player: false when the main window has none.
    virtual bool HasMediaPlayer() const { return false; }
    virtual void PlaySound(const QString & /*file*/) {}

    // Start-up box: "Updating database - Step n of m" (step 0: "Updating database").
    virtual void StartupShowUpdateStep(int /*step*/, int /*count*/) {}

    // Lets pending events run inside a long loop.
    virtual void ProcessMessages() {}

    // Ends the program once its close request has been answered: the window closes without asking again.
    virtual void TerminateApplication() {}

    // Screen of the main window, in pixels.
    virtual int ScreenWidth() const { return 0; }
    virtual int ScreenHeight() const { return 0; }
};

// Installed by the main window (mainwindow/TMainForm) when it starts; the default is silent.
using TMainWindowSeam = TSeam<MainWindowServices>;

inline MainWindowServices &MainWindow()
{
    return TMainWindowSeam::Get();
}

} // namespace platform
