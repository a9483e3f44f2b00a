#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"

#include <QByteArrayView>

#include <array>

// The columns the cellar grid's quick walk reads of every record: the stock, vintage and peak that choose
// the wines, and what the value estimate takes (the value and its year, colour, merit). The items of a
// line of plain numbers are read straight from its bytes; any other line goes through the field setters.
class TIOCellarWalkColumns
{
public:
    TIOCellarWalkColumns();

    // The record's wine, vintage and stock as reading row `row` of the open cellar sets them (the pending
    // record's when the row is the one written last); the record's other fields are left as they are.
    void Read(TCellar &record, int row);
    // As Read, for a row other than the pending record's whose line of one byte a character, without
    // backslashes or a character 0, a caller has split already: its first `found` items as CellarItemSpans
    // finds them, at least ItemsRead() of them when the line has that many, with the spans of those
    // ItemsWanted() names.
    // True when the items were read from their bytes alone: what is read then follows from the line's bytes and
    // the blank values this reader starts from, so it may be kept while both stay the same.
    bool ReadSplit(TCellar &record, int row, QByteArrayView line, int found, const qsizetype *starts,
                   const qsizetype *ends);
    // Whether a line's items read from their bytes alone read the same with this reader as with `other`.
    bool ReadsAs(const TIOCellarWalkColumns &other) const;
    // How many of a line's first items Read takes.
    int ItemsRead() const { return columnCount_; }
    // The items Read takes, a bit each.
    quint64 ItemsWanted() const { return itemsWanted_; }

    // The fields read, in the file's order.
    static constexpr std::array<TFieldNumber, 7> kFields = {168_fn, 169_fn, 175_fn, 176_fn, 177_fn, 178_fn, 180_fn};

private:
    bool readPlain(TCellar &record, QByteArrayView line);
    bool readSpans(TCellar &record, QByteArrayView line, int found, const qsizetype *starts, const qsizetype *ends);
    void readItems(TCellar &record, int row) const;

    TWine blankWine_;
    TVintage blankVintage_;
    qint16 blankStock_ = 0;
    // The value's year a value read without a year of its own gets.
    qint8 valueYear_ = 0;
    std::array<int, kFields.size()> columns_{};
    int columnCount_ = 0;
    quint64 itemsWanted_ = 0;
    // The colour bit of an item by its first byte (the colour reads no more); -1 until asked.
    std::array<qint8, 129> colours_{};
};
