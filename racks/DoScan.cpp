/*
 * Turns what is scanned or typed in the scan dialog into bottles added to or taken out of the
 * cellar. ScanProcessKey acts on Enter: a tag goes into a queue that ScanTimerTick works off one
 * entry per step, while a barcode is handled at once by barcodeScan, which runs the add or the
 * removal and then barcodeScanEnd. The steps hand the wine on through shared state (the scan
 * state, the form model and the page records of the main state), so their order matters. Screens
 * are reached through hooks that may be unset. ScanFormOpening and ScanFormClosed bracket a
 * session and must be paired, since one saves the settings the other restores.
 */
#include "racks/ScanModel.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/ScanSwitch.h"
#include "reference/RefRegion.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarUpdate.h"

#include <array>

TScanState &ScanState()
{
    static platform::TModuleState<TScanState> state("DoScan");
    return state.get();
}

namespace
{
// Each edit of the scan field restarts the countdown with this value, so a preview waits for a
// pause in the typing.
constexpr int kScanStepTicks = 3;
constexpr TFieldNumber kPriceField = 18_fn;
constexpr TFieldNumber kFullNameField = 166_fn;
constexpr TFieldNumber kVintageField = 169_fn;
constexpr TFieldNumber kCountryField = 174_fn;
constexpr TFieldNumber kValueField = 177_fn;
constexpr TFieldNumber kStockField = 180_fn;
constexpr TFieldNumber kBarcodeField = 182_fn;
constexpr TFieldNumber kPurchasedField = 194_fn;
constexpr TFieldNumber kPurchasePriceField = 195_fn;
constexpr TFieldNumber kBottleTagField = 215_fn;
constexpr TFieldNumber kDateZurodozField = 268_fn;
// User fields 1 to 10 take items 0 to 9 of the "Label n Default" settings; user notes 1 and 2 items 10, 11.
constexpr TFieldNumber kUserField1 = 183_fn;
constexpr TFieldNumber kUserNotes1 = 196_fn;
constexpr TFieldNumber kUserNotes2 = 193_fn;
// The estimates the add writes into taste next, hold until and drink by.
constexpr std::array<std::pair<TFieldNumber, TFieldNumber>, 3> kEstimateFields{
    {{200_fn, 86_fn}, {201_fn, 87_fn}, {202_fn, 88_fn}}};
// What a wine already in the cellar gives a new record of itself.
constexpr std::array<TFieldNumber, 18> kSameWineFields{196_fn, 193_fn, 183_fn, 184_fn, 185_fn, 186_fn,
                                                       187_fn, 188_fn, 189_fn, 190_fn, 191_fn, 192_fn,
                                                       194_fn, 178_fn, 176_fn, 200_fn, 201_fn, 202_fn};

TScanFormModel &form()
{
    return ScanForm();
}

const TScanMainHooks &hooks()
{
    return ScanMainHooks();
}

// An unset slot is skipped, so the engine also runs with no screen attached.
void run(const std::function<void()> &slot)
{
    if (slot) slot();
}

// Either flag is enough to make a scan a test, so switching the test off has to clear both.
bool testOnly()
{
    return ScanState().ScanTestOnly || form().TestScanOnly;
}

QString todayText()
{
    return StrDate(platform::Today());
}

void formChanged()
{
    run(ScanFormHooks().ScanFormChanged);
}

// What a barcode scan found out on its way to the common end.
struct TBarcodeScan {
    // Turned off only where no wine was found. A vintage that is refused and a test scan leave it
    // on, so barcodeScanEnd clears the fields after those as well.
    bool accepted = true;
};

// The scanned text as the store compares barcodes.
QString bareBarcode(const QString &text)
{
    // Blanks go first, since one in front would hide the zeros behind it: " 00123 " becomes "123".
    // Text made of zeros alone can end up empty, which the callers check for.
    return StrTrimLeadingZeros(platform::Trim(text));
}

// A record may list several barcodes, and one match is enough. An empty barcode matches nothing;
// otherwise a blank item in the list would count as a hit.
bool recordHasBarcode(const TCellar &record, const QString &bare)
{
    if (bare.isEmpty()) return false;
    QStringList codes;
    StrListFromCSV(record.CellarData.sBarcode, codes);
    for (const QString &code : codes)
        if (bareBarcode(code) == bare) return true;
    return false;
}

// The open cellar's rows whose wine carries the barcode, in row order.
QList<int> cellarRowsOfBarcode(const TCellar &record)
{
    // A registered search replaces the walk over the records below.
    if (hooks().CellarSearchRows) return hooks().CellarSearchRows(record);
    QList<int> rows;
    const QString bare = bareBarcode(record.CellarData.sBarcode);
    const int count = IOCellarRecordCount(QString(), BlankCellarRecord());
    for (int row = 1; row <= count; ++row) {
        TCellar r;
        if (IOCellarReadRecord(QString(), r, row) && recordHasBarcode(r, bare)) rows << row;
    }
    return rows;
}

// The first reference country whose barcode list holds the barcode, searched for the wine.
int lookupInCountries(TCellar &candidate, const QString &barcode)
{
    const QString bare = bareBarcode(barcode);
    // An empty barcode would match a blank line in a country's list.
    if (bare.isEmpty()) return 0;
    const QStringList codes = CountryState().InitCountryCodes;
    for (const QString &code : codes) {
        if (code.isEmpty()) continue;
        TRefStringList list;
        list.RefDataSource(code, QStringLiteral("barc.dat"), QString());
        bool listed = false;
        for (const QString &line : list.StringList()) {
            if (bareBarcode(line) == bare) {
                listed = true;
                break;
            }
        }
        // The barcode list serves as a filter: only a country that lists the barcode is selected
        // and searched.
        if (!listed) continue;
        // The selected reference country stays selected afterwards, on a hit and on a miss alike.
        InitRefSelectCountry(code);
        TWineFilter query = BlankWineFilter();
        query.CellarData.sBarcode = bare;
        const int found = IOCellarFindWineByBarcode(QString(), candidate, query, 1, kFindReference);
        // A country that lists the barcode but yields no wine doesn't end the search; the next
        // countries are still tried.
        if (found != 0) {
            if (hooks().SetAddWineCountry) hooks().SetAddWineCountry(InitCountryNameOfCode(code));
            return found;
        }
    }
    return 0;
}

void showAddWinePage()
{
    run(hooks().DisplayAddWinePageRecord);
}

void showCellarPage()
{
    run(hooks().DisplayCellarPageRecord);
}

// Price, actual cost, value and colour of the first reference wine of the record's identity.
void takeReferencePrice(TCellar &record)
{
    TWineFilter query = IOCellarWineFilterOfWine(QString(), record);
    TCellar reference = BlankCellarRecord();
    // Without a reference wine the record keeps the four values it has.
    if (IOCellarFindWine(QString(), reference, nullptr, query, 0, kFindToEnd, 0, kFindReference) == 0) return;
    record.CellarData.rPrice = reference.CellarData.rPrice;
    record.CellarData.rActualCost = reference.CellarData.rActualCost;
    record.WineData.Wine.rValue = reference.WineData.Wine.rValue;
    record.WineData.Wine.bRedOrWhite = reference.WineData.Wine.bRedOrWhite;
}

// The first record of the open cellar of the wine's identity, with any stock; 0 when none.
int firstRecordOfWine(const TCellar &record, TCellar &found)
{
    TWineFilter query = IOCellarWineFilterOfWine(QString(), record);
    return IOCellarFindWine(QString(), found, nullptr, query, 0, kFindToEnd, 0, kFindCellar);
}

// Adding by bottle barcode, once the wine is looked up. The row added, 0 when nothing was added.
int addScannedWine(TBarcodeScan &scan)
{
    TScanState &s = ScanState();
    TMainState &m = MainState();
    // A reference, not a copy: every change below goes straight into the record of the Add Wine
    // page, and a hook that clears that page clears this too.
    TCellar &r = m.MainAddWinePageRecord;
    showAddWinePage();
    ScanShowWine(r);
    MainUpdateMenus();
    if (!s.VintageText.isEmpty()) {
        IOCellarUpdateFromReference(QString(), r, IOCellarYearTextToShortInt(s.VintageText));
        showAddWinePage();
    }
    ScanSetDialogs(false);

    // A wine is identified by its names: the vintage alone names nothing to add.
    const TWineStrings &names = r.WineData.Text;
    const bool identified = !(names.sWinery + names.sLabel + names.sVariety).isEmpty() &&
                            (!hooks().AddWineButtonEnabled || hooks().AddWineButtonEnabled());
    int added = 0;
    if (identified) {
        // A typed price is used for both the purchase price and the value; the reference is asked
        // only when no price was typed.
        if (!s.PriceText.isEmpty()) {
            IOCellarSetFieldText(QString(), r, kPurchasePriceField, 0, s.PriceText);
            IOCellarSetFieldText(QString(), r, kValueField, 0, s.PriceText);
        } else {
            takeReferencePrice(r);
        }
        const QStringList &defaults = IniCellar().UserFieldDefaults;
        // User fields are numbered without gaps, so i from 0 to 9 reaches 183 to 192. A settings
        // list that is too short gives empty text for the missing items.
        for (int i = 0; i < 10; ++i)
            IOCellarSetFieldText(QString(), r, TFieldNumber(FieldNumberValue(kUserField1) + i), 0, defaults.value(i));
        // A settings item holds a line break as the two characters "/n", which is expanded here.
        IOCellarSetFieldText(QString(), r, kUserNotes1, 0,
                             QString(defaults.value(10)).replace(QLatin1String("/n"), kCrLf));
        IOCellarSetFieldText(QString(), r, kUserNotes2, 0,
                             QString(defaults.value(11)).replace(QLatin1String("/n"), kCrLf));
        IOCellarSetFieldText(QString(), r, kPurchasedField, 0, todayText());
        for (const auto &[target, estimate] : kEstimateFields)
            IOCellarSetFieldText(QString(), r, target, 0, IOCellarGetFieldText(QString(), r, estimate, 0));

        // Must come after the defaults, the purchase date and the estimates: for a wine already in
        // the cellar, the values of its first record replace the ones just written, today's date
        // included.
        TCellar same = BlankCellarRecord();
        if (firstRecordOfWine(r, same) != 0) {
            for (const TFieldNumber field : kSameWineFields)
                IOCellarSetFieldText(QString(), r, field, 0, IOCellarGetFieldText(QString(), same, field, 0));
            CellarSetMerit(r, r.WineData.Vintage.iVR);
        }
        // The look-up put another record in place of the scanned one, so the barcode is fetched
        // from ScanRecord, which still has it.
        if (!s.ScannedText.isEmpty())
            IOCellarSetFieldText(QString(), r, kBarcodeField, 0,
                                 IOCellarGetFieldText(QString(), s.ScanRecord, kBarcodeField, 0));
        // An empty, unreadable, zero or negative number of bottles adds one bottle.
        const int bottles = StrToIntSafe(form().BottlesField);
        IOCellarSetFieldText(QString(), r, kStockField, 0, QString::number(bottles < 1 ? 1 : bottles));

        showAddWinePage();
        ScanShowWine(r);
        // Stock, name and identity are taken before the add, because the hooks that follow may
        // change or clear the page record that r refers to.
        const QString stock = IOCellarGetFieldText(QString(), r, kStockField, 0);
        const QString name = IOCellarWineName(r);
        const TCellar identity = r;
        if (hooks().AddWineAddWine) hooks().AddWineAddWine(false);
        ScanLogInsert(QStringLiteral("Add (") + stock + QStringLiteral(") ") + name);
        if (!IOCellarGetFieldText(QString(), r, kFullNameField, 0).isEmpty()) run(MainHooks().ClearAll);
        TCellar stored = BlankCellarRecord();
        // The row comes from a new search by the saved identity, not from the add hook, and is 0
        // when the search finds no record.
        added = firstRecordOfWine(identity, stored);
        ScanEnableDescription(false);
        form().BottlesField = QStringLiteral("1");
    } else {
        // The comparison relies on the exact label text set by ScanEngineSetMode; the two have to
        // be changed together.
        const QString label = form().ScanFieldLabel == QLatin1String("Barcode on the Bottle")
                                  ? QStringLiteral("Bottle Barcode")
                                  : form().ScanFieldLabel;
        const QString text = label + QLatin1Char(' ') + s.ScannedText + QStringLiteral(" not found") + kCrLf +
                             QStringLiteral("Manually add on the \"Add Wine to Cellar\" page");
        ConfirmMsg(23, text);
        const QStringList lines = text.split(kCrLf);
        // The log grows at the top, so the lines go in last to first to read in the right order.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            ScanLogInsert(*it);
        m.MainAddWinePageRecord = BlankCellarRecord();
        showAddWinePage();
        ScanShowWine(BlankCellarRecord());
        ScanEnableDescription(true);
        scan.accepted = false;
    }
    ScanSetDialogs(true);
    return added;
}

// Adding by bottle barcode: the vintage check, the look-up, then the add.
int scanAdd(TBarcodeScan &scan)
{
    TScanState &s = ScanState();
    // An empty vintage passes this check; only a year after the current one is refused, before
    // anything is looked up.
    if (StrToIntSafe(s.VintageText) > CurrentYear()) {
        ScanWarn(QStringLiteral("You cannot add wines with a vintage later than this year"));
        return 0;
    }
    ScanBuildScanRecord();
    s.ScanRecord.WineData.Vintage = BlankVintage();
    if (!s.VintageText.isEmpty()) IOCellarSetFieldText(QString(), s.ScanRecord, kVintageField, 0, s.VintageText);
    ScanLookupBarcode();
    TCellar &r = MainState().MainAddWinePageRecord;
    // The peak year is filled in only when the look-up left it unknown.
    if (r.WineData.Vintage.iBest == kNoYear && hooks().PeakText)
        r.WineData.Vintage.iBest = IOCellarYearTextToShortInt(hooks().PeakText(r));
    // A test scan ends here: the look-up has run and its result is logged, but the step that adds
    // the wine is not reached.
    if (testOnly()) {
        const QString name = IOCellarWineName(r);
        ScanLogInsert(QStringLiteral("Barcode ") + s.ScannedText + QStringLiteral(" - ") + name +
                      (name.isEmpty() ? QStringLiteral("not found") : QString()));
        ScanSetDialogs(true);
        return 0;
    }
    return addScannedWine(scan);
}

// Taking a bottle out by its bottle barcode.
void scanBrosk(TBarcodeScan &scan)
{
    TScanState &s = ScanState();
    ScanBuildScanRecord();
    // Only fills the two pages with the scanned record; the rows themselves come from the next
    // call.
    ScanSearchCellar();
    const QList<int> rows = cellarRowsOfBarcode(s.ScanRecord);
    const qint8 vintage = IOCellarYearTextToShortInt(s.VintageText);
    TCellar candidate = BlankCellarRecord();
    int row = 0;
    for (const int r : rows) {
        TCellar read;
        IOCellarReadRecord(QString(), read, r);
        int stock = read.CellarData.nwQty;
        // A row of a different vintage than the typed one is treated as having no stock. If row 4
        // has no bottles and row 9 has three of the right year, row 9 is chosen.
        if (!s.VintageText.isEmpty() && read.WineData.Wine.iVintage != vintage) stock = 0;
        if (stock > 0) {
            candidate = read;
            row = r;
            break;
        }
    }
    // With the hook set, the winery shown on the cellar page decides whether a wine was found, not
    // the one in the record.
    const QString winery = hooks().CellarWineryText ? hooks().CellarWineryText() : candidate.WineData.Text.sWinery;
    if (row == 0 || winery.isEmpty() || candidate.CellarData.nwQty <= 0) {
        if (!form().ScanField.isEmpty()) {
            ScanLogInsert(form().ScanFieldLabel + QLatin1Char(' ') + form().ScanField + QStringLiteral(" - Not found"));
            // A scan that isn't accepted keeps its fields in barcodeScanEnd, so the scan field is
            // emptied here to be ready for the next code.
            form().ScanField.clear();
        }
        scan.accepted = false;
        return;
    }
    // With the button disabled nothing is taken out, yet the scan still counts as accepted and its
    // fields are cleared.
    if (hooks().CellarBroskButtonEnabled && !hooks().CellarBroskButtonEnabled()) return;
    const int stock = candidate.CellarData.nwQty;
    ScanShowWine(candidate);
    ScanSetDialogs(false);
    if (testOnly()) {
        ScanLogInsert(QStringLiteral("Barcode ") + s.ScannedText + QStringLiteral(" - ") + IOCellarWineName(candidate));
        return;
    }
    MainState().MainCellarPageRecord = candidate;
    MainState().MainCellarPageState = 1;
    if (hooks().BroskABottle) hooks().BroskABottle(QString(), candidate, row, -1, true);
    ScanSetDialogs(true);
    // Goes in before the status, so it ends up below it as a blank line between this scan and the
    // older entries.
    ScanLogInsert(QString());
    ScanLogInsert(hooks().StatusText ? hooks().StatusText() : MainState().PendingStatusText);
    TCellar after;
    // The row is read again to see whether the removal took place: 3 bottles before and 2 after is
    // silent, while 3 and still 3 brings up the message.
    IOCellarReadRecord(QString(), after, row);
    if (after.CellarData.nwQty == stock)
        ConfirmMsg(34, QStringLiteral("The number of bottles of this wine was not changed"));
}

// Every barcode scan ends here: the form is ready for the next, and the cellar open before is open again.
void barcodeScanEnd(const TBarcodeScan &scan, int addedRow, const QString &remembered)
{
    TScanState &s = ScanState();
    if (scan.accepted) {
        form().UndoEnabled = true;
        form().AddAWineEnabled = false;
        form().BroskOrModifyEnabled = false;
        ScanClearFields();
        run(hooks().ClearAddWineVintage);
    }
    s.AddedRow = addedRow;
    // With no row added the cellar page is the source of the wine shown. ScanBuildScanRecord can
    // still run because ScannedText is held in the state and outlives the clearing of the form.
    if (addedRow == 0) {
        run(hooks().CellarPageRecordFromScreen);
        ScanShowWine(MainState().MainCellarPageRecord);
        run(hooks().ClearSome);
        ScanBuildScanRecord();
    } else {
        TCellar added;
        IOCellarReadRecord(QString(), added, addedRow);
        MainState().MainAddWinePageRecord = added;
        showAddWinePage();
        ScanShowWine(added);
    }
    // Comes last, since addedRow is a row of the cellar that is open now and has to be read before
    // another one is opened.
    if (!remembered.isEmpty() && !ScanIsCurrentCellar(remembered)) {
        ScanReturnToCellar(remembered);
        run(hooks().ClearSome);
    }
}

void barcodeScan(const QString &remembered)
{
    TScanState &s = ScanState();
    // The countdown is put to zero while the scan runs, as ScanTimerTick does during its own step.
    MainTimerState().TimerScanCountdown = 0;
    // The inputs are copied into the state because the form fields may be cleared before the later
    // steps read them.
    s.ScannedText = form().ScanField;
    s.VintageText = StrYear4(form().VintageField);
    s.PriceText = form().PriceField;
    QStringList &log = form().Log;
    // The first scan after opening wipes the help text from the log. Later scans remove only the
    // warning at the top, with the blank line that ScanWarn put below it.
    if (s.ScanHelpShowing) {
        log.clear();
        s.ScanHelpShowing = false;
    } else {
        if (!log.isEmpty() && log.first().startsWith(QLatin1String("***"))) {
            log.removeFirst();
            if (!log.isEmpty() && log.first().isEmpty()) log.removeFirst();
        }
        if (log.join(QLatin1Char('\n')).contains(QLatin1String("Scan the Barcode"))) log.clear();
    }
    TBarcodeScan scan;
    int added = 0;
    if (s.ScanAddMode == 1)
        added = scanAdd(scan);
    else
        scanBrosk(scan);
    barcodeScanEnd(scan, added, remembered);
}

// Changes no stock itself; the entry waits in the queue until a timer step runs it. The queue
// record is built from the form, so this has to happen before the scan field is cleared.
void tagScan()
{
    TScanState &s = ScanState();
    LogTrace(QStringLiteral("Tag Entered:") + form().ScanField);
    ScanBuildQueueRecord();
    form().ScanField.clear();
    form().BroskOrModifyEnabled = false;
    ScanQueueResetIfDone();
    ScanQueueAdd(QString(), s.ScanQueueRecord, QStringLiteral("Brosk"));
}

} // namespace

