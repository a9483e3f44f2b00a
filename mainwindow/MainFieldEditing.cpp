/*
 * Carries out what the user types, steps and picks on the Cellar and Add-Wine pages. Each page has
 * a record in the main state: a handler usually reads the screen into it, changes it, and shows
 * the page again. Plain spin buttons share one table of limits, and the option fields of both
 * pages share one numbering of slots. Code that fills a page holds the page-display counter, and
 * handlers that test it then leave the record alone. MainFieldEditingOperations puts the handlers
 * into the window's table under their names.
 */
#include "mainwindow/MainFieldEditing.h"

#include "foundation/CellarRecord.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "foundation/widgets/ComboHelpers.h"
#include "foundation/widgets/ObjHelpers.h"
#include "mainwindow/MainAddWinePick.h"
#include "mainwindow/MainAddWineSteppers.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainOtherRecordCommands.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "reference/RefVarietalNotes.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarUpdate.h"
#include "ui_MainForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>

namespace
{

constexpr int kLayoutDelayTicks = 2;
constexpr int kRelayoutTicks = 10;
// These numbers pick a field for IOCellarGetFieldText, IOCellarSetFieldText and
// MainStepRecordField; the wine type is compared with the field an option slot shows.
constexpr TFieldNumber kFieldStock = 180_fn;
constexpr TFieldNumber kFieldWineType = 14_fn;
constexpr TFieldNumber kFieldValue = 3_fn;
constexpr TFieldNumber kFieldPrice = 18_fn;
constexpr TFieldNumber kFieldWinemakerNotes = 210_fn;

// Finds a box by its object name, which is how kSpinRows names it. Null without a main window or
// without such a box, so callers test the result.
QLineEdit *edit(const QString &name)
{
    return MainForm() != nullptr ? MainForm()->findChild<QLineEdit *>(name) : nullptr;
}

void focus(QWidget *control)
{
    // In Qt a hidden widget given the focus takes it later, when it is shown, so hidden and
    // disabled controls are left alone.
    if (control != nullptr && control->isEnabled() && control->isVisible()) control->setFocus();
}

int thisYear()
{
    return platform::Today().year();
}

// One row of the plain spin buttons: the handler without "Up"/"Down" and "Click", and the limits. A default
// of kThisYear or kLastYear is counted from the current year.
constexpr double kThisYear = -10000;
constexpr double kLastYear = -10001;
// The step is stored as a positive number and gets its sign from the direction in MainSpinLimits.
// The year flag marks boxes whose text goes through StrYear4 before it is stepped.
struct TSpinRow {
    const char *handler;
    const char *edit;
    double min, max, defDown, defUp, step;
    bool year;
};
// clang-format off
const TSpinRow kSpinRows[] = {
    {"SpinAddWineBestAt",        "sAddWineBestAt",  1875, 2125,      kLastYear, kThisYear, 1,   true},
    {"CellarbestSpin",           "sCellarBestAt",   1950, 2050,      kLastYear, kThisYear, 1,   true},
    {"SpinAddWineVintage",       "sAddWineVintage", 1875, kThisYear, kLastYear, kLastYear, 1,   true},
    {"CellarVintageSpin",        "sCellarVintage",  1875, 2125,      kLastYear, kLastYear, 1,   true},
    {"SpinAddWineValue",         "sAddWineValue",   0,    0,         15,        15,        0.5, false},
    {"SpinAddWineVintageRating", "sAddWineMerit",   1,    100,       75,        75,        5,   false},
    {"CellarVRSpin",             "sCellarVR",       1,    100,       75,        75,        5,   false},
    {"SpinCellarAlc",            "sCellarAlc",      0.5,  25,        12,        12,        0.5, false},
    {"SpinAddWineAlc",           "sAddWineAlc",     0.5,  25,        12,        12,        0.5, false},
    {"SpinAddWineBottles",       "sAddWineBottles", 0,    1000,      0,         0,         1,   false},
    {"CellarBottlesSpin",        "sCellarBottles",  0,    1000,      0,         0,         1,   false},
    {"SpinAddWineCartons",       "sAddWineCases",   0,    99,        0,         0,         1,   false},
    {"CellarCasesSpin",          "sCellarCases",    0,    99,        0,         0,         1,   false},
};
// clang-format on

double yearValue(double v, int year)
{
    // Both markers are whole numbers far below any limit in the table, so comparing doubles for
    // equality is exact here. For the year 2024 kThisYear gives 2024 and kLastYear 2023, while
    // 2125 or 0.5 comes back unchanged.
    if (v == kThisYear) return year;
    if (v == kLastYear) return year - 1;
    return v;
}

// Steps a plain spin button's box; false when the handler has no row.
bool stepBox(const QString &handler, int direction)
{
    TSpinLimits l;
    // The direction picks the table name: SpinAddWineAlc with -1 becomes SpinAddWineAlcDown, whose
    // step is -0.5. The limits are worked out anew at each click, so year limits follow the clock.
    if (!MainSpinLimits(handler + (direction < 0 ? QStringLiteral("Down") : QStringLiteral("Up")), thisYear(), l))
        return false;
    QLineEdit *box = edit(l.edit);
    if (box == nullptr) return false;
    // The table's year limits have four digits, so the text is put through StrYear4 before it is
    // compared with them.
    if (l.year) box->setText(StrYear4(box->text()));
    MainStepNumberEdit(box, l.min, l.max, l.def, l.step);
    return true;
}

// A peak stepped down never falls before a vintage year.
void keepPeakFromVintage(QLineEdit *peak, QLineEdit *vintage)
{
    // Nothing is compared unless both texts are years. The star a peak may carry is taken off for
    // the comparison: a peak of 2018* beside the vintage 2019 is replaced by 2019, without the
    // star, while 2020* stays as it is.
    if (MainYearByteOfText(vintage->text()) == kNoYear) return;
    const QString peakText = QString(peak->text()).remove(QLatin1Char('*'));
    if (MainYearByteOfText(peakText) != kNoYear && StrToIntSafe(peakText) < StrToIntSafe(vintage->text()))
        peak->setText(vintage->text());
}

void addWineBestAt(int direction)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || !stepBox(QStringLiteral("SpinAddWineBestAt"), direction)) return;
    // Only a step down is held at the vintage. The check needs the stepped text, so it comes after
    // stepBox.
    if (direction < 0) keepPeakFromVintage(c->sAddWineBestAt, c->sAddWineVintage);
}

