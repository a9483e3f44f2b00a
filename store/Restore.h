#pragma once

#include "platform/DialogService.h"

#include <QString>

#include <array>

// Choosing what a restore takes from a backup file: the file is scanned for the sections it holds, the
// restore dialog offers those items, and the choice goes to the import as eleven letters, "Y" or "N" each.

// The items by their position in the letters (1 to 11).
enum TRestoreItem : int {
    kRestoreRecords = 1,
    kRestoreLog = 2,
    kRestoreWineries = 3,
    kRestoreRacks = 4,
    kRestoreRules = 5,
    kRestoreReports = 6,
    kRestoreBackups = 7,
    kRestoreUserFieldnames = 8,
    kRestoreConsolidate = 9,
    kRestoreCompleteConfig = 10,
    kRestoreRenameWinesWithID = 11,
};
inline constexpr int kRestoreItemCount = 11;

// What the restore dialog shows and the user leaves in it: one check box per item.
struct TRestoreChoice {
    bool enabled = false;
    bool checked = false;
    bool operator==(const TRestoreChoice &) const = default;
};
struct TDlgRestoreModel {
    std::array<TRestoreChoice, kRestoreItemCount> items; // index: position - 1
    // The support label was clicked while the dialog was open.
    bool supportLabelClicked = false;

    TRestoreChoice &item(TRestoreItem i) { return items[size_t(i) - 1]; }
    const TRestoreChoice &item(TRestoreItem i) const { return items[size_t(i) - 1]; }
    bool operator==(const TDlgRestoreModel &) const = default;
};
inline constexpr platform::TFormId<TDlgRestoreModel> kDlgRestoreForm{"TDlgRestore"};

// The dialog as it opens for the file; the count receives the number of record lines found. A file that
// cannot be read is reported (error 311) and offers what was found before.
TDlgRestoreModel RestoreDialogModel(const QString &fileName, int &recordCount);
// The letters of the items checked.
QString RestoreItemsText(const TDlgRestoreModel &model);
// Scans the file, shows the dialog and returns the letters; the count receives the record lines found.
QString RestoreSelectItems(const QString &fileName, int &recordCount);
// The lines before the first line beginning with "EOF"; 0 when the file does not exist.
int RestoreCountRecords(const QString &fileName);

// Reads the whole backup before anything of the open cellar is touched: empty when it is a complete backup
// in the cellar file layout, else why it is not (the system's error text when it could not be read).
QString RestoreCheckBackup(const QString &fileName);

// The three reads above read a file of more than one piece under a progress display whose Cancel is looked
// at between the pieces. True when the last of them was stopped so (or by the program's end): its result
// stands for nothing, and nothing of the file may be taken.
bool RestoreReadStopped();

// Ticking the complete configuration disables the four global items (their ticks kept); unticking enables them.
void RestoreCompleteConfigChanged(TDlgRestoreModel &model);

// Set by the support label of the dialog; never cleared during the run.
void RestoreSetSupportFlag();
bool RestoreSupportFlag();
