#pragma once

#include "store/IOCellar.h"
#include "store/IOCellarLineCodec.h"
#include "store/TransactionLog.h"

#include <QStringList>
#include <gtest/gtest.h>

// The open cellar's lines and its transaction log, pending entry included, to compare before and after
// an undo. The undo writes its record back through the store's modify, which adds its note to the wine's
// own log and dates the change of stock today: those columns are left out.
inline QStringList CellarSnapshot()
{
    IOCellarFlushPendingRecord();
    const QStringList lines = IOCellarRecordLines().toStringList();
    QStringList titles;
    IOCellarSplitRecordLine(lines.value(0), titles);
    QStringList all;
    for (const QString &stored : lines) {
        QStringList items;
        IOCellarSplitRecordLine(stored, items);
        for (const char *column : {"Log", "Date Added", "Date Zurodoz"})
            if (const qsizetype at = titles.indexOf(QString::fromLatin1(column)); at >= 0 && at < items.size())
                items[at].clear();
        all << items.join(QLatin1Char('|'));
    }
    all << QStringLiteral("-- log --") << LogHeldLines();
    all << (LogHasPending() ? QStringLiteral("pending") : QStringLiteral("nothing pending"));
    return all;
}

// Line by line, so that a failure names the line that changed.
inline void ExpectCellarUnchanged(const QStringList &was)
{
    const QStringList now = CellarSnapshot();
    for (qsizetype i = 0; i < std::max(now.size(), was.size()); ++i)
        EXPECT_EQ(now.value(i), was.value(i)) << "line " << i;
}