void addWineValue(int direction)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || !stepBox(QStringLiteral("SpinAddWineValue"), direction)) return;
    // The stepped box must be in the record before the next lines, because the price is copied
    // from the record's value and not from the box. A step of the value thus overwrites the price.
    MainUpdateAddWinePageRecordFromScreen(false);
    TCellar &r = MainState().MainAddWinePageRecord;
    IOCellarSetFieldText(QString(), r, kFieldPrice, 0, IOCellarGetFieldText(QString(), r, kFieldValue, 0));
    MainSetUserFieldCaptions();
    focus(c->sAddWineValue);
}

// Cases are stepped with no loose bottles beside them.
void stepCases(const QString &handler, QLineEdit *bottles, int direction, void (*fold)())
{
    // The bottles are set to 0 before the step, so that the fold that follows counts whole cases:
    // 2 cases and 5 bottles stepped up become 3 cases and 0 bottles.
    bottles->setText(QStringLiteral("0"));
    if (stepBox(handler, direction)) fold();
}

// What was typed is read before the bottles are folded and the page shown again.
void addWineFold()
{
    MainUpdateAddWinePageRecordFromScreen(false);
    MainAddWineBottlesToStock();
}

void addWineTotal(int direction)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    MainUpdateAddWinePageRecordFromScreen(false);
    // The record's stock is stepped, not the text of the box, so the screen is read first and the
    // page shown afterwards. The limits are 0 and 999; the starting value handed over is 0 for a
    // step down and 1 for a step up.
    MainStepRecordField(MainState().MainAddWinePageRecord, kFieldStock, 0, 999, direction < 0 ? 0 : 1, direction);
    MainDisplayAddWinePageRecord();
    MainDisplayAddWinePageRecord();
    focus(c->sAddWineTotal);
}

void cellarTotal(int direction)
{
    if (controls() == nullptr) return;
    UpdatePageRecordFromScreen(false);
    // Taken after the screen is read and before the step, so that the comparison at the end sees
    // the step alone. A step that leaves the stock as it was marks no edit.
    const qint16 stock = MainState().MainCellarPageRecord.CellarData.nwQty;
    MainStepRecordField(MainState().MainCellarPageRecord, kFieldStock, 0, 999, direction < 0 ? 0 : 1, direction);
    MainDisplayCellarPageRecord();
    MainCellarBottlesToStock();
    if (MainState().MainCellarPageRecord.CellarData.nwQty != stock) MainMarkCellarPageEdited(true);
}

