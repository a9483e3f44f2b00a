/*
 * Builds texts, colour numbers and a comparison key from a record's fields, and can cut stockless
 * records off the end of the open cellar. The key and the plain getters read the record's strings
 * directly, while bottle places and the wine log go through the numbered field accessors, which
 * also take a cellar name and a bottle. Small helpers feed larger ones: a stock note ends in the
 * value-total text, and the proper-name lookup cleans its text before the add-if-absent rule sees
 * it. No state is kept here; the caption and the record removal work on whichever cellar is open.
 */
#include "store/IOCellarTexts.h"

#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/StrCase.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/RtlText.h"
#include "platform/StringList.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFiles.h"

#include <QFileInfo>

namespace
{

QString money(double x)
{
    return platform::Trim(FloatToStr2(x));
}

} // namespace

// A recognised letter wins over the bits, so 'W' with bits 1 gives 2. The bits are matched as a
// whole value, not tested one by one: 3, with two bits set, gives 5.
int IOCellarColourIndex(QChar letter, quint8 colourBits)
{
    switch (letter.unicode()) {
    case 'B':
        return 3;
    case 'R':
        return 1;
    case 'S':
        return 4;
    case 'W':
        return 2;
    default:
        break;
    }
    switch (colourBits) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 4;
    case 16:
        return 3;
    default:
        return 5;
    }
}

// Letters are matched in upper case only; a lower-case 'r' is decided by the bits. Bits outside
// the listed single values give "?", not "Other".
QString IOCellarColourName(QChar letter, quint8 colourBits)
{
    switch (letter.unicode()) {
    case 'B':
        return QStringLiteral("Blush");
    case 'F':
    case 'O':
        return QStringLiteral("Other");
    case 'R':
        return QStringLiteral("Red");
    case 'S':
        return QStringLiteral("Sparkling");
    case 'W':
        return QStringLiteral("White");
    default:
        break;
    }
    switch (colourBits) {
    case 1:
        return QStringLiteral("Red");
    case 2:
        return QStringLiteral("White");
    case 4:
        return QStringLiteral("Sparkling");
    case 8:
        return QStringLiteral("Other");
    case 16:
        return QStringLiteral("Blush");
    default:
        return QStringLiteral("?");
    }
}

QString IOCellarVintageText(const TCellar &record)
{
    const qint8 vintage = record.WineData.Vintage.iVintage;
    return vintage == kNoYear ? QString() : IOCellarYearText(vintage);
}

QString IOCellarWineryOf(const TCellar &record)
{
    return record.WineData.Text.sWinery;
}

QString IOCellarLabelOf(const TCellar &record)
{
    return record.WineData.Text.sLabel;
}

QString IOCellarVarietyOf(const TCellar &record)
{
    return record.WineData.Text.sVariety;
}

QString IOCellarWineKey(const QString &, const TCellar &record)
{
    const TWineStrings &t = record.WineData.Text;
    const TCellarData &c = record.CellarData;
    QString key = platform::Trim(IOCellarVintageText(record) + QLatin1Char(' ') + t.sWinery + QLatin1Char(' ') +
                                 t.sLabel + QLatin1Char(' ') + t.sVariety);
    // An empty part leaves two spaces between its neighbours: vintage, winery and variety without
    // a label would otherwise keep a gap.
    key.replace(QLatin1String("  "), QLatin1String(" "));
    // The bar after each field, even an empty one, keeps values in their position: location "A"
    // without a bottle size gives "A||", a size "A" without a location "|A|".
    for (const QString *field : {&c.sLocation, &c.sBottleSize, &c.sUserField3, &c.sUserField4, &c.sUserField5,
                                 &c.sUserField6, &c.sUserField7, &c.sUserField8, &c.sUserField9, &c.sUserField10})
        key += *field + QLatin1Char('|');
    StrDecodeEntities(key);
    return key;
}

