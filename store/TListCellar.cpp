/*
 * Holds a cellar in memory as a vector of owned records, and sorts, filters, copies and saves it.
 * Slot 0 stands for the title row and may be null; wines start at 1, so a row number is an index
 * into the vector. SelectRecord answers a missing row with a shared blank record. Add and
 * ModifyRecord also stamp dates and feed the stock notes and the logfile, depending on the
 * object's switches. Saving turns the rows into CSV lines, adds the other sections from the open
 * cellar and the settings, and writes them as one cellar file.
 */
#include "store/TListCellar.h"

#include "foundation/Confirm.h"
#include "foundation/FileSafe.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/MainWindowServices.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/Rack.h"
#include "racks/RackView.h"
#include "reference/RefLookups.h"
#include "reference/RefValue.h"
#include "store/IOCellar.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarProgress.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/TListCellarNeighbours.h"
#include "store/TListFilter.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"
#include "web/WebCellar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <optional>

namespace
{

constexpr int kProcModifyRecord = 3081;
constexpr int kProcExport = 7001;
constexpr int kSortPositionWidth = 5;
constexpr int kWholeNumberKeyWidth = 5;
constexpr int kDecimalKeyWidth = 12;
constexpr int kProgressCheckCellar = 2;

// Makes sure a stock note appended to the log starts on its own line; a log shorter than two
// characters is returned as it is.
QString endedWithLineBreak(const QString &log)
{
    if (log.size() >= 2 && !log.endsWith(kCrLf)) return log + kCrLf;
    return log;
}

// A stored date rewritten as "dd mmm yyyy"; a text that reads as no date becomes now.
QString stampedDate(const QString &text)
{
    platform::TDateTime date = StrToDateTolerant(text);
    if (date == 0) date = platform::DateTimeToSerial(platform::Now());
    return StrDate(date);
}

// The export columns: the titles of record field indexes 0 to 50, user captions in place, "2005" removed.
QString headingLine()
{
    QStringList titles;
    for (const TFieldNumber field : IOCellarCellarFileColumns()) {
        if (field == kColumnTableEnd) break;
        titles.append(InitFieldCaptionOfIndex(field).remove(QStringLiteral("2005")));
    }
    return StrEscapeIfNeeded(StrListToCSV(titles));
}

// Sort keys.

enum class TSortKind { Text, WholeNumber, Date, FirstListItem, RackLabel, Region, Maturity };

// Takes the record field index without its sign. An index not listed is Text, which sortKey still
// pads as a number when it reads as one.
TSortKind sortKindOf(int index)
{
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 9:
    case 13:
    case 14:
    case 51:
    case 52:
        return TSortKind::WholeNumber;
    case 11:
    case 22:
    case 27:
    case 28:
    case 29:
    case 30:
    case 35:
    case 42:
    case 46:
    case 47:
        return TSortKind::Date;
    case 31:
    case 32:
        return TSortKind::FirstListItem;
    case 33:
    case 34:
        return TSortKind::RackLabel;
    case 6:
        return TSortKind::Region;
    case 54:
        return TSortKind::Maturity;
    default:
        return TSortKind::Text;
    }
}

// Year, month and day as digits; a missing date sorts as 1 Dec 2199, after every real one.
QString dateSortText(const QString &text)
{
    const QString t = platform::Trim(text);
    if (t.isEmpty() || t == QLatin1String(".") || t == QLatin1String("-")) return QStringLiteral("21991201");
    // Year first and fixed width, so comparing the digits compares the dates.
    return platform::SerialToDate(StrToDateTolerant(t)).toString(QStringLiteral("yyyyMMdd"));
}

// Packs field and direction into one number: the absolute value is the record field index, a minus
// sign means descending. A name that is not found falls back to index 0.
int sortCodeOf(const QString &name, bool descending)
{
    int index = 0;
    if (name == QLatin1String("Tag")) {
        index = RecordFieldIndexValue(RecordField::WineRackTags);
    } else {
        TRecordFieldIndex x = TListRecord::xIDToRecordFieldIndex(InitFieldIndexOfName(name));
        // The names offered for sorting have had "2005" removed, so a name that fails is tried
        // again with it in front.
        if (RecordFieldIndexValue(x) < 0)
            x = TListRecord::xIDToRecordFieldIndex(InitFieldIndexOfName(QStringLiteral("2005") + name));
        index = std::max(0, RecordFieldIndexValue(x));
    }
    return descending ? -index : index;
}

