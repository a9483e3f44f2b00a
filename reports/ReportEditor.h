#pragma once

#include "platform/Seam.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The report editor of the rules and reports dialog: the report part of a definition (type, font size,
// options, columns, sort list) as controls, and a preview grid of the open cellar's wines under the
// columns. The form shows a TReportEditorModel; every command here works on it.

struct TRuleDialogModel;

inline constexpr int kReportEditorOptions = 6;
inline constexpr int kReportEditorMaxColumns = 20;

inline const QStringList kReportEditorTypes{QStringLiteral("Cellar Contents"), QStringLiteral("Cellar Menu"),
                                            QStringLiteral("Cellar Transactions"), QStringLiteral("Rack Contents"),
                                            QStringLiteral("Wine Tags")};
inline const QStringList kReportEditorFontSizes{QStringLiteral("6"),  QStringLiteral("8"),  QStringLiteral("10"),
                                                QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("18")};
inline const QStringList kReportEditorOptionCaptions{
    QStringLiteral("Colored background"),    QStringLiteral("Wine Notes"), QStringLiteral("Winery Details"),
    QStringLiteral("Shade alternate lines"), QStringLiteral("Wrap Text"),  QStringLiteral("One line/bottle")};
inline const QStringList kReportEditorColumnCommands{
    QStringLiteral("Insert a Column Before This Column ..."), QStringLiteral("Change This Column"),
    QStringLiteral("Remove This Column"), QStringLiteral("DisplayDefaultColumns")};

struct TReportEditorColumn {
    QString heading;
    int width = 40;
    QChar align = QLatin1Char('L');

    bool operator==(const TReportEditorColumn &) const = default;
};

struct TReportEditorModel {
    QString type; // without "Report "
    QString fontSize;
    std::array<bool, kReportEditorOptions> optionChecked{};
    std::array<bool, kReportEditorOptions> optionEnabled{true, true, true, true, true, true};
    std::array<bool, kReportEditorOptions> optionVisible{false, false, false, true, false, true};
    bool fontEnabled = true;
    bool sortEnabled = true;
    bool setupEnabled = true;
    QString setup;
    // The definition's columns with all their items; the grid's columns carry name and width.
    QStringList columnItems;
    QList<TReportEditorColumn> columns;
    QStringList sort;
    // The preview rows under the headings, one text per column.
    QList<QStringList> cells;
    // The cell under the last mouse press.
    int selectedColumn = 0;
    int selectedRow = 0;

    bool operator==(const TReportEditorModel &) const = default;
};

// The report part of a definition line shown in the controls, with its preview.
void ReportEditorShow(TReportEditorModel &m, const QString &line);
// The report part the controls describe.
QString RuleReportPartFromDialog(const TReportEditorModel &m);
// Fills the preview grid under the headings from the open cellar (or its log) for the definition.
void ReportEditorPreviewFill(TReportEditorModel &m, const QString &line);

// The dialog's events in reports mode.
void ReportEditorTypeChanged(TRuleDialogModel &m);
void ReportEditorDisplayDefaultColumns(TRuleDialogModel &m);
void ReportEditorColumnCommand(TRuleDialogModel &m);
void ReportEditorInsertColumn(TRuleDialogModel &m, bool replace);
void ReportEditorRemoveColumn(TRuleDialogModel &m);
void ReportEditorReset(TRuleDialogModel &m);
void ReportEditorSort(TRuleDialogModel &m);
void ReportEditorPrintPreview(TRuleDialogModel &m);
// Enabled states and the option boxes the type allows.
void ReportEditorEnableControls(TReportEditorModel &m);
void ReportEditorTagLayout(TRuleDialogModel &m);

// What the editor needs of the tag and label designer, which fills the slot when it is built: the designer
// opened on a definition line, giving back the line as the designer left it (empty: nothing changed).
// While the slot is empty, the preview of a tag report goes to the report driver as it is.
struct TReportEditorNeighbours {
    std::function<QString(const QString &definition)> TagLayout;
};
using TReportEditorSeam = platform::TSeam<const TReportEditorNeighbours>;
inline const TReportEditorNeighbours &ReportEditorNeighbours()
{
    return TReportEditorSeam::Get();
}
