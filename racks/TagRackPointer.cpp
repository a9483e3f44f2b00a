/*
 * Turns presses, moves and releases over the rack grids into changes of the shared TagRun() state
 * and into the hints that TagHints() holds for display. A press stores the pointer position and
 * chooses the cell, a move first acts on the stored position and then replaces it, and a release
 * hands the views to RackMoveBottleOnMouseUp and ends the drag. TagSelectCellWine takes its
 * position from TagRun(), not from arguments, so callers store it beforehand. Hint texts start in
 * TagCellHintText; the bottom line changes at once, the pop-up through a delayed call that reads
 * the pending fields.
 */
#include "racks/TagRackPointer.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/Rack.h"
#include "racks/RackActions.h"
#include "racks/RackDisplay.h"
#include "racks/RackEditing.h"
#include "racks/RackView.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"

#include <algorithm>

namespace
{

// Upper limit in pixels for the strip along a grid's edge that scrolls it during a drag.
constexpr int kMaxScrollMargin = 20;

struct TTagPointerState {
    TTagHints hints;
};

TTagPointerState &TagPointerState()
{
    static platform::TModuleState<TTagPointerState> state("TagRackPointer");
    return state.get();
}

// The bottle number counts from 0, so valid ones run to nwQty - 1. The numbers used here are 166
// for the wine's name, 215 for the tag, 216 for the rack, 217 for the column and 218 for the row.
QString field(TCellar &record, int number, int bottle)
{
    return IOCellarGetFieldText(QString(), record, TFieldNumber(number), bottle);
}

// The lists are compared as plain text, so one label written in two styles counts as a change.
// Both records therefore go through restyleLabels first.
bool bottleListsDiffer(const TCellar &a, const TCellar &b)
{
    const TCellarData &x = a.CellarData;
    const TCellarData &y = b.CellarData;
    return x.nwQty != y.nwQty || x.sTagCSV != y.sTagCSV || x.sRackColCSV != y.sRackColCSV ||
           x.sRackRowCSV != y.sRackRowCSV || x.sRackNameCSV != y.sRackNameCSV;
}

// The column and row labels of every bottle read and written back, so that they take the rack's style.
void restyleLabels(TCellar &record)
{
    for (int i = 0; i < record.CellarData.nwQty; ++i)
        for (int number : {217, 218})
            IOCellarSetFieldText(QString(), record, TFieldNumber(number), i, field(record, number, i));
}

// Replaces the record being worked on by another wine. run.record holds the edited state and
// run.entry the state at loading; the difference between them decides whether the user is asked to
// save.
void switchToWine(TRack &view, int id)
{
    TTagRun &run = TagRun();
    if (run.mode == kTagModeCellarPage) {
        restyleLabels(run.record);
        restyleLabels(run.entry);
        if (bottleListsDiffer(run.record, run.entry)) {
            // This also ends a running drag, so no bottle is still taken up while the question is
            // open.
            TagHidePopups();
            const bool save = ConfirmOK(49, QStringLiteral("Press OK to save the modified Tags and Rack Locations\r\n"
                                                           "Press CANCEL to discard your changes to the Tags and "
                                                           "Rack Locations"));
            if (save && TagWizardDialog().ShowCellarPageRecord)
                TagWizardDialog().ShowCellarPageRecord(run.record, true);
        }
    }
    // From here the old record is overwritten, which is why the question about saving has to come
    // before it.
    run.recordId = id;
    run.bottlesAdded = 0;
    IOCellarReadRecord(QString(), run.record, id);
    run.entry = run.record;
    RackTrimBottleLists(QString(), run.entry);
    RackDisplayRack(RackLeftView(), RackLeftView().RackName, true);
    if (RackRightView().Visible) RackDisplayRack(RackRightView(), RackRightView().RackName, true);
    if (TagWizardDialog().ShowCellarPageRecord) TagWizardDialog().ShowCellarPageRecord(run.record, false);
    Q_UNUSED(view);
}

} // namespace

TTagHints &TagHints()
{
    return TagPointerState().hints;
}