// Builds a text whose plain character order is the wanted order for one field. The value is first
// brought to a comparable form by its kind, then padded if numeric, then written as three digits
// per character, which lets descending keys be mirrored.
QString sortKey(TListRecord &record, int code)
{
    const int f = std::abs(code);
    const TSortKind kind = sortKindOf(f);
    QString t = platform::UpperAscii(record.GetStr(TRecordFieldIndex(f)));
    bool whole = kind == TSortKind::WholeNumber;
    switch (kind) {
    case TSortKind::RackLabel:
        // A bottle list may name several places; the first one decides where the wine sorts.
        t = QString::number(RackLabelToIndex(StrCSVItem(0, t)));
        whole = true;
        break;
    case TSortKind::Region:
        t = RefLookup().RefRegionDisplayName(record.ToOldRecord());
        break;
    case TSortKind::Date:
        t = dateSortText(t);
        break;
    case TSortKind::FirstListItem:
        t = StrCSVItem(0, t);
        break;
    case TSortKind::Maturity:
        t = QString::number(record.rMaturity(), 'f', 2);
        break;
    default:
        break;
    }
    // A user field that holds a whole number above 0 (a bottle size in ml) sorts as a number.
    if (f == RecordFieldIndexValue(RecordField::UserField2) && StrToIntSafe(t) > 0 &&
        QString::number(StrToIntSafe(t)) == t)
        whole = true;
    if (whole) {
        // Equal width makes text order follow number order: 750 becomes "00750" and so comes
        // before "01500".
        t = IntToStrZeroPad(StrToIntSafe(t), kWholeNumberKeyWidth);
    } else {
        const double x = StrToFloatSafe(t);
        // A text that reads as 0 or as no number stays as it is, so names are not turned into
        // zeros.
        if (x != 0) t = FloatToStrZeroPad(x, kDecimalKeyWidth);
    }
    QString key;
    key.reserve(t.size() * 3);
    for (const QChar c : t) {
        // Subtracting from 900 reverses the order while keeping three digits. "00750" gives 048
        // 048 055 053 048 ascending and 852 852 845 847 852 descending, so the larger digit gets
        // the smaller code.
        const int n = code < 0 ? 900 - int(c.unicode()) : int(c.unicode());
        key += IntToStrZeroPad(n, 3).right(3);
    }
    return key;
}

} // namespace

TListCellar::TListCellar()
{
    ensureSlotZero();
}

TListCellar::~TListCellar() = default;

// Keeps the first wine from landing in slot 0: the slot is filled with a null pointer, which
// inList reports as absent.
void TListCellar::ensureSlotZero()
{
    if (This_List.empty()) This_List.emplace_back();
}

bool TListCellar::inList(int iRecord) const
{
    return iRecord >= 0 && iRecord < int(This_List.size()) && This_List[size_t(iRecord)];
}

// Drops slot 0 as well; Add and SelectRecord put it back. The file name and the logging and undo
// switches stay as they were, so a list that is refilled goes on logging as before.
void TListCellar::Clear()
{
    This_List.clear();
    This_iAccessIndex = -1;
    This_IsDirty = false;
}

// Counts slot 0 too, except that a list without wines gives 0. Two wines give 3, so the last row
// is Count() - 1 and not Count().
int TListCellar::Count() const
{
    return This_List.size() <= 1 ? 0 : int(This_List.size());
}

// Gives the stored record itself, so writing to it changes the cellar without marking it dirty.
// The reference ends when SetRecord replaces that row. For a missing row it is the shared blank,
// which the next miss clears again, so nothing should be kept in it.
TListRecord &TListCellar::SelectRecord(int iRecord)
{
    ensureSlotZero();
    if (inList(iRecord)) return *This_List[size_t(iRecord)];
    blank_.Clear();
    return blank_;
}

// A copy the caller may change freely; a missing row gives a blank record.
TListRecord TListCellar::GetRecord(int iRecord)
{
    TListRecord copy;
    copy.CopyFrom(SelectRecord(iRecord));
    return copy;
}

// Searches by record id, which can differ from the row number, for instance in a list filled by
// SelectTo. The first match wins; without one the result is a blank record.
TListRecord TListCellar::GetRecordID(int iRecordID)
{
    ensureSlotZero();
    for (int i = 1; i < int(This_List.size()); ++i)
        if (inList(i) && This_List[size_t(i)]->wID() == iRecordID) return GetRecord(i);
    return GetRecord(-1);
}

