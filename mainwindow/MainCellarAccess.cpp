/*
 * Restores a cellar from a backup or imports wines from another file, checks cellar passwords, and
 * clears whichever page is showing. A restore or import first settles unsaved changes, then lets
 * the user choose a file, checks it and its password, asks before anything is replaced, and only
 * then touches the open cellar. Afterwards the winery data is merged, the drop-down lists are
 * rebuilt from the stored records, and the current page is cleared. The order matters: the
 * questions and file checks come before the import, so that backing out early leaves the wines
 * alone.
 */
#include "mainwindow/MainCellarAccess.h"

#include "foundation/Confirm.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "mainwindow/MainAddWineClear.h"
#include "mainwindow/MainCellarWebCommands.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TMainForm.h"
#include "reference/RefInit.h"
#include "store/IOCellar.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarImport.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/Restore.h"
#include "store/Undo.h"
#include "ui_MainForm.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace
{

constexpr int kMessageReplaceItems = 5;
constexpr int kMessageDeleteAllWines = 8;

// Empty paths never match, not even each other. Two existing files are compared by canonical path,
// so a link and its target count as the same file; otherwise only the cleaned absolute paths are
// compared, without resolving links.
bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// The item selection a restore starts from: the wines, log, wineries, racks, consolidation and the
// renaming of wines with an id.
QString defaultRestoreItems()
{
    return QStringLiteral("YYYYNNNNYNNY");
}

// The drop-down lists follow the records the restore or import left.
void rebuildDropdownLists()
{
    // Emptied first, so names used only by wines that are gone do not linger. Records are numbered
    // from 1, and one that cannot be read is skipped. With no cellar open, the page's lists are
    // filled from the emptied ones.
    IOCellarResetDropdownLists();
    if (IOCellarIsOpen()) {
        const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
        for (int row = 1; row <= n; ++row) {
            TCellar record;
            if (IOCellarReadRecord(QString(), record, row))
                IOCellarAddRecordToDropdownLists(IOCellarFileName(), record);
        }
    }
    MainFillIdentityDropdowns();
}

// Everything after the file was chosen: its passwords, the questions and the import itself.
void restoreFromFile(const QString &file, const QString &kind)
{
    // The open cellar cannot be its own source, so choosing it ends the command without a message.
    if (samePath(file, IOCellarFileName())) return;
    const bool restore = kind == kRestoreKindBackup;
    // A read of the file stopped by its Cancel (or the program's end) ends the command with nothing taken.
    const auto readStopped = [] {
        if (!RestoreReadStopped()) return false;
        MainUpdateStatus(QStringLiteral("Import cancelled: the cellar is as it was"));
        return true;
    };
    if (restore) {
        // The wines are replaced only by a backup read whole and found good.
        const QString damage = RestoreCheckBackup(file);
        if (readStopped()) return;
        if (!damage.isEmpty()) {
            ErrorShowMessage(kErrorCannotRead, QStringLiteral("Cannot restore from ") + file + kCrLf + kCrLf + damage +
                                                   kCrLf + kCrLf + QStringLiteral("The cellar has not been changed."));
            return;
        }
    }
    MainWaitCursorOn();
    const QString passwords = CellarPasswords(file);
    MainWaitCursorOff();
    if (passwords == QLatin1String(kPasswordError) || passwords == QLatin1String("Password Er,or")) return;
    if (!MainAskCellarPassword(file, 0, passwords)) return;

    // The number of wines in the open cellar before anything is added. With 0 there is nothing to
    // lose, and the questions about replacing and deleting are skipped.
    const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
    QString items = defaultRestoreItems();
    int count = 0;
    if (restore) {
        const QString chosen = RestoreSelectItems(file, count);
        if (readStopped()) return;
        // The chosen letters replace the start of the default and the rest is kept: "NNYY" gives
        // "NNYYNNNNYNNY".
        items = chosen + items.mid(chosen.size());
    } else {
        count = RestoreCountRecords(file);
        if (readStopped()) return;
    }
    // The first letter stands for the wines. An import keeps the default "Y", so it is confirmed
    // whenever the cellar already holds wines.
    const bool replacesWines = items.startsWith(QLatin1Char('Y'));
    const QString caption = IOCellarCaptionText();
    QString message = QStringLiteral("This will add all wines in ") + file + QStringLiteral(" to cellar ") + caption;
    if (restore && n > 0)
        message = QStringLiteral("This will REPLACE the selected items in ") + caption +
                  QStringLiteral(" with those in ") + file + kCrLf;
    if (n > 0 && replacesWines && !ConfirmOK(kMessageReplaceItems, message)) return;

    // Undo steps describe records as they were before the import, so they are dropped here and
    // again at the end. A record still waiting to be written is stored first, so the import works
    // on the complete cellar.
    UndoClear();
    IOCellarFlushPendingRecord();
    TCellar record = BlankCellarRecord();
    if (!restore) {
        MainWaitCursorOn();
        IOCellarImportViaListCellar(file, record, kind, items, passwords, count);
        MainWaitCursorOff();
    } else {
        // A second, stronger question for a restore that replaces existing wines; it comes before
        // the pages are cleared and the import starts.
        if (replacesWines && n > 0 &&
            !ConfirmOK(kMessageDeleteAllWines,
                       QStringLiteral("Caution") + kCrLf +
                           QStringLiteral("Pressing OK will PERMANENTLY delete all wines from ") +
                           IOCellarDisplayName(IOCellarFileName()) + kCrLf + kCrLf +
                           QStringLiteral("You cannot UNDO this action")))
            return;
        MainWaitCursorOn();
        MainClearAll();
        // The old wines go only with the import's success: a failed restore leaves them all.
        IOCellarImportViaListCellar(file, record, kind, items, passwords, count, replacesWines);
        if (RestoreSupportFlag()) {
            IniCellar().BackupDirectory.clear();
            IniProgram().RazIdirizAccountEmail.clear();
        }
        // The wait cursor stays on until the web queue has finished, so the command does not look
        // done too early.
        IOCellarWaitForWebQueue();
        MainWaitCursorOff();
    }
    UndoClear();
    MainDisplayCellarPageRecord();
}

} // namespace

