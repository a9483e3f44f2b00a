#pragma once

#include "foundation/CellarRecord.h"

#include <QStringList>

// Brings a typed variety to the reference's forms: colour blends named by colour, French names for
// French data, the synonym and misspelling table, comma lists cleaned and proper-cased.
void RefNormaliseVariety(TCellar &record);

// The synonym table, pattern and replacement in turn, in the order it is applied.
const QStringList &RefVarietySynonyms();
