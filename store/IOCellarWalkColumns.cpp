/*
 * Reads the seven fields in kFields from a cellar line as cheaply as it can. Read and ReadSplit
 * first reset the wine, vintage and stock to the blank values, then try readSpans, which converts
 * plain numbers directly from the bytes. If any item is not plain, readItems runs the whole line
 * through the field setters, so both ways must give the same record. The constructor works out the
 * columns, the blank values and the year a value stamps, and later reads depend on them. Colour
 * bits are cached in the object as they are met.
 */
#include "store/IOCellarWalkColumns.h"

#include "store/CellarFileBytes.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"

#include <QStringList>

namespace
{

// Positions in kFields, not file columns: these two items are not plain integers and get their own
// handling. They must be changed together with kFields.
constexpr int kColour = 2;
constexpr int kValue = 4;
constexpr int kNoColour = -1;
// Nine digits reach 999999999 at most, which fits an int, so the sum in plainInteger cannot
// overflow.
constexpr qsizetype kMaxPlainIntegerLength = 9;
// Fifteen digits and a point. Integers of up to 15 digits are held exactly by a double.
constexpr qsizetype kMaxPlainDecimalLength = 16;
constexpr int kMaxPlainDecimalDigits = 15;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An integer item the number reader takes as it stands: an optional minus and digits, nine characters at
// most; an empty item reads as 0. Anything else (blanks, marks, decimals) is left to the reader.
bool plainInteger(QByteArrayView item, int &value)
{
    const qsizetype n = item.size();
    if (n == 0) {
        value = 0;
        return true;
    }
    const qsizetype sign = item.front() == '-' ? 1 : 0;
    // Refuses a lone minus. The minus counts towards the nine characters, so a negative number may
    // have eight digits.
    if (n == sign || n > kMaxPlainIntegerLength) return false;
    int v = 0;
    for (qsizetype i = sign; i < n; ++i) {
        if (!isDigit(item[i])) return false;
        v = v * 10 + (item[i] - '0');
    }
    value = sign != 0 ? -v : v;
    return true;
}

// A value item of digits with at most one point (15 digits at most), or empty: one division of two doubles
// that hold their numbers exactly, rounded as the general reader rounds it. No comma, so no decimal mark
// to swap.
bool plainDecimal(QByteArrayView item, double &value)
{
    // "12.50" gives mantissa 1250 and fraction 2, hence 1250 / 100 = 12.5. A minus, a second point
    // or a point alone is refused, while "12." reads as 12.
    const qsizetype n = item.size();
    if (n == 0) {
        value = 0.0;
        return true;
    }
    if (n > kMaxPlainDecimalLength) return false;
    quint64 mantissa = 0;
    int digits = 0;
    // Stays -1 until the point is met, then counts the digits after it. With at most 15 digits it
    // cannot pass the end of kPowers.
    int fraction = -1;
    for (char c : item) {
        if (isDigit(c)) {
            mantissa = mantissa * 10 + quint64(c - '0');
            ++digits;
            if (fraction >= 0) ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > kMaxPlainDecimalDigits) return false;
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    value = fraction > 0 ? double(mantissa) / kPowers[fraction] : double(mantissa);
    return true;
}

} // namespace

TIOCellarWalkColumns::TIOCellarWalkColumns()
{
    TCellar blank = BlankCellarRecord();
    // Copied before the value is set below, so the blank wine does not carry the year which that
    // setter stamps.
    blankWine_ = blank.WineData.Wine;
    blankVintage_ = blank.WineData.Vintage;
    blankStock_ = blank.CellarData.nwQty;
    // Setting a value through the ordinary setter shows which year it stamps; readSpans then gives
    // that year to lines without their own.
    IOCellarSetFieldText(QString(), blank, kFields[kValue], 0, QStringLiteral("0"));
    valueYear_ = blank.WineData.Wine.iWineDataYr;
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        columns_[k] = RecordFieldIndexValue(IOCellarColumnOfField(kFields[k]));
        // One more than the highest column: with columns 3 and 7 wanted, columnCount_ is 8 and
        // itemsWanted_ has bits 3 and 7 set, which is 136. A field without a column adds nothing.
        columnCount_ = std::max(columnCount_, columns_[k] + 1);
        if (columns_[k] >= 0) itemsWanted_ |= quint64(1) << columns_[k];
    }
    // Needed because 0 could be taken for a colour bit already looked up.
    colours_.fill(kNoColour);
}

