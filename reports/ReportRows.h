#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

// The rows of a list report: for each kind the next record, transaction log line or bottle, turned into
// one printed row of column texts, with the running totals its summaries print; and the answers to the
// engine's value requests by name for the stored rows.

struct TReportDriverState;

struct TReportTotals {
    int Bottles = 0;
    float Value = 0;
    float Price = 0;
    float ActualCost = 0;
    // Total value less total actual cost, summed row by row.
    float Gain = 0;
};
const TReportTotals &ReportTotals();

// The 25 names a report cell may ask for: "QRLabel0" to "QRLabel20", then "QRMemoAbove", "QRMemoBelow",
// "QRMenuLabel" and "QRBarcode2"; the index of a name without regard to case, -1 when it is none.
int ReportLabelIndexOf(const QString &name);
// The value of a requested name for stored row `row` (values, text above, text below, group heading); an
// unknown name gives the empty text and a trace line.
QString DoFmxReportGetValue(const TReportDriverState &state, const QString &name, int row);

// The text of a header slot set to one of the slot items ("Cellar", "Custom Text", "Date", "Date-Time",
// "Page Number", "Report Name", "Time", or empty); `known` is false for any other text, whose slot keeps
// the template's own text.
QString ReportHeaderSlotText(const QString &item, const QString &reportName, int kind, bool *known = nullptr);

// The line lists of rack contents (one line per placed bottle, ordered by rack and column and row, or by
// rack and row and column when the sort list starts with "Row") and of one-line-per-bottle reports.
void ReportRackLines(TReportDriverState &state);
void ReportTagLines(TReportDriverState &state);
const QStringList &ReportLineList();

// Sets the open cellar's access order for a report: the menu order for a menu, else the first four keys
// of the definition's sort list; false when the order was left alone.
bool ReportSetAccessOrder(int kind, const QString &definition);

// Produces the next row into the row being built; false when there is none.
bool DoReportNeedData(TReportDriverState &state);
// Totals, line lists and row counters back to their start (at every report's setup).
void ReportResetRows();
// Every row of the report into the stored rows, with the totals from zero.
void ReportCollectRows(TReportDriverState &state);