void ScanFormOpening()
{
    TScanState &s = ScanState();
    s.OpenedCellarName = IniCellar().Cellar;
    // The old limit is kept in the state while the dialog works with 1. A second call without
    // ScanFormClosed in between would save that 1 as the value to restore.
    s.SavedMaxVintages = QString::number(IniReference().MaxVintages);
    IniReference().MaxVintages = 1;
    s.ScanHelpShowing = true;
}

void ScanFormClosed()
{
    TScanState &s = ScanState();
    MainTimerState().TimerScanCountdown = 0;
    MainClearCellarPage();
    s.ScanShowDialogs = true;
    IniReference().MaxVintages = StrToIntSafe(s.SavedMaxVintages);
    // Scans may have left another cellar open; the one from the time of opening is brought back.
    if (!s.OpenedCellarName.isEmpty() && !ScanIsCurrentCellar(s.OpenedCellarName))
        ScanReturnToCellar(s.OpenedCellarName);
}

// The value 1 selects tags and adding; any other value selects barcodes and taking out. The form's
// date is set back to today on each change of mode.
void ScanEngineSetMode(int tagMode, int addMode)
{
    TScanState &s = ScanState();
    s.ScanTagMode = tagMode;
    s.ScanAddMode = addMode;
    form().DateZurodoz = todayText();
    s.ScanModeWord = tagMode == 1 ? QStringLiteral("Tag") : QStringLiteral("Barcode");
    s.ScanActionWord = addMode == 1 ? QStringLiteral("Add") : QStringLiteral("Brosk");
    form().ScanFieldLabel = tagMode == 1 ? QStringLiteral("Wine Tag Barcode") : QStringLiteral("Barcode on the Bottle");
}

