/*
 * Text goes in and out of a wine record by field number, through a table that gives a number its
 * reader, setter, place in the record and flags. The sparse row list is spread once, on first use,
 * into an array indexed by field number, so a lookup is a range check and an index. A read finds
 * the definition, runs the reader and decodes its text; a write escapes the text first and then
 * runs the setter. Readers and setters work on the record passed to them, but some also reach
 * shared state: the caches of split bottle lists, the open cellar's rack list, the reference
 * consensus list and the cellar's dirty mark. Several numbers may lead to the same stored value
 * with different formatting or checks, so a change to a shared helper reaches more than one field.
 */
#include "store/IOCellarFields.h"

#include "foundation/Country.h"
#include "foundation/Init.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/Numbers.h"
#include "platform/RtlText.h"
#include "platform/StringList.h"
#include "racks/Rack.h"
#include "racks/RackView.h"
#include "reference/RefIds.h"
#include "reference/RefInit.h"
#include "reference/RefLookups.h"
#include "reference/RefText.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"

#include <array>
#include <initializer_list>

namespace
{

// One pass from left to right that halves a run of blanks rather than removing it: four blanks
// become two, three become two. A caller that expects longer runs has to repeat it, as
// readNameWithoutVintage does.
QString singleBlanks(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("  "), QLatin1String(" "));
    return t;
}

// Puts a blank before each part but the first, even when a part is empty. The parts "Smith", ""
// and "Merlot" give "Smith  Merlot" with two blanks, and an empty first part gives a leading
// blank, so callers trim and squeeze the result.
QString joinedName(std::initializer_list<QString> parts)
{
    QString joined;
    for (const QString &p : parts) {
        if (!joined.isEmpty() || &p != parts.begin()) joined += QLatin1Char(' ');
        joined += p;
    }
    return joined;
}

// Turns the maturity colour back into its word, so these values have to stay in step with the
// colours IOCellarMaturityColour gives. A colour not listed here reads as empty text.
QString maturityWord(quint32 colour)
{
    // The top byte is masked off so that a colour with or without it matches: 0xFF00FF00 and
    // 0x0000FF00 both give "Drink Now".
    switch (colour & 0x00FFFFFFu) {
    case 0x00FF00u:
        return QStringLiteral("Drink Now");
    case 0x4169E1u:
        return QStringLiteral("Young");
    case 0x4CBB17u:
        return QStringLiteral("Improving");
    case 0xFFA500u:
        return QStringLiteral("Mature");
    case 0xFF0000u:
        return QStringLiteral("Aged");
    default:
        return QString();
    }
}

// Brings a stored size to millilitres without blanks: "750 ml" becomes "750ml", and "1.5 l"
// becomes "1.5l", then 1.5 times 1000, then "1500ml". The four large sizes in the table also get a
// short name suffix. bottleSizeStored puts the blank before the unit back.
QString bottleSizeNormal(const QString &stored)
{
    QString t = stored;
    StrReplaceAllInPlace(t, QStringLiteral(" ml"), QStringLiteral("ml"));
    StrReplaceAllInPlace(t, QStringLiteral(" l"), QStringLiteral("l"));
    // A size with an "l" but no "m" is taken as litres. This test relies on the blanks before the
    // unit being gone, and it must come before the name lookup so that "3 l" is already "3000ml"
    // when it is compared.
    if (!t.contains(QLatin1Char('m')) && t.contains(QLatin1Char('l'))) {
        t.remove(QLatin1Char('l'));
        t = QString::number(platform::Trunc(StrToFloatSafe(t) * 1000.0)) + QStringLiteral("ml");
    }
    static const char *const names[][2] = {{"3000ml", "3000ml-J\u00e9r"},
                                           {"4500ml", "4500ml-R\u00e9h"},
                                           {"6000ml", "6000ml-Imp"},
                                           {"9000ml", "9000ml-Sal"}};
    // The keys are plain ASCII, but the names hold accented letters, so they are decoded as UTF-8.
    // Reading them as Latin-1 would split each accented letter into two characters.
    for (const auto &n : names)
        if (t == QLatin1String(n[0])) t = QString::fromUtf8(n[1]);
    t.remove(QLatin1Char(' '));
    return t;
}

// Puts a blank before the unit. The three steps depend on their order: "750ml" becomes "750m l",
// is joined again to "750ml" and ends as "750 ml", while "1.5l" gets its blank in the first step
// and the other two leave it alone.
QString bottleSizeStored(const QString &text)
{
    QString t = text;
    StrReplaceAllInPlace(t, QStringLiteral("l"), QStringLiteral(" l"));
    StrReplaceAllInPlace(t, QStringLiteral("m l"), QStringLiteral("ml"));
    StrReplaceAllInPlace(t, QStringLiteral("ml"), QStringLiteral(" ml"));
    return t;
}

// A per-bottle list with item i present (padded with empty items).
void padList(QStringList &list, int bottle)
{
    // A list of two items asked for bottle 3 grows to four. A negative bottle adds nothing,
    // because the size is already above it.
    while (list.size() <= bottle)
        list.append(QString());
}

// A bottle outside the list, negative ones included, reads as empty text. Lists may therefore be
// shorter than the number of bottles, and callers need no range check of their own.
QString bottleItem(const QStringList &list, int bottle)
{
    return bottle >= 0 && bottle < list.size() ? list.at(bottle) : QString();
}

// Sets item i of a copy of a cached bottle list and writes it back into its record text. The cache itself
// stays the list of its old text, which other records with that text still read.
void setBottleItem(QStringList list, QString &csv, int bottle, const QString &value)
{
    // Without a bottle there is no item to write, so the record text stays exactly as it was.
    if (bottle < 0) return;
    // Padding comes first because the index must exist before it is assigned. Writing bottle 2 of
    // a one-item list leaves an empty item for bottle 1, which keeps each later item at its own
    // bottle's position.
    padList(list, bottle);
    list[bottle] = value;
    csv = StrListToCSV(list);
}

// Gives a comma list in the form used in files, with ";" between the items, so "A,B" becomes
// "A;B". It works on a copy and the record keeps its commas; setBottleList does the reverse when
// such a text comes back.
QString fileFormList(const QString &csv)
{
    QString t = csv;
    t.replace(QLatin1Char(','), QLatin1Char(';'));
    return StrTrimTrailingSeparators(t);
}

// Rewrites each item of a column or row list as a label of one rack, the rack of the given bottle.
// The result therefore depends on the bottle passed in, which is why fields 205 and 206 carry the
// per-bottle flag although they return a whole list.
QString relabelledList(const TCellar &record, int bottle, const QString &csv, bool columns)
{
    const QString rack = IOCellarReadBottleRack(record, bottle);
    // This is a copy of its own, so the relabelling below does not reach the cached list that
    // other reads of the same text share.
    QStringList items = columns ? IOCellarCacheRackColList(csv) : IOCellarCacheRackRowList(csv);
    for (QString &item : items)
        item = columns ? RackColumnLabelOfText(rack, item) : RackRowLabelOfText(rack, item);
    return fileFormList(items.join(QLatin1Char(',')));
}

