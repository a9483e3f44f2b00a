/*
 * Keeps the user's extra winery texts in one list for the run, each line holding a key of country
 * and winery followed by the details. Merging brings in lines from the shared file, look-ups find
 * a line by its key, and every edit ends in the backup routine, which writes the list out when it
 * has changed. The changed and readOnly marks steer that routine: nothing is written without a
 * change, nor after the shared file could not be read. A merge should therefore come before the
 * first edit.
 */
#include "store/IOCellarWinery.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefText.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFiles.h"

#include <QFile>
#include <QSet>

namespace
{

// The marks describe the list as a whole, not single lines; changed is cleared after a save or by
// the setter below.
struct TWineryState {
    QStringList details;
    bool changed = false;
    bool readOnly = false;
};

TWineryState &WineryState()
{
    static platform::TModuleState<TWineryState> state("IOCellarWinery");
    return state.get();
}

// The key of a line as the look-up compares it: decoded, a to z without case.
QString lineKey(const QString &line)
{
    return platform::UpperAscii(StrCSVItem(0, line));
}

// A lone line break counts as no details, as well as an empty text.
bool isEmptyDetails(const QString &line)
{
    const QString details = StrCSVItem(1, line);
    return details.isEmpty() || details == QLatin1String("\r\n");
}

} // namespace

QString IOCellarWineryKey(const TCellar &record)
{
    const QString &winery = record.WineData.Text.sWinery;
    // An empty key makes the look-up answer -1 and the setter do nothing, so a record without a
    // winery never gets a line.
    if (winery.isEmpty()) return QString();
    return InitCountryCodeCheck(record.WineData.Text.sRegion) + QLatin1Char(' ') + winery;
}

int IOCellarWineryIndex(const QString &key)
{
    if (key.isEmpty()) return -1;
    const int index = StrListIndexOfCSVKey(key, WineryState().details);
    if (index >= 0) return index;
    // The second search is made only if decoding alters the key; otherwise it would repeat the
    // first.
    const QString decoded = StrDecodeIfAny(key);
    return decoded == key ? -1 : StrListIndexOfCSVKey(decoded, WineryState().details);
}

// The cellar name is ignored because the list does not belong to one cellar.
QString IOCellarGetWineryDetails(const QString &, const TCellar &record)
{
    const int index = IOCellarWineryIndex(IOCellarWineryKey(record));
    return index < 0 ? QString() : StrCSVItem(1, WineryState().details.at(index));
}

// An unknown key with blank text adds nothing. A known key has its line replaced, and the list is
// marked changed even when the text is the same.
void IOCellarSetWineryDetails(const QString &, const TCellar &record, const QString &text, bool removeWhenEmpty)
{
    const QString key = IOCellarWineryKey(record);
    if (key.isEmpty()) return;
    TWineryState &s = WineryState();
    const QString line = StrListToCSV({key, text});
    const bool empty = platform::Trim(text).isEmpty();
    const int index = IOCellarWineryIndex(key);
    if (index < 0) {
        if (!empty) {
            s.details.append(line);
            s.changed = true;
        }
    } else {
        s.details[index] = line;
        s.changed = true;
        if (empty && removeWhenEmpty) s.details.removeAt(index);
    }
    // Called in every case; it returns before touching a file when nothing has changed.
    IOCellarBackupWineries();
}

