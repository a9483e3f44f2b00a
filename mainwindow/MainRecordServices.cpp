/*
 * Turns the wine records held by the main window's pages into search filters, writes edited
 * records back to the open cellar, and runs the cellar-wide jobs such as sorting, purging empty
 * stock, the automatic backup and exit. The filter builders work in layers: the identity step
 * blanks the target, the details step adds to it, and an active food-match filter may then replace
 * the outcome. Pages, filter slots and sort state are shared through MainState,
 * IOCellarFilterSlots and RecordServicesState, so a call here can change what a later one sees.
 * Jobs that move or remove rows clear the undo list and the Cellar page around the work.
 */
#include "mainwindow/MainRecordServices.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/FileSafe.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainWindowState.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/MainWindowServices.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefRegion.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarSort.h"
#include "store/IOCellarUpdate.h"
#include "store/IOCellarWinery.h"
#include "store/SortBy.h"
#include "store/Undo.h"

#include <QFile>

#include <QDate>
#include <QRegularExpression>

namespace
{

struct TRecordServicesState {
    // The column whose last sort was ascending, or -1 when there is none, which is also the value
    // after a descending sort.
    int lastAscendingColumn = -1;
    // Set before the backup starts, so a backup that fails is not tried again while this state
    // lasts.
    bool autobackupDone = false;
};

TRecordServicesState &RecordServicesState()
{
    static platform::TModuleState<TRecordServicesState> state("MainRecordServices");
    return state.get();
}

// One of the three names is enough; a region or vintage alone does not name a wine.
bool named(const TWineStrings &text)
{
    return !text.sWinery.isEmpty() || !text.sLabel.isEmpty() || !text.sVariety.isEmpty();
}

// Location and bottle size count as user fields here, so clearing or copying the user fields takes
// them along.
void copyUserFields(const TCellarData &from, TCellarData &to)
{
    to.sLocation = from.sLocation;
    to.sBottleSize = from.sBottleSize;
    to.sUserField3 = from.sUserField3;
    to.sUserField4 = from.sUserField4;
    to.sUserField5 = from.sUserField5;
    to.sUserField6 = from.sUserField6;
    to.sUserField7 = from.sUserField7;
    to.sUserField8 = from.sUserField8;
    to.sUserField9 = from.sUserField9;
    to.sUserField10 = from.sUserField10;
}

// The vintage, merit, value and cellar data of a record, after its identity; a named wine is not filtered
// by merit or value.
void copyDetails(const TCellar &source, TWineFilter &target)
{
    // Replaces the whole vintage part, including the year that the identity step had set. It keeps
    // the merit even for a named wine, because only the copies in target.Wine are zeroed below.
    target.Vintage = source.WineData.Vintage;
    target.Wine.iVR = quint8(source.WineData.Vintage.iVR);
    target.Wine.rValue = source.WineData.Wine.rValue;
    const TCellarData &from = source.CellarData;
    TCellarData &to = target.CellarData;
    to.nwQty = from.nwQty;
    to.rPrice = from.rPrice;
    to.rActualCost = from.rActualCost;
    to.sBarcode = from.sBarcode;
    to.sSKU = from.sSKU;
    to.sTag = from.sTag;
    copyUserFields(from, to);
    to.sRackNameCSV = from.sRackNameCSV;
    to.sRackColCSV = from.sRackColCSV;
    to.sRackRowCSV = from.sRackRowCSV;
    // Tests the target's names, so the identity must have been copied into it before this function
    // is called.
    if (named(target.Text)) {
        target.Wine.iVR = 0;
        target.Wine.rValue = 0;
    }
}

// Scans to the end without stopping, so when several fields report the same column the highest
// field number wins; None comes back when no field is shown there.
TFieldNumber fieldOfColumn(int column)
{
    TFieldNumber found = TFieldNumber::None;
    for (int f = 0; f < kFieldNameCount; ++f)
        if (IOCellarDisplayColumn(TFieldNumber(f)) == column) found = TFieldNumber(f);
    return found;
}

// The text without every block from the start marker to the end marker (found without regard to case).
QString withoutBlock(QString text, const QString &start, const QString &end)
{
    // Each pass cuts one block with both its markers and searches again from the beginning: with
    // markers [s] and [e], "a[s]x[e]b[s]y[e]c" becomes "ab[s]y[e]c" and then "abc".
    for (;;) {
        const qsizetype from = text.indexOf(start, 0, Qt::CaseInsensitive);
        if (from < 0) return text;
        const qsizetype to = text.indexOf(end, from, Qt::CaseInsensitive);
        // A block that is never closed runs to the end of the text, so everything from its start
        // marker on is dropped.
        if (to < 0) return text.left(from);
        text.remove(from, to + end.size() - from);
    }
}

// Removes just the marker words and keeps the text between them, unlike withoutBlock.
QString withoutMarkers(QString text, std::initializer_list<const char *> markers)
{
    for (const char *marker : markers)
        text.remove(QLatin1String(marker), Qt::CaseInsensitive);
    return text;
}

// The estimate of a record's peak (and value) from the cellar's wines of its variety, region and vintage.
qint8 estimatedPeak(const TCellar &record, double &value)
{
    TWineFilter filter = BlankWineFilter();
    filter.Text.sVariety = record.WineData.Text.sVariety;
    const QString region = record.WineData.Text.sRegion;
    // A region containing "Unknown" would narrow the match to nothing useful, so it is left blank
    // in the filter.
    if (!region.contains(QLatin1String("Unknown"))) filter.Text.sRegion = region;
    filter.Vintage.iVintage = record.WineData.Vintage.iVintage;
    qint8 peak = kNoYear;
    int merit = 0;
    value = 0.0;
    IOCellarMatchWineInCellar(filter, peak, merit, value, false);
    // Second try without the region, made only when the first found no peak and the vintage is
    // known. Peak, merit and value are handed to the same call again, so the value may come from
    // this wider match.
    if (peak == kNoYear && filter.Vintage.iVintage != kNoYear) {
        filter.Text.sRegion.clear();
        IOCellarMatchWineInCellar(filter, peak, merit, value, false);
    }
    return peak;
}

} // namespace

