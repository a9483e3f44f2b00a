/*
 * Turns rack text into grids of place characters and back, converts row and column labels to
 * indexes counted from 1, and marks the bottles of cellar records in the grids. A record passes
 * through two stages: a reader fills a TRecordPlaces with the colour letter and the bottles'
 * places, then AddPlaces finds or adds each rack and writes the letter there. The byte reader
 * handles plain lines itself and hands the rest to the text reader, so both must give the same
 * places. A rack list keeps racks and names in two parallel lists with shared indexes.
 */
#include "racks/Rack.h"

#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"
#include "store/CellarFileBytes.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarPlaces.h"

#include <QVarLengthArray>

#include <array>

namespace
{

// A rack size above this becomes 0 in SetRowCount and SetColCount instead of being cut to the
// limit.
constexpr int kMaxRackCount = 1000;
constexpr int kMaxLabelTail = 99;

// Anything but an exact "Y", a missing field included, becomes "N".
QString yesNo(const QString &flag)
{
    return flag == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N");
}

QString letterOf(int n)
{
    return QString(QChar(char16_t('A' + n - 1)));
}

// Expects an upper-case letter: 'C' gives 3, while 'c' would give 35.
int letterNumber(QChar c)
{
    return c.unicode() - 'A' + 1;
}

// Past the end of a list the item reads as empty, so lists of different lengths can be walked
// together.
QString rackItemOf(const QStringList &list, int i)
{
    return i >= 0 && i < list.size() ? list.at(i) : QString();
}

// An item of the place columns that reads the same split where it lies: printable ASCII with nothing to
// unquote or decode, no comma (the list splitter would take it as its separator) and no line-break code.
bool plainPlaceItem(QByteArrayView item)
{
    for (qsizetype i = 0; i < item.size(); ++i) {
        const char c = item[i];
        if (c < 32 || c > 126 || c == '"' || c == '&' || c == ',' || c == '~' || c == '\\') return false;
        if (c == '/' && i + 1 < item.size() && item[i + 1] == 'n') return false;
    }
    return true;
}

// The items of a plain ";" list as the list splitter gives them: blanks before and after an item passed
// over, a trailing separator adding no item.
template <typename F> void forEachListItem(QByteArrayView text, F &&take)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && text[i] != ';')
            ++i;
        take(text.sliced(start, i - start));
        // The text's end is tested before the next item starts: "A;B;" gives two items, while
        // "A;;B" gives three with an empty one in the middle. Blanks in front of a separator stay
        // in the item, so "A ;B" yields "A " and "B".
        if (i < n) {
            ++i;
            while (i < n && text[i] == ' ')
                ++i;
        }
    }
}

// Does for bytes what platform::Trim does for texts in readBottles. The cast to uchar matters
// where char is signed: a byte above 127 would be negative there and be trimmed as a blank.
QByteArrayView trimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && uchar(text.front()) <= 32)
        text = text.sliced(1);
    while (!text.isEmpty() && uchar(text.back()) <= 32)
        text.chop(1);
    return text;
}

// The index of the labels that need no more than a look: up to four digits, or one or two letters.
// Anything else (depth suffixes, blanks) -1, to be read as a text.
int quickLabelIndex(QByteArrayView label)
{
    if (label.isEmpty()) return 0;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // Clearing bit 0x20 makes a small letter a capital, so "ab" and "AB" both give 26 * 1 + 2 =
    // 28, as RackLabelToIndex does.
    const auto number = [](char c) { return (c & ~0x20) - 'A' + 1; };
    if (label.size() <= 2 && letter(label[0]) && (label.size() == 1 || letter(label[1])))
        return label.size() == 1 ? number(label[0]) : 26 * number(label[0]) + number(label[1]);
    if (label.size() > 4) return -1;
    int value = 0;
    for (char c : label) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Minus one from the quick look means undecided, not a bad label; the full reader then settles it.
int labelIndex(QByteArrayView label)
{
    const int quick = quickLabelIndex(label);
    return quick >= 0 ? quick : RackLabelToIndex(QString::fromLatin1(label));
}

} // namespace

