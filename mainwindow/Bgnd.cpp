/*
 * Fills the Cellar and Add-Wine grids and the winery texts of the shown wine when the main timer
 * or a page asks for it. BgndDisplayTask serves both pages: it holds back during startup, takes a
 * re-entry guard and hands over to the Cellar step or the reference step, which build a filter
 * from the page's fields and let the store fill the grid. The two search tasks start from the
 * search boxes and go through Search instead. The page displays share one module state, whose
 * flags say whether the winery texts are still due and which one-time layout work is left.
 * BgndInstall has to run before the Add-Wine grid display can call these steps.
 */
#include "mainwindow/Bgnd.h"

#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "foundation/widgets/ObjHelpers.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainAddWinePick.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainGrid.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TAddWineGridDisplay.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "mainwindow/TMultiSelect.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefVarietalNotes.h"
#include "reference/RefWinery.h"
#include "reference/TRefDataClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarUpdate.h"
#include "store/IOCellarWinery.h"
#include "store/Search.h"
#include "store/TListCellar.h"
#include "ui_MainForm.h"

#include <QFile>

namespace
{

// A delayed call is counted down first in the tick that schedules it and runs when its count reaches 1:
// this count runs it two ticks after the display.
constexpr int kTaggedWineDelayTicks = 4;
// Used for two countdowns: the Cellar column autosize and the single relayout after the first page
// display.
constexpr int kAutosizeTicks = 3;
// Handed over as the row limit when BgndDisplayTask shows the Add-Wine page; the Cellar step
// passes 0 in the same place.
constexpr int kRefDisplayLimit = 300;
constexpr int kAddWineColumns = 9;

struct TBgndState {
    // True once the winery texts belong to the wine on the page. BgndCellarWineChanged clears it,
    // and so does a display step that finds the page state other than 1.
    bool wineryShown = false;
    bool wineryDisplayRunning = false;
    // Keeps BgndShowStatusText from entering itself.
    bool statusGuard = false;
    // One-shot: the first BgndDisplayTask that gets past its startup test starts the relayout
    // countdown and clears this.
    bool relayoutPending = true;
    bool cellarAutosize = true; // the next Cellar display may start the column autosize
    // Counter behind the guard in BgndDisplayTask, so a display asked for from inside a running
    // one shows nothing and returns 0.
    int menuAndDisplayCounter = 0;
    // BgndInstall hands out the address of this member, so the state must outlive the
    // installation.
    TAddWineDisplaySteps steps;
};

TBgndState &BgndState()
{
    static platform::TModuleState<TBgndState> state("Bgnd");
    return state.get();
}

// Tells whether a text could be a scanned number: "9300.5" and "93,12" pass, "93a" does not. Empty
// text is refused, as the loop alone would accept it.
bool onlyBarcodeCharacters(const QString &text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(',')) return false;
    return true;
}

// Semicolons and commas both separate tags, so "A1;A2,A3" yields three. The replacement works on a
// copy and leaves the record's own text as it was.
QStringList tagsOf(const TCellar &record)
{
    QStringList tags;
    StrListFromCSV(QString(record.CellarData.sTagCSV).replace(QLatin1Char(';'), QLatin1Char(',')), tags);
    return tags;
}

// An enabled alternate cellar without a name counts as usable; only a named one has to exist on
// disk.
bool alternateCellarUsable()
{
    const QString name = IniProgram().AlternateCellar;
    return IniProgram().AlternateCellarEnabled == QLatin1String("Y") && (name.isEmpty() || QFile::exists(name));
}

bool stopRequested()
{
    return MainTimerState().MainStopSearchRequest;
}