void ScanProcessKey(int key)
{
    TScanState &s = ScanState();
    // Taken before any scan step runs, since a step may switch cellars and barcodeScanEnd needs
    // the name to return to.
    const QString remembered = IniCellar().Cellar;
    if (key == kScanKeyEscape) {
        run(ScanFormHooks().CloseForm);
        return;
    }
    // Keys other than Enter, line feed and Escape only enable the two action buttons.
    if (key != kScanKeyEnter && key != kScanKeyLineFeed) {
        form().AddAWineEnabled = true;
        form().BroskOrModifyEnabled = true;
        return;
    }
    if (form().ScanField.isEmpty()) return;
    if (s.ScanTagMode == 1)
        tagScan();
    else
        barcodeScan(remembered);
}

// The names have to go with the old code: ScanLookupBarcode prefers names on the form to the
// barcode, so leftovers would be taken for the newly scanned wine.
void ScanFieldChanged()
{
    MainTimerState().TimerScanCountdown = kScanStepTicks;
    form().WineryField.clear();
    form().LabelField.clear();
    form().VarietyField.clear();
    form().RegionField.clear();
}

void ScanVintageFieldChanged()
{
    ScanState().VintageText = StrYear4(form().VintageField);
}

// Sets both flags that testOnly reads, so that neither keeps the test on after the other is
// switched off.
void ScanTestOnlyChanged(bool on)
{
    ScanState().ScanTestOnly = on;
    form().TestScanOnly = on;
}

