/*
 * Brings the main window up, ties it to the rest of the program and takes it down again.
 * DoMainInitialization installs the hooks and the timer duties, through which other modules reach
 * the window without knowing it. DoMainFormCreate prepares the pages, opens the start cellar and
 * starts the timers last; from then on the timer duties drive the displays. Commands travel by
 * name through DoMainRun, which finds them in one table filled by the command modules.
 * DoMainCloseRequest saves and decides whether the window may close, and DoMainFinalization takes
 * the installed pointers out again.
 */
#include "mainwindow/DoMain.h"

#include "forms/DoAbout.h"
#include "forms/DoStartup.h"
#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/Grid.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCsv.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "foundation/widgets/HintCallout.h"
#include "foundation/widgets/MenuHelpers.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/MainAddWineClear.h"
#include "mainwindow/MainAddWineCommand.h"
#include "mainwindow/MainAddWinePick.h"
#include "mainwindow/MainAddWineSteppers.h"
#include "mainwindow/MainCellarAccess.h"
#include "mainwindow/MainCellarWebCommands.h"
#include "mainwindow/MainClearSearch.h"
#include "mainwindow/MainContribute.h"
#include "mainwindow/MainFieldEditing.h"
#include "mainwindow/MainFileCommands.h"
#include "mainwindow/MainGrid.h"
#include "mainwindow/MainGridCommands.h"
#include "mainwindow/MainMakerCommands.h"
#include "mainwindow/MainNumberFields.h"
#include "mainwindow/MainOtherRecordCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainPictureCommands.h"
#include "mainwindow/MainPrefCommand.h"
#include "mainwindow/MainRackCommands.h"
#include "mainwindow/MainRecordCommands.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainSampleCellar.h"
#include "mainwindow/MainScanCommands.h"
#include "mainwindow/MainTagCommands.h"
#include "mainwindow/MainToolCommands.h"
#include "mainwindow/MainWebAccounts.h"
#include "mainwindow/MainWebSearch.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TAddWineGridDisplay.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "platform/widgets/StringGrid.h"
#include "racks/DoTagDialog.h"
#include "racks/RackDisplay.h"
#include "racks/ScanModel.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTick.h"
#include "store/IOCellarWinery.h"
#include "ui_MainForm.h"
#include "web/DoWebUpload.h"
#include "web/WebCellar.h"
#include "web/WebQueue.h"
#include "web/WebUpdate.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPixmap>
#include <QTabWidget>
#include <QToolButton>
#include <map>
#include <vector>