// Blanks the target first, so whatever the caller had put in it is lost; add further criteria
// after this call. The region is left out of the identity, and the year goes into both the Wine
// and the Vintage part.
void MainCopyWineIdentity(const TCellar &source, TWineFilter &target)
{
    target = BlankWineFilter();
    target.Text = source.WineData.Text;
    target.Text.sRegion.clear();
    target.CellarData.sCountry = source.CellarData.sCountry;
    target.Wine.iVintage = source.WineData.Vintage.iVintage;
    target.Vintage.iVintage = source.WineData.Vintage.iVintage;
    target.Wine.bRedOrWhite = source.WineData.Wine.bRedOrWhite;
    // Bottle size belongs to the identity only when the caption of user field 13 reads "Bottle
    // Size", in upper or lower case.
    if (platform::UpperAscii(InitFieldCaptionOfIndex(13_fn)) == QLatin1String("BOTTLE SIZE"))
        target.CellarData.sBottleSize = source.CellarData.sBottleSize;
}

// The order matters: the identity step resets the target and clears its region, and copyDetails
// then looks at the names it left there.
void MainCopyWineDetails(const TCellar &source, TWineFilter &target)
{
    MainCopyWineIdentity(source, target);
    target.Text.sRegion = RefRegionDisplayName(source);
    copyDetails(source, target);
}

void MainCopyCellarPageWine(TWineFilter &target)
{
    MainCopyWineDetails(MainState().MainCellarPageRecord, target);
    const TWineFilter &food = MainFoodMatchFilter();
    // A food-match filter with a filter list replaces the page's wine completely; nothing of the
    // two is merged.
    if (food.FilterList.has_value()) target = food;
}

void MainCopyCellarPageIdentity(TWineFilter &target)
{
    MainCopyWineIdentity(MainState().MainCellarPageRecord, target);
}

void MainClearUserFields(TWineFilter &target)
{
    copyUserFields(BlankWineFilter().CellarData, target.CellarData);
}

