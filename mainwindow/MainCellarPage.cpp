/*
 * Fills the Cellar page from a grid row and remembers which row and tag are shown. The grid row is
 * mapped to a record row, the record is read into MainCellarPageRecord for the page, and a second
 * copy with the variety's notes appended is kept as lastDisplayed. MainCellarDisplayWineFromRow
 * runs the full path: it sets the current row, reads, displays, empties the winery memos and then
 * tells the background display that the wine changed. A row is not read while another display
 * holds the guard on MainPageDisplayCounter.
 */
#include "mainwindow/MainCellarPage.h"

#include "foundation/Country.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/TMainForm.h"
#include "reference/RefVarietalNotes.h"
#include "store/IOCellarRecords.h"
#include "ui_MainForm.h"

#include "mainwindow/MainWindowState.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarDisplay.h"
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace
{

// Outlives the single display, so the getters further down can answer between two rows. A
// currentRow of 0 means that no row was shown yet, and MainCellarRowRecord gives record row 0 for
// it.
struct TCellarPageState {
    TCellar lastDisplayed = BlankCellarRecord();
    int currentRow = 0;
    QString currentTag;
    bool rowDisplay = false;
};

TCellarPageState &CellarPageState()
{
    static platform::TModuleState<TCellarPageState> state("MainCellarPage");
    return state.get();
}

// A missing grid or a row past the last one counts as empty. A negative row is not caught here, so
// it must be ruled out first, as MainCellarRowRecord does.
bool rowIsEmpty(const TGrid *grid, int row)
{
    if (grid == nullptr || row >= grid->RowCount()) return true;
    for (int column = 0; column < grid->ColumnCount(); ++column)
        if (!grid->Cell(column, row).isEmpty()) return false;
    return true;
}

// Shows the record of the current row when no other page display runs; its record row, else 0.
int showGridRow()
{
    // The row comes from currentRow, so the caller sets that first. The guard is released on
    // return, before the caller displays the record.
    TMainBusyGuard guard(MainPageDisplayCounter());
    if (!guard.entered()) return 0;
    const int recordRow = MainCellarRowRecord(CellarPageState().currentRow);
    if (recordRow != 0) {
        TMainState &m = MainState();
        TCellar record = BlankCellarRecord();
        IOCellarReadRecord(QString(), record, recordRow);
        m.MainCellarPageRecord = record;
        m.MainCellarShownRecord = record;
    }
    return recordRow;
}

// Emptied whenever another wine is shown: until the background display fills them again they would show
// the wine before, and a save would take its winery details for this one.
void clearWineryMemos()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    // Marks the change as a page fill for code that tests the same counter. The memos are emptied
    // even when the guard was already taken.
    TMainBusyGuard filling(MainPageDisplayCounter());
    for (QPlainTextEdit *memo : {c->CellarWineryDetailsMemo, c->CellarWinemakerNotesMemo}) {
        memo->clear();
        memo->document()->setModified(false);
    }
}

// The buttons take the bits in list order, lowest first: bits 5 (1 + 4) checks the first and third
// button and unchecks the rest.
void checkColourButtons(std::initializer_list<QToolButton *> buttons, quint8 bits)
{
    quint8 bit = 1;
    for (QToolButton *button : buttons) {
        const bool exclusive = button->autoExclusive();
        // Qt refuses to uncheck the checked button of an auto-exclusive group, and checking one
        // unchecks its siblings. Exclusivity is therefore lifted for the change and put back as it
        // was found.
        button->setAutoExclusive(false);
        button->setChecked((bits & bit) != 0);
        button->setAutoExclusive(exclusive);
        bit = quint8(bit << 1);
    }
}

void setTabCaption(QWidget *tab, const QString &caption)
{
    if (UtilAppTerminating() || tab == nullptr) return;
    // A page's direct parent is the stack inside the tab widget, so the search climbs until it
    // meets a QTabWidget. The first one found ends it, even if the widget is not one of its pages.
    for (QWidget *at = tab->parentWidget(); at != nullptr; at = at->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(at)) {
            const int index = tabs->indexOf(tab);
            if (index >= 0) tabs->setTabText(index, caption);
            return;
        }
    }
}

// The tag of a row display: an empty tag keeps the tag box's text, a tag goes into the box and the record.
QString showTag(const QString &tag)
{
    Ui::TMainForm *c = controls();
    if (tag.isEmpty()) {
        if (c == nullptr) return tag;
        // An empty box falls back on its first entry, so a row shown without a tag still gets one
        // when the list has any.
        if (c->sCellarTag->currentText().isEmpty() && c->sCellarTag->count() > 0) c->sCellarTag->setCurrentIndex(0);
        return c->sCellarTag->currentText();
    }
    MainState().MainCellarPageRecord.CellarData.sTag = tag;
    if (c != nullptr) c->sCellarTag->setEditText(tag);
    MainSetUserFieldCaptions();
    return tag;
}

void showCellarDefaultNotesPage()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    bool ok = false;
    // The setting is text: an unreadable value or 0 opens page 1, and a number at or past the page
    // count leaves the current page open.
    int page = IniProgram().DefaultCellarPage.toInt(&ok);
    if (!ok || page == 0) page = 1;
    if (page < c->CellarNotesPages->count()) c->CellarNotesPages->setCurrentIndex(page);
}

} // namespace

int MainCellarRowRecord(int row)
{
    // The limits are tested before the grid and the row map are asked, so neither sees a row
    // outside 1 to kDisplayMaxRows.
    if (row <= 0 || row > kDisplayMaxRows) return 0;
    if (rowIsEmpty(GridCellarGrid(), row)) return 0;
    return IOCellarRowRecord(row);
}

