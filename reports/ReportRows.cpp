/*
 * Turns cellar records, transaction log lines or single bottles into printed rows of column texts
 * and adds up their totals. ReportCollectRows drives a run: it clears the shared row state,
 * prepares line lists, filter and sort order for the report kind, then calls DoReportNeedData
 * until it returns false, storing each built row in the driver state. Each call picks the next
 * record from the source its kind uses, and ReportBuildRow makes the texts from it.
 * DoFmxReportGetValue later answers from the stored rows, while ReportTotals reads the shared
 * state, so totals last until the next reset or collection.
 */
#include "reports/ReportRows.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/StringList.h"
#include "racks/DoTag.h"
#include "racks/Rack.h"
#include "reference/RefRegion.h"
#include "reports/ReportDriver.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarSort.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarTotals.h"
#include "store/TransactionLog.h"

namespace
{

// The order is the index ReportLabelIndexOf returns: 0 to 20 are column numbers as they stand, and
// the kLabel constants below must match the places of the names after them.
const char *const kLabelNames[] = {"QRLabel0",  "QRLabel1",    "QRLabel2",    "QRLabel3",    "QRLabel4",
                                   "QRLabel5",  "QRLabel6",    "QRLabel7",    "QRLabel8",    "QRLabel9",
                                   "QRLabel10", "QRLabel11",   "QRLabel12",   "QRLabel13",   "QRLabel14",
                                   "QRLabel15", "QRLabel16",   "QRLabel17",   "QRLabel18",   "QRLabel19",
                                   "QRLabel20", "QRMemoAbove", "QRMemoBelow", "QRMenuLabel", "QRBarcode2"};
constexpr int kLabelMemoAbove = 21;
constexpr int kLabelMemoBelow = 22;
constexpr int kLabelMenuLabel = 23;

// Field numbers the rows treat apart.
constexpr int kFieldValue = 3;
constexpr int kFieldRegion = 7;
constexpr int kFieldStock = 8;
constexpr int kFieldPrice = 18;
constexpr int kFieldTag = 23;
constexpr int kFieldTotalPrice = 28;
constexpr int kFieldTotalValue = 29;
constexpr int kField2005Region = 173;
constexpr int kFieldRackNameList = 204;
constexpr int kFieldRackColumnList = 205;
constexpr int kFieldRackRowList = 206;
constexpr int kFieldRackName = 216;
constexpr int kFieldRackColumn = 217;
constexpr int kFieldRackRow = 218;

// A bottle row: the record's bottle fields are those of its current bottle.
constexpr quint8 kBottleRow = 4;
constexpr int kMaxBottleRows = 20000;
constexpr int kMaxRecordRows = 4000;
constexpr int kMessageClearFields = 25;
constexpr int kMessageMaximum = 26;
constexpr std::size_t kAddWinePage = 2;

// Progress of one run together with the row being built. Each source keeps its own position:
// linePosition for line lists, logLine for the log, current for record searches. Assigning a fresh
// value restarts them all.
struct TRowsState {
    QStringList lines;
    int linePosition = 0;
    // Record number of the last match; -1 before the first, which is also how a one-record report
    // knows it has not printed yet.
    int current = -1;
    int printed = 0;
    // Set once the rows have run out or hit the limit; later calls then return false without
    // searching again.
    bool end = false;
    bool shade = false;
    // Log lines are counted from 1, and this is the next one to read.
    int logLine = 1;
    TReportTotals totals;
    QStringList values;
    QString above;
    QString below;
    QString group;
    TCellar record;
};

TRowsState &RowsState()
{
    static platform::TModuleState<TRowsState> state("ReportRows");
    return state.get();
}

// Positions count from 1. An options text too short to reach the position gives an empty piece, so
// the option is off.
bool RowOptionOn(const QString &options, int position)
{
    return options.mid(position - 1, 1) == QLatin1String("Y");
}

// Every negative number becomes -1, so callers can test for an unknown field with one value.
int FieldOfName(const QString &name)
{
    const int field = FieldNumberValue(InitFieldIndexOfName(name));
    return field < 0 ? -1 : field;
}

// The sort list of a definition: item 0 the apply mode, then field name and direction pairs.
QStringList SortListOf(const QString &definition)
{
    QStringList list;
    StrListFromCSV(RuleReportSortOf(definition), list);
    return list;
}

// Fields and directions of the first `keys` pairs of a sort list ("R" descending, blank ascending).
void SortKeysOf(const QStringList &list, int keys, TSortFields &fields, QString &directions)
{
    // Unused places stay -1, so a short key list leaves no stale fields behind.
    fields.fill(-1);
    directions.clear();
    for (int k = 0; k < keys && k < int(fields.size()); ++k) {
        // Item 0 is the mode, so key k has its name at 1 + 2k and its direction at 2 + 2k: the
        // second key uses items 3 and 4.
        fields[k] = FieldOfName(list.value(1 + 2 * k));
        const QString direction = list.value(2 + 2 * k);
        // Anything but blank or "Up" sorts downwards. One character is added per key, keeping
        // directions aligned with fields: keys "Up" and "Down" give a blank followed by R.
        directions += direction.isEmpty() || direction == QLatin1String("Up") ? QLatin1Char(' ') : QLatin1Char('R');
    }
}

// Chooses what IOCellarFindNextMatch searches; ReportHeaderSlotText uses the same choice to decide
// whether the cellar's caption belongs in a header.
int SearchModeOf(int kind)
{
    if (kind == kReportCodeAddWinePageView) return kFindReference;
    if (kind == kReportCodeCellarTransactions) return kFindLog;
    return kFindCellar;
}

bool IsBottleKind(int kind)
{
    return kind == kReportCodeRackContents || kind == -8;
}

// The text of one column of the row, from the record's current bottle or, for a row per record, from
// all its bottles at once.
QString ColumnText(const TReportDriverState &state, TCellar &record, int field)
{
    const bool bottleRow = (record.CellarData.bAccessControl & kBottleRow) != 0;
    const int bottle = record.CellarData.iAccessBottleIndex;
    if (!bottleRow) {
        if (field == kFieldTag) return TagRecordTagsText(record);
        // The rack fields describe one bottle, so a row standing for the whole record switches to
        // their list forms.
        if (field == kFieldRackName) field = kFieldRackNameList;
        if (field == kFieldRackColumn) field = kFieldRackColumnList;
        if (field == kFieldRackRow) field = kFieldRackRowList;
    }
    if (field == kFieldRegion || field == kField2005Region) {
        QString region = RefRegionDisplayName(record);
        StrDecodeEntities(region);
        return region;
    }
    QString text = IOCellarGetFieldText(QString(), record, TFieldNumber(field), bottle);
    // A positive change in the transaction report carries its sign: 3 prints as +3. Zero and
    // negative quantities keep the text they have.
    if (field == kFieldStock && state.Kind == kReportCodeCellarTransactions && record.CellarData.nwQty > 0)
        text = QLatin1Char('+') + text;
    return text;
}

// Bottles a row counts: a transaction its signed change; a row per bottle one; a record its stock. A
// record without bottles counts none.
int RowBottles(const TReportDriverState &state, const TCellar &record)
{
    const int stock = record.CellarData.nwQty;
    if (state.Kind == kReportCodeCellarTransactions) return stock;
    if (RowOptionOn(state.Options, ReportOption::OneLineperTag)) return stock >= 1 ? 1 : 0;
    return stock >= 1 ? stock : 0;
}

void AddToTotals(const TReportDriverState &state, const TCellar &record)
{
    auto &totals = RowsState().totals;
    TCellar row = record;
    // The quantity is replaced in a copy, so the total functions below multiply by the bottles
    // this row counts and the record itself keeps its stock.
    row.CellarData.nwQty = qint16(RowBottles(state, record));
    const float value = IOCellarTotalValue(row);
    // A missing price falls back to the actual cost and then to the value; the cost below falls
    // back the other way round. With price 0 and actual cost 12, both sums use 12.
    const float price = row.CellarData.rPrice > 0        ? IOCellarTotalPrice(row)
                        : row.CellarData.rActualCost > 0 ? IOCellarTotalActualCost(row)
                                                         : value;
    const float cost = row.CellarData.rActualCost > 0 ? IOCellarTotalActualCost(row)
                       : row.CellarData.rPrice > 0    ? IOCellarTotalPrice(row)
                                                      : value;
    totals.Bottles += row.CellarData.nwQty;
    totals.Value += value;
    totals.Price += price;
    totals.ActualCost += cost;
    totals.Gain += value - price;
}

void ReportBuildRow(TReportDriverState &state, bool count)
{
    auto &r = RowsState();
    // The shade flips once per counted row, giving alternate rows opposite values.
    if (count) r.shade = !r.shade;
    // The list has its full length even when fewer columns are used, so a column number is always
    // a valid index; unused columns and unknown fields stay empty.
    r.values = QStringList(kReportColumnCount);
    for (int n = 0; n < kReportColumnCount; ++n) {
        const int field = state.Columns[n].Field;
        if (n >= state.ColumnCount || field < 0) continue;
        r.values[n] = ColumnText(state, r.record, field);
    }
    if (count) AddToTotals(state, r.record);
    if (state.Kind != kReportCodeCellarMenu) return;
    // A heading starts at every change of the first group key, but never for an empty key; the second key
    // is only followed.
    if (state.GroupKey1 >= 0) {
        const QString key = IOCellarGetFieldText(QString(), r.record, TFieldNumber(state.GroupKey1), 0);
        if (key != state.LastGroup) {
            // The key is remembered even when empty. With keys Red, empty, Red the third row gets
            // its heading again, because the empty key came between.
            state.LastGroup = key;
            if (!key.isEmpty()) r.group = key;
        }
    }
}

// The end of the rows: the pending log entry written and, when the report found little or the filter
// names a wine, the hint to clear the fields.
bool EndOfRows(TReportDriverState &state)
{
    auto &r = RowsState();
    // Both ways of ending, this one and the row limit, write the pending log lines.
    LogWritePendingLines();
    const auto &text = state.Filter.Text;
    if (r.printed < 2 || !text.sWinery.isEmpty() || !text.sLabel.isEmpty() || !text.sVariety.isEmpty() ||
        !text.sRegion.isEmpty())
        ConfirmMsg(kMessageClearFields, QString());
    r.end = true;
    // The result is handed straight back as the answer of ReportCellarNeedData, where false means
    // there is no further row.
    return false;
}

// Reads on from logLine until a line passes the filter, and returns false at an empty line or
// "EOF".
bool NextLogRecord(TReportDriverState &state, TCellar &record)
{
    auto &r = RowsState();
    // Done only when reading starts at the top of the log, so the cache is not thrown away for
    // each line.
    if (r.logLine == 1) IOCellarClearFoodMatchCache();
    for (;;) {
        const QString line = LogGetLine(QString(), r.logLine);
        if (line.isEmpty() || line == QLatin1String("EOF")) return false;
        // Moved on before the filter is tried, so a rejected line is not read again.
        ++r.logLine;
        record = LogLineToRecord(line);
        if (IOCellarRecordMatchesFilter(QString(), record, state.Filter, false, false, false)) break;
    }
    // A log line without a price takes the price of the same wine in the cellar, when a money column
    // needs it.
    bool money = false;
    for (int n = 0; n < 20; ++n) {
        const int f = state.Columns[n].Field;
        money = money || f == kFieldValue || f == kFieldPrice || f == kFieldTotalValue || f == kFieldTotalPrice;
    }
    // The cellar search is made only when the price is missing and a column shows money, which
    // spares a lookup for each line of other reports.
    if (record.CellarData.rPrice == 0 && money) {
        TWineFilter query = IOCellarWineFilterOfWine(QString(), record);
        TCellar same = BlankCellarRecord();
        // A match without a price of its own changes nothing, and the line keeps its zero.
        if (IOCellarFindWine(QString(), same, nullptr, query, 0, kFindToEnd, 0, kFindCellar) > 0 &&
            same.CellarData.rPrice > 0)
            record.CellarData.rPrice = same.CellarData.rPrice;
    }
    return true;
}

// Takes the next line of the list that ReportRackLines or ReportTagLines filled beforehand, and
// turns it back into a record with its current bottle.
bool NextLineRecord(TCellar &record)
{
    auto &r = RowsState();
    if (r.linePosition >= r.lines.size()) {
        r.linePosition = 0;
        return false;
    }
    QStringList items;
    StrListFromCSV(r.lines.at(r.linePosition++), items);
    // Rack lines end with the record and the bottle; tag lines are only those two.
    const int row = items.value(items.size() - 2).toInt();
    const int bottle = items.value(items.size() - 1).toInt();
    if (!IOCellarReadRecord(QString(), record, row)) return false;
    record.CellarData.iAccessBottleIndex = quint16(qMax(bottle, 0));
    // Set after the record is read, since reading fills the record anew; it makes ColumnText show
    // this one bottle.
    record.CellarData.bAccessControl |= kBottleRow;
    return true;
}

// One step of the run: clears the last row, picks the next record by kind, checks the row limit
// and builds the row. The true or false it returns is what the loop in ReportCollectRows runs on.
bool ReportCellarNeedData(TReportDriverState &state)
{
    auto &r = RowsState();
    r.values = QStringList(kReportColumnCount);
    r.above.clear();
    r.below.clear();
    r.group.clear();
    if (r.end) {
        // Reached when a caller asks again after the end.
        r.printed = 0;
        LogWritePendingLines();
        return false;
    }
    const int previous = r.current;
    bool found = false;
    TCellar record = BlankCellarRecord();
    // The option alone is not enough: the given record must have an ID or a winery, otherwise the
    // report lists as usual.
    const bool oneRecord = RowOptionOn(state.Options, ReportOption::OneRecordOnly) &&
                           (state.Record.wID != 0 || !state.Record.WineData.Text.sWinery.isEmpty());
    if (oneRecord) {
        // One record only: the record the report was given, once.
        found = previous < 0;
        record = state.Record;
        r.current = 0;
    } else if (state.Kind == kReportCodeCellarTransactions) {
        found = NextLogRecord(state, record);
    } else if (IsBottleKind(state.Kind)) {
        found = NextLineRecord(record);
    } else {
        // The search goes on from the last match, or from 0 on the first call. Results of zero or
        // less mean no match, and current then stays as it was.
        const int row = IOCellarFindNextMatch(QString(), record, nullptr, state.Filter, qMax(previous, 0), kFindToEnd,
                                              0, SearchModeOf(state.Kind));
        found = row > 0;
        if (found) r.current = row;
    }
    if (!found) return EndOfRows(state);

    ++r.printed;
    const int limit = IsBottleKind(state.Kind) ? kMaxBottleRows : kMaxRecordRows;
    // The count is raised before this test, so exactly the limit is printed: the 4001st record
    // brings the message and is not built.
    if (r.printed > limit) {
        ConfirmMsg(kMessageMaximum,
                   QStringLiteral("Maximum of ") + QString::number(limit) + QStringLiteral(" wines per report"));
        LogWritePendingLines();
        r.printed = 0;
        r.linePosition = 0;
        r.end = true;
        return false;
    }
    // The record moves into the shared state only once it is accepted, because ReportBuildRow and
    // the menu's group key read it from there.
    r.record = record;
    ReportBuildRow(state, true);
    return true;
}

} // namespace

