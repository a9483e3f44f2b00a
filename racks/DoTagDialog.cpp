/*
 * Carries out the actions of the tag and rack dialog on the one working run that TagRun() holds,
 * while the dialog's own control values live in a second shared state beside it. Handlers change
 * the run's record through numbered per-bottle fields, then redraw the rack views from it. Ticks
 * choose which bottles the clearing and printing actions touch, and no tick at all means all
 * bottles. Re-layout goes through a request flag: a resize asks for it after a delay, and the
 * timer check carries it out.
 */
#include "racks/DoTagDialog.h"

#include "foundation/Confirm.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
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
#include "store/IOCellarColours.h"
#include "store/IOCellarFields.h"

#include <algorithm>

namespace
{

// The four per-bottle fields; each is read and written together with a bottle index that starts at
// 0.
constexpr int kDialogTagField = 215;
constexpr int kDialogRackNameField = 216;
constexpr int kDialogRackColumnField = 217;
constexpr int kDialogRackRowField = 218;
constexpr int kNoOpeningMessage = 2;

// The installed re-layout stands outside the controls, so putting the controls back for a new run
// leaves it in place.
struct TTagDialogState {
    TTagDialogControls controls;
    std::function<void()> resizeRacks;
};

TTagDialogState &TagDialogState()
{
    static platform::TModuleState<TTagDialogState> state("DoTagDialog");
    return state.get();
}

// A negative quantity counts as no bottles, so the loops over the stock simply do not run.
int dialogStockOf(const TCellar &record)
{
    return std::max<int>(record.CellarData.nwQty, 0);
}

QString bottleField(TCellar &record, int field, int bottle)
{
    return IOCellarGetFieldText(QString(), record, TFieldNumber(field), bottle);
}

void dialogSetBottleField(TCellar &record, int field, int bottle, const QString &text)
{
    IOCellarSetFieldText(QString(), record, TFieldNumber(field), bottle, text);
}

// Marks the places of every bottle of a record whose winery the search names, in one view.
void highlightRecord(TRack &view, TCellar &record)
{
    for (int i = 0; i < dialogStockOf(record); ++i) {
        // The comparison is exact in upper and lower case; only blanks around the stored name are
        // ignored.
        if (platform::Trim(bottleField(record, kDialogRackNameField, i)) != view.RackName) continue;
        const int c = RackLabelToIndex(bottleField(record, kDialogRackColumnField, i));
        const int r = RackLabelToIndex(bottleField(record, kDialogRackRowField, i));
        // Grid places count from 1, so a bottle whose column or row gives a lower index has no
        // cell to mark.
        if (c < 1 || r < 1) continue;
        RackSetCellIdAndColor(view, c, r, record.wID, kRackColourThisWine, IOCellarWineColour(record));
        platform::TGridBuffer &cells = RackGridOf(view).cells();
        cells.SetCell(c, r, QStringLiteral("O"));
        RackShowCell(view, c, r, RackHighlightColour(), IOCellarWineColour(record));
        // The highlight colour is written to the buffer last, so it replaces the wine's own colour
        // set a few lines above.
        cells.SetCellColor(c, r, RackHighlightColour());
    }
}

// Takes back the large "O" of an earlier search, but cells holding the run's own wine keep theirs.
void resetHighlightGlyphs(TRack &view)
{
    platform::TGridBuffer &cells = RackGridOf(view).cells();
    for (int c = 1; c < view.GridColumnCount; ++c)
        for (int r = 1; r < view.GridRowCount; ++r)
            if (cells.Cell(c, r) == QLatin1String("O") && view.cell(c, r) != TagRun().record.wID)
                cells.SetCell(c, r, QStringLiteral("o"));
}

} // namespace

TTagDialogControls &TagDialogControls()
{
    return TagDialogState().controls;
}

// The values are replaced in place, so a reference taken earlier from TagDialogControls() stays
// valid and sees the new ones.
void TagResetDialogControls()
{
    TagDialogState().controls = TTagDialogControls{};
}

QString TagPrintCaption()
{
    return TagCountTicked(TagRun().ticks) > 0 ? QStringLiteral("&Print Selected Tags") : QStringLiteral("&Print Tags");
}

