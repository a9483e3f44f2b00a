/*
 * Runs the main window's tool bar and menu commands that search, add, clear, graph and transfer
 * wines, and puts them into the operation table under the names by which events call them. A
 * typical command checks first that it may run, holds the shared command counter through a guard
 * so that a second command cannot start inside it, does its work through the store and page
 * helpers, then shows the result on the page. Data passes mostly through the shared page records
 * and the current record row, so a row must be displayed before a transfer reads them. The search
 * switches the current country while it works and puts it back at the end.
 */
#include "mainwindow/MainToolCommands.h"

#include "forms/DoAbout.h"
#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrUtil.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "foundation/widgets/HintCallout.h"
#include "foundation/widgets/ObjHelpers.h"
#include "mainwindow/MainAddWineCommand.h"
#include "mainwindow/MainAddWinePick.h"
#include "mainwindow/MainCellarAccess.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainCellarWebCommands.h"
#include "mainwindow/MainClearSearch.h"
#include "mainwindow/MainFileCommands.h"
#include "mainwindow/MainGridCommands.h"
#include "mainwindow/MainMakerCommands.h"
#include "mainwindow/MainOtherRecordCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainPictureCommands.h"
#include "mainwindow/MainRecordCommands.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TAddWineGridDisplay.h"
#include "mainwindow/TMainForm.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefCountryDialog.h"
#include "reference/RefUpdateFromGuide.h"
#include "reports/GraphShow.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTransfer.h"
#include "store/Search.h"
#include "store/SortBy.h"
#include "store/Undo.h"
#include "ui_MainForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace
{

const QString kToolTwoLines = QStringLiteral("\r\n\r\n");
// Length of the reminder flag string, one character to a flag.
constexpr int kReminderFlagCount = 101;
constexpr int kMessageShowAllReminders = 1;
constexpr int kMessageRemoveZeroStock = 12;

// Kept apart from the window's command counter: only the zero stock removal counts here, so it
// blocks a second removal and nothing else.
struct TToolCommandsState {
    int zeroStockRemovalCounter = 0; // a removal runs: a second one is not started
};

// The static holder is built on the first call, so nothing here depends on the order in which
// other modules start up.
TToolCommandsState &ToolCommandsState()
{
    static platform::TModuleState<TToolCommandsState> state("MainToolCommands");
    return state.get();
}

// The countries an all-countries search visits: the current one first, then the others of the list
// (the list's separator items hold "--").
QStringList countriesToSearch(const QString &current)
{
    // The current code goes in unchecked and is skipped when the list reaches it, so it is
    // searched once. With FR current and a list of AU, "--", FR, US the result is FR, AU, US.
    QStringList codes{current};
    for (const QString &code : CountryState().InitCountryCodes)
        if (!code.contains(QLatin1String("--")) && code != current) codes << code;
    return codes;
}

// True when dropping everything but digits, points and commas leaves the text unchanged. "9312345"
// passes and so does a bare year such as "2015"; "2015 Shiraz" fails on its space and letters, and
// empty text fails by the first test.
bool isBarcode(const QString &text)
{
    QString kept;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',')) kept += c;
    return !text.isEmpty() && kept == text;
}

