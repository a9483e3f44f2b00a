/*
 * Turns picks in the rack pickers, button and arrow clicks and the drop of a dragged bottle into
 * changes of racks and of the bottles' places. The handlers share the wizard's state: the record,
 * brush and busy count in TagRun, the counts in TagDialogControls and the names in
 * RackNameChoices. A rack name is stored in several places (bottle fields, rack lines, choices,
 * dropdown, settings), so a rename has to reach each of them. Most edits follow one order: write
 * the displayed rack back, change it, set Modified, then display it again, which writes it first.
 * Grid counts include the label row and column, so 12 columns mean a GridColumnCount of 13.
 */
#include "racks/RackEditing.h"

#include "foundation/Confirm.h"
#include "foundation/DoFldSelect.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/DoTagDialog.h"
#include "racks/Rack.h"
#include "racks/RackActions.h"
#include "racks/RackDisplay.h"
#include "racks/RackView.h"
#include "racks/TagRackPointer.h"
#include "store/IOCellar.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarProgress.h"

#include <algorithm>

namespace
{

// These three fields exist once per bottle, so they are read and written with a bottle index. A
// bottle's column and row are kept as label texts, not as grid indexes.
constexpr int kEditRackNameField = 216;
constexpr int kEditRackColumnField = 217;
constexpr int kEditRackRowField = 218;
constexpr int kDeleteRackReminder = 31;
constexpr int kAllocateToRackMessage = 78;
constexpr int kAllocateAllProgress = 19;
constexpr quint32 kEditBlackGlyph = 0xFF000000u;
// The words offered when bottles are allocated; fillLetters cuts the picked one to its first two
// letters, so "Bottom" is passed on as "BO".
const QString kFillOrders = QStringLiteral("Bottom,Top,Left,Right");

QString editBottleField(TCellar &record, int field, int bottle)
{
    return IOCellarGetFieldText(QString(), record, TFieldNumber(field), bottle);
}

void editSetBottleField(TCellar &record, int field, int bottle, const QString &text)
{
    IOCellarSetFieldText(QString(), record, TFieldNumber(field), bottle, text);
}

// A negative quantity counts as no bottles, so the loops over a record's bottles simply do not
// run.
int editStockOf(const TCellar &record)
{
    return std::max<int>(record.CellarData.nwQty, 0);
}

// Blanks around a name are ignored, as bottle fields and dropdown entries may carry them.
bool sameName(const QString &a, const QString &b)
{
    return StrSameText(platform::Trim(a), platform::Trim(b));
}

int indexOfName(const QStringList &list, const QString &name)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (sameName(list.at(i), name)) return int(i);
    return -1;
}

void addNameIfNew(QStringList &list, const QString &name)
{
    if (indexOfName(list, name) < 0) list.append(name);
}

// Walks from the end so that a removal does not shift entries still to be checked. Empty entries
// are left alone, even when the name given is empty.
void removeFromRackDropdown(const QString &name)
{
    QStringList &list = IOCellarDropdownList(TDropdownList::RackName);
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (!list.at(i).isEmpty() && sameName(list.at(i), name)) list.removeAt(i);
}

// The rack lines as one text (field 214) and back.
QString rackLinesText()
{
    // The field call wants a record even though the rack lines do not belong to one, so a blank
    // one is passed.
    TCellar unused = BlankCellarRecord();
    return IOCellarGetFieldText(QString(), unused, TFieldNumber(214), 0);
}

void setRackLinesText(const QString &text)
{
    TCellar unused = BlankCellarRecord();
    IOCellarSetFieldText(QString(), unused, TFieldNumber(214), 0, text);
}

// The new line holds just the name; the rack's shape follows when the view is written. The first
// line starts the text, and later ones are joined to it with a comma.
void appendRackLine(const QString &name)
{
    const QString text = rackLinesText();
    setRackLinesText(text.isEmpty() ? StrCSVQuote(QLatin1Char(','), name) : text + QLatin1Char(',') + name);
}

// The two pickers share one item list, so a name missing from it is put in front; otherwise the
// picker would hold a text that is not among its items.
void selectPicker(const TRack &view, const QString &name)
{
    TTagDialogControls &controls = TagDialogControls();
    if (view.LeftRack)
        controls.leftPicker = name;
    else
        controls.rightPicker = name;
    if (!controls.pickerItems.contains(name)) controls.pickerItems.prepend(name);
}

// Looks at the drawn text in the grid buffer, not at the place ids, so the view must have been
// drawn before. Any wine's glyph counts, and row 0 is skipped because it holds the labels.
bool columnHasGlyph(const TRack &view, int column)
{
    const platform::TGridBuffer &cells = RackGridOf(view).cells();
    for (int r = 1; r < view.GridRowCount; ++r)
        if (!cells.Cell(column, r).isEmpty()) return true;
    return false;
}

bool rowHasGlyph(const TRack &view, int row)
{
    const platform::TGridBuffer &cells = RackGridOf(view).cells();
    for (int c = 1; c < view.GridColumnCount; ++c)
        if (!cells.Cell(c, row).isEmpty()) return true;
    return false;
}

QString askName(const QString &caption, const QString &prompt)
{
    return UtilInputBox(caption, prompt, QString());
}

// Separators become blanks, and the blanks of "a, b" one: the name is its words.
QString nameOfText(const QString &text)
{
    return StrSeparatorsToBlanks(text).simplified();
}

