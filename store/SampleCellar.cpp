/*
 * Builds the demonstration wines in the open cellar. SampleAddAllWines goes through the countries;
 * for each wine SamplePickReferenceWine draws a candidate, whose names and vintage SampleAddWine
 * uses to find the wine afresh, and SampleFillAndStore then stores it and takes bottles out. All
 * steps share one TSampleState, whose record is overwritten at each stage, so what a later step
 * needs must be copied or stored first. The choices come from one run of random draws: adding,
 * removing or reordering a draw changes all that follow it.
 */
#include "store/SampleCellar.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/RtlText.h"
#include "racks/DoTag.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefText.h"
#include "reference/RefWinery.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarRecords.h"

#include <QFile>

#include <cmath>

namespace
{

constexpr int kDaysOfPurchases = 350;
constexpr int kFindLast = 65499;
// Every vintage of a wine is searched: the named wine is an older vintage than its latest.
constexpr int kFindAllVintages = 0;
constexpr int kFindReferenceMode = 1;
constexpr int kLabelYearLimit = 1991;
constexpr int kClosedWineryItem = 7;
constexpr int kSampleTagsReminder = 21;
// The wizard runs without its dialog under this reminder.
constexpr int kSampleTagsWizardReminder = 2;
constexpr int kNoOpeningMessage = 2;

// The one named wine of the Australian reference data the sample always holds.
constexpr const char *kNamedWinery = "Arrowfield Estate";
constexpr const char *kNamedLabel = "Golden Oak";
constexpr int kNamedVintage = 2006;
constexpr int kNamedDaysBack = 320;

const char *const kNotesHeading = "Sample wine notes from supplied database...";

// Returns nothing: whether the country really changed shows only in IniReference().Country, which
// SamplePickReferenceWine compares afterwards.
void loadCountry(const QString &code)
{
    if (IniReference().Country != code) InitRefSelectCountry(code);
}

QString wineText(const TCellar &record)
{
    return RefReadTextAt(record.WineData.Wine.ilText, CountryState().InitRefFiles.Hxt);
}

// The tests on the record's own fields stand first, so the reference text and the winery details
// are looked up only for a wine that passed them. The value matters later too: SampleFillAndStore
// makes the purchase price from it.
bool showsASample(const TCellar &record)
{
    const TWine &wine = record.WineData.Wine;
    return wine.nbVintages != 0 && wine.rValue != 0.0f && record.WineData.Vintage.iBest != kNoYear &&
           StrToIntSafe(record.WineData.Text.sLabel) < kLabelYearLimit && !platform::Trim(wineText(record)).isEmpty() &&
           RefWineryDetailsItem(record, kClosedWineryItem).isEmpty();
}

TFieldNumber field(int number)
{
    return TFieldNumber(number);
}

QString sampleFieldText(TCellar &record, int number)
{
    return IOCellarGetFieldText(QString(), record, field(number), 0);
}

void setFieldText(TCellar &record, int number, const QString &text)
{
    IOCellarSetFieldText(QString(), record, field(number), 0, text);
}

} // namespace

QString SampleCellarFileName()
{
    return UtilFolders().DataDir + QLatin1String(kSampleCellarBaseName) + QStringLiteral(".clr");
}

bool SampleDeleteCellarFiles()
{
    const QString file = SampleCellarFileName();
    IOCellarDeleteCellarFiles(file);
    return !QFile::exists(file);
}

// A stock drawn with 10 is therefore 1 to 9, never 10.
int SampleRandom(int n)
{
    // A range of nothing still gives 1, as a range of one does.
    return 1 + platform::RandomBelow(n - 1);
}

bool SamplePickReferenceWine(TSampleState &state, const QString &code)
{
    loadCountry(code);
    // Without this test, a country that did not load would let wines of the one still loaded pass
    // as its own.
    if (IniReference().Country != code) return false;
    const int n = RefDb()._iWines;
    // The result is dropped, but the draw moves the generator on, so the wines picked depend on
    // it.
    SampleRandom(n - 1);
    int i = SampleRandom(n - 1);
    // One pass over the wines: a country without a wine that passes would otherwise be searched forever.
    for (int attempt = 0; attempt < n; ++attempt) {
        // With 100 wines the first i is 1 to 98; on reaching 99 the search goes on from a new draw
        // of 1 to 97.
        if (i >= n - 1) i = SampleRandom(n - 2);
        ID2Record(state.record, i, 0);
        ++i;
        if (showsASample(state.record)) return true;
    }
    LogTrace(QStringLiteral("Sample: no wine of ") + code + QStringLiteral(" can show a sample"));
    return false;
}

bool SampleAddWine(TSampleState &state, const QString &code, const QString &winery, const QString &label, int year,
                   int daysBack)
{
    state.filter = BlankWineFilter();
    state.filter.Text.sWinery = winery;
    state.filter.Text.sLabel = label;
    state.filter.Vintage.iVintage = IOCellarYearToShortInt(year);
    // A code not in the country list loads nothing, and the search below runs on the country
    // already loaded.
    if (IniReference().Country != code && CountryState().InitCountryCodes.contains(code)) loadCountry(code);
    // A new wine: nothing of the last one's bottles, notes or dates.
    state.record = BlankCellarRecord();
    if (IOCellarFindWine(QString(), state.record, {}, state.filter, 0, kFindLast, kFindAllVintages,
                         kFindReferenceMode) == 0)
        return false;
    // The text and the winery details are taken from the record just found, before
    // SampleFillAndStore, which puts both into the stored wine.
    state.notes = wineText(state.record);
    state.wineryDetails = RefWineryDetailsText(state.record, 0);
    if (SampleCellarNeighbours().ShowWine) SampleCellarNeighbours().ShowWine(state.record, state.notes);
    IOCellarAddRecordToDropdownLists(QString(), state.record);
    SampleFillAndStore(state, code, daysBack);
    return true;
}