void MainCellarShowRecord(int recordRow)
{
    TMainState &m = MainState();
    TCellar record = BlankCellarRecord();
    IOCellarReadRecord(QString(), record, recordRow);
    m.MainCellarPageRecord = record;
    // Both records start equal: the page record is the one the page works on, this one the copy of
    // what was shown.
    m.MainCellarShownRecord = record;
    MainDisplayCellarPageRecord();
}

void MainCellarShowFirstRow()
{
    TMainState &m = MainState();
    CellarPageState().currentRow = 1;
    m.MainCurrentRecordRow = IOCellarRowRecord(1);
    MainCellarShowRecord(m.MainCurrentRecordRow);
    m.MainCellarPageState = 1;
    BgndCellarWineChanged();
}

void MainCellarDisplayWineFromRow(int row, const QString &tag)
{
    TCellarPageState &s = CellarPageState();
    TMainState &m = MainState();
    // Stays set until the end of the function, so MainCellarRowDisplayRunning is true for
    // everything called in between.
    s.rowDisplay = true;
    s.currentRow = row;
    if (row > 0) {
        LogTrace(QStringLiteral("  > MainCellarDisplayWineFromRow ") + QString::number(row) + QStringLiteral(" : ") +
                 tag);
        // Becomes 0 when the row has no record or another display is running; the page is then
        // left as it is.
        m.MainCurrentRecordRow = showGridRow();
        if (m.MainCurrentRecordRow > 0) {
            TCellar displayed = BlankCellarRecord();
            IOCellarReadRecord(QString(), displayed, m.MainCurrentRecordRow);
            // The varietal and food block is shown with the winemaker notes, never stored with them.
            const QString storedNotes = displayed.CellarData.sUserWinemakerNotes;
            // Only this second copy gets the appended block. The page record keeps the stored
            // notes, otherwise a save would write the block into the cellar.
            MainPrepareRecordNotes(displayed);
            m.MainCellarPageRecord.CellarData.sUserWinemakerNotes = storedNotes;
            s.currentTag = showTag(tag);
            MainDisplayCellarPageRecord();
            MainShowCellarMaturity(displayed);
            displayed.CellarData.sCountry = InitCountryCodeCheck(displayed.CellarData.sCountry);
            s.lastDisplayed = displayed;
            // Must come before BgndCellarWineChanged, or details filled in for the new wine could
            // be wiped again.
            clearWineryMemos();
            m.MainCellarPageRecord.CellarData.sUserWinemakerNotes = storedNotes;
            BgndCellarWineChanged();
            MainRequestDisplayNow();
            // State 3 goes back to 0 and any other state becomes 1. A page in state 2, which makes
            // saveCellar run the cellar action first, thus leaves that state.
            m.MainCellarPageState = m.MainCellarPageState == 3 ? 0 : 1;
            MainUpdateMenus();
            showCellarDefaultNotesPage();
        }
        // Taken after the display, so it includes the tag that showTag wrote into the page record.
        m.MainCellarShownRecord = m.MainCellarPageRecord;
        LogTrace(QStringLiteral("  < MainCellarDisplayWineFromRow ") + IOCellarWineName(m.MainCellarPageRecord));
    }
    s.rowDisplay = false;
    // Runs after the flag is cleared, because the menu refresh waits for the end of the row
    // display.
    DoMainUpdateMenus();
}

bool MainCellarRowDisplayRunning()
{
    return CellarPageState().rowDisplay;
}

int MainCurrentCellarRow()
{
    return CellarPageState().currentRow;
}

QString MainCurrentCellarTag()
{
    return CellarPageState().currentTag;
}

void MainPrepareRecordNotes(TCellar &record)
{
    // The limit comes before the append, so the variety's notes are not counted against it.
    IOCellarLimitNotesSize(QString(), record);
    record.CellarData.sUserWinemakerNotes = RefAppendVarietalNotes(record.CellarData.sUserWinemakerNotes, record);
}

void MainShowCellarLog(const QString &text)
{
    TMainBusyGuard guard(MainPageDisplayCounter());
    if (Ui::TMainForm *c = controls()) c->MemoCellarLog->setPlainText(text);
}

void MainCellarSetColourButtons(quint8 bits)
{
    if (Ui::TMainForm *c = controls())
        checkColourButtons({c->ButtonCellarRed, c->ButtonCellarWhite, c->ButtonCellarSparkling, c->ButtonCellarOther,
                            c->ButtonCellarBlush},
                           bits);
}

void MainAddWineSetColourButtons(quint8 bits)
{
    if (Ui::TMainForm *c = controls())
        checkColourButtons({c->ButtonAddWineRed, c->ButtonAddWineWhite, c->ButtonAddWineSparkling,
                            c->ButtonAddWineOther, c->ButtonAddWineBlush},
                           bits);
}

void MainSetCellarWebsiteTabCaption(const QString &caption)
{
    if (Ui::TMainForm *c = controls()) setTabCaption(c->TabsheetCellarWineryBrowser, caption);
}

void MainSetAddWineWebsiteTabCaption(const QString &caption)
{
    if (Ui::TMainForm *c = controls()) setTabCaption(c->TabsheetAddwineWineryBrowser, caption);
}

// The reference points into the module state, so its content changes with the next row display;
// copy it to keep a wine.
const TCellar &MainLastDisplayedRecord()
{
    return CellarPageState().lastDisplayed;
}
