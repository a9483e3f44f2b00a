/*
 * Turns wine and vintage records into packed little-endian bytes and back, supplies the blank
 * records, and converts years, wine types and merits to the small codes the records store. The
 * reader and the writer of a record spell out the same offsets, so the layout depends on neither
 * compiler padding nor the host's byte order, and an offset changed in one must be changed in the
 * other. The functions work on their arguments alone; only the blank records are kept between
 * calls.
 */
#include "foundation/CellarRecord.h"

#include "foundation/StrUtil.h"
#include "platform/RtlText.h"

#include <QtEndian>

#include <cstring>

namespace
{

template <typename T> T readLE(const char *p)
{
    // Works at unaligned addresses too, which the wine record needs: its four-byte wIDVintages
    // starts at offset 6.
    return qFromLittleEndian<T>(p);
}

template <typename T> void writeLE(char *p, T value)
{
    qToLittleEndian<T>(value, p);
}

float readFloatLE(const char *p)
{
    const quint32 bits = readLE<quint32>(p);
    float f;
    // The bits are copied, not converted: reading the integer through a float pointer would break
    // the aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void writeFloatLE(char *p, float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    writeLE<quint32>(p, bits);
}

Int3Byte readInt3(const char *p)
{
    return Int3Byte{quint8(p[0]), quint8(p[1]), quint8(p[2])};
}

void writeInt3(char *p, const Int3Byte &n)
{
    for (int i = 0; i < 3; ++i)
        p[i] = char(n[i]);
}

} // namespace

quint32 Int3ByteValue(const Int3Byte &n)
{
    // The bytes 0x34, 0x12, 0x01 give 0x011234, which is 70196.
    return quint32(n[0]) | (quint32(n[1]) << 8) | (quint32(n[2]) << 16);
}

Int3Byte Int3ByteOf(quint32 value)
{
    return Int3Byte{quint8(value & 0xFF), quint8((value >> 8) & 0xFF), quint8((value >> 16) & 0xFF)};
}

// The caller must supply 40 readable bytes; the length is not known here and not checked.
TWine TWineFromBytes(const char *p)
{
    TWine w;
    w.wIDWinery = readLE<quint16>(p + 0);
    w.wIDLabel = readLE<quint16>(p + 2);
    w.wIDVariety = readLE<quint16>(p + 4);
    w.wIDVintages = readLE<qint32>(p + 6);
    w.nbVintages = quint8(p[10]);
    // Plain char may be signed or unsigned, so each cast picks the sign: 0x81 is kNoYear (-127) as
    // a year byte but 129 as a count.
    w.iVintage = qint8(p[11]);
    w.nbRating = quint8(p[12]);
    w.bRedOrWhite = quint8(p[13]);
    w.rValue = readFloatLE(p + 14);
    w.ilText = readLE<qint32>(p + 18);
    w.iVR = quint8(p[22]);
    w.iWineDataYr = qint8(p[23]);
    w.ixMyRating = quint8(p[24]);
    w.iCriticRating1 = quint8(p[25]);
    w.iCriticRating2 = quint8(p[26]);
    w.iCriticRating3 = quint8(p[27]);
    w.wIDBarcode = readLE<quint16>(p + 28);
    w.iVRLWineID = readLE<quint32>(p + 30);
    w.iConsensusID = readInt3(p + 34);
    w.iBroskID = readInt3(p + 37);
    return w;
}

QByteArray TWineToBytes(const TWine &w)
{
    QByteArray bytes(TWine::kSize, '\0');
    char *p = bytes.data();
    writeLE<quint16>(p + 0, w.wIDWinery);
    writeLE<quint16>(p + 2, w.wIDLabel);
    writeLE<quint16>(p + 4, w.wIDVariety);
    writeLE<qint32>(p + 6, w.wIDVintages);
    p[10] = char(w.nbVintages);
    p[11] = char(w.iVintage);
    p[12] = char(w.nbRating);
    p[13] = char(w.bRedOrWhite);
    writeFloatLE(p + 14, w.rValue);
    writeLE<qint32>(p + 18, w.ilText);
    p[22] = char(w.iVR);
    p[23] = char(w.iWineDataYr);
    p[24] = char(w.ixMyRating);
    p[25] = char(w.iCriticRating1);
    p[26] = char(w.iCriticRating2);
    p[27] = char(w.iCriticRating3);
    writeLE<quint16>(p + 28, w.wIDBarcode);
    writeLE<quint32>(p + 30, w.iVRLWineID);
    writeInt3(p + 34, w.iConsensusID);
    // Ends at 37 + 3 = 40, which is kSize: the record has no spare bytes for another field.
    writeInt3(p + 37, w.iBroskID);
    return bytes;
}

