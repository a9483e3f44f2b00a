#include "store/IOCellarImport.h"

#include "store/IOCellar.h"
#include "store/IOCellarInternal.h"
#include "store/TListCellar.h"

bool IOCellarImportViaListCellar(const QString &fileName, TCellar &, const QString &fileType,
                                 const QString &itemsToRestore, const QString &passwords, int expectedRecords)
{
    if (!IOCellarIsOpen() || IOCellarIsReadOnly()) return false;
    TListCellar list;
    list.StringlistToListCellar(IOCellarRecordLines(), true);
    const bool usable = list.ImportFromFile(fileName, fileType, itemsToRestore, passwords, expectedRecords, false);
    QStringList lines;
    list.ToCsvList(lines);
    // The pending record went into the list: its write is in the new lines.
    IOCellarDropPendingRecord();
    IOCellarCellarLines() = lines;
    IOCellarSetDirty();
    IOCellarSaveIfDirty(false);
    return usable;
}
