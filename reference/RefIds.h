#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// The reference's own wine id of a record (24 bits, low byte first) and its text form: the first two
// letters of the record's country and the number.

quint32 RefWineGetBroskID(const TWine &wine);
void RefWineSetBroskID(TWine &wine, quint32 n);
quint32 RefWineGetConsensusID(const TWine &wine);
void RefWineSetConsensusID(TWine &wine, quint32 n);

// Empty when the id is 0 or the country has fewer than two characters.
QString RefBroskIDText(const TCellar &record);
// A plain number, or the country's two letters and the number (0 when the letters are another country's).
void RefSetBroskIDFromText(TCellar &record, const QString &text);
