/*
 * Compares, searches and sorts through one case-insensitive comparison, so items the search takes
 * as equal also sort as equal.
 */
#include "platform/StringList.h"

#include <algorithm>

namespace platform
{

int ListCompareText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

qsizetype ListIndexOf(const QStringList &list, const QString &text)
{
    // Scans from the front, as the list need not be sorted.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (ListCompareText(list.at(i), text) == 0) return i;
    return -1;
}

void ListSort(QStringList &list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const QString &a, const QString &b) { return ListCompareText(a, b) < 0; });
}

} // namespace platform