// Two records are the same wine here when these six texts are equal, case included. Stock, price
// and id play no part, and of duplicates the lowest row is returned.
int TListCellar::IndexOf(TListRecord &aRecord)
{
    for (int i = 1; i < int(This_List.size()); ++i) {
        if (!inList(i)) continue;
        const TListRecord &r = *This_List[size_t(i)];
        if (r.sWinery() == aRecord.sWinery() && r.sLabel() == aRecord.sLabel() && r.sVariety() == aRecord.sVariety() &&
            r.sVintage() == aRecord.sVintage() && r.sUserField1() == aRecord.sUserField1() &&
            r.sUserField2() == aRecord.sUserField2())
            return i;
    }
    return -1;
}

// Walks the rows one call at a time, with the position kept in the object, so two walks over the
// same list would disturb each other. The end gives -1 and a blank record and rewinds, so the next
// call starts at row 1. A walk given up halfway resumes where it stopped.
int TListCellar::AccessNextRecord(TListRecord *&ResultRecord)
{
    if (This_iAccessIndex <= 1) This_iAccessIndex = 1;
    const int p = This_iAccessIndex;
    This_iAccessIndex = p + 1;
    if (inList(p)) {
        ResultRecord = This_List[size_t(p)].get();
        return p;
    }
    ResultRecord = &SelectRecord(-1);
    This_iAccessIndex = -1;
    return -1;
}

// Stores a copy, so the caller keeps its record unchanged. An `iWID` above 0 becomes the id,
// otherwise the record's own id stays. "*" as winery details means leave them alone.
void TListCellar::Add(const TListRecord &aRecord, int iWID, const QString &sNewWineryDetails)
{
    ensureSlotZero();
    auto copy = std::make_unique<TListRecord>();
    copy->CopyFrom(aRecord);
    if (iWID > 0) copy->Set_wID(qint16(iWID));

    // Kept before the stamp below, because the stock note is given the date as the caller wrote
    // it.
    const QString modifiedAsGiven = copy->sModified();
    if (This_IsLogChangesToRecord || This_IsLogChangesToLogfile) {
        copy->Set_sModified(stampedDate(modifiedAsGiven));
        copy->Set_iDataYr(IOCellarYearToShortInt(CurrentYear()));
    }
    if (This_IsLogChangesToRecord) {
        // A wine without a price gets the estimate for its wine and vintage, and that price also
        // fills an empty value. This comes before the stock note, which records the value.
        if (copy->rPrice() == 0) {
            TCellar old = copy->ToOldRecord();
            copy->Set_rPrice(
                float(RefEstimateWineValue(old.WineData.Wine, old.WineData.Vintage, IniCellar().ValueFactors, true)));
            if (copy->rValue() == 0) copy->Set_rValue(copy->rPrice());
        }
        const int kind = copy->nwQty() > 0 ? 4 : 3;
        copy->Set_sWineLog(endedWithLineBreak(copy->sWineLog()) +
                           IOCellarStockNoteText(kind, copy->nwQty(), modifiedAsGiven, copy->rValue()));
    }
    // Without a file name there is no logfile to open. The switch is turned off for good, not just
    // for this call.
    if (This_sCellarFilename.isEmpty()) This_IsLogChangesToLogfile = false;
    // An added wine has no earlier state, so the log entry gets a blank "before"; the "after"
    // follows at the end, once the record is stored.
    if (This_IsLogChangesToLogfile) {
        LogOpenLogfile(This_sCellarFilename);
        LogSetBeforeRecord(BlankCellarRecord());
    }
    if (!ListCellarImportRunning() && sNewWineryDetails != QLatin1String("*")) {
        const TCellar old = copy->ToOldRecord();
        // Compared without outer blanks, so details that differ in nothing else are not written
        // again.
        if (platform::Trim(IOCellarGetWineryDetails(This_sCellarFilename, old)) != platform::Trim(sNewWineryDetails))
            IOCellarSetWineryDetails(This_sCellarFilename, old, sNewWineryDetails, false);
    }
    This_IsDirty = true;
    TListRecord *stored = copy.get();
    This_List.push_back(std::move(copy));
    if (This_IsUndoEnabled) UndoRememberAdd(int(This_List.size()) - 1);
    if (This_IsLogChangesToLogfile) LogSetAfterRecord(This_sCellarFilename, stored->ToOldRecord(), stored->sModified());
}

