/*
 * Adds, changes, deletes and merges whole records of the open cellar and steps from one matching
 * record to another. A record is one line of the shared cellar lines; index 0 is the title line,
 * so rows run from 1 to the count. Add, modify and delete hand the transaction log the record
 * before and after the change; add and modify also put a stock note into the wine's own log text.
 * While the clipboard is selected, add and delete work on its lines and leave the cellar alone.
 * Bulk removal of records without stock runs only while a scope object has cleared a flag in
 * module state.
 */
#include "store/IOCellarRecords.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/Logger.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "platform/Clock.h"
#include "platform/RtlText.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSort.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/TListCellar.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"

#include "foundation/FileSafe.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "racks/DoTag.h"
#include "reference/RefIds.h"
#include "reference/RefLookups.h"
#include "reference/RefValue.h"
#include "reference/RefVarietalNotes.h"
#include "reference/RefWinery.h"

namespace
{

constexpr int kProcAddRecord = 3101;
constexpr int kProcDeleteRecord = 3102;
constexpr int kProcLimitNotes = 3103;
constexpr int kProcAppendStockNote = 3104;
constexpr int kProcModifyRecord = 3105;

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

// Both sides are escaped first, so a record read back from its line and one still held in memory
// are compared in the same form. Case counts here, unlike in nameMoved.
bool sameStoredWine(const TCellar &a, const TCellar &b)
{
    const TWineStrings &x = a.WineData.Text;
    const TWineStrings &y = b.WineData.Text;
    return StrEscapeIfNeeded(x.sWinery) == StrEscapeIfNeeded(y.sWinery) &&
           StrEscapeIfNeeded(x.sLabel) == StrEscapeIfNeeded(y.sLabel) &&
           StrEscapeIfNeeded(x.sVariety) == StrEscapeIfNeeded(y.sVariety) &&
           a.WineData.Vintage.iVintage == b.WineData.Vintage.iVintage;
}

// A name of the changed record that is set and differs (a to z folded) from the old one.
bool nameMoved(const QString &changed, const QString &old)
{
    // An emptied name does not count as moved: from "Merlot" to "" or "merlot" gives false, to
    // "Malbec" true.
    return !changed.isEmpty() && !platform::SameTextAscii(changed, old);
}

QStringList storedItems(const QString &text)
{
    QStringList items;
    IOCellarSplitStoredLine(text, items);
    return items;
}

// The first stock items of a bottle list, padded empty.
QStringList bottleItems(const QString &text, int stock)
{
    // A negative stock has to become 0 here, because mid() with a length of -1 returns the whole
    // list.
    QStringList items = storedItems(text).mid(0, std::max(stock, 0));
    while (items.size() < stock)
        items.append(QString());
    return items;
}

// The target's bottle i goes to position offset + i; the source's bottles stay before it.
void placeAfter(QStringList &joined, const QStringList &target, int offset)
{
    // Gaps are filled with empty items: [A] with target [X, Y] and offset 3 becomes [A, "", "", X,
    // Y]. Source items at or past the offset are overwritten where the target has one, and an
    // empty target leaves the list unpadded.
    for (int i = 0; i < target.size(); ++i) {
        const int at = offset + i;
        while (joined.size() <= at)
            joined.append(QString());
        joined[at] = target.at(i);
    }
}

int addToClipboard(TCellar &record)
{
    TCellarLines &lines = IOCellarClipboardLines();
    // The id is taken before the append and so equals the index of the new line: with 3 lines
    // present, both the id and the result are 3.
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
    // Puts the note on a line of its own: "ab" first gets CR LF, a text already ending in CR LF
    // gets no second one, and an empty log starts directly with the note.
    if (log.size() > 1 && !log.endsWith(QLatin1String("\r\n"))) log += QLatin1String("\r\n");
    log += IOCellarStockNoteText(kind, stock, dateText, value);
    IOCellarSetWineLogText(cellarName, record, log);
}

void IOCellarLimitNotesSize(const QString &, TCellar &record)
{
    TIOCellarBracket bracket(kProcLimitNotes);
    // The varietal and food block is shown with the winemaker notes, never stored with them.
    RefRemoveVarietalNotes(record.CellarData.sUserWinemakerNotes, record.WineData.Text.sVariety,
                           record.WineData.Wine.bRedOrWhite);
    // The lengths are measured after the varietal block has gone, so it cannot use up the limit.
    // One flag for three fields gives a single message.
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

// The escaped forms are compared and joined. "Good wine" with "good" gives "Good wine", two texts
// that differ only in case give the first, and when one is empty the other comes back without a
// date line.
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
        // Each caller says in its own words that the cellar is full; a message here would be a second one.
        LogTrace(QStringLiteral("IOCellarAddRecord refused: the cellar is full"));
        return -1;
    }

