/*
 * Turns the report part of a definition line into editable controls and back, with a sample of
 * matching rows under the columns. ReportEditorShow splits the line into a TReportEditorModel and
 * fills the preview; RuleReportPartFromDialog joins the model back into text. The column, sort and
 * type commands change the model first and then store it as the current line, so an edit that is
 * not stored stays in the model alone. The column list and the list of column items are matched by
 * position, so inserting or removing has to touch both at the same index.
 */
#include "reports/ReportEditor.h"

#include "foundation/CellarRecord.h"
#include "foundation/Confirm.h"
#include "foundation/DoFldSelect.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "platform/DialogService.h"
#include "reports/ReportDriver.h"
#include "reports/ReportRows.h"
#include "reports/RuleItems.h"
#include "reports/RulesDialog.h"
#include "reports/RulesEngine.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarSort.h"
#include "store/SortBy.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"

#include <QFont>
#include <QFontMetrics>

namespace
{

// A column whose font name begins with this prefix prints as a barcode. In rack and tag reports
// the preview puts kBarcodeCell there instead of the field's text.
const QString kBarcodeFont = QStringLiteral("Barcode:");
const QString kBarcodeCell = QStringLiteral("[Barcode]");
const QString kCellarContents = QStringLiteral("Cellar Contents");
const QString kCellarMenu = QStringLiteral("Cellar Menu");
const QString kCellarTransactions = QStringLiteral("Cellar Transactions");
const QString kRackContents = QStringLiteral("Rack Contents");
const QString kWineTags = QStringLiteral("Wine Tags");
constexpr int kNarrowestColumn = 40;

QStringList split(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

// A heading that names no field gives -1, whatever negative number the lookup returned; the
// preview then leaves that column's cells empty.
int EditorFieldOf(const QString &name)
{
    const int field = FieldNumberValue(InitFieldIndexOfName(name));
    return field < 0 ? -1 : field;
}

// The width a column needs for its widest text, plus 10, at least 10.
int FitWidth(const QString &heading, const QList<QStringList> &cells, int column)
{
    // Measured in the application's default font, not in the report's own font or size, so the
    // widths suit the grid on screen.
    const QFontMetrics metrics{QFont()};
    int widest = metrics.horizontalAdvance(heading);
    for (const QStringList &row : cells)
        widest = qMax(widest, metrics.horizontalAdvance(row.value(column)));
    return qMax(widest + 10, 10);
}

// Stored types carry the prefix "Report ", seven characters long: "Report Wine Tags" is shown as
// "Wine Tags". The bare "Report" and "Report Cellar" are further spellings of Cellar Contents and
// are tested first, or the latter would be shown as "Cellar".
QString ShownType(const QString &stored)
{
    if (stored == QLatin1String("Report") || stored == QLatin1String("Report Cellar")) return kCellarContents;
    return stored.startsWith(QLatin1String("Report ")) ? stored.mid(7) : stored;
}

// The column's own L or R wins. Any other value, including a missing one, falls back to the
// field's default, where everything but "L" counts as right aligned.
QChar ColumnAlign(const QString &columnItem, int field)
{
    const QString align = split(columnItem).value(FieldItem::Align);
    if (align == QLatin1String("L") || align == QLatin1String("R")) return align[0];
    return ReportDefaultAlign(field) == QLatin1String("L") ? QLatin1Char('L') : QLatin1Char('R');
}

// The columns a report type starts from.
QStringList DefaultColumnsOf(const QString &type)
{
    // Types without a preset, such as Wine Tags, leave the names empty and get an empty list.
    const auto &lists = InitFieldLists();
    QString names;
    if (type == kCellarContents) names = lists.DefaultCellarColumns;
    if (type == kCellarMenu) names = lists.ReportColumnPresets[0];
    if (type == kCellarTransactions) names = lists.ReportColumnPresets[1];
    if (type == kRackContents) names = lists.ReportColumnPresets[2];
    QStringList columns;
    for (const QString &name : split(names))
        if (!name.isEmpty()) columns << name;
    return columns;
}

// Replaces both column lists together so that their positions agree. The new items hold just name
// and width, so fonts and alignments set for the former columns are gone.
void SetColumns(TReportEditorModel &r, const QStringList &names)
{
    r.columns.clear();
    r.columnItems.clear();
    for (const QString &name : names) {
        r.columns.append({name, FitWidth(name, {}, 0), QLatin1Char('L')});
        r.columnItems << StrListToCSV({name, QString::number(r.columns.last().width)});
    }
}

// The line the controls describe, stored in place of the current one and shown again.
void StoreAndShow(TRuleDialogModel &m)
{
    // Without a named current line there is nothing to replace, so the call does nothing and the
    // model keeps its edits unstored.
    const QString name = RuleNameOf(RuleCurrentLine());
    if (name.isEmpty()) return;
    RuleDialogStoreLine(m, RuleLineFromDialog(m, name));
}

// Tells the user when no definition is selected, so a caller only has to return on false.
bool HaveDefinition()
{
    if (!RuleNameOf(RuleCurrentLine()).isEmpty()) return true;
    RuleDialogShowNoSelection();
    return false;
}

int PreviewLimit(const QString &type)
{
    return type == kCellarContents || type == kCellarMenu ? 20 : 50;
}

} // namespace

void ReportEditorEnableControls(TReportEditorModel &m)
{
    const bool tags = m.type.contains(kWineTags);
    m.setupEnabled = !tags;
    m.sortEnabled = m.type == kCellarContents || m.type == kRackContents || m.type == kWineTags;
    m.fontEnabled = !tags;
    for (int i = 0; i < kReportEditorOptions; ++i)
        m.optionEnabled[i] = !tags;
    // The option constants count from 1 and the array from 0, hence the subtraction.
    if (m.type == kRackContents) m.optionEnabled[ReportOption::OneLineperTag - 1] = false;
}

void ReportEditorShow(TReportEditorModel &m, const QString &line)
{
    const QString report = RuleReportCsvOf(line);
    LogTrace(QStringLiteral("Report= ") + report);
    QStringList items = split(report);
    // A short or old line may lack trailing items; padding makes every at() below valid and lets
    // missing items read as empty.
    while (items.size() < ReportItem::Count)
        items << QString();
    m.type = ShownType(items.at(ReportItem::Type));
    m.setup = items.at(ReportItem::Setup);
    m.fontSize = items.at(ReportItem::FontSize).isEmpty() ? QStringLiteral("10") : items.at(ReportItem::FontSize);
    // Letters past the end read as blanks: boxes unticked, but "Colored background" ticked.
    const QString options = items.at(ReportItem::Options) + QString(kReportEditorOptions, QLatin1Char(' '));
    // With the letters "NY", the first box is unticked, the second ticked, and the remaining four
    // read blanks and stay unticked. With no letters at all, only the first box is ticked.
    for (int i = 0; i < kReportEditorOptions; ++i)
        m.optionChecked[i] = i == 0 ? options.at(i) != QLatin1Char('N') : options.at(i) == QLatin1Char('Y');
    m.columnItems = split(items.at(ReportItem::FieldListCsv));
    m.sort = split(items.at(ReportItem::SortCsv));
    m.columns.clear();
    const QStringList &gridColumns = IniCellar().Columns;
    for (int i = 0; i < m.columnItems.size(); ++i) {
        const QStringList column = split(m.columnItems.at(i));
        TReportEditorColumn c;
        c.heading = column.value(FieldItem::Name);
        // A column without a name takes the cellar grid's column at its place.
        if (c.heading.isEmpty()) c.heading = gridColumns.value(i);
        bool ok = false;
        // Fractions are cut off, so "62.7" gives 62. Text that is no number, or a width below 1
        // such as "0.5", gives kNarrowestColumn.
        const int width = int(column.value(FieldItem::Width).toDouble(&ok));
        c.width = ok && width >= 1 ? width : kNarrowestColumn;
        m.columns.append(c);
    }
    // A definition that names no first column, even after the grid's names were tried, starts from
    // the defaults of its type. This has to come before the preview, which reads the headings.
    if (m.columns.isEmpty() || m.columns.first().heading.isEmpty()) SetColumns(m, DefaultColumnsOf(m.type));
    ReportEditorEnableControls(m);
    ReportEditorPreviewFill(m, line);
}

// Builds the items in the order in which ReportEditorShow reads them back: type, setup, font size,
// option letters, columns, sort list. A ticked box that is disabled for the type is written as N.
QString RuleReportPartFromDialog(const TReportEditorModel &m)
{
    QString letters;
    for (int i = 0; i < kReportEditorOptions; ++i)
        letters += m.optionChecked[i] && m.optionEnabled[i] ? QLatin1Char('Y') : QLatin1Char('N');
    QStringList columns;
    for (int i = 0; i < m.columns.size(); ++i) {
        // Skipping a blank column leaves i unchanged for the others, so each heading still meets
        // its own entry in columnItems.
        if (m.columns.at(i).heading.isEmpty()) continue;
        // Name and width come from the grid; the other items stay those of the column at that place.
        QStringList items = split(m.columnItems.value(i));
        // Name and width must exist before they can be assigned; a column with no stored items
        // starts from two empty ones.
        while (items.size() < 2)
            items << QString();
        items[FieldItem::Name] = m.columns.at(i).heading;
        items[FieldItem::Width] = QString::number(m.columns.at(i).width);
        columns << StrListToCSV(items);
    }
    return StrListToCSV({QStringLiteral("Report ") + m.type, m.setup, m.fontSize, letters, StrListToCSV(columns),
                         StrListToCSV(m.sort)});
}

// Rebuilds the cells from scratch and also sets each column's alignment, which depends on the
// field its heading names. The line supplies the filter, while type, columns and sort list come
// from the model, so these must be up to date before the call.
void ReportEditorPreviewFill(TReportEditorModel &m, const QString &line)
{
    m.cells.clear();
    TWineFilter filter = BlankWineFilter();
    QStringList tests = split(RuleCsvGetItem(line, RuleItem::FilterCsv));
    // The placeholder is resolved in this copy of the tests only; the line keeps it, so a later
    // preview picks up whichever tag was printed last by then.
    for (QString &test : tests)
        test.replace(QLatin1String("[Last-Tag-Printed]"), IniProgram().PreviousPrintedTag);
    // If no test is left, the blank filter keeps its own list rather than getting an empty one.
    tests.removeAll(QString());
    if (!tests.isEmpty()) filter.FilterList = tests;
    UndoClear();
    LogCommit();

    const bool barcodes = m.type == kRackContents || m.type == kWineTags;
    const QStringList columnItems = m.columnItems;
    QList<int> fields;
    QList<bool> barcode;
    // fields and barcode grow in step with the columns, one entry per column, because addRow reads
    // them by the same index.
    for (int c = 0; c < m.columns.size(); ++c) {
        fields << EditorFieldOf(m.columns.at(c).heading);
        barcode << (barcodes && split(columnItems.value(c)).value(FieldItem::Fontname).startsWith(kBarcodeFont));
        m.columns[c].align = ColumnAlign(columnItems.value(c), fields.last());
    }
    // Adds one text per column even for barcodes and unknown fields, so a cell's position in the
    // row always matches its heading. The barcode test comes first and wins over the field's text.
    auto addRow = [&](TCellar &record) {
        QStringList row;
        for (int c = 0; c < fields.size(); ++c)
            row << (barcode.at(c)      ? kBarcodeCell
                    : fields.at(c) < 0 ? QString()
                                       : IOCellarGetFieldText(QString(), record, TFieldNumber(fields.at(c)),
                                                              record.CellarData.iAccessBottleIndex));
        m.cells << row;
    };

    // The limit counts rows shown, not records examined: log lines that fail the filter are passed
    // over and do not use it up.
    const int limit = PreviewLimit(m.type);
    if (m.type == kCellarTransactions) {
        for (int index = 1; m.cells.size() < limit; ++index) {
            const QString logLine = LogGetLine(QString(), index);
            // Log lines are numbered from 1, and either an empty line or "EOF" ends the reading.
            if (logLine.isEmpty() || logLine == QLatin1String("EOF")) break;
            TCellar record = LogLineToRecord(logLine);
            if (IOCellarRecordMatchesFilter(QString(), record, filter, false, false, false)) addRow(record);
        }
    } else {
        // Rack and tag reports are ordered as Cellar Contents here; only the menu has a kind of
        // its own.
        const int kind = m.type == kCellarMenu ? kReportCodeCellarMenu : kReportCodeCellarContents;
        // The sort list is put into a copy of the line, so the preview follows the controls even
        // where the passed line differs.
        const bool ordered =
            ReportSetAccessOrder(kind, RuleCsvSetItem(line, 10 + ReportItem::SortCsv, StrListToCSV(m.sort)));
        IOCellarFindReset(filter);
        int row = 0;
        while (m.cells.size() < limit) {
            TCellar record = BlankCellarRecord();
            // Each search gets the row of the previous match and goes on from there, starting with
            // 0; a result of 0 or less means no further match.
            row = IOCellarFindNextMatch(QString(), record, nullptr, filter, row, kFindToEnd, 0, kFindCellar);
            if (row <= 0) break;
            addRow(record);
        }
        IOCellarFindReset(filter);
        // Only an order that was really set above is reset. The search is reset on both sides of
        // the loop so that no state of the preview's filter carries over.
        if (ordered) IOCellarAccessResetSortOrder();
    }
    LogCommit();
}

// Expects the new type to be in the model already. Any answer but yes keeps the present columns
// and stores them under the new type.
void ReportEditorTypeChanged(TRuleDialogModel &m)
{
    if (!HaveDefinition()) return;
    ReportEditorEnableControls(m.report);
    if (ConfirmYesNo(0,
                     QStringLiteral("Display default columns for ") + m.report.type + QStringLiteral(" style reports?"),
                     true) == platform::mrYes)
        ReportEditorDisplayDefaultColumns(m);
    else
        StoreAndShow(m);
}

// Works in two passes: the first store shows the columns and fills their cells, the second keeps
// the widths measured from those cells. Wine Tags have no default columns, so theirs stay and only
// the widths are fitted.
void ReportEditorDisplayDefaultColumns(TRuleDialogModel &m)
{
    if (m.report.type != kWineTags) SetColumns(m.report, DefaultColumnsOf(m.report.type));
    StoreAndShow(m);
    for (int c = 0; c < m.report.columns.size(); ++c)
        m.report.columns[c].width = FitWidth(m.report.columns.at(c).heading, m.report.cells, c);
    StoreAndShow(m);
}

void ReportEditorColumnCommand(TRuleDialogModel &m)
{
    const QString choice = FldSelectPickFromList(QString(), StrListToCSV(kReportEditorColumnCommands),
                                                 QStringLiteral("Change Report Columns"), true);
    // The position in kReportEditorColumnCommands selects the action, so the list and these tests
    // must keep the same order. A cancelled choice is not in the list, gives -1 and matches none.
    const qsizetype command = kReportEditorColumnCommands.indexOf(choice);
    if (command == 0) ReportEditorInsertColumn(m, false);
    if (command == 1) ReportEditorInsertColumn(m, true);
    if (command == 2) ReportEditorRemoveColumn(m);
    if (command == 3) ReportEditorDisplayDefaultColumns(m);
}

void ReportEditorInsertColumn(TRuleDialogModel &m, bool replace)
{
    TReportEditorModel &r = m.report;
    if (r.columns.size() >= kReportEditorMaxColumns) {
        ConfirmMsgText(QStringLiteral("Sorry, you cannot display any more columns"));
        return;
    }
    // The upper bound is the size itself, not the last index, so a position just past the end
    // appends a column.
    const int c = qBound(0, r.selectedColumn, int(r.columns.size()));
    // A transactions report shows log lines, so it offers the fields a log line carries.
    const TFieldLists &lists = InitFieldLists();
    const QString &offered = r.type == kCellarTransactions ? lists.FilterFields : lists.SelectableFields;
    const QString field =
        FldSelectPickField(r.columns.value(c).heading, offered, QStringLiteral("Select Field For This Column"));
    if (field.isEmpty()) return;
    // A field may appear once, whatever its letter case. Picking one already shown, even the
    // column's own field, changes nothing.
    for (const TReportEditorColumn &column : r.columns)
        if (column.heading.compare(field, Qt::CaseInsensitive) == 0) return;
    r.columns.insert(c, {field, FitWidth(field, {}, 0), QLatin1Char('L')});
    r.columnItems.insert(c, StrListToCSV({field, QString::number(r.columns.at(c).width)}));
    // The new column was inserted in front, so the one it replaces has moved to c + 1. With A, B,
    // C and c = 1, picking D gives A, D, B, C, and removing index 2 leaves A, D, C.
    if (replace && c + 1 < r.columns.size()) {
        r.columns.removeAt(c + 1);
        r.columnItems.removeAt(c + 1);
    }
    r.selectedColumn = c;
    // The width can be fitted only after this first store has filled the cells of the new column;
    // the second store then records it.
    StoreAndShow(m);
    r.columns[c].width = FitWidth(field, r.cells, c);
    StoreAndShow(m);
    DoRuleSaveRuleOrReport(m, false);
}

void ReportEditorRemoveColumn(TRuleDialogModel &m)
{
    TReportEditorModel &r = m.report;
    if (r.columns.size() <= 1) {
        ConfirmMsgText(QStringLiteral("Sorry, you cannot delete any more columns"));
        return;
    }
    // Unlike inserting, removing does not pull a position outside the list into range, since that
    // would delete a column the user did not point at.
    const int c = r.selectedColumn;
    if (c < 0 || c >= r.columns.size()) return;
    r.columns.removeAt(c);
    if (c < r.columnItems.size()) r.columnItems.removeAt(c);
    StoreAndShow(m);
    DoRuleSaveRuleOrReport(m, false);
}

// Replaces the whole current line by the default report of the same name, so edits to its columns,
// options and sort list are lost.
void ReportEditorReset(TRuleDialogModel &m)
{
    if (!HaveDefinition()) return;
    const QString name = RuleNameOf(RuleCurrentLine());
    LogTrace(QStringLiteral("1:") + RuleCurrentLine());
    TRuleOrReport definition;
    definition.Set_IsReport(true);
    definition.DefaultReport(name);
    const QString line = definition.ToCsv();
    LogTrace(QStringLiteral("2:") + line);
    RuleDialogStoreLine(m, line);
    LogTrace(QStringLiteral("3:") + RuleCurrentLine());
    // Widens columns too narrow for their headings, never narrowing any. This happens in the model
    // only and reaches the stored line when a later command stores the controls.
    for (int c = 0; c < m.report.columns.size(); ++c)
        m.report.columns[c].width = qMax(m.report.columns[c].width, FitWidth(m.report.columns[c].heading, {}, 0));
    LogTrace(QStringLiteral("4:") + RuleCurrentLine());
}

// Cellar Contents and Wine Tags edit a full sort list. Rack Contents keeps a single word in the
// first item, "Row" or "Column", and anything other than "Row" is offered as column by column. A
// cancelled dialog leaves the list as it was.
void ReportEditorSort(TRuleDialogModel &m)
{
    TReportEditorModel &r = m.report;
    if (r.type == kCellarContents || r.type == kWineTags) {
        QStringList list = r.sort;
        const QString title = r.type == kWineTags ? QStringLiteral("Sort Tags by") : QStringLiteral("Sort Report by");
        if (SortByDialog(title, list)) r.sort = list;
    } else if (r.type == kRackContents) {
        const QString preset =
            r.sort.value(0) == QLatin1String("Row") ? QStringLiteral("Row by Row") : QStringLiteral("Column by Column");
        const QString choice = FldSelectPickFromList(
            preset, StrListToCSV({QStringLiteral("Column by Column"), QStringLiteral("Row by Row")}),
            QStringLiteral("Print Rack Contents"), true);
        if (!choice.isEmpty()) {
            // Makes sure item 0 exists before it is assigned; further items are kept.
            if (r.sort.isEmpty()) r.sort << QString();
            r.sort[0] = choice == QLatin1String("Row by Row") ? QStringLiteral("Row") : QStringLiteral("Column");
        }
    }
    StoreAndShow(m);
}

// Stores and saves the controls before showing anything, because the tag designer reads the
// current line again rather than taking it from here. Tag reports go to the designer when its slot
// is filled, all others to the report driver.
void ReportEditorPrintPreview(TRuleDialogModel &m)
{
    if (!HaveDefinition()) return;
    const QString name = RuleNameOf(RuleCurrentLine());
    const QString line = RuleLineFromDialog(m, name);
    RuleDialogStoreLine(m, line);
    DoRuleSaveRuleOrReport(m, false);
    UndoClear();
    LogCommit();
    const bool tags = m.report.type == kWineTags;
    if (tags && ReportEditorNeighbours().TagLayout) return ReportEditorTagLayout(m);
    ReportPrintReport(QString(), BlankCellarRecord(), line, nullptr, tags, true, tags);
    LogCommit();
}

void ReportEditorTagLayout(TRuleDialogModel &m)
{
    if (!HaveDefinition()) return;
    const QString line = RuleCurrentLine();
    LogTrace(QStringLiteral("==="));
    LogTrace(RuleCsvGetItem(line, RuleItem::ReportCsv));
    const QStringList items = split(line);
    for (int n = 0; n < items.size(); ++n)
        LogTrace(QString::number(n) + QStringLiteral(": ") + items.at(n));
    LogTrace(QStringLiteral("----"));
    if (!ReportEditorNeighbours().TagLayout) return;
    QString shown = line;
    // Only the copy given to the designer has the real tag in it. The result is merged into the
    // untouched line, so the placeholder in the stored filter survives.
    shown.replace(QLatin1String("[Last-Tag-Printed]"), IniProgram().PreviousPrintedTag);
    const QString designed = ReportEditorNeighbours().TagLayout(shown);
    if (designed.isEmpty()) return;
    // The designer's layout (setup, columns) comes back; the definition keeps its own name and filter.
    RuleDialogStoreLine(m, RuleCsvSetItem(line, RuleItem::ReportCsv, RuleCsvGetItem(designed, RuleItem::ReportCsv)));
}