// An answer outside the range is moved to the nearest limit instead of being asked again: with
// limits 1 and 10, 25 becomes 10 and -3 becomes 1.
int askNumber(const QString &caption, const QString &prompt, const QString &defaultText, int low, int high)
{
    return std::clamp(StrToIntSafe(UtilInputBox(caption, prompt, defaultText)), low, high);
}

// Saves the displayed rack before anything else, because the view is about to show another one. A
// name that already holds bottles is not created again: that rack is shown, unless the other view
// has it already. Otherwise the name joins the choices and the rack lines before the size is asked
// for, so the rack exists with its default shape first and is then resized.
void createRack(TRack &thisView, TRack &otherView)
{
    QString name = nameOfText(askName(QString::fromLatin1(kRackCreate), QStringLiteral("New Rack Name")));
    if (name.isEmpty()) return;
    RackWriteDisplayedRack(thisView);
    name = StrProperCase(name);
    if (RackNameInUse(name, true)) {
        if (otherView.Visible && StrSameText(otherView.RackName, name))
            ErrorShowMessage(0, QStringLiteral("Please select a different rack"));
        else
            RackShowInView(thisView, name);
        return;
    }
    QStringList &choices = RackNameChoices();
    // An empty list gets the blank name first, for the unnamed rack; renaming relies on that entry
    // standing at index 0.
    if (choices.isEmpty()) choices = {QString(), name};
    addNameIfNew(choices, name);
    RackFillRackPickers(false);
    selectPicker(RackLeftView().Active ? RackLeftView() : RackRightView(), name);
    appendRackLine(name);
    RackDisplayRack(thisView, name, true);

    const int columns = askNumber(name + QStringLiteral(" Rack Size"), QStringLiteral("Number of Columns"),
                                  QStringLiteral("12"), 1, kRackMostColumns);
    TagDialogControls().columnsCount = columns;
    const int rows = StrToIntSafe(
        UtilInputBox(name + QStringLiteral(" Rack Size"), QStringLiteral("Number of Rows"), QStringLiteral("12")));
    const int depth = askNumber(name + QStringLiteral(" Rack Depth"), QStringLiteral("Row Depth (bottles)"),
                                QStringLiteral("1"), 1, kRackMostDepth);
    // The grid has one row per bottle of depth: 6 rack rows at depth 2 make 12 grid rows. The
    // product is limited, not the number of rows typed in.
    const int gridRows = std::clamp(rows * depth, 1, kRackMostGridRows);
    // RackRowDepthChanged takes the depth from this control, so it has to be set before the call.
    TagDialogControls().depthText = QString::number(depth);
    RackRowDepthChanged();
    TagDialogControls().rowsCount = gridRows;
    TagResizeRackGrid(thisView, columns, gridRows);
    // The name is set again after the resize, so that the write stores the new shape under it.
    thisView.RackName = name;
    thisView.Modified = true;
    RackWriteDisplayedRack(thisView);
    IOCellarSetDirty();
}

// Changes the wizard's unsaved record first, then writes the view, then goes through the stored
// records, which include the wizard's own stored copy. Picking the blank name gives the unnamed
// rack a name.
void renameRack(TRack &thisView)
{
    TTagRun &run = TagRun();
    const QString old =
        FldSelectPickField(QString(), StrListToCSV(RackNameChoices()), QStringLiteral("Rename Rack From"));
    QString name =
        nameOfText(UtilInputBox(QStringLiteral("Rename Rack ") + old + QStringLiteral(" To"), QString(), QString()));
    if (name.isEmpty()) return;
    name = StrProperCase(name);
    // Two racks must not merge, so a name used by another record is refused. The wizard's own
    // bottles are left out of the check, and a change of letter case passes because both names
    // count as the same.
    if (!StrSameText(name, old) && RackNameInUse(name, false)) {
        ConfirmMsgText(QStringLiteral("Sorry, Rack ") + name + QStringLiteral(" already exists in another record"));
        IOCellarSetDirty();
        return;
    }
    RackRenameInRecord(run.record, old, name);
    QStringList &choices = RackNameChoices();
    const int k = indexOfName(choices, old);
    // The blank entry at index 0 stays when the unnamed rack gets a name, so that an unnamed rack
    // can still be picked; addNameIfNew then adds the new name beside it.
    if (k >= 0 && !(old.isEmpty() && k == 0)) choices[k] = name;
    addNameIfNew(choices, name);
    RackFillRackPickers(false);
    thisView.Modified = true;
    RackWriteDisplayedRack(thisView);
    RackRenameInCellar(old, name);
    selectPicker(thisView, name);
    // The view shows the renamed rack: its old name is gone from the lines.
    thisView.Modified = false;
    RackDisplayRack(thisView, name, true);
    // A change of letter case alone keeps the one line, now under the new name.
    if (!old.isEmpty() && !StrSameText(old, name)) RackRemoveRackLine(old);
    TagShowTags(thisView, run.record, true);
    thisView.Modified = true;
    IOCellarSetDirty();
}