// Only a setting that begins with a capital "D" disables tags; "Y" and an empty text both count as
// enabled.
bool TagTagsEnabled()
{
    return !TagRun().tagEnable.startsWith(QLatin1Char('D'));
}

bool TagCellarWritable()
{
    return !IOCellarIsReadOnly();
}

void DoTagDialogFormActivate()
{
    LogTrace(QStringLiteral("> DoTagDialogFormActivate"));
    TTagRun &run = TagRun();
    TTagDialogControls &controls = TagDialogControls();
    // Drops any hold left from filling the controls; while it is above zero, TagToggleTick ignores
    // presses.
    run.dialogBusy = 0;
    if (!controls.firstActivated) {
        RackFillRackPickers(true);
        controls.firstActivated = true;
    }
    run.emptyHighlighted = false;
    // Closing the message activates the window again: the message is shown once per run.
    if (run.message != kNoOpeningMessage && !controls.messageShown) {
        // The flag goes up before the message opens, so an activation that arrives while the
        // message still shows finds it set.
        controls.messageShown = true;
        ConfirmMsg(run.message, QString());
    }
    LogTrace(QStringLiteral("< DoTagDialogFormActivate"));
}

// Finishes the automatic work for the add-or-modify mode; in the other modes it returns at once
// and changes nothing. Tags come before places, and both work on the run, not on the caller's
// record.
void TagDialogOK()
{
    LogTrace(QStringLiteral("Rack: OK Pressed"));
    TTagRun &run = TagRun();
    if (run.mode != kTagModeAddOrModify) return;
    const bool allocateEnabled = TagTagsEnabled() && TagCellarWritable();
    const int stock = dialogStockOf(run.record);
    // With one tag per bottle, tags are handed out only while some are missing: with 6 bottles, 4
    // tagged runs the allocation and 6 tagged skips it.
    if (run.tagEnable == QLatin1String("Y") && run.tagPerBottle == QLatin1String("Y") &&
        RackCountTaggedBottles(run.record) < stock && allocateEnabled) {
        LogTrace(QStringLiteral("Rack: TagAutoButtonClick per Bottle"));
        TagAutoAllocateTags(false);
    }
    // The other tag setting excludes the case above. Here the number of tagged bottles is not
    // checked, so the allocation is called whenever there is stock.
    if (run.tagEnable == QLatin1String("Y") && run.tagPerBottle != QLatin1String("Y") && stock > 0 && allocateEnabled) {
        LogTrace(QStringLiteral("Rack: TagAutoButtonClick per record"));
        TagAutoAllocateTags(false);
    }
    if (run.rackAllocation.startsWith(QLatin1Char('Y'))) {
        TRack &left = RackLeftView();
        // Places are taken from the left view, so that view must show the allocation rack before
        // the allocation starts.
        if (!StrSameText(left.RackName, run.rackAllocationName)) RackDisplayRack(left, run.rackAllocationName, true);
        LogTrace(QStringLiteral("Rack: Allocatenames"));
        TagAutoAllocatePlaces(left, run.rackAllocation, run.rackAllocationName);
    }
    LogTrace(QStringLiteral("Rack: MainRunAfterDelay"));
    TagSetDelayedCallback(0, nullptr);
}

// Marks the run cancelled and drops both views' Modified flags; the working record keeps its
// edits, so the caller must go by the cancelled mark.
void TagDialogCancel()
{
    TTagRun &run = TagRun();
    run.cancelled = true;
    RackLeftView().Modified = false;
    RackRightView().Modified = false;
    run.emptyHighlighted = false;
    TagSetDelayedCallback(0, nullptr);
}

void TagToggleTick(int box)
{
    TTagRun &run = TagRun();
    if (run.dialogBusy > 0) return;
    TTagDialogControls &controls = TagDialogControls();
    // One changed tick ends the all-ticked state, so the next press of the all button ticks every
    // bottle, and TagClearTickedTags goes bottle by bottle again.
    controls.allTicked = false;
    // Turns a box beside the grid into a bottle index, since grid row 1 shows bottle 0. With row 5
    // as the first in sight, box 2 is bottle 5 + 2 - 1 = 6.
    const int i = controls.bottleGridTop + box - 1;
    if (i < 0) return;
    // The tick list may be shorter than the stock, a missing entry meaning not ticked, so it grows
    // only as far as needed.
    while (run.ticks.size() <= i)
        run.ticks.append(QString());
    run.ticks[i] = run.ticks.at(i) == QLatin1String("Y") ? QString() : QStringLiteral("Y");
}