// Unlike the plain identity, this one carries the user fields, and it also stores the result in
// slot 1 of both shared filter tables.
void MainBuildAddWineIdentity(TWineFilter &target)
{
    const TCellar &record = MainState().MainAddWinePageRecord;
    MainCopyWineIdentity(record, target);
    copyUserFields(record.CellarData, target.CellarData);
    TFilterSlots &tables = IOCellarFilterSlots();
    tables.SharedFilters1[1] = target;
    tables.SharedFilters2[1] = target;
}

void MainBuildAddWineRecord(TWineFilter &target)
{
    const TCellar &record = MainState().MainAddWinePageRecord;
    // Writes the bare identity into both slots first; the assignments below then overwrite them
    // with the full record.
    MainBuildAddWineIdentity(target);
    target.Text.sRegion = record.WineData.Text.sRegion;
    copyDetails(record, target);
    TFilterSlots &tables = IOCellarFilterSlots();
    // The first table receives the wine itself, while the second table and the caller receive the
    // food-match filter when one with a filter list is active. Storing before the replacement
    // keeps the two apart.
    tables.SharedFilters1[1] = target;
    if (tables.FoodMatchFilter.FilterList.has_value()) target = tables.FoodMatchFilter;
    tables.SharedFilters2[1] = target;
}

// Not a pure test: a page in state 1 or 2 whose record names no wine is put back to state 0 on the
// way out.
bool MainIsCellarWineShown()
{
    TMainState &m = MainState();
    if (m.MainCellarPageState != 1 && m.MainCellarPageState != 2) return false;
    if (named(m.MainCellarPageRecord.WineData.Text)) return true;
    m.MainCellarPageState = 0;
    return false;
}

TWineFilter &MainFoodMatchFilter()
{
    return IOCellarFilterSlots().FoodMatchFilter;
}

void MainClearFoodMatchFilter()
{
    MainFoodMatchFilter() = BlankWineFilter();
}

