/*
 * Carries a print job from the dialog to the report printer. A model is filled from the program
 * settings and a stored report, changed by the dialog's events, written back by ReportSetup and
 * then printed or previewed. The current report is shared module state: it is read again by name
 * at each print, which drops unsaved changes, so the start label and tag layout are set after
 * that. Tag jobs first fill the shared tag selection and then call the printer. The cellar summary
 * takes its own path, adding up bottles, cost and value into CSV lines.
 */
#include "reports/DoPrint.h"

#include "foundation/Confirm.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "racks/RackView.h"
#include "reports/DoLblDialog.h"
#include "reports/ReportDriver.h"
#include "reports/ReportTags.h"
#include "reports/RuleItems.h"
#include "reports/RulesDialog.h"
#include "reports/RulesEngine.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarProgress.h"
#include "store/IOCellarTexts.h"
#include "store/TListCellar.h"

#include <memory>
#include <utility>

namespace
{
// Lives on between dialogs. Current is blanked when a dialog ends, LastChosen remembers a report
// that is neither built in nor a tag report, Selection is an own copy of the caller's wines, and
// Reentry keeps a second dialog from opening inside the first.
struct TDoPrintState {
    TRuleOrReport Current;
    QString LastChosen;
    std::unique_ptr<TListCellar> Selection;
    int Reentry = 0;
};

TDoPrintState &PrintState()
{
    static platform::TModuleState<TDoPrintState> state("DoPrint");
    return state.get();
}

const QString kMm = QStringLiteral("mm");
const QString kPrintYes = QStringLiteral("Y");
const QString kCustomPaper = QStringLiteral("Custom");
const QString kPortrait = QStringLiteral("Portrait");
const QString kLandscape = QStringLiteral("Landscape");
constexpr int kSummaryProgress = 14;

// A length as the dialog shows it: stored millimetres, divided when the dialog shows inches.
QString Shown(const TPrintDialogModel &model, const QString &mm)
{
    return model.Millimetres ? mm : StrMmToInches(mm);
}

// A shown length back in millimetres. A length shown as it was stored is kept as stored: inches with two
// decimals would otherwise move every margin a little at each close of the dialog (10 mm to 9.91 mm).
QString ToMm(const TPrintDialogModel &model, const QString &shown, const QString &stored)
{
    if (shown == Shown(model, stored)) return stored;
    return model.Millimetres ? shown : StrInchesToMm(shown);
}

// Custom paper has its own four margins, so the flag must match the paper shown. The model's unit
// has to be set before this runs, because Shown converts by it.
void ShowMargins(TPrintDialogModel &model, bool custom)
{
    const auto &ini = IniProgram();
    model.Top = Shown(model, custom ? ini.PrinterCustomTopMarginMm : ini.PrinterTopMarginMm);
    model.Bottom = Shown(model, custom ? ini.PrinterCustomBottomMarginMm : ini.PrinterBottomMarginMm);
    model.Left = Shown(model, custom ? ini.PrinterCustomLeftMarginMm : ini.PrinterLeftMarginMm);
    model.Right = Shown(model, custom ? ini.PrinterCustomRightMarginMm : ini.PrinterRightMarginMm);
}

// A paper stored in the settings but absent from the list is added, so that the selected name is
// also one of the choices.
void SelectPaper(TPrintDialogModel &model, const QString &paper)
{
    if (!model.Papers.contains(paper)) model.Papers << paper;
    model.Paper = paper;
}

QString TemplateColumnsSetting(bool adhesive)
{
    return adhesive ? IniProgram().TagDefaultFieldsAdhesive : IniProgram().TagDefaultFieldsPrintable;
}

// Wines of the open cellar passing the report's filter, sorted by its sort list, into the tag
// report's selection.
void SelectReportWines(TRuleOrReport &report)
{
    MainWaitCursorOn();
    TListCellar all;
    all.StringlistToListCellar(IOCellarRecordLines().toStringList(), false);
    TListCellar entries;
    // Expansion comes before the filter, so the filter and the sort work on the expanded entries.
    // A setting other than "N", an empty one included, asks for expansion whatever the report's
    // own option says.
    if (IniProgram().TagPerBottle != QLatin1String("N") || report.sReportOptionOneLineperTag() == kPrintYes)
        all.ExpandBottleListTo(entries);
    else
        all.CopyTo(entries);
    TWineFilter filter = BlankWineFilter();
    const TRuleDefinition rule = RuleSplitDefinition(report.ToCsv());
    // A report without filter lines keeps the blank filter.
    if (!rule.filterLines.isEmpty()) filter.FilterList = rule.filterLines;
    TListCellar &selection = ReportTagsSelection();
    selection.Clear();
    entries.SelectTo(selection, filter);
    if (report.sReportType().contains(QLatin1String("Cellar Menu"))) {
        const QString groupBy = IniProgram().ReportMenuGroupBy;
        // For a menu this replaces the report's own sort. The list is one empty item followed by
        // pairs of field and direction: grouping by "Country" gives eight fields and so 1 + 8 * 2
        // = 17 items, no grouping gives seven fields and 15 items.
        QStringList sort{QString()};
        QStringList fields{QStringLiteral("Wine Type")};
        if (groupBy == QLatin1String("Country")) fields << QStringLiteral("Country");
        if (groupBy == QLatin1String("Country Plus Region")) fields << QStringLiteral("Country+Region");
        fields << QStringLiteral("First Varietal") << QStringLiteral("Variety") << QStringLiteral("Winery")
               << QStringLiteral("Label") << QStringLiteral("Vintage") << QStringLiteral("Value");
        for (const QString &field : fields)
            sort << field << QStringLiteral("Down");
        report.Set_sReportSortCsv(StrListToCSV(sort));
    }
    // Comes after the menu branch, so that a menu is sorted by the list just built and not by the
    // one it was stored with.
    if (!report.sReportSortCsv().isEmpty()) selection.SortBy(report.sReportSortCsv());
    MainWaitCursorOff();
}

// Prints a report by its own filter and sort. For tags the sheet comes from the default layout of
// the kind, tag or label, that the report's setup names, so the kind has to be read before that
// setup is replaced.
void PrintStoredReport(TPrintDialogModel &model, bool preview)
{
    TRuleOrReport &report = PrintState().Current;
    SelectReportWines(report);
    const bool tags = report.IsReportTags();
    if (tags) {
        const bool adhesive = report.sReportSetupIsLabel() == kPrintYes;
        TRuleOrReport layout;
        const QString stored = TemplateColumnsSetting(adhesive);
        IniProgram().PrintTagsByDefault = adhesive ? QStringLiteral("N") : kPrintYes;
        if (!stored.isEmpty()) {
            // The page layout always comes from the default layout of the kind chosen.
            layout.FromCsv(stored);
            report.Set_sReportSetup(layout.sReportSetup());
            // The unit follows the layout just copied in: "M" selects millimetres, anything else
            // is stored as empty, which stands for inches. ReportSetTagLayout below is handed this
            // setting, so it must be current by then.
            IniProgram().PrinterMmOrInches = layout.sReportSetupUnits() == QLatin1String("M") ? kMm : QString();
        }
        report.ReportSetTagLayout(IniProgram().PrinterMmOrInches);
        // Has to follow the copying of the default setup, which would otherwise overwrite the
        // chosen start position with the one stored in the layout.
        report.Set_sReportSetupStartlabel(QString::number(model.FirstTag()));
    }
    ReportPrintReport(QString(), BlankCellarRecord(), report.ToCsv(), nullptr, tags, !preview, false);
}

void PrintSelectedTags(TPrintDialogModel &model, bool preview)
{
    TRuleOrReport &report = PrintState().Current;
    report.Set_sReportSetupStartlabel(QString::number(model.FirstTag()));
    report.Set_sReportOptionOneRecordOnly(kPrintYes);
    LogTrace(QStringLiteral("PrintSelectedTags:") + report.ToCsv());
    TListCellar *chosen = PrintState().Selection.get();
    // Wines are counted from row 1, so a Count of 1 means that there is none. Nothing is printed
    // then, nor when the dialog was never given a list.
    if (!chosen || chosen->Count() <= 1) return;
    TListCellar &selection = ReportTagsSelection();
    if (IniProgram().TagPerBottle != QLatin1String("N"))
        chosen->ExpandBottleListTo(selection);
    else
        chosen->CopyTo(selection);
    ReportPrintReport(QString(), BlankCellarRecord(), report.ToCsv(), nullptr, true, !preview, false);
}

void PrintBarcodedTags(TPrintDialogModel &model, bool preview)
{
    const QString caption = kReportPrintBarcodedTags;
    // The count offered is one full sheet, for instance 3 columns by 4 rows gives 12.
    const int count = StrToIntSafe(
        ConfirmInput(caption, QStringLiteral("Number of Tags"), QString::number(model.GridColumns * model.GridRows)));
    // Leaves before the starting number is asked for, so TagNext stays as it was.
    if (count <= 0) return;
    auto &ini = IniProgram();
    ini.TagNext = ConfirmInput(caption, QStringLiteral("Starting Tag Number"), ini.TagNext);
    // A row of six dashes counts as no number. Other input is brought to the padded form before
    // the run is counted up from it.
    ini.TagNext = ini.TagNext == QLatin1String("------") ? QString() : DoPrintNormaliseTagNumber(ini.TagNext);

    QStringList tags;
    QString tag = ini.TagNext;
    for (int i = 0; i < count; ++i, tag = RackNextTagNumber(tag))
        tags << tag;
    // One made-up wine stands for the whole run: its quantity is the number of tags and its tag
    // field holds the numbers joined by semicolons. Expanding it by bottle then fills the tag
    // selection.
    TListRecord run;
    run.Set_sQty(QString::number(count));
    run.Set_sWineRackTags(tags.join(QLatin1Char(';')));
    TRuleOrReport &report = PrintState().Current;
    report.Set_sReportSetupStartlabel(QString::number(model.FirstTag()));
    report.Set_sReportOptionOneRecordOnly(kPrintYes);
    TListCellar work;
    work.Add(run, 1, QStringLiteral("*"));
    work.ExpandBottleListTo(ReportTagsSelection());
    ReportPrintReport(QString(), BlankCellarRecord(), report.ToCsv(), nullptr, true, !preview, false);
}
} // namespace

