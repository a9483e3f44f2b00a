/*
 * Holds one wine record as a list of texts by position and converts it to and from the store's CSV
 * line, the packed TCellar record and the reference tables. Typed getters and setters parse and
 * format those texts on each call. Tags and rack places also live in four lists with one entry per
 * bottle; a changed flag for each tells when the joined text at positions 31 to 34 must be
 * rebuilt, so code that reads those positions directly has to sync first. Higher positions are
 * computed on request, many from a freshly packed copy. ModifyRecord writes back just the row that
 * was last read.
 */
#include "store/TListRecord.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/DateSerial.h"
#include "platform/Numbers.h"
#include "platform/RtlText.h"
#include "racks/RackView.h"
#include "reference/RefIds.h"
#include "reference/RefInit.h"
#include "reference/RefLookups.h"
#include "reference/RefMatch.h"
#include "reference/RefRegion.h"
#include "reference/RefText.h"
#include "reference/RefWinery.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarMaturity.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTotals.h"

#include <array>

namespace
{

constexpr int kLastFieldNumber = 273;
constexpr int kFirstBottleField = 31; // tags; then rack names, columns and rows
// Must equal the number of lists that bottleList and bottleListChanged tell apart; their order is
// that of positions 31 to 34.
constexpr int kBottleListCount = 4;
constexpr int kFirstComputed = 54;
constexpr int kLastComputed = 83;
// Positions up to here are read from the list of texts, and those from kFirstComputed on go to
// computed. Position 53 belongs to neither and reads as empty.
constexpr int kLastStored = 52;

constexpr int kProcAgebreak = 3099;
constexpr int kProcMaturity = 3100;
constexpr int kProcMaturityCode = 3101;

const QChar kSemicolon = QLatin1Char(';');

// Year bytes of texts; 1873 and 1874 both read as no year, so the record never holds the byte -126.
qint8 yearByteOfText(const QString &text)
{
    const qint8 b = IOCellarYearTextToShortInt(text);
    // The limit is one above kNoYear so that both byte values that mean no year end up as one. The
    // checks against kNoYear elsewhere rely on that.
    return b <= kNoYear + 1 ? kNoYear : b;
}

// The record keeps display texts; a packed record keeps them in storage form.
QString storedText(const QString &text)
{
    return StrEscapeIfNeeded(text);
}
QString storedNotes(const QString &text)
{
    return IOCellarNotesDisplayText(StrEscapeIfNeeded(text));
}
QString displayText(const QString &text)
{
    return StrDecodeIfAny(text);
}

// Joining parts with one of them empty leaves two blanks in a row, which this turns into one.
QString singleBlanks(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("  "), QLatin1String(" "));
    return t;
}

// Vintage, winery, label and variety (or the last three) by single blanks, references decoded.
QString joinedName(const QStringList &parts)
{
    QString t = platform::Trim(singleBlanks(parts.join(QLatin1Char(' '))));
    StrDecodeEntities(t);
    return t;
}

// The letters are those of sMaturityColorCodeChar. Its W for an unknown maturity has no word and
// gives an empty text.
QString maturityWord(const QString &code)
{
    const QChar c = code.isEmpty() ? QChar() : code.at(0);
    switch (c.unicode()) {
    case 'I':
        return QStringLiteral("Improving");
    case 'A':
        return QStringLiteral("Aged");
    case 'D':
        return QStringLiteral("Drink Now");
    case 'M':
        return QStringLiteral("Mature");
    case 'Y':
        return QStringLiteral("Young");
    default:
        return QString();
    }
}

// Linear position of t between two limits: 0 at the first, 1 at the second. It is not clamped,
// which rMaturity uses past the last limit. Equal limits give 0 instead of a division by zero.
double fraction(double t, double from, double to)
{
    return to == from ? 0.0 : (t - from) / (to - from);
}

// The slash stays on the result, so a folder compared with it must end in one too. A bare file
// name gives an empty folder.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// A bottle list as one text: joined with ";", unless an item holds a comma, which the reader would split
// on: then joined with "," and quoted, as the reader splits it back.
QString joinedBottles(const QStringList &list)
{
    // One item with a comma is enough to switch the whole list to the quoted form.
    for (const QString &item : list)
        if (item.contains(QLatin1Char(','))) return StrListToCSV(list);
    return StrListJoin(kSemicolon, list, true);
}

} // namespace

TListRecord::TListRecord() = default;

// The lists are flagged as changed so that the next read of positions 31 to 34 writes the texts of
// the emptied lists.
void TListRecord::Clear()
{
    ThisListOfFields.clear();
    for (int which = 0; which < kBottleListCount; ++which) {
        bottleList(which).clear();
        bottleListChanged(which) = true;
    }
}

// Copies by way of the record line, so what that line does not carry is not copied. The local copy
// is needed because ToCsv updates the record it runs on, and it also keeps copying a record onto
// itself working.
void TListRecord::CopyFrom(const TListRecord &other)
{
    TListRecord source = other;
    const QString line = source.ToCsv();
    Clear();
    CsvToList(line);
    AlignBottleLists();
}

TRecordFieldIndex TListRecord::xIDToRecordFieldIndex(TFieldNumber xID)
{
    const int n = FieldNumberValue(xID);
    // The check keeps the lookup within the table of field definitions; callers get Invalid for a
    // number outside it.
    if (n < 0 || n > kLastFieldNumber) return RecordField::Invalid;
    return IOCellarFieldDefinition(xID).recordIndex;
}

// Reading past the end gives an empty text, so a short list needs no padding before it is read.
QString TListRecord::item(int index) const
{
    return index >= 0 && index < ThisListOfFields.size() ? ThisListOfFields.at(index) : QString();
}

// Missing positions up to the index are filled with empty texts. A negative index is ignored.
void TListRecord::setItem(int index, const QString &text)
{
    if (index < 0) return;
    while (ThisListOfFields.size() <= index)
        ThisListOfFields.append(QString());
    ThisListOfFields[index] = text;
}

