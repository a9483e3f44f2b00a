#pragma once

#include "foundation/CellarRecord.h"

#include <QChar>
#include <QString>

#include <array>
#include <span>

// A wine's life in phases, as fractional years from its vintage, peak, "Hold Until" and "Drink By"; and the
// open cellar added up by year for the graphs.

// Break n (0 the vintage, 1 to 6 the phase ends); the vintage (0 without one) when no break is known.
double IOCellarMaturityBreak(const QString &cellarName, TCellar &record, int breakNumber);
// Breaks 0 to 6 at once, as IOCellarMaturityBreak gives them.
std::array<double, 7> IOCellarMaturityBreaks(const QString &cellarName, TCellar &record);
// The same from a wine's vintage and peak bytes and its "Hold Until" and "Drink By" texts.
std::array<double, 7> IOCellarMaturityBreaksOf(qint8 vintageCode, qint8 peakCode, const QString &holdUntil,
                                               const QString &drinkBy);
// "A" aged, "M" mature, "D" drink now, "I" improving, "Y" young, "W" no maturity.
QChar IOCellarMaturityCode(const QString &cellarName, TCellar &record);

// Tables indexed by year code -127 to 127 (entry = code + 127).
inline constexpr int kYearCodeCount = 255;
using TYearTable = std::array<double, kYearCodeCount>;
// Colour index 0 to 5 (1 red, 2 white, 3 blush, 4 sparkling, 5 other; 0 stays empty), then year code.
using TColourYearTable = std::array<TYearTable, 6>;

// By filter: modes 'A' average value, 'V' value, 'B' bottles, 'W' wines, 'C' country, 'R' region,
// 'Y' variety; year kind 'P' peak, else vintage.
void CellarArray(QChar mode, QChar yearKind, const TWineFilter &filter, TYearTable &values, TYearTable &bottles);
// The same for several filters in one pass over the cellar: values[i] and bottles[i] for filters[i].
void CellarArrays(QChar mode, QChar yearKind, std::span<const TWineFilter> filters, std::span<TYearTable> values,
                  std::span<TYearTable> bottles);
// By colour: modes 'Y' and 'B' bottles, 'W' wines, 'V' value, 'A' average value.
void CellarArrayRWSBO(QChar mode, QChar yearKind, TColourYearTable &values, TColourYearTable &bottles);