void ScanTimerTick()
{
    TScanState &s = ScanState();
    // The step runs again in three ticks, also when this one fails; the dialog is told when it changed.
    struct TRearm {
        bool changed = false;
        ~TRearm()
        {
            MainTimerState().TimerScanCountdown = kScanStepTicks;
            if (changed) formChanged();
        }
    } rearm;
    const QString text = form().ScanField;
    MainTimerState().TimerScanCountdown = 0;
    // Previews wait until the queue is empty, and remembering the last text keeps an unchanged
    // field from being looked up again at each step.
    if (s.ScanQueue.isEmpty() && !text.isEmpty() && text != s.ScanLastPreview) {
        s.ScanLastPreview = text;
        rearm.changed = true;
        if (s.ScanTagMode == 1)
            ScanPreviewTag(text);
        else
            ScanPreviewBarcode(text);
    }
    // Runs at most one queued entry per step, so a long queue is worked off over several ticks.
    if (s.ScanQueueNext < s.ScanQueue.size()) {
        rearm.changed = true;
        ScanQueueRunNext();
        run(MainHooks().ClearAll);
        ScanShowWine(BlankCellarRecord());
        // The pages were cleared after the queued entry, so text that is in the scan field by now
        // is put back into them.
        s.ScannedText = form().ScanField;
        if (s.ScanTagMode == 1) {
            if (hooks().SetCellarTagField) hooks().SetCellarTagField(s.ScannedText);
            MainState().MainCellarPageRecord.CellarData.sTag = s.ScannedText;
        } else if (hooks().SetBarcodeFields) {
            hooks().SetBarcodeFields(s.ScannedText);
        }
    }
}

