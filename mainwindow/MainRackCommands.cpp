/*
 * Opens the tag and rack wizard for the wine of the current page and connects the wizard and the
 * tag tools to the main window. On the Cellar page the wizard edits a copy of the page record; the
 * result is compared with the original, saved if the bottles changed, and shown again. The
 * wizard's own dialogs reach saving, reports, printing and preferences through callbacks that are
 * installed once at program start.
 */
#include "mainwindow/MainRackCommands.h"

#include "forms/fTag.h"
#include "foundation/DoPref.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "mainwindow/MainOtherRecordCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainRecordCommands.h"
#include "mainwindow/MainRecordServices.h"
#include "racks/DoClearTags.h"
#include "racks/DoTag.h"
#include "racks/DoTagDialog.h"
#include "racks/RackEditing.h"
#include "reports/DoPrint.h"
#include "reports/ReportDriver.h"
#include "store/IOCellar.h"
#include "store/TListCellar.h"

namespace
{

constexpr int kNoOpeningMessage = 2;
const QString kSavedOnOk = QStringLiteral("Modified record will be saved when you press OK");

// One flag shared by both wizards, so neither can open while the other runs. It is cleared by hand
// at the end of each, so a return added in between must clear it too, or no wizard would open
// again.
bool &wizardRunning()
{
    static bool running = false;
    return running;
}

// Compares the count and the four bottle lists as text, so order matters: tags 1,2 and 2,1 differ
// although the same bottles carry them.
bool bottleListsDiffer(const TCellar &a, const TCellar &b)
{
    const TCellarData &x = a.CellarData;
    const TCellarData &y = b.CellarData;
    return x.nwQty != y.nwQty || x.sTagCSV != y.sTagCSV || x.sRackColCSV != y.sRackColCSV ||
           x.sRackRowCSV != y.sRackRowCSV || x.sRackNameCSV != y.sRackNameCSV;
}

} // namespace

// Edits a copy of the page record. A cancelled wizard clears the page; an accepted one refills the
// tag list and, if no record was added meanwhile, saves and shows the result.
void MainCellarTagsWizard()
{
    bool &running = wizardRunning();
    if (running) return;
    running = true;
    TMainState &m = MainState();
    const TCellar before = m.MainCellarPageRecord;
    TCellar q = before;
    const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
    const bool ok = TagEditTags(QString(), q, 0, 0, kNoOpeningMessage, kTagModeCellarPage, 0, kSavedOnOk);
    LogTrace(QStringLiteral("Main: Back from Wizard"));
    if (ok) {
        MainFillCellarTagList(q);
    } else {
        MainClearCellarPage();
    }
    // The result belongs to the page's wine only when the record count is unchanged: with 12
    // records before and 13 after, the page record is left as it was.
    if (ok && IOCellarRecordCount(QString(), BlankCellarRecord()) == n) {
        // The wizard never writes a stored row: its record is saved here, with its undo and log entry.
        if (q.wID > 0 && bottleListsDiffer(q, before)) MainSaveWineRecord(q, q.wID);
        m.MainCellarPageRecord = q;
        MainDisplayCellarPageRecord();
        // State 1 says the page matches the stored wine again, so the next Cellar action takes a
        // bottle out instead of saving an edit.
        m.MainCellarPageState = 1;
        MainRedisplayCellarRecordRow();
    }
    LogTrace(QStringLiteral("Main: Wizard post processing complete"));
    running = false;
}

void MainAddWineTagsWizard()
{
    bool &running = wizardRunning();
    if (running) return;
    running = true;
    TCellar record = MainState().MainAddWinePageRecord;
    TagEditTags(QString(), record, 0, 0, kNoOpeningMessage, kTagModeTagsOnly, 0, QString());
    running = false;
}

void DoMainSpeedButtonTagsClick()
{
    // Unsaved page edits are settled before the wizard starts; a refusal leaves before the command
    // counter is taken.
    if (!MainConfirmSaveCellarChanges(QStringLiteral("Select Tags And Racks"))) return;
    LogTrace(QStringLiteral("> Clearall: Get Tag list"));
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    InitStartDate();
    // Any page other than the Cellar page leads to the Add-Wine wizard.
    if (MainCurrentPageIndex() == kPageCellar) {
        LogTrace(QStringLiteral("> DoMainSpeedButtonTagsClick"));
        MainCellarTagsWizard();
        LogTrace(QStringLiteral("< DoMainSpeedButtonTagsClick"));
    } else {
        MainAddWineTagsWizard();
    }
}

void MainRackOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainSpeedButtonTagsClick")] = [](TMainEvent &) { DoMainSpeedButtonTagsClick(); };
    table[QStringLiteral("DoMainTagsRacks1Click")] = [](TMainEvent &) { DoMainSpeedButtonTagsClick(); };
    table[QStringLiteral("DoMainAllocateaUniqueRackLocationtoEveryBottle1Click")] = [](TMainEvent &) {
        RackAllocateAllBottles();
        // The allocation changes stored records, so the current wine's grid rows and log are read
        // again.
        MainRedisplayCellarRecordRow();
    };
    table[QStringLiteral("DoMainClearAllTagNumbers1Click")] = [](TMainEvent &) { ClearTagsShowDialog(); };
    table[QStringLiteral("ClearTagsShowDialog")] = [](TMainEvent &) { ClearTagsShowDialog(); };
}

void MainRackInstall()
{
    // The dialogs and callbacks here are static because the seams receive their addresses and use
    // them long after this function has returned.
    static const TTagWizardDialog dialog{TTagDialog::ShowModal, [](const TCellar &record, bool save) {
                                             TMainState &m = MainState();
                                             // State 2 marks the page as edited while the wizard's
                                             // record is displayed and saved; state 1 follows once
                                             // page and store agree.
                                             m.MainCellarPageState = 2;
                                             m.MainCellarPageRecord = record;
                                             MainDisplayCellarPageRecord();
                                             // The ID is also the row to save to, so a record with
                                             // ID 0, which has no stored row, is shown but not
                                             // saved.
                                             if (save && record.wID > 0) {
                                                 MainSaveWineRecord(record, record.wID);
                                                 IOCellarFlushPendingRecord();
                                             }
                                             m.MainCellarPageState = 1;
                                         }};
    TTagWizardDialogSeam::Install(&dialog);
    // The callbacks are matched to the members by position, so their order here must follow the
    // declaration of the struct.
    static const TTagDialogNeighbours neighbours{
        [](const QStringList &lines) {
            ReportPrintReport(QStringLiteral("Rack Summary"), BlankCellarRecord(),
                              ReportSummaryTemplateCsv(QStringLiteral("Rack Summary")), &lines, false, false, false);
        },
        // The print dialog on the ticked bottles' tags.
        [](const TCellar &bottles) {
            TCellar record = bottles;
            TListRecord wine;
            wine.FromOldRecord(record);
            TListCellar selection;
            // A list of one wine, marked with an asterisk like the grid's selected wines, so the
            // same print dialog serves both.
            selection.Add(wine, bottles.wID, QStringLiteral("*"));
            DoPrintDialogSelectedTags(selection);
        },
        [] { return PrefShowDialog(1); }, [](const QString &topic) { MainShowHelpTopic(topic); }};
    TTagDialogNeighboursSeam::Install(&neighbours);
    static const TClearTagsNeighbours clearTags{
        [] { MainRemoveFieldFromAllRecords(203, QStringLiteral("Tag Numbers"), QStringLiteral("ALL Tag Numbers")); }};
    TClearTagsNeighboursSeam::Install(&clearTags);
}
