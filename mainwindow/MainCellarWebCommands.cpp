/*
 * Carries out the commands for searching the cellar, saving it, recalculating its values and
 * looking a wine up on the web. MainCellarWebOperations enters them by name into the main window's
 * table, and most are thin wrappers around the functions above it. Both cellar searches end in
 * searchCellarIntoGrid, and the one started from the Search page raises a flag so that its own
 * change to the Cellar search field starts no delayed search. Save, close and recalculate take a
 * guard on MainCommandCounter and do nothing while another command holds it.
 */
#include "mainwindow/MainCellarWebCommands.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCsv.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarAccess.h"
#include "mainwindow/MainClearSearch.h"
#include "mainwindow/MainMakerCommands.h"
#include "mainwindow/MainNumberFields.h"
#include "mainwindow/MainOtherRecordCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainToolCommands.h"
#include "mainwindow/MainWebSearch.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TAddWineGridDisplay.h"
#include "mainwindow/TMainForm.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "store/IOCellar.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarUpdate.h"
#include "store/Search.h"
#include "ui_MainForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace
{

constexpr int kSaveProcedure = 2004;
constexpr int kMessageSaveBusy = 85;
constexpr int kMessageRecalculate = 20;
// Help topic shown when a web search has no wine to look for or the chosen site has no address.
const QString kWebSearchHelp = QStringLiteral("How Do I\\HowDoI-Search the web");

struct TCellarWebState {
    // A Search-page search runs: typing into the Cellar search field starts no second one.
    bool MainSearchPageSearchRunning = false;
};

TCellarWebState &CellarWebState()
{
    static platform::TModuleState<TCellarWebState> state("MainCellarWebCommands");
    return state.get();
}

// The user's own column list wins; without one the default list is used. Both are handed on as
// comma-separated text.
QString cellarColumns()
{
    return IniCellar().Columns.isEmpty() ? InitFieldLists().DefaultCellarColumns : StrListToCSV(IniCellar().Columns);
}

// The open cellar's wines matching the text into the Cellar grid, with the count on the status line.
int searchCellarIntoGrid(const QString &text, bool allFields)
{
    TGrid *grid = GridCellarGrid();
    QString barcode;
    const int n = Search(kSearchCellar, grid, text, QString(), false, barcode, allFields);
    // Row 0 holds the headings, so 13 rows are reported as 12 matching wines. With no match the
    // status line keeps its old text.
    if (grid != nullptr && grid->RowCount() > 1)
        MainUpdateStatus(QString::number(grid->RowCount() - 1) + QStringLiteral(" matching wines"));
    return n;
}

} // namespace

// Searches from the Search page but shows the result on the Cellar page, and returns to the Search
// page when nothing matches. The checks for a pending sample cellar and an empty text come before
// any state is changed, so those early returns have nothing to undo.
void DoMainButtonSearchCellarClick(bool allFields)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || MainRefuseIfSampleCellarPending()) return;
    QString text = platform::Trim(c->SearchFor->text());
    if (text.isEmpty()) {
        MainSearchNeedsText();
        return;
    }
    TCellarWebState &s = CellarWebState();
    s.MainSearchPageSearchRunning = true;
    // Lowers the flag whenever the function is left, so a later return added here cannot leave the
    // key-up search switched off. A local struct cannot use the local s, so it fetches the state
    // again.
    struct TRunning {
        ~TRunning() { CellarWebState().MainSearchPageSearchRunning = false; }
    } running;
    LogTrace(QStringLiteral("> Search Cellar"));
    // Paused until the grid is filled, so timer work does not run in the middle of the search. An
    // early return added before the pause is lifted would leave the timer, the buttons and the
    // wait cursor in their search state.
    MainTimerState().MainTimerPause = true;
    MainWaitCursorOn();
    MainSetSearchButtons(false);
    MainSelectPage(c->TabSheetCellar, true);
    MainShowCellarSearchTab();
    IOCellarSetDisplayColumns(GridCellarGrid(), cellarColumns());
    // Read before Clearall, so the search works on this copy whatever the clearing empties. The
    // same text then goes into the Cellar page's field, where the user can refine it.
    text = platform::Trim(c->SearchFor->text());
    MainPageDisplayCounter() = 0;
    Clearall();
    MainCancelTimerDisplay();
    c->sFieldCellarSearch->setText(text);
    // Cancelled a second time because setting the field's text can request a timed display again.
    MainCancelTimerDisplay();
    const int n = searchCellarIntoGrid(text, allFields);
    MainTimerState().MainTimerPause = false;
    MainSetSearchButtons(true);
    LogTrace(QStringLiteral("Autofit=") + IniProgram().AutosizeCellarColumns);
    // Autosizing comes before GridSetColWidths, so the widths set last are the ones that stand.
    if (MainAutosizesColumns(IniProgram().AutosizeCellarColumns)) GridAutosizeColumns(GridCellarGrid());
    GridSetColWidths(GridCellarGrid());
    MainWaitCursorOff();
    // The text was read a second time and may have become empty; only a real text without a match
    // is reported.
    if (!text.isEmpty() && n == 0) {
        MainSelectPage(c->TabSheetSearch, true);
        ConfirmMsgText(QStringLiteral("No matching wines found in your cellar.\r\n\r\nSuggestions:\r\n"
                                      "* Check your spelling.\r\n* Try fewer words."));
    }
    LogTrace(QStringLiteral("< Search"));
}