// The name of the field an option control shows, else the control's own name.
QString changedFieldName(QObject *sender)
{
    const QString name = sender != nullptr ? sender->objectName() : QString();
    if (!name.contains(QLatin1String("Option"))) return name;
    // The digits in the name are the slot: sCellarOption3 gives 3. They are used without
    // kAddWineSlotBase, so this fits the Cellar page's options only.
    const QString digits = QString(name).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return InitFieldNameOfIndex(MainOptionSlotField(digits.toInt()));
}

// The colour of a wine type option: only an option showing the wine type sets the page's colour buttons.
void wineTypeOption(int slot, bool keyUp)
{
    // An option can show different fields, so the slot is asked what it shows now; with another
    // field nothing happens, and no display is requested either.
    if (MainOptionSlotField(slot) != kFieldWineType) return;
    TField *field = MainOptionField(slot);
    if (field == nullptr) return;
    {
        // The counter is held while the text and the buttons are set, so that these changes are
        // not taken for the user's. If the page is already being filled, the whole step is left
        // out.
        TMainBusyGuard busy(MainPageDisplayCounter());
        if (!busy.entered()) return;
        const quint8 bit = IOCellarWineColourBit(field->Text());
        // After a key, text that is not an entry of the option's list is replaced by the name of
        // the colour found for it. An entry of the list stays as typed.
        if (keyUp) {
            QStringList items;
            StrListFromCSV(field->Csv(), items);
            if (!items.contains(field->Text())) field->SetText(IOCellarColourName(QChar(), bit));
        }
        // Slots below kAddWineSlotBase belong to the Cellar page, the others to the Add-Wine page.
        if (slot < kAddWineSlotBase)
            MainCellarSetColourButtons(bit);
        else
            MainAddWineSetColourButtons(bit);
    }
    MainRequestDisplaySoon();
}

// A key is no edit by itself: the release of the Enter that closed a message, or of the Ctrl of Ctrl+S, changes
// nothing. What a key does change reaches the field's change handler, which counts it.
void cellarDetailsKeyUp()
{
    // Without a sender the changed field has no name, so it can't be taken for the price and the
    // page is read into the record. The false keeps the call from marking an edit.
    DoMainCellarDetailsChanged(nullptr, false);
    MainUpdateMenus();
    MainRequestDisplaySoon();
}

// Code that fills the Cellar page holds the page-display counter; the identity fields' changes then wait.
bool cellarPageBeingFilled()
{
    return MainPageDisplayCounter() != 0;
}

void cellarLabelChange()
{
    if (cellarPageBeingFilled()) return;
    MainClearCellarPageState();
    MainMarkCellarPageEdited(true);
}

void cellarWineryChange()
{
    if (cellarPageBeingFilled()) return;
    MainClearCellarPageState();
    Ui::TMainForm *c = controls();
    // An emptied winery takes its details and the winemaker's notes with it. Any other text leaves
    // both memos as they are.
    if (c != nullptr && c->sFieldCellarWinery->currentText().isEmpty()) {
        c->CellarWineryDetailsMemo->clear();
        c->CellarWinemakerNotesMemo->clear();
    }
    MainMarkCellarPageEdited(true);
}

// A region whose first three letters are a country code names the page's country.
void cellarRegionChange()
{
    MainClearFoodMatchFilter();
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    // Three characters are taken and then trimmed, so a shorter code followed by a blank is found
    // as well: with NZ in the code list, a region starting with "NZ " gives NZ. An empty region
    // looks up nothing.
    const QString code = platform::Trim(c->sFieldCellarRegion->currentText().left(3));
    const int at = code.isEmpty() ? -1 : CountryState().InitCountryCodes.indexOf(code);
    if (at >= 0) ComboSelect(c->sFieldcellarCountry, CountryState().InitCountryNames.value(at));
    // The counter is tested in here and not above, so the country also follows a region that the
    // page itself fills in, but no edit is marked for it.
    cellarLabelChange();
}

