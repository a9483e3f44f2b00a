#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The fixed-layout record of one wine. TWine is also the record of the reference files, so its byte
// layout is fixed (little-endian).

// An unsigned 24-bit number, low byte first.
using Int3Byte = std::array<quint8, 3>;
quint32 Int3ByteValue(const Int3Byte &n);
// Keeps the low 24 bits of the number.
Int3Byte Int3ByteOf(quint32 value);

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

// A vintage entry of the reference files.
struct TVintage4 {
    qint8 iVintage = 0;
    qint8 iBest = 0;
    qint8 iVR = 0;
    quint8 iAvgRatingMarkV = 0;

    bool operator==(const TVintage4 &) const = default;
};