// One all-countries search into the Add-Wine grid; the number of wines found.
int searchAllCountries(const QString &text, const QString &current)
{
    // The grid gets the default columns before the first search, since each country's wines are
    // added under one set of headings.
    TGrid *grid = GridAddWineGrid();
    IOCellarSetGridHeadings(grid, InitFieldLists().DefaultAddWineColumns);
    QStringList codes = countriesToSearch(current);
    const bool barcode = isBarcode(text);
    if (barcode) {
        LogTrace(QStringLiteral(" > BarcodeSearch"));
        const QString found = SearchBarcodeCountries(text);
        // For a barcode the countries that hold it replace the full list. An answer with no
        // country splits into one empty string, which the loop skips, so the total stays 0.
        codes = found.split(QLatin1Char(','));
        LogTrace(QStringLiteral(" < BarcodeSearch ") + found);
    }
    int total = 0;
    // False for the first country searched, so that search starts the grid afresh, and true
    // afterwards, so later countries add their rows below. It is set only after a code that was
    // really searched; an empty code at the front does not use up the fresh start.
    bool appending = false;
    QString barcodeHit;
    for (const QString &code : codes) {
        if (code.isEmpty()) continue;
        QString hit;
        total += Search(kSearchReference, grid, text, code, appending, hit, false);
        // A country without a hit leaves the earlier one standing. With a total of one wine, the
        // only case in which the value is used, this is the barcode of that wine.
        if (!hit.isEmpty()) barcodeHit = hit;
        appending = true;
    }
    IOCellarShowDisplayStatus(grid, true, total);
    // A barcode that leads to exactly one wine selects it at once. Row 0 holds the headings, so
    // the wine is in row 1.
    if (total == 1 && barcode && grid != nullptr) {
        const int countryColumn = GridColumnOfText(grid, 0, QStringLiteral("Country"));
        // The wine may come from another country than the current one. Its country is made current
        // from the grid cell before the code is read back and the row is selected; without a
        // Country column the current country is used.
        if (countryColumn >= 0) InitRefSelectCountry(grid->Cell(countryColumn, 1));
        const QString found = IniReference().Country;
        // Barcode and country go into the page record before the row is selected, so they are
        // there while the selection runs.
        MainState().MainAddWinePageRecord.CellarData.sBarcode = barcodeHit;
        MainState().MainAddWinePageRecord.CellarData.sCountry = found;
        MainAddWineSelectRow(1, barcodeHit);
        // The search country comes back next; the wine keeps the country it was found in.
        TCellar &shown = MainState().MainAddWinePageRecord;
        if (shown.CellarData.sCountry.isEmpty()) shown.CellarData.sCountry = found;
    }
    // The heading row is not a wine: 6 rows are reported as 5 matching wines.
    if (grid != nullptr && grid->RowCount() > 1)
        MainUpdateStatus(QString::number(grid->RowCount() - 1) + QStringLiteral(" matching wines"));
    return total;
}

// The last step of both kinds of search. Autosizing depends on the user's setting, while the
// column widths are applied either way, after it.
void finishSearch()
{
    if (MainAutosizesColumns(IniProgram().AutosizeAddwineColumns)) GridAutosizeColumns(GridAddWineGrid());
    GridSetColWidths(GridAddWineGrid());
    LogTrace(QStringLiteral("<-- SearchCountryClick"));
}

// The three names are joined before the test, so any one of them is enough: a wine with only a
// variety counts as named.
bool named(const TWineFilter &wine)
{
    return !(wine.Text.sWinery + wine.Text.sLabel + wine.Text.sVariety).isEmpty();
}

// A graph of one wine: the Add-Wine page's wine from the reference data while that page shows, else the
// cellar page's wine.
void graphOfWine(const QString &kind)
{
    Ui::TMainForm *c = controls();
    TWineFilter wine = BlankWineFilter();
    int search = kGraphSearchCellar;
    // The page decides both where the wine comes from and which data the graph searches; the two
    // must change together, or an Add-Wine wine would be looked up among the cellar's records.
    if (MainCurrentPageIndex() == kPageAddWine) {
        MainBuildAddWineRecord(wine);
        // On the Cellar page a hidden maturity button counts as no wine chosen, whatever the page
        // record still holds. Other kinds of graph skip this test and rely on the name test below.
        search = kGraphSearchReference;
    } else if (kind == QLatin1String("Maturity") && MainCurrentPageIndex() == kPageCellar && c != nullptr &&
               !c->CellarButtonMaturity->isVisible()) {
        ConfirmMsgText(QStringLiteral("Please select a wine first"));
        return;
    } else {
        MainCopyCellarPageWine(wine);
    }
    // Catches a blank record from either page, as a graph of one wine needs a name to search for.
    if (!named(wine)) {
        ConfirmMsgText(QStringLiteral("Please select a wine first"));
        return;
    }
    GraphShowWindow(kind, QLatin1Char('G'), QLatin1Char('B'), wine, search);
}

// A graph of the open cellar; the cellar page's wine gives the list graphs their first name.
void graphOfCellar(const QString &kind)
{
    // The guard lasts until the function returns, so the counter is held while the graph window is
    // being shown. No name is required here, unlike the graph of one wine: a blank wine still
    // gives a graph of the cellar.
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    TWineFilter wine = BlankWineFilter();
    MainCopyCellarPageWine(wine);
    GraphShowWindow(kind, QLatin1Char('G'), QLatin1Char('B'), wine, kGraphSearchCellar);
}

