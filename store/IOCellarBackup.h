#pragma once

#include <QString>

// Backups of the open cellar, in the cellar file layout with the transaction log inside: the local copy
// in Temp written while the user works, the single or daily backup made from it at close, and the
// backup of the changed cellar written at close.

inline constexpr const char *kBackupKindLocalCopy = "Local_Copy";
inline constexpr const char *kBackupKindSingle = "Backup";
inline constexpr const char *kBackupJoiner = " of ";
inline constexpr const char *kBackupJoinerChanged = " of Changed ";

// "Backup " + today's date ("Backup 05 Mar 2021"): the kind of the daily backups.
QString IOCellarBackupDailyKind();

// The backup folder, without trailing "/", created when missing: the "Backup Directory" setting (one
// holding a backslash is replaced by the default backups folder for good), else the active cellar's
// folder, else the default backups folder.
QString IOCellarBackupFolder();

// folder + "/" + kind + joiner + display name + ".csv"; the local copy always goes to Temp. An empty
// file name means the active cellar.
QString IOCellarBackupFileName(const QString &fileName, const QString &kind, const QString &joiner);

// Writes a backup of the open cellar under that name, replacing an older file. False when no cellar is
// open or the write failed (the writer has reported it).
bool IOCellarBackupToCsv(const QString &fileName, const QString &kind, const QString &joiner);

// The backups made when the cellar is closed. Returns true when the "Backups" list of the open cellar
// changed (the cellar has to be written again to keep it).
bool IOCellarMakeBackups();

// Whether a path names a daily backup of the display name (plain or " of Changed ") directly inside the
// folder: only such files are ever deleted by the rotation, whatever a cellar file lists.
bool IOCellarIsDailyBackupOf(const QString &path, const QString &folder, const QString &displayName);
