#include "store/IOCellarSort.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarMaturity.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarPlaces.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarSortKeys.h"
#include "store/Undo.h"

#include "foundation/FieldNames.h"
#include "foundation/Init.h"
#include "foundation/Main.h"
#include "platform/ModuleState.h"
#include "racks/Rack.h"
#include "racks/RackView.h"
#include "reference/RefInit.h"
#include "reference/RefLookups.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellarProgress.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace
{

constexpr int kProcSort = 3120;
constexpr int kProgressSort = 9;

// Line ids in ascending order: thousands of them are one block of memory rather than a block each.
using TSortLineIds = std::vector<quint64>;

bool sortHasLineId(const TSortLineIds &ids, quint64 id)
{
    return std::binary_search(ids.begin(), ids.end(), id);
}

struct TAccessState {
    // Position i holds a row; rowPosition the other way round (row to position).
    std::array<qint16, kMaxCellarRecords + 1> order{};
    std::array<qint16, kMaxCellarRecords + 1> rowPosition{};
    bool sorted = false;
    bool resetBlocked = false;
    bool sortPassRunning = false;
    // The lines (by line id) that a sort wrote from their records: encoding such a line's record again gives
    // the same line but for its id, so a later sort renumbers it on its bytes.
    TSortLineIds encodedLines;

    TAccessState() { identity(); }
    void identity()
    {
        for (int i = 0; i <= kMaxCellarRecords; ++i) {
            order[std::size_t(i)] = qint16(i);
            rowPosition[std::size_t(i)] = qint16(i);
        }
    }
};

TAccessState &AccessState()
{
    static platform::TModuleState<TAccessState> state("IOCellarSort");
    return state.get();
}

QString digits(qint64 n, int width)
{
    return QString::number(n).rightJustified(width, QLatin1Char('0'));
}

// Year, month and day; no date sorts after every dated record.
QString dateKey(const QString &text)
{
    const QString t = platform::Trim(text);
    platform::TDateTime date = 0;
    if (!t.isEmpty() && t != QLatin1String(".") && t != QLatin1String("-")) date = StrToDateTolerant(t);
    const QDate d = date == 0 ? QDate(2199, 12, 1) : platform::SerialToDate(date);
    return digits(d.year(), 4) + digits(d.month(), 2) + digits(d.day(), 2);
}

// Where the wine stands in its life, 0 to 10 (0 without vintage or peak, or a peak before the vintage).
double maturityPosition(TCellar &record)
{
    const TVintage &v = record.WineData.Vintage;
    if (v.iVintage < -126 || v.iBest < -126 || v.iBest < v.iVintage) return 0.0;
    const std::array<double, 7> b = IOCellarMaturityBreaks(QString(), record);
    const double t = InitState().DecimalYear;
    const auto phase = [t](double from, double to, double base) {
        return to > from ? (t - from) / (to - from) + base : base;
    };
    double position = 0.0;
    if (t < b[1])
        position = phase(b[0], b[1], 1);
    else if (t < b[2])
        position = phase(b[1], b[2], 2);
    else if (t < b[4])
        position = phase(b[2], b[4], 3);
    else if (t < b[5])
        position = phase(b[4], b[5], 5);
    else
        position = phase(b[5], b[6], 6);
    if (position < 1) return 0.0;
    return std::min(position, 10.0);
}

QString consensusText(const TCellar &record)
{
    const QStringList &list = RefConsensus().StringList();
    const quint32 id = Int3ByteValue(record.WineData.Wine.iConsensusID);
    return id < quint32(list.size()) ? list.at(qsizetype(id)) : QString();
}

QString keyText(TCellar &record, int field, int bottle)
{
    const TCellarData &c = record.CellarData;
    switch (field) {
    case 2:
        return digits(quint8(record.WineData.Vintage.iVR), 4);
    case 4:
        return platform::UpperAscii(record.WineData.Text.sWinery);
    case 5:
        return platform::UpperAscii(record.WineData.Text.sLabel);
    case 6:
        return platform::UpperAscii(record.WineData.Text.sVariety);
    case 7:
    case 173:
        return RefLookup().RefRegionDisplayName(record);
    case 8:
        return digits(c.nwQty, 4);
    case 9:
        return QString::number(maturityPosition(record), 'f', 2).rightJustified(7, QLatin1Char('0'));
    case 13: {
        const QString size = IOCellarGetFieldText(QString(), record, TFieldNumber(13), bottle);
        const int number = StrToIntSafe(size);
        return number > 0 ? digits(number, 5) : platform::UpperAscii(size);
    }
    case 217:
    case 218:
        return digits(RackLabelToIndex(IOCellarGetFieldText(QString(), record, TFieldNumber(field), bottle)), 5);
    case 241:
        return digits(record.WineData.Wine.iCriticRating2, 5);
    case 242:
        return digits(record.WineData.Wine.iCriticRating3, 5);
    case 243:
        return digits(record.WineData.Wine.iCriticRating1, 5);
    case 244:
        return consensusText(record);
    case 273:
        return digits(record.WineData.Vintage.iAvgRatingMarkV & 0x7F, 5);
    case 12:
        return dateKey(c.sModified);
    case 17:
        return dateKey(c.sPurchased);
    case 31:
        return dateKey(c.sTasteNext);
    case 80:
        return dateKey(c.sHoldTil);
    case 81:
        return dateKey(c.sDrinkBy);
    case 267:
        return dateKey(c.sDateAdded);
    case 268:
        return dateKey(c.sDateZurodoz);
    default:
        break;
    }
    const QString text = IOCellarGetFieldText(QString(), record, TFieldNumber(field), bottle);
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok && number != 0.0) return QString::number(number, 'f', 2).rightJustified(12, QLatin1Char('0'));
    return platform::UpperAscii(text);
}

