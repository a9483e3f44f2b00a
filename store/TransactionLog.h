#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

// The transaction log of a cellar, "<cellar>.log" beside it: one CSV line per change of a record's stock,
// value or identity. One cellar's log is held in memory at a time; the latest change waits as the pending
// entry until the next change starts, the undo is given up or the log is committed, and only then
// becomes lines. (The run trace is foundation/Logger; nothing here writes to it but trace lines.)

inline constexpr const char *kLogFirstLine = "Cellar Log,2021";

// The log file of a cellar (empty: the open cellar); empty when there is no cellar.
QString LogFilename(const QString &cellarName);
QString LogColumnHeader();

// The pending entry: the record before the change (any earlier pending entry becomes lines first), then
// the record after it with the date of the change; an empty date leaves nothing pending.
void LogSetBeforeRecord(const TCellar &record);
void LogSetAfterRecord(const QString &cellarName, const TCellar &record, const QString &dateText);
void LogDropPending();
bool LogHasPending();
// One line for an add or a change of the same wine, two for a change of the wine's identity.
void LogWritePendingLines();
// Appends the line of one change (the after record with its adjust) to the cellar's log.
void LogWriteLine(const QString &cellarName, const TCellar &after, const TCellar &before, const QString &dateText,
                  int adjust);
// The record of the bottles that changed: after's wine with the stock difference and, as its bottles,
// before's bottles that after lacks, then after's bottles that before lacks.
TCellar LogBottleChanges(const TCellar &after, const TCellar &before);

// Pending entry into lines, lines into the file, and the log forgotten (the next access reloads it).
void LogCommit();
void LogOpenLogfile(const QString &cellarName);
// Writes the log file when lines were added; false when the write failed (the lines then stay held).
bool LogFlushDirtyLogfile();
void LogCreateLogfile(const QString &cellarName);
void LogDeleteLogfile(const QString &cellarName);

// Lines of the cellar's log; item 0 is the column header. A missing or empty line reads as "EOF".
void LogAddLine(const QString &cellarName, const QString &line);
QString LogGetLine(const QString &cellarName, int index);
QString LogReadNextLine(const QString &cellarName);
void LogReadRecord(const QString &cellarName, TCellar &record, int index);
int LogLastLineIndex(const QString &cellarName);
TCellar LogLineToRecord(const QString &line);

// Drops the lines older than the "Months of Transactions" setting allows (when a cellar is opened).
void LogTrimLogfile(const QString &cellarName);
// Rewrites a log of the old layout (first line "Cellar Log" alone, or with a year of 2005 or less).
void LogConvertOldLogfile(const QString &cellarName);

// The lines of the log held in memory (item 0 the column header).
QStringList LogHeldLines();
// A log is held: its lines were read and not yet committed (a commit whose write failed keeps them).
bool LogIsHeld();
