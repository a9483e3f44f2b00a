/*
 * Gives bottles their tag numbers and carries out smaller commands of the main window: filling the
 * wine clipboard, choosing rating or merit, and storing edited winery details. The tag run first
 * collects the tags in use, then walks the cellar row by row, fills in what is missing and keeps
 * the "next tag" setting in step. The table at the end binds these functions, and some from
 * elsewhere, to the handler names of the menus and labels.
 */
#include "mainwindow/MainTagCommands.h"

#include "foundation/Confirm.h"
#include "foundation/DoFldSelect.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "mainwindow/MainCellarAccess.h"
#include "mainwindow/MainGrid.h"
#include "mainwindow/MainOtherRecordCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/TMainForm.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/RackView.h"
#include "reference/RefWinery.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarWinery.h"
#include "ui_MainForm.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <QSet>

namespace
{

constexpr int kTagProgressId = 18;
// The field through which a single bottle's tag is read and written; the bottle's index goes with
// each call.
constexpr int kTagField = 215;

// Tags are compared without regard to ASCII case, so "a0012" and "A0012" are one tag. Both the
// insertions and the look-ups must go through here, or a used tag would seem free.
QString folded(const QString &tag)
{
    return platform::UpperAscii(tag);
}

// The tags of the cellar tag list (item 0 is the empty text), case-folded for the look-ups.
QSet<QString> tagsInUse()
{
    // Reads the list TagBuildCellarTagList has filled, so that call must come first.
    const QStringList &list = TagCellarTagList();
    QSet<QString> used;
    for (qsizetype i = 1; i < list.size(); ++i)
        used.insert(folded(list.at(i)));
    return used;
}

// The first tag from `next` on that no bottle carries; the numbering wraps, so a full range ends the search.
QString firstFreeTag(QString next, const QSet<QString> &used)
{
    // The bound is enough: with 2 tags in use, up to 3 candidates are tested, and if they differ
    // one of them must be free.
    for (qsizetype tried = 0; tried <= used.size() && used.contains(folded(next)); ++tried)
        next = RackNextTagNumber(next);
    return next;
}

} // namespace

// Decides whether a bottle's text counts as a tag already. "0012" passes as a positive number;
// "A0012" passes by its last four digits, 12; "Box 3" fails because "ox 3" is not all digits, and
// "A0000" fails because its number is zero.
bool MainBottleKeepsTag(const QString &tag)
{
    if (StrToIntSafe(tag) > 0) return true;
    // A tag this allocation handed out with a prefix ("A0012") is a tag too; only text without such a
    // number ("Box 3") is replaced.
    const QString t = platform::Trim(tag);
    // Four characters or fewer leave no room for a prefix before a four-digit number.
    if (t.size() <= 4) return false;
    const QString number = t.right(4);
    for (const QChar c : number)
        if (!c.isDigit()) return false;
    return number.toInt() > 0;
}