// Deletes a rack that no bottle uses, counting the wizard's unsaved places as well, so no bottle
// is left pointing to a rack that is gone.
void deleteRack(TRack &thisView)
{
    const QString name =
        FldSelectPickField(QString(), StrListToCSV(RackNameChoices()), QString::fromLatin1(kRackDelete));
    if (name.isEmpty()) return;
    if (RackNameInUse(name, true)) {
        ConfirmMsgText(name + QStringLiteral(" still contains some bottles.\r\n\r\nPlease remove all bottles from ") +
                       name + QStringLiteral(" before deleting it."));
        return;
    }
    if (ConfirmYesNo(kDeleteRackReminder, QStringLiteral("Delete Rack ") + name + QStringLiteral(" ?"), false) !=
        platform::mrYes)
        return;
    RackRenameInRecord(TagRun().record, name, QString());
    if (indexOfName(RackNameChoices(), name) >= 0) {
        RackRemoveRackLine(name);
        // A view that showed the rack shows the unnamed one: its line is gone and must not come back.
        if (StrSameText(thisView.RackName, name)) {
            thisView.Modified = false;
            RackShowInView(thisView, QString());
        } else {
            RackShowInView(thisView, thisView.RackName);
        }
    }
    RackFillRackPickers(false);
    // The dropdown is a separate list, and RackFillRackPickers(true) adds its names to the
    // choices; left there, the deleted name would come back.
    removeFromRackDropdown(name);
    IOCellarSetDirty();
}

// Copies the shape by keeping the view's grid and changing its name: the first write stores the
// displayed rack under its old name, the second stores the same grid under the new one. A name
// that already holds bottles is just shown.
void duplicateRack(TRack &thisView)
{
    QString name = askName(QStringLiteral("Duplicate Rack Shape To New Rack"), QStringLiteral("New Rack Name"));
    if (name.isEmpty()) return;
    RackWriteDisplayedRack(thisView);
    name = StrProperCase(name);
    if (RackNameInUse(name, true)) {
        RackShowInView(thisView, name);
        return;
    }
    QStringList &choices = RackNameChoices();
    if (choices.isEmpty()) choices = {QString(), name};
    addNameIfNew(choices, name);
    appendRackLine(name);
    RackFillRackPickers(false);
    // From here on the view stands for the new rack, so the old one must already have been
    // written.
    thisView.RackName = name;
    thisView.Modified = true;
    RackWriteDisplayedRack(thisView);
    RackDisplayRack(thisView, name, true);
    IOCellarSetDirty();
}

// Adds empty places up to the count, or removes trailing ones without a bottle; false when a bottle stopped
// the removal.
bool resizeColumns(TRack &view, int columns)
{
    // The label column adds one to the count, so asking for 12 columns grows the grid until
    // GridColumnCount is 13. New places are set to empty one column at a time, from row 1 on,
    // below the labels.
    while (view.GridColumnCount < columns + 1) {
        const int c = view.GridColumnCount;
        RackSetGridSize(view, c + 1, view.GridRowCount);
        for (int r = 1; r < view.GridRowCount; ++r)
            RackSetCellIdAndColor(view, c, r, kRackCellEmpty, kRackColourEmpty, 0);
    }
    // Stops at a count of 2, the labels and one column of places. Columns removed before a bottle
    // is met stay removed: going from 12 to 8 with a bottle in column 10 drops 12 and 11, then
    // returns false with 10 left.
    while (view.GridColumnCount > columns + 1 && view.GridColumnCount > 2) {
        const int c = view.GridColumnCount - 1;
        if (columnHasGlyph(view, c)) return false;
        // The ids are cleared, label row included, while the column still belongs to the grid.
        for (int r = 0; r < view.GridRowCount; ++r)
            view.setCell(c, r, kRackCellEmpty);
        RackSetGridSize(view, c, view.GridRowCount);
    }
    return true;
}

bool resizeRows(TRack &view, int rows)
{
    while (view.GridRowCount < rows + 1) {
        const int r = view.GridRowCount;
        RackSetGridSize(view, view.GridColumnCount, r + 1);
        for (int c = 1; c < view.GridColumnCount; ++c)
            RackSetCellIdAndColor(view, c, r, kRackCellEmpty, kRackColourEmpty, 0);
    }
    // Works as in resizeColumns: trailing rows go one by one until the count is reached or a row
    // with a glyph stops it, and at least one row of places stays.
    while (view.GridRowCount > rows + 1 && view.GridRowCount > 2) {
        const int r = view.GridRowCount - 1;
        if (rowHasGlyph(view, r)) return false;
        for (int c = 0; c < view.GridColumnCount; ++c)
            view.setCell(c, r, kRackCellEmpty);
        RackSetGridSize(view, view.GridColumnCount, r);
    }
    return true;
}

// The fill order a word or a setting names: its first letter, or the letter after a leading "Y".
QString fillLetters(const QString &order)
{
    return order.left(2).toUpper();
}

} // namespace

// Without rebuild the choices are just sorted and shown; with it, names from the wizard's bottles
// and the dropdown are added first, so a name without a rack line can be picked too.
void RackFillRackPickers(bool rebuild)
{
    QStringList &choices = RackNameChoices();
    if (rebuild) {
        RackNameList();
        TCellar &record = TagRun().record;
        for (int i = 0; i < editStockOf(record); ++i)
            addNameIfNew(choices, platform::Trim(editBottleField(record, kEditRackNameField, i)));
        for (const QString &name : IOCellarDropdownList(TDropdownList::RackName))
            addNameIfNew(choices, platform::Trim(name));
    }
    std::stable_sort(choices.begin(), choices.end(),
                     [](const QString &a, const QString &b) { return platform::CompareTextAscii(a, b) < 0; });
    TTagDialogControls &controls = TagDialogControls();
    controls.pickerItems = choices;
    // The commands are ordinary items below the names; RackPickerCommand tells them from rack
    // names by comparing the text.
    controls.pickerItems << QString::fromLatin1(kRackMenuSeparator) << QString::fromLatin1(kRackCreate)
                         << QString::fromLatin1(kRackRename) << QString::fromLatin1(kRackDelete)
                         << QString::fromLatin1(kRackDuplicate);
    // The item list has just been replaced, so each view's name is selected again and put in front
    // when the choices lack it.
    selectPicker(RackLeftView(), RackLeftView().RackName);
    selectPicker(RackRightView(), RackRightView().RackName);
}

