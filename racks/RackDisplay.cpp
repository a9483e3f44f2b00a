/*
 * Draws a rack into one of two grids and keeps the view's cell states in step with the glyphs,
 * colours and sizes shown. RackDisplayRack is the main path: it loads the rack's rows, lays out
 * the grid, searches the cellar's records for bottles in this rack, enlarges the rack where they
 * need it, lays out again and puts the edited wine and the unavailable places on top. Emptying,
 * highlighting and marking places go through RackSetCellIdAndColor, which turns a colour into a
 * cell state and a glyph, "O" for the edited wine and "o" for another. The grids, the places read
 * from record lines, the edited record's bottle table and one delayed call share a module state.
 */
#include "racks/RackDisplay.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/DoTagDialog.h"
#include "racks/Rack.h"
#include "racks/RackView.h"
#include "store/IOCellar.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarTexts.h"

#include <algorithm>
#include <array>

namespace
{

// Lower limit for the width and height of a cell. A rack that does not fit at this size gets
// scroll bars instead of smaller cells.
constexpr int kMinCellSide = 22;
constexpr int kLabelColumnWidth = 42;
constexpr int kDeepLabelColumnWidth = 56; // labels such as "12.3/4"
constexpr int kDeepRows = 4;
constexpr int kRoomMargin = 24;

// What a drawing takes of one record line, kept under the line's id: a line not set since is not split
// again when the next rack is drawn.
struct TLinePlaces {
    // 0 marks an entry that was never read; linePlacesOf reads such an entry afresh every time.
    quint64 lineId = 0;
    int stock = 0;
    quint32 fontColour = 0;
    // One per bottle of the stock: its trimmed rack name and its place's indexes.
    struct TBottle {
        QString rack;
        int column = 0;
        int row = 0;
    };
    std::vector<TBottle> bottles;
};

struct TRackDisplayState {
    TRackGrid left;
    TRackGrid right;
    TRackRoom room;
    platform::TGridBuffer bottleGrid;
    QString caption;
    std::function<void()> delayed;
    // Indexed by record number. It grows with the number of lines and is not shortened when there
    // are fewer.
    std::vector<TLinePlaces> linePlaces;
};

TRackDisplayState &RackDisplayState()
{
    static platform::TModuleState<TRackDisplayState> state("RackDisplay");
    return state.get();
}

// Splits the stored form of a bottle list, as found directly in CellarData. Texts from
// IOCellarGetFieldText are in the file form and go through displayFileItems instead.
QStringList displaySplitStored(const QString &text)
{
    QStringList items;
    IOCellarSplitStoredLine(text, items);
    return items;
}

// The items of a bottle list in its file form (";" between them).
QStringList displayFileItems(const QString &text)
{
    QStringList items;
    StrListFromCSV(text, items);
    return items;
}

QStringList rowTexts(const QString &rows)
{
    QStringList texts;
    StrListFromCSV(rows, texts);
    return texts;
}

// Both empty is the unnamed rack; any other two names are the same rack whatever their letter case.
bool sameRack(const QString &a, const QString &b)
{
    return StrSameText(a, b);
}

// The buffer and the view each hold the size, and loops elsewhere rely on either one, so both are
// set here together. The counts include label row 0 and label column 0.
void setGridSize(TRack &view, int columns, int rows)
{
    TRackGrid &grid = RackGridOf(view);
    grid.cells().SetColumnCount(columns);
    grid.cells().SetRowCount(rows);
    view.GridColumnCount = columns;
    view.GridRowCount = rows;
}

// Never shrinks: a 6 by 10 grid asked for 8 by 4 becomes 8 by 10.
void growGrid(TRack &view, int columns, int rows)
{
    setGridSize(view, std::max(view.GridColumnCount, columns), std::max(view.GridRowCount, rows));
}

int wizardId()
{
    return TagRun().record.wID;
}

// The first letter of a wine type as the racks store it.
quint32 typeLetterColour(const QString &type)
{
    return IOCellarWineColourOfLetter(type.isEmpty() ? QChar() : type.at(0).toUpper());
}

// Any place character other than '_' is a place; a bottle's letter too, until the records mark it.
bool isPlace(QChar c)
{
    return c != kRackPlaceNone;
}

// The bottles of a record's lists in their file form (";" between items): stock, rack names, columns,
// rows and type, as the rack display reads them.
void readPlaces(const QStringList &items, TLinePlaces &places)
{
    const QStringList names = displayFileItems(items.at(0));
    const QStringList columns = displayFileItems(items.at(1));
    const QStringList rows = displayFileItems(items.at(2));
    places.stock = StrToIntSafe(items.at(3));
    places.fontColour = typeLetterColour(items.at(4));
    places.bottles.clear();
    // Rack names are few: each bottle shares the text of the bottle before it when the names agree.
    QString lastRack;
    // The stock decides how many bottles there are, not the length of the lists. A list that is
    // too short gives empty texts for the rest, and surplus items are ignored.
    for (int l = 0; l < places.stock; ++l) {
        QString rack = platform::Trim(names.value(l));
        // Assigning the earlier string makes both share one buffer, as Qt strings are copied on
        // write.
        if (rack == lastRack) rack = lastRack;
        lastRack = rack;
        places.bottles.push_back({rack, RackLabelToIndex(columns.value(l)), RackLabelToIndex(rows.value(l))});
    }
}

// readPlaces takes these by position, as rack names, columns, rows, stock and type, so the order
// here and there must change together.
constexpr std::array<TFieldNumber, 5> kPlaceFields = {TFieldNumber(204), TFieldNumber(205), TFieldNumber(206),
                                                      TFieldNumber(180), TFieldNumber(175)};

// The places of record line k as last read, read again when the line was set since.
const TLinePlaces &linePlacesOf(int k)
{
    // k must be below the number of lines. The result refers into the kept vector, so a later call
    // that enlarges the vector makes it invalid; use it up before asking for another line.
    const TCellarLines &lines = IOCellarRecordLines();
    std::vector<TLinePlaces> &kept = RackDisplayState().linePlaces;
    if (kept.size() < std::size_t(lines.size())) kept.resize(std::size_t(lines.size()));
    TLinePlaces &places = kept[std::size_t(k)];
    const quint64 id = lines.lineId(k);
    if (places.lineId != id || id == 0) {
        readPlaces(IOCellarRecordLineItems(k, kPlaceFields), places);
        places.lineId = id;
    }
    return places;
}

} // namespace