void MainAllocateTagNumbers(const QString &word)
{
    if (MainRefuseIfSampleCellarPending() || MainRefuseIfReadOnly()) return;
    QString start = IniProgram().TagNext;
    if (!UtilInputQuery(QStringLiteral("Allocate a tag number to every ") + word, QStringLiteral("Starting Tag Number"),
                        start))
        return;
    // Stored only once the question is confirmed; a cancelled one leaves the old setting. The
    // typed text is replaced below by the tag really used first.
    IniProgram().TagNext = start;
    LogTrace(QStringLiteral("> MainAllocateTagNumbers ") + start);
    const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
    MainWaitCursorOn();
    MainProgressBarInit(kTagProgressId, 0, n, QStringLiteral("Adding Tags"),
                        QStringLiteral("Adding Tag Numbers to Every ") + word, true);
    TagBuildCellarTagList(QString(), BlankCellarRecord());
    QSet<QString> used = tagsInUse();

    const QString typed = platform::Trim(start);
    // An empty text, or the marker that no tag is left, starts the numbering afresh; anything else
    // is brought into tag form first.
    QString next = typed.isEmpty() || typed == QLatin1String(kRackNoTagLeft) ? RackNextTagNumber(QString())
                                                                             : TagNormaliseNextTag(typed);
    // The starting tag is checked like every later one: a tag on a bottle is never handed out twice.
    next = firstFreeTag(next, used);
    IniProgram().TagNext = next;

    for (int row = 1; row <= n; ++row) {
        MainProgressBarStep(kTagProgressId, row, false);
        TCellar record;
        if (!IOCellarReadRecord(QString(), record, row)) continue;
        bool changed = false;
        // Bottles count from 0, and a record without stock gets no tag. If tags count up by one
        // and the next is "0005", three bottles holding "", "0007" and "" end as "0005", "0007"
        // and "0006"; the search then passes the used "0007" and goes on with "0008".
        for (int bottle = 0; bottle < record.CellarData.nwQty; ++bottle) {
            if (MainBottleKeepsTag(IOCellarGetFieldText(QString(), record, TFieldNumber(kTagField), bottle))) continue;
            IOCellarSetFieldText(QString(), record, TFieldNumber(kTagField), bottle, next);
            // Marked as used before the next search, so the tag just given cannot come back even
            // when the numbering wraps.
            used.insert(folded(next));
            changed = true;
            next = firstFreeTag(RackNextTagNumber(next), used);
            // Updated with every tag given, so the setting names the following free tag at any
            // point of the run.
            IniProgram().TagNext = next;
        }
        // Written once per record after all its bottles, and not at all when every bottle kept its
        // tag.
        if (changed) IOCellarModifyRecordSameWine(QString(), record, row);
    }
    TagListFirstTags(QString(), BlankCellarRecord());
    MainWaitCursorOff();
    MainProgressBarEnd(kTagProgressId, true);
    LogTrace(QStringLiteral("< MainAllocateTagNumbers ") + next);
}

void MainAddSelectedToWineClipboard()
{
    const TMultiSelect &selection = MainMultiSelect();
    if (selection.Count() <= 0) return;
    MainWaitCursorOn();
    // The selected wines are all read before the clipboard is touched, so the copying no longer
    // depends on the selection; rows that cannot be read are left out.
    QList<TCellar> wines;
    for (const QString &row : selection.SelectedRows()) {
        TCellar record;
        if (IOCellarReadRecord(QString(), record, selection.SelectedRowToID(row))) wines.append(record);
    }
    IOCellarUseWineClipboard();
    for (const TCellar &wine : wines)
        IOCellarCopyToWineClipboard(wine);
    // Saved once, after the last wine has been added.
    IOCellarSaveWineClipboard();
    MainWaitCursorOff();
}

void MainAddAddWineToWineClipboard()
{
    IOCellarCopyToWineClipboard(MainState().MainAddWinePageRecord);
    MainClearCellarPage();
}

void MainClearWineClipboard()
{
    IOCellarClearWineClipboard();
}

void MainChooseRatingOrMerit()
{
    TMainForm *form = MainForm();
    if (form == nullptr) return;
    Ui::TMainForm &c = form->Controls();
    const QString choice = FldSelectPickField(c.LabelAddwineMerit->text(), QStringLiteral("Rating,Merit"),
                                              QStringLiteral("Display Wine Merit or Consensus Rating"));
    // An empty choice leaves the setting and both labels as they were.
    if (choice.isEmpty()) return;
    IniProgram().VRLRatingOrMerit = choice;
    c.LabelAddwineMerit->setText(choice);
    c.LabelCellMerit->setText(choice);
    // The setting is changed before the redraw, and only the wine page in front is shown again.
    if (MainCurrentPageIndex() == kPageCellar)
        MainDisplayCellarPageRecord();
    else if (MainCurrentPageIndex() == kPageAddWine)
        MainDisplayAddWinePageRecord();
}