// Replaces the record object of the row, which ends references SelectRecord gave out for it. The
// copy is made first, so `aRecord` may itself be the stored record. A row outside the list stores
// nothing.
void TListCellar::SetRecord(int iRecord, const TListRecord &aRecord)
{
    auto copy = std::make_unique<TListRecord>();
    copy->CopyFrom(aRecord);
    const QString name = copy->sWineName();
    if (iRecord >= 0 && iRecord < int(This_List.size())) This_List[size_t(iRecord)] = std::move(copy);
    LogTraceAndFlush(QStringLiteral("SetRecord ") + QString::number(iRecord) + QStringLiteral(" : ") + name);
    This_IsDirty = true;
}

// Works on `aNewRecord` in place, so the caller sees the new dates, the extended log and the
// cleared ids afterwards. It must not be the stored record itself: SetRecord frees that object,
// and the logfile step still reads `aNewRecord` after it.
void TListCellar::ModifyRecord(int iRecord, TListRecord &aNewRecord, TListRecord &aUnmodifiedRecord,
                               const QString &sNewWineryDetails, const QString &sOldLogText,
                               bool fDeleteBlankWineryDetails)
{
    if (aNewRecord.sWinery().isEmpty() && aNewRecord.sLabel().isEmpty() && aNewRecord.sVariety().isEmpty()) {
        LogTrace(QStringLiteral("Attempt to write blank cellar record ") + QString::number(iRecord));
        return;
    }
    TListRecord &stored = SelectRecord(iRecord);
    TIOCellarBracket bracket(kProcModifyRecord);
    aNewRecord.LimitNotesSize();
    // The old stock is read now, as `stored` no longer exists once SetRecord has run.
    const int storedQty = stored.nwQty();
    if (This_IsLogChangesToLogfile) LogSetBeforeRecord(stored.ToOldRecord());

    const bool sameWine = aNewRecord.iVintage() == stored.iVintage() && aNewRecord.sWinery() == stored.sWinery() &&
                          aNewRecord.sVariety() == stored.sVariety() && aNewRecord.sLabel() == stored.sLabel() &&
                          aNewRecord.sBarcode() == stored.sBarcode() && aNewRecord.iVrlID() == stored.iVrlID();
    // The contribution date belongs to the wine as it was described; a changed name, vintage,
    // barcode or Vrl id makes it a different one.
    if (!sameWine) aNewRecord.Set_sDateContributed(QString());

    if (aNewRecord.iBroskID() != 0) {
        // An emptied field or a change of case alone does not count as a difference, so correcting
        // "merlot" to "Merlot" keeps the reference ids.
        const auto differs = [](const QString &now, const QString &before) {
            return !now.isEmpty() && now.compare(before, Qt::CaseInsensitive) != 0;
        };
        if (differs(aNewRecord.sCountry(), stored.sCountry()) || differs(aNewRecord.sWinery(), stored.sWinery()) ||
            differs(aNewRecord.sLabel(), stored.sLabel()) || differs(aNewRecord.sVariety(), stored.sVariety())) {
            aNewRecord.Set_sBroskID(QString());
            aNewRecord.Set_sVrlID(QString());
        }
    }

    aNewRecord.Set_sModified(stampedDate(aNewRecord.sModified()));
    const int newQty = aNewRecord.nwQty();
    // The date follows the stock only if the caller left it alone; a date entered together with
    // the new quantity is kept.
    if (newQty > storedQty && aNewRecord.sDateLastAdded() == stored.sDateLastAdded())
        aNewRecord.Set_sDateLastAdded(aNewRecord.sModified());
    if (newQty < storedQty && aNewRecord.sDateLastZurodoz() == stored.sDateLastZurodoz())
        aNewRecord.Set_sDateLastZurodoz(aNewRecord.sModified());

    if (This_IsLogChangesToRecord) {
        // "*" as the old log text drops the earlier log, and the new note then becomes its first
        // line.
        const QString log = sOldLogText == QLatin1String("*") ? QString() : aNewRecord.sWineLog();
        // Going from 6 bottles to 5 gives kind 2; 6 to 4, 6 to 7 or an unchanged stock gives kind
        // 3.
        const int kind = storedQty == newQty + 1 ? 2 : 3;
        aNewRecord.Set_sWineLog(endedWithLineBreak(log) +
                                IOCellarStockNoteText(kind, newQty, aNewRecord.sModified(), aNewRecord.rValue()));
    }

    if (iRecord <= Count() - 1) {
        // "*" leaves the winery details alone. Other text is written when it differs from what is
        // held, and an empty text erases them only if the caller asked for that.
        if (sNewWineryDetails != QLatin1String("*")) {
            const TCellar old = aNewRecord.ToOldRecord();
            if (!sNewWineryDetails.isEmpty()) {
                if (sNewWineryDetails != IOCellarGetWineryDetails(QString(), old))
                    IOCellarSetWineryDetails(QString(), old, sNewWineryDetails, fDeleteBlankWineryDetails);
            } else if (fDeleteBlankWineryDetails) {
                IOCellarSetWineryDetails(QString(), old, QString(), true);
            }
        }
        // A caller that passes the record as it was first read gets a check: the row is
        // overwritten only if it still holds that winery, label and variety. With a blank one the
        // row is written without the check.
        const bool guarded = !aUnmodifiedRecord.sWinery().isEmpty() || !aUnmodifiedRecord.sLabel().isEmpty() ||
                             !aUnmodifiedRecord.sVariety().isEmpty();
        TListRecord &now = SelectRecord(iRecord);
        const bool stillThatWine = now.sWinery() == aUnmodifiedRecord.sWinery() &&
                                   now.sLabel() == aUnmodifiedRecord.sLabel() &&
                                   now.sVariety() == aUnmodifiedRecord.sVariety();
        if (!guarded || stillThatWine) SetRecord(iRecord, aNewRecord);
    }
    if (This_IsLogChangesToLogfile)
        LogSetAfterRecord(This_sCellarFilename, aNewRecord.ToOldRecord(), aNewRecord.sModified());
    This_IsDirty = true;
}