// The picker takes the name from the view after the display, not the name asked for, so that it
// agrees with the rack the view holds.
void RackShowInView(TRack &view, const QString &name)
{
    RackDisplayRack(view, name, true);
    selectPicker(view, view.RackName);
}

// The handler for both pickers: the text is either a menu command or a rack name. Whatever was
// chosen, the view scrolls back to its first column and the wizard's bottles are marked again,
// since the cells may have been redrawn for another rack.
void RackPickerCommand(const QString &text, TRack &thisView, TRack &otherView)
{
    RackEnsureActiveView();
    if (text == QLatin1String(kRackCreate)) {
        createRack(thisView, otherView);
    } else if (text == QLatin1String(kRackRename)) {
        renameRack(thisView);
    } else if (text == QLatin1String(kRackDelete)) {
        deleteRack(thisView);
    } else if (text == QLatin1String(kRackDuplicate)) {
        duplicateRack(thisView);
    } else if (text == QLatin1String(kRackMenuSeparator)) {
        // The separator is no choice, so the picker goes back to the rack in view.
        selectPicker(thisView, thisView.RackName);
    } else {
        const QString name = StrProperCase(text);
        // Both views must not show the same rack, as each keeps its own cells and writes them
        // back, and one would overwrite the other's changes.
        if (otherView.Visible && otherView.RackName == name) {
            ErrorShowMessage(0, QStringLiteral("Please select a different rack"));
            selectPicker(thisView, thisView.RackName);
        } else {
            RackShowInView(thisView, name);
        }
    }
    RackGridOf(thisView).LeftCol = 1;
    TagShowTags(thisView, TagRun().record, true);
}

// Gives the highest bottle index on the rack, or -1 for none: with bottles on A, B, A, B the
// answer for A is 2. It reads from a copy because the field call needs a record it may change.
int RackLastBottleOnRack(const TCellar &record, const QString &name)
{
    TCellar copy = record;
    int last = -1;
    for (int i = 0; i < editStockOf(copy); ++i)
        if (sameName(editBottleField(copy, kEditRackNameField, i), name)) last = i;
    return last;
}

bool RackNameInUse(const QString &name, bool countWizard)
{
    const TTagRun &run = TagRun();
    // The wizard's own bottles count with their unsaved places, whether its record is stored yet or not.
    if (countWizard && RackLastBottleOnRack(run.record, name) >= 0) return true;
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
    for (int row = 1; row <= count; ++row) {
        // The wizard's stored copy may differ from what is being edited, so it is left to the
        // check above. For a record not stored yet wID is 0, which matches no row, as rows start
        // at 1.
        if (row == run.record.wID) continue;
        TCellar record;
        // A record that cannot be read counts as using the name: callers then refuse to rename or
        // delete, rather than risk bottles they could not see.
        if (!IOCellarReadRecord(QString(), record, row)) return true;
        if (RackLastBottleOnRack(record, name) >= 0) return true;
    }
    return false;
}

void RackRenameInRecord(TCellar &record, const QString &oldName, const QString &newName)
{
    for (int i = 0; i < editStockOf(record); ++i) {
        const QString name = platform::Trim(editBottleField(record, kEditRackNameField, i));
        if (!StrSameText(name, oldName)) continue;
        // A bottle without a rack name, column or row has no place at all. It must not be moved
        // onto the new rack when the unnamed rack is renamed; a bottle with a column or row but no
        // name is on the unnamed rack and is renamed.
        if (oldName.isEmpty() && editBottleField(record, kEditRackColumnField, i).isEmpty() &&
            editBottleField(record, kEditRackRowField, i).isEmpty())
            continue;
        editSetBottleField(record, kEditRackNameField, i, newName);
        // Clearing the name takes the bottle off its rack. A column or row left behind would make
        // it count as a bottle on the unnamed rack.
        if (newName.isEmpty()) {
            editSetBottleField(record, kEditRackColumnField, i, QString());
            editSetBottleField(record, kEditRackRowField, i, QString());
        }
    }
}

// Carries a new name through everything stored: bottle fields, rack line, choices, dropdown and
// the settings that name a rack. Reading stops at the first record that fails, but the lists and
// settings are still updated.
void RackRenameInCellar(const QString &oldName, const QString &newName)
{
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
    for (int row = 1; row <= count; ++row) {
        TCellar record;
        if (!IOCellarReadRecord(QString(), record, row)) break;
        const TCellar before = record;
        RackRenameInRecord(record, oldName, newName);
        // Records whose rack names did not change are not written.
        if (record.CellarData.sRackNameCSV != before.CellarData.sRackNameCSV)
            IOCellarWriteRecord(QString(), record, row, false, false);
    }
    IOCellarSaveIfDirty(false);
    QStringList lines = IOCellarSectionLists().Racks;
    const int k = StrListIndexOfCSVKey(oldName, lines);
    if (k >= 0) {
        // Replaces the first item of the line, its key, so the shape stored behind it stays with
        // the rack.
        lines[k] = StrCSVSetItem(newName, 0, lines.at(k));
        setRackLinesText(StrListToCSV(lines));
    }
    QStringList &choices = RackNameChoices();
    // When just the letter case changes, both names match each other, and removing the old one
    // would take the new one away too. Entry 0 of the choices is left out of the loop because it
    // is the blank name.
    if (!StrSameText(oldName, newName)) {
        for (qsizetype i = choices.size() - 1; i >= 1; --i)
            if (sameName(choices.at(i), oldName)) choices.removeAt(i);
        removeFromRackDropdown(oldName);
    }
    TIniProgram &p = IniProgram();
    for (QString *setting : {&p.RackAllocationName, &p.RackLeftRack, &p.RackRightRack})
        if (StrSameText(*setting, oldName)) *setting = newName;
}

