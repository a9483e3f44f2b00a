#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"
#include "store/IOCellarFields.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <span>

// The record line: one record as the comma-separated line of the cellar file, its columns fixed by a
// table of field numbers. In the store's line lists every line is held escaped for storage.

inline constexpr int kCellarFileColumnCount = 51;
// The terminator that ends a column table ("EndExport").
inline constexpr TFieldNumber kColumnTableEnd = TFieldNumber(164);

using TColumnTable = std::span<const TFieldNumber>;
// The 51 columns of the cellar file, then the terminator.
TColumnTable IOCellarCellarFileColumns();
// The same positions with the note, picture, log and web columns skipped (TFieldNumber::None).
TColumnTable IOCellarQuickColumns();

// Splits a record line into its items. The "/n" and "~" line-break codes are undone in the note and log
// columns only; character references and doubled backslashes are decoded in every item.
void IOCellarSplitRecordLine(QStringView line, QStringList &items);

// The items of the given fields' columns, decoded as the split above decodes them, in the order asked; the
// other columns are passed over without being read into texts.
QStringList IOCellarLineItems(QStringView line, std::span<const TFieldNumber> fields);
// The same from a line kept as bytes, one per character.
QStringList IOCellarLineItems(QByteArrayView line, std::span<const TFieldNumber> fields);
// One column's item from its bytes in a line kept as bytes (without backslashes or character 0), decoded as
// the items above are.
QString IOCellarItemFromBytes(QByteArrayView raw, int column);
// The same from row n of the open cellar (empty items for a row it does not have).
QStringList IOCellarRecordLineItems(int row, std::span<const TFieldNumber> fields);

// Splits a stored comma text into its items as stored: quotes undone, nothing decoded; a trailing
// separator adds no item.
void IOCellarSplitStoredLine(QStringView line, QStringList &items);

// A line from items in display form, column by column as the record line writes them (line-break codes in
// the note and log columns, quotes where needed); not yet escaped for storage.
QString IOCellarItemsToRecordLine(const QStringList &items);

QString IOCellarRecordToCsvLine(const QString &cellarName, TCellar &record, TColumnTable table);
// The same into `line`, whose room is kept for the next of many lines.
void IOCellarRecordToCsvLine(const QString &cellarName, TCellar &record, TColumnTable table, QString &line);
void IOCellarRecordFromItems(const QString &cellarName, TCellar &record, TColumnTable table, const QStringList &items);
void IOCellarRecordFromCsvLine(const QString &cellarName, TCellar &record, const QString &line);
// Row n of the clipboard while it is selected, else of the open cellar; a row beyond the list reads empty.
void IOCellarParseLine(const QString &cellarName, TCellar &record, int row, bool fullColumns);
// Only the given fields' columns of row n of the open cellar (never the clipboard); the record's other
// fields stay blank.
void IOCellarParseCellarLineFields(const QString &cellarName, TCellar &record, int row,
                                   std::span<const TFieldNumber> fields);
// The cellar file's columns with only the given fields' read, for a caller that reads many rows alike;
// IOCellarParseCellarLineColumns reads row n of the open cellar through such a table.
std::array<TFieldNumber, kCellarFileColumnCount + 1> IOCellarColumnsOfFields(std::span<const TFieldNumber> fields);
void IOCellarParseCellarLineColumns(const QString &cellarName, TCellar &record, int row, TColumnTable table);
// The same for row n of lines kept from a cellar that has since been closed.
void IOCellarParseLinesColumns(const QString &cellarName, TCellar &record, const TCellarLines &lines, int row,
                               TColumnTable table);
void IOCellarSplitLine(const QString &cellarName, int row, QStringList &items, bool saveFirst);

// The column of a field; 0 when the field is no column (the same as the id column).
TRecordFieldIndex IOCellarColumnOfField(TFieldNumber field);
// The stored (escaped) item of a field in row n of the open cellar, without flushing a pending record.
QString IOCellarGetLineColumn(int row, TFieldNumber field);

// The captions of the table's columns up to the terminator, as one CSV line.
QString IOCellarTitleLine(TColumnTable table, TFieldNumber terminator);
// The cellar file's title line ("2005" removed) as line 0 of the open cellar, or of the clipboard
// while it is selected.
void IOCellarSetTitleLine(const QString &cellarName);

// The row whose winery, label and variety equal the filter's exactly; 0 when none. Escapes the filter's
// three texts for storage in place.
int IOCellarFindLineOfWine(TWineFilter &filter);