namespace
{

// Searches from the Cellar page's own field and stays on that page. Its two buttons are disabled
// meanwhile, so a second click cannot start another search, and both are enabled again at the end.
void cellarPageSearch(bool allFields)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    QString text = platform::Trim(c->sFieldCellarSearch->text());
    if (text.isEmpty()) {
        MainSearchNeedsText();
        return;
    }
    c->ButtonCellarSearch->setEnabled(false);
    c->ButtonCellarSearchAll->setEnabled(false);
    MainPageDisplayCounter() = 0;
    MainCancelTimerDisplay();
    // The trimmed text is written back only when another page is current. On the Cellar page
    // itself the field keeps what the user typed, including outer spaces.
    if (MainCurrentPageIndex() != kPageCellar) c->sFieldCellarSearch->setText(text);
    MainCancelTimerDisplay();
    searchCellarIntoGrid(text, allFields);
    c->ButtonCellarSearch->setEnabled(true);
    c->ButtonCellarSearchAll->setEnabled(true);
}

// Each released key asks for the delayed search instead of searching at once. An emptied field
// asks for none, so the grid keeps its last result.
void cellarSearchKeyUp()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || CellarWebState().MainSearchPageSearchRunning) return;
    if (!platform::Trim(c->sFieldCellarSearch->text()).isEmpty()) MainDelayedCellarSearch();
}

// Saves in a fixed order: refuse while a sort or save runs, take the command guard, bring the
// page's changes into the cellar, write the file, then report. A save asked for while another
// command runs ends without a message.
void saveCellar()
{
    TIOCellarBracket bracket(kSaveProcedure);
    if (IOCellarIsSavingOrSorting()) {
        ConfirmMsg(kMessageSaveBusy, QStringLiteral("Cannot save - Cellar Sort or Save currently in progress"));
        return;
    }
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    // State 2 means the page has something to carry over. The action has to run before
    // IOCellarSaveIfDirty, or the file would be written without it.
    if (MainState().MainCellarPageState == 2) {
        // A page field that cannot hold what was typed stops the whole save: nothing of the page is lost unseen.
        if (!MainPageNumbersFit(kPageCellar)) return;
        TMainEvent save;
        DoMainRun(QStringLiteral("DoMainCellarAction"), save);
    }
    IOCellarSaveIfDirty(true);
    // "saved" only for what reached the disk; the failure itself has been shown with its reason.
    if (IOCellarIsReadOnly())
        MainUpdateStatus(IOCellarFileName() + QStringLiteral(" is read-only and was not saved"));
    else if (IOCellarIsDirty())
        MainUpdateStatus(IOCellarFileName() + QStringLiteral(" NOT saved"));
    else
        MainUpdateStatus(IOCellarFileName() + QStringLiteral(" saved"));
}

void clearCellarHistory()
{
    // The list is emptied before the menu is rebuilt from it; the open cellar's name is passed
    // along.
    IniProgram().RecentCellars.clear();
    MainUpdateReopenMenu(IOCellarFileName());
}

void recalculateValues()
{
    const QString question =
        QStringLiteral("CAUTION:\nThis recalculates the value for every wine in your cellar and cannot be undone.\n\n"
                       "Changes to your most recent wine values are based on inflation and wine maturity.\n"
                       "You only need to perform this calculation (at most) once per year.\n\n"
                       "Recalculate wine values?");
    // Asked before the guard is taken, so Cancel changes nothing and the open question does not
    // block other commands.
    if (!ConfirmOK(kMessageRecalculate, question)) return;
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    MainWaitCursorOn();
    IOCellarComputeWineValues(QString());
    MainWaitCursorOff();
}

