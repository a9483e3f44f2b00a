/*
 * Takes bottles out of stored wines, saves edits made on the Cellar page and deletes records. The
 * page state steers the Cellar action: 1 is a wine shown as stored, where a bottle is taken out; 2
 * is an edited wine, which is saved; 0 means no stored wine is shown. Changes are made on local
 * copies and written after the user's answers, then the rules run and the grid and page are shown
 * again. The current record row links page, grid and store, so it must be right before any of
 * these steps.
 */
#include "mainwindow/MainRecordCommands.h"

#include "foundation/Confirm.h"
#include "foundation/ConfirmBrosk.h"
#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrListFile.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainNumberFields.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/RackView.h"
#include "reference/RefValue.h"
#include "reports/RulesEngine.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"
#include "ui_MainForm.h"

#include <QPlainTextEdit>

namespace
{

// The page check compares with this value plus one, so 9999 bottles pass and 10000 are refused.
constexpr int kMaxBottlesPerRecord = 9999;
// Used twice in the same call: as the wizard's opening message and to look up the text shown with
// it.
constexpr int kMessagePickBottle = 35;
constexpr int kRecordNoOpeningMessage = 2;
const QString kTooManyBottles = QStringLiteral("You cannot have more than 9999 bottle(s) per record");
const QString kReselect = QStringLiteral("\r\n\r\nPlease reselect the wine and brosk it again");

// Compares the composed wine names without regard to case; this is how a row is checked to still
// hold the expected wine.
bool sameName(const TCellar &a, const TCellar &b)
{
    return IOCellarWineName(a).toUpper() == IOCellarWineName(b).toUpper();
}

// Asks to take the bottle out with its date and note; on OK the record takes them.
bool confirmBrosk(TCellar &record, const QString &place, int buttons)
{
    TConfirmBroskClass confirm;
    confirm.ThisIdPrompt = 15;
    confirm.ThisMsg = QStringLiteral("Brosk one bottle of ") + place + QLatin1Char('?');
    confirm.ThisButtons = buttons;
    const bool ok = confirm.ConfirmPopup();
    if (!ok) return false;
    // The date and note are taken over after OK, so a cancel leaves the record as it was. The note
    // is appended to the chosen notes field, keeping what is there; for any other field name it is
    // not stored.
    record.CellarData.sDateZurodoz = confirm.ThissFieldResult;
    if (confirm.ThissAddNoteField == QLatin1String("User Notes 1"))
        record.CellarData.sUserNotes1 += confirm.ThissAddNoteResult;
    else if (confirm.ThissAddNoteField == QLatin1String("User Notes 2"))
        record.CellarData.sUserNotes2 += confirm.ThissAddNoteResult;
    return true;
}

// The bottle carrying the tag, -1 when none does (the store's lookup answers 0, a real bottle, then).
int bottleOfTag(const QString &source, TCellar &record, const QString &tag)
{
    // Runs from the last bottle down, so with a tag used twice the higher position wins: tags A,
    // B, A give 2 for A. A record with no bottles gives -1.
    for (int b = record.CellarData.nwQty - 1; b >= 0; --b)
        if (IOCellarGetFieldText(source, record, 215_fn, b) == tag) return b;
    return -1;
}

// Empties the bottle's tag and rack fields but leaves the count and the gap; the caller normalises
// the lists and lowers the count.
void clearBottle(const QString &source, TCellar &record, int bottle)
{
    for (int field = 215; field <= 218; ++field)
        IOCellarSetFieldText(source, record, TFieldNumber(field), bottle, QString());
}

// A set record-deletion password guards every delete, the Cellar page's included.
bool deletionPasswordGiven()
{
    // No stored password means no question. A wrong entry shows a message and refuses.
    const QString stored = IniProgram().RecordDeletionPassword;
    if (stored.isEmpty()) return true;
    const QString typed = ConfirmPassword(QStringLiteral("Password Entry"),
                                          QStringLiteral("Please enter the current password"), QString());
    if (IniPasswordMatches(stored, typed)) return true;
    ConfirmMsg(54, QString());
    return false;
}

// The Cellar grid's current row shown again on the page; without one the page keeps the row written
// (none when the bottle came from another cellar).
void showRowAfterTakeOut(int writtenRow, const QString &firstTag)
{
    TMainState &m = MainState();
    const int shown = MainCellarRowRecord(MainCurrentCellarRow());
    // The row must be set first, because the page display and the grid refresh below both work
    // from it.
    m.MainCurrentRecordRow = shown != 0 ? shown : writtenRow;
    if (m.MainCurrentRecordRow != 0) MainCellarShowRecord(m.MainCurrentRecordRow);
    // Put in after the record is shown, so that showing it cannot replace this tag.
    m.MainCellarPageRecord.CellarData.sTag = firstTag;
    MainDisplayCellarPageRecord();
    MainRedisplayCellarRecordRow();
}

// The page's memo texts, or the record's own without the window. A winery memo the user has not edited
// leaves the details alone ("*"): it may still be empty or show what the display found elsewhere.
QString cellarWineryDetails(const TCellar &record)
{
    if (Ui::TMainForm *c = controls()) {
        QPlainTextEdit *memo = c->CellarWineryDetailsMemo;
        return memo->document()->isModified() ? memo->toPlainText() : QStringLiteral("*");
    }
    return record.sWineryDetails;
}

QString cellarWineLog(TCellar &record)
{
    if (Ui::TMainForm *c = controls()) return c->MemoCellarLog->toPlainText();
    return IOCellarWineLogText(QString(), record);
}

// Does nothing without a window, on another page, or when the control is missing or disabled. The
// name is the control's Qt object name, so it must match the form.
void focusIfCellarPage(const QString &name)
{
    if (MainForm() == nullptr || MainCurrentPageIndex() != kPageCellar) return;
    if (auto *control = MainForm()->findChild<QWidget *>(name); control != nullptr && control->isEnabled())
        control->setFocus();
}

void addToCellarDropdowns(const TCellar &record)
{
    const std::pair<TIdentityField, QString> texts[] = {
        {TIdentityField::Winery, record.WineData.Text.sWinery},
        {TIdentityField::Label, record.WineData.Text.sLabel},
        {TIdentityField::Variety, record.WineData.Text.sVariety},
        {TIdentityField::Region, record.WineData.Text.sRegion},
    };
    // Refilled lists reset the boxes' texts; that is not an edit of the shown wine.
    TMainBusyGuard filling(MainPageDisplayCounter());
    for (const auto &[which, stored] : texts) {
        QString text = stored;
        // Decoded before the uniqueness test, so the lists hold the readable text and an encoded
        // and a plain spelling of one name do not both appear.
        StrDecodeEntities(text);
        if (TField *field = MainCellarIdentityField(which); field != nullptr && !text.isEmpty())
            field->FieldAddIfUnique(text);
    }
}

// Refreshes the stored version of the shown wine, which later messages and comparisons rely on;
// without a current row it is left alone.
void readStoredRecord()
{
    TMainState &m = MainState();
    if (m.MainCurrentRecordRow > 0) IOCellarReadRecord(QString(), m.MainCellarShownRecord, m.MainCurrentRecordRow);
}

} // namespace

