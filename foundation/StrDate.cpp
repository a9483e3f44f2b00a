/*
 * Converts between date texts, day-count serials and decimal years. Reading splits a text at its
 * first two separators into day, month and year, looks the month up by name, and falls back on
 * looser readings when a part is missing. Writing uses fixed English month names that the first
 * lookup table also holds, so what StrDate writes can be read back by StrToDateTolerant. Nothing
 * is kept between calls, but some fallbacks depend on the current day.
 */
#include "foundation/StrDate.h"

#include "foundation/StrUtil.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/RtlText.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace
{

const char *const kMonthShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Searched in this order, exactly as written: a width digit, then the twelve names.
const char *const kMonthTables[] = {
    "4 jan feb mar apr may jun jul aug sep oct nov dec",
    "6 janv. févr. mars  avr.  mai   juin  juil. août  sept. oct.  nov.  déc.  ",
    "7 genn.  febbr. mar.   apr.   magg.  giugno lugio  ag.    sett.  ott.   nov.   dic.   ",
    "5 jan. feb  mrz  apr  kann jun  jul  aug  sept okt  nov. dez  ",
    "4 jan feb mrt apr mei jun jul aug sep okt nov dec",
    "4 Jan Feb Mrz Apr Mag Jun Jul Aug Sept Okt Nov Dez",
    "8 Janeiro Fevereiro Março Abril Pode Junho Julho Agosto Setembro Outubro Novembro Dezembro",
    "4 Jan Fev Mar Abr Pod Jun Jul Ago Set Out Nov Dez",
    "8 ianv.   fevr.     mart  apr.    mai     iiun'   iiul'   avg.    sent.   okt.    noiabr. dek.    ",
};

const QString kDateSeparators = QStringLiteral("./-:,");

constexpr int kLoneYearMonth = 7;
// 50 years of 365 days, applied on either side of today.
constexpr int kSerialWindowDays = 18250;
constexpr double kDaysPerYear = 365.25;
constexpr int kEpochYear = 1900;

// The place (from 1) of the name in which position index lies; the first word is the width digit.
int monthAtIndex(const QString &table, qsizetype index)
{
    // Counts the steps from blank to non-blank up to index: "mar" at index 10 of the first table
    // passes 2, 6 and 10, giving 3.
    int names = 0;
    for (qsizetype k = 1; k <= index && k < table.size(); ++k)
        if (table.at(k) != QLatin1Char(' ') && table.at(k - 1) == QLatin1Char(' ')) ++names;
    return names <= 12 ? names : 0;
}

// monthText must be lower case, because the tables are lowered before the search. The first table
// that holds it decides: "ma" gives 3 through "mar", although later tables have "mai".
int monthOfText(const QString &monthText)
{
    if (monthText.isEmpty()) return 0;
    for (const char *raw : kMonthTables) {
        QString table = QString::fromUtf8(raw).toLower();
        qsizetype found = table.indexOf(monthText);
        if (found < 0) {
            table.replace(QLatin1Char('.'), QLatin1Char(' '));
            found = table.indexOf(monthText);
        }
        // Any part of a name matches; the width digit itself does not.
        if (found >= 1) return monthAtIndex(table, found);
    }
    return 0;
}

} // namespace

// The position counts from 1, so left(p - 1) is the text before the separator and mid(p) the text
// after it: "5 Mar 2021" gives 2.
int StrFirstDateSeparatorPos(const QString &text)
{
    int first = 9999;
    for (QChar sep : kDateSeparators) {
        const qsizetype p = text.indexOf(sep);
        if (p >= 0) first = std::min(first, int(p) + 1);
    }
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) return std::min(first, int(blank) + 1);
    return first == 9999 ? 0 : first;
}

platform::TDateTime StrToDateTolerant(const QString &text)
{
    const QString t = platform::Trim(text);
    const int i = StrFirstDateSeparatorPos(t);
    QString dayText;
    QString monthText;
    QString yearText;
    if (i > 0) {
        dayText = t.left(i - 1);
        const QString rest = platform::Trim(t.mid(i));
        const int j = StrFirstDateSeparatorPos(rest);
        // With one separator the same rest serves as month and year. "Mar 2021" thus looks up
        // "2021" as a month, finds none, and ends as a lone year.
        yearText = j > 0 ? platform::Trim(rest.mid(j)) : rest;
        monthText = j > 0 ? platform::Trim(rest.left(j - 1).toLower()) : rest;
    } else {
        // A text without a separator is all year.
        yearText = t;
    }
    int day = StrToIntSafe(dayText);
    int month = monthOfText(monthText);
    // A month that is not a known name also lands here, and the day already read is dropped:
    // "05/03/2021" gives 1 July 2021.
    if (month == 0 && !yearText.isEmpty()) {
        const int loneYear = StrToIntSafe(StrYear4(yearText));
        if (loneYear >= 1900 && loneYear <= 2200) {
            month = kLoneYearMonth;
            day = 1;
        }
    }
    int year;
    if (month != 0) {
        year = StrToIntSafe(StrYear4(yearText));
    } else {
        // Neither a month nor a usable lone year: an empty text, or "1850", gives today and not 0.
        const QDate today = platform::Today();
        year = today.year();
        month = today.month();
        day = today.day();
    }
    if (year < 1881 || year > 2219) return 0.0;
    if (day > 0 && month > 0) return platform::EncodeDate(year, month, day);
    platform::TDateTime result = 0.0;
    const double serial = StrToIntSafe(text);
    if (std::fabs(serial - platform::DateToday()) < kSerialWindowDays) result = serial;
    // Reached with a month but no positive day, and replaces the serial: "0 Mar 2021" gives 1
    // January 2021. Years from 2120 to 2219 keep the serial, or 0.
    if (year >= 1821 && year <= 2119) result = platform::EncodeDate(year, 1, 1);
    return result;
}

QString StrDate(const QDate &date)
{
    if (!date.isValid()) return QString();
    return QStringLiteral("%1 %2 %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonthShort[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString StrDate(platform::TDateTime date)
{
    return StrDate(platform::SerialToDate(date));
}

QString StrYear4(const QString &text)
{
    const int v = StrToIntSafe(text);
    // Empty text and "n/a" pass through unchanged, so they do not turn into a year.
    if (v >= 100 || text.isEmpty() || text == QLatin1String("n/a")) return text;
    if (v >= 51) return QString::number(1900 + v);
    return QString::number(2000 + v);
}

int CurrentYear()
{
    return platform::Today().year();
}

platform::TDateTime DateOfDecimalYear(double x)
{
    if (x < 0) return platform::DateToday();
    const int year = int(platform::Trunc(x));
    const int d = int(platform::Trunc(platform::Frac(x) * 365));
    const int month = d / 31 + 1;
    // The cap keeps the day valid in every month, February included: 2021.25 gives d = 91, month 3
    // and day 30, cut to 28 March. As d is at most 364, the month never passes 12.
    const int day = std::min(d % 31 + 1, 28);
    return platform::EncodeDate(year, month, day);
}

QString FileDateText(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A missing file yields the text of serial 0, not an empty one.
    const QDateTime when = info.exists() ? info.lastModified() : platform::SerialToDateTime(0.0);
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), QLocale::LongFormat);
}

double DecimalYearOfDate(platform::TDateTime date)
{
    // 36525 days give 2000.0; the "no date" value 0 gives 1900.0, so callers must test for it
    // first.
    return date / kDaysPerYear + kEpochYear;
}
