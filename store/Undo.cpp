#include "store/Undo.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "platform/ModuleState.h"
#include "racks/DoTag.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"

namespace
{

struct TUndoState {
    TUndoWhat kind = _UndoNothing;
    int row = 0;
    TCellar record = BlankCellarRecord();
    QString storedLine; // the row as it was stored, put back by the undo of a change or a take-out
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

// The record goes back as it was stored: no stock note, no new dates. Only a record that could not be
// kept as its line (the clipboard selected) is written back through the store's modify.
void writeBack(TUndoState &s)
{
    if (IOCellarRestoreRecordLine(s.row, s.storedLine)) {
        if (UndoNeighbours().ShowCellarLog) UndoNeighbours().ShowCellarLog(IOCellarWineLogText(QString(), s.record));
        return;
    }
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
    s.storedLine = kind == _UndoAddWine ? QString() : IOCellarStoredRecordLine(row);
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
