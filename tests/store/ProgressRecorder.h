#pragma once

#include "store/IOCellarOpen.h"

#include <QList>
#include <QString>

// The progress displays a store run shows through the main window's progress slots, as the run reports
// them: each display with its range, texts, the positions it stepped to and whether it ended.
struct TProgressDisplay {
    int id = 0;
    int min = 0;
    int max = 0;
    QString caption;
    QString hint;
    QList<int> steps;
    bool ended = false;
};

class ProgressRecorder
{
public:
    ProgressRecorder() = default;
    ProgressRecorder(const ProgressRecorder &) = delete;
    ProgressRecorder &operator=(const ProgressRecorder &) = delete;
    // The slots are emptied again, so nothing reports to a recorder that is gone.
    ~ProgressRecorder()
    {
        if (neighbours_ == nullptr) return;
        neighbours_->ProgressStart = nullptr;
        neighbours_->ProgressStep = nullptr;
        neighbours_->ProgressEnd = nullptr;
    }

    // Fills the progress slots of these neighbours (a test's installed ones).
    void attach(TIOCellarOpenNeighbours &n)
    {
        neighbours_ = &n;
        n.ProgressStart = [this](int id, int min, int max, const QString &caption, const QString &hint) {
            displays.append(TProgressDisplay{id, min, max, caption, hint, {}, false});
        };
        n.ProgressStep = [this](int id, int position) {
            if (TProgressDisplay *d = open(id)) d->steps.append(position);
        };
        n.ProgressEnd = [this](int id) {
            if (TProgressDisplay *d = open(id)) d->ended = true;
        };
    }

    QList<TProgressDisplay> displays;

private:
    TIOCellarOpenNeighbours *neighbours_ = nullptr;
    TProgressDisplay *open(int id)
    {
        for (qsizetype i = displays.size() - 1; i >= 0; --i)
            if (displays[i].id == id && !displays[i].ended) return &displays[i];
        return nullptr;
    }
};
