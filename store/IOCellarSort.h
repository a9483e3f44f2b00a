#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

#include <array>

// Sorting the open cellar by up to eight fields (-1: none). Character k of the direction text belongs to
// sort field k: blank or missing ascending, any other descending.
using TSortFields = std::array<int, 8>;

// The rows 1..n in sorted order, one 4-digit row per item; equal keys keep their row order.
void IOCellarBuildSortOrder(const QString &cellarName, QStringList &order, const QString &directions,
                            const TSortFields &fields);

// Puts the record lines in sorted order and numbers the ids 1..n. Does nothing while a save or another
// sort holds the guard; a cellar already in order is left untouched (and clean).
void IOCellarSort(const QString &directions, const TSortFields &fields);