// A key as it is made: the keys are made one after the other in one buffer, then each kept as its bytes.
using TSortKeyBuffer = QVarLengthArray<char, 256>;

// The number's digits, at least `width` of them (zeros in front), appended to the key.
void appendKeyDigits(TSortKeyBuffer &key, qint64 n, int width)
{
    char text[24];
    const char *end = std::to_chars(text, text + sizeof text, n).ptr;
    for (qsizetype pad = width - (end - text); pad > 0; --pad)
        key.append('0');
    key.append(text, end - text);
}

// Each character as its three-digit code, 900 minus the code when descending, appended to the key. Keys are
// ASCII, kept as bytes: they compare as their texts would, in half the memory.
void appendFieldKey(TSortKeyBuffer &key, const QString &text, bool descending)
{
    for (QChar ch : text) {
        const int code = descending ? 900 - ch.unicode() : ch.unicode();
        if (code < 0 || code > 999) {
            appendKeyDigits(key, code, 3);
            continue;
        }
        const char three[3] = {char('0' + code / 100), char('0' + code / 10 % 10), char('0' + code % 10)};
        key.append(three, 3);
    }
}

// Where the line's leading id item ends, when that item is a plain number; else 0.
qsizetype sortPlainIdEnd(QByteArrayView line)
{
    const qsizetype comma = line.indexOf(',');
    if (comma <= 0) return 0;
    for (const char c : line.first(comma))
        if (c < '0' || c > '9') return 0;
    return comma;
}

// The same for row n of the lines, which must be narrow.
qsizetype sortPlainIdEnd(const TCellarLines &lines, int row)
{
    return lines.isWide(row) ? 0 : sortPlainIdEnd(lines.bytes(row));
}

// The id's digits followed by the rest of a line from its comma on, in one allocation.
QByteArray sortLineOfIdAndRest(int id, QByteArrayView rest)
{
    char text[16];
    const char *end = std::to_chars(text, text + sizeof text, id).ptr;
    QByteArray line;
    line.reserve((end - text) + rest.size());
    line.append(text, end - text);
    line.append(rest);
    return line;
}