// Splits the index into a rack row r and a position p within its depth. With depth 2, index 6
// gives r = 5 / 2 + 1 = 3 and the label "3 B"; with depth 4, index 7 gives r = 2, p = 3 and
// "2.3/4". A depth below 1 counts as 1. RackLabelToIndex must be able to read each suffix made
// here.
QString RackLabel(int index, bool alphabetic, int depth)
{
    if (index <= 0) return QString();
    const int d = std::max(depth, 1);
    const int r = (index - 1) / d + 1;
    const int p = (index - 1) % d + 1;
    QString suffix;
    if (d == 2)
        suffix = index % 2 == 1 ? QStringLiteral(" F") : QStringLiteral(" B");
    else if (d == 3)
        suffix = p == 1 ? QStringLiteral(":F") : p == 2 ? QStringLiteral(":C") : QStringLiteral(":B");
    else if (d >= 4)
        suffix = QLatin1Char('.') + QString::number(p) + QLatin1Char('/') + QString::number(d);
    QString number;
    if (!alphabetic)
        number = QString::number(r);
    else if (r <= 26)
        number = letterOf(r);
    else
        number = letterOf((r - 1) / 26) + letterOf(r - 26 * ((r - 1) / 26));
    return number + suffix;
}

// Undoes RackLabel: the suffix gives depth and offset, the head gives the rack row, and the last
// line joins them. "3 B" has depth 2, offset 1 and base 3, so (3 - 1) * 2 + 1 + 1 = 6. A label of
// one blank has an empty head and gives -1, not 0; SetRowCol ignores such indexes.
int RackLabelToIndex(const QString &label)
{
    int depth = 1;
    int offset = 0;
    const QString upper = platform::UpperAscii(label);
    QString head = upper;
    auto tailAfter = [&](qsizetype pos) { return platform::Trim(upper.mid(pos + 1, kMaxLabelTail)); };
    if (const qsizetype blank = label.indexOf(QLatin1Char(' ')); blank >= 0) {
        depth = 2;
        if (tailAfter(blank) == QLatin1String("B")) offset = 1;
        head = head.left(blank);
    }
    if (const qsizetype colon = label.indexOf(QLatin1Char(':')); colon >= 0) {
        depth = 3;
        const QString tail = tailAfter(colon);
        offset = tail == QLatin1String("C") ? 1 : tail == QLatin1String("B") ? 2 : 0;
        head = head.left(colon);
    }
    // Tested last and cutting the head afresh from the whole label, so the dot form overrides what
    // a blank or colon set before. Without a slash, depth and offset stay as they were: "2.3"
    // reads as 2.
    if (const qsizetype dot = label.indexOf(QLatin1Char('.')); dot >= 0) {
        head = upper.left(dot);
        const QString tail = upper.mid(dot + 1);
        if (const qsizetype slash = tail.indexOf(QLatin1Char('/')); slash >= 0) {
            offset = std::max(StrToIntSafe(tail.left(slash)) - 1, 0);
            depth = std::max(StrToIntSafe(tail.mid(slash + 1)), 1);
        }
    }
    int base = 0;
    if (head.isEmpty())
        base = 0;
    else if (head.at(0) < QLatin1Char('A'))
        base = StrToIntSafe(head);
    else if (head.size() == 1)
        base = letterNumber(head.at(0));
    else
        base = 26 * letterNumber(head.at(0)) + letterNumber(head.at(1));
    return (depth == 1 ? base : (base - 1) * depth + 1) + offset;
}

// The whole value is compared, not single bits: a mix such as 3 gives '?'.
QChar RackColourLetter(int colourBits)
{
    switch (colourBits) {
    case kColourRed:
        return QLatin1Char('r');
    case kColourWhite:
        return QLatin1Char('w');
    case kColourSparkling:
        return QLatin1Char('s');
    case kColourFortified:
        return QLatin1Char('f');
    case kColourBlush:
        return QLatin1Char('b');
    default:
        return QLatin1Char('?');
    }
}

