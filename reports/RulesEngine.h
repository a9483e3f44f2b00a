#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

// The rules engine: after a record event of the open cellar, the first enabled rule (in name order, letter
// case ignored) whose event, cellar and filter match moves or copies the wine into its target cellar.

inline const QString kRulePreviousWinesName = QStringLiteral("[ Previous Wines ]");
inline const QString kRulePreviousWinesFile = QStringLiteral("Previous Wines.clr");
// A target holding more records than this takes nothing from a rule.
inline constexpr int kRuleTargetMostRecords = 3950;

// Runs the rules of the event ("Added", "Zurodoz", "Modified", "Deleted", ...) for the row of the open
// cellar. Returns the row the acting rule removed from the open cellar (also RuleMovedRow), else 0.
int RuleProcessEvent(const QString &event, int row);
// The row the last run removed from the open cellar; 0 when none. A take-out clears it when it starts.
int RuleMovedRow();
void RuleClearMovedRow();

// The two heading lines, the disabled "[ Previous Wines ]" rule and its history cellar, each made when missing.
void RuleCreatePreviousWinesRule();
void RuleEnsureHeadings();

// Item 0 of a definition line.
QString RuleNameOf(const QString &line);
// The last line after the heading whose name equals the name exactly; empty when none.
QString RuleLineOfName(const QStringList &list, const QString &name);
// The names of the lines after the heading: empty names and "Name" left out, each once (letter case
// ignored, the first spelling kept), in ascending order with letter case ignored.
QStringList RuleSortedNames(const QStringList &list);

struct TRuleDefinition {
    QString name;
    bool enabled = false;
    QStringList filterLines;
    QString event;
    QString eventCellar;
    QString action;
    QString target;
};
TRuleDefinition RuleSplitDefinition(const QString &line);

// Installs the engine in the store's record seam; ends the installation again.
void RulesEngineInit();
void RulesEngineFinal();
