#include "store/IOCellarDisplay.h"
#include "store/IOCellarFind.h"

#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/Numbers.h"
#include "platform/RtlText.h"
#include "reference/RefLookups.h"
#include "reference/RefValue.h"
#include "store/CellarFileBytes.h"
#include "store/IOCellar.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarMaturity.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarTotals.h"
#include "store/IOCellarWalkColumns.h"

#include <QHash>
#include <QSet>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace
{

constexpr quint32 kBlackFont = 0xFF000000u;
constexpr quint32 kWhiteFont = 0xFFFFFFFFu;
constexpr quint32 kTextColumnColor = 0x1FFFFFFFu;
constexpr quint32 kShadedRowColor = quint32(-22);
constexpr qint8 kAnyYear = -127;

struct TDisplayState {
    std::array<int, kFieldNameCount> columns = [] {
        std::array<int, kFieldNameCount> all{};
        all.fill(-1);
        return all;
    }();
    std::array<qint16, kDisplayMaxRows + 1> rowRecord{};
    int rowsDisplayed = 0;
    int bottles = 0;
    float value = 0.0f;
    TGridDisplay mainDisplay;
    TGrid *grid = nullptr;
    int mode = kDisplayCellar;
    // The filter of the open cellar's last display into the Cellar grid, to show it again after a change.
    TWineFilter cellarGridFilter = BlankWineFilter();
    int alternateShading = 0;
    TCellar displayRecord;
    int displayRecordNumber = 0;
    int referenceRowsShown = 0;
    int referenceMatches = 0;
    QString cellarName;
    qint64 fitLinesRead = 0;
    qint64 fitItemLookups = 0;
    // What the last headings given were worked out to (their captions, the column table, the headings shown),
    // kept while those headings and the user field captions they are read with stay the same: every display
    // gives its headings again.
    struct THeadingsMade {
        bool valid = false;
        QString headings;
        QStringList userCaptions;
    };
    THeadingsMade captionsMade;
    QString captions;
    THeadingsMade columnsMade;
    std::array<int, kFieldNameCount> madeColumns{};
    THeadingsMade shownMade;
    QStringList shown;
};

TDisplayState &DisplayState()
{
    static platform::TModuleState<TDisplayState> state("IOCellarDisplay");
    return state.get();
}

// Whether `made` was made from these headings with the user field captions as they are; if not, it is taken
// as made from them, for the caller to make.
bool displayHeadingsMadeFrom(TDisplayState::THeadingsMade &made, const QString &headings)
{
    const QStringList &userCaptions = IniCellar().UserFieldCaptions;
    if (made.valid && made.headings == headings && made.userCaptions == userCaptions) return true;
    made.valid = true;
    made.headings = headings;
    made.userCaptions = userCaptions;
    return false;
}

bool programClosing()
{
    const auto &isClosing = IOCellarOpenNeighbours().IsClosing;
    return isClosing && isClosing();
}

// Whether the texts are the same with their ASCII letters upper-cased, compared in place: every display
// looks each heading up among all the field names.
bool displayHeadingIs(QStringView name, QStringView heading)
{
    if (name.size() != heading.size()) return false;
    for (qsizetype k = 0; k < name.size(); ++k)
        if (platform::UpCaseAscii(name[k]) != platform::UpCaseAscii(heading[k])) return false;
    return true;
}

// The field whose name equals the heading without regard to case, else the one named "2005" + heading.
TFieldNumber fieldOfHeading(const QString &heading)
{
    const QStringList &names = InitFieldNames();
    for (int i = 0; i < names.size() && i < int(TFieldNumber::EndNames); ++i)
        if (displayHeadingIs(names.at(i), heading)) return TFieldNumber(i);
    const QLatin1StringView prefix("2005");
    for (int i = 0; i < names.size() && i < int(TFieldNumber::EndNames); ++i) {
        const QString &name = names.at(i);
        if (name.startsWith(prefix) && displayHeadingIs(QStringView(name).sliced(prefix.size()), heading))
            return TFieldNumber(i);
    }
    return TFieldNumber::None;
}

QString amountText(double amount)
{
    const double threshold = StrToFloatSafe(IniProgram().HideDecimalsAbove);
    return FloatToStrDec(amount > threshold ? 0 : 2, amount);
}

// A note up to and including its first carriage return.
QString firstNoteLine(const QString &note)
{
    const qsizetype cr = note.indexOf(QLatin1Char('\r'));
    return cr < 0 ? note : note.left(cr + 1);
}

QStringList headingList(const QString &headings)
{
    QStringList list;
    StrListFromCSV(headings, list);
    return list;
}

class TRowWriter
{
public:
    TRowWriter(TGrid *grid, TGridDisplay *display, int row) : grid_(grid), display_(display), row_(row) {}

    void cell(TFieldNumber field, const QString &text) const
    {
        const int column = IOCellarDisplayColumn(field);
        if (column < 0) return;
        if (display_ != nullptr) {
            QString decoded = text;
            StrDecodeEntities(decoded);
            TGridDisplay::SetItem(display_->RowTextList(), column, decoded);
        }
        if (grid_ != nullptr) {
            grid_->SetCellFontColor(column, row_, kBlackFont);
            grid_->SetCell(column, row_, StrDecodeIfAny(text));
        }
    }

private:
    TGrid *grid_;
    TGridDisplay *display_;
    int row_;
};

// Hands put(field, make) each field a row shows, in the order a row is made, with the maker of its text from the
// record: a caller makes the texts it wants, of one column or of every shown one. The record is changed as a
// row's making changes it (the merit of a reference row, a case size of none).
template <class TPut> void displayRowFieldTexts(const QString &cellarName, TCellar &record, int mode, const TPut &put)
{
    const auto putField = [&](TFieldNumber field, int bottle = 0) {
        put(field, [&] { return IOCellarGetFieldText(cellarName, record, field, bottle); });
    };
    TVintage &vintage = record.WineData.Vintage;
    put(0_fn, [&] { return IOCellarVintageText(record); });
    put(1_fn, [&] { return IOCellarYearText(vintage.iBest); });
    for (TFieldNumber field : {4_fn, 5_fn, 6_fn, 3_fn, 174_fn})
        putField(field);
    put(7_fn, [&] { return RefLookup().RefRegionDisplayName(record); });

    int merit = 0;
    if (mode == kDisplayReference) {
        if (record.WineData.Wine.rValue == 0.0f || vintage.iVintage == kAnyYear)
            vintage.iVR = 0;
        else
            merit = RatingTo100(vintage.iVR, record.WineData.Wine.nbRating);
    } else if (vintage.iVR > 0) {
        merit = RatingTo100(vintage.iVR, record.WineData.Wine.nbRating);
    }
    put(2_fn, [&] { return merit < 51 || merit == 68 ? QString() : QString::number(merit); });

    TCellarData &data = record.CellarData;
    if (mode == kDisplayCellar || mode == kDisplayLog) {
        if (data.nwBottlesPerCase == 0) data.nwBottlesPerCase = 12;
        for (TFieldNumber field : {179_fn, 254_fn, 9_fn, 14_fn, 18_fn, 212_fn, 23_fn})
            putField(field);
        putField(257_fn, data.iAccessBottleIndex);
        put(53_fn, [&] { return vintage.iAlcohol10 == 0 ? QString() : FloatToStrDec(1, vintage.iAlcohol10 / 10.0); });
        put(8_fn, [&] { return QString::number(data.nwQty); });
        put(82_fn, [&] { return QString::number(data.nwBottlesPerCase); });
        put(83_fn, [&] {
            const int cases = data.nwQty / data.nwBottlesPerCase;
            return cases == 0 ? QString() : QString::number(cases);
        });
        put(28_fn, [&] { return amountText(IOCellarTotalPrice(record)); });
        put(29_fn, [&] { return amountText(IOCellarTotalValue(record)); });
        put(30_fn, [&] { return amountText(IOCellarTotalGain(record)); });
        for (TFieldNumber field : {12_fn, 17_fn, 31_fn, 80_fn, 81_fn, 267_fn, 268_fn, 11_fn, 211_fn, 16_fn, 13_fn,
                                   24_fn, 77_fn, 78_fn, 79_fn, 189_fn, 190_fn, 191_fn, 192_fn})
            putField(field);
        for (TFieldNumber field : {216_fn, 217_fn, 218_fn, 249_fn, 250_fn, 251_fn, 252_fn})
            putField(field, data.iAccessBottleIndex);
        put(15_fn, [&] { return firstNoteLine(data.sUserNotes1); });
        put(196_fn, [&] { return firstNoteLine(data.sUserNotes1); });
        put(193_fn, [&] { return firstNoteLine(data.sUserNotes2); });
    }
}

} // namespace