// The position is stored before anything else because TagSelectCellWine works from it.
void RackGridMouseDown(TRack &view, Qt::MouseButtons buttons, int x, int y)
{
    TTagRun &run = TagRun();
    if (run.mode == kTagModeTagsOnly) return;
    run.pointerX = x;
    run.pointerY = y;
    const TRackGrid &grid = RackGridOf(view);
    const int column = RackColAt(x, grid);
    const int row = RackRowAt(y, grid);
    // Read before the cell is chosen, since choosing may change the cell. The switches between
    // empty and unavailable below go by what the place held at the press.
    const int id = view.cell(column, row);
    if (run.makeUnavailable || run.makeEmpty || run.brush == RackUnavailableColour()) view.Modified = true;
    if (buttons & Qt::LeftButton) {
        TCellar &record = run.record;
        // Looks for a bottle of the current record in this very place. Stored labels are turned
        // into indexes before the comparison, so the label style does not matter. If several
        // bottles claim the place, the last one is taken.
        for (int i = 0; i < record.CellarData.nwQty; ++i)
            if (StrSameText(platform::Trim(field(record, 216, i)), view.RackName) &&
                RackLabelToIndex(field(record, 217, i)) == column && RackLabelToIndex(field(record, 218, i)) == row) {
                run.movingBottle = i;
                LogTrace(QStringLiteral("Rack: Move Bottle ") + QString::number(i));
            }
        // A dragState of 0 or more means a drag is on, -1 that there is none. Places without a
        // wine have negative ids.
        if (id < 0) run.dragState = 0;
        TagSelectCellWine(view);
        // Places holding a bottle are never switched here.
        constexpr quint32 kBlackGlyph = 0xFF000000u;
        if (run.makeEmpty && id == kRackCellUnavailable)
            RackSetCellIdAndColor(view, column, row, kRackCellEmpty, kRackColourEmpty, kBlackGlyph);
        else if (run.makeUnavailable && id == kRackCellEmpty)
            RackSetCellIdAndColor(view, column, row, kRackCellUnavailable, RackUnavailableColour(), kBlackGlyph);
    } else if (buttons & Qt::RightButton) {
        // TagCellHintText has already passed on the name without the tag; the two calls below
        // replace it with the full hint, for example "Rioja : Tag 12" instead of "Rioja".
        const QString hint = TagCellHintText(view, x, y);
        if (!hint.isEmpty()) {
            TagPopupWineNameLater(view, x, y, hint);
            TagShowWineNameAtBottom(view, x, y, hint);
            if (IniProgram().RackShowWineNames != QLatin1String("N")) ConfirmMsgText(hint);
        }
    }
}

void TagRackMouseMove(TRack &view, Qt::MouseButtons buttons, int x, int y)
{
    TTagRun &run = TagRun();
    TTagHints &hints = TagHints();
    TRackGrid &grid = RackGridOf(view);
    const int column = RackColAt(x, grid);
    const int row = RackRowAt(y, grid);
    if (!(buttons & Qt::LeftButton)) hints.handCursor = false;
    if ((buttons & Qt::LeftButton) && run.dragState >= 0) {
        // Dragging goes on placing bottles as long as the last one, number n - 1, has neither
        // column nor row. The place now under the pointer must be empty too.
        const int n = run.record.CellarData.nwQty;
        // The cell acted on is the one under the previous position: the pointer has just left it.
        if (view.cell(column, row) == kRackCellEmpty && n > 0 && field(run.record, 217, n - 1).isEmpty() &&
            field(run.record, 218, n - 1).isEmpty()) {
            TagSelectCellWine(view);
            run.dragState = 0;
        }
    }
    // Stored only after the drag step above, which still needs the previous position.
    run.pointerX = x;
    run.pointerY = y;
    run.pointerCrossedViews = false;
    // A drag can leave one view for the other while its events still come from the first, so x is
    // converted to the other grid's coordinates. With a left width of 390 and right.left at 400, x
    // = 450 from the left view becomes 50 in the right one, and x = -100 from the right view
    // becomes 300 in the left one.
    if (RackRoom().twoViews) {
        const TRackGrid &left = RackGridOf(RackLeftView());
        const TRackGrid &right = RackGridOf(RackRightView());
        if (&view == &RackLeftView() && x > left.width) {
            run.pointerX = x - right.left;
            run.pointerCrossedViews = true;
        } else if (&view == &RackRightView() && x < 0 && -x <= left.width) {
            run.pointerX = right.left + x;
            run.pointerCrossedViews = true;
        }
    }
    // Called for its effect on the hints; the returned text is not needed.
    TagCellHintText(view, x, y);

    const platform::TGridBuffer &cells = grid.cells();
    if (run.mode != kTagModeTagsOnly && (buttons & (Qt::LeftButton | Qt::RightButton))) {
        // A quarter of a column, but no more than the limit: a width of 48 gives 12, a width of
        // 100 gives 20 instead of 25.
        const int marginX = std::min(cells.DefaultColumnWidth() / 4, kMaxScrollMargin);
        const int marginY = std::min(cells.DefaultRowHeight() / 4, kMaxScrollMargin);
        const bool leftOfTwo = RackRoom().twoViews && &view == &RackLeftView();
        // Whole columns that fit beside the label column: (430 - 30) / 40 gives 10. The lower
        // bound of 1 keeps a zero width from dividing by zero.
        const int visibleColumns = (grid.width - cells.ColWidth(0)) / std::max(cells.DefaultColumnWidth(), 1);
        const int visibleRows = (grid.height - cells.RowHeight(0)) / std::max(cells.DefaultRowHeight(), 1);
        // Scrolls by one column per move event. The left view alone scrolls back, and with two
        // views the right one alone scrolls on, because the left view's right edge is where a drag
        // crosses over. With 10 columns in sight out of 30, LeftCol stops at 20. TRackGridView
        // compares LeftCol and TopRow before and after the call to move its scroll bars.
        if (x <= cells.ColWidth(0) && &view == &RackLeftView() && grid.LeftCol > 1)
            --grid.LeftCol;
        else if (x >= grid.width - marginX && !leftOfTwo && grid.LeftCol + visibleColumns < view.GridColumnCount)
            ++grid.LeftCol;
        if (y <= cells.RowHeight(0) && grid.TopRow > 1)
            --grid.TopRow;
        else if (y >= grid.height - marginY && grid.TopRow + visibleRows < view.GridRowCount)
            ++grid.TopRow;
    }
    hints.handCursor = x > cells.ColWidth(0) && y > cells.RowHeight(0);
}