// A barcode is a whole number of any length; leading zeros and surrounding blanks do not count.
QString barcodeNumber(const QString &text)
{
    // The loop stops before the last character, so "000" becomes "0" and not an empty text, while
    // " 0093 " becomes "93". For blank input the size less one is negative, the loop does not run
    // and the result is empty.
    QString digits = platform::Trim(text);
    int zeros = 0;
    while (zeros < digits.size() - 1 && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return digits.mid(zeros);
}

// Compares as text, so a barcode too long for an integer type still works: "0093" equals " 93".
// Only the first argument is checked for digits, because an equal second one then consists of
// digits too. A blank first argument matches nothing, not even another blank.
bool sameBarcode(const QString &a, const QString &b)
{
    const QString x = barcodeNumber(a);
    if (x.isEmpty()) return false;
    for (const QChar ch : x)
        if (!ch.isDigit()) return false;
    return x == barcodeNumber(b);
}

// The one reference wine shown was found by the barcode typed on an otherwise empty Add-Wine page.
bool foundByBarcode(const TCellar &found, const QString &barcode)
{
    if (barcode.isEmpty()) return false;
    TField *winery = MainAddWineIdentityField(TIdentityField::Winery);
    if (winery != nullptr && !winery->Text().isEmpty()) return false;
    const TWineStrings &page = MainState().MainAddWinePageRecord.WineData.Text;
    const TWineStrings &shown = found.WineData.Text;
    // When the page already holds the names of the found wine, there is nothing left to take over.
    if (page.sWinery == shown.sWinery && page.sLabel == shown.sLabel && page.sVariety == shown.sVariety) return false;
    // The barcode field of a wine may list several numbers separated by commas; one equal number
    // is enough.
    for (const QString &item : found.CellarData.sBarcode.split(QLatin1Char(',')))
        if (sameBarcode(barcode, item)) return true;
    return false;
}

// Takes the reference wine of the barcode onto the Add-Wine page, as if its grid row had been picked.
void takeReferenceWineByBarcode(const QString &alternate, const QString &barcode)
{
    MainAddWineShowFirstRow();
    // Looked up before the page is touched: an unknown barcode leaves the page's wine as it is.
    const int index = RefIndexOfBarcode(barcode);
    if (index <= 0) return;
    TCellar &page = MainState().MainAddWinePageRecord;
    ID2Record(page, index, 0);
    IOCellarBarcodeFromCellar(QString(), page);
    // Reads as: the controls when there is a form, else null. Without a form the record is still
    // filled and just the edit is skipped.
    if (Ui::TMainForm *c = MainForm() != nullptr ? &MainForm()->Controls() : nullptr)
        c->sAddwineBarcode->setText(page.CellarData.sBarcode);
    // A look-up that finds nothing would blank the wine just loaded; the page keeps it then.
    TCellar looked = page;
    const int lookedUp = IOCellarRefFindForRecord(alternate, looked, barcode);
    if (lookedUp > 0) page = looked;
    // The steps above may have put another barcode into the record; the page ends with the one
    // that was typed.
    page.CellarData.sBarcode = barcode;
    MainDisplayAddWinePageRecord();
    MainCancelTimerDisplay();
}

} // namespace

QString MainCellarSearchText()
{
    return MainForm() != nullptr ? MainForm()->Controls().sFieldCellarSearch->text() : QString();
}

QString MainAddWineSearchText()
{
    return MainForm() != nullptr ? MainForm()->Controls().sFieldAddWineSearch->text() : QString();
}

// Both comparisons are case-sensitive. With the text "A1" and the tags "A1" and "A12", partial
// matching counts two and leaves the tag empty, while exact matching counts one and gives "A1". In
// partial mode an empty text matches every tag.
int BgndCountMatchingTags(const QString &text, const TCellar &record, QString &tag)
{
    const bool partial = IniProgram().SelectPartiallyEnteredTags == QLatin1String("Y");
    int count = 0;
    QString match;
    for (const QString &item : tagsOf(record)) {
        if (partial ? item.contains(text) : item == text) {
            ++count;
            match = item;
        }
    }
    tag = count == 1 ? match : QString();
    return count;
}

// Runs some ticks after the display that scheduled it, so it reads the page's wine and the first
// row afresh instead of relying on what was found then. If the typed tag no longer fits exactly
// one bottle, nothing is shown.
void BgndShowSingleTaggedWine()
{
    TWineFilter filter;
    MainCopyCellarPageWine(filter);
    TCellar record = BlankCellarRecord();
    if (!IOCellarReadRecord(QString(), record, IOCellarRowRecord(1))) return;
    QString tag;
    if (BgndCountMatchingTags(filter.CellarData.sTag, record, tag) == 1) MainCellarDisplayWineFromRow(1, tag);
}