void SampleFillAndStore(TSampleState &state, const QString &, int daysBack)
{
    TCellar &r = state.record;
    TCellarData &c = r.CellarData;
    const int stock = SampleRandom(10);
    const QDate today = platform::Today();
    state.date = today.addDays(-daysBack);
    c.nwQty = qint16(stock);
    c.nwBottlesPerCase = 12;
    c.sLocation.clear();
    c.sBottleSize = QStringLiteral("750 ml");
    c.sPurchased = StrDate(state.date);
    c.sModified = c.sPurchased;
    c.rPrice = r.WineData.Wine.rValue;
    c.rActualCost = r.WineData.Wine.rValue + 1.0f;
    if (!platform::Trim(state.notes).isEmpty())
        c.sUserNotes1 = QLatin1String(kNotesHeading) + QStringLiteral("\r\n\r\n") + state.notes;

    // Field 11 may hold several comma-separated items; just item 0 is kept.
    setFieldText(r, 11, StrCSVItem(0, sampleFieldText(r, 11)));
    setFieldText(r, 200, sampleFieldText(r, 86));
    setFieldText(r, 201, sampleFieldText(r, 87));
    setFieldText(r, 202, sampleFieldText(r, 88));

    // The reminder is off only around the tag call. Afterwards it is set to 'Y' whatever it was
    // before.
    ConfirmSetReminderFlag(kSampleTagsReminder, QLatin1Char('N'));
    TagEditTags(QString(), r, 0, kSampleTagsWizardReminder, kNoOpeningMessage, kTagModeAddOrModify, 0, QString());
    ConfirmSetReminderFlag(kSampleTagsReminder, QLatin1Char('Y'));

    const int row = IOCellarAddRecord(QString(), r, state.wineryDetails, QString());
    // The changes below address the wine by its row, so a wine that was not stored gets no
    // history.
    if (row < 1) return;
    // A stock of 9 loses 1 to 8 bottles and keeps at least one; a stock of 1 or 2 loses exactly
    // one, so a stock of 1 ends at zero.
    const int takeOuts = SampleRandom(stock);
    for (int k = 0; k < takeOuts; ++k) {
        TagReplaceTag(QString(), r, sampleFieldText(r, 215), QString(), QString());
        --c.nwQty;
        TagNormaliseBottleLists(r);
        // Bought 320 days ago, a bottle leaves 1 to 319 days ago, after its purchase. Each bottle
        // has its own draw, so the dates need not run in order.
        state.date = today.addDays(-SampleRandom(daysBack));
        c.sModified = StrDate(state.date);
        IOCellarModifyRecord(QString(), r, row, BlankCellarRecord(), state.wineryDetails, QStringLiteral("*"), false);
    }
}

void SampleAddCountryWines(TSampleState &state, const QString &code, int count)
{
    for (int i = 1; i <= count; ++i) {
        if (SampleCellarNeighbours().ShowAddWinePage) SampleCellarNeighbours().ShowAddWinePage();
        if (SamplePickReferenceWine(state, code)) {
            // A copy, because SampleAddWine blanks the state's record before it searches.
            const TWineStrings names = state.record.WineData.Text;
            const int year = IOCellarYearOfShortInt(state.record.WineData.Vintage.iVintage);
            // Spreads the purchases evenly, oldest first: of 5 wines the first is bought 350 - 70
            // = 280 days ago and the last 350 - 350 = 0, today.
            const int daysBack = kDaysOfPurchases - int(std::nearbyint(double(i) * kDaysOfPurchases / count));
            SampleAddWine(state, code, StrDecodeIfAny(names.sWinery), StrDecodeIfAny(names.sLabel), year, daysBack);
        } else {
            // Its other wines would fail the same way.
            state.counter += count - i + 1;
            // The counter now stands where a full run would leave it: failing at the second of 5
            // wines adds 4 to the 1 already counted.
            if (SampleCellarNeighbours().ProgressStep) SampleCellarNeighbours().ProgressStep(state.counter);
            return;
        }
        if (SampleCellarNeighbours().ProgressStep) SampleCellarNeighbours().ProgressStep(state.counter);
        ++state.counter;
    }
}

void SampleAddAllWines(TSampleState &state)
{
    if (RefDb()._iWines < 2) return;
    SampleAddCountryWines(state, QStringLiteral("AUS"), 9);
    // This wine does not move the counter, which starts at 1 and so ends at 1 + 9 + 5 + 5 + 10 =
    // 30.
    SampleAddWine(state, QStringLiteral("AUS"), QLatin1String(kNamedWinery), QLatin1String(kNamedLabel), kNamedVintage,
                  kNamedDaysBack);
    SampleAddCountryWines(state, QStringLiteral("CAN"), 5);
    SampleAddCountryWines(state, QStringLiteral("NZ"), 5);
    SampleAddCountryWines(state, QStringLiteral("USA"), 10);
}