TRackGrid &RackGridOf(const TRack &view)
{
    TRackDisplayState &s = RackDisplayState();
    // Views are told apart by address. Any view other than the right one, even a local TRack, gets
    // the left grid.
    return &view == &RackRightView() ? s.right : s.left;
}

void RackShowGridIn(const TRack &view, platform::TGridBuffer *buffer)
{
    RackGridOf(view).shown = buffer;
}

TRackRoom &RackRoom()
{
    return RackDisplayState().room;
}

quint32 RackUnavailableColour()
{
    const quint32 c = IniProgram().RackUnavailableColor;
    // 0 in the settings counts as no choice and gives the default, so pure black cannot be chosen;
    // the highlight colour follows the same rule.
    return c != 0 ? c : kRackDefaultUnavailable;
}

quint32 RackHighlightColour()
{
    const quint32 c = IniProgram().RackHighlitColor;
    return c != 0 ? c : kRackDefaultHighlight;
}

bool RackShowsMaturity()
{
    return !IniProgram().RackShowMaturity.isEmpty();
}

int RackRowAt(int y, const TRackGrid &grid)
{
    const int top = grid.cells().RowHeight(0);
    // With a label row of 20, rows of 20 and TopRow 5, y = 65 gives (65 - 20) / 20 = 2, plus 5
    // makes row 7. A y inside the label row gives TopRow itself, and a y below the grid gives the
    // last row. The lower limit of 1 prevents a division by zero.
    int r = y <= top ? 0 : (y - top) / std::max(grid.cells().DefaultRowHeight(), 1);
    if (top == 0) ++r;
    r += grid.TopRow;
    const int count = grid.cells().RowCount();
    return r >= count ? count - 1 : r;
}