namespace
{

// The resize handlers of the details panels wait this long; the timers start at the end of
// DoMainFormCreate, so by then the window has been shown.
constexpr int kPanelResizeDelayTicks = 2;
// Restarted by each activation of the window unless a relayout is already due on the next tick.
constexpr int kRelayoutAfterResizeTicks = 10;
constexpr int kTimer1IntervalMs = 100;
// Starting interval of Timer0p5Sec, shorter than its name suggests.
constexpr int kTimer0p5SecStartMs = 100;
constexpr int kMessageNoCellarToOpen = 87;
constexpr int kPrintOptionSmallFonts = 25; // each grid's small-fonts switch is in its print-option set

// The steps of the main timer the main window owns.
class TMainWindowDuties : public MainTimerDuties
{
public:
    bool FormExists() override { return MainForm() != nullptr; }
    // Closes the window rather than ending the application directly, so the window's own close
    // handling still runs.
    void TerminateApplication() override
    {
        if (MainForm() != nullptr) MainForm()->close();
    }
    // The search field gets the focus after the splash screen is gone, not while it still covers
    // the window.
    void CloseSplashScreen() override
    {
        StartupCloseSplashScreen();
        MainFocusSearchField();
    }
    void Relayout() override { MainBgndResize(); }
    bool AddWineGridDisplayActive() override { return MainAddWineGridDisplay().IsActive(); }
    void AddWineGridDisplayTick() override { MainAddWineGridDisplay().Tick(); }
    void BgndInit() override { MainBgndInit(true); }
    void PageDisplay() override { BgndDisplayTask(-1); }
    void CellarSearchDisplay() override { BgndDisplayCellarSearchTask(); }
    void BuildStartupPages() override { MainBuildStartupPages(); }
    void StoreRecordTick() override { IOCellarTick(); }
    // The leading colons matter: without them the method would call itself without end. The same
    // holds for WebUpdateCheckTick below.
    void WebStartThread() override { ::WebStartThread(); }
    void WebAnimationTick() override { DoWebAnimationTick(); }
    void WebProgressTick() override { DoWebProgressTick(); }
    void WebUpdateCheckTick() override { ::WebUpdateCheckTick(); }
    void StoreAutosaveTick() override { IOCellarAutosaveTick(); }
    void TagDelayedCallback() override { TagRunDelayedCallback(); }
    void TagCheckResize() override { TagTimerCheckResize(); }
    void ScanTick() override { ScanTimerTick(); }
    bool ContributeWines(const QString &address) override { return MainContributeWines(address); }
    void ContributePictures() override { MainPictureContribute(); }
};

// Where the page layout puts the wine picture thumbnails and how wide the notes and search controls
// are; the picture module reads them.
struct TPageLayout {
    // The order of the fields counts: MainLayoutPages fills them by position in its narrow-window
    // case.
    int thumbLeft = 0;
    int thumbTop = 0;
    int thumbWidth = 0;
    int thumbHeight = 0;
    bool thumbsShown = false;
    int notesWidth = 0;
    int searchWidth = 0;
};

struct TDoMainState {
    int initialized = 0; // nesting counter: a second initialisation does nothing
    // Stays false until DoMainFormCreate has shown the window; DoMainPagesReady reports it.
    bool MainPageChangeEnabled = false;
    int startPageAfterStartup = 0;
    TPageLayout layout;
    // Sees an operation before it is looked up, so names without an operation reach it too.
    TMainOperationObserver observer;
    // The timer seam holds a pointer to this object, which is why it lives in the module state and
    // not in a local variable.
    TMainWindowDuties duties;
    TMainHooks hooks; // installed while the module runs
};

TDoMainState &DoMainState()
{
    // The second argument takes the timer duties out of their seam, since the pointer there leads
    // into this state.
    static platform::TModuleState<TDoMainState> state("DoMain", [](TDoMainState &) {
        if (TMainTimerDutiesSeam::IsInstalled()) TMainTimerDutiesSeam::Install(nullptr);
    });
    return state.get();
}

void reopenCellar(int position)
{
    // Like every command: nothing while another command runs, such as an open still reading its cellar.
    TMainBusyGuard busy(MainState().MainCommandCounter);
    // A position beyond the list gives an empty name and the command does nothing. The name is a
    // copy, so the list may be reordered while the cellar opens.
    const QString name = IniProgram().RecentCellars.value(position);
    if (busy.entered() && !name.isEmpty()) MainUserOpenCellarFile(name);
}

// The registrars of the command modules; each adds its operations to the table.
const std::vector<void (*)(TMainOperationTable &)> &registrars()
{
    // clang-format off
    static const std::vector<void (*)(TMainOperationTable &)> all = {
        MainRecordCommandOperations,
        MainFileCommandOperations,
        MainCellarAccessOperations,
        MainClearSearchOperations,
        MainOtherRecordCommandOperations,
        MainSampleCellarOperations,
        MainTagOperations,
        MainToolOperations,
        MainCellarWebOperations,
        MainFieldEditingOperations,
        MainGridCommandOperations,
        MainAddWineCommandOperations,
        MainPrefOperations,
        MainMakerOperations,
        MainRackOperations,
        MainScanOperations,
    };
    // clang-format on
    return all;
}

// The operations, by the name the form's bindings give them: each module of the main window adds its own
// through its registrar.
const TMainOperationTable &operations()
{
    static const TMainOperationTable table = {
        {QStringLiteral("DoMainMenuWineryMapClick"), [](TMainEvent &) { MainShowWineryMap(); }},
        {QStringLiteral("ClearAll"), [](TMainEvent &) { MainAddWineClearAll(); }},
        {QStringLiteral("PageChange"), [](TMainEvent &) { PageChange(); }},
        {QStringLiteral("DoMainButtonProgressCancelClick"),
         [](TMainEvent &) { ConfirmObject().IsThisProgressCancelled = true; }},
        {QStringLiteral("MainCreateFieldBindings"), [](TMainEvent &) { MainCreateFieldBindings(); }},
        {QStringLiteral("MainFreeFieldBindings"), [](TMainEvent &) { MainFreeFieldBindings(); }},
        {QStringLiteral("MainSetGridTextScale"), [](TMainEvent &) { MainSetGridTextScale(); }},
        {QStringLiteral("MainUpdateMenus"), [](TMainEvent &) { DoMainUpdateMenus(); }},
        {QStringLiteral("MainUpdateReopenMenu"), [](TMainEvent &) { MainUpdateReopenMenu(QString()); }},
        {QStringLiteral("MainUpdateReSortMenu"), [](TMainEvent &) { MainUpdateReSortMenu(); }},
    };
    // Put together once, on first use, and then kept; an operation cannot be added later.
    static const TMainOperationTable withModules = [] {
        TMainOperationTable all = table;
        // The number is captured by value, so each entry of the reopen menu keeps its own:
        // "DoMainReopenMenu2Click" opens position 2 of the recent cellars.
        for (int i = 0; i < kRecentCellarsShown; ++i)
            all[QStringLiteral("DoMainReopenMenu%1Click").arg(i)] = [i](TMainEvent &) { reopenCellar(i); };
        // The registrars get the map that already holds the window's own operations, so the names
        // have to be unique across modules.
        for (auto registrar : registrars())
            registrar(all);
        return all;
    }();
    return withModules;
}

void fillWebSearchSites(Ui::TMainForm &c)
{
    QStringList sites;
    for (const QString &line : IniState().IniSearchWwwList)
        sites.append(StrCSVFirst(line));
    // The user's own site is offered only when both its name and its address are filled in.
    if (!IniProgram().CustomSearchName.isEmpty() && !IniProgram().CustomSearchURL.isEmpty())
        sites.append(IniProgram().CustomSearchName);
    c.SearchWWWCombo->clear();
    c.SearchWWWCombo->addItems(sites);
    // Chooses the saved site, else "Google", else the first one. Only the Google case changes the
    // saved setting; falling back to the first entry leaves it alone. With an empty list the index
    // stays -1 and nothing is selected.
    int index = sites.indexOf(IniProgram().WwwSearch);
    if (index < 0) {
        index = sites.indexOf(QStringLiteral("Google"));
        if (index >= 0)
            IniProgram().WwwSearch = QStringLiteral("Google");
        else if (!sites.isEmpty())
            index = 0;
    }
    c.SearchWWWCombo->setCurrentIndex(index);
}

// On the Add-Wine page the winery, label and varietal are typed into lookup edits and the region
// into its combo edit; the Cellar page shows its four combo edits.
void showIdentityControls(Ui::TMainForm &c)
{
    for (QWidget *hidden : {static_cast<QWidget *>(c.sAddWineWinery), static_cast<QWidget *>(c.sAddWineLabel),
                            static_cast<QWidget *>(c.sAddWineVariety), static_cast<QWidget *>(c.sAddWineRegion2015),
                            static_cast<QWidget *>(c.sCellarWinery2015), static_cast<QWidget *>(c.sCellarLabel2015),
                            static_cast<QWidget *>(c.sCellarVariety2015), static_cast<QWidget *>(c.sCellarRegion2015)})
        hidden->setVisible(false);
    c.CellarNotesPages->setTabVisible(c.CellarNotesPages->indexOf(c.TabSheetCellarVarietalNotes), true);
    c.AddWineNotesPages->setTabVisible(c.AddWineNotesPages->indexOf(c.TabsheetAddwineVarietalNotes), true);
}

// Ctrl+PgDown and Ctrl+PgUp step through a notes control's shown tabs from anywhere inside it, as Ctrl+Tab
// and Ctrl+Shift+Tab do.
class TNotesTabKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *notes = qobject_cast<QTabWidget *>(watched);
        if (notes == nullptr || event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must be Ctrl and nothing else, so Ctrl+Shift+PgDown is passed on to the
        // control untouched.
        if (key->modifiers() != Qt::ControlModifier || (key->key() != Qt::Key_PageDown && key->key() != Qt::Key_PageUp))
            return false;
        const int step = key->key() == Qt::Key_PageDown ? 1 : -1;
        const int count = notes->count();
        // Tries the other tabs one after the other and stops before it comes back to the current
        // one; if no other tab can be shown, the page stays.
        for (int i = 1; i < count; ++i) {
            // The remainder of a negative number is negative in C++, so the count is added and the
            // remainder taken again. From tab 0 of 4 with step -1: -1, then 3, the last tab.
            const int index = ((notes->currentIndex() + step * i) % count + count) % count;
            if (notes->isTabVisible(index) && notes->isTabEnabled(index)) {
                notes->setCurrentIndex(index);
                break;
            }
        }
        // The key counts as handled even if the tab did not change, so it does not travel on to
        // other controls.
        return true;
    }
};