// Ends a drag: the pointer gives the target cell, and the bottle moves there if that place is
// empty and not its old one. The target's own state is painted first, then come the refusals, then
// the move. Past the check of the mode, every path leaves movingBottle at -1, which means that no
// bottle is being dragged.
void RackMoveBottleOnMouseUp(TRack &from, TRack &to)
{
    TTagRun &run = TagRun();
    if (run.mode == kTagModeTagsOnly) return;
    TCellar &record = run.record;
    const TRackGrid &grid = RackGridOf(to);
    const int column = RackColAt(run.pointerX, grid);
    const int row = RackRowAt(run.pointerY, grid);
    const quint32 wineColour = IOCellarWineColour(record);
    const quint32 thisColour =
        RackShowsMaturity() ? IOCellarCellColour(record, kRackColourThisWine) : kRackColourThisWine;
    const qint16 id = to.cell(column, row);
    if (id == kRackCellEmpty)
        RackSetCellIdAndColor(to, column, row, kRackCellEmpty, kRackColourEmpty, wineColour);
    else if (id == record.wID)
        RackSetCellIdAndColor(to, column, row, record.wID, kRackColourThisWine, wineColour);
    // The pointer is compared with the label sizes because RackRowAt and RackColAt answer a point
    // in the labels with the first row or column in sight; the index alone would look like a real
    // place.
    if (IOCellarIsReadOnly() || run.pointerY <= grid.cells().RowHeight(0) || run.pointerX <= grid.cells().ColWidth(0) ||
        column >= to.GridColumnCount || row >= to.GridRowCount) {
        LogTrace(QStringLiteral("Rack: NOT MOVING - NewCol,Row=") + QString::number(column) + QLatin1Char(' ') +
                 QString::number(row));
        run.movingBottle = -1;
    } else if (id == kRackCellUnavailable && run.movingBottle >= 0) {
        run.movingBottle = -1;
        ConfirmMsgText(
            QStringLiteral("This Rack location is unavailable. Change it to EMPTY before moving your wine here"));
    } else if (run.movingBottle >= 0) {
        const int m = run.movingBottle;
        const int oldColumn = RackLabelToIndex(editBottleField(record, kEditRackColumnField, m));
        const int oldRow = RackLabelToIndex(editBottleField(record, kEditRackRowField, m));
        // A bottle dropped where it came from changes nothing. The rack name is compared too, as
        // the same column and row in the other view is another place.
        if (column != oldColumn || row != oldRow || from.RackName != to.RackName) {
            // A cell with a glyph is taken. The message is given for another wine's bottle;
            // dropping onto a bottle of this same wine is ignored without one.
            if (!grid.cells().Cell(column, row).isEmpty()) {
                if (id != kRackCellEmpty && id != record.wID)
                    ConfirmMsgText(QStringLiteral(
                        "This rack location is in use. You can only move bottles to EMPTY rack locations"));
            } else {
                // The old glyph goes first, then the bottle's place is stored, and then the ids
                // and colours of both cells follow. TagShowTags comes after them because it marks
                // the bottles from the places stored in the record.
                RackGridOf(from).cells().SetCell(oldColumn, oldRow, QString());
                // The place is stored as the target view's labels, which can differ from the
                // indexes when the rack uses letters.
                TagSetBottleLocation(to.RackName, m, RackColumnLabel(to, column), RackRowLabel(to, row));
                RackSetCellId(to, column, row, kRackThisWineId);
                RackSetCellIdAndColor(from, oldColumn, oldRow, kRackCellEmpty, kRackColourEmpty, wineColour);
                RackSetCellIdAndColor(to, column, row, record.wID, thisColour, wineColour);
                TagShowTags(to, record, true);
                if (run.pointerCrossedViews) TagShowTags(from, record, true);
                // Both views are marked, since a move between racks changes the two of them and
                // each is written back on its own.
                from.Modified = true;
                to.Modified = true;
                IOCellarSetDirty();
            }
        }
    }
    MainWaitCursorOff();
    run.movingBottle = -1;
    LogTrace(QStringLiteral("Rack: MOVED?"));
    if (IniProgram().RackShowWineNames == QLatin1String("N")) TagHints().popupShown = false;
}

void RackSetBrush(quint32 colour)
{
    TagRun().brush = colour;
}

// The three cell modes keep makeUnavailable and makeEmpty from both being set, and choose the
// brush to match: RackSetCellIdAndColor derives a place's state from its colour. While the guard
// holds dialogBusy, the depth and label handlers return at once.
void RackCellModeThisWine()
{
    TTagRun &run = TagRun();
    TMainBusyGuard busy(run.dialogBusy);
    run.makeUnavailable = false;
    run.makeEmpty = false;
    run.brush = kRackColourThisWine;
}

void RackCellModeUnavailable()
{
    TTagRun &run = TagRun();
    TMainBusyGuard busy(run.dialogBusy);
    IOCellarSetDirty();
    // The left view is marked as soon as the mode is chosen, before a cell is painted, so that it
    // is written back.
    RackLeftView().Modified = true;
    run.makeUnavailable = true;
    run.makeEmpty = false;
    run.brush = RackUnavailableColour();
}

