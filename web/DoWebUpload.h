#pragma once

#include "platform/Seam.h"

#include <QString>
#include <QStringList>

// The web transfer dialog's logic: the small window that asks the user to wait while the program talks
// to the web service. It is made when first wanted and kept; only the dialog timer's tick changes whether
// it is seen: it shows while the dialog is wanted (the show flag) and no queued line runs on the web
// thread (the suspended flag), and cycles its eight waiting frames meanwhile.

inline constexpr int kWebWaitFrames = 8;

// What the logic asks of the window (forms/fWebUploadDialog); until one is installed there is none.
class TWebUploadView
{
public:
    virtual ~TWebUploadView() = default;
    virtual bool Exists() const { return false; }
    virtual bool IsVisible() const { return false; }
    virtual void SetVisible(bool) {}
    // Loads a frame's picture; false leaves the picture shown.
    virtual bool LoadFrame(const QString &) { return false; }
    virtual void SetPendingWork(const QStringList &) {}
    virtual void HidePendingWork() {}
    // Progress display 20 of the main window: its range and position.
    virtual void ShowProgress(int, int) {}
};
using TWebUploadViewSeam = platform::TSeam<TWebUploadView>;

// The flags (safe from any thread).
void DoWebSetShowFlag(bool on);
bool DoWebShowFlag();
void DoWebSetSuspended(bool on);
bool DoWebSuspended();
bool DoWebActive();
int DoWebFrame();

void DoWebSetProgress(int unused, int maximum, int position);
void DoWebSetProgressEnabled(bool on);

// The picture of a frame: "Waiting" + frame + ".png" in the program's Images folder.
QString DoWebFramePicture(int frame);
// The texts of the pending work for the current immediate line and the queue lines.
QStringList DoWebPendingWorkTexts(const QStringList &lines);
void DoWebListQueue();
void DoWebShowWaitFrame();
// The dialog timer's two ticks (100 ms).
void DoWebAnimationTick();
void DoWebProgressTick();

// The window's own events.
void DoWebFormActivate();
void DoWebFormDeactivate();