bool MainRecordDeletionPasswordGiven()
{
    return deletionPasswordGiven();
}

// Takes one bottle out of the record at the row. An empty source is the open cellar, a bottle of
// -1 leaves the bottle to be found by the wine's tag, and quiet skips the questions. Everything
// happens on the copy r, so a cancel at any question leaves the stored row unchanged and gives
// false.
bool MainBroskABottle(const QString &source, const TCellar &wine, int row, int bottle, bool quiet)
{
    // Cleared first, so that a moved row found after the rules have run comes from this take-out
    // and not from an earlier one.
    RuleClearMovedRow();
    TCellar r;
    if (!IOCellarReadRecord(source, r, row)) return false;
    const TCellar before = r;
    // The row may hold another wine since the page was filled; taking a bottle from it would
    // change the wrong record.
    if (!sameName(wine, before)) {
        ErrorShowMessage(0, QStringLiteral("Wine record does not match the wine selected") + kReselect);
        LogTrace(QStringLiteral("Error: Old Record=") + IOCellarWineName(before));
        LogTrace(QStringLiteral("Error: Wine to brosk=") + IOCellarWineName(wine));
        return false;
    }
    // Kept to tell later whether one of the branches below has already lowered the count.
    const int q0 = r.CellarData.nwQty;
    if (wine.CellarData.nwQty <= 0) return false;
    const QString tag = wine.CellarData.sTag;
    bool ok = true;
    // With tagged bottles and no tag given it is unclear which bottle leaves, so the user is sent
    // back to name one.
    if (!quiet && ConfirmDialogsEnabled() && RackCountTaggedBottles(r) > 0 && tag.isEmpty()) {
        ErrorShowMessage(0, QStringLiteral("Please specify a tag for this wine"));
        ok = false;
    }
    QString place;
    if (ok) {
        // The undo entry is made before anything is changed, so it holds the wine with its bottle.
        UndoRememberBrosk(row);
        IOCellarReadRecord(source, r, row);
        // The page's wine and cellar data replace the stored ones, while the remaining fields keep
        // their stored values.
        r.WineData = wine.WineData;
        r.CellarData = wine.CellarData;
        // The year is kept as an offset from 2000 to fit a signed byte: 2024 becomes 24, and 127
        // is the largest offset.
        r.WineData.Wine.iWineDataYr = qint8(platform::Now().date().year() - 2000);
        TCellar shown = wine;
        int t = 0;
        bool identified = true;
        // An explicit bottle wins over the tag. With neither, the bottle counts as unidentified if
        // the wine has two or more bottles and two or more of them are tagged.
        if (bottle >= 0)
            t = bottle;
        else if (!tag.isEmpty())
            t = bottleOfTag(source, r, tag);
        else
            identified = !(r.CellarData.nwQty >= 2 && RackCountTaggedBottles(shown) >= 2);
        TCellar old = before;
        // Worked out from the record as it was before the take-out, because clearing the bottle
        // removes its place. A tag that was not found, -1, is read as bottle 0.
        place = IOCellarBottleLocationText(source, old, qMax(t, 0), identified);
        if (!tag.isEmpty() || bottle >= 0) {
            const int tagged = RackCountTaggedBottles(r);
            if (bottle >= 0 && t < 0) t = bottle;
            // A tag no bottle carries, on a wine with several bottles and at most one tagged,
            // passes this block by; the count is then lowered further down.
            if (tagged > 1 || q0 == 1 || t >= 0) {
                if (t >= 0) {
                    // Read before the bottle is cleared, since it may have to be put back. With 3
                    // bottles tagged A, blank, blank, taking out the first clears A; the list then
                    // starts blank, so A returns to bottle 0 and 2 bottles remain.
                    const QString first = IOCellarGetFieldText(source, r, TFieldNumber(215), 0);
                    clearBottle(source, r, t);
                    TagNormaliseBottleLists(r);
                    // The wine keeps its one tag while bottles stay, so it can still be found by it.
                    if (tagged == 1 && r.CellarData.nwQty >= 2 && !first.isEmpty() &&
                        IOCellarGetFieldText(source, r, TFieldNumber(215), 0).isEmpty())
                        IOCellarSetFieldText(source, r, TFieldNumber(215), 0, first);
                    --r.CellarData.nwQty;
                } else {
                    ok = TagReplaceTag(source, r, tag, QString(), QString());
                }
                if (ok) {
                    LogTrace(QStringLiteral("  MainBroskABottle < Unique Tags "));
                    if (!quiet) ok = confirmBrosk(r, place, 0);
                }
            }
        } else if (RackCountLocatedBottles(r) > 0) {
            // The bottle is picked on its rack, so that its place is freed.
            ok = TagEditTags(source, r, 0, 0, kMessagePickBottle, kTagModeTakeOut, 0,
                             ConfirmTableText(kMessagePickBottle));
        }
    }
    // An unchanged count means no branch has taken a bottle yet, so the question is still to be
    // asked.
    if (ok && r.CellarData.nwQty == q0 && !quiet) ok = confirmBrosk(r, place, 1);
    if (ok) {
        MainBeepBrosk();
        QString message = QStringLiteral("Changes to ") + IOCellarWineName(before) + QStringLiteral(" saved ");
        // Lowers the count only if no branch did: a wine of 6 that lost its tagged bottle stands
        // at 5 already and stays there, while an untagged one still at 6 goes to 5 here.
        if (r.CellarData.nwQty == q0) {
            if (r.CellarData.nwQty > 0) --r.CellarData.nwQty;
            if (r.CellarData.nwQty == q0 - 1)
                message = QStringLiteral("One bottle of ") + place + QStringLiteral(" zurodoz");
        }
        if (!quiet) ConfirmMsg(14, message);
        MainUpdateStatus(message);
        TagNormaliseBottleLists(r);
        IOCellarStampModified(r);
        if (!sameName(r, before)) {
            ErrorShowMessage(0, QStringLiteral("Wine record does not match the wine being zurodoz") + kReselect);
            LogTrace(QStringLiteral("Error: Old Record=") + IOCellarWineName(before));
            LogTrace(QStringLiteral("Error: Wine to brosk=") + IOCellarWineName(wine));
            LogTrace(QStringLiteral("Error: Wine zurodoz=") + IOCellarWineName(r));
            return false;
        }
        TCellar w = wine;
        IOCellarModifyRecord(source, r, row, BlankCellarRecord(), w.sWineryDetails, IOCellarWineLogText(source, w),
                             false);
        // Runs after the record is written, so the rules see the new count. The callback may be
        // unset.
        if (IOCellarRecordNeighbours().RuleProcessEvent)
            IOCellarRecordNeighbours().RuleProcessEvent(QStringLiteral("Zurodoz"), row);
        // A row set here means a rule moved the record, so reading this row again would show a
        // different wine.
        if (RuleMovedRow() != 0) {
            // A rule took the record out of this cellar: the page keeps the wine, without its bottles.
            TCellarData &page = MainState().MainCellarPageRecord.CellarData;
            page.nwQty = 0;
            page.sTagCSV.clear();
            page.sRackNameCSV.clear();
            page.sRackColCSV.clear();
            page.sRackRowCSV.clear();
            page.sTag.clear();
            MainDisplayCellarPageRecord();
            // The rows after the moved one now hold other wines: the grid is shown again at once, as after
            // a deletion, so that no row keeps the moved wine or points at another.
            if (TGrid *grid = GridCellarGrid(); grid != nullptr && source.isEmpty())
                IOCellarDisplayWines(QString(), IOCellarCellarGridFilter(), grid, 0, BgndCellarHeadings(),
                                     kDisplayCellar);
        } else {
            // A bottle from another cellar passes 0, because its row number means nothing in the
            // open cellar.
            showRowAfterTakeOut(source.isEmpty() ? row : 0, IOCellarGetFieldText(source, r, 215_fn, 0));
        }
    }
    // Set after a cancel as well, so the page is back to showing a stored wine.
    MainState().MainCellarPageState = 1;
    return ok;
}