int RackColAt(int x, const TRackGrid &grid)
{
    const int left = grid.cells().ColWidth(0);
    // Works across as RackRowAt works down, with LeftCol as the first column shown.
    int c = x <= left ? 0 : (x - left) / std::max(grid.cells().DefaultColumnWidth(), 1);
    if (left == 0) ++c;
    c += grid.LeftCol;
    const int count = grid.cells().ColumnCount();
    return c >= count ? count - 1 : c;
}

void RackSetCellId(TRack &view, int column, int row, int id)
{
    // kRackThisWineId stands for the wizard record and is replaced by its real number, so cells
    // never hold the placeholder when set through here.
    view.setCell(column, row, qint16(id == kRackThisWineId ? wizardId() : id));
}

void RackSetCellIdAndColor(TRack &view, int column, int row, int id, quint32 colour, quint32 fontColour)
{
    // A place outside the largest rack is ignored without a message, which lets callers pass a
    // label that gave no valid index.
    if (row < 1 || row > kRackMaxRow || column < 1 || column > kRackMaxColumn) return;
    // One more than the place's index, because index 0 is taken by the labels: column 6 needs 7
    // columns.
    growGrid(view, column + 1, row + 1);
    // The colour comes before the id: a call with id 7 and kRackColourEmpty leaves an empty cell,
    // not one of record 7.
    if (colour == RackUnavailableColour())
        view.setCell(column, row, kRackCellUnavailable);
    else if (colour == kRackColourEmpty)
        view.setCell(column, row, kRackCellEmpty);
    else
        RackSetCellId(view, column, row, id);
    platform::TGridBuffer &cells = RackGridOf(view).cells();
    // Read back instead of using id, since the colour may have overruled it or the placeholder may
    // have become the wizard's number.
    const qint16 state = view.cell(column, row);
    if (state == kRackCellEmpty) {
        cells.SetCell(column, row, QString());
        cells.SetCellColor(column, row, kRackColourEmpty);
        return;
    }
    if (state == kRackCellUnavailable) {
        cells.SetCell(column, row, QString());
        cells.SetCellColor(column, row, RackUnavailableColour());
        return;
    }
    quint32 background = 0;
    // The glyph must be set before RackShowCell, which decides by it how to colour the cell.
    if (state == wizardId()) {
        cells.SetCell(column, row, QStringLiteral("O"));
        // With maturity shown, the edited wine's colour is worked out from the run's record and
        // the caller's colour is dropped. For other wines the caller must already have worked it
        // out.
        background =
            RackShowsMaturity() ? IOCellarCellColour(TagRun().record, kRackColourThisWine) : kRackColourThisWine;
    } else {
        cells.SetCell(column, row, QStringLiteral("o"));
        background = RackShowsMaturity() ? colour : kRackColourOtherWine;
    }
    RackShowCell(view, column, row, background, fontColour);
    cells.SetCellColor(column, row, background);
}

void RackShowCell(TRack &view, int column, int row, quint32 colour, quint32 fontColour)
{
    platform::TGridBuffer &cells = RackGridOf(view).cells();
    const QString glyph = cells.Cell(column, row);
    if (glyph == QLatin1String("O")) {
        // For the edited wine the caller's font colour counts only while maturity is shown and a
        // colour was given; otherwise the record's own wine colour is used. The "o" of other wines
        // takes the caller's colour unchanged, and a cell without a glyph is left alone.
        const bool given = RackShowsMaturity() && fontColour != kRackNoFontColour;
        cells.SetCellFontColor(column, row, given ? fontColour : IOCellarWineColour(TagRun().record));
        cells.SetCellColor(column, row, colour);
    } else if (glyph == QLatin1String("o")) {
        cells.SetCellFontColor(column, row, fontColour);
        cells.SetCellColor(column, row, colour);
    }
}

quint32 RackCellColour(const TRack &view, int column, int row)
{
    return RackGridOf(view).cells().CellColor(column, row);
}

