#include "racks/DoTag.h"

#include "foundation/Confirm.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "racks/DoTagDialog.h"
#include "racks/Rack.h"
#include "racks/RackActions.h"
#include "racks/RackDisplay.h"
#include "racks/RackView.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"

#include <algorithm>

namespace
{

constexpr int kMaxAutoAllocation = 150;
constexpr int kWizardProcedure = 5001;
// A run with this reminder never shows its dialog.
constexpr int kReminderNoDialog = 2;
constexpr int kWizardRackNameField = 216;
// A place of another wine in a view the wizard fills: any record id its own record cannot have.
constexpr qint16 kOtherWineCell = 32767;

const QString kTooManyToAllocate = QStringLiteral("You cannot auto-allocate more than 150 bottles per record");
const QString kPickTheBottle =
    QStringLiteral("The bottles of this wine have rack places: the bottle to brosk is picked on its rack in the "
                   "Tag and Rack Wizard.\r\n\r\nPlease type the tag of the bottle, or lower \"Total Bottles\" by "
                   "one and save the wine.");

// Clears the run's guard and what belongs to one run only, however the run ends.
class TRunScope
{
public:
    explicit TRunScope(TTagRun &run) : run_(run) { run_.running = true; }
    ~TRunScope()
    {
        run_.starting = false;
        run_.entryTags.clear();
        run_.running = false;
    }
    TRunScope(const TRunScope &) = delete;
    TRunScope &operator=(const TRunScope &) = delete;

private:
    TTagRun &run_;
};

bool tagsEnabled(const TTagRun &run)
{
    return !run.tagEnable.startsWith(QLatin1Char('D'));
}

bool tagsAutomatic(const TTagRun &run)
{
    return tagsEnabled(run) && run.tagEnable.contains(QLatin1Char('Y'));
}

bool placesAutomatic(const TTagRun &run)
{
    return run.rackAllocation.startsWith(QLatin1Char('Y'));
}

int stockOf(const TTagRun &run)
{
    return run.record.CellarData.nwQty;
}

// The rack in the view as placing needs it: places of wines and places that do not exist are taken, the rest
// free. The rack lines are first brought up to date with the records.
void showRack(TRack &view, const QString &rackName)
{
    RackNameList();
    RackGenerateRacklist();
    RackClearReadCache();
    RackReadRackByName(view, rackName);
    QStringList rows;
    StrListFromCSV(view.RackRowsAndCols, rows);
    int columns = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QString &row = rows.at(r);
        columns = std::max(columns, int(row.size()));
        for (int c = 0; c < row.size(); ++c) {
            const QChar place = row.at(c);
            if (place == kRackPlaceNone)
                view.setCell(c + 1, r + 1, kRackCellUnavailable);
            else if (place.toLower() != kRackPlaceFree)
                view.setCell(c + 1, r + 1, kOtherWineCell);
        }
    }
    view.GridColumnCount = columns + 1;
    view.GridRowCount = int(rows.size()) + 1;
    view.Modified = false;
}

bool bottleListsDiffer(const TCellar &a, const TCellar &b)
{
    const TCellarData &x = a.CellarData;
    const TCellarData &y = b.CellarData;
    return x.nwQty != y.nwQty || x.sTagCSV != y.sTagCSV || x.sRackColCSV != y.sRackColCSV ||
           x.sRackRowCSV != y.sRackRowCSV || x.sRackNameCSV != y.sRackNameCSV;
}

// The automatic steps of one pass. The first pass places in every case it may; the second only when the
// allocation rack is not shown yet.
void allocationPass(TTagRun &run, QString &shownRack, bool first)
{
    const int stock = stockOf(run);
    if (stock <= 0 || (!first && stock > kMaxAutoAllocation)) return;
    if (tagsAutomatic(run) && run.mode == kTagModeAddOrModify) {
        if (stock > kMaxAutoAllocation)
            ErrorShowMessage(0, kTooManyToAllocate);
        else
            TagAutoAllocateTags(false);
    }
    if (!placesAutomatic(run)) return;
    if (first) {
        if (stock > kMaxAutoAllocation) {
            ErrorShowMessage(0, kTooManyToAllocate);
            return;
        }
        if (run.mode != kTagModeAddOrModify) return;
    } else if (StrSameText(shownRack, run.rackAllocationName)) {
        return;
    }
    TRack &view = RackLeftView();
    showRack(view, run.rackAllocationName);
    shownRack = run.rackAllocationName;
    TagAutoAllocatePlaces(view, run.rackAllocation, run.rackAllocationName);
}

// The answer when no dialog is installed: what a user would have done in it, where that needs no choice.
bool answerWithoutDialog(const TTagRun &run)
{
    switch (run.mode) {
    case kTagModeAddOrModify:
        MainBeepAdd();
        return true;
    case kTagModeTakeOut:
        // A single bottle is the one taken out; of several, only the user knows which place was emptied.
        if (stockOf(run) <= 1) return true;
        ErrorShowMessage(0, kPickTheBottle);
        return false;
    default:
        LogTrace(QStringLiteral("Rack: no dialog to edit tags and racks by hand"));
        return false;
    }
}