void cellarCountryChange()
{
    if (cellarPageBeingFilled() || controls() == nullptr) return;
    UpdatePageRecordFromScreen(true);
    MainClearCellarPageState();
    // The record just read from the screen is put aside while the page's state is cleared. It is
    // put back and shown below, so that the change of country does not cost the other fields.
    const TCellar kept = MainState().MainCellarPageRecord;
    {
        TMainBusyGuard busy(MainPageDisplayCounter());
        if (busy.entered()) {
            MainClearCellarPageState();
            MainMarkCellarPageEdited(true);
        }
    }
    MainState().MainCellarPageRecord = kept;
    MainDisplayCellarPageRecord();
    if (MainState().MainCellarPageState == 1) MainState().MainCellarPageState = 2;
}

// A tag typed is an edit of the shown wine; a tag the page shows is not (the counter is held while it fills).
void cellarTagChange(TMainEvent &event)
{
    MainClearFoodMatchFilter();
    // The tag goes straight into the record, without reading the rest of the page. A sender that
    // is no combo box leaves the record's tag as it was.
    if (auto *combo = qobject_cast<QComboBox *>(event.sender))
        MainState().MainCellarPageRecord.CellarData.sTag = combo->currentText();
    MainMarkCellarPageEdited(false);
    MainRequestDisplayIfIdle();
}

// A record no longer of its reference wine forgets the reference and rating-service ids.
void clearWineIds(TCellar &record)
{
    record.WineData.Wine.iBroskID = Int3ByteOf(0);
    record.WineData.Wine.iVRLWineID = 0;
}

void showNotes(const QString &notes, QObject *memo)
{
    // The counter is held so that the memo's change does not make a handler read the page back
    // into the record.
    TMainBusyGuard busy(MainPageDisplayCounter());
    MemoSetTextWithLinks(notes, memo);
}

// The Cellar page's notes follow its variety: the notes of the old variety go, those of the new one come.
void cellarVarietyNotes()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || cellarPageBeingFilled()) return;
    TCellar &r = MainState().MainCellarPageRecord;
    IOCellarLimitNotesSize(QString(), r);
    IOCellarLimitNotesSize(QString(), r);
    QString notes = IOCellarGetFieldText(QString(), r, kFieldWinemakerNotes, 0);
    // Notes are loaded by the wine's identity only when the record has none, so that notes already
    // there are not replaced.
    if (notes.isEmpty()) {
        TWineFilter query = BlankWineFilter();
        MainCopyWineIdentity(r, query);
        r.CellarData.sUserWinemakerNotes = LoadWinemakerNotes(QString(), query);
        notes = IOCellarGetFieldText(QString(), r, kFieldWinemakerNotes, 0);
    }
    showNotes(notes, c->CellarWinemakerNotesMemo);
    // The record still names the old variety here, and that name picks the notes to take out.
    // UpdatePageRecordFromScreen below brings in the new one, so this call and the comparison with
    // the typed variety must both come before it.
    RefRemoveVarietalNotes(r.sWinemakerNotes, r.WineData.Text.sVariety, r.WineData.Wine.bRedOrWhite);
    const QString typed = MainCellarIdentityField(TIdentityField::Variety) != nullptr
                              ? MainCellarIdentityField(TIdentityField::Variety)->Text()
                              : QString();
    // The ids go only when the variety differs; pressing the tab with the variety unchanged keeps
    // the link to the reference wine.
    if (r.WineData.Text.sVariety != typed) clearWineIds(r);
    UpdatePageRecordFromScreen(true);
    showNotes(RefVarietalNotesText(r.WineData.Text.sVariety, r.WineData.Wine.bRedOrWhite), c->CellarVarietalNotes);
    MainPrepareRecordNotes(r);
    showNotes(IOCellarGetFieldText(QString(), r, kFieldWinemakerNotes, 0), c->CellarWinemakerNotesMemo);
}

void addWineVarietyExit()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    TCellar &r = MainState().MainAddWinePageRecord;
    IOCellarLimitNotesSize(QString(), r);
    // Unlike on the Cellar page, leaving the variety drops the ids and the picture's file name
    // without comparing old and new.
    clearWineIds(r);
    r.CellarData.sImageFilename.clear();
    // The tidied text is written to the field before the screen is read, so that the record gets
    // it in that form.
    if (TField *variety = MainAddWineIdentityField(TIdentityField::Variety))
        variety->SetText(StrTidyCommas(variety->Text()));
    MainUpdateAddWinePageRecordFromScreen(false);
    MainPrepareRecordNotes(r);
    showNotes(RefVarietalNotesText(r.WineData.Text.sVariety, r.WineData.Wine.bRedOrWhite), c->AddWineVarietalNotes);
    // The reference notes are looked up with the record as just read, so the new variety counts.
    // They replace what stood in both notes fields, and the second preparation then works on them.
    const QString reference = IOCellarRefWineNotes(r);
    r.sWinemakerNotes = reference;
    r.CellarData.sUserWinemakerNotes = reference;
    MainPrepareRecordNotes(r);
    showNotes(IOCellarGetFieldText(QString(), r, kFieldWinemakerNotes, 0), c->AddWineWinemakerNotes);
}