void IOCellarSetDisplayColumns(TGrid *, const QString &headings)
{
    TDisplayState &state = DisplayState();
    if (displayHeadingsMadeFrom(state.columnsMade, headings)) {
        state.columns = state.madeColumns;
        return;
    }
    state.columns.fill(-1);
    QStringList list = headingList(headings);
    InitListPlainFieldNames(list);
    int column = 0;
    for (int i = 0; i < list.size() && i < int(TFieldNumber::EndNames); ++i) {
        const QString &heading = list.at(i);
        if (heading.isEmpty()) continue;
        const TFieldNumber field = fieldOfHeading(heading);
        if (field != TFieldNumber::None)
            state.columns[size_t(FieldNumberValue(field))] = column++;
        else if (heading.startsWith(QLatin1String("Text:")))
            ++column;
    }
    state.madeColumns = state.columns;
}

int IOCellarDisplayColumn(TFieldNumber field)
{
    const int n = FieldNumberValue(field);
    return n >= 0 && n < kFieldNameCount ? DisplayState().columns[size_t(n)] : -1;
}

void IOCellarSetGridHeadings(TGrid *grid, const QString &headings)
{
    TDisplayState &state = DisplayState();
    if (programClosing()) return;
    if (grid != nullptr && grid == GridCellarGrid()) IOCellarSetDisplayTotals(0, 0.0f);
    if (headings.isEmpty()) return;
    if (!displayHeadingsMadeFrom(state.shownMade, headings)) {
        QStringList list = headingList(headings);
        InitListFieldCaptions(list);
        QStringList shown;
        for (int i = 0; i < list.size() && i < kDisplayMaxColumns; ++i)
            if (!list.at(i).isEmpty()) shown.append(list.at(i));
        static const TFieldNumber userFields[] = {16_fn, 13_fn,  24_fn,  77_fn,  78_fn,
                                                  79_fn, 189_fn, 190_fn, 191_fn, 192_fn};
        for (QString &heading : shown) {
            for (TFieldNumber field : userFields) {
                if (heading == InitFieldDecorate(field)) {
                    heading = InitFieldCaptionOfIndex(field);
                    break;
                }
            }
        }
        state.shown = shown;
    }
    const QStringList shown = state.shown;
    if (grid != nullptr) {
        grid->BeginUpdate();
        grid->SetRowCount(2);
        GridColumnCount(grid, int(shown.size()));
        for (int column = 0; column < shown.size(); ++column)
            grid->SetCell(column, 0, shown.at(column));
        for (int column = 0; column < grid->ColumnCount(); ++column)
            grid->SetCell(column, 1, QString());
        grid->EndUpdate();
    }
    state.mainDisplay.Clear();
    state.mainDisplay.Init(grid, shown);
}

void IOCellarDisplayRow(const QString &cellarName, TCellar &record, TGrid *grid, TGridDisplay *display, int mode,
                        int row, quint32 rowColor)
{
    const TRowWriter writer(grid, display, row);
    // Texts are made only for the fields the grid shows: some are costly (reference look-ups, food).
    displayRowFieldTexts(cellarName, record, mode, [&](TFieldNumber field, const auto &make) {
        if (IOCellarDisplayColumn(field) >= 0) writer.cell(field, make());
    });

    // The maturity letter and the colour it stands for come from one reading of the record, made only when
    // the peak column's colour or a white font on a dark maturity colour shows it.
    const auto shown = [](TFieldNumber field) { return IOCellarDisplayColumn(field) >= 0; };
    const bool fontByMaturity = grid != nullptr && (shown(9_fn) || shown(1_fn) || shown(81_fn));
    const bool maturityShown = (display != nullptr && display->iGridMaturityCol >= 0) || fontByMaturity;
    const QChar maturity = maturityShown ? IOCellarMaturityCode(cellarName, record) : QChar();
    if (display != nullptr) {
        const bool named = !record.WineData.Text.sLabel.isEmpty() || !record.WineData.Text.sVariety.isEmpty();
        const int row0 = display->iGridRowIndex;
        TGridDisplay::SetItem(display->RowVarietalColorList(), row0,
                              WineTypeLetter(named ? record.WineData.Wine.bRedOrWhite : 2));
        display->SetRowColor(row0, rowColor);
        TGridDisplay::SetItem(display->RowMaturityColorList(), row0, maturityShown ? QString(maturity) : QString());
    }
    if (fontByMaturity) {
        const bool whiteFont =
            maturity == QLatin1Char('Y') || maturity == QLatin1Char('A') || maturity == QLatin1Char('I');
        for (TFieldNumber field : {9_fn, 1_fn, 81_fn}) {
            const int column = IOCellarDisplayColumn(field);
            if (column >= 0) grid->SetCellFontColor(column, row, whiteFont ? kWhiteFont : kBlackFont);
        }
    }

    if (mode == kDisplayReference || display == nullptr) return;
    const QStringList &headings = display->HeadingList();
    for (int column = 0; column < headings.size() && column < display->iGridColCount; ++column) {
        if (!headings.at(column).startsWith(QLatin1String("Text:"))) continue;
        const QString word = headings.at(column).mid(5);
        TGridDisplay::SetItem(display->RowTextList(), column, word);
        if (grid != nullptr) {
            grid->SetCell(column, row, word);
            grid->SetCellColor(column, row, kTextColumnColor);
        }
    }
}

void IOCellarAddDisplayRow(const QString &cellarName, TCellar &record, TGridDisplay &display, int mode,
                           quint32 rowColor)
{
    TDisplayState &state = DisplayState();
    ++state.rowsDisplayed;
    IOCellarDisplayRow(cellarName, record, nullptr, &display, mode, display.iGridRowIndex, rowColor);
    display.RowComplete();
    const int row = display.iGridRowIndex;
    if (mode == kDisplayCellar && row >= 0 && row <= kDisplayMaxRows)
        state.rowRecord[size_t(row)] = qint16(state.displayRecordNumber > 0 ? state.displayRecordNumber : record.wID);
}

void IOCellarDisplayRowCallback()
{
    TDisplayState &state = DisplayState();
    const TIniProgram &program = IniProgram();
    quint32 color =
        state.mode == kDisplayCellar || state.mode == kDisplayLog ? program.CellarColor : program.ReferenceColor;
    if (state.alternateShading != 0) {
        if (state.alternateShading == 1) color = kShadedRowColor;
        state.alternateShading = state.alternateShading == 1 ? 2 : 1;
    }
    IOCellarAddDisplayRow(state.cellarName, state.displayRecord, state.mainDisplay, state.mode, color);
}

qint16 IOCellarRowRecord(int row)
{
    return row >= 0 && row <= kDisplayMaxRows ? DisplayState().rowRecord[size_t(row)] : 0;
}

void IOCellarSetRowRecord(int row, qint16 record)
{
    if (row >= 0 && row <= kDisplayMaxRows) DisplayState().rowRecord[size_t(row)] = record;
}

void IOCellarClearRowRecords()
{
    DisplayState().rowRecord.fill(0);
}

int IOCellarRowsDisplayed()
{
    return DisplayState().rowsDisplayed;
}

void IOCellarCountDisplayedRow()
{
    ++DisplayState().rowsDisplayed;
}

int IOCellarDisplayBottles()
{
    return DisplayState().bottles;
}

float IOCellarDisplayValue()
{
    return DisplayState().value;
}