// Works from the texts held in the state, not from the form, so it gives the same record after the
// form was cleared. The price is carried only when adding by barcode.
void ScanBuildScanRecord()
{
    TScanState &s = ScanState();
    s.ScanRecord = BlankCellarRecord();
    if (s.ScanTagMode == 1) {
        IOCellarSetFieldText(QString(), s.ScanRecord, kBottleTagField, 0, s.ScannedText);
        s.ScanRecord.CellarData.sTag = s.ScannedText;
    } else {
        IOCellarSetFieldText(QString(), s.ScanRecord, kBarcodeField, 0, s.ScannedText);
        if (s.ScanAddMode == 1) IOCellarSetFieldText(QString(), s.ScanRecord, kPriceField, 0, s.PriceText);
    }
    if (!s.VintageText.isEmpty()) IOCellarSetFieldText(QString(), s.ScanRecord, kVintageField, 0, s.VintageText);
}

// Reads the form directly, unlike ScanBuildScanRecord, so each queued entry takes the field
// contents at the moment of scanning.
void ScanBuildQueueRecord()
{
    TScanState &s = ScanState();
    TScanFormModel &f = form();
    TCellar &r = s.ScanQueueRecord;
    r = BlankCellarRecord();
    IOCellarSetFieldText(QString(), r, kBottleTagField, 0, f.ScanField);
    IOCellarSetFieldText(QString(), r, kVintageField, 0, f.VintageField);
    IOCellarSetFieldText(QString(), r, kStockField, 0, f.BottlesField);
    IOCellarSetFieldText(QString(), r, kPurchasePriceField, 0, f.PriceField);
    IOCellarSetFieldText(QString(), r, kCountryField, 0, f.CountryField);
    IOCellarSetFieldText(QString(), r, 170_fn, 0, f.WineryField);
    IOCellarSetFieldText(QString(), r, 171_fn, 0, f.LabelField);
    IOCellarSetFieldText(QString(), r, 172_fn, 0, f.VarietyField);
    IOCellarSetFieldText(QString(), r, 173_fn, 0, f.RegionField);
    // Today's date also goes back into the form, so later entries use it until it is changed.
    if (f.DateZurodoz.isEmpty()) f.DateZurodoz = todayText();
    IOCellarSetFieldText(QString(), r, kDateZurodozField, 0, f.DateZurodoz);
    r.WineData.Wine.bRedOrWhite = f.ColourButtons;
}