QDateEdit *datePicker(int slot)
{
    // Null when the slot has no field or its picker is no date box; both callers then do nothing.
    TField *field = MainOptionField(slot);
    return field != nullptr ? qobject_cast<QDateEdit *>(field->DatePicker()) : nullptr;
}

// The picker writes its date into its option; on the Add-Wine page an empty option first takes today.
void datePickerChange(int slot)
{
    TField *field = MainOptionField(slot);
    QDateEdit *picker = datePicker(slot);
    if (field == nullptr || picker == nullptr) return;
    if (slot >= kAddWineSlotBase && field->Text().isEmpty()) {
        // Setting a date makes the picker report a change, which would lead back into this
        // function, so its signals are blocked until the block ends.
        const QSignalBlocker quiet(picker);
        picker->setDate(platform::Today());
    }
    field->SetText(StrDate(picker->date()));
}

void datePickerEnter(int slot)
{
    TField *field = MainOptionField(slot);
    QDateEdit *picker = datePicker(slot);
    if (field == nullptr || picker == nullptr) return;
    // An empty option takes today's date as soon as the picker is entered. After that the option
    // leads and the picker follows; a text that gives no valid date leaves the picker where it
    // was.
    if (field->Text().isEmpty()) field->SetText(StrDate(platform::Today()));
    const QDate date = platform::SerialToDate(StrToDateTolerant(field->Text()));
    if (date.isValid()) picker->setDate(date);
}

// The page layout after a details panel changed its size; the splitter and the panel's own layout keep the
// number boxes in sight and give the notes the rest.
void detailsLayout()
{
    if (MainForm() == nullptr) return;
    MainForm()->update();
    MainLayoutPages();
}

void formResize()
{
    TMainTimerState &timers = MainTimerState();
    // Each resize starts the countdown again at 10, except when it stands at 1, where it is left
    // to run out.
    if (MainForm() != nullptr && timers.TimerRelayoutCountdown != 1) timers.TimerRelayoutCountdown = kRelayoutTicks;
}

// A combo edit whose chosen entry is the "too many" notice keeps no text.
void comboClosePopup(TMainEvent &event)
{
    auto *combo = qobject_cast<QComboBox *>(event.sender);
    if (combo != nullptr && combo->currentText().contains(QLatin1String("Truncated"))) combo->setEditText(QString());
}

} // namespace

bool MainSpinLimits(const QString &handler, int currentYear, TSpinLimits &limits)
{
    for (const TSpinRow &row : kSpinRows) {
        // The whole name is compared, since some names begin with others:
        // SpinAddWineVintageRatingUp must not find the row of SpinAddWineVintage. Without a match
        // the result is false and the limits stay untouched.
        const QString base = QString::fromLatin1(row.handler);
        const bool up = handler == base + QStringLiteral("Up");
        if (!up && handler != base + QStringLiteral("Down")) continue;
        limits.edit = QString::fromLatin1(row.edit);
        limits.min = row.min;
        // Only the maximum and the defaults can depend on the year. In 2024 SpinAddWineVintageUp
        // gets the maximum 2024 and the default 2023, and CellarbestSpinDown gets 1950 to 2050,
        // the default 2023 and the step -1.
        limits.max = yearValue(row.max, currentYear);
        limits.def = yearValue(up ? row.defUp : row.defDown, currentYear);
        limits.step = up ? row.step : -row.step;
        limits.year = row.year;
        return true;
    }
    return false;
}

