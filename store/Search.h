#pragma once

#include "foundation/Grid.h"

#include <QString>
#include <QStringList>

// The free-text search of the search boxes: any words of a wine's name, a vintage, a barcode or a tag,
// looked up in the reference wines of a country or in a cellar file, one grid row per match. A running
// search stops taking matches once the stop flag (a newer display request) is set.

// Where a search looks.
inline constexpr int kSearchCellar = 0;
inline constexpr int kSearchReference = 1;
// The reference search stops after this many matches.
inline constexpr int kSearchReferenceLimit = 50;

// The text with "-", ",", ";" and "&" as blanks, trimmed.
QString SearchSeparatorsToBlanks(const QString &text);
// The first blank-separated item that reads as a year after 1900 and before 2100; 0 when none.
int SearchYearOfText(const QString &text);
// The text's blank-separated items without those that read as such a year.
void SearchDropYears(const QString &text, QStringList &list);

// Hit lists: each number followed by ",", a line break after every tenth.
void SearchAddHit(QString &hits, int number, int &count);
QStringList SearchHitItems(const QString &hits);

// The reference wines whose search text holds every word (or the whole text), at most 50; a text that is
// a barcode of the reference gives that wine alone and comes back as the barcode hit.
QString SearchReferenceIndex(const QString &words, int mode, const QString &country, int &count, QString &barcodeHit);
// The rows of the cellar file (empty: the open cellar) whose line holds every word; without `allFields`
// the words must also be in the wine's identity, barcode, SKU or tags. Wines without stock are left out
// of a name search while "Cellar Hide Zero Stock" is on.
QString SearchForWine(const QString &text, const QString &cellarFile, int &count, bool allFields);

// Searches and writes one row per match into the main grid display buffer (and, unless appending, the
// grid's headings and the status line). `place` is the country (reference) or the cellar file (cellar).
int Search(int mode, TGrid *grid, const QString &text, const QString &place, bool appending, QString &barcodeHit,
           bool allFields);

// The country codes whose reference barcode list holds the barcode (leading zeros ignored).
QString SearchBarcodeCountries(const QString &barcode);

// The cellar row of the last cellar match written to a grid.
int SearchLastCellarHitRow();