// The views as the dialog opens on them: the rack shown first (or the allocation rack the bottles went to)
// drawn in the left view, and on the Cellar page's wine the two racks side by side when the settings ask.
void prepareViews(TTagRun &run, const QString &shownRack)
{
    TagResetDialogControls();
    TagShowSplitView(true);
    TRack &left = RackLeftView();
    TRack &right = RackRightView();
    right.LeftRack = false;
    const bool modified = left.Modified;
    RackDisplayRack(left, shownRack, false);
    left.Modified = modified;
    const TIniProgram &p = IniProgram();
    if (run.mode == kTagModeCellarPage && p.RackDualView == QLatin1String("Y") && RackNameChoices().size() >= 2) {
        TagShowSplitView(false);
        RackDisplayRack(right, p.RackRightRack, false);
        if (StrSameText(shownRack, p.RackRightRack)) {
            RackDisplayRack(left, p.RackAllocationName, false);
            RackSetActiveView(1);
        }
    }
    RackScrollToWine(left, run.record);
    if (right.Visible) RackScrollToWine(right, run.record);
}

} // namespace

void TagLoadWizardSettings()
{
    const TIniProgram &p = IniProgram();
    TTagRun &run = TagRun();
    run.tagEnable = p.TagEnable;
    run.rackAllocation = p.RackAllocation;
    run.rackAllocationName = p.RackAllocationName;
    run.tagPerBottle = p.TagPerBottle;
    run.tagNext = p.TagNext;
    run.tagLast = p.TagLast;
}

QString TagStartRackName(const TCellar &record)
{
    const TIniProgram &p = IniProgram();
    TCellar copy = record;
    QString name = IOCellarGetFieldText(QString(), copy, TFieldNumber(kWizardRackNameField), 0);
    if (name.isEmpty() && p.CreateSampleCellar == QLatin1String("Y")) name = p.RackAllocationName;
    if (name.isEmpty()) name = p.Rack;
    if (p.RackDualView == QLatin1String("Y")) name = p.RackLeftRack;
    return name;
}

bool TagEditTags(const QString &cellarName, TCellar &record, int id, int reminder, int message, int mode, int added,
                 const QString &caption)
{
    LogTrace(QStringLiteral("> TagEditTags"));
    TTagRun &run = TagRun();
    if (run.running) return false;
    TRunScope scope(run);
    TIOCellarBracket bracket(kWizardProcedure);
    run.starting = true;
    run.cancelled = false;
    run.ticks.clear();
    run.recordId = id != 0 ? id : record.wID;
    run.mode = mode;
    run.message = message;
    run.bottlesAdded = added;
    run.reminder = reminder;
    run.lastColumn = -1;
    run.lastRow = -1;
    TagResetRunPointer();
    MainWaitCursorOn();
    RackViewInit(RackLeftView());
    RackViewInit(RackRightView());
    RackSetActiveView(0);
    ConfirmSetReminderFlag(kReminderNoDialog, QLatin1Char('N'));

    run.entry = record;
    RackTrimBottleLists(cellarName, run.entry);
    run.record = record;
    TIniProgram &p = IniProgram();
    if (p.TagEnable.isEmpty()) p.TagEnable = QStringLiteral(" ");
    if (p.RackAllocation.isEmpty()) p.RackAllocation = QStringLiteral("YL");
    TagLoadWizardSettings();
    run.tagNextAtOpen = p.TagNext;
    TagSortBottles(run.record);
    TagRecordTagsToList(run.record, run.entryTags);

    QString shownRack = StrProperCase(TagStartRackName(run.record));
    allocationPass(run, shownRack, true);
    if (tagsEnabled(run) && run.reminder != kReminderNoDialog) run.reminder = 0;

    bool ok = true;
    if (run.reminder > 0 && ConfirmReminderFlag(run.reminder) != QLatin1Char('Y')) {
        MainWaitCursorOff();
    } else {
        allocationPass(run, shownRack, false);
        MainWaitCursorOff();
        run.starting = false;
        if (const auto &dialog = TagWizardDialog(); dialog.ShowDialog && run.showDialog) {
            prepareViews(run, shownRack);
            LogTrace(QStringLiteral("Rack: Opening Dialog"));
            ok = dialog.ShowDialog({cellarName, run.recordId, run.reminder, message, mode, added, caption}) &&
                 !run.cancelled;
            LogTrace(QStringLiteral("Rack: Back from Dialog"));
        } else if (!run.showDialog) {
            MainBeepAdd();
        } else {
            ok = answerWithoutDialog(run);
        }
        if (ok) {
            if (bottleListsDiffer(run.record, run.entry) &&
                run.record.WineData.Text.sWinery == run.entry.WineData.Text.sWinery)
                record = run.record;
            if (run.reminder > 0 && TagDialogControls().reminderTicked)
                ConfirmSetReminderFlag(run.reminder, QLatin1Char('N'));
            LogTrace(QStringLiteral("Rack: RackWriteDisplayedRack - Left"));
            RackWriteDisplayedRack(RackLeftView());
            LogTrace(QStringLiteral("Rack: RackWriteDisplayedRack - Right"));
            RackWriteDisplayedRack(RackRightView());
            LogTrace(QStringLiteral("Rack: RackWriteDisplayedRack - Done"));
            TagListFirstTags(cellarName, run.record);
            TagSortBottles(run.record);
            TagRecordTagsToList(run.record, run.entryTags);
            if (mode != kTagModeTagsOnly) {
                record = run.record;
                p.TagNext = run.tagNext;
            }
        }
    }
    IOCellarSaveIfDirty(false);
    if (p.CreateSampleCellar == QLatin1String("Y")) {
        record = run.record;
        p.TagNext = run.tagNext;
    }
    LogTrace(QStringLiteral("Rack: Done"));
    return ok;
}