int RackCellFontSize(const TRack &view, int column, int row)
{
    const TRackGrid &grid = RackGridOf(view);
    const QString glyph = grid.cells().Cell(column, row);
    if (glyph == QLatin1String("O")) return grid.largeFont;
    if (glyph == QLatin1String("o")) return grid.smallFont;
    // 0 tells the caller that the cell has no glyph to draw.
    return 0;
}

void RackLayoutGrid(TRack &view)
{
    const TRackRoom &room = RackRoom();
    TRackGrid &grid = RackGridOf(view);
    platform::TGridBuffer &cells = grid.cells();
    // The room is what the window leaves after its panels. Where a panel size is known, that is
    // above 0, it can only reduce this further.
    int availableHeight =
        room.windowHeight - room.bottomPanelHeight - room.rackBottomPanelHeight - room.rackPanelTop - kRoomMargin;
    int availableWidth = room.twoViews ? room.windowWidth / 2 : room.windowWidth - room.leftPanelWidth - kRoomMargin;
    if (room.rackPanelHeight > 0) availableHeight = std::min(availableHeight, room.rackPanelHeight);
    if (room.rackPanelWidth > 0)
        availableWidth = std::min(availableWidth, room.twoViews ? room.rackPanelWidth / 2 - 2 : room.rackPanelWidth);
    // The label row and at most 500 places.
    if (view.GridRowCount > kRackMaxRow + 1) setGridSize(view, view.GridColumnCount, kRackMaxRow + 1);
    int columns = std::min(view.GridColumnCount, kRackMaxColumn);
    // At least one column besides the labels, as the width below is divided by columns - 1.
    if (columns <= 1) columns = 2;
    const int rows = view.GridRowCount <= 1 ? 2 : view.GridRowCount;
    // With 662 available and 11 columns, labels included, each place gets (662 - 62) / 10 = 60. A
    // height of 404 over 10 rows gives 400 / 10 = 40.
    const int cellWidth = std::max(kMinCellSide, (availableWidth - 62) / (columns - 1));
    const int cellHeight = std::max(kMinCellSide, (availableHeight - 4) / rows);
    view.iGridRowWidth = cellWidth;
    view.iGridRowHeight = cellHeight;
    // Glyphs are sized by the shorter side so that they fit both ways: a side of 40 gives (360 -
    // 18) / 10 = 34 for "O" and 4 * 34 / 5 = 27 for "o".
    const int side = std::min(cellWidth, cellHeight);
    grid.largeFont = (9 * side - 18) / 10;
    grid.smallFont = 4 * grid.largeFont / 5;

    // The column labels take over whatever colour the corner cell has.
    const quint32 corner = cells.CellColor(0, 0);
    for (int c = 1; c < columns && c < view.GridColumnCount; ++c) {
        cells.SetCellColor(c, 0, corner);
        cells.SetCell(c, 0, RackColumnLabel(view, c));
    }
    for (int r = 1; r < rows && r < view.GridRowCount; ++r)
        cells.SetCell(0, r, RackRowLabel(view, r));

    const int labelWidthBefore = cells.ColWidth(0);
    // One pixel of each cell's share goes to the line between cells, which is why the sizes set
    // here are one less than those used for the needed width and height.
    cells.SetDefaultColumnWidth(cellWidth - 1);
    // Every place takes the new width: a width the grid widget wrote back for an earlier layout would
    // otherwise stay, and the places would be drawn wider or narrower than the pointer finds them.
    for (int c = 1; c < cells.ColumnCount(); ++c)
        cells.SetColWidth(c, -1);
    cells.SetDefaultRowHeight(cellHeight - 1);
    cells.SetRowHeight(0, cellHeight - 1);
    // The left view's depth decides for both grids, so their label columns are equally wide.
    cells.SetColWidth(0, RackLeftView().RowDepth >= kDeepRows ? kDeepLabelColumnWidth : kLabelColumnWidth);

    const int neededHeight = cellHeight * (rows + 1) + 4;
    const int neededWidth = labelWidthBefore + cellWidth * columns + 4;
    // One direction that does not fit is enough: the grid then takes all the available room both
    // ways.
    grid.scrollBars = neededHeight > availableHeight || neededWidth > availableWidth;
    grid.width = grid.scrollBars ? availableWidth : neededWidth;
    grid.height = grid.scrollBars ? availableHeight : neededHeight;
}

