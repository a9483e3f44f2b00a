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
#include "racks/RackServices.h"
#include "reference/RefIds.h"
#include "reference/RefInit.h"
#include "reference/RefLookups.h"
#include "reference/RefText.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"

#include <array>

namespace
{

// Winery detail items 1 to 20, by field number.
constexpr std::array<int, 20> kWineryDetailFields = {57, 33, 34, 42, 43, 44, 37, 38, 48, 49,
                                                     50, 51, 39, 40, 41, 45, 46, 47, 56, 58};

// Winery detail item of a field number (0 when the field is none).
int wineryDetailItem(int field)
{
    for (int i = 0; i < int(kWineryDetailFields.size()); ++i)
        if (kWineryDetailFields[i] == field) return i + 1;
    return 0;
}

QString *userFieldText(TCellarData &c, int field)
{
    switch (field) {
    case 16:
    case 183:
    case 151:
    case 153:
        return &c.sLocation;
    case 13:
    case 184:
    case 152:
    case 154:
        return &c.sBottleSize;
    case 24:
    case 185:
    case 155:
        return &c.sUserField3;
    case 77:
    case 186:
        return &c.sUserField4;
    case 78:
    case 187:
        return &c.sUserField5;
    case 79:
    case 188:
        return &c.sUserField6;
    case 189:
        return &c.sUserField7;
    case 190:
        return &c.sUserField8;
    case 191:
        return &c.sUserField9;
    case 192:
        return &c.sUserField10;
    default:
        return nullptr;
    }
}

QString *dateText(TCellarData &c, int field)
{
    switch (field) {
    case 12:
    case 199:
        return &c.sModified;
    case 17:
    case 194:
        return &c.sPurchased;
    case 31:
    case 200:
        return &c.sTasteNext;
    case 80:
    case 201:
        return &c.sHoldTil;
    case 81:
    case 202:
        return &c.sDrinkBy;
    case 267:
        return &c.sDateAdded;
    case 268:
        return &c.sDateZurodoz;
    default:
        return nullptr;
    }
}

QString singleBlanks(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("  "), QLatin1String(" "));
    return t;
}

QString joinedName(std::initializer_list<QString> parts)
{
    QString joined;
    for (const QString &p : parts) {
        if (!joined.isEmpty() || &p != parts.begin()) joined += QLatin1Char(' ');
        joined += p;
    }
    return joined;
}

QString maturityWord(quint32 colour)
{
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

QString bottleSizeNormal(const QString &stored)
{
    QString t = stored;
    StrReplaceAllInPlace(t, QStringLiteral(" ml"), QStringLiteral("ml"));
    StrReplaceAllInPlace(t, QStringLiteral(" l"), QStringLiteral("l"));
    if (!t.contains(QLatin1Char('m')) && t.contains(QLatin1Char('l'))) {
        t.remove(QLatin1Char('l'));
        t = QString::number(platform::Trunc(StrToFloatSafe(t) * 1000.0)) + QStringLiteral("ml");
    }
    static const char *const names[][2] = {{"3000ml", "3000ml-J\u00e9r"},
                                           {"4500ml", "4500ml-R\u00e9h"},
                                           {"6000ml", "6000ml-Imp"},
                                           {"9000ml", "9000ml-Sal"}};
    for (const auto &n : names)
        if (t == QLatin1String(n[0])) t = QString::fromUtf8(n[1]);
    t.remove(QLatin1Char(' '));
    return t;
}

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
    while (list.size() <= bottle)
        list.append(QString());
}

QString bottleItem(const QStringList &list, int bottle)
{
    return bottle >= 0 && bottle < list.size() ? list.at(bottle) : QString();
}

// Sets item i of a cached bottle list and writes the list back into its record text.
void setBottleItem(QStringList &list, QString &csv, int bottle, const QString &value)
{
    if (bottle < 0) return;
    padList(list, bottle);
    list[bottle] = value;
    csv = StrListToCSV(list);
}

QString fileFormList(const QString &csv)
{
    QString t = csv;
    t.replace(QLatin1Char(','), QLatin1Char(';'));
    return StrTrimTrailingSeparators(t);
}

