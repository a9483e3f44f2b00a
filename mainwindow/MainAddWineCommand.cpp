/*
 * Carries out the commands that add bottles and set the wine type. AddWineAddWine is the common
 * path to the store: it settles dates, builds the wine's identity, asks about a missing type,
 * offers the stored records, then hands over to mergeIntoRow or addNewRecord and shows the cellar
 * again. Bottles added from the Cellar page take the same path, after that page's record has been
 * copied to the Add-Wine page. Both page records live in the shared main state, so the order of
 * screen reads and record changes matters. One counter guards commands, another guards displays.
 */
#include "mainwindow/MainAddWineCommand.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "foundation/widgets/ObjHelpers.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainNumberFields.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainRecordCommands.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "racks/RackView.h"
#include "reference/RefWinery.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/SortBy.h"
#include "store/Undo.h"
#include "ui_MainForm.h"

#include <QToolButton>

namespace
{

// A single count up to this limit fits the qint16 that quantities are cast to.
constexpr int kMaxBottlesPerRecord = 9999;
constexpr int kMessageAddCaution = 16;
constexpr int kMessageNoWineType = 17;
constexpr int kReminderAlreadyInCellar = 18;
constexpr int kMessageAdded = 22;
constexpr int kReminderAddTags = 21;
constexpr int kNoOpeningMessage = 2;
const QString kLineBreak = QStringLiteral("\r\n");

QString todayText()
{
    return StrDate(platform::Today());
}

// firstSlot picks the page: 0 for the Cellar page, kAddWineSlotBase for the Add-Wine page. The
// fields of one page fill kOptionFieldCount slots in a row.
bool pageShowsField(int firstSlot, TFieldNumber field)
{
    for (int slot = firstSlot; slot < firstSlot + kOptionFieldCount; ++slot)
        if (MainOptionSlotField(slot) == field) return true;
    return false;
}

// Dates the page does not show are not the user's: they start empty, and purchase and add default to today.
void settleDates(TCellar &record, int firstSlot)
{
    TCellarData &data = record.CellarData;
    if (!pageShowsField(firstSlot, 17_fn)) data.sPurchased.clear();
    if (!pageShowsField(firstSlot, 267_fn)) data.sDateAdded.clear();
    // This date has no default: once cleared here it stays empty.
    if (!pageShowsField(firstSlot, 268_fn)) data.sDateZurodoz.clear();
    // The tests come after the clearing, so a date that the page shows but the user left empty
    // gets today as well.
    if (data.sPurchased.isEmpty()) data.sPurchased = todayText();
    if (data.sDateAdded.isEmpty()) data.sDateAdded = todayText();
}

void readAddWinePage()
{
    MainUpdateAddWinePageRecordFromScreen(true);
}

void runRules(const QString &event, int row)
{
    // The rule hook is optional; while none is set, the event is dropped.
    if (IOCellarRecordNeighbours().RuleProcessEvent) IOCellarRecordNeighbours().RuleProcessEvent(event, row);
}

// Empties fields 203 to 206 on the record itself. A caller that may still need them has to keep a
// copy first, as MainAddBottlesToCellarWine does.
void clearBottleLists(TCellar &record)
{
    for (int field = 203; field <= 206; ++field)
        IOCellarSetFieldText(QString(), record, TFieldNumber(field), 0, QString());
}

// The stored form of a notes text, decoded first so that it is escaped once. Line breaks are read as one
// CR LF each and trimmed before the escape, which would hide them from the trim: a memo's own line breaks
// would make the same notes look different.
QString storedNotes(const QString &text)
{
    QString notes = text;
    StrDecodeEntities(notes);
    // CR LF is first reduced to LF and then every LF is widened. Replacing LF directly would turn
    // an existing CR LF into CR CR LF.
    notes.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    notes = platform::Trim(notes);
    StrEscapeEntities(notes);
    return notes;
}

// The stored notes with the page's notes appended under a dated heading when both have different notes;
// the page's notes alone when the stored record has none, so that nothing typed is lost. Notes the page
// shows unchanged leave the stored text as it is.
QString mergedNotes(const QString &stored, const QString &page)
{
    QString a = storedNotes(stored);
    const QString b = storedNotes(page);
    if (a.isEmpty()) return b;
    if (a == b) return stored;
    // With an empty page text the stored notes stay, so clearing the memo does not delete them.
    // Stored "Good" and page "Dry" give "Good", the dated heading and "Dry", each on its own line.
    if (!b.isEmpty())
        a += kLineBreak + QStringLiteral("----Notes for wine added ") + todayText() +
             QStringLiteral(" start here----") + kLineBreak + b;
    return a;
}

// A wine without a type takes the type of the first stored wine of its variety.
void guessWineType()
{
    Ui::TMainForm *c = controls();
    TField *variety = MainAddWineIdentityField(TIdentityField::Variety);
    if (c == nullptr || variety == nullptr) return;
    TWineFilter query = BlankWineFilter();
    // The query holds the variety alone, so the winery, label and region of the stored wine play
    // no part in the guess.
    query.Text.sVariety = StrTidyCommas(variety->Text());
    TCellar found;
    // Without a match the page stays without a type, and AddWineAddWine then asks the user whether
    // to go on.
    if (IOCellarFindNextMatch(QString(), found, {}, query, 0, kFindToEnd, 0, kFindCellar) <= 0) return;
    MainAddWineSetColourButtons(found.WineData.Wine.bRedOrWhite);
    // The buttons are set first and the page is read back, so the record takes the type from the
    // screen. A query built before this call does not have the type yet.
    readAddWinePage();
}

// Asks, for each stored record of the wine, whether to add to it: its row on Yes, 0 when every one was
// declined, -1 on Cancel.
int chooseStoredRecord(TWineFilter &query, TCellar &stored)
{
    TCellar &page = MainState().MainAddWinePageRecord;
    int row = IOCellarFindWine(QString(), stored, {}, query, 0, kFindToEnd, 0, kFindCellar);
    if (row <= 0) {
        // Without a match both records lose their id, so an id left from an earlier wine is not
        // carried into this add.
        stored.wID = 0;
        page.wID = 0;
    }
    while (row > 0) {
        const QString question = QString::number(stored.CellarData.nwQty) + QStringLiteral(" bottle(s) of ") +
                                 IOCellarBottleLocationText(QString(), stored, 0, true) + kLineBreak + kLineBreak +
                                 QStringLiteral("... is already in your cellar.") + kLineBreak + kLineBreak +
                                 QStringLiteral("Do you want to add to existing stock record");
        const int answer = ConfirmYesNo(kReminderAlreadyInCellar, question, false);
        if (answer == platform::mrYes) return row;
        // Cleared on No and on Cancel alike. On Yes the function has already returned, and
        // mergeIntoRow sets the id from the stored record.
        page.wID = 0;
        if (answer != platform::mrNo) return -1;
        // The search goes on from the row just declined. With matches in rows 4 and 9, No to both
        // ends the loop with 0, and the caller then makes a new record.
        row = IOCellarFindWine(QString(), stored, {}, query, row, kFindToEnd, 0, kFindCellar);
    }
    return 0;
}

bool tagsSwitchedOff()
{
    // Only the first character counts and it must be a capital D; an empty setting leaves tags on.
    return IniProgram().TagEnable.startsWith(QLatin1Char('D'));
}

// Builds the merged record from the page's wine data and the stored record's cellar data, with
// stock, price and notes worked out anew. stored is a copy, so the new stock and price set on it
// do not reach the caller. Returns the row, or 0 when the tag editor is cancelled.
int mergeIntoRow(int row, TCellar stored, int added, bool fromScreen)
{
    TMainState &m = MainState();
    TCellar &page = m.MainAddWinePageRecord;
    const int q0 = stored.CellarData.nwQty;
    // Worked out before the page is read again, which may change its price. Adding 3 bottles at
    // 10.00 to 6 at 7.00 costs 30 + 42 = 72, and 72 / 9 gives the new price of 8.00.
    const double cost = double(added) * page.CellarData.rPrice + double(q0) * stored.CellarData.rPrice;
    if (fromScreen) readAddWinePage();
    // Both notes are kept aside here because the stored cellar data replaces the page's further
    // down. They stand in for the memos when there is no window.
    const QString pageNotes1 = page.CellarData.sUserNotes1;
    const QString pageNotes2 = page.CellarData.sUserNotes2;
    page.wID = stored.wID;
    const int q1 = q0 + added;
    stored.CellarData.nwQty = qint16(q1);
    // Adding no bottles to a record without stock keeps its price: there is nothing to average.
    if (q1 > 0) stored.CellarData.rPrice = float(cost / q1);
    // From here the page's record carries the stored cellar data with the new total and the
    // averaged price. showCellarAfterAdd later sets its quantity back to the bottles added.
    page.CellarData = stored.CellarData;
    TCellar s = page;
    s.WineData.Wine.ilText = 0;
    s.WineData.Wine.iWineDataYr = IOCellarYearToShortInt(platform::Today().year());
    // The wine keeps its stored country; only a record without one takes the checked code.
    TCellar own;
    IOCellarReadRecord(QString(), own, row);
    s.CellarData.sCountry =
        own.CellarData.sCountry.isEmpty() ? InitCountryCodeCheck(s.CellarData.sCountry) : own.CellarData.sCountry;
    {
        // Held while the memos are filled, so that their handlers take the change for a display
        // and do not read the page back.
        TMainBusyGuard busy(MainPageDisplayCounter());
        Ui::TMainForm *c = controls();
        // s took over the stored cellar data above, so its notes are the stored ones here, while
        // the memo still shows what the user sees on the page.
        s.CellarData.sUserNotes1 =
            mergedNotes(s.CellarData.sUserNotes1, c != nullptr ? c->AddWineNotes1->toPlainText() : pageNotes1);
        if (c != nullptr && !s.CellarData.sUserNotes1.isEmpty())
            MemoSetTextWithLinks(s.CellarData.sUserNotes1, c->AddWineNotes1);
        const QString notes2 =
            mergedNotes(s.CellarData.sUserNotes2, c != nullptr ? c->AddWineNotes2->toPlainText() : pageNotes2);
        if (c != nullptr && !notes2.isEmpty()) MemoSetTextWithLinks(notes2, c->AddWineNotes2);
        // Read back from the memo after it was filled, so the text is escaped from its plain form.
        // Without a window the merged text is taken as it is.
        s.CellarData.sUserNotes2 = c != nullptr ? storedNotes(c->AddWineNotes2->toPlainText()) : notes2;
    }
    bool ok = true;
    // With tags switched off, the editor still opens for a record that already has tagged bottles.
    // Only added, not the new total, is passed as the number of bottles.
    if (!tagsSwitchedOff() || RackCountTaggedBottles(s) > 0)
        ok = TagEditTags(QString(), s, 0, kReminderAddTags, kNoOpeningMessage, kTagModeAddOrModify, added, QString());
    // Giving up on the tags leaves before the undo details, the write and the rules, and reports
    // that nothing was added.
    if (!ok) {
        page.wID = 0;
        return 0;
    }
    IOCellarStampModified(s);
    if (s.CellarData.sPurchased.isEmpty()) s.CellarData.sPurchased = todayText();
    // Has to come before the write, while the row still holds its old contents.
    UndoRememberSaveDetails(row);
    IOCellarModifyRecord(QString(), s, row, BlankCellarRecord(), s.sWineryDetails, QStringLiteral("*"), false);
    runRules(QStringLiteral("Added"), row);
    // q0 is the stock before the merge, so the message counts the new bottles alone.
    AddWineAddedMessage(s, q0);
    return row;
}

// Writes the page's record as a new row and returns that row, or 0 when the tag editor is
// cancelled or the cellar has no room. The names entered for an unknown wine are added to the
// drop-downs before either can happen.
int addNewRecord(TWineFilter &query, bool fromScreen)
{
    TMainState &m = MainState();
    TCellar &page = m.MainAddWinePageRecord;
    if (page.CellarData.sPurchased.isEmpty()) page.CellarData.sPurchased = todayText();
    page.wID = 0;
    // A new record starts without bottle lists, whatever the page's record carried over from an
    // earlier wine.
    clearBottleLists(page);
    LogTrace(QStringLiteral("AddWineAddWine: Create a new record"));
    TCellar reference;
    // The query has already searched the cellar; its search state is reset before it is used on
    // the reference.
    IOCellarFindReset(query);
    // A wine that the reference does not know adds its winery, label, variety and region to the
    // drop-downs, each only when it is filled in and not yet listed.
    if (IOCellarFindWine(QString(), reference, {}, query, 0, kFindToEnd, 0, kFindReference) <= 0)
        for (TIdentityField which :
             {TIdentityField::Winery, TIdentityField::Label, TIdentityField::Variety, TIdentityField::Region})
            if (TField *field = MainAddWineIdentityField(which); field != nullptr && !field->Text().isEmpty())
                field->FieldAddIfUnique(field->Text());
    if (fromScreen) readAddWinePage();
    // Tested after the page was read, so that it sees the current text of field 184. A text such
    // as "1500" has no "750" in it and sets field 208 to "0".
    if (!IOCellarGetFieldText(QString(), page, 184_fn, 0).contains(QLatin1String("750")))
        IOCellarSetFieldText(QString(), page, 208_fn, 0, QStringLiteral("0"));
    Ui::TMainForm *c = controls();
    if (c != nullptr) page.CellarData.sUserWinemakerNotes = c->AddWineWinemakerNotes->toPlainText();
    TCellar s = page;
    LogTrace(QStringLiteral("AddWineSave:Adding Wine to new record"));
    bool ok = true;
    // Unlike mergeIntoRow, this does not count tagged bottles: with tags switched off the editor
    // stays shut for a new record.
    if (tagsSwitchedOff())
        MainBeepAdd();
    else
        ok = TagEditTags(QString(), s, 0, kReminderAddTags, kNoOpeningMessage, kTagModeAddOrModify, s.CellarData.nwQty,
                         QString());
    if (!ok) return 0;
    // The tag editor worked on s, so the dates are taken from the page's record again. The
    // modified date of a new record is its purchase date, not today.
    s.CellarData.sModified = page.CellarData.sPurchased;
    s.CellarData.sDateAdded = page.CellarData.sDateAdded;
    s.CellarData.sPurchased = page.CellarData.sPurchased;
    const int row = IOCellarAddRecord(QString(), s, s.sWineryDetails, QStringLiteral("*"));
    // A negative row means that the cellar is full. The page goes back to state 1 and the result
    // is 0, as for a cancelled add.
    if (row < 0) {
        ErrorShowMessage(kErrorCellarFull,
                         QStringLiteral("This cellar is FULL.\r\nPlease remove entries with zero stock "
                                        "(See Cellar,Remove) or create a new cellar."));
        m.MainAddWinePageState = 1;
        MainUpdateMenus();
        return 0;
    }
    // The record is read back from its row, so the message counts what the store holds. With an
    // old stock of 0, all its bottles are reported as new.
    IOCellarReadRecord(QString(), s, row);
    LogTrace(QStringLiteral("AddWineSave:Added Record ") + QString::number(row));
    runRules(QStringLiteral("Added"), row);
    AddWineAddedMessage(s, 0);
    return row;
}

// After every add: the cellar sorted by its saved sort and shown whole, the Cellar page without a wine.
void showCellarAfterAdd(int added)
{
    TMainState &m = MainState();
    LogTrace(QStringLiteral("--- AddWineAddWine: After ConfirmOK"));
    // A merge leaves the new total in the page's record. This puts back the count that was added,
    // for example 3 where the total has become 9.
    m.MainAddWinePageRecord.CellarData.nwQty = qint16(added);
    IOCellarAddRecordToDropdownLists(QString(), m.MainAddWinePageRecord);
    LogTrace(QStringLiteral("--- AddWineAddWine: Field lists updated"));
    const QStringList &sort = IniProgram().SortBy;
    // Sorting comes before the grid is filled, so that the wines are displayed in the new order.
    Sort(SortSpecItem(sort, 0), sort);
    LogTrace(QStringLiteral("--- AddWineAddWine: Sorted"));
    if (TGrid *grid = GridCellarGrid())
        IOCellarDisplayWines(QString(), BlankWineFilter(), grid, 0, BgndCellarHeadings(), kDisplayCellar);
    MainWaitCursorOn();
    IOCellarFlushPendingRecord();
    MainWaitCursorOff();
    // Row 0 stands for no wine. State and row are both reset before the display call, so they do
    // not still point at the wine shown earlier.
    m.MainCellarPageState = 0;
    m.MainCurrentRecordRow = 0;
    MainCellarDisplayWineFromRow(0, QString());
    LogTrace(QStringLiteral("--- AddWineAddWine: Done"));
}

// The colour bit of a wine-type button, by its name; 0 for any other control.
quint8 colourBitOf(const QObject *button)
{
    if (button == nullptr) return 0;
    const QString name = button->objectName();
    // Each type has a bit of its own. The name is matched by its ending, case included, so a
    // button whose name ends in "White" gives 2.
    const std::pair<const char *, quint8> bits[] = {
        {"Red", 1}, {"White", 2}, {"Sparkling", 4}, {"Other", 8}, {"Blush", 16}};
    for (const auto &[type, bit] : bits)
        if (name.endsWith(QLatin1String(type))) return bit;
    return 0;
}

bool named(const TCellar &record)
{
    // Winery and variety must both be filled in; a label alone does not name a wine.
    return !record.WineData.Text.sWinery.isEmpty() && !record.WineData.Text.sVariety.isEmpty();
}

} // namespace