QString rackListText()
{
    return StrTrimTrailingSeparators(StrListToCSV(IOCellarSections().Racks));
}

QString referenceWineryText(const TCellar &record)
{
    // Winery id 0 means no reference winery, so the lookup is skipped. Position 0 means no text,
    // whether it comes from a missing id or from the lookup, and both cases read as empty.
    const int position = record.WineData.Wine.wIDWinery != 0 ? RefWineryILText(record.WineData.Wine.wIDWinery) : 0;
    return position != 0 ? RefReadTextAt(position, CountryState().InitRefFiles.Hxt) : QString();
}

// A record read from the cellar carries its record id in ilText, not a text position.
QString referenceWineText(const TCellar &record)
{
    const qint32 position = record.WineData.Wine.ilText;
    // With wID 12 and ilText 12 the number is the record's own id and no text is read. With wID 0
    // the record has no id to confuse it with, and 12 is used as a position.
    if (position == 0 || (record.wID != 0 && position == record.wID)) return QString();
    return RefWineNotesText(position);
}

// The record's own notes stand in only when there is no reference text position, not when its text is empty.
QString wineNotesText(const TCellar &record)
{
    const qint32 position = record.WineData.Wine.ilText;
    // This is the same test as in referenceWineText and has to change together with it. If the two
    // differed, a record id could count as a position here, and the record's own notes would be
    // hidden behind an empty text.
    const bool hasPosition = position != 0 && !(record.wID != 0 && position == record.wID);
    return hasPosition ? referenceWineText(record) : record.sWinemakerNotes;
}

// A code the country list does not hold (or none) has no name here, not the reference country's.
QString listedCountryName(const QString &code)
{
    const QString name = InitCountryNameOfCode(code);
    // The name is turned back into a code and must lead to the code it came from. A name
    // substituted for an unknown code leads back to a different code and is rejected.
    return !name.isEmpty() && platform::SameTextAscii(InitCountryCodeOfName(name), code) ? name : QString();
}

// The year of the start-up date, as the store reads it everywhere; the clock until start-up set it.
int todayYear()
{
    return InitState().StartYear != 0 ? InitState().StartYear : CurrentYear();
}

// The product is formed in single precision and widened afterwards, so it carries float rounding.
// Field 30 also calculates in float; multiplying in double here could change the last digits of
// the totals.
double moneyProduct(qint16 quantity, float amount)
{
    return double(float(quantity) * amount);
}

// Alcohol is kept in tenths of a percent in one byte: "13.5" is stored as 135. The flag decides
// what a negative number means: with it "-13.5" stores 0, without it the sign is dropped and 135
// is stored.
void setAlcohol(TVintage &vintage, const QString &text, bool negativeIsZero)
{
    qint64 a = platform::Round(StrToFloatSafe(text) * 10.0);
    if (a < 0) a = negativeIsZero ? 0 : -a;
    // The highest value kept is 250, which is 25.0 percent. 25.1 gives 251 and is stored as 0, the
    // same as no value, rather than being cut to the limit. The sign has been dealt with above, so
    // the cast cannot meet a negative number.
    vintage.iAlcohol10 = a < 251 ? quint8(a) : 0;
}

// Shapes of the readers and setters that many fields share.
using TDataText = QString TCellarData::*;
using TWineText = QString TWineStrings::*;

// The text member is a template argument, so each use in the table is a plain function of its own
// with the common reader signature. This one hands out the stored text as it is.
template <TDataText Text> QString readText(const TFieldAccess &a)
{
    return a.record.CellarData.*Text;
}
// Passes the text through IOCellarGuardedText together with the record. Changing a row from this
// reader to readText would bypass that check.
template <TDataText Text> QString readGuarded(const TFieldAccess &a)
{
    return IOCellarGuardedText(a.record, a.record.CellarData.*Text);
}
// Stores the text without any conversion. Text that comes through IOCellarSetFieldText has already
// been escaped by then.
template <TDataText Text> void setText(const TFieldAccess &a, const QString &text)
{
    a.record.CellarData.*Text = text;
}
// Fields of the rating service: a change of theirs is a change of the cellar even when the record is not written.
template <TDataText Text> void setTextAndMark(const TFieldAccess &a, const QString &text)
{
    a.record.CellarData.*Text = text;
    IOCellarSetDirty();
}
template <TWineText Name> QString readName(const TFieldAccess &a)
{
    return a.record.WineData.Text.*Name;
}
// The counterpart of readGuarded for the names of the wine. In the table the label and the variety
// are read this way, while the winery and the region are read without the guard.
template <TWineText Name> QString readGuardedName(const TFieldAccess &a)
{
    return IOCellarGuardedText(a.record, a.record.WineData.Text.*Name);
}
template <TWineText Name> void setName(const TFieldAccess &a, const QString &text)
{
    a.record.WineData.Text.*Name = text;
}

// Items 1 to 20 of the winery's extra details; some are read without blanks.
template <int Item> QString readDetail(const TFieldAccess &a)
{
    // The item number is fixed by the table row and does not follow the field numbers: field 57 is
    // item 1, field 33 is item 2 and field 58 is item 20. A reader and its setter in one row must
    // name the same item.
    return IOCellarWineryDetailText(a.record, Item);
}
// Blanks are removed from the returned copy only; the stored detail keeps them, and setDetail
// stores what it is given. Other white space, such as a tab, stays in the text.
template <int Item> QString readDetailWithoutBlanks(const TFieldAccess &a)
{
    QString text = IOCellarWineryDetailText(a.record, Item);
    text.remove(QLatin1Char(' '));
    return text;
}
template <int Item> void setDetail(const TFieldAccess &a, const QString &text)
{
    IOCellarSetWineryDetailItem(a.record, Item, text);
}

// Reading can change the record. Asking for bottle 3 of a two-item list pads the list to four
// items and writes the longer text to sTagCSV, which is why the record is not const here. A bottle
// within the list, or a negative one, changes nothing.
QString readTag(TCellar &record, int bottle)
{
    TCellarData &c = record.CellarData;
    QStringList &tags = IOCellarCacheTagList(c.sTagCSV);
    if (bottle >= tags.size() && bottle >= 0) {
        padList(tags, bottle);
        c.sTagCSV = StrListToCSV(tags);
        // The cache finds a list by its text. Asking for it with the text just written gives the
        // longer text its own entry, so the next read of this record starts from the padded list.
        IOCellarCacheTagList(c.sTagCSV);
    }
    return bottleItem(tags, bottle);
}
void setTag(TCellar &record, int bottle, const QString &text)
{
    setBottleItem(IOCellarCacheTagList(record.CellarData.sTagCSV), record.CellarData.sTagCSV, bottle, text);
}
QString readTagOfBottle(const TFieldAccess &a)
{
    return readTag(a.record, a.bottle);
}
void setTagOfBottle(const TFieldAccess &a, const QString &text)
{
    setTag(a.record, a.bottle, text);
}
// The tag fields that name their bottle: the first tag, tag 1 to tag 12.
template <int Bottle> QString readTagAt(const TFieldAccess &a)
{
    // The bottle comes from the template argument and the one in the access is ignored. Field 89
    // reads bottle 0 and field 100 reads bottle 11, whichever bottle the caller passes.
    return readTag(a.record, Bottle);
}
template <int Bottle> void setTagAt(const TFieldAccess &a, const QString &text)
{
    // These numbered tag fields pass the text through StrExpToFixed before storing it, whereas
    // setTagOfBottle, used by field 215, stores the text as it comes.
    setTag(a.record, Bottle, StrExpToFixed(text));
}