QString relabelledList(const TCellar &record, int bottle, const QString &csv, bool columns)
{
    const QString rack = IOCellarReadBottleRack(record, bottle);
    QStringList items = columns ? IOCellarCacheRackColList(csv) : IOCellarCacheRackRowList(csv);
    for (QString &item : items)
        item = columns ? Racks().RackColumnLabelOfText(rack, item) : Racks().RackRowLabelOfText(rack, item);
    return fileFormList(items.join(QLatin1Char(',')));
}

QString rackListText()
{
    return StrTrimTrailingSeparators(StrListToCSV(IOCellarSections().Racks));
}

QString referenceWineryText(const TCellar &record)
{
    const int position = record.WineData.Wine.wIDWinery != 0 ? RefWineryILText(record.WineData.Wine.wIDWinery) : 0;
    return position != 0 ? RefReadTextAt(position, InitRefFiles.Hxt) : QString();
}

// A record read from the cellar carries its record id in ilText, not a text position.
QString referenceWineText(const TCellar &record)
{
    const qint32 position = record.WineData.Wine.ilText;
    if (position == 0 || (record.wID != 0 && position == record.wID)) return QString();
    return RefWineNotesText(position);
}

QString wineNotesText(const TCellar &record)
{
    QString text = referenceWineText(record);
    if (text.isEmpty()) text = record.sWinemakerNotes;
    return text;
}

// The year of the start-up date, as the store reads it everywhere; the clock until start-up set it.
int todayYear()
{
    return StartYear != 0 ? StartYear : CurrentYear();
}

double moneyProduct(qint16 quantity, float amount)
{
    return double(float(quantity) * amount);
}

void setAlcohol(TVintage &vintage, const QString &text, bool negativeIsZero)
{
    qint64 a = platform::Round(StrToFloatSafe(text) * 10.0);
    if (a < 0) a = negativeIsZero ? 0 : -a;
    vintage.iAlcohol10 = a < 251 ? quint8(a) : 0;
}