// The pending edit is flushed first so that its changes are among the log lines written next.
void TListCellar::Commit()
{
    FlushDirtyRecord();
    LogWritePendingLines();
    LogCommit();
}

// Item 0 is the title line and is skipped, which makes item n row n. With `IsImportDirtyRecord`
// the row being edited is taken from the pending record, as its line in the list may still show
// the old state.
void TListCellar::StringlistToListCellar(const QStringList &sCellarlist, bool IsImportDirtyRecord)
{
    This_List.clear();
    ensureSlotZero();
    const int pendingRow = IsImportDirtyRecord ? IOCellarPendingRow() : -1;
    for (qsizetype n = 1; n < sCellarlist.size(); ++n) {
        auto record = std::make_unique<TListRecord>();
        if (n == pendingRow) {
            TCellar pending = IOCellarPendingRecord();
            record->FromOldRecord(pending);
        } else {
            record->CsvToList(sCellarlist.at(n));
        }
        This_List.push_back(std::move(record));
    }
}

// The text is CSV within CSV: every item of the outer list is a whole record line, the first being
// the titles. ToCsv writes the same form.
void TListCellar::CsvToListCellar(const QString &sCsv)
{
    This_List.clear();
    QStringList items;
    StrListFromCSV(sCsv, items);
    ensureSlotZero();
    for (qsizetype n = 1; n < items.size(); ++n) {
        auto record = std::make_unique<TListRecord>();
        record->CsvToList(items.at(n));
        This_List.push_back(std::move(record));
    }
}

QString TListCellar::sHeadingCsv()
{
    return headingLine();
}

void TListCellar::ToCsvList(QStringList &ToList)
{
    ToList.clear();
    ToList.reserve(qsizetype(This_List.size()));
    ToList.append(sHeadingCsv());
    for (int i = 1; i < int(This_List.size()); ++i)
        ToList.append(SelectRecord(i).ToCsv());
}

QString TListCellar::ToCsv()
{
    QStringList lines;
    ToCsvList(lines);
    return StrListToCSV(lines);
}

QStringList TListCellar::recordLines()
{
    QStringList lines;
    ToCsvList(lines);
    return lines;
}

// Sorting and list operations.