void cellarAction()
{
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    // Refused before the start date is set or the handler runs, so a read-only cellar is left
    // untouched.
    if (IOCellarIsReadOnly()) {
        ConfirmMsgText(QStringLiteral("Cellar is Read Only"));
        return;
    }
    InitStartDate();
    TMainEvent event;
    DoMainRun(QStringLiteral("DoMainCellarAction"), event);
}

// On the Add-Wine page itself the command only explains how to start a new search, since selecting
// the page again would change nothing the user can see.
void viewGuide()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    if (MainCurrentPageIndex() == kPageAddWine) {
        ConfirmMsgText(QStringLiteral("You are already viewing the \"Add Wine to Cellar\" page.") + kToolTwoLines +
                       QStringLiteral("Select the country of the winery then press \"Clear\" to start a new search"));
        return;
    }
    MainSelectPage(c->TabSheetAddWine, true);
}

void viewCellar()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    // While the wine clipboard is the one selected, the command goes on even from the Cellar page,
    // because that page is then showing the clipboard and not the cellar.
    if (!IOCellarClipboardSelected() && MainCurrentPageIndex() == kPageCellar) {
        ConfirmMsgText(QStringLiteral("You are already viewing your cellar page.") + kToolTwoLines +
                       QStringLiteral("Press \"Clear\" to see all wines in your cellar"));
        return;
    }
    // The clipboard is saved before the page is selected and cleared. The record is blanked after
    // the clearing and displayed last, so the page ends up showing an empty wine.
    IOCellarSaveWineClipboard();
    MainSelectPage(c->TabSheetCellar, true);
    MainClearCellarPage();
    MainState().MainCellarPageRecord = BlankCellarRecord();
    MainDisplayCellarPageRecord();
}

// The details panels shrink to their first fields or grow to all of them; the splitters keep the grids.
void detailsPanels(bool all)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    for (QSplitter *splitter : {c->SplitterCellar, c->SplitterAddWine}) {
        const int height = splitter->height();
        // With a height of 600, all fields asks for 600 and 1, and basic fields for 0 and 600. The
        // grid is given at least 1, so its share is never zero or negative, even for a splitter
        // that has no height yet. The splitter still applies its own minimum sizes.
        const int panel = all ? height : 0;
        splitter->setSizes({panel, std::max(height - panel, 1)});
    }
    // The resize handlers are run by name once both splitters have their new sizes, so they lay
    // out the fields for the final height.
    for (const char *handler : {"PanelCellarDetailsResize", "PanelAddWineDetailsResize"})
        MainForm()->RunHandler(QString::fromLatin1(handler));
}

// The page is cleared after the update, so it does not go on showing a wine as it was before its
// record was changed.
void updateCellarFromGuide()
{
    if (MainRefuseIfSampleCellarPending()) return;
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    DoUpdateCellarFromGuide();
    MainClearCellarPage();
}

void removeZeroStock()
{
    if (MainRefuseIfSampleCellarPending()) return;
    // Taken before the question is asked, so choosing the command again while the question is open
    // does not ask it twice.
    TMainBusyGuard once(ToolCommandsState().zeroStockRemovalCounter);
    if (!once.entered()) return;
    const QString question = QStringLiteral("CAUTION: Deleted records cannot be recovered!") + kToolTwoLines +
                             QStringLiteral("After removing entries with zero stock your cellar records will be "
                                            "sorted by the number of bottles in each record");
    // Anything but OK leaves here, before the wait cursor is turned on, so there is nothing to
    // undo.
    if (!ConfirmOK(kMessageRemoveZeroStock, question)) return;
    MainWaitCursorOn();
    MainDeleteEmptyRecords();
    MainWaitCursorOff();
}

void moveZeroStock()
{
    if (MainRefuseIfSampleCellarPending()) return;
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    MainWaitCursorOn();
    CellarTransferZeroStockWines();
    // The transfer is followed by a sort on the user's saved order, so the remaining records do
    // not stay in whatever order the transfer left them.
    Sort(SortSpecItem(IniProgram().SortBy, 0), IniProgram().SortBy);
    MainWaitCursorOff();
}

void showAllReminders()
{
    // The whole string is replaced with 101 times "Y", whatever its length or content was before,
    // so no reminder stays hidden.
    ConfirmState().ReminderFlags = QString(kReminderFlagCount, QLatin1Char('Y'));
    ConfirmMsg(kMessageShowAllReminders, QString());
}

