/*
 * Shows messages, status text and progress through the main window and the dialog service.
 * ShowMsgAndWait stores one message, arms a watchdog thread, lets pending events run and calls
 * Tick itself if it has not run; Tick passes on changed texts and progress values and opens the
 * stored message with ShowMsgNow. Messages raised before the window is ready usually go to a queue
 * that Tick empties one at a time. The watchdog shares atomics with the rest and posts its closing
 * call to the user-interface thread.
 */
#include "foundation/TConfirm.h"

#include "foundation/Confirm.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/Util.h"
#include "platform/DialogService.h"
#include "platform/MainWindowServices.h"
#include "platform/ModuleState.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>

namespace
{

constexpr int kWatchdogStepMsecs = 250;
constexpr int kDefaultWaitMsecs = 200;
constexpr int kDefaultWatchdogMsecs = 10000;

// Closes a waiting message nobody answers, so that a message shown while nobody is at the computer
// does not stop the program for good. The form itself is only touched on the user-interface thread.
class TAntiFreezeThread : public QThread
{
public:
    std::atomic<bool> _IsActive{false};
    std::atomic<int> _iTimeoutMsecs{0};

    // The flag is set before the semaphore is released, so the thread wakes to find it and leaves
    // its loop without sitting out a full step. Returns when the thread has ended.
    void Stop()
    {
        _IsActive = false;
        stopping_ = true;
        wake_.release();
        wait();
    }

protected:
    void run() override
    {
        try {
            while (!stopping_ && !UtilAppTerminating()) {
                // The semaphore serves as a sleep that Stop can cut short; a time-out means
                // another 250 ms have passed.
                if (wake_.tryAcquire(1, kWatchdogStepMsecs)) continue;
                if (!_IsActive) continue;
                // fetch_sub gives the value before the subtraction, so the step is taken off again
                // to see what is left. From 10000 the fortieth step reaches 0 and the message is
                // closed.
                if (_iTimeoutMsecs.fetch_sub(kWatchdogStepMsecs) - kWatchdogStepMsecs > 0) continue;
                _iTimeoutMsecs = 0;
                _IsActive = false;
                closeMessageOnUiThread();
            }
        } catch (...) {
        }
    }

private:
    // Hands the closing to the user-interface thread and waits for it, but never past a stop request:
    // the thread that would run the call may be the one waiting for this thread to end.
    void closeMessageOnUiThread()
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) return;
        // Shared with the posted call, which may still run after this method has given up waiting
        // and returned.
        auto done = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
            app,
            [done] {
                try {
                    LogTrace(QStringLiteral("TConfirm AntiFreeze CloseModal"));
                    platform::Dialogs().CloseMessage();
                } catch (...) {
                    LogTrace(QStringLiteral("TConfirm AntiFreeze Exception"));
                }
                done->release();
            },
            Qt::QueuedConnection);
        while (!done->tryAcquire(1, 100)) {
            if (stopping_ || UtilAppTerminating()) return;
        }
    }

    std::atomic<bool> stopping_{false};
    QSemaphore wake_;
};

// The watchdog thread lives from its first use to the program's end; a reset of the module only
// disarms it, since a running thread cannot be dropped by an assignment.
struct TWatchdogHolder {
    std::unique_ptr<TAntiFreezeThread> watchdog;
    // Stays true after TConfirmShutDown, so a thread started later does not register the routine a
    // second time.
    bool postRoutineAdded = false;
};

TWatchdogHolder &watchdogHolder()
{
    static TWatchdogHolder holder;
    return holder;
}

struct TConfirmObjectState {
    TConfirm confirm;
    int waitMsecs = kDefaultWaitMsecs;
    int watchdogMsecs = kDefaultWatchdogMsecs;
    // Messages raised before the main window was ready, shown in order once it is.
    QStringList earlyMessages;
};

TConfirmObjectState &confirmObjectState()
{
    static platform::TModuleState<TConfirmObjectState> moduleState("TConfirm", [](TConfirmObjectState &) {
        if (TAntiFreezeThread *w = watchdogHolder().watchdog.get()) w->_IsActive = false;
    });
    return moduleState.get();
}