void openStartCellar()
{
    // Held until the start cellar is open, so that reopenCellar does nothing in the meantime.
    TMainBusyGuard busy(MainState().MainCommandCounter);
    // Entry 0 is the program itself. A first argument ending in "clr", in upper or lower case,
    // takes the place of the cellar from the settings.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && platform::LowerAscii(QFileInfo(arguments.at(1)).suffix()) == QLatin1String("clr"))
        IniCellar().Cellar = arguments.at(1);
    // Only the folder is tested, for instance a drive that is no longer there. A missing file in
    // an existing folder goes on to the open below.
    if (!IniCellar().Cellar.isEmpty() && !QFileInfo(IniCellar().Cellar).absoluteDir().exists()) {
        // Forgotten as the last cellar too, so the next start does not try it again.
        if (IniProgram().ActiveCellar == IniCellar().Cellar) IniProgram().ActiveCellar.clear();
        IniCellar().Cellar.clear();
    }
    // The message is left out while the setting still asks for a sample cellar.
    if (IniCellar().Cellar.isEmpty() && IniProgram().CreateSampleCellar == QLatin1String("N"))
        ConfirmMsg(kMessageNoCellarToOpen, QString());
    if (IniCellar().Cellar.isEmpty()) return;
    // Winery data is merged only into a cellar that did open. After a failure the name is cleared,
    // so the settings do not claim an open cellar.
    if (CellarUserOpenCellar(IniCellar().Cellar))
        IOCellarMergeWineriesCsv();
    else
        IniCellar().Cellar.clear();
}

} // namespace

bool DoMainHasOperation(const QString &operation)
{
    return operations().count(operation) > 0;
}

// Central way into the commands for form bindings, hooks and this module itself. The name must
// match a table entry exactly, including upper and lower case.
void DoMainRun(const QString &operation, TMainEvent &event)
{
    // Called before the operation, because running it may change the event.
    if (DoMainState().observer) DoMainState().observer(operation, event);
    const auto found = operations().find(operation);
    if (found != operations().end()) {
        found->second(event);
        return;
    }
    // Every click the form binds has its operation: one without is a fault of the program, not the user's.
    if (event.command)
        LogTrace(QStringLiteral("DoMainRun: no operation ") + operation + QStringLiteral(" for ") +
                 (event.sender != nullptr ? event.sender->objectName() : QStringLiteral("?")));
}

void DoMainSetOperationObserver(TMainOperationObserver observer)
{
    DoMainState().observer = std::move(observer);
}