// Tries three sources in order: names already on the form, the barcode look-up of the store, then
// the barcode lists of the reference countries. The result lands in the Add Wine page record, and
// a blank record there tells the callers that nothing was found.
void ScanLookupBarcode()
{
    TScanState &s = ScanState();
    TScanFormModel &f = form();
    TMainState &m = MainState();
    m.MainAddWinePageRecord = s.ScanRecord;
    TCellar candidate = BlankCellarRecord();
    int found = 0;
    // One filled name is enough to skip both barcode searches.
    if (!(f.WineryField + f.LabelField + f.VarietyField).isEmpty()) {
        IOCellarSetFieldText(QString(), candidate, 170_fn, 0, f.WineryField);
        IOCellarSetFieldText(QString(), candidate, 171_fn, 0, f.LabelField);
        IOCellarSetFieldText(QString(), candidate, 172_fn, 0, f.VarietyField);
        IOCellarSetFieldText(QString(), candidate, 173_fn, 0, f.RegionField);
        candidate.WineData.Wine.bRedOrWhite = f.ColourButtons;
        IOCellarSetFieldText(QString(), candidate, kCountryField, 0, InitCountryCodeOf(f.CountryField));
        if (!f.RegionField.isEmpty()) {
            const QString region = RefRegionFromRegnDat(candidate);
            // The typed region stays when no reference region matches it.
            if (!region.isEmpty()) IOCellarSetFieldText(QString(), candidate, 173_fn, 0, region);
        }
        found = 1;
    }
    if (found == 0) found = IOCellarLookupBarcode(QString(), candidate, bareBarcode(s.ScannedText));
    if (found == 0) found = lookupInCountries(candidate, s.ScannedText);
    m.MainAddWinePageRecord = found != 0 ? candidate : BlankCellarRecord();
    if (hooks().SetAddWineCountry)
        hooks().SetAddWineCountry(InitCountryNameOfCode(IOCellarNormaliseCountry(m.MainAddWinePageRecord)));
}