void RackCellModeEmpty()
{
    TTagRun &run = TagRun();
    TMainBusyGuard busy(run.dialogBusy);
    IOCellarSetDirty();
    RackLeftView().Modified = true;
    run.makeEmpty = true;
    run.makeUnavailable = false;
    run.brush = kRackColourEmpty;
}

// Brings a view's grid to the given size without removing bottles. A count of 0 stands for the
// number in the dialog's control, which is how the arrows call it.
void TagResizeRackGrid(TRack &view, int columns, int rows)
{
    TTagDialogControls &controls = TagDialogControls();
    if (columns == 0) columns = controls.columnsCount;
    if (rows == 0) rows = controls.rowsCount;
    rows = std::abs(rows);
    resizeColumns(view, columns);
    // When a bottle stops the removal, the control is set to the rows that remain: asking for 5
    // with a bottle in row 8 leaves GridRowCount at 9 and the control at 8.
    if (!resizeRows(view, rows)) controls.rowsCount = view.GridRowCount - 1;
    RackLayoutGrid(view);
    TRackGrid &grid = RackGridOf(view);
    // The old scroll position may lie beyond a smaller grid, so the view starts at the first place
    // again. A caller that wants to keep its position must save it before.
    grid.LeftCol = 1;
    grid.TopRow = 1;
    view.Modified = true;
    IOCellarSetDirty();
}

// Each arrow changes the control's count by one within its limits and then resizes the left view
// to the counts. At a limit the count stays, but the resize still runs.
void RackUpColsClick()
{
    int &count = TagDialogControls().columnsCount;
    if (count <= kRackMostColumns - 1) ++count;
    RackResizeFromArrows();
}

void RackDownColsClick()
{
    int &count = TagDialogControls().columnsCount;
    if (count > 1) --count;
    RackResizeFromArrows();
}

void RackUpRowsClick()
{
    int &count = TagDialogControls().rowsCount;
    if (count < kRackMostGridRows) ++count;
    RackResizeFromArrows();
}

void RackDownRowsClick()
{
    int &count = TagDialogControls().rowsCount;
    // If the last row holds a bottle, TagResizeRackGrid puts the count back: from 10 it goes to 9,
    // the removal is refused and it becomes 10 again.
    if (count > 1) --count;
    RackResizeFromArrows();
}

void RackResizeFromArrows()
{
    TagResizeRackGrid(RackLeftView(), 0, 0);
}

// Applies the depth typed into the dialog to the left view. Calls made while the dialog is busy
// are ignored, and the guard keeps a change made in here from starting the handler again.
void RackRowDepthChanged()
{
    TTagRun &run = TagRun();
    if (run.dialogBusy > 0) return;
    TMainBusyGuard busy(run.dialogBusy);
    TRack &left = RackLeftView();
    const int depth = StrToIntSafe(TagDialogControls().depthText);
    // GridRowCount includes the labels, so this is true when the depth exceeds the rows of places:
    // with 4 rows the count is 5, so depth 4 fits and depth 5 adds a row.
    if (depth >= left.GridRowCount) {
        TagResizeRackGrid(left, 0, depth);
        ConfirmMsgText(QStringLiteral("Number of rows in the rack increased to match the row depth"));
    }
    // A depth of 0 or one above the limit leaves the old depth in force, though the rack is still
    // displayed again.
    if (depth > 0 && depth <= kRackMostDepth) left.RowDepth = depth;
    left.Modified = true;
    IOCellarSetDirty();
    RackDisplayRack(left, left.RackName, true);
}

// Acts on the right view if it is active, else on the left. Modified is set before the display so
// that the new labelling is written first and not lost when the rack is read again.
void RackToggleColumnLabels()
{
    TTagRun &run = TagRun();
    if (run.dialogBusy > 0) return;
    TMainBusyGuard busy(run.dialogBusy);
    TRack &view = RackRightView().Active ? RackRightView() : RackLeftView();
    view.AlphaCols = !view.AlphaCols;
    view.Modified = true;
    RackDisplayRack(view, view.RackName, true);
}

void RackToggleRowLabels()
{
    TTagRun &run = TagRun();
    if (run.dialogBusy > 0) return;
    TMainBusyGuard busy(run.dialogBusy);
    TRack &view = RackRightView().Active ? RackRightView() : RackLeftView();
    view.AlphaRows = !view.AlphaRows;
    view.Modified = true;
    RackDisplayRack(view, view.RackName, true);
}