QString getField(const QString &cellarName, TCellar &record, int field, int bottle)
{
    const TWine &wine = record.WineData.Wine;
    const TVintage &vintage = record.WineData.Vintage;
    const TWineStrings &names = record.WineData.Text;
    TCellarData &c = record.CellarData;

    if (QString *user = userFieldText(c, field);
        user && field != 151 && field != 152 && field != 153 && field != 154 && field != 155)
        return *user;
    if (QString *date = dateText(c, field)) return IOCellarGuardedText(record, *date);
    if (const int item = wineryDetailItem(field)) {
        QString text = IOCellarWineryDetailText(record, item);
        if (field == 44 || field == 45 || field == 51) text.remove(QLatin1Char(' '));
        return text;
    }
    if (field >= 89 && field <= 100) return getField(cellarName, record, 215, field - 89);

    switch (field) {
    case 4:
    case 170:
        return names.sWinery;
    case 5:
    case 171:
        return IOCellarGuardedText(record, names.sLabel);
    case 6:
    case 172:
        return IOCellarGuardedText(record, names.sVariety);
    case 7:
    case 75:
    case 173:
        return names.sRegion;
    case 0:
    case 169:
        return IOCellarGuardedText(record, IOCellarYearText(vintage.iVintage));
    case 1:
    case 160:
    case 178:
        return IOCellarGuardedText(record, IOCellarYearText(vintage.iBest));
    case 54:
        return IOCellarYearText(wine.iWineDataYr);
    case 168:
        return IntToStrSafe(IOCellarYearOfShortInt(wine.iWineDataYr));
    case 102:
        return IntToStrSafe(todayYear());
    case 2: {
        const int r = RatingTo7(vintage.iVR != 0 ? vintage.iVR : wine.iVR, wine.nbRating);
        return IOCellarGuardedText(record, IntToStrOrEmpty(r));
    }
    case 70: {
        if (wine.rValue < 0.5f || vintage.iVR == 0) return QString();
        const int m = RatingTo100(vintage.iVR, wine.nbRating);
        return IOCellarGuardedText(record, m >= 51 ? IntToStrSafe(m) : QString());
    }
    case 176: {
        const int m = RatingTo100(vintage.iVR, wine.nbRating);
        return IOCellarGuardedText(record, m < 51 || m == 68 ? QString() : IntToStrSafe(m));
    }
    case 103:
        return IntToStrSafe(wine.nbRating != 0 ? wine.nbRating : (vintage.iAvgRatingMarkV & 0x7F));
    case 273:
        return IntToStrSafe(vintage.iAvgRatingMarkV & 0x7F);
    case 3:
    case 163:
    case 177:
        return IOCellarMoneyText(record, wine.rValue);
    case 18:
    case 195:
        return IOCellarMoneyText(record, c.rPrice);
    case 212:
        return IOCellarMoneyText(record, c.rActualCost);
    case 28:
        return IOCellarMoneyText(record, moneyProduct(c.nwQty, c.rPrice));
    case 29:
        return IOCellarMoneyText(record, moneyProduct(c.nwQty, wine.rValue));
    case 253:
        return IOCellarMoneyText(record, moneyProduct(c.nwQty, c.rActualCost));
    case 30:
        return IOCellarMoneyText(record, double(float(c.nwQty) * wine.rValue - float(c.nwQty) * c.rActualCost));
    case 8:
    case 85:
    case 148:
    case 180:
        return IntToStrSafe(c.nwQty);
    case 161:
        return IntToStrOrEmpty(c.nwQty);
    case 82:
    case 181:
        return IntToStrSafe(c.nwBottlesPerCase);
    case 162:
        return IntToStrOrEmpty(c.nwBottlesPerCase);
    case 83:
        return IntToStrSafe(IntDivSafe(c.nwQty, c.nwBottlesPerCase));
    case 84:
        return IntToStrSafe(c.nwQty - IntDivSafe(c.nwQty, c.nwBottlesPerCase) * c.nwBottlesPerCase);
    case 101:
    case 167:
        return IntToStrSafe(record.wID);
    case 225:
        return IntToStrSafe(wine.nbVintages);
    case 55:
        return IOCellarGuardedText(record, IntToStrOrEmpty(wine.ixMyRating));
    case 241:
        return IntToStrOrEmpty(wine.iCriticRating2);
    case 242:
        return IntToStrOrEmpty(wine.iCriticRating3);
    case 243:
        return IntToStrOrEmpty(wine.iCriticRating1);
    case 208:
        return UIntToStrOrEmpty(wine.iVRLWineID);
    case 53:
        return IOCellarGuardedText(record, FloatToStrOrEmpty(1, vintage.iAlcohol10 / 10.0));
    case 104:
    case 179:
        return FloatToStrOrEmpty(1, vintage.iAlcohol10 / 10.0);
    case 14:
        return IOCellarGuardedText(record, IOCellarColourName(QLatin1Char(' '), wine.bRedOrWhite));
    case 71:
    case 175:
        return IOCellarGuardedText(record, WineTypeLetter(wine.bRedOrWhite));
    case 9:
        return IOCellarGuardedText(record, maturityWord(IOCellarMaturityColour(record)));
    case 86:
        return IOCellarEstimatedYear(record, 1);
    case 87:
        return IOCellarEstimatedYear(record, 2);
    case 88:
        return IOCellarEstimatedYear(record, 4);
    case 209:
        return c.sDateValued;
    case 15:
    case 105:
    case 196:
        return IOCellarNotesText(record, c.sUserNotes1);
    case 193:
        return IOCellarNotesText(record, c.sUserNotes2);
    case 210:
        return c.sUserWinemakerNotes;
    case 11:
        return StrCSVFirst(c.sBarcode);
    case 182:
        return c.sBarcode;
    case 211:
        return c.sSKU;
    case 213:
        return c.sVrlCurrency;
    case 207:
        return c.sContributed;
    case 106:
    case 197:
        return c.sImageFilename;
    case 107:
    case 198:
        return c.sWineLog;
    case 35:
    case 174:
        return InitCountryNameOfCode(c.sCountry);
    case 238:
        return c.sCountry;
    case 272:
        return InitCountryNameOfCode(c.sCountry) + QLatin1Char(' ') + RefLookup().RefRegionDisplayName(record);
    case 76:
        return RefLookup().RefRegionFull(cellarName, record);
    case 166:
        return singleBlanks(platform::Trim(
            joinedName({IOCellarYearText(vintage.iVintage), names.sWinery, names.sLabel, names.sVariety})));
    case 240: {
        QString t = joinedName({names.sWinery, names.sLabel, names.sVariety});
        for (int i = 0; i < 6; ++i)
            t = singleBlanks(t);
        return platform::Trim(t);
    }
    case 257:
        return IOCellarWineName(record);
    case 271:
        return StrCSVFirst(IOCellarGuardedText(record, names.sVariety));
    case 23:
    case 215: {
        QStringList &tags = IOCellarCacheTagList(c.sTagCSV);
        if (bottle >= tags.size() && bottle >= 0) {
            padList(tags, bottle);
            c.sTagCSV = StrListToCSV(tags);
            IOCellarCacheTagList(c.sTagCSV);
        }
        return bottleItem(tags, bottle);
    }
    case 216:
        return platform::Trim(bottleItem(IOCellarCacheRackNameList(c.sRackNameCSV), bottle));
    case 217:
    case 218: {
        const QString rack = IOCellarReadBottleRack(record, bottle);
        const QStringList &list =
            field == 217 ? IOCellarCacheRackColList(c.sRackColCSV) : IOCellarCacheRackRowList(c.sRackRowCSV);
        const int index = Racks().RackLabelToIndex(bottleItem(list, bottle));
        return field == 217 ? Racks().RackColumnLabel(rack, index) : Racks().RackRowLabel(rack, index);
    }
    case 219:
        return bottleItem(IOCellarSections().Racks, bottle);
    case 203:
        return fileFormList(c.sTagCSV);
    case 204:
        return fileFormList(c.sRackNameCSV);
    case 205:
        return relabelledList(record, bottle, c.sRackColCSV, true);
    case 206:
        return relabelledList(record, bottle, c.sRackRowCSV, false);
    case 214:
        return rackListText();
    case 249:
        return IOCellarBottleLocationList(record, true, true);
    case 251:
        return IOCellarBottleLocationList(record, true, false);
    case 250:
        return IOCellarBottleLocation(record, bottle, true);
    case 252:
        return IOCellarBottleLocation(record, bottle, false);
    case 52: {
        const QString text = referenceWineryText(record);
        return text.isEmpty() ? record.sWineryNotes : text;
    }
    case 72: {
        const QString text = referenceWineryText(record);
        return text.isEmpty() ? RefLookup().RefWinerySummary(cellarName, record) : text;
    }
    case 73:
        return IOCellarGuardedText(record, wineNotesText(record));
    case 74: {
        QString text = wineNotesText(record);
        if (text.isEmpty()) text = referenceWineryText(record);
        if (text.isEmpty()) text = IOCellarRefWineNotes(record);
        if (text.isEmpty() && names.sVariety.isEmpty()) text = RefLookup().RefWinerySummary(cellarName, record);
        return IOCellarGuardedText(record, text);
    }
    case 244:
        return bottleItem(RefConsensus().StringList(), int(RefWineGetConsensusID(wine)));
    case 245:
        return RefBroskIDText(record);
    case 254:
        return RefLookup().RefFoodGroupsOfVarietal(names.sVariety);
    case 220:
        return platform::Trim(IOCellarFirstLink(IOCellarGetWineryDetails(QString(), record)));
    case 221:
        return platform::Trim(IOCellarFirstLink(IOCellarWineryDetailText(record, 16)));
    case 222:
        return platform::Trim(StrCSVFirst(platform::Trim(c.sCellarWwwCsv)));
    case 223:
        return platform::Trim(c.sCellarWwwCsv);
    case 224:
        return platform::Trim(IOCellarCellarWww(cellarName, record));
    case 269:
    case 270:
        return IOCellarCellarFileName(cellarName.isEmpty() ? IOCellarFileName() : cellarName);
    case 239:
        return bottleSizeNormal(c.sBottleSize);
    default:
        return QString();
    }
}