// The bottle number matters just for computed positions; a stored position gives the same text for
// each bottle.
QString TListRecord::GetBottleStr(TRecordFieldIndex xIDx, int iBottle)
{
    const int x = RecordFieldIndexValue(xIDx);
    if (x <= kLastStored) {
        if (x >= kFirstBottleField && x < kFirstBottleField + kBottleListCount) {
            const int which = x - kFirstBottleField;
            // The joined text is rebuilt when it is read, not at each bottle change, so setting
            // many bottles costs one join.
            if (bottleListChanged(which)) {
                setItem(x, joinedBottles(bottleList(which)));
                bottleListChanged(which) = false;
            }
        }
        return x == RecordFieldIndexValue(RecordField::Region) ? regionForDisplay(item(x)) : item(x);
    }
    if (x >= kFirstComputed && x <= kLastComputed) return computed(x, iBottle);
    return QString();
}

void TListRecord::SetFieldStr(TRecordFieldIndex xIDx, const QString &sValue)
{
    const int x = RecordFieldIndexValue(xIDx);
    if (x < 0) return;
    setItem(x, sValue);
    // The list has to follow the text. Otherwise the next rebuild would write the old list over
    // the new value.
    if (x >= kFirstBottleField && x < kFirstBottleField + kBottleListCount)
        setJoinedBottleList(x - kFirstBottleField, sValue);
}

// The setting picks the part of the region shown: C the stored text unchanged, S what follows the
// dash, R what precedes it, and anything else the region's name from the reference lookup. The
// stored text is not touched.
QString TListRecord::regionForDisplay(const QString &stored) const
{
    const QString format = IniCellar().RegionFormat;
    if (format == QLatin1String("C")) return stored;
    if (format == QLatin1String("S")) return RefRegionAfterDash(stored);
    if (format == QLatin1String("R")) return RefRegionBeforeDash(stored);
    return RefLookup().RefRegionName(stored);
}

QString TListRecord::totalAmountText(double amount) const
{
    const qint32 threshold = StrToIntSafe(IniProgram().HideDecimalsAbove);
    // Amounts above the setting lose their decimals. With a setting of 100, 100 still has two and
    // 250.50 has none.
    return FloatToStrOrEmpty(amount > threshold ? 0 : 2, amount);
}

// The money totals, and some others, pack the whole record by ToOldRecord on each call, so reading
// many of these positions is much dearer than reading stored ones.
QString TListRecord::computed(int index, int bottle)
{
    switch (index) {
    case 54:
        return maturityWord(sMaturityColorCodeChar());
    case 55:
        return sMaturityColorCodeChar();
    case 58:
        return GetBottleRackName(bottle);
    case 59:
        return GetBottleRackCol(bottle);
    case 60:
        return GetBottleRackRow(bottle);
    case 61:
        // The arguments are skipRepeatedNames and rowFirst: 61 and 62 put the column first, 63 and
        // 64 the row.
        return BottleRackPlaceList(true, false);
    case 62:
        // This is the place of the first bottle, whichever bottle was asked for.
        return BottleRackNameAndPlace(false, 0);
    case 63:
        return BottleRackPlaceList(true, true);
    case 64:
        return BottleRackNameAndPlace(true, 0);
    case 65:
        return RefLookup().RefFoodGroupsOfVarietal(item(5));
    case 66:
        return GetBottleTag(bottle);
    case 67:
        return totalAmountText(IOCellarTotalActualCost(ToOldRecord()));
    case 68:
        return totalAmountText(IOCellarTotalGain(ToOldRecord()));
    case 69:
        return totalAmountText(IOCellarTotalPrice(ToOldRecord()));
    case 70:
        return totalAmountText(IOCellarTotalValue(ToOldRecord()));
    case 71:
        return joinedName({item(2), item(3), item(4), item(5)});
    case 72:
        return joinedName({item(3), item(4), item(5)});
    case 73:
        // A record without a wine type counts as F.
        return item(8).isEmpty() ? QStringLiteral("F") : item(8).left(1);
    case 74: {
        // Whole cases: 30 bottles at 12 per case give 2 here and 6 loose ones at position 75.
        // Without a case size this shows the full stock and position 75 shows 0, which also avoids
        // dividing by zero.
        const qint32 perCase = StrToIntSafe(item(14));
        return perCase == 0 ? item(13) : IntToStrSafe(nwQty() / perCase);
    }
    case 75: {
        const qint32 perCase = StrToIntSafe(item(14));
        return perCase == 0 ? QStringLiteral("0") : IntToStrSafe(nwQty() - (nwQty() / perCase) * perCase);
    }
    case 76:
        return EstimatedMaturityYear(1);
    case 77:
        return EstimatedMaturityYear(2);
    case 78:
        return EstimatedMaturityYear(4);
    case 79:
        return IOCellarCellarWww(QString(), ToOldRecord());
    case 80:
        // This list belongs to the cellar and not to the record, so each record gives the same
        // text.
        return StrTrimTrailingSeparators(StrListToCSV(IOCellarSectionLists().Racks));
    default: // 56, 57 and 81 to 83 have nothing to compute
        return QString();
    }
}

// Texts with rules of their own.

QString TListRecord::sVrlID() const
{
    // A stored 0 stands for no id, so callers have just the empty text to check for.
    const QString id = item(41);
    return id == QLatin1String("0") ? QString() : id;
}

QString TListRecord::sImage() const
{
    const QString name = item(25);
    // A name with a folder of its own is used as it is; a bare name is taken to be in the wine
    // picture folder.
    if (name.isEmpty() || !folderOf(name).isEmpty()) return name;
    return UtilFolders().WineImageDir + name;
}

void TListRecord::Set_sImage(const QString &text)
{
    const QString pictures = UtilFolders().WineImageDir;
    QString name = text;
    // The counterpart of sImage: the picture folder is cut off, so the record holds the bare name
    // and follows when that folder moves. Pictures elsewhere keep their path.
    if (!pictures.isEmpty() && folderOf(text) == pictures) name.remove(pictures, Qt::CaseInsensitive);
    setItem(25, name);
}

void TListRecord::Set_sWineLog(const QString &text)
{
    QString log = text;
    // Two written forms of a line break are accepted: slash and n become a full line break, and a
    // tilde becomes a carriage return.
    log.replace(QLatin1String("/n"), QLatin1String("\r\n"));
    log.replace(QLatin1Char('~'), QLatin1Char('\r'));
    setItem(26, log);
}

// Typed views: numbers narrow to the property's width by keeping their low bits.

