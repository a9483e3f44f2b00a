/*
 * Holds one rule or report definition, stored as a line of nested CSV, and lets callers read and
 * change it item by item. FromCsv splits the line into rule items, the report part into template
 * items, and those into a setup list and a column list; ToCsv packs the levels together again. One
 * selected column is unpacked further into a cache that overrides its entry in the column list, so
 * whole columns are read through currentColumns. The report flag decides whether the lookups and
 * saves work on the rules or the reports of the program settings, and must be set before them. The
 * free functions at the end build the heading line and complete the report list with the factory
 * reports.
 */
#include "reports/TRuleOrReportClass.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"
#include "platform/StringList.h"
#include "store/IOCellar.h"

#include <iterator>
#include <utility>

namespace
{

const QString kDivider = QStringLiteral("---");
const QString kYes = QStringLiteral("Y");
const QString kTempOneRecordName = QStringLiteral("_temp_1_Record_Report_");
// Each letter answers the option at its position, counted from 1, as GetOption reads it; a
// position past the end counts as N.
const QString kOptionsTags = QStringLiteral("NNNNNY");
const QString kOptionsOneRecordTags = QStringLiteral("NNNNNYY");

// A factory definition: one filter test, the type text, the options and its columns ("name,width" each).
struct TFactoryReport {
    const char *name;
    const char *test;
    const char *type;
    const char *options;
    const char *columns; // columns separated by "|"
};

constexpr const char *kStockAbove = "Stock,>,0,And";
constexpr const char *kTagColumns =
    "Tag,100|Vintage,51|Peak,37|Merit,34|Value,43|Winery,258|Label,183|Variety,276|Region,190";

// A row added here becomes a factory report by name and is also appended by
// ReportCompleteReportTemplates to report lists that do not mention it.
constexpr TFactoryReport kFactoryReports[] = {
    {"[ Menu ]", kStockAbove, "Report Cellar Menu", "NNNNNN", "Wine Name,500|Region,190"},
    {"[ Rack Contents ]", kStockAbove, "Report Rack Contents", "NNNYNY",
     "Rack Name,92|Rack Column,85|Rack Row,70|Wine Name,500"},
    {"[ Inventory Check ]", kStockAbove, "Report Cellar Contents", "NNNYNN", "Stock,39|Wine Name,500"},
    {"[ Inventory Value ]", kStockAbove, "Report Cellar Contents", "NNNYNN",
     "Stock,51|Price,51|Value,51|Wine Name,500"},
    {"[ Tag Inventory ]", kStockAbove, "Report Wine Tags", "NNNNNY",
     "Tag,100|Vintage,51|Peak,37|Merit,34|Value,43|Winery,258|Label,162|Variety,276|Region,190|Stock,64|"
     "Region,190"},
    {"[ Wines Added ]", kStockAbove, "Report Cellar Transactions", "NNNNNN", "Stock,39|Wine Name,500"},
    {"[ Wines Zurodoz ]", "Stock,<,0,And", "Report Cellar Transactions", "NNNNNN", "Stock,39|Wine Name,500"},
    {"[ Tags Not Yet Printed ]", kStockAbove, "Report Wine Tags", "NNNNNY", kTagColumns},
};
// Not lines of the reports list, but built as the factory reports are.
constexpr TFactoryReport kCustomTagReports[] = {
    {"( Selected Tags )", kStockAbove, "Report Cellar Transactions", "NNNNNY", kTagColumns},
    {"( Print Barcoded Tags )", kStockAbove, "Report Cellar Transactions", "NNNNNYY", kTagColumns},
};
// Any other name.
constexpr TFactoryReport kOtherReport = {"", kStockAbove, "Report Cellar Contents", "NNNYNN", "Stock,39|Wine Name,500"};

// ReportCompleteReportTemplates deletes these from the reports list on each call.
const char *const kObsoleteReports[] = {"[ Tags Added ]", "[ Tags Zurodoz ]"};

// Default layouts: the setup, then every column with all nine items, the style empty.
const QString kDefaultTagSetup = QStringLiteral("M,72.00,54.00,0.00,0.00,0.00,24.50,3,4,0");
const char *const kDefaultTagColumns[] = {
    "Tag,33,68,L,102,247,Barcode:,10,", "Vintage,49,68,L,15,155,Arial,16,", "Peak,49,68,L,140,155,Arial,16,",
    "Winery,178,68,L,15,178,Arial,10,", "Label,178,68,L,15,193,Arial,10,",  "Variety,178,68,L,15,208,Arial,10,",
    "Tag,111,68,L,53,223,Arial,18,",
};
const QString kDefaultLabelSetup = QStringLiteral("M,20.00,48.00,0.00,3.00,5.00,2.00,4,14,0");
const char *const kDefaultLabelColumns[] = {
    "Tag,4,19,L,83,53,Barcode:,10,",          "Vintage,53,68,L,8,0,MS Sans Serif,10,",
    "Winery,163,19,L,8,15,MS Sans Serif,9,",  "Label,163,19,L,8,26,MS Sans Serif,9,",
    "Variety,163,19,L,8,38,MS Sans Serif,9,", "Tag,66,16,L,113,0,MS Sans Serif,18,",
};

// The position in the array is the item number that DefaultReport writes to, so the order has to
// follow that of the rule items, and in the next array that of the report items.
const char *const kHeadingItems[] = {"Name", "Enabled", "Filter", "Event", "ToDo", "Reserved"};
const char *const kHeadingReportItems[] = {"Report Type",
                                           "Setup(Units,H,W,GapH,GapW)",
                                           "Font",
                                           "Options",
                                           "Field Lists(Name,Width,Align,Left,Top,Fontname,Fontsize,FontStyle)",
                                           "Sort List"};

QStringList ruleSplit(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

template <std::size_t N> QStringList columnsOf(const char *const (&columns)[N])
{
    QStringList list;
    for (const char *column : columns)
        list << QString::fromLatin1(column);
    return list;
}

// "Stock,39|Wine Name,500" gives two columns holding a name and a width. They have no height,
// which ReportSetTagLayout later takes as an incomplete layout.
QStringList columnsOf(const char *pairs)
{
    QStringList columns;
    for (const QString &pair : QString::fromLatin1(pairs).split(QLatin1Char('|')))
        columns << StrListToCSV(pair.split(QLatin1Char(',')));
    return columns;
}

// The name must match exactly. An unknown name gets the general contents report, so there is
// always a result, and the reference stays valid because the tables are static.
const TFactoryReport &factoryReport(const QString &name)
{
    for (const TFactoryReport &r : kFactoryReports)
        if (name == QLatin1String(r.name)) return r;
    for (const TFactoryReport &r : kCustomTagReports)
        if (name == QLatin1String(r.name)) return r;
    return kOtherReport;
}

// The column list of a stored tag or label definition; empty when it holds none.
QStringList storedColumns(const QString &definition)
{
    TRuleOrReport stored;
    stored.FromCsv(definition);
    return ruleSplit(stored.sReportFieldListCsv());
}

} // namespace

TRuleOrReport::TRuleOrReport()
{
    for (const TFactoryReport &r : kFactoryReports)
        This_FactoryReportNameList << QString::fromLatin1(r.name);
    // Sorting here means that missing factory reports are appended in name order, not in the order
    // of the table.
    platform::ListSort(This_FactoryReportNameList);
    This_FactoryReportCustomNameList = {kReportCellarSummary, kReportCellarPageView, kReportAddWinePageView,
                                        kReportSelectedTags, kReportPrintBarcodedTags};
    Clear();
}

// Empties the definition but leaves the report flag as it was, so a caller that works on the other
// list has to set the flag itself.
void TRuleOrReport::Clear()
{
    This_sRuleOrReport.clear();
    This_sReportTemplate.clear();
    This_sReportSetup.clear();
    This_sReportFieldListCsv.clear();
    This_SelectedTagList.clear();
    dropSelection();
    StrListSetItem(kDivider, RuleItem::Divider, This_sRuleOrReport);
    // The template is empty at this point, so the type falls through to cellar contents.
    decodeReportType();
    This_iReportFieldIndex = 0;
}

// Hands out the live settings list although the method is const, so a change through the reference
// takes effect in the settings at once.
QStringList &TRuleOrReport::chosenList() const
{
    return This_IsReport ? IniProgram().ReportTemplates : IniProgram().RuleTable;
}

// Finds the first line of that name with letter case ignored, the heading at index 0 included; -1
// when there is none.
int TRuleOrReport::IndexOf(const QString &sName) const
{
    const QStringList &list = chosenList();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (platform::SameTextAscii(StrCSVItem(RuleItem::Name, list.at(i)), sName)) return int(i);
    return -1;
}

void TRuleOrReport::Add(const QString &sName, bool isReport)
{
    This_IsReport = isReport;
    // A new line holds just the name. An existing line of that name, in any letter case, is left
    // untouched.
    if (IndexOf(sName) < 0) chosenList().append(StrListToCSV({sName}));
}

void TRuleOrReport::Delete(const QString &sName, bool isReport)
{
    This_IsReport = isReport;
    // Loads the definition before its line is removed, so the object still holds what was deleted.
    Read(sName);
    const int index = IndexOf(sName);
    if (index < 0) return;
    chosenList().removeAt(index);
    IOCellarSetDirty();
}

void TRuleOrReport::Read(const QString &sName)
{
    if (This_IsReport)
        ReadReport(sName);
    else
        ReadRule(sName);
}

void TRuleOrReport::ReadRule(const QString &sName)
{
    Clear();
    // Has to come before IndexOf, which searches the list that the flag selects.
    This_IsReport = false;
    const int index = IndexOf(sName);
    if (index >= 0)
        FromCsv(chosenList().at(index));
    else
        SetItem(RuleItem::Name, sName);
    dropSelection();
}

void TRuleOrReport::ReadReport(const QString &sName)
{
    This_IsReport = true;
    const int index = IndexOf(sName);
    if (index >= 0) {
        Clear();
        FromCsv(chosenList().at(index));
    } else {
        // A custom report keeps what the object holds and only takes its kind; a tag report its layout.
        if (platform::SameTextAscii(sName, kReportCellarSummary)) {
            This_iReportType = kReportCodeListReport;
        } else if (platform::SameTextAscii(sName, kReportCellarPageView)) {
            This_iReportType = kReportCodeCellarPageView;
        } else if (platform::SameTextAscii(sName, kReportAddWinePageView)) {
            This_iReportType = kReportCodeAddWinePageView;
        } else if (platform::SameTextAscii(sName, kReportSelectedTags) ||
                   platform::SameTextAscii(sName, kReportPrintBarcodedTags)) {
            // This picks printable or adhesive tags from the setup the object still holds, so the
            // object must not be cleared before it.
            ReportSetTagOneRecord();
            ReportSetTagLayout(IniProgram().PrinterMmOrInches);
            // Has to follow ReportSetTagLayout, which sets the type text to wine tags and so
            // decodes that code. The text keeps saying wine tags, and a later decode would replace
            // the code set here.
            This_iReportType = kReportCodeRecordLabels;
        }
        SetItem(RuleItem::Name, sName);
    }
    dropSelection();
}

void TRuleOrReport::Save(const QString &sName)
{
    if (This_IsReport)
        SaveReport(sName);
    else
        SaveRule(sName);
}

void TRuleOrReport::SaveRule(const QString &sName)
{
    This_IsReport = false;
    // The name goes in first, so the packed line and the lookup agree. Saving under a new name
    // therefore appends a second line and leaves the old one in the list.
    SetItem(RuleItem::Name, sName);
    const QString line = ToCsv();
    QStringList &list = chosenList();
    const int index = IndexOf(sName);
    if (index >= 0)
        list[index] = line;
    else
        list.append(line);
    IOCellarSetDirty();
}

void TRuleOrReport::SaveReport(const QString &sName)
{
    This_IsReport = true;
    if (IsFactoryCustomReport(sName)) {
        // The page views and the summary are built when printed; the tag reports live in the settings.
        if (platform::SameTextAscii(sName, kReportSelectedTags) ||
            platform::SameTextAscii(sName, kReportPrintBarcodedTags)) {
            const QString line = ToCsv();
            // Uses the same test on the setup as ReportSetTagOneRecord, so a layout is read back
            // from the setting it was saved to.
            if (GetSetupItem(SetupItem::IsTag) == kYes)
                IniProgram().TagDefaultFieldsPrintable = line;
            else
                IniProgram().TagDefaultFieldsAdhesive = line;
        }
        return;
    }
    SetItem(RuleItem::Name, sName);
    const QString line = ToCsv();
    QStringList &list = chosenList();
    const int index = IndexOf(sName);
    if (index >= 0)
        list[index] = line;
    else
        list.append(line);
    IOCellarSetDirty();
}

// Splits level by level, from the line to the report part and from there to the setup and the
// columns. Items missing from a short line come out as empty lists.
void TRuleOrReport::FromCsv(const QString &sCsv)
{
    This_sRuleOrReport = ruleSplit(sCsv);
    This_sReportTemplate = ruleSplit(This_sRuleOrReport.value(RuleItem::ReportCsv));
    This_sReportSetup = ruleSplit(This_sReportTemplate.value(ReportItem::Setup));
    This_sReportFieldListCsv = ruleSplit(This_sReportTemplate.value(ReportItem::FieldListCsv));
    // Changes nothing in a full template; a shorter one is extended so that the column item
    // exists.
    StrListSetItem(This_sReportTemplate.value(ReportItem::FieldListCsv), ReportItem::FieldListCsv,
                   This_sReportTemplate);
    dropSelection();
    decodeReportType();
}

// The stored report item goes stale once the setup, an option or a column is edited, so it is
// built anew from the parts, in a copy, and the object stays unchanged.
QString TRuleOrReport::ToCsv() const
{
    QStringList line = This_sRuleOrReport;
    StrListSetItem(reportPartText(), RuleItem::ReportCsv, line);
    return StrListToCSV(line);
}

// Setup and columns live in lists of their own while they are edited; here they are packed into a
// copy of the template, which gives the inner CSV level that ToCsv then wraps once more.
QString TRuleOrReport::reportPartText() const
{
    QStringList report = This_sReportTemplate;
    StrListSetItem(StrListToCSV(This_sReportSetup), ReportItem::Setup, report);
    StrListSetItem(StrListToCSV(currentColumns()), ReportItem::FieldListCsv, report);
    return StrListToCSV(report);
}

// The column list with the edits of the selected column in place. With column 1 of three selected,
// entries 0 and 2 come from the list and entry 1 from the cache.
QStringList TRuleOrReport::currentColumns() const
{
    QStringList columns = This_sReportFieldListCsv;
    const int selected = This_iReportSelectedFieldIndex;
    if (selected >= 0 && selected < columns.size()) columns[selected] = StrListToCSV(This_sCacheOneFieldAttribList);
    return columns;
}

void TRuleOrReport::writeBackCache()
{
    This_sReportFieldListCsv = currentColumns();
}

// Throws away edits that are still in the cache; a caller that wants to keep them has to call
// writeBackCache first.
void TRuleOrReport::dropSelection()
{
    This_iReportSelectedFieldIndex = -1;
    This_sCacheOneFieldAttribList.clear();
}

// Going through SetReportItem updates the template item and the split list together. It also drops
// the selection, so no column is selected afterwards.
void TRuleOrReport::storeColumns(const QStringList &columns)
{
    SetReportItem(ReportItem::FieldListCsv, StrListToCSV(columns));
}

// The words may stand anywhere in the type text: "Report Cellar Transactions" is found by "Cellar
// Transactions". The page views are stored as the bare digits "0" and "1", and any other text,
// also an empty one, counts as cellar contents.
void TRuleOrReport::decodeReportType()
{
    const QString type = This_sReportTemplate.value(ReportItem::Type);
    static const std::pair<const char *, int> kByText[] = {
        {"Cellar Transactions", kReportCodeCellarTransactions},
        {"Cellar Menu", kReportCodeCellarMenu},
        {"Wine Tags", kReportCodeWineTags},
        {"Cellar Record Labels", kReportCodeRecordLabels},
        {"Rack Contents", kReportCodeRackContents},
        {"List Report", kReportCodeListReport},
    };
    for (const auto &[text, code] : kByText) {
        if (type.contains(QLatin1String(text))) {
            This_iReportType = code;
            return;
        }
    }
    if (type == QLatin1String("0"))
        This_iReportType = kReportCodeCellarPageView;
    else if (type == QLatin1String("1"))
        This_iReportType = kReportCodeAddWinePageView;
    else
        This_iReportType = kReportCodeCellarContents;
}

bool TRuleOrReport::IsFactoryReport(const QString &sName) const
{
    return platform::ListIndexOf(This_FactoryReportNameList, sName) >= 0;
}

bool TRuleOrReport::IsFactoryCustomReport(const QString &sName) const
{
    return platform::ListIndexOf(This_FactoryReportCustomNameList, sName) >= 0;
}

// A transactions report counts as tags only when its option for one line per tag is Y; the other
// two types do so by themselves.
bool TRuleOrReport::IsReportTags() const
{
    return This_iReportType == kReportCodeWineTags || This_iReportType == kReportCodeRecordLabels ||
           (This_iReportType == kReportCodeCellarTransactions && sReportOptionOneLineperTag() == kYes);
}

bool TRuleOrReport::IsReportEnableNextTagToPrint() const
{
    return GetItem(RuleItem::FilterCsv).contains(kLastTagPrintedMarker) ||
           GetItem(RuleItem::Name) == kReportPrintBarcodedTags;
}

// The two tag reports with fixed names are answered first, from the selected tags or from the
// settings. Other tag reports count on from the previously printed tag, and just when their filter
// holds the marker.
QString TRuleOrReport::sReportNextTagToPrint() const
{
    if (!IsReportTags()) return QString();
    const QString name = GetItem(RuleItem::Name);
    if (name == kReportSelectedTags) return This_SelectedTagList.value(0);
    if (name == kReportPrintBarcodedTags) return IniProgram().TagNext;
    if (!IsReportEnableNextTagToPrint()) return QString();
    const qint32 previous = StrToIntSafe(IniProgram().PreviousPrintedTag);
    // The sum is made in 64 bits, so a previous tag of 2147483647 gives 2147483648 instead of
    // overflowing. Zero or less means there is no number to count on from.
    return previous > 0 ? QString::number(qint64(previous) + 1) : QString();
}

QString TRuleOrReport::GetItem(int n) const
{
    if (n < 0 || n >= RuleItem::Count) return QString();
    // The report part is packed from the current lists, so edits not yet saved are included.
    if (n == RuleItem::ReportCsv) return reportPartText();
    return StrListItem(n, This_sRuleOrReport);
}

void TRuleOrReport::SetItem(int n, const QString &value)
{
    if (n < 0 || n >= RuleItem::Count) return;
    StrListSetItem(value, n, This_sRuleOrReport);
    if (n != RuleItem::ReportCsv) return;
    // A new report part brings its own setup and columns.
    This_sReportTemplate = ruleSplit(value);
    This_sReportSetup = ruleSplit(This_sReportTemplate.value(ReportItem::Setup));
    This_sReportFieldListCsv = ruleSplit(This_sReportTemplate.value(ReportItem::FieldListCsv));
    dropSelection();
    decodeReportType();
}

// Setup and columns come from their own lists because the template's copies of them may be older
// than the last edit.
QString TRuleOrReport::GetReportItem(int n) const
{
    if (n == ReportItem::Setup) return StrListToCSV(This_sReportSetup);
    if (n == ReportItem::FieldListCsv) return StrListToCSV(currentColumns());
    return StrListItem(n, This_sReportTemplate);
}

// Writes the template item and then refreshes whatever is derived from it: the type code, the
// setup list or the column list. New columns also end the selection, as its cache would otherwise
// override one of them.
void TRuleOrReport::SetReportItem(int n, const QString &value)
{
    if (n < 0) return;
    StrListSetItem(value, n, This_sReportTemplate);
    if (n == ReportItem::Type) {
        decodeReportType();
    } else if (n == ReportItem::Setup) {
        This_sReportSetup = ruleSplit(value);
    } else if (n == ReportItem::FieldListCsv) {
        dropSelection();
        This_sReportFieldListCsv = ruleSplit(value);
    }
}

QString TRuleOrReport::GetSetupItem(int n) const
{
    if (n < 0 || n >= SetupItem::Count) return QString();
    return StrListItem(n, This_sReportSetup);
}

void TRuleOrReport::SetSetupItem(int n, const QString &value)
{
    if (n < 0 || n >= SetupItem::Count) return;
    StrListSetItem(value, n, This_sReportSetup);
    // A sheet holds labels or printable tags, never both.
    const int other = n == SetupItem::IsLabel ? SetupItem::IsTag : n == SetupItem::IsTag ? SetupItem::IsLabel : -1;
    // Just a Y clears the other mark; taking one mark away does not set its opposite. The size
    // test keeps a short setup from being indexed past its end.
    if (other >= 0 && value == kYes && other < This_sReportSetup.size()) This_sReportSetup[other].clear();
}

// Positions count from 1, so position 3 reads the letter at index 2. A position outside the known
// options gives an empty string, a letter missing from a short text gives N.
QString TRuleOrReport::GetOption(int position) const
{
    if (position < ReportOption::ColoredBgnd || position > ReportOption::OneRecordOnly) return QString();
    const QString options = GetReportItem(ReportItem::Options);
    return position <= options.size() ? QString(options.at(position - 1)) : QStringLiteral("N");
}

void TRuleOrReport::SetOption(int position, const QString &value)
{
    if (position < ReportOption::ColoredBgnd || position > ReportOption::OneRecordOnly) return;
    QString options = GetReportItem(ReportItem::Options);
    // Fills the gap with N before the letter is set: "NY" with position 5 set to "y" becomes
    // "NYNNN" and then "NYNNY".
    while (options.size() < position)
        options += QLatin1Char('N');
    options[position - 1] = value.isEmpty() ? QLatin1Char(' ') : platform::UpCaseAscii(value.at(0));
    SetReportItem(ReportItem::Options, options);
}

QString TRuleOrReport::GetFieldItem(int n) const
{
    if (n < 0 || n >= FieldItem::Count) return QString();
    return StrListItem(n, This_sCacheOneFieldAttribList);
}

// Changes the cache alone. With no column selected the value does not reach the definition,
// because currentColumns ignores the cache then.
void TRuleOrReport::SetFieldItem(int n, const QString &value)
{
    if (n < 0 || n >= FieldItem::Count) return;
    StrListSetItem(value, n, This_sCacheOneFieldAttribList);
}

QString TRuleOrReport::sReportFieldCsv() const
{
    if (This_iReportSelectedFieldIndex >= 0) return StrListToCSV(This_sCacheOneFieldAttribList);
    return StrListItem(This_iReportFieldIndex, This_sReportFieldListCsv);
}

void TRuleOrReport::Set_sReportFieldCsv(const QString &value)
{
    // Both copies are written: the cache overrides the list for the selected column, so a change
    // made in the list alone would be undone by the next write-back.
    if (This_iReportSelectedFieldIndex >= 0) This_sCacheOneFieldAttribList = ruleSplit(value);
    StrListSetItem(value, This_iReportFieldIndex, This_sReportFieldListCsv);
}

// Moves the editing cache to another column. An index outside the list is treated as -1, and
// choosing the column already selected keeps its edits.
void TRuleOrReport::ReportFieldSelect(int iFieldIndex)
{
    if (iFieldIndex < 0 || iFieldIndex >= iReportFieldCount()) iFieldIndex = -1;
    if (iFieldIndex == This_iReportSelectedFieldIndex) return;
    if (iFieldIndex < 0) {
        // The column being edited stays unpacked; only the addressed column changes.
        This_iReportFieldIndex = -1;
        return;
    }
    // Must run before dropSelection, which empties the cache; the edits of the column selected so
    // far would be lost otherwise.
    writeBackCache();
    This_iReportFieldIndex = iFieldIndex;
    dropSelection();
    This_iReportSelectedFieldIndex = iFieldIndex;
    This_sCacheOneFieldAttribList = ruleSplit(This_sReportFieldListCsv.at(iFieldIndex));
}

void TRuleOrReport::ReportFieldAdd(const QString &sFieldName)
{
    // Needed because storeColumns drops the selection and its cache. The new column is put at the
    // end with a name and nothing else, and it is not selected.
    writeBackCache();
    QStringList columns = This_sReportFieldListCsv;
    columns << StrListToCSV({sFieldName.isEmpty() ? QStringLiteral("New Field") : sFieldName});
    storeColumns(columns);
}

void TRuleOrReport::ReportFieldDelete(int iFieldIndex)
{
    // A negative index stands for the selected column; with none selected, nothing is deleted.
    if (iFieldIndex < 0) iFieldIndex = This_iReportSelectedFieldIndex;
    if (iFieldIndex < 0) return;
    writeBackCache();
    if (iFieldIndex >= iReportFieldCount()) return;
    QStringList columns = This_sReportFieldListCsv;
    columns.removeAt(iFieldIndex);
    storeColumns(columns);
}

// Builds a complete definition from the tables without storing it. The heading name gives the
// captions, an empty name leaves the definition cleared, and an unknown name gets the general
// contents report under that name.
void TRuleOrReport::DefaultReport(const QString &sName)
{
    dropSelection();
    Clear();
    if (sName == kReportHeadingName) {
        for (int i = 0; i < int(std::size(kHeadingItems)); ++i)
            SetItem(i, QString::fromLatin1(kHeadingItems[i]));
        for (int i = 0; i < int(std::size(kHeadingReportItems)); ++i)
            SetReportItem(i, QString::fromLatin1(kHeadingReportItems[i]));
        return;
    }
    if (sName.isEmpty()) return;
    const TFactoryReport &r = factoryReport(sName);
    SetItem(RuleItem::Name, sName);
    SetItem(RuleItem::Enabled, kYes);
    SetItem(RuleItem::FilterCsv, StrListToCSV({QString::fromLatin1(r.test)}));
    for (int item : {RuleItem::EventCsv, RuleItem::ToDoCsv, RuleItem::Spare})
        SetItem(item, QString());
    // Setting the type text also sets the type code, so nothing else has to be done for it.
    SetReportItem(ReportItem::Type, QString::fromLatin1(r.type));
    SetReportItem(ReportItem::Setup, QString());
    SetReportItem(ReportItem::FontSize, QStringLiteral("10"));
    SetReportItem(ReportItem::Options, QString::fromLatin1(r.options));
    storeColumns(columnsOf(r.columns));
}

// Makes the definition a wine tag report and, when its layout is incomplete, replaces setup and
// columns together. The parameter may refer to the very setting that is changed near the end, as
// in the call from ReadReport, so it must not be read after that point.
void TRuleOrReport::ReportSetTagLayout(const QString &sDefaultMMorIns)
{
    This_IsReport = true;
    SetReportItem(ReportItem::Type, kReportTypeWineTags);
    SetReportItem(ReportItem::Options, kOptionsTags);
    // A missing sheet height or a column without a height marks the layout as incomplete. Factory
    // columns carry a name and a width only, so they are replaced here.
    bool incomplete = GetSetupItem(SetupItem::Height).isEmpty();
    if (GetSetupItem(SetupItem::Units).isEmpty())
        SetSetupItem(SetupItem::Units,
                     sDefaultMMorIns == QLatin1String("mm") ? QStringLiteral("M") : QStringLiteral("I"));
    for (const QString &column : currentColumns())
        if (!ruleSplit(column).isEmpty() && StrCSVItem(FieldItem::Height, column).isEmpty()) incomplete = true;
    if (!incomplete) return;
    QStringList columns;
    if (GetSetupItem(SetupItem::IsLabel) != kYes) {
        SetReportItem(ReportItem::Setup, kDefaultTagSetup);
        // For tags, the user's stored printable columns go before the built-in ones; labels take
        // the built-in columns directly.
        columns = storedColumns(IniProgram().TagDefaultFieldsPrintable);
        if (columns.isEmpty()) columns = columnsOf(kDefaultTagColumns);
    } else {
        SetReportItem(ReportItem::Setup, kDefaultLabelSetup);
        columns = columnsOf(kDefaultLabelColumns);
    }
    SetSetupItem(SetupItem::Units, QStringLiteral("M"));
    // The built-in setups are metric, so the unit is switched for the whole program too, even when
    // inches were passed in.
    IniProgram().PrinterMmOrInches = QStringLiteral("mm");
    storeColumns(columns);
}

void TRuleOrReport::ReportSetTagOneRecord()
{
    // The kind of tag and the name are read before the definition is loaded, since both FromCsv
    // and DefaultReport overwrite them.
    const bool printable = GetSetupItem(SetupItem::IsTag) == kYes;
    const QString name = GetItem(RuleItem::Name);
    LogTrace(QStringLiteral("ReportSetTagOneRecord 1 ") + IniProgram().TagDefaultFieldsPrintable);
    const QString &stored = printable ? IniProgram().TagDefaultFieldsPrintable : IniProgram().TagDefaultFieldsAdhesive;
    if (!stored.isEmpty())
        FromCsv(stored);
    else
        DefaultReport(name);
    // The stored layout may carry the name of another report, so the earlier name is put back, or
    // a temporary one when there was none.
    SetItem(RuleItem::Name, name.isEmpty() ? kTempOneRecordName : name);
    SetReportItem(ReportItem::Options, kOptionsOneRecordTags);
}

// Replaces the columns of a wine tag report by the stored ones for its kind of sheet. The setup is
// left alone, and so are the columns when nothing is stored.
void TRuleOrReport::DefaultTagTemplate()
{
    if (GetReportItem(ReportItem::Type) != kReportTypeWineTags) return;
    if (GetSetupItem(SetupItem::IsLabel) == kYes) {
        const QStringList columns = storedColumns(IniProgram().TagDefaultFieldsAdhesive);
        if (!columns.isEmpty()) storeColumns(columns);
    }
    if (GetSetupItem(SetupItem::IsTag) == kYes) {
        const QStringList columns = storedColumns(IniProgram().TagDefaultFieldsPrintable);
        if (!columns.isEmpty()) storeColumns(columns);
    }
}

// RuleEnsureHeadings compares the first report line with this text, so changing a caption makes it
// insert a new heading into existing lists.
QString ReportHeadingLine()
{
    TRuleOrReport heading;
    heading.DefaultReport(kReportHeadingName);
    return heading.ToCsv();
}

void ReportCompleteReportTemplates()
{
    QStringList &list = IniProgram().ReportTemplates;
    // Comes first so that a factory report cannot land at index 0, which belongs to the heading.
    if (list.isEmpty()) list << ReportHeadingLine();
    TRuleOrReport definition;
    // IndexOf would search the rules without this. Clear and DefaultReport leave the flag alone,
    // so setting it once is enough for the loop.
    definition.Set_IsReport(true);
    for (const QString &name : definition.FactoryReportNameList()) {
        // Any mention keeps a report the user renamed or deleted from coming back, and so does a
        // line of that name in another case: names are unique without regard to case.
        if (StrListToCSV(list).contains(name) || definition.IndexOf(name) >= 0) continue;
        definition.Clear();
        definition.DefaultReport(name);
        list << definition.ToCsv();
    }
    for (const char *obsolete : kObsoleteReports)
        definition.Delete(QString::fromLatin1(obsolete), true);
}