void TIOCellarWalkColumns::Read(TCellar &record, int row)
{
    // The row written last is taken from the pending record, without consulting its line.
    if (row == IOCellarPendingRow()) {
        record = IOCellarPendingRecord();
    } else {
        record.WineData.Wine = blankWine_;
        record.WineData.Vintage = blankVintage_;
        record.CellarData.nwQty = blankStock_;
        const TCellarLines &lines = IOCellarRecordLines();
        const bool inRange = row >= 0 && row < lines.size();
        const QByteArrayView line = inRange && !lines.isWide(row) ? lines.bytes(row) : QByteArrayView();
        // Lines the item reader decodes (references, backslashes, a character 0) take the setters' way.
        const bool plainBytes = !inRange || (!lines.isWide(row) && !line.contains('\\') && !line.contains('\0'));
        if (!plainBytes || !readPlain(record, line)) readItems(record, row);
    }
    record.WineData.Wine.nbVintages = 1;
}

bool TIOCellarWalkColumns::ReadSplit(TCellar &record, int row, QByteArrayView line, int found, const qsizetype *starts,
                                     const qsizetype *ends)
{
    record.WineData.Wine = blankWine_;
    record.WineData.Vintage = blankVintage_;
    record.CellarData.nwQty = blankStock_;
    // The blank values are set beforehand because neither way of reading fills every field of the
    // wine and vintage.
    const bool plain = readSpans(record, line, found, starts, ends);
    if (!plain) readItems(record, row);
    record.WineData.Wine.nbVintages = 1;
    return plain;
}

bool TIOCellarWalkColumns::ReadsAs(const TIOCellarWalkColumns &other) const
{
    // The colour cache is left out, as it changes only how soon a colour is known; the column
    // count and wanted bits follow from columns_.
    return blankWine_ == other.blankWine_ && blankVintage_ == other.blankVintage_ && blankStock_ == other.blankStock_ &&
           valueYear_ == other.valueYear_ && columns_ == other.columns_;
}

bool TIOCellarWalkColumns::readPlain(TCellar &record, QByteArrayView line)
{
    // Left uninitialised: readSpans looks only at entries below found, and an empty line gives 0.
    qsizetype starts[kCellarFileColumnCount];
    qsizetype ends[kCellarFileColumnCount];
    const int found = line.isEmpty() ? 0 : CellarItemSpans(line, columnCount_, starts, ends);
    return readSpans(record, line, found, starts, ends);
}

// Checks every item before it stores the first one, so a false result leaves the record untouched
// for readItems.
bool TIOCellarWalkColumns::readSpans(TCellar &record, QByteArrayView line, int found, const qsizetype *starts,
                                     const qsizetype *ends)
{
    std::array<QByteArrayView, kFields.size()> items;
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        const int column = columns_[k];
        // A column the line does not reach leaves an empty view, which reads as 0 or, for the
        // year, as the stamped one.
        if (column >= 0 && column < found) items[k] = line.sliced(starts[column], ends[column] - starts[column]);
    }
    std::array<int, kFields.size()> numbers{};
    for (std::size_t k = 0; k < kFields.size(); ++k)
        if (k != kColour && k != kValue && !plainInteger(items[k], numbers[k])) return false;
    double value = 0.0;
    if (!plainDecimal(items[kValue], value)) return false;
    // A colour is read by its first character; a quote or reference there would change it.
    const QByteArrayView colour = items[kColour];
    const uchar first = colour.isEmpty() ? 0 : uchar(colour.front());
    if (first != 0 && (first < 32 || first > 127 || first == '"' || first == '&')) return false;
    // Slot 0 belongs to the empty item. It cannot clash with a real character, because lines
    // holding a character 0 do not come this way.
    const std::size_t slot = first == 0 ? 0 : std::size_t(first);
    if (colours_[slot] == kNoColour)
        colours_[slot] = qint8(IOCellarWineColourBit(first == 0 ? QString() : QString(QLatin1Char(char(first)))));

    TWine &wine = record.WineData.Wine;
    TVintage &vintage = record.WineData.Vintage;
    // The value stamps its year; a year the line gives wins.
    wine.iWineDataYr = items[0].isEmpty() ? valueYear_ : IOCellarYearToShortInt(numbers[0]);
    // The vintage is kept in both the wine and the vintage part, and the two must agree.
    vintage.iVintage = wine.iVintage = IOCellarYearToShortInt(numbers[1]);
    wine.bRedOrWhite = quint8(colours_[slot]);
    vintage.iVR = qint8(numbers[3]);
    wine.rValue = float(value);
    vintage.iBest = IOCellarYearToShortInt(numbers[5]);
    record.CellarData.nwQty = qint16(numbers[6]);
    return true;
}

void TIOCellarWalkColumns::readItems(TCellar &record, int row) const
{
    const QStringList items = IOCellarRecordLineItems(row, kFields);
    for (std::size_t k = 0; k < kFields.size(); ++k)
        IOCellarSetFieldText(QString(), record, kFields[k], 0, items.at(qsizetype(k)));
    // Field 168 is set a second time because setting field 177 in the loop stamped its own year
    // over it. An empty item leaves the stamp, just as readSpans does.
    if (!items.at(0).isEmpty()) IOCellarSetFieldText(QString(), record, kFields[0], 0, items.at(0));
}