void TListCellar::SortCreateSortedList(QStringList &ResultSortedRecordNoList, const QString &SortByCSV)
{
    QStringList items;
    StrListFromCSV(SortByCSV, items);
    std::vector<int> codes;
    for (qsizetype i = 1; i + 1 < items.size(); i += 2)
        codes.push_back(sortCodeOf(items.at(i), items.at(i + 1).contains(QLatin1Char('D'), Qt::CaseInsensitive)));

    QStringList entries;
    entries.reserve(qsizetype(This_List.size()));
    for (int p = 1; p < int(This_List.size()); ++p) {
        TListRecord &record = SelectRecord(p);
        QString entry;
        for (const int code : codes)
            entry += sortKey(record, code) + QLatin1Char(' ');
        // The row number at the end serves twice: it is read back after the sort, and with equal
        // keys it decides, so ties keep their present order. Row 12 ends in ",00012"; the zeros
        // make it compare before ",00100".
        entry += QLatin1Char(',') + IntToStrZeroPad(p, kSortPositionWidth);
        entries.append(entry);
    }
    LogTrace(QStringLiteral("TListCellar Sorted list done"));
    // Keys hold digits, blanks, commas and minus signs only: plain code order is the order the keys mean.
    std::sort(entries.begin(), entries.end());
    ResultSortedRecordNoList.clear();
    for (const QString &entry : entries)
        ResultSortedRecordNoList.append(QString::number(entry.section(QLatin1Char(','), -1).toInt()));
    LogTrace(QStringLiteral("Sort order done"));
}

void TListCellar::SortBy(const QString &SortByCsv)
{
    QStringList order;
    SortCreateSortedList(order, SortByCsv);
    std::vector<std::unique_ptr<TListRecord>> sorted;
    sorted.reserve(This_List.size());
    // The title slot stays in front. `order` names every other row once, so each record is moved
    // out of the old vector exactly once.
    sorted.push_back(std::move(This_List[0]));
    for (const QString &position : order)
        sorted.push_back(std::move(This_List[size_t(position.toInt())]));
    This_List = std::move(sorted);
    // Numbered from 1 like every other cellar: id 0 is the title row wherever a rule or the grid looks one up.
    for (int i = 1; i < int(This_List.size()); ++i) {
        This_List[size_t(i)]->Set_wID(qint16(i));
        LogTrace(QStringLiteral("SetRecord ") + QString::number(i) + QStringLiteral(" : ") +
                 This_List[size_t(i)]->sWineName());
    }
    This_IsDirty = true;
}

// The target must be another list, since it is emptied first. Copies get their row number as id,
// and the target's own logging switches apply to every Add.
void TListCellar::CopyTo(TListCellar &ToListCellar)
{
    ToListCellar.Clear();
    for (int i = 1; i < int(This_List.size()); ++i)
        ToListCellar.Add(SelectRecord(i), i, QStringLiteral("*"));
}

// The id of a match is its row in this list: wines from rows 3 and 7 become rows 1 and 2 with ids
// 3 and 7, which leads back to the source.
void TListCellar::SelectTo(TListCellar &SelectListCellar, const TWineFilter &Filter)
{
    TListFilter filter;
    filter.FromOldFilter(Filter);
    SelectListCellar.Clear();
    for (int i = 1; i < int(This_List.size()); ++i) {
        TListRecord &wine = SelectRecord(i);
        if (filter.IsMatch(wine)) SelectListCellar.Add(wine, i, QStringLiteral("*"));
    }
}

// Writes one row per bottle, leaving out wines without stock. Bottle n takes item n of the four
// rack lists; where a list is shorter it gets a blank. A stock of 3 with two tags gives three
// rows, the last without a tag. The rows share the wine's id and still carry its full quantity.
void TListCellar::ExpandBottleListTo(TListCellar &ResultListCellar)
{
    ResultListCellar.Clear();
    for (int i = 1; i < int(This_List.size()); ++i) {
        TListRecord &wine = SelectRecord(i);
        const int stock = StrToIntSafe(wine.sQty());
        if (stock <= 0) continue;
        QStringList lists[4];
        StrListFromCSV(wine.sWineRackTags(), lists[0]);
        StrListFromCSV(wine.sWineRackNames(), lists[1]);
        StrListFromCSV(wine.sWineRackCols(), lists[2]);
        StrListFromCSV(wine.sWineRackRows(), lists[3]);
        for (int bottle = 0; bottle < stock; ++bottle) {
            TListRecord entry;
            entry.CopyFrom(wine);
            entry.Set_sWineRackTags(lists[0].value(bottle));
            entry.Set_sWineRackNames(lists[1].value(bottle));
            entry.Set_sWineRackCols(lists[2].value(bottle));
            entry.Set_sWineRackRows(lists[3].value(bottle));
            ResultListCellar.Add(entry, wine.wID(), QStringLiteral("*"));
        }
    }
}

