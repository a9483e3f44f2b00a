#include "mainwindow/MainWindowState.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/widgets/HintCallout.h"
#include "foundation/widgets/MenuHelpers.h"
#include "foundation/widgets/ObjHelpers.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarAccess.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/SortBy.h"
#include "store/Undo.h"
#include "ui_MainForm.h"
#include "web/TThumbClass.h"
#include "web/WebProgress.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>

#include <optional>

namespace
{

constexpr int kLeastRelayoutHeight = 480;
// Room for a title bar while the window manager has not yet told the frame's size.
constexpr int kTitleBarAllowance = 32;
constexpr int kDetailsHeightMargin = 200;
// A long store loop lets pending events run at most this often: each run repaints the status line and the
// progress bar, which costs more than many steps of the loop.
constexpr int kStoreLoopEventsMs = 50;
// The ticks from an open to its display, as a display asked for at once waits.
constexpr int kOpenDisplayTicks = 3;

struct TWindowStateState {
    int pageBusyCounter = 0; // blanking and marking the Cellar page
    int resizeCounter = 0;
    bool placedOnScreen = false; // the shown window was checked against its screen once
    TIniNeighbours iniNeighbours;
    TIOCellarOpenNeighbours openNeighbours;
    TUndoNeighbours undoNeighbours;
    TIOCellarHooks cellarHooks;
    QString cellarCaption;         // the store's last caption of the open cellar; empty before the first
    QElapsedTimer storeLoopEvents; // since pending events last ran inside a store loop
    // The tags the Cellar page's tag box was last seen to list by a clear of the page, while the box's model
    // is the one named here: any change of the model's items forgets it.
    QStringList clearTagItems;
    QPointer<QAbstractItemModel> clearTagModel;
    QPointer<QAbstractItemModel> clearTagWatched; // the model whose changes are watched
};

TWindowStateState &WindowState()
{
    static platform::TModuleState<TWindowStateState> state("MainWindowState", [](TWindowStateState &) {
        if (TIniNeighboursSeam::IsInstalled()) TIniNeighboursSeam::Install(nullptr);
        if (TIOCellarOpenSeam::IsInstalled()) TIOCellarOpenSeam::Install(nullptr);
        if (TUndoSeam::IsInstalled()) TUndoSeam::Install(nullptr);
        if (TIOCellarHooksSeam::IsInstalled()) TIOCellarHooksSeam::Install(nullptr);
    });
    return state.get();
}

bool named(const TCellar &r)
{
    return !(r.WineData.Text.sWinery.isEmpty() && r.WineData.Text.sLabel.isEmpty() &&
             r.WineData.Text.sVariety.isEmpty());
}

TToolButtonInputs currentInputs()
{
    const TMainState &m = MainState();
    TToolButtonInputs in;
    in.page = MainCurrentPageIndex();
    in.cellarState = m.MainCellarPageState;
    in.cellarStock = m.MainCellarPageRecord.CellarData.nwQty;
    in.globalReadOnly = IOCellarIsGlobalReadOnly();
    in.cellarReadOnly = IOCellarIsReadOnly();
    in.cellarOpen = IOCellarIsOpen();
    in.addWineState = m.MainAddWinePageState;
    in.cellarRecordNamed = named(m.MainCellarPageRecord);
    in.addWineRecordNamed = named(m.MainAddWinePageRecord);
    in.tagEnable = IniProgram().TagEnable;
    return in;
}

QString fileNamePart(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return path.mid(slash + 1);
}

QString folderPart(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// The store's long loops let events run at most every kStoreLoopEventsMs.
bool windowStateStoreEventsDue()
{
    const QElapsedTimer &since = WindowState().storeLoopEvents;
    return !since.isValid() || since.elapsed() >= kStoreLoopEventsMs;
}

bool windowStateComboLists(const QComboBox &combo, const QStringList &items)
{
    if (combo.count() != items.size()) return false;
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemText(i) != items.at(i)) return false;
    return true;
}

// Whether the tag box still lists the items a clear last saw in it: read item by item, a long tag list
// costs each clear of the page more than the rest of its tag box.
bool windowStateTagBoxLists(const QComboBox &tagBox, const QStringList &items)
{
    const TWindowStateState &s = WindowState();
    if (s.clearTagModel != nullptr && s.clearTagModel == tagBox.model() && tagBox.modelColumn() == 0 &&
        !tagBox.rootModelIndex().isValid() && s.clearTagItems == items)
        return true;
    return windowStateComboLists(tagBox, items);
}

void windowStateKeepTagBoxItems(const QComboBox &tagBox, const QStringList &items)
{
    TWindowStateState &s = WindowState();
    QAbstractItemModel *model = tagBox.model();
    if (s.clearTagWatched != model) {
        s.clearTagWatched = model;
        const auto forget = [] { WindowState().clearTagModel = nullptr; };
        for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                             &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
            QObject::connect(model, changed, model, forget);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model, forget);
        QObject::connect(model, &QAbstractItemModel::columnsMoved, model, forget);
        QObject::connect(model, &QAbstractItemModel::dataChanged, model, forget);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, forget);
        QObject::connect(model, &QAbstractItemModel::modelReset, model, forget);
    }
    s.clearTagItems = items;
    s.clearTagModel = model;
}