void IOCellarSetDisplayTotals(int bottles, float value)
{
    DisplayState().bottles = bottles;
    DisplayState().value = value;
}

int IOCellarReferenceRowsShown()
{
    return DisplayState().referenceRowsShown;
}

TCellar &IOCellarDisplayRecord()
{
    return DisplayState().displayRecord;
}

int IOCellarDisplayRecordNumber()
{
    return DisplayState().displayRecordNumber;
}

void IOCellarSetDisplayRecordNumber(int number)
{
    DisplayState().displayRecordNumber = number;
}

void IOCellarSetAlternateShading(bool on)
{
    DisplayState().alternateShading = on ? 1 : 0;
}

TGridDisplay &IOCellarMainGridDisplay()
{
    return DisplayState().mainDisplay;
}

bool IOCellarFilterIsBlank(const TWineFilter &filter)
{
    const TCellarData &data = filter.CellarData;
    const TWineStrings &text = filter.Text;
    for (const QString *item :
         {&text.sWinery,     &text.sLabel,      &text.sVariety,     &text.sRegion,      &data.sCountry,
          &data.sBarcode,    &data.sTag,        &data.sSKU,         &data.sLocation,    &data.sBottleSize,
          &data.sUserField3, &data.sUserField4, &data.sUserField5,  &data.sUserField6,  &data.sUserField7,
          &data.sUserField8, &data.sUserField9, &data.sUserField10, &data.sRackNameCSV, &data.sRackColCSV,
          &data.sRackRowCSV})
        if (!item->isEmpty()) return false;
    const quint8 colours = filter.Wine.bRedOrWhite;
    return data.nwQty == 0 && data.rPrice == 0.0f && data.rActualCost == 0.0f && filter.Vintage.iVR == 0 &&
           filter.Vintage.iVintage == kAnyYear && (colours == 0 || colours == 31) && !filter.FilterList.has_value();
}

int FastDisplayAllWines(const std::function<void()> &callback, int limit, int leastStock, qint8 vintage, qint8 peak)
{
    if (!callback) return 0;
    TDisplayState &state = DisplayState();
    LogTrace(QStringLiteral("> FastDisplayAllWines"));
    // One display is one moment: every wine's maturity is judged against the same day, and the
    // system clock (a time-zone look-up each time) is asked once instead of several times per wine.
    const platform::FixedClock moment(platform::Now());
    const platform::TClockSeam::Scoped pinned(&moment);
    int bottles = 0;
    float value = 0.0f;
    int count = 0;
    const bool withNotes = IOCellarDisplayColumn(196_fn) >= 0 || IOCellarDisplayColumn(193_fn) >= 0;
    const int records = IOCellarRecordCount(QString(), state.displayRecord);
    for (int row = 1; row <= records; ++row) {
        TCellar &record = state.displayRecord;
        if (!IOCellarReadDisplayRecord(QString(), record, row, withNotes)) continue;
        const TVintage &v = record.WineData.Vintage;
        if (record.CellarData.nwQty < leastStock) continue;
        if (vintage != kAnyYear && v.iVintage != vintage) continue;
        if (peak != kAnyYear && v.iBest != peak) continue;
        if (limit > 0 && count >= limit) break;
        bottles += record.CellarData.nwQty;
        value += float(record.CellarData.nwQty *
                       RefEstimateWineValue(record.WineData.Wine, v, IniCellar().ValueFactors, true));
        state.displayRecordNumber = row;
        callback();
        ++count;
    }
    LogTrace(QStringLiteral("< FastDisplayAllWines"));
    state.bottles = bottles;
    state.value = value;
    return count;
}