void TagToggleAllTicks()
{
    TTagRun &run = TagRun();
    TTagDialogControls &controls = TagDialogControls();
    if (controls.allTicked) {
        run.ticks.clear();
    } else {
        // The loop below writes indexes 0 up to and including the stock, so the list needs one
        // entry more than there are bottles: 4 for 3 bottles.
        while (run.ticks.size() <= dialogStockOf(run.record))
            run.ticks.append(QString());
        for (int i = 0; i <= dialogStockOf(run.record); ++i)
            run.ticks[i] = QStringLiteral("Y");
    }
    controls.allTicked = !controls.allTicked;
}

bool TagBottleChosen(int bottle)
{
    const TTagRun &run = TagRun();
    // With nothing ticked every bottle is chosen. A bottle past the end of the tick list reads as
    // an empty text, so a short list does no harm.
    return TagCountTicked(run.ticks) == 0 || run.ticks.value(bottle) == QLatin1String("Y");
}

void TagClearTickedTags()
{
    TTagRun &run = TagRun();
    TagDialogControls().bottleGridRow = 1;
    // With all ticked the whole tag list goes in one step, including entries beyond the stock;
    // otherwise only the chosen bottles' tags are emptied.
    if (TagDialogControls().allTicked) {
        run.record.CellarData.sTagCSV.clear();
    } else {
        for (int i = 0; i < dialogStockOf(run.record); ++i)
            if (TagBottleChosen(i)) dialogSetBottleField(run.record, kDialogTagField, i, QString());
    }
    TagShowTags(RackLeftView(), run.record, true);
}

void TagClearTickedLocations()
{
    TTagRun &run = TagRun();
    TagDialogControls().bottleGridRow = 0;
    for (int i = 0; i < dialogStockOf(run.record); ++i)
        if (TagBottleChosen(i))
            for (int field : {kDialogRackNameField, kDialogRackColumnField, kDialogRackRowField})
                dialogSetBottleField(run.record, field, i, QString());
    TRack &left = RackLeftView();
    RackDisplayRack(left, left.RackName, true);
    // Set after the rack is shown again, so nothing the redisplay does to the flag can undo it.
    left.Modified = true;
}

void TagPrintTickedTags()
{
    TTagDialogControls &controls = TagDialogControls();
    // A second press while a print is still running is ignored.
    if (controls.printing) return;
    controls.printing = true;
    TTagRun &run = TagRun();
    // This sorts the run's own record, not just the copy, so the bottle order in the dialog's
    // record can change.
    TagSortBottles(run.record);
    TCellar copy = run.record;
    // The copied lists are emptied first and then filled from the front. With bottles 0 and 2
    // chosen out of 3, they become bottles 0 and 1 of the copy, and its quantity becomes 2.
    copy.CellarData.sTagCSV.clear();
    copy.CellarData.sRackNameCSV.clear();
    copy.CellarData.sRackColCSV.clear();
    copy.CellarData.sRackRowCSV.clear();
    int next = 0;
    for (int i = 0; i < dialogStockOf(run.record); ++i) {
        if (!TagBottleChosen(i)) continue;
        for (int field : {kDialogTagField, kDialogRackNameField, kDialogRackColumnField, kDialogRackRowField})
            dialogSetBottleField(copy, field, next, bottleField(run.record, field, i));
        ++next;
    }
    // The copy holds the chosen bottles only, so the print gives one tag per chosen bottle and no blank ones.
    copy.CellarData.nwQty = qint16(next);
    if (const auto &print = TagDialogNeighbours().PrintSelectedTags) print(copy);
    controls.printing = false;
}