// Rack column (217) and row (218) of a bottle, as the labels of its rack.
template <bool Column> QString readRackPlace(const TFieldAccess &a)
{
    const TCellarData &c = a.record.CellarData;
    // The same index can carry different labels in different racks, so the bottle's rack has to be
    // known before a label is formed.
    const QString rack = IOCellarReadBottleRack(a.record, a.bottle);
    const QStringList &list =
        Column ? IOCellarCacheRackColList(c.sRackColCSV) : IOCellarCacheRackRowList(c.sRackRowCSV);
    // The stored label is turned into an index and then into a label again, so the text returned
    // follows the labelling of the bottle's present rack. A bottle beyond the list goes in as
    // empty text.
    const int index = RackLabelToIndex(bottleItem(list, a.bottle));
    return Column ? RackColumnLabel(rack, index) : RackRowLabel(rack, index);
}
template <bool Column> void setRackPlace(const TFieldAccess &a, const QString &text)
{
    TCellarData &c = a.record.CellarData;
    // The label is worded by the rack the bottle has at the time of this call. When a bottle is
    // moved to another rack, its rack should be set before its column and row.
    const QString rack = IOCellarReadBottleRack(a.record, a.bottle);
    QString label = Column ? RackColumnLabelOfText(rack, text) : RackRowLabelOfText(rack, text);
    // "0" stands for no place and is stored as an empty item, the same form that padding gives to
    // bottles without a place.
    if (label == QLatin1String("0")) label.clear();
    if (Column)
        setBottleItem(IOCellarCacheRackColList(c.sRackColCSV), c.sRackColCSV, a.bottle, label);
    else
        setBottleItem(IOCellarCacheRackRowList(c.sRackRowCSV), c.sRackRowCSV, a.bottle, label);
}
// A whole bottle list in file form: items joined with ";", quotes dropped.
template <TDataText List> void setBottleList(const TFieldAccess &a, const QString &text)
{
    // Replaces the whole list at once, so "A;B" is stored as "A,B". There is no padding and no
    // relabelling: the items go in as written, and their positions decide which bottle they belong
    // to.
    QString list = text;
    list.remove(QLatin1Char('\''));
    list.replace(QLatin1Char(';'), QLatin1Char(','));
    a.record.CellarData.*List = list;
}
template <TDataText List> QString readBottleListFileForm(const TFieldAccess &a)
{
    return fileFormList(a.record.CellarData.*List);
}
template <bool Columns> QString readRelabelledList(const TFieldAccess &a)
{
    const TCellarData &c = a.record.CellarData;
    return relabelledList(a.record, a.bottle, Columns ? c.sRackColCSV : c.sRackRowCSV, Columns);
}
template <bool RowFirst> QString readLocationList(const TFieldAccess &a)
{
    return IOCellarBottleLocationList(a.record, true, RowFirst);
}
template <bool RowFirst> QString readLocation(const TFieldAccess &a)
{
    return IOCellarBottleLocation(a.record, a.bottle, RowFirst);
}

QString readVintage(const TFieldAccess &a)
{
    return IOCellarGuardedText(a.record, IOCellarYearText(a.record.WineData.Vintage.iVintage));
}
void setVintage(const TFieldAccess &a, const QString &text)
{
    const qint8 y = IOCellarYearToShortInt(StrToIntSafe(text));
    // The year is held in two parts of the record, the vintage and the wine. Both are written here
    // so that they agree; readVintage looks at the vintage part.
    a.record.WineData.Vintage.iVintage = y;
    a.record.WineData.Wine.iVintage = y;
}
QString readBest(const TFieldAccess &a)
{
    return IOCellarGuardedText(a.record, IOCellarYearText(a.record.WineData.Vintage.iBest));
}
void setBest(const TFieldAccess &a, const QString &text)
{
    a.record.WineData.Vintage.iBest = IOCellarYearToShortInt(StrToIntSafe(text));
}
void setDataYear(const TFieldAccess &a, const QString &text)
{
    a.record.WineData.Wine.iWineDataYr = IOCellarYearToShortInt(StrToIntSafe(text));
}
void setMerit(const TFieldAccess &a, const QString &text)
{
    const int n = StrToIntSafe(text);
    a.record.WineData.Vintage.iVR = qint8(n);
    // The wine's rating is filled only while it is still 0, so the first one set stays. The
    // vintage's rating is replaced each time, and the reader of field 2 falls back to the wine's
    // when the vintage has none.
    if (a.record.WineData.Wine.iVR == 0) a.record.WineData.Wine.iVR = quint8(n);
}
QString readMeritOf100(const TFieldAccess &a)
{
    const TWine &wine = a.record.WineData.Wine;
    const TVintage &vintage = a.record.WineData.Vintage;
    // A wine valued below 0.5 or a vintage without a rating has no score to show. Both are checked
    // before the conversion, so 0 is never passed on as if it were a rating.
    if (wine.rValue < 0.5f || vintage.iVR == 0) return QString();
    // Scores from 51 up are shown and lower ones read as empty: 51 gives "51", 50 gives nothing.
    const int m = RatingTo100(vintage.iVR, wine.nbRating);
    return IOCellarGuardedText(a.record, m >= 51 ? IntToStrSafe(m) : QString());
}
QString readValue(const TFieldAccess &a)
{
    return IOCellarMoneyText(a.record, a.record.WineData.Wine.rValue);
}
void setValue(const TFieldAccess &a, const QString &text)
{
    // The decimal mark is normalised before the number is read. The text is then held in single
    // precision, like the other amounts of the record.
    a.record.WineData.Wine.rValue = float(StrToFloatSafe(StrNormaliseDecimal(text)));
}
QString readPrice(const TFieldAccess &a)
{
    return IOCellarMoneyText(a.record, a.record.CellarData.rPrice);
}
void setPrice(const TFieldAccess &a, const QString &text)
{
    a.record.CellarData.rPrice = float(StrToFloatSafe(text));
}
QString readAlcohol(const TFieldAccess &a)
{
    // Turns the stored tenths back into percent with one decimal place, so 135 reads as 13.5. The
    // divisor must match the factor of 10 in setAlcohol.
    return FloatToStrOrEmpty(1, a.record.WineData.Vintage.iAlcohol10 / 10.0);
}
void setAlcoholKeepingSign(const TFieldAccess &a, const QString &text)
{
    setAlcohol(a.record.WineData.Vintage, text, false);
}
QString readStock(const TFieldAccess &a)
{
    return IntToStrSafe(a.record.CellarData.nwQty);
}
void setStock(const TFieldAccess &a, const QString &text)
{
    // The count is narrowed to 16 bits, so the number has to lie between -32768 and 32767 to be
    // kept unchanged.
    a.record.CellarData.nwQty = qint16(StrToIntSafe(text));
}
QString readPerCase(const TFieldAccess &a)
{
    return IntToStrSafe(a.record.CellarData.nwBottlesPerCase);
}
// A case of no size is taken as a dozen.
void setPerCaseOrDozen(const TFieldAccess &a, const QString &text)
{
    const int n = StrToIntSafe(text);
    a.record.CellarData.nwBottlesPerCase = quint16(n == 0 ? 12 : n);
}
QString readRecordId(const TFieldAccess &a)
{
    return IntToStrSafe(a.record.wID);
}
void setRecordId(const TFieldAccess &a, const QString &text)
{
    // The id also takes part in deciding what ilText means: referenceWineText treats an ilText
    // equal to a nonzero id as no text position. Changing the id can therefore change which notes
    // the record shows.
    a.record.wID = qint16(StrToIntSafe(text));
}
QString readTypeLetter(const TFieldAccess &a)
{
    return IOCellarGuardedText(a.record, WineTypeLetter(a.record.WineData.Wine.bRedOrWhite));
}
void setColour(const TFieldAccess &a, const QString &text)
{
    a.record.WineData.Wine.bRedOrWhite = IOCellarWineColourBit(text);
}
QString readRegion(const TFieldAccess &a)
{
    return a.record.WineData.Text.sRegion;
}
QString readNotes1(const TFieldAccess &a)
{
    return IOCellarNotesText(a.record, a.record.CellarData.sUserNotes1);
}
void setNotes1Display(const TFieldAccess &a, const QString &text)
{
    a.record.CellarData.sUserNotes1 = IOCellarNotesDisplayText(text);
}
QString readCountryName(const TFieldAccess &a)
{
    return listedCountryName(a.record.CellarData.sCountry);
}
QString readCellarWww(const TFieldAccess &a)
{
    return platform::Trim(a.record.CellarData.sCellarWwwCsv);
}
QString readFullName(const TFieldAccess &a)
{
    const TWineStrings &names = a.record.WineData.Text;
    // An empty label leaves two blanks between the winery and the variety, and one pass makes them
    // one. Trimming removes the leading blank that is left when the vintage is empty.
    return singleBlanks(platform::Trim(joinedName(
        {IOCellarYearText(a.record.WineData.Vintage.iVintage), names.sWinery, names.sLabel, names.sVariety})));
}
QString readNameWithoutVintage(const TFieldAccess &a)
{
    const TWineStrings &names = a.record.WineData.Text;
    QString t = joinedName({names.sWinery, names.sLabel, names.sVariety});
    // Each pass halves the runs of blanks, so six passes bring a run of up to 64 down to one: 64,
    // 32, 16, 8, 4, 2, 1.
    for (int i = 0; i < 6; ++i)
        t = singleBlanks(t);
    return platform::Trim(t);
}
QString readCellarFileName(const TFieldAccess &a)
{
    // An empty cellar name stands for the cellar that is open, so its file name is used instead.
    return IOCellarCellarFileName(a.cellarName.isEmpty() ? IOCellarFileName() : a.cellarName);
}
QString readWineLog(const TFieldAccess &a)
{
    return a.record.CellarData.sWineLog;
}
QString readImage(const TFieldAccess &a)
{
    return a.record.CellarData.sImageFilename;
}

