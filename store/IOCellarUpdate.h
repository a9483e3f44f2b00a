#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// Records completed or updated from the reference wines or from other files: winemaker notes, a scanned wine
// brought up to date, an empty barcode taken from the same wine in the cellar, all values recomputed, the racks
// of another cellar file, and an import into the open cellar.

// The winemaker notes of the same wine in the open cellar (this vintage), else of the reference wine of these
// names (any vintage); empty when neither is found.
QString IOCellarFindWineNotes(const QString &cellarName, const TCellar &record);

// The winemaker notes of the query's wine from the reference of its country (that reference loaded when
// another is loaded): the wine of exactly these names, else of its normalised names, else the notes of its
// winery; empty when none.
QString LoadWinemakerNotes(const QString &cellarName, TWineFilter query);

// Sets the vintage and then the vintage data, the value and the three estimated dates from the reference wine
// (of that vintage, else of any) or, failing that, from similar wines of the cellar.
void IOCellarUpdateFromReference(const QString &cellarName, TCellar &record, qint8 vintage);

// The open cellar looked up for the filter's wine: the statistics search leaves the span from vintage to peak
// (a year byte when the filter has a vintage), the merit and the value. Gives the fewest wines behind them.
int IOCellarMatchWineInCellar(TWineFilter filter, qint8 &peak, int &merit, double &value, bool anyVintageOnce);
// The same with winery and label cleared, and the region too when that finds at most one wine (the year of the
// first search kept).
void IOCellarMatchRelaxed(TWineFilter filter, qint8 &peak, int &merit, double &value);

// An empty barcode taken from the first cellar record of exactly the same names.
void IOCellarBarcodeFromCellar(const QString &cellarName, TCellar &record);

// Rewrites the value of every record whose estimate under the user's settings (two decimals) differs.
void IOCellarComputeWineValues(const QString &cellarName);

// The "Racks" section of any cellar file as one comma text; empty when the file or the section is missing.
QString IOCellarReadRacksSection(const QString &fileName);
