/*
 * Strips tag numbers or rack places from the bottles of each record in the open cellar. The two
 * passes, one for tags and one for places, have the same shape: take the busy guard, ask the user,
 * read rows 1 to n, let a per-record function edit the record in memory, and store a row only when
 * that function reports a change. After the loop the pending record is flushed and the cellar page
 * cleared. The per-record functions treat a field as a list with one item per bottle, and a
 * removed item is blanked rather than dropped, so the other bottles keep their positions. The
 * remaining functions turn the dialog's model into bounds for these passes.
 */
#include "racks/DoClearTags.h"

#include "foundation/Confirm.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/Rack.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarProgress.h"

#include <algorithm>

namespace
{

constexpr int kTagsField = 203;
constexpr int kClearProgress = 18;
// Upper bound for rows and columns alike when a whole rack is meant. It is passed on as label
// text, so it goes through RackLabelToIndex like a bound the user typed.
constexpr int kWholeRackEnd = 999;

// Commas become semicolons before the split, so text with either separator reaches the splitter in
// one form: "12,13;14" goes in as "12;13;14".
QStringList listOf(const QString &text)
{
    QString items = text;
    items.replace(QLatin1Char(','), QLatin1Char(';'));
    QStringList list;
    StrListFromCSV(items, list);
    return list;
}

QString fieldText(TCellar &record, int field)
{
    return IOCellarGetFieldText(QString(), record, TFieldNumber(field), 0);
}

// Writes the list back with commas, whatever separator it was read with. Blank items keep their
// place: 12, blank, 14 is stored as "12,,14".
void setFieldText(TCellar &record, int field, const QStringList &items)
{
    IOCellarSetFieldText(QString(), record, TFieldNumber(field), 0, items.join(QLatin1Char(',')));
}

// For messages only; the passes compare against the raw rack name, so the shown text must not be
// handed to them.
QString rackShown(const QString &rackName)
{
    return rackName == QLatin1String(kClearAnyRack) ? QStringLiteral("ALL racks") : rackName;
}

// The guard of the passes: a click while another command runs does nothing.
class TClearBusy
{
public:
    TClearBusy() : entered_(MainBusyEnter(MainState().MainCommandCounter)) {}
    // Runs on each way out of a pass, including the refused and the cancelled one, so early
    // returns need no clean-up of their own.
    ~TClearBusy() { MainBusyLeave(MainState().MainCommandCounter); }
    bool entered() const { return entered_; }

private:
    bool entered_;
};

} // namespace

TClearTagsModel ClearTagsDialogModel()
{
    MainWaitCursorOn();
    // The tag list is rebuilt first because the loop below reads the result through
    // TagCellarTagList.
    TagBuildCellarTagList(QString(), BlankCellarRecord());
    MainWaitCursorOff();
    int lowest = 0;
    int highest = 0;
    for (const QString &tag : TagCellarTagList()) {
        if (tag.isEmpty()) continue;
        const int n = StrToIntSafe(tag);
        // Zero doubles as "none found yet", so zero and negative values can't become the lowest
        // tag. Tags 0, 7 and 3 give 3 as the lowest and 7 as the highest.
        if (n > 0 && (lowest == 0 || n < lowest)) lowest = n;
        highest = std::max(highest, n);
    }
    TClearTagsModel model;
    model.tagFrom = QString::number(lowest);
    model.tagTo = QString::number(highest == 0 ? 99999999 : highest);
    model.rackNames = IOCellarDropdownList(TDropdownList::RackName);
    return model;
}

void ClearTagsShowDialog()
{
    platform::DialogRequest request;
    request.caption = QStringLiteral("Remove Bottle Tag Numbers Or Rack Locations");
    platform::RunForm(kClearTagsForm, request, ClearTagsDialogModel());
}

void ClearTagsRemoveAll()
{
    // Without a registered neighbour the button does nothing.
    if (const auto &remove = ClearTagsNeighbours().RemoveAllTags) remove();
}