qint16 TListRecord::wID() const
{
    // For example, 70000 would come back as 4464, which is 70000 less 65536.
    return qint16(StrToIntSafe(item(0)));
}
void TListRecord::Set_wID(qint16 n)
{
    setItem(0, IntToStrOrEmpty(n));
}
qint32 TListRecord::iDataYr() const
{
    return StrToIntSafe(item(1));
}
void TListRecord::Set_iDataYr(qint32 n)
{
    setItem(1, IntToStrOrEmpty(n));
}
qint8 TListRecord::iVintage() const
{
    return yearByteOfText(item(2));
}
void TListRecord::Set_iVintage(qint8 yearByte)
{
    setItem(2, IOCellarYearText(yearByte));
}
qint8 TListRecord::iBest() const
{
    return yearByteOfText(item(11));
}
void TListRecord::Set_iBest(qint8 yearByte)
{
    setItem(11, IOCellarYearText(yearByte));
}
quint8 TListRecord::bRedOrWhite() const
{
    return IOCellarWineColourBit(item(8));
}
void TListRecord::Set_bRedOrWhite(quint8 bits)
{
    setItem(8, WineTypeLetter(bits));
}
// The store writes no merit for values below 51 or for 68 either.
quint8 TListRecord::iVR() const
{
    const qint32 merit = StrToIntSafe(item(9));
    // So 50 and 68 give 0 while 51 and 90 are kept.
    return merit >= 51 && merit != 68 ? quint8(merit) : 0;
}
void TListRecord::Set_iVR(quint8 merit)
{
    setItem(9, IntToStrOrEmpty(merit));
}
quint8 TListRecord::iAlcohol10() const
{
    // Tenths of a percent in one byte: 13.5 becomes 135. The byte holds at most 25.5 percent.
    return quint8(platform::Round(StrToFloatSafe(item(12)) * 10.0));
}
void TListRecord::Set_iAlcohol10(quint8 tenths)
{
    setItem(12, FloatToStrOrEmpty(1, tenths / 10.0));
}
float TListRecord::rValue() const
{
    return float(StrToFloatSafe(item(10)));
}
void TListRecord::Set_rValue(float value)
{
    setItem(10, FloatToStrOrEmpty(2, value));
}
float TListRecord::rPrice() const
{
    return float(StrToFloatSafe(item(23)));
}
void TListRecord::Set_rPrice(float price)
{
    setItem(23, FloatToStrOrEmpty(2, price));
}
qint16 TListRecord::nwQty() const
{
    // The stock sets the length of the bottle lists and of the loops over bottles. A negative
    // number makes those loops do nothing.
    return qint16(StrToIntSafe(item(13)));
}
void TListRecord::Set_nwQty(qint16 n)
{
    setItem(13, IntToStrOrEmpty(n));
}
quint16 TListRecord::nwBottlesPerCase() const
{
    return quint16(StrToIntSafe(item(14)));
}
void TListRecord::Set_nwBottlesPerCase(quint16 n)
{
    setItem(14, IntToStrOrEmpty(n));
}
quint32 TListRecord::iVrlID() const
{
    return quint32(StrToIntSafe(sVrlID()));
}
void TListRecord::Set_iVrlID(quint32 id)
{
    // Zero is written as a number here, and sVrlID reads that back as no id.
    setItem(41, IntToStrSafe(id));
}
quint32 TListRecord::iBroskID() const
{
    return quint32(StrToIntSafe(sBroskID()));
}
void TListRecord::Set_iBroskID(quint32 id)
{
    setItem(50, IntToStrSafe(id));
}

// Bottle lists.

QStringList &TListRecord::bottleList(int which)
{
    switch (which) {
    case 0:
        return ThisListOfTags;
    case 1:
        return ThisListOfRackNames;
    case 2:
        return ThisListOfRackCols;
    default:
        return ThisListOfRackRows;
    }
}

// True means that the list is newer than the joined text at its position. The order must be that
// of bottleList.
bool &TListRecord::bottleListChanged(int which)
{
    switch (which) {
    case 0:
        return IsListOfTagsChanged;
    case 1:
        return IsListOfRackNamesChanged;
    case 2:
        return IsListOfRackColsChanged;
    default:
        return IsListOfRackRowsChanged;
    }
}

// Pads each list to one entry per bottle: with a stock of 3 and one tag, two empty tags are added.
// Longer lists are not cut, so entries survive a drop in stock. The changed flags are not set by
// padding.
void TListRecord::AlignBottleLists()
{
    const int stock = nwQty();
    for (int which = 0; which < kBottleListCount; ++which) {
        QStringList &list = bottleList(which);
        while (list.size() < stock)
            list.append(QString());
    }
}

QString TListRecord::bottleListItem(int which, int bottle)
{
    AlignBottleLists();
    const QStringList &list = bottleList(which);
    // A negative bottle number asks for the whole list as one text.
    if (bottle < 0) return joinedBottles(list);
    return bottle < list.size() ? list.at(bottle) : QString();
}

// The list grows as far as needed, even beyond the stock; the entries between are empty.
void TListRecord::setBottleListItem(int which, int bottle, const QString &value)
{
    if (bottle < 0) return;
    QStringList &list = bottleList(which);
    while (list.size() <= bottle)
        list.append(QString());
    list[bottle] = value;
    bottleListChanged(which) = true;
}

QString TListRecord::joinedBottleList(int which)
{
    AlignBottleLists();
    return joinedBottles(bottleList(which));
}

void TListRecord::setJoinedBottleList(int which, const QString &text)
{
    // The flag is set even though the text was just given, so the text read later is the one
    // joined from the split list.
    bottleListChanged(which) = true;
    StrListFromCSV(text, bottleList(which));
}