void DoMainInitialization()
{
    TDoMainState &s = DoMainState();
    if (s.initialized++ > 0) return;
    // Drops a delayed call that may be left over from before.
    MainRunAfterDelay(0, nullptr);
    TMainHooks &hooks = s.hooks;
    // Makes a hook out of an operation name. The closure keeps just the pointer, so it must be
    // given string literals, which last as long as the program. Each call gets a fresh event.
    auto run = [](const char *operation) {
        return [operation] {
            TMainEvent event;
            DoMainRun(QString::fromLatin1(operation), event);
        };
    };
    hooks.ClearAll = run("ClearAll");
    // The hook and the operation behind it have different names here; a search for the hook's name
    // will not find the operation.
    hooks.SavePageChanges = run("DoMainCellarAction");
    hooks.WaitCursorOn = DoMainWaitCursorOn;
    hooks.WaitCursorOff = DoMainWaitCursorOff;
    hooks.RefreshPage = run("DoMainPageRefresh");
    hooks.UpdateMenus = run("MainUpdateMenus");
    hooks.ClearCellarPage = DoMainClearCellarPage;
    hooks.UpdateReSortMenu = run("MainUpdateReSortMenu");
    // The pending status text reaches the status object; only its tick paints the line.
    hooks.ShowStatusText = BgndShowStatusText;
    // The search box is read when the hook is called, not now.
    hooks.AddWineSearch = [] { MainAddWineGridDisplay().SelectSearch(MainAddWineSearchText()); };
    // The seam receives the address of the hooks kept in the module state, so they stay valid
    // until DoMainFinalization takes them out.
    TMainHooksSeam::Install(&s.hooks);
    LogTrace(QStringLiteral("DoMain Initialization"));
    MainState().MainStartupCountdown = kStartupCountdownAtModuleStart;
    MainCancelTimerDisplay();
    MainState().MainCellarSearchCountdown = 0;
    // The countdowns are wiped before the duties go in, so an old one cannot set off a step of the
    // new window.
    MainTimerState() = TMainTimerState{};
    TMainTimerDutiesSeam::Install(&s.duties);
    BgndInstall();
    MainInstallWindowStateNeighbours();
    MainInstallWebAccountNeighbours();
    MainMakerInstall();
}

bool DoMainPagesReady()
{
    return DoMainState().MainPageChangeEnabled;
}

bool DoMainClosing()
{
    return MainState().MainClosing;
}

// Undoes DoMainInitialization in one go, however often that was called, and does nothing if it
// never ran or was already undone.
void DoMainFinalization()
{
    TDoMainState &s = DoMainState();
    if (s.initialized == 0) return;
    StartupCloseSplashScreen();
    // A waiting call could still reach for the window, so it is dropped before the rest is taken
    // apart.
    MainRunAfterDelay(0, nullptr);
    LogTraceAndFlush(QStringLiteral("DoMain Finalization"));
    MainState().MainUIReady = false;
    // The seams are emptied while the objects they point to still exist.
    TMainHooksSeam::Install(nullptr);
    TMainTimerDutiesSeam::Install(nullptr);
    BgndRemove();
    MainRemoveWindowStateNeighbours();
    MainRemoveWebAccountNeighbours();
    s.initialized = 0;
}

// Any other text, an empty one included, leads to the search page.
int MainStartPageIndex(const QString &startPage)
{
    if (startPage == QLatin1String("Cellar")) return kPageCellar;
    if (startPage == QLatin1String("Add Wine")) return kPageAddWine;
    return kPageSearch;
}

// The three main pages have a search box each; on another page the focus stays where it is.
void MainFocusSearchField()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    switch (c->WinePages->currentIndex()) {
    case kPageSearch:
        c->SearchFor->setFocus();
        break;
    case kPageCellar:
        c->sFieldCellarSearch->setFocus();
        break;
    case kPageAddWine:
        c->sFieldAddWineSearch->setFocus();
        break;
    default:
        break;
    }
}

void MainSelectStartPage()
{
    if (Ui::TMainForm *c = controls()) c->WinePages->setCurrentIndex(MainStartPageIndex(IniProgram().StartPage));
}

// Passes the country's name to the overload that takes a text.
void MainSetSearchCountryCaption()
{
    MainSetSearchCountryCaption(InitCountryNameOfCode(IniReference().Country));
}

// The two grids keep separate settings, one with the cellar and one with the reference data. The
// menu entries are found by their caption, so renaming "Small Fonts" there would silently stop the
// tick from following the setting.
void MainSetPopupSmallFonts()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    if (QAction *item = MenuFindChildItem(c->MainPopupCellarMenu, QStringLiteral("Small Fonts")))
        item->setChecked(IniCellar().PrintOptions[kPrintOptionSmallFonts] != 0);
    if (QAction *item = MenuFindChildItem(c->MainPopupAddwineMenu, QStringLiteral("Small Fonts")))
        item->setChecked(IniReference().PrintOptions[kPrintOptionSmallFonts] != 0);
}

// The text depends on the page that is current at the moment of the call, so it has to be set
// again when the page changes.
void MainSetPrintButtonHint()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    QString hint = QStringLiteral("Print a report");
    if (c->WinePages->currentIndex() == kPageCellar)
        hint += QStringLiteral(" (Press Clear to see all wines before printing the Cellar Page View)");
    else if (c->WinePages->currentIndex() == kPageAddWine)
        hint += QStringLiteral(" (Press Clear to see all wines before printing the Page View)");
    HintAttach(c->PrintButton, hint, 0, 0, 0, 0);
}