void TagRackMouseUp(TRack &view)
{
    TTagRun &run = TagRun();
    TRack &other = &view == &RackLeftView() ? RackRightView() : RackLeftView();
    // The drag fields are reset after this call, which receives the views but no bottle number.
    RackMoveBottleOnMouseUp(view, run.pointerCrossedViews ? other : view);
    run.dragState = -1;
    run.movingBottle = -1;
}

// Acts on the cell under the stored pointer position: an empty place is clicked, a place of
// another wine may load that wine, and one of the current wine is left alone.
void TagSelectCellWine(TRack &view)
{
    TTagRun &run = TagRun();
    if (run.mode == kTagModeTagsOnly) return;
    MainBusyEnter(run.dialogBusy);
    TRackGrid &grid = RackGridOf(view);
    const int column = RackColAt(run.pointerX, grid);
    const int row = RackRowAt(run.pointerY, grid);
    const int id = view.cell(column, row);
    if (id == kRackCellEmpty) {
        // The busy state is lifted around the click and taken again, so that the leave at the end
        // still has its matching enter.
        MainBusyLeave(run.dialogBusy);
        RackClickEmptyCell(view, column, row);
        MainBusyEnter(run.dialogBusy);
    } else if (id > 0 && id != run.record.wID) {
        // switchToWine draws the racks again; the scroll position is kept here and put back so the
        // clicked place stays where it was.
        const int topRow = grid.TopRow;
        const int leftCol = grid.LeftCol;
        if (run.mode == kTagModeTakeOut)
            ConfirmMsgText(QStringLiteral("Please complete brosking this wine before selecting another one"));
        else if (run.mode == kTagModeAddOrModify)
            ConfirmMsgText(QStringLiteral("Please complete adding this wine before selecting another one"));
        else if (run.mode == kTagModeCellarPage)
            switchToWine(view, id);
        grid.TopRow = topRow;
        grid.LeftCol = leftCol;
    }
    MainWaitCursorOff();
    MainBusyLeave(run.dialogBusy);
}

QString TagCellHintText(TRack &view, int x, int y)
{
    TTagHints &hints = TagHints();
    const TRackGrid &grid = RackGridOf(view);
    const int column = RackColAt(x, grid);
    const int row = RackRowAt(y, grid);
    // The label row and column hold no wine; the pointer maps them to the first place in sight.
    if (column <= 0 || row <= 0 || x <= grid.cells().ColWidth(0) || y <= grid.cells().RowHeight(0)) {
        // The pop-up and the bottom line keep their contents here; just the column and row label
        // is cleared.
        hints.columnRow.clear();
        return QString();
    }
    // Outside the rack's limits the cell is not read, and 0 stands for no wine.
    const int id = column <= kRackMaxColumn - 1 && row < kRackMaxRow ? view.cell(column, row) : 0;
    TTagRun &run = TagRun();
    TCellar record = BlankCellarRecord();
    QString name;
    if (id > 0) {
        IOCellarReadRecord(QString(), record, id);
        name = field(record, 166, 0);
    }
    // A place coloured as the current wine takes its name from the record in hand when reading by
    // id gave none.
    if (name.isEmpty() && RackCellColour(view, column, row) == kRackColourThisWine) {
        record = run.record;
        name = field(record, 166, 0);
    }
    QString tag;
    int bottle = -1;
    if (!name.isEmpty()) {
        for (int i = 0; i < record.CellarData.nwQty; ++i)
            if (StrSameText(platform::Trim(field(record, 216, i)), view.RackName) &&
                RackLabelToIndex(field(record, 217, i)) == column && RackLabelToIndex(field(record, 218, i)) == row) {
                tag = field(record, 215, i);
                bottle = i;
            }
    }
    // The user's chosen field is added for the bottle found, as in "Rioja[1998]". A negative field
    // number means the name is unknown, and nothing is added.
    const QString custom = IniProgram().RackCustomMouseover;
    if (!custom.isEmpty() && bottle >= 0) {
        const TFieldNumber f = InitFieldIndexOfName(InitFieldPlainUserName(custom));
        if (FieldNumberValue(f) >= 0) {
            const QString value = IOCellarGetFieldText(QString(), record, f, bottle);
            if (!value.isEmpty()) name += QLatin1Char('[') + value + QLatin1Char(']');
        }
    }
    // Both displays get the name before the tag is added. Tags differ from bottle to bottle, so
    // with them the pop-up would count each bottle as a new wine.
    if (IniProgram().RackShowWineNames != QLatin1String("N")) TagPopupWineNameLater(view, x, y, name);
    TagShowWineNameAtBottom(view, x, y, name);
    QString label =
        QStringLiteral("Col ") + RackColumnLabel(view, column) + QStringLiteral(" : Row ") + RackRowLabel(view, row);
    if (!tag.isEmpty()) {
        label += QStringLiteral(" : Tag ") + tag;
        name += QStringLiteral(" : Tag ") + tag;
    }
    if (hints.columnRow != label) hints.columnRow = label;
    return name;
}

