#pragma once

#include "platform/MainWindowServices.h"

#include <QStringList>

// A headless main window that exists and records what is painted on it.
class RecordingMainWindow : public platform::MainWindowServices
{
public:
    bool HasMainForm() const override { return hasForm; }
    void ShowStatusText(const QString &text) override { statusTexts.append(text); }
    void ShowProgressCaption(const QString &caption) override { captions.append(caption); }
    bool ProgressBarVisible() const override { return barVisible; }
    void SetProgressBarVisible(bool visible) override { barVisible = visible; }
    void SetProgressBarValues(double min, double max, double value) override
    {
        barMin = min;
        barMax = max;
        barValue = value;
        ++barPaints;
    }
    void ProcessMessages() override { ++processed; }
    void TerminateApplication() override { ++terminations; }

    bool hasForm = true;
    QStringList statusTexts;
    QStringList captions;
    bool barVisible = false;
    double barMin = 0;
    double barMax = 0;
    double barValue = 0;
    int barPaints = 0;
    int processed = 0;
    int terminations = 0;
};

// Lets information messages reach the installed dialog service at once, as they do while the
// program runs: the main form exists, the user interface is ready, the confirmation timer runs and
// a waiting message does not sleep. Restores the status object and the main window at the end.
class ScopedShownMessages
{
public:
    ScopedShownMessages();
    ~ScopedShownMessages();
    ScopedShownMessages(const ScopedShownMessages &) = delete;
    ScopedShownMessages &operator=(const ScopedShownMessages &) = delete;

    RecordingMainWindow window;
};