void MainSetHints()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    const QString wineName = QStringLiteral("Scan barcode or enter parts of wine name separated by spaces");
    const std::vector<std::pair<QWidget *, QString>> hints = {
        {c->SpeedButtonNew, QStringLiteral("Create a new cellar")},
        {c->SpeedButtonOpen, QStringLiteral("Open an existing cellar")},
        {c->SpeedButtonWebCellar, QStringLiteral("Open the web cellar wizard")},
        {c->MainPictureButton, QStringLiteral("Link a picture of the label to this wine")},
        {c->ExportButton, QStringLiteral("Backup this cellar to a CSV file")},
        {c->RestoreButton, QStringLiteral("Restore all wines in this cellar from a backup CSV file")},
        {c->SpeedButtonViewWine, QStringLiteral("View selected wine in your browser")},
        {c->RuleBtn, QStringLiteral(" Rules")},
        {c->SpeedButtonSort, QStringLiteral("Sort Cellar by multiple fields")},
        {c->SpeedButtonGraph, QStringLiteral("Graph of wines in your cellar")},
        {c->SpeedButtonUndo, QStringLiteral("Undo")},
        {c->SpeedButtonClearOtherWines, QStringLiteral("Show all vintages of the selected wine by clearing all fields "
                                                       "except the Winery Name, Label and Varietal")},
        {c->SpeedButtonClearMost, QStringLiteral("Clear most wine fields - except the winery name")},
        {c->SpeedButtonClearAll, QStringLiteral("Clear all fields")},
        {c->SpeedButtonBarcode, QStringLiteral("Barcode Wizard")},
        {c->SpeedButtonTags, QStringLiteral("Wine Tags and Rack Locations")},
        {c->SpeedButtonAddAWine, QStringLiteral("Add bottles to cellar")},
        {c->SpeedButtonBroskOrModify, QStringLiteral("Brosk a bottle of wine")},
        {c->SpeedButtonUpdate, QStringLiteral("Save changes to cellar")},
        {c->SpeedButtonMap, QStringLiteral("Winery Map")},
        {c->SpeedButtonEmail, QStringLiteral("Send an email")},
        {c->SpeedButtonWWW, QStringLiteral("Go to the winery website")},
        {c->SpeedButtonBroskWww, QStringLiteral("Visit the Zurodoz Cellar web site")},
        {c->SearchWWWButton, QStringLiteral("Search selected wine website for this wine")},
        {c->SearchWWWCombo, QStringLiteral("Select wine website to search")},
        {c->SpeedButtonDelete, QStringLiteral("Remove this wine record")},
        {c->SearchFor, wineName},
        {c->ButtonSearchCellar, QStringLiteral("Search your cellar for this wine")},
        {c->ButtonSearchCellarAll, QStringLiteral("Search all fields in your cellar for this wine")},
        {c->ButtonSearchCountry, QStringLiteral("Search the Brosk Database for wines produced in this country")},
        {c->ButtonSearchSelectCountry, QStringLiteral("Select the country to be used for Brosk Database searches")},
        {c->ButtonSearchAllCountries, QStringLiteral("Search the Brosk Database for wines produced in any country")},
        {c->ButtonAddWineRed, QStringLiteral("Red Wine")},
        {c->ButtonCellarRed, QStringLiteral("Red Wine")},
        {c->ButtonAddWineWhite, QStringLiteral("White Wine")},
        {c->ButtonCellarWhite, QStringLiteral("White Wine")},
        {c->ButtonAddWineSparkling, QStringLiteral("Sparkling Wine")},
        {c->ButtonCellarSparkling, QStringLiteral("Sparkling Wine")},
        {c->ButtonAddWineBlush, QStringLiteral("Blush or Rose Wine")},
        {c->ButtonCellarBlush, QStringLiteral("Blush or Rose Wine")},
        {c->ButtonAddWineOther, QStringLiteral("Other types of Wine")},
        {c->ButtonCellarOther, QStringLiteral("Other types of Wine")},
        {c->sAddWineWinery2015, QStringLiteral("Winery name or Producer (eg: Penfolds)")},
        {c->sCellarWinery2015, QStringLiteral("Winery name or Producer (eg: Penfolds)")},
        {c->sAddWineLabel2015, QStringLiteral("Wine Label name (eg: Grange)")},
        {c->sCellarLabel2015, QStringLiteral("Wine Label name (eg: Grange)")},
        {c->sAddWineVariety2015, QStringLiteral("Wine Varietal (eg: Shiraz)")},
        {c->sCellarVariety2015, QStringLiteral("Wine Varietal (eg: Shiraz)")},
        {c->sAddWineRegion2015, QStringLiteral("Winery Region (eg: Barosa Valley(")},
        {c->sCellarRegion2015, QStringLiteral("Winery Region (eg: Barosa Valley(")},
        {c->sAddWineCountry, QStringLiteral("Country of Origin (eg: Australia)")},
        {c->sFieldcellarCountry, QStringLiteral("Country of Origin (eg: Australia)")},
        {c->sAddWineVintage, QStringLiteral("Vintage of this wine")},
        {c->sCellarVintage, QStringLiteral("Vintage of this wine")},
        {c->sAddWineBestAt, QStringLiteral("Year that this wine will be at its best")},
        {c->sCellarBestAt, QStringLiteral("Year that this wine will be at its best")},
        {c->sAddWineValue, QStringLiteral("Approximate Retail Value")},
        {c->sCellarValue, QStringLiteral("Approximate Retail Value")},
        {c->sAddWineMerit, QStringLiteral("Computed Rating (0 - 100)")},
        {c->sCellarVR, QStringLiteral("Wine Rating (0 - 100)")},
        {c->sAddWineAlc, QStringLiteral("Percentage Alcohol (0 - 20)")},
        {c->sCellarAlc, QStringLiteral("Percentage Alcohol (0 - 20)")},
        {c->sAddwineBarcode, QStringLiteral("Barcode printed on the bottle (not vintage specific)")},
        {c->sCellarBarcode, QStringLiteral("Barcode printed on the bottle (not vintage specific)")},
        {c->sAddWineTotal, QStringLiteral("Total number of bottles of this wine")},
        {c->sCellarTotal, QStringLiteral("Total number of bottles of this wine")},
        {c->sFieldAddWineSearch,
         QStringLiteral("Scan a barcode or enter part(s) of the wine name separated by spaces")},
        {c->sFieldCellarSearch, QStringLiteral("Scan a barcode or enter part(s) of the wine name separated by spaces")},
        {c->AddWineWineryDetails, QStringLiteral("Winery address and contact details")},
        {c->CellarWineryDetailsMemo, QStringLiteral("Winery address and contact details")},
        {c->AddWineWinemakerNotes, QStringLiteral("Winemaker notes about this wine")},
        {c->CellarWinemakerNotesMemo, QStringLiteral("Winemaker notes about this wine")},
        {c->AddWineNotes1, QStringLiteral("Wine Notes")},
        {c->AddWineNotes2, QStringLiteral("Wine Notes")},
        {c->sCellarNotes1, QStringLiteral("Wine Notes")},
        {c->sCellarNotes2, QStringLiteral("Wine Notes")},
    };
    for (const auto &[control, hint] : hints)
        HintAttach(control, hint, 0, 0, 0, 0);
    TMainForm *form = MainForm();
    // The selectable fields are found by built names: slot 3 gives "sAddWineOption3Label",
    // "sAddWineOption3" and "sAddWineOptionEdit3", and the same with "sCellar". A name without a
    // control is passed over, so the slots need not be complete on both pages.
    for (int slot = 0; slot < 12; ++slot) {
        for (const char *prefix : {"sAddWineOption", "sCellarOption"}) {
            const QString name = QString::fromLatin1(prefix) + QString::number(slot);
            if (auto *label = form->NamedControl<QWidget>(name + QStringLiteral("Label")))
                HintAttach(label, QStringLiteral("Select which field to display"), 0, 0, 0, 0);
            if (auto *field = form->NamedControl<QWidget>(name))
                HintAttach(field, QStringLiteral("Selectable Field"), 0, 0, 0, 0);
        }
        for (const char *prefix : {"sAddWineOptionEdit", "sCellarOptionEdit"})
            if (auto *field = form->NamedControl<QWidget>(QString::fromLatin1(prefix) + QString::number(slot)))
                HintAttach(field, QStringLiteral("Selectable Field"), 0, 0, 0, 0);
    }
    MainSetPrintButtonHint();
}

