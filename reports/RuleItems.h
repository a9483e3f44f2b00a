#pragma once

#include <QString>

// Single items of a definition line given as text, without a TRuleOrReport: read or replaced by number,
// and the parts the report driver and the dialogs take from a line.

// Numbers: 0-7 the line's items, 10-15 the report part's items 0-5, 20-30 the setup's items 0-10.
QString RuleCsvGetItem(const QString &line, int n);
// The line with the numbered item replaced; only the levels that hold the item are rebuilt.
QString RuleCsvSetItem(const QString &line, int n, const QString &value);

struct TRuleDefinitionParts {
    QString sFilterCsv;
    QString sEventCsv;
    QString sToDoCsv;
    QString sReportCsv;
    bool enabled = false;
};
// Filter, event, action and report part of a line; a report without columns gets the default ones (those
// of its factory report, else the cellar grid's columns).
TRuleDefinitionParts RuleDefinitionParts(const QString &line);
QString RuleReportCsvOf(const QString &line);
QString RuleReportSortOf(const QString &line);
QString RuleReportTypeOf(const QString &line);
