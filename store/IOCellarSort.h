#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Sorting the open cellar by up to eight fields (-1: none). Character k of the direction text belongs to
// sort field k: blank or missing ascending, any other descending.
using TSortFields = std::array<int, 8>;

// The rows 1..n in sorted order, one 4-digit row per item; equal keys keep their row order. In bottle mode
// one item per bottle, "row,bottle" (a record without stock "row," once, one of negative stock none), each
// bottle sorted by its own tag, rack and place.
void IOCellarBuildSortOrder(const QString &cellarName, QStringList &order, const QString &directions,
                            const TSortFields &fields, bool bottleMode = false);

// Puts the record lines in sorted order and numbers the ids 1..n. Does nothing while a save or another
// sort holds the guard; a cellar already in order is left untouched (and clean).
void IOCellarSort(const QString &directions, const TSortFields &fields);

// The record access order: the order in which the cellar search visits the rows, set sorted for reports and
// rules without moving a line. After a reset position i holds row i; a blocked reset leaves it as it is.
void IOCellarAccessSETSortOrder(const QString &cellarName, const QString &directions, const TSortFields &fields);
void IOCellarAccessResetSortOrder();
void IOCellarBlockResetSortOrder();
void IOCellarUnblockResetSortOrder();
bool IOCellarAccessIsSorted();
// The row at a position of the access order, and the position that holds a row.
int IOCellarAccessRowAt(int position);
int IOCellarAccessPositionOfRow(int row);

// The rows of a sort order (the row that goes to position n at n - 1), or none when the order is not a
// reordering of the rows 1 to count: then the sort moves no line.
std::vector<int> IOCellarSortOrderRows(const QStringList &order, int count);
