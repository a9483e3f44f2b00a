/*
 * Moves 24-bit wine ids in and out of their three-byte fields and converts between an id and text
 * such as AU1234, whose letters are checked against the record's country.
 */
#include "reference/RefIds.h"

#include "foundation/IniSettings.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"

quint32 RefWineGetBroskID(const TWine &wine)
{
    return Int3ByteValue(wine.iBroskID);
}

void RefWineSetBroskID(TWine &wine, quint32 n)
{
    wine.iBroskID = Int3ByteOf(n);
}

quint32 RefWineGetConsensusID(const TWine &wine)
{
    return Int3ByteValue(wine.iConsensusID);
}

void RefWineSetConsensusID(TWine &wine, quint32 n)
{
    wine.iConsensusID = Int3ByteOf(n);
}

QString RefBroskIDText(const TCellar &record)
{
    const quint32 id = RefWineGetBroskID(record.WineData.Wine);
    const QString &country = record.CellarData.sCountry;
    if (id == 0 || country.size() < 2) return QString();
    return platform::UpperAscii(country.left(2)) + QString::number(id);
}

void RefSetBroskIDFromText(TCellar &record, const QString &text)
{
    TWine &wine = record.WineData.Wine;
    // The length test comes first, so at(0) is never asked of an empty text; a first character up
    // to 9 means a plain number.
    if (text.size() < 3 || text.at(0) <= QLatin1Char('9')) {
        RefWineSetBroskID(wine, quint32(StrToIntSafe(text)));
        return;
    }
    QString &country = record.CellarData.sCountry;
    // An empty country is filled in on the record itself and stays there even if the letters then
    // do not match.
    if (country.isEmpty()) country = IniReference().Country;
    quint32 id = 0;
    // For country AUS, AU1234 gives 1234, while NZ1234 leaves 0 and so clears the id.
    if (country.size() >= 2 && platform::SameTextAscii(country.left(2), text.left(2)))
        id = quint32(StrToIntSafe(text.mid(2, 99)));
    RefWineSetBroskID(wine, id);
}