void hideAllReminders()
{
    // The closing message goes out as plain text without a reminder number, unlike the one shown
    // when all reminders are turned on.
    MainHideAllOptionalPrompts();
    ConfirmMsgText(QStringLiteral("To show optional reminders again, use the menu command") + kToolTwoLines +
                   QStringLiteral("         'Tools, Show All Optional Reminders'"));
}

// A label picture: with no wine shown the about box, else the wine's pictures.
void labelImageMouseDown(TMainEvent &event)
{
    const int page = MainCurrentPageIndex();
    // The Add-Wine page counts as showing a wine once its record has a winery name; any other page
    // asks the Cellar page. Without a wine only the left button does something; with one, the
    // button is passed on for the picture code to tell them apart.
    const bool shown = page == kPageAddWine ? !MainState().MainAddWinePageRecord.WineData.Text.sWinery.isEmpty()
                                            : MainIsCellarWineShown();
    if (event.button == Qt::LeftButton && (page == kPageCellar || page == kPageAddWine) && !shown) {
        DoAboutShow(MainForm());
        return;
    }
    if (shown) MainPictureLabelClick(event.button);
}

// The maker's site is a setting, empty unless configured.
void openMakerSite()
{
    // Without a configured address the user is told which command lacks it, and no browser is
    // opened.
    if (IniState().IniMakerWebAddress.isEmpty()) {
        MainMakerAddressMissing(QStringLiteral("The maker's web site"));
        return;
    }
    MainOpenUrl(IniState().IniMakerWebAddress);
}

// The reseller's site when the reseller has one of its own, else the maker's.
void openResellerSite()
{
    const QString reseller = IniState().IniResellerAddress;
    // An empty reseller address, or one equal to the maker's, goes the maker's way, which also
    // deals with the case that neither is set.
    if (!reseller.isEmpty() && reseller != IniState().IniMakerWebAddress)
        MainOpenUrl(reseller);
    else
        openMakerSite();
}

void sendEmail()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    // The address is the hint text of the email button. Text without an "@" is an ordinary hint
    // and not an address, so it is reported as missing.
    const QString address = HintText(c->SpeedButtonEmail);
    if (!address.contains(QLatin1Char('@'))) {
        MainMakerAddressMissing(QStringLiteral("Send an email"));
        return;
    }
    SendEmail(address, QString(), QString(), QString());
}

// Add a Wine: the Search page searches this country for its text; the Cellar page adds bottles of the shown
// wine; any other page adds the Add-Wine page's wine.
void addAWine()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    if (!IOCellarIsOpen()) {
        ConfirmMsgText(QStringLiteral("Open a Cellar before adding a wine to it"));
        // The user is offered a cellar to open, and the Add-Wine page is selected whether or not
        // that succeeds. Whether a cellar is open is then asked again, not taken from the dialogs'
        // answers.
        if (DoMainOpenCellarFile()) MainOpenWebCellarDialog(true);
        MainSelectPage(c->TabSheetAddWine, true);
        if (!IOCellarIsOpen()) return;
    }
    InitStartDate();
    if (MainRefuseIfSampleCellarPending()) return;
    if (IOCellarIsReadOnly()) {
        ConfirmMsgText(QStringLiteral("Cellar is Read Only"));
        return;
    }
    // This branch only searches and adds nothing. It searches the current country alone, as false
    // is passed for all countries.
    if (MainCurrentPageIndex() == kPageSearch) {
        const QString text = platform::Trim(c->SearchFor->text());
        if (!text.isEmpty())
            DoMainButtonSearchCountryClick(text, false);
        else
            ConfirmMsgText(QStringLiteral("Please enter a few letters of the wine name"));
        return;
    }
    LogTrace(QStringLiteral("Addwine 1"));
    // The number added decides what follows: after 0, a cancelled or refused add, the page keeps
    // what the user typed.
    const int added = MainCurrentPageIndex() == kPageCellar ? DoMainAddBottles() : DoMainAddWine();
    LogTrace(QStringLiteral("Addwine 2"));
    if (added > 0) {
        // The two settings read a blank differently: clearing needs an explicit "Y", while
        // autosizing happens unless the setting is "N". When the page is cleared the columns are
        // not autosized.
        if (IniProgram().AutoClearAllAddWineFieldsAfterAdd == QLatin1String("Y"))
            MainClearCurrentPage();
        else if (IniProgram().AutosizeCellarColumns != QLatin1String("N"))
            GridAutosizeColumns(GridCellarGrid());
    }
    LogTrace(QStringLiteral("Addwine 3"));
    WaitCursorReset();
    // Focus goes back to the button only while it can take it, so the user can press it again for
    // the next wine.
    if (c->SpeedButtonAddAWine->isVisible() && c->SpeedButtonAddAWine->isEnabled()) c->SpeedButtonAddAWine->setFocus();
}

