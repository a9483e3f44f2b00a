/*
 * Derives display names, file names and folders from a cellar path, and uses them to delete a
 * cellar's files and to make backup copies. An empty name falls back to the active cellar at each
 * step, so the helpers can call one another without checking first. Removing the last record works
 * instead on the open cellar's lines in memory and only marks them as changed.
 */
#include "store/IOCellarFiles.h"

#include "foundation/Confirm.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/StrCase.h"
#include "foundation/Util.h"
#include "platform/AtomicFile.h"
#include "store/IOCellar.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarOpen.h"
#include "store/TransactionLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void IOCellarDeleteCellarFiles(const QString &cellarPath)
{
    if (cellarPath.isEmpty()) return;
    // A log of an older build may be spelt in other letter case: only its own routine finds it.
    for (const QString &path : {cellarPath, LogFilename(cellarPath), IOCellarLockFileName(cellarPath)})
        if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
}

QString IOCellarDisplayName(const QString &name)
{
    const QString path = name.isEmpty() ? IniProgram().ActiveCellar : name;
    QString display = StrProperCase(QFileInfo(path).fileName());
    display.remove(QLatin1String(".clr"), Qt::CaseInsensitive);
    return display;
}

QString IOCellarCellarFileName(const QString &name)
{
    const QString display = IOCellarDisplayName(name);
    return display.isEmpty() ? QString() : display + QStringLiteral(".clr");
}

QString IOCellarFolderOf(const QString &name)
{
    QString path = name;
    if (path.isEmpty()) path = IniProgram().ActiveCellar;
    if (path.isEmpty()) {
        QString folder = UtilFolders().DataDir;
        if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
        return folder;
    }
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : path.left(cut);
}

QString IOCellarBackupCopy(const QString &fileName)
{
    if (!QFile::exists(fileName)) return QString();
    // The text after the last "/" is dropped: "/data/bak/" gives "/data/bak". A setting without
    // any "/" gives an empty folder, and the active cellar's folder takes its place.
    QString folder = IOCellarFolderOf(IniCellar().BackupDirectory);
    if (folder.isEmpty()) folder = IOCellarFolderOf(QString());
    UtilForceFolder(folder);
    // The extension keeps its case: a log's copy ends in ".log" like the log itself.
    const QFileInfo info(fileName);
    QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    if (extension.compare(QLatin1String(".clr"), Qt::CaseInsensitive) == 0) extension.clear();
    // The base name goes through without its suffix and the suffix is added afterwards, so
    // proper-casing never touches it.
    const QString display = IOCellarDisplayName(info.path() + QLatin1Char('/') + info.completeBaseName()) + extension;
    return IOCellarCopyFile(fileName, folder + QStringLiteral("/Backup of ") + display, false);
}

int IOCellarRemoveLastRecord(const QString &fileName, TCellar &record)
{
    // The pending record goes back first, so the count and the line read below include its edits.
    // The record is read before its line is removed; an empty cellar loses nothing and is not
    // marked dirty.
    IOCellarFlushPendingRecord();
    const int count = IOCellarRecordCount(fileName, record);
    IOCellarReadRecord(fileName, record, count);
    if (count > 0) {
        IOCellarSettleDropdownLists();
        IOCellarCellarLines().removeLast();
        IOCellarSetDirty();
    }
    return IOCellarRecordCount(fileName, record);
}