int AddWineAddWine(bool fromScreen)
{
    TMainState &m = MainState();
    TCellar &page = m.MainAddWinePageRecord;
    settleDates(page, kAddWineSlotBase);
    Ui::TMainForm *c = controls();
    if (c != nullptr) {
        const QString details = c->AddWineWineryDetails->toPlainText();
        // The details are stored only when the memo differs from the reference text. This runs
        // before the questions below, so cancelling the add does not take it back.
        if (RefWineryDetailsText(page, 1) != details) {
            IOCellarSetWineryDetails(QString(), page, details, false);
            page.sWineryDetails = details;
        }
    }
    TWineFilter wine;
    MainBuildAddWineRecord(wine);
    LogTrace(QStringLiteral("AddWineAddWine: ") + wine.Text.sWinery + QLatin1Char(' ') + wine.Text.sLabel +
             QLatin1Char(' ') + wine.Text.sVariety);

    // Taken now because later steps change the page's quantity: the merge puts the new total
    // there, and the page may be read again.
    const int added = page.CellarData.nwQty;
    // State 2 holds from here on; the two early returns below put it back to 1.
    m.MainAddWinePageState = 2;
    MainUpdateMenus();
    // The page is read back into the record later, so a price that only the record knows is first
    // put into a value box that reads as zero. A price of 12.5 is shown as 12.50.
    if (c != nullptr && StrToFloatSafe(c->sAddWineValue->text()) == 0.0 && page.CellarData.rPrice > 0.0f)
        c->sAddWineValue->setText(QString::number(double(page.CellarData.rPrice), 'f', 2));
    TWineFilter query;
    MainBuildAddWineIdentity(query);
    if (query.Wine.bRedOrWhite == 0) guessWineType();
    // Built a second time because guessWineType may have set a type that the first build did not
    // have.
    MainBuildAddWineIdentity(query);
    if (page.WineData.Wine.bRedOrWhite == 0 && !ConfirmOK(kMessageNoWineType, QString())) {
        page.wID = 0;
        m.MainAddWinePageState = 1;
        return 0;
    }

    TCellar stored;
    const int chosen = chooseStoredRecord(query, stored);
    // A negative result is Cancel and ends the add, 0 leads to a new record, and a positive result
    // is the row to merge into.
    if (chosen < 0) {
        MainUpdateStatus(QString());
        m.MainAddWinePageState = 1;
        return 0;
    }
    const int row = chosen > 0 ? mergeIntoRow(chosen, stored, added, fromScreen) : addNewRecord(query, fromScreen);
    showCellarAfterAdd(added);
    return row;
}