void watchVideo()
{
    if (IniState().IniMakerWebAddress.isEmpty()) {
        MainMakerAddressMissing(QStringLiteral("Watch The Video"));
        return;
    }
    QString site = IniState().IniMakerWebAddress;
    // The address may be stored with or without its final slash; exactly one is needed before the
    // page name.
    if (!site.endsWith(QLatin1Char('/'))) site += QLatin1Char('/');
    MainOpenUrl(site + QStringLiteral("video_getting_started.htm"));
}

void addWineSearchKeyUp()
{
    // While code is filling the fields the guard cannot be entered and the key is ignored. Once
    // entered, it is held during SelectSearch, so changes made there do not come back as typing.
    TMainBusyGuard control(MainPageDisplayCounter());
    if (!control.entered()) {
        LogTrace(QStringLiteral(" Main Search ignored - adjusting fields"));
        return;
    }
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    MainAddWineGridDisplay().SelectSearch(c->sFieldAddWineSearch->text());
    LogTrace(QStringLiteral(" Main Search 1"));
}

void chooseWebSearchSite()
{
    Ui::TMainForm *c = controls();
    TMainBusyGuard control(MainPageDisplayCounter());
    if (c == nullptr || !control.entered()) return;
    // The choice is stored even when it has no address and only the help is shown.
    // MainSearchWebForShownWine then takes an address from the site list instead.
    IniProgram().WwwSearch = c->SearchWWWCombo->currentText();
    if (MainWebSearchSiteAddress(IniProgram().WwwSearch).isEmpty()) MainShowHelpTopic(kWebSearchHelp);
}

// Remembers the notes tab the user opened as the one to start with, except for the search tab,
// which gets the focus in its field instead. The Cellar page knows its search tab by the caption,
// so renaming that tab would break the test; the Add Wine page knows it by index 0.
void notesPageChanged(bool cellarPage)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    QTabWidget *notes = cellarPage ? c->CellarNotesPages : c->AddWineNotesPages;
    const int index = notes->currentIndex();
    if (cellarPage) {
        MainLayoutPages();
        if (notes->tabText(index) != QLatin1String("Search")) {
            // Stored as text, for example "2", which showCellarDefaultNotesPage turns back into a
            // number when a row is displayed.
            IniProgram().DefaultCellarPage = QString::number(index);
            return;
        }
    } else if (index != 0) {
        IniProgram().DefaultAddWinePage = QString::number(index);
        return;
    }
    MainFocusSearchField();
}

} // namespace

// Switches the four search buttons together. Whoever turns them off must turn them on again, since
// nothing here counts nested calls.
void MainSetSearchButtons(bool on)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    for (QWidget *button :
         {static_cast<QWidget *>(c->ButtonSearchCellar), static_cast<QWidget *>(c->ButtonSearchCellarAll),
          static_cast<QWidget *>(c->ButtonSearchCountry), static_cast<QWidget *>(c->ButtonSearchAllCountries)})
        button->setEnabled(on);
}

// The comparison is exact: "N1", "Y1" and "Y" ask for autosizing, while "N", "y" or an empty
// setting do not.
bool MainAutosizesColumns(const QString &setting)
{
    return setting == QLatin1String("N1") || setting == QLatin1String("Y1") || setting == QLatin1String("Y");
}

void MainSearchNeedsText()
{
    ConfirmMsgText(QStringLiteral("Please enter part of the wine name before pressing the search button"));
    MainFocusSearchField();
}

QString MainWebSearchSiteAddress(const QString &site)
{
    // The custom site is tried first and hides a list entry of the same name. The empty test keeps
    // an unset custom name from matching when no site is chosen.
    if (site == IniProgram().CustomSearchName && !site.isEmpty()) return IniProgram().CustomSearchURL;
    for (const QString &line : IniState().IniSearchWwwList) {
        QStringList items;
        // Each line holds a name and then an address. A line with the name alone gives an empty
        // address, which callers treat like an unknown site.
        StrListFromCSV(line, items);
        if (items.value(0) == site) return items.value(1);
    }
    return QString();
}

