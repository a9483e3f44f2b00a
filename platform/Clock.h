#pragma once

#include "platform/Seam.h"

#include <QDate>
#include <QDateTime>

namespace platform
{

// The one source of "now" for the whole program; tests install a fixed clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Tests install a FixedClock; the default is the system clock.
using TClockSeam = TSeam<const Clock, SystemClock>;

QDateTime Now();
QDate Today();

// A clock that stands still until it is set or advanced.
class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &at) : at_(at) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime &at) { at_ = at; }
    void advanceMs(qint64 ms) { at_ = at_.addMSecs(ms); }

private:
    QDateTime at_;
};

} // namespace platform