void MainRestoreWindowGeometry()
{
    TMainForm *form = MainForm();
    TIniProgram &p = IniProgram();
    // A width of zero or less means that no geometry was saved; the window then keeps the size it
    // has.
    if (form == nullptr || p.FormWidth <= 0) return;
    Ui::TMainForm &c = form->Controls();
    MainPlaceWindowOnScreen(QRect(p.FormLeft, p.FormTop, p.FormWidth, p.FormHeight));
    // Each details panel is as tall as its fields ask, whatever height was saved; the grid takes the rest.
    p.CellarDetailsHeight = c.PanelCellarDetails->sizeHint().height();
    p.WineDetailsHeight = c.PanelAddWineDetails->sizeHint().height();
    // The lower part gets what is left, but at least 1: with a splitter 300 high and details of
    // 320 the difference would be -20.
    c.SplitterCellar->setSizes(
        {p.CellarDetailsHeight, std::max(c.SplitterCellar->height() - p.CellarDetailsHeight, 1)});
    c.SplitterAddWine->setSizes({p.WineDetailsHeight, std::max(c.SplitterAddWine->height() - p.WineDetailsHeight, 1)});
    LogTrace(QStringLiteral("Screen Top:") + QString::number(form->y()) + QStringLiteral(" Left:") +
             QString::number(p.FormLeft) + QStringLiteral(" Width:") + QString::number(p.FormWidth) + QLatin1Char('(') +
             QString::number(form->width()) + QLatin1Char(')') + QStringLiteral(" Height:") +
             QString::number(p.FormHeight) + QLatin1Char('(') + QString::number(form->height()) + QLatin1Char(')'));
}