void RackSetGridSize(TRack &view, int columns, int rows)
{
    setGridSize(view, columns, rows);
}

void RackDisplayRack(TRack &view, const QString &rackName, bool writeBackFirst)
{
    MainWaitCursorOn();
    const QString name = StrProperCase(rackName);
    IniProgram().Rack = name;
    // Must come before the view is changed: here it still holds the old rack's name, rows and
    // cells, which the lines below replace.
    if (writeBackFirst) RackWriteDisplayedRack(view);
    view.RackName = name;
    TRackGrid &grid = RackGridOf(view);
    grid.cells().BeginUpdate();

    RackNameList();
    // Loaded into a separate rack and copied field by field, so that the view keeps what belongs
    // to its window, such as Active and Visible.
    TRack loaded;
    RackReadRackByName(loaded, name);
    view.sRackCSV = loaded.sRackCSV;
    view.RackRowsAndCols = loaded.RackRowsAndCols;
    view.AlphaCols = loaded.AlphaCols;
    view.AlphaRows = loaded.AlphaRows;
    view.RowDepth = loaded.RowDepth;

    const QStringList rows = rowTexts(view.RackRowsAndCols);
    grid.cells().SetRowCount(0);
    view.GridColumnCount = view.GridRowCount = 0;
    // A rack of 6 rows gets 7 grid rows. The columns start at 2 and widen as the loop below sets
    // places further right.
    setGridSize(view, 2, int(rows.size()) + 1);
    // Sized for the largest rack at once, so that growGrid needs to change only the counts. It
    // also drops every state of the rack shown before.
    view.RackWineIDs.assign(std::size_t((kRackMaxColumn + 1) * (kRackMaxRow + 1)), kRackCellEmpty);
    const quint32 unavailable = RackUnavailableColour();
    for (int j = 1; j <= rows.size() && j <= kRackMaxRow; ++j) {
        const QString &text = rows.at(j - 1);
        for (int i = 1; i <= text.size() && i <= kRackMaxColumn; ++i)
            RackSetCellIdAndColor(view, i, j, kRackCellEmpty, isPlace(text.at(i - 1)) ? kRackColourEmpty : unavailable,
                                  0);
    }
    // A first layout for the rack as stored; it is repeated below once the bottles may have
    // enlarged the grid.
    RackLayoutGrid(view);

    const TTagRun &run = TagRun();
    const bool maturity = RackShowsMaturity();
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
    const int lineCount = int(IOCellarRecordLines().size());
    int largestColumn = 0;
    int largestRow = 0;
    TLinePlaces wizardPlaces;
    for (int k = 1; k <= count; ++k) {
        const bool thisWine = k == run.record.wID;
        // The edited record is taken from memory, so its number may lie past the last line; for
        // any other record there would be nothing to read.
        if (!thisWine && k >= lineCount) break;
        const TLinePlaces *places = nullptr;
        if (thisWine) {
            TCellar copy = run.record;
            QStringList items;
            for (TFieldNumber f : kPlaceFields)
                items.append(IOCellarGetFieldText(QString(), copy, f, 0));
            // Read afresh at each drawing and not kept, since the edited record can change without
            // its line being set.
            readPlaces(items, wizardPlaces);
            places = &wizardPlaces;
        } else {
            places = &linePlacesOf(k);
        }
        quint32 cellColour = kRackColourOtherWine;
        bool coloured = false;
        for (const TLinePlaces::TBottle &bottle : places->bottles) {
            if (!sameRack(bottle.rack, view.RackName)) continue;
            // An index past the limit becomes 0, so it neither enlarges the rack nor gets drawn.
            const int column = bottle.column > kRackMaxColumn ? 0 : bottle.column;
            const int row = bottle.row > kRackMaxRow ? 0 : bottle.row;
            largestColumn = std::max(largestColumn, column);
            largestRow = std::max(largestRow, row);
            if (column < 1 || row < 1) continue;
            // Maturity needs the whole record, which is costly to read, so this waits for the
            // first bottle that lies in this rack and is done once per record.
            if (maturity && !coloured) {
                TCellar record;
                if (thisWine)
                    record = run.record;
                else
                    IOCellarReadRecord(QString(), record, k);
                cellColour = IOCellarCellColour(record, thisWine ? kRackColourThisWine : kRackColourOtherWine);
                coloured = true;
            }
            view.setCell(column, row, qint16(k));
            if (thisWine) {
                RackSetCellIdAndColor(view, column, row, run.record.wID, maturity ? cellColour : kRackColourThisWine,
                                      IOCellarWineColour(run.record));
            } else {
                grid.cells().SetCell(column, row, QStringLiteral("o"));
                RackSetCellIdAndColor(view, column, row, k, maturity ? cellColour : kRackColourOtherWine,
                                      places->fontColour);
            }
        }
    }

    // A bottle beyond the rack's line makes the rack as large as the places its bottles take.
    RackEnsureSize(view.RackName, largestColumn, largestRow);
    // The line is fetched again because RackEnsureSize may have enlarged it. If it has no rows,
    // the text loaded earlier is kept.
    if (largestColumn > 0 || largestRow > 0) {
        const QString line = RackLineOfName(view.RackName);
        view.sRackCSV = line;
        const QString grown = RackLineRows(line);
        if (!grown.isEmpty()) view.RackRowsAndCols = grown;
    }
    // Removes an "o" from cells whose state is empty, since later steps take any glyph as a sign
    // of a bottle.
    for (int c = 1; c <= largestColumn && c < view.GridColumnCount; ++c)
        for (int r = 1; r <= largestRow && r < view.GridRowCount; ++r)
            if (view.cell(c, r) == kRackCellEmpty && grid.cells().Cell(c, r) == QLatin1String("o"))
                grid.cells().SetCell(c, r, QString());

    // The dialog's size fields describe the left view only, and count places without the label row
    // and column.
    if (&view == &RackLeftView()) {
        TTagDialogControls &controls = TagDialogControls();
        controls.columnsCount = view.GridColumnCount - 1;
        controls.rowsCount = view.GridRowCount - 1;
        controls.depthText = QString::number(view.RowDepth);
    }
    RackLayoutGrid(view);
    TagShowTags(view, run.record, true);
    // Comes after the bottles on purpose: a place marked '_' ends as unavailable even if a record
    // names it.
    RackDisplayRackUnavailableCells(view, view.RackRowsAndCols);
    if (run.emptyHighlighted) {
        RackHighlightEmpty(RackLeftView());
        if (RackRightView().Visible) RackHighlightEmpty(RackRightView());
    }
    // The grid hears of the whole drawing once.
    grid.cells().EndUpdate();
    MainWaitCursorOff();
}

