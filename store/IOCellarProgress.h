#pragma once

#include "foundation/TConfirm.h"
#include "store/IOCellarOpen.h"

#include <QString>

// One progress display of a long store run, shown through the main window's progress slots. It ends
// when the run leaves its scope, however it leaves. A run that can stop offers the display's Cancel
// button and asks cancelled() after its steps.
class TIOCellarProgress
{
public:
    TIOCellarProgress(int id, int min, int max, const QString &caption, const QString &hint, bool cancellable = false)
        : id_(id), cancellable_(cancellable)
    {
        if (const auto &start = IOCellarOpenNeighbours().ProgressStart) start(id, min, max, caption, hint);
        if (cancellable_) {
            ConfirmObject().IsThisProgressCancelled = false;
            ConfirmObject().IsThisProgressCancellable = true;
        }
    }
    ~TIOCellarProgress()
    {
        if (cancellable_) {
            ConfirmObject().IsThisProgressCancellable = false;
            ConfirmObject().IsThisProgressCancelled = false;
        }
        if (const auto &end = IOCellarOpenNeighbours().ProgressEnd) end(id_);
    }
    TIOCellarProgress(const TIOCellarProgress &) = delete;
    TIOCellarProgress &operator=(const TIOCellarProgress &) = delete;

    void step(int position) const
    {
        if (const auto &step = IOCellarOpenNeighbours().ProgressStep) step(id_, position);
    }

    // Lets pending events run, the Cancel button's press among them; true once it was pressed.
    bool cancelled() const
    {
        if (!cancellable_) return false;
        if (const auto &events = IOCellarOpenNeighbours().ProcessEvents) events();
        return ConfirmObject().IsThisProgressCancelled;
    }

private:
    int id_;
    bool cancellable_;
};