namespace
{

// The country of the Cellar page's wine: a code at the start of its region, else its own.
QString wineCountry(const TCellar &record)
{
    // Three characters are cut and trimmed again so that two-letter codes fit as well: "nz Otago"
    // gives "nz", which matches a listed "NZ" and is returned in the list's spelling. A two-letter
    // code must be followed by a blank to be recognised.
    const QString start = platform::Trim(platform::Trim(record.WineData.Text.sRegion).left(3));
    const QStringList &codes = CountryState().InitCountryCodes;
    for (const QString &code : codes)
        if (!start.isEmpty() && code.compare(start, Qt::CaseInsensitive) == 0) return code;
    return record.CellarData.sCountry;
}

// Tries three sources and stops at the first with text: the open cellar's own winery details, the
// reference data, then the reference data again with a leading year taken off the winery name.
QString wineryDetailsOf(const TCellar &record)
{
    QString details = IOCellarGetWineryDetails(QString(), record);
    if (!details.isEmpty()) return details;
    if (MainForm() != nullptr) {
        // The reference look-up works on the loaded country, so the country chosen on the page is
        // loaded first if it is a known code and not the loaded one.
        const QString code = InitCountryCodeOf(MainForm()->Controls().sFieldcellarCountry->currentText());
        if (code != RefData().sCountryLoaded() && CountryState().InitCountryCodes.contains(code)) RefInitData(code);
    }
    details = RefWineryDetailsText(record, 1);
    if (details.isEmpty()) {
        // The year is stripped from a copy; the page's record keeps the winery name as entered.
        TCellar stripped = record;
        IOCellarStripLeadingYear(stripped.WineData.Text.sWinery);
        details = RefWineryDetailsText(stripped, 1);
    }
    return details;
}

QString winemakerNotesOf(TCellar &record)
{
    QString notes = MainRecordFieldText(record, 210_fn, 0);
    // Varietal notes are taken out before the emptiness test, so a text made up of nothing else
    // counts as empty and the stored notes are loaded. They are appended again at the end,
    // whichever source was used.
    RefRemoveVarietalNotes(notes, record.WineData.Text.sVariety, record.WineData.Wine.bRedOrWhite);
    if (platform::Trim(notes).isEmpty()) {
        TWineFilter query;
        MainCopyWineIdentity(record, query);
        notes = LoadWinemakerNotes(QString(), query);
    }
    return RefAppendVarietalNotes(notes, record);
}

void displayCellarWinery()
{
    TBgndState &s = BgndState();
    s.wineryDisplayRunning = true;
    int &busy = MainPageDisplayCounter();
    // Entered twice here and left twice below. A return added in between would leave the counter
    // raised.
    MainBusyEnter(busy);
    MainBusyEnter(busy);
    TCellar &record = MainState().MainCellarPageRecord;
    record.CellarData.sCountry = wineCountry(record);
    // A wine from another country may need other reference data loaded, which is why the wait
    // cursor is shown just for that case.
    const bool otherCountry = record.CellarData.sCountry != IniReference().Country;
    if (otherCountry) WaitCursorBegin();
    const QString details = wineryDetailsOf(record);
    const QString notes = winemakerNotesOf(record);
    // The look-up works on a copy, from which only the consensus number is carried over to the
    // page's record, and only when it is not zero.
    TCellar match = record;
    const bool consensus =
        RefConsensusIndexOfVRLIDorBarcode(match) > 0 && Int3ByteValue(match.WineData.Wine.iConsensusID) != 0;
    if (consensus) record.WineData.Wine.iConsensusID = match.WineData.Wine.iConsensusID;
    if (MainForm() != nullptr) {
        Ui::TMainForm &c = MainForm()->Controls();
        MemoSetTextWithLinks(details, c.CellarWineryDetailsMemo);
        if (!notes.isEmpty()) MemoSetTextWithLinks(notes, c.CellarWinemakerNotesMemo);
        c.ButtonCellarConsensus->setEnabled(Int3ByteValue(record.WineData.Wine.iConsensusID) != 0);
    }
    MainSetPageWebLink(kPageCellar, MainFirstLinkInText(details));
    MainSetPageEmail(kPageCellar, MainFirstEmailInText(details));
    MainUpdateMenus();
    if (otherCountry) WaitCursorEnd();
    s.wineryShown = true;
    s.wineryDisplayRunning = false;
    DoMainUpdateMenus();
    MainBusyLeave(busy);
    MainBusyLeave(busy);
    // "N1" asks for a single autosize: the countdown starts and the setting becomes "N" at once,
    // so the next wine does not start it again.
    QString &autosize = IniProgram().AutosizeCellarColumns;
    if (autosize == QLatin1String("N1") && MainCurrentPageIndex() == kPageCellar) {
        MainTimerState().TimerCellarAutosizeCountdown = kAutosizeTicks;
        autosize = QStringLiteral("N");
    }
    WaitCursorReset();
}

} // namespace

