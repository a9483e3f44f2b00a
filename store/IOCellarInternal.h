#pragma once

#include "store/IOCellar.h"
#include "store/IOCellarLineCodec.h"

#include <QString>
#include <QStringList>

// The open cellar's lines, sections and flags as the store's own modules change them (open, save,
// codec, clipboard, import). No module outside store/ includes this header: they change records through
// the record API of IOCellar.h, which keeps the dirty flag, the log and undo.

TCellarLines &IOCellarCellarLines();
TCellarLines &IOCellarClipboardLines();
TCellarSections &IOCellarSections();

void IOCellarSetFileName(const QString &fileName);
void IOCellarSetOpen(bool open);
void IOCellarSetRead(bool read);
void IOCellarSetClipboardChanged(bool changed);

// Only a written file or a closed cellar clears the flag. Marking is suspended while lines are parsed (a
// repair made by reading is no change).
void IOCellarClearDirty();
void IOCellarSuspendDirtyMarking(bool suspend);

// What the open found: the stored passwords, what the user typed for the read-only one, and a read-only
// decision of its own (web lock, refused password).
void IOCellarSetCellarPasswords(const QString &readOnly, const QString &access);
void IOCellarSetEnteredCellarPassword(const QString &typed);
void IOCellarSetForcedReadOnly(bool readOnly);
void IOCellarSetBeyondRecordIds(bool beyond);

// Forgets a pending write without storing it (closing the cellar).
void IOCellarDropPendingRecord();

// A row's stored line (a pending write flushed first), and that line put back as it was: the undo of a
// change restores the record byte for byte, its dates and its own log included. Both do nothing while the
// clipboard is selected; the restore refuses a row that holds no record.
QString IOCellarStoredRecordLine(int row);
bool IOCellarRestoreRecordLine(int row, const QString &line);

// IOCellarReadRecord restricted to the columns the table keeps, the others left blank; the table holds at
// least IOCellarFigureFields(), the columns the read's own checks look at (a value out of range still takes the
// whole record and is cleared in it).
bool IOCellarReadRecordColumns(const QString &cellarName, TCellar &record, int row, TColumnTable columns);
std::span<const TFieldNumber> IOCellarFigureFields();
