#pragma once

#include <QString>

// File services of the store that the rest of the program shares.

// Deletes a cellar file with its transaction log and lock file, when they exist.
void IOCellarDeleteCellarFiles(const QString &cellarPath);

// Names derived from a cellar file name; an empty name means the active cellar. The display name is the
// file name without folder, proper-cased, every ".clr" removed; the cellar file name adds one ".clr".
QString IOCellarDisplayName(const QString &name);
QString IOCellarCellarFileName(const QString &name);
// The folder of the name without trailing "/", empty for a name without one. For an empty name the
// active cellar's folder, or the default cellar folder when no cellar is active.
QString IOCellarFolderOf(const QString &name);

// Copies a file about to be rewritten to "Backup of " + its display name (other extensions than ".clr"
// kept) in the backup directory's folder. Returns the copy's name; empty when the file does not exist.
QString IOCellarBackupCopy(const QString &fileName);

struct TCellar;
// Removes the last record line of the open cellar (the pending record written back first); the record
// receives the removed record. Returns the new record count.
int IOCellarRemoveLastRecord(const QString &fileName, TCellar &record);
