/*
 * Turns a report definition, a line of nested CSV text, into a laid-out report and hands it to the
 * previewer. ReportPrintByName and ReportPrintView find or build the definition and pass it to
 * ReportPrintReport, which sets the kind, the page and the columns, gets the rows and calls
 * ReportMakeReport. These steps talk to each other through one shared TReportDriverState, so their
 * order matters and a new report overwrites the settings of the last. The finished report carries
 * its own copy of that state for the values it is asked for later. Wine tags and record labels
 * leave this path after the setup for a sheet report of their own.
 */
#include "reports/ReportDriver.h"

#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "platform/ModuleState.h"
#include "reports/DoLblReport.h"
#include "reports/ReportBarcode.h"
#include "reports/ReportRows.h"
#include "reports/ReportTags.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"
#include "reports/Units.h"

#include <QFontMetricsF>

#include <cmath>
#include <memory>

namespace
{
TReportDriverState &DriverState()
{
    // Built on the first call; the functions here all reach the state through this one, so a
    // change made by one step is seen by the next.
    static platform::TModuleState<TReportDriverState> state("ReportDriver");
    return state.get();
}

// Takes off one level of CSV only. An item that is itself CSV comes back as one text and needs
// another call, as the column list does: first into columns, then each column into its items.
QStringList SplitCsv(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

// Blank or malformed text reads as 0, which callers take as "not set". The conversion follows the
// C locale whatever the user's language, so "1.5" gives 1.5 but "1,5" gives 0.
double ReadDecimal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

// Decimals are refused, not rounded: "10" gives 10 but "10.5" gives 0, and the caller then falls
// back on its default.
int ReadWhole(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Option letters read with blanks appended: a short text reads "N" beyond its end.
bool OptionOn(const QString &options, int position)
{
    // Positions count from 1, as the ReportOption values do. Beyond the end mid() gives an empty
    // text, which is not "Y", so the option reads as off.
    return options.mid(position - 1, 1) == QLatin1String("Y");
}

// Folds every negative result into -1, so the callers can test for a field with a plain >= 0.
int FieldOf(const QString &name)
{
    const int field = FieldNumberValue(InitFieldIndexOfName(name));
    return field < 0 ? -1 : field;
}

const QColor kShadedRow(255, 255, 234);
constexpr double kBarcodeHeight = 18;
constexpr double kHeadingGap = 4;

// A length setting in millimetres, truncated to whole tenths.
std::int32_t MarginTenths(const QString &setting)
{
    // Cuts and does not round: "12.79" gives 127 tenths. The left indent in ReportSetupPage is
    // rounded instead, so the two can differ by a tenth for the same text.
    return static_cast<std::int32_t>(std::trunc(ReadDecimal(setting) * 10.0));
}

// Clears all the columns, not just those in use, so nothing of the previous report's columns is
// left behind. FontSize must be set in the state beforehand, because each column takes it over
// here.
void ReportResetColumns()
{
    auto &s = DriverState();
    for (auto &column : s.Columns) {
        column = TReportColumn{};
        column.FontSize = s.FontSize;
    }
}

// Kind -7: the columns of the list alone, lefts from 0.
void ReportListColumns(const QStringList &columns)
{
    // Fills in only name, field, width, alignment and left edge, so ReportResetColumns has to run
    // first to bring the rest to its defaults. ColumnCount is not touched; it stays as
    // DoReportSetRowLayout set it.
    auto &s = DriverState();
    double left = 0;
    for (int i = 0; i < columns.size() && i < kReportColumnCount; ++i) {
        const QStringList items = SplitCsv(columns[i]);
        auto &column = s.Columns[i];
        column.Name = items.value(FieldItem::Name);
        column.Field = FieldOf(column.Name);
        column.Width = ReadDecimal(items.value(FieldItem::Width));
        const QString align = items.value(FieldItem::Align).left(1);
        // Only the first letter counts, and a blank means left here, whatever the field;
        // ReportDefaultAlign is not asked.
        column.Align = align.isEmpty() ? QLatin1Char('L') : align[0];
        column.Left = left;
        // Three units separate the columns: widths 200, 90 and 90 give lefts 0, 203 and 296.
        // Nothing is cut at the printable width.
        left += column.Width + 3;
    }
}

void ReportSetupPage()
{
    auto &s = DriverState();
    const auto &ini = IniProgram();
    TReportPageSetup page;
    const bool custom = ini.PrinterPageSize.toUpper() == QLatin1String("CUSTOM");
    if (custom) {
        // A custom paper brings its own width and height, and below its own four margins. If Qt
        // finds the size invalid, A4 takes its place.
        page.PageSize = QPageSize(QSizeF(ReadDecimal(ini.PrinterCustomWidthMm), ReadDecimal(ini.PrinterCustomHeightMm)),
                                  QPageSize::Millimeter, QStringLiteral("Custom"));
        if (!page.PageSize.isValid()) page.PageSize = QPageSize(QPageSize::A4);
    } else {
        page.PageSize = ReportPaperSize(ini.PrinterPageSize);
    }
    page.Orientation = ini.PrinterOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    const std::int32_t top = MarginTenths(custom ? ini.PrinterCustomTopMarginMm : ini.PrinterTopMarginMm);
    const std::int32_t bottom = MarginTenths(custom ? ini.PrinterCustomBottomMarginMm : ini.PrinterBottomMarginMm);
    const std::int32_t left = MarginTenths(custom ? ini.PrinterCustomLeftMarginMm : ini.PrinterLeftMarginMm);
    const std::int32_t right = MarginTenths(custom ? ini.PrinterCustomRightMarginMm : ini.PrinterRightMarginMm);
    page.MarginsMm =
        QMarginsF(UnitsTenthsToMm(left), UnitsTenthsToMm(top), UnitsTenthsToMm(right), UnitsTenthsToMm(bottom));
    // Stored complete, since ReportSetupTagPage later replaces just the margins and keeps this
    // paper size and orientation.
    s.Page = page;
    LogTrace(QStringLiteral("Margins=") + QString::number(page.MarginsMm.left(), 'f', 2) + QStringLiteral(", ") +
             QString::number(page.MarginsMm.right(), 'f', 2));

    const std::int32_t paperWidth = UnitsMmToTenths(float(page.SizeMm().width()));
    const auto leftIndent = static_cast<std::int32_t>(std::nearbyint(ReadDecimal(ini.PrinterLeftIndentMm) * 10.0));
    // All in tenths of a millimetre. With a paper width of 2100, a left indent of 50, no right
    // indent and margins of 100 each, 1850 remain. The right indent is read as whole millimetres,
    // hence the factor of 10; a text such as "2.5" counts as 0.
    const std::int32_t printable = paperWidth - leftIndent - ReadWhole(ini.PrinterRightIndentMm) * 10 - left - right;
    // Columns are placed in report units, so the indent and the width they fill are brought there too.
    s.LeftIndent = UnitsTenthsToPixels(leftIndent);
    s.PrintableWidth = UnitsTenthsToPixels(printable);
}

// Tags and labels: the tag's size and the sheet's offsets and columns; the tags themselves come from the
// tag report.
void ReportSetupTagPage()
{
    // Overrides margins, row height and options that the general layout has just set, so it must
    // run after ReportSetupPage and after the row height is worked out.
    auto &s = DriverState();
    const QString line = s.Definition;
    // Indexes from 20 up address the setup text nested in the report text, those from 10 up the
    // report text itself, and smaller ones the outer definition line.
    auto setup = [&line](int item) { return RuleCsvGetItem(line, 20 + item); };
    const std::int32_t offsetTop = UnitsLayoutToTenths(ReadDecimal(setup(SetupItem::OffsetTop)));
    const std::int32_t offsetLeft = UnitsLayoutToTenths(ReadDecimal(setup(SetupItem::OffsetLeft)));
    s.Page.MarginsMm = QMarginsF(UnitsTenthsToMm(offsetLeft), UnitsTenthsToMm(offsetTop), 0, 0);
    s.RowHeight = std::trunc(UnitsTenthsToPixels(UnitsLayoutToTenths(ReadDecimal(setup(SetupItem::Height)))));
    // Turns off the first four options and leaves the last three. The text already has seven
    // letters by now, so its length and the later positions do not shift.
    s.Options.replace(0, 4, QStringLiteral("NNNN"));
}
} // namespace

const TReportDriverState &ReportDriverState()
{
    return DriverState();
}

// Works out the kind from the definition's type text and also stores it in the shared state, so
// calling it just to ask changes the current report's kind.
int ReportSetKind(const QString &definition)
{
    const QString type = RuleCsvGetItem(definition, 10 + ReportItem::Type);
    // The added blanks keep every option position inside the text, even when the definition has no
    // options.
    const QString options = RuleCsvGetItem(definition, 10 + ReportItem::Options) + QStringLiteral("       ");
    // Stays -1 when no test matches, which includes "Cellar Contents" without the one-line-per-tag
    // option.
    int kind = -1;
    // Every test runs; a later match overrides an earlier one.
    static const std::pair<const char *, int> kByText[] = {
        {"Cellar Transactions", kReportCodeCellarTransactions},
        {"Cellar Menu", kReportCodeCellarMenu},
        {"Wine Tags", kReportCodeWineTags},
        {"Cellar Record Labels", kReportCodeRecordLabels},
        {"Rack Contents", kReportCodeRackContents},
        {"List Report", kReportCodeListReport},
    };
    // The text may stand anywhere in the type, but its case must match.
    for (const auto &[text, code] : kByText)
        if (type.contains(QLatin1String(text))) kind = code;
    if (type.contains(QLatin1String("Cellar Contents")) && OptionOn(options, ReportOption::OneLineperTag)) kind = -8;
    // These two must match exactly: "0" and "1" are the types ReportPrintView writes into the
    // definitions it builds from the grids.
    if (type == QLatin1String("0")) kind = kReportCodeCellarPageView;
    if (type == QLatin1String("1")) kind = kReportCodeAddWinePageView;
    DriverState().Kind = kind;
    return kind;
}

// Used where a column definition gives no alignment. Fields in the list go right; any other
// number, -1 for an unknown name included, goes left.
QString ReportDefaultAlign(int fieldNumber)
{
    static const int kNumeric[] = {0, 1, 2, 3, 8, 18, 28, 29, 30, 31, 70, 80, 81, 82, 83, 85, 163, 212, 267, 268};
    for (const int n : kNumeric)
        if (n == fieldNumber) return QStringLiteral("R");
    return QStringLiteral("L");
}

// Builds the definition from the inside out: each column is CSV text, the list of them becomes one
// item of the report text, and that becomes one item of the line. Each StrListToCSV call adds the
// level that SplitCsv or RuleCsvGetItem later removes. A name other than the two summaries leaves
// the column list empty.
QString ReportSummaryTemplateCsv(const QString &name)
{
    QStringList columns;
    if (name == QLatin1String("Rack Summary"))
        columns = {QStringLiteral("Rack Name,200,,L,10"), QStringLiteral("Capacity,90,,R,0"),
                   QStringLiteral("In Use,90,,R,0"), QStringLiteral("Available,90,,R,0")};
    else if (name == QLatin1String("Cellar Summary"))
        columns = {QStringLiteral("Variety,400,,L,10"), QStringLiteral("Stock,90,,R,0"),
                   QStringLiteral("Total Price,90,,R,0"), QStringLiteral("Total Value,90,,R,0")};
    // Sized up to its last used item so that each value lands on its own index; the items not set
    // below stay empty. Empty units, for one, make DoReportSetRowLayout choose millimetres.
    QStringList setup(SetupItem::Startlabel + 1);
    setup[SetupItem::GapHeight] = QStringLiteral("0");
    setup[SetupItem::GapWidth] = QStringLiteral("0");
    setup[SetupItem::Startlabel] = QStringLiteral("3");
    const QStringList report{QStringLiteral("List Report"), StrListToCSV(setup),   QString(),
                             QStringLiteral("NNNNNNN"),     StrListToCSV(columns), QString()};
    const QStringList line{name,      QStringLiteral("Y"),   QString(),           QString(), QString(),
                           QString(), QStringLiteral("---"), StrListToCSV(report)};
    return StrListToCSV(line);
}

// Answers from the definition alone and leaves the shared state as it is, unlike ReportSetKind. A
// missing report text or a short option text gives false.
bool ReportIsOneLinePerTag(const QString &definition)
{
    const QStringList report = SplitCsv(RuleDefinitionParts(definition).sReportCsv);
    return report.value(ReportItem::Options).mid(ReportOption::OneLineperTag - 1, 1) == QLatin1String("Y");
}

// Names are compared whole and without regard to case. One that is not found, the empty name
// included, gives A4.
QPageSize ReportPaperSize(const QString &name)
{
    using P = QPageSize;
    struct Paper {
        const char *name;
        P::PageSizeId id;
    };
    // The print settings' paper names; the "Small" variants print on their full-size paper.
    static const Paper kPapers[] = {
        {"Letter", P::Letter},
        {"LetterSmall", P::Letter},
        {"Tabloid", P::Tabloid},
        {"Ledger", P::Ledger},
        {"Legal", P::Legal},
        {"Statement", P::Statement},
        {"Executive", P::Executive},
        {"A3", P::A3},
        {"A4", P::A4},
        {"A4Small", P::A4},
        {"A5", P::A5},
        {"B4", P::JisB4},
        {"B5", P::JisB5},
        {"Folio", P::Folio},
        {"Quarto", P::Quarto},
        {"qr10X14", P::Imperial10x14},
        {"Note", P::Note},
        {"Env9", P::Envelope9},
        {"Env10", P::Envelope10},
        {"Env11", P::Envelope11},
        {"Env12", P::Envelope12},
        {"Env14", P::Envelope14},
        {"CSheet", P::AnsiC},
        {"DSheet", P::AnsiD},
        {"ESheet", P::AnsiE},
    };
    if (name.compare(QLatin1String("qr11X17"), Qt::CaseInsensitive) == 0)
        return QPageSize(QSizeF(11, 17), QPageSize::Inch, QStringLiteral("11x17"));
    for (const auto &paper : kPapers)
        if (name.compare(QLatin1String(paper.name), Qt::CaseInsensitive) == 0) return QPageSize(paper.id);
    return QPageSize(P::A4);
}

// Size 10 is measured as 11 points: 11 * 96 / 72 = 14.67, so 15 pixels. The minimum of 1 is there
// because Qt refuses a pixel size of 0. The result can have a fraction, as a font height of 17
// gives 22.1, and callers that need a whole number round it themselves. The typeface is fixed, so
// a column's own font does not change its height.
double ReportTextHeight(double fontSize)
{
    QFont font(QStringLiteral("Times New Roman"));
    // Measured at 96 pixels to the inch, one point larger, with 30 % line spacing.
    font.setPixelSize(qMax(1, qRound((fontSize + 1) * 96.0 / 72.0)));
    return std::round(QFontMetricsF(font).height()) * 1.3;
}

// Lays out the definition held in the state. Kind and Filter must be set before, as the branches
// below depend on the kind and the definition may replace the filter's list.
void DoReportSetRowLayout()
{
    auto &s = DriverState();
    const QString line = s.Definition;
    const QString units = RuleCsvGetItem(line, 20 + SetupItem::Units);
    // Inches need both a unit other than "M" or blank in the definition and a program setting
    // other than "mm".
    s.Inches =
        !(units == QLatin1String("M") || units.isEmpty() || IniProgram().PrinterMmOrInches == QLatin1String("mm"));
    UnitsSetLayout(s.Inches);
    ReportSetupPage();

    const QStringList columns = SplitCsv(RuleCsvGetItem(line, 10 + ReportItem::FieldListCsv));
    s.FontSize = ReadWhole(RuleCsvGetItem(line, 10 + ReportItem::FontSize));
    // Settled before the columns are reset, since the reset hands this size to each of them.
    if (s.FontSize <= 0) s.FontSize = 10;
    ReportResetColumns();
    s.GroupKey1 = s.GroupKey2 = -1;
    if (s.Kind == kReportCodeCellarMenu) {
        const QString groupBy = IniProgram().ReportMenuGroupBy;
        // The menu groups by one or two keys: "Country" gives 35 then 271, "Country Plus Region"
        // gives 272 then 271, and any other setting gives 271 alone, with the second key left at
        // -1.
        s.GroupKey1 = groupBy == QLatin1String("Country")               ? 35
                      : groupBy == QLatin1String("Country Plus Region") ? 272
                                                                        : 271;
        if (s.GroupKey1 != 271) s.GroupKey2 = 271;
    }
    const QStringList filter = SplitCsv(RuleCsvGetItem(line, RuleItem::FilterCsv));
    // Replaces only the list within the filter that the caller passed in; its other parts stay.
    if (!filter.isEmpty()) s.Filter.FilterList = filter;

    QString options = RuleCsvGetItem(line, 10 + ReportItem::Options) + QStringLiteral("       ");
    // Coloured background, wine notes and winery details have no effect on a printed list.
    options.replace(0, 3, QStringLiteral("NNN"));
    // Exactly seven letters from here on, thanks to the blanks added above, so later code can test
    // or replace positions without checking the length.
    s.Options = options.left(7);

    // Columns past the fixed array's size are dropped; this count then limits the loops that use
    // it as a bound.
    s.ColumnCount = qMin(int(columns.size()), kReportColumnCount);
    double position = s.LeftIndent;
    QChar previous;
    for (int i = 0; i < s.ColumnCount; ++i) {
        const QStringList items = SplitCsv(columns[i]);
        auto &column = s.Columns[i];
        column.Name = items.value(FieldItem::Name);
        column.Field = FieldOf(column.Name);
        column.Width = ReadDecimal(items.value(FieldItem::Width));
        column.Top = ReadDecimal(items.value(FieldItem::Top));
        // A blank font name keeps the default that the reset gave the column.
        if (!items.value(FieldItem::Fontname).isEmpty()) column.FontName = items.value(FieldItem::Fontname);
        // Only wine tags take a font size per column; in other reports the columns keep the
        // report's size.
        if (s.Kind == kReportCodeWineTags) {
            column.FontSize = ReadDecimal(items.value(FieldItem::Fontsize));
            column.Height = ReportTextHeight(column.FontSize);
        }
        const QString align = items.value(FieldItem::Align).left(1);
        column.Align = align.isEmpty() ? ReportDefaultAlign(column.Field)[0] : align[0];
        // Field 2 becomes 70 only if the definition left the alignment blank. The default
        // alignment is right for both numbers, so the line above is not affected by the change.
        if (align.isEmpty() && column.Field == 2) column.Field = 70;
        // A right-aligned column keeps its figures clear of the next; a left-aligned one gives up its gap.
        if (i > 0 && previous != column.Align) {
            // A right-aligned column 90 wide at 0 puts the next at 93; if that one is left-aligned
            // it moves to 102. The other way round, left before right, it moves back to 90.
            if (previous == QLatin1Char('R')) position += 9;
            if (previous == QLatin1Char('L')) position -= 3;
        }
        column.Left = position;
        // Keeps the columns inside the printable width. One that would start at or past the edge
        // gets width 0, which ReportMakeReport takes as hidden; one that would reach over it is
        // cut. With 700 printable, a column 90 wide at 650 ends up 50 wide.
        if (position >= s.PrintableWidth) {
            column.Width = 0;
            position = s.PrintableWidth;
        } else if (position + column.Width + 3 >= s.PrintableWidth) {
            column.Width = s.PrintableWidth - position;
            position = s.PrintableWidth;
        } else {
            position += column.Width + 3;
        }
        previous = column.Align;
    }

    double tallest = 0;
    for (auto &column : s.Columns) {
        // Catches a tag column whose size is blank or unreadable. It must come before the height
        // is measured.
        if (column.FontSize <= 0) column.FontSize = s.FontSize;
        column.Height = ReportTextHeight(column.FontSize);
        tallest = qMax(tallest, column.Height);
    }
    s.RowHeight = std::round(tallest);

    if (s.Kind == kReportCodeWineTags || s.Kind == kReportCodeRecordLabels) ReportSetupTagPage();
    if (s.Kind == kReportCodeListReport) {
        // A list report discards the indented and cut columns made above and lays them out afresh
        // from 0. The row height and ColumnCount from the first pass remain in force.
        ReportResetColumns();
        ReportListColumns(columns);
        for (auto &column : s.Columns)
            column.Height = ReportTextHeight(column.FontSize);
    }
    // Emptied so that the new report does not start out with the previous one's last group.
    s.LastGroup.clear();
    LogTrace(QStringLiteral("< Report: Reportsetup: ") + line);
}

// An empty definition keeps the one already in the state and sets it up again. The filter is
// stored before the layout, which may replace its list, and the kind before the layout too, which
// branches on it.
void ReportSetupGlobalVars(const QString &definition, const TWineFilter &filter)
{
    auto &s = DriverState();
    LogTrace(QStringLiteral("> Report: Reportsetup ") + definition);
    if (!definition.isEmpty()) s.Definition = definition;
    s.Filter = filter;
    ReportSetKind(s.Definition);
    DoReportSetRowLayout();
    ReportResetRows();
}

namespace
{
// The totals under the columns of their fields, in the reports of cellar records and transactions that
// print a summary.
void ReportPlaceSummaries(TReport &report)
{
    // The totals are read as they stand at this moment, so the rows have to be collected before
    // ReportMakeReport is called.
    const auto &s = DriverState();
    const TReportTotals &totals = ReportTotals();
    const bool shown = s.Kind == kReportCodeCellarContents || s.Kind == kReportCodeCellarTransactions || s.Kind == -8 ||
                       s.Kind == kReportCodeCellarPageView;
    report.Summary = TReportBand{};
    report.Summary.Name = QStringLiteral("QRSummary");
    // Hidden until a column with a total turns up, so a report without such columns prints no
    // empty summary.
    report.Summary.Visible = false;
    if (!shown) return;
    // Transactions show a gain in bottles with its sign: 5 prints as "+5". A negative number
    // brings its own minus and 0 has no sign.
    const QString bottles =
        (s.Kind == kReportCodeCellarTransactions && totals.Bottles > 0 ? QStringLiteral("+") : QString()) +
        QString::number(totals.Bottles);
    auto money = [](float amount) { return QString::number(double(amount), 'f', 2); };
    for (int n = 0; n < s.ColumnCount; ++n) {
        const auto &column = s.Columns[n];
        int summary = 0;
        QString text;
        switch (column.Field) {
        case 3:
        case 163:
            summary = 1, text = money(totals.Value);
            break;
        case 18:
            summary = 2, text = money(totals.Price);
            break;
        case 8:
            summary = 3, text = bottles;
            break;
        case 28:
            summary = 4, text = money(totals.Price);
            break;
        case 29:
            summary = 5, text = money(totals.Value);
            break;
        case 30:
            summary = 6, text = money(totals.Gain);
            break;
        case 212:
            summary = 7, text = money(totals.ActualCost);
            break;
        default:
            // Goes on to the next column, not just out of the switch, so a field without a total
            // gets no object.
            continue;
        }
        TReportObject object;
        // The number follows the kind of total and not the column, so fields 3 and 163 both
        // produce "QRSummary1".
        object.Name = QStringLiteral("QRSummary%1").arg(summary);
        object.Text = text;
        object.Literal = true;
        object.Rect = QRectF(column.Left, 4, column.Width, column.Height);
        object.FontSize = column.FontSize;
        object.FontStyle = QStringLiteral("B");
        object.Align = column.Align == QLatin1Char('?') ? QLatin1Char('L') : column.Align;
        // A column narrower than its font size hides its total, as does one that the layout gave
        // width 0. The 4 units above the text and the 8 added to the band's height leave equal
        // space above and below.
        object.Visible = column.Width > 0 && column.FontSize <= column.Width;
        report.Summary.Objects.append(object);
        report.Summary.Visible = true;
        report.Summary.Height = qMax(report.Summary.Height, column.Height + 8);
    }
}
} // namespace

// Builds the whole report from the state, so ReportSetupGlobalVars must have run and RowValues
// must hold the rows. Nothing in the state is changed here.
TReport ReportMakeReport()
{
    const auto &s = DriverState();
    TReport report;
    report.Page = s.Page;
    const double width = s.Page.PrintableRect().width();
    const double headingHeight = ReportTextHeight(s.FontSize);

    // Fixed texts (names of the report, its columns, the footer) print as they are, brackets and all.
    auto memo = [&](const QString &name, const QString &text, QRectF rect, double size) {
        TReportObject object;
        object.Name = name;
        object.Text = text;
        object.Literal = true;
        object.Rect = rect;
        object.FontSize = size;
        return object;
    };

    // Page header: the logo top left, the seven header slots, then the column headings over an underline.
    const bool tags = s.Kind == kReportCodeWineTags || s.Kind == kReportCodeRecordLabels;
    // For tags the header is only hidden; its objects are still built, as are those of the footer.
    report.PageHeader.Visible = !tags;
    double logoHeight = 0;
    // A path that cannot be loaded gives a null image, and the header is then laid out as if no
    // logo were set.
    const QImage logo = IniProgram().ReportLogo.isEmpty() ? QImage() : QImage(IniProgram().ReportLogo);
    if (!logo.isNull()) {
        TReportObject picture;
        picture.Name = QStringLiteral("ReportHeaderImage");
        picture.Kind = TReportObjectKind::Picture;
        picture.Picture = logo;
        picture.Rect = QRectF(0, 0, logo.width(), logo.height());
        report.PageHeader.Objects.append(picture);
        logoHeight = logo.height();
    }
    const double slotHeight = ReportTextHeight(s.FontSize);
    // The bottom row sits under the logo; without one, a row below the top row.
    const double bottomLine = std::trunc(qMax(logoHeight, slotHeight)) + 10;
    // Half-way down to the bottom row: a logo 80 high puts that row at 90 and this one at 45.
    const double midLine = std::nearbyint(bottomLine / 2);
    const auto &ini = IniProgram();
    const struct {
        const char *name;
        const QString &setting;
        double top;
        QChar across;
    } headerSlots[] = {
        {"QRHdTopMid", ini.ReportHeaderTopCentre, 0, QLatin1Char('M')},
        {"QRHdTopRH", ini.ReportHeaderTopRight, 0, QLatin1Char('R')},
        {"QRHdBotLH", ini.ReportHeaderBottomLeft, bottomLine, QLatin1Char('L')},
        {"QRHdBotMid", ini.ReportHeaderBottomCentre, bottomLine, QLatin1Char('M')},
        {"QRHdBotRH", ini.ReportHeaderBottomRight, bottomLine, QLatin1Char('R')},
        {"QRHdMidMid", ini.ReportHeaderMidCentre, midLine, QLatin1Char('M')},
        {"QRHdMidRH", ini.ReportHeaderMidRight, midLine, QLatin1Char('R')},
    };
    const QString reportName = RuleCsvGetItem(s.Definition, RuleItem::Name);
    const double slotWidth = width / 3;
    for (const auto &slot : headerSlots) {
        bool known = false;
        const QString text = ReportHeaderSlotText(slot.setting, reportName, s.Kind, &known);
        const bool custom = slot.setting.compare(QLatin1String("Custom Text"), Qt::CaseInsensitive) == 0;
        // Only a custom text takes the header font size from the settings, and only if it reads as
        // a positive whole number; otherwise the report's size applies.
        const double size =
            custom && ReadWhole(ini.ReportHeaderFontSize) > 0 ? ReadWhole(ini.ReportHeaderFontSize) : s.FontSize;
        // With a width of 750 each slot is 250 wide, and the lefts are 0, 250 and 490, the right
        // slot standing 10 in from the edge.
        const double left = slot.across == QLatin1Char('L')   ? 0
                            : slot.across == QLatin1Char('M') ? (width - slotWidth) / 2
                                                              : width - slotWidth - 10;
        TReportObject object =
            memo(QString::fromLatin1(slot.name), text, QRectF(left, slot.top, slotWidth, ReportTextHeight(size)), size);
        object.FontName = QStringLiteral("Arial");
        object.Align = slot.across == QLatin1Char('M') ? QLatin1Char('C') : slot.across;
        // "[page]" is the engine's page number; any other text prints as it is.
        object.Literal = text != QLatin1String("Page [page]");
        if (custom) {
            if (!ini.ReportHeaderFontName.isEmpty()) object.FontName = ini.ReportHeaderFontName;
            // Forces full opacity whatever the stored top byte is; a stored alpha of 0 would make
            // the text invisible.
            object.Color = QColor::fromRgba(ini.ReportHeaderFontColor | 0xFF000000u);
            if (ini.ReportHeaderFontBold == QLatin1String("Y")) object.FontStyle += QLatin1Char('B');
            if (ini.ReportHeaderFontItalic == QLatin1String("Y")) object.FontStyle += QLatin1Char('I');
        }
        object.Visible = known && !text.isEmpty();
        report.PageHeader.Objects.append(object);
    }
    const double headingTop = bottomLine + slotHeight + 6;
    // Headings are made for all the columns, used or not, and the surplus is hidden, so the number
    // in a name always equals the column's index.
    for (int i = 0; i < kReportColumnCount; ++i) {
        const auto &column = s.Columns[i];
        // A column of a field is headed by the field's caption (the user's own for user fields).
        QString caption = column.Name;
        // Columns without a known field, and barcode columns, keep the name written in the
        // definition.
        if (column.Field >= 0 && !column.FontName.startsWith(QLatin1String("Barcode:"))) {
            const QString fieldCaption = InitFieldCaptionOfIndex(TFieldNumber(column.Field));
            if (!fieldCaption.isEmpty()) caption = fieldCaption;
        }
        TReportObject heading = memo(QStringLiteral("QRHead%1").arg(i), caption,
                                     QRectF(column.Left, headingTop, column.Width, headingHeight), s.FontSize);
        heading.Align = column.Align == QLatin1Char('?') ? QLatin1Char('L') : column.Align;
        heading.FontStyle = QStringLiteral("B");
        heading.Visible = i < s.ColumnCount && column.Width > 0 && !caption.isEmpty();
        report.PageHeader.Objects.append(heading);
    }
    TReportObject underline;
    underline.Name = QStringLiteral("QRShape1");
    underline.Kind = TReportObjectKind::Line;
    underline.Rect = QRectF(0, headingTop + kHeadingGap + headingHeight, width, 0);
    report.PageHeader.Objects.append(underline);
    report.PageHeader.Height = underline.Rect.top() + 10;

    // The rows: group heading, text above, the row on its background, text below.
    auto textBand = [&](const QString &band, const QString &name, bool bold) {
        TReportBand b;
        b.Name = band;
        b.SkipWhenEmpty = true;
        b.Height = s.RowHeight;
        // The text is the object's own name in brackets and not literal, so it is a request to
        // report.Value, which passes names other than the labels on to DoFmxReportGetValue.
        TReportObject object = memo(name, QLatin1Char('[') + name + QLatin1Char(']'),
                                    QRectF(s.LeftIndent, 0, width - s.LeftIndent, s.RowHeight), s.FontSize);
        if (bold) object.FontStyle = QStringLiteral("B");
        object.Literal = false;
        b.Objects.append(object);
        return b;
    };
    TReportBand row;
    int barcodeColumn = -1;
    row.Name = QStringLiteral("QRRow");
    row.Height = s.RowHeight;
    TReportObject background;
    background.Name = QStringLiteral("QRRowBgColor");
    background.Kind = TReportObjectKind::Shape;
    background.Rect = QRectF(0, 0, width, s.RowHeight);
    background.Fill = Qt::white;
    background.Color = Qt::transparent;
    // Goes in first, ahead of the labels that stand on it. Prepare finds it by name to change its
    // colour row by row.
    row.Objects.append(background);
    for (int i = 0; i < kReportColumnCount; ++i) {
        const auto &column = s.Columns[i];
        TReportObject label = memo(QStringLiteral("QRLabel%1").arg(i), QStringLiteral("[QRLabel%1]").arg(i),
                                   QRectF(column.Left, column.Top, column.Width, column.Height), column.FontSize);
        label.Literal = false;
        label.FontName = column.FontName;
        label.FontStyle = column.FontStyle;
        label.Align = column.Align == QLatin1Char('?') ? QLatin1Char('L') : column.Align;
        label.Visible = i < s.ColumnCount && column.Width > 0;
        // A "Barcode:" column prints its value as the row's one barcode (the last such column's); its text
        // cell stays hidden.
        if (label.Visible && column.FontName.startsWith(QLatin1String("Barcode:"))) {
            barcodeColumn = i;
            label.Visible = false;
        }
        row.Objects.append(label);
    }
    if (barcodeColumn >= 0) {
        const auto &column = s.Columns[barcodeColumn];
        TReportObject barcode;
        barcode.Name = QStringLiteral("QRBarcode2");
        barcode.Kind = TReportObjectKind::Barcode;
        // Asks for the value of the hidden text cell, so the bars and the cell have one source.
        barcode.Text = QStringLiteral("[QRLabel%1]").arg(barcodeColumn);
        barcode.Rect = QRectF(column.Left, column.Top, column.Width, kBarcodeHeight);
        row.Objects.append(barcode);
    }
    row.Height = qMax(row.Height, barcodeColumn >= 0 ? kBarcodeHeight : 0.0);
    // A group heading prints at half as large again as the rows, from the left edge.
    TReportBand menuBand = textBand(QStringLiteral("QRMenuBand"), QStringLiteral("QRMenuLabel"), true);
    const double menuSize = s.FontSize * 3 / 2;
    // The 4 added here is the gap above the heading, which the rectangle below leaves free. A
    // report size of 10 gives a heading size of 15.
    menuBand.Height = std::round(ReportTextHeight(menuSize)) + 4;
    menuBand.Objects.first().FontSize = menuSize;
    menuBand.Objects.first().Rect = QRectF(0, 4, width, menuBand.Height - 4);
    // The order of the list is the order down the page for each row: heading, text above, the row,
    // text below.
    report.RowBands = {menuBand, textBand(QStringLiteral("QRMemoAboveBand1"), QStringLiteral("QRMemoAbove"), false),
                       row, textBand(QStringLiteral("QRMemoBelowBand"), QStringLiteral("QRMemoBelow"), false)};

    // Page footer: the footer text ("\n" marks a line break); the page number is a header slot's.
    QString footerText = IniProgram().ReportFooterText;
    // The setting holds a backslash followed by an "n", which becomes a real line break here. It
    // must be done before the breaks are counted, as one break means two lines of height.
    footerText.replace(QLatin1String("\\n"), QLatin1String("\n"));
    const double footerLines = footerText.count(QLatin1Char('\n')) + 1;
    report.PageFooter.Visible = !tags;
    report.PageFooter.Height = headingHeight * footerLines + 4;
    report.PageFooter.Objects.append(
        memo(QStringLiteral("QRFooterMemo"), footerText, QRectF(0, 4, width, headingHeight * footerLines), s.FontSize));
    report.PageFooter.Objects.first().WordWrap = true;

    report.RowCount = int(s.RowValues.size());
    // A snapshot, because the preview may ask for values after the shared state has moved on to
    // another report. Both callbacks hold the same copy, which lives as long as either of them
    // does.
    auto rows = std::make_shared<const TReportDriverState>(s);
    // The 21 labels of a row ask one after another: its comma text is split once.
    auto split = std::make_shared<std::pair<int, QStringList>>(-1, QStringList());
    report.Value = [rows, split](const QString &name, int r) -> QString {
        const int n = ReportLabelIndexOf(name);
        // Anything but a label of a real row, such as the group heading or a negative row, is
        // answered by DoFmxReportGetValue. The cache starts at row -1, which no request that gets
        // past this test can match, so the first one always splits.
        if (n < 0 || n >= kReportColumnCount || r < 0) return DoFmxReportGetValue(*rows, name, r);
        if (split->first != r) {
            split->second.clear();
            StrListFromCSV(rows->RowValues.value(r), split->second);
            split->first = r;
        }
        // A row with fewer items than columns gives empty text for the missing ones.
        return split->second.value(n);
    };
    ReportPlaceSummaries(report);
    const bool shade = OptionOn(s.Options, ReportOption::ShadeAltLines);
    const double barcodeLeft = barcodeColumn >= 0 ? s.Columns[barcodeColumn].Left : 0;
    report.Prepare = [shade, rows, barcodeColumn, barcodeLeft](TReportBand &band, int r) {
        // Rows count from 0, so the second, fourth and so on are shaded. The fill is set for the
        // other rows too, so a band used again after a shaded row turns white.
        if (auto *bg = band.Find(QStringLiteral("QRRowBgColor")))
            bg->Fill = shade && r % 2 == 1 ? kShadedRow : QColor(Qt::white);
        // The barcode is as wide as its bars and centred on its column's left edge, never left of the page.
        if (auto *barcode = barcodeColumn >= 0 ? band.Find(QStringLiteral("QRBarcode2")) : nullptr) {
            const QString value = DoFmxReportGetValue(*rows, QStringLiteral("QRLabel%1").arg(barcodeColumn), r);
            const double bars = std::round(ReportBarcodeImage(value).width());
            barcode->Visible = !value.isEmpty();
            // Bars 60 wide on a column at 100 start at 70; on a column at 20 they start at 0. The
            // width must be set after the left edge, because setLeft keeps the right edge in place
            // and so changes the width.
            barcode->Rect.setLeft(qMax(0.0, barcodeLeft - std::round(bars / 2)));
            barcode->Rect.setWidth(bars);
        }
    };
    return report;
}

// Puts record, rows and flag into the state, then sets up and shows the report. An empty
// definition stops after the first part, so the stored values change and nothing is shown.
void ReportPrintReport(const QString &title, const TCellar &record, const QString &definition, const QStringList *rows,
                       bool tags, bool print, bool ask)
{
    Q_UNUSED(title);
    Q_UNUSED(print); // every report opens in the preview, from which the user prints
    auto &s = DriverState();
    s.TagsFlag = tags;
    s.Record = record;
    // A null pointer leaves the earlier rows in place, whereas an empty list clears them.
    if (rows) s.RowValues = *rows;
    if (definition.isEmpty()) return;
    ReportSetupGlobalVars(definition);
    LogTrace(QStringLiteral(" main: QRepsetup"));
    if (s.Kind == kReportCodeWineTags || s.Kind == kReportCodeRecordLabels) {
        // Tags and labels go to their own sheet report, from the position the label dialog chose.
        const QString line = ask ? DoLblReportDialog(s.Definition) : s.Definition;
        if (!line.isEmpty()) DoFmxReportTagsShow(line, record, tags);
        return;
    }
    // A list report prints the lines it was given; every other kind asks the cellar for its rows.
    if (s.Kind == kReportCodeListReport) {
        // The texts and headings get one empty entry per row, so they match the rows in number and
        // hold nothing from an earlier report.
        const int count = int(s.RowValues.size());
        s.TextAbove = QStringList(count);
        s.TextBelow = QStringList(count);
        s.GroupHeadings = QStringList(count);
    } else {
        ReportCollectRows(s);
    }
    ReportPreviewer().ShowReport(ReportMakeReport(), RuleCsvGetItem(s.Definition, RuleItem::Name));
    LogTrace(QStringLiteral(" main: QPreview"));
    // Clears the status line, where ReportPrintView leaves its "Please wait...." message.
    MainUpdateStatus(QString());
}

// Makes a definition from the columns as the grid shows them now, so the printout follows the
// names and widths on screen. Page 1 is the cellar grid, any other number the add-wine grid;
// without a grid the column list is empty.
void ReportPrintView(int page, bool print)
{
    MainUpdateStatus(QStringLiteral("Please wait...."));
    const bool cellarPage = page == 1;
    TGrid *grid = cellarPage ? GridCellarGrid() : GridAddWineGrid();
    QStringList columns;
    for (int c = 0; grid && c < grid->ColumnCount(); ++c) {
        // The cellar grid's columns get 5 extra units, so 100 on screen becomes 105. No alignment
        // is given, which leaves it to ReportDefaultAlign.
        const int width = grid->ColWidth(c) + (cellarPage ? 5 : 0);
        columns << StrListToCSV({grid->Cell(c, 0), QString::number(width)});
    }
    const QStringList report{cellarPage ? QStringLiteral("0") : QStringLiteral("1"),
                             QString(),
                             QStringLiteral("10"),
                             QStringLiteral("YNNNNNN"),
                             StrListToCSV(columns),
                             QString()};
    const QString name = cellarPage ? kReportCellarPageView : kReportAddWinePageView;
    const QString line = StrListToCSV({name, QStringLiteral("Y"), QString(), QString(), QString(), QString(),
                                       QStringLiteral("---"), StrListToCSV(report)});
    // No rows are passed, so ReportPrintReport collects them from the cellar.
    ReportPrintReport(QString(), BlankCellarRecord(), line, nullptr, false, print, false);
}

// An empty name falls back on the one in the settings, then on the first factory report. The two
// page views and the cellar summary are tested first, so a saved report of the same name does not
// replace them.
void ReportPrintByName(const QString &reportName)
{
    QString name = reportName.isEmpty() ? IniProgram().ReportName : reportName;
    TRuleOrReport definition;
    definition.Set_IsReport(true);
    if (name.isEmpty()) name = definition.FactoryReportNameList().value(0);
    LogTrace(QStringLiteral("Report: print ") + name);
    if (name == kReportCellarPageView) return ReportPrintView(1, true);
    if (name == kReportAddWinePageView) return ReportPrintView(2, true);
    if (name == kReportCellarSummary) {
        // The summary's lines are computed with the cellar's rows; until then its layout shows alone.
        const QStringList none;
        return ReportPrintReport(QString(), BlankCellarRecord(),
                                 ReportSummaryTemplateCsv(QStringLiteral("Cellar Summary")), &none, false, true, true);
    }
    // Saved reports are looked up before the plain factory ones, so a saved report wins over the
    // factory default of the same name.
    if (definition.IndexOf(name) >= 0 || definition.IsFactoryCustomReport(name)) {
        definition.ReadReport(name);
    } else if (name.startsWith(QLatin1String("( ")) && name.endsWith(QLatin1String(" Tags )"))) {
        // The tag sheets of the print commands take the one-record tag layout under their own name.
        definition.ReadReport(kReportPrintBarcodedTags);
        // Done after the read, so that the sheet carries the name that was asked for and not that
        // of the borrowed layout.
        definition.Set_sName(name);
    } else if (definition.IsFactoryReport(name)) {
        definition.DefaultReport(name);
    } else {
        LogTrace(QStringLiteral("Report: no report named ") + name);
        return;
    }
    // Tags printed this way skip the label dialog, as the last argument is false, and use the
    // definition as it stands.
    ReportPrintReport(QString(), BlankCellarRecord(), definition.ToCsv(), nullptr, definition.IsReportTags(), true,
                      false);
}