// Looks up the wine of the current page: the Add Wine record on that page, the Cellar record on
// the others. The Search page shows no single wine, so it gets the help topic.
void MainSearchWebForShownWine()
{
    if (MainCurrentPageIndex() == kPageSearch) {
        MainShowHelpTopic(kWebSearchHelp);
        return;
    }
    const TCellar &record =
        MainCurrentPageIndex() == kPageAddWine ? MainState().MainAddWinePageRecord : MainState().MainCellarPageRecord;
    const auto &t = record.WineData.Text;
    // One filled field is enough, so a record with only a vintage is still searched. Without this
    // test a blank page would send an empty search.
    if (t.sWinery.isEmpty() && t.sLabel.isEmpty() && t.sVariety.isEmpty() &&
        record.WineData.Vintage.iVintage == kNoYear) {
        MainShowHelpTopic(kWebSearchHelp);
        return;
    }
    QString address = MainWebSearchSiteAddress(IniProgram().WwwSearch);
    if (address.isEmpty()) {
        const QStringList &sites = IniState().IniSearchWwwList;
        // value() gives an empty string for an index that does not exist, so an empty site list
        // leads to an empty address and not to a failed access.
        QString line = sites.value(0);
        for (const QString &site : sites)
            if (site == QLatin1String("Google")) line = site;
        QStringList items;
        StrListFromCSV(line, items);
        address = items.value(1);
    }
    MainWebSearchWine(address, true);
}

// The keys must match the names the commands are run by, letter for letter; the compiler cannot
// check them. Entering a name that is already in the table replaces its operation.
void MainCellarWebOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainMenuCellarSaveClick")] = [](TMainEvent &) { saveCellar(); };
    table[QStringLiteral("DoMainSaveCellar1Click")] = [](TMainEvent &) { saveCellar(); };
    table[QStringLiteral("DoMainClearCellarHistory2Click")] = [](TMainEvent &) { clearCellarHistory(); };
    table[QStringLiteral("DoMainRecalulatevalueofwinestoajustforinflationandwinematurity1Click")] = [](TMainEvent &) {
        recalculateValues();
    };
    table[QStringLiteral("DoMainWatchtheVideoClick")] = [](TMainEvent &) { watchVideo(); };
    table[QStringLiteral("DoMainsFieldAddWineSearchKeyUp")] = [](TMainEvent &) { addWineSearchKeyUp(); };
    table[QStringLiteral("DoMainButtonAddWineSearchAllClick")] = [](TMainEvent &) {
        LogTrace(QStringLiteral("DoMainButtonAddWineSearchAllClick"));
        DoMainButtonAddWineSearchClick(nullptr, true);
    };
    table[QStringLiteral("DoMainCloseCellar1Click")] = [](TMainEvent &) {
        // Closing waits for no one: while a save or recalculation holds the guard, the command is
        // dropped.
        TMainBusyGuard busy(MainState().MainCommandCounter);
        if (busy.entered()) MainCloseCellar();
    };
    table[QStringLiteral("DoMainButtonSearchSelectCountryClick")] = [](TMainEvent &) {
        DoMainLoadcountrydatabase1Click();
    };
    table[QStringLiteral("DoMainSearchWWWComboChange")] = [](TMainEvent &) { chooseWebSearchSite(); };
    table[QStringLiteral("DoMainSearchWWWButtonClick")] = [](TMainEvent &) { MainSearchWebForShownWine(); };
    table[QStringLiteral("DoMainCellarNotesPagesChange")] = [](TMainEvent &) { notesPageChanged(true); };
    table[QStringLiteral("DoMainAddWineNotesPagesChange")] = [](TMainEvent &) { notesPageChanged(false); };
    table[QStringLiteral("DoMainButtonSearchCellarClick")] = [](TMainEvent &event) {
        // An arg of 1 searches all fields; any other value gives the normal search.
        DoMainButtonSearchCellarClick(event.arg == 1);
    };
    table[QStringLiteral("DoMainButtonCellarSearchClick")] = [](TMainEvent &) { cellarPageSearch(false); };
    table[QStringLiteral("DoMainButtonCellarSearchAllClick")] = [](TMainEvent &) { cellarPageSearch(true); };
    table[QStringLiteral("DoMainsFieldCellarSearchKeyPress")] = [](TMainEvent &event) {
        // Key code 13 is Enter, which searches at once instead of waiting for the delayed search.
        if (event.key == 13) cellarPageSearch(false);
    };
    table[QStringLiteral("DoMainsFieldCellarSearchKeyUp")] = [](TMainEvent &) { cellarSearchKeyUp(); };
    table[QStringLiteral("DoMainMainDefaultKeyUpRestartDisplay")] = [](TMainEvent &) {
        LogTrace(QStringLiteral("DoMainMainDefaultKeyUpRestartDisplay"));
        MainRequestDisplaySoon();
    };
}