// The watchdog starts with the first waiting message: a thread needs the application object.
TAntiFreezeThread *watchdog()
{
    TWatchdogHolder &s = watchdogHolder();
    if (!s.watchdog && QCoreApplication::instance() && !UtilAppTerminating()) {
        s.watchdog = std::make_unique<TAntiFreezeThread>();
        s.watchdog->start();
        if (!s.postRoutineAdded) {
            qAddPostRoutine(TConfirmShutDown);
            s.postRoutineAdded = true;
        }
    }
    return s.watchdog.get();
}

} // namespace

TConfirm &ConfirmObject()
{
    return confirmObjectState().confirm;
}

// A new watchdog time counts from the next ShowMsgAndWait, which copies it into the thread; a
// waitMsecs of 0 skips the pause.
void TConfirmSetTimings(int waitMsecs, int watchdogMsecs)
{
    confirmObjectState().waitMsecs = waitMsecs;
    confirmObjectState().watchdogMsecs = watchdogMsecs;
}

int TConfirmWatchdogTimeLeft()
{
    const TAntiFreezeThread *w = watchdogHolder().watchdog.get();
    return (w && w->_IsActive) ? int(w->_iTimeoutMsecs) : 0;
}

void TConfirmShutDown()
{
    TWatchdogHolder &s = watchdogHolder();
    if (s.watchdog) {
        // Joined before it is destroyed: a QThread must not be deleted while it runs.
        s.watchdog->Stop();
        s.watchdog.reset();
    }
}

void TConfirm::ClearStatus()
{
    MainUpdateStatus(QStringLiteral("CLEAR"));
}

void TConfirm::ShowMsg(const QString &sMessage)
{
    try {
        ShowMsgAndWait(0, sMessage);
    } catch (...) {
        LogTraceMarked(QStringLiteral("ShowMessage Except - ") + sMessage);
    }
}

void TConfirm::ShowMsgAndWait(int iPrompt, const QString &sMessage)
{
    // One message at a time: while a text is stored another message is dropped, which also covers
    // calls made from ProcessMessages below.
    if (ConfirmReminderFlag(iPrompt) != QLatin1Char('Y') || !sThisPopupText.isEmpty()) return;
    iThisPopupMessageId = iPrompt;
    iThisPromptId = iPrompt;
    sThisPopupText = sMessage.isEmpty() ? ConfirmMessageText(iPrompt, QString()) : sMessage;
    // Tick opens the message only when this is true, and otherwise discards its text.
    IsThisPopupWaiting = !sThisPopupText.isEmpty() && IsThisTimerRunning && MainState().MainUIReady;
    LogTraceAndFlush(QStringLiteral("TConfirm.ShowMsgAndWait ") + sThisPopupText);

    // The texts carry line breaks as the two characters backslash and n; the status line shows a
    // full stop in their place.
    QString status = QString(sThisPopupText).replace(QLatin1String("\\n"), QLatin1String("."));
    if (status.contains(QLatin1String("Each optional reminder will be shown")))
        status = QStringLiteral("All optional reminders will be shown");
    MainUpdateStatus(status);

    TConfirmObjectState &s = confirmObjectState();
    TAntiFreezeThread *w = watchdog();
    const bool early = !IsThisPopupWaiting && !sThisPopupText.isEmpty() && platform::Dialogs().ShowsEarlyMessages();
    if (w) {
        // Time before flag: the other way round the thread could find itself armed with 0 left
        // over from an earlier message and close the new one at once.
        w->_iTimeoutMsecs = s.watchdogMsecs;
        w->_IsActive = true;
    }
    if (early) {
        const QString text = sThisPopupText;
        sThisPopupText.clear();
        ShowMsgNow(text);
    } else if (!sThisPopupText.isEmpty() && !MainState().MainUIReady && !UtilAppTerminating()) {
        // Nobody could see it yet: kept for the window, and the next message is not held up by it.
        s.earlyMessages.append(sThisPopupText);
        sThisPopupText.clear();
    } else if (!UtilAppTerminating()) {
        // Without a main form there is no timer to give a chance; the direct Tick below follows at once.
        platform::MainWindowServices &main = platform::MainWindow();
        if (main.HasMainForm()) {
            // The pause lets a timer fall due and ProcessMessages then gives it its turn; Tick
            // records in IsThisTicked that it ran.
            if (s.waitMsecs > 0) QThread::msleep(ulong(s.waitMsecs));
            main.ProcessMessages();
        }
        if (!IsThisTicked) {
            LogTrace(QStringLiteral("TConfirm not ticked - ") + QString::number(TConfirmWatchdogTimeLeft()));
            Tick();
            IsThisTicked = false;
        }
    }
    if (w) w->_IsActive = false;
}

