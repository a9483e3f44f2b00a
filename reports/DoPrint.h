#pragma once

#include "foundation/CellarRecord.h"
#include "platform/DialogService.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class TListCellar;

// The print dialog: the report to print, the page (paper, orientation, margins, unit, custom size) and,
// for tags and labels, the position of the first tag on the sheet; then Print or Preview. The form
// shows a TPrintDialogModel and hands each of its events to one routine here, which changes the model
// and the settings.

struct TPrintDialogModel {
    QStringList ReportNames; // ComboReportName
    QString ReportName;
    QStringList Papers; // ComboPapersize
    QString Paper;
    QString Orientation = QStringLiteral("Portrait"); // ComboOrientation
    // The six lengths as shown, in the unit the dialog shows.
    QString Left, Right, Top, Bottom;
    QString CustomWidth, CustomHeight;
    bool Millimetres = false; // RadioMillimeters, else RadioInches
    bool TagReport = false;   // the tag group and "Save As Tag Default"; margin edits off
    bool ReportWizardEnabled = true;
    bool MarginsEnabled = true;     // GroupBoxMargins
    bool CustomSizeEnabled = false; // RepSetupCustomPaperSize
    bool UnitsEnabled = true;       // GroupBoxMmOrIns
    // The first-tag grid, in pixels; -1: no cell clicked (every cell white).
    int GridColumns = 3;
    int GridRows = 4;
    int CellWidth = 0;
    int CellHeight = 0;
    int GridWidth = 0;
    int GridHeight = 0;
    int Chosen = -1;

    // The number of grey cells: tags left out at the start of the first sheet.
    int FirstTag() const { return Chosen < 0 ? 0 : Chosen; }
    bool operator==(const TPrintDialogModel &) const = default;
};
inline constexpr platform::TFormId<TPrintDialogModel> kPrintForm{"TFormPrint"};
inline constexpr int kPrintCloseResult = 8;

inline const QColor kPrintCellBefore(164, 160, 160);
inline const QColor kPrintCellChosen(135, 206, 235);

// The 28 paper names; a name's position is its printer paper code.
const QStringList &PrintPaperNames();
// The five reports the dialog offers beside the stored ones.
const QStringList &PrintCustomReportNames();
bool PrintIsCustomReport(const QString &name);
// The report printed last (in memory only).
QString PrintLastChosenReport();

// Opening: the model for a report name (empty: "Report Name", else the last chosen report).
TPrintDialogModel DoPrintOpenModel(const QString &reportName);
// The settings of the current report shown again.
void DoPrintShowSettings(TPrintDialogModel &model);
void DoPrintReportChange(TPrintDialogModel &model);
void DoPrintPaperChange(TPrintDialogModel &model);
// Switching the unit converts the six lengths; the unit already shown changes nothing.
void DoPrintUnitChange(TPrintDialogModel &model, bool millimetres);
QColor DoPrintCellColor(const TPrintDialogModel &model, int position);
void DoPrintGridClick(TPrintDialogModel &model, int x, int y);
void DoPrintFactoryDefault(TPrintDialogModel &model);
void DoPrintSaveAsDefault(const TPrintDialogModel &model);
// Stores the page settings the dialog shows.
void ReportSetup(TPrintDialogModel &model);
void DoPrintReportWizard(TPrintDialogModel &model);
void DoPrintTagLayout(TPrintDialogModel &model);
// Print (preview off) or Preview; true when the dialog is to close.
bool DoPrintButtonClick(TPrintDialogModel &model, bool preview);

// The dialog, modal; a second opening while it is open does nothing. A selection is copied and kept for
// "( Selected Tags )".
void DoPrintReportDialog(const QString &reportName, TListCellar *selection = nullptr);
void DoPrintDialogSelectedTags(TListCellar &selection);

// The tag and label designer on a report's line, for printable tags or adhesive labels; gives back the
// line as designed.
QString PrintOpenTagDesigner(const TCellar &sample, const QString &line, bool label);

// One wine as the cellar summary counts it.
struct TPrintSummaryWine {
    QString Variety;
    QString Colour;
    int Bottles = 0;
    double Price = 0;       // per bottle
    double BottleValue = 0; // estimated, per bottle
};
// The summary's lines: varieties (the list's, then others as met), an empty line, colours, an empty
// line and the total; lines without bottles are left out.
QStringList DoPrintSummaryLines(const QList<TPrintSummaryWine> &wines, const QStringList &varieties);
// The summary of the open cellar as one comma text.
QString DoPrintCellarSummary();
// A starting tag number as a run of tags counts from it: prefix kept, the last four characters' digits
// written to four digits.
QString DoPrintNormaliseTagNumber(const QString &tag);