// The line with its leading id item replaced by `id`; empty when sortPlainIdEnd finds no such item.
QByteArray lineWithId(const TCellarLines &lines, int row, int id)
{
    const qsizetype comma = sortPlainIdEnd(lines, row);
    if (comma == 0) return {};
    return sortLineOfIdAndRest(id, lines.bytes(row).sliced(comma));
}

bool sameBottleLists(const TCellarData &a, const TCellarData &b)
{
    return a.nwQty == b.nwQty && a.sTagCSV == b.sTagCSV && a.sRackColCSV == b.sRackColCSV &&
           a.sRackRowCSV == b.sRackRowCSV && a.sRackNameCSV == b.sRackNameCSV;
}

// What the renumbering needs of one record as the sort read it. A record whose line an earlier sort encoded,
// whose bottle lists need no tidying and whose id leads its line as a plain number, only takes its new id on
// the line's bytes: of it the sort keeps its id, names and vintage. Any other is encoded as it is read, and
// takes its new id on its own bytes too when they are what the encoding gave.
struct TSortReadRecord {
    // Where its line as the renumbering would encode it, made from the record as read, lies in the reading's
    // arena (from the comma after the id on); -1 when the line is renumbered on its own bytes or the record is
    // kept whole.
    qsizetype encodedFrom = -1;
    qsizetype encodedSize = 0;
    // Its winery, label and variety lie one after the other in the reading's names from here on.
    qsizetype namesFrom = 0;
    int wineryLength = 0;
    int labelLength = 0;
    int varietyLength = 0;
    int whole = -1; // its place among the records kept whole, or -1
    qint16 id = 0;
    qint8 vintage = 0;
};

struct TSortReading {
    std::vector<TSortReadRecord> rows; // by row before the sort; row 0 holds no record
    // Records kept whole each take a block of their own: one block for thousands would be fresh memory to
    // fault in on every sort.
    std::deque<TCellar> whole;
    QString encodeBuffer; // the room of every line encoded while reading
    // The lines encoded while reading that differ from their stored form, one after the other: a line the
    // file already held as the encoder writes it is not kept again, so a first sort of a cellar written by
    // this program takes no fresh memory for them.
    QByteArray arena;
    // The names of every record read, one after the other: a text of its own for each would be thousands of
    // blocks of fresh memory on a large cellar.
    QString names;
};

// The names of a record as the sort read it.
struct TSortReadNames {
    QStringView winery;
    QStringView label;
    QStringView variety;
};

TSortReadNames sortReadNames(const TSortReading &reading, const TSortReadRecord &read)
{
    const QStringView all(reading.names);
    return {all.sliced(read.namesFrom, read.wineryLength),
            all.sliced(read.namesFrom + read.wineryLength, read.labelLength),
            all.sliced(read.namesFrom + read.wineryLength + read.labelLength, read.varietyLength)};
}

// Whether the row's line may only take a new id: an earlier sort wrote it and its id leads it as a plain
// number. A read that repaired its record left it to be written over the line: that line is not the one read.
bool sortLineMayTakeId(const TCellarLines &lines, const TSortLineIds &known, int row)
{
    return IOCellarPendingRow() != row && row < lines.size() && sortHasLineId(known, lines.lineId(row)) &&
           sortPlainIdEnd(lines, row) != 0;
}

// The sort's keys of these fields read only the names, the stock and the figures: for a line that may only
// take its id, the sort reads those columns and the bottle lists alone. None when a key needs more.
std::optional<std::array<TFieldNumber, kCellarFileColumnCount + 1>> sortColumnsOfKeys(const TSortFields &fields)
{
    for (const int field : fields)
        if (field >= 0 && field != 2 && field != 4 && field != 5 && field != 6 && field != 8) return std::nullopt;
    std::vector<TFieldNumber> needed(IOCellarFigureFields().begin(), IOCellarFigureFields().end());
    for (const TFieldNumber f : {170_fn, 171_fn, 172_fn, 203_fn, 204_fn, 205_fn, 206_fn})
        needed.push_back(f);
    return IOCellarColumnsOfFields(needed);
}

