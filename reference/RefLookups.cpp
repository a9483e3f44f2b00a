/*
 * Passes the store's look-ups on to the reference module's free functions of the same names. The
 * leading :: is needed, since the plain name would find the method itself and recurse. A cellar
 * name that comes with a record is ignored here.
 */
#include "reference/RefLookups.h"

#include "reference/RefMatch.h"
#include "reference/RefRegion.h"
#include "reference/RefWinery.h"
#include "reference/TFood.h"

QString TRefLookups::RefRegionFull(const QString &, const TCellar &record)
{
    return ::RefRegionFull(record);
}

QString TRefLookups::RefRegionDisplayName(const TCellar &record)
{
    return ::RefRegionDisplayName(record);
}

QString TRefLookups::RefRegionName(const QString &region)
{
    return ::RefRegionName(region);
}

QString TRefLookups::RefWinerySummary(const QString &, const TCellar &record)
{
    return ::RefWinerySummary(record);
}

QString TRefLookups::RefWineryDetailsItem(const QString &, const TCellar &record, int item)
{
    return ::RefWineryDetailsItem(record, item);
}

QString TRefLookups::RefFoodGroupsOfVarietal(const QString &varietal)
{
    return ::RefFoodGroupsOfVarietal(varietal);
}

QString TRefLookups::RefBestVarietalsForFood(const QString &food, const QString &style)
{
    return ::RefBestVarietalsForFood(food, style);
}

QString TRefLookups::RefAlternateVarietalsForFood(const QString &food, const QString &style)
{
    return ::RefAlternateVarietalsForFood(food, style);
}

TCellar TRefLookups::RefRecordOfBroskID(quint32 id, int year)
{
    // Goes through the match seam instead of a free function, so whatever is installed there gives
    // the answer.
    return TRefMatchSeam::Get().RefRecordOfBroskID(id, year);
}
