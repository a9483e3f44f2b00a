/*
 * Runs the store's periodic work, its start and its end around one shared state. IOCellarInit
 * installs the store's queries and lists first, then puts the autosave setter into the
 * configuration's neighbour table, through which the countdown gets its value. From then on the
 * autosave tick spends two independent countdowns, one for saving and one for web synchronisation.
 * On the way out IOCellarCloseOnExit saves and closes the cellar, and IOCellarFinal drains what
 * the web queue still holds.
 */
#include "store/IOCellarTick.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarSort.h"
#include "store/TListCellar.h"
#include "web/WebCellar.h"

#include "foundation/Confirm.h"
#include "foundation/Ini.h"
#include "foundation/Main.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <memory>

namespace
{

constexpr int kProcAutosaveTick = 3110;

constexpr int kProcRecordTick = 3111;
// The tick acts when its decrement lands on 1, so 120 queues the first synchronisation on the
// 119th counted tick.
constexpr int kFirstSyncTicks = 120;
constexpr int kSyncTicks = 60;
// With the default step of 100 ms the sleeps add up to at most 90 seconds.
constexpr int kFinalDrainPasses = 900;

// The autosave countdown starts at 0, which means stopped: nothing is autosaved until the setter
// gives it a positive value.
struct TTickState {
    int autosaveCountdown = 0;
    int syncCountdown = kFirstSyncTicks;
    int finalDrainStepMs = 100;
    // Holds the terminate procedure's connection to the application's end; dropped with the state.
    std::unique_ptr<QObject> terminateContext;
    // The configuration's neighbours as installed at start, with the store's autosave slot filled.
    TIniNeighbours ini;
};

TTickState &TickState()
{
    static platform::TModuleState<TTickState> state("IOCellarTick");
    return state.get();
}

} // namespace

void IOCellarSetAutosaveCountdown(int ticks)
{
    TickState().autosaveCountdown = ticks;
}

int IOCellarAutosaveCountdown()
{
    return TickState().autosaveCountdown;
}

// A setting of "10" gives 600 and an empty one 300; a result of 0 leaves the autosave stopped once
// the tick stores it.
int IOCellarAutosaveTicks()
{
    const QString minutes = IniProgram().CellarAutosaveMinutes;
    return StrToIntSafe(minutes.isEmpty() ? QStringLiteral("5") : minutes) * 60;
}

void IOCellarAutosaveTick()
{
    // The bracket counts as one nesting level itself, so a depth of 1 below still means that no
    // other store procedure is running. The decrement stands last in that condition, so a blocked
    // tick doesn't use up the count.
    TIOCellarBracket bracket(kProcAutosaveTick);
    TTickState &s = TickState();
    // The save takes the guard itself, so the tick only looks whether a save or a sort holds it; the count
    // traced includes the tick's own entry.
    if (IOCellarIsSavingOrSorting()) {
        LogTrace(QStringLiteral("Main Save blocked - _InCellarSaveOrSortSemaphore=") +
                 QString::number(IOCellarSaveOrSortCount() + 1));
    } else if (IOCellarNestingDepth() <= 1 && s.autosaveCountdown > 0 && !ListCellarImportRunning() &&
               --s.autosaveCountdown == 1) {
        // Only "N" switches the save and the backup off; the countdown is restarted below in
        // either case.
        if (IniProgram().CellarAutosaveEnabled != QLatin1String("N")) {
            IOCellarSaveIfDirty(false);
            if (IniCellar().AutomaticallyBackupCellar == QLatin1String("Y")) {
                LogTraceAndFlush(QStringLiteral("> Autobackup"));
                IOCellarBackupToCsv(IOCellarFileName(), QLatin1String(kBackupKindLocalCopy),
                                    QLatin1String(kBackupJoiner));
                LogTrace(QStringLiteral("< Autobackup"));
            }
        }
        // The setting is read again here, so changed minutes count from the next round at the
        // latest.
        s.autosaveCountdown = IOCellarAutosaveTicks();
    }

    const QString cellar = IOCellarFileName();
    // A read-only web cellar spends and restarts this countdown too, but queues nothing.
    if (IOCellarIsOpen() && WebIsWebCellar(cellar) && s.syncCountdown > 0 && --s.syncCountdown == 1) {
        if (!IOCellarIsReadOnly()) WebQueueCommand(QStringLiteral("SYNC"), cellar, QString());
        s.syncCountdown = kSyncTicks;
    }

    const QString error = WebTakeFirstError();
    if (!error.isEmpty())
        ConfirmMsgText(QStringLiteral("Error while communicating via the internet : ") + WebReplyMessage(error) +
                       QStringLiteral("\r\n\r\nPlease try again later"));
    IOCellarShowBackupMessages();
}

int IOCellarSyncCountdown()
{
    return TickState().syncCountdown;
}

void IOCellarTick()
{
    // Nothing fills the background record slots: the tick only keeps out of running store procedures.
    TIOCellarBracket bracket(kProcRecordTick);
}

void IOCellarCloseOnExit()
{
    // The pending record is flushed before the save so that the save includes it. The web queue is
    // waited for again after the close, because closing may queue further work.
    IOCellarFlushPendingRecord();
    IOCellarSaveIfDirty(false);
    // A save runs on this thread, so none can still be running here; the close query refuses during one.
    if (IOCellarSaveRunning()) MainUpdateStatus(QStringLiteral("Saving Cellar"));
    MainUpdateStatus(QStringLiteral("Closing"));
    IOCellarWaitForWebQueue();
    IOCellarClose();
    IOCellarWaitForWebQueue();
}

void IOCellarInit()
{
    LogTraceAndFlush(QStringLiteral("Init CellarIO"));
    IOCellarInstallStoreQueries();
    IOCellarCreateLists();
    IOCellarAccessResetSortOrder();
    TTickState &s = TickState();
    // The installed table is copied and one slot replaced, so the other neighbours stay in force.
    // The seam gets the address of this copy, which therefore has to live in the module state.
    s.ini = IniNeighbours();
    s.ini.SetAutosaveCountdown = IOCellarSetAutosaveCountdown;
    TIniNeighboursSeam::Install(&s.ini);
    // The context object also marks the connection as made: a second start doesn't connect again,
    // and destroying the object disconnects it.
    if (QCoreApplication *app = QCoreApplication::instance(); app != nullptr && !s.terminateContext) {
        s.terminateContext = std::make_unique<QObject>();
        QObject::connect(app, &QCoreApplication::aboutToQuit, s.terminateContext.get(), IOCellarTerminate);
    }
}

void IOCellarTerminate()
{
    MainState().MainClosing = true;
}

void IOCellarFinal()
{
    IOCellarWaitForBackups();
    IOCellarClearFoodMatchCache();
    const TTickState &s = TickState();
    // The loop ends as soon as the queue is empty; lines still queued after the last pass are
    // left.
    for (int pass = 0; pass < kFinalDrainPasses && !WebCellarLayer().QueuedLines().isEmpty(); ++pass) {
        WebAlwaysDoWebThreadTick(true);
        QThread::msleep(ulong(s.finalDrainStepMs));
    }
}

// The value must not be negative, as it is converted to an unsigned sleep time.
void IOCellarSetFinalDrainStep(int milliseconds)
{
    TickState().finalDrainStepMs = milliseconds;
}
