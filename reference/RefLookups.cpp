#include "reference/RefLookups.h"

QString RefLookups::RefRegionFull(const QString &, const TCellar &)
{
    return QString();
}

QString RefLookups::RefRegionDisplayName(const TCellar &)
{
    return QString();
}

QString RefLookups::RefRegionName(const QString &)
{
    return QString();
}

QString RefLookups::RefWinerySummary(const QString &, const TCellar &)
{
    return QString();
}

QString RefLookups::RefWineryDetailsItem(const QString &, const TCellar &, int)
{
    return QString();
}

QString RefLookups::RefFoodGroupsOfVarietal(const QString &)
{
    return QString();
}

TCellar RefLookups::RefRecordOfBroskID(quint32, int)
{
    return BlankCellarRecord;
}