// There is one waiting request: a later call overwrites it, and the delayed call shows the newest.
// The view is kept as a pointer and must outlive the request.
void TagPopupWineNameLater(const TRack &view, int x, int y, const QString &name)
{
    TTagHints &hints = TagHints();
    if (hints.popupRunning) return;
    hints.pendingView = &view;
    hints.pendingX = x;
    hints.pendingY = y;
    hints.pendingName = name;
    TagSetDelayedCallback(2, RackDelayedPopupWineName);
}

void RackDelayedPopupWineName()
{
    TTagHints &hints = TagHints();
    if (hints.popupRunning) return;
    // While this is set, TagPopupWineNameLater drops new requests, so the pending fields stay as
    // they are during the work below.
    hints.popupRunning = true;
    // The pop-up comes up once per wine: moving over its other bottles leaves it as it is.
    if (hints.pendingName != hints.lastPopupName) {
        // Empty names are remembered too: moving from a wine to an empty place hides the pop-up,
        // and going back to that wine shows it again.
        hints.lastPopupName = hints.pendingName;
        LogTrace(QStringLiteral("RackDelayedPopupWineName sWine=") + hints.pendingName);
        QString text = hints.pendingName;
        if (!platform::Trim(text).isEmpty()) {
            const qsizetype bracket = text.indexOf(QLatin1Char('['));
            // The line breaks before the first bracket, so the name stands above the added value.
            if (bracket >= 0) text.insert(bracket, QLatin1Char('\n'));
            hints.popupShown = true;
            hints.popupX = hints.pendingX;
            hints.popupY = hints.pendingY;
            hints.popupView = hints.pendingView;
        } else {
            hints.popupShown = false;
        }
        hints.popupText = text;
    }
    hints.popupRunning = false;
}

void TagShowWineNameAtBottom(const TRack &, int, int, const QString &name)
{
    TTagHints &hints = TagHints();
    const QString trimmed = platform::Trim(name);
    hints.bottomShown = !trimmed.isEmpty();
    hints.bottomText = trimmed;
}

void TagHidePopups()
{
    TTagHints &hints = TagHints();
    hints.handCursor = false;
    hints.columnRow.clear();
    hints.popupShown = false;
    hints.bottomShown = false;
    // With the drag ended, further moves place no bottles until the next press.
    TagRun().dragState = -1;
    TagRun().movingBottle = -1;
}

QRect TagPopupPlace(int x, int y, int rowHeight, int textWidth, int textHeight, int panelLeft, int gridLeft,
                    int panelWidth)
{
    // Distance from the pointer, two rows held between 30 and 60: a row height of 10 gives 30, 24
    // gives 48, 40 gives 60.
    const int offset = std::clamp(2 * rowHeight, 30, 60);
    // With rows of 20 the offset is 40: y = 50 lies below the limit of 60 and gives top 90, while
    // y = 200 gives 140.
    const int top = y < offset + rowHeight ? y + offset : y - offset - 20;
    // Halfway across the panel half the text width is taken off: a width of 200 at x = 300 of 600
    // shifts by 100. The result is kept from going left of 0.
    const int shift = panelWidth > 0 ? textWidth * x / panelWidth : 0;
    const int left = std::max(x + panelLeft + gridLeft - shift, 0);
    return QRect(left, top, textWidth + 10, textHeight);
}