// Built once, on the first call. The names are trimmed because the list has a space after some
// commas and none after others, while papers are looked up by exact name.
const QStringList &PrintPaperNames()
{
    static const QStringList names = [] {
        QStringList list;
        StrListFromCSV(QStringLiteral("Default, Letter, LetterSmall, Tabloid, Ledger, Legal,Statement, Executive, A3, "
                                      "A4, A4Small, A5, B4, B5, Folio,Quarto, qr10X14, qr11X17, Note, Env9, Env10, "
                                      "Env11, Env12,Env14, CSheet, DSheet, ESheet, Custom"),
                       list);
        for (QString &name : list)
            name = name.trimmed();
        return list;
    }();
    return names;
}

const QStringList &PrintCustomReportNames()
{
    static const QStringList names{kReportCellarSummary, kReportCellarPageView, kReportAddWinePageView,
                                   kReportSelectedTags, kReportPrintBarcodedTags};
    return names;
}

bool PrintIsCustomReport(const QString &name)
{
    return PrintCustomReportNames().contains(name, Qt::CaseInsensitive);
}

QString PrintLastChosenReport()
{
    return PrintState().LastChosen;
}

// An empty name means the report remembered in the settings, and if that is empty too the dialog
// shows the last chosen one. The current report is blanked before reading, so nothing of an
// earlier opening stays in it.
TPrintDialogModel DoPrintOpenModel(const QString &reportName)
{
    auto &state = PrintState();
    auto &ini = IniProgram();
    const QString name = reportName.isEmpty() ? ini.ReportName : reportName;
    TPrintDialogModel model;
    model.Papers = PrintPaperNames();
    if (ini.PrinterPageSize.isEmpty()) ini.PrinterPageSize = QStringLiteral("A4");
    state.Current = TRuleOrReport();
    state.Current.ReadReport(name);

    QStringList names = RuleSortedNames(ini.ReportTemplates);
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names << name;
    names.sort(Qt::CaseInsensitive);
    model.ReportNames = names.mid(0, 500);
    model.ReportName = name.isEmpty() ? state.LastChosen : name;
    // The list was cut to 500 names after sorting, so the wanted report may have fallen off its
    // end. It is put back here, which can make the list one longer than 500.
    if (!model.ReportName.isEmpty() && !model.ReportNames.contains(model.ReportName))
        model.ReportNames << model.ReportName;

    ReportSetupGlobalVars(state.Current.ToCsv());
    DoPrintShowSettings(model);
    return model;
}