void ClearTagsRemoveRange(const TClearTagsModel &model)
{
    int lower = StrToIntSafe(model.tagFrom);
    int upper = StrToIntSafe(model.tagTo);
    // Bounds typed the wrong way round are accepted: from 500 to 20 becomes 20 to 500. The
    // description is built after the swap, so the question shows the real range.
    if (upper < lower) std::swap(lower, upper);
    const QString description = QStringLiteral("Tag Numbers betweeen ") + QString::number(lower) +
                                QStringLiteral(" and ") + QString::number(upper);
    ClearTagsFromCellar(kTagsField, QStringLiteral("Tag Numbers"), description, lower, upper);
}

// The guard is taken before the question, so a second click while the question is open is refused
// too. The closing message doesn't depend on whether a record matched.
void ClearTagsFromCellar(int field, const QString &what, const QString &description, int lower, int upper)
{
    TClearBusy busy;
    if (!busy.entered()) return;
    if (!ConfirmOKText(QStringLiteral("Are you sure you want to remove ") + description +
                       QStringLiteral(" from bottles in this cellar?")))
        return;
    const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
    {
        // Lives in an inner block so that the progress display is gone before the closing message
        // appears.
        TIOCellarProgress progress(kClearProgress, 0, n, QStringLiteral("Remove ") + what,
                                   QStringLiteral("Removing ") + what + QStringLiteral(" From Bottles"));
        MainWaitCursorOn();
        for (int row = 1; row <= n; ++row) {
            progress.step(row);
            TCellar record;
            if (!IOCellarReadRecord(QString(), record, row)) continue;
            if (ClearTagsInRecord(record, field, lower, upper)) IOCellarModifyRecordSameWine(QString(), record, row);
        }
        // The last modified record may still be pending; it is flushed before the tag lists are
        // rebuilt so that they can reflect the whole pass.
        IOCellarFlushPendingRecord();
        TagBuildCellarTagList(QString(), BlankCellarRecord());
        TagListFirstTags(QString(), BlankCellarRecord());
        MainWaitCursorOff();
        MainClearCellarPage();
    }
    ConfirmMsgText(description + QStringLiteral(" have been removed from bottles in this cellar"));
}

// Edits the record in memory only and returns whether the caller has to store it. With bounds 10
// to 20, tags "5,12,30" become "5,,30".
bool ClearTagsInRecord(TCellar &record, int field, int lower, int upper)
{
    const QString text = fieldText(record, field);
    if (text.isEmpty()) return false;
    QStringList items = listOf(text);
    bool changed = false;
    // A negative lower bound is no bound but the sign to empty the whole field; the loop below
    // then has no items left to visit.
    if (lower < 0) {
        items.clear();
        changed = true;
    }
    for (QString &item : items) {
        // A blank item has no tag to remove. Without this check it could count as 0 and mark the
        // record as changed when the range starts at 0.
        if (item.isEmpty()) continue;
        // A tag that is no number counts as 0.
        const int n = StrToIntSafe(item);
        if (n >= lower && n <= upper) {
            item.clear();
            changed = true;
        }
    }
    if (changed) setFieldText(record, field, items);
    return changed;
}

