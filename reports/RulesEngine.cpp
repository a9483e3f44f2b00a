/*
 * Carries a wine from the open cellar into another one when a record event fits a stored rule.
 * RuleProcessEvent reads the row, turns a "Modified" event into a stock gain or loss, walks the
 * rule names in order, tests them with passes and hands the first fit to RuleDoAction, which opens
 * the target and copies or moves. Because that changes the open cellar, RuleProcessEvent loads the
 * user's cellar again before it returns. A running flag in the module state turns away events that
 * arrive during a run, and RulesEngineInit hooks the engine into the store's record seam until
 * RulesEngineFinal.
 */
#include "reports/RulesEngine.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefWinery.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTransfer.h"
#include "store/Undo.h"

#include <QFileInfo>

#include <algorithm>

namespace
{

const QString kEngineCrLf = QStringLiteral("\r\n");
constexpr int kRuleProcedureNumber = 4001;

// Shared by the runs and the installation. The seam is given the address of neighbours, so that
// object has to live here for as long as the engine is installed, not in a local of
// RulesEngineInit.
struct TRulesEngineState {
    bool running = false;
    int movedRow = 0;
    TIOCellarRecordNeighbours neighbours;
    bool installed = false;
};

TRulesEngineState &EngineState()
{
    static platform::TModuleState<TRulesEngineState> state("RulesEngine");
    return state.get();
}

// Clears the running flag on every way out of a run.
class TRunningScope
{
public:
    explicit TRunningScope(bool &flag) : flag_(flag) { flag_ = true; }
    ~TRunningScope() { flag_ = false; }
    TRunningScope(const TRunningScope &) = delete;
    TRunningScope &operator=(const TRunningScope &) = delete;

private:
    bool &flag_;
};

// Keeps undo blocked for one scope. The destructor sets the block to false instead of restoring an
// earlier value, so two of these must not be nested: the inner one would lift the block of the
// outer one.
class TUndoBlock
{
public:
    TUndoBlock() { UndoSetBlocked(true); }
    ~TUndoBlock() { UndoSetBlocked(false); }
    TUndoBlock(const TUndoBlock &) = delete;
    TUndoBlock &operator=(const TUndoBlock &) = delete;
};

QStringList engineSplit(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

// A name with a slash is taken as a full path; any other is put behind the data folder, with no
// separator added, so DataDir has to end with one.
QString fullCellarPath(const QString &name)
{
    return name.contains(QLatin1Char('/')) ? name : UtilFolders().DataDir + name;
}

// A rule names its cellars by path or by file name alone; letter case never matters.
bool sameCellar(const QString &ruleCellar, const QString &openCellar)
{
    if (platform::SameTextAscii(ruleCellar, openCellar)) return true;
    // The bare file name counts only when the rule gives no folder: "Old.clr" fits an open
    // "/a/Old.clr", but "/b/Old.clr" does not fit it by this test.
    if (!ruleCellar.contains(QLatin1Char('/')) && platform::SameTextAscii(ruleCellar, QFileInfo(openCellar).fileName()))
        return true;
    return IOCellarSameCellarFile(ruleCellar, openCellar);
}

// Winery, label, variety and vintage identify the wine. Stock and the other cellar data are left
// out on purpose of the comparison, so a record still equals itself after its quantity changed.
bool sameWine(const TCellar &a, const TCellar &b)
{
    const TWineStrings &x = a.WineData.Text;
    const TWineStrings &y = b.WineData.Text;
    return platform::SameTextAscii(x.sWinery, y.sWinery) && platform::SameTextAscii(x.sLabel, y.sLabel) &&
           platform::SameTextAscii(x.sVariety, y.sVariety) &&
           a.WineData.Vintage.iVintage == b.WineData.Vintage.iVintage;
}

// The undo copy describes the record before the event only when it was taken of this row's wine; any
// other copy (an earlier change of another record) would make up bottles, so the record stands for itself.
TCellar beforeRecord(int row, const TCellar &after)
{
    const TCellar undo = UndoGetRecord();
    // Falling back to after makes the stock difference zero, so a "Modified" event stays
    // "Modified" and takenOutBottles would count no bottle.
    return undo.wID == row && sameWine(undo, after) ? undo : after;
}

QStringList storedItems(const QString &stored)
{
    QStringList items;
    IOCellarSplitStoredLine(stored, items);
    return items;
}

// The bottle lists after a copy lost its tags: the tag list keeps one empty entry per place, so the
// four lists still describe the same bottles.
void clearTagsKeepingPlaces(TCellarData &c)
{
    // The longest of the four lists sets the number of places. With three tags and one rack name n
    // is 3: the tag list becomes ",," and the rack names gain two empty entries.
    qsizetype n = 0;
    for (const QString *list : {&c.sTagCSV, &c.sRackNameCSV, &c.sRackColCSV, &c.sRackRowCSV})
        n = std::max(n, storedItems(*list).size());
    c.sTagCSV = QStringList(n, QString()).join(QLatin1Char(','));
    for (QString *list : {&c.sRackNameCSV, &c.sRackColCSV, &c.sRackRowCSV}) {
        QStringList items = storedItems(*list);
        while (items.size() < n)
            items << QString();
        *list = items.join(QLatin1Char(','));
    }
    c.sTag.clear();
}

void showAborted(const QString &reason, const TRuleDefinition &rule)
{
    ConfirmMsgText(reason + kEngineCrLf + kEngineCrLf + QStringLiteral("Rule ") + rule.name +
                   QStringLiteral(" aborted"));
}

// Whether the target can take the wine; otherwise the user is told and nothing is done. Loading the target
// is the store's way to learn its size and whether it may be written.
bool targetTakesWine(const TRuleDefinition &rule, const QString &target)
{
    // From here on the target is expected to be the open cellar, and the name check that follows
    // is what detects a failed open. The refusals below do not go back to the user's cellar;
    // RuleProcessEvent does that after RuleDoAction returns.
    const int count = IOCellarRecordCount(target, BlankCellarRecord());
    if (!sameCellar(target, IOCellarFileName())) {
        showAborted(target + QStringLiteral(" specified in ") + rule.name + QStringLiteral(" cannot be opened"), rule);
        return false;
    }
    if (IOCellarIsReadOnly()) {
        showAborted(target + QStringLiteral(" specified in ") + rule.name + QStringLiteral(" is read only"), rule);
        return false;
    }
    // A count of exactly 3950 still passes, so one more record can be added; 3951 is refused.
    if (count > kRuleTargetMostRecords) {
        ErrorShowMessage(kErrorCellarFull, QStringLiteral("Sorry, Cellar is FULL") + kEngineCrLf + kEngineCrLf +
                                               QStringLiteral("Rule ") + rule.name + QStringLiteral(" aborted"));
        return false;
    }
    return true;
}

// Moves the whole record into the target through the store's transfer; the source keeps the row, which
// the caller deletes (or the delete that raised the event removes).
bool transferRecord(const QString &target, const QString &source, const TCellar &after, int row,
                    const QString &wineryDetails)
{
    const TCellarData &c = after.CellarData;
    TCellarTransfer t;
    t.target = target;
    t.source = source;
    t.wine.Text = after.WineData.Text;
    t.wine.Wine = after.WineData.Wine;
    t.wine.Vintage = after.WineData.Vintage;
    t.wine.CellarData = c;
    t.record = after;
    // The record's own number is set to the source row, so it and t.row point at the same place.
    t.record.wID = qint16(row);
    t.moveRecord = true;
    t.price = c.rPrice;
    t.row = row;
    t.notes1 = c.sUserNotes1;
    t.notes2 = c.sUserNotes2;
    t.wineryDetails = wineryDetails;
    t.quantity = c.nwQty;
    t.bottlesPerCase = c.nwBottlesPerCase;
    t.tag = c.sTag;
    t.location = c.sLocation;
    t.bottleSize = c.sBottleSize;
    t.purchased = c.sPurchased;
    t.takeOut = 1;
    TCellar result;
    // The filled result is dropped and just the success goes back. The "Added" branch of
    // RuleDoAction depends on it before it deletes the source row.
    return CellarTransfer(t, result);
}

// Names the source explicitly because the target has been opened meanwhile, and reads the row
// again so that the delete gets the record as stored. The returned row travels up to become the
// moved row.
int deleteFromSource(const QString &source, int row)
{
    TCellar stored;
    IOCellarReadRecord(source, stored, row);
    IOCellarDeleteRecord(source, stored, row, true);
    return row;
}

// The bottles that left the record: those of before whose tag the record no longer carries.
TCellar takenOutBottles(const TCellar &before, const TCellar &after)
{
    TCellar moved = after;
    TCellarData &m = moved.CellarData;
    m.nwQty = 0;
    m.sTagCSV.clear();
    m.sRackNameCSV.clear();
    m.sRackColCSV.clear();
    m.sRackRowCSV.clear();
    const QStringList kept = storedItems(after.CellarData.sTagCSV);
    TCellar b = before;
    // Separate from i so that the bottles found are packed from position 0 without gaps, whatever
    // their places in the old record.
    int next = 0;
    for (int i = 0; i < before.CellarData.nwQty; ++i) {
        const QString tag = IOCellarGetFieldText(QString(), b, 215_fn, i);
        if (kept.contains(tag)) continue;
        for (TFieldNumber field : {215_fn, 216_fn, 217_fn, 218_fn})
            IOCellarSetFieldText(QString(), moved, field, next, IOCellarGetFieldText(QString(), b, field, i));
        ++next;
    }
    // The quantity is the stock difference, not the number of tags found, and is held at zero when
    // the stock did not fall.
    m.nwQty = qint16(std::max(0, before.CellarData.nwQty - after.CellarData.nwQty));
    m.sModified = m.sPurchased;
    return moved;
}

// Returns the source row that the rule itself deleted, or 0 when the row stays or something else
// removes it. The event is taken by value because "Modified" is rewritten below.
int RuleDoAction(const TRuleDefinition &rule, QString event, int row, const TCellar &after, const QString &details,
                 const QString &source)
{
    const QString &target = rule.target;
    if (!targetTakesWine(rule, target)) return 0;
    // Lasts to the end of the function, so the writes to both cellars run with undo blocked, while
    // beforeRecord still reads the undo record for the state before the event.
    TUndoBlock undoBlock;
    if (rule.action.startsWith(QStringLiteral("Copy wine"), Qt::CaseInsensitive)) {
        // Works on a copy so that after keeps its tags; without the clearing the same tags would
        // stand in both cellars.
        TCellar copy = after;
        clearTagsKeepingPlaces(copy.CellarData);
        copy.CellarData.sModified = copy.CellarData.sPurchased;
        IOCellarAddOrMergeRecord(target, copy);
        return 0;
    }
    if (!rule.action.startsWith(QStringLiteral("Move "), Qt::CaseInsensitive)) return 0;
    // RuleProcessEvent has already renamed events whose stock rose or fell, so a "Modified"
    // arriving here normally has equal stock, takes the "Added" branch and moves the whole record.
    if (event == QLatin1String("Modified"))
        event = beforeRecord(row, after).CellarData.nwQty > after.CellarData.nwQty ? QStringLiteral("Zurodoz")
                                                                                   : QStringLiteral("Added");
    if (event == QLatin1String("Deleted")) {
        transferRecord(target, source, after, row, details);
        IOCellarFlushPendingRecord();
        IOCellarSaveIfDirty(false);
        return 0;
    }
    if (event == QLatin1String("Added")) {
        // The source row may go only after the transfer reports success; otherwise the wine would
        // be lost from both cellars.
        if (!transferRecord(target, source, after, row, details)) return 0;
        return deleteFromSource(source, row);
    }
    if (event == QLatin1String("Zurodoz")) {
        const TCellar moved = takenOutBottles(beforeRecord(row, after), after);
        // A result below 1 means the target took nothing, so the source is left as it is.
        // Otherwise the source row is deleted once no bottle remains; with bottles left it stays
        // and the result is 0.
        if (IOCellarAddOrMergeRecord(target, moved) < 1) return 0;
        if (after.CellarData.nwQty == 0) return deleteFromSource(source, row);
    }
    return 0;
}

// Needs the raw line beside the split rule because the stock test searches the text of the whole
// definition. An empty event cellar fits any open cellar, while the event name must match exactly,
// letter case included.
bool passes(const TRuleDefinition &rule, const QString &line, const QString &event, const QString &openCellar,
            const TCellar &after)
{
    if (!rule.enabled) return false;
    if (!rule.eventCellar.isEmpty() && !sameCellar(rule.eventCellar, openCellar)) return false;
    // A rule whose target is the open cellar is passed over, since source and target would be the
    // same file.
    if (rule.target.isEmpty() || sameCellar(rule.target, openCellar)) return false;
    if (rule.action.isEmpty()) return false;
    if (rule.event != event) return false;
    TWineFilter filter = BlankWineFilter();
    filter.FilterList = rule.filterLines;
    // The stock test at the end compares the record with this same zero, so another value here
    // would change which wines a stock rule accepts.
    filter.CellarData.nwQty = 0;
    if (!IOCellarRecordMatchesFilter(QString(), after, filter, false, false, true)) return false;
    // A rule that tests the stock acts only on a wine whose last bottle is gone.
    if (line.contains(QStringLiteral("Stock,")) && after.CellarData.nwQty != filter.CellarData.nwQty) return false;
    return true;
}

} // namespace

QString RuleNameOf(const QString &line)
{
    return StrCSVItem(0, line);
}

QString RuleLineOfName(const QStringList &list, const QString &name)
{
    for (qsizetype i = list.size() - 1; i >= 1; --i)
        if (RuleNameOf(list.at(i)) == name) return list.at(i);
    return QString();
}

QStringList RuleSortedNames(const QStringList &list)
{
    QStringList names;
    for (qsizetype i = 1; i < list.size(); ++i) {
        const QString name = RuleNameOf(list.at(i));
        if (name.isEmpty() || name == QLatin1String("Name")) continue;
        // Lines named "Old" and "OLD" give the single entry "Old". RuleLineOfName compares
        // exactly, so the line spelled "OLD" is not reached through this list.
        if (std::none_of(names.cbegin(), names.cend(),
                         [&name](const QString &n) { return platform::SameTextAscii(n, name); }))
            names << name;
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return platform::CompareTextAscii(a, b) < 0; });
    return names;
}

