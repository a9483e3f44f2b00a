/*
 * Merges a file into a working copy of the open cellar's lines and swaps the result in as the last
 * step before saving, so a failed import returns before those lines are replaced.
 */
#include "store/IOCellarImport.h"

#include "store/IOCellar.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarOpen.h"
#include "store/TListCellar.h"
#include "store/TransactionLog.h"

namespace
{

constexpr int kProcImport = 3143;

} // namespace

bool IOCellarImportViaListCellar(const QString &fileName, TCellar &, const QString &fileType,
                                 const QString &itemsToRestore, const QString &passwords, int expectedRecords,
                                 bool replaceWines)
{
    if (!IOCellarIsOpen() || IOCellarIsReadOnly()) return false;
    TIOCellarBracket bracket(kProcImport);
    // Must come before the lines are copied, or the pending edit would be missing from the copy
    // that later replaces them.
    IOCellarFlushPendingRecord();
    TListCellar work;
    QStringList current = IOCellarRecordLines().toStringList();
    // Keeps just the first line, so the old records are gone before the import adds its own.
    if (replaceWines) current = current.mid(0, 1);
    work.StringlistToListCellar(current, false);
    if (!work.ImportFromFile(fileName, fileType, itemsToRestore, passwords, expectedRecords, false)) return false;
    // A restored log has already replaced the old one; otherwise the old wines' log goes with them.
    if (replaceWines && !(itemsToRestore.size() >= 2 && itemsToRestore.at(1).toUpper() == QLatin1Char('Y')))
        LogCreateLogfile(IOCellarFileName());
    QStringList lines;
    work.ToCsvList(lines);
    IOCellarSettleDropdownLists();
    IOCellarCellarLines() = lines;
    // The lines were assigned directly, not through the record API, so the flag is raised here for
    // the save below.
    IOCellarSetDirty();
    IOCellarSaveIfDirty(false);
    return true;
}