// The layouts place the notes and search controls; what is computed here is the box of the wine
// picture thumbnails and the widths the picture module reads.
void MainLayoutPages()
{
    TMainForm *form = MainForm();
    if (form == nullptr) return;
    Ui::TMainForm &c = form->Controls();
    TPageLayout &l = DoMainState().layout;
    const int w = form->width();
    const int p = c.PanelAddWineDetails->width();
    const int h = c.PanelAddWineDetails->height();
    // Top of the winery edit and left edge of the notes, both measured inside the details panel,
    // whatever widgets lie in between.
    const int t = c.sAddWineWinery2015->mapTo(c.PanelAddWineDetails, QPoint(0, 0)).y();
    const int n = c.AddWineNotesPages->mapTo(c.PanelAddWineDetails, QPoint(0, 0)).x();
    const int s = c.sFieldAddWineSearch->x();
    if (w >= 1024) {
        l.thumbTop = t;
        l.thumbHeight = h - t - 4;
        // Four fifths of the height. With h = 300 and t = 20 the height is 276 and the width (1200
        // - 80 - 16) / 5 = 220.
        l.thumbWidth = (4 * h - 4 * t - 16) / 5;
        // The box sits 4 pixels from the right edge of the panel: a panel 1270 wide and a box of
        // 220 give 1046.
        l.thumbLeft = p - l.thumbWidth - 4;
        // If the box would start more than 300 pixels from the window's right edge, as with a
        // panel much narrower than the window, it is placed by the window instead: 1280 - 220 - 16
        // = 1044.
        if (l.thumbLeft < w - 300) l.thumbLeft = w - l.thumbWidth - 16;
        // The box is hidden when the panel is more than 4 pixels wider than the window.
        l.thumbsShown = w >= p - 4;
        // Notes and search box end where the thumbnails begin, so both widths follow from the left
        // edge settled above.
        l.notesWidth = l.thumbLeft - n - 4;
        l.searchWidth = l.thumbLeft - n - 2 * s - 12;
    } else {
        // Below a width of 1024 the box has a fixed place and size, and the notes take the panel's
        // full remaining width.
        l = TPageLayout{144, 118, 54, 72, true, p - n, p - n - 2 * s - 8};
    }
}

// The order matters: controls and settings first, then the window is shown, then the cellar is
// opened, and the timers come last so that no tick meets a half-built window.
void DoMainFormCreate(TMainForm &form)
{
    LogTrace(QStringLiteral("> DoMainFormCreate"));
    TDoMainState &s = DoMainState();
    Ui::TMainForm &c = form.Controls();
    TMainEvent none;
    // Goes through the operation table like any command, so an observer sees it as well.
    DoMainRun(QStringLiteral("MainCreateFieldBindings"), none);
    MainNumberFieldsAttach(form);
    c.MenuItemPrintSheetOfTags->setVisible(false);
    // The picture is optional; without the file the control keeps what the form gave it.
    const QString logo = UtilFolders().ImgDir + QStringLiteral("AboutBrosk.png");
    if (QFile::exists(logo)) c.ProgramIcon->setPixmap(QPixmap(logo));
    MainSetSearchCountryCaption();
    for (QWidget *page : {c.TabSheetWriter, c.TabSheetWineryBrowser, c.TabSheetSearchResults})
        c.WinePages->setTabVisible(c.WinePages->indexOf(page), false);
    MainSetPopupSmallFonts();
    MainSetHints();
    MainState().MainStartupCountdown = kStartupCountdownAtModuleStart;
    showIdentityControls(c);
    // Each filter belongs to the notes control it watches and is deleted together with it.
    for (QTabWidget *notes : {c.CellarNotesPages, c.AddWineNotesPages})
        notes->installEventFilter(new TNotesTabKeys(notes));
    // A long entry in a drop-down list (a winery, a location, a tag) must not widen the page past a small
    // screen: the boxes take the width the layout gives them.
    for (QWidget *panel : {c.PanelCellarDetails, c.PanelAddWineDetails})
        for (QComboBox *box : panel->findChildren<QComboBox *>())
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    MainSetupVisibleControls();
    MainSelectStartPage();
    MainUpdateMenus();
    MainRestoreWindowGeometry();
    if (!IniCellar().ColumnWidths.isEmpty() || !IniReference().ColumnWidths.isEmpty())
        GridSetColWidths(GridCellarGrid());
    MainLayoutPages();
    // The window may be gone when the delay ends, so the call looks it up again instead of keeping
    // the reference.
    MainRunAfterDelay(kPanelResizeDelayTicks, [] {
        if (MainForm() != nullptr) MainForm()->RunHandler(QStringLiteral("PanelCellarDetailsResize"));
    });
    MainRunAfterDelay(kPanelResizeDelayTicks, [] {
        if (MainForm() != nullptr) MainForm()->RunHandler(QStringLiteral("PanelAddWineDetailsResize"));
    });
    DoMainRun(QStringLiteral("MainSetGridTextScale"), none);
    fillWebSearchSites(c);
    IniProgram().Page = std::max(IniProgram().Page, 0);
    // The page records are blank before the window appears, so the first display does not work on
    // an undefined wine.
    MainState().MainCellarPageRecord = BlankCellarRecord();
    MainState().MainCellarShownRecord = BlankCellarRecord();
    MainState().MainAddWinePageRecord = BlankCellarRecord();

    form.show();
    // Laid out a second time because the sizes are settled only once the window is shown; the
    // first pass worked with provisional ones.
    MainLayoutPages();
    // Set just before the first page change, which therefore already finds the pages enabled.
    s.MainPageChangeEnabled = true;
    LogTraceAndFlush(QStringLiteral("About to select start page"));
    DoMainRun(QStringLiteral("PageChange"), none);
    MainWaitCursorOn();
    MainUpdateStatus(QStringLiteral("Please wait...Opening the cellar"));
    LogTrace(QStringLiteral("Main Create - Open"));
    openStartCellar();
    MainWaitCursorOff();

    // An unknown country code leaves the field as it is.
    if (CountryState().InitCountryCodes.contains(IniReference().Country))
        c.sAddWineCountry->setText(InitCountryNameOfCode(IniReference().Country));
    c.TagsRacks1->setVisible(true);
    s.startPageAfterStartup = MainStartPageIndex(IniProgram().StartPage);

    TMainTimerState &timers = MainTimerState();
    // Above 2, so BgndDisplayTask still shows nothing until the timer has counted it down.
    MainState().MainStartupCountdown = 4;
    // The web and contribution steps follow shortly after the startup countdown, the update check
    // much later, so they do not compete with the first display.
    timers.TimerWebInitCountdown = 5;
    timers.TimerContributionCountdown = 5;
    timers.TimerUpdateCheckCountdown = 50;
    timers.TimerRelayoutCountdown = 2;
    DoMainRun(QStringLiteral("MainUpdateReopenMenu"), none);
    form.update();

    // The pause is lifted only after the cellar has been opened and the countdowns are set.
    timers.MainTimerPause = false;
    LogTraceAndFlush(QStringLiteral("About to enable timers"));
    form.Timer1.setInterval(kTimer1IntervalMs);
    form.Timer0p5Sec.setInterval(kTimer0p5SecStartMs);
    form.Timer1.start();
    form.Timer1Sec.start();
    form.Timer0p5Sec.start();
    LogTraceAndFlush(QStringLiteral("Timers enabled"));
    // A request to end that came during startup is carried out here, once the window is complete.
    if (UtilAppTerminating()) form.close();
    LogTrace(QStringLiteral("< DoMainFormCreate"));
}