void clearAll()
{
    // The status is cleared even when another command holds the counter; only the clearing of the
    // page waits on the guard.
    ConfirmObject().ClearStatus();
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (busy.entered()) MainClearCurrentPage();
}

void clearMost()
{
    // Handed over before this function takes the command counter. The full clear takes the same
    // counter itself and would find it held, and so do nothing, if this came after the guard.
    if (MainCurrentPageIndex() == kPageSearch) {
        clearAll();
        return;
    }
    ConfirmObject().ClearStatus();
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    if (MainCurrentPageIndex() == kPageCellar) {
        ClearSome();
        MainFocusSearchField();
    } else if (MainCurrentPageIndex() == kPageAddWine) {
        MainClearMostAddWineSoon();
        MainFocusSearchField();
    }
}

void clearOtherWines()
{
    ConfirmObject().ClearStatus();
    TMainBusyGuard busy(MainState().MainCommandCounter);
    // The guard comes first in the test, so a busy window leaves before the page is looked at. The
    // command means something only on the Cellar page.
    if (!busy.entered() || MainCurrentPageIndex() != kPageCellar) return;
    ClearOtherWines();
    MainFocusSearchField();
}

void linkLabelPicture()
{
    if (!MainRefuseIfSampleCellarPending()) MainLinkLabelPicture();
}

// The grid row the pop-up menu was opened on; 0 when none.
int clickedCellarRow()
{
    // A negative row, from a click outside the rows, becomes 0, so callers need only test for a
    // row above 0. Row 0 is the headings and is refused by the same test.
    return std::max(MainCellarGridLastClick().row, 0);
}

// The record of the clicked row shown again in the grid and its log, once the transfer has changed it.
void redisplayClickedRow(int gridRow)
{
    // The record row is looked up afresh from the grid row; 0 means that the row no longer stands
    // for a record, and then nothing is redisplayed.
    MainState().MainCurrentRecordRow = MainCellarRowRecord(gridRow);
    if (MainState().MainCurrentRecordRow != 0) MainRedisplayCellarRecordRow();
}

void moveOneBottle()
{
    const int gridRow = clickedCellarRow();
    if (gridRow <= 0) return;
    {
        // The inner block ends the guard before the transfer starts. Were it held any longer, the
        // transfer would not be the first holder and would move nothing.
        TMainBusyGuard busy(MainState().MainCommandCounter);
        if (!busy.entered()) return;
        Ui::TMainForm *c = controls();
        // The tag is read before the row is displayed, as the display refills the page's fields,
        // and put back at the end so that the transfer takes the bottle the user had chosen.
        const QString tag = c != nullptr ? c->sCellarTag->currentText() : QString();
        MainCellarDisplayWineFromRow(gridRow, tag);
        // The page's quantity is what the transfer reads, so 1 here limits it to one bottle. It is
        // set after the row has been displayed, which would otherwise overwrite it with the
        // record's own quantity.
        MainState().MainCellarPageRecord.CellarData.nwQty = 1;
        MainDisplayCellarPageRecord();
        if (c != nullptr) c->sCellarTag->setCurrentText(tag);
    }
    // The bottle transfer holds the command counter itself and transfers only as its first holder.
    CellarTransferBottles();
    // Taken again for the redisplay, without asking whether it was entered: the transfer is over
    // and the row must be shown as it now stands. The undo is then cleared, since it knows only
    // the state before the transfer.
    TMainBusyGuard busy(MainState().MainCommandCounter);
    redisplayClickedRow(gridRow);
    UndoClear();
}