void RackDisplayRackUnavailableCells(TRack &view, const QString &rowsText)
{
    MainWaitCursorOn();
    TRackGrid &grid = RackGridOf(view);
    grid.cells().BeginUpdate();
    const QStringList rows = rowTexts(rowsText);
    // The first row sets the width for all. If it has 6 characters and the next has 4, columns 5
    // and 6 of that row count as places, not as unavailable.
    const int width = rows.isEmpty() ? 0 : int(rows.first().size());
    const quint32 emptyColour = TagRun().emptyHighlighted ? RackHighlightColour() : kRackColourEmpty;
    for (int r = 1; r <= rows.size() && r < view.GridRowCount; ++r) {
        const QString &text = rows.at(r - 1);
        for (int c = 1; c <= width && c < view.GridColumnCount; ++c) {
            if (c <= text.size() && text.at(c - 1) == kRackPlaceNone) {
                view.setCell(c, r, kRackCellUnavailable);
                grid.cells().SetCellColor(c, r, RackUnavailableColour());
            } else if (grid.cells().Cell(c, r).isEmpty()) {
                // Reached only by cells without a glyph, so bottles already drawn keep their state
                // and colour.
                view.setCell(c, r, kRackCellEmpty);
                grid.cells().SetCellColor(c, r, emptyColour);
            }
        }
    }
    grid.cells().EndUpdate();
    MainWaitCursorOff();
}

