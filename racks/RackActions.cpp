/*
 * Carries out clicks on a rack grid, scrolls the grid to a wine's bottles and finds places that
 * several bottles share. The brush, the pointer position and the record being edited come from the
 * shared tag run, so they must be set before a double-click is passed on. Changing a cell is left
 * to TagCellActionAtPoint, called once for a cell or in a loop for a label. The duplicate check
 * and the removal of its highlight share a flag in the tag run and the button caption kept here,
 * and they change both together.
 */
#include "racks/RackActions.h"

#include "foundation/Confirm.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/DoTagDialog.h"
#include "racks/Rack.h"
#include "racks/RackDisplay.h"
#include "racks/RackView.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace
{

const QString kCheckCaption = QStringLiteral("Check for Duplicate Locations");
const QString kRemoveCaption = QStringLiteral("Remove Highlight");

struct TRackActionsState {
    QString multiplesCaption = kCheckCaption;
};

TRackActionsState &RackActionsState()
{
    static platform::TModuleState<TRackActionsState> state("RackActions");
    return state.get();
}

QString bottleField(int field, int bottle)
{
    TCellar &record = TagRun().record;
    return IOCellarGetFieldText(QString(), record, TFieldNumber(field), bottle);
}

int stock()
{
    return TagRun().record.CellarData.nwQty;
}

bool lastBottleHasLocation()
{
    // Bottles are numbered from 0, so a stock of 3 is judged by bottle 2. The stock is tested
    // first because an empty record has no last bottle to ask about.
    return stock() > 0 && !bottleField(252, stock() - 1).isEmpty();
}

QStringList fileItems(const QString &text)
{
    QStringList items;
    StrListFromCSV(text, items);
    return items;
}

} // namespace

void RackGridDblClick(TRack &view)
{
    if (IOCellarIsReadOnly()) {
        ConfirmMsgText(QStringLiteral("This cellar is read-only.\r\n\r\nReopen the cellar with the correct password "
                                      "to change the cellar contents"));
        return;
    }
    TTagRun &run = TagRun();
    const quint32 brush = run.brush;
    const bool thisWine = brush == kRackColourThisWine;
    TCellar &record = run.record;
    if (thisWine && IOCellarGetFieldText(QString(), record, TFieldNumber(166), 0).isEmpty()) {
        ConfirmMsgText(QStringLiteral("Please select a wine before adding new bottles to the rack"));
        return;
    }
    {
        TMainBusyGuard busy(run.dialogBusy);
        bool keepGoing = true;
        bool lastPlaced = true;
        // If the last bottle already has its place, lastPlaced stays true and goOn never stops the
        // loop; the same holds for other brushes and for a stock of 0. If only the last of 3
        // bottles is unplaced, lastPlaced is false, the cell that takes it makes goOn clear
        // keepGoing, and the remaining cells are left alone.
        if (thisWine && stock() > 0) lastPlaced = lastBottleHasLocation();
        // With bottles unplaced at the start, a fill ends once the last of them has its place.
        auto goOn = [&] {
            if ((keepGoing || lastPlaced) && thisWine && stock() > 0 && lastBottleHasLocation()) keepGoing = false;
            return keepGoing || lastPlaced;
        };
        const TRackGrid &grid = RackGridOf(view);
        const int x = run.pointerX;
        const int y = run.pointerY;
        const int labelHeight = grid.cells().RowHeight(0);
        const int labelWidth = grid.cells().ColWidth(0);
        if (y <= labelHeight) {
            // Each step passes the top edge of one row: with a label row and rows of 20 pixels, y
            // is 20, 40, 60. The pointer's x is kept, so the fill stays in its column.
            for (int j = 1; j < view.GridRowCount; ++j)
                if (goOn())
                    TagCellActionAtPoint(view, x, labelHeight + (j - 1) * grid.cells().DefaultRowHeight(), brush, false,
                                         false, true);
        } else if (x <= labelWidth) {
            for (int i = 1; i < view.GridColumnCount; ++i)
                if (goOn())
                    TagCellActionAtPoint(view, labelWidth + (i - 1) * grid.cells().DefaultColumnWidth(), y, brush,
                                         false, false, true);
        } else {
            TagCellActionAtPoint(view, x, y, brush, false, true, false);
        }
        // Cleared whichever branch ran, so that a bottle being moved does not carry over to the
        // next double-click. The early returns above leave it as it was.
        run.movingBottle = -1;
    }
}

bool RackBottleUnplaced()
{
    const int n = stock();
    if (n <= 0) return true;
    // The three texts are joined so that any one of them counts as a place: a bottle with a rack
    // name but no column or row already gives false.
    return (bottleField(216, n - 1) + bottleField(217, n - 1) + bottleField(218, n - 1)).isEmpty();
}

void RackClickEmptyCell(TRack &view, int column, int row)
{
    if (!view.Active) RackSetActiveView(&view == &RackRightView() ? 1 : 0);
    // RackGridDblClick takes its cell from the run's pointer; column and row serve only the test
    // for an empty cell. The pointer must therefore already stand on that cell.
    if (RackBottleUnplaced() && view.cell(column, row) == kRackCellEmpty) RackGridDblClick(view);
}

