#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/Ini.h"

// The estimated value of one bottle today from the reference value of its wine: corrected for the
// vintage's merit, grown or reduced through the wine's maturity phases since the data year, inflated,
// and rounded to a price step.

// The built-in factors (the settings' defaults).
extern const TWineValueFactors ValueFactorsDefault;

// With calculate false the reference value unchanged; else the estimate (see the module).
double RefEstimateWineValue(const TWine &wine, const TVintage &vintage, const TWineValueFactors &factors,
                            bool calculate);
