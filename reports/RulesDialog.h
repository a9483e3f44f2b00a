#pragma once

#include "platform/DialogService.h"
#include "reports/ReportEditor.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

// The logic of the rules and reports dialog: a working copy of the rules list (or the reports list) edited
// one definition at a time, its list commands, and the rule editor's controls as a model the form shows.

inline constexpr int kRuleFilterRows = 6;

inline const QStringList kRuleJoinerItems{QString(), QStringLiteral("And"), QStringLiteral("Or")};
inline const QStringList kRuleTestItems{QStringLiteral("Is blank"), QStringLiteral("Is not blank"),
                                        QStringLiteral("Contains"), QStringLiteral("Does not Contain"),
                                        QStringLiteral("="),        QStringLiteral("<>"),
                                        QStringLiteral("<"),        QStringLiteral(">"),
                                        QStringLiteral("<="),       QStringLiteral(">=")};
inline const QStringList kRuleEventItems{QStringLiteral("Added"), QStringLiteral("Zurodoz"), QStringLiteral("Modified"),
                                         QStringLiteral("Deleted")};
inline const QStringList kRuleActionItems{QStringLiteral("Move wine"), QStringLiteral("Copy wine")};

// One filter row: joiner, field, test and value as the drop-downs hold them, and the row's date picker.
struct TRuleFilterRow {
    QString joiner;
    QString field;
    QString test;
    QString value;
    bool dateVisible = false;
    bool enabled = false; // test, value and date picker
};

// Every control of the dialog the logic reads or writes, by what it shows.
struct TRuleDialogModel {
    bool reports = false;
    QString caption;        // "Rules" or "Reports"
    QStringList names;      // the list box
    QString selectedName;   // its selection; empty for none
    QStringList fieldItems; // the field drop-downs' items
    std::array<TRuleFilterRow, kRuleFilterRows> rows;
    QString event;
    QString eventCellar;
    QString action;
    QString actionCellar;
    bool enabled = false;
    QString enabledCaption;
    bool listCommandsEnabled = false; // "Delete", "Rename", "Copy" and "Save"
    TReportEditorModel report;        // the report editor's controls (reports mode)
};

// The form of the dialog; its payload says whether it edits the reports.
inline constexpr platform::TFormId<TRuleDialogModel> kRulesDialogForm{"TRuleDialog"};

// Opens the dialog on the rules, or on the reports with the name (when given) selected; true when it
// was closed with "Close", after which the program-wide list holds the working list.
bool RuleRulesDlg();
bool RuleReportDlg(const QString &reportName);

// The opening's working copy and the model of its first activation.
TRuleDialogModel RuleDialogOpen(bool reports);
// The working list and the definition line shown (module state that outlives one opening).
const QStringList &RuleWorkingList();
QString RuleCurrentLine();

// The form's events, each on the model of the controls as the user left them.
void RuleListClick(TRuleDialogModel &m);
void RuleDialogNew(TRuleDialogModel &m);
void RuleDialogDelete(TRuleDialogModel &m);
void RuleDialogRename(TRuleDialogModel &m);
void RuleDialogCopy(TRuleDialogModel &m);
void RuleDialogClearAllFields(TRuleDialogModel &m);
void RuleDialogFieldChanged(TRuleDialogModel &m);
// Row 1 to 6: the row's value becomes the date as "dd mmm yyyy" while its picker is shown.
void RuleDialogDatePicked(TRuleDialogModel &m, int row, const QDate &date);
// Rebuilds the current line from the controls.
void RuleDialogUpdate(const TRuleDialogModel &m);
// Stores the current line into the working list and the working list as the program-wide list.
void DoRuleSaveRuleOrReport(TRuleDialogModel &m, bool showMessage);

// The line the controls describe under the name.
QString RuleLineFromDialog(const TRuleDialogModel &m, const QString &name);
// Stores the line in place of the last line of its name and shows it; the no-selection message.
void RuleDialogStoreLine(TRuleDialogModel &m, const QString &line);
void RuleDialogShowNoSelection();

// Shows the filter rows' field lists, date pickers and enabled states.
void RuleShowFilterFields(TRuleDialogModel &m);