// Returns true when access is granted. The stored password is item 1 of the comma-separated
// information; when that is empty, no question is asked. The unnamed number is not used.
bool MainAskCellarPassword(const QString &cellarFile, int, const QString &passwordInfo)
{
    const QString stored = StrCSVItem(1, passwordInfo);
    if (stored.isEmpty()) return true;
    const QString typed = ConfirmPassword(QStringLiteral("Password Entry"),
                                          QStringLiteral("Access to ") + IOCellarCellarFileName(cellarFile) +
                                              QStringLiteral(" is protected by a password") + kCrLf + kCrLf +
                                              QStringLiteral("Please enter the access password for this cellar"),
                                          QString());
    // The stored form is a salted hash of the letters and digits, upper-cased: the same rule as the text.
    if (IniPasswordMatches(stored, typed)) return true;
    ConfirmMsgText(QStringLiteral("Sorry - the password you entered does not match the current password."));
    // If the refused file is the cellar remembered in the settings, it is forgotten there; the
    // path comparison also recognises it under another spelling of its path.
    if (!IniCellar().Cellar.isEmpty() && samePath(IniCellar().Cellar, cellarFile)) IniCellar().Cellar.clear();
    IOCellarCaptionText();
    return false;
}

void MainRestoreOrImport(const QString &title, const QString &filter, const QString &defaultExtension,
                         const QString &kind)
{
    if (MainRefuseIfSampleCellarPending()) return;
    // A restore needs an open cellar to fill, so one is created first, before this command takes
    // the command counter. Creating it may not succeed, which is why the same test is made again
    // further down.
    if (!IOCellarIsOpen()) {
        TMainEvent none;
        DoMainRun(QStringLiteral("DoMainFileNew"), none);
    }
    {
        TMainBusyGuard busy(MainState().MainCommandCounter);
        if (busy.entered()) {
            const QString action = kind == kRestoreKindBackup ? QStringLiteral("Restore a cellar")
                                                              : QStringLiteral("Import wines into this cellar");
            // The second question is asked only if the first was agreed to; declining either one
            // skips the file choice.
            if (MainConfirmLoseAddWineChanges(action) && MainConfirmSaveCellarChanges(action)) {
                if (!IOCellarIsOpen()) {
                    ConfirmError(QStringLiteral("Please either create a new cellar, or open an existing cellar "
                                                "before using the RESTORE command"));
                } else {
                    const QString chosen = UtilOpenFileName(title, UtilFolders().BackupDir, defaultExtension, filter);
                    if (!chosen.isEmpty()) restoreFromFile(chosen, kind);
                }
            }
            // Runs however the choice or import ended, as long as the command was not refused as
            // busy.
            IOCellarMergeWineriesCsv();
            rebuildDropdownLists();
        }
    }
    MainClearCurrentPage();
    IOCellarSetDirty();
}