// Moves a bare year or a full date by the given number of years: "2015" with 2 gives "2017", and
// "05-Mar-2010" with 3 gives "05-Mar-2013". Text in another form, with an unknown month or with an
// impossible date comes back exactly as passed, untrimmed.
QString MainShiftYearText(const QString &text, int years)
{
    const QString t = platform::Trim(text);
    static const QRegularExpression yearOnly(QStringLiteral("^\\d{4}$"));
    if (yearOnly.match(t).hasMatch()) return QString::number(t.toInt() + years);
    // Dates: day, English month abbreviation and year, with blanks, "-" or "/" between them.
    static const QRegularExpression date(QStringLiteral("^(\\d{1,2})([ /-]+)([A-Za-z]{3})([ /-]+)(\\d{4})$"));
    const QRegularExpressionMatch m = date.match(t);
    if (!m.hasMatch()) return text;
    static const QStringList months{QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                    QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                    QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                    QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    // indexOf gives -1 for an unknown abbreviation, so month 0 means no match.
    const int month = int(months.indexOf(platform::UpperAscii(m.captured(3)))) + 1;
    if (month == 0) return text;
    const int year = m.captured(5).toInt() + years;
    int day = m.captured(1).toInt();
    // Checked against the original year, so "29 Feb 2013" is returned unchanged rather than
    // corrected, while "29 Feb 2012" moved by 1 passes and becomes "28 Feb 2013".
    if (!QDate(m.captured(5).toInt(), month, day).isValid()) return text;
    // 29 Feb moved into a common year is its last day of February.
    day = std::min(day, QDate(year, month, 1).daysInMonth());
    // The day is padded to the width it was typed in, so "05" keeps its zero and "5" gets none;
    // separators and the month's letter case are kept too.
    return QStringLiteral("%1%2%3%4%5")
        .arg(day, m.captured(1).size(), 10, QLatin1Char('0'))
        .arg(m.captured(2), m.captured(3), m.captured(4))
        .arg(year);
}

void MainShiftDatesWithVintage(TCellar &changed, const TCellar &previous)
{
    const qint8 newVintage = changed.WineData.Vintage.iVintage;
    const qint8 oldVintage = previous.WineData.Vintage.iVintage;
    // Without both years there is no distance to shift by.
    if (newVintage == kNoYear || oldVintage == kNoYear) return;
    const int d = IOCellarYearOfShortInt(newVintage) - IOCellarYearOfShortInt(oldVintage);
    if (d == 0) return;
    TCellarData &c = changed.CellarData;
    for (QString *text : {&c.sHoldTil, &c.sDrinkBy, &c.sTasteNext})
        *text = MainShiftYearText(*text, d);
    const qint8 peak = changed.WineData.Vintage.iBest;
    // The peak moves only if it was not edited along with the vintage: going from 2010 to 2012, an
    // untouched peak of 2018 becomes 2020, but one just changed to 2019 stays.
    if (peak == previous.WineData.Vintage.iBest && peak != kNoYear)
        changed.WineData.Vintage.iBest = IOCellarYearToShortInt(IOCellarYearOfShortInt(peak) + d);
}

// Repeated sorts of one column alternate. Starting from -1, column 4 gives an empty direction and
// is remembered; the next call gives "D" and resets the memory to -1; a third is ascending again.
// Choosing another column starts ascending.
QString MainNextSortDirection(int column, int &lastAscending)
{
    const QString direction = column == lastAscending ? QStringLiteral("D") : QString();
    lastAscending = direction.isEmpty() ? column : -1;
    return direction;
}

// Pads the flags to at least 101 characters, so indexes 0 to 100 exist, then turns every "Y" into
// "N". Other characters are kept.
void MainHideAllOptionalPrompts(QString &flags)
{
    while (flags.size() <= 100)
        flags += QLatin1Char('N');
    flags.replace(QLatin1Char('Y'), QLatin1Char('N'));
}

void MainHideAllOptionalPrompts()
{
    MainHideAllOptionalPrompts(ConfirmState().ReminderFlags);
}

void MainCellarSort(int column)
{
    if (MainRefuseIfSampleCellarPending()) return;
    LogTrace(QStringLiteral("> MainCellarSort"));
    TMainState &m = MainState();
    MainWaitCursorOn();
    try {
        // The page gives up its row before the flush and the sort, since row numbers held from
        // before no longer point at the same wines afterwards; the undo list is cleared for the
        // same reason.
        m.MainCellarPageState = 0;
        m.MainCurrentRecordRow = 0;
        IOCellarFlushPendingRecord();
        UndoClear();
        const QString direction = MainNextSortDirection(column, RecordServicesState().lastAscendingColumn);
        TSortFields fields;
        fields.fill(-1);
        fields[0] = FieldNumberValue(fieldOfColumn(column));
        // A column without a field skips the sort, yet the remembered direction has already
        // changed and the page is still cleared.
        if (fields[0] >= 0) IOCellarSort(direction, fields);
        m.MainCellarPageState = 3;
        MainClearCellarPage();
        IOCellarFlushPendingRecord();
        MainUpdateMenus();
    } catch (...) {
        MainWaitCursorOff();
        LogTrace(QStringLiteral("< MainCellarSort"));
        throw;
    }
    MainWaitCursorOff();
    LogTrace(QStringLiteral("< MainCellarSort"));
}

void MainCellarSortByFieldId(TFieldNumber field)
{
    // A negative column means the field is not displayed, and then nothing is sorted.
    const int column = IOCellarDisplayColumn(field);
    if (column >= 0) MainCellarSort(column);
}

int MainLastSortedColumn()
{
    return RecordServicesState().lastAscendingColumn;
}

void MainDoPendingSort()
{
    TSortPendingState &pending = SortPendingState();
    if (!pending.pending) return;
    // The request stays pending while a save or sort is running, so a later call can carry it out.
    if (IOCellarIsSavingOrSorting()) {
        LogTrace(QStringLiteral("Main Sort blocked"));
        return;
    }
    // Cleared before sorting, so a sort that throws is not repeated by the next call.
    pending.pending = false;
    MainWaitCursorOn();
    try {
        Sort(SortSpecItem(pending.list, 0), pending.list);
        IOCellarFlushPendingRecord();
        IOCellarSaveIfDirty(false);
    } catch (...) {
        MainWaitCursorOff();
        throw;
    }
    MainWaitCursorOff();
}

// Saves the record over the row that holds its wine, which need not be the row passed in. Nothing
// is saved when no matching row is found.
void MainSaveWineRecord(TCellar record, int row)
{
    TCellar stored = BlankCellarRecord();
    IOCellarReadRecord(QString(), stored, row);
    // Only the wine name is compared here, whereas the search below compares all the text names.
    // The loop leaves the matching row's contents in stored, which the ID, the stock comparison
    // and the modify call below rely on.
    if (IOCellarWineName(stored) != IOCellarWineName(record)) {
        // The row now holds another wine: the first row with this wine's names and region.
        const int count = IOCellarRecordCount(QString(), record);
        row = 0;
        for (int r = 1; r <= count && row == 0; ++r) {
            IOCellarReadRecord(QString(), stored, r);
            if (stored.WineData.Text == record.WineData.Text) row = r;
        }
    }
    if (row <= 0) return;
    // Must come before the modify call, while the row still has its old contents.
    UndoRememberSaveDetails(row);
    IOCellarStampModified(record);
    // The stored row's ID is kept, so the edited copy cannot bring in a different one.
    record.wID = stored.wID;
    const int oldStock = stored.CellarData.nwQty;
    const int newStock = record.CellarData.nwQty;
    const QString details = IOCellarGetWineryDetails(QString(), record);
    // A stock change logs "*"; otherwise the text of field 198 is used.
    const QString log = newStock != oldStock ? QStringLiteral("*") : IOCellarGetFieldText(QString(), record, 198_fn, 0);
    IOCellarModifyRecord(QString(), record, row, stored, details, log, false);
    // The rule event follows the stock: 5 to 4 bottles raises "Zurodoz", 4 to 5 "Added", and an
    // equal count "Modified". It is raised after the write, and only if a handler is installed.
    const QString event = newStock < oldStock   ? QStringLiteral("Zurodoz")
                          : newStock > oldStock ? QStringLiteral("Added")
                                                : QStringLiteral("Modified");
    if (IOCellarRecordNeighbours().RuleProcessEvent) IOCellarRecordNeighbours().RuleProcessEvent(event, row);
}

void MainDeleteEmptyRecords()
{
    UndoClear();
    MainWaitCursorOn();
    try {
        // Lives for the duration of the deletion and is gone before the page is cleared, on
        // failure as well.
        TIOCellarZeroStockRemoval removal;
        IOCellarDeleteEmptyRecords();
    } catch (...) {
        MainClearCellarPage();
        UndoClear();
        MainWaitCursorOff();
        throw;
    }
    MainClearCellarPage();
    UndoClear();
    MainWaitCursorOff();
}

// A stored peak is shown as it is, an estimated one gets a trailing "*", and the text is empty
// when neither exists.
QString MainPeakText(const TCellar &record)
{
    const qint8 peak = record.WineData.Vintage.iBest;
    if (peak != kNoYear) return IOCellarYearText(peak);
    double value = 0.0;
    const qint8 estimate = estimatedPeak(record, value);
    return estimate == kNoYear ? QString() : IOCellarYearText(estimate) + QLatin1Char('*');
}

void MainAddWinePeakAndValueText(const TCellar &record, QString &peak, QString &value)
{
    value = IOCellarGetFieldText(QString(), MainState().MainAddWinePageRecord, 3_fn, 0);
    peak = MainPeakText(record);
    // The value is estimated only when the record has no peak of its own and the value text reads
    // as zero; an estimate of 12.5 is shown as "12.50*".
    if (record.WineData.Vintage.iBest != kNoYear || StrToFloatSafe(value) != 0.0) return;
    double estimate = 0.0;
    estimatedPeak(record, estimate);
    if (estimate != 0.0) value = QString::number(estimate, 'f', 2) + QLatin1Char('*');
}

QString MainWineryHtmlPath()
{
    return UtilFolders().TempDir + QStringLiteral("Winery.html");
}

QString MainSearchHtmlPath()
{
    return UtilFolders().TempDir + QStringLiteral("Search.html");
}

// Makes two pages from one template: the winery page loses the search block and the search page
// loses the www block, while the map text stays in both. Without a readable template neither page
// is written.
void MainBuildStartupPages()
{
    QFile file(platform::ResolvePathNoCase(UtilFolders().RefDir + QStringLiteral("startup.htm")));
    if (!file.open(QIODevice::ReadOnly)) return;
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("[images]"), UtilFolders().ImgDir);
    text.replace(QLatin1String("[WineImages]"), UtilFolders().WineImageDir);
    FileSaveText(MainWineryHtmlPath(),
                 withoutMarkers(withoutBlock(text, QStringLiteral("[start-search]"), QStringLiteral("[end-search]")),
                                {"[start-map]", "[end-map]", "[start-www]", "[end-www]"}));
    FileSaveText(MainSearchHtmlPath(),
                 withoutMarkers(withoutBlock(text, QStringLiteral("[start-www]"), QStringLiteral("[end-www]")),
                                {"[start-map]", "[end-map]", "[start-search]", "[end-search]"}));
}