void moveAllBottles()
{
    const int gridRow = clickedCellarRow();
    if (gridRow <= 0) return;
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    MainCellarDisplayWineFromRow(gridRow, QString());
    const int row = MainState().MainCurrentRecordRow;
    // Row and id are noted before the transfer, while the page still holds the clicked record. The
    // id is what finds the record again.
    const int id = MainState().MainCellarPageRecord.wID;
    CellarTransferMoveRecord(row, 1);
    // The record is found again by its id: the move may have changed the rows.
    const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
    // Record rows count from 1, so 0 can stand for not found. The search stops at the first record
    // with the id; if there is none, the current record row becomes 0 and nothing is redisplayed.
    int found = 0;
    for (int r = 1; r <= n && found == 0; ++r) {
        TCellar record;
        if (IOCellarReadRecord(QString(), record, r) && record.wID == id) found = r;
    }
    if (found != 0) MainCellarShowRecord(found);
    MainState().MainCurrentRecordRow = found;
    if (found != 0) MainRedisplayCellarRecordRow();
    UndoClear();
}

} // namespace

// Copies the clicked record to another cellar and, for a move, deletes it here. The answer is the
// name of the target, or empty when no row was clicked, another command is running or the transfer
// did not take place.
QString DoMainTransferRecord(bool move)
{
    const int gridRow = clickedCellarRow();
    if (gridRow <= 0) return QString();
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return QString();
    MainBusyReset(MainPageDisplayCounter());
    MainWaitCursorOn();
    // Its destructor ends the wait cursor on every return below, including the early one for an
    // empty target.
    struct TWaitOff {
        ~TWaitOff() { MainWaitCursorOff(); }
    } waitOff;
    MainCellarDisplayWineFromRow(gridRow, QString());
    const int row = MainState().MainCurrentRecordRow;
    const QString target = CellarTransferMoveRecord(row, move ? 1 : 0);
    // This return must stay ahead of the deletion: without a target nothing was transferred, and
    // deleting the record would lose it.
    if (target.isEmpty()) return target;
    redisplayClickedRow(gridRow);
    if (move) {
        TCellar moved;
        // Deleted only once the transfer has named a target, and only if the record can still be
        // read at its row.
        if (IOCellarReadRecord(QString(), moved, row)) IOCellarDeleteRecord(QString(), moved, row, false);
        MainShowCellarLog(QStringLiteral("=== Record Moved ==="));
    }
    UndoClear();
    IOCellarFlushPendingRecord();
    MainState().MainCellarPageState = 0;
    // A move is reported in the cellar log, a copy by this message. The quantity and the wine's
    // name come from the page record, which was filled from the clicked row.
    if (!move) {
        const TCellar &page = MainState().MainCellarPageRecord;
        ConfirmMsgText(QString::number(page.CellarData.nwQty) + QStringLiteral(" bottle(s) of ") +
                       IOCellarWineName(page) + QStringLiteral(" (plus their Tag and Rack information)") +
                       QStringLiteral(" copied to ") + target);
    }
    return target;
}

void DoMainLoadcountrydatabase1Click()
{
    if (MainRefuseIfSampleCellarPending()) return;
    // The dialog changes the setting itself, so the name before it is kept for comparison.
    // Choosing the same country again ends here without a reload.
    const QString before = InitCountryNameOfCode(IniReference().Country);
    if (!DoInitCountryDialog()) return;
    const QString chosen = InitCountryNameOfCode(IniReference().Country);
    if (chosen == before) return;
    // The country change loads only a country that differs from the current one.
    IniReference().Country.clear();
    MainWaitCursorOn();
    MainChangeCountry(chosen);
    MainWaitCursorOff();
}