// The record's line as renumberLine encodes it, bottle lists tidied. The escaped line is ASCII, so it is
// kept as its bytes.
QByteArray sortEncodedLine(const QString &cellarName, TCellar &record, QString &buffer)
{
    RackTrimBottleLists(cellarName, record);
    IOCellarRecordToCsvLine(cellarName, record, IOCellarCellarFileColumns(), buffer);
    return StrEscapedBytes(buffer);
}

// `partial`: the record holds only the columns sortColumnsOfKeys names; one that is to be encoded is read
// whole.
void sortKeepForRenumbering(TSortReading &reading, const TCellarLines &lines, const QString &cellarName,
                            const TSortLineIds &known, int row, const TCellar &record, bool partial)
{
    TSortReadRecord &kept = reading.rows[std::size_t(row)];
    kept.id = record.wID;
    kept.vintage = record.WineData.Vintage.iVintage;
    const TWineStrings &names = record.WineData.Text;
    kept.namesFrom = reading.names.size();
    kept.wineryLength = int(names.sWinery.size());
    kept.labelLength = int(names.sLabel.size());
    kept.varietyLength = int(names.sVariety.size());
    reading.names.append(names.sWinery).append(names.sLabel).append(names.sVariety);
    bool bytesOnly = false;
    if (sortLineMayTakeId(lines, known, row)) {
        TCellar tidied = record;
        RackTrimBottleLists(cellarName, tidied);
        bytesOnly = sameBottleLists(record.CellarData, tidied.CellarData);
    }
    if (bytesOnly) return;
    TCellar whole;
    if (partial)
        IOCellarReadRecord(QString(), whole, row);
    else
        whole = record;
    const QByteArray encoded = sortEncodedLine(cellarName, whole, reading.encodeBuffer);
    // The id is the line's first item and no other column reads it: the new id is put before the rest later.
    if (const qsizetype idEnd = sortPlainIdEnd(encoded); idEnd != 0) {
        const QByteArrayView rest = QByteArrayView(encoded).sliced(idEnd);
        // A line already as the encoder writes it only takes its new id, on its own bytes.
        const qsizetype ownIdEnd = row < lines.size() ? sortPlainIdEnd(lines, row) : 0;
        if (ownIdEnd != 0 && lines.bytes(row).sliced(ownIdEnd) == rest) return;
        kept.encodedFrom = reading.arena.size();
        kept.encodedSize = rest.size();
        reading.arena.append(rest);
        return;
    }
    // Kept as read: the copy above was tidied, and the record is tidied again when it is written.
    kept.whole = int(reading.whole.size());
    if (!partial) {
        reading.whole.push_back(record);
        return;
    }
    reading.whole.emplace_back();
    IOCellarReadRecord(QString(), reading.whole.back(), row);
}

// The record write's trace of a record that only takes its row as id; false for a record without names,
// which the write refuses. The wine's name is made only when the trace keeps the line.
bool sortTraceRenumbering(const TSortReadNames &names, qint8 vintage, int row)
{
    if (names.winery.isEmpty() && names.label.isEmpty() && names.variety.isEmpty()) {
        LogTrace(QStringLiteral("Attempt to write blank cellar record ") + QString::number(row));
        return false;
    }
    if (LogTraceKeepsLines()) {
        TCellar named;
        named.WineData.Text.sWinery = names.winery.toString();
        named.WineData.Text.sLabel = names.label.toString();
        named.WineData.Text.sVariety = names.variety.toString();
        named.WineData.Vintage.iVintage = vintage;
        LogTrace(QStringLiteral("IOCellarWriteRecord ") + QString::number(row) + QLatin1Char(' ') +
                 IOCellarWineName(named));
    }
    return true;
}

