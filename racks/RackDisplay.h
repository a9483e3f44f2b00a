#pragma once

#include "foundation/CellarRecord.h"
#include "platform/GridBuffer.h"

#include <QString>

#include <functional>

struct TRack;

// The rack display: a rack view drawn into its grid buffer (row 0 the column labels, column 0 the row
// labels, each place a cell), laid out for the window, with the pointer mapped back to cells. The place
// state lives in the view (RackWineIDs); the colour handed in selects it, so three near greys stand for
// empty, another wine and this wine.

inline constexpr quint32 kRackColourEmpty = 0xFFA0A0A0u;
inline constexpr quint32 kRackColourOtherWine = 0xFFA1A1A1u;
inline constexpr quint32 kRackColourThisWine = 0xFFA2A2A2u;
inline constexpr quint32 kRackDefaultUnavailable = 0xFF87CEEBu;
inline constexpr quint32 kRackDefaultHighlight = 0xFFFFD801u;
// Handed to RackSetCellId for the wizard record's own row.
inline constexpr int kRackThisWineId = -1234567;
// A glyph colour of -1: none given.
inline constexpr quint32 kRackNoFontColour = 0xFFFFFFFFu;

// The grid that shows one view: its cells and what the layout and the scrolling made of it.
struct TRackGrid {
    // The buffer the view is drawn into: the widget's own while one shows the view.
    platform::TGridBuffer &cells() { return shown != nullptr ? *shown : own; }
    const platform::TGridBuffer &cells() const { return shown != nullptr ? *shown : own; }
    platform::TGridBuffer own;
    platform::TGridBuffer *shown = nullptr;
    int TopRow = 1; // the first data row and column in sight
    int LeftCol = 1;
    int left = 0; // the grid's left edge in the rack panel, and its size on screen
    int width = 0;
    int height = 0;
    bool scrollBars = false;
    int largeFont = 0; // points of this wine's glyph and of another wine's
    int smallFont = 0;
};
// The grid of the left or right view.
TRackGrid &RackGridOf(const TRack &view);
// The grid widget's buffer the view is drawn into from now on (nullptr: the display's own); the caller
// draws the view again.
void RackShowGridIn(const TRack &view, platform::TGridBuffer *buffer);

// The room the window gives the racks; the wizard's form sets it when it is laid out.
struct TRackRoom {
    int windowWidth = 1024;
    int windowHeight = 768;
    int bottomPanelHeight = 0;     // PanelBottomTagDialog
    int rackBottomPanelHeight = 0; // PanelRackBottom
    int rackPanelTop = 0;          // PanelRack's top
    int leftPanelWidth = 0;        // PanelLhs
    bool twoViews = false;         // RackRightGrid shown beside the left grid
    // PanelRack's own size once its window has laid it out (0 before): the grids never reach past it.
    int rackPanelWidth = 0;
    int rackPanelHeight = 0;
};
TRackRoom &RackRoom();

quint32 RackUnavailableColour();
quint32 RackHighlightColour();
bool RackShowsMaturity();

// The row or column under a point of the grid (pixels from the grid's top left, label row and column
// included); a point in the label row or column gives the first row or column in sight.
int RackRowAt(int y, const TRackGrid &grid);
int RackColAt(int x, const TRackGrid &grid);

void RackSetCellId(TRack &view, int column, int row, int id);
// Sets a place's state from the colour (the unavailable colour, the empty grey, else the id) and draws it.
void RackSetCellIdAndColor(TRack &view, int column, int row, int id, quint32 colour, quint32 fontColour);
void RackShowCell(TRack &view, int column, int row, quint32 colour, quint32 fontColour);
quint32 RackCellColour(const TRack &view, int column, int row);
// The glyph's points in a cell: large for this wine, small for another, 0 for a cell without one.
int RackCellFontSize(const TRack &view, int column, int row);
void RackLayoutGrid(TRack &view);
// The grid of the view takes this many columns and rows, label column and row included.
void RackSetGridSize(TRack &view, int columns, int rows);

void RackDisplayRack(TRack &view, const QString &rackName, bool writeBackFirst);
void RackDisplayRackUnavailableCells(TRack &view, const QString &rowsText);
void RackMarkThisWine(TRack &view);
void RackResetCells(TRack &view, bool all);
void RackHighlightEmpty(TRack &view);
void RackToggleMaturity();

// The wizard record's bottles in the bottle grid (bottle number, tag, rack, column, row) and the window's
// caption; with all, every bottle of the view's rack is marked in it, else only the last.
void TagShowTags(TRack &view, const TCellar &record, bool all);
platform::TGridBuffer &TagBottleGrid();
QString TagWizardCaption();

// The wizard's one delayed call, run by the main timer when its countdown fires.
void TagSetDelayedCallback(int ticks, std::function<void()> proc);
void TagRunDelayedCallback();
