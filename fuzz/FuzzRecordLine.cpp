// Record lines and the fields in them: the line codec, the CSV dialect, character references, dates and
// numbers.
#include "FuzzSupport.h"

#include "foundation/CellarRecord.h"
#include "foundation/Init.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "store/IOCellarLineCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::StartInput();
    // Latin-1 turns each byte into one character, so bytes that are not valid UTF-8 reach the
    // parsers unchanged and the line has exactly size characters.
    const QString line = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList items;
    IOCellarSplitRecordLine(line, items);
    // Joins the fields just split, so the writer is run on whatever the reader accepts.
    IOCellarItemsToRecordLine(items);
    IOCellarSplitStoredLine(line, items);
    TCellar record = BlankCellarRecord();
    IOCellarRecordFromCsvLine(QString(), record, line);
    StrListFromCSV(line, items);
    // Each field is tried as a date, a year and a number, whatever its column.
    for (const QString &item : items) {
        StrToDateTolerant(item);
        StrYear4(item);
        StrToIntSafe(item);
        StrToFloatSafe(item);
    }
    StrDecodeIfAny(line);
    return 0;
}