// A definition is CSV inside CSV: the filter, event and action items are split a second time. An
// action item "Move wine,/a/Old.clr" gives the action "Move wine" and the target "/a/Old.clr"; an
// event item of one word leaves the event cellar empty.
TRuleDefinition RuleSplitDefinition(const QString &line)
{
    const QStringList items = engineSplit(line);
    TRuleDefinition rule;
    rule.name = StrListItem(0, items);
    rule.enabled = StrListItem(1, items) == QLatin1String("Y");
    rule.filterLines = engineSplit(StrListItem(2, items));
    const QStringList event = engineSplit(StrListItem(3, items));
    rule.event = StrListItem(0, event);
    rule.eventCellar = StrListItem(1, event);
    const QStringList action = engineSplit(StrListItem(4, items));
    rule.action = StrListItem(0, action);
    rule.target = StrListItem(1, action);
    return rule;
}

int RuleMovedRow()
{
    return EngineState().movedRow;
}

void RuleClearMovedRow()
{
    EngineState().movedRow = 0;
}

int RuleProcessEvent(const QString &event, int row)
{
    IOCellarClearFoodMatchCache();
    TRulesEngineState &s = EngineState();
    s.movedRow = 0;
    if (s.running) return 0;
    TRunningScope running(s.running);
    TIOCellarBracket bracket(kRuleProcedureNumber);
    // Kept because the action may load other cellars; it is put back after the loop.
    const int currentRow = MainState().MainCurrentRecordRow;
    // Taken before an action can open the target, as it serves both as the source of the move and
    // as the cellar to return to.
    const QString openCellar = IOCellarFileName();

    TCellar after;
    // A row the cellar does not hold has no wine a rule could move.
    if (row < 1 || row > IOCellarRecordCount(QString(), BlankCellarRecord()) ||
        !IOCellarReadRecord(QString(), after, row))
        return 0;
    // Stock going from 5 to 3 becomes "Zurodoz", from 3 to 5 "Added"; equal stock leaves
    // "Modified", which then needs a rule for that very event.
    QString converted = event;
    if (event == QLatin1String("Modified")) {
        const int beforeStock = beforeRecord(row, after).CellarData.nwQty;
        if (beforeStock > after.CellarData.nwQty)
            converted = QStringLiteral("Zurodoz");
        else if (beforeStock < after.CellarData.nwQty)
            converted = QStringLiteral("Added");
    }

    const QStringList &rules = IniProgram().RuleTable;
    int result = 0;
    for (const QString &name : RuleSortedNames(rules)) {
        const QString line = RuleLineOfName(rules, name);
        const TRuleDefinition rule = RuleSplitDefinition(line);
        if (!passes(rule, line, converted, openCellar, after)) continue;
        // A missing target ends the run; later rules are not tried in its place.
        if (!QFileInfo::exists(fullCellarPath(rule.target))) {
            showAborted(rule.target + QStringLiteral(" specified in ") + rule.name + QStringLiteral(" does not exist"),
                        rule);
            break;
        }
        const QString details = RefWineryDetailsText(after, 1);
        result = RuleDoAction(rule, converted, row, after, details, openCellar);
        // Every action ends with the user's cellar loaded again, its changes written.
        if (!IOCellarSameCellarFile(IOCellarFileName(), openCellar)) {
            IOCellarFlushPendingRecord();
            IOCellarSaveIfDirty(false);
            IOCellarAccessOpen(QString(), BlankCellarRecord(), false);
        }
        // One event triggers at most one rule, even when its action was refused.
        break;
    }
    MainState().MainCurrentRecordRow = currentRow;
    // Written last because an event arriving during the run resets movedRow to 0 on entry; an
    // earlier value would be lost.
    s.movedRow = result;
    return result;
}

