#pragma once

#include "foundation/CellarRecord.h"

// Money totals of one record (single precision, as the record keeps its amounts) and small services on
// records shared by several store modules.

float IOCellarTotalValue(const TCellar &record);
float IOCellarTotalPrice(const TCellar &record);
float IOCellarTotalActualCost(const TCellar &record);
// Total value less total actual cost.
float IOCellarTotalGain(const TCellar &record);

// Escapes winery, label, variety and region in place, so that they compare equal with the stored lines.
void IOCellarEscapeWineStrings(TWineStrings &strings);

// Forgets the cached rack view and the four cached bottle lists: the next request splits its list anew.
void IOCellarResetRackCaches();