QString BgndCellarHeadings()
{
    if (IniCellar().Columns.isEmpty()) return InitFieldLists().DefaultCellarColumns;
    return StrListToCSV(IniCellar().Columns);
}

void BgndDisplayCellarWineryNow()
{
    displayCellarWinery();
}

bool BgndWineryDisplayRunning()
{
    return BgndState().wineryDisplayRunning;
}

// Page state 0 means the grid has to be filled, state 1 that the winery texts of a wine are
// wanted. The state is read again after the grid is filled, so a change made meanwhile takes
// effect in this same step.
int BgndCellarDisplayStep()
{
    // The page's filter slot is updated for others to read, while the display works from its own
    // copy and cannot be disturbed by a later write to the slot.
    TWineFilter &pageFilter = IOCellarFilterSlots().PageFilters[kPageCellar];
    MainCopyCellarPageWine(pageFilter);
    const TWineFilter filter = pageFilter;
    int n = 0;
    TMainState &m = MainState();
    if (m.MainCellarPageState == 0) {
        WaitCursorBegin();
        MainMultiSelect().Clear();
        n = IOCellarDisplayWines(QString(), filter, GridCellarGrid(), 0, BgndCellarHeadings(), kDisplayCellar);
        const TWineStrings &names = filter.Text;
        const bool unnamed =
            names.sWinery.isEmpty() && names.sLabel.isEmpty() && names.sVariety.isEmpty() && names.sRegion.isEmpty();
        const QString &tag = filter.CellarData.sTag;
        // A scan on an otherwise empty page that finds one wine opens that wine. As soon as a
        // winery, label, variety or region is typed as well, the single row just stays in the
        // grid.
        if (n == 1 && unnamed && (!filter.CellarData.sBarcode.isEmpty() || !tag.isEmpty())) {
            // The user found one wine by its barcode or one of its tags.
            if (!tag.isEmpty())
                MainRunAfterDelay(kTaggedWineDelayTicks, BgndShowSingleTaggedWine);
            else
                MainCellarShowFirstRow();
        }
        WaitCursorEnd();
    }
    if (m.MainCellarPageState == 1 && !BgndState().wineryShown) BgndDisplayCellarWineryNow();
    if (m.MainCellarPageState != 1) BgndState().wineryShown = false;
    QString &autosize = IniProgram().AutosizeCellarColumns;
    // "-" asks for the columns to be sized right now, once; the setting then becomes "N".
    if (autosize == QLatin1String("-")) {
        GridAutosizeColumns(GridCellarGrid());
        autosize = QStringLiteral("N");
    }
    // Taken once, until BgndAllowCellarAutosize sets the flag again. "Y" and "Y1" keep their
    // value, whereas "N1" is used up and becomes "N".
    if (BgndState().cellarAutosize) {
        if (autosize == QLatin1String("Y") || autosize == QLatin1String("Y1") || autosize == QLatin1String("N1"))
            MainTimerState().TimerCellarAutosizeCountdown = kAutosizeTicks;
        BgndState().cellarAutosize = false;
        if (autosize == QLatin1String("N1")) autosize = QStringLiteral("N");
    }
    GridSetColWidths(GridCellarGrid());
    return n;
}