// Whether two views show is kept in the controls, in the rack room and in the right view's
// Visible, which the winery search tests; all three must change together. Going back to one view
// also makes the left one active, as the right is then hidden.
void TagShowSplitView(bool oneView)
{
    TTagDialogControls &controls = TagDialogControls();
    controls.twoViews = !oneView;
    RackRoom().twoViews = !oneView;
    RackRightView().Visible = !oneView;
    RackLeftView().Visible = true;
    if (oneView) RackSetActiveView(0);
}

void TagShowTwoRacks()
{
    const QStringList &choices = RackNameChoices();
    // The choice of the second rack below may read the second name, so a shorter list must stop
    // here.
    if (choices.size() <= 1) {
        ErrorShowMessage(0, QStringLiteral("You must have at least two Racks to display"));
        return;
    }
    TTagRun &run = TagRun();
    run.makeEmpty = false;
    run.makeUnavailable = false;
    RackRemoveDuplicateHighlight();
    TagShowSplitView(false);
    TRack &left = RackLeftView();
    TRack &right = RackRightView();
    RackDisplayRack(left, left.RackName, true);
    // The right view gets the first rack that is not already on the left: with racks A, B and C,
    // left A gives B, while left C gives A.
    const QString name = StrSameText(choices.at(0), left.RackName) ? choices.at(1) : choices.at(0);
    RackShowInView(right, name);
    RackSetActiveView(1);
}

void TagShowOneRack()
{
    TagShowSplitView(true);
    TRack &left = RackLeftView();
    RackDisplayRack(left, left.RackName, true);
}

void DoTagDialogButtonSearchClick()
{
    const QString text =
        ConfirmInput(QStringLiteral("Highlight Bottles"), QStringLiteral("Highlight bottles from winery.."), QString());
    if (text.isEmpty()) return;
    TRack &left = RackLeftView();
    TRack &right = RackRightView();
    resetHighlightGlyphs(left);
    resetHighlightGlyphs(right);
    TTagRun &run = TagRun();
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
    // Row 0 is no stored row: it is searched only when the run's record has id 0, and otherwise
    // stays a blank record.
    for (int row = 0; row <= count; ++row) {
        TCellar record = BlankCellarRecord();
        // The run's working copy stands in for its stored row, so places changed during this run
        // are the ones searched.
        if (row == run.record.wID)
            record = run.record;
        else if (row > 0)
            IOCellarReadRecord(QString(), record, row);
        if (!StrContainsNoCase(text, record.WineData.Text.sWinery)) continue;
        highlightRecord(left, record);
        if (right.Visible) highlightRecord(right, record);
    }
}

void TagAndRackGridKeyUp(int key)
{
    LogTrace(QStringLiteral("TagAndRackGridKeyUp : ") + QString::number(key));
    TTagRun &run = TagRun();
    const platform::TGridBuffer &grid = TagBottleGrid();
    if (grid.RowCount() > 2) LogTrace(QStringLiteral("TagAndRackGridKeyUp : [1,1]=") + grid.Cell(1, 1));
    TCellar &record = run.record;
    const quint32 wineColour = IOCellarWineColour(record);
    // Empties the cells in this wine's colour in both views before the typed places are read.
    // Without this, a bottle whose column or row was retyped would stay marked at its old place
    // too.
    for (TRack *view : {&RackLeftView(), &RackRightView()}) {
        const platform::TGridBuffer &cells = RackGridOf(*view).cells();
        for (int c = 1; c < view->GridColumnCount; ++c)
            for (int r = 1; r < view->GridRowCount; ++r)
                if (cells.CellColor(c, r) == kRackColourThisWine)
                    RackSetCellIdAndColor(*view, c, r, kRackCellEmpty, kRackColourEmpty, 0);
    }
    TRack &left = RackLeftView();
    TTagDialogControls &controls = TagDialogControls();
    for (int k = 0; k < dialogStockOf(record); ++k) {
        // Bottle k stands in grid row k + 1, below the headings. The rack name in column 2 is not
        // taken here; TagSetBottleRackFromGrid stores it.
        dialogSetBottleField(record, kDialogTagField, k, grid.Cell(1, k + 1));
        dialogSetBottleField(record, kDialogRackColumnField, k, grid.Cell(3, k + 1));
        dialogSetBottleField(record, kDialogRackRowField, k, grid.Cell(4, k + 1));
        if (platform::Trim(bottleField(record, kDialogRackNameField, k)) != left.RackName) continue;
        const int c = RackLabelToIndex(bottleField(record, kDialogRackColumnField, k));
        const int r = RackLabelToIndex(bottleField(record, kDialogRackRowField, k));
        // The counts only grow: typing column 12 while the count is 10 raises it to 12, and a
        // smaller column leaves it alone.
        controls.columnsCount = std::max(controls.columnsCount, c);
        controls.rowsCount = std::max(controls.rowsCount, r);
        if (c > 0 && r > 0) {
            left.setCell(c, r, qint16(record.wID));
            RackSetCellIdAndColor(left, c, r, record.wID, kRackColourThisWine, wineColour);
        }
    }
    IOCellarSetDirty();
}