// What the record write and its flush make of a record that only takes its row as id: the same trace,
// the bottle lists tidied, the line encoded and the places stamp moved when its places differ. Every line
// this leaves is one that encoding its record again would give but for its id; its id goes to `encoded`.
void renumberLine(TCellarLines &lines, const QString &cellarName, TCellar &record, int row, TSortLineIds &encoded)
{
    const TWineStrings &names = record.WineData.Text;
    if (!sortTraceRenumbering({names.sWinery, names.sLabel, names.sVariety}, record.WineData.Vintage.iVintage, row))
        return;
    RackTrimBottleLists(cellarName, record);
    const QString line = StrEscapeIfNeeded(IOCellarRecordToCsvLine(cellarName, record, IOCellarCellarFileColumns()));
    if (IOCellarLineItems(lines.at(row), kCellarPlaceFields) != IOCellarLineItems(line, kCellarPlaceFields))
        IOCellarPlacesChanged();
    lines[row] = line;
    encoded.push_back(lines.lineId(row));
}

// The same for a record whose line was encoded as it was read: the line takes its new id. The places are
// compared only when the lines differ beyond their ids.
void renumberEncodedLine(TCellarLines &lines, const TSortReading &reading, const TSortReadRecord &read, int row,
                         TSortLineIds &encoded)
{
    if (!sortTraceRenumbering(sortReadNames(reading, read), read.vintage, row)) return;
    const QByteArrayView rest = QByteArrayView(reading.arena).sliced(read.encodedFrom, read.encodedSize);
    const qsizetype oldIdEnd = sortPlainIdEnd(lines, row);
    const bool sameBeyondId = oldIdEnd != 0 && lines.bytes(row).sliced(oldIdEnd) == rest;
    QByteArray line = sortLineOfIdAndRest(row, rest);
    if (!sameBeyondId && IOCellarLineItems(lines.at(row), kCellarPlaceFields) !=
                             IOCellarLineItems(QString::fromLatin1(line), kCellarPlaceFields))
        IOCellarPlacesChanged();
    lines.replaceBytes(row, std::move(line));
    encoded.push_back(lines.lineId(row));
}

// The same for a record kept by its names alone: encoding it again would give its very bytes.
void renumberLineBytes(TCellarLines &lines, const TSortReading &reading, const TSortReadRecord &read, int row,
                       TSortLineIds &encoded)
{
    if (!sortTraceRenumbering(sortReadNames(reading, read), read.vintage, row)) return;
    lines.replaceBytes(row, lineWithId(lines, row, row));
    encoded.push_back(lines.lineId(row));
}

// A record's place in a sort order, or one of its bottles'.
struct TSortPlace {
    int row = 0;
    int bottle = -1; // none: the record as a whole
};

// The order as IOCellarBuildSortOrder makes it; `read` (when given) reads each row in place of
// IOCellarReadRecord, and `onRead` (when given) receives every row's record as read, before its keys are made.
using TSortRowReader = std::function<void(int, TCellar &)>;
void buildSortOrder(const QString &cellarName, std::vector<TSortPlace> &order, const QString &directions,
                    const TSortFields &fields, bool bottleMode, const TSortRowReader &read,
                    const std::function<void(int, const TCellar &)> &onRead);

// The rows of an order of whole records as IOCellarSortOrderRows gives them from its text.
std::vector<int> sortOrderRows(const std::vector<TSortPlace> &order, int count)
{
    std::vector<int> rows;
    if (qsizetype(order.size()) != qsizetype(count)) return rows;
    std::vector<bool> seen(std::size_t(count) + 1, false);
    rows.reserve(std::size_t(count));
    for (const TSortPlace &place : order) {
        if (place.row < 1 || place.row > count || seen[std::size_t(place.row)]) return {};
        seen[std::size_t(place.row)] = true;
        rows.push_back(place.row);
    }
    return rows;
}

