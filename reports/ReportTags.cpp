/*
 * Lays out and shows sheets of bottle tags. DoFmxReportTagsShow first has DoFmxReportTagsPlan
 * gather one CSV line per tag, from the given record or the selection, and ReportTagsMakeReport
 * then places those tags in columns across the page. The plan and the report share a running
 * position over the sheet, counted from 0, in which the places before FirstPosition stay blank.
 * The selection and the border setting live in module state and must be set before the call.
 * Planning also updates the last printed tag in the program settings.
 */
#include "reports/ReportTags.h"

#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "reports/ReportDriver.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellarFields.h"
#include "store/TListCellar.h"

#include <cmath>
#include <memory>

namespace
{
// The selection list exists from the start, so ReportTagsSelection can hand out a reference
// without a null test.
struct TReportTagsState {
    std::shared_ptr<TListCellar> Selection = std::make_shared<TListCellar>();
    bool ShowBorders = false;
};

TReportTagsState &TagsState()
{
    static platform::TModuleState<TReportTagsState> state("ReportTags");
    return state.get();
}

// Tag measures become layout pixels at 96 to the inch: one inch, 25.4 mm, is 96 pixels.
constexpr double kPixelsPerMm = 96.0 / 25.4;
constexpr double kTagBarcodeHeight = 18;
constexpr double kBarcodeDrop = 9;
// A font name with this start marks the column whose text is drawn as bars.
const QString kTagBarcodeFont = QStringLiteral("Barcode:");
// A column name with this start is fixed text: what follows the colon is printed as it stands.
const QString kTextColumn = QStringLiteral("Text:");
const QColor kBorderColour(96, 96, 96);

QStringList TagSplitCsv(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

// Setup items are counted from 20 in the definition's CSV, and the report items read elsewhere
// here from 10.
QString SetupOf(const QString &definition, int item)
{
    return RuleCsvGetItem(definition, 20 + item);
}

QStringList ColumnsOf(const QString &definition)
{
    // Columns beyond the report's column count are dropped.
    return TagSplitCsv(RuleCsvGetItem(definition, 10 + ReportItem::FieldListCsv)).mid(0, kReportColumnCount);
}

// Halves go to the even neighbour, as the processor rounds by default.
double RoundEven(double value)
{
    // This follows the current rounding mode, by default to even: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

// The working record as the tag walk last set it, with the bottle it stands for.
struct TTagCursor {
    TCellar record;
    int bottle = 0;
};
} // namespace

TListCellar &ReportTagsSelection()
{
    return *TagsState().Selection;
}

// Gives a reference to write through. It is read while the report is made, so a later change does
// not reach a report already built.
bool &ReportTagsShowBorders()
{
    return TagsState().ShowBorders;
}

// A position is a place on the sheet and not a tag number. With FirstPosition 3, positions 0 to 2
// are empty and position 3 is the first tag line.
QStringList TTagPlan::RowValues(int row) const
{
    if (row < FirstPosition || row >= RowCount()) return {};
    return TagSplitCsv(TagLines.at(row - FirstPosition));
}

// Gives one text per column, in column order, so the index of a text is its column number.
QStringList ReportTagsColumnTexts(const QString &definition, const TCellar &record, int bottle)
{
    QStringList texts;
    // Field texts are read from a working copy, which leaves the caller's record alone.
    TCellar working = record;
    for (const QString &column : ColumnsOf(definition)) {
        const QString name = TagSplitCsv(column).value(FieldItem::Name);
        if (name.startsWith(kTextColumn)) {
            texts << name.mid(kTextColumn.size());
            continue;
        }
        const TFieldNumber field = InitFieldIndexOfName(name);
        // An unknown field still adds an empty text; leaving it out would shift the later columns.
        texts << (FieldNumberValue(field) < 0 ? QString()
                                              : IOCellarGetFieldText(QString(), working, field, bottle).trimmed());
    }
    return texts;
}

void ReportTagsNotePrinted(const QString &tag, bool tagsFlag)
{
    if (tag.isEmpty()) return;
    auto &ini = IniProgram();
    const qint64 previous = StrDigitsToInt64(ini.PreviousPrintedTag);
    const qint64 number = StrDigitsToInt64(tag);
    // Only a higher number moves the mark, unless tagsFlag is set: after 120, tag 95 is noted only
    // with the flag.
    if (number > previous || tagsFlag) {
        ini.PreviousPrintedTag = tag;
        LogTrace(QStringLiteral("Report Previous Printed Tag=") + tag);
    }
}

// Collects the tag lines in printing order. Each accepted tag is passed to ReportTagsNotePrinted
// at once, so making a plan changes the settings even when nothing is shown afterwards.
TTagPlan DoFmxReportTagsPlan(const QString &definition, const TCellar &record, bool tagsFlag)
{
    TTagPlan plan;
    // Missing or negative settings start at the first place of the sheet.
    plan.FirstPosition = qMax(0, StrToIntSafe(SetupOf(definition, SetupItem::Startlabel)));
    const QStringList columns = ColumnsOf(definition);
    // When several columns have a barcode font, the last one wins.
    for (int i = 0; i < columns.size(); ++i)
        if (TagSplitCsv(columns[i]).value(FieldItem::Fontname).startsWith(kTagBarcodeFont)) plan.BarcodeColumn = i;

    const QString options = RuleCsvGetItem(definition, 10 + ReportItem::Options);
    const bool oneRecord = options.mid(ReportOption::OneRecordOnly - 1, 1) == QLatin1String("Y");
    TListCellar &selection = ReportTagsSelection();
    const TFieldNumber tagField = InitFieldIndexOfName(QStringLiteral("Tag"));

    // Adds one tag and returns true, or returns false for a tag with no text in any column; both
    // loops below stop at the first such tag.
    auto take = [&](TCellar &wine, int bottle) {
        const QStringList texts = ReportTagsColumnTexts(definition, wine, bottle);
        const QString line = StrListToCSV(texts);
        // A CSV line of empty texts is nothing but commas, so removing them shows whether there is
        // anything to print.
        if (QString(line).remove(QLatin1Char(',')).isEmpty()) return false;
        plan.TagLines << line;
        ReportTagsNotePrinted(IOCellarGetFieldText(QString(), wine, tagField, bottle).trimmed(), tagsFlag);
        return true;
    };

    // The given record is used only when the option is on and the selection holds no wine;
    // otherwise the selection decides.
    if (oneRecord && selection.Count() <= 1) {
        TCellar wine = record;
        // One tag per bottle in stock, so a record with quantity 0 gives none.
        for (int bottle = 0; bottle < wine.CellarData.nwQty; ++bottle)
            if (!take(wine, bottle)) break;
    } else {
        // Wines are taken from entry 1 on: a Count of 3 gives two tags, for entries 1 and 2. Each
        // entry stands for one tag, taken from its bottle 0.
        for (int entry = 1; entry < selection.Count(); ++entry) {
            TCellar wine = selection.GetRecord(entry).ToOldRecord();
            // The wine's names may hold character references; the tag shows the characters.
            for (QString *text : {&wine.WineData.Text.sWinery, &wine.WineData.Text.sLabel, &wine.WineData.Text.sVariety,
                                  &wine.WineData.Text.sRegion})
                *text = StrDecodeIfAny(*text);
            if (!take(wine, 0)) break;
        }
    }
    return plan;
}

TTagSheet ReportTagsSheet(const QString &definition)
{
    TTagSheet sheet;
    const bool inches = SetupOf(definition, SetupItem::Units) == QLatin1String("I");
    const double mmPerUnit = inches ? 25.4 : 1.0;
    // Every measure passes through here, so inches and millimetres mix nowhere else: a height of 2
    // with unit "I" is 50.8 mm, or 192 pixels.
    auto units = [&](int item) { return StrToFloatSafe(SetupOf(definition, item)) * mmPerUnit; };
    // At least one column, because the row count is divided by this number.
    sheet.Columns = qMax(1, StrToIntSafe(SetupOf(definition, SetupItem::Columns)));
    sheet.TagHeight = units(SetupItem::Height) * kPixelsPerMm;
    sheet.TagWidth = units(SetupItem::Width) * kPixelsPerMm;
    // The gap is measured like the tag and drawn once, below it: the pitch is the tag plus the gap.
    sheet.GapHeight = units(SetupItem::GapHeight) * kPixelsPerMm;
    sheet.GapWidth = units(SetupItem::GapWidth) * kPixelsPerMm;
    // The offsets stay in millimetres, since they become page margins and not positions inside a
    // band.
    sheet.OffsetTopMm = units(SetupItem::OffsetTop);
    sheet.OffsetLeftMm = units(SetupItem::OffsetLeft);
    return sheet;
}

double ReportTagsBarcodeLeft(double columnLeft, double columnWidth)
{
    // Moves the bars left by half the column's width but not past the tag's edge: left 40 and
    // width 61 give 10, left 10 and width 60 give 0.
    return qMax(0.0, columnLeft - RoundEven(columnWidth / 2));
}

// Builds one band holding a full row of tags, repeated as often as needed. Objects carry their
// sheet column as a suffix, and the Value and Prepare callbacks join it with the row number to
// find the tag.
TReport ReportTagsMakeReport(const QString &definition, const TTagPlan &plan)
{
    const TTagSheet sheet = ReportTagsSheet(definition);
    TReport report;
    report.Page.PageSize = ReportPaperSize(IniProgram().TagPageSize);
    report.Page.Orientation =
        IniProgram().TagPageOrientation == QLatin1String("Landscape") ? QPageLayout::Landscape : QPageLayout::Portrait;
    report.Page.MarginsMm = QMarginsF(sheet.OffsetLeftMm, sheet.OffsetTopMm, 0, 0);
    report.PageHeader.Visible = false;
    report.PageFooter.Visible = false;

    const QStringList columns = ColumnsOf(definition);
    TReportBand row;
    row.Name = QStringLiteral("MasterRow");
    row.Height = sheet.TagHeight;
    for (int c = 0; c < sheet.Columns; ++c) {
        // With a tag 200 wide and a gap of 10, the third column starts at 420.
        const double x = c * (sheet.TagWidth + sheet.GapWidth);
        // Both callbacks look for the last colon and read the column number after it, so names and
        // value requests need this ending.
        const QString at = QLatin1Char(':') + QString::number(c);
        TReportObject border;
        border.Name = QStringLiteral("QRLabelBorder") + at;
        border.Kind = TReportObjectKind::Shape;
        border.Rect = QRectF(x, 0, sheet.TagWidth, sheet.TagHeight);
        border.Color = kBorderColour;
        border.Visible = ReportTagsShowBorders();
        // The border is added first, so the texts and bars are drawn over it.
        row.Objects.append(border);
        for (int i = 0; i < columns.size(); ++i) {
            const QStringList items = TagSplitCsv(columns[i]);
            const double left = StrToFloatSafe(items.value(FieldItem::Left));
            const double top = StrToFloatSafe(items.value(FieldItem::Top));
            const double width = StrToFloatSafe(items.value(FieldItem::Width));
            if (i == plan.BarcodeColumn) {
                TReportObject bars;
                bars.Name = QStringLiteral("QRBarcode2") + at;
                bars.Kind = TReportObjectKind::Barcode;
                bars.Text = QStringLiteral("[QRBarcode2%1]").arg(at);
                bars.Rect =
                    QRectF(x + ReportTagsBarcodeLeft(left, width), top + kBarcodeDrop, width, kTagBarcodeHeight);
                row.Objects.append(bars);
                continue;
            }
            TReportObject memo;
            memo.Name = QStringLiteral("QRLabel%1%2").arg(i).arg(at);
            memo.Text = QStringLiteral("[QRLabel%1%2]").arg(i).arg(at);
            const double size = StrToFloatSafe(items.value(FieldItem::Fontsize));
            // A missing or unreadable size falls back to 10.
            memo.FontSize = size > 0 ? size : 10;
            const QString font = items.value(FieldItem::Fontname);
            if (!font.isEmpty()) memo.FontName = font;
            memo.FontStyle = items.value(FieldItem::Fontstyle);
            const QString align = items.value(FieldItem::Align).left(1);
            // Any alignment other than C or R is left.
            memo.Align = align == QLatin1String("C") || align == QLatin1String("R") ? align[0] : QLatin1Char('L');
            memo.Rect = QRectF(x + left, top, width + 8, ReportTextHeight(memo.FontSize));
            row.Objects.append(memo);
        }
    }
    // The gap band holds no objects; its height alone sets the space between rows of tags.
    TReportBand gap;
    gap.Name = QStringLiteral("QRMemoBelowBand");
    gap.Height = sheet.GapHeight;
    report.RowBands = {row, gap};

    const int perRow = sheet.Columns;
    // Rounded up so the last, partly filled row is kept: 7 positions in 3 columns give 3 rows.
    // Blank starting places count as positions.
    report.RowCount = (plan.RowCount() + perRow - 1) / perRow;
    // Values of a position are split once, however many of its labels ask.
    auto cache = std::make_shared<std::pair<int, QStringList>>(-1, QStringList());
    // The callbacks outlive this call, so they capture copies and not the caller's plan.
    const TTagPlan shared = plan;
    report.Value = [shared, perRow, cache](const QString &name, int r) -> QString {
        const int colon = name.lastIndexOf(QLatin1Char(':'));
        if (r < 0 || colon < 0) return {};
        // With 3 columns, row 1 and suffix 2 give position 5.
        const int position = r * perRow + name.mid(colon + 1).toInt();
        if (cache->first != position) {
            cache->second = shared.RowValues(position);
            cache->first = position;
        }
        const QString label = name.left(colon);
        if (label == QLatin1String("QRBarcode2")) return cache->second.value(shared.BarcodeColumn);
        // 7 is the length of "QRLabel", so QRLabel12 asks for column 12.
        if (label.startsWith(QLatin1String("QRLabel"))) return cache->second.value(label.mid(7).toInt());
        LogTrace(QStringLiteral("      - CANNOT FIND ") + name);
        return {};
    };
    // Hides the objects of places without a tag, before the first one and after the last.
    report.Prepare = [shared, perRow](TReportBand &band, int r) {
        for (TReportObject &object : band.Objects) {
            const int colon = object.Name.lastIndexOf(QLatin1Char(':'));
            if (colon < 0) continue;
            const int position = r * perRow + object.Name.mid(colon + 1).toInt();
            const bool used = position >= shared.FirstPosition && position < shared.RowCount();
            if (object.Kind == TReportObjectKind::Barcode)
                object.Visible = used && shared.BarcodeColumn >= 0;
            else if (!used)
                object.Visible = false;
        }
    };
    return report;
}

void DoFmxReportTagsShow(const QString &definition, const TCellar &record, bool tagsFlag)
{
    // The plan comes first because the report takes its row count, barcode column and texts from
    // it.
    const TTagPlan plan = DoFmxReportTagsPlan(definition, record, tagsFlag);
    LogTrace(QStringLiteral("Report tags: %1 tags from position %2").arg(plan.TagLines.size()).arg(plan.FirstPosition));
    ReportPreviewer().ShowReport(ReportTagsMakeReport(definition, plan), RuleCsvGetItem(definition, RuleItem::Name));
}