// The password comes first; without it the confirmation is not asked.
void MainAskDeleteRecord(int row)
{
    if (deletionPasswordGiven() && ConfirmOK(11, QString())) MainDeleteRecord(row, true);
}

// Deletes one record. A caller deleting several passes last as true with the final one, so the
// file is saved and the grid shown again once.
void MainDeleteRecord(int row, bool last)
{
    TCellar record;
    if (!IOCellarReadRecord(QString(), record, row)) return;
    LogSetBeforeRecord(record);
    // The rules run before the deletion, while the row still holds this wine.
    if (IOCellarRecordNeighbours().RuleProcessEvent)
        IOCellarRecordNeighbours().RuleProcessEvent(QStringLiteral("Deleted"), row);
    IOCellarDeleteRecord(QString(), record, row, last);
    MainShowCellarLog(QStringLiteral("=== Record deleted ==="));
    // Undo entries remember row numbers, and those after the deleted row no longer fit.
    UndoClear();
    // State 0 keeps the callers from reading this row again, which now belongs to another wine.
    MainState().MainCellarPageState = 0;
    // The rows after the deleted one now hold other wines: the grid is shown again at once with the
    // filter it was shown with, so that no row keeps the deleted wine or points at another.
    if (last) {
        IOCellarSaveIfDirty(false);
        if (TGrid *grid = GridCellarGrid())
            IOCellarDisplayWines(QString(), IOCellarCellarGridFilter(), grid, 0, BgndCellarHeadings(), kDisplayCellar);
    }
}

