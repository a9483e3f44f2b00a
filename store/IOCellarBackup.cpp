#include "store/IOCellarBackup.h"

#include "foundation/Confirm.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarInternal.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/resource.h>

namespace
{

// The writer gives way to the window on a busy processor (and, through it, on a busy disk).
constexpr int kBackupWriterNicer = 10;

struct TBackupJob {
    QStringList paths;
    TIOCellarBackupWork work;
};

void backupWriterRun(TBackupJob &job, QList<TIOCellarBackupMessage> &told)
{
    try {
        job.work(told);
    } catch (const std::exception &e) {
        LogTrace(QStringLiteral("Backup writer: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        LogTrace(QStringLiteral("Backup writer: failed"));
    }
}

// One thread for every write handed over, taking them in turn; the user-interface thread that waits for
// them takes over those not started, so a wait never depends on how much processor the thread is given.
class TBackupWriterThread
{
public:
    void hand(TBackupJob job)
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!started_) {
            started_ = true;
            std::thread([this] { loop(); }).detach();
            // A program that ends without the store's end still writes what it handed over.
            std::atexit([] { backupWriter().finish(true); });
        }
        jobs_.push_back(std::move(job));
        wake_.notify_one();
    }

    // Waits for the work running on the thread, then runs the rest here (or drops it, for a reset).
    void finish(bool runRest)
    {
        std::deque<TBackupJob> rest;
        {
            std::unique_lock<std::mutex> guard(lock_);
            rest.swap(jobs_);
            done_.wait(guard, [this] { return !running_; });
            if (!runRest) told_.clear();
        }
        if (!runRest) return;
        for (TBackupJob &job : rest) {
            QList<TIOCellarBackupMessage> told;
            backupWriterRun(job, told);
            std::lock_guard<std::mutex> guard(lock_);
            told_ += told;
        }
    }

    bool pending(const QString *path)
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (path == nullptr) return running_ || !jobs_.empty();
        if (running_ && runningPaths_.contains(*path)) return true;
        for (const TBackupJob &job : jobs_)
            if (job.paths.contains(*path)) return true;
        return false;
    }

    QList<TIOCellarBackupMessage> takeMessages()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return std::exchange(told_, {});
    }

    static TBackupWriterThread &backupWriter()
    {
        // Never destroyed: its thread waits for work as long as the process runs.
        static auto *writer = new TBackupWriterThread;
        return *writer;
    }

private:
    void loop()
    {
        // On Linux the niceness is the calling thread's own.
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, 0);
        if (errno == 0) ::setpriority(PRIO_PROCESS, 0, std::min(19, nice + kBackupWriterNicer));
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            wake_.wait(guard, [this] { return !jobs_.empty(); });
            TBackupJob job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = true;
            runningPaths_ = job.paths;
            guard.unlock();
            QList<TIOCellarBackupMessage> told;
            backupWriterRun(job, told);
            job = TBackupJob();
            guard.lock();
            told_ += told;
            running_ = false;
            runningPaths_.clear();
            done_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<TBackupJob> jobs_;
    QStringList runningPaths_;
    bool running_ = false;
    bool started_ = false;
    QList<TIOCellarBackupMessage> told_;
};

TBackupWriterThread &backupWriter()
{
    return TBackupWriterThread::backupWriter();
}

struct TBackupBehindState {
    int depth = 0;
};

TBackupBehindState &BackupBehindState()
{
    static platform::TModuleState<TBackupBehindState> state("IOCellarBackupBehind");
    return state.get();
}

// Registered as the program starts, ahead of every module's state: a reset first lets the running write
// end and drops those not started, so that no write still traces while the modules are put back.
[[maybe_unused]] const bool backupWriterResetRegistered = [] {
    platform::RegisterModuleReset("IOCellarBackupWriter", [] { backupWriter().finish(false); });
    return true;
}();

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

// The backup made now and handed to the writer: the same file, written later from what the cellar holds now.
bool backupToCsvBehind(const QString &name)
{
    TCellarFile file;
    bool made = true;
    try {
        file = IOCellarBackupFileOfOpenCellar(name);
    } catch (const std::exception &) {
        made = false;
    }
    const QString tempDir = UtilFolders().TempDir;
    IOCellarBackupWriteBehind(
        {name}, [name, file = std::move(file), made, tempDir](QList<TIOCellarBackupMessage> &told) {
            const QString exception = QStringLiteral("Exception occurred when attempting to save to ") + name;
            FileDeleteIfExists(name);
            if (!made) {
                told.append({kErrorCannotCreate, exception});
                return;
            }
            try {
                QString why;
                const auto tell = [&told](const QString &text) { told.append({0, text}); };
                if (!IOCellarWriteCellarFileTelling(name, file, tempDir, why, tell))
                    told.append({kErrorCannotCreate, QStringLiteral("Unable to create ") + name +
                                                         (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why)});
            } catch (const std::exception &) {
                told.append({kErrorCannotCreate, exception});
            }
        });
    return true;
}

// The daily or single backup made from the local copy; with daily set the single backup goes.
void backupFromLocalCopy(const QString &localCopy, const QString &target, bool daily, const QString &single)
{
    const auto copy = [localCopy, target, daily, single](const TFileTell &tell) {
        LogTrace(QStringLiteral("1. IOCellarCopyfile ") + localCopy + QStringLiteral(" to ") + target);
        IOCellarCopyFileTelling(localCopy, target, true, tell);
        LogTrace(QStringLiteral("2. del old copy"));
        if (daily) FileDeleteIfExists(single);
        LogTrace(QStringLiteral("3. done copyfile"));
    };
    if (!IOCellarBackupsBehind()) {
        copy([](const QString &text) { ConfirmMsgText(text); });
        return;
    }
    IOCellarBackupWriteBehind({localCopy, target, single}, [copy](QList<TIOCellarBackupMessage> &told) {
        copy([&told](const QString &text) { told.append({0, text}); });
    });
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
    if (IOCellarBackupsBehind()) return backupToCsvBehind(name);
    // One written behind may still be on its way to this file.
    IOCellarWaitForBackups();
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
    // The local copy and the backups the rotation deletes are judged as they are on disk.
    IOCellarWaitForBackups();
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
        backupFromLocalCopy(localCopy, target, daily, single);
    }
    if (IniCellar().AutomaticallyBackupCellarOnClose == QLatin1String("Y"))
        IOCellarBackupToCsv(QString(), IOCellarBackupDailyKind(), QLatin1String(kBackupJoinerChanged));
    return listChanged;
}

TIOCellarBackupsBehind::TIOCellarBackupsBehind()
{
    ++BackupBehindState().depth;
}

TIOCellarBackupsBehind::~TIOCellarBackupsBehind()
{
    --BackupBehindState().depth;
}

bool IOCellarBackupsBehind()
{
    return BackupBehindState().depth > 0;
}

void IOCellarBackupWriteBehind(const QStringList &paths, TIOCellarBackupWork work)
{
    backupWriter().hand(TBackupJob{paths, std::move(work)});
}

void IOCellarWaitForBackups()
{
    backupWriter().finish(true);
    IOCellarShowBackupMessages();
}

void IOCellarWaitForBackupOf(const QString &path)
{
    if (backupWriter().pending(&path)) IOCellarWaitForBackups();
}

bool IOCellarBackupsPending()
{
    return backupWriter().pending(nullptr);
}

void IOCellarShowBackupMessages()
{
    for (const TIOCellarBackupMessage &message : backupWriter().takeMessages()) {
        if (message.code != 0)
            ErrorShowMessage(message.code, message.text);
        else
            ConfirmMsgText(message.text);
    }
}