void RackMarkThisWine(TRack &view)
{
    const TCellar &record = TagRun().record;
    const QStringList names = displaySplitStored(record.CellarData.sRackNameCSV);
    const QStringList columns = displaySplitStored(record.CellarData.sRackColCSV);
    const QStringList rows = displaySplitStored(record.CellarData.sRackRowCSV);
    // A negative quantity counts as no bottles.
    for (int i = 0; i < std::max<int>(record.CellarData.nwQty, 0); ++i) {
        if (!sameRack(names.value(i), view.RackName)) continue;
        const int column = RackLabelToIndex(columns.value(i));
        const int row = RackLabelToIndex(rows.value(i));
        if (column < 1 || row < 1 || column > kRackMaxColumn || row > kRackMaxRow) continue;
        // The grid must reach this place before the glyph is written on the next line, which
        // happens ahead of the growth inside RackSetCellIdAndColor.
        growGrid(view, column + 1, row + 1);
        RackGridOf(view).cells().SetCell(column, row, QStringLiteral("O"));
        RackSetCellIdAndColor(view, column, row, record.wID, kRackColourThisWine, IOCellarWineColour(record));
    }
}

namespace
{

// Empties the places of the wizard record as it came, which it may have left since.
void emptyEntryPlaces(TRack &view, quint32 colour)
{
    const TCellar &entry = TagRun().entry;
    const QStringList names = displaySplitStored(entry.CellarData.sRackNameCSV);
    const QStringList columns = displaySplitStored(entry.CellarData.sRackColCSV);
    const QStringList rows = displaySplitStored(entry.CellarData.sRackRowCSV);
    for (int i = 0; i < std::max<int>(entry.CellarData.nwQty, 0); ++i) {
        if (!sameRack(names.value(i), view.RackName)) continue;
        const int column = RackLabelToIndex(columns.value(i));
        const int row = RackLabelToIndex(rows.value(i));
        RackSetCellIdAndColor(view, column, row, kRackCellEmpty, kRackColourEmpty, 0);
        // RackSetCellIdAndColor has just painted the plain empty colour, so another colour has to
        // be put on afterwards.
        if (colour != kRackColourEmpty && column >= 1 && row >= 1)
            RackGridOf(view).cells().SetCellColor(column, row, colour);
    }
}

// Passes column and row counted from 1. The rows are split into a list of their own first, so take
// may change the view while the walk goes on.
template <typename F> void forEachLinePlace(const TRack &view, F &&take)
{
    const QStringList rows = rowTexts(StrCSVItem(1, view.sRackCSV));
    for (int r = 1; r <= rows.size(); ++r) {
        const QString &text = rows.at(r - 1);
        for (int c = 1; c <= text.size(); ++c)
            take(c, r, text.at(c - 1));
    }
}

} // namespace

void RackResetCells(TRack &view, bool all)
{
    forEachLinePlace(view, [&view, all](int c, int r, QChar place) {
        if (all || place == kRackPlaceFree || place.unicode() == 0)
            RackSetCellIdAndColor(view, c, r, kRackCellEmpty, kRackColourEmpty, 0);
    });
    // The order matters: a bottle that never left its first place is emptied here and drawn again
    // by RackMarkThisWine. The other way round it would vanish from the grid.
    emptyEntryPlaces(view, kRackColourEmpty);
    RackMarkThisWine(view);
}

void RackHighlightEmpty(TRack &view)
{
    const quint32 highlight = RackHighlightColour();
    forEachLinePlace(view, [&view, highlight](int c, int r, QChar place) {
        if (place != kRackPlaceFree && place.unicode() != 0) return;
        // Emptying paints the cell in the plain colour, so the highlight must follow it.
        RackSetCellIdAndColor(view, c, r, kRackCellEmpty, kRackColourEmpty, 0);
        RackGridOf(view).cells().SetCellColor(c, r, highlight);
    });
    emptyEntryPlaces(view, kRackColourEmpty);
    RackMarkThisWine(view);
}