void closeAndClearCellarPage()
{
    UndoClear();
    TMainState &m = MainState();
    m.MainCellarPageState = 0;
    m.MainCurrentRecordRow = 0;
}

void afterOpen(const QString &name)
{
    MainUpdateReopenMenu(name);
    IOCellarMergeWineriesCsv();
    MainFillIdentityDropdowns();
    if (IniCellar().AutomaticallyBackupCellar == QLatin1String("Y"))
        IOCellarBackupToCsv(QString(), QStringLiteral("Local_Copy"), QStringLiteral(" of "));
}

} // namespace

TToolButtonStates MainToolButtonStates(const TToolButtonInputs &in)
{
    TToolButtonStates s;
    const bool cellarPage = in.page == kPageCellar;
    s.broskCaption = QStringLiteral("   Brosk");
    if (cellarPage && in.cellarState == 1 && in.cellarStock == 0) s.broskCaption = QStringLiteral("Delete");
    if (cellarPage && in.cellarState == 2) s.broskCaption = QStringLiteral("Save");
    if (!cellarPage) s.broskCaption.clear();

    s.broskEnabled = cellarPage && in.cellarState != 0;
    s.updateEnabled = s.broskEnabled;
    if (in.globalReadOnly) s.broskEnabled = false;

    if (s.broskCaption == QLatin1String("   Brosk"))
        s.shown = TActionButton::BroskOrModify;
    else if (s.broskCaption == QLatin1String("Delete"))
        s.shown = TActionButton::Delete;
    else
        s.shown = TActionButton::Update;
    if (in.page == kPageSearch || in.page == kPageAddWine) s.shown = TActionButton::None;

    s.addCaption = in.tagEnable.startsWith(QLatin1Char('D')) ? QStringLiteral("Add") : QStringLiteral("Next");
    if (cellarPage) {
        s.addCaption = QStringLiteral("Add");
        s.broskCaption = QStringLiteral("   Brosk");
    }
    if (in.page == kPageAddWine) s.broskCaption.clear();

    s.addEnabled = (in.cellarRecordNamed && in.cellarOpen && in.addWineState == 1) ||
                   (in.page == kPageAddWine && in.addWineRecordNamed) || (cellarPage && in.cellarRecordNamed) ||
                   in.page == kPageSearch;
    if (in.globalReadOnly) s.addEnabled = false;
    s.newEnabled = !in.globalReadOnly;
    s.writeEnabled = !in.cellarReadOnly;
    s.clearEnabled = in.page == kPageSearch || cellarPage || in.page == kPageAddWine;
    s.pictureEnabled = cellarPage && in.cellarState == 1;
    return s;
}

