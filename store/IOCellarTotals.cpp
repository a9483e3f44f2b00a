/*
 * Multiplies a record's bottle count by its amounts per bottle, and passes two small record
 * services on to the string and bottle code.
 */
#include "store/IOCellarTotals.h"

#include "foundation/StrListFile.h"
#include "store/IOCellarBottles.h"

float IOCellarTotalValue(const TCellar &record)
{
    return float(record.CellarData.nwQty) * record.WineData.Wine.rValue;
}

float IOCellarTotalPrice(const TCellar &record)
{
    return float(record.CellarData.nwQty) * record.CellarData.rPrice;
}

float IOCellarTotalActualCost(const TCellar &record)
{
    return float(record.CellarData.nwQty) * record.CellarData.rActualCost;
}

// Negative when the bottles cost more than they are worth: 6 bottles valued at 10 with an actual
// cost of 12 give 60 - 72 = -12.
float IOCellarTotalGain(const TCellar &record)
{
    return IOCellarTotalValue(record) - IOCellarTotalActualCost(record);
}

void IOCellarEscapeWineStrings(TWineStrings &strings)
{
    StrEscapeEntities(strings.sWinery);
    StrEscapeEntities(strings.sLabel);
    StrEscapeEntities(strings.sVariety);
    StrEscapeEntities(strings.sRegion);
}

void IOCellarResetRackCaches()
{
    IOCellarClearBottleListCache();
}