    TWineStrings &names = record.WineData.Text;
    // A reference id copied from another wine would link this one to that wine's data.
    if (const quint32 id = RefWineGetBroskID(record.WineData.Wine); id != 0) {
        const TCellar reference = RefLookup().RefRecordOfBroskID(id, record.WineData.Vintage.iVintage);
        const TWineStrings &known = reference.WineData.Text;
        if (nameMoved(record.CellarData.sCountry, reference.CellarData.sCountry) ||
            nameMoved(names.sWinery, known.sWinery) || nameMoved(names.sLabel, known.sLabel) ||
            nameMoved(names.sVariety, known.sVariety)) {
            RefWineSetBroskID(record.WineData.Wine, 0);
            RefWineSetConsensusID(record.WineData.Wine, 0);
        }
    }
    // The country is derived from the region only after the reference comparison above, which
    // therefore sees the country and the untrimmed names the caller gave.
    record.CellarData.sCountry = InitCountryCodeCheck(names.sRegion);
    names.sWinery = platform::Trim(names.sWinery);
    names.sVariety = platform::Trim(names.sVariety);
    names.sLabel = platform::Trim(names.sLabel);
    names.sRegion = platform::Trim(names.sRegion);
    IOCellarLimitNotesSize(cellarName, record);
    TWine &wine = record.WineData.Wine;
    // Remembered before rPrice is filled in, since afterwards an estimate looks like a given
    // price. With price 0, value 25 and an estimate of 20, the price becomes 20 and the note says
    // 25; with price 12 and value 0, the value and the note both become 12.
    const bool priceGiven = record.CellarData.rPrice != 0.0f;
    if (!priceGiven)
        record.CellarData.rPrice =
            float(RefEstimateWineValue(wine, record.WineData.Vintage, ValueFactorsDefault, true));
    if (wine.rValue == 0.0f) wine.rValue = record.CellarData.rPrice;
    record.WineData.Wine.iWineDataYr = IOCellarYearToShortInt(CurrentYear());
    record.WineData.Wine.ilText = 0;

    LogSetBeforeRecord(BlankCellarRecord());
    const QString dateText = modifiedDateText(record);
    record.CellarData.sModified = dateText;
    if (record.CellarData.sDateAdded.isEmpty()) record.CellarData.sDateAdded = dateText;
    // The bottles were added at what the collector paid; the value guide stands in only when no price was given.
    const float paid = priceGiven ? record.CellarData.rPrice : record.WineData.Wine.rValue;
    IOCellarAppendStockNote(cellarName, record, kNoteBottlesAdded, record.CellarData.nwQty, dateText, logText, paid);
    LogTrace(QStringLiteral("   IOCellarAddRecord 3"));

    if (!ListCellarImportRunning() && wineryDetails != QLatin1String("*") &&
        platform::Trim(wineryDetails) != platform::Trim(RefWineryDetailsText(record, 0)))
        IOCellarSetWineryDetails(cellarName, record, wineryDetails, false);