// Refills the dialog from the current report and the settings. The unit must be set before lengths
// are shown, and DoPrintPaperChange runs last because it sets the margins and the enabled flags
// from the paper selected here.
void DoPrintShowSettings(TPrintDialogModel &model)
{
    const auto &ini = IniProgram();
    TRuleOrReport &report = PrintState().Current;
    model.ReportWizardEnabled = !PrintIsCustomReport(report.sName());
    model.TagReport = report.IsReportTags();
    model.GridColumns = StrToIntSafe(report.sReportSetupColumns());
    model.GridRows = StrToIntSafe(report.sReportSetupRows());
    // A report without a usable grid gets 3 by 4, which also keeps the divisions below away from
    // zero.
    if (model.GridColumns <= 0 || model.GridRows <= 0) {
        model.GridColumns = 3;
        model.GridRows = 4;
    }
    // Whole cells plus a frame pixel on each side: 3 columns give 153 / 3 - 1 = 50 and a width of
    // 50 * 3 + 2 = 152, 4 rows give 178 / 4 - 1 = 43 and a height of 43 * 4 + 2 = 174.
    model.CellWidth = 153 / model.GridColumns - 1;
    model.GridWidth = model.CellWidth * model.GridColumns + 2;
    model.CellHeight = 178 / model.GridRows - 1;
    model.GridHeight = model.CellHeight * model.GridRows + 2;
    // -1 means that no cell is chosen, so the whole grid is drawn white. A position from the
    // previous report must not stay, since the new grid may be smaller.
    model.Chosen = -1;
    model.Millimetres = ini.PrinterMmOrInches == kMm;
    // Tag sheets keep a paper size and orientation of their own, apart from those of other
    // reports, so choosing paper for one kind leaves the other as it was.
    if (model.TagReport) {
        auto &settings = IniProgram();
        if (settings.TagPageSize.isEmpty()) settings.TagPageSize = QStringLiteral("A4");
        if (settings.TagPageOrientation.isEmpty()) settings.TagPageOrientation = kPortrait;
        model.Orientation = settings.TagPageOrientation;
        SelectPaper(model, settings.TagPageSize);
    } else {
        model.Orientation = ini.PrinterOrientation == 1 ? kLandscape : kPortrait;
        SelectPaper(model, ini.PrinterPageSize);
        ShowMargins(model, ini.PrinterPageSize == kCustomPaper);
    }
    model.CustomWidth = Shown(model, ini.PrinterCustomWidthMm);
    model.CustomHeight = Shown(model, ini.PrinterCustomHeightMm);
    DoPrintPaperChange(model);
}