int DoMainAddWine()
{
    TMainBusyGuard busy(MainState().MainCommandCounter);
    // The guard is tested first, so a second press while a command runs returns 0 before the
    // page's numbers are looked at.
    if (!busy.entered() || !MainPageNumbersFit(kPageAddWine)) return 0;
    return AddWineAddWine(true);
}

int DoMainAddBottles()
{
    TMainBusyGuard busy(MainState().MainCommandCounter);
    return busy.entered() ? MainAddBottlesToCellarWine() : 0;
}

int MainAddBottlesToCellarWine()
{
    if (!MainPageNumbersFit(kPageCellar)) return 0;
    TMainState &m = MainState();
    TCellar &cellarPage = m.MainCellarPageRecord;
    // Nothing of the shown record may change before the questions are answered: a cancelled add leaves
    // it as it was, or the next take-out would write it without its bottles' places and dates.
    struct TKeepShownRecord {
        TCellar &page;
        const TCellar was;
        bool adding = false;
        ~TKeepShownRecord()
        {
            // Runs on every return from the function. Until adding is set, the copy taken at the
            // start goes back over the shown record.
            if (!adding) page = was;
        }
    } keep{cellarPage, cellarPage};
    const QString name = IOCellarGetFieldText(QString(), cellarPage, 166_fn, 0);
    clearBottleLists(cellarPage);
    cellarPage.CellarData.nwQty = 1;
    if (name.isEmpty()) {
        ConfirmMsgText(QStringLiteral("No wine selected"));
        return 0;
    }
    UpdatePageRecordFromScreen(true);
    settleDates(cellarPage, 0);
    // An edited page adds one bottle without asking; the shown stock is what the record holds already.
    const bool edited = m.MainCellarPageState != 0 && m.MainCellarPageState != 1;
    // The number offered in the question is the shown stock, but at least 1: 6 bottles shown offer
    // 6, and none offer 1. An edited page skips the question and uses 1.
    int count = cellarPage.CellarData.nwQty > 0 && !edited ? cellarPage.CellarData.nwQty : 1;
    if (count > kMaxBottlesPerRecord) {
        ConfirmMsgText(QStringLiteral("You cannot have more than 9999 bottle(s) per record"));
        return 0;
    }
    if (!edited) {
        QString typed = QString::number(count);
        if (!UtilInputQuery(QStringLiteral("Adding ") + name, QStringLiteral("Add how many bottles?"), typed)) return 0;
        count = StrToIntSafe(typed);
        // Zero or a negative number ends the command without a message, and the shown record is
        // put back.
        if (count <= 0) return 0;
        if (count > kMaxBottlesPerRecord) {
            ConfirmMsgText(QStringLiteral("You cannot have more than 9999 bottle(s) per record"));
            return 0;
        }
        const QString caution = QStringLiteral("Caution: This will add ") + QString::number(count) +
                                QStringLiteral(" bottle(s) of ") + name + QStringLiteral(" to your cellar") +
                                kLineBreak + kLineBreak +
                                QStringLiteral("To add a new wine, clear all fields and enter details of the new "
                                               "wine before pressing the \"Add Wine\" button");
        if (!ConfirmOK(kMessageAddCaution, caution)) return 0;
    }
    // All questions are answered. From here the record is changed for good and must not be
    // restored, so this has to stand before the first lasting change.
    keep.adding = true;
    RackClearTagsAndLocations(cellarPage);
    cellarPage.CellarData.nwQty = qint16(count);
    Ui::TMainForm *c = controls();
    if (c != nullptr) cellarPage.sWineryDetails = c->CellarWineryDetailsMemo->toPlainText();
    // Replaces whatever was being entered on the Add-Wine page. The controls are filled next
    // because AddWineAddWine(true) reads them back into this record.
    m.MainAddWinePageRecord = cellarPage;
    MainDisplayAddWinePageRecord();
    if (c != nullptr) {
        // Filled as a display fills them: the notes handlers would read the page back and change the wine.
        TMainBusyGuard filling(MainPageDisplayCounter());
        MemoSetTextWithLinks(c->sCellarNotes1->toPlainText(), c->AddWineNotes1);
        MemoSetTextWithLinks(c->sCellarNotes2->toPlainText(), c->AddWineNotes2);
    }
    const int row = AddWineAddWine(true);
    // AddWineAddWine resets the Cellar page only when it gets as far as showCellarAfterAdd. A
    // cancelled question returns sooner, so the page is emptied here too.
    m.MainCellarPageState = 0;
    m.MainCurrentRecordRow = 0;
    MainCellarDisplayWineFromRow(0, QString());
    return row;
}