// Empties the search text, sets the search buttons and then brings the search page to the front.
void DoMainButtonSearchClearClick()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    c->SearchFor->setText(QString());
    MainSetSearchButtons(true);
    MainSelectPage(c->TabSheetSearch, false);
}

void MainShowCellarSearchTab()
{
    if (Ui::TMainForm *c = controls()) c->CellarNotesPages->setCurrentWidget(c->TabSheetCellarSearch);
}

void MainShowAddWineSearchTab()
{
    if (Ui::TMainForm *c = controls()) c->AddWineNotesPages->setCurrentWidget(c->TabSheetAddWineSearch);
}

// Clears by page index: search, cellar and Add-Wine have their own steps, and other pages go
// straight to the common reset at the end.
void MainClearCurrentPage()
{
    Ui::TMainForm *c = controls();
    const int page = MainCurrentPageIndex();
    if (page == kPageSearch) {
        DoMainButtonSearchClearClick();
    } else if (page == kPageCellar) {
        MainBusyReset(MainPageDisplayCounter());
        // Disables the consensus button, blanks the page and asks for a display when idle.
        DoMainClearCellarPage();
        // The focus moves to the search field only if the cellar tab is really the one on show.
        if (c != nullptr && c->WinePages->currentWidget() == c->TabSheetCellar) {
            InitStartDate();
            MainShowCellarSearchTab();
            c->sFieldCellarSearch->setFocus();
        }
    } else if (page == kPageAddWine) {
        // Without a usable reference installation the method ends here, so the status, links and
        // wait cursor below are not reset either.
        if (!RefCheckInstallation()) return;
        MainBusyReset(MainPageDisplayCounter());
        MainAddWineClearAll();
        if (c != nullptr && c->WinePages->currentWidget() == c->TabSheetAddWine) {
            MainShowAddWineSearchTab();
            c->sFieldAddWineSearch->setFocus();
        }
    }
    // Common to the pages that get this far: the status text goes, the winery and search-result
    // browsers lose their links, and the wait cursor is reset.
    ConfirmObject().ClearStatus();
    MainSetPageWebLink(kPageWineryBrowser, QString());
    MainSetPageWebLink(kPageSearchResults, QString());
    WaitCursorReset();
}

void MainCellarAccessOperations(TMainOperationTable &table)
{
    // The key is plain text, so the compiler will not notice if the function is renamed and the
    // key is not. The event is ignored because the command needs nothing from it.
    table[QStringLiteral("DoMainButtonSearchClearClick")] = [](TMainEvent &) { DoMainButtonSearchClearClick(); };
}