// ---------------------------------------------------------------------------------------------------------------
// TCellarRack

void TCellarRack::Clear()
{
    This_RowCol.clear();
    This_iColCount = 0;
    This_iRowCount = 0;
    This_RackName.clear();
    This_ColAlpha = QStringLiteral("N");
    This_RowAlpha = QStringLiteral("N");
    This_RowDepth = 1;
}

// Adds free rows as wide as the present column count or drops rows from the end, together with the
// bottles in them. A count above the limit empties the rack.
void TCellarRack::SetRowCount(int iRow)
{
    if (This_iRowCount > kMaxRackCount) This_iRowCount = 0;
    if (This_iColCount > kMaxRackCount) This_iColCount = 0;
    if (iRow > kMaxRackCount) iRow = 0;
    iRow = std::max(iRow, 0);
    const QString fresh(std::max(This_iColCount, 0), kRackPlaceFree);
    while (This_RowCol.size() < iRow)
        This_RowCol.append(fresh);
    while (This_RowCol.size() > iRow)
        This_RowCol.removeLast();
    This_iRowCount = iRow;
}

void TCellarRack::SetColCount(int iCol)
{
    if (This_iRowCount > kMaxRackCount) This_iRowCount = 0;
    if (This_iColCount > kMaxRackCount) This_iColCount = 0;
    if (iCol > kMaxRackCount) iCol = 0;
    iCol = std::max(iCol, 0);
    // Padding by iCol characters and cutting to iCol serves both directions: "ro" set to 4 becomes
    // "rooooo", then "rooo". Narrowing cuts off the places on the right.
    for (QString &row : This_RowCol)
        if (row.size() != iCol) row = (row + QString(iCol, kRackPlaceFree)).left(iCol);
    This_iColCount = iCol;
}

// Never shrinks a rack that is within the limits. Rows come first so that SetColCount widens the
// new ones too: growing a rack of 2 rows by 3 columns to hold row 4, column 5 adds two rows of
// three places, then brings all four to five.
void TCellarRack::growTo(int iRow, int iCol)
{
    if (This_RowCol.size() < iRow) SetRowCount(iRow);
    if (This_iColCount < iCol) SetColCount(iCol);
}

void TCellarRack::SetRowCol(int iRow, int iCol, QChar cValue)
{
    // Places outside 1 to 1000 are dropped silently, which is where empty labels (index 0) end.
    // The upper limit must not exceed that of SetRowCount: a larger row would empty the rack there
    // and leave no row to index below.
    if (iRow < 1 || iCol < 1 || iRow > kMaxRackCount || iCol > kMaxRackCount) return;
    growTo(iRow, iCol);
    QString &row = This_RowCol[iRow - 1];
    if (row.size() < iCol) row += QString(iCol - row.size(), QLatin1Char(' '));
    row[iCol - 1] = cValue;
}

QChar TCellarRack::GetRowCol(int iRow, int iCol)
{
    // Outside the range the answer is a free place and the rack does not grow; inside it, even
    // reading can enlarge the rack.
    if (iRow < 1 || iCol < 1 || iRow > kMaxRackCount || iCol > kMaxRackCount) return kRackPlaceFree;
    growTo(iRow, iCol);
    const QString &row = This_RowCol.at(iRow - 1);
    // A row text shorter than the rack holds free places there.
    return iCol <= row.size() ? row.at(iCol - 1) : kRackPlaceFree;
}

void TCellarRack::readRows(const QString &rowsField)
{
    QStringList rowTexts;
    if (!rowsField.isEmpty()) StrListFromCSV(rowsField, rowTexts);
    if (rowTexts.isEmpty()) return;
    // The first row sets the column count; the other rows are stored as they come and may be
    // shorter or longer. More than 1000 rows leave This_RowCol empty, so the loop below also
    // checks its size.
    growTo(int(rowTexts.size()), int(rowTexts.first().size()));
    for (qsizetype i = 0; i < rowTexts.size() && i < This_RowCol.size(); ++i)
        This_RowCol[i] = rowTexts.at(i);
}