void MainAutobackup()
{
    TRecordServicesState &s = RecordServicesState();
    if (IniCellar().AutomaticallyBackupCellar != QLatin1String("Y") || s.autobackupDone) return;
    s.autobackupDone = true;
    MainUpdateStatus(QStringLiteral("Please wait... Creating cellar backup"));
    MainClearCellarPage();
    LogTrace(QStringLiteral("> Main: bgndinit: Autobackup"));
    MainWaitCursorOn();
    {
        // Written while the window goes on.
        TIOCellarBackupsBehind backupsBehind;
        IOCellarBackupToCsv(QString(), QStringLiteral("Local_Copy"), QStringLiteral(" of "));
    }
    MainWaitCursorOff();
    LogTrace(QStringLiteral("< Main: bgndinit: Autobackup"));
}

// Decodes before comparing, so two spellings that decode to the same text make one entry. The
// comparison is case-sensitive and the order of arrival is kept.
void MainListAddIfNew(QStringList &list, const QString &text)
{
    QString decoded = text;
    StrDecodeEntities(decoded);
    if (!list.contains(decoded)) list.append(decoded);
}

void MainCancelDelayed()
{
    MainState().Delayed[0].count = 0;
    MainState().Delayed[1].count = 0;
    MainState().DelayedWaiting.clear();
}