// One sort pass: the lines are placed in a copy that replaces them only when it is complete, then every
// record takes its new row as its id.
void sortPass(const QString &directions, const TSortFields &fields)
{
    IOCellarCheckConsistency(false);
    std::vector<TSortPlace> order;
    // Each record is read once: the keys and the renumbering below use the same reading of its line.
    TAccessState &access = AccessState();
    const QString activeCellar = IniProgram().ActiveCellar;
    const TCellarLines &before = IOCellarRecordLines();
    TSortReading reading;
    reading.rows.reserve(std::size_t(before.size()));
    int readCount = 0;
    const auto keyColumns = sortColumnsOfKeys(fields);
    bool partial = false;
    const auto readRow = [&](int row, TCellar &record) {
        partial = keyColumns && !IOCellarClipboardSelected() && sortLineMayTakeId(before, access.encodedLines, row);
        if (!partial) {
            IOCellarReadRecord(QString(), record, row);
            return;
        }
        IOCellarReadRecordColumns(QString(), record, row, *keyColumns);
        // A value out of range took the whole record, which its repair left pending.
        if (IOCellarPendingRow() == row) partial = false;
    };
    buildSortOrder(QString(), order, directions, fields, false, readRow, [&](int row, const TCellar &record) {
        if (reading.rows.size() <= std::size_t(row)) reading.rows.resize(std::size_t(row) + 1);
        sortKeepForRenumbering(reading, before, activeCellar, access.encodedLines, row, record, partial);
        ++readCount;
    });
    LogTrace(QStringLiteral("  ListSort sorted list created"));
    // The range counts three passes over the lines (copy, placing, renumbering); the first two are
    // quick, so the display steps through the third.
    const int passLines = int(order.size());
    const TIOCellarProgress progress(kProgressSort, 1, 3 * passLines, QStringLiteral("Sorting"),
                                     QStringLiteral("Sorting Records"));
    const std::vector<int> rows = sortOrderRows(order, IOCellarRecordCount(QString(), BlankCellarRecord()));
    if (rows.empty()) {
        if (!order.empty()) LogTrace(QStringLiteral("  Sort order unusable: no line moved"));
        return;
    }
    bool moved = false;
    for (std::size_t i = 0; i < rows.size() && !moved; ++i)
        moved = rows[i] != int(i) + 1;
    if (!moved) return;
    IOCellarSettleDropdownLists();
    const TCellarLines &current = IOCellarRecordLines();
    TCellarLines placed = current;
    for (std::size_t i = 0; i < rows.size(); ++i)
        placed.setLine(qsizetype(i) + 1, current, rows[i]);
    TCellarLines &lines = IOCellarCellarLines();
    lines = std::move(placed);
    // A moved wine keeps its names, so the write's checks cannot refuse it: its line is encoded once here.
    const bool direct = !IOCellarClipboardSelected() && IOCellarAccessOpen(QString(), BlankCellarRecord(), false) &&
                        std::size_t(readCount) == rows.size() && reading.rows.size() == rows.size() + 1;
    TSortLineIds encoded;
    encoded.reserve(std::size_t(passLines));
    for (int row = 1; row <= passLines; ++row) {
        progress.step(2 * passLines + row);
        if (direct) {
            const TSortReadRecord &read = reading.rows[std::size_t(rows[std::size_t(row - 1)])];
            if (read.id == row) continue;
            if (read.encodedFrom >= 0) {
                renumberEncodedLine(lines, reading, read, row, encoded);
                continue;
            }
            if (read.whole < 0) {
                renumberLineBytes(lines, reading, read, row, encoded);
                continue;
            }
            TCellar &record = reading.whole[std::size_t(read.whole)];
            record.wID = qint16(row);
            renumberLine(lines, activeCellar, record, row, encoded);
            continue;
        }
        TCellar record;
        IOCellarReadRecord(QString(), record, row);
        if (record.wID == row) continue;
        record.wID = qint16(row);
        IOCellarWriteRecord(QString(), record, row, true, false);
    }
    // Lines left in place keep what an earlier sort knew of them.
    for (qsizetype row = 1; row < lines.size(); ++row)
        if (sortHasLineId(access.encodedLines, lines.lineId(row))) encoded.push_back(lines.lineId(row));
    std::sort(encoded.begin(), encoded.end());
    access.encodedLines = std::move(encoded);
    IOCellarFlushPendingRecord();
    IOCellarSetDirty();
}

} // namespace