    // The pending record is written before the list grows. The empty line reserves the place, so
    // the count taken next is already the new row: with 5 records it gives 6, which becomes the id
    // and the row to write.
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
        // A clipboard line goes without a log entry, a save or renumbering; only the clipboard's
        // change flag is set.
        if (!match) return;
        IOCellarClipboardLines().removeAt(row);
        IOCellarSetClipboardChanged(true);
        return;
    }
    if (!match || row < 1 || row > IOCellarRecordCount(cellarName, record)) {
        LogTrace(QStringLiteral("Blocked attempt to delete ") + IOCellarWineName(stored));
        return;
    }
    // The save writes the log lines of what it saves: it comes first, so that the delete's own entry stays
    // pending (an undo drops it) like that of every other change.
    IOCellarFlushPendingRecord();
    IOCellarSaveIfDirty(false);
    LogSetBeforeRecord(stored);
    // The log shows a delete as the same wine with its stock gone, for example 6 bottles before
    // and 0 after.
    stored.CellarData.nwQty = 0;
    LogSetAfterRecord(cellarName, stored, todayText());
    IOCellarSettleDropdownLists();
    IOCellarCellarLines().removeAt(row);
    // The records below the removed row have moved up by one, so their ids no longer match their
    // rows until this call.
    CellarResetIDs(cellarName);
    IOCellarSetDirty();
}

void IOCellarModifyRecord(const QString &cellarName, TCellar &record, int row, const TCellar &expected,
                          const QString &wineryDetails, const QString &logText, bool removeDetails)
{
    TIOCellarBracket bracket(kProcModifyRecord);
    const TWineStrings &names = record.WineData.Text;
    // One of the three names is enough. A row blank in all of them would be reported as damage by
    // IOCellarCheckConsistency.
    if (names.sWinery.isEmpty() && names.sLabel.isEmpty() && names.sVariety.isEmpty()) {
        LogTrace(QStringLiteral("Attempt to write blank cellar record ") + QString::number(row));
        return;
    }
    if (!IOCellarAccessOpen(cellarName, record, false)) return;
    IOCellarLimitNotesSize(cellarName, record);

    TCellar old;
    IOCellarReadRecord(cellarName, old, row);
    const int oldStock = old.CellarData.nwQty;
    LogSetBeforeRecord(old);

    const TWineStrings &was = old.WineData.Text;
    // Any exact difference clears sContributed, even a change of case or an emptied name, which
    // nameMoved below would let pass.
    if (record.WineData.Vintage.iVintage != old.WineData.Vintage.iVintage || names.sWinery != was.sWinery ||
        names.sVariety != was.sVariety || names.sLabel != was.sLabel ||
        record.CellarData.sBarcode != old.CellarData.sBarcode ||
        record.WineData.Wine.iVRLWineID != old.WineData.Wine.iVRLWineID)
        record.CellarData.sContributed.clear();
    // The comparison is with the stored row, not with the reference record as in
    // IOCellarAddRecord. A change of vintage alone keeps the ids.
    if (RefWineGetBroskID(record.WineData.Wine) != 0 &&
        (nameMoved(record.CellarData.sCountry, old.CellarData.sCountry) || nameMoved(names.sWinery, was.sWinery) ||
         nameMoved(names.sLabel, was.sLabel) || nameMoved(names.sVariety, was.sVariety))) {
        RefWineSetBroskID(record.WineData.Wine, 0);
        RefWineSetConsensusID(record.WineData.Wine, 0);
    }

    // Starting from the stored row keeps what lies outside the wine and cellar data, such as wID,
    // whatever the caller's record holds there.
    TCellar merged = old;
    merged.WineData = record.WineData;
    merged.WineData.Wine.iVR = quint8(record.WineData.Vintage.iVR);

    // Taken before sModified is set to today, so the stock note carries the date the caller gave.
    const QString noteDate = modifiedDateText(record);
    const QString today = todayText();
    record.CellarData.sModified = today;
    const int newStock = record.CellarData.nwQty;
    // A date is set only when the caller left it as stored: going from 6 to 8 bottles sets the
    // date added to today, but a date the caller changed stays. Fewer bottles do the same for
    // sDateZurodoz.
    if (newStock > oldStock && record.CellarData.sDateAdded == old.CellarData.sDateAdded)
        record.CellarData.sDateAdded = today;
    if (newStock < oldStock && record.CellarData.sDateZurodoz == old.CellarData.sDateZurodoz)
        record.CellarData.sDateZurodoz = today;
    merged.CellarData = record.CellarData;

    // Only a drop by exactly one counts as a bottle taken out: 6 to 5 does, while 6 to 4, 6 to 7
    // and 6 to 6 are plain modifications.
    IOCellarAppendStockNote(cellarName, merged, oldStock == newStock + 1 ? kNoteBottleTakenOut : kNoteRecordModified,
                            newStock, noteDate, logText, record.WineData.Wine.rValue);
    const QString pictures = UtilFolders().WineImageDir;
    if (!pictures.isEmpty()) merged.CellarData.sImageFilename.remove(pictures, Qt::CaseInsensitive);

    if (row <= IOCellarRecordCount(cellarName, record)) {
        // "*" leaves the winery's details as they are.
        const bool leaveDetails = wineryDetails == QLatin1String("*");
        // Details equal to the present ones are not written again. An empty text clears them only
        // when removeDetails is set and otherwise changes nothing.
        if (!leaveDetails && !wineryDetails.isEmpty() && wineryDetails != RefWineryDetailsText(merged, 0))
            IOCellarSetWineryDetails(cellarName, merged, wineryDetails, removeDetails);
        else if (wineryDetails.isEmpty() && removeDetails)
            IOCellarSetWineryDetails(cellarName, merged, QString(), true);
        const TWineStrings &want = expected.WineData.Text;
        bool same = true;
        // An expected record with no names at all switches the check off. Otherwise the three
        // names must match exactly; the vintage is not compared.
        if (!want.sWinery.isEmpty() || !want.sLabel.isEmpty() || !want.sVariety.isEmpty()) {
            TCellar now;
            IOCellarReadRecord(cellarName, now, row);
            same = now.WineData.Text.sWinery == want.sWinery && now.WineData.Text.sLabel == want.sLabel &&
                   now.WineData.Text.sVariety == want.sVariety;
            if (!same)
                LogTrace(QStringLiteral("Attempt to modify cellar record ") + QString::number(row) +
                         QStringLiteral(" [") + QString::number(expected.wID) + QStringLiteral("] FROM ") +
                         IOCellarWineName(expected) + QStringLiteral(" -TO- ") + IOCellarWineName(now));
        }
        if (same) IOCellarWriteRecord(cellarName, merged, row, true, true);
        record = merged;
    }
    LogSetAfterRecord(cellarName, merged, today);
}

