#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

class TListRecord;

// Brings typed winery, label and variety names to the spellings of the loaded reference country, so that
// the match can compare them exactly. Full mode also looks wineries and wines up in the reference; light
// mode only rewrites. A record whose names are the last ones produced comes back unchanged at once.
void RefNormaliseWineNames(TCellar &record, bool full);
void RefNormaliseRecordNames(TListRecord &record, bool full);
// Forgets the last names produced (the reference unit's end, and a country switch in tests).
void RefNormaliseClearLastResult();

// A typed winery name as a known reference winery, tried as written, with the company and estate words
// and with the swap table; empty when none is known.
QString RefResolveWineryName(const QString &winery);
QString RefWineryVariant(const QString &winery, const QString &word, bool full);
QString RefWineryWithPrefixWord(const QString &winery, bool full);
// Proper case, keeping the capitals of the wineries that need them.
void RefWineryProperCase(QString &winery);
int RefWineryKnown(const QString &winery);
// Whether a label holds a word that must not be taken out of it.
bool RefLabelHasProtectedWord(const QString &label);