// Only adds: a line already in the list wins over the file's line with the same key. The list is
// not marked changed, since the added lines are in the shared file already.
void IOCellarMergeWineriesCsv()
{
    TWineryState &s = WineryState();
    const QString shared = IOCellarWineriesFileName();
    MainUpdateStatus(QStringLiteral("Please wait... Reading Winery Information"));
    LogTrace(QStringLiteral("Reading Winery.csv - OldCount=") + QString::number(s.details.size()) + QLatin1Char(':') +
             shared);
    s.readOnly = false;
    // A missing file is no error: the details stay editable and the next save creates it.
    if (QFile::exists(shared)) {
        QString heading;
        QStringList loaded;
        // From here the mark stops IOCellarBackupWineries from writing, so a file that could not
        // be read is not replaced by a list lacking its lines.
        if (!StrListLoadFromFile(shared, heading, loaded)) s.readOnly = true;
        IOCellarLinesFromFileForm(loaded);
        LogTrace(QStringLiteral("NewWinery - Count=") + QString::number(loaded.size()));
        QSet<QString> known;
        for (const QString &line : std::as_const(s.details))
            known.insert(lineKey(line));
        for (const QString &line : std::as_const(loaded)) {
            // Keys differing only in case are one key: with "FR Abc" listed, a file line "fr ABC"
            // is skipped. Adding each new key to the set also drops repeats within the file, the
            // first one winning.
            const QString key = lineKey(line);
            if (known.contains(key)) continue;
            known.insert(key);
            s.details.append(line);
        }
    }
    LogTrace(QStringLiteral("Read Winery.csv - NewCount=") + QString::number(s.details.size()));
    if (s.readOnly) {
        LogTrace(QStringLiteral("Winery.csv set to Read-Only"));
        ConfirmMsgText(QStringLiteral("Unable to read Winery datafile\r\n\r\n Restart The Zurodoz Cellar if you need "
                                      "to make changes in the \"Winery\" tab"));
    }
    MainUpdateStatus(QString());
}

// Saves in a fixed order: the present shared file goes to the backup folder, the list is written
// to the local copy, and that copy then goes over the shared file. Backing up later would preserve
// the new content instead of the old.
void IOCellarBackupWineries()
{
    TWineryState &s = WineryState();
    for (qsizetype i = 0; i + 1 < s.details.size();) {
        if (isEmptyDetails(s.details.at(i))) {
            // The index stays put after a removal, since the next entry has moved into this place.
            s.details.removeAt(i);
            s.changed = true;
        } else {
            ++i;
        }
    }
    // Tested after the empty entries are dropped, because dropping one is itself a change to save.
    // With a read-only list the changed mark remains set.
    if (!s.changed || s.readOnly) return;
    LogTrace(QStringLiteral("Backup Winery info"));
    // The user's backup folder is used if one is set, otherwise the program's own.
    const QString setting =
        IniCellar().BackupDirectory.isEmpty() ? UtilFolders().BackupDir : IniCellar().BackupDirectory;
    const QString folder = IOCellarFolderOf(setting);
    UtilForceFolder(folder);
    const QString shared = IOCellarWineriesFileName();
    if (QFile::exists(shared))
        IOCellarCopyFile(shared,
                         folder + QLatin1Char('/') + IOCellarBackupDailyKind() + QLatin1String(kBackupJoiner) +
                             QStringLiteral("Wineries.csv"),
                         false);
    LogTrace(QStringLiteral("Save local"));
    const QString local = IOCellarLocalWineryFileName();
    // An older local copy must never go over the shared file in place of the list.
    if (!Str8ListsSaveToFile(local, {{QLatin1String(kWineryFileHeading), &s.details}})) return;
    if (QFile::exists(local)) {
        LogTrace(QStringLiteral("Copy local to external wineries"));
        IOCellarCopyFile(local, shared, false);
    } else if (QFile::exists(shared)) {
        LogTrace(QStringLiteral("Copy external to local wineries"));
        IOCellarCopyFile(shared, local, false);
    }
    s.changed = false;
}

int IOCellarRefWineryTextIndex(const TCellar &record)
{
    return RefWineryILText(record.WineData.Wine.wIDWinery);
}

// Gives a reference to the live list, so later edits show through it; copy it to keep a fixed
// state.
const QStringList &IOCellarWineryDetailsList()
{
    return WineryState().details;
}
bool IOCellarWineryDetailsChanged()
{
    return WineryState().changed;
}
void IOCellarSetWineryDetailsChanged(bool changed)
{
    WineryState().changed = changed;
}

// Writes no file itself; the mark makes the next call of IOCellarBackupWineries do so, unless the
// details are read-only.
void IOCellarReplaceWineryDetails(const QStringList &lines)
{
    WineryState().details = lines;
    WineryState().changed = true;
}
bool IOCellarWineryDetailsReadOnly()
{
    return WineryState().readOnly;
}

QString IOCellarWineriesFileName()
{
    // The name is appended without a separator, so WineryDir has to end with one; the same holds
    // for TempDir below.
    return UtilFolders().WineryDir + QStringLiteral("Wineries.csv");
}
QString IOCellarLocalWineryFileName()
{
    return UtilFolders().TempDir + QStringLiteral("Local_Winery.csv");
}