// Refers to the live totals, which a later collection or reset changes; copy them to keep them.
const TReportTotals &ReportTotals()
{
    return RowsState().totals;
}

int ReportLabelIndexOf(const QString &name)
{
    for (int i = 0; i < int(std::size(kLabelNames)); ++i)
        if (name.compare(QLatin1String(kLabelNames[i]), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A row number past the stored rows gives empty text too, through the lists' value(), so a caller
// need not check the upper bound.
QString DoFmxReportGetValue(const TReportDriverState &state, const QString &name, int row)
{
    const int n = ReportLabelIndexOf(name);
    if (n < 0) {
        LogTrace(QStringLiteral("      - CANNOT FIND ") + name);
        return QString();
    }
    if (row < 0) return QString();
    if (n == kLabelMenuLabel) return state.GroupHeadings.value(row);
    if (n == kLabelMemoAbove) return state.TextAbove.value(row);
    if (n == kLabelMemoBelow) return state.TextBelow.value(row);
    QStringList values;
    // Rows are stored as one CSV text each and split again at every request.
    StrListFromCSV(state.RowValues.value(row), values);
    return values.value(n);
}

QString ReportHeaderSlotText(const QString &item, const QString &reportName, int kind, bool *known)
{
    static const char *const kItems[] = {"",          "Cellar",      "Custom Text", "Date",
                                         "Date-Time", "Page Number", "Report Name", "Time"};
    int index = -1;
    // The empty item is in the list, so an empty slot is known and prints nothing, while an
    // unknown text leaves index at -1 and reports known as false.
    for (int i = 0; i < int(std::size(kItems)); ++i)
        if (item.compare(QLatin1String(kItems[i]), Qt::CaseInsensitive) == 0) index = i;
    if (known) *known = index >= 0;
    const QDateTime now = platform::Now();
    // The C locale keeps the am and pm marks the same whatever the system's language is.
    const QString time = QLocale::c().toString(now.time(), QStringLiteral("h:mm ap"));
    switch (index) {
    case 1: {
        const QString caption = IOCellarCaptionText();
        const int mode = SearchModeOf(kind);
        if (caption.isEmpty() || (mode != kFindCellar && mode != kFindLog)) return QString();
        return QStringLiteral("Cellar: ") + caption;
    }
    case 2:
        return IniProgram().ReportHeaderText;
    case 3:
        return StrDate(now.date());
    case 4:
        return StrDate(now.date()) + QStringLiteral("  ") + time;
    case 5:
        // The number is not known here, so the text carries the [page] placeholder.
        return QStringLiteral("Page [page]");
    case 6:
        return reportName.isEmpty() ? QString() : QStringLiteral("Report: ") + reportName;
    case 7:
        return time;
    default:
        return QString();
    }
}

// A true result obliges the caller to call IOCellarAccessResetSortOrder afterwards, as
// ReportCollectRows does; otherwise the cellar keeps the report's order.
bool ReportSetAccessOrder(int kind, const QString &definition)
{
    TSortFields fields;
    QString directions;
    if (kind == kReportCodeCellarMenu) {
        // The menu ignores the definition's sort list. Its directions stay empty, and any group
        // setting other than the two tested below adds no country key.
        fields.fill(-1);
        QStringList names{QStringLiteral("Wine Type")};
        const QString groupBy = IniProgram().ReportMenuGroupBy;
        if (groupBy == QLatin1String("Country")) names << QStringLiteral("Country");
        if (groupBy == QLatin1String("Country Plus Region")) names << QStringLiteral("Country+Region");
        names << QStringLiteral("First Varietal") << QStringLiteral("Variety") << QStringLiteral("Winery")
              << QStringLiteral("Label") << QStringLiteral("Vintage") << QStringLiteral("Value");
        for (int k = 0; k < names.size() && k < int(fields.size()); ++k)
            fields[k] = FieldOfName(names.at(k));
    } else if (kind == kReportCodeCellarContents) {
        SortKeysOf(SortListOf(definition), 4, fields, directions);
        // Without a usable first key the cellar's present order stands.
        if (fields[0] < 0) return false;
    } else {
        return false;
    }
    IOCellarAccessSETSortOrder(QString(), directions, fields);
    return true;
}

void ReportRackLines(TReportDriverState &state)
{
    auto &r = RowsState();
    const bool rowFirst = SortListOf(state.Definition).value(0) == QLatin1String("Row");
    // The list is rebuilt from nothing, so a second call does not double the lines.
    r.lines.clear();
    TCellar record = BlankCellarRecord();
    const int count = IOCellarRecordCount(QString(), record);
    for (int row = 1; row <= count; ++row) {
        if (!IOCellarReadRecord(QString(), record, row)) continue;
        if (!IOCellarRecordMatchesFilter(QString(), record, state.Filter, false, false, false)) continue;
        // One line per bottle: a wine with 3 placed bottles gives three lines with bottles 0, 1
        // and 2.
        for (int bottle = 0; bottle < record.CellarData.nwQty; ++bottle) {
            const QString rack = IOCellarGetFieldText(QString(), record, TFieldNumber(kFieldRackName), bottle);
            const QString column = IOCellarGetFieldText(QString(), record, TFieldNumber(kFieldRackColumn), bottle);
            const QString place = IOCellarGetFieldText(QString(), record, TFieldNumber(kFieldRackRow), bottle);
            // A bottle without rack, column and row has no place to be listed at; one with any of
            // the three is kept.
            if (rack.isEmpty() && column.isEmpty() && place.isEmpty()) continue;
            // Adding 1000 gives small indices the same number of digits, so sorting as text
            // follows the numbers: 5 and 12 become 1005 and 1012, where plain "12" would come
            // before "5".
            const QString columnKey = QString::number(RackLabelToIndex(column) + 1000);
            const QString rowKey = QString::number(RackLabelToIndex(place) + 1000);
            // The sort keys come first and the record and bottle last, the order NextLineRecord
            // relies on.
            r.lines << StrListToCSV({rack, rowFirst ? rowKey : columnKey, rowFirst ? columnKey : rowKey,
                                     QString::number(row), QString::number(bottle)});
        }
    }
    platform::ListSort(r.lines);
    LogTrace(StrListToCSV(r.lines));
    r.linePosition = 0;
}

void ReportTagLines(TReportDriverState &state)
{
    auto &r = RowsState();
    TSortFields fields;
    QString directions;
    SortKeysOf(SortListOf(state.Definition), 6, fields, directions);
    QStringList order;
    IOCellarBuildSortOrder(QString(), order, directions, fields, true);
    r.lines.clear();
    TWineFilter filter = state.Filter;
    // The bit is set in a copy, so the filter in the driver state stays as it was for the search
    // resets that follow.
    filter.CellarData.bAccessControl |= kBottleRow;
    for (const QString &line : order) {
        QStringList items;
        StrListFromCSV(line, items);
        TCellar record = BlankCellarRecord();
        const int row = items.value(0).toInt();
        if (!IOCellarReadRecord(QString(), record, row)) continue;
        // The bottle is set before the filter is tried, so the match is made for this bottle of
        // the record.
        record.CellarData.iAccessBottleIndex = quint16(qMax(items.value(1).toInt(), 0));
        if (!IOCellarRecordMatchesFilter(QString(), record, filter, false, false, false)) continue;
        r.lines << StrListToCSV({QString::number(row), QString::number(items.value(1).toInt())});
    }
    // The lines keep the order IOCellarBuildSortOrder gave them, with no sort afterwards.
    r.linePosition = 0;
}

const QStringList &ReportLineList()
{
    return RowsState().lines;
}

bool DoReportNeedData(TReportDriverState &state)
{
    // Tags and record labels get no rows from here, so callers may ask for any kind.
    if (state.Kind == kReportCodeWineTags || state.Kind == kReportCodeRecordLabels) return false;
    return ReportCellarNeedData(state);
}

void ReportResetRows()
{
    RowsState() = TRowsState{};
}

void ReportCollectRows(TReportDriverState &state)
{
    auto &r = RowsState();
    // The assignment replaces the contents in place, so r stays valid and the line lists built
    // next start empty.
    r = TRowsState{};
    if (state.Kind == kReportCodeRackContents) ReportRackLines(state);
    if (state.Kind == -8) ReportTagLines(state);
    state.LastGroup.clear();
    state.RowValues.clear();
    state.TextAbove.clear();
    state.TextBelow.clear();
    state.GroupHeadings.clear();
    // The stored rows are already cleared here, so these kinds leave none from an earlier report.
    if (state.Kind == kReportCodeWineTags || state.Kind == kReportCodeRecordLabels) return;
    // A page view lists what its page searches for: the cellar grid's wines, or the Add-Wine page's.
    if (state.Kind == kReportCodeCellarPageView) state.Filter = IOCellarCellarGridFilter();
    if (state.Kind == kReportCodeAddWinePageView) state.Filter = IOCellarFilterSlots().PageFilters[kAddWinePage];
    const bool ordered = ReportSetAccessOrder(state.Kind, state.Definition);
    // The search starts over once filter and order are final; both were settled above.
    IOCellarFindReset(state.Filter);
    // Each call overwrites the shared row, so its texts are copied out before the next one. The
    // four lists grow together and share one row index.
    while (DoReportNeedData(state)) {
        state.RowValues << StrListToCSV(r.values);
        state.TextAbove << r.above;
        state.TextBelow << r.below;
        state.GroupHeadings << r.group;
    }
    // Leaves no half-finished report search behind for the next user of the filter.
    IOCellarFindReset(state.Filter);
    if (ordered) IOCellarAccessResetSortOrder();
}
