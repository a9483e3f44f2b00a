#pragma once

#include <QString>
#include <QStringList>

// String lists as the program uses them: ordered, duplicates allowed, searched without regard to case;
// sorted by character code with case folded (never by the locale, which may ignore punctuation).
namespace platform
{

// <0, 0, >0; ordinal after case folding.
int ListCompareText(const QString &a, const QString &b);
// The first item equal to text without regard to case; -1 when none.
qsizetype ListIndexOf(const QStringList &list, const QString &text);
// Sorts in ListCompareText order; equal items keep their order.
void ListSort(QStringList &list);

} // namespace platform