namespace
{

// Makes the i-th of the rows of the open cellar's lines `rows` as the display of that moment made it: the
// record read by `read`, then shown in the cellar mode with the display's column table and row colour.
TGridDisplay::TRowMaker cellarRowMaker(std::vector<int> rows, std::vector<quint32> colors, const QDateTime &moment,
                                       const QString &cellarName, std::function<void(TCellar &, int)> read)
{
    return [rows = std::move(rows), colors = std::move(colors), columns = DisplayState().columns, moment, cellarName,
            read = std::move(read)](int index, TGridDisplay &row) {
        // A row read while the wine clipboard stands in for the cellar still shows the cellar's wine.
        struct TCellarSelected {
            const bool clipboard = IOCellarClipboardSelected();
            TCellarSelected()
            {
                if (clipboard) IOCellarLeaveWineClipboard();
            }
            ~TCellarSelected()
            {
                if (clipboard) IOCellarUseWineClipboard();
            }
        } selected;
        const int line = rows[size_t(index)];
        TCellar wine;
        if (line > IOCellarRecordCount(QString(), wine)) return;
        const platform::FixedClock then(moment);
        const platform::TClockSeam::Scoped pinAgain(&then);
        // The grid may be read after another display changed the column table.
        TDisplayState &s = DisplayState();
        const auto shown = s.columns;
        s.columns = columns;
        read(wine, line);
        IOCellarDisplayRow(cellarName, wine, nullptr, &row, kDisplayCellar, 0, colors[size_t(index)]);
        DisplayState().columns = shown;
    };
}

// Where the texts of a display column come from: the record line items they are made of (the display's
// settings, moment and reference data being the same for all its rows). A guarded text is also blanked for
// a wine without names or vintage. A name column's text is its item alone: its blank guard only blanks an
// empty name.
struct TDisplayTextSources {
    TFieldNumber field;
    std::array<TFieldNumber, 4> items;
    bool guarded;
};
constexpr TFieldNumber kNoItem = TFieldNumber::None;
const TDisplayTextSources kDisplayTextSources[] = {
    {0_fn, {169_fn, kNoItem, kNoItem, kNoItem}, false},
    {1_fn, {178_fn, kNoItem, kNoItem, kNoItem}, false},
    {2_fn, {176_fn, kNoItem, kNoItem, kNoItem}, false},
    {3_fn, {177_fn, 169_fn, kNoItem, kNoItem}, true},
    {4_fn, {170_fn, kNoItem, kNoItem, kNoItem}, false},
    {5_fn, {171_fn, kNoItem, kNoItem, kNoItem}, false},
    {6_fn, {172_fn, kNoItem, kNoItem, kNoItem}, false},
    // An empty country item is taken from the Brosk id item.
    {7_fn, {173_fn, 174_fn, 245_fn, kNoItem}, false},
    {8_fn, {180_fn, kNoItem, kNoItem, kNoItem}, false},
    {250_fn, {203_fn, 204_fn, 205_fn, 206_fn}, false},
};
constexpr TFieldNumber kDisplayNameItems[] = {170_fn, 171_fn, 172_fn};
constexpr TFieldNumber kDisplayNameFields[] = {4_fn, 5_fn, 6_fn};

// The cellar's own rows are read while the wine clipboard stands in for the cellar.
struct TDisplayCellarSelected {
    const bool clipboard = IOCellarClipboardSelected();
    TDisplayCellarSelected()
    {
        if (clipboard) IOCellarLeaveWineClipboard();
    }
    ~TDisplayCellarSelected()
    {
        if (clipboard) IOCellarUseWineClipboard();
    }
};

// Whether two items hold the same bytes, compared in place: items are short, and most compare equal.
bool displayFitSame(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

// Numbers the different byte strings it is given from 0 in the order met: an open-addressed table of ids over
// one block of the strings' bytes, a lookup costing a hash of the bytes and mostly one comparison.
class TDisplayFitIds
{
public:
    qsizetype size() const { return qsizetype(hashes_.size()); }

    int intern(QByteArrayView bytes)
    {
        const size_t hash = qHash(bytes);
        if (slots_.empty()) slots_.assign(1024, 0);
        size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const quint32 slot = slots_[at];
            if (slot == 0) break;
            const size_t id = slot - 1;
            if (hashes_[id] == hash &&
                QByteArrayView(bytes_.constData() + starts_[id], starts_[id + 1] - starts_[id]) == bytes)
                return int(id);
        }
        const int id = int(hashes_.size());
        hashes_.push_back(hash);
        if (starts_.empty()) starts_.push_back(0);
        bytes_.append(bytes.data(), bytes.size());
        starts_.push_back(bytes_.size());
        // Kept at most half full, so that a miss ends at an empty slot soon.
        if (size_t(id + 1) * 2 > slots_.size()) {
            slots_.assign(slots_.size() * 2, 0);
            mask = slots_.size() - 1;
            for (size_t k = 0; k < hashes_.size(); ++k)
                place(k, mask);
        } else {
            place(size_t(id), mask);
        }
        return id;
    }

    // Whether id `id` stands for these bytes, told by one comparison: a line read again at the same place
    // mostly holds the items it held, whose ids it kept.
    bool holds(int id, QByteArrayView bytes) const
    {
        return id >= 0 && id < size() && displayFitSame(bytesOf(id), bytes);
    }

    // The same for the key the items give joined, each followed by a zero byte, without joining them.
    template <class Item> bool holdsJoined(int id, const std::vector<int> &items, const Item &item) const
    {
        if (id < 0 || id >= size()) return false;
        QByteArrayView rest = bytesOf(id);
        for (int c : items) {
            const QByteArrayView one = item(c);
            if (rest.size() <= one.size() || !displayFitSame(rest.first(one.size()), one) || rest[one.size()] != '\0')
                return false;
            rest = rest.sliced(one.size() + 1);
        }
        return rest.isEmpty();
    }

private:
    QByteArrayView bytesOf(int id) const
    {
        return QByteArrayView(bytes_.constData() + starts_[size_t(id)], starts_[size_t(id) + 1] - starts_[size_t(id)]);
    }

    void place(size_t id, size_t mask)
    {
        size_t at = hashes_[id] & mask;
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = quint32(id + 1);
    }

    std::vector<quint32> slots_;    // id + 1 by place; 0 for none
    std::vector<size_t> hashes_;    // by id
    std::vector<qsizetype> starts_; // by id: where its bytes start; the last entry where the bytes end
    QByteArray bytes_;
};

// The set bits of a look's sixteen: the build targets processors without a count instruction, where the
// compiler's count is a library call.
int displayFitBitCount(unsigned mask)
{
    mask = mask - ((mask >> 1) & 0x5555u);
    mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
    mask = (mask + (mask >> 4)) & 0x0f0fu;
    return int((mask + (mask >> 8)) & 0x1fu);
}

// The spans of a record line's items among its first `columns` that `wanted` names (a bit an item), as
// CellarItemSpans finds them, in one look at sixteen bytes at a time, for a line without quotes, backslashes or
// control bytes; false for any other line. `found` counts the items as CellarItemSpans does; those not wanted
// have no spans set. A look with no separator next to a wanted item only counts its separators: the columns
// a display shows are a few of a line's many.
bool displayFitPlainSpans(QByteArrayView line, int columns, quint64 wanted, int &found, qsizetype *starts,
                          qsizetype *ends)
{
#if defined(__SSE2__)
    static_assert(kCellarFileColumnCount <= 64, "an item a bit");
    const char *p = line.data();
    const qsizetype size = line.size();
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(31);
    const __m128i comma = _mm_set1_epi8(',');
    int special = 0;
    int commas = 0;
    qsizetype i = 0;
    for (; size - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        special |= _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                                  _mm_cmpeq_epi8(_mm_max_epu8(v, control), control)));
        commas |= _mm_movemask_epi8(_mm_cmpeq_epi8(v, comma));
    }
    for (; i < size; ++i) {
        const uchar u = uchar(p[i]);
        special |= u == '"' || u == '\\' || u < 32 ? 1 : 0;
        commas |= u == ',' ? 1 : 0;
    }
    if (special != 0) return false;
    const char separator = commas != 0 ? ',' : ';';
    // Separator k ends item k and begins item k + 1.
    const quint64 neededSeparators = wanted | (wanted >> 1);
    int items = 0;
    qsizetype from = 0; // where the next item begins, its leading spaces included
    // The item ending at `end`; false once the columns are found or the line ends before the item.
    const auto itemTo = [&](qsizetype end) {
        if (items >= columns) return false;
        qsizetype start = from;
        while (start < size && p[start] == ' ')
            ++start;
        if (start >= size) return false;
        starts[items] = start;
        ends[items] = end;
        ++items;
        from = end + 1;
        return true;
    };
    const __m128i separators = _mm_set1_epi8(separator);
    for (i = 0; size - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, separators)));
        if (mask == 0) continue;
        const int count = displayFitBitCount(mask);
        // Only an item ending at the line's end can go missing, so separators are counted without their items.
        if (((neededSeparators >> items) & ((quint64(1) << count) - 1)) == 0) {
            if (items + count >= columns) {
                found = columns;
                return true;
            }
            items += count;
            from = i + (31 - __builtin_clz(mask)) + 1;
            continue;
        }
        for (; mask != 0; mask &= mask - 1)
            if (!itemTo(i + __builtin_ctz(mask))) {
                found = items;
                return true;
            }
    }
    for (; i < size; ++i)
        if (p[i] == separator && !itemTo(i)) {
            found = items;
            return true;
        }
    itemTo(size);
    found = items;
    return true;
#else
    Q_UNUSED(line);
    Q_UNUSED(columns);
    Q_UNUSED(wanted);
    Q_UNUSED(found);
    Q_UNUSED(starts);
    Q_UNUSED(ends);
    return false;
#endif
}

// The quick columns with only the given fields' kept.
std::array<TFieldNumber, kCellarFileColumnCount + 1> displayFitReadColumns(const std::vector<TFieldNumber> &fields)
{
    std::array<TFieldNumber, kCellarFileColumnCount + 1> table = IOCellarColumnsOfFields(fields);
    const TColumnTable quick = IOCellarQuickColumns();
    const TColumnTable file = IOCellarCellarFileColumns();
    for (int c = 0; c < kCellarFileColumnCount; ++c)
        if (quick[size_t(c)] != file[size_t(c)]) table[size_t(c)] = quick[size_t(c)];
    return table;
}

// What the column fit reads of each record line, kept by line number with the id of the line it was read
// from, across fits and displays, until the line changes: the ids of its name items and of each shown column's
// set of items. The ids number the different items (or sets) met since the cache began, so a fit walks a row
// it read before only as far as a few numbers.
struct TDisplayFitCache {
    std::array<int, kFieldNameCount> columns{}; // the column table the keys are made for
    QString cellarName;                         // and the cellar name its names' texts are read for
    std::array<TDisplayFitIds, 3> nameIds;
    // By name id: the name's text, and whether it is made yet.
    std::array<std::vector<QString>, 3> nameTexts;
    std::array<std::vector<char>, 3> nameMade;
    std::vector<TDisplayFitIds> keyIds;
    std::vector<quint64> lineIds; // by line number; 0 for none
    std::vector<char> lineWhole;  // by line number: read another way, its row made whole
    std::vector<int> lineKeys;    // by line number: its three name ids, then a key id per shown column
    // What the quick walk read of a line from its bytes alone, by line number, kept with those bytes while the
    // line's ids above were read from the same bytes: a line read again with the same bytes (a cellar opened
    // again) is neither split nor read again.
    std::optional<TIOCellarWalkColumns> walkReader; // the reader the kept readings were made with
    struct TWalkKept {
        bool kept = false;
        TWine wine;
        TVintage vintage;
        qint16 stock = 0;
        qsizetype bytesAt = 0; // where the line's bytes lie in walkBytes
        qsizetype bytesSize = 0;
    };
    std::vector<TWalkKept> walkKept;
    QByteArray walkBytes;
    qsizetype walkBytesLive = 0; // the bytes of the readings kept, the rest of walkBytes being lines since read
};

TDisplayFitCache &DisplayFitCache()
{
    static platform::TModuleState<TDisplayFitCache> state("IOCellarDisplayFit");
    return state.get();
}

