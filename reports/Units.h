#pragma once

#include <cstdint>

// Report lengths in three measures: millimetres (or inches) as the user types them, whole tenths of a
// millimetre (the driver's page and label geometry) and report units, pixels of a 96-pixel-per-inch
// canvas. The layout factors are set by the report driver for the layout it is about to build.

struct TUnitsFactors {
    double PixelsPerMm = 96.0 / 25.4;
    // 254 for a layout in inches, 10 for one in millimetres; 0 until the first layout.
    double TenthsPerUnit = 0;
    double MmPerUnit = 0;
};
const TUnitsFactors &UnitsFactors();

// Sets the layout factors: a layout in inches when `inches`, else in millimetres; the pixel factor
// comes back to the 96-pixel-per-inch screen.
void UnitsSetLayout(bool inches);

float UnitsTenthsToMm(std::int32_t tenths);
std::int32_t UnitsMmToTenths(float mm);
// Lengths in tenths of a millimetre to and from report units. Both go through millimetres, so an inch
// layout prints at the size of its millimetre equivalent and a round trip gives back its length.
float UnitsTenthsToPixels(std::int32_t tenths);
std::int32_t UnitsPixelsToTenths(float pixels);
// A length typed in the layout's unit (millimetres or inches) in tenths of a millimetre, truncated.
std::int32_t UnitsLayoutToTenths(double value);
