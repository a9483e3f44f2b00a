#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
// open or the write failed (the writer has reported it). Behind (see below) it is handed to the writer:
// true, and a failure is told once the writer is done.
bool IOCellarBackupToCsv(const QString &fileName, const QString &kind, const QString &joiner);

// The backups made when the cellar is closed. Returns true when the "Backups" list of the open cellar
// changed (the cellar has to be written again to keep it). Behind, the copy and the backup of the changed
// cellar are handed to the writer.
bool IOCellarMakeBackups();

// Whether a path names a daily backup of the display name (plain or " of Changed ") directly inside the
// folder: only such files are ever deleted by the rotation, whatever a cellar file lists.
bool IOCellarIsDailyBackupOf(const QString &path, const QString &folder, const QString &displayName);

// Backups written behind the window. While a TIOCellarBackupsBehind scope is alive (the window opening a
// cellar), the backups of the cellar closed for it and the local copy of the one opened are made from what
// the open cellar holds at that moment and handed to a writer thread, which writes them one after the
// other in the order they were handed over, so the window shows the cellar meanwhile. The files and their
// bytes are those the same backups written at once would give. Whoever next reads or writes one of those
// files waits for it, and so does the program's end.

// A message a write could not give on its own thread, shown on the user-interface thread: an error with
// its code (ErrorShowMessage), or with code 0 an information (ConfirmMsgText).
struct TIOCellarBackupMessage {
    int code = 0;
    QString text;
};
using TIOCellarBackupWork = std::function<void(QList<TIOCellarBackupMessage> &told)>;

class TIOCellarBackupsBehind
{
public:
    TIOCellarBackupsBehind();
    ~TIOCellarBackupsBehind();
    TIOCellarBackupsBehind(const TIOCellarBackupsBehind &) = delete;
    TIOCellarBackupsBehind &operator=(const TIOCellarBackupsBehind &) = delete;
};

// Whether backups are handed to the writer now (a TIOCellarBackupsBehind scope is alive).
bool IOCellarBackupsBehind();

// Hands work to the writer thread. `paths` are the files it reads, writes or deletes; the work touches
// nothing of the program's state but what it was given, and puts what the user must be told into `told`.
void IOCellarBackupWriteBehind(const QStringList &paths, TIOCellarBackupWork work);

// Waits until every work handed over is done (what has not started yet runs on this thread, in its
// order), then shows what could not be written.
void IOCellarWaitForBackups();
// The same, only when a work not yet done touches that file.
void IOCellarWaitForBackupOf(const QString &path);
bool IOCellarBackupsPending();
// Shows the messages of the writes done so far (the store's one-second tick looks for them).
void IOCellarShowBackupMessages();
