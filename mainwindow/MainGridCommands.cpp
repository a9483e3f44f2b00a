/*
 * Answers the events of the Cellar and Add-Wine grids, their pop-up menus and the sort commands.
 * MainGridCommandOperations enters the handlers in a table by operation name. A mouse press
 * records the clicked cell in a shared state and leaves the slower display of the wine to a
 * delayed step, which reads the cell back; menu commands and double-clicks use that cell as well.
 * Two busy counters keep work from overlapping: the main window's command counter for displays and
 * deletions, and a separate one for sorts, so a sort can run inside a command.
 */
#include "mainwindow/MainGridCommands.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "foundation/TConfirm.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/MainAddWineClear.h"
#include "mainwindow/MainAddWinePick.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainFileCommands.h"
#include "mainwindow/MainGrid.h"
#include "mainwindow/MainOtherRecordCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainPrintCommands.h"
#include "mainwindow/MainRecordCommands.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/MainWindowServices.h"
#include "platform/ModuleState.h"
#include "platform/widgets/StringGrid.h"
#include "reference/RefWinery.h"
#include "store/IOCellar.h"
#include "store/IOCellarDisplay.h"
#include "store/SortBy.h"
#include "store/Undo.h"
#include "ui_MainForm.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

namespace
{

// Delays between a mouse press and the step that displays the wine, as passed to
// MainRunAfterDelay.
constexpr int kCellarStepTicks = 2;
constexpr int kAddWineStepTicks = 3;
constexpr int kTracedTicks = 20;
constexpr int kMessageCaution = 10;
constexpr int kSmallFontsOption = 25; // each grid's small-fonts switch is in its print-option set
constexpr int kDisplayAllWinesLimit = 30000;

// What one event leaves for a later one. The two clicks hold grid coordinates in which row 0 is
// the heading and data starts at row 1; the delayed steps and the menu commands read them when
// they run, so they act on the latest click.
struct TGridCommandsState {
    int sortBusy = 0;
    TGridClick cellar;
    TGridClick addWine;
    int addWineX = 0;
    int addWineY = 0;
    bool keepAddWineWidthsOnce = false; // "Display All Wines" leaves the next click's widths unsaved
};

TGridCommandsState &GridCommandsState()
{
    static platform::TModuleState<TGridCommandsState> state("MainGridCommands");
    return state.get();
}

// The cell under a point of the grid's viewport; a point above it (negative y) is on the headings, row 0.
TGridClick cellAt(const platform::TStringGrid &grid, int x, int y)
{
    TGridClick at;
    // The heading lies above the viewport, so its points have negative y. With a heading 24 pixels
    // high, y = -10 is on row 0 and y = -30 is outside the grid. Right of the last column columnAt
    // gives -1, and the row is then -1 too.
    if (y < 0) {
        if (y >= -grid.horizontalHeader()->height()) {
            at.column = grid.columnAt(x);
            at.row = at.column >= 0 ? 0 : -1;
        }
        return at;
    }
    grid.CellAt(x, y, at.column, at.row);
    return at;
}

// The sender may be a child of the grid, such as its viewport, so the parents are searched up to
// the nearest grid. Null means that the event came from outside a grid.
platform::TStringGrid *gridOf(QObject *sender)
{
    for (QObject *at = sender; at != nullptr; at = at->parent())
        if (auto *grid = qobject_cast<platform::TStringGrid *>(at)) return grid;
    return nullptr;
}

// The Cellar page's action button saves an edited wine before the grid shows another.
void saveEditedWineFirst()
{
    if (MainState().MainCellarPageState != 2) return;
    TMainEvent event;
    event.command = true;
    event.handler = QStringLiteral("SpeedButtonBroskOrModifyClick");
    DoMainRun(QStringLiteral("DoMainSpeedButtonBroskOrModifyClick"), event);
}

void cellarGridMouseDown(TMainEvent &event)
{
    ConfirmObject().ClearStatus();
    LogTrace(QStringLiteral(">===================== Cellar Mouse Down"));
    platform::TStringGrid *grid = gridOf(event.sender);
    if (grid == nullptr) return;
    TGridCommandsState &s = GridCommandsState();
    // The cell is stored even for a heading or a right click: the double-click sorts by a
    // heading's column, and the pop-up menu acts on the cell under the right click.
    s.cellar = cellAt(*grid, event.x, event.y);
    if (s.cellar.row > 0) {
        // This test has to come before the row is selected below, since afterwards the selection
        // may no longer be empty.
        if (MainMultiSelect().Count() == 0) GridFocusRow(&grid->Buffer(), s.cellar.row);
        MainCellarGridSelectRow(*grid, s.cellar.row, Qt::KeyboardModifiers(event.shift),
                                Qt::MouseButtons(event.button));
    }
    // A right click starts no delayed display. MainPopupCellarMenuPopup shows the clicked wine
    // when the menu opens.
    if (event.button == Qt::LeftButton) MainRunAfterDelay(kCellarStepTicks, MainCellarGridMouseDownStep);
}

void cellarGridKeyUp(TMainEvent &event)
{
    saveEditedWineFirst();
    platform::TStringGrid *grid = gridOf(event.sender);
    if (grid == nullptr) return;
    // The view's index counts data rows from 0 while grid rows count the heading as row 0, hence
    // the + 1: index row 4 is grid row 5. Without a current cell the last clicked row is used. The
    // result is stored as the last click, so menu commands follow the keyboard as well as the
    // mouse.
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() + 1 : GridCommandsState().cellar.row;
    GridCommandsState().cellar.row = row;
    MainCellarDisplayWineFromRow(row, QString());
    if (MainCurrentPageIndex() == kPageCellar) grid->setFocus();
}

void cellarGridDoubleClick()
{
    LogTrace(QStringLiteral("> Doubleclick"));
    saveEditedWineFirst();
    const TGridClick at = GridCommandsState().cellar;
    TGrid *grid = GridCellarGrid();
    // Only a double-click on the heading sorts, and a grid of two rows or fewer has at most one
    // wine below its heading, so there is nothing to order. The cell comes from the mouse press
    // that preceded the double-click.
    if (at.row != 0 || grid == nullptr || grid->RowCount() <= 2) return;
    MainCellarSortByColumn(at.column);
}

void addWineGridMouseDown(TMainEvent &event)
{
    ConfirmObject().ClearStatus();
    platform::TStringGrid *grid = gridOf(event.sender);
    if (grid == nullptr) return;
    TGridCommandsState &s = GridCommandsState();
    const TGridClick at = cellAt(*grid, event.x, event.y);
    // The column is kept for a right click too, because "Autofit This Column Width" needs it. The
    // row changes just for other buttons on a data row, so opening the menu does not move to
    // another wine.
    s.addWine.column = at.column;
    if (event.button == Qt::RightButton) return;
    if (at.row > 0) {
        s.addWine.row = at.row;
        MainRunAfterDelay(kAddWineStepTicks, MainAddWineGridMouseDownStep);
    }
}

void addWineGridKeyUp(TMainEvent &event)
{
    // The row was stored by the grid's select-cell operation or by the last click. The record's
    // barcode goes along here, whereas the mouse step passes an empty string.
    MainAddWineSelectRow(GridCommandsState().addWine.row, MainState().MainAddWinePageRecord.CellarData.sBarcode);
    if (platform::TStringGrid *grid = gridOf(event.sender); grid != nullptr && MainCurrentPageIndex() == kPageAddWine)
        grid->setFocus();
}

void resetCursor()
{
    MainSetCursor(platform::kCursorDefault);
}

// The small-fonts switch of a grid, shown as the check mark of its pop-up item.
void toggleSmallFonts(TPrintOptions &options, QAction *item)
{
    // Any value but 0 counts as on, so the switch always ends as exactly 0 or 1.
    options[kSmallFontsOption] = options[kSmallFontsOption] != 0 ? 0 : 1;
    if (item != nullptr) item->setChecked(options[kSmallFontsOption] != 0);
    MainSetGridTextScale();
}

// Puts the default columns in the settings and in the grid together. The names are taken back to
// plain field names before they are stored, the column count is set before the wines are
// displayed, and the widths are fitted last because they depend on the displayed text. Without a
// grid the settings stay as they were.
void defaultColumns()
{
    TGrid *grid = GridCellarGrid();
    if (grid == nullptr) return;
    QStringList columns;
    StrListFromCSV(InitFieldLists().DefaultCellarColumns, columns);
    InitListPlainFieldNames(columns);
    IniCellar().Columns = columns;
    grid->SetColumnCount(int(columns.size()));
    IOCellarDisplayWines(QString(), BlankWineFilter(), grid, 0, StrListToCSV(columns), kDisplayCellar);
    GridAutosizeColumns(grid);
}

void displayAllAddWines()
{
    // Read and reset by MainAddWineGridMouseDownStep, so just one click leaves the widths unsaved.
    GridCommandsState().keepAddWineWidthsOnce = true;
    MainClearAddWineFields();
    MainDisplayAddWinePageRecord();
    RefClearWineryDetails(QString());
    MainUpdateMenus();
    MainUpdateStatus(QStringLiteral("Please wait..."));
    BgndDisplayRefWines(kDisplayAllWinesLimit);
}

QMenu *cellarPopup()
{
    Ui::TMainForm *c = controls();
    return c != nullptr ? c->MainPopupCellarMenu : nullptr;
}

QAction *cellarPopupItem(const QString &caption)
{
    QMenu *menu = cellarPopup();
    if (menu == nullptr) return nullptr;
    const int at = MainPopupMenuIndexOf(menu, caption);
    return at >= 0 ? menu->actions().at(at) : nullptr;
}

void insertColumn()
{
    TGridClick &clicked = GridCommandsState().cellar;
    const int column = MainCellarInsertColumn(clicked.column);
    // A negative result means that no column was inserted; the remembered column then stays as it
    // was.
    if (column >= 0) clicked.column = column;
}

void deleteColumn()
{
    TGrid *grid = GridCellarGrid();
    TGridClick &clicked = GridCommandsState().cellar;
    if (grid == nullptr) return;
    if (grid->ColumnCount() <= 1) {
        ConfirmMsgText(QStringLiteral("Sorry, you cannot delete any more columns"));
        return;
    }
    // The remembered column can lie outside the grid: no column was hit, or an earlier deletion
    // took the last one. With 5 columns, 0 to 4 are accepted.
    if (clicked.column < 0 || clicked.column >= grid->ColumnCount()) return;
    clicked.column = MainCellarDeleteColumn(grid->Cell(clicked.column, 0), clicked.column);
}

// The field of the clicked column changes: a new column goes in before it, then the old one goes.
void changeColumn()
{
    TGridClick &clicked = GridCommandsState().cellar;
    const int column = MainCellarInsertColumn(clicked.column);
    if (column < 0) return;
    // The new column took the old one's place and pushed it right: inserted at 2, the old column
    // is now 3, and that is the one deleteColumn must remove. Inserting first means that a
    // cancelled choice leaves the grid unchanged, and that the field of a grid's single column can
    // be changed although the last column cannot be deleted.
    clicked.column = column + 1;
    deleteColumn();
}

void printSelectedTags()
{
    if (MainMultiSelect().Count() == 0) return;
    // With the report dialog available the selected tags are offered there; otherwise they are
    // printed directly.
    if (MainFileNeighbours().DoPrintReportDialog)
        MainPrintReportDialog(kReportSelectedTags);
    else
        MainPrintSelectedTags();
}

} // namespace