void MainAddWineWineryDetailsLeft()
{
    TMainForm *form = MainForm();
    if (form == nullptr) return;
    // Uses the page display counter, not the command counter: leaving the box while that counter
    // is held stores nothing, so a page being filled is not taken for the user's typing.
    TMainBusyGuard control(MainPageDisplayCounter());
    if (!control.entered()) return;
    const QString text = platform::Trim(form->Controls().AddWineWineryDetails->toPlainText());
    const TCellar &record = MainState().MainAddWinePageRecord;
    const QString reference = platform::Trim(RefWineryDetailsText(record, 1));
    // Both texts are trimmed, so merely passing through the box, or adding blanks at its ends,
    // writes nothing. A box emptied by the user does differ from a reference text and is stored as
    // empty.
    if (text != reference) IOCellarSetWineryDetails(QString(), record, text, false);
}

void MainMatchFoodAndWine()
{
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    MainClearCurrentPage();
    // The food matching dialog is still to come.
    MainCommandNotAvailable(QStringLiteral("Match Food and Wine"));
}

void MainTagOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainAllocateTagNumbers")] = [](TMainEvent &event) {
        MainAllocateTagNumbers(event.arg == 1 ? QStringLiteral("Bottle") : QStringLiteral("Record"));
    };
    table[QStringLiteral("DoMainAddtoWineClipboard1Click")] = [](TMainEvent &) { MainAddSelectedToWineClipboard(); };
    table[QStringLiteral("DoMainAddtoWineClipboard2Click")] = [](TMainEvent &) { MainAddAddWineToWineClipboard(); };
    table[QStringLiteral("DoMainClearWineClipboard1Click")] = [](TMainEvent &) { MainClearWineClipboard(); };
    table[QStringLiteral("DoMainLabelRatingOrMeritClick")] = [](TMainEvent &) { MainChooseRatingOrMerit(); };
    for (const char *handler : {"DoMainViewWineClipboard1Click", "DoMainMenuViewClipboardClick"})
        table[QLatin1String(handler)] = [](TMainEvent &) { MainViewWineClipboard(); };
    table[QStringLiteral("DoMainAllocateaUniqueSKUtoeachrecord1Click")] = [](TMainEvent &) { MainAllocateSKUs(0); };
    struct TRackField {
        const char *handler;
        int field;
        const char *name;
    };
    for (const TRackField &rack : {TRackField{"DoMainClearAllRackNames1Click", kFieldRackNames, "Rack Names"},
                                   TRackField{"DoMainClearAllRackColumns1Click", kFieldRackColumns, "Rack Columns"},
                                   TRackField{"DoMainClearAllRackRows1Click", kFieldRackRows, "Rack Rows"}}) {
        const QString name = QLatin1String(rack.name);
        const int field = rack.field;
        // Field and name are captured by value, since the loop's variables are gone by the time
        // the command runs.
        table[QLatin1String(rack.handler)] = [field, name](TMainEvent &) {
            MainRemoveFieldFromAllRecords(field, name, QStringLiteral("ALL ") + name);
        };
    }
    table[QStringLiteral("DoMainMenuViewMatchFoodClick")] = [](TMainEvent &) { MainMatchFoodAndWine(); };
    table[QStringLiteral("DoMainsCellarRegionLabelClick")] = [](TMainEvent &) {
        // The format is switched before the page is shown again, so the redraw follows the new
        // one.
        MainCycleRegionFormat();
        MainDisplayCellarPageRecord();
    };
    table[QStringLiteral("DoMainLabelRefRegionClick")] = [](TMainEvent &) {
        MainCycleRegionFormat();
        MainDisplayAddWinePageRecord();
    };
    table[QStringLiteral("DoMainxAddWineWineryDetailsExit")] = [](TMainEvent &) { MainAddWineWineryDetailsLeft(); };
}
