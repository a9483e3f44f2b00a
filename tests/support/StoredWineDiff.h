#pragma once

// Stored wines compared field by field: a cellar file read back (or a record put into its line form) as
// column title to item, so that a test names every column an action changed and nothing else may differ.
#include "store/IOCellarFile.h"
#include "store/IOCellarLineCodec.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using TStoredWine = QMap<QString, QString>;

namespace storedwine_detail
{
inline TStoredWine fromLine(const QStringList &titles, const QString &line)
{
    QStringList items;
    IOCellarSplitRecordLine(line, items);
    TStoredWine wine;
    for (qsizetype k = 0; k < std::max(titles.size(), items.size()); ++k) {
        // The file's title line carries the captions without their "2005" mark.
        QString title = titles.value(k, QStringLiteral("column %1").arg(k));
        if (title.startsWith(QLatin1String("2005"))) title.remove(0, 4);
        // A bottle list of empty items (";;") says what an empty one says: the store tidies one into the other.
        QString item = items.value(k);
        if (!item.isEmpty() && item.count(QLatin1Char(';')) == item.size()) item.clear();
        wine.insert(title, item);
    }
    return wine;
}
} // namespace storedwine_detail

// Every wine of the cellar file, in row order (row 1 first).
inline QList<TStoredWine> StoredWines(const QString &fileName)
{
    TCellarFile file;
    if (IOCellarReadCellarFile(fileName, file) != TCellarFileStatus::Ok || file.recordLines.size() == 0) {
        ADD_FAILURE() << "cannot read " << fileName.toStdString();
        return {};
    }
    QStringList titles;
    IOCellarSplitRecordLine(file.recordLines.at(0), titles);
    QList<TStoredWine> wines;
    for (qsizetype i = 1; i < file.recordLines.size(); ++i)
        wines << storedwine_detail::fromLine(titles, file.recordLines.at(i));
    return wines;
}

// The record as its cellar-file line holds it.
inline TStoredWine StoredWineOf(TCellar record)
{
    QStringList titles;
    IOCellarSplitRecordLine(IOCellarTitleLine(IOCellarCellarFileColumns(), kColumnTableEnd), titles);
    return storedwine_detail::fromLine(titles, IOCellarRecordToCsvLine(QString(), record, IOCellarCellarFileColumns()));
}

// The titles of the columns whose items differ.
inline QStringList StoredWineDiff(const TStoredWine &before, const TStoredWine &after)
{
    QStringList differ;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value()) differ << it.key();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()) && !it.value().isEmpty()) differ << it.key();
    return differ;
}

// Every column but the meant ones holds what it held; each failure names the column and both items.
inline void ExpectOnlyChanged(const TStoredWine &before, const TStoredWine &after, const QStringList &meant = {})
{
    for (const QString &column : StoredWineDiff(before, after)) {
        if (meant.contains(column)) continue;
        ADD_FAILURE() << "column \"" << column.toStdString() << "\" changed from \""
                      << before.value(column).toStdString() << "\" to \"" << after.value(column).toStdString() << "\"";
    }
}