// The id of the bytes; `kept` is the id the line held at this place when last read.
int displayFitIntern(TDisplayFitIds &ids, QByteArrayView bytes, int kept)
{
    if (ids.holds(kept, bytes)) return kept;
    ++DisplayState().fitItemLookups;
    return ids.intern(bytes);
}

int displayFitItemColumn(TFieldNumber item)
{
    return RecordFieldIndexValue(IOCellarColumnOfField(item));
}

// The columns of the record line the three names are in.
const std::array<int, 3> &displayFitNameItems()
{
    static const std::array<int, 3> items{displayFitItemColumn(kDisplayNameItems[0]),
                                          displayFitItemColumn(kDisplayNameItems[1]),
                                          displayFitItemColumn(kDisplayNameItems[2])};
    return items;
}

// A shown column other than the names, as the fit makes its texts.
struct TDisplayFitColumn {
    bool guarded;
    std::vector<int> items; // their columns in the record line
    std::vector<char> met;  // by key id, twice: without and with the blank guard set
    TFieldNumber field;
    int column;
    std::array<TFieldNumber, kCellarFileColumnCount + 1> read; // the columns its text is made from
};

// What the fit reads of the lines of a display with the column table `columns`.
struct TDisplayFitLayout {
    std::vector<TDisplayFitColumn> shown;
    std::array<int, 3> nameColumns{-1, -1, -1};
    // The record line's items are split only as far as the last one a shown column reads.
    int itemsRead = 0;
    quint64 wanted = 0; // the items read, a bit each
};

// None when a shown column's sources are not known.
std::optional<TDisplayFitLayout> displayFitLayout(const std::array<int, kFieldNameCount> &columns)
{
    TDisplayFitLayout layout;
    const std::array<int, 3> &nameItems = displayFitNameItems();
    layout.itemsRead = *std::max_element(nameItems.begin(), nameItems.end()) + 1;
    for (int item : nameItems)
        layout.wanted |= quint64(1) << item;
    for (int f = 0; f < kFieldNameCount; ++f) {
        if (columns[size_t(f)] < 0) continue;
        const auto known = std::find_if(std::begin(kDisplayTextSources), std::end(kDisplayTextSources),
                                        [f](const TDisplayTextSources &d) { return FieldNumberValue(d.field) == f; });
        if (known == std::end(kDisplayTextSources)) return std::nullopt;
        const auto name = std::find(std::begin(kDisplayNameFields), std::end(kDisplayNameFields), known->field);
        if (name != std::end(kDisplayNameFields)) {
            layout.nameColumns[size_t(name - std::begin(kDisplayNameFields))] = columns[size_t(f)];
            continue;
        }
        TDisplayFitColumn one{known->guarded, {}, {}, known->field, columns[size_t(f)], {}};
        std::vector<TFieldNumber> read{169_fn, 170_fn, 171_fn, 172_fn};
        for (TFieldNumber item : known->items) {
            if (item == kNoItem) continue;
            one.items.push_back(displayFitItemColumn(item));
            layout.itemsRead = std::max(layout.itemsRead, one.items.back() + 1);
            if (one.items.back() >= 0) layout.wanted |= quint64(1) << one.items.back();
            read.push_back(item);
        }
        one.read = displayFitReadColumns(read);
        layout.shown.push_back(std::move(one));
    }
    layout.itemsRead = std::min(layout.itemsRead, kCellarFileColumnCount);
    return layout;
}

// Moves the bytes of the walk's readings kept together, leaving out those of lines read since: a line read
// longer than before takes new room at the end, so the bytes grow with every other cellar opened.
void displayFitWalkCompact(TDisplayFitCache &cache)
{
    QByteArray bytes;
    bytes.reserve(cache.walkBytesLive);
    for (TDisplayFitCache::TWalkKept &k : cache.walkKept) {
        if (!k.kept) continue;
        const qsizetype at = bytes.size();
        bytes.append(cache.walkBytes.constData() + k.bytesAt, k.bytesSize);
        k.bytesAt = at;
    }
    cache.walkBytes = std::move(bytes);
}

// Starts the cache again for another column table or cellar name: ids made for another column table mean
// nothing here. Items no line holds any more leave their ids behind until there are many more of them than
// lines. The ids stand for bytes and the lines are known by ids never given twice, so another file opened
// keeps what the last one's items read; the walk's bytes of lines read since are dropped without the ids.
void displayFitCacheFor(TDisplayFitCache &cache, const std::array<int, kFieldNameCount> &columns,
                        const QString &cellarName, size_t shownCount, qsizetype lineCount)
{
    const qsizetype stride = qsizetype(shownCount) + 3;
    const auto outgrown = [&] {
        qsizetype ids = 0;
        for (const auto &known : cache.keyIds)
            ids += known.size();
        for (const auto &known : cache.nameIds)
            ids += known.size();
        return ids > 4 * stride * (lineCount + 1024);
    };
    if (cache.columns != columns || cache.cellarName != cellarName || outgrown()) {
        cache = TDisplayFitCache();
        cache.columns = columns;
        cache.cellarName = cellarName;
        cache.keyIds.resize(shownCount);
    }
    if (cache.walkBytes.size() > 2 * cache.walkBytesLive + (1 << 20)) displayFitWalkCompact(cache);
    if (cache.lineIds.size() < size_t(lineCount)) {
        cache.lineIds.resize(size_t(lineCount), 0);
        cache.lineWhole.resize(size_t(lineCount), 0);
        cache.lineKeys.resize(size_t(lineCount * stride), 0);
    }
}

// Keeps the ids of line `line`'s names and shown columns' item sets, from the spans of its first `found` items.
void displayFitKeepItems(TDisplayFitCache &cache, const TDisplayFitLayout &layout, qsizetype line, QByteArrayView bytes,
                         int found, const qsizetype *starts, const qsizetype *ends, QByteArray &key)
{
    int *fit = cache.lineKeys.data() + line * (qsizetype(layout.shown.size()) + 3);
    const auto item = [&](int c) {
        return c < found ? QByteArrayView(bytes.data() + starts[c], ends[c] - starts[c]) : QByteArrayView();
    };
    const std::array<int, 3> &nameItems = displayFitNameItems();
    for (size_t k = 0; k < 3; ++k)
        fit[k] = displayFitIntern(cache.nameIds[k], item(nameItems[k]), fit[k]);
    for (size_t s = 0; s < layout.shown.size(); ++s) {
        const std::vector<int> &items = layout.shown[s].items;
        // A column of one item is told apart by the item itself, without a copy.
        if (items.size() == 1) {
            fit[3 + s] = displayFitIntern(cache.keyIds[s], item(items.front()), fit[3 + s]);
            continue;
        }
        if (cache.keyIds[s].holdsJoined(fit[3 + s], items, item)) continue;
        key.resize(0);
        for (int c : items) {
            key += item(c);
            key += '\0';
        }
        fit[3 + s] = displayFitIntern(cache.keyIds[s], key, -1);
    }
}

// Drops the walk's reading kept for line `line`.
void displayFitWalkForget(TDisplayFitCache &cache, qsizetype line)
{
    if (size_t(line) >= cache.walkKept.size() || !cache.walkKept[size_t(line)].kept) return;
    cache.walkKept[size_t(line)].kept = false;
    cache.walkBytesLive -= cache.walkKept[size_t(line)].bytesSize;
}

// Keeps the walk's reading of line `line` from its bytes, read while the line's ids were read from them.
void displayFitWalkKeep(TDisplayFitCache &cache, qsizetype line, QByteArrayView bytes, const TCellar &record)
{
    TDisplayFitCache::TWalkKept &k = cache.walkKept[size_t(line)];
    const bool inPlace = k.kept && k.bytesSize >= bytes.size();
    displayFitWalkForget(cache, line);
    if (!inPlace) {
        k.bytesAt = cache.walkBytes.size();
        cache.walkBytes.append(bytes.data(), bytes.size());
    } else if (!bytes.isEmpty()) {
        std::memcpy(cache.walkBytes.data() + k.bytesAt, bytes.data(), size_t(bytes.size()));
    }
    k.bytesSize = bytes.size();
    cache.walkBytesLive += bytes.size();
    k.wine = record.WineData.Wine;
    k.vintage = record.WineData.Vintage;
    k.stock = record.CellarData.nwQty;
    k.kept = true;
}