// Resets the record's three IDs and the food-match filter but leaves the names, so
// MainIsCellarWineShown can still answer true afterwards.
void MainClearCellarPageState()
{
    TCellar &record = MainState().MainCellarPageRecord;
    record.WineData.Wine.iBroskID = Int3ByteOf(0);
    record.WineData.Wine.iConsensusID = Int3ByteOf(0);
    record.WineData.Wine.iVRLWineID = 0;
    MainClearFoodMatchFilter();
}

qint8 MainVintageFromText(const QString &)
{
    return kNoYear;
}

// Each question may stop the exit, and the program then keeps running, though its undo list is
// already gone. A non-empty path is opened just before the program ends.
void MainFileExit(const QString &path)
{
    MainWaitCursorOn();
    UndoClear();
    MainWaitCursorOff();
    // The page changes are settled while the cellar is still open to take them.
    if (!MainConfirmLoseAddWineChanges(QStringLiteral("Exit"))) return;
    if (!MainConfirmSaveCellarChanges(QStringLiteral("Exit"))) return;
    if (!DoMainCloseRequest()) return;
    LogTraceAndFlush(QStringLiteral("MainFileExit"));
    // Lowered only once the exit is certain, because a refused close must leave the window usable.
    MainState().MainUIReady = false;
    if (!path.isEmpty()) UtilShellOpen(QStringLiteral("file://") + path);
    platform::MainWindow().TerminateApplication();
}

bool MainProcessMessages()
{
    return UtilAppTerminating();
}