void DoMainButtonSearchCountryClick(const QString &typed, bool allCountries)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || MainRefuseIfSampleCellarPending()) return;
    // Held to the end of the function and not asked whether it was entered, so the search runs
    // even when the display counter is already in use.
    TMainBusyGuard control(MainPageDisplayCounter());
    const int pageBefore = MainCurrentPageIndex();
    LogTraceAndFlush(QStringLiteral("--> SearchCountryClick"));
    IOCellarSetDisplayColumns(GridAddWineGrid(), InitFieldLists().DefaultAddWineColumns);
    MainWaitCursorOn();
    MainSetSearchButtons(false);
    // Kept before the search, because a barcode found in another country makes that country the
    // current one.
    const QString country = IniReference().Country;
    const QString text = platform::Trim(typed);
    c->sFieldAddWineSearch->setText(text);
    // Every way out gives the buttons back and ends the wait cursor.
    struct TRestore {
        ~TRestore()
        {
            MainSetSearchButtons(true);
            MainWaitCursorOff();
        }
    } restore;

    if (text.isEmpty()) {
        MainSearchNeedsText();
        return;
    }
    if (MainCurrentPageIndex() != kPageAddWine) {
        MainSelectPage(c->TabSheetAddWine, true);
        MainAddWineGridDisplay().StopTimer();
    }
    MainShowAddWineSearchTab();
    // Set a second time now that the page and the search tab are selected, so the search starts
    // from the typed text whatever the selection did to the field.
    c->sFieldAddWineSearch->setText(text);

    // The search of one country reads its text from the field on the page; only the all-countries
    // search is handed the text directly.
    if (!allCountries) {
        LogTrace(QStringLiteral("DoMainButtonSearchCountryClick"));
        DoMainButtonAddWineSearchClick(nullptr, false);
        finishSearch();
        return;
    }
    const int found = searchAllCountries(text, country);
    finishSearch();
    LogTrace(QStringLiteral("<-- SearchCountryClick"));
    // Puts back the country the user was searching from, whether or not anything was found.
    InitRefSelectCountry(country);
    if (found == 0) {
        // With no result the user returns to the Search page, but only if the search had moved
        // away from the page it was started on. Started from the Add-Wine page, it stays there.
        if (MainCurrentPageIndex() != pageBefore) MainSelectPage(c->TabSheetSearch, true);
        ConfirmMsgText(QStringLiteral("No matching wines found.") + kToolTwoLines + QStringLiteral("Suggestions:\r\n") +
                       QStringLiteral("* Check you have the correct country of origin for this wine.\r\n") +
                       QStringLiteral("* Check your spelling.\r\n") + QStringLiteral("* Try fewer words."));
    }
    MainRequestTimerDisplay(0);
}

void MainMemoOpenLink(QObject *memo)
{
    MemoOpenLinkAtCaret(memo);
}