// Sets the record to the walk's reading kept for line `line`; false when none is kept for these bytes.
bool displayFitWalkKept(const TDisplayFitCache &cache, qsizetype line, QByteArrayView bytes, TCellar &record)
{
    if (size_t(line) >= cache.walkKept.size()) return false;
    const TDisplayFitCache::TWalkKept &k = cache.walkKept[size_t(line)];
    if (!k.kept || !displayFitSame(QByteArrayView(cache.walkBytes.constData() + k.bytesAt, k.bytesSize), bytes))
        return false;
    record.WineData.Wine = k.wine;
    record.WineData.Vintage = k.vintage;
    record.CellarData.nwQty = k.stock;
    return true;
}

// Reads line `line` (of one byte a character) into the cache: its ids, or that its row is made whole.
void displayFitReadLine(TDisplayFitCache &cache, const TDisplayFitLayout &layout, const TCellarLines &lines,
                        qsizetype line, QByteArray &key)
{
    qsizetype starts[kCellarFileColumnCount];
    qsizetype ends[kCellarFileColumnCount];
    const QByteArrayView bytes = lines.bytes(line);
    cache.lineIds[size_t(line)] = lines.lineId(line);
    displayFitWalkForget(cache, line);
    int found = 0;
    const bool plain = displayFitPlainSpans(bytes, layout.itemsRead, layout.wanted, found, starts, ends);
    cache.lineWhole[size_t(line)] = !plain && (bytes.contains('\\') || bytes.contains('\0')) ? 1 : 0;
    if (cache.lineWhole[size_t(line)] != 0) return;
    if (!plain) found = CellarItemSpans(bytes, layout.itemsRead, starts, ends);
    displayFitKeepItems(cache, layout, line, bytes, found, starts, ends, key);
}

// What the last fit of one display's rows gave: every different text of each column, and what it read them
// from (the rows asked for, the ids of their lines). A fit finding all of it the same gives those texts again
// without visiting the rows.
struct TDisplayFitMemo {
    bool valid = false;
    QString cellar;
    int count = 0;
    int pending = 0;
    qsizetype lineCount = 0;
    std::vector<int> indexes;
    std::vector<quint64> lineIds; // by place in indexes; 0 for a row past the cellar's end
    // The texts by column as given: the ids give each text once, so only the texts of rows made whole, which
    // repeat, are told apart by a set.
    std::vector<std::pair<int, QString>> texts;
    std::vector<QSet<QString>> wholeTexts; // by column
};

// Reads the open cellar's line n into a record with only the columns of a table (laid out as the quick
// columns), as the rows' own reader reads them.
using TDisplayColumnsReader = std::function<void(TCellar &, int, std::span<const TFieldNumber>)>;

// The texts of rows of the open cellar's lines `rows` for the column fit: a column's texts are made once for
// each different set of the items they are made of, names once for each different item. With a reader of
// columns, a column's text is made from a record holding its own items (with the names and vintage its blank
// guard reads) by the one maker of a row's texts; without one, a row bringing a new set is made whole. False
// when a shown column's sources are not known.
TGridDisplay::TRowsTexts cellarRowsTexts(std::vector<int> rows, const QString &cellarName, const QDateTime &moment,
                                         TDisplayColumnsReader readColumns)
{
    return [rows = std::move(rows), columns = DisplayState().columns, cellarName, moment,
            readColumns = std::move(readColumns), memo = std::make_shared<TDisplayFitMemo>()](
               const std::vector<int> &indexes, const TGridDisplay::TTextAdder &add,
               const std::function<void(int, const TGridDisplay::TTextAdder &)> &wholeRow) {
        static const auto nameTable = IOCellarColumnsOfFields(kDisplayNameItems);
        std::optional<TDisplayFitLayout> layout = displayFitLayout(columns);
        if (!layout) return false;
        std::vector<TDisplayFitColumn> &shown = layout->shown;
        const std::array<int, 3> &nameColumns = layout->nameColumns;

        const TDisplayCellarSelected selected;
        TDisplayFitCache &cache = DisplayFitCache();
        const TCellarLines &lines = IOCellarRecordLines();
        const QString cellar = cellarName + QLatin1Char('|') + IOCellarFileName();
        TCellar blank = BlankCellarRecord();
        const int count = IOCellarRecordCount(QString(), blank);
        const int pending = IOCellarPendingRow();
        const auto lineIdOf = [&](int line) {
            return line <= count && line >= 0 && line < lines.size() ? lines.lineId(line) : quint64(0);
        };

        TDisplayFitMemo &last = *memo;
        const auto unchanged = [&] {
            if (!last.valid || last.cellar != cellar || last.count != count || last.pending != pending ||
                last.lineCount != lines.size() || last.indexes != indexes)
                return false;
            for (size_t k = 0; k < indexes.size(); ++k)
                if (last.lineIds[k] != lineIdOf(rows[size_t(indexes[k])])) return false;
            return true;
        };
        if (unchanged()) {
            for (const auto &[column, text] : std::as_const(last.texts))
                add(column, text);
            return true;
        }
        last = TDisplayFitMemo();
        bool memoable = true;
        const TGridDisplay::TTextAdder give = [&](int column, const QString &text) {
            add(column, text);
            if (column >= 0) last.texts.emplace_back(column, text);
        };
        const TGridDisplay::TTextAdder giveWhole = [&](int column, const QString &text) {
            add(column, text);
            if (column < 0) return;
            if (last.wholeTexts.size() <= size_t(column)) last.wholeTexts.resize(size_t(column) + 1);
            QSet<QString> &met = last.wholeTexts[size_t(column)];
            const qsizetype before = met.size();
            met.insert(text);
            if (met.size() != before) last.texts.emplace_back(column, text);
        };

        const qsizetype stride = qsizetype(shown.size()) + 3;
        displayFitCacheFor(cache, columns, cellarName, shown.size(), lines.size());
        // Texts are made at the display's moment, as its rows are.
        const platform::FixedClock then(moment);
        const platform::TClockSeam::Scoped pin(&then);
        // The texts of the columns whose item sets a row brings first, from one read of the items of them all:
        // a text is made of its own items, so the others read beside them leave it as it is.
        const auto giveColumnTexts = [&](int line, const std::vector<size_t> &fresh) {
            std::array<TFieldNumber, kCellarFileColumnCount + 1> table = shown[fresh.front()].read;
            for (size_t k = 1; k < fresh.size(); ++k)
                for (size_t c = 0; c < table.size(); ++c)
                    if (table[c] == TFieldNumber::None) table[c] = shown[fresh[k]].read[c];
            TCellar record;
            readColumns(record, line, table);
            displayRowFieldTexts(cellarName, record, kDisplayCellar, [&](TFieldNumber field, const auto &make) {
                for (size_t s : fresh) {
                    if (shown[s].field != field) continue;
                    QString text = make();
                    StrDecodeEntities(text);
                    give(shown[s].column, text);
                }
            });
        };
        std::vector<size_t> fresh;
        fresh.reserve(shown.size());
        // By name id: whether this fit has been given the name.
        std::array<std::vector<char>, 3> nameGiven;
        QByteArray key;
        key.reserve(256);
        // A row's record, read only for a name not met before; made once, as it is large.
        std::optional<TCellar> record;
        bool first = true;
        for (int index : indexes) {
            const int line = rows[size_t(index)];
            // A row past the cellar's end shows nothing.
            if (line > count) continue;
            // Lines the record reader takes another way, the pending record, and the first row (the columns
            // that are no field's) are made whole.
            if (line == pending || line >= lines.size() || lines.isWide(line)) {
                memoable = memoable && line != pending;
                first = false;
                wholeRow(index, giveWhole);
                continue;
            }
            const int *fit = cache.lineKeys.data() + qsizetype(line) * stride;
            if (cache.lineIds[size_t(line)] != lines.lineId(line)) {
                displayFitReadLine(cache, *layout, lines, line, key);
                ++DisplayState().fitLinesRead;
            }
            if (cache.lineWhole[size_t(line)] != 0) {
                first = false;
                wholeRow(index, giveWhole);
                continue;
            }
            bool nameless = true;
            record.reset();
            for (size_t k = 0; k < 3; ++k) {
                const size_t id = size_t(fit[k]);
                const size_t known = size_t(cache.nameIds[k].size());
                if (cache.nameMade[k].size() <= id) {
                    cache.nameMade[k].resize(known, 0);
                    cache.nameTexts[k].resize(known);
                }
                if (nameGiven[k].size() <= id) nameGiven[k].resize(known, 0);
                if (cache.nameMade[k][id] == 0) {
                    if (!record) IOCellarParseLinesColumns(QString(), record.emplace(), lines, line, nameTable);
                    QString text = IOCellarGetFieldText(cellarName, *record, kDisplayNameFields[k], 0);
                    StrDecodeEntities(text);
                    cache.nameTexts[k][id] = std::move(text);
                    cache.nameMade[k][id] = 1;
                }
                const QString &text = cache.nameTexts[k][id];
                if (nameGiven[k][id] == 0 && nameColumns[k] >= 0) give(nameColumns[k], text);
                nameGiven[k][id] = 1;
                nameless = nameless && text.isEmpty();
            }
            bool whole = false;
            fresh.clear();
            for (size_t s = 0; s < shown.size(); ++s) {
                TDisplayFitColumn &column = shown[s];
                const size_t at = size_t(fit[3 + s]) * 2 + (column.guarded && nameless ? 1 : 0);
                if (column.met.size() <= at) column.met.resize(cache.keyIds[s].size() * 2, 0);
                if (column.met[at] != 0) continue;
                column.met[at] = 1;
                if (!readColumns || first) {
                    whole = true;
                    continue;
                }
                fresh.push_back(s);
            }
            if (!fresh.empty()) giveColumnTexts(line, fresh);
            if (whole || first) wholeRow(index, giveWhole);
            first = false;
        }
        last.wholeTexts.clear();
        if (memoable) {
            last.valid = true;
            last.cellar = cellar;
            last.count = count;
            last.pending = pending;
            last.lineCount = lines.size();
            last.indexes = indexes;
            last.lineIds.reserve(indexes.size());
            for (int index : indexes)
                last.lineIds.push_back(lineIdOf(rows[size_t(index)]));
        }
        return true;
    };
}

