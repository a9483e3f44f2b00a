#include "store/IOCellarImport.h"

#include "store/IOCellar.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarOpen.h"
#include "store/TListCellar.h"

namespace
{

constexpr int kProcImport = 3143;

} // namespace

bool IOCellarImportViaListCellar(const QString &fileName, TCellar &, const QString &fileType,
                                 const QString &itemsToRestore, const QString &passwords, int expectedRecords)
{
    if (!IOCellarIsOpen() || IOCellarIsReadOnly()) return false;
    TIOCellarBracket bracket(kProcImport);
    IOCellarFlushPendingRecord();
    TListCellar work;
    work.StringlistToListCellar(IOCellarRecordLines().toStringList(), false);
    if (!work.ImportFromFile(fileName, fileType, itemsToRestore, passwords, expectedRecords, false)) return false;
    QStringList lines;
    work.ToCsvList(lines);
    IOCellarSettleDropdownLists();
    IOCellarCellarLines() = lines;
    IOCellarSetDirty();
    IOCellarSaveIfDirty(false);
    return true;
}
