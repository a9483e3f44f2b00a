#pragma once

#include "foundation/CellarRecord.h"
#include "reports/ReportDocument.h"

#include <QString>
#include <QStringList>

class TListCellar;

// Bottle tags and adhesive labels: one tag per bottle (or per wine) of the wines to print, laid out on
// sheets of a tag layout, each tag's columns placed from the layout and its tag column drawn as a
// Code 128 barcode. The plan (which texts go in which position) is built first, without pixels; the
// report is then made from it for the preview.

// The wines the next tag report prints, one entry per tag. Empty in one-record mode: the tags are then
// the bottles of the working record.
TListCellar &ReportTagsSelection();
// Outlines around each tag, as the label dialog last chose.
bool &ReportTagsShowBorders();

struct TTagPlan {
    // Empty positions before the first tag on the first sheet.
    int FirstPosition = 0;
    // One comma text per tag: the column texts in column order.
    QStringList TagLines;
    // The column printed as a barcode, -1 when none.
    int BarcodeColumn = -1;

    // Data set rows: the empty first positions, then the tags.
    int RowCount() const { return FirstPosition + int(TagLines.size()); }
    // The column texts of row r; empty for an empty position.
    QStringList RowValues(int row) const;
};

// The column texts of one bottle of a record under a definition's columns.
QStringList ReportTagsColumnTexts(const QString &definition, const TCellar &record, int bottle);
// Remembers a printed tag in "Previous Printed Tag": a higher number than the one stored moves it on,
// and tag printing (tagsFlag) always takes the tag.
void ReportTagsNotePrinted(const QString &tag, bool tagsFlag);
// Walks the tags to print (the working record's bottles in one-record mode with an empty selection,
// else the selection's entries) and gives their lines; the list ends at the first tag whose texts are
// all empty.
TTagPlan DoFmxReportTagsPlan(const QString &definition, const TCellar &record, bool tagsFlag);

// The sheet geometry of a definition, in report units.
struct TTagSheet {
    int Columns = 1;
    double TagWidth = 0;
    double TagHeight = 0;
    double GapWidth = 0;
    double GapHeight = 0;
    // Offsets of the first tag from the paper's corner, in millimetres.
    double OffsetLeftMm = 0;
    double OffsetTopMm = 0;
};
TTagSheet ReportTagsSheet(const QString &definition);
// Where a barcode column's bars start within its tag: half the column's width left of the column,
// never left of the tag itself.
double ReportTagsBarcodeLeft(double columnLeft, double columnWidth);

// The engine's report of a plan: one band per row of tags across the sheet, then the gap below it.
TReport ReportTagsMakeReport(const QString &definition, const TTagPlan &plan);
// Builds the plan and opens the tags in the preview window.
void DoFmxReportTagsShow(const QString &definition, const TCellar &record, bool tagsFlag);