void DoPrintReportChange(TPrintDialogModel &model)
{
    PrintState().Current.ReadReport(model.ReportName);
    DoPrintShowSettings(model);
}

// Stores the paper at once, without waiting for ReportSetup. The margins are loaded again for the
// new paper, so margins typed but not yet stored are replaced.
void DoPrintPaperChange(TPrintDialogModel &model)
{
    auto &ini = IniProgram();
    if (model.TagReport) {
        ini.TagPageSize = model.Paper;
        model.MarginsEnabled = false;
    } else {
        model.MarginsEnabled = true;
        ini.PrinterPageSize = model.Paper;
    }
    model.CustomSizeEnabled = model.Paper == kCustomPaper;
    ShowMargins(model, model.CustomSizeEnabled);
    // The unit matters as long as some length can be edited. For a tag report that is so with
    // custom paper, for other reports it holds with each paper.
    model.UnitsEnabled = model.MarginsEnabled || model.CustomSizeEnabled;
}

void DoPrintUnitChange(TPrintDialogModel &model, bool millimetres)
{
    // Needed because the conversion works on the shown texts: converting a second time to
    // millimetres would turn 10 into 254.
    if (model.Millimetres == millimetres) return;
    model.Millimetres = millimetres;
    for (QString *length :
         {&model.CustomHeight, &model.CustomWidth, &model.Left, &model.Right, &model.Top, &model.Bottom})
        *length = millimetres ? StrInchesToMm(*length) : StrMmToInches(*length);
}

