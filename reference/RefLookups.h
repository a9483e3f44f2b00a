#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>

// Look-ups of the reference database that the store's field texts use. The reference module installs
// its implementation when it has one; the default knows nothing and answers with empty texts and the
// blank record.
class RefLookups
{
public:
    virtual ~RefLookups() = default;

    // The record's region for the default display mode, and for the region display mode.
    virtual QString RefRegionFull(const QString &cellarName, const TCellar &record);
    virtual QString RefRegionDisplayName(const TCellar &record);
    // A stored region without its leading country code (and state abbreviation).
    virtual QString RefRegionName(const QString &region);
    // "Established in ..." from the reference winery details.
    virtual QString RefWinerySummary(const QString &cellarName, const TCellar &record);
    // One trimmed item of the reference winery details of the record's winery.
    virtual QString RefWineryDetailsItem(const QString &cellarName, const TCellar &record, int item);
    // The food groups (comma text) that suit a varietal.
    virtual QString RefFoodGroupsOfVarietal(const QString &varietal);
    // The reference wine with that id as a record; the blank record when there is none.
    virtual TCellar RefRecordOfBroskID(quint32 id, int year);
};

// Filled by the reference module when it has its look-ups (not built yet); tests install fakes.
using TRefLookupSeam = platform::TSeam<RefLookups>;

inline RefLookups &RefLookup()
{
    return TRefLookupSeam::Get();
}