// Handed out by reference so that a guard elsewhere can take the same counter the sorts here use;
// a copy would not block them.
int &MainSortBusy()
{
    return GridCommandsState().sortBusy;
}

TGridClick MainCellarGridLastClick()
{
    return GridCommandsState().cellar;
}

TGridClick MainAddWineGridLastClick()
{
    return GridCommandsState().addWine;
}

// The delayed half of a left press on the Cellar grid. The user is asked about unsaved changes
// first, and a refusal leaves the shown wine and the rest of the step untouched. The row is read
// from the shared state now, not when the press happened.
void MainCellarGridMouseDownStep()
{
    if (!MainConfirmSaveCellarChanges(QStringLiteral("Display another wine"))) return;
    LogTrace(QStringLiteral(">===================== Cellar Mouse Down"));
    {
        TMainBusyGuard busy(MainState().MainCommandCounter);
        if (busy.entered()) {
            MainTimerState().TimerTraceTicks = kTracedTicks;
            MainCellarDisplayWineFromRow(GridCommandsState().cellar.row, QString());
        }
    }
    {
        // The first guard has ended with its block, so the status line is updated under a guard of
        // its own. Nested inside the first one, it would find the counter taken.
        TMainBusyGuard busy(MainState().MainCommandCounter);
        if (busy.entered()) MainUpdateStatus(QString());
    }
    MainTimerState().TimerTraceTicks = 0;
    LogTrace(QStringLiteral("<===================== Cellar Mouse Down"));
    WaitCursorReset();
}