void MainCellarStepVintage(int direction)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    // The year is rewritten before its text is remembered. If that were left to stepBox, the
    // rewriting alone would look like a step and move the peak.
    c->sCellarVintage->setText(StrYear4(c->sCellarVintage->text()));
    const QString before = c->sCellarVintage->text();
    stepBox(QStringLiteral("CellarVintageSpin"), direction);
    {
        TMainBusyGuard busy(MainPageDisplayCounter());
        const int peak = StrToIntSafe(QString(c->sCellarBestAt->text()).remove(QLatin1Char('*')));
        // The peak moves along with the vintage when it holds a year after 1875 and the vintage
        // really changed: 2015 to 2016 takes a peak of 2020 to 2021. The vintage is stepped first,
        // so a peak going down is held at the new vintage.
        if (busy.entered() && peak > 1875 && c->sCellarVintage->text() != before) MainCellarStepBestAt(direction);
    }
    // Stepping the peak puts the focus into its box, so it is brought back to the vintage last.
    focus(c->sCellarVintage);
}

void MainCellarStepBestAt(int direction)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr || !stepBox(QStringLiteral("CellarbestSpin"), direction)) return;
    if (direction < 0) keepPeakFromVintage(c->sCellarBestAt, c->sCellarVintage);
    focus(c->sCellarBestAt);
}

void DoMainCellarDetailsChanged(QObject *sender, bool edited)
{
    MainClearFoodMatchFilter();
    {
        TMainBusyGuard busy(MainPageDisplayCounter());
        // A changed price touches neither the winery nor the colour, and the record is not read
        // for it. When the counter is already held, the call comes from a fill and the record is
        // left alone as well.
        if (busy.entered() && changedFieldName(sender) != QLatin1String("Price")) {
            MainCellarPageToRecord(false);
            TCellar &r = MainState().MainCellarPageRecord;
            // The page is shown again only when the winery's data was taken over into the record;
            // otherwise what the user is typing stays undisturbed.
            if (MainCellarTakeOverWinery(r, TagCellarTagList())) MainDisplayCellarPageRecord();
            MainCellarSetColourButtons(r.WineData.Wine.bRedOrWhite);
            MainRequestDisplaySoon();
        }
    }
    if (edited) MainMarkCellarPageEdited(false);
}

void MainAddWineDetailsChanged(QObject *sender)
{
    // The counter stays held to the end of the function, so that writing the total or the colour
    // buttons does not start this handler again.
    TMainBusyGuard busy(MainPageDisplayCounter());
    Ui::TMainForm *c = controls();
    if (!busy.entered() || c == nullptr) return;
    // Bottles and cases typed show their total at once: the record's stock is read from it, also by an add
    // made before the box is left.
    if (sender == c->sAddWineBottles || sender == c->sAddWineCases) {
        const TStockFold fold =
            MainFoldStock(StrToIntSafe(c->sAddWineBottles->text()), StrToIntSafe(c->sAddWineCases->text()),
                          MainState().MainAddWinePageRecord.CellarData.nwBottlesPerCase);
        // A stock that does not fit is not shown; the total box keeps its last text.
        if (fold.fits) c->sAddWineTotal->setText(QString::number(fold.stock));
    }
    // The record is read first, so that the menus the state update refreshes see the wine typed.
    MainAddWinePageToRecord(false);
    MainAddWineSearchStateUpdate();
    MainAddWineSetColourButtons(MainState().MainAddWinePageRecord.WineData.Wine.bRedOrWhite);
    MainRequestDisplaySoon();
}

