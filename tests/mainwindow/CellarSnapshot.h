#pragma once

#include "store/IOCellar.h"
#include "store/TransactionLog.h"

#include <QStringList>
#include <gtest/gtest.h>

// The open cellar's lines and its transaction log, pending entry included, to compare before and after
// an undo. Every column counts: an undo puts the record back as it was stored, its own log and dates too.
inline QStringList CellarSnapshot()
{
    IOCellarFlushPendingRecord();
    QStringList all = IOCellarRecordLines().toStringList();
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