// The delayed half of a press on the Add-Wine grid. The order matters: the reference country is
// selected first, then the row's wine is taken over, then today's date goes in as the purchase
// date. While another command is running just the winemaker notes are cleared and the window and
// cursor refreshed.
void MainAddWineGridMouseDownStep()
{
    LogTrace(QStringLiteral(">  Addwine Timer Mouse Down"));
    if (MainForm() != nullptr) MainForm()->update();
    TCellar &record = MainState().MainAddWinePageRecord;
    record.CellarData.sUserWinemakerNotes.clear();
    TGridCommandsState &s = GridCommandsState();
    {
        TMainBusyGuard busy(MainState().MainCommandCounter);
        if (busy.entered()) {
            TGrid *grid = GridAddWineGrid();
            // The column is found by its heading because the user can arrange the columns. It is
            // -1 when the country is not displayed or there is no grid, and the country is then
            // left alone.
            const int countryColumn = grid != nullptr ? GridColumnOfText(grid, 0, QStringLiteral("Country")) : -1;
            if (countryColumn >= 0) {
                MainWaitCursorOn();
                const QString country = grid->Cell(countryColumn, s.addWine.row);
                if (!country.isEmpty()) InitRefSelectCountry(country);
                // The record takes the country now selected, not the cell's text, so an empty cell
                // gives it the country that was already in force.
                record.CellarData.sCountry = IniReference().Country;
            }
            LogTrace(QStringLiteral("   Addwine Timer Mouse Down 1"));
            MainAddWineSelectRow(s.addWine.row, QString());
            LogTrace(QStringLiteral("   Addwine Timer Mouse Down 2"));
            // Set after the row is selected, so that today's date stands whatever the selection
            // put into the record.
            MainState().MainAddWinePageRecord.CellarData.sPurchased = StrDate(platform::Today());
            LogTrace(QStringLiteral("   Addwine Timer Mouse Down 3"));
            MainRunAfterDelay(2, MainCancelTimerDisplay);
            if (!s.keepAddWineWidthsOnce) GridSaveAllColWidths(GridAddWineGrid());
            // Reset inside the guarded block: a step turned away by the guard leaves the flag for
            // the next one.
            s.keepAddWineWidthsOnce = false;
            LogTrace(QStringLiteral("   Addwine Timer Mouse Down 4"));
            WaitCursorReset();
        }
    }
    LogTrace(QStringLiteral("   Addwine Timer Mouse Down 5"));
    resetCursor();
    LogTrace(QStringLiteral("<  Addwine Timer Mouse Down"));
}