int BgndDisplayTask(int page)
{
    TBgndState &s = BgndState();
    if (page < 0) page = MainCurrentPageIndex();
    // DoMainFormCreate sets the countdown to 4, so displays are held back until it has dropped to
    // 2. Returning here marks nothing as displayed and keeps the relayout pending, so a later call
    // does the full work.
    if (MainState().MainStartupCountdown > 2 || IniProgram().CreateSampleCellar != QLatin1String("N") ||
        ListCellarImportRunning())
        return 0;
    int n = 0;
    {
        // The inner block ends the guard before the relayout is considered.
        TMainBusyGuard busy(s.menuAndDisplayCounter);
        if (busy.entered()) {
            MainSetPageDisplayedOnce(page, true);
            if (page == kPageCellar) n = BgndCellarDisplayStep();
            if (page == kPageAddWine) n = BgndDisplayRefWines(kRefDisplayLimit);
        }
    }
    if (s.relayoutPending) {
        s.relayoutPending = false;
        MainTimerState().TimerRelayoutCountdown = kAutosizeTicks;
    }
    return n;
}

int BgndDisplayRefWines(int limit)
{
    // Without installed reference data or with no wines in it, the grid and the page's filter stay
    // untouched.
    if (!RefCheckInstallation() || RefDb()._iWines <= 0) return 0;
    WaitCursorBegin();
    // Empty both when the alternate cellar is off and when it is on without a name, so the enabled
    // setting is tested again further down.
    const QString alternate =
        IniProgram().AlternateCellarEnabled == QLatin1String("Y") ? IniProgram().AlternateCellar : QString();
    TWineFilter filter;
    MainBuildAddWineRecord(filter);
    const QString barcode = MainState().MainAddWinePageRecord.CellarData.sBarcode;
    const int page = MainCurrentPageIndex();
    // The slot keeps the full filter, stock and places included; only the copy made next is
    // loosened. The index is checked because it may lie outside the slots.
    if (page >= 0 && page < kFilterPages) IOCellarFilterSlots().PageFilters[size_t(page)] = filter;
    // Stock, places and the user's own fields do not restrict a reference search.
    TWineFilter query = filter;
    TCellarData &c = query.CellarData;
    c.nwQty = 0;
    c.sLocation.clear();
    c.sBottleSize.clear();
    for (QString *field : {&c.sUserField3, &c.sUserField4, &c.sUserField5, &c.sUserField6, &c.sUserField7,
                           &c.sUserField8, &c.sUserField9, &c.sUserField10})
        field->clear();
    TGrid *grid = GridAddWineGrid();
    GridColumnCount(grid, kAddWineColumns);
    const QString headings = InitFieldLists().DefaultAddWineColumns;
    int n = 0;
    TCellar found;
    TWineFilter probe = query;
    // Finding a first match decides which source fills the grid. The finder gets its own copy of
    // the query, and the wine it finds is kept for the barcode test when exactly one is shown.
    if (IOCellarFindNextMatch(QString(), found, nullptr, probe, 0, kFindToEnd, 0, kFindReference) > 0) {
        n = IOCellarDisplayWines(QString(), query, grid, limit, headings, kDisplayReference);
        if (n == 1 && foundByBarcode(found, barcode)) takeReferenceWineByBarcode(alternate, barcode);
    } else if (IniProgram().AlternateCellarEnabled == QLatin1String("Y") &&
               (alternate.isEmpty() || alternate.compare(IOCellarFileName(), Qt::CaseInsensitive) == 0)) {
        // The store's finder and display open the cellar they are given in place of the open one, so only
        // an alternate cellar that is the open cellar is shown here.
        TWineFilter cellarProbe = filter;
        // The cellar is probed with the full filter, so stock, places and user fields do count
        // here.
        if (IOCellarFindNextMatch(alternate, found, nullptr, cellarProbe, 0, kFindToEnd, 0, kFindCellar) > 0) {
            TWineFilter fresh;
            MainBuildAddWineRecord(fresh);
            n = IOCellarDisplayWines(alternate, fresh, grid, limit, headings, kDisplayCellar);
        }
    }
    // Set again after the fill, so the grid has its fixed number of columns whatever the display
    // did to it.
    GridColumnCount(grid, kAddWineColumns);
    GridSetColWidths(grid);
    WaitCursorEnd();
    return n;
}

