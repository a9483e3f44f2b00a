#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>

// Look-ups of the reference database that the store's field texts use. The reference module answers
// them (TRefLookups); a test may install a fake through the seam.
class RefLookups
{
public:
    virtual ~RefLookups() = default;

    // The record's region for the default display mode, and for the region display mode.
    virtual QString RefRegionFull(const QString &cellarName, const TCellar &record) = 0;
    virtual QString RefRegionDisplayName(const TCellar &record) = 0;
    // A stored region without its leading country code (and state abbreviation).
    virtual QString RefRegionName(const QString &region) = 0;
    // "Established in ..." from the reference winery details.
    virtual QString RefWinerySummary(const QString &cellarName, const TCellar &record) = 0;
    // One trimmed item of the reference winery details of the record's winery.
    virtual QString RefWineryDetailsItem(const QString &cellarName, const TCellar &record, int item) = 0;
    // The food groups (comma text) that suit a varietal.
    virtual QString RefFoodGroupsOfVarietal(const QString &varietal) = 0;
    // The varietals (comma text) that suit a food and style best, and the alternates.
    virtual QString RefBestVarietalsForFood(const QString &food, const QString &style) = 0;
    virtual QString RefAlternateVarietalsForFood(const QString &food, const QString &style) = 0;
    // The reference wine with that id as a record; the blank record when there is none.
    virtual TCellar RefRecordOfBroskID(quint32 id, int year) = 0;
};

// The reference module's answers.
class TRefLookups : public RefLookups
{
public:
    QString RefRegionFull(const QString &cellarName, const TCellar &record) override;
    QString RefRegionDisplayName(const TCellar &record) override;
    QString RefRegionName(const QString &region) override;
    QString RefWinerySummary(const QString &cellarName, const TCellar &record) override;
    QString RefWineryDetailsItem(const QString &cellarName, const TCellar &record, int item) override;
    QString RefFoodGroupsOfVarietal(const QString &varietal) override;
    QString RefBestVarietalsForFood(const QString &food, const QString &style) override;
    QString RefAlternateVarietalsForFood(const QString &food, const QString &style) override;
    TCellar RefRecordOfBroskID(quint32 id, int year) override;
};

// The store's look-ups; the reference module answers them unless a test installs a fake.
using TRefLookupSeam = platform::TSeam<RefLookups, TRefLookups>;

inline RefLookups &RefLookup()
{
    return TRefLookupSeam::Get();
}
