#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>

#include <functional>

// The wine clipboard: a second small cellar of copied wines, kept in "Wine Clipboard.clr" in the default
// cellar folder for one program run. While it is selected, the store's record access works on it.

inline constexpr const char *kWineClipboardName = "Wine Clipboard.clr";

// What adding and merging need of the record operations and the reference's winery details, neither
// built yet; each fills its slots when it starts.
struct TIOCellarRecordNeighbours {
    // Appends a record to the selected list with the winery details text given; returns its row.
    std::function<int(const QString &cellarName, const TCellar &record, const QString &wineryDetails)> AddRecord;
    // Merges a record into the stored one of the same wine: notes merged, stocks added, bottle lists joined.
    std::function<void(TCellar &into, const TCellar &from)> MergeRecordInto;
    // The reference's winery details text of the record.
    std::function<QString(const TCellar &record)> WineryDetailsText;
    // The store's modify operation: replaces the row with the record (left as written), checking that the row
    // still holds the wine of the record before the change, with the winery details and the old log text.
    std::function<void(const QString &cellarName, TCellar &record, int row, const TCellar &before,
                       const QString &wineryDetails, const QString &oldLogText, bool deleteBlankDetails)>
        ModifyRecord;
    // The store's delete: removes the row after checking that it still holds the record's wine.
    std::function<void(const QString &cellarName, const TCellar &record, int row, bool flag)> DeleteRecord;
    // The rules: runs the rules of an event ("Modified") for a row.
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
