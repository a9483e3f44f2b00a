#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"
#include "foundation/GridDisplay.h"
#include "platform/Seam.h"

#include <QString>

#include <functional>
#include <vector>

// Wine records shown in the main window's grids: the user's column headings mapped to field numbers,
// one record turned into one row of the grid display buffer, the walks over the cellar, and the count
// of wines shown on the status line.

// Display modes.
inline constexpr int kDisplayCellar = 0;
inline constexpr int kDisplayReference = 1;
inline constexpr int kDisplayLog = 4;

inline constexpr int kDisplayMaxColumns = 20;
// The row-to-record map covers grid rows 0 to this.
inline constexpr int kDisplayMaxRows = 4000;

// Display-column table: the grid column showing a field, or -1.
void IOCellarSetDisplayColumns(TGrid *grid, const QString &headings);
int IOCellarDisplayColumn(TFieldNumber field);

// Writes the headings into row 0 (the first 20 non-empty ones) and prepares the main buffer.
void IOCellarSetGridHeadings(TGrid *grid, const QString &headings);

// One record's cells into the buffer's pending row and, when a grid is given, into its row `row`.
void IOCellarDisplayRow(const QString &cellarName, TCellar &record, TGrid *grid, TGridDisplay *display, int mode,
                        int row, quint32 rowColor);
// Adds the record as the next buffered row and keeps its record number for the row.
void IOCellarAddDisplayRow(const QString &cellarName, TCellar &record, TGridDisplay &display, int mode,
                           quint32 rowColor);
// Row callback of the walks: adds the shared display record in the display's mode.
void IOCellarDisplayRowCallback();
// Adds rows 1, 2, ... of the open cellar's `lines` to the main buffer as IOCellarAddDisplayRow adds each line's
// record (read whole) in the cellar mode, but each row is made only when the grid first reads it.
void IOCellarAddCellarRowsMadeOnRead(const QString &cellarName, const std::vector<int> &lines, quint32 rowColor);

// The record number shown in a grid row (0 for none); opening a cellar clears the map.
qint16 IOCellarRowRecord(int row);
void IOCellarSetRowRecord(int row, qint16 record);
void IOCellarClearRowRecords();

// The wines of the last display: rows added, bottles and value.
int IOCellarRowsDisplayed();
void IOCellarCountDisplayedRow();
int IOCellarDisplayBottles();
float IOCellarDisplayValue();
void IOCellarSetDisplayTotals(int bottles, float value);
int IOCellarReferenceRowsShown();

// The shared display record and its record number, which the walks fill before the callback.
TCellar &IOCellarDisplayRecord();
int IOCellarDisplayRecordNumber();
void IOCellarSetDisplayRecordNumber(int number);

// Alternate shading of the rows (previews); every display switches it off at its end.
void IOCellarSetAlternateShading(bool on);

// The buffer every display of the main grids fills.
TGridDisplay &IOCellarMainGridDisplay();

bool IOCellarFilterIsBlank(const TWineFilter &filter);

// Shows the open cellar's wines with at least `leastStock` bottles whose vintage and peak equal the
// arguments (-127: any); gives the number shown.
int FastDisplayAllWines(const std::function<void()> &callback, int rowLimit, int leastStock, qint8 vintage, qint8 peak);

// What the display needs of the reference walk, not built yet; it fills its slot when it starts. While the
// slot is empty the walk shows no rows.
struct TIOCellarDisplayNeighbours {
    // Shows the reference wines 1 to `limit` through the callback.
    std::function<void(int limit, const std::function<void()> &callback)> DisplayAllRefWines;
};
using TIOCellarDisplaySeam = platform::TSeam<const TIOCellarDisplayNeighbours>;
inline const TIOCellarDisplayNeighbours &IOCellarDisplayNeighbours()
{
    return TIOCellarDisplaySeam::Get();
}

// Fills the grid with the wines of the mode that pass the filter; gives the number of buffered rows.
int IOCellarDisplayWines(const QString &cellarName, const TWineFilter &filter, TGrid *grid, int rowLimit,
                         const QString &headings, int mode);
// The filter the open cellar's wines were last shown with in the Cellar grid (blank before any display).
TWineFilter IOCellarCellarGridFilter();

// How many record lines the column fits of cellar rows have split and read themselves: what neither an earlier fit
// nor the cellar grid's quick walk kept of them.
qint64 IOCellarFitLinesRead();
// How many of the items (and item sets) of lines read for the fits were looked up among all those met: an item
// the line held at the same place when last read is known without.
qint64 IOCellarFitItemLookups();

// Writes the main buffer into the grid and, for the two main grids, the count of wines on the status line.
void IOCellarShowDisplayStatus(TGrid *grid, bool show, int count);
// The same for a grid already written: drops the empty last row and shows the status text.
void IOCellarShowStatusText(TGrid *grid, bool show, int count);
// The status text of the cellar grid for `count` wines and the display totals.
QString IOCellarCellarStatusText(int count);

// Empties the grid's last row and its cell colours.
void IOCellarClearGridLastRow(TGrid *grid);