void AddWineAddedMessage(TCellar &record, int oldStock)
{
    // The record already holds the total after the add: 9 now with an old stock of 6 reports 3
    // bottles. Passing the record from before the add would give 0.
    const int added = record.CellarData.nwQty - oldStock;
    const QString wine = IOCellarBottleLocationText(QString(), record, oldStock, added == 1);
    QString message = wine + kLineBreak + QStringLiteral("... added to your cellar.") + kLineBreak +
                      QStringLiteral("New total is ") + QString::number(record.CellarData.nwQty) +
                      QStringLiteral(" bottle(s)");
    message.prepend(added == 1 ? QStringLiteral("One bottle of ")
                               : QString::number(added) + QStringLiteral(" bottles of "));
    MainUpdateStatus(message);
    ConfirmMsg(kMessageAdded, message);
}

void DoMainSetAddWineWineType(QObject *button)
{
    const quint8 bit = colourBitOf(button);
    // A control whose name ends in none of the types is ignored before the page is touched.
    if (bit == 0) return;
    {
        TMainBusyGuard busy(MainPageDisplayCounter());
        if (busy.entered()) {
            MainAddWineSetColourButtons(bit);
            MainUpdateMenus();
        }
    }
    // Read after the block has released the display counter, and after the buttons were set, so
    // that the record takes the new type.
    readAddWinePage();
    // A wine not yet named is looked for in the reference by its type.
    if (!named(MainState().MainAddWinePageRecord)) MainRequestDisplayIfIdle();
}