// With position 7 chosen, cells 0 to 6 get the colour for places before the start, cell 7 the
// chosen colour and cells from 8 on stay white.
QColor DoPrintCellColor(const TPrintDialogModel &model, int position)
{
    if (model.Chosen < 0 || position > model.Chosen) return Qt::white;
    return position == model.Chosen ? kPrintCellChosen : kPrintCellBefore;
}

void DoPrintGridClick(TPrintDialogModel &model, int x, int y)
{
    // The cells start inside the grid's one-pixel frame.
    const int column = qBound(0, (x - 1) / qMax(1, model.CellWidth), model.GridColumns - 1);
    // Many rows can shrink a cell to nothing, as 90 rows give 178 / 90 - 1 = 0, so the divisor is
    // kept at 1 or more. Clicks on or beyond the frame go to the nearest cell.
    const int row = qBound(0, (y - 1) / qMax(1, model.CellHeight), model.GridRows - 1);
    // Positions run row by row from 0. On the 3 by 4 grid a click at x 60, y 100 gives column 59 /
    // 50 = 1 and row 99 / 43 = 2, so position 2 * 3 + 1 = 7.
    model.Chosen = row * model.GridColumns + column;
}

// Resets the settings first and then rebuilds the model from them. The unit in use is stored
// beforehand, as the rebuild would otherwise return to the older one. Custom paper keeps its size
// and margins.
void DoPrintFactoryDefault(TPrintDialogModel &model)
{
    auto &ini = IniProgram();
    ini.TagPageOrientation = kPortrait;
    ini.TagPageSize = QStringLiteral("A4");
    ini.PrinterOrientation = 0;
    ini.PrinterPageSize = QStringLiteral("A4");
    ini.PrinterMmOrInches = model.Millimetres ? kMm : QString();
    const QString ten = QStringLiteral("10");
    ini.PrinterTopMarginMm = ini.PrinterBottomMarginMm = ini.PrinterLeftMarginMm = ini.PrinterRightMarginMm = ten;
    DoPrintShowSettings(model);
}

void DoPrintSaveAsDefault(const TPrintDialogModel &model)
{
    IniProgram().TagPageOrientation = model.Orientation;
    IniProgram().TagPageSize = model.Paper;
}

