#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>

#include <functional>

// One level of undo over the last wine added, the last saving of a wine's details or the last bottle taken
// out of the open cellar. The store keeps that change as its pending log entry: giving the undo up writes
// the entry to the transaction log, undoing drops it, so the log holds neither the change nor its undo.

enum TUndoWhat { _UndoNothing = 0, _UndoAddWine = 1, _UndoChange = 2, _UndoBrosk = 3 };

// What the undo needs of the main window; it fills the slots when it starts, an empty slot is skipped.
struct TUndoNeighbours {
    std::function<void(bool enabled)> SetUndoButton;
    // The Cellar page's log memo shows the text.
    std::function<void(const QString &log)> ShowCellarLog;
    // The Cellar grid shows the open cellar again with the current search.
    std::function<void()> RedisplayWines;
};
using TUndoSeam = platform::TSeam<const TUndoNeighbours>;
inline const TUndoNeighbours &UndoNeighbours()
{
    return TUndoSeam::Get();
}

// While blocked (a rule run or an import adding records) nothing is remembered, cleared or undone.
void UndoSetBlocked(bool blocked);
bool UndoIsBlocked();
// Gives the undo up: the pending log entry becomes log lines.
void UndoClear();
// Remember the wine just added at a row, or the record at a row before its details are saved or a bottle is
// taken out of it.
void UndoRememberAdd(int row);
void UndoRememberSaveDetails(int row);
void UndoRememberBrosk(int row);
void UndoRemember(TUndoWhat kind, int row);
// Puts the remembered record back (an added wine is deleted again) and gives the undo up.
void UndoUndo();
TUndoWhat UndoKind();
int UndoRow();
TCellar UndoGetRecord();
void UndoRestoreWineLog();