QString TListRecord::GetBottleTag(int iBottle)
{
    return bottleListItem(0, iBottle);
}
QString TListRecord::GetBottleRackName(int iBottle)
{
    return bottleListItem(1, iBottle);
}
QString TListRecord::GetBottleRackCol(int iBottle)
{
    return bottleListItem(2, iBottle);
}
QString TListRecord::GetBottleRackRow(int iBottle)
{
    return bottleListItem(3, iBottle);
}
void TListRecord::SetBottleTag(int iBottle, const QString &sValue)
{
    setBottleListItem(0, iBottle, sValue);
}
void TListRecord::SetBottleRackName(int iBottle, const QString &sValue)
{
    setBottleListItem(1, iBottle, sValue);
}
void TListRecord::SetBottleRackCol(int iBottle, const QString &sValue)
{
    setBottleListItem(2, iBottle, sValue);
}
void TListRecord::SetBottleRackRow(int iBottle, const QString &sValue)
{
    setBottleListItem(3, iBottle, sValue);
}
QString TListRecord::sWineRackTags()
{
    return joinedBottleList(0);
}
void TListRecord::Set_sWineRackTags(const QString &text)
{
    setJoinedBottleList(0, text);
}
QString TListRecord::sWineRackNames()
{
    return joinedBottleList(1);
}
void TListRecord::Set_sWineRackNames(const QString &text)
{
    setJoinedBottleList(1, text);
}
QString TListRecord::sWineRackCols()
{
    return joinedBottleList(2);
}
void TListRecord::Set_sWineRackCols(const QString &text)
{
    setJoinedBottleList(2, text);
}
QString TListRecord::sWineRackRows()
{
    return joinedBottleList(3);
}
void TListRecord::Set_sWineRackRows(const QString &text)
{
    setJoinedBottleList(3, text);
}

// The results are dropped on purpose: GetBottleStr is called for its side effect of rewriting
// positions 31 to 34 from changed lists. The place methods below read those positions directly and
// would otherwise see old texts.
void TListRecord::syncBottleFields()
{
    for (int which = 0; which < kBottleListCount; ++which)
        GetBottleStr(TRecordFieldIndex(kFirstBottleField + which), 0);
}

QString TListRecord::BottleRackPlace(bool rowFirst, int n)
{
    syncBottleFields();
    const QString rack = StrCSVItem(n, item(32));
    const QString storedRow = StrCSVItem(n, item(34));
    const QString storedCol = StrCSVItem(n, item(33));
    // The rack's own labelling turns the stored row into the one shown, which is why the rack name
    // is needed here. A missing row is not looked up.
    const QString row = storedRow.isEmpty() ? QString() : RackRowLabelOfText(rack, storedRow);
    const QString col = storedCol.isEmpty() ? QString() : RackColumnLabelOfText(rack, storedCol);
    QString place = rowFirst ? row : col;
    // The dash follows a first label that is there. Row C and column 4 give C-4 with the row first
    // and 4-C otherwise.
    if (!place.isEmpty()) place += QLatin1Char('-');
    return place + (rowFirst ? col : row);
}

QString TListRecord::BottleRackNameAndPlace(bool rowFirst, int n)
{
    syncBottleFields();
    const QString rack = StrCSVItem(n, item(32));
    // A bottle without a rack gets no name and no colon, just its place.
    const QString name = rack.isEmpty() ? QString() : StrProperCase(rack) + QLatin1Char(':');
    return name + BottleRackPlace(rowFirst, n);
}

QString TListRecord::BottleRackPlaceList(bool skipRepeatedNames, bool rowFirst)
{
    syncBottleFields();
    QStringList places;
    QString previous;
    for (int n = 0; n < nwQty(); ++n) {
        const QString rack = StrCSVItem(n, item(32));
        const QString proper = StrProperCase(rack);
        // The name is left out when the bottle before was in the same rack: two bottles in rack
        // Main give Main:4-C;5-C. A bottle without a rack resets this, so the next one shows its
        // name again.
        if (skipRepeatedNames && !rack.isEmpty() && proper == previous)
            places.append(BottleRackPlace(rowFirst, n));
        else
            places.append(BottleRackNameAndPlace(rowFirst, n));
        previous = proper;
    }
    QString text = StrListToCSV(places);
    // The places are shown with semicolons between them. Trailing separators from bottles without
    // a place are then cut off.
    text.replace(QLatin1Char(','), kSemicolon);
    return StrTrimTrailingSeparators(text);
}

// Conversions.

void TListRecord::CsvToList(const QString &sCsv)
{
    IOCellarSplitRecordLine(sCsv, ThisListOfFields);
    // The bottle lists are refilled from the new texts. Padding comes afterwards, because the
    // stock is read from the same line.
    for (int which = 0; which < kBottleListCount; ++which)
        setJoinedBottleList(which, item(kFirstBottleField + which));
    AlignBottleLists();
}

QString TListRecord::ToCsv()
{
    AlignBottleLists();
    // All four texts are rebuilt whatever their flags say, since padding the lists a moment ago
    // did not set them.
    for (int which = 0; which < kBottleListCount; ++which) {
        setItem(kFirstBottleField + which, joinedBottles(bottleList(which)));
        bottleListChanged(which) = false;
    }
    return StrEscapeIfNeeded(IOCellarItemsToRecordLine(ThisListOfFields));
}