TMaturityLegend MainMaturityLegend(quint32 maturityColour)
{
    struct Word {
        quint32 colour;
        const char *word;
        quint32 font;
    };
    static const Word words[] = {{kMaturityDrinkNow, "DRINK NOW", 0xFF000000u},
                                 {kMaturityYoung, "YOUNG", 0xFFFFFFFFu},
                                 {kMaturityImproving, "IMPROVING", 0xFFFFFFFFu},
                                 {kMaturityMature, "MATURE", 0xFF000000u},
                                 {kMaturityAged, "AGED", 0xFFFFFFFFu}};
    TMaturityLegend legend{QString(), kNoMaturityFontColour, QStringLiteral("#FFFFFF")};
    for (const Word &w : words) {
        if (w.colour != maturityColour) continue;
        legend.word = QString::fromLatin1(w.word);
        legend.fontColour = w.font;
        legend.swatch = QStringLiteral("#%1").arg(maturityColour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    }
    return legend;
}

void MainRecentCellarsInsert(QStringList &recent, const QString &name)
{
    if (name.isEmpty()) return;
    for (qsizetype i = recent.size() - 1; i >= 0; --i)
        if (recent.at(i).compare(name, Qt::CaseInsensitive) == 0) recent.removeAt(i);
    recent.prepend(name);
    if (recent.size() > kRecentCellarsShown) recent.removeAt(kRecentCellarsShown);
}

bool MainIsRefusedCellarName(const QString &name)
{
    const QString lower = name.toLower();
    return lower.contains(QLatin1String("backup of ")) || lower.contains(QLatin1String(".log")) ||
           lower.contains(QLatin1String(".csv"));
}

QString MainWebCellarName(const QString &name)
{
    if (name.contains(QLatin1String("www."), Qt::CaseInsensitive)) return name;
    return folderPart(name) + QStringLiteral("www.") + fileNamePart(name);
}

void DoMainWaitCursorOn()
{
    WaitCursorBegin();
    if (MainState().PendingStatusText.isEmpty()) MainUpdateStatus(QStringLiteral("Please wait..."));
}

void DoMainWaitCursorOff()
{
    WaitCursorEnd();
    if (platform::MainWindow().SetCursor(platform::kCursorUnchanged) != platform::kCursorHourGlass &&
        MainState().PendingStatusText.startsWith(QLatin1String("Please wait")))
        MainUpdateStatus(QString());
}

void DoMainShowPageTabs(bool show)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    const auto hidden = [c](QWidget *page) {
        return page == c->TabSheetWriter || page == c->TabSheetWineryBrowser || page == c->TabSheetSearchResults;
    };
    for (int i = 0; i < c->WinePages->count(); ++i)
        TabShow(c->WinePages, i, show && !hidden(c->WinePages->widget(i)));
    TabShow(c->AddWineNotesPages, c->AddWineNotesPages->indexOf(c->TabsheetAddwineWineryBrowser), false);
    TabShow(c->AddWineNotesPages, c->AddWineNotesPages->indexOf(c->TabSheetAddwineSearchResults), false);
    TabShow(c->CellarNotesPages, c->CellarNotesPages->indexOf(c->TabsheetCellarWineryBrowser), false);
    TabShow(c->CellarNotesPages, c->CellarNotesPages->indexOf(c->TabSheetCellarWebSearchResults), false);
}

void DoMainEnableBroskOrUpdateButton()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    const TToolButtonStates s = MainToolButtonStates(currentInputs());
    c->SpeedButtonBroskOrModify->setText(s.broskCaption);
    c->SpeedButtonBroskOrModify->setEnabled(s.broskEnabled);
    c->SpeedButtonUpdate->setEnabled(s.updateEnabled);
    c->SpeedButtonDelete->setEnabled(s.updateEnabled);
    c->SpeedButtonUpdate->setText(QStringLiteral("Save"));
    c->SpeedButtonDelete->setText(QStringLiteral("Delete"));
    c->SpeedButtonBroskOrModify->setVisible(s.shown == TActionButton::BroskOrModify);
    c->SpeedButtonDelete->setVisible(s.shown == TActionButton::Delete);
    c->SpeedButtonUpdate->setVisible(s.shown == TActionButton::Update);
    c->SpeedButtonAddAWine->setText(s.addCaption);
    if (MainCurrentPageIndex() == kPageSearch) {
        c->SpeedButtonAddAWine->setVisible(true);
        c->SpeedButtonAddAWine->setEnabled(true);
    }
}