// Moves the dialog's values into the settings, with lengths always stored in millimetres. It runs
// before each print, before the wizard and the tag designer open, and once more when the dialog
// ends.
void ReportSetup(TPrintDialogModel &model)
{
    LogTrace(QStringLiteral("ReportSetup: Save selected printer, Orientation and Papersize"));
    auto &ini = IniProgram();
    if (model.Paper == QLatin1String("Default")) SelectPaper(model, QStringLiteral("A4"));
    ini.PrinterCustomWidthMm = ToMm(model, model.CustomWidth, ini.PrinterCustomWidthMm);
    ini.PrinterCustomHeightMm = ToMm(model, model.CustomHeight, ini.PrinterCustomHeightMm);
    ini.PrinterMmOrInches = model.Millimetres ? kMm : QString();
    if (model.TagReport) {
        ini.TagPageOrientation = model.Orientation;
        ini.TagPageSize = model.Paper;
        // A tag report stops here: its margins cannot be edited, so the stored ones stay.
        // LastChosen and the start label are left alone too, and the print routines set the label
        // themselves.
        return;
    }
    ini.PrinterPageSize = model.Paper;
    const bool custom = model.Paper == kCustomPaper;
    // Pairs each stored margin with the shown one, picking the custom set by the same test on the
    // paper as when it was shown. A different test would write the margins of one set over the
    // other.
    const std::pair<QString *, const QString *> margins[] = {
        {&(custom ? ini.PrinterCustomTopMarginMm : ini.PrinterTopMarginMm), &model.Top},
        {&(custom ? ini.PrinterCustomBottomMarginMm : ini.PrinterBottomMarginMm), &model.Bottom},
        {&(custom ? ini.PrinterCustomLeftMarginMm : ini.PrinterLeftMarginMm), &model.Left},
        {&(custom ? ini.PrinterCustomRightMarginMm : ini.PrinterRightMarginMm), &model.Right},
    };
    for (const auto &[stored, shown] : margins)
        *stored = ToMm(model, *shown, *stored);
    ini.PrinterOrientation = model.Orientation == kLandscape ? 1 : 0;
    if (!PrintIsCustomReport(model.ReportName)) PrintState().LastChosen = model.ReportName;
    PrintState().Current.Set_sReportSetupStartlabel(QString::number(model.FirstTag()));
}

void DoPrintReportWizard(TPrintDialogModel &model)
{
    TRuleOrReport &report = PrintState().Current;
    report.Set_sName(model.ReportName);
    report.ReadReport(model.ReportName);
    ReportSetup(model);
    RuleReportDlg(model.ReportName);
}

void DoPrintTagLayout(TPrintDialogModel &model)
{
    const TCellar sample = BlankCellarRecord();
    TRuleOrReport &report = PrintState().Current;
    // Copied because the report is rebuilt from the designer's line below, and it must be saved
    // under the name it was opened with.
    const QString name = report.sName();
    report.ReadReport(name);
    ReportSetup(model);
    const QString units = report.sReportSetupUnits();
    // A report without a unit takes the program's. Otherwise "M" becomes millimetres and anything
    // else becomes empty, the form used for inches.
    report.ReportSetTagLayout(units.isEmpty()               ? IniProgram().PrinterMmOrInches
                              : units == QLatin1String("M") ? kMm
                                                            : QString());
    const bool label = IniProgram().PrintTagsByDefault != kPrintYes;
    // A cancelled designer hands back the line it was given, so the save that follows then stores
    // the report with the layout it had on opening.
    report.FromCsv(PrintOpenTagDesigner(sample, report.ToCsv(), label));
    report.SaveReport(name);
    DoPrintShowSettings(model);
}

QString PrintOpenTagDesigner(const TCellar &sample, const QString &line, bool label)
{
    LogTrace(QStringLiteral("PrintOpenTagDesigner ") + (label ? QStringLiteral("label ") : QStringLiteral("tag ")) +
             line);
    // The designer edits a copy, so the caller's line is still there to return when it is
    // cancelled. Its last argument asks for tags, hence the negated label.
    QString edited = line;
    return LblDialogEdit(sample, edited, !label) ? edited : line;
}