// Each entry is stored under the name its menu item, button or picture calls; a name already in
// the table is overwritten. Several names share one function where a menu item and a button do the
// same thing, so a change to that function reaches all of them.
void MainToolOperations(TMainOperationTable &table)
{
    // The event's argument chooses the range: 1 searches all countries, any other value the
    // current one.
    table[QStringLiteral("DoMainButtonSearchCountryClick")] = [](TMainEvent &event) {
        Ui::TMainForm *c = controls();
        if (c != nullptr) DoMainButtonSearchCountryClick(c->SearchFor->text(), event.arg == 1);
    };
    table[QStringLiteral("DoMainSpeedButtonBroskOrModifyClick")] = [](TMainEvent &) { cellarAction(); };
    table[QStringLiteral("DoMainMenuCellarBroskClick")] = [](TMainEvent &) { cellarAction(); };
    table[QStringLiteral("DoMainMenuViewGuideClick")] = [](TMainEvent &) { viewGuide(); };
    table[QStringLiteral("DoMainMenuViewCellarClick")] = [](TMainEvent &) { viewCellar(); };
    table[QStringLiteral("DoMainMenuBasicFieldsClick")] = [](TMainEvent &) { detailsPanels(false); };
    table[QStringLiteral("DoMainMenuViewAllFieldsClick")] = [](TMainEvent &) { detailsPanels(true); };
    table[QStringLiteral("DoMainUpdateCellar1Click")] = [](TMainEvent &) { updateCellarFromGuide(); };
    table[QStringLiteral("DoMainMenuToolsRemoveZeroClick")] = [](TMainEvent &) { removeZeroStock(); };
    table[QStringLiteral("DoMainMenuToolsMoveZeroClick")] = [](TMainEvent &) { moveZeroStock(); };
    table[QStringLiteral("DoMainShowAllOptionalPrompts1Click")] = [](TMainEvent &) { showAllReminders(); };
    table[QStringLiteral("DoMainHideAllOptionalPrompts1Click")] = [](TMainEvent &) { hideAllReminders(); };
    // Both label pictures use the function directly, as it needs the event for its mouse button.
    // It works out the page for itself.
    table[QStringLiteral("DoMainCellarLabelImageMouseDown")] = labelImageMouseDown;
    table[QStringLiteral("DoMainAddWineLabelImageMouseDown")] = labelImageMouseDown;
    table[QStringLiteral("DoMainSpeedButtonEmailClick")] = [](TMainEvent &) { sendEmail(); };
    table[QStringLiteral("DoMainSpeedButtonWWWClick")] = [](TMainEvent &) { MainOpenWineryWebsite(); };
    table[QStringLiteral("DoMainSpeedButtonBroskWwwClick")] = [](TMainEvent &) { openResellerSite(); };
    table[QStringLiteral("DoMainCopyrightAddWineClick")] = [](TMainEvent &) { openMakerSite(); };
    // Only the left button follows a link; the sender is the memo that was clicked, so one entry
    // serves every memo that calls it.
    table[QStringLiteral("DoMainMemoMouseUp")] = [](TMainEvent &event) {
        if (event.button == Qt::LeftButton) MainMemoOpenLink(event.sender);
    };
    table[QStringLiteral("DoMainButtonConsensusClick")] = [](TMainEvent &) {
        graphOfWine(QStringLiteral("Consensus"));
    };
    table[QStringLiteral("DoMainMaturityCurveGraph1Click")] = [](TMainEvent &) {
        graphOfWine(QStringLiteral("Maturity"));
    };
    table[QStringLiteral("DoMainMenuViewMaturityClick")] = [](TMainEvent &) {
        graphOfWine(QStringLiteral("Maturity"));
    };
    table[QStringLiteral("DoMainMenuViewContentsClick")] = [](TMainEvent &) {
        graphOfCellar(QStringLiteral("Contents"));
    };
    table[QStringLiteral("DoMainSpeedButtonGraphClick")] = [](TMainEvent &) {
        graphOfCellar(QStringLiteral("Contents"));
    };
    table[QStringLiteral("DoMainAddedtoCellarGraph1Click")] = [](TMainEvent &) {
        graphOfCellar(QStringLiteral("Added"));
    };
    table[QStringLiteral("DoMainMenuViewZurodozClick")] = [](TMainEvent &) {
        graphOfCellar(QStringLiteral("Zurodoz"));
    };
    table[QStringLiteral("DoMainMenuViewAllClick")] = [](TMainEvent &) { graphOfCellar(QStringLiteral("Total")); };
    table[QStringLiteral("DoMainMenuViewTimelineClick")] = [](TMainEvent &) { graphOfCellar(QStringLiteral("Gantt")); };
    table[QStringLiteral("DoMainSpeedButtonAddAWineClick")] = [](TMainEvent &) { addAWine(); };
    table[QStringLiteral("DoMainSpeedButtonClearAllClick")] = [](TMainEvent &) { clearAll(); };
    table[QStringLiteral("DoMainSpeedButtonClearMostClick")] = [](TMainEvent &) { clearMost(); };
    table[QStringLiteral("DoMainSpeedButtonClearOtherWinesClick")] = [](TMainEvent &) { clearOtherWines(); };
    table[QStringLiteral("DoMainMainPictureButtonClick")] = [](TMainEvent &) { linkLabelPicture(); };
    table[QStringLiteral("DoMainLoadcountrydatabase1Click")] = [](TMainEvent &) { DoMainLoadcountrydatabase1Click(); };
    table[QStringLiteral("DoMainTransfer1bottleto1Click")] = [](TMainEvent &) { moveOneBottle(); };
    table[QStringLiteral("DoMainMoveAllWinesInThisRecordtoCellar1Click")] = [](TMainEvent &) { moveAllBottles(); };
    // The two entries differ only in the flag: true deletes the record here after the transfer,
    // false keeps it and reports the copy. The returned target is not used by either.
    table[QStringLiteral("DoMainMoveThisRecordtoCellar1Click")] = [](TMainEvent &) { DoMainTransferRecord(true); };
    table[QStringLiteral("DoMainMenuCellarCopyAllBottlesInRecordClick")] = [](TMainEvent &) {
        DoMainTransferRecord(false);
    };
    table[QStringLiteral("DoMainMenuToolsMoveAllClick")] = [](TMainEvent &) { CellarTransferAllWines(); };
    table[QStringLiteral("DoMainMoveAllEntriestoCellar1Click")] = [](TMainEvent &) { CellarTransferAllWines(); };
}