void TCellarRack::CSV2Rack(const QString &sCSV)
{
    Clear();
    QString line = sCSV;
    // Done before the split, so that each of these six-character codes counts as one free place
    // and the places after it keep their columns.
    line.replace(QLatin1String("&#000;"), QString(kRackPlaceFree));
    QStringList fields;
    StrListFromCSV(line, fields);
    This_RackName = rackItemOf(fields, 0);
    This_ColAlpha = yesNo(rackItemOf(fields, 2));
    This_RowAlpha = yesNo(rackItemOf(fields, 3));
    This_RowDepth = std::max(StrToIntSafe(rackItemOf(fields, 4)), 1);
    readRows(rackItemOf(fields, 1));
}

// Takes the rows field alone. Name, letter flags and depth go back to their defaults, so a caller
// that needs them must set or keep them itself.
void TCellarRack::CSV2RackRowCol(const QString &sCSV)
{
    Clear();
    QString rowsField = sCSV;
    rowsField.replace(QLatin1String("&#000;"), QString(kRackPlaceFree));
    readRows(rowsField);
}

// The rows form one field of the list, which is why CSV2Rack splits twice: first into fields, then
// the rows field into rows.
QString TCellarRack::Rack2CSV() const
{
    return StrListToCSV({This_RackName, This_RowCol.join(QLatin1Char(',')), yesNo(This_ColAlpha), yesNo(This_RowAlpha),
                         QString::number(This_RowDepth)});
}

void TCellarRack::ClearAllBottles()
{
    for (int r = 0; r < This_iRowCount && r < This_RowCol.size(); ++r)
        for (QChar &c : This_RowCol[r])
            if (c != kRackPlaceNone) c = kRackPlaceFree;
}

// ---------------------------------------------------------------------------------------------------------------
// TCellarRackList

void TCellarRackList::Clear()
{
    This_RackArray.clear();
    This_RacknameList.clear();
}

void TCellarRackList::Add(const QString &sName, const TCellarRack &rack)
{
    // The list name and the rack's own name may differ: the copy keeps the name it had, while
    // searches go by the key. Refusing names equal but for case is what lets AddPlaces accept an
    // exact match without looking further.
    const QString key = sName.isEmpty() ? rack.sRackName() : sName;
    if (GetRackIndex(key) >= 0) return;
    TCellarRack copy;
    copy.CSV2Rack(rack.Rack2CSV());
    This_RackArray.push_back(copy);
    This_RacknameList.append(key);
}

void TCellarRackList::Delete(int i)
{
    if (i < 0 || i >= Count()) return;
    // Both lists must lose the same index, or names would point at the wrong racks. A stale
    // lastFound_ does no harm, as AddPlaces checks its range and name before using it.
    This_RackArray.erase(This_RackArray.begin() + i);
    This_RacknameList.removeAt(i);
}

// The pointer leads into the vector, so adding or deleting racks can invalidate it; fetch it again
// afterwards.
TCellarRack *TCellarRackList::GetRack(int i)
{
    return i >= 0 && i < Count() ? &This_RackArray[std::size_t(i)] : nullptr;
}

int TCellarRackList::GetRackIndex(const QString &sName) const
{
    for (qsizetype i = 0; i < This_RacknameList.size(); ++i)
        if (StrSameText(This_RacknameList.at(i), sName)) return int(i);
    return -1;
}

