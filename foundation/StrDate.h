#pragma once

#include "platform/DateSerial.h"

#include <QDate>
#include <QString>

// Dates as text. Stored dates use English month abbreviations whatever the locale: the tolerant
// reader knows no others. A date value of 0 means "no date".

// Day, month name (from several languages) and year; a lone year means the 1st of July; 0 when the
// result is no valid date.
platform::TDateTime StrToDateTolerant(const QString &text);
// "dd mmm yyyy", for example "05 Mar 2021".
QString StrDate(const QDate &date);
QString StrDate(platform::TDateTime date);
// A year below 100 written with four digits: 0 to 50 give 2000 to 2050, 51 to 99 give 1951 to 1999.
QString StrYear4(const QString &text);
int CurrentYear();
// The date of a decimal year (months of 31 days, the day at most 28); today for a negative value.
platform::TDateTime DateOfDecimalYear(double x);
// The file's modification date and time in the user's short date and long time format.
QString FileDateText(const QString &fileName);
// Position of the first date separator (". / - : ," or blank); 0 when there is none.
int StrFirstDateSeparatorPos(const QString &text);
// A date as a decimal year: its day count / 365.25 + 1900. Four-digit dates are taken as they are:
// no century is added to years before 2000.
double DecimalYearOfDate(platform::TDateTime date);