void DoMainFormActivate(TMainForm &)
{
    TMainTimerState &timers = MainTimerState();
    // A countdown of 1 is due on the next tick and is left alone; starting again at 10 would put
    // it off. With any other value the relayout is planned anew.
    if (timers.TimerRelayoutCountdown != 1) timers.TimerRelayoutCountdown = kRelayoutAfterResizeTicks;
    MainKeepWindowOnScreen();
    TMainEvent none;
    DoMainRun(QStringLiteral("MainUpdateReSortMenu"), none);
    MainSetPopupSmallFonts();
    // The window counts as ready from its first activation; closing and finalization take this
    // back.
    MainState().MainUIReady = true;
}

bool DoMainFormCloseQuery(TMainForm &)
{
    return DoMainCloseRequest();
}

// Returns whether the window may close. A cellar that could not be saved keeps it open unless the
// user agrees to lose the changes.
bool DoMainCloseRequest()
{
    LogTraceAndFlush(QStringLiteral("> Close Query"));
    LogTraceFlush();
    if (IOCellarIsSavingOrSorting()) {
        ConfirmMsgText(QStringLiteral("Your cellar is being saved\r\n\r\nPlease try again after your cellar has been "
                                      "saved"));
        return !IOCellarIsSavingOrSorting();
    }
    // A change the save could not write is dropped only when the user says so; No keeps the window, so
    // that it can be saved elsewhere.
    if (IOCellarIsOpen() && !IOCellarIsReadOnly()) {
        // An edit still waiting on the page is written into the cellar first, so that the save and
        // the test for unsaved changes include it.
        IOCellarFlushPendingRecord();
        IOCellarSaveIfDirty(false);
        // Still dirty right after a save means that the save did not succeed. When the program is
        // ended by a signal the question is left out, as it would hold up the end.
        if (IOCellarIsDirty() && !MainState().MainEndBySignal &&
            ConfirmYesNo(0,
                         QStringLiteral("Your changes to ") + IOCellarFileName() +
                             QStringLiteral(" could not be saved.\r\n\r\nClose anyway and lose them?\r\n\r\n") +
                             QStringLiteral("Press \"No\" to keep the window open and save the cellar elsewhere "
                                            "(Cellar, Save As)."),
                         false) != platform::mrYes) {
            LogTraceAndFlush(QStringLiteral("< Close Query refused: changes not saved"));
            return false;
        }
        // The user has heard why the save failed and chose to lose the changes: the close does not try again.
        if (IOCellarIsDirty() && !MainState().MainEndBySignal) IOCellarDropUnsavedChanges();
    }
    // Set only after the points where the close can be refused, so a refused close leaves the
    // window and its searches working as before.
    MainState().MainClosing = true;
    MainTimerState().MainStopSearchRequest = true;
    // A failing step skips the rest, but the window still closes.
    try {
        LogTraceAndFlush(QStringLiteral("  Closing"));
        LogTraceFlush();
        MainWaitCursorOn();
        // The clipboard is written out while the cellar is still open, before the next step closes
        // it.
        IOCellarFlushWineClipboard();
        IOCellarCloseOnExit();
        DoWebLogoutOnClose();
        MainState().MainUIReady = false;
        // Written after the cellar is closed and the web session ended, so settings changed by
        // those steps are saved too.
        IniWrite();
        MainWaitCursorOff();
        LogTraceFlush();
        // The lock goes last: until the cellar is closed it still marks the file as in use.
        IOCellarDeleteLock(IOCellarFileName());
    } catch (...) {
    }
    return true;
}

void DoMainFormClose(TMainForm &)
{
    LogTrace(QStringLiteral("CLOSE"));
}

// Counterpart of the field bindings made at the start of DoMainFormCreate; they refer to the
// form's controls and must go before those do.
void DoMainFormDestroy(TMainForm &)
{
    TMainEvent none;
    DoMainRun(QStringLiteral("MainFreeFieldBindings"), none);
}
