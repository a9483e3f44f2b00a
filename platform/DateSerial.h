#pragma once

#include <QDate>
#include <QDateTime>

// Date values as the stored formats count them: days since 30 Dec 1899, the fraction being the time of
// day; 0 stands for "no date". For negative values the fraction still counts forward from midnight.
namespace platform
{

using TDateTime = double;

// 0 for an invalid date.
TDateTime DateToSerial(const QDate &date);
TDateTime DateTimeToSerial(const QDateTime &dateTime);
// The day of a value (its whole part toward zero), and the day with its time.
QDate SerialToDate(TDateTime value);
QDateTime SerialToDateTime(TDateTime value);

// The serial of a calendar date; false (and value 0) unless 1 <= year <= 9999 and the date exists.
bool TryEncodeDate(int year, int month, int day, TDateTime &value);
// The same, 0 when the date does not exist.
TDateTime EncodeDate(int year, int month, int day);

// Today's date as a value, from the program's clock.
TDateTime DateToday();

} // namespace platform