void setField(const QString &cellarName, TCellar &record, int field, int bottle, const QString &text)
{
    TWine &wine = record.WineData.Wine;
    TVintage &vintage = record.WineData.Vintage;
    TWineStrings &names = record.WineData.Text;
    TCellarData &c = record.CellarData;
    // Most fields are texts: the number is read only for the fields that hold one.
    const auto n = [&text] { return StrToIntSafe(text); };

    if (QString *user = userFieldText(c, field)) {
        *user = field == 24 ? StrExpToFixed(text) : text;
        return;
    }
    if (QString *date = dateText(c, field)) {
        *date = text;
        return;
    }
    if (const int item = wineryDetailItem(field)) {
        IOCellarSetWineryDetailItem(record, item, text);
        return;
    }
    if (field >= 89 && field <= 100) {
        setField(cellarName, record, 215, field - 89, StrExpToFixed(text));
        return;
    }

    switch (field) {
    case 0:
    case 169: {
        const qint8 y = IOCellarYearToShortInt(n());
        vintage.iVintage = y;
        wine.iVintage = y;
        break;
    }
    case 1:
    case 160:
    case 178:
        vintage.iBest = IOCellarYearToShortInt(n());
        break;
    case 54:
    case 102:
    case 168:
        wine.iWineDataYr = IOCellarYearToShortInt(n());
        break;
    case 2:
    case 70:
        vintage.iVR = qint8(n());
        if (wine.iVR == 0) wine.iVR = quint8(n());
        break;
    case 176:
        vintage.iVR = qint8(n());
        break;
    case 103:
        wine.nbRating = quint8(n());
        break;
    case 273:
        vintage.iAvgRatingMarkV = quint8((vintage.iAvgRatingMarkV & 0x80) | (n() & 0x7F));
        break;
    case 3:
    case 141:
    case 163:
        wine.rValue = float(StrToFloatSafe(StrNormaliseDecimal(text)));
        break;
    case 177:
        wine.rValue = float(StrToFloatSafe(StrNormaliseDecimal(text)));
        wine.iWineDataYr = IOCellarYearToShortInt(todayYear());
        break;
    case 18:
    case 195:
        c.rPrice = float(StrToFloatSafe(text));
        break;
    case 212:
        c.rActualCost = float(StrToFloatSafe(text));
        break;
    case 53:
    case 104:
        setAlcohol(vintage, text, false);
        break;
    case 179:
        setAlcohol(vintage, text, true);
        break;
    case 8:
    case 85:
    case 161:
    case 180:
        c.nwQty = qint16(n());
        break;
    case 82:
    case 162:
        c.nwBottlesPerCase = quint16(n() == 0 ? 12 : n());
        break;
    case 181:
        c.nwBottlesPerCase = quint16(n());
        break;
    case 101:
    case 167:
        record.wID = qint16(n());
        break;
    case 55:
        wine.ixMyRating = quint8(n());
        break;
    case 241:
        wine.iCriticRating2 = quint8(n());
        break;
    case 242:
        wine.iCriticRating3 = quint8(n());
        break;
    case 243:
        wine.iCriticRating1 = quint8(n());
        break;
    case 208:
        wine.iVRLWineID = quint32(StrDigitsToInt(text));
        IOCellarSetDirty();
        break;
    case 4:
    case 170:
        names.sWinery = text;
        break;
    case 5:
    case 171:
        names.sLabel = text;
        break;
    case 6:
    case 172:
        names.sVariety = text;
        break;
    case 75:
    case 173:
        names.sRegion = text;
        break;
    case 7:
        names.sRegion = platform::Trim(text);
        break;
    case 76:
        names.sRegion = platform::Trim(platform::Trim(names.sRegion) + QLatin1Char(' ') + text);
        break;
    case 14:
    case 71:
    case 175:
        wine.bRedOrWhite = IOCellarWineColourBit(text);
        break;
    case 11:
        c.sBarcode = StrExpToFixed(text);
        break;
    case 182:
        c.sBarcode = text;
        break;
    case 209:
        c.sDateValued = text;
        IOCellarSetDirty();
        break;
    case 207:
        c.sContributed = text;
        IOCellarSetDirty();
        break;
    case 213:
        c.sVrlCurrency = text;
        IOCellarSetDirty();
        break;
    case 210:
        c.sUserWinemakerNotes = text;
        break;
    case 211:
        c.sSKU = text;
        break;
    case 197:
        c.sImageFilename = text;
        break;
    case 198:
        c.sWineLog = text;
        break;
    case 105:
        c.sUserNotes1 = StrSlashNToLineBreak(text).replace(QLatin1Char('~'), QLatin1Char('\r'));
        break;
    case 107:
        c.sWineLog = StrSlashNToLineBreak(text).replace(QLatin1Char('~'), QLatin1Char('\r'));
        break;
    case 196:
        c.sUserNotes1 = IOCellarNotesDisplayText(text);
        break;
    case 193:
        c.sUserNotes2 = IOCellarNotesDisplayText(text);
        break;
    case 23:
        setField(cellarName, record, 215, 0, StrExpToFixed(text));
        break;
    case 215:
        setBottleItem(IOCellarCacheTagList(c.sTagCSV), c.sTagCSV, bottle, text);
        break;
    case 216:
        setBottleItem(IOCellarCacheRackNameList(c.sRackNameCSV), c.sRackNameCSV, bottle, platform::Trim(text));
        break;
    case 217:
    case 218: {
        const QString rack = IOCellarReadBottleRack(record, bottle);
        QString label =
            field == 217 ? Racks().RackColumnLabelOfText(rack, text) : Racks().RackRowLabelOfText(rack, text);
        if (label == QLatin1String("0")) label.clear();
        if (field == 217)
            setBottleItem(IOCellarCacheRackColList(c.sRackColCSV), c.sRackColCSV, bottle, label);
        else
            setBottleItem(IOCellarCacheRackRowList(c.sRackRowCSV), c.sRackRowCSV, bottle, label);
        break;
    }
    case 203:
    case 204:
    case 205:
    case 206: {
        QString list = text;
        list.remove(QLatin1Char('\''));
        list.replace(QLatin1Char(';'), QLatin1Char(','));
        QString &target = field == 203   ? c.sTagCSV
                          : field == 204 ? c.sRackNameCSV
                          : field == 205 ? c.sRackColCSV
                                         : c.sRackRowCSV;
        target = list;
        break;
    }
    case 214:
        StrListFromCSV(text, IOCellarSections().Racks);
        IOCellarSetDirty();
        break;
    case 219:
        if (bottle >= 0) {
            StrListSetItem(text, bottle, IOCellarSections().Racks);
            IOCellarSetDirty();
        }
        break;
    case 222:
    case 223:
        c.sCellarWwwCsv = text;
        break;
    case 238:
        c.sCountry = text;
        break;
    case 174:
        c.sCountry = text.size() > 3 ? InitCountryCodeOf(text) : text;
        break;
    case 239:
        c.sBottleSize = bottleSizeStored(text);
        break;
    case 244: {
        QStringList &list = RefConsensus().StringList();
        qsizetype k = 0;
        if (!text.isEmpty()) {
            k = list.indexOf(text);
            if (k < 0) {
                list.append(text);
                k = list.size() - 1;
            }
        }
        RefWineSetConsensusID(wine, quint32(k));
        break;
    }
    case 245:
        RefSetBroskIDFromText(record, text);
        break;
    default:
        break;
    }
}

} // namespace

QString IOCellarGetFieldText(const QString &cellarName, TCellar &record, TFieldNumber field, int bottle)
{
    return StrDecodeIfAny(getField(cellarName, record, FieldNumberValue(field), bottle));
}

void IOCellarSetFieldText(const QString &cellarName, TCellar &record, TFieldNumber field, int bottle,
                          const QString &text)
{
    TIOCellarBracket bracket(3124);
    setField(cellarName, record, FieldNumberValue(field), bottle, StrEscapeIfNeeded(text));
}
