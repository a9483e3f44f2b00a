#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// Region texts. A stored region begins with its country code (and, for countries with states, a short
// state token): "USA CA Napa Valley". These turn it into the text shown in grids, pages and reports.

// The region without its leading country code, and without the state token for the countries that have one.
QString RefRegionName(const QString &region);
// RefRegionName of the text, then the part after (or before, trimmed) its first " - " when it has one.
QString RefRegionAfterDash(const QString &region);
QString RefRegionBeforeDash(const QString &region);

// The same for a record's region.
QString RefRegionFull(const TCellar &record);
QString RefRegionAfterDash(const TCellar &record);
QString RefRegionBeforeDash(const TCellar &record);
// The shortest line of the country's "regn.dat" holding the region as whole words; the region itself
// when it already begins with a country code or no line holds it; "<country> Unknown" without a region.
QString RefRegionFromRegnDat(const TCellar &record);
// The region as the "Region Format" setting shows it: "C" from "regn.dat", "S" after the dash, "R"
// before it, anything else the whole name part; empty without a region.
QString RefRegionDisplayName(const TCellar &record);
