#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>

// What the store asks of the racks: bottle-list tidying and the labels of a rack's rows and columns.
// The rack module installs its implementation at start; until then the default leaves lists and labels
// as they are, so the store works without racks.
class RackServices
{
public:
    virtual ~RackServices() = default;

    // Normalises a record's four bottle lists.
    virtual void RackTrimBottleLists(const QString &cellarName, TCellar &record);
    // A row or column label as a grid index (1 the first; 0 for none).
    virtual int RackLabelToIndex(const QString &label);
    // The label of a grid column or row of the named rack.
    virtual QString RackColumnLabel(const QString &rackName, int index);
    virtual QString RackRowLabel(const QString &rackName, int index);
    // A stored label re-formatted in the style of the named rack.
    virtual QString RackColumnLabelOfText(const QString &rackName, const QString &label);
    virtual QString RackRowLabelOfText(const QString &rackName, const QString &label);
};

// Filled by the rack module (not built yet); tests install fakes.
using TRackSeam = platform::TSeam<RackServices>;

inline RackServices &Racks()
{
    return TRackSeam::Get();
}
