#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>

#include <functional>

// The wine clipboard: a second small cellar of copied wines, kept in "Wine Clipboard.clr" in the default
// cellar folder for one program run. While it is selected, the store's record access works on it.

inline constexpr const char *kWineClipboardName = "Wine Clipboard.clr";

// What a record change needs of the rules, not built yet; they fill the slot when they start.
struct TIOCellarRecordNeighbours {
    // Runs the rules of an event ("Modified") for a row.
    std::function<void(const QString &event, int row)> RuleProcessEvent;
};
// Installed as a whole (Install, or Scoped in tests); the default has every slot empty.
using TIOCellarRecordSeam = platform::TSeam<const TIOCellarRecordNeighbours>;
inline const TIOCellarRecordNeighbours &IOCellarRecordNeighbours()
{
    return TIOCellarRecordSeam::Get();
}

QString IOCellarWineClipboardFileName();

// Adds the record to the selected record list or merges it into the record of the same wine (wine keys
// compared without regard to case); returns the row. Copies into the clipboard carry no bottle places
// and no wine log.
int IOCellarAddOrMergeRecord(const QString &fileName, const TCellar &record);
// Adds or merges a copy of the record into the clipboard and writes the clipboard file.
void IOCellarCopyToWineClipboard(const TCellar &record);
// Writes the clipboard file when it changed (deletes it when no record is left) and leaves clipboard mode.
void IOCellarSaveWineClipboard();
// Empties the clipboard to its title line.
void IOCellarClearWineClipboard();
void IOCellarFlushWineClipboard();
