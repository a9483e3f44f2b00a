/*
 * Switches the main window's pages and keeps the current page, the last main page, the progress
 * threshold and the cursor in one shared state. MainSelectPage changes the tab silently and then
 * runs PageChange, which brings title, buttons, layout, menus and pending displays in line with
 * the new page. The two hidden web pages make PageChange go back through MainReturnToPage, so it
 * can run nested inside itself. The progress functions pass positions on to the confirm object,
 * but only for the progress started last.
 */
#include "mainwindow/MainPageSelect.h"

#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TMainForm.h"
#include "platform/MainWindowServices.h"
#include "platform/ModuleState.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace
{

constexpr int kFirstDisplayTicks = 3;
constexpr int kUnpaintedProgressMaximum = 100;

struct TPageSelectState {
    int currentPage = 0;
    int lastMainPage = 0;
    // The lowest position that is still passed on; smaller ones are dropped to spare repaints.
    int progressThreshold = 0;
    int cursor = platform::kCursorDefault;
};

TPageSelectState &SelectState()
{
    static platform::TModuleState<TPageSelectState> state("MainPageSelect");
    return state.get();
}

bool progressAllowed()
{
    return MainForm() != nullptr && MainState().MainUIReady;
}

// The bar's maximum as the status object last painted it.
int paintedMaximum()
{
    Ui::TMainForm *c = controls();
    return c != nullptr ? c->MainProgressBar->maximum() : kUnpaintedProgressMaximum;
}

bool clearSetting(const QString &value)
{
    return value == QLatin1String("N1") || value == QLatin1String("Y1");
}

} // namespace

int MainCurrentPageIndex()
{
    return SelectState().currentPage;
}

void MainSetCurrentPageIndex(int index)
{
    SelectState().currentPage = index;
}

int MainLastMainPage()
{
    return SelectState().lastMainPage;
}

void MainSelectPage(QWidget *tab, bool)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || tab == nullptr) return;
    // Lasts to the end of the function, so the tab widget emits no change signal and PageChange
    // runs through the direct call below.
    const QSignalBlocker quiet(c->WinePages);
    c->WinePages->setCurrentWidget(tab);
    // Must come before PageChange, which may request a timed display for the new page; cancelling
    // afterwards would drop that request.
    MainCancelTimerDisplay();
    PageChange();
    // Read again because PageChange returns early while the pages are not ready, and because it
    // may have gone back from a hidden web page to another tab.
    SelectState().currentPage = c->WinePages->currentIndex();
}

void MainReturnToPage(int index)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    MainSelectPage(c->WinePages->widget(index), false);
    SelectState().currentPage = index;
}

void PageChange()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || !DoMainPagesReady()) return;
    TPageSelectState &s = SelectState();
    c->SpeedButtonClearOtherWines->setVisible(true);
    QApplication::setApplicationDisplayName(QString::fromLatin1(kProgramTitle));
    MainForm()->setWindowTitle(MainWindowTitle());

    // Kept before the index is overwritten; it is the page to go back to from a hidden web page.
    const int previous = s.currentPage;
    s.currentPage = c->WinePages->currentIndex();
    const TIniProgram &p = IniProgram();
    if (s.currentPage == kPageAddWine) {
        MainSelectCountryOfRecord(MainState().MainAddWinePageRecord);
        if (p.AutoClearAllAddWineFields == QLatin1String("Y")) MainClearAll();
        if (clearSetting(p.AutosizeAddwineColumns)) MainClearAll();
    }
    if (s.currentPage == kPageCellar) {
        LogTrace(QStringLiteral("Main: PagesChange - Cellar"));
        if (p.AutoClearAllCellarFields == QLatin1String("Y")) MainClearAll();
        if (clearSetting(p.AutosizeCellarColumns)) MainClearAll();
    } else {
        // The button was shown at the start of the pass, so it remains visible on the Cellar page
        // alone.
        c->SpeedButtonClearOtherWines->setVisible(false);
    }
    MainLayoutPages();
    // The hidden web pages are passages: the page stays where it was.
    if (s.currentPage == kPageWineryBrowser || s.currentPage == kPageSearchResults) {
        // Copied because MainReturnToPage runs PageChange again and changes s.currentPage. That
        // nested run does the remaining steps for the restored page, hence the return below.
        const int passage = s.currentPage;
        MainReturnToPage(previous);
        if (passage == kPageWineryBrowser)
            MainOpenWineryWebsite();
        else
            MainOpenWebSearch();
        return;
    }
    if (s.currentPage >= kPageSearch && s.currentPage <= kPageAddWine) s.lastMainPage = s.currentPage;

    LogTrace(QStringLiteral("Main: PagesChange - save column widths"));
    GridSaveAllColWidths(GridCellarGrid());
    GridSaveAllColWidths(GridAddWineGrid());
    // A tab widget without a current page answers -1, which is no valid page for the checks that
    // follow.
    if (s.currentPage < 0) s.currentPage = 0;
    // A page's first display is put off by a few ticks, unless a countdown is already running.
    if (!MainPageDisplayedOnce(s.currentPage) && MainState().MainPageDisplayCountdown == 0)
        MainRequestTimerDisplay(kFirstDisplayTicks);
    if (c->WinePages->currentWidget() == c->TabSheetCellar && !MainPendingCellarMarker().isEmpty())
        MainRequestDisplaySoon();

    c->MainPictureButton->setEnabled(s.currentPage == kPageCellar && MainState().MainCellarPageState == 1);
    c->SpeedButtonReports->setVisible(false);
    MainUpdateStatus(QString());
    LogTrace(QStringLiteral("< Main: PagesChange ") + QString::number(s.currentPage));
    MainSetPrintButtonHint();
    MainClearFoodMatchFilter();
    DoMainUpdateMenus();
    MainFocusSearchField();
}