void TCellarRackList::readBottles(const QString &names, const QString &rows, const QString &columns,
                                  TRecordPlaces &places)
{
    places.bottles.clear();
    QStringList nameItems, rowItems, columnItems;
    StrListFromCSV(names, nameItems);
    StrListFromCSV(rows, rowItems);
    StrListFromCSV(columns, columnItems);
    // The longest list decides. With names "A;B", rows "1" and columns "2", the second bottle
    // names rack B but is not placed: AddPlaces adds the rack and marks nothing.
    const qsizetype n = std::max({nameItems.size(), rowItems.size(), columnItems.size()});
    for (qsizetype i = 0; i < n; ++i) {
        QString name = platform::Trim(rackItemOf(nameItems, int(i)));
        // A located bottle without a rack name belongs to the unnamed rack; a bottle with no place at all
        // names no rack.
        if (name.isEmpty() && platform::Trim(rackItemOf(rowItems, int(i))).isEmpty() &&
            platform::Trim(rackItemOf(columnItems, int(i))).isEmpty())
            continue;
        TRecordPlaces::TBottle bottle;
        bottle.rack = std::move(name);
        // Placed means that both lists reach this bottle, even with an empty label; that label
        // gives index 0, which SetRowCol then ignores.
        bottle.placed = i < rowItems.size() && i < columnItems.size();
        if (bottle.placed) {
            bottle.row = RackLabelToIndex(rowItems.at(i));
            bottle.column = RackLabelToIndex(columnItems.at(i));
        }
        places.bottles.push_back(std::move(bottle));
    }
}

void TCellarRackList::AddPlaces(const TRecordPlaces &places)
{
    for (const TRecordPlaces::TBottle &bottle : places.bottles) {
        // Tries the cheapest search first: the rack of the bottle before, then an exact name, then
        // the search without regard to case.
        int k = lastFound_ >= 0 && lastFound_ < Count() && This_RacknameList.at(lastFound_) == bottle.rack
                    ? lastFound_
                    : int(This_RacknameList.indexOf(bottle.rack));
        // No two racks have names equal but for case: a name as written is the one the search would find.
        if (k < 0) k = GetRackIndex(bottle.rack);
        if (k < 0) {
            TCellarRack empty;
            empty.setRackName(bottle.rack);
            Add(bottle.rack, empty);
            // Add cannot refuse here, since the same name has just not been found, so the new rack
            // is the last one.
            k = Count() - 1;
        }
        lastFound_ = k;
        // Overwrites whatever the place held, a missing place included; if two bottles share a
        // place, the later letter stays.
        if (bottle.placed) This_RackArray[std::size_t(k)].SetRowCol(bottle.row, bottle.column, places.letter);
    }
}

void TCellarRackList::ReadCSVPlaces(const QString &sRecordCSV, TRecordPlaces &places)
{
    const QStringList items = IOCellarLineItems(sRecordCSV, kCellarPlaceFields);
    // The letter is set even when the record has no places. The items follow the order of
    // kCellarPlaceFields: colour, rack names, rows, columns.
    places.letter = RackColourLetter(IOCellarWineColourBit(items.at(0)));
    if (items.at(1).isEmpty() && items.at(2).isEmpty() && items.at(3).isEmpty())
        places.bottles.clear();
    else
        readBottles(items.at(1), items.at(2), items.at(3), places);
}

