#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// Short notes per grape variety from the shared "VarietalNotes.hxt", with the food suggestions for the
// varieties; the Add Wine page shows them and a new wine's winemaker notes may carry them.

// For each variety of the list (and the related varieties the file names) found in the file: its name,
// ":", a line break and its notes; then the food suggestions of the list and colour.
QString RefVarietalNotesText(const QString &varieties, int colour);
// The notes under the heading "Varietal Notes:", after two line breaks; empty without notes.
QString RefVarietalNotesBlock(const QString &varieties, int colour);
// Appends the block of the record's variety and colour when the setting asks for it.
QString RefAppendVarietalNotes(const QString &text, const TCellar &record);
// Removes every copy of the block (as shown and as stored) from notes, ignoring case.
void RefRemoveVarietalNotes(QString &notes, const QString &varieties, int colour);
// Reads the file into the three lists (the first line is never a variety).
void RefLoadVarietalNotes();
