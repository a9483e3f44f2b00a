#pragma once

#include <QString>
#include <QStringList>

// CSV items and string lists: the one CSV dialect of the stored files. Fields are split on "," (on ";"
// in a text without a comma) with double quotes around fields that hold the separator or a quote;
// inside a field "/n" stands for a line break, "~" for a CR, and "&#n;" references are decoded.
// Item numbers are 0-based; an item out of range reads as the empty text.

// An empty, unsorted list.
void StrListCreate(QStringList &list);

void StrListSplit(QChar separator, const QString &text, QStringList &list);
void StrListFromCSV(const QString &text, QStringList &list);
QString StrCSVQuote(QChar separator, const QString &item);
// Items joined by separator (none when it is the character 0); line breaks become "/n".
QString StrListJoin(QChar separator, const QStringList &list, bool quote);
QString StrListToCSV(const QStringList &list);
// Every item followed by CR LF.
QString StrListText(const QStringList &list);

// Item n; every "|_" in it reads as a blank.
QString StrListItem(int n, const QStringList &list);
QString StrCSVItem(int n, const QString &text);
int StrCSVIndexOf(const QString &value, const QString &text);
QString StrCSVFirst(const QString &text);
void StrListSetItem(const QString &value, int n, QStringList &list);
QString StrCSVSetItem(const QString &value, int n, const QString &text);
// The first line whose first field equals text, or the first field of text (a to z without case).
int StrListIndexOfCSVKey(const QString &text, const QStringList &list);

// Separator clean-up.
QString StrTrimTrailingSeparators(const QString &text);
QString StrSeparatorsToBlanks(const QString &text);
QString StrTidyCommas(const QString &text);
// The fields of text split on separator, each enclosed in double quotes, joined by ",".
QString StrCSVRequote(const QString &text, QChar separator);
