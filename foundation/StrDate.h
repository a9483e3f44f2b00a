#pragma once

#include <QDate>
#include <QString>

// Dates as text. Stored dates use English month abbreviations whatever the locale: the tolerant
// reader knows no others.

// "dd mmm yyyy", for example "05 Mar 2021".
QString StrDate(const QDate &date);
