#pragma once

#include <QString>
#include <QtGlobal>

// The status object between the program and the main window's status line, progress bar and
// information pop-ups: anyone writes the wanted state, only Tick paints it.
class TConfirm
{
public:
    bool IsThisTicked = false;       // set by every Tick: the confirmation timer works
    bool IsThisPopupWaiting = false; // the pending message is shown by the next Tick
    bool IsThisTimerRunning = false; // set once by the main timer's start-up step
    QString sThisPopupText;          // the pending message; empty when none
    qint32 iThisPopupMessageId = 0;
    qint32 iThisPromptId = 0;  // the answer of the message form is remembered under it
    QString sThisProgressText; // wanted progress caption; empty: no progress display
    QString sThisProgressHint;
    QString sThisPreviousProgressText;
    qint32 iThisProgressId = 0;
    qint32 iThisProgressPos = 0;
    qint32 iThisProgressMin = 0;
    qint32 iThisProgressMax = 0;
    // A long run that can stop leaves nothing changed: its progress display offers a Cancel button while
    // it runs, and the button sets the cancelled flag the run asks after each step.
    bool IsThisProgressCancellable = false;
    bool IsThisProgressCancelled = false;
    bool IsThisPreviousProgressCancellable = false;
    QString sThisStatusText; // wanted status line; "CLEAR" paints an empty line
    QString sThisPreviousStatusText;

    void ClearStatus();
    void ShowMsg(const QString &sMessage);
    void ShowMsgAndWait(int iPrompt, const QString &sMessage);
    // Shows the message at once, modally, and returns the form's modal result.
    int ShowMsgNow(const QString &sAnyMessage);
    void Tick();
};

// The one status object of the program.
TConfirm &ConfirmObject();

// Milliseconds a waiting message gives the confirmation timer to tick, and after which the watchdog
// closes a message nobody answers (200 and 10000 unless a test shortens them).
void TConfirmSetTimings(int waitMsecs, int watchdogMsecs);

// Milliseconds the watchdog has left; 0 while it is not armed.
int TConfirmWatchdogTimeLeft();

// Stops the watchdog thread (program end; also run when the application object goes).
void TConfirmShutDown();