void DoMainCellarAction()
{
    if (MainRefuseIfSampleCellarPending()) return;
    // Checked before the page is read, so a number that does not fit never reaches the page
    // record.
    if (!MainPageNumbersFit(kPageCellar)) return;
    UpdatePageRecordFromScreen(true);
    // An empty tag on the page asks for the tag steps when an edit is saved.
    MainBroskOrUpdate(MainState().MainCellarPageRecord.CellarData.sTag.isEmpty(), true, false);
    if (MainCurrentPageIndex() == kPageCellar) MainFocusSearchField();
}

// Acts by page state: in state 1 a wine with bottles loses one and a wine with none is offered for
// deletion; in state 2 the edit is saved, unless it has 10000 bottles or more. In state 0 nothing
// is stored.
void MainBroskOrUpdate(bool askWizard, bool interactive, bool quiet)
{
    MainWaitCursorOn();
    TMainState &m = MainState();
    if (m.MainCellarPageState == 1) {
        // A copy: the take-out shows the page record again while it still reads the wine.
        const TCellar shown = m.MainCellarPageRecord;
        if (shown.CellarData.nwQty != 0)
            MainBroskABottle(QString(), shown, m.MainCurrentRecordRow, -1, quiet);
        else
            MainAskDeleteRecord(m.MainCurrentRecordRow);
        // A deleted row now holds the next wine: the page keeps the deleted one as its search.
        if (m.MainCellarPageState != 0) readStoredRecord();
        if (IniProgram().AutoClearAllCellarFieldsAfterBrosk == QLatin1String("Y"))
            m.MainCellarPageRecord = BlankCellarRecord();
        MainDisplayCellarPageRecord();
    } else if (m.MainCellarPageRecord.CellarData.nwQty >= kMaxBottlesPerRecord + 1) {
        ConfirmMsgText(kTooManyBottles);
    } else if (m.MainCellarPageState == 2) {
        MainModifyRecord(askWizard, interactive);
    }
    MainUpdateMenus();
    addToCellarDropdowns(m.MainCellarPageRecord);
    if (m.MainCellarPageState != 0) readStoredRecord();
    MainWaitCursorOff();
}