// Looks for rows with no winery, variety or label and reports them in one message; it changes no
// record. The result is true when none was found.
bool TListCellar::CorruptionCheck(bool fShowProgress)
{
    const int n = std::max(0, Count() - 1);
    platform::MainWindowServices &window = platform::MainWindow();
    std::optional<TIOCellarProgress> progress;
    if (fShowProgress)
        progress.emplace(kProgressCheckCellar, 1, n, QStringLiteral("Checking Cellar"),
                         QStringLiteral("Checking Cellar"));
    int firstBad = 0;
    QString further;
    for (int i = 1; i <= n; ++i) {
        if (i % 10 == 0) {
            if (progress) progress->step(i);
            MainUpdateStatus(QStringLiteral("Please wait... Checking cellar consistency ") + QString::number(i));
            window.ProcessMessages();
        }
        TListRecord &r = SelectRecord(i);
        if (!r.sWinery().isEmpty() || !r.sVariety().isEmpty() || !r.sLabel().isEmpty()) continue;
        if (firstBad == 0)
            firstBad = i;
        else
            further += QLatin1Char('+') + QString::number(i);
    }
    // Closes the progress display before the message box can open.
    progress.reset();
    if (firstBad != 0)
        ConfirmMsgText(
            QStringLiteral("Record ") + QString::number(firstBad) + further + QStringLiteral(" may be corrupted.") +
            kCrLf + QStringLiteral("It has a blank wine name and will be removed the next time you open your cellar.") +
            kCrLf + kCrLf + QStringLiteral("We recomend you restore your cellar from a recent backup") + kCrLf +
            QStringLiteral("via the menu command \"Cellar, Restore Cellar from Backup CSV\"."));
    MainUpdateStatus(QString());
    return firstBad == 0;
}

// Export and save.

bool TListCellar::ExportToFile(const QString &sFilename, const QString &, bool fExportLogfile, bool,
                               const QString &sLogFilename)
{
    // Flushed before anything is collected, so that an edit still in progress reaches the exported
    // lines.
    TIOCellarBracket bracket(kProcExport);
    FlushDirtyRecord();
    QString fileName = sFilename;
    if (fileName.isEmpty()) fileName = This_sCellarFilename;
    if (fileName.isEmpty()) fileName = IOCellarFileName();
    try {
        TCellarFile file;
        if (fExportLogfile) {
            // Pending log entries must be in the logfile before it is read below.
            LogCommit();
            const QString logName = sLogFilename.isEmpty() ? LogFilename(This_sCellarFilename) : sLogFilename;
            QString first;
            StrListLoadFromFile(logName, first, file.cellarLog);
            // The loader hands back the first line apart from the rest. It is dropped if it is the
            // "Cellar Log" title and otherwise put back, so no entry is lost.
            if (!first.isEmpty() && StrCSVItem(0, first) != QLatin1String("Cellar Log")) file.cellarLog.prepend(first);
            IOCellarLinesFromFileForm(file.cellarLog);
        } else {
            file.cellarLog = QStringList{QStringLiteral("See Logfile")};
        }
        const TCellarSections &sections = IOCellarSectionLists();
        file.header.readOnlyPassword = IOCellarReadOnlyPassword();
        file.header.accessPassword = IOCellarAccessPassword();
        file.header.carried = sections.HeaderCarriedItem;
        // Tells the user about every password taken out. Just the header being written loses them;
        // the open cellar keeps its own.
        if (WebIsWebCellar(fileName)) {
            if (!file.header.readOnlyPassword.isEmpty())
                ConfirmMsgText(QStringLiteral(
                    "Read-Only password protection is not available for web cellars and has been removed"));
            if (!file.header.accessPassword.isEmpty())
                ConfirmMsgText(QStringLiteral(
                    "Cellar Access password protection is not available for web cellars and has been removed"));
            file.header.readOnlyPassword.clear();
            file.header.accessPassword.clear();
        }
        file.recordLines = recordLines();
        file.wineryDetails = IOCellarWineryDetailsList();
        file.racks = sections.Racks;
        // The racks as this copy's bottles fill them.
        LogTrace(QStringLiteral("> Generate Racklist"));
        TCellarRackList racks;
        // Needs `file.recordLines`, so the records have to be collected before this step.
        file.racks = RackLinesFilled(racks, file.racks, file.recordLines);
        LogTrace(QStringLiteral("< Generate Racklist"));
        // The definitions live in the configuration; each save carries a copy of them.
        file.rules = IniProgram().RuleTable;
        file.reportTemplates = IniProgram().ReportTemplates;
        file.backups = sections.Backups;
        if (!IniState().IniConfigPath.isEmpty()) file.config = FileLoadText(IniState().IniConfigPath);
        if (!IOCellarWriteCellarFile(fileName, file)) {
            LogTraceMarked(QStringLiteral("  TListCellar.ExportToFile ") + fileName);
            ErrorShowMessage(kErrorCannotCreate, QStringLiteral("Cannot Create ") + fileName.toUpper());
            return false;
        }
        if (!fExportLogfile) IOCellarBackupWineries();
        return true;
    } catch (const std::exception &) {
        LogTraceMarked(QStringLiteral("  TListCellar.ExportToFile ") + fileName);
        ErrorShowMessage(kErrorCannotCreate, QStringLiteral("Cannot Create ") + fileName.toUpper());
        return false;
    }
}

