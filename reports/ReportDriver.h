#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"
#include "reports/ReportDocument.h"

#include <QStringList>

#include <array>

// The report driver: one report definition line laid out by its kind, page, margins, indents, columns
// and group keys into the engine's report, which opens in the preview window. One report is prepared
// at a time; its working state lives until the next report's setup.

inline constexpr int kReportColumnCount = 21;

struct TReportColumn {
    int Field = -1;
    double Width = 0; // report units
    double Height = 0;
    double Left = 0;
    double Top = 0;
    double FontSize = 10;
    QChar Align = QLatin1Char('?');
    QString Name;
    QString FontName = QStringLiteral("Times New Roman");
    QString FontStyle;
};

struct TReportDriverState {
    QString Definition;
    int Kind = -1;
    std::array<TReportColumn, kReportColumnCount> Columns;
    int ColumnCount = 0;
    int FontSize = 10;
    double RowHeight = 20;
    QString Options = QStringLiteral("NNNNNNN");
    bool Inches = false;
    // In report units: the left indent and the width the columns may fill.
    double LeftIndent = 0;
    double PrintableWidth = 0;
    TReportPageSetup Page;
    int GroupKey1 = -1;
    int GroupKey2 = -1;
    QString LastGroup = QStringLiteral("Never Match This");
    TWineFilter Filter;
    TCellar Record;
    bool TagsFlag = false;
    // The stored rows, one item per printed row: the column texts as a comma text, the texts above and
    // below the row and its group heading.
    QStringList RowValues;
    QStringList TextAbove;
    QStringList TextBelow;
    QStringList GroupHeadings;
};
const TReportDriverState &ReportDriverState();

// The report kind of a definition line from its report type text (and option 6).
int ReportSetKind(const QString &definition);
QString ReportDefaultAlign(int fieldNumber);
QString ReportSummaryTemplateCsv(const QString &name);
bool ReportIsOneLinePerTag(const QString &definition);
// The paper of a paper name of the print settings; "Default" and unknown names are A4.
QPageSize ReportPaperSize(const QString &name);
// The height of a text line at a font size, in report units.
double ReportTextHeight(double fontSize);

// Loads a definition (an empty one keeps the current one) and lays it out.
void ReportSetupGlobalVars(const QString &definition, const TWineFilter &filter = BlankWineFilter());
void DoReportSetRowLayout();
// The engine's report of the working state and its stored rows.
TReport ReportMakeReport();
// Prepares and shows one report; `rows`, when given, are the lines of a list report.
void ReportPrintReport(const QString &title, const TCellar &record, const QString &definition, const QStringList *rows,
                       bool tags, bool print, bool ask);
// Previews the rows of a page's grid (1 the cellar page, 2 the add-wine page) with the grid's columns.
void ReportPrintView(int page, bool print);
// The report a print command names: a custom report ("( Cellar Summary )", the page views, the tag
// reports), a stored report, or a factory report; an empty name is the report printed last.
void ReportPrintByName(const QString &name);

// Where a prepared report is shown: the preview window, which the user interface installs.
class TReportPreviewService
{
public:
    virtual ~TReportPreviewService() = default;
    virtual void ShowReport(const TReport &, const QString &) {}
};
using TReportPreviewSeam = platform::TSeam<TReportPreviewService>;
inline TReportPreviewService &ReportPreviewer()
{
    return TReportPreviewSeam::Get();
}