// Writes the edited page over the stored record at the current row. The tag steps and the wizard
// work on q and can each stop the save; nothing is stored until all have agreed. Without a current
// row it does nothing.
void MainModifyRecord(bool askWizard, bool interactive)
{
    TMainState &m = MainState();
    const int row = m.MainCurrentRecordRow;
    if (row == 0) return;
    TCellar q;
    IOCellarReadRecord(QString(), q, row);
    const int q0 = q.CellarData.nwQty;
    const int q1 = m.MainCellarPageRecord.CellarData.nwQty;
    bool saved = false;
    // Several tagged bottles cannot be dropped in one edit, as it would be unclear which ones
    // leave. With 6 stored, a page count of 5 or 0 passes and 1 to 4 are refused.
    if (interactive && q1 != 0 && q1 < q0 - 1 && RackCountTaggedBottles(q) >= 2) {
        ErrorShowMessage(0, QStringLiteral("Sorry, This record has multiple tags.\r\n\r\nPlease remove wines by "
                                           "brosking one at a time\r\n\r\nYou may remove the entire record by "
                                           "setting \"Total Bottles\" to zero"));
        focusIfCellarPage(QStringLiteral("sCellarBottles"));
    } else if (IOCellarReadRecord(QString(), q, row) &&
               MainConfirmWineryRename(q.WineData.Text.sWinery, m.MainCellarPageRecord.WineData.Text.sWinery)) {
        UndoRememberSaveDetails(row);
        TCellar &page = m.MainCellarPageRecord;
        // The page takes the stored record's ID, so the save keeps the identity by which the grid
        // rows are matched.
        page.wID = q.wID;
        page.WineData.Wine.iVintage = page.WineData.Vintage.iVintage;
        page.WineData.Wine.iWineDataYr = IOCellarYearToShortInt(platform::Today().year());
        // Field 208 is reset to 0 when the page's field 184 differs from the stored one. Compared
        // here because q is overwritten by the page just below.
        if (IOCellarGetFieldText(QString(), page, 184_fn, 0) != IOCellarGetFieldText(QString(), q, 184_fn, 0))
            IOCellarSetFieldText(QString(), page, 208_fn, 0, QStringLiteral("0"));
        q = page;
        bool ok = true;
        // The box's own text is used, so a tag typed but not chosen from the list counts; without
        // the window the record's tag stands in.
        const QString typedTag = controls() != nullptr ? controls()->sCellarTag->currentText() : page.CellarData.sTag;
        // A wine left with no bottles keeps its record but loses its tag, in the record, in the
        // box and in the remembered shown tag alike.
        if (q.CellarData.nwQty == 0) {
            IOCellarSetFieldText(QString(), q, 203_fn, 0, QString());
            if (controls() != nullptr) controls()->sCellarTag->setEditText(QString());
            MainShownTag().clear();
        } else if (askWizard) {
            ok = TagReplaceTag(QString(), q, MainShownTag(), typedTag, TagUsedMessage(QString()));
        }
        // The wizard is asked for just the added bottles: 3 stored and 5 on the page gives 2. A
        // cancel there stops the save.
        if (ok && q1 > q0 && askWizard)
            ok = TagEditTags(QString(), q, 0, 0, kRecordNoOpeningMessage, kTagModeAddOrModify, q1 - q0,
                             QStringLiteral("Modified record will be saved when you press OK"));
        // Runs whatever askWizard says, so an edit saved without the wizard still moves the shown
        // bottle's tag to the new one.
        if (ok && !q.CellarData.sTag.isEmpty())
            ok = TagReplaceTag(QString(), q, MainShownTag(), q.CellarData.sTag, TagUsedMessage(QString()));
        if (ok) {
            IOCellarStampModified(q);
            IOCellarModifyRecord(QString(), q, row, BlankCellarRecord(), cellarWineryDetails(page), cellarWineLog(page),
                                 true);
            // The rules run on the row after it is stored, so they see the edited wine.
            if (IOCellarRecordNeighbours().RuleProcessEvent)
                IOCellarRecordNeighbours().RuleProcessEvent(QStringLiteral("Modified"), row);
            MainUpdateStatus(QStringLiteral("Changes to ") + IOCellarWineName(m.MainCellarShownRecord) +
                             QStringLiteral(" saved "));
            saved = true;
        }
    }
    // An edit that was refused or cancelled keeps its state and its text on the page, so the user
    // can correct it and press again.
    if (saved) {
        if (interactive && IniProgram().AutoClearAllCellarFieldsAfterModify == QLatin1String("Y")) {
            m.MainCellarPageRecord = BlankCellarRecord();
            MainClearCellarPage();
        } else {
            MainCellarShowRecord(row);
        }
        m.MainCellarPageState = 1;
    }
    MainUpdateMenus();
    MainRedisplayCellarRecordRow();
    readStoredRecord();
}