void ScanSearchCellar()
{
    TScanState &s = ScanState();
    TMainState &m = MainState();
    m.MainAddWinePageRecord = s.ScanRecord;
    m.MainCellarPageRecord = s.ScanRecord;
    showAddWinePage();
    showCellarPage();
    m.MainCellarPageState = 0;
}

void ScanPreviewTag(const QString &text)
{
    TWineFilter query = BlankWineFilter();
    query.CellarData.sTag = text;
    TCellar found = BlankCellarRecord();
    // Without a match the page keeps what it shows.
    if (IOCellarFindWineByTag(found, query, 0, kFindCellar) == 0) return;
    MainState().MainCellarPageRecord = found;
    showCellarPage();
}

void ScanPreviewBarcode(const QString &text)
{
    TCellar found = BlankCellarRecord();
    if (IOCellarLookupBarcode(QString(), found, text) == 0) return;
    MainState().MainCellarPageRecord = found;
    MainState().MainAddWinePageRecord = found;
    showCellarPage();
    showAddWinePage();
}

void ScanSetDialogs(bool on)
{
    ScanState().ScanShowDialogs = form().ShowTagsRacks;
    // Dialogs are off only when the caller asks for that and the form's ShowTagsRacks is not set;
    // with it set, a call with false still leaves them on.
    ConfirmSetDialogsEnabled(on || form().ShowTagsRacks);
}

