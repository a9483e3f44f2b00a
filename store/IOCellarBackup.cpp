#include "store/IOCellarBackup.h"

#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "store/IOCellar.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarInternal.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace
{

const QString kDefaultDaily = QStringLiteral("Y,5");

QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The canonical form of a folder; empty when it does not exist.
QString canonicalFolder(const QString &folder)
{
    return QFileInfo(folder).canonicalFilePath();
}

// "Backup New File Daily" completed as the setting keeps it from now on: flag and count.
void dailySetting(bool &daily, int &count)
{
    QString &setting = IniCellar().BackupNewFileDaily;
    if (setting.isEmpty()) setting = kDefaultDaily;
    if (setting.size() == 1) setting += QStringLiteral(",5");
    daily = StrCSVItem(0, setting) == QLatin1String("Y");
    count = StrToIntSafe(StrCSVItem(1, setting));
}

// Drops the oldest daily backups until fewer than count remain listed. A listed name is deleted only
// when it is one of this cellar's daily backups in the backup folder: the list comes from a file.
void rotateDailyBackups(QStringList &backups, int count, const QString &folder, const QString &display)
{
    while (!backups.isEmpty() && backups.size() >= count) {
        const QString oldest = backups.takeFirst();
        if (!IOCellarIsDailyBackupOf(oldest, folder, display)) {
            LogTrace(QStringLiteral("  Backup list entry left alone: ") + oldest);
            continue;
        }
        const QFileInfo info(oldest);
        const QString name = info.fileName();
        const qsizetype joinerAt = name.indexOf(QLatin1String(kBackupJoiner), 0, Qt::CaseInsensitive);
        const QString changed = info.path() + QLatin1Char('/') + name.left(joinerAt) +
                                QLatin1String(kBackupJoinerChanged) + display + QStringLiteral(".csv");
        FileDeleteIfExists(oldest);
        FileDeleteIfExists(changed);
    }
}

} // namespace

QString IOCellarBackupDailyKind()
{
    return QLatin1String(kBackupKindSingle) + QLatin1Char(' ') + StrDate(platform::Today());
}

QString IOCellarBackupFolder()
{
    QString &setting = IniCellar().BackupDirectory;
    if (setting.contains(QLatin1Char('\\'))) setting = UtilFolders().BackupDir;
    QString folder = setting;
    if (folder.isEmpty() && !IniProgram().ActiveCellar.isEmpty()) folder = IOCellarFolderOf(IniProgram().ActiveCellar);
    if (folder.isEmpty()) folder = UtilFolders().BackupDir;
    folder = withoutTrailingSlash(folder);
    UtilForceFolder(folder);
    return folder;
}

QString IOCellarBackupFileName(const QString &fileName, const QString &kind, const QString &joiner)
{
    QString folder;
    if (kind == QLatin1String(kBackupKindLocalCopy)) {
        folder = withoutTrailingSlash(UtilFolders().TempDir);
        UtilForceFolder(folder);
    } else {
        folder = IOCellarBackupFolder();
    }
    return folder + QLatin1Char('/') + kind + joiner + IOCellarDisplayName(fileName) + QStringLiteral(".csv");
}

bool IOCellarBackupToCsv(const QString &fileName, const QString &kind, const QString &joiner)
{
    if (!IOCellarIsOpen() || IOCellarCellarFileName(fileName).isEmpty()) return false;
    const QString name = IOCellarBackupFileName(fileName, kind, joiner);
    FileDeleteIfExists(name);
    return IOCellarSaveCellarFile(name, true);
}

bool IOCellarIsDailyBackupOf(const QString &path, const QString &folder, const QString &displayName)
{
    static const QRegularExpression pattern(QStringLiteral("^Backup (\\d\\d [A-Z][a-z][a-z] \\d\\d\\d\\d) of "
                                                           "(?:Changed )?(.+)\\.csv$"));
    const QFileInfo info(path);
    const QRegularExpressionMatch match = pattern.match(info.fileName());
    if (!match.hasMatch() || match.captured(2).compare(displayName, Qt::CaseInsensitive) != 0) return false;
    if (!QLocale::c().toDate(match.captured(1), QStringLiteral("dd MMM yyyy")).isValid()) return false;
    const QString inFolder = canonicalFolder(info.path());
    return !inFolder.isEmpty() && inFolder == canonicalFolder(folder);
}

bool IOCellarMakeBackups()
{
    const QString localCopy =
        IOCellarBackupFileName(QString(), QLatin1String(kBackupKindLocalCopy), QLatin1String(kBackupJoiner));
    if (!QFile::exists(localCopy)) return false;
    bool listChanged = false;
    if (IniCellar().AutomaticallyBackupCellar != QLatin1String("Y")) {
        FileDeleteIfExists(localCopy);
    } else {
        bool daily = false;
        int count = 0;
        dailySetting(daily, count);
        const QString single =
            IOCellarBackupFileName(QString(), QLatin1String(kBackupKindSingle), QLatin1String(kBackupJoiner));
        QString target = single;
        if (daily) {
            target = IOCellarBackupFileName(QString(), IOCellarBackupDailyKind(), QLatin1String(kBackupJoiner));
            QStringList &backups = IOCellarSections().Backups;
            if (!backups.contains(target) && count > 0) {
                rotateDailyBackups(backups, count, IOCellarBackupFolder(), IOCellarDisplayName(QString()));
                backups.append(target);
                listChanged = true;
            }
        }
        LogTrace(QStringLiteral("1. IOCellarCopyfile ") + localCopy + QStringLiteral(" to ") + target);
        IOCellarCopyFile(localCopy, target, true);
        LogTrace(QStringLiteral("2. del old copy"));
        if (daily) FileDeleteIfExists(single);
        LogTrace(QStringLiteral("3. done copyfile"));
    }
    if (IniCellar().AutomaticallyBackupCellarOnClose == QLatin1String("Y"))
        IOCellarBackupToCsv(QString(), IOCellarBackupDailyKind(), QLatin1String(kBackupJoinerChanged));
    return listChanged;
}
