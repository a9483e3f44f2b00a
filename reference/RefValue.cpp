#include "reference/RefValue.h"

#include "foundation/Init.h"
#include "foundation/StrUtil.h"
#include "reference/RefMatch.h"
#include "store/IOCellar.h"
#include "store/IOCellarMaturity.h"

#include <algorithm>
#include <cmath>

const TWineValueFactors ValueFactorsDefault = {1, 0.07, 0.03, 0.01, 0.01, 1.0, 2.0, -0.05, -0.07};

namespace
{

constexpr double kValueLimit = 999999.0;
// Years from the vintage to the peak when the data know none, by colour.
constexpr int kPeakRed = 8;
constexpr int kPeakWhite = 4;
constexpr int kPeakBlush = 3;
constexpr int kPeakSparkling = 5;
constexpr int kPeakFortified = 6;
constexpr int kPeakOther = 4;
// Year bytes this far out are no years an estimate can age from.
constexpr int kEstimateYearLimit = 98;
constexpr int kEarliestDataYear = 1901;

// (1 + f) to the power n in 32-bit floats: 1 for n <= 0, 0 for a base of 0 or below.
double growth(double f, double n)
{
    return FloatPower(float(1.0 + f), float(n));
}

int defaultPeakOffset(quint8 colour)
{
    switch (colour) {
    case kColourRed:
        return kPeakRed;
    case kColourWhite:
        return kPeakWhite;
    case kColourBlush:
        return kPeakBlush;
    case kColourSparkling:
        return kPeakSparkling;
    case kColourFortified:
        return kPeakFortified;
    default:
        return kPeakOther;
    }
}

qint8 yearByte(int value)
{
    return qint8(std::clamp(value, -128, 127));
}

// Halves go to the even neighbour: up to 25 in steps of 0.5, above 100 in steps of 5, else whole numbers.
double roundToPriceStep(double value)
{
    if (value <= 25.0) return std::nearbyint(2.0 * value) / 2.0;
    if (value > 100.0) return std::nearbyint(value / 5.0) * 5.0;
    return std::nearbyint(value);
}

} // namespace

double RefEstimateWineValue(const TWine &wine, const TVintage &vintage, const TWineValueFactors &factors,
                            bool calculate)
{
    if (!calculate) return wine.rValue;
    TIOCellarBracket bracket(1008);

    int meritV = vintage.iVR;
    int meritW = wine.iVR > 10 ? meritV : wine.iVR;
    int v = vintage.iVintage;
    int p = vintage.iBest;
    if (wine.nbVintages == 0) {
        v = p = kNoYear;
        meritW = meritV = 0;
    }
    if (meritW == 0) meritW = wine.nbRating;
    if (meritV == 0) meritV = meritW;
    if (meritW == 0) meritW = meritV;
    if (v == kNoYear) v = wine.iVintage;

    if (p == kNoYear) {
        int distance = 0;
        if (wine.wIDVintages > 0)
            for (int k = 0; k < wine.nbVintages; ++k) {
                const TVintage entry = RefVintageEntry(wine.wIDVintages, k);
                if (entry.iBest != kNoYear) {
                    distance = entry.iBest - entry.iVintage;
                    break;
                }
            }
        p = v + distance;
        if (distance == 0) p = v == kNoYear ? InitState().StartYearShort : v + defaultPeakOffset(wine.bRedOrWhite);
    }
    const int dataYear = wine.iWineDataYr + 2000;
    const double now = InitState().DecimalYear;

    double value = wine.rValue;
    // Equal merits give a factor of exactly 1: most wines, and a walk over the cellar estimates each one.
    const double meritFactor = 1.0 + 0.1 * (meritV - meritW) * factors.rVRfactor;
    if (meritFactor != 1.0) value *= std::pow(meritFactor, 3.0);

    // A current reference value of the reference's own vintage needs no ageing.
    const bool current = v == wine.iVintage && now <= dataYear + 1;
    if (!current) {
        // The estimate ages a wine by its vintage and peak alone, without dates to hold or drink it by.
        const std::array<double, 7> breaks = IOCellarMaturityBreaksOf(yearByte(v), yearByte(p), QString(), QString());
        const double b1 = breaks[1], b2 = breaks[2], b4 = breaks[4], b5 = breaks[5], b6 = breaks[6];
        const double e = wine.iVintage - v;
        const double d = dataYear;
        if (b1 >= now) {
            if (b1 >= d) value *= growth(factors.rYoung, now - d + e);
        } else {
            value *= growth(factors.rYoung, b1 - d + e);
            if (b2 >= now) {
                if (b2 >= d) value *= growth(factors.rImproving, now - std::max(d, b1));
            } else {
                value *= growth(factors.rImproving, b2 - b1);
                if (b4 >= now || v == kNoYear || p == kNoYear) {
                    // drinking now: the value holds
                } else if (b5 >= now) {
                    if (b5 >= d) value *= growth(factors.rMature, InitState().StartYear - std::min(d, b4));
                } else {
                    if (b6 >= d) value *= growth(factors.rMature, b5 - std::min(d, b4));
                    if (b5 > 1) value *= growth(factors.rAged, now - std::min(d, b5));
                }
            }
        }
    }

    value = std::clamp(value, 0.0, kValueLimit);
    if (now > dataYear + 1) {
        const double inflationBase = wine.iWineDataYr <= -126 ? 0.0 : double(dataYear);
        value *= growth(factors.rInflation, now - 0.5 - inflationBase);
    }
    if (value < 0.0) value = 0.0;

    if (wine.iVintage < -kEstimateYearLimit || p < -kEstimateYearLimit || v > kEstimateYearLimit ||
        dataYear <= kEarliestDataYear)
        value = wine.rValue;
    return roundToPriceStep(value);
}