void ScanShowWine(const TCellar &record)
{
    TScanFormModel &f = form();
    f.ColourButtons = record.WineData.Wine.bRedOrWhite;
    f.WineryField = record.WineData.Text.sWinery;
    f.LabelField = record.WineData.Text.sLabel;
    f.VarietyField = record.WineData.Text.sVariety;
    // The form gets the display name with entities decoded, which may differ from the text stored
    // in the record.
    QString region = RefRegionDisplayName(record);
    StrDecodeEntities(region);
    f.RegionField = region;
}

void ScanEnableDescription(bool on)
{
    form().DescriptionEnabled = on;
}

// Country and date keep their values for the next scan, and the number of bottles goes back to "1"
// instead of being emptied.
void ScanClearFields()
{
    TScanFormModel &f = form();
    f.VintageField.clear();
    f.PriceField.clear();
    f.ScanField.clear();
    f.WineryField.clear();
    f.LabelField.clear();
    f.VarietyField.clear();
    f.RegionField.clear();
    f.BottlesField = QStringLiteral("1");
    f.ColourButtons = 0;
}

void ScanWarn(const QString &text)
{
    if (ScanFormHooks().Beep)
        ScanFormHooks().Beep();
    else
        MainBeep(3, QString());
    QStringList &log = form().Log;
    // A blank line sets the warning apart from older entries. It is left out when a warning is
    // already on top, so consecutive warnings stand together.
    if (log.isEmpty() || !log.first().startsWith(QLatin1String("***"))) log.prepend(QString());
    log.prepend(QStringLiteral("*** ") + text + QStringLiteral(" ***"));
}

// The newest line is on top, so a text of several lines has to be inserted from its last line to
// its first.
void ScanLogInsert(const QString &line)
{
    form().Log.prepend(line);
}