void RackToggleMaturity()
{
    TIniProgram &p = IniProgram();
    // An empty text means off and "Y" means on. The change comes before the redraw, which reads
    // the setting through RackShowsMaturity.
    p.RackShowMaturity = p.RackShowMaturity.isEmpty() ? QStringLiteral("Y") : QString();
    TMainBusyGuard busy(TagRun().dialogBusy);
    RackDisplayRack(RackLeftView(), RackLeftView().RackName, true);
    if (RackRightView().Visible) RackDisplayRack(RackRightView(), RackRightView().RackName, true);
}

void TagShowTags(TRack &view, const TCellar &record, bool all)
{
    TRackDisplayState &s = RackDisplayState();
    const TCellarData &c = record.CellarData;
    const QStringList tags = displaySplitStored(c.sTagCSV);
    const QStringList names = displaySplitStored(c.sRackNameCSV);
    const QStringList columns = displaySplitStored(c.sRackColCSV);
    const QStringList rows = displaySplitStored(c.sRackRowCSV);
    const int stock = c.nwQty;
    TCellar copy = record;
    const QString fullName = IOCellarGetFieldText(QString(), copy, TFieldNumber(166), 0);
    s.caption.clear();
    if (!fullName.isEmpty()) {
        const int added = TagRun().bottlesAdded;
        // The first number is the stock before the change: 12 bottles of which 2 were added read
        // "(10 +2 bottles)", 11 after one was removed read "(12 -1 bottles)", and no change reads
        // "(12 bottles)".
        s.caption = fullName + QStringLiteral(" (") + QString::number(stock - added) + QLatin1Char(' ');
        if (added != 0)
            s.caption += (added > 0 ? QStringLiteral("+") : QString()) + QString::number(added) + QLatin1Char(' ');
        s.caption += QStringLiteral("bottles)");
    }
    platform::TGridBuffer &grid = s.bottleGrid;
    grid.BeginUpdate();
    grid.SetColumnCount(5);
    // Going through 0 rows discards the earlier record's bottles. The new count is at least 2, so
    // a record without stock still shows one blank row under the headings.
    grid.SetRowCount(0);
    grid.SetRowCount(std::max(stock + 1, 2));
    const char *headings[] = {"Tag", "Rack", "Column", "Row"};
    for (int i = 0; i < 4; ++i)
        grid.SetCell(i + 1, 0, QString::fromLatin1(headings[i]));
    for (int i = 0; i < stock; ++i) {
        const QString rack = StrProperCase(names.value(i));
        grid.SetCell(0, i + 1, QString::number(i + 1));
        grid.SetCell(1, i + 1, tags.value(i));
        grid.SetCell(2, i + 1, rack);
        grid.SetCell(3, i + 1, columns.value(i));
        grid.SetCell(4, i + 1, rows.value(i));
        // Without all, only the last bottle is drawn in the rack, while the table still lists
        // every bottle.
        if ((all || i == stock - 1) && sameRack(rack, view.RackName)) {
            const int column = RackLabelToIndex(columns.value(i));
            const int row = RackLabelToIndex(rows.value(i));
            RackSetCellIdAndColor(view, column, row, record.wID, kRackColourThisWine, IOCellarWineColour(record));
        }
    }
    grid.EndUpdate();
}

platform::TGridBuffer &TagBottleGrid()
{
    return RackDisplayState().bottleGrid;
}

QString TagWizardCaption()
{
    return RackDisplayState().caption;
}

void TagSetDelayedCallback(int ticks, std::function<void()> proc)
{
    // There is a single slot: a new call replaces one still waiting and restarts the countdown.
    RackDisplayState().delayed = std::move(proc);
    MainTimerState().TimerTagCallbackCountdown = ticks;
}

void TagRunDelayedCallback()
{
    // Runs a copy, so that the call may itself set a new delayed call without destroying the
    // function being run.
    const std::function<void()> proc = RackDisplayState().delayed;
    if (!proc) return;
    // A failure ends here with a log entry and does not reach the caller.
    try {
        proc();
    } catch (...) {
        LogTrace(QStringLiteral("Rack: the delayed call failed"));
    }
}
