#include "store/Undo.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "platform/ModuleState.h"
#include "racks/DoTag.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"

namespace
{

struct TUndoState {
    TUndoWhat kind = _UndoNothing;
    int row = 0;
    TCellar record = BlankCellarRecord();
    QString keptWineLog;
    QString savedTagNext;
    bool blocked = false;
};

TUndoState &UndoState()
{
    static platform::TModuleState<TUndoState> state("Undo");
    return state.get();
}

void setUndoButton(bool enabled)
{
    if (UndoNeighbours().SetUndoButton) UndoNeighbours().SetUndoButton(enabled);
}

// The row may have been rewritten since the add was remembered; only that very wine is deleted.
void deleteAddedWine(TUndoState &s)
{
    TCellar stored;
    IOCellarReadRecord(QString(), stored, s.row);
    if (IOCellarWineKey(QString(), stored) != IOCellarWineKey(QString(), s.record)) {
        LogTrace(QStringLiteral("UndoUndo: row ") + QString::number(s.row) + QStringLiteral(" no longer holds ") +
                 IOCellarWineName(s.record));
        return;
    }
    IOCellarDeleteRecord(QString(), s.record, s.row, false);
}

void writeBack(TUndoState &s)
{
    IOCellarStampModified(s.record);
    IOCellarModifyRecord(QString(), s.record, s.row, BlankCellarRecord(), QString(), QStringLiteral("*"), false);
    if (UndoNeighbours().ShowCellarLog) UndoNeighbours().ShowCellarLog(IOCellarWineLogText(QString(), s.record));
}

} // namespace

void UndoSetBlocked(bool blocked)
{
    UndoState().blocked = blocked;
}

bool UndoIsBlocked()
{
    return UndoState().blocked;
}

void UndoClear()
{
    TUndoState &s = UndoState();
    if (s.blocked) return;
    setUndoButton(false);
    s.kind = _UndoNothing;
    LogWritePendingLines();
}

void UndoRemember(TUndoWhat kind, int row)
{
    TUndoState &s = UndoState();
    if (s.blocked) return;
    setUndoButton(true);
    s.kind = kind;
    s.row = row;
    IOCellarReadRecord(QString(), s.record, row);
    s.keptWineLog = IOCellarWineLogText(QString(), s.record);
    s.savedTagNext = TagRun().tagNextAtOpen;
}

void UndoRememberAdd(int row)
{
    UndoRemember(_UndoAddWine, row);
}

void UndoRememberSaveDetails(int row)
{
    UndoRemember(_UndoChange, row);
}

void UndoRememberBrosk(int row)
{
    UndoRemember(_UndoBrosk, row);
}

void UndoUndo()
{
    TUndoState &s = UndoState();
    if (s.blocked) return;
    LogTrace(QStringLiteral("------ UndoUndo ------"));
    LogDropPending();
    if (s.kind != _UndoNothing) {
        if (s.kind == _UndoAddWine)
            deleteAddedWine(s);
        else
            writeBack(s);
        MainState().MainCellarShownRecord = s.record;
        UndoRestoreWineLog();
        // An empty copy means the tag wizard has not run: the counter is left as it stands.
        if (!s.savedTagNext.isEmpty()) IniProgram().TagNext = s.savedTagNext;
    }
    if (s.row == MainState().MainCurrentRecordRow)
        MainClearCellarPage();
    else if (UndoNeighbours().RedisplayWines)
        UndoNeighbours().RedisplayWines();
    LogDropPending();
    UndoClear();
    IOCellarFlushPendingRecord();
}

TUndoWhat UndoKind()
{
    return UndoState().kind;
}

int UndoRow()
{
    return UndoState().row;
}

TCellar UndoGetRecord()
{
    return UndoState().record;
}

void UndoRestoreWineLog()
{
    TUndoState &s = UndoState();
    if (s.blocked) return;
    IOCellarSetWineLogText(QString(), s.record, s.keptWineLog);
}
