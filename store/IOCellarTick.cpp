#include "store/IOCellarTick.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/TListCellar.h"

namespace
{

constexpr int kProcAutosaveTick = 3110;

struct TTickState {
    int autosaveCountdown = 0;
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

int IOCellarAutosaveTicks()
{
    const QString minutes = IniProgram().CellarAutosaveMinutes;
    return StrToIntSafe(minutes.isEmpty() ? QStringLiteral("5") : minutes) * 60;
}

void IOCellarAutosaveTick()
{
    TIOCellarBracket bracket(kProcAutosaveTick);
    // The save takes the guard itself, so the tick only looks whether a save or a sort holds it.
    if (IOCellarIsSavingOrSorting()) {
        LogTrace(QStringLiteral("Main Save blocked - _InCellarSaveOrSortSemaphore"));
        return;
    }
    TTickState &s = TickState();
    if (IOCellarNestingDepth() > 1 || s.autosaveCountdown <= 0 || ListCellarImportRunning()) return;
    if (--s.autosaveCountdown != 1) return;
    if (IniProgram().CellarAutosaveEnabled != QLatin1String("N")) {
        IOCellarSaveIfDirty(false);
        if (IniCellar().AutomaticallyBackupCellar == QLatin1String("Y")) {
            LogTrace(QStringLiteral("> Autobackup"));
            IOCellarBackupToCsv(IOCellarFileName(), QStringLiteral("Local_Copy"), QStringLiteral(" of "));
            LogTrace(QStringLiteral("< Autobackup"));
        }
    }
    s.autosaveCountdown = IOCellarAutosaveTicks();
}