void IOCellarBuildSortOrder(const QString &cellarName, QStringList &order, const QString &directions,
                            const TSortFields &fields, bool bottleMode)
{
    std::vector<TSortPlace> places;
    buildSortOrder(cellarName, places, directions, fields, bottleMode, {}, {});
    order.clear();
    order.reserve(qsizetype(places.size()));
    for (const TSortPlace &place : places) {
        QString item = digits(place.row, 4);
        if (bottleMode) item += QLatin1Char(',') + (place.bottle >= 0 ? digits(place.bottle, 4) : QString());
        order.append(item);
    }
}

namespace
{

void buildSortOrder(const QString &cellarName, std::vector<TSortPlace> &order, const QString &directions,
                    const TSortFields &fields, bool bottleMode, const TSortRowReader &read,
                    const std::function<void(int, const TCellar &)> &onRead)
{
    LogTrace(QStringLiteral("Sort order started"));
    const QString dir = directions + QString(8, QLatin1Char(' '));
    const int n = IOCellarRecordCount(cellarName, BlankCellarRecord());
    // One key per record (per bottle in bottle mode): the fields' keys, each followed by a comma, then the
    // row (and the bottle) as digits; the row makes every key unique.
    TIOCellarSortKeys keys;
    std::vector<TSortPlace> places;
    keys.reserve(std::max(n, 0), 64 * qsizetype(std::max(n, 0)));
    places.reserve(std::size_t(std::max(n, 0)));
    TSortKeyBuffer key;
    const auto sortKey = [&](TCellar &record, int row, int bottle) {
        key.clear();
        for (int k = 0; k < 8; ++k) {
            if (fields[k] >= 0) appendFieldKey(key, keyText(record, fields[k], bottle), dir.at(k) != QLatin1Char(' '));
            key.append(',');
        }
        appendKeyDigits(key, row, 4);
        if (bottle >= 0) {
            key.append(',');
            appendKeyDigits(key, bottle, 4);
        }
        keys.append(QByteArrayView(key.data(), key.size()));
        places.push_back({row, bottle});
    };
    for (int row = 1; row <= n; ++row) {
        TCellar record;
        if (read)
            read(row, record);
        else
            IOCellarReadRecord(cellarName, record, row);
        // The keys may read through the record (texts made on demand): the reader gets the record as read.
        if (onRead) onRead(row, record);
        const int stock = record.CellarData.nwQty;
        if (!bottleMode || stock == 0) {
            sortKey(record, row, -1);
            continue;
        }
        for (int bottle = 0; bottle < stock; ++bottle)
            sortKey(record, row, bottle);
    }
    LogTrace(QStringLiteral("Sort list done"));
    // Keys are digits and commas only, so an ordinal order puts the comma before the digits; the row makes
    // every key unique.
    const std::vector<int> sorted = keys.order();
    order.clear();
    order.reserve(sorted.size());
    for (const int place : sorted)
        order.push_back(places[std::size_t(place)]);
    LogTrace(QStringLiteral("Sort order done "));
}

} // namespace

