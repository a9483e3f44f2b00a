#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"

#include <QString>

#include <span>

// The fields of a wine by field number (0 to 273), one definition each: its position in the wine record,
// how to read it from a packed record and how to set it there. The store's field access and the wine
// record both go through this table, so a field is defined once; its name is the field-name table's
// (InitFieldNameOfIndex).

// A position of the wine record, which is also a column of the record line: 0 the id, 2 the vintage,
// 3 the winery. Never a field number.
enum class TRecordFieldIndex : int {};
constexpr int RecordFieldIndexValue(TRecordFieldIndex c)
{
    return int(c);
}

// Positions 0 to 50 are stored (the record line's columns); 53 ends the column tables; 54 to 80 are
// computed on reading; 83 is no position.
inline constexpr TRecordFieldIndex kRecordFieldEndMarker = TRecordFieldIndex(53);
inline constexpr TRecordFieldIndex kRecordFieldNone = TRecordFieldIndex(83);

// What a reader or a setter is given: the cellar (empty: the open one), the record, the field and the
// bottle (from 0) of the per-bottle fields.
struct TFieldAccess {
    const QString &cellarName;
    TCellar &record;
    TFieldNumber field;
    int bottle;
};

// Texts in storage form (escaped) both ways. Reading may pad a per-bottle list, hence the mutable record.
using TFieldReader = QString (*)(const TFieldAccess &access);
using TFieldSetter = void (*)(const TFieldAccess &access, const QString &text);

enum TFieldFlag : unsigned {
    kFieldPerBottle = 1, // the bottle argument picks the bottle
    kFieldComputed = 2,  // built on reading from other fields, the reference data or the open cellar; no setter
};

struct TFieldDefinition {
    TFieldNumber number = TFieldNumber::None;
    TRecordFieldIndex recordIndex = kRecordFieldNone;
    TFieldReader read = nullptr; // none: reads as an empty text
    TFieldSetter set = nullptr;  // none: setting leaves the record unchanged
    unsigned flags = 0;

    bool readOnly() const { return set == nullptr; }
    bool has(TFieldFlag flag) const { return (flags & flag) != 0; }
};

// The definitions of field numbers 0 to 273, item n for field number n.
std::span<const TFieldDefinition> IOCellarFieldDefinitions();
// The definition of a field number; one that neither reads nor sets for a number outside the table.
const TFieldDefinition &IOCellarFieldDefinition(TFieldNumber field);

// A record's fields by field number, as display text and back. The record holds its texts in storage
// form: the setter escapes, the getter decodes.

// Reading a per-bottle field beyond the end of the record's tag list pads that list, hence the reference.
QString IOCellarGetFieldText(const QString &cellarName, TCellar &record, TFieldNumber field, int bottle);
// Field numbers without a setter leave the record unchanged.
void IOCellarSetFieldText(const QString &cellarName, TCellar &record, TFieldNumber field, int bottle,
                          const QString &text);
