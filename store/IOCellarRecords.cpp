#include "store/IOCellarRecords.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/Logger.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "platform/Clock.h"
#include "platform/RtlText.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/TListCellar.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"

#include "reference/RefWinery.h"

namespace
{

constexpr int kProcAddRecord = 3101;
constexpr int kProcDeleteRecord = 3102;
constexpr int kProcLimitNotes = 3103;
constexpr int kProcAppendStockNote = 3104;

QString todayText()
{
    return StrDate(platform::Today());
}

// The date of the record's modified text, today when it holds none.
QString modifiedDateText(const TCellar &record)
{
    const platform::TDateTime date = StrToDateTolerant(record.CellarData.sModified);
    return date == 0 ? todayText() : StrDate(date);
}

bool sameStoredWine(const TCellar &a, const TCellar &b)
{
    const TWineStrings &x = a.WineData.Text;
    const TWineStrings &y = b.WineData.Text;
    return StrEscapeIfNeeded(x.sWinery) == StrEscapeIfNeeded(y.sWinery) &&
           StrEscapeIfNeeded(x.sLabel) == StrEscapeIfNeeded(y.sLabel) &&
           StrEscapeIfNeeded(x.sVariety) == StrEscapeIfNeeded(y.sVariety) &&
           a.WineData.Vintage.iVintage == b.WineData.Vintage.iVintage;
}

int addToClipboard(TCellar &record)
{
    QStringList &lines = IOCellarClipboardLines();
    record.wID = qint16(lines.size());
    lines.append(StrEscapeIfNeeded(
        IOCellarRecordToCsvLine(IOCellarWineClipboardFileName(), record, IOCellarCellarFileColumns())));
    IOCellarSetClipboardChanged(true);
    return int(lines.size()) - 1;
}

} // namespace

void IOCellarAppendStockNote(const QString &cellarName, TCellar &record, int kind, int stock, const QString &dateText,
                             const QString &logText, double value)
{
    TIOCellarBracket bracket(kProcAppendStockNote);
    QString log = IOCellarWineLogText(cellarName, record);
    if (logText != QLatin1String("*")) log = logText;
    if (log.size() > 1 && !log.endsWith(QLatin1String("\r\n"))) log += QLatin1String("\r\n");
    log += IOCellarStockNoteText(kind, stock, dateText, value);
    IOCellarSetWineLogText(cellarName, record, log);
}

void IOCellarLimitNotesSize(const QString &, TCellar &record)
{
    TIOCellarBracket bracket(kProcLimitNotes);
    bool cut = false;
    for (QString *notes :
         {&record.CellarData.sUserNotes1, &record.CellarData.sUserNotes2, &record.CellarData.sUserWinemakerNotes}) {
        if (notes->size() <= kMaxNotesLength) continue;
        notes->truncate(kMaxNotesLength);
        cut = true;
    }
    if (cut)
        ConfirmMsgText(QStringLiteral("Your notes for ") + IOCellarWineName(record) +
                       QStringLiteral(" have been truncated to 10,000 characters (about 3-4 pages)"));
}

QString IOCellarMergeNotes(const TCellar &, const QString &first, const QString &second)
{
    const QString a = StrEscapeIfNeeded(first);
    const QString b = StrEscapeIfNeeded(second);
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    if (platform::UpperAscii(a).contains(platform::UpperAscii(b))) return a;
    if (platform::UpperAscii(b).contains(platform::UpperAscii(a))) return b;
    return a + QStringLiteral("/n/n") + todayText() + QStringLiteral(" Additional Notes:/n") + b;
}

int IOCellarAddRecord(const QString &cellarName, TCellar &record, const QString &wineryDetails, const QString &logText)
{
    TIOCellarBracket bracket(kProcAddRecord);
    if (IOCellarClipboardSelected()) return addToClipboard(record);
    if (!IOCellarAccessOpen(cellarName, record, false)) return -1;
    const int count = IOCellarRecordCount(cellarName, record);
    if (count >= kMaxCellarRecords) {
        LogTrace(QStringLiteral("IOCellarAddRecord refused: the cellar is full"));
        ErrorShowMessage(kErrorCellarFull, QStringLiteral("Sorry, a cellar can hold at most ") +
                                               QString::number(kMaxCellarRecords) + QStringLiteral(" records.") +
                                               QStringLiteral("\r\n") + IOCellarWineName(record) +
                                               QStringLiteral(" was not added."));
        return -1;
    }

    TWineStrings &names = record.WineData.Text;
    record.CellarData.sCountry = InitCountryCodeCheck(names.sRegion);
    names.sWinery = platform::Trim(names.sWinery);
    names.sVariety = platform::Trim(names.sVariety);
    names.sLabel = platform::Trim(names.sLabel);
    names.sRegion = platform::Trim(names.sRegion);
    IOCellarLimitNotesSize(cellarName, record);
    TWine &wine = record.WineData.Wine;
    if (wine.rValue == 0.0f) wine.rValue = record.CellarData.rPrice;
    record.WineData.Wine.iWineDataYr = IOCellarYearToShortInt(CurrentYear());
    record.WineData.Wine.ilText = 0;

    LogSetBeforeRecord(BlankCellarRecord());
    const QString dateText = modifiedDateText(record);
    record.CellarData.sModified = dateText;
    if (record.CellarData.sDateAdded.isEmpty()) record.CellarData.sDateAdded = dateText;
    IOCellarAppendStockNote(cellarName, record, kNoteBottlesAdded, record.CellarData.nwQty, dateText, logText,
                            record.WineData.Wine.rValue);
    LogTrace(QStringLiteral("   IOCellarAddRecord 3"));

    if (!ListCellarImportRunning() && wineryDetails != QLatin1String("*") &&
        platform::Trim(wineryDetails) != platform::Trim(RefWineryDetailsText(record, 0)))
        IOCellarSetWineryDetails(cellarName, record, wineryDetails, false);

    IOCellarFlushPendingRecord();
    IOCellarCellarLines().append(QString());
    const int row = IOCellarRecordCount(cellarName, record);
    record.wID = qint16(row);
    IOCellarWriteRecord(cellarName, record, row, false, false);
    IOCellarSetDirty();
    UndoRememberAdd(row);
    LogSetAfterRecord(cellarName, record, record.CellarData.sModified);
    LogTrace(QStringLiteral("   IOCellarAddRecord 4"));
    return row;
}

void IOCellarDeleteRecord(const QString &cellarName, const TCellar &record, int row, bool)
{
    TIOCellarBracket bracket(kProcDeleteRecord);
    TCellar stored;
    IOCellarReadRecord(cellarName, stored, row);
    const bool match = sameStoredWine(stored, record);
    if (IOCellarClipboardSelected()) {
        if (!match) return;
        IOCellarClipboardLines().removeAt(row);
        IOCellarSetClipboardChanged(true);
        return;
    }
    if (!match || row < 1 || row > IOCellarRecordCount(cellarName, record)) {
        LogTrace(QStringLiteral("Blocked attempt to delete ") + IOCellarWineName(stored));
        return;
    }
    LogSetBeforeRecord(stored);
    stored.CellarData.nwQty = 0;
    LogSetAfterRecord(cellarName, stored, todayText());
    IOCellarFlushPendingRecord();
    IOCellarSaveIfDirty(false);
    IOCellarCellarLines().removeAt(row);
    CellarResetIDs(cellarName);
    IOCellarSetDirty();
}