int TConfirm::ShowMsgNow(const QString &sAnyMessage)
{
    LogTraceAndFlush(QStringLiteral("TConfirm.ShowMsgNow ") + sAnyMessage);
    platform::DialogRequest form;
    form.kind = platform::DialogKind::Message;
    form.formName = QLatin1String(kMsgForm.name);
    form.caption = QString::fromLatin1(kProgramTitle);
    form.text = QString(sAnyMessage).replace(QLatin1String("\\n"), QLatin1String("."));
    form.number = iThisPromptId;
    form.buttons = platform::OkOnly;
    form.checkBoxText = QStringLiteral("Do not show this reminder again");
    const platform::DialogAnswer answer = platform::Dialogs().Run(form);
    LogTrace(QStringLiteral(" TConfirmClass   Back from ShowModal - iModalResult=") + QString::number(answer.result));
    // Prompt 0 is a plain message with no reminder to switch off, so its answer is not stored.
    if (iThisPromptId != 0 && answer.checked) ConfirmRememberAnswer(iThisPromptId, answer.result);
    return answer.result;
}

void TConfirm::Tick()
{
    IsThisTicked = true;
    platform::MainWindowServices &main = platform::MainWindow();
    if (!main.HasMainForm()) return;

    // The bar and the wait cursor change at the two ends of a job, when the text goes from empty
    // to filled or back; a change between two filled texts leaves both alone.
    if (sThisProgressText != sThisPreviousProgressText) {
        main.ShowProgressCaption(QLatin1Char(' ') + sThisProgressText);
        if (sThisProgressText.isEmpty()) {
            main.SetProgressBarVisible(false);
            MainState().MainCurrentProgressId = 0;
            MainWaitCursorOff();
        } else if (sThisPreviousProgressText.isEmpty()) {
            main.SetProgressBarVisible(true);
            MainWaitCursorOn();
        }
        sThisPreviousProgressText = sThisProgressText;
        if (iThisProgressMin >= iThisProgressMax) iThisProgressMax = iThisProgressMin + 1;
    }
    if (main.ProgressBarVisible()) {
        // The position is held strictly between the ends, and the maximum grows to allow it: with
        // 0 to 100, position 0 becomes 1 and position 100 raises the maximum to 101.
        if (iThisProgressPos <= iThisProgressMin) iThisProgressPos = iThisProgressMin + 1;
        if (iThisProgressPos >= iThisProgressMax) iThisProgressMax = iThisProgressPos + 1;
        main.SetProgressBarValues(double(iThisProgressMin), double(iThisProgressMax), double(iThisProgressPos));
    }
    const bool cancellable = IsThisProgressCancellable && main.ProgressBarVisible();
    if (cancellable != IsThisPreviousProgressCancellable) {
        main.SetProgressCancelVisible(cancellable);
        IsThisPreviousProgressCancellable = cancellable;
    }
    if (sThisStatusText != sThisPreviousStatusText) {
        sThisPreviousStatusText = sThisStatusText;
        main.ShowStatusText(sThisStatusText == QLatin1String("CLEAR") ? QString() : sThisStatusText);
    }
    TConfirmObjectState &s = confirmObjectState();
    // One queued message per tick, in the order raised. It leaves the queue before its dialog
    // opens, so a Tick that runs meanwhile does not show it again.
    if (MainState().MainUIReady && !s.earlyMessages.isEmpty() && sThisPopupText.isEmpty()) {
        const QString early = s.earlyMessages.takeFirst();
        try {
            ShowMsgNow(early);
        } catch (...) {
        }
    }
    if (!sThisPopupText.isEmpty()) {
        const QString text = sThisPopupText;
        // Cleared before the dialog opens, so that a nested Tick does not show the text twice and
        // ShowMsgAndWait accepts new messages meanwhile.
        sThisPopupText.clear();
        if (IsThisPopupWaiting) {
            try {
                ShowMsgNow(text);
            } catch (...) {
            }
        }
        IsThisPopupWaiting = false;
    }
}