QString IOCellarBottleLocationText(const QString &cellarName, TCellar &record, int bottle, bool withPlace)
{
    const QString name = IOCellarWineName(record);
    if (!withPlace) return name;
    const QString tag = IOCellarGetFieldText(cellarName, record, 215_fn, bottle);
    const QString rack = IOCellarGetFieldText(cellarName, record, 216_fn, bottle);
    const QString row = IOCellarGetFieldText(cellarName, record, 218_fn, bottle);
    const QString column = IOCellarGetFieldText(cellarName, record, 217_fn, bottle);
    const QString location = IOCellarGetFieldText(cellarName, record, 16_fn, bottle);
    QString place;
    // The location counts only while field 16 still carries the caption "Location", in any case;
    // under another caption it is left out of the place.
    if (!location.isEmpty() && platform::UpperAscii(InitFieldCaptionOfIndex(16_fn)) == QLatin1String("LOCATION"))
        place += QStringLiteral("Location ") + location;
    if (!rack.isEmpty()) place += QStringLiteral(", Rack ") + rack;
    if (!column.isEmpty()) place += QStringLiteral(", Column ") + column;
    if (!row.isEmpty()) place += QStringLiteral(", Row ") + row;
    if (!tag.isEmpty()) place += QStringLiteral(", Tag ") + tag;
    place = platform::Trim(place);
    // Each later part brings its own leading comma, so without a location the text starts with
    // one: ", Rack 3, Row 2" becomes "Rack 3, Row 2".
    if (place.startsWith(QLatin1Char(','))) place = platform::Trim(place.mid(1));
    if (place.isEmpty()) return name;
    return name + QStringLiteral("\r\n(") + place + QLatin1Char(')');
}

QString IOCellarCaptionText()
{
    if (UtilAppTerminating()) return QString();
    QString caption;
    if (IOCellarIsOpen() && !IOCellarFileName().isEmpty()) {
        caption = StrProperCase(QFileInfo(IOCellarFileName()).completeBaseName());
        if (IOCellarIsReadOnly()) caption += QStringLiteral("  [Read Only]");
        if (!IOCellarAccessPassword().isEmpty()) caption += QStringLiteral("  [Protected]");
    }
    // With no cellar open the hook gets the closed message, but the caller still gets an empty
    // string.
    if (IOCellarHooks().ShowCellarCaption)
        IOCellarHooks().ShowCellarCaption(caption.isEmpty() ? QStringLiteral("The Cellar is Closed") : caption);
    return caption;
}

// A result of 0 means the text was not found, or was empty; a match at index 0 gives 1. Empty text
// is added only to an empty list, as its first entry.
int IOCellarListAddIfAbsent(QStringList &list, const QString &text)
{
    if (text.isEmpty()) {
        if (list.isEmpty()) list.append(QString());
        return 0;
    }
    const QString decoded = StrDecodeIfAny(text);
    const qsizetype at = platform::ListIndexOf(list, decoded);
    if (at >= 0) return int(at) + 1;
    list.append(decoded);
    return 0;
}

int IOCellarIndexOfProperName(QStringList &list, const QString &text)
{
    return IOCellarListAddIfAbsent(list, StrProperCase(platform::Trim(text)));
}

QString IOCellarValueTotalText(double value, int count)
{
    return money(value) + QStringLiteral(" [Total ") + money(value * count) + QStringLiteral("]\r\n");
}

// For kinds 1 and 4 the count is the bottles added, for 2 and 3 the stock, so the total covers a
// different quantity: 4 added at 12.5 total 50.
QString IOCellarStockNoteText(int kind, int count, const QString &dateText, double value)
{
    const QString total = IOCellarValueTotalText(value, count);
    switch (kind) {
    case 1:
    case 4:
        return dateText + QStringLiteral(" - ") + QString::number(count) + QStringLiteral(" Bottles added at ") + total;
    case 2:
        return dateText + QStringLiteral(" - 1 Bottle Zurodoz - Stock is ") + QString::number(count) +
               QStringLiteral(" valued at ") + total;
    case 3:
        return dateText + QStringLiteral(" - Record Modified - Stock is ") + QString::number(count) +
               QStringLiteral(" valued at ") + total;
    default:
        return QString();
    }
}

QString IOCellarWineLogText(const QString &cellarName, TCellar &record)
{
    return IOCellarGetFieldText(cellarName, record, 198_fn, 0);
}

void IOCellarSetWineLogText(const QString &cellarName, TCellar &record, const QString &text)
{
    IOCellarSetFieldText(cellarName, record, 198_fn, 0, text);
}

// Pending changes are flushed first so that the count and the reads see them. The count is taken
// anew each round, as a removal shortens the cellar: quantities 3, 0, 0 end with record number 1.
// A negative quantity also stops the loop, and an empty cellar ends it at the count check.
void IOCellarRemoveEmptyLastRecords(int &recordNumber, TCellar &record)
{
    IOCellarFlushPendingRecord();
    for (;;) {
        recordNumber = IOCellarRecordCount(QString(), record);
        IOCellarReadRecord(QString(), record, recordNumber);
        if (record.CellarData.nwQty != 0 || recordNumber <= 0) break;
        IOCellarRemoveLastRecord(QString(), record);
    }
}
