/*
 * Connects the main window and the scan engine in both directions. Clicks and menu commands arrive
 * through the operation table and start one of the scan modes, after passing two gates: a refusal
 * while the sample cellar is pending, and a busy guard on the shared command counter. In the other
 * direction the engine gets one table of callbacks, through which it reads and fills the two wine
 * pages without touching the form itself. That table is handed over once and then serves for the
 * whole run.
 */
#include "mainwindow/MainScanCommands.h"

#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "mainwindow/MainAddWineCommand.h"
#include "mainwindow/MainCellarAccess.h"
#include "mainwindow/MainClearSearch.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainRecordCommands.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "racks/ScanModel.h"
#include "racks/ScanOpen.h"
#include "store/IOCellarTexts.h"
#include "ui_MainForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// The page number the engine passes to the SelectPage hook for the Cellar page; any other number
// selects the Add Wine page.
constexpr int kScanPageCellar = 0;

// The scan dialog's openings from the pictures: refused while the sample cellar is being made, and one
// command at a time.
void openScan(bool (*open)())
{
    if (MainRefuseIfSampleCellarPending()) return;
    // The guard holds the counter until this function returns, so it covers the whole of open(); a
    // command that arrives meanwhile is dropped, not queued.
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    open();
}

// Gives ScanAddByBarcode the signature openScan takes; the false is never looked at, because
// openScan drops the result.
bool addByBarcode()
{
    ScanAddByBarcode();
    return false;
}

} // namespace

void DoMainSpeedButtonBarcodeClick()
{
    if (MainRefuseIfSampleCellarPending()) return;
    // Logged between the two gates: a click refused for the sample cellar leaves no such line, one
    // dropped by the busy guard does.
    LogTrace(QStringLiteral("  DoMainSpeedButtonBarcodeClick"));
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    if (MainCurrentPageIndex() == kPageCellar)
        ScanBroskLastMode();
    else
        ScanAddByBarcode();
}

void MainScanOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainSpeedButtonBarcodeClick")] = [](TMainEvent &) { DoMainSpeedButtonBarcodeClick(); };
    table[QStringLiteral("DoMainBarcodeWizardClick")] = [](TMainEvent &) { DoMainSpeedButtonBarcodeClick(); };
    table[QStringLiteral("DoMainCellarBarcodeImageClick")] = [](TMainEvent &) { openScan(ScanBroskLastMode); };
    table[QStringLiteral("DoMainImage2Click")] = [](TMainEvent &) { openScan(ScanBroskByTag); };
    table[QStringLiteral("DoMainAddWineBarcodeImageClick")] = [](TMainEvent &) { openScan(addByBarcode); };
}

void MainScanInstall()
{
    // Static because Install receives its address: the table must outlive this call. It is filled
    // on the first call and reused by later ones.
    static const TScanMainHooks hooks = [] {
        TScanMainHooks h;
        h.BroskABottle = MainBroskABottle;
        h.BroskOrUpdate = MainBroskOrUpdate;
        h.AddWineAddWine = AddWineAddWine;
        // The controls are looked up anew at each call instead of being captured, so a hook called
        // without a window answers false, an empty text or does nothing.
        h.AddWineButtonEnabled = [] {
            Ui::TMainForm *c = controls();
            return c != nullptr && c->SpeedButtonAddAWine->isEnabled();
        };
        h.CellarBroskButtonEnabled = [] {
            Ui::TMainForm *c = controls();
            return c != nullptr && c->SpeedButtonBroskOrModify->isEnabled();
        };
        h.DisplayCellarPageRecord = MainDisplayCellarPageRecord;
        h.DisplayAddWinePageRecord = MainDisplayAddWinePageRecord;
        h.SelectPage = [](int page) {
            if (Ui::TMainForm *c = controls())
                MainSelectPage(page == kScanPageCellar ? c->TabSheetCellar : c->TabSheetAddWine, false);
        };
        h.AddWineCountry = [] {
            Ui::TMainForm *c = controls();
            return c != nullptr ? c->sAddWineCountry->text() : QString();
        };
        h.SetAddWineCountry = [](const QString &name) {
            if (Ui::TMainForm *c = controls()) c->sAddWineCountry->setText(name);
        };
        h.CellarWineryText = [] {
            const TField *winery = MainCellarIdentityField(TIdentityField::Winery);
            return winery != nullptr ? winery->Text() : QString();
        };
        // Changes the text in the edit line only; the items of the list stay as they are.
        h.SetCellarTagField = [](const QString &tag) {
            if (Ui::TMainForm *c = controls()) c->sCellarTag->setEditText(tag);
        };
        // Both pages get the barcode, whichever is in front.
        h.SetBarcodeFields = [](const QString &barcode) {
            if (Ui::TMainForm *c = controls()) {
                c->sAddwineBarcode->setText(barcode);
                c->sCellarBarcode->setText(barcode);
            }
        };
        h.ClearAddWineVintage = [] {
            if (Ui::TMainForm *c = controls()) c->sAddWineVintage->clear();
        };
        h.PeakText = MainPeakText;
        h.ClearCurrentPage = MainClearCurrentPage;
        h.CellarPageRecordFromScreen = [] { UpdatePageRecordFromScreen(true); };
        h.ClearSome = ClearSome;
        h.RefreshCaption = [] { IOCellarCaptionText(); };
        // Runs by name through the operation table, so undo from a scan takes the same way as the
        // window's own command.
        h.Undo = [] {
            TMainEvent event;
            DoMainRun(QStringLiteral("DoMainEditUndo"), event);
        };
        h.StatusText = [] { return MainState().PendingStatusText; };
        return h;
    }();
    TScanMainHooksSeam::Install(&hooks);
}