void TCellarRackList::ReadLinePlaces(QByteArrayView line, TRecordPlaces &places, QStringList &rackNames)
{
    // Worked out once, on the first call, as are the two tables below; k keeps the order of
    // kCellarPlaceFields.
    static const std::array<int, 4> columns = [] {
        std::array<int, 4> c{};
        for (size_t k = 0; k < c.size(); ++k)
            c[k] = RecordFieldIndexValue(IOCellarColumnOfField(kCellarPlaceFields[k]));
        return c;
    }();
    static const int last = *std::max_element(columns.begin(), columns.end());
    // The letter depends on the colour item's first character alone.
    static const std::array<QChar, 257> letters = [] {
        std::array<QChar, 257> l{};
        for (int b = 0; b < 256; ++b)
            l[size_t(b)] = RackColourLetter(IOCellarWineColourBit(QString(QChar(char16_t(b)))));
        // The extra slot 256 stands for an empty colour item, which has no first character.
        l[256] = RackColourLetter(IOCellarWineColourBit(QString()));
        return l;
    }();
    // Only the spans found are read: no need to clear them first.
    std::array<qsizetype, kCellarFileColumnCount> starts;
    std::array<qsizetype, kCellarFileColumnCount> ends;
    // A line without commas splits at semicolons; a character 0 ends the line where the item reader reads it.
    bool plain = line.contains(',');
    // Splitting stops after the last column needed. A column the line does not reach stays an
    // empty item, which counts as plain.
    const int found = plain ? CellarItemSpans(line, last + 1, starts.data(), ends.data()) : 0;
    if (plain && found > 0) plain = !line.first(ends[size_t(found - 1)]).contains('\0');
    std::array<QByteArrayView, 4> items;
    for (size_t k = 0; k < items.size() && plain; ++k) {
        const int c = columns[k];
        if (c < found) items[k] = line.sliced(starts[size_t(c)], ends[size_t(c)] - starts[size_t(c)]);
        plain = plainPlaceItem(items[k]);
    }
    // One item that is not plain sends the whole line to the text reader, before anything has been
    // written to places.
    if (!plain) {
        ReadCSVPlaces(QString::fromLatin1(line), places);
        return;
    }
    places.letter = letters[items[0].isEmpty() ? 256 : size_t(uchar(items[0].front()))];
    places.bottles.clear();
    if (items[1].isEmpty() && items[2].isEmpty() && items[3].isEmpty()) return;
    std::array<QVarLengthArray<QByteArrayView, 12>, 3> lists;
    for (size_t k = 0; k < lists.size(); ++k)
        forEachListItem(items[k + 1], [&](QByteArrayView item) { lists[k].push_back(item); });
    const auto &[names, rows, cols] = lists;
    const qsizetype bottles = std::max({names.size(), rows.size(), cols.size()});
    places.bottles.reserve(size_t(bottles));
    const auto itemAt = [](const auto &list, qsizetype i) { return i < list.size() ? list[i] : QByteArrayView(); };
    // Follows readBottles step by step over bytes: the same skipping of bottles without name or
    // place, the same test for placed. A rule changed in one must be changed in the other.
    for (qsizetype i = 0; i < bottles; ++i) {
        const QByteArrayView name = trimmedBlanks(itemAt(names, i));
        if (name.isEmpty() && trimmedBlanks(itemAt(rows, i)).isEmpty() && trimmedBlanks(itemAt(cols, i)).isEmpty())
            continue;
        TRecordPlaces::TBottle bottle;
        // A cellar has few racks: their names are shared, not made again for every bottle.
        const auto known = std::find_if(rackNames.cbegin(), rackNames.cend(),
                                        [name](const QString &n) { return QLatin1StringView(name) == n; });
        if (known != rackNames.cend()) {
            bottle.rack = *known;
        } else {
            bottle.rack = QString::fromLatin1(name);
            rackNames.append(bottle.rack);
        }
        bottle.placed = i < rows.size() && i < cols.size();
        if (bottle.placed) {
            bottle.row = labelIndex(rows[i]);
            bottle.column = labelIndex(cols[i]);
        }
        places.bottles.push_back(std::move(bottle));
    }
}

void TCellarRackList::AddCSV2Racks(const QString &sRecordCSV)
{
    TRecordPlaces places;
    ReadCSVPlaces(sRecordCSV, places);
    AddPlaces(places);
}

void TCellarRackList::AddRecord2Racks(const TCellar &CellarRecord)
{
    TCellar record = CellarRecord;
    auto text = [&record](int field) { return IOCellarGetFieldText(QString(), record, TFieldNumber(field), 0); };
    TRecordPlaces places;
    places.letter = RackColourLetter(CellarRecord.WineData.Wine.bRedOrWhite);
    // Rows go before columns in readBottles, hence 206 ahead of 205; swapped, the racks would be
    // marked with rows and columns exchanged.
    readBottles(text(204), text(206), text(205), places);
    AddPlaces(places);
}
