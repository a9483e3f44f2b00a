#pragma once

#include "store/IOCellarOpen.h"

#include <QString>

// One progress display of a long store run, shown through the main window's progress slots. It ends
// when the run leaves its scope, however it leaves.
class TIOCellarProgress
{
public:
    TIOCellarProgress(int id, int min, int max, const QString &caption, const QString &hint) : id_(id)
    {
        if (const auto &start = IOCellarOpenNeighbours().ProgressStart) start(id, min, max, caption, hint);
    }
    ~TIOCellarProgress()
    {
        if (const auto &end = IOCellarOpenNeighbours().ProgressEnd) end(id_);
    }
    TIOCellarProgress(const TIOCellarProgress &) = delete;
    TIOCellarProgress &operator=(const TIOCellarProgress &) = delete;

    void step(int position) const
    {
        if (const auto &step = IOCellarOpenNeighbours().ProgressStep) step(id_, position);
    }

private:
    int id_;
};