void ClearLocationsFromCellar(const QString &rackName, const QString &rowFrom, const QString &rowTo,
                              const QString &columnFrom, const QString &columnTo)
{
    const QString name = rackShown(rackName);
    if (rowFrom.isEmpty() || rowTo.isEmpty() || columnFrom.isEmpty() || columnTo.isEmpty()) {
        ConfirmMsgText(QStringLiteral("Please enter a range of Rack Locations to clear from ") + name);
        return;
    }
    // The bounds are compared as indexes, not as text, so they are put in order only after the
    // conversion.
    int rowLower = RackLabelToIndex(rowFrom);
    int rowUpper = RackLabelToIndex(rowTo);
    int columnLower = RackLabelToIndex(columnFrom);
    int columnUpper = RackLabelToIndex(columnTo);
    if (rowUpper < rowLower) std::swap(rowLower, rowUpper);
    if (columnUpper < columnLower) std::swap(columnLower, columnUpper);
    TClearBusy busy;
    if (!busy.entered()) return;
    if (!ConfirmOKText(QStringLiteral("Are you sure you want to remove selected bottle locations from ") + name +
                       QStringLiteral(" ?")))
        return;
    const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
    int changed = 0;
    {
        TIOCellarProgress progress(kClearProgress, 0, n, QStringLiteral("Remove Locations"),
                                   QStringLiteral("Removing Bottles From ") + name);
        MainWaitCursorOn();
        for (int row = 1; row <= n; ++row) {
            progress.step(row);
            TCellar record;
            if (!IOCellarReadRecord(QString(), record, row)) continue;
            if (ClearLocationsInRecord(record, rackName, rowLower, rowUpper, columnLower, columnUpper)) {
                IOCellarModifyRecordSameWine(QString(), record, row);
                ++changed;
            }
        }
        IOCellarFlushPendingRecord();
        MainWaitCursorOff();
        MainClearCellarPage();
    }
    if (changed > 0)
        ConfirmMsgText(QString::number(changed) + QStringLiteral(" rack locations removed from ") + name);
    else
        ConfirmMsgText(QStringLiteral("No occupied rack locations found in ") + name);
}

// The three lists run in parallel: item i of names, rows and columns together is the place of
// bottle i. A bottle is cleared only when its rack matches and both its row and its column lie
// within the bounds, ends included.
bool ClearLocationsInRecord(TCellar &record, const QString &rackName, int rowLower, int rowUpper, int columnLower,
                            int columnUpper)
{
    QStringList names = listOf(fieldText(record, 204));
    QStringList rows = listOf(fieldText(record, 206));
    QStringList columns = listOf(fieldText(record, 205));
    const bool any = rackName == QLatin1String(kClearAnyRack);
    bool changed = false;
    // Only as many items as there are bottles are looked at; a negative stock counts as none.
    for (int i = 0; i < std::max<int>(record.CellarData.nwQty, 0); ++i) {
        if (!any && !StrSameText(platform::Trim(names.value(i)), rackName)) continue;
        const int row = RackLabelToIndex(rows.value(i));
        const int column = RackLabelToIndex(columns.value(i));
        if (row < rowLower || row > rowUpper || column < columnLower || column > columnUpper) continue;
        // A bottle with no place at all is skipped, so it can't make the record count as changed.
        if (names.value(i).isEmpty() && rows.value(i).isEmpty() && columns.value(i).isEmpty()) continue;
        for (QStringList *list : {&names, &rows, &columns}) {
            // The lists may be shorter than the stock. Reading with value(i) allows for that, but
            // writing by index does not, so a list of one item grows to three before item 2 is
            // cleared.
            while (list->size() <= i)
                list->append(QString());
            (*list)[i].clear();
        }
        changed = true;
    }
    if (changed) {
        // All three fields are written together, which keeps their items aligned.
        setFieldText(record, 204, names);
        setFieldText(record, 206, rows);
        setFieldText(record, 205, columns);
    }
    return changed;
}

void ClearLocationsSelected(const TClearTagsModel &model)
{
    ClearLocationsFromCellar(model.rackName, model.rowFrom, model.rowTo, model.columnFrom, model.columnTo);
}

// Ignores the typed row and column bounds and uses only the rack name of the model.
void ClearLocationsOfRack(const TClearTagsModel &model)
{
    const QString end = QString::number(kWholeRackEnd);
    ClearLocationsFromCellar(model.rackName, QStringLiteral("1"), end, QStringLiteral("1"), end);
}

void ClearLocationsAllRacks()
{
    const QString end = QString::number(kWholeRackEnd);
    ClearLocationsFromCellar(QLatin1String(kClearAnyRack), QStringLiteral("1"), end, QStringLiteral("1"), end);
}
