/*
 * Stands in without any rack style: the rack name is ignored, an index of 1 or more becomes its
 * decimal digits, 0 or less an empty label, and stored texts come back unchanged.
 */
#include "racks/RackServices.h"

#include "foundation/StrUtil.h"

void RackServices::RackTrimBottleLists(const QString &, TCellar &) {}

int RackServices::RackLabelToIndex(const QString &label)
{
    return StrToIntSafe(label);
}

QString RackServices::RackColumnLabel(const QString &, int index)
{
    return index > 0 ? QString::number(index) : QString();
}

QString RackServices::RackRowLabel(const QString &, int index)
{
    return index > 0 ? QString::number(index) : QString();
}

QString RackServices::RackColumnLabelOfText(const QString &, const QString &label)
{
    return label;
}

QString RackServices::RackRowLabelOfText(const QString &, const QString &label)
{
    return label;
}