void RackScrollToWine(TRack &view, const TCellar &record)
{
    if (!view.Visible) return;
    MainRunAfterDelay(2, TagRequestResize);
    TCellar copy = record;
    const QStringList names = fileItems(IOCellarGetFieldText(QString(), copy, 204_fn, 0));
    const QStringList columns = fileItems(IOCellarGetFieldText(QString(), copy, 205_fn, 0));
    const QStringList rows = fileItems(IOCellarGetFieldText(QString(), copy, 206_fn, 0));
    // 0 means that no bottle has been found yet, which works because places count from 1. Bottles
    // in columns 3 and 7 end as minColumn 3 and maxColumn 7.
    int minColumn = 0, maxColumn = 0, minRow = 0, maxRow = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!StrSameText(platform::Trim(names.at(i)), view.RackName)) continue;
        const int c = RackLabelToIndex(columns.value(int(i)));
        const int r = RackLabelToIndex(rows.value(int(i)));
        if (c < 1 || r < 1) continue;
        minColumn = minColumn == 0 ? c : std::min(minColumn, c);
        minRow = minRow == 0 ? r : std::min(minRow, r);
        maxColumn = std::max(maxColumn, c);
        maxRow = std::max(maxRow, r);
    }
    if (maxColumn == 0) return;
    TRackGrid &grid = RackGridOf(view);
    const platform::TGridBuffer &cells = grid.cells();
    // The extra 1 is the line between cells: a grid 500 wide with labels of 42 and columns of 30
    // shows (500 - 42 - 1) / 31 = 14 whole columns.
    const int visibleColumns = (grid.width - cells.ColWidth(0) - 1) / (cells.ColWidth(1) + 1);
    const int visibleRows = (grid.height - cells.RowHeight(0) - 1) / (cells.RowHeight(1) + 1);
    // With 31 grid rows, 10 of them visible and bottles in rows 25 to 27, TopRow becomes min(25,
    // 21) = 21, so the view ends on the last row. Row 0 holds the labels, hence the lower limit of
    // 1.
    if (visibleRows < maxRow) grid.TopRow = std::max(std::min(minRow, view.GridRowCount - visibleRows), 1);
    if (visibleColumns < maxColumn)
        grid.LeftCol = std::max(std::min(minColumn, view.GridColumnCount - visibleColumns), 1);
}

void RackCheckDuplicateLocations(TRack &view)
{
    const TTagRun &run = TagRun();
    MainWaitCursorOn();
    static constexpr std::array<TFieldNumber, 3> kFields = {204_fn, 205_fn, 206_fn};
    QSet<QString> seen;
    QStringList duplicates;
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
    for (int row = 1; row <= count; ++row) {
        QStringList items;
        // Both branches must give the texts in the order of kFields, since they are taken by
        // position below.
        if (run.record.wID > 0 && row == run.record.wID) {
            TCellar copy = run.record;
            for (TFieldNumber f : kFields)
                items.append(IOCellarGetFieldText(QString(), copy, f, 0));
        } else {
            items = IOCellarRecordLineItems(row, kFields);
        }
        const QStringList names = fileItems(items.at(0));
        const QStringList columns = fileItems(items.at(1));
        const QStringList rows = fileItems(items.at(2));
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (!StrSameText(platform::Trim(names.at(i)), view.RackName)) continue;
            const int c = RackLabelToIndex(columns.value(int(i)));
            const int r = RackLabelToIndex(rows.value(int(i)));
            if (c < 1 || r < 1) continue;
            const QString key = QString::number(c) + QLatin1Char(';') + QString::number(r);
            // The first bottle at a place only enters seen and each later one adds the key: three
            // bottles at column 4, row 2 list "4;2" twice, which merely colours the cell twice.
            if (seen.contains(key))
                duplicates.append(key);
            else
                seen.insert(key);
        }
    }
    platform::TGridBuffer &cells = RackGridOf(view).cells();
    for (const QString &key : duplicates) {
        const int c = key.section(QLatin1Char(';'), 0, 0).toInt();
        const int r = key.section(QLatin1Char(';'), 1, 1).toInt();
        cells.SetCellColor(c, r, RackHighlightColour());
    }
    MainWaitCursorOff();
    if (!duplicates.isEmpty()) {
        RackActionsState().multiplesCaption = kRemoveCaption;
        ConfirmMsgText(QStringLiteral("Highlit locations have more than 1 bottle assigned"));
        TagRun().duplicatesHighlighted = true;
    } else {
        RackRemoveDuplicateHighlight();
        ConfirmMsgText(QStringLiteral("No location in this rack has more than 1 bottle assigned"));
    }
}

void RackRemoveDuplicateHighlight()
{
    TTagRun &run = TagRun();
    if (!run.duplicatesHighlighted) return;
    TRack &left = RackLeftView();
    // The redraw is told to write the displayed rack back before it loads anything, so the cells
    // are reset ahead of it.
    RackResetCells(left, false);
    RackDisplayRack(left, left.RackName, true);
    run.duplicatesHighlighted = false;
    RackActionsState().multiplesCaption = kCheckCaption;
}

QString RackHighlightMultiplesCaption()
{
    return RackActionsState().multiplesCaption;
}
