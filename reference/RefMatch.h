#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

// The match of a cellar wine to the reference and the name normaliser. For now this holds the vintage
// look-up; the rest of the match and the normaliser fill RefMatchServices when they are built.

// Vintage number k (0 the wine's first) of the run that starts at the given vintage entry: a year the
// run does not list is derived from the last earlier entry; the blank vintage outside the array.
TVintage RefVintageEntry(int firstEntry, int k);

// What the winery texts need of the name normaliser and of the match. The defaults change nothing and
// find nothing; the normaliser and match module installs the real ones.
class RefMatchServices
{
public:
    virtual ~RefMatchServices() = default;
    // Brings the record's winery, label and variety to the reference's spellings.
    virtual void RefNormaliseWineNames(TCellar &record, bool full);
    // The reference wine the record is (its ids, barcode or names); -1 when none.
    virtual int RefConsensusIndexOfVRLIDorBarcode(TCellar &record);
    // The reference wine with that own id as a record, with the vintage of the year; the blank record when none.
    virtual TCellar RefRecordOfBroskID(quint32 id, int year);
};
using TRefMatchSeam = platform::TSeam<RefMatchServices>;