// A row of the table: the field number, its position in the wine record, reader, setter and flags.
struct TRow {
    // Used directly as an index when the table is built, without a check, so it must be at least 0
    // and below kFieldCount.
    int number;
    // Several field numbers may share one position, as 0, 119 and 169 share position 2. kNone
    // marks a field that has no place in the wine record.
    int recordIndex;
    // When this is null the field reads as empty text.
    TFieldReader read = nullptr;
    // When this is null, setting the field does nothing. Computed fields have none, since their
    // value follows from other fields.
    TFieldSetter set = nullptr;
    unsigned flags = 0;
};

constexpr int kNone = RecordFieldIndexValue(kRecordFieldNone);
constexpr unsigned kBottle = kFieldPerBottle;
constexpr unsigned kComputed = kFieldComputed;

// Every field number that reads, sets or has a place in the wine record, in order; the others read empty,
// set nothing and have no place.
const TRow kRows[] = {
    {0, 2, readVintage, setVintage},
    {1, 11, readBest, setBest},
    {2, 9,
     [](const TFieldAccess &a) {
         const TWine &wine = a.record.WineData.Wine;
         // The vintage's own rating comes first, and the wine's stands in only when the vintage
         // has 0.
         const int r = RatingTo7(a.record.WineData.Vintage.iVR != 0 ? a.record.WineData.Vintage.iVR : wine.iVR,
                                 wine.nbRating);
         return IOCellarGuardedText(a.record, IntToStrOrEmpty(r));
     },
     setMerit},
    {3, 10, readValue, setValue},
    {4, 3, readName<&TWineStrings::sWinery>, setName<&TWineStrings::sWinery>},
    {5, 4, readGuardedName<&TWineStrings::sLabel>, setName<&TWineStrings::sLabel>},
    {6, 5, readGuardedName<&TWineStrings::sVariety>, setName<&TWineStrings::sVariety>},
    {7, 6, readRegion,
     [](const TFieldAccess &a, const QString &text) { a.record.WineData.Text.sRegion = platform::Trim(text); }},
    {8, 13, readStock, setStock},
    {9, 54,
     [](const TFieldAccess &a) {
         // The word is derived from the colour, so the text and the colour of a wine's maturity
         // cannot disagree.
         return IOCellarGuardedText(a.record, maturityWord(IOCellarMaturityColour(a.record)));
     },
     nullptr, kComputed},
    {11, 15, [](const TFieldAccess &a) { return StrCSVFirst(a.record.CellarData.sBarcode); },
     [](const TFieldAccess &a, const QString &text) { a.record.CellarData.sBarcode = StrExpToFixed(text); }},
    {12, 27, readGuarded<&TCellarData::sModified>, setText<&TCellarData::sModified>},
    {13, 17, readText<&TCellarData::sBottleSize>, setText<&TCellarData::sBottleSize>},
    {14, 8,
     [](const TFieldAccess &a) {
         return IOCellarGuardedText(a.record, IOCellarColourName(QLatin1Char(' '), a.record.WineData.Wine.bRedOrWhite));
     },
     setColour},
    {15, 24, readNotes1},
    {16, 16, readText<&TCellarData::sLocation>, setText<&TCellarData::sLocation>},
    {17, 22, readGuarded<&TCellarData::sPurchased>, setText<&TCellarData::sPurchased>},
    {18, 23, readPrice, setPrice},
    {23, 66, readTagOfBottle,
     [](const TFieldAccess &a, const QString &text) { setTag(a.record, 0, StrExpToFixed(text)); }, kBottle},
    {24, 18, readText<&TCellarData::sUserField3>,
     [](const TFieldAccess &a, const QString &text) { a.record.CellarData.sUserField3 = StrExpToFixed(text); }},
    {28, 69,
     [](const TFieldAccess &a) {
         const TCellarData &c = a.record.CellarData;
         return IOCellarMoneyText(a.record, moneyProduct(c.nwQty, c.rPrice));
     },
     nullptr, kComputed},
    {29, 70,
     [](const TFieldAccess &a) {
         return IOCellarMoneyText(a.record, moneyProduct(a.record.CellarData.nwQty, a.record.WineData.Wine.rValue));
     },
     nullptr, kComputed},
    {30, 68,
     [](const TFieldAccess &a) {
         const TCellarData &c = a.record.CellarData;
         const float value = a.record.WineData.Wine.rValue;
         // The gain over the actual cost, not over the price: 12 bottles worth 30 that cost 20
         // give 360 less 240, which is 120. A wine worth less than it cost gives a negative
         // amount.
         return IOCellarMoneyText(a.record, double(float(c.nwQty) * value - float(c.nwQty) * c.rActualCost));
     },
     nullptr, kComputed},
    {31, 28, readGuarded<&TCellarData::sTasteNext>, setText<&TCellarData::sTasteNext>},
    {33, kNone, readDetail<2>, setDetail<2>},
    {34, kNone, readDetail<3>, setDetail<3>},
    {35, 7, readCountryName},
    {37, kNone, readDetail<7>, setDetail<7>},
    {38, kNone, readDetail<8>, setDetail<8>},
    {39, kNone, readDetail<13>, setDetail<13>},
    {40, kNone, readDetail<14>, setDetail<14>},
    {41, kNone, readDetail<15>, setDetail<15>},
    {42, kNone, readDetail<4>, setDetail<4>},
    {43, kNone, readDetail<5>, setDetail<5>},
    {44, kNone, readDetailWithoutBlanks<6>, setDetail<6>},
    {45, 48, readDetailWithoutBlanks<16>, setDetail<16>},
    {46, kNone, readDetail<17>, setDetail<17>},
    {47, kNone, readDetail<18>, setDetail<18>},
    {48, kNone, readDetail<9>, setDetail<9>},
    {49, kNone, readDetail<10>, setDetail<10>},
    {50, kNone, readDetail<11>, setDetail<11>},
    {51, kNone, readDetailWithoutBlanks<12>, setDetail<12>},
    {52, kNone,
     [](const TFieldAccess &a) {
         // The winery's text index decides, not whether its text came out empty.
         const qint32 winery = a.record.WineData.Wine.wIDWinery;
         return winery != 0 && RefWineryILText(winery) != 0 ? referenceWineryText(a.record) : a.record.sWineryNotes;
     },
     nullptr, kComputed},
    {53, kNone, [](const TFieldAccess &a) { return IOCellarGuardedText(a.record, readAlcohol(a)); },
     setAlcoholKeepingSign},
    {54, 1, [](const TFieldAccess &a) { return IOCellarYearText(a.record.WineData.Wine.iWineDataYr); }, setDataYear},
    {55, kNone,
     [](const TFieldAccess &a) {
         return IOCellarGuardedText(a.record, IntToStrOrEmpty(a.record.WineData.Wine.ixMyRating));
     },
     [](const TFieldAccess &a, const QString &text) { a.record.WineData.Wine.ixMyRating = quint8(StrToIntSafe(text)); }},
    {56, kNone, readDetail<19>, setDetail<19>},
    {57, kNone, readDetail<1>, setDetail<1>},
    {58, kNone, readDetail<20>, setDetail<20>},
    {70, 9, readMeritOf100, setMerit},
    {71, 73, readTypeLetter, setColour},
    {72, kNone,
     [](const TFieldAccess &a) {
         const QString text = referenceWineryText(a.record);
         // Here an empty text is enough to fall back to the winery summary. Field 52 decides
         // differently: it looks at whether the winery has a text position.
         return text.isEmpty() ? RefLookup().RefWinerySummary(a.cellarName, a.record) : text;
     },
     nullptr, kComputed},
    {73, kNone, [](const TFieldAccess &a) { return IOCellarGuardedText(a.record, wineNotesText(a.record)); }, nullptr,
     kComputed},
    {74, kNone,
     [](const TFieldAccess &a) {
         QString text = wineNotesText(a.record);
         // The sources are tried in a fixed order and the first text that is not empty wins: notes
         // on the wine, the winery's reference text, then the reference wine notes. A new source
         // has to be placed according to how specific it is.
         if (text.isEmpty()) text = referenceWineryText(a.record);
         if (text.isEmpty()) text = IOCellarRefWineNotes(a.record);
         // The winery summary is used only for a record without a variety. A wine with a variety
         // and no notes of any kind reads as empty.
         if (text.isEmpty() && a.record.WineData.Text.sVariety.isEmpty())
             text = RefLookup().RefWinerySummary(a.cellarName, a.record);
         // The guard is applied once, at the end, so it covers whichever source supplied the text.
         return IOCellarGuardedText(a.record, text);
     },
     nullptr, kComputed},
    {75, kNone, readRegion, setName<&TWineStrings::sRegion>},
    {76, kNone, [](const TFieldAccess &a) { return RefLookup().RefRegionFull(a.cellarName, a.record); },
     [](const TFieldAccess &a, const QString &text) {
         QString &region = a.record.WineData.Text.sRegion;
         // This setter adds to the region instead of replacing it: "Napa" set with "Oakville"
         // becomes "Napa Oakville", and setting it again would add the word again. The outer trim
         // removes the joining blank when either side is empty.
         region = platform::Trim(platform::Trim(region) + QLatin1Char(' ') + text);
     }},
    {77, 19, readText<&TCellarData::sUserField4>, setText<&TCellarData::sUserField4>},
    {78, 20, readText<&TCellarData::sUserField5>, setText<&TCellarData::sUserField5>},
    {79, 21, readText<&TCellarData::sUserField6>, setText<&TCellarData::sUserField6>},
    {80, 29, readGuarded<&TCellarData::sHoldTil>, setText<&TCellarData::sHoldTil>},
    {81, 30, readGuarded<&TCellarData::sDrinkBy>, setText<&TCellarData::sDrinkBy>},
    {82, 14, readPerCase, setPerCaseOrDozen},
    {83, 74,
     [](const TFieldAccess &a) {
         const TCellarData &c = a.record.CellarData;
         // Whole cases only: 31 bottles at 12 per case give 2, and field 84 gives the 7 left over.
         return IntToStrSafe(IntDivSafe(c.nwQty, c.nwBottlesPerCase));
     },
     nullptr, kComputed},
    {84, 75,
     [](const TFieldAccess &a) {
         const TCellarData &c = a.record.CellarData;
         // With a case size of 0 the product is 0 whatever the division gives, so the whole stock
         // counts as loose bottles.
         return IntToStrSafe(c.nwQty - IntDivSafe(c.nwQty, c.nwBottlesPerCase) * c.nwBottlesPerCase);
     },
     nullptr, kComputed},
    {85, 13, readStock, setStock},
    {86, 76, [](const TFieldAccess &a) { return IOCellarEstimatedYear(a.record, 1); }, nullptr, kComputed},
    {87, 77, [](const TFieldAccess &a) { return IOCellarEstimatedYear(a.record, 2); }, nullptr, kComputed},
    {88, 78, [](const TFieldAccess &a) { return IOCellarEstimatedYear(a.record, 4); }, nullptr, kComputed},
    {89, 66, readTagAt<0>, setTagAt<0>},
    {90, kNone, readTagAt<1>, setTagAt<1>},
    {91, kNone, readTagAt<2>, setTagAt<2>},
    {92, kNone, readTagAt<3>, setTagAt<3>},
    {93, kNone, readTagAt<4>, setTagAt<4>},
    {94, kNone, readTagAt<5>, setTagAt<5>},
    {95, kNone, readTagAt<6>, setTagAt<6>},
    {96, kNone, readTagAt<7>, setTagAt<7>},
    {97, kNone, readTagAt<8>, setTagAt<8>},
    {98, kNone, readTagAt<9>, setTagAt<9>},
    {99, kNone, readTagAt<10>, setTagAt<10>},
    {100, kNone, readTagAt<11>, setTagAt<11>},
    {101, 0, readRecordId, setRecordId},
    {102, 1, [](const TFieldAccess &) { return IntToStrSafe(todayYear()); }, setDataYear},
    {103, 9,
     [](const TFieldAccess &a) {
         const TWine &wine = a.record.WineData.Wine;
         // The wine's own count comes first. Otherwise the low seven bits of iAvgRatingMarkV are
         // used; its top bit is a separate mark and must be masked off, or 5 with the mark set
         // would read as 133.
         return IntToStrSafe(wine.nbRating != 0 ? wine.nbRating : (a.record.WineData.Vintage.iAvgRatingMarkV & 0x7F));
     },
     [](const TFieldAccess &a, const QString &text) { a.record.WineData.Wine.nbRating = quint8(StrToIntSafe(text)); }},
    {104, 12, readAlcohol, setAlcoholKeepingSign},
    {105, 24, readNotes1,
     [](const TFieldAccess &a, const QString &text) {
         // The escaped line breaks are converted first, then each "~" becomes a carriage return.
         // Fields 15 and 196 read the same notes, so what is stored here appears there too.
         a.record.CellarData.sUserNotes1 = StrSlashNToLineBreak(text).replace(QLatin1Char('~'), QLatin1Char('\r'));
     }},
    {106, 25, readImage},
    {107, 26, readWineLog,
     [](const TFieldAccess &a, const QString &text) {
         a.record.CellarData.sWineLog = StrSlashNToLineBreak(text).replace(QLatin1Char('~'), QLatin1Char('\r'));
     }},
    {109, 4},
    {110, 8},
    {111, 9},
    {112, 17},
    {113, 22},
    {114, 66},
    {115, 7},
    {119, 2},
    {120, 3},
    {121, 4},
    {122, 5},
    {123, 11},
    {124, 16},
    {125, 17},
    {126, 45},
    {127, 26},
    {128, 7},
    {129, 22},
    {130, 18},
    {131, 19},
    {132, 20},
    {133, 28},
    {134, 21},
    {139, 13},
    {141, kNone, nullptr, setValue},
    {148, 13, readStock},
    {149, 4},
    {150, 8},
    {151, 16, nullptr, setText<&TCellarData::sLocation>},
    {152, 17, nullptr, setText<&TCellarData::sBottleSize>},
    {153, 16, nullptr, setText<&TCellarData::sLocation>},
    {154, 17, nullptr, setText<&TCellarData::sBottleSize>},
    {155, 24, nullptr, setText<&TCellarData::sUserField3>},
    {160, 11, readBest, setBest},
    {161, 13, [](const TFieldAccess &a) { return IntToStrOrEmpty(a.record.CellarData.nwQty); }, setStock},
    {162, 14, [](const TFieldAccess &a) { return IntToStrOrEmpty(a.record.CellarData.nwBottlesPerCase); },
     setPerCaseOrDozen},
    {163, 10, readValue, setValue},
    {164, RecordFieldIndexValue(kRecordFieldEndMarker)},
    {165, RecordFieldIndexValue(kRecordFieldEndMarker)},
    {166, 71, readFullName, nullptr, kComputed},
    {167, 0, readRecordId, setRecordId},
    {168, 1, [](const TFieldAccess &a) { return IntToStrSafe(IOCellarYearOfShortInt(a.record.WineData.Wine.iWineDataYr)); },
     setDataYear},
    {169, 2, readVintage, setVintage},
    {170, 3, readName<&TWineStrings::sWinery>, setName<&TWineStrings::sWinery>},
    {171, 4, readGuardedName<&TWineStrings::sLabel>, setName<&TWineStrings::sLabel>},
    {172, 5, readGuardedName<&TWineStrings::sVariety>, setName<&TWineStrings::sVariety>},
    {173, 6, readRegion, setName<&TWineStrings::sRegion>},
    {174, 7, readCountryName,
     [](const TFieldAccess &a, const QString &text) {
         // The length tells a name from a code: "France" has more than three letters and is looked
         // up, while "USA" or "FR" is stored as it stands.
         a.record.CellarData.sCountry = text.size() > 3 ? InitCountryCodeOf(text) : text;
     }},
    {175, 8, readTypeLetter, setColour},
    {176, 9,
     [](const TFieldAccess &a) {
         const int m = RatingTo100(a.record.WineData.Vintage.iVR, a.record.WineData.Wine.nbRating);
         // Unlike field 70, this one does not ask for a value of at least 0.5. Scores below 51
         // read as empty, and so does exactly 68.
         return IOCellarGuardedText(a.record, m < 51 || m == 68 ? QString() : IntToStrSafe(m));
     },
     [](const TFieldAccess &a, const QString &text) { a.record.WineData.Vintage.iVR = qint8(StrToIntSafe(text)); }},
    // Setting the value dates it to this year's data.
    {177, 10, readValue,
     [](const TFieldAccess &a, const QString &text) {
         // Fields 3, 141 and 163 use the same setter but leave the data year alone, so the choice
         // of field number decides whether the value is dated.
         setValue(a, text);
         a.record.WineData.Wine.iWineDataYr = IOCellarYearToShortInt(todayYear());
     }},
    {178, 11, readBest, setBest},
    {179, 12, readAlcohol,
     [](const TFieldAccess &a, const QString &text) { setAlcohol(a.record.WineData.Vintage, text, true); }},
    {180, 13, readStock, setStock},
    {181, 14, readPerCase,
     [](const TFieldAccess &a, const QString &text) {
         // A case size of 0 is stored as 0 here, where setPerCaseOrDozen would make it 12. Code
         // that divides by the size has to allow for 0, as fields 83 and 84 do through IntDivSafe.
         a.record.CellarData.nwBottlesPerCase = quint16(StrToIntSafe(text));
     }},
    {182, 15, readText<&TCellarData::sBarcode>, setText<&TCellarData::sBarcode>},
    {183, 16, readText<&TCellarData::sLocation>, setText<&TCellarData::sLocation>},
    {184, 17, readText<&TCellarData::sBottleSize>, setText<&TCellarData::sBottleSize>},
    {185, 18, readText<&TCellarData::sUserField3>, setText<&TCellarData::sUserField3>},
    {186, 19, readText<&TCellarData::sUserField4>, setText<&TCellarData::sUserField4>},
    {187, 20, readText<&TCellarData::sUserField5>, setText<&TCellarData::sUserField5>},
    {188, 21, readText<&TCellarData::sUserField6>, setText<&TCellarData::sUserField6>},
    {189, 36, readText<&TCellarData::sUserField7>, setText<&TCellarData::sUserField7>},
    {190, 37, readText<&TCellarData::sUserField8>, setText<&TCellarData::sUserField8>},
    {191, 38, readText<&TCellarData::sUserField9>, setText<&TCellarData::sUserField9>},
    {192, 39, readText<&TCellarData::sUserField10>, setText<&TCellarData::sUserField10>},
    {193, 40, [](const TFieldAccess &a) { return IOCellarNotesText(a.record, a.record.CellarData.sUserNotes2); },
     [](const TFieldAccess &a, const QString &text) {
         a.record.CellarData.sUserNotes2 = IOCellarNotesDisplayText(text);
     }},
    {194, 22, readGuarded<&TCellarData::sPurchased>, setText<&TCellarData::sPurchased>},
    {195, 23, readPrice, setPrice},
    {196, 24, readNotes1, setNotes1Display},
    {197, 25, readImage, setText<&TCellarData::sImageFilename>},
    {198, 26, readWineLog, setText<&TCellarData::sWineLog>},
    {199, 27, readGuarded<&TCellarData::sModified>, setText<&TCellarData::sModified>},
    {200, 28, readGuarded<&TCellarData::sTasteNext>, setText<&TCellarData::sTasteNext>},
    {201, 29, readGuarded<&TCellarData::sHoldTil>, setText<&TCellarData::sHoldTil>},
    {202, 30, readGuarded<&TCellarData::sDrinkBy>, setText<&TCellarData::sDrinkBy>},
    {203, 31, readBottleListFileForm<&TCellarData::sTagCSV>, setBottleList<&TCellarData::sTagCSV>},
    {204, 32, readBottleListFileForm<&TCellarData::sRackNameCSV>, setBottleList<&TCellarData::sRackNameCSV>},
    {205, 33, readRelabelledList<true>, setBottleList<&TCellarData::sRackColCSV>, kBottle},
    {206, 34, readRelabelledList<false>, setBottleList<&TCellarData::sRackRowCSV>, kBottle},
    {207, 35, readText<&TCellarData::sContributed>, setTextAndMark<&TCellarData::sContributed>},
    {208, 41, [](const TFieldAccess &a) { return UIntToStrOrEmpty(a.record.WineData.Wine.iVRLWineID); },
     [](const TFieldAccess &a, const QString &text) {
         a.record.WineData.Wine.iVRLWineID = quint32(StrDigitsToInt(text));
         IOCellarSetDirty();
     }},
    {209, 42, readText<&TCellarData::sDateValued>, setTextAndMark<&TCellarData::sDateValued>},
    {210, 43, readText<&TCellarData::sUserWinemakerNotes>, setText<&TCellarData::sUserWinemakerNotes>},
    {211, 44, readText<&TCellarData::sSKU>, setText<&TCellarData::sSKU>},
    {212, 45, [](const TFieldAccess &a) { return IOCellarMoneyText(a.record, a.record.CellarData.rActualCost); },
     [](const TFieldAccess &a, const QString &text) { a.record.CellarData.rActualCost = float(StrToFloatSafe(text)); }},
    {213, kNone, readText<&TCellarData::sVrlCurrency>, setTextAndMark<&TCellarData::sVrlCurrency>},
    // The open cellar's rack list, not the record's.
    {214, 80, [](const TFieldAccess &) { return rackListText(); },
     [](const TFieldAccess &, const QString &text) {
         // The record in the access is ignored and the open cellar's whole rack list is replaced.
         // Writing the record would not carry this change, so the cellar is marked as changed
         // instead.
         StrListFromCSV(text, IOCellarSections().Racks);
         IOCellarSetDirty();
     }},
    {215, 66, readTagOfBottle, setTagOfBottle, kBottle},
    {216, 58,
     [](const TFieldAccess &a) {
         return platform::Trim(bottleItem(IOCellarCacheRackNameList(a.record.CellarData.sRackNameCSV), a.bottle));
     },
     [](const TFieldAccess &a, const QString &text) {
         TCellarData &c = a.record.CellarData;
         setBottleItem(IOCellarCacheRackNameList(c.sRackNameCSV), c.sRackNameCSV, a.bottle, platform::Trim(text));
     },
     kBottle},
    {217, 59, readRackPlace<true>, setRackPlace<true>, kBottle},
    {218, 60, readRackPlace<false>, setRackPlace<false>, kBottle},
    {219, kNone, [](const TFieldAccess &a) { return bottleItem(IOCellarSections().Racks, a.bottle); },
     [](const TFieldAccess &a, const QString &text) {
         // The bottle number serves here as the position in the cellar's rack list. A negative one
         // leaves early, before the cellar is marked as changed.
         if (a.bottle < 0) return;
         StrListSetItem(text, a.bottle, IOCellarSections().Racks);
         IOCellarSetDirty();
     },
     kBottle},
    {220, kNone,
     [](const TFieldAccess &a) {
         return platform::Trim(IOCellarFirstLink(IOCellarGetWineryDetails(QString(), a.record)));
     },
     nullptr, kComputed},
    {221, kNone,
     [](const TFieldAccess &a) { return platform::Trim(IOCellarFirstLink(IOCellarWineryDetailText(a.record, 16))); },
     nullptr, kComputed},
    {222, kNone,
     [](const TFieldAccess &a) { return platform::Trim(StrCSVFirst(platform::Trim(a.record.CellarData.sCellarWwwCsv))); },
     setText<&TCellarData::sCellarWwwCsv>},
    {223, kNone, readCellarWww, setText<&TCellarData::sCellarWwwCsv>},
    {224, 79, [](const TFieldAccess &a) { return platform::Trim(IOCellarCellarWww(a.cellarName, a.record)); }, nullptr,
     kComputed},
    {225, kNone, [](const TFieldAccess &a) { return IntToStrSafe(a.record.WineData.Wine.nbVintages); }},
    {238, kNone, readText<&TCellarData::sCountry>, setText<&TCellarData::sCountry>},
    {239, kNone, [](const TFieldAccess &a) { return bottleSizeNormal(a.record.CellarData.sBottleSize); },
     [](const TFieldAccess &a, const QString &text) { a.record.CellarData.sBottleSize = bottleSizeStored(text); }},
    {240, 71, readNameWithoutVintage, nullptr, kComputed},
    {241, kNone, [](const TFieldAccess &a) { return IntToStrOrEmpty(a.record.WineData.Wine.iCriticRating2); },
     [](const TFieldAccess &a, const QString &text) {
         a.record.WineData.Wine.iCriticRating2 = quint8(StrToIntSafe(text));
     }},
    {242, kNone, [](const TFieldAccess &a) { return IntToStrOrEmpty(a.record.WineData.Wine.iCriticRating3); },
     [](const TFieldAccess &a, const QString &text) {
         a.record.WineData.Wine.iCriticRating3 = quint8(StrToIntSafe(text));
     }},
    {243, kNone, [](const TFieldAccess &a) { return IntToStrOrEmpty(a.record.WineData.Wine.iCriticRating1); },
     [](const TFieldAccess &a, const QString &text) {
         a.record.WineData.Wine.iCriticRating1 = quint8(StrToIntSafe(text));
     }},
    // The consensus text is kept as its position in the reference list, which learns new texts.
    {244, kNone,
     [](const TFieldAccess &a) {
         // The stored number is a position in the reference list. One beyond the end of the list
         // reads as empty text.
         return bottleItem(RefConsensus().StringList(), int(RefWineGetConsensusID(a.record.WineData.Wine)));
     },
     [](const TFieldAccess &a, const QString &text) {
         // Records keep positions in this list, not texts, so its items must not be reordered or
         // removed: that would give existing records a different consensus. New texts go to the
         // end for the same reason.
         QStringList &list = RefConsensus().StringList();
         qsizetype k = 0;
         // Empty text is not looked up or added; it is stored as position 0.
         if (!text.isEmpty()) {
             // The search comes before the append so that a text already known keeps its one
             // position. A new text in a list of five items gets position 5.
             k = platform::ListIndexOf(list, text);
             if (k < 0) {
                 list.append(text);
                 k = list.size() - 1;
             }
         }
         RefWineSetConsensusID(a.record.WineData.Wine, quint32(k));
     }},
    {245, 50, [](const TFieldAccess &a) { return RefBroskIDText(a.record); },
     [](const TFieldAccess &a, const QString &text) { RefSetBroskIDFromText(a.record, text); }},
    {246, 9},
    {247, 9},
    {249, 63, readLocationList<true>, nullptr, kComputed},
    {250, 64, readLocation<true>, nullptr, kComputed | kBottle},
    {251, 61, readLocationList<false>, nullptr, kComputed},
    {252, 62, readLocation<false>, nullptr, kComputed | kBottle},
    {253, 67,
     [](const TFieldAccess &a) {
         const TCellarData &c = a.record.CellarData;
         return IOCellarMoneyText(a.record, moneyProduct(c.nwQty, c.rActualCost));
     },
     nullptr, kComputed},
    {254, 65, [](const TFieldAccess &a) { return RefLookup().RefFoodGroupsOfVarietal(a.record.WineData.Text.sVariety); },
     nullptr, kComputed},
    {257, 71, [](const TFieldAccess &a) { return IOCellarWineName(a.record); }, nullptr, kComputed},
    {267, 46, readGuarded<&TCellarData::sDateAdded>, setText<&TCellarData::sDateAdded>},
    {268, 47, readGuarded<&TCellarData::sDateZurodoz>, setText<&TCellarData::sDateZurodoz>},
    {269, kNone, readCellarFileName, nullptr, kComputed},
    {270, kNone, readCellarFileName, nullptr, kComputed},
    {271, kNone,
     [](const TFieldAccess &a) {
         // The guard sees the whole variety text, and the first item is taken from what it
         // returns.
         return StrCSVFirst(IOCellarGuardedText(a.record, a.record.WineData.Text.sVariety));
     },
     nullptr, kComputed},
    {272, kNone,
     [](const TFieldAccess &a) {
         return listedCountryName(a.record.CellarData.sCountry) + QLatin1Char(' ') +
                RefLookup().RefRegionDisplayName(a.record);
     },
     nullptr, kComputed},
    {273, 49, [](const TFieldAccess &a) { return IntToStrSafe(a.record.WineData.Vintage.iAvgRatingMarkV & 0x7F); },
     [](const TFieldAccess &a, const QString &text) {
         quint8 &mark = a.record.WineData.Vintage.iAvgRatingMarkV;
         // The top bit is kept and the low seven are replaced: 0x85 set with "7" becomes 0x87. The
         // number has to be 0 to 127 to fit, since 130 would be stored as 2.
         mark = quint8((mark & 0x80) | (StrToIntSafe(text) & 0x7F));
     }},
};