// Sorts by the field displayed in the given column. The display columns are first set from the
// stored list, or from the defaults when that list is empty. A sort already under way is met with
// a message, not queued.
void MainCellarSortByColumn(int column)
{
    TMainBusyGuard busy(MainSortBusy());
    if (!busy.entered()) {
        ConfirmMsg(kMessageCannotSort, QString());
        return;
    }
    IOCellarSetDisplayColumns(GridCellarGrid(), IniCellar().Columns.isEmpty() ? InitFieldLists().DefaultCellarColumns
                                                                              : StrListToCSV(IniCellar().Columns));
    MainCellarSort(column);
}

// Takes a field number instead of a column position, so the display columns need not be set first.
void MainCellarSortByField(int field)
{
    TMainBusyGuard busy(MainSortBusy());
    if (!busy.entered()) {
        ConfirmMsg(kMessageCannotSort, QString());
        return;
    }
    MainCellarSortByFieldId(TFieldNumber(field));
}

void MainMultipleFieldSort()
{
    if (MainRefuseIfSampleCellarPending()) return;
    TMainBusyGuard busy(MainSortBusy());
    if (!busy.entered()) {
        ConfirmMsg(kMessageCannotSort, QString());
        return;
    }
    // While a save holds the store the sort cannot run now; it is left for the next blanking of the page.
    const bool storeBusy = IOCellarIsSavingOrSorting();
    // The first item of SortBy is the apply mode and is replaced by "Y", while the sort fields
    // behind it are kept: {"N", "A", "B"} is left pending as {"Y", "A", "B"}. Whether the store
    // was busy is noted before the dialog opens, so a save that ends meanwhile does not lose the
    // sort.
    if (SortByRunDialog(QString(), IniProgram().SortBy) && storeBusy)
        SortPendingState() = {true, QStringList{QStringLiteral("Y")} + IniProgram().SortBy.mid(1)};
}