bool DoPrintButtonClick(TPrintDialogModel &model, bool preview)
{
    ReportSetup(model);
    if (model.ReportName.isEmpty()) {
        ConfirmMsgText(QStringLiteral("Please Select a Report to print"));
        return false;
    }
    TRuleOrReport &report = PrintState().Current;
    report.ReadReport(model.ReportName);
    LogTrace(QStringLiteral("DoPrintButtonClick 0 ") + report.ToCsv());
    // ReadReport has just replaced the current report, so a start label set by ReportSetup has to
    // be set again.
    report.Set_sReportSetupStartlabel(QString::number(model.FirstTag()));
    LogTrace(QStringLiteral("DoPrintButtonClick 1 ") + report.ToCsv());
    if (report.sReportType().contains(QLatin1String("Wine Tags"))) {
        const bool adhesive = report.sReportSetupIsLabel() == kPrintYes;
        TRuleOrReport layout;
        const QString stored = TemplateColumnsSetting(adhesive);
        if (!stored.isEmpty()) layout.FromCsv(stored);
        // The fields printed on a tag come from the default layout of its kind. Without a stored
        // layout, or with one that has no fields, the report keeps its own list.
        if (!layout.sReportFieldListCsv().isEmpty()) report.Set_sReportFieldListCsv(layout.sReportFieldListCsv());
        report.SetSetupItem(adhesive ? SetupItem::IsLabel : SetupItem::IsTag, kPrintYes);
        IniProgram().PrintTagsByDefault = adhesive ? QStringLiteral("N") : kPrintYes;
    }
    LogTrace(QStringLiteral("DoPrintButtonClick 2 ") + report.ToCsv());

    const QString name = model.ReportName;
    if (name == kReportCellarSummary) {
        QStringList lines;
        StrListFromCSV(DoPrintCellarSummary(), lines);
        ReportPrintReport(QString(), BlankCellarRecord(), ReportSummaryTemplateCsv(QStringLiteral("Cellar Summary")),
                          &lines, false, !preview, true);
    } else if (name == kReportCellarPageView) {
        ReportPrintView(1, !preview);
    } else if (name == kReportAddWinePageView) {
        ReportPrintView(2, !preview);
    } else if (name == kReportSelectedTags) {
        report.ReportSetTagLayout(IniProgram().PrinterMmOrInches);
        LogTrace(QStringLiteral("DoPrintButtonClick 3 ") + report.ToCsv());
        PrintSelectedTags(model, preview);
    } else if (name == kReportPrintBarcodedTags) {
        report.ReportSetTagLayout(IniProgram().PrinterMmOrInches);
        LogTrace(QStringLiteral("DoPrintButtonClick 4 ") + report.ToCsv());
        PrintBarcodedTags(model, preview);
    } else {
        LogTrace(QStringLiteral("DoPrintButtonClick 5 ") + report.ToCsv());
        PrintStoredReport(model, preview);
    }
    // A preview gives false, except for selected tags, which give true either way. A real print
    // gives true.
    return !preview || name == kReportSelectedTags;
}

void DoPrintReportDialog(const QString &reportName, TListCellar *selection)
{
    auto &state = PrintState();
    TMainBusyGuard guard(state.Reentry);
    if (!guard.entered()) return;
    TPrintDialogModel model = DoPrintOpenModel(reportName);
    if (selection) {
        state.Selection = std::make_unique<TListCellar>();
        selection->CopyTo(*state.Selection);
    }
    platform::DialogRequest request;
    request.caption = QStringLiteral("Print");
    request.text = QStringLiteral("Hint: Select Portrait Orientation and A4 Paper Size for Printable Tags");
    // The way the dialog was closed is not looked at: its model is taken over and stored in each
    // case.
    model = platform::RunForm(kPrintForm, request, model).payload;
    ReportSetup(model);
    // A report asked for by name does not replace the remembered one. This has to come before
    // Current is blanked, since the name is read from it.
    if (reportName.isEmpty()) IniProgram().ReportName = state.Current.sName();
    state.Current = TRuleOrReport();
}

void DoPrintDialogSelectedTags(TListCellar &selection)
{
    DoPrintReportDialog(kReportSelectedTags, &selection);
}