// Stored texts are decoded for display on the way in, and ToOldRecord escapes them again on the
// way out. The parameter is not const for a reason: the vintage's rating is copied into the wine
// part of the caller's record near the end.
void TListRecord::FromOldRecord(TCellar &FromRecord)
{
    const TWineStrings &names = FromRecord.WineData.Text;
    const TWine &wine = FromRecord.WineData.Wine;
    const TVintage &vintage = FromRecord.WineData.Vintage;
    const TCellarData &c = FromRecord.CellarData;
    // Fields that are not set below must not keep values of the previous wine.
    Clear();
    setItem(0, IntToStrSafe(FromRecord.wID));
    Set_sWinery(displayText(names.sWinery));
    Set_sLabel(displayText(names.sLabel));
    Set_sVariety(displayText(names.sVariety));
    Set_sRegion(displayText(names.sRegion));
    Set_sMerit(IntToStrSafe(wine.nbRating));
    // Every bit or none names no single wine type.
    Set_sRWSF((wine.bRedOrWhite & kColourAll) == kColourAll ? QStringLiteral("?") : WineTypeLetter(wine.bRedOrWhite));
    Set_sValue(FloatToStr2(wine.rValue));
    Set_sDataYr(IOCellarYearText(wine.iWineDataYr));
    Set_sVrlID(UIntToStrOrEmpty(wine.iVRLWineID));
    // The maker's id is packed into three bytes and has to be widened before it is written as a
    // number.
    Set_sBroskID(UIntToStrOrEmpty(Int3ByteValue(wine.iBroskID)));
    Set_sVintage(IOCellarYearText(vintage.iVintage));
    Set_sBest(IOCellarYearText(vintage.iBest));
    setItem(56, IntToStrSafe(vintage.iVR));
    Set_sAlc(FloatToStrOrEmpty(1, vintage.iAlcohol10 / 10.0));
    setItem(57, IntToStrSafe(vintage.iAvgRatingMarkV));
    Set_sQty(IntToStrSafe(c.nwQty));
    Set_sQtyPerCase(IntToStrOrEmpty(c.nwBottlesPerCase));
    Set_sPurchased(displayText(c.sPurchased));
    Set_sDateLastAdded(displayText(c.sDateAdded));
    Set_sDateLastZurodoz(displayText(c.sDateZurodoz));
    Set_sPrice(FloatToStr2(c.rPrice));
    Set_sActualCost(FloatToStr2(c.rActualCost));
    Set_sModified(displayText(c.sModified));
    Set_sTasteNext(displayText(c.sTasteNext));
    Set_sCountry(displayText(c.sCountry));
    Set_sBarcode(displayText(c.sBarcode));
    Set_sSKU(displayText(c.sSKU));
    Set_sLocation(displayText(c.sLocation));
    Set_sBottleSize(displayText(c.sBottleSize));
    Set_sUserField3(displayText(c.sUserField3));
    Set_sUserField4(displayText(c.sUserField4));
    Set_sUserField5(displayText(c.sUserField5));
    Set_sUserField6(displayText(c.sUserField6));
    Set_sUserField7(displayText(c.sUserField7));
    Set_sUserField8(displayText(c.sUserField8));
    Set_sUserField9(displayText(c.sUserField9));
    Set_sUserField10(displayText(c.sUserField10));
    Set_sHoldTil(displayText(c.sHoldTil));
    Set_sDrinkBy(displayText(c.sDrinkBy));
    Set_sCellarWWWCsv(displayText(c.sCellarWwwCsv));
    // Tags come from the joined list; the single tag of the packed record is not read. Each setter
    // splits its text into one entry per bottle.
    Set_sWineRackTags(c.sTagCSV);
    Set_sWineRackNames(c.sRackNameCSV);
    Set_sWineRackCols(c.sRackColCSV);
    Set_sWineRackRows(c.sRackRowCSV);
    Set_sDateContributed(displayText(c.sContributed));
    Set_sDateValued(displayText(c.sDateValued));
    Set_sVRLConsensus(displayText(c.sVRLConsensus));
    Set_sUserNotes1(displayText(c.sUserNotes1));
    Set_sUserNotes2(displayText(c.sUserNotes2));
    Set_sUserWinemakerNotes(displayText(c.sUserWinemakerNotes));
    Set_sImage(displayText(c.sImageFilename));
    Set_sWineLog(displayText(c.sWineLog));
    FromRecord.WineData.Wine.iVR = quint8(vintage.iVR);
    // The stock is known by now, so the lists can be padded to it.
    AlignBottleLists();
}

// Packs the record for the store routines that still take a TCellar. It cannot be const because it
// pads the bottle lists. The result is a separate value, so changing it leaves this record alone.
TCellar TListRecord::ToOldRecord()
{
    AlignBottleLists();
    TCellar r;
    r.wID = qint16(StrToIntSafe(item(0)));
    TWineStrings &names = r.WineData.Text;
    names.sWinery = storedText(sWinery());
    names.sLabel = storedText(sLabel());
    names.sVariety = storedText(sVariety());
    names.sRegion = storedText(sRegion());
    TVintage &vintage = r.WineData.Vintage;
    vintage.iVintage = iVintage();
    vintage.iBest = iBest();
    vintage.iAlcohol10 = iAlcohol10();
    vintage.iVR = qint8(StrToIntSafe(GetStr(RecordField::VintageRating)));
    vintage.iAvgRatingMarkV = quint8(StrToIntSafe(GetStr(RecordField::AvgRatingMark)));
    TWine &wine = r.WineData.Wine;
    const quint8 merit = quint8(StrToIntSafe(sMerit()));
    wine.nbVintages = 1;
    wine.iVintage = vintage.iVintage;
    wine.nbRating = merit;
    wine.bRedOrWhite = IOCellarWineColourBit(sRWSF());
    wine.rValue = rValue();
    wine.iVR = merit;
    // A vintage without a rating of its own takes the wine's merit.
    if (vintage.iVR == 0) vintage.iVR = qint8(merit);
    wine.iWineDataYr = yearByteOfText(sDataYr());
    wine.iVRLWineID = quint32(StrToIntSafe10(sVrlID()));
    // A maker's id may carry a two-letter country prefix before its number.
    const QString id = sBroskID();
    qint32 idNumber = StrToIntSafe(id);
    // US1234 does not read as a number, so the two letters are skipped and 1234 is kept. The
    // prefix itself is lost in the packed form.
    if (idNumber == 0 && id.size() >= 3) idNumber = StrToIntSafe(id.mid(2, 10));
    wine.iBroskID = Int3ByteOf(quint32(idNumber));
    TCellarData &c = r.CellarData;
    c.nwQty = nwQty();
    c.nwBottlesPerCase = nwBottlesPerCase();
    c.sPurchased = storedText(sPurchased());
    c.sDateAdded = storedText(sDateLastAdded());
    c.sDateZurodoz = storedText(sDateLastZurodoz());
    c.rPrice = rPrice();
    c.rActualCost = float(StrToFloatSafe(sActualCost()));
    c.sModified = storedText(sModified());
    c.sTasteNext = storedText(sTasteNext());
    // The packed record holds the country as a code, even if this record holds its name.
    c.sCountry = storedText(InitCountryCodeOf(sCountry()));
    const QString tags = sWineRackTags();
    // The first bottle's tag is also kept on its own, next to the full list.
    c.sTag = storedText(StrCSVFirst(tags));
    c.sBarcode = storedText(sBarcode());
    c.sSKU = storedText(sSKU());
    c.sLocation = storedText(sLocation());
    c.sBottleSize = storedText(sBottleSize());
    c.sUserField3 = storedText(sUserField3());
    c.sUserField4 = storedText(sUserField4());
    c.sUserField5 = storedText(sUserField5());
    c.sUserField6 = storedText(sUserField6());
    c.sUserField7 = storedText(sUserField7());
    c.sUserField8 = storedText(sUserField8());
    c.sUserField9 = storedText(sUserField9());
    c.sUserField10 = storedText(sUserField10());
    c.sHoldTil = storedText(sHoldTil());
    c.sDrinkBy = storedText(sDrinkBy());
    c.sCellarWwwCsv = storedText(sCellarWWWCsv());
    c.sTagCSV = storedText(tags);
    c.sRackNameCSV = storedText(sWineRackNames());
    c.sRackColCSV = storedText(sWineRackCols());
    c.sRackRowCSV = storedText(sWineRackRows());
    c.sContributed = storedText(sDateContributed());
    c.sDateValued = storedText(sDateValued());
    c.sVRLConsensus = storedText(sVRLConsensus());
    c.sUserNotes1 = storedNotes(sUserNotes1());
    c.sUserNotes2 = storedNotes(sUserNotes2());
    c.sUserWinemakerNotes = storedText(sUserWinemakerNotes());
    // The packed record gets the name with its folder; Set_sImage takes the picture folder off
    // again when the record is read back.
    c.sImageFilename = storedText(sImage());
    c.sWineLog = storedText(sWineLog());
    return r;
}