void TagSetBottleRackFromGrid(int bottle, const QString &text)
{
    dialogSetBottleField(TagRun().record, kDialogRackNameField, bottle, StrProperCase(text));
    MainRunAfterDelay(2, TagRequestResize);
}

void TagSetupTagsAndRacks()
{
    // The working settings are read again only when the preferences answer true.
    if (const auto &show = TagDialogNeighbours().ShowTagPreferences; show && show()) TagLoadWizardSettings();
}

void TagSetResizeRacks(std::function<void()> resizeRacks)
{
    // An empty function takes the re-layout away, and later requests are then dropped.
    TagDialogState().resizeRacks = std::move(resizeRacks);
}

void TagRequestResize()
{
    TTagRun &run = TagRun();
    // During the start the request puts itself off and tries again, so it is delayed rather than
    // lost.
    if (run.starting) {
        MainRunAfterDelay(2, TagRequestResize);
        return;
    }
    // A request that comes while a re-layout is running is dropped, so the layout cannot ask for
    // itself again from within.
    if (TagDialogState().resizeRacks && !run.relayoutRunning) run.relayoutRequested = true;
}

void TagTimerCheckResize()
{
    TTagRun &run = TagRun();
    if (!run.relayoutRequested) return;
    // Cleared before the work starts, so one request gives one re-layout.
    run.relayoutRequested = false;
    run.relayoutRunning = true;
    TagTimerResizeRacks();
    run.relayoutRunning = false;
}

void TagTimerResizeRacks()
{
    LogTrace(QStringLiteral("> TagTimerResizeRacks"));
    if (const auto &resize = TagDialogState().resizeRacks) resize();
    LogTrace(QStringLiteral("< TagTimerResizeRacks"));
}

QRect DoTagDialogFormResize(const QRect &window, int screenWidth)
{
    LogTrace(QStringLiteral("> DoTagDialogFormResize"));
    QRect to = window;
    to.setHeight(std::max(window.height(), 570));
    // A window 700 wide becomes 800 on a screen of 1024; on a screen of 640 it moves to the left
    // edge and becomes 640 wide.
    if (window.width() < 800) {
        if (screenWidth > 800) {
            to.setWidth(800);
        } else {
            to.moveLeft(0);
            to.setWidth(screenWidth);
        }
    }
    MainRunAfterDelay(3, TagRequestResize);
    LogTrace(QStringLiteral("< DoTagDialogFormResize"));
    return to;
}

int TagFitBottleGridHeight(int stock, int rowHeight, int room)
{
    const int height = std::max(rowHeight, 1);
    // Empty stock still gets a row below the headings if there is room. With 12 bottles, rows of
    // 20 and room for 200, the least of 37, 13 and 10 is 10 rows, a height of 203. The row height
    // is held at 1 or more to keep the division valid.
    const int rows = std::max(std::min({37, std::max(stock, 1) + 1, room / height}), 1);
    return rows * height + 3;
}

int TagTickBoxTop(int box, int gridTop, int gridBottom, int rowHeight, int boxHeight)
{
    // The added 1 skips the heading row. With the grid from 100 to 200, rows of 20 and boxes of
    // 16, box 0 stands at 122 and box 3 at 182; box 4 would stand at 202, past the limit of 184,
    // and gives -1.
    const int top = gridTop + 2 + rowHeight * (box + 1);
    return top > gridBottom - boxHeight ? -1 : top;
}