void IOCellarSort(const QString &directions, const TSortFields &fields)
{
    LogTrace(QStringLiteral("IOCellarSort"));
    TIOCellarSaveOrSortGuard guard(kProcSort, TIOCellarSaveOrSortGuard::Try);
    if (!guard.held()) return;
    TIOCellarBracket bracket(kProcSort);
    LogTrace(QStringLiteral("> ListSort"));
    UndoClear();
    IOCellarFlushPendingRecord();
    TAccessState &access = AccessState();
    if (!access.sortPassRunning) {
        access.sortPassRunning = true;
        // However the pass ends, the next sort may run.
        const std::unique_ptr<bool, void (*)(bool *)> passEnds(&access.sortPassRunning,
                                                               [](bool *running) { *running = false; });
        try {
            sortPass(directions, fields);
        } catch (const std::exception &e) {
            LogTrace(QStringLiteral("  Sort failed: ") + QString::fromLocal8Bit(e.what()));
        }
    }
    UndoClear();
    MainState().MainCurrentRecordRow = 0;
    LogTrace(QStringLiteral("  Sort Check for Corruption"));
    IOCellarCheckConsistency(false);
    LogTrace(QStringLiteral("< Sort"));
}

void IOCellarAccessSETSortOrder(const QString &cellarName, const QString &directions, const TSortFields &fields)
{
    if (std::all_of(fields.begin(), fields.end(), [](int f) { return f == -1; })) return;
    QString names;
    for (int k = 0; k < 3; ++k)
        names += QLatin1Char(' ') + (fields[k] >= 0 ? InitFieldNameOfIndex(TFieldNumber(fields[k])) : QString());
    LogTrace(QStringLiteral("> IOCellarAccessSETSortOrder") + names);
    QStringList order;
    IOCellarBuildSortOrder(cellarName, order, directions, fields);
    TAccessState &access = AccessState();
    access.identity();
    for (int i = 0; i < order.size() && i < kMaxCellarRecords; ++i) {
        const int row = order.at(i).toInt();
        access.order[std::size_t(i + 1)] = qint16(row);
        if (row >= 0 && row <= kMaxCellarRecords) access.rowPosition[std::size_t(row)] = qint16(i + 1);
    }
    LogTrace(QStringLiteral("< IOCellarAccessSETSortOrder ") + QString::number(access.order[1]) + QLatin1Char(' ') +
             QString::number(access.order[2]) + QLatin1Char(' ') + QString::number(access.order[3]));
    access.sorted = true;
}

void IOCellarAccessResetSortOrder()
{
    TAccessState &access = AccessState();
    if (access.resetBlocked) return;
    LogTrace(QStringLiteral("IOCellarAccessResetSortOrder"));
    access.identity();
    access.sorted = false;
}

void IOCellarBlockResetSortOrder()
{
    LogTrace(QStringLiteral("===== Block IOCellarAccessResetSortOrder"));
    AccessState().resetBlocked = true;
}

void IOCellarUnblockResetSortOrder()
{
    LogTrace(QStringLiteral("==== Unblock IOCellarAccessResetSortOrder"));
    AccessState().resetBlocked = false;
}

bool IOCellarAccessIsSorted()
{
    return AccessState().sorted;
}

int IOCellarAccessRowAt(int position)
{
    if (position < 0 || position > kMaxCellarRecords) return position;
    return AccessState().order[std::size_t(position)];
}

int IOCellarAccessPositionOfRow(int row)
{
    if (row < 0 || row > kMaxCellarRecords) return row;
    return AccessState().rowPosition[std::size_t(row)];
}

std::vector<int> IOCellarSortOrderRows(const QStringList &order, int count)
{
    std::vector<int> rows;
    if (order.size() != count) return rows;
    std::vector<bool> seen(std::size_t(count) + 1, false);
    rows.reserve(std::size_t(count));
    for (const QString &item : order) {
        bool ok = false;
        const int row = item.toInt(&ok);
        if (!ok || row < 1 || row > count || seen[std::size_t(row)]) return {};
        seen[std::size_t(row)] = true;
        rows.push_back(row);
    }
    return rows;
}