void TListRecord::FromCellarIndex(int iWineIndex)
{
    // A record written a moment ago waits as the pending record until it is turned into its line.
    IOCellarFlushPendingRecord();
    // The lines are fetched after the flush so that the pending record is among them. An index
    // outside them leaves this record empty.
    const TCellarLines &lines = IOCellarRecordLines();
    if (iWineIndex >= 0 && iWineIndex < lines.size())
        FromCsv(lines.at(iWineIndex));
    else
        Clear();
}

void TListRecord::FromRefIndex(int iWineIndex, int iVintage)
{
    // The country has to be read before Clear wipes it. A record without one uses the country of
    // the reference settings.
    QString country = sCountry();
    if (country.isEmpty()) country = IniReference().Country;
    Clear();
    Set_sCountry(country);
    // The country must be selected before the reference tables are read, as the tables used below
    // are those of the selected country.
    InitRefSelectCountry(country);
    const TRefDatabase &db = RefDb();
    const int arrayLength = int(db._amWine.size());
    // The last slot of the array is refused as well. After a refusal the record holds the country
    // and nothing else.
    if (iWineIndex < 0 || iWineIndex > db._iWines || iWineIndex >= arrayLength - 1) {
        LogTrace(QStringLiteral(" iWineIndex>_iWines ... ") + QString::number(iWineIndex) + QLatin1Char('>') +
                 QString::number(db._iWines));
        return;
    }
    const TWine &wine = db._amWine.at(iWineIndex);
    // A number outside its list gives an empty text, so a gap in the reference data leaves one
    // field blank rather than failing.
    const auto listItem = [](const QStringList &list, int index) {
        return index >= 0 && index < list.size() ? displayText(list.at(index)) : QString();
    };
    Set_sWinery(listItem(RefData().sWineryName(), wine.wIDWinery));
    const QStringList &wineryRegions = RefData().siWineryRegion();
    // The wine itself names no region here: it comes from the winery, whose entry is the region's
    // number written as text.
    if (wine.wIDWinery < wineryRegions.size())
        Set_sRegion(listItem(RefRegions().StringList(), StrToIntSafe(wineryRegions.at(wine.wIDWinery))));
    Set_sVariety(listItem(RefVarieties().StringList(), wine.wIDVariety));
    Set_sLabel(listItem(db.RefLabels, wine.wIDLabel));
    Set_sBarcode(listItem(RefBarcodes().StringList(), wine.wIDBarcode));
    Set_rValue(wine.rValue);
    Set_bRedOrWhite(wine.bRedOrWhite);
    Set_sDataYr(IOCellarYearText(wine.iWineDataYr));
    Set_sBroskID(IntToStrOrEmpty(RefWineGetBroskID(wine)));
    Set_iVrlID(wine.iVRLWineID);
    Set_sVRLConsensusCsv(listItem(RefConsensus().StringList(), int(RefWineGetConsensusID(wine))));
    Set_sUserWinemakerNotes(displayText(RefReadTextAt(wine.ilText, CountryState().InitRefFiles.Hxt)));

    // The vintage of the year asked for (the wine's last one for no year); a year outside the wine's run
    // leaves the vintage empty. Vintage k of the run is the year of its first vintage plus k.
    if (wine.nbVintages == 0) return;
    int k = wine.nbVintages - 1;
    if (iVintage >= 1) {
        const TVintage first = RefVintageEntry(wine.wIDVintages, 0);
        // With a first vintage of 1990 and 10 vintages, 1995 gives k = 5, while 2000 gives 10 and
        // is refused.
        k = iVintage - IOCellarYearOfShortInt(first.iVintage);
        if (k < 0 || k >= wine.nbVintages) return;
    }
    const TVintage entry = RefVintageEntry(wine.wIDVintages, k);
    Set_sVintage(IOCellarYearText(entry.iVintage));
    Set_sBest(IOCellarYearText(entry.iBest));
    Set_sMerit(IntToStrOrEmpty(entry.iVR));
}

// Maturity.