void IOCellarMergeRecordInto(const QString &, TCellar &target, const TCellar &source)
{
    TCellarData &t = target.CellarData;
    const TCellarData &f = source.CellarData;
    t.sUserNotes1 = IOCellarMergeNotes(target, f.sUserNotes1, t.sUserNotes1);
    t.sUserNotes2 = IOCellarMergeNotes(target, f.sUserNotes2, t.sUserNotes2);
    t.sUserWinemakerNotes = IOCellarMergeNotes(target, f.sUserWinemakerNotes, t.sUserWinemakerNotes);

    const int sourceStock = f.nwQty;
    // Tags by bottle position, empty ones included, so that each stays beside its bottle's place.
    const QStringList targetTags = bottleItems(t.sTagCSV, t.nwQty);
    QStringList tags = bottleItems(f.sTagCSV, sourceStock);
    QStringList names = storedItems(f.sRackNameCSV);
    QStringList columns = storedItems(f.sRackColCSV);
    QStringList rows = storedItems(f.sRackRowCSV);
    // The offset is the source's stock, not the length of its list. With 2 source bottles, racks
    // "A" and target racks "X", the result is "A,,X": bottle 2 has no rack and X still belongs to
    // the target's first bottle, now bottle 3.
    placeAfter(tags, targetTags, sourceStock);
    placeAfter(names, storedItems(t.sRackNameCSV), sourceStock);
    placeAfter(columns, storedItems(t.sRackColCSV), sourceStock);
    placeAfter(rows, storedItems(t.sRackRowCSV), sourceStock);

    t.nwQty = qint16(t.nwQty + sourceStock);
    TagListToRecordTags(tags, target);
    t.sRackNameCSV = names.join(QLatin1Char(','));
    t.sRackColCSV = columns.join(QLatin1Char(','));
    t.sRackRowCSV = rows.join(QLatin1Char(','));
    if (t.sImageFilename.isEmpty()) t.sImageFilename = f.sImageFilename;
}