// Adding or removing at the right or bottom is a plain resize by one arrow step. At the left or
// top the bottles have to move as well, so their stored places are shifted first and the grid is
// then resized by the same amount.
void RackInsertRemoveColumnOrRow()
{
    TRack &left = RackLeftView();
    const int d = std::max(left.RowDepth, 1);
    // The shifts say how far the bottles move, the row shift in rack rows; both are 0 for the
    // right and bottom, where arrow does the work instead.
    struct TChoice {
        const char *text;
        int rowShift;
        int columnShift;
        void (*arrow)();
    };
    static const TChoice kChoices[] = {
        {"Insert Column on the Left", 0, 1, RackUpColsClick},
        {"Insert Column on the Right", 0, 0, RackUpColsClick},
        {"Insert Row on the Top", 1, 0, RackUpRowsClick},
        {"Insert Row on the Bottom", 0, 0, RackUpRowsClick},
        {"Remove Column on the Left", 0, -1, RackDownColsClick},
        {"Remove Column on the Right", 0, 0, RackDownColsClick},
        {"Remove Row on the Top", -1, 0, RackDownRowsClick},
        {"Remove Row on the Bottom", 0, 0, RackDownRowsClick},
    };
    QStringList texts;
    for (const TChoice &c : kChoices)
        texts.append(QString::fromLatin1(c.text));
    const QString rack = left.RackName.isEmpty() ? QStringLiteral("this rack") : left.RackName;
    const QString picked = ConfirmCombo(QStringLiteral("Insert or Remove Column or Row"),
                                        QStringLiteral("Insert or Remove a Column or Row to ") + rack, texts);
    const auto found = std::find_if(std::begin(kChoices), std::end(kChoices),
                                    [&picked](const TChoice &c) { return picked == QLatin1String(c.text); });
    if (found == std::end(kChoices)) return;
    // A rack row takes d grid rows: at depth 2, inserting at the top moves bottles by 2, and 10
    // grid rows become 12.
    const int rowShift = found->rowShift * d;
    const int columnShift = found->columnShift;
    RackWriteDisplayedRack(left);
    TRackGrid &grid = RackGridOf(left);
    // Kept here because the resize sets the scroll position back to 1.
    const int topRow = grid.TopRow;
    const int leftCol = grid.LeftCol;
    if (found->columnShift < 0 && columnHasGlyph(left, 1)) {
        ConfirmMsgText(QStringLiteral("Left column still contains some bottles"));
        return;
    }
    // The whole rack row must be free, so all d grid rows of it are checked, not just the first.
    if (found->rowShift < 0)
        for (int r = 1; r <= d && r < left.GridRowCount; ++r)
            if (rowHasGlyph(left, r)) {
                ConfirmMsgText(QStringLiteral("Top row still contains some bottles"));
                return;
            }
    const bool shifts = rowShift != 0 || columnShift != 0;
    const int columnsBefore = left.GridColumnCount - 1;
    const int rowsBefore = left.GridRowCount - 1;
    // Taken before the shift, since displaying the rack again reads it anew; the unavailable
    // places are put back from this text at the end.
    QString rows = left.RackRowsAndCols;
    if (shifts) {
        // A shift that would push a bottle off the rack moves nothing, and the rack keeps its size.
        if (!RackMoveBottles(left.RackName, left.RackName, rowShift, columnShift)) return;
        RackClearReadCache();
        RackGenerateRacklist();
        TTagRun &run = TagRun();
        // The move changed the stored records, so the wizard's copy is read again; saving the old
        // one would undo the shift for its bottles.
        if (run.record.wID != 0) IOCellarReadRecord(QString(), run.record, run.record.wID);
        rows = RackShiftRows(rows, rowShift, columnShift);
        // No write-back here: the view still holds the cells from before the shift and would store
        // them over the moved ones.
        RackDisplayRack(left, left.RackName, false);
        // The rack gains or loses what the places moved by: a whole rack row of d grid rows at the top.
        TTagDialogControls &controls = TagDialogControls();
        controls.columnsCount = std::clamp(columnsBefore + columnShift, 1, kRackMostColumns);
        controls.rowsCount = std::clamp(rowsBefore + rowShift, 1, kRackMostGridRows);
        RackResizeFromArrows();
    } else {
        found->arrow();
    }
    // Comes after the resize, so that places shifted into a new row or column exist in the grid.
    if (shifts) RackDisplayRackUnavailableCells(left, rows);
    left.Modified = true;
    RackWriteDisplayedRack(left);
    // The old position is restored if it still lies inside the grid after a removal.
    if (topRow < left.GridRowCount) grid.TopRow = topRow;
    if (leftCol < left.GridColumnCount) grid.LeftCol = leftCol;
}

void RackAllocateBottlesToRack()
{
    if (!ConfirmOK(kAllocateToRackMessage,
                   QStringLiteral("You can also allocate bottles to empty locations in the rack being displayed by\r\n"
                                  "clicking on an empty location then dragging over other empty locations in that "
                                  "rack")))
        return;
    TTagRun &run = TagRun();
    const QString rack = FldSelectPickNameOrText(IniProgram().RackAllocationName, StrListToCSV(RackNameChoices()),
                                                 QStringLiteral("Rack to add bottles to"), true);
    // The setting's first character is dropped, and the rest is offered as the default order.
    const QString order = FldSelectPickField(IniProgram().RackAllocation.mid(1), kFillOrders,
                                             QStringLiteral("Allocate bottles from the...."));
    if (order.isEmpty()) return;
    TRack &left = RackLeftView();
    const bool highlighted = run.emptyHighlighted;
    // Switched off during the allocation so that empty places are displayed as plain empty ones.
    // The flag is put back before the last display, which then shows the rack as the user had it.
    run.emptyHighlighted = false;
    RackDisplayRack(left, rack, true);
    TagAutoAllocatePlaces(left, fillLetters(order), rack);
    run.emptyHighlighted = highlighted;
    RackDisplayRack(left, rack, true);
    selectPicker(left, left.RackName);
}