std::array<double, 7> TListRecord::ageBreaks()
{
    const qint8 vintageByte = iVintage();
    const qint8 bestByte = iBest();
    const bool vintageSet = vintageByte != kNoYear;
    double v = 0.0;
    double peak = 0.0;
    double span = 0.0;
    if (vintageSet) {
        v = IOCellarYearOfShortInt(vintageByte);
        // A best year equal to the vintage, or none, puts the peak 0.9 years after the vintage, so
        // the span is not zero. Otherwise the peak is the middle of the best year.
        peak = (bestByte == vintageByte || bestByte == kNoYear) ? v + 0.9 : IOCellarYearOfShortInt(bestByte) + 0.5;
        span = peak - v;
    }
    // A third of the span. Vintage 2000 and best 2010 give a peak of 2010.5, a span of 10.5 and h
    // = 3.5, hence the limits 2003.5, 2007, 2014, 2017.5 and 2021 around the peak.
    const double h = span * 2.0 / 3.0 / 2.0;
    double b1 = v + h;
    double b2 = peak - h;
    double b4 = peak + h;
    double b6 = v + 2.0 * span;
    double b5 = b6 - h;
    bool valid = vintageSet && bestByte != kNoYear;

    const QString holdUntil = sHoldTil();
    // A hold-until year counts from the second year after the vintage on. It makes the limits
    // valid even without a best year.
    if (StrToIntSafe(holdUntil) > v + 1.5) {
        valid = true;
        const double y = DecimalYearOfDate(StrToDateTolerant(QStringLiteral("1 Jun ") + holdUntil));
        // In the example above, holding until 2005 moves b2 to about 2005.4 and b1 to about
        // 2002.7, halfway back to the vintage. A date outside the range leaves b2 where it was.
        if (b1 < y && y < peak) b2 = y;
        b1 = (b2 + v) / 2.0;
    }
    QString drinkBy = sDrinkBy();
    if (!drinkBy.isEmpty()) {
        valid = true;
        // A bare year stands for the 1st of June; the record keeps it as that date.
        if (StrToIntSafe10(drinkBy) != 0) {
            drinkBy = QStringLiteral("1 Jun ") + StrYear4(drinkBy);
            Set_sDrinkBy(drinkBy);
        }
        const double y = DecimalYearOfDate(StrToDateTolerant(drinkBy));
        // Drinking by 2016 in the same example moves b4 to about 2016.4. The last two limits then
        // follow by half and by all of the time from vintage to b2, here 3.5 and 7 years.
        if (peak < y && y < b6) b4 = y;
        b5 = b4 + (b2 - v) / 2.0;
        b6 = b4 + (b2 - v);
    }
    // Keeps the limits in rising order, which the comparisons in the methods below depend on.
    if (b4 > b5) b4 = b5;
    // Seven equal limits mean that nothing could be estimated; without a vintage they are all 0.
    if (!valid) return {v, v, v, v, v, v, v};
    return {v, b1, b2, peak, b4, b5, b6};
}

double TListRecord::Agebreak(int i)
{
    TIOCellarBracket bracket(kProcAgebreak);
    // Any number outside 0 to 5 gives the last limit.
    return ageBreaks()[i >= 0 && i <= 5 ? i : 6];
}

double TListRecord::rMaturity()
{
    TIOCellarBracket bracket(kProcMaturity);
    const qint8 vintageByte = iVintage();
    const qint8 bestByte = iBest();
    // 0 means unknown, which includes a best year before the vintage.
    if (vintageByte == kNoYear || bestByte == kNoYear || bestByte < vintageByte) return 0.0;
    const std::array<double, 7> b = ageBreaks();
    const double t = InitState().DecimalYear;
    if (t < b[1]) return 1.0 + fraction(t, b[0], b[1]);
    if (t < b[2]) return 2.0 + fraction(t, b[1], b[2]);
    // This band runs across the peak, so b[3] is not a limit of its own. In the example of
    // ageBreaks, the peak of 2010.5 gives 3.5. The next band starts at 5.
    if (t < b[4]) return 3.0 + fraction(t, b[2], b[4]);
    if (t < b[5]) return 5.0 + fraction(t, b[4], b[5]);
    // Past the last limit the value goes on growing at the same rate: 2021 gives 7 and 2028 gives
    // 9, up to the cap of 10.
    const double m = 6.0 + fraction(t, b[5], b[6]);
    if (m < 1.0) return 0.0;
    return m > 10.0 ? 10.0 : m;
}

QString TListRecord::sMaturityColorCodeChar()
{
    TIOCellarBracket bracket(kProcMaturityCode);
    // W stands for unknown; maturityWord has no word for it and MaturityColorCodeToColor gives it
    // no colour.
    if (iVintage() == kNoYear || iBest() == kNoYear) return QStringLiteral("W");
    const std::array<double, 7> b = ageBreaks();
    const double t = InitState().DecimalYear;
    // The checks run from the latest limit down, so the first hit is the right one. With the
    // limits 2014 and 2017.5, a date in 2015 is M. A date exactly on a limit still has the younger
    // letter.
    if (t > b[5]) return QStringLiteral("A");
    if (t > b[4]) return QStringLiteral("M");
    if (t > b[2]) return QStringLiteral("D");
    if (t > b[1]) return QStringLiteral("I");
    return QStringLiteral("Y");
}

quint32 TListRecord::MaturityColorCodeToColor(const QString &sColor)
{
    // The first letter counts, in either case. An empty text and any other letter give the colour
    // for no maturity.
    const QChar c = sColor.isEmpty() ? QChar() : platform::UpCaseAscii(sColor.at(0));
    switch (c.unicode()) {
    case 'A':
        return kMaturityAged;
    case 'D':
        return kMaturityDrinkNow;
    case 'I':
        return kMaturityImproving;
    case 'M':
        return kMaturityMature;
    case 'Y':
        return kMaturityYoung;
    default:
        return kMaturityNone;
    }
}

QString TListRecord::EstimatedMaturityYear(int n)
{
    TCellar packed = ToOldRecord();
    if (packed.WineData.Vintage.iVintage == kNoYear || packed.WineData.Vintage.iBest == kNoYear) return QString();
    platform::TDateTime date = DateOfDecimalYear(IOCellarMaturityBreak(QString(), packed, n));
    const platform::TDateTime today = platform::DateToday();
    // The first limit is moved up to today when it has passed, so the estimate does not start in
    // the past. The other limits may show past years.
    if (n == 1 && date < today) date = today;
    // Takes the year from the end of the text, so it depends on StrDate putting a four-digit year
    // last.
    return StrDate(date).right(4);
}

// Names and services.

QString TListRecord::sWineName()
{
    return singleBlanks(GetStr(RecordField::FullName));
}

QString TListRecord::sGenericWineName()
{
    return singleBlanks(GetStr(RecordField::GenericName));
}

QString TListRecord::sRegionWineryName() const
{
    if (sWinery().isEmpty()) return QString();
    // The start of the region text supplies the country code that goes before the winery.
    return InitCountryCodeCheck(sRegion().left(3)) + QLatin1Char(' ') + sWinery();
}

QString TListRecord::sCountryPlusWineName(const QString &sThumbnailOrLarge)
{
    QString name = GetStr(RecordField::GenericName);
    if (name.isEmpty()) return QString();
    // The name becomes part of a file name, where a backslash would read as a folder separator.
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    const QString code = InitCountryCodeOf(sCountry()) + QLatin1Char(' ');
    name = code + name;
    // A name that already begins with the country code would carry it twice: "US US Name" becomes
    // "US Name".
    name.replace(code + code, code);
    name.replace(QLatin1String("  "), QLatin1String(" "));
    return name + sThumbnailOrLarge;
}