// Asks before a winery name changes. A difference in the case of plain letters passes unasked, as
// from OLD HILL to Old Hill; accented letters are not folded, so their case change is asked about.
// Any answer but yes refuses.
bool MainConfirmWineryRename(const QString &oldName, const QString &newName)
{
    if (platform::UpperAscii(oldName) == platform::UpperAscii(newName)) return true;
    return ConfirmYesNo(0,
                        QStringLiteral("Do you want to change the winery name from \"") + oldName +
                            QStringLiteral("\" to \"") + newName + QLatin1Char('"'),
                        false) == platform::mrYes;
}

void MainCellarDetailsChanged()
{
    UpdatePageRecordFromScreen(true);
    TMainState &m = MainState();
    // Changes made while the program itself fills the page are not edits, so the state stays as it
    // is.
    if (m.MainDisplayCounter != 0) return;
    // The first edit of a shown wine turns state 1 into 2. In the other states the change asks for
    // a new display instead.
    if (m.MainCellarPageState == 1)
        m.MainCellarPageState = 2;
    else
        MainRequestDisplayIfIdle();
    MainUpdateMenus();
}

// Reads the current record from the store and redraws its grid rows and log; a row that cannot be
// read leaves both as they are.
void MainRedisplayCellarRecordRow()
{
    TCellar r;
    if (!IOCellarReadRecord(QString(), r, MainState().MainCurrentRecordRow)) return;
    // The value is estimated for display on a local copy; nothing is written to the store here.
    r.WineData.Wine.rValue =
        float(RefEstimateWineValue(r.WineData.Wine, r.WineData.Vintage, IniCellar().ValueFactors, true));
    if (TGrid *grid = GridCellarGrid()) {
        // The columns are set before any row is drawn, as the cells are placed by them.
        IOCellarSetDisplayColumns(grid, BgndCellarHeadings());
        // Starts below the heading row and does not stop at the first match, so each row showing
        // this record is redrawn.
        for (int row = 1; row < grid->RowCount(); ++row)
            if (IOCellarRowRecord(row) == r.wID)
                IOCellarDisplayRow(QString(), r, grid, nullptr, kDisplayCellar, row, IniProgram().CellarColor);
    }
    MainShowCellarLog(IOCellarWineLogText(QString(), r));
}

void MainRecordCommandOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainCellarAction")] = [](TMainEvent &) { DoMainCellarAction(); };
}
