#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

#include <array>

// The winery texts of the reference: the details of the last winery asked for are cached, and composed
// into the details text, the one-sentence summary and single detail items.

// Fills the cache for the record's winery; normalise 1 lets the name normaliser try another spelling.
void refgetwinerydetails(const TCellar &record, int normalise);
// The open cellar's own details of the record's winery, or else the reference's; empty without a winery.
QString RefWineryDetailsText(const TCellar &record, int normalise);
// Name, address, phone, fax, e-mail, web address, winemaker, year, cases and hours, one line each.
QString RefWineryDetailsFromReference(const TCellar &record, int normalise);
// "Established in <year>, <winery> produces wines from <region>."; empty without a region.
QString RefWinerySummary(const TCellar &record);
// Detail item n (0 to 23) of the record's winery, decoded and trimmed.
QString RefWineryDetailsItem(const TCellar &record, int n);
// Drops the cache unless it holds that winery, so that the next request reads again.
void RefClearWineryDetails(const QString &winery);
// The cached items (tests and the store's field texts).
const std::array<QString, 24> &RefWineryDetailsCache();

// Company and estate words that begin winery names, for the name normaliser.
const QStringList &RefWineryPrefixList();