void DoMainUpdateMenus()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || MainCellarRowDisplayRunning()) return;
    MainSetCurrentPageIndex(c->WinePages->currentIndex());
    c->MainCoolBar->setVisible(true);
    c->SearchWWWPanel->setVisible(true);
    c->SpeedButtonViewWine->setVisible(true);
    c->SpeedButtonViewWine->setEnabled(true);
    QMenuBar *menu = c->MainMenu;
    MenuItemSetState(menu, QStringLiteral("Tools"), QStringLiteral("Remove Bottle Tag or Rack Information ..."),
                     TMenuItemMode::Show);
    MenuItemSetState(menu, QStringLiteral("Tools"), QStringLiteral("Remove Rack or Tag Information from Bottles"),
                     TMenuItemMode::Hide);
    MenuItemSetState(menu, QStringLiteral("View"), QStringLiteral("Selected Wine In Browser"), TMenuItemMode::Show);
    DoMainShowPageTabs(true);

    const TToolButtonStates s = MainToolButtonStates(currentInputs());
    c->SpeedButtonClearMost->setEnabled(s.clearEnabled);
    c->SpeedButtonClearAll->setEnabled(s.clearEnabled);
    // The picture button takes its own state below: enabled here and disabled there, it was repainted.
    for (QWidget *w : {static_cast<QWidget *>(c->SpeedButtonBarcode), static_cast<QWidget *>(c->AddWineBarcodeImage),
                       static_cast<QWidget *>(c->CellarBarcodeImage), static_cast<QWidget *>(c->RestoreButton),
                       static_cast<QWidget *>(c->SpeedButtonSort)})
        w->setEnabled(s.writeEnabled);
    c->SpeedButtonNew->setEnabled(s.newEnabled);
    DoMainEnableBroskOrUpdateButton();
    c->SpeedButtonTags->setEnabled(true);
    c->CellarBarcodeButton->setEnabled(true);
    c->SpeedButtonTags->setVisible(c->WinePages->isTabVisible(c->WinePages->indexOf(c->TabSheetCellar)));
    c->SpeedButtonAddAWine->setEnabled(s.addEnabled);
    const int page = std::max(MainCurrentPageIndex(), 0);
    const bool recordPage = page == kPageCellar || page == kPageAddWine;
    const QString link = recordPage ? MainPageWebLink(page) : QString();
    const QString email = recordPage ? MainPageEmail(page) : QString();
    c->SpeedButtonWWW->setVisible(!link.isEmpty());
    c->SpeedButtonBroskWww->setVisible(link.isEmpty());
    HintAttach(c->SpeedButtonBroskWww, IniState().IniMakerWebAddress, 0, 0, 0, 0);
    HintAttach(c->SpeedButtonEmail, email.isEmpty() ? IniState().IniSupportMailAddress : email, 0, 0, 0, 0);
    HintAttach(c->SpeedButtonWWW, link, 0, 0, 0, 0);
    c->MainPictureButton->setEnabled(s.pictureEnabled);
    MenuItemSetState(menu, QStringLiteral("Cellar"), QStringLiteral("Print a Sheet of 12 Tags"), TMenuItemMode::Hide);
    MenuItemSetState(menu, QStringLiteral("Tools"),
                     QStringLiteral("Allocate a Unique Tag Number to Each Record with at least 1 Bottle"),
                     TMenuItemMode::Hide);
}

void MainSetupSearchButtons()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    const bool open = IOCellarIsOpen();
    c->ButtonSearchCellar->setEnabled(open);
    c->ButtonSearchCellarAll->setEnabled(open);
    c->ButtonSearchCountry->setEnabled(true);
    c->ButtonSearchAllCountries->setEnabled(true);
    c->ButtonSearchSelectCountry->setEnabled(true);
}

void MainSetupVisibleControls()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    MainForm()->update();
    c->WinePages->setTabVisible(c->WinePages->indexOf(c->TabSheetCellar), true);
    c->WinePages->setTabVisible(c->WinePages->indexOf(c->TabSheetAddWine), true);
    for (int slot = kAddWineSlotBase; slot < kAddWineSlotBase + kOptionFieldCount; ++slot) {
        if (TField *field = MainOptionField(slot)) field->SetVisible(true);
        if (QLabel *label = MainOptionLabel(slot)) label->setVisible(true);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{
             c->SpeedButtonBarcode, c->LabelRefCase, c->sAddWineCases, c->LabelRefStock, c->sAddWineTotal,
             c->LabelRefBottles, c->sAddWineBottles, c->SpeedButtonNew, c->SpeedButtonOpen, c->MainPictureButton,
             c->ExportButton, c->RestoreButton, c->RuleBtn, c->SpeedButtonUndo, c->SpeedButtonSort, c->SpeedButtonGraph,
             c->SpeedButtonTags})
        w->setVisible(true);
    for (QWidget *tab : {c->AddWineNotes1Tabsheet, c->AddWineNotes2Tabsheet})
        c->AddWineNotesPages->setTabVisible(c->AddWineNotesPages->indexOf(tab), true);
    c->CellarNotesPages->setTabVisible(c->CellarNotesPages->indexOf(c->TabSheetCellarWinemakerNotes), true);
    c->SpeedButtonReports->setVisible(false);
    MainSetupSearchButtons();
    DoMainEnableBroskOrUpdateButton();
    QApplication::setApplicationDisplayName(QString::fromLatin1(kProgramTitle));
}

void MainUpdateReopenMenu(const QString &name)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    QStringList &recent = IniProgram().RecentCellars;
    MainRecentCellarsInsert(recent, name);
    for (int i = 0; i < kRecentCellarsShown; ++i) {
        auto *item = MainForm()->findChild<QAction *>(QStringLiteral("ReopenMenu%1").arg(i));
        if (item == nullptr) continue;
        item->setText(QStringLiteral("&%1 ").arg(i) + recent.value(i));
        item->setVisible(recent.size() > i);
    }
}