// Repeats the n-th remembered sort, or opens the sort dialog when none is remembered. Whatever the
// outcome, including a refusal because a sort is running, the Cellar page is then selected and
// cleared.
void MainReSort(int n)
{
    if (MainRefuseIfSampleCellarPending()) return;
    if (IniProgram().ReSortBy.isEmpty()) {
        MainMultipleFieldSort();
    } else {
        // Taken in this branch alone, since MainMultipleFieldSort takes the same guard itself and
        // would be refused if it were already held here.
        TMainBusyGuard busy(MainSortBusy());
        if (busy.entered()) {
            const QString entry = IniProgram().ReSortBy.value(n);
            QStringList list;
            StrListFromCSV(entry, list);
            // An entry kept from a "Now" sort has no apply mode; chosen from the menu it always sorts.
            Sort(QStringLiteral("Y"), list);
        } else {
            ConfirmMsg(kMessageCannotSort, QString());
        }
    }
    if (Ui::TMainForm *c = controls()) MainSelectPage(c->TabSheetCellar, false);
    MainClearCellarPage();
}

// Deletes the selected wines after the password and a confirmation, then moves to a row near the
// first deleted one. The wait cursor is switched on after the early returns, so each path that
// switches it on also reaches the line that switches it off.
void MainDeleteSelectedRecords()
{
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    if (!MainRecordDeletionPasswordGiven()) return;
    Ui::TMainForm *c = controls();
    platform::TStringGrid *view = c != nullptr ? c->StringGridCellarWines : nullptr;
    const int top = view != nullptr ? view->verticalScrollBar()->value() : 0;
    TMultiSelect &selection = MainMultiSelect();
    MainWaitCursorOn();
    if (selection.Count() > 0 &&
        ConfirmOK(kMessageCaution, QStringLiteral("CAUTION: Deleted records and their history cannot be recovered!"))) {
        // Noted before the deletion, because the selection is cleared further down.
        int row = selection.FirstSelectedRow();
        // Deleting from the last record up keeps the records still to delete in their rows.
        QList<int> records;
        // All rows are turned into record numbers before the first deletion, while the grid still
        // matches the store. Rows without a record are left out.
        for (const QString &text : selection.SelectedRows())
            if (const int record = MainCellarRowRecord(text.toInt()); record > 0) records.append(record);
        std::sort(records.begin(), records.end());
        // Records 3, 7 and 5 are sorted to 3, 5, 7 and deleted as 7, 5, 3. The second argument is
        // true for the final call alone.
        for (qsizetype i = records.size() - 1; i >= 0; --i)
            MainDeleteRecord(records.at(i), i == 0);
        UndoClear();
        IOCellarFlushPendingRecord();
        MainState().MainCellarPageState = 0;
        // The selection holds row numbers, and after the deletion these stand for other wines.
        if (view != nullptr) MainCellarGridClearSelection(view);
        TGrid *grid = GridCellarGrid();
        const int last = grid != nullptr ? GridDataRowCount(grid) : 0;
        // With 10 wines and rows 9 and 10 deleted, the first selected row was 9 but just 8 remain,
        // so row 8 is taken.
        if (row > last) row = last;
        if (view != nullptr) view->verticalScrollBar()->setValue(top);
        if (row > 1 && view != nullptr) {
            view->setFocus();
            MainCellarGridSelectRow(*view, row, Qt::NoModifier, Qt::LeftButton);
            MainCellarDisplayWineFromRow(row, QString());
            MainCancelTimerDisplay();
        }
    }
    MainState().MainCellarPageState = 0;
    MainUpdateMenus();
    IOCellarFlushPendingRecord();
    MainWaitCursorOff();
}

