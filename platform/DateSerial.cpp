/*
 * Converts between Qt dates and day-count values. Whole days are a difference of Julian day
 * numbers, and the time of day is a fraction of 86400000 ms. An invalid date becomes 0, which is
 * also the value of 30 Dec 1899 itself.
 */
#include "platform/DateSerial.h"

#include "platform/Clock.h"

#include <cmath>

namespace platform
{

namespace
{
// Julian day number of 30 Dec 1899, day 0 of the serial count.
constexpr qint64 kEpochJulianDay = 2415019;
constexpr double kMsPerDay = 86400000.0;
} // namespace

TDateTime DateToSerial(const QDate &date)
{
    return date.isValid() ? double(date.toJulianDay() - kEpochJulianDay) : 0.0;
}

TDateTime DateTimeToSerial(const QDateTime &dateTime)
{
    if (!dateTime.isValid()) return 0.0;
    const double day = DateToSerial(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    // Below zero the fraction is subtracted: 29 Dec 1899 06:00 is day -1 and becomes -1.25, which
    // SerialToDateTime() reads back as 06:00.
    return day >= 0 ? day + fraction : day - fraction;
}

QDate SerialToDate(TDateTime value)
{
    // NaN, infinities and huge values must stop here, before the cast to qint64.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return {};
    return QDate::fromJulianDay(qint64(std::trunc(value)) + kEpochJulianDay);
}

QDateTime SerialToDateTime(TDateTime value)
{
    const QDate date = SerialToDate(value);
    if (!date.isValid()) return {};
    const double fraction = std::fabs(value - std::trunc(value));
    // Rounding can reach 86400000, which is no valid time of day, so the last millisecond is the
    // limit.
    const int ms = std::min(int(std::llround(fraction * kMsPerDay)), int(kMsPerDay) - 1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms));
}

bool TryEncodeDate(int year, int month, int day, TDateTime &value)
{
    value = 0.0;
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day)) return false;
    value = DateToSerial(QDate(year, month, day));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime value;
    TryEncodeDate(year, month, day, value);
    return value;
}

TDateTime DateToday()
{
    return DateToSerial(Today());
}

} // namespace platform
