#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

// The fixed-layout record of one wine. TWine and TVintage are also the records of the reference
// files, so their byte layouts are fixed (little-endian); the texts are plain QStrings.

// Year bytes hold the year minus 2000 for 1873 to 2126.
inline constexpr qint8 kNoYear = -127;
inline constexpr int kFirstYearByteYear = 1873;
inline constexpr int kLastYearByteYear = 2126;

// Colour bits, by the first letter of the wine type.
inline constexpr quint8 kColourRed = 1;
inline constexpr quint8 kColourWhite = 2;
inline constexpr quint8 kColourSparkling = 4;
inline constexpr quint8 kColourFortified = 8;
inline constexpr quint8 kColourBlush = 16;
inline constexpr quint8 kColourAll = 31;

// An unsigned 24-bit number, low byte first.
using Int3Byte = std::array<quint8, 3>;
quint32 Int3ByteValue(const Int3Byte &n);
// Keeps the low 24 bits of the number.
Int3Byte Int3ByteOf(quint32 value);

struct TWineStrings {
    QString sWinery;
    QString sLabel;
    QString sVariety;
    QString sRegion;

    bool operator==(const TWineStrings &) const = default;
};

struct TWine {
    static constexpr int kSize = 40;

    quint16 wIDWinery = 0;
    quint16 wIDLabel = 0;
    quint16 wIDVariety = 0;
    qint32 wIDVintages = 0;
    quint8 nbVintages = 0;
    qint8 iVintage = 0;
    quint8 nbRating = 0;
    quint8 bRedOrWhite = 0;
    float rValue = 0.0f;
    qint32 ilText = 0;
    quint8 iVR = 0;
    qint8 iWineDataYr = 0;
    quint8 ixMyRating = 0;
    quint8 iCriticRating1 = 0;
    quint8 iCriticRating2 = 0;
    quint8 iCriticRating3 = 0;
    quint16 wIDBarcode = 0;
    quint32 iVRLWineID = 0;
    Int3Byte iConsensusID{};
    Int3Byte iBroskID{};

    bool operator==(const TWine &) const = default;
};

// Reads a TWine from kSize bytes; writes its kSize bytes.
TWine TWineFromBytes(const char *bytes);
QByteArray TWineToBytes(const TWine &wine);

struct TVintage {
    static constexpr int kSize = 5;

    qint8 iVintage = 0;
    qint8 iBest = 0;
    qint8 iVR = 0;
    quint8 iAlcohol10 = 0;
    quint8 iAvgRatingMarkV = 0;

    bool operator==(const TVintage &) const = default;
};

TVintage TVintageFromBytes(const char *bytes);
QByteArray TVintageToBytes(const TVintage &vintage);

// A vintage entry without the alcohol byte; not used by the wine record.
struct TVintage4 {
    qint8 iVintage = 0;
    qint8 iBest = 0;
    qint8 iVR = 0;
    quint8 iAvgRatingMarkV = 0;

    bool operator==(const TVintage4 &) const = default;
};

struct TWinedata {
    TWineStrings Text;
    TWine Wine;
    TVintage Vintage;

    bool operator==(const TWinedata &) const = default;
};

struct TCellarData {
    qint16 nwQty = 0;
    quint16 nwBottlesPerCase = 0;
    quint16 iAccessBottleIndex = 0;
    quint8 bAccessControl = 0;
    QString sPurchased;
    QString sDateAdded;
    QString sDateZurodoz;
    float rPrice = 0.0f;
    float rActualCost = 0.0f;
    QString sModified;
    QString sTasteNext;
    QString sCountry;
    QString sTag;
    QString sBarcode;
    QString sSKU;
    QString sLocation;
    QString sBottleSize;
    QString sUserField3;
    QString sUserField4;
    QString sUserField5;
    QString sUserField6;
    QString sUserField7;
    QString sUserField8;
    QString sUserField9;
    QString sUserField10;
    QString sHoldTil;
    QString sDrinkBy;
    QString sCellarWwwCsv;
    QString sTagCSV;
    QString sRackNameCSV;
    QString sRackColCSV;
    QString sRackRowCSV;
    QString sContributed;
    QString sDateValued;
    QString sVrlCurrency;
    QString sVRLConsensus;
    QString sUserNotes1;
    QString sUserNotes2;
    QString sUserWinemakerNotes;
    QString sImageFilename;
    QString sWineLog;

    bool operator==(const TCellarData &) const = default;
};

struct TCellar {
    qint16 wID = 0;
    TWinedata WineData;
    TCellarData CellarData;
    QString sWineryDetails;
    QString sWineryDetailCSV;
    QString sWineryNotes;
    QString sWinemakerNotes;

    bool operator==(const TCellar &) const = default;
};

// The store's query-by-example record.
struct TWineFilter {
    TWineStrings Text;
    TWine Wine;
    TVintage Vintage;
    TCellarData CellarData;
    std::optional<QStringList> FilterList; // rule lines, or none
    qint32 RefiWine = 0;
    quint8 RefiVintageIndex = 0;

    bool operator==(const TWineFilter &) const = default;
};

// The blank records every caller starts from (no vintage, no best year; every colour for the filter).
const TVintage &BlankVintage();
const TCellar &BlankCellarRecord();
const TWineFilter &BlankWineFilter();

// Year bytes.
qint8 IOCellarYearToShortInt(int year);
int IOCellarYearOfShortInt(qint8 yearByte);
qint8 IOCellarYearTextToShortInt(const QString &text);
QString IOCellarYearText(qint8 yearByte);

// Colour bits of a wine type text: "R" 1, "W" 2, "S" or "C" 4, "B" 16, anything else (or nothing) 8.
quint8 IOCellarWineColourBit(const QString &wineType);

// The merit is kept three times: Vintage.iVR, Wine.iVR and Wine.nbRating.
void CellarSetMerit(TCellar &cellar, int merit);
// As the store reads a record: a ten-point merit becomes a hundred-point one, then is copied.
void CellarScaleMerit(TCellar &cellar);