// The size of the lookup table, with valid field numbers running from 0 to one less than this. A
// row with a higher number would write past the end of the array.
constexpr int kFieldCount = kFieldNameCount - 1;

using TTable = std::array<TFieldDefinition, kFieldCount>;

TTable buildTable()
{
    TTable table;
    // Each slot gets its own number first, so a field without a row still reports which field it
    // is.
    for (int n = 0; n < kFieldCount; ++n)
        table[n].number = TFieldNumber(n);
    // A row replaces the whole slot. If two rows had the same number, the later one would win
    // without notice, so a number should stand in the list once.
    for (const TRow &row : kRows)
        table[row.number] = {TFieldNumber(row.number), TRecordFieldIndex(row.recordIndex), row.read, row.set,
                             row.flags};
    return table;
}

const TTable &table()
{
    // Built on the first call and kept until the program ends, which makes references and spans
    // into it safe to hold. Waiting for the first call also avoids depending on the order in which
    // static objects are set up.
    static const TTable built = buildTable();
    return built;
}

} // namespace

// An entry's position in the span equals its field number, gaps included, so callers can index it
// directly or walk it in order.
std::span<const TFieldDefinition> IOCellarFieldDefinitions()
{
    return table();
}

const TFieldDefinition &IOCellarFieldDefinition(TFieldNumber field)
{
    // One shared empty definition answers for numbers outside the table. Callers always get a
    // valid reference and need only test whether it has a reader or a setter.
    static const TFieldDefinition none;
    const int n = FieldNumberValue(field);
    return n >= 0 && n < kFieldCount ? table()[n] : none;
}

// The record is not const because some readers write to it: reading the tag of a bottle beyond the
// list lengthens the stored list. A field without a reader gives empty text.
QString IOCellarGetFieldText(const QString &cellarName, TCellar &record, TFieldNumber field, int bottle)
{
    const TFieldDefinition &definition = IOCellarFieldDefinition(field);
    if (!definition.read) return QString();
    // Decoding happens here, after the reader, and mirrors the escaping in IOCellarSetFieldText.
    // Code that calls a definition's reader directly gets the text undecoded.
    return StrDecodeIfAny(definition.read({cellarName, record, field, bottle}));
}

void IOCellarSetFieldText(const QString &cellarName, TCellar &record, TFieldNumber field, int bottle,
                          const QString &text)
{
    // A named local, so it lasts until the function returns and the setter runs while it is in
    // force.
    TIOCellarBracket bracket(3124);
    const TFieldDefinition &definition = IOCellarFieldDefinition(field);
    // The text is escaped before the setter sees it, so setters work on escaped text. A field
    // without a setter leaves the record unchanged and gives the caller no sign of it.
    if (definition.set) definition.set({cellarName, record, field, bottle}, StrEscapeIfNeeded(text));
}