void MainUpdateReSortMenu()
{
    TMainForm *form = MainForm();
    if (form == nullptr) return;
    const qsizetype saved = IniProgram().ReSortBy.size();
    for (int k = 1; k <= kReSortMenuEntries; ++k) {
        auto *item = form->findChild<QAction *>(QStringLiteral("ReSortMenu%1").arg(k));
        if (item == nullptr) continue;
        QString caption = k - 1 < saved ? SortByDescription(k - 1) : QString();
        if (k == 1 && saved == 0) caption = QStringLiteral("Sort Cellar by Multiple Fields..");
        item->setText(caption);
        item->setVisible(k == 1 || saved > k - 1);
    }
}

namespace
{

void showMaturityLegend(const TCellar &record, QLabel *label, QLabel *swatch, QWidget *button)
{
    const TMaturityLegend legend = MainMaturityLegend(IOCellarMaturityColour(record));
    button->setVisible(!legend.word.isEmpty());
    label->setText(legend.word.isEmpty() ? kNoMaturityCaption : legend.word);
    // Setting a style sheet polishes and repaints the widget again even when the sheet is the same.
    const QString labelSheet = QStringLiteral("color: #%1").arg(legend.fontColour & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
    const QString swatchSheet = QStringLiteral("background-color: ") + legend.swatch;
    if (label->styleSheet() != labelSheet) label->setStyleSheet(labelSheet);
    if (swatch->styleSheet() != swatchSheet) swatch->setStyleSheet(swatchSheet);
}

} // namespace

void MainShowCellarMaturity(const TCellar &record)
{
    if (Ui::TMainForm *c = controls())
        showMaturityLegend(record, c->LblCellarWineAgeText, c->LblCellarWineAgeHtml, c->CellarButtonMaturity);
}

void MainShowAddWineMaturity(const TCellar &record)
{
    if (Ui::TMainForm *c = controls())
        showMaturityLegend(record, c->LblAddWineWineAgeText, c->LblAddWineWineAgeHtml, c->ButtonAddwineMaturity);
}

void MainBgndResize()
{
    TMainForm *form = MainForm();
    TMainBusyGuard busy(WindowState().resizeCounter);
    if (form == nullptr || !busy.entered()) return;
    Ui::TMainForm &c = form->Controls();
    MainKeepWindowOnScreen();
    c.SearchWWWPanel->lower();
    // A maximised window is left to the window manager: it keeps the maximised state and its size.
    const int height = std::max(form->height(), kLeastRelayoutHeight);
    DoMainEnableBroskOrUpdateButton();
    MainSetupSearchButtons();
    for (QSplitter *splitter : {c.SplitterCellar, c.SplitterAddWine}) {
        QList<int> sizes = splitter->sizes();
        if (!sizes.isEmpty() && sizes.first() > height - kDetailsHeightMargin) {
            sizes.first() = height - kDetailsHeightMargin;
            splitter->setSizes(sizes);
        }
    }
    GridSaveAllColWidths(GridCellarGrid());
    GridSaveAllColWidths(GridAddWineGrid());
    // The page pictures are drawn again at the new size (and a wide or narrow logo chosen anew).
    ThumbCellarPage().Resize();
    ThumbAddWinePage().Resize();
    MainLayoutPages();
    MainTimerState().TimerRelayoutCountdown = 0;
    c.SearchWWWPanel->raise();
    MainUpdateMenus();
    MainTimerState().TimerRelayoutCountdown = 0;
}

QRect MainFitToScreen(QRect frame, const QRect &available)
{
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.left() + available.width() - frame.width()));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.top() + available.height() - frame.height()));
    return frame;
}