void MainFieldEditingOperations(TMainOperationTable &table)
{
    // A name entered twice keeps the later operation, since the table entry is simply assigned.
    auto add = [&table](const QString &operation, TMainOperation run) { table[operation] = std::move(run); };
    // The option labels choose the field their option shows: 0-11 on the Cellar page, 20-31 on the Add-Wine page.
    for (int i = 0; i < kOptionFieldCount; ++i) {
        // The number is captured by value, because the operation runs long after the loop has
        // ended.
        add(QStringLiteral("DoMainsCellarOption%1LabelClick").arg(i), [i](TMainEvent &) { MainSelectOptionField(i); });
        add(QStringLiteral("DoMainsAddWineOption%1LabelClick").arg(i),
            [i](TMainEvent &) { MainSelectOptionField(kAddWineSlotBase + i); });
    }
    // One step function serves both buttons, with 1 for up and -1 for down: CellarVRSpin is
    // entered as DoMainCellarVRSpinUpClick and DoMainCellarVRSpinDownClick.
    auto both = [&add](const QString &handler, std::function<void(int)> step) {
        add(QStringLiteral("DoMain") + handler + QStringLiteral("UpClick"), [step](TMainEvent &) { step(1); });
        add(QStringLiteral("DoMain") + handler + QStringLiteral("DownClick"), [step](TMainEvent &) { step(-1); });
    };

    // Spin buttons.
    both(QStringLiteral("SpinAddWineBestAt"), addWineBestAt);
    both(QStringLiteral("CellarbestSpin"), MainCellarStepBestAt);
    both(QStringLiteral("SpinAddWineVintage"), MainAddWineStepVintage);
    both(QStringLiteral("CellarVintageSpin"), MainCellarStepVintage);
    both(QStringLiteral("SpinAddWineValue"), addWineValue);
    both(QStringLiteral("CellarvalueSpin"), MainStepCellarValue);
    // These boxes need no work after the step, so stepBox is all they call; their names must match
    // rows of kSpinRows.
    for (const char *plain : {"SpinAddWineVintageRating", "CellarVRSpin", "SpinCellarAlc", "SpinAddWineAlc"}) {
        const QString handler = QString::fromLatin1(plain);
        both(handler, [handler](int direction) { stepBox(handler, direction); });
    }
    both(QStringLiteral("SpinAddWineBottles"), [](int direction) {
        if (stepBox(QStringLiteral("SpinAddWineBottles"), direction)) addWineFold();
    });
    both(QStringLiteral("CellarBottlesSpin"), [](int direction) {
        if (stepBox(QStringLiteral("CellarBottlesSpin"), direction)) MainCellarBottlesToStock();
    });
    both(QStringLiteral("SpinAddWineCartons"), [](int direction) {
        // The controls are fetched at the click and not when the table is filled, so a window that
        // is gone by then is simply skipped.
        if (Ui::TMainForm *c = controls())
            stepCases(QStringLiteral("SpinAddWineCartons"), c->sAddWineBottles, direction, addWineFold);
    });
    both(QStringLiteral("CellarCasesSpin"), [](int direction) {
        if (Ui::TMainForm *c = controls())
            stepCases(QStringLiteral("CellarCasesSpin"), c->sCellarBottles, direction, MainCellarBottlesToStock);
    });
    both(QStringLiteral("SpinAddWineTotal"), addWineTotal);
    both(QStringLiteral("SpinCellarTotal"), cellarTotal);

    // Leaving the stock and year fields.
    add(QStringLiteral("DoMainsAddWineTotalExit"), [](TMainEvent &) {
        MainUpdateAddWinePageRecordFromScreen(false);
        MainDisplayAddWinePageRecord();
    });
    add(QStringLiteral("DoMainsCellarTotalExit"), [](TMainEvent &) { MainDisplayCellarPageRecord(); });
    // Leaving a bottles or cases box folds the numbers just as a step of its spin button does.
    for (const char *handler : {"DoMainsAddWineCasesExit", "DoMainsAddWineBottlesExit"})
        add(QString::fromLatin1(handler), [](TMainEvent &) { addWineFold(); });
    for (const char *handler : {"DoMainsCellarCasesExit", "DoMainsCellarBottlesExit"})
        add(QString::fromLatin1(handler), [](TMainEvent &) { MainCellarBottlesToStock(); });
    for (const char *box : {"sAddWineVintage", "sAddWineBestAt"}) {
        const QString name = QString::fromLatin1(box);
        add(QStringLiteral("DoMain") + name + QStringLiteral("Exit"), [name](TMainEvent &) {
            if (QLineEdit *e = edit(name)) e->setText(StrYear4(e->text()));
        });
    }

    // Changes on the Cellar page.
    // A key pressed in a notes memo is read like a change; only the memo's change counts as an edit.
    add(QStringLiteral("DoMainCellarDetailsChanged"), [](TMainEvent &event) {
        DoMainCellarDetailsChanged(event.sender, event.handler != QLatin1String("sCellarNotesKeyDown"));
    });
    add(QStringLiteral("DoMainMainCellarDetailsKeyUp"), [](TMainEvent &) { cellarDetailsKeyUp(); });
    add(QStringLiteral("DoMainCellarWineryChange"), [](TMainEvent &) { cellarWineryChange(); });
    add(QStringLiteral("DoMainsFieldCellarlabelChange"), [](TMainEvent &) { cellarLabelChange(); });
    add(QStringLiteral("DoMainsFieldCellarRegionChange"), [](TMainEvent &) { cellarRegionChange(); });
    add(QStringLiteral("DoMainsFieldCellarCountryChange"), [](TMainEvent &) { cellarCountryChange(); });
    add(QStringLiteral("DoMainComboClosePopup"), comboClosePopup);
    add(QStringLiteral("DoMainsCellarTagChange"), cellarTagChange);
    // Leaving the box needs no work, as cellarTagChange has already put the tag into the record.
    add(QStringLiteral("DoMainsCellarTagExit"), [](TMainEvent &) {});
    add(QStringLiteral("DoMainsCellarBarcodeChange"), [](TMainEvent &event) {
        // The barcode's picture is drawn by nothing yet; the change still counts as an edit.
        DoMainCellarDetailsChanged(event.sender);
    });
    // The notes are brought in line with the variety when their tab is pressed.
    add(QStringLiteral("DoMainTabSheetCellarVarietalNotesMouseDown"), [](TMainEvent &) { cellarVarietyNotes(); });

    // The Add-Wine page.
    add(QStringLiteral("MainAddWineDetailsChanged"),
        [](TMainEvent &event) { MainAddWineDetailsChanged(event.sender); });
    add(QStringLiteral("DoMainAddWineNotesChange"), [](TMainEvent &) {
        // The state set below is what AddWineClearMost asks for: any value but 0 means a wine is
        // being entered.
        MainUpdateAddWinePageRecordFromScreen(false);
        MainState().MainAddWinePageState = 1;
    });
    add(QStringLiteral("DoMainsAddWineVariety2015Exit"), [](TMainEvent &) { addWineVarietyExit(); });
    add(QStringLiteral("DoMainTabsheetAddwineVarietalNotesMouseDown"), [](TMainEvent &) {
        if (Ui::TMainForm *c = controls()) focus(c->AddWineNotesPages);
    });

    // Option fields and their date pickers.
    add(QStringLiteral("DoMainsCellarOption0ClosePopup"), [](TMainEvent &) {
        wineTypeOption(0, false);
        // The display is requested here too, because wineTypeOption returns before its own request
        // when the option shows another field.
        MainRequestDisplaySoon();
    });
    add(QStringLiteral("DoMainOptionClosePopup"), [](TMainEvent &) { MainRequestDisplaySoon(); });
    add(QStringLiteral("DoMainCellarOptionKeyUp"), [](TMainEvent &event) {
        // The event's argument is the slot, and it alone decides which page's colour buttons are
        // set, so Add-Wine options must come with numbers from kAddWineSlotBase on.
        wineTypeOption(event.arg, true);
        cellarDetailsKeyUp();
    });
    add(QStringLiteral("DoMainAddWineOptionKeyUp"), [](TMainEvent &event) {
        wineTypeOption(event.arg, true);
        MainRequestDisplaySoon();
    });
    for (int n = 0; n < kOptionFieldCount; ++n) {
        const QString cellar = QStringLiteral("DoMainCellarDateTimePicker") + QString::number(n);
        const QString addWine = QStringLiteral("DoMainAddWineDateTimePicker") + QString::number(n);
        // The Add-Wine pickers are named from 0 but serve the higher slots: picker 3 there writes
        // to slot 23, picker 3 of the Cellar page to slot 3.
        const int addWineSlot = kAddWineSlotBase + n;
        add(cellar + QStringLiteral("Change"), [n](TMainEvent &) { datePickerChange(n); });
        add(cellar + QStringLiteral("Enter"), [n](TMainEvent &) { datePickerEnter(n); });
        add(addWine + QStringLiteral("Change"), [addWineSlot](TMainEvent &) { datePickerChange(addWineSlot); });
        add(addWine + QStringLiteral("Enter"), [addWineSlot](TMainEvent &) { datePickerEnter(addWineSlot); });
    }

    // Layout.
    add(QStringLiteral("DoMainPanelCellarDetailsResize"),
        [](TMainEvent &) { MainRunAfterDelay(kLayoutDelayTicks, [] { detailsLayout(); }); });
    // Both panels lead to the same layout. It runs two ticks later and not inside the resize
    // event, since laying out the pages can itself change a panel's size.
    add(QStringLiteral("DoMainPanelAddWineDetailsResize"),
        [](TMainEvent &) { MainRunAfterDelay(kLayoutDelayTicks, [] { detailsLayout(); }); });
    add(QStringLiteral("DoMainFormResize"), [](TMainEvent &) { formResize(); });
}