bool TListCellar::ExportCellar(const QString &sFilename, const QString &sFileType, bool fExportLogfile, bool fTesting,
                               const QString &sLogFilename)
{
    return ExportToFile(sFilename, sFileType, fExportLogfile, fTesting, sLogFilename);
}

// Writes the file without the log, then queues the upload if it is a web cellar. The corruption
// check may show a message but does not affect the result. After a failed write the list stays
// dirty and nothing is uploaded.
bool TListCellar::SaveCellarToFile(const QString &sFilename)
{
    LogTrace(QStringLiteral("> SaveCellarToFile"));
    LogCommit();
    ensureSlotZero();
    // Gives slot 0 a real record holding the current column titles, where it may have been null.
    auto titles = std::make_unique<TListRecord>();
    titles->CsvToList(sHeadingCsv());
    This_List[0] = std::move(titles);
    LogTraceAndFlush(QStringLiteral("  Corruption Check done"));
    const bool written = ExportCellar(sFilename, QStringLiteral("CSV"), false, false, QString());
    CorruptionCheck(false);
    LogTrace(QStringLiteral("  Saved Local File"));
    if (written && WebIsWebCellar(sFilename)) {
        WebQueueUploadCellar(sFilename, QString(), false);
        CorruptionCheck(false);
    }
    LogTrace(QStringLiteral("  Saved Cellar To Web"));
    LogTraceAndFlush(QStringLiteral("< SaveCellarToFile"));
    // Only a written file counts as saved.
    if (written) This_IsDirty = false;
    return written;
}

// Saves under another name and moves the program's folders there. The name is lowercased and gets
// ".clr" if it lacks it: "My Wine.CLR" becomes "my wine.clr", "wines.csv" becomes "wines.csv.clr".
bool TListCellar::SaveToFile(const QString &sFilename)
{
    const QFileInfo info(sFilename);
    QString name = info.fileName().toLower();
    if (!name.endsWith(QLatin1String(".clr"))) name += QStringLiteral(".clr");
    const QString folder = info.path().toLower();
    const QString target = folder + QLatin1Char('/') + name;
    if (!This_sCellarFilename.isEmpty()) {
        // The log is committed before it is copied, so the copy beside the new file includes the
        // latest entries.
        LogCommit();
        const QString targetLog = LogFilename(target);
        if (QFile::exists(targetLog)) QFile::remove(targetLog);
        IOCellarCopyFile(LogFilename(This_sCellarFilename), targetLog, false);
    }
    if (!SaveCellarToFile(target)) return false;
    // The folders change only after the cellar has been written, so a failed save leaves the
    // program on the old ones.
    TProgramFolders &folders = UtilFoldersForUpdate();
    folders.DataDir = folder + QLatin1Char('/');
    const QString wineries = folder + QStringLiteral("/Wineries");
    if (!QDir().mkpath(wineries)) {
        ErrorShowMessage(kErrorCannotCreate, QStringLiteral("Cannot Create ") + wineries.toUpper());
        return false;
    }
    folders.WineryDir = wineries + QLatin1Char('/');
    // Marked as changed so that the backup writes the details into the new folder, which is why
    // `WineryDir` is set first.
    IOCellarSetWineryDetailsChanged(true);
    IOCellarBackupWineries();
    // From here on log entries go to the new cellar's logfile.
    LogOpenLogfile(target);
    This_IsDirty = false;
    return true;
}