void DoMainSetCellarWineType(QObject *button)
{
    // Comes first because it can change the page state, which decides below between editing the
    // shown wine and filtering the grid.
    MainClearCellarPageState();
    const quint8 bit = colourBitOf(button);
    if (bit == 0) return;
    TMainState &m = MainState();
    if (m.MainCellarPageState != 0) {
        {
            TMainBusyGuard busy(MainPageDisplayCounter());
            if (busy.entered()) {
                // Pressing the type that is already on clears it, and another type replaces it:
                // with bit 2 set, White gives 0 and Red gives 1.
                const bool wasOn = (m.MainCellarPageRecord.WineData.Wine.bRedOrWhite & bit) != 0;
                MainCellarSetColourButtons(wasOn ? 0 : bit);
            }
        }
        // Has to follow the button change, since the type reaches the record through the screen.
        UpdatePageRecordFromScreen(true);
        MainMarkCellarPageEdited(false);
        MainUpdateMenus();
        return;
    }
    UpdatePageRecordFromScreen(true);
    if (!named(m.MainCellarPageRecord)) MainMarkCellarPageEdited(true);
}

void MainAddWineCommandOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainSetAddWineWineType")] = [](TMainEvent &event) {
        DoMainSetAddWineWineType(event.sender);
    };
    // The Cellar page's buttons each have a click handler of their own, all with this one body.
    for (const char *type : {"Red", "White", "Sparkling", "Blush", "Other"})
        table[QStringLiteral("DoMainButtonCellar%1Click").arg(QLatin1String(type))] = [](TMainEvent &event) {
            // The type in the table key only names the operation. The handler finds the type from
            // the sender's object name, so nothing has to be captured.
            DoMainSetCellarWineType(event.sender);
        };
}
