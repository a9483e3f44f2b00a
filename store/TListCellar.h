#pragma once

#include "store/TListRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// A working copy of a cellar as wine records: reports, rules, racks, transfers, imports and the background
// display build one from the open cellar's lines, work on it, and hand its lines back (ToCsvList) only when
// the store is to take the result. Position 0 holds no wine (nothing, or after a save the title record); the
// wines are at 1 to Count() - 1.

// Raised while ImportFromFile runs: Add then leaves the winery details alone.
bool ListCellarImportRunning();

class TGridDisplay;
namespace platform
{
class TGridBuffer;
}

class TListCellar
{
public:
    TListCellar();
    ~TListCellar();
    TListCellar(const TListCellar &) = delete;
    TListCellar &operator=(const TListCellar &) = delete;

    // Life cycle and access.
    void Clear();
    // Wines + 1, or 0 when there is none.
    int Count() const;
    int iFirst() const { return 1; }
    // The stored wine itself; outside the list a blank record (emptied at each hand-out).
    TListRecord &SelectRecord(int iRecord);
    // Copies; outside the list (or for an id no wine has) a blank record.
    TListRecord GetRecord(int iRecord);
    TListRecord GetRecordID(int iRecordID);
    // The first wine with the same winery, label, variety, vintage and user fields 1 and 2 (exact); -1 when none.
    int IndexOf(TListRecord &aRecord);
    // The walk over the wines: the next position and its wine, then -1 and the blank record, then again.
    int AccessNextRecord(TListRecord *&ResultRecord);

    // Adding and replacing; every stored record is a copy, the caller keeps what it passed.
    void Add(const TListRecord &aRecord, int iWID, const QString &sNewWineryDetails);
    void SetRecord(int iRecord, const TListRecord &aRecord);
    void ModifyRecord(int iRecord, TListRecord &aNewRecord, TListRecord &aUnmodifiedRecord,
                      const QString &sNewWineryDetails, const QString &sOldLogText, bool fDeleteBlankWineryDetails);
    void Commit();
    void FlushDirtyRecord() {}
    void Undo() {}

    // Conversions. Line lists carry the title line as line 0 and lines in the store's form.
    void StringlistToListCellar(const QStringList &sCellarlist, bool IsImportDirtyRecord);
    void CsvToListCellar(const QString &sCsv);
    void FromCsv(const QString &sCsv) { CsvToListCellar(sCsv); }
    static QString sHeadingCsv();
    void ToCsvList(QStringList &ToList);
    QString ToCsv();

    // Sorting and list operations. A sort numbers the wines from 1 in their new order.
    void SortBy(const QString &SortByCsv);
    void SortCreateSortedList(QStringList &ResultSortedRecordNoList, const QString &SortByCSV);
    void CopyTo(TListCellar &ToListCellar);
    // The wines that pass the filter, numbered by their positions here.
    void SelectTo(TListCellar &SelectListCellar, const TWineFilter &Filter);
    void ExpandBottleListTo(TListCellar &ResultListCellar);
    bool CorruptionCheck(bool fShowProgress);

    // Export and save as a complete cellar file (the store's cellar-file codec). False when not written
    // (the failure has been shown, code 315).
    bool ExportToFile(const QString &sFilename, const QString &sFileType, bool fExportLogfile, bool fTesting,
                      const QString &sLogFilename);
    bool ExportCellar(const QString &sFilename, const QString &sFileType, bool fExportLogfile, bool fTesting,
                      const QString &sLogFilename);
    bool SaveCellarToFile(const QString &sFilename);
    bool SaveToFile(const QString &sFilename);

    // Import of a cellar file, backup, CSV or TAB file (file types "RestoreCLR", "RestoreCSV", "CSV", "Tab",
    // "Log"); true when the file was usable. sItemsToRestore: 'Y'/'N' per item (see the module).
    bool ImportFromFile(const QString &sFilename, const QString &sFileType, const QString &sItemsToRestore,
                        const QString &sCellarFilePasswords, int iWineRecords, bool IsForDisplayOnly);
    bool LoadFromFile(const QString &sFilename, bool IsForDisplayOnly);

    // Properties.
    int iAccessIndex() const { return This_iAccessIndex; }
    void Set_iAccessIndex(int n) { This_iAccessIndex = n; }
    bool IsDirty() const { return This_IsDirty; }
    void Set_IsDirty(bool on) { This_IsDirty = on; }
    bool IsLogChangesToRecord() const { return This_IsLogChangesToRecord; }
    void Set_IsLogChangesToRecord(bool on) { This_IsLogChangesToRecord = on; }
    bool IsLogChangesToLogfile() const { return This_IsLogChangesToLogfile; }
    void Set_IsLogChangesToLogfile(bool on) { This_IsLogChangesToLogfile = on; }
    bool IsUndoEnabled() const { return This_IsUndoEnabled; }
    void Set_IsUndoEnabled(bool on) { This_IsUndoEnabled = on; }
    QString sCellarFileName() const { return This_sCellarFilename; }
    void Set_sCellarFileName(const QString &name) { This_sCellarFilename = name; }

    // Shows the wines as grid rows: into the buffer, into the grid, or both (either may be null); the
    // number of rows produced.
    int DisplayAllWines(platform::TGridBuffer *pGrid, TGridDisplay *GridDisplay);

    // Grid column c shows record field index [c] (-1 none); filled by the grid display.
    std::array<qint16, 24> This_DisplayColumnxIdx{};

private:
    friend class TListCellarImporter;

    void ensureSlotZero();
    bool inList(int iRecord) const;
    // The lines of the wines as the cellar file holds them (line 0 the titles).
    QStringList recordLines();

    std::vector<std::unique_ptr<TListRecord>> This_List;
    TListRecord blank_;
    int This_iAccessIndex = -1;
    bool This_IsDirty = false;
    bool This_IsLogChangesToRecord = false;
    bool This_IsLogChangesToLogfile = false;
    bool This_IsUndoEnabled = false;
    QString This_sCellarFilename;
};