// Prepares the Cellar pop-up menu each time it opens. The clicked wine is displayed first, because
// a right click has merely recorded its cell. Then the items that act on one wine or one column
// are hidden when two or more rows are selected; an empty selection counts as single.
void MainPopupCellarMenuPopup()
{
    QMenu *menu = cellarPopup();
    if (menu == nullptr) return;
    if (QAction *small = cellarPopupItem(QStringLiteral("Small Fonts")))
        small->setChecked(IniCellar().PrintOptions[kSmallFontsOption] != 0);
    {
        TMainBusyGuard busy(MainState().MainCommandCounter);
        if (busy.entered()) MainCellarDisplayWineFromRow(GridCommandsState().cellar.row, QString());
    }
    const bool single = MainMultiSelect().Count() < 2;
    // A "+" item shows or hides the separator after it too.
    const QStringList singleOnly = {QStringLiteral("Sort Cellar by This Column"),
                                    QStringLiteral("Sort Cellar by ...+"),
                                    QStringLiteral("Small Fonts"),
                                    QStringLiteral("Autofit This Column Width"),
                                    QStringLiteral("Autofit All Column Widths+"),
                                    QStringLiteral("Insert a Column ..."),
                                    QStringLiteral("Change This Column"),
                                    QStringLiteral("Remove This Column"),
                                    QStringLiteral("Display Default Columns+"),
                                    QStringLiteral("Move 1 Bottle to Cellar ..."),
                                    QStringLiteral("Brosk a Bottle"),
                                    QStringLiteral("Tags and Racks"),
                                    QStringLiteral("Copy All Bottles in This Record to Cellar ..."),
                                    QStringLiteral("Move All Bottles in This Record to Cellar ..."),
                                    QStringLiteral("Move This Record to Cellar ...+")};
    // One copy of the action list serves the whole loop. Hiding an item does not remove it, so the
    // positions found by caption stay valid.
    const QList<QAction *> actions = menu->actions();
    // The caption is copied, not referenced, because the "+" mark is cut off before the search.
    for (QString caption : singleOnly) {
        const bool withSeparator = caption.endsWith(QLatin1Char('+'));
        if (withSeparator) caption.chop(1);
        const int at = MainPopupMenuIndexOf(menu, caption);
        if (at < 0) continue;
        actions.at(at)->setVisible(single);
        // The next item is touched just when it is a separator, so a "+" on the last item or
        // before an ordinary one has no further effect.
        if (withSeparator && at + 1 < actions.size() && actions.at(at + 1)->isSeparator())
            actions.at(at + 1)->setVisible(single);
    }
    if (Ui::TMainForm *c = controls()) {
        c->MenuCellarDeleteRecord->setText(single ? QStringLiteral("Delete This Record")
                                                  : QStringLiteral("Delete Selected Records"));
        c->MenuPrintBottleTags->setVisible(true);
    }
}