void RuleEnsureHeadings()
{
    QStringList &rules = IniProgram().RuleTable;
    // The readers of the rule list start at index 1, so without a heading the first rule would be
    // skipped. A different old heading is not replaced but slides to index 1, where
    // RuleSortedNames leaves out the name "Name".
    if (rules.isEmpty() || rules.constFirst() != kRuleHeadingLine) rules.insert(0, kRuleHeadingLine);
    QStringList &reports = IniProgram().ReportTemplates;
    const QString heading = ReportHeadingLine();
    if (reports.isEmpty() || reports.constFirst() != heading) reports.insert(0, heading);
}

void RuleCreatePreviousWinesRule()
{
    RuleEnsureHeadings();
    const QString path = UtilFolders().DataDir + kRulePreviousWinesFile;
    QStringList &rules = IniProgram().RuleTable;
    if (StrListIndexOfCSVKey(kRulePreviousWinesName, rules) < 0) {
        // One test is a CSV list, packed as one item of the filter list, which is again one item
        // of the line; RuleSplitDefinition undoes the outer two levels.
        const QString filterLine =
            StrListToCSV({QStringLiteral("Stock"), QStringLiteral("="), QStringLiteral("0"), QStringLiteral("And")});
        // The "N" keeps the rule from passing until it is enabled.
        rules << StrListToCSV({kRulePreviousWinesName, QStringLiteral("N"), StrListToCSV({filterLine}),
                               QStringLiteral("Zurodoz"), QStringLiteral("Move wine,") + path, QString(),
                               QStringLiteral("---")});
    }
    LogTraceAndFlush(QStringLiteral("Rules: Create Empty ") + path);
    if (!QFileInfo::exists(path)) IOCellarCreateEmptyCellar(path);
    LogTraceAndFlush(QStringLiteral("Rules: Created ") + path);
}

void RulesEngineInit()
{
    TRulesEngineState &s = EngineState();
    // The seam's callback returns nothing, so code behind it learns of a removed row through
    // RuleMovedRow.
    s.neighbours.RuleProcessEvent = [](const QString &event, int row) { RuleProcessEvent(event, row); };
    TIOCellarRecordSeam::Install(&s.neighbours);
    s.installed = true;
}

void RulesEngineFinal()
{
    TRulesEngineState &s = EngineState();
    // Clears the seam only while it still points at this engine's own object, so neighbours
    // installed later by other code stay in place.
    if (s.installed && TIOCellarRecordSeam::IsInstalled() && &TIOCellarRecordSeam::Get() == &s.neighbours)
        TIOCellarRecordSeam::Install(nullptr);
    s.installed = false;
}
