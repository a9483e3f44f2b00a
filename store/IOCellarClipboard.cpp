/*
 * Keeps copied wines in a second record list and mirrors that list to its own file. Copying and
 * clearing select the list through a scope object, change it and set the changed mark; the scope
 * that did the selecting then saves and leaves clipboard mode. The mark has to be set before that
 * scope ends, because a save with records but no mark writes nothing.
 */
#include "store/IOCellarClipboard.h"

#include "foundation/Confirm.h"
#include "foundation/FileSafe.h"
#include "foundation/StrDate.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "reference/RefWinery.h"
#include "store/IOCellar.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"

#include <QFileInfo>

namespace
{

bool isClipboard(const QString &fileName)
{
    // Only the name part counts, so the clipboard's name matches in whatever folder the path
    // gives.
    return QFileInfo(fileName).fileName() == QLatin1String(kWineClipboardName);
}

// Selects the clipboard for a scope when it was not selected, and then writes it at the end.
class TClipboardScope
{
public:
    // In nested use only the scope that found the clipboard unselected saves it, so an inner one
    // cannot end the mode early.
    TClipboardScope() : selectedHere_(!IOCellarClipboardSelected())
    {
        if (selectedHere_) IOCellarUseWineClipboard();
    }
    ~TClipboardScope()
    {
        if (selectedHere_) IOCellarSaveWineClipboard();
    }
    TClipboardScope(const TClipboardScope &) = delete;
    TClipboardScope &operator=(const TClipboardScope &) = delete;

private:
    bool selectedHere_;
};

} // namespace

QString IOCellarWineClipboardFileName()
{
    // Joined without a separator, so DataDir must end in one.
    return UtilFolders().DataDir + QLatin1String(kWineClipboardName);
}

int IOCellarAddOrMergeRecord(const QString &fileName, const TCellar &record)
{
    TIOCellarBracket bracket(3047);
    TCellar copy = record;
    if (isClipboard(fileName)) {
        TCellarData &c = copy.CellarData;
        c.sTagCSV.clear();
        c.sRackNameCSV.clear();
        c.sRackColCSV.clear();
        c.sRackRowCSV.clear();
        c.sWineLog.clear();
        if (IOCellarClipboardLines().isEmpty()) IOCellarClipboardLines().append(IOCellarRecordLines().value(0));
        if (IOCellarClipboardLines().constFirst().isEmpty()) IOCellarSetTitleLine(fileName);
    }
    const QString key = IOCellarWineKey(fileName, copy);
    const int count = IOCellarRecordCount(fileName, copy);
    // Row 0 is the title line, so records run from 1 to count, and the first match ends the
    // search.
    for (int row = 1; row <= count; ++row) {
        TCellar stored;
        IOCellarReadRecord(fileName, stored, row);
        if (IOCellarWineKey(fileName, stored).compare(key, Qt::CaseInsensitive) != 0) continue;
        // Logged before the merge, which changes stored in place.
        LogSetBeforeRecord(stored);
        IOCellarMergeRecordInto(fileName, stored, copy);
        stored.wID = qint16(row);
        IOCellarWriteRecord(fileName, stored, row, true, true);
        LogSetAfterRecord(fileName, stored, StrDate(platform::Today()));
        IOCellarSaveIfDirty(false);
        return row;
    }
    const int row = IOCellarAddRecord(fileName, copy, RefWineryDetailsText(copy, 1), QString());
    if (row < 1) ErrorShowMessage(kErrorCellarFull, QStringLiteral("Sorry, Cellar is FULL"));
    return row;
}

void IOCellarCopyToWineClipboard(const TCellar &record)
{
    TClipboardScope scope;
    IOCellarAddOrMergeRecord(IOCellarWineClipboardFileName(), record);
    IOCellarSetClipboardChanged(true);
}

void IOCellarSaveWineClipboard()
{
    if (!IOCellarClipboardSelected()) return;
    TIOCellarBracket bracket(3048);
    const QString file = IOCellarWineClipboardFileName();
    if (IOCellarRecordCount(file, BlankCellarRecord()) == 0) {
        FileDeleteIfExists(file);
        IOCellarSetClipboardChanged(false);
    } else if (IOCellarClipboardChanged()) {
        // A failed write keeps the mark: the clipboard is written again next time.
        if (IOCellarWriteCellarFile(file, IOCellarEmptyCellarFile(IOCellarClipboardLines())))
            IOCellarSetClipboardChanged(false);
    }
    IOCellarLeaveWineClipboard();
}

void IOCellarClearWineClipboard()
{
    TClipboardScope scope;
    TCellarLines &lines = IOCellarClipboardLines();
    // Only the title line stays, so the next save finds no records and deletes the file instead of
    // writing it.
    lines = QStringList{IOCellarRecordLines().value(0)};
    if (lines.constFirst().isEmpty()) IOCellarSetTitleLine(QString());
    IOCellarSetClipboardChanged(true);
}

void IOCellarFlushWineClipboard()
{
    // Selecting comes first because the save returns at once when the clipboard is not selected;
    // afterwards clipboard mode is off, even if it was on before.
    IOCellarUseWineClipboard();
    IOCellarSaveWineClipboard();
}
