/*
 * Edits sort lists through a dialog and applies them to the open cellar. SortByDialogModel turns a
 * list into the dialog's state, SortBySpecOfModel turns the answer back into a list, and Sort
 * translates a list into the directions and field numbers that IOCellarSort takes. In a list, key
 * k has its field name at item 2k-1 and its direction at item 2k. The cellar's own list, the
 * re-sort entries and the remembered tick are shared through IniProgram.
 */
#include "store/SortBy.h"

#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "store/IOCellar.h"
#include "store/IOCellarSort.h"

namespace
{

const QString kUp = QStringLiteral("Up");
const QString kDown = QStringLiteral("Down");
const QString kNow = QStringLiteral("Now");

// A missing item reads as empty, so a list shorter than 13 items simply has fewer keys.
QString rawItem(const QStringList &list, int n)
{
    return n >= 0 && n < list.size() ? list.at(n) : QString();
}

// The sortable field names without "2005", as the combos are filled before the keys take their texts.
QStringList sortableFieldNames()
{
    QStringList names;
    StrListFromCSV(InitFieldLists().SelectableFields, names);
    for (QString &name : names)
        name.remove(QStringLiteral("2005"));
    return names;
}

} // namespace

QString SortSpecItem(const QStringList &list, int n)
{
    const QString item = rawItem(list, n);
    return item == kUp ? QString() : item;
}

// `mode` is tested for being empty and has no other effect here.
void Sort(const QString &mode, const QStringList &list)
{
    if (mode.isEmpty() || IOCellarIsReadOnly()) return;
    MainWaitCursorOn();
    // The pending record belongs to a row number, so it is written back before the rows change
    // places.
    IOCellarFlushPendingRecord();
    LogTrace(QStringLiteral("> Sort"));
    QString directions;
    TSortFields fields;
    fields.fill(-1);
    for (int k = 1; k <= kSortDialogKeys; ++k) {
        // "R" marks a descending key, a blank an ascending or unused one. Winery Up and Vintage
        // Down give " R" plus four blanks, and the last four fields stay -1.
        directions += platform::Trim(SortSpecItem(list, 2 * k)).isEmpty() ? QLatin1Char(' ') : QLatin1Char('R');
        const QString name = SortSpecItem(list, 2 * k - 1);
        fields[k - 1] = name.isEmpty() ? -1 : FieldNumberValue(InitFieldIndexOfName(name));
    }
    IOCellarSort(directions, fields);
    IOCellarFlushPendingRecord();
    LogTrace(QStringLiteral("  Sorted"));
    MainUpdateMenus();
    LogTrace(QStringLiteral("< Sort"));
    MainWaitCursorOff();
}

QString SortByDescription(int n)
{
    QStringList items;
    StrListFromCSV(rawItem(IniProgram().ReSortBy, n), items);
    QString text;
    // Stops one short of the end so that item k + 1 exists; an empty list gives -1 as the bound
    // and no pass.
    for (int k = 1; k < items.size() - 1; k += 2) {
        if (items.at(k).isEmpty()) continue;
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += items.at(k) + (items.at(k + 1) == kDown ? QStringLiteral(" (Down)") : QStringLiteral(" (Up)"));
    }
    return text;
}

TSortDialogModel SortByDialogModel(const QString &title, const QStringList &list)
{
    TSortDialogModel model;
    if (!title.isEmpty()) {
        model.firstKeyCaption = title;
        model.helpVisible = false;
    }
    model.applyMode = rawItem(list, 0).isEmpty() ? kNow : rawItem(list, 0);
    // A mode outside the three standard ones is added to the choices, so the dialog can show it
    // and hand it back.
    if (!model.applyItems.contains(model.applyMode)) model.applyItems.append(model.applyMode);
    for (int k = 1; k <= kSortDialogKeys; ++k) {
        model.keyFields[k - 1] = InitFieldDecoratedName(rawItem(list, 2 * k - 1));
        // Anything but "Down" counts as ascending, a missing direction included.
        model.ascending[k - 1] = rawItem(list, 2 * k) != kDown;
    }
    for (const QString &name : sortableFieldNames())
        model.fieldItems.append(InitFieldDecoratedName(name));
    // With 8 entries there is still room, so a ninth can be added; from nine on the box is off and
    // unticked.
    const bool room = IniProgram().ReSortBy.size() <= kReSortListMaxToAdd;
    model.reSortEnabled = room;
    model.reSortChecked = room && IniProgram().ReSortAddToList == QLatin1String("Y");
    return model;
}

QStringList SortBySpecOfModel(const TSortDialogModel &model)
{
    QStringList list{model.applyMode == kNow ? QString() : model.applyMode};
    for (int k = 0; k < kSortDialogKeys; ++k)
        list << InitFieldPlainUserName(model.keyFields[k]) << (model.ascending[k] ? kUp : kDown);
    return list;
}

void SortByClear(TSortDialogModel &model)
{
    model.keyFields.fill(QString());
    model.ascending.fill(true);
}

bool SortByDialog(const QString &title, QStringList &list)
{
    const TSortDialogModel model = SortByDialogModel(title, list);
    platform::DialogRequest request;
    request.caption = model.caption;
    const platform::TFormAnswer<TSortDialogModel> answer = platform::RunForm(kSortDialogForm, request, model);
    if (answer.result() != platform::mrOk) return false;
    list = SortBySpecOfModel(answer.payload);
    TIniProgram &program = IniProgram();
    if (answer.payload.reSortChecked && answer.payload.reSortEnabled) {
        program.ReSortAddToList = QStringLiteral("Y");
        const QString entry = StrListToCSV(list);
        // The comma text is the entry's identity: the same keys, directions and apply mode are not
        // added twice.
        if (!program.ReSortBy.contains(entry)) program.ReSortBy.append(entry);
        if (const auto &update = MainHooks().UpdateReSortMenu) update();
    } else {
        program.ReSortAddToList = QStringLiteral("N");
    }
    // Sort reads the setting, not `list`, so the new keys count here when the caller passed the
    // setting itself. "Y" merely is a mode that is not empty, which makes "Now" sort too.
    if (title.isEmpty()) {
        Sort(QStringLiteral("Y"), program.SortBy);
        MainClearCellarPage();
    }
    return true;
}

TSortPendingState &SortPendingState()
{
    static platform::TModuleState<TSortPendingState> state("SortPending");
    return state.get();
}

bool SortByRunDialog(const QString &title, QStringList &list)
{
    TMainBusyGuard busy(MainState().MainMenuCommandCounter);
    if (!busy.entered()) return false;
    return SortByDialog(title, list);
}