namespace
{

constexpr int kProcDeleteEmptyRecords = 3106;
constexpr int kProcNextMatching = 3107;
constexpr int kProcPrevMatching = 3108;

struct TRecordsState {
    // Records without stock are kept except while the main window's removal command runs.
    bool keepRecordsWithoutStock = true;
};

TRecordsState &RecordsState()
{
    static platform::TModuleState<TRecordsState> state("IOCellarRecords");
    return state.get();
}

// A negative stock passes this test; only exactly 0 is skipped, and the filter is then not asked.
bool qualifies(const TCellar &record, const TWineFilter &filter)
{
    return record.CellarData.nwQty != 0 && IOCellarRecordMatchesFilter(QString(), record, filter, false, false, false);
}

} // namespace

TIOCellarZeroStockRemoval::TIOCellarZeroStockRemoval()
{
    RecordsState().keepRecordsWithoutStock = false;
}

// The flag is not a count: the first scope to end restores the keeping of records, so scopes must
// not be nested.
TIOCellarZeroStockRemoval::~TIOCellarZeroStockRemoval()
{
    RecordsState().keepRecordsWithoutStock = true;
}

void IOCellarDeleteEmptyRecords()
{
    if (RecordsState().keepRecordsWithoutStock) return;
    TIOCellarBracket bracket(kProcDeleteEmptyRecords);
    // A kind of its own: "Backup" would overwrite the user's single backup of the cellar.
    const QString kind = QStringLiteral("Backup of");
    const QString backup = IOCellarBackupFileName(QString(), kind, QLatin1String(kBackupJoiner));
    FileDeleteIfExists(backup);
    IOCellarBackupToCsv(QString(), kind, QLatin1String(kBackupJoiner));
    IOCellarSort(QStringLiteral("R"), TSortFields{8, -1, -1, -1, -1, -1, -1, -1});

    // Records of negative stock sort after those without, so every record of stock 0 is removed where it
    // stands rather than only from the end.
    IOCellarFlushPendingRecord();
    IOCellarSettleDropdownLists();
    bool removed = false;
    // Going upward from the last row means a removal shifts only rows already visited: with rows 3
    // and 5 empty, 5 goes first and row 3 is still where it was.
    for (int row = IOCellarRecordCount(QString(), BlankCellarRecord()); row >= 1; --row) {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        if (r.CellarData.nwQty != 0) continue;
        IOCellarCellarLines().removeAt(row);
        removed = true;
    }
    if (!removed) return;
    CellarResetIDs(QString());
    IOCellarSetDirty();
}

void IOCellarNextMatchingRecord(const QString &cellarName, TCellar &record, int &row, const TWineFilter &filter)
{
    TIOCellarBracket bracket(kProcNextMatching);
    if (!IOCellarAccessOpen(cellarName, record, false)) return;
    const int n = IOCellarRecordCount(cellarName, record);
    const int fallback = std::max(row, 1);
    // On the last row the start is held at the count, so that row is read again but refused
    // because it is not past the current one: row 5 of 5 stays 5. In an empty cellar the loop does
    // not run and the row becomes 0.
    for (int candidate = std::min(row + 1, n); candidate >= 1 && candidate <= n; ++candidate) {
        IOCellarReadRecord(cellarName, record, candidate);
        if (candidate > row && qualifies(record, filter)) {
            row = candidate;
            return;
        }
    }
    // The search has left the last record it tried in the caller's buffer, so the record of the
    // final row is read again.
    row = std::min(fallback, std::max(n, 0));
    IOCellarReadRecord(cellarName, record, row);
}

void IOCellarPrevMatchingRecord(const QString &cellarName, TCellar &record, int &row, const TWineFilter &filter)
{
    TIOCellarBracket bracket(kProcPrevMatching);
    if (!IOCellarAccessOpen(cellarName, record, false)) return;
    const int start = std::max(row, 0);
    // Row 1 is looked at also from row 1 itself or from no row at all.
    for (int candidate = std::max(start - 1, 1); candidate >= 1; --candidate) {
        IOCellarReadRecord(cellarName, record, candidate);
        if (qualifies(record, filter)) {
            row = candidate;
            return;
        }
    }
    // Nothing qualified and the buffer holds row 1 by now, so the starting row is read again.
    row = start;
    IOCellarReadRecord(cellarName, record, row);
}