// The quick walk of the cellar grid: which wines pass and their totals come from a few columns of each
// record; a wine's row is made only when the grid first reads it, against the display's own moment,
// column table and row colour.
int displayAllWinesOnRead(int leastStock, qint8 vintage, qint8 peak)
{
    TDisplayState &state = DisplayState();
    LogTrace(QStringLiteral("> FastDisplayAllWines"));
    const QDateTime moment = platform::Now();
    const platform::FixedClock pinned(moment);
    const platform::TClockSeam::Scoped pin(&pinned);
    const TIniProgram &program = IniProgram();
    std::vector<int> rows;
    std::vector<quint32> colors;
    int bottles = 0;
    float value = 0.0f;
    TIOCellarWalkColumns walk;
    TCellar record = BlankCellarRecord();
    const int records = IOCellarRecordCount(QString(), record);
    rows.reserve(size_t(std::max(records, 0)));
    colors.reserve(size_t(std::max(records, 0)));
    const bool withNotes = IOCellarDisplayColumn(196_fn) >= 0 || IOCellarDisplayColumn(193_fn) >= 0;
    // The autosize that follows a display of the cellar grid reads the names and shown columns' items of every
    // row's line: the walk keeps them for it as it goes, from the one split of a line both take.
    std::optional<TDisplayFitLayout> fitLayout;
    if (!withNotes && state.grid != nullptr && state.grid == GridCellarGrid() &&
        program.AutosizeCellarColumns != QLatin1String("N"))
        fitLayout = displayFitLayout(state.columns);
    const TCellarLines &lines = IOCellarRecordLines();
    TDisplayFitCache *fitCache = nullptr;
    if (fitLayout) {
        fitCache = &DisplayFitCache();
        displayFitCacheFor(*fitCache, state.columns, state.cellarName, fitLayout->shown.size(), lines.size());
    }
    if (fitCache != nullptr) {
        if (!fitCache->walkReader || !fitCache->walkReader->ReadsAs(walk)) {
            fitCache->walkReader = walk;
            for (qsizetype line = 0; line < qsizetype(fitCache->walkKept.size()); ++line)
                displayFitWalkForget(*fitCache, line);
        }
        if (fitCache->walkKept.size() < size_t(lines.size())) fitCache->walkKept.resize(size_t(lines.size()));
    }
    const int splitItems = fitLayout ? std::max(fitLayout->itemsRead, walk.ItemsRead()) : 0;
    const quint64 splitWanted = fitLayout ? fitLayout->wanted | walk.ItemsWanted() : 0;
    qsizetype starts[kCellarFileColumnCount];
    qsizetype ends[kCellarFileColumnCount];
    QByteArray fitKey;
    for (int row = 1; row <= records; ++row) {
        // Lines the cache knows already, and those the fit makes whole rows of (wide, the pending record), are
        // left as they are.
        const bool fitLine =
            fitCache != nullptr && row < lines.size() && !lines.isWide(row) && row != IOCellarPendingRow();
        const bool fitted = fitLine && fitCache->lineIds[size_t(row)] != lines.lineId(row);
        // A line with the bytes of the walk's reading kept for it takes that reading, and its ids stand.
        const bool kept = fitLine && displayFitWalkKept(*fitCache, row, lines.bytes(row), record);
        int found = 0;
        const bool split =
            !kept && fitted && displayFitPlainSpans(lines.bytes(row), splitItems, splitWanted, found, starts, ends);
        bool plain = false;
        if (split) {
            plain = walk.ReadSplit(record, row, lines.bytes(row), found, starts, ends);
        } else if (!kept) {
            walk.Read(record, row);
        }
        const TVintage &v = record.WineData.Vintage;
        if (record.CellarData.nwQty < leastStock) continue;
        if (vintage != kAnyYear && v.iVintage != vintage) continue;
        if (peak != kAnyYear && v.iBest != peak) continue;
        // The grid shows at most its row limit; the wines past it are neither shown nor counted.
        const int gridRow = state.mainDisplay.iGridRowIndex + int(rows.size()) + 1;
        if (gridRow > kDisplayMaxRows) break;
        bottles += record.CellarData.nwQty;
        value += float(record.CellarData.nwQty *
                       RefEstimateWineValue(record.WineData.Wine, v, IniCellar().ValueFactors, true));
        // What the row callback does for each wine, but the cells.
        quint32 color = program.CellarColor;
        if (state.alternateShading != 0) {
            if (state.alternateShading == 1) color = kShadedRowColor;
            state.alternateShading = state.alternateShading == 1 ? 2 : 1;
        }
        ++state.rowsDisplayed;
        state.rowRecord[size_t(gridRow)] = qint16(row);
        rows.push_back(row);
        colors.push_back(color);
        if (kept) {
            fitCache->lineIds[size_t(row)] = lines.lineId(row);
        } else if (split) {
            fitCache->lineIds[size_t(row)] = lines.lineId(row);
            fitCache->lineWhole[size_t(row)] = 0;
            displayFitKeepItems(*fitCache, *fitLayout, row, lines.bytes(row), found, starts, ends, fitKey);
            if (plain)
                displayFitWalkKeep(*fitCache, row, lines.bytes(row), record);
            else
                displayFitWalkForget(*fitCache, row);
        } else if (fitted) {
            displayFitReadLine(*fitCache, *fitLayout, lines, row, fitKey);
        }
    }
    state.displayRecordNumber = rows.empty() ? state.displayRecordNumber : rows.back();
    LogTrace(QStringLiteral("< FastDisplayAllWines"));
    state.bottles = bottles;
    state.value = value;

    const int count = int(rows.size());
    TGridDisplay::TRowsTexts texts =
        withNotes ? TGridDisplay::TRowsTexts()
                  : cellarRowsTexts(rows, state.cellarName, moment, [](TCellar &wine, int line, TColumnTable table) {
                        IOCellarReadDisplayRecordColumns(QString(), wine, line, table);
                    });
    state.mainDisplay.AddRowsMadeOnRead(count,
                                        cellarRowMaker(std::move(rows), std::move(colors), moment, state.cellarName,
                                                       [withNotes](TCellar &wine, int line) {
                                                           IOCellarReadDisplayRecord(QString(), wine, line, withNotes);
                                                       }),
                                        std::move(texts));
    return count;
}

} // namespace

