#pragma once

#include "foundation/CellarRecord.h"
#include "store/TListRecord.h"

#include <QString>

// Adding and deleting whole records of the open cellar, with their log entries, wine-log notes and undo.

// Stock-note kinds of the wine log.
enum TStockNoteKind { kNoteBottlesAdded = 1, kNoteBottleTakenOut = 2, kNoteRecordModified = 3 };

// Sets the wine log to the log text (unless it is "*"), ends it with CR LF and appends the stock note.
void IOCellarAppendStockNote(const QString &cellarName, TCellar &record, int kind, int stock, const QString &dateText,
                             const QString &logText, double value);

// Cuts each notes field to 10,000 characters and says so once.
void IOCellarLimitNotesSize(const QString &cellarName, TCellar &record);

// Joins two notes texts: one containing the other (without regard to case) gives the longer, else both
// with today's date between them.
QString IOCellarMergeNotes(const TCellar &record, const QString &first, const QString &second);

// Appends the record as a new row and returns it; -1 when the cellar cannot be opened or is full (the
// full cellar is reported and nothing changes). "*" as winery details leaves the winery details alone.
int IOCellarAddRecord(const QString &cellarName, TCellar &record, const QString &wineryDetails, const QString &logText);

// Deletes the row when it still holds the wine of the record (names and vintage), then numbers the
// records 1..n again.
void IOCellarDeleteRecord(const QString &cellarName, const TCellar &record, int row, bool redisplay);

// Replaces the row with the changed record: the stored record takes the changed wine and cellar data, the
// dates of a stock change and a stock note (one bottle taken out, else modified). Nothing is written when
// the expected record's names (when it has any) no longer match the row. The caller's record becomes the
// record written.
void IOCellarModifyRecord(const QString &cellarName, TCellar &record, int row, const TCellar &expected,
                          const QString &wineryDetails, const QString &logText, bool removeDetails);

// Merges the source record of the same wine into the target: notes joined, stocks added, the source's
// bottles first and the target's after them, the source's picture when the target has none.
void IOCellarMergeRecordInto(const QString &cellarName, TCellar &target, const TCellar &source);

// Removes every record without stock, after a backup of the cellar ("Backup of <name>.csv"), leaving the
// others sorted by stock, fullest first. Does nothing unless a removal scope is alive: records without stock
// are kept at every other time.
void IOCellarDeleteEmptyRecords();
class TIOCellarZeroStockRemoval
{
public:
    TIOCellarZeroStockRemoval();
    ~TIOCellarZeroStockRemoval();
    TIOCellarZeroStockRemoval(const TIOCellarZeroStockRemoval &) = delete;
    TIOCellarZeroStockRemoval &operator=(const TIOCellarZeroStockRemoval &) = delete;
};

// The next (previous) record after (before) the row that has stock and passes the filter: the row and the
// record buffer move to it. Without one the row stays (at least 1, at most the count; at least 0 going back)
// and its record is read again.
void IOCellarNextMatchingRecord(const QString &cellarName, TCellar &record, int &row, const TWineFilter &filter);
void IOCellarPrevMatchingRecord(const QString &cellarName, TCellar &record, int &row, const TWineFilter &filter);