// Goes through the whole cellar and gives places to the records that have none. It sets up the two
// views itself and uses the wizard's record as its working record, which is why that is blanked at
// the end. The running flag turns away a second call while the first is at work.
void RackAllocateAllBottles()
{
    TTagRun &run = TagRun();
    if (run.running) return;
    run.running = true;
    RackViewInit(RackLeftView());
    RackViewInit(RackRightView());
    RackLeftView().Visible = true;
    RackRightView().LeftRack = false;
    RackSetActiveView(0);
    RackNameList();
    const QString rack = FldSelectPickNameOrText(QString(), StrListToCSV(RackNameChoices()),
                                                 QStringLiteral("Allocate all unallocated bottles to"), true);
    const QString order = FldSelectPickField(IniProgram().RackAllocation.mid(1), kFillOrders,
                                             QStringLiteral("Allocate bottles from the...."));
    if (!order.isEmpty()) {
        const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
        TIOCellarProgress progress(kAllocateAllProgress, 0, n, QStringLiteral("Adding Location"),
                                   QStringLiteral("Adding Rack Locations to Every Bottle"));
        TRack &left = RackLeftView();
        RackDisplayRack(left, rack, true);
        const TFieldNumber location = InitFieldIndexOfName(QStringLiteral("Cellar Location"));
        for (int row = 1; row <= n; ++row) {
            progress.step(row);
            if (!IOCellarReadRecord(QString(), run.record, row)) break;
            run.ticks.clear();
            TagShowTags(left, run.record, true);
            // A record's first bottle decides: if it has a location, the record is passed over,
            // even when later bottles have none.
            if (IOCellarGetFieldText(QString(), run.record, location, 0).isEmpty())
                TagAutoAllocatePlaces(left, fillLetters(order), rack);
            IOCellarWriteRecord(QString(), run.record, row, false, false);
        }
        // Reached after a failed read too, so the places given to earlier records are kept.
        IOCellarSaveIfDirty(false);
        RackDisplayRack(left, rack, true);
    }
    run.record = BlankCellarRecord();
    run.running = false;
    MainClearCellarPage();
}

// Gives comma-separated lines of name, places, bottles and free places, then a blank line and the
// totals. A rack with 24 places and 10 bottles ends in 24,10,14.
QStringList RackSummaryLines()
{
    RackNameList();
    // A copy, so the sort leaves the order of the shared choices as it is.
    QStringList names = RackNameChoices();
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return platform::CompareTextAscii(a, b) < 0; });
    QStringList lines;
    int totalPlaces = 0;
    int totalBottles = 0;
    for (const QString &name : names) {
        TRack rack;
        RackReadRackByName(rack, name);
        // Only the rack of that name: a name without a line reads as the first rack.
        if (StrListIndexOfCSVKey(name, IOCellarSectionLists().Racks) < 0 && !name.isEmpty()) continue;
        int places = 0;
        int bottles = 0;
        // Each character is one place and commas part the rows. A position without a place counts
        // for nothing; one that is neither missing nor free counts as a bottle.
        for (const QChar c : rack.RackRowsAndCols) {
            if (c == QLatin1Char(',')) continue;
            if (c != kRackPlaceNone) ++places;
            if (c != kRackPlaceNone && c != kRackPlaceFree) ++bottles;
        }
        // The unnamed rack is listed when it holds bottles; otherwise its places are left out of
        // the totals too.
        if (name.isEmpty() && bottles == 0) continue;
        lines.append(name + QLatin1Char(',') + QString::number(places) + QLatin1Char(',') + QString::number(bottles) +
                     QLatin1Char(',') + QString::number(places - bottles));
        totalPlaces += places;
        totalBottles += bottles;
    }
    lines.append(QString());
    lines.append(QStringLiteral("Total,") + QString::number(totalPlaces) + QLatin1Char(',') +
                 QString::number(totalBottles) + QLatin1Char(',') + QString::number(totalPlaces - totalBottles));
    return lines;
}

void RackSummaryReport()
{
    const QStringList lines = RackSummaryLines();
    // Printing is a hook set from outside; without one the report does nothing.
    if (const auto &print = TagDialogNeighbours().PrintRackSummary) print(lines);
}

// The button's caption is the state: "Remove" in it means the highlight is on. Text and test must
// therefore stay in step if a caption is reworded. The duplicate highlight goes first, so the two
// are not shown together.
void RackToggleEmptyHighlight()
{
    RackRemoveDuplicateHighlight();
    TTagRun &run = TagRun();
    TTagDialogControls &controls = TagDialogControls();
    TRack &left = RackLeftView();
    TRack &right = RackRightView();
    if (!controls.highlightCaption.contains(QLatin1String("Remove"))) {
        controls.highlightCaption = QString::fromLatin1(kTagRemoveHighlightCaption);
        controls.highlightCaption2 = QString::fromLatin1(kTagRemoveHighlightCaption2);
        run.emptyHighlighted = true;
        RackHighlightEmpty(left);
        if (right.Visible) RackHighlightEmpty(right);
    } else {
        controls.highlightCaption = QString::fromLatin1(kTagHighlightCaption);
        controls.highlightCaption2 = QString::fromLatin1(kTagHighlightCaption2);
        run.emptyHighlighted = false;
        RackResetCells(left, false);
        if (right.Visible) RackResetCells(right, false);
    }
}

// Shows or removes the marks for places given to more than one bottle, again told by "Remove" in a
// caption. An empty-place highlight is switched off through its own toggle first, so that its
// captions change back as well.
void RackToggleDuplicateCheck()
{
    TTagRun &run = TagRun();
    if (TagDialogControls().highlightCaption.contains(QLatin1String("Remove"))) RackToggleEmptyHighlight();
    run.emptyHighlighted = false;
    if (RackHighlightMultiplesCaption().contains(QLatin1String("Remove"))) {
        RackRemoveDuplicateHighlight();
    } else {
        // Cells are reset before the check so that the marks are drawn on plain ones.
        RackResetCells(RackLeftView(), false);
        RackCheckDuplicateLocations(RackLeftView());
    }
}