// Enters the operations of both grids in the table. An entry under a name already present is
// replaced. Handlers that need nothing from the event are wrapped in lambdas to fit the common
// signature.
void MainGridCommandOperations(TMainOperationTable &table)
{
    auto add = [&table](const QString &operation, TMainOperation run) { table[operation] = std::move(run); };

    // The Cellar grid.
    add(QStringLiteral("DoMainStringGridCellarWinesMouseDown"), cellarGridMouseDown);
    add(QStringLiteral("DoMainStringGridCellarWinesKeyUp"), cellarGridKeyUp);
    add(QStringLiteral("DoMainxxxStringGridCellarWinesDblClick"), [](TMainEvent &) { cellarGridDoubleClick(); });
    add(QStringLiteral("DoMainStringGridCellarWinesColumnSized"),
        [](TMainEvent &) { GridSaveAllColWidths(GridCellarGrid()); });

    // The Add-Wine grid.
    add(QStringLiteral("DoMainStringGridAddWineWinesMouseDown"), addWineGridMouseDown);
    add(QStringLiteral("DoMainStringGridAddWineWinesSelectCell"), [](TMainEvent &event) {
        // Remembered for the key-up operation, which selects the row stored here.
        GridCommandsState().addWine.row = event.arg;
        MainAddWineSelectRow(event.arg, QString());
    });
    add(QStringLiteral("DoMainStringGridAddWineWinesKeyUp"), addWineGridKeyUp);
    add(QStringLiteral("DoMainStringGridAddWineWinesMouseMove"), [](TMainEvent &event) {
        GridCommandsState().addWineX = event.x;
        GridCommandsState().addWineY = event.y;
        resetCursor();
    });
    add(QStringLiteral("DoMainStringGridAddWineWinesColumnSized"), [](TMainEvent &event) {
        // Stores the width of the one resized column, unlike the Cellar grid, which saves all its
        // widths on each resize. A sender outside a grid is ignored.
        if (gridOf(event.sender) != nullptr) GridRememberColWidth(GridAddWineGrid(), event.column, event.width);
    });

    // The Cellar grid's pop-up menu.
    add(QStringLiteral("DoMainMainPopupCellarMenuPopup"), [](TMainEvent &) { MainPopupCellarMenuPopup(); });
    add(QStringLiteral("DoMainMenuCellarSortClick"), [](TMainEvent &) {
        // This guard holds the command counter and MainCellarSortByColumn takes the sort counter,
        // so the two do not block each other.
        TMainBusyGuard busy(MainState().MainCommandCounter);
        if (!busy.entered()) return;
        MainWaitCursorOn();
        MainCellarSortByColumn(GridCommandsState().cellar.column);
        MainWaitCursorOff();
    });
    add(QStringLiteral("DoMainMenuCellarSortbyClick"),
        [](TMainEvent &) { SortByRunDialog(QString(), IniProgram().SortBy); });
    add(QStringLiteral("DoMainMenuCellarAutofitcolumnwidthClick"),
        [](TMainEvent &) { GridAutofitColumn(GridCommandsState().cellar.column, GridCellarGrid()); });
    add(QStringLiteral("DoMainMenuCellarAutofitallcolumnwidthsClick"),
        [](TMainEvent &) { GridAutosizeColumns(GridCellarGrid()); });
    add(QStringLiteral("DoMainMenuCellarSmallFontsClick"), [](TMainEvent &) {
        toggleSmallFonts(IniCellar().PrintOptions, cellarPopupItem(QStringLiteral("Small Fonts")));
        // After the switch the page is cleared by running the clear-all operation through the same
        // route as its button.
        TMainEvent clear;
        clear.handler = QStringLiteral("SpeedButtonClearAllClick");
        DoMainRun(QStringLiteral("DoMainSpeedButtonClearAllClick"), clear);
    });
    add(QStringLiteral("DoMainMenuCellarDefaultColumnsClick"), [](TMainEvent &) { defaultColumns(); });
    add(QStringLiteral("DoMainMenuCellarDeleteRecordClick"), [](TMainEvent &) { MainDeleteSelectedRecords(); });
    add(QStringLiteral("DoMainMenuCellarInsertColumnClick"), [](TMainEvent &) { insertColumn(); });
    add(QStringLiteral("DoMainMenuCellarChangeColumnClick"), [](TMainEvent &) { changeColumn(); });
    add(QStringLiteral("DoMainMenuCellarDeleteColumnClick"), [](TMainEvent &) { deleteColumn(); });
    add(QStringLiteral("DoMainMenuPrintBottleTagsClick"), [](TMainEvent &) { printSelectedTags(); });

    // The Add-Wine grid's pop-up menu.
    add(QStringLiteral("DoMainMainAddwineSmallFontsClick"), [](TMainEvent &) {
        Ui::TMainForm *c = controls();
        if (c == nullptr || c->MainPopupAddwineMenu->actions().isEmpty()) return;
        toggleSmallFonts(IniReference().PrintOptions, c->MainAddwineSmallFonts);
    });
    add(QStringLiteral("DoMainMainAddwineAutofitThisColumnWidthClick"),
        [](TMainEvent &) { GridAutofitColumn(GridCommandsState().addWine.column, GridAddWineGrid()); });
    add(QStringLiteral("DoMainMainAddwineAutofitAllColumnWidthsClick"),
        [](TMainEvent &) { GridAutosizeColumns(GridAddWineGrid()); });
    add(QStringLiteral("DoMainMainAddwineDisplayAllWinesClick"), [](TMainEvent &) { displayAllAddWines(); });

    // The sort commands of the Cellar menu: each item carries its field number.
    for (const char *handler :
         {"Winery1Click", "MenuLabel1Click", "Variety1Click", "Region1Click", "Vintage1Click", "PeakYear1Click",
          "ValueGuide1Click", "WineMerit1Click", "WineType1Click", "BottlePrice1Click", "Purchased1Click",
          "TotalBottles1Click", "Location1Click", "BottleSize1Click", "MenuUserField3Click", "TagClick"})
        add(QStringLiteral("DoMain") + QString::fromLatin1(handler),
            [](TMainEvent &event) { MainCellarSortByField(event.arg); });
    // Two menu handlers share one command.
    for (const char *handler : {"DoMainMenuSortByMultipleClick", "DoMainMultipleFieldSortClick"})
        add(QString::fromLatin1(handler), [](TMainEvent &) { MainMultipleFieldSort(); });
    // The argument is the position in the list of remembered sorts. A position beyond its end
    // yields an empty entry in MainReSort.
    add(QStringLiteral("DoMainReSortMenuClick"), [](TMainEvent &event) { MainReSort(event.arg); });
    add(QStringLiteral("DoMainMenuClearResortListClick"), [](TMainEvent &) {
        // The list is emptied before the menu is updated, so the menu no longer offers the old
        // sorts.
        IniProgram().ReSortBy.clear();
        IniProgram().ReSortAddToList = QStringLiteral("Y");
        MainUpdateReSortMenu();
    });
}
