#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Runs a test with HOME in a temporary folder, a fixed clock and a fresh trace log, and reads back
// every trace line written since, whether it already reached the day's log file or still waits.
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    QString text() const;
    bool contains(const QString &part) const { return text().contains(part); }
    QString home() const { return home_.path(); }

private:
    QTemporaryDir home_;
    QByteArray previousHome_;
    platform::FixedClock clock_;
};