// Gives the variety lines, an empty line, the colour lines, an empty line and the total. Groups
// without bottles are left out but the total is not, so an empty cellar still gives two empty
// lines and the total.
QStringList DoPrintSummaryLines(const QList<TPrintSummaryWine> &wines, const QStringList &varieties)
{
    struct TLine {
        QString name;
        qint64 bottles = 0;
        double cost = 0;
        double value = 0;
    };
    QList<TLine> byVariety;
    for (const QString &variety : varieties)
        byVariety.append({variety});
    QList<TLine> byColour;
    for (const char *colour : {"Red", "White", "Sparkling", "Blush", "Other", "Unassigned"})
        byColour.append({QString::fromLatin1(colour)});
    qint64 totalBottles = 0;
    double totalCost = 0, totalValue = 0;
    auto grow = [](TLine &line, const TPrintSummaryWine &wine) {
        line.bottles += wine.Bottles;
        line.cost += wine.Bottles * wine.Price;
        line.value += wine.Bottles * wine.BottleValue;
    };
    for (const TPrintSummaryWine &wine : wines) {
        QStringList items;
        StrListFromCSV(wine.Variety, items);
        const QString first = items.value(0);
        int index = -1;
        // The first known variety equal to the whole text or to its first item wins, whatever the
        // case: "Merlot,Malbec" counts under "Merlot". If neither is known, the whole text becomes
        // a new line that later wines with the same text share.
        for (int i = 0; i < byVariety.size() && index < 0; ++i)
            if (byVariety[i].name.compare(wine.Variety, Qt::CaseInsensitive) == 0 ||
                byVariety[i].name.compare(first, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0) {
            byVariety.append({wine.Variety});
            index = int(byVariety.size()) - 1;
        }
        grow(byVariety[index], wine);
        // Starts at the last group, "Unassigned", which the loop leaves out. Colours are compared
        // exactly, so "red" in small letters ends up there as well.
        int colour = int(byColour.size()) - 1;
        for (int i = 0; i < byColour.size() - 1; ++i)
            if (byColour[i].name == wine.Colour) colour = i;
        grow(byColour[colour], wine);
        totalBottles += wine.Bottles;
        totalCost += wine.Bottles * wine.Price;
        totalValue += wine.Bottles * wine.BottleValue;
    }
    auto text = [](const TLine &line) {
        return StrListToCSV(
            {line.name, QString::number(line.bottles), FloatToStrDec(2, line.cost), FloatToStrDec(2, line.value)});
    };
    QStringList lines;
    for (const TLine &line : byVariety)
        if (line.bottles != 0) lines << text(line);
    lines << QString();
    for (const TLine &line : byColour)
        if (line.bottles != 0) lines << text(line);
    lines << QString();
    lines << text({QStringLiteral("Total"), totalBottles, totalCost, totalValue});
    return lines;
}

QString DoPrintCellarSummary()
{
    TMainBusyGuard guard(MainState().MainCommandCounter);
    MainWaitCursorOn();
    TListCellar cellar;
    cellar.StringlistToListCellar(IOCellarRecordLines().toStringList(), false);
    QList<TPrintSummaryWine> wines;
    const TIOCellarProgress progress(kSummaryProgress, 0, qMax(0, cellar.Count() - 1), QStringLiteral("Computing"),
                                     QStringLiteral("Computing Values"));
    // Row 0 is not a wine, so counting starts at 1. A cellar with no rows skips the loop, and the
    // progress range above is held at 0 for it.
    for (int i = 1; i < cellar.Count(); ++i) {
        progress.step(i);
        TListRecord &record = cellar.SelectRecord(i);
        wines.append({record.sVariety(), IOCellarColourName(QChar(), record.bRedOrWhite()), record.nwQty(),
                      record.rPrice(), record.rValue()});
    }
    QStringList varieties;
    for (const QString &variety : IOCellarDropdownList(TDropdownList::Variety))
        if (!variety.isEmpty()) varieties << variety;
    MainWaitCursorOff();
    // Each line is CSV already and the lines are wrapped in CSV once more, so the caller has to
    // split the result once to get the lines back.
    return StrListToCSV(DoPrintSummaryLines(wines, varieties));
}

// Pads the number in the last four characters to four digits and keeps what stands before them as
// a prefix: "7" has no prefix and becomes "0007". Other characters within the last four are not
// carried over.
QString DoPrintNormaliseTagNumber(const QString &tag)
{
    const QString prefix = tag.left(qMax(0, int(tag.size()) - 4));
    const QString last = tag.right(4);
    const QString digits = IntToStrZeroPad(StrDigitsToInt64(last), 4).right(4);
    return StrProperCase((prefix + digits).trimmed());
}
