#include "foundation/CellarRecord.h"

#include <cstring>

namespace
{

quint32 le(const char *p, int n)
{
    quint32 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

void putLe(QByteArray &out, quint32 v, int n)
{
    for (int i = 0; i < n; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

quint32 Int3ByteValue(const Int3Byte &n)
{
    return quint32(n[0]) | (quint32(n[1]) << 8) | (quint32(n[2]) << 16);
}

Int3Byte Int3ByteOf(quint32 value)
{
    return {quint8(value), quint8(value >> 8), quint8(value >> 16)};
}

TWine TWineFromBytes(const char *b)
{
    TWine w;
    w.wIDWinery = quint16(le(b, 2));
    w.wIDLabel = quint16(le(b + 2, 2));
    w.wIDVariety = quint16(le(b + 4, 2));
    w.wIDVintages = qint32(le(b + 6, 4));
    w.nbVintages = quint8(b[10]);
    w.iVintage = qint8(b[11]);
    w.nbRating = quint8(b[12]);
    w.bRedOrWhite = quint8(b[13]);
    const quint32 bits = le(b + 14, 4);
    std::memcpy(&w.rValue, &bits, 4);
    w.ilText = qint32(le(b + 18, 4));
    w.iVR = quint8(b[22]);
    w.iWineDataYr = qint8(b[23]);
    w.ixMyRating = quint8(b[24]);
    w.iCriticRating1 = quint8(b[25]);
    w.iCriticRating2 = quint8(b[26]);
    w.iCriticRating3 = quint8(b[27]);
    w.wIDBarcode = quint16(le(b + 28, 2));
    w.iVRLWineID = le(b + 30, 4);
    w.iConsensusID = Int3ByteOf(le(b + 34, 3));
    w.iBroskID = Int3ByteOf(le(b + 37, 3));
    return w;
}

QByteArray TWineToBytes(const TWine &w)
{
    QByteArray out;
    putLe(out, w.wIDWinery, 2);
    putLe(out, w.wIDLabel, 2);
    putLe(out, w.wIDVariety, 2);
    putLe(out, quint32(w.wIDVintages), 4);
    putLe(out, w.nbVintages, 1);
    putLe(out, quint8(w.iVintage), 1);
    putLe(out, w.nbRating, 1);
    putLe(out, w.bRedOrWhite, 1);
    quint32 bits;
    std::memcpy(&bits, &w.rValue, 4);
    putLe(out, bits, 4);
    putLe(out, quint32(w.ilText), 4);
    putLe(out, w.iVR, 1);
    putLe(out, quint8(w.iWineDataYr), 1);
    putLe(out, w.ixMyRating, 1);
    putLe(out, w.iCriticRating1, 1);
    putLe(out, w.iCriticRating2, 1);
    putLe(out, w.iCriticRating3, 1);
    putLe(out, w.wIDBarcode, 2);
    putLe(out, w.iVRLWineID, 4);
    putLe(out, Int3ByteValue(w.iConsensusID), 3);
    putLe(out, Int3ByteValue(w.iBroskID), 3);
    return out;
}
