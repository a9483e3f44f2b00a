#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"

#include <QString>

// A record's fields by field number (0 to 273), as display text and back. The record holds its texts in
// storage form: the setter escapes, the getter decodes.

// Reading a per-bottle field beyond the end of the record's tag list pads that list, hence the reference.
QString IOCellarGetFieldText(const QString &cellarName, TCellar &record, TFieldNumber field, int bottle);
// Field numbers the setter does not handle leave the record unchanged.
void IOCellarSetFieldText(const QString &cellarName, TCellar &record, TFieldNumber field, int bottle,
                          const QString &text);