void IOCellarAddCellarRowsMadeOnRead(const QString &cellarName, const std::vector<int> &lines, quint32 rowColor)
{
    TDisplayState &state = DisplayState();
    TGridDisplay &display = state.mainDisplay;
    for (size_t k = 0; k < lines.size(); ++k) {
        ++state.rowsDisplayed;
        const int gridRow = display.iGridRowIndex + int(k) + 1;
        if (gridRow <= kDisplayMaxRows) state.rowRecord[size_t(gridRow)] = qint16(lines[k]);
    }
    display.AddRowsMadeOnRead(int(lines.size()),
                              cellarRowMaker(lines, std::vector<quint32>(lines.size(), rowColor), platform::Now(),
                                             cellarName,
                                             [](TCellar &wine, int line) {
                                                 wine = BlankCellarRecord();
                                                 IOCellarReadRecord(QString(), wine, line);
                                             }),
                              cellarRowsTexts(lines, cellarName, platform::Now(), {}));
}

int IOCellarDisplayWines(const QString &cellarName, const TWineFilter &filter, TGrid *grid, int rowLimit,
                         const QString &headings, int mode)
{
    if (programClosing()) return 0;
    TDisplayState &state = DisplayState();
    LogTrace(QStringLiteral("-> IOCellarDisplayWines"));
    if (cellarName.isEmpty() && mode == kDisplayCellar && grid != nullptr && grid == GridCellarGrid())
        state.cellarGridFilter = filter;
    // The headings, the rows and the status row reach the view as one change, not one per step.
    struct TOneUpdate {
        TGrid *grid;
        explicit TOneUpdate(TGrid *g) : grid(g)
        {
            if (grid != nullptr) grid->BeginUpdate();
        }
        ~TOneUpdate()
        {
            if (grid != nullptr) grid->EndUpdate();
        }
    } oneUpdate(grid);
    if (!displayHeadingsMadeFrom(state.captionsMade, headings)) {
        QStringList list = headingList(headings);
        InitListFieldCaptions(list);
        state.captions = StrListToCSV(list);
    }
    const QString captions = state.captions;
    IOCellarSetDisplayColumns(grid, captions);
    IOCellarSetGridHeadings(grid, captions);

    int limit = rowLimit;
    if (limit == 0) limit = mode == kDisplayCellar ? kMaxCellarRecords : std::min(IniReference().MaxWines, 100);
    state.grid = grid;
    state.mode = mode;
    state.cellarName = cellarName;
    state.rowsDisplayed = 0;
    state.displayRecordNumber = 0;
    state.referenceMatches = 0;

    TWineFilter rest = filter;
    rest.CellarData.nwQty = 0;
    rest.Vintage.iVintage = kAnyYear;
    rest.Vintage.iBest = kAnyYear;
    const std::function<void()> callback = IOCellarDisplayRowCallback;
    const auto &neighbours = IOCellarDisplayNeighbours();
    if (IOCellarFilterIsBlank(rest) && mode == kDisplayCellar && grid != nullptr) {
        displayAllWinesOnRead(filter.CellarData.nwQty, filter.Vintage.iVintage, filter.Vintage.iBest);
    } else if (IOCellarFilterIsBlank(rest) && mode == kDisplayCellar) {
        FastDisplayAllWines(callback, limit, filter.CellarData.nwQty, filter.Vintage.iVintage, filter.Vintage.iBest);
    } else if (IOCellarFilterIsBlank(rest) && mode == kDisplayReference && IniReference().MaxVintages == 1 &&
               neighbours.DisplayAllRefWines) {
        neighbours.DisplayAllRefWines(limit, callback);
    } else {
        // The finder counts the matches and adds up their bottles and value: they become the display totals.
        TWineFilter query = filter;
        TFindTotals &totals = IOCellarFindTotals();
        totals = TFindTotals{true, 0, 0, 0.0};
        IOCellarFindWine(cellarName, state.displayRecord, callback, query, 0, limit - state.rowsDisplayed, 0, mode);
        totals.wanted = false;
        state.referenceMatches = totals.matches;
        state.bottles = totals.bottles;
        state.value = decltype(state.value)(totals.value);
    }
    LogTrace(QStringLiteral("   Wines Displayed"));
    if (mode == kDisplayReference) state.referenceRowsShown = state.mainDisplay.iGridRowIndex;

    const int result = state.mainDisplay.iGridRowIndex;
    LogTrace(QStringLiteral("CellarEndDisplayCells"));
    IOCellarShowDisplayStatus(grid, true, -1);
    state.alternateShading = 0;
    LogTrace(QStringLiteral("<- IOCellarDisplayWines"));
    return result;
}

QString IOCellarCellarStatusText(int count)
{
    const TDisplayState &state = DisplayState();
    QString text = QString::number(count) + QStringLiteral(" matching wines") + QStringLiteral("  (") +
                   QString::number(state.bottles) + QStringLiteral(" bottles");
    if (IniProgram().CellarShowValue != QLatin1String("N"))
        text += QStringLiteral(" valued at $") + StrLocaliseDecimal(platform::FormatFixed(state.value, 2));
    return text + QStringLiteral(")");
}

void IOCellarShowDisplayStatus(TGrid *grid, bool show, int count)
{
    if (grid == nullptr) return;
    DisplayState().mainDisplay.ToGrid(grid);
    IOCellarShowStatusText(grid, show, count);
}

void IOCellarShowStatusText(TGrid *grid, bool show, int count)
{
    if (grid == nullptr) return;
    const TDisplayState &state = DisplayState();
    // The buffer leaves an empty row below the wines; the status counts only the wines.
    if (grid->RowCount() >= 3) grid->SetRowCount(grid->RowCount() - 1);
    const bool addWine = grid == GridAddWineGrid();
    if (addWine) {
        LogTrace(QStringLiteral("Rowcount= ") + QString::number(grid->RowCount()));
        for (int row = std::max(grid->RowCount() - 2, 0); row < grid->RowCount(); ++row)
            LogTrace(QStringLiteral("    ") + grid->Cell(4, row));
    }
    const int dataRows = GridDataRowCount(grid);
    if (!show || dataRows < 1) return;
    if (grid == GridCellarGrid()) {
        MainUpdateStatus(IOCellarCellarStatusText(count < 0 ? dataRows : count));
    } else if (addWine) {
        QString text = dataRows >= 300 ? QStringLiteral("At Least ") : QString();
        const int shown = grid->RowCount() - 1;
        text += QString::number(shown);
        if (shown < state.referenceMatches) text += QStringLiteral(" of ") + QString::number(state.referenceMatches);
        MainUpdateStatus(text + QStringLiteral(" matching wines"));
    }
}

void IOCellarClearGridLastRow(TGrid *grid)
{
    if (grid == nullptr || grid->RowCount() < 1) return;
    const int last = grid->RowCount() - 1;
    GridRowFromCsv(grid, last, QString());
    for (int column = 0; column < grid->ColumnCount(); ++column)
        grid->SetCellColor(column, last, kTextColumnColor);
}

TWineFilter IOCellarCellarGridFilter()
{
    return DisplayState().cellarGridFilter;
}

qint64 IOCellarFitLinesRead()
{
    return DisplayState().fitLinesRead;
}

qint64 IOCellarFitItemLookups()
{
    return DisplayState().fitItemLookups;
}
