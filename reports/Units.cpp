#include "reports/Units.h"

#include "platform/ModuleState.h"

#include <cmath>

namespace
{
TUnitsFactors &UnitsState()
{
    static platform::TModuleState<TUnitsFactors> state("Units");
    return state.get();
}

// Halves go to the even neighbour, as the processor rounds by default.
std::int32_t RoundEven(long double value)
{
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// The single-float constant the formulas divide and multiply by.
constexpr float kTen = 10.0f;
constexpr long double kMmPerInch = 25.4L;
} // namespace

const TUnitsFactors &UnitsFactors()
{
    return UnitsState();
}

void UnitsSetLayout(bool inches)
{
    auto &units = UnitsState();
    units.PixelsPerMm = 96.0 / 25.4;
    units.TenthsPerUnit = inches ? 254.0 : double(254.0L / kMmPerInch);
    units.MmPerUnit = inches ? 25.4 : 1.0;
}

float UnitsTenthsToMm(std::int32_t tenths)
{
    return static_cast<float>(static_cast<long double>(tenths) / kTen);
}

std::int32_t UnitsMmToTenths(float mm)
{
    return RoundEven(static_cast<long double>(mm) * kTen);
}

float UnitsTenthsToPixels(std::int32_t tenths)
{
    // Tenths are always tenths of a millimetre: scaling by the layout's tenths per unit would shrink an
    // inch layout 25.4 times.
    return static_cast<float>(static_cast<long double>(tenths) * UnitsState().PixelsPerMm / kTen);
}

std::int32_t UnitsPixelsToTenths(float pixels)
{
    return RoundEven(static_cast<long double>(pixels) / UnitsState().PixelsPerMm * kTen);
}

std::int32_t UnitsLayoutToTenths(double value)
{
    // By the whole 254 tenths to the inch: 25.4 has no exact binary form and would truncate 2.5 in to 634.
    const double tenthsPerUnit = UnitsState().TenthsPerUnit > 0 ? UnitsState().TenthsPerUnit : 10.0;
    return static_cast<std::int32_t>(std::trunc(static_cast<long double>(value) * tenthsPerUnit));
}