void BgndDisplayCellarSearchTask()
{
    // Both forms are kept: the trimmed text is searched for and matched partially, the untrimmed
    // one is compared with whole tags.
    const QString typed = MainCellarSearchText();
    const QString text = platform::Trim(typed);
    if (text.isEmpty()) return;
    TGrid *grid = GridCellarGrid();
    QString barcode;
    const int n = Search(kSearchCellar, grid, text, QString(), false, barcode, false);
    MainMultiSelect().Clear();
    if (grid != nullptr && grid->RowCount() >= 2)
        MainUpdateStatus(n == 0 ? QStringLiteral("No matching wines")
                                : QString::number(n) + QStringLiteral(" matching wines"));
    if (n == 1 && onlyBarcodeCharacters(text)) {
        TCellar record = BlankCellarRecord();
        IOCellarReadRecord(QString(), record, IOCellarRowRecord(1));
        QString tag;
        int count = 0;
        // A tag equal to the typed text wins over partial matching, so it is picked even if other
        // tags contain it.
        const bool exact = tagsOf(record).contains(typed);
        if (exact) {
            tag = typed;
            count = 1;
        } else if (grid != nullptr && grid->RowCount() == 2 && text.size() >= 4) {
            // Partial matching needs a single wine row below the headings and at least four
            // characters.
            count = BgndCountMatchingTags(text, record, tag);
        }
        // Two or more partly matching tags leave the choice to the user. No matching tag still
        // shows the wine, with an empty tag, if partial entry is switched on.
        if (count <= 1 && (exact || IniProgram().SelectPartiallyEnteredTags == QLatin1String("Y"))) {
            TMainState &m = MainState();
            // Lowered while the wine is put on the page, then set back to its former value and not
            // simply to true, since the window may not have been ready before.
            const bool ready = m.MainUIReady;
            m.MainUIReady = false;
            MainCellarDisplayWineFromRow(1, tag);
            MainCancelTimerDisplay();
            m.MainUIReady = ready;
        }
    }
    GridSaveAllColWidths(grid);
    WaitCursorReset();
}

void BgndCellarDisplayAddwineSearchTask()
{
    TGrid *grid = GridAddWineGrid();
    const QString text = MainAddWineSearchText();
    QString barcode;
    IOCellarSetDisplayColumns(grid, InitFieldLists().DefaultAddWineColumns);
    int n = Search(kSearchReference, grid, text, IniReference().Country, false, barcode, false);
    // On a stop request the rest is left out; no count of an unfinished search reaches the status
    // line.
    if (stopRequested()) return;
    if (alternateCellarUsable()) {
        // The alternate cellar's hits are counted on top of the reference hits, so the status
        // shows the sum of both.
        n += Search(kSearchCellar, grid, text, IniProgram().AlternateCellar, true, barcode, false);
        IOCellarShowDisplayStatus(grid, true, n);
    }
    GridSaveAllColWidths(grid);
    // One row is the headings: a grid of 13 rows holds 12 wines.
    const int rows = grid != nullptr ? grid->RowCount() - 1 : 0;
    if (rows > 0) {
        // A search that reached its limit may have left out further wines, so the number is given
        // as a minimum.
        const QString least = rows >= kSearchReferenceLimit ? QStringLiteral("At Least ") : QString();
        MainUpdateStatus(least + QString::number(rows) + QStringLiteral(" matching wines"));
    }
}

// Marks the texts as due and leaves the loading to the next Cellar display step, so quick changes
// of wine do not each wait for it.
void BgndCellarWineChanged()
{
    BgndState().wineryShown = false;
    MainRequestDisplayIfIdle();
}

void BgndAllowCellarAutosize()
{
    BgndState().cellarAutosize = true;
}

bool BgndWineryShown()
{
    return BgndState().wineryShown;
}

void BgndShowStatusText()
{
    TBgndState &s = BgndState();
    if (s.statusGuard || MainForm() == nullptr) return;
    s.statusGuard = true;
    ConfirmObject().sThisStatusText = MainState().PendingStatusText;
    s.statusGuard = false;
}

void BgndInstall()
{
    TBgndState &s = BgndState();
    s.steps.SearchDisplay = BgndCellarDisplayAddwineSearchTask;
    // -1 makes the task look up the current page when it runs, not when it is installed.
    s.steps.FilterDisplay = [] { BgndDisplayTask(-1); };
    TAddWineDisplayStepsSeam::Install(&s.steps);
}

void BgndRemove()
{
    if (TAddWineDisplayStepsSeam::IsInstalled()) TAddWineDisplayStepsSeam::Install(nullptr);
}
