#include "store/IOCellarFiles.h"

#include "foundation/Confirm.h"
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

QString IOCellarCopyFile(const QString &source, const QString &target, bool report)
{
    const bool isArchive = source.contains(QLatin1String(".zip"), Qt::CaseInsensitive);
    // Archive copies report every step to the user.
    const auto stepReport = [isArchive](const QString &text) {
        if (isArchive) ConfirmMsgText(text);
    };
    const QFileInfo targetInfo(target);
    QString folder = targetInfo.path();
    if (!QFileInfo(folder).isDir()) {
        folder = target.contains(QLatin1String(".csv"), Qt::CaseInsensitive) ? UtilFolders().BackupDir
                                                                             : UtilFolders().DataDir;
        UtilForceFolder(folder);
    }
    QString work = folder + QStringLiteral("/Prewrite ") + targetInfo.fileName();
    work.replace(QLatin1String("//"), QLatin1String("/"));
    if (work.compare(source, Qt::CaseInsensitive) == 0) {
        work = folder + QStringLiteral("/Pre write ") + targetInfo.fileName();
        work.replace(QLatin1String("//"), QLatin1String("/"));
    }

    // Nothing is deleted for a copy that cannot happen.
    if (!QFile::exists(source)) {
        if (report || isArchive) {
            LogTraceMarked(QStringLiteral("  IOCellarCopyFile from ") + source + QStringLiteral(" to ") + target);
            ConfirmMsgText(QStringLiteral("Cannot read ") + source);
        }
        return QString();
    }
    if (QFile::exists(work)) {
        QFile::remove(work);
        if (QFile::exists(work)) ConfirmMsgText(QStringLiteral("Cannot delete ") + work);
    }
    if (!UtilFileCopy(source, work)) {
        stepReport(source + QStringLiteral(" NOT copied to ") + work);
        QFile::remove(work);
        return QString();
    }
    stepReport(source + QStringLiteral(" copied to ") + work);
    if (QFile::exists(source)) stepReport(source + QStringLiteral(" exists"));
    stepReport(QStringLiteral("About to rename ") + work + QStringLiteral(" to ") + target);
    // The rename replaces the target in one step: it is never missing or half-written.
    if (!platform::ReplaceFile(work, target)) {
        stepReport(work + QStringLiteral(" still exists after rename"));
        QFile::remove(work);
    } else {
        stepReport(QStringLiteral("Renamed to ") + target);
    }
    return QFile::exists(target) ? target : QString();
}

void IOCellarDeleteCellarFiles(const QString &cellarPath)
{
    if (cellarPath.isEmpty()) return;
    // The log is named from the proper-cased name: only its own routine finds it.
    for (const QString &path : {cellarPath, LogFilename(cellarPath), IOCellarLockFileName(cellarPath)})
        if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
}

QString IOCellarDisplayName(const QString &name)
{
    const QString path = name.isEmpty() ? IniProgram.ActiveCellar : name;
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
    if (path.isEmpty()) path = IniProgram.ActiveCellar;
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
    QString folder = IOCellarFolderOf(IniCellar.BackupDirectory);
    if (folder.isEmpty()) folder = IOCellarFolderOf(QString());
    UtilForceFolder(folder);
    // The extension keeps its case: a log's copy ends in ".log" like the log itself.
    const QFileInfo info(fileName);
    QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    if (extension.compare(QLatin1String(".clr"), Qt::CaseInsensitive) == 0) extension.clear();
    const QString display = IOCellarDisplayName(info.path() + QLatin1Char('/') + info.completeBaseName()) + extension;
    return IOCellarCopyFile(fileName, folder + QStringLiteral("/Backup of ") + display, false);
}

int IOCellarRemoveLastRecord(const QString &fileName, TCellar &record)
{
    IOCellarFlushPendingRecord();
    const int count = IOCellarRecordCount(fileName, record);
    IOCellarReadRecord(fileName, record, count);
    if (count > 0) {
        IOCellarCellarLines().removeLast();
        IOCellarSetDirty();
    }
    return IOCellarRecordCount(fileName, record);
}