void MainProgressBarInit(int id, int min, int max, const QString &caption, const QString &hint, bool)
{
    if (!progressAllowed()) return;
    LogTrace(QStringLiteral("MainProgressBarInit: \"") + caption + QLatin1Char('"'));
    MainState().MainCurrentProgressId = id;
    // Starts a little below `min` so that the first step gets through. With a bar maximum of 100
    // and min 0 the threshold is -2; a step at 0 passes and raises it by 5 to 3, so 1 and 2 are
    // dropped and 3 passes.
    SelectState().progressThreshold = min - paintedMaximum() / 40;
    TConfirm &confirm = ConfirmObject();
    confirm.iThisProgressId = id;
    confirm.iThisProgressMax = max;
    confirm.iThisProgressMin = min;
    confirm.iThisProgressPos = min;
    confirm.sThisProgressText = caption;
    confirm.sThisProgressHint = hint;
}

void MainProgressBarStep(int id, int position, bool)
{
    if (!progressAllowed() || id != MainState().MainCurrentProgressId) return;
    int &threshold = SelectState().progressThreshold;
    if (position < threshold) return;
    threshold += paintedMaximum() / 20;
    ConfirmObject().iThisProgressPos = position;
}

// Unlike MainProgressBarStep this leaves the threshold where it is, so positions at or above it
// are passed on without thinning.
void MainProgressBarPosition(int id, int position)
{
    if (!progressAllowed() || id != MainState().MainCurrentProgressId) return;
    if (position >= SelectState().progressThreshold) ConfirmObject().iThisProgressPos = position;
}

// A progress that a later one has replaced is ignored, so it cannot clear the newer caption.
// `hourglass` only shows in the trace.
void MainProgressBarEnd(int id, bool hourglass)
{
    if (!progressAllowed() || id != MainState().MainCurrentProgressId || UtilAppTerminating()) return;
    LogTraceMarked(QStringLiteral(">  MainProgressBarEnd ") + QString::number(id) +
                   (hourglass ? QStringLiteral(" IsShowHourglass") : QString()));
    MainUpdateStatus(QString());
    ConfirmObject().sThisProgressText.clear();
    LogTraceMarked(QStringLiteral("<  MainProgressBarEnd"));
}

// Answers the cursor that was set before, so a caller can put it back later. kCursorUnchanged only
// asks for it, and setting the same code again does not reach the window.
int MainSetCursor(int code)
{
    TPageSelectState &s = SelectState();
    const int previous = s.cursor;
    if (code == platform::kCursorUnchanged) return previous;
    s.cursor = code;
    if (code != previous) {
        // Going back to the default passes through the arrow first, then sets the default code
        // itself.
        if (code == platform::kCursorDefault) platform::MainWindow().SetCursor(platform::kCursorArrow);
        platform::MainWindow().SetCursor(code);
    }
    return previous;
}

void MainSetUndoButton(bool enabled, const QString &)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || DoMainClosing()) return;
    c->SpeedButtonUndo->setEnabled(enabled);
}