QString TListRecord::sWineImageFilenameNoExtent(const QString &sThumbnailOrLarge)
{
    const QString id = sBroskID();
    QString name;
    // Without an id the picture is named after the wine. A plain number such as 1234 gets the
    // first two letters of the country, as in US1234. An id that does not read as a positive
    // number is taken to have its prefix already.
    if (id.isEmpty())
        name = sCountryPlusWineName(sThumbnailOrLarge);
    else if (StrToIntSafe(id) > 0)
        name = sCountry().left(2) + id + sThumbnailOrLarge;
    else
        name = id + sThumbnailOrLarge;
    return StrFileNameSafe(name, InitCountryCodeOf(sCountry()));
}

void TListRecord::LimitNotesSize()
{
    // One message covers all the notes that were cut, so the user is not asked up to three times.
    bool cut = false;
    for (const TRecordFieldIndex notes :
         {RecordField::UserNotes1, RecordField::UserNotes2, RecordField::UserWinemakerNotes}) {
        const int x = RecordFieldIndexValue(notes);
        // The length is counted in UTF-16 units of the display text, before any escaping.
        if (item(x).size() > kMaxNotesLength) {
            setItem(x, item(x).left(kMaxNotesLength));
            cut = true;
        }
    }
    if (cut)
        ConfirmMsgText(QStringLiteral("Your notes for ") + sWineName() +
                       QStringLiteral(" have been truncated to 10,000 characters (about 3-4 pages)"));
}

void TListRecord::SearchForBroskId()
{
    // An id that is already there is never replaced, and a record without a name is not searched
    // for.
    if (!sBroskID().isEmpty() || sGenericWineName().isEmpty()) return;
    InitRefSelectCountry(InitCountryNameOfCode(InitCountryCodeOf(sCountry())));
    RefMatchServices &match = TRefMatchSeam::Get();
    // From the surest key to the weakest: barcode, then id, then names. A negative index means not
    // found and leads to the next try; 0 ends the search without a result.
    int index = match.RefIndexOfBarcode(sBarcode());
    if (index < 0) index = match.RefIndexOfVRLID(StrToIntSafe(sVrlID()));
    if (index < 0) index = match.RefIndexOfWineNames(sWinery(), sLabel(), sVariety());
    // Reference wine 0 is the blank entry, never a wine.
    const std::vector<TWine> &wines = RefDb()._amWine;
    if (index > 0 && index < int(wines.size())) Set_sBroskID(UIntToStrOrEmpty(RefWineGetBroskID(wines.at(index))));
}

void TListRecord::ReadRecord(int iWineID)
{
    TCellar record;
    IOCellarReadRecord(QString(), record, iWineID);
    FromOldRecord(record);
    // ModifyRecord refuses to write unless this row is still the current one.
    MainState().MainCurrentRecordRow = wID();
}

// Writes this record back over its row, but gives up silently if the row is not the one last read
// or if the stored wine looks like a different one. Callers get no sign of whether it was written.
void TListRecord::ModifyRecord()
{
    const int row = wID();
    // Row 0 stands for a record that has no row yet.
    if (row == 0 || row != MainState().MainCurrentRecordRow) return;
    TCellar stored;
    IOCellarReadRecord(QString(), stored, row);
    // A stored name matches when empty, equal, or part of this record's name (the user may have lengthened it).
    const auto matches = [](const QString &storedName, const QString &ownName) {
        const QString name = displayText(storedName);
        return name.isEmpty() || name == ownName || StrContainsNoCase(name, ownName);
    };
    const TWineStrings &names = stored.WineData.Text;
    // One name that does not match is enough to stop, because the row may meanwhile hold another
    // wine and would be overwritten.
    if (!matches(names.sWinery, sWinery()) || !matches(names.sLabel, sLabel()) || !matches(names.sVariety, sVariety()))
        return;
    TCellar packed = ToOldRecord();
    // The stamp has to be set on the packed record before it is written, and it reaches this
    // record through the reload at the end.
    IOCellarStampModified(packed);
    const QString wineryDetails = RefWineryDetailsText(packed, 1);
    IOCellarModifyRecord(QString(), packed, row, stored, wineryDetails, QStringLiteral("*"), false);
    const TIOCellarRecordNeighbours &neighbours = IOCellarRecordNeighbours();
    // The slot may be empty. The event is raised after the write, so a rule that reads the row
    // finds the new data.
    if (neighbours.RuleProcessEvent) neighbours.RuleProcessEvent(QStringLiteral("Modified"), row);
    // Reloads from what was written, which brings in the new modification stamp and the normalised
    // fields such as the country code.
    FromOldRecord(packed);
}

void TListRecord::UpdateFieldLists()
{
    AlignBottleLists();
    // The store's own filler takes a packed record with comma lists of varieties and rack names.
    TCellar lists = BlankCellarRecord();
    TWineStrings &names = lists.WineData.Text;
    TCellarData &c = lists.CellarData;
    c.sBarcode = storedText(sBarcode());
    c.sCountry = storedText(sCountry());
    names.sWinery = storedText(sWinery());
    names.sLabel = storedText(sLabel());
    // Decoding comes first because escaped letters are written with a semicolon, which the next
    // step would turn into a comma.
    QString variety = displayText(sVariety());
    // Varieties separated by semicolons become a comma list. A text that already has a comma is
    // left as it is.
    if (!variety.contains(QLatin1Char(','))) variety.replace(kSemicolon, QLatin1Char(','));
    names.sVariety = storedText(variety);
    names.sRegion = storedText(sRegion());
    // The first two user fields travel in the location and bottle size members of the packed
    // record.
    c.sLocation = storedText(sUserField1());
    c.sBottleSize = storedText(sUserField2());
    c.sUserField3 = storedText(sUserField3());
    c.sUserField4 = storedText(sUserField4());
    c.sUserField5 = storedText(sUserField5());
    c.sUserField6 = storedText(sUserField6());
    c.sUserField7 = storedText(sUserField7());
    c.sUserField8 = storedText(sUserField8());
    c.sUserField9 = storedText(sUserField9());
    c.sUserField10 = storedText(sUserField10());
    // A plain join without quoting, taken from the list itself, so it does not matter whether the
    // joined text at its position is up to date.
    c.sRackNameCSV = storedText(ThisListOfRackNames.join(QLatin1Char(',')));
    IOCellarAddRecordToDropdownLists(QString(), lists);
}