TVintage TVintageFromBytes(const char *p)
{
    return TVintage{qint8(p[0]), qint8(p[1]), qint8(p[2]), quint8(p[3]), quint8(p[4])};
}

QByteArray TVintageToBytes(const TVintage &v)
{
    const char bytes[TVintage::kSize] = {char(v.iVintage), char(v.iBest), char(v.iVR), char(v.iAlcohol10),
                                         char(v.iAvgRatingMarkV)};
    return QByteArray(bytes, TVintage::kSize);
}

// Made on first use and never changed afterwards, so they are constants rather than module state.
const TVintage &BlankVintage()
{
    static const TVintage blank = [] {
        TVintage v;
        // Both years must be set, because a zero year byte means 2000, not "no year".
        v.iVintage = kNoYear;
        v.iBest = kNoYear;
        return v;
    }();
    return blank;
}

const TCellar &BlankCellarRecord()
{
    static const TCellar blank = [] {
        TCellar c;
        c.WineData.Vintage = BlankVintage();
        c.WineData.Wine.iVintage = kNoYear;
        return c;
    }();
    return blank;
}

const TWineFilter &BlankWineFilter()
{
    static const TWineFilter blank = [] {
        TWineFilter f;
        f.Wine.bRedOrWhite = kColourAll;
        f.Vintage.iVintage = kNoYear;
        f.Vintage.iBest = kNoYear;
        f.CellarData.nwQty = 0;
        f.FilterList.reset();
        return f;
    }();
    return blank;
}

qint8 IOCellarYearToShortInt(int year)
{
    // Tested before narrowing: 2200 would otherwise give 200, wrap to -56 and be read back as
    // 1944.
    if (year < kFirstYearByteYear || year > kLastYearByteYear) return kNoYear;
    return qint8(year - 2000);
}

int IOCellarYearOfShortInt(qint8 yearByte)
{
    // -126 is read as no year too, so 1873 and 1874 do not survive a round trip.
    return yearByte <= -126 ? 0 : 2000 + yearByte;
}

qint8 IOCellarYearTextToShortInt(const QString &text)
{
    // Two-digit years are given a century: "24" becomes 2024 and is stored as 24, "51" becomes
    // 1951 and is stored as -49. Zero and 100 stay as they are, fall outside the year range and
    // give kNoYear.
    int year = StrToIntSafe(text);
    if (year >= 1 && year <= 50)
        year += 2000;
    else if (year >= 51 && year <= 99)
        year += 1900;
    return IOCellarYearToShortInt(year);
}

QString IOCellarYearText(qint8 yearByte)
{
    const int year = IOCellarYearOfShortInt(yearByte);
    return year == 0 ? QString() : QString::number(year);
}

quint8 IOCellarWineColourBit(const QString &wineType)
{
    // An empty text gives the null character, which matches no letter and ends in the default
    // case.
    const QChar first = wineType.isEmpty() ? QChar() : platform::UpCaseAscii(wineType.at(0));
    switch (first.unicode()) {
    case 'R':
        return kColourRed;
    case 'W':
        return kColourWhite;
    case 'S':
    case 'C':
        return kColourSparkling;
    case 'B':
        return kColourBlush;
    default:
        return kColourFortified;
    }
}

void CellarSetMerit(TCellar &cellar, int merit)
{
    cellar.WineData.Vintage.iVR = qint8(merit);
    cellar.WineData.Wine.iVR = quint8(merit);
    cellar.WineData.Wine.nbRating = quint8(merit);
}

// A merit of 8 becomes 80. A second call changes nothing, as the smallest scaled merit is 10. The
// copies are written even when nothing was scaled, so the vintage's merit wins where the three
// disagree.
void CellarScaleMerit(TCellar &cellar)
{
    qint8 &merit = cellar.WineData.Vintage.iVR;
    // Only ten-point merits are scaled; a negative byte would wrap.
    if (merit > 0 && merit <= 9) merit = qint8(merit * 10);
    cellar.WineData.Wine.iVR = quint8(merit);
    cellar.WineData.Wine.nbRating = quint8(merit);
}