void MainPlaceWindowOnScreen(const QRect &wanted)
{
    TMainForm *form = MainForm();
    if (form == nullptr) return;
    QScreen *screen = QGuiApplication::screenAt(wanted.topLeft());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // Until the window is framed its frame is a guess: a title bar above the client area.
    QMargins frame(0, kTitleBarAllowance, 0, 0);
    if (form->isVisible()) {
        const QRect outer = form->frameGeometry();
        const QRect inner = form->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect fitted =
        MainFitToScreen(QRect(wanted.topLeft(), wanted.size() + frameSize), screen->availableGeometry());
    form->resize(fitted.size() - frameSize);
    // Before the window manager has framed a window, a move to the corner of the screen can place the client
    // area there and the title bar above the screen: a window wanted in the corner is left to the window
    // manager to place.
    if (!form->isVisible() && fitted.topLeft() == screen->availableGeometry().topLeft()) return;
    form->move(fitted.topLeft());
}

void MainKeepWindowOnScreen()
{
    TMainForm *form = MainForm();
    TWindowStateState &s = WindowState();
    if (form == nullptr || !form->isVisible()) return;
    // The window manager tells the frame a while after the window shows; until then there is nothing to check.
    const QRect outer = form->frameGeometry();
    if (outer == form->geometry()) return;
    if (form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    QScreen *screen = form->screen();
    if (screen == nullptr) return;
    const QRect available = screen->availableGeometry();
    // Once placed, a window the user moved partly off the screen stays where it is; one that grew wider or
    // taller than the screen (its contents asked for more room) is brought back whenever it can shrink.
    const bool tooLarge = outer.width() > available.width() || outer.height() > available.height();
    if (s.placedOnScreen && !tooLarge) return;
    s.placedOnScreen = true;
    if (available.contains(outer)) return;
    const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
    if (tooLarge && (least.width() > available.width() || least.height() > available.height())) return;
    MainPlaceWindowOnScreen(QRect(outer.topLeft(), form->size()));
}

void Clearall()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    TMainState &m = MainState();
    m.MainCellarPageState = 0;
    m.MainCurrentRecordRow = 0;
    BgndAllowCellarAutosize();
    MainDoPendingSort();
    MainClearCellarPageState();
    QStringList tags = TagCellarTagList();
    tags.prepend(QString());
    // A page cleared twice in one command lists the same tags: they are not listed again, so the combo's
    // change handlers and repaint are not raised for nothing.
    if (c->sCellarTag->currentIndex() != 0 || !windowStateTagBoxLists(*c->sCellarTag, tags)) {
        c->sCellarTag->clear();
        c->sCellarTag->addItems(tags);
    }
    windowStateKeepTagBoxItems(*c->sCellarTag, tags);
    c->sCellarTag->setEditText(QString());
    MemoClearPlainText(c->CellarWineryDetailsMemo);
    MemoClearPlainText(c->CellarWinemakerNotesMemo);

    TCellar blank = BlankCellarRecord();
    const QStringList &defaults = IniCellar().UserFieldDefaults;
    IOCellarSetFieldText(QString(), blank, 196_fn, 0, defaults.value(10));
    IOCellarSetFieldText(QString(), blank, 193_fn, 0, defaults.value(11));
    blank.CellarData.sUserWinemakerNotes.clear();
    if (IniProgram().CellarHideZeroStock == QLatin1String("Y")) blank.CellarData.nwQty = 1;
    m.MainCellarPageRecord = blank;
    m.MainCellarShownRecord = blank;
    MainDisplayCellarPageRecord();
    c->sFieldcellarCountry->setCurrentIndex(-1);
    c->sFieldcellarCountry->setEditText(QString());
    c->sFieldCellarSearch->clear();
    MainSetPageWebLink(MainCurrentPageIndex(), QString());
    MainSetPageEmail(MainCurrentPageIndex(), QString());
    // The blank record's display above showed the picture of a wine without names, the blank label: a
    // second show of it would only copy the record twice more to find the same picture on screen.
    IOCellarClearBottleListCache();
}

void MainMarkCellarPageEdited(bool requestDisplay)
{
    {
        // Code that fills the page holds its counter: what it shows is not an edit of the user's.
        TMainBusyGuard page(MainPageDisplayCounter());
        TMainBusyGuard menus(MainState().MainDisplayCounter);
        if (page.entered() && menus.entered() && MainState().MainCellarPageState == 1) {
            MainState().MainCellarPageState = 2;
            DoMainUpdateMenus();
        }
    }
    if (requestDisplay) MainRequestDisplayIfIdle();
}

void DoMainClearCellarPage()
{
    if (controls() == nullptr) return;
    MainWaitCursorOn();
    {
        TMainBusyGuard page(WindowState().pageBusyCounter);
        if (page.entered()) {
            MainForm()->Controls().ButtonCellarConsensus->setEnabled(false);
            Clearall();
        }
    }
    MainMarkCellarPageEdited(true);
    MainWaitCursorOff();
    MainFocusSearchField();
    MainUpdateStatus(QString());
}

void MainOpenCellarByName(const QString &name)
{
    if (MainIsRefusedCellarName(name)) {
        ErrorShowMessage(0, kRefusedCellarMessage);
        return;
    }
    MainWaitCursorOn();
    // The store's loops count their first chance to run events from the command's start: an open shorter
    // than that paints nothing half done, a longer one shows its wait as before.
    WindowState().storeLoopEvents.start();
    // The backups of the cellar closed and of the one opened are written while the window shows it.
    TIOCellarBackupsBehind backupsBehind;
    // Whatever an open throws, the window is left laid out with a blank Cellar page.
    try {
        closeAndClearCellarPage();
        const QString previous = IOCellarFileName();
        IOCellarSaveWineClipboard();
        IOCellarClose();
        MainClearCellarPage();
        if (fileNamePart(previous).toLower() == fileNamePart(name).toLower()) IOCellarWaitForWebQueue();
        CellarUserOpenCellar(name);
        afterOpen(name);
        if (Ui::TMainForm *c = controls()) MainSelectPage(c->TabSheetCellar, false);
    } catch (...) {
        LogTrace(QStringLiteral("MainOpenCellarByName failed: ") + name);
    }
    MainSetupSearchButtons();
    MainClearCellarPage();
    // The display is asked for past the command guards this open runs under (the menu's and the user
    // open's): the opened cellar reaches the grid whatever the page's clear signalled.
    if (!MainState().MainDisplayRunning) MainRequestTimerDisplay(kOpenDisplayTicks);
    MainFocusSearchField();
    MainWaitCursorOff();
}

void MainUserOpenCellarFile(const QString &name)
{
    TMainBusyGuard busy(MainState().MainCommandCounter);
    MainOpenCellarByName(name);
}

void MainUserOpenWebCellar(const QString &name)
{
    if (MainIsRefusedCellarName(name)) {
        ErrorShowMessage(0, kRefusedCellarMessage);
        return;
    }
    MainWaitCursorOn();
    TIOCellarBackupsBehind backupsBehind;
    try {
        closeAndClearCellarPage();
        IOCellarClose();
        MainClearCellarPage();
        const QString webName = MainWebCellarName(name);
        CellarUserOpenWebCellar(webName);
        afterOpen(webName);
        if (Ui::TMainForm *c = controls()) MainSelectPage(c->TabSheetCellar, false);
    } catch (...) {
        LogTrace(QStringLiteral("MainUserOpenWebCellar failed: ") + name);
    }
    MainClearCellarPage();
    MainFocusSearchField();
    MainWaitCursorOff();
}

QString MainOpenWebCellarDialog(bool useGuard)
{
    const QString cancel = QStringLiteral("CANCEL");
    QString result;
    if (MainRefuseIfSampleCellarPending()) {
        result = cancel;
    } else if (!MainPageNeighbours().ShowWebCellarsDialog) {
        // The main window's start installs the web cellars dialog; without it nothing is asked or opened.
        LogTrace(QStringLiteral("MainOpenWebCellarDialog: no web cellars dialog"));
        result = cancel;
    } else {
        std::optional<TMainBusyGuard> busy;
        if (useGuard) busy.emplace(MainState().MainCommandCounter);
        const QString action = QStringLiteral("Open a web cellar");
        if (busy && !busy->entered())
            result = cancel;
        else if (MainConfirmLoseAddWineChanges(action) && MainConfirmSaveCellarChanges(action))
            MainPageNeighbours().ShowWebCellarsDialog();
        if (result.isEmpty() && IniProgram().RazIdirizAccountName.isEmpty()) result = cancel;
    }
    MainSetupSearchButtons();
    return result;
}

QString MainSaveCellarAs(const QString &newName, const QString &kind)
{
    MainWaitCursorOn();
    QString fileName = fileNamePart(newName);
    const QString folder = folderPart(newName);
    QString result;
    if (kind == QLatin1String("www.") && !fileName.contains(QLatin1String("www."), Qt::CaseInsensitive))
        fileName.prepend(QStringLiteral("www."));
    QString bare = fileName;
    bare.remove(QLatin1String(".clr"), Qt::CaseInsensitive);
    bare.remove(QLatin1String("www."), Qt::CaseInsensitive);
    if (bare.contains(QLatin1Char('.'))) {
        ConfirmMsgText(kDecimalInNameMessage);
        fileName.clear();
    }
    if (!fileName.isEmpty()) {
        const QString full = folder + fileName;
        if (IOCellarSaveCellarAs(full)) {
            MainUpdateReopenMenu(full);
            MainUpdateStatus(full + QStringLiteral(" saved"));
            IOCellarAdoptSavedName(full);
            IOCellarCaptionText();
        } else {
            result = QStringLiteral("Unable To Save ") + newName;
        }
    }
    MainWaitCursorOff();
    return result;
}

void MainInstallWindowStateNeighbours()
{
    TWindowStateState &s = WindowState();
    s.iniNeighbours = TIniNeighboursSeam::IsInstalled() ? TIniNeighboursSeam::Get() : TIniNeighbours{};
    s.iniNeighbours.MainFormGeometry = [](TIniMainFormGeometry &g) {
        TMainForm *form = MainForm();
        if (form == nullptr) return false;
        // The frame's top left and the client size (of the normal window when it is maximised): moving the
        // frame there and giving the client that size brings the window back where it was, title bar included.
        QRect r = form->isMaximized() ? form->normalGeometry() : form->geometry();
        if (r.isEmpty()) r = form->geometry();
        const QPoint frameOffset = form->geometry().topLeft() - form->frameGeometry().topLeft();
        g.top = r.top() - frameOffset.y();
        g.left = r.left() - frameOffset.x();
        g.width = r.width();
        g.height = r.height();
        const QList<int> cellar = form->Controls().SplitterCellar->sizes();
        const QList<int> addWine = form->Controls().SplitterAddWine->sizes();
        g.cellarDetailsHeight = cellar.value(0);
        g.wineDetailsHeight = addWine.value(0);
        return true;
    };
    TIniNeighboursSeam::Install(&s.iniNeighbours);

    s.openNeighbours = TIOCellarOpenSeam::IsInstalled() ? TIOCellarOpenSeam::Get() : TIOCellarOpenNeighbours{};
    TIOCellarOpenNeighbours &n = s.openNeighbours;
    n.IsClosing = [] { return DoMainClosing(); };
    n.AskCellarPassword = [](const QString &fileName, const QString &passwords) {
        return MainAskCellarPassword(fileName, 0, passwords);
    };
    n.ProgressStart = [](int id, int min, int max, const QString &caption, const QString &hint) {
        // A run of the window's creation (the start cellar's open) counts its start as the last time events
        // ran: a short one no longer paints the half-made window, which is painted once when it is complete.
        if (MainForm() != nullptr && MainFormState().MainFormCreating) WindowState().storeLoopEvents.start();
        MainProgressBarInit(id, min, max, caption, hint, false);
    };
    n.ProgressStep = [](int id, int position) { MainProgressBarStep(id, position, false); };
    n.ProgressEnd = [](int id) { MainProgressBarEnd(id, false); };
    n.EventsDue = windowStateStoreEventsDue;
    n.ProcessEvents = [] {
        if (!windowStateStoreEventsDue()) return;
        platform::MainWindow().ProcessMessages();
        WindowState().storeLoopEvents.start();
    };
    n.CreateDropdownLists = MainFillIdentityDropdowns;
    TIOCellarOpenSeam::Install(&s.openNeighbours);
    WebProgressDisplay().Start = [](int min, int max, const QString &caption) {
        MainProgressBarInit(kWebProgressId, min, max, caption, QString(), false);
    };
    WebProgressDisplay().End = [] { MainProgressBarEnd(kWebProgressId, false); };

    s.undoNeighbours = TUndoSeam::IsInstalled() ? TUndoSeam::Get() : TUndoNeighbours{};
    s.undoNeighbours.SetUndoButton = [](bool enabled) { MainSetUndoButton(enabled, QString()); };
    s.undoNeighbours.ShowCellarLog = [](const QString &log) {
        if (Ui::TMainForm *c = controls()) c->MemoCellarLog->setPlainText(log);
    };
    TUndoSeam::Install(&s.undoNeighbours);

    s.cellarHooks = TIOCellarHooksSeam::IsInstalled() ? TIOCellarHooksSeam::Get() : TIOCellarHooks{};
    s.cellarHooks.ShowCellarCaption = MainShowCellarCaption;
    TIOCellarHooksSeam::Install(&s.cellarHooks);
}

void MainRemoveWindowStateNeighbours()
{
    TWindowStateState &s = WindowState();
    if (TIniNeighboursSeam::IsInstalled() && &TIniNeighboursSeam::Get() == &s.iniNeighbours)
        TIniNeighboursSeam::Install(nullptr);
    if (TIOCellarOpenSeam::IsInstalled() && &TIOCellarOpenSeam::Get() == &s.openNeighbours)
        TIOCellarOpenSeam::Install(nullptr);
    if (TUndoSeam::IsInstalled() && &TUndoSeam::Get() == &s.undoNeighbours) TUndoSeam::Install(nullptr);
    if (TIOCellarHooksSeam::IsInstalled() && &TIOCellarHooksSeam::Get() == &s.cellarHooks)
        TIOCellarHooksSeam::Install(nullptr);
}

void MainShowCellarCaption(const QString &caption)
{
    WindowState().cellarCaption = caption;
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    // Each open of another cellar changes the caption: only the tab bar need be painted again.
    TabSetTextRepaintingBar(c->WinePages, c->WinePages->indexOf(c->TabSheetCellar), caption);
    MainForm()->setWindowTitle(MainWindowTitle());
}

QString MainWindowTitle()
{
    const QString program = QString::fromLatin1(kProgramTitle);
    const QString &caption = WindowState().cellarCaption;
    // Ending in the program's title, the caption is shown as it stands on every platform.
    return caption.isEmpty() ? program : caption + QStringLiteral(" - ") + program;
}
