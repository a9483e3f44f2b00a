#pragma once

#include "foundation/CellarRecord.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// The rack model: a named grid of bottle places, its one-line text form ("RackCSV": name, rows joined
// with ",", column letters "Y"/"N", row letters "Y"/"N", row depth) and the labels of its rows and
// columns. Place characters: 'o' free, '_' no place, a colour letter (r w s f b ?) for a bottle.

inline constexpr QChar kRackPlaceFree = QLatin1Char('o');
inline constexpr QChar kRackPlaceNone = QLatin1Char('_');

// The label of a grid index (1 the first; 0 gives the empty text). A row index counts bottle positions:
// with depth d, rack row r holds the indexes (r-1)*d+1 to r*d, front to back.
QString RackLabel(int index, bool alphabetic, int depth);
// Reads any label form back to its index (0 for the empty text).
int RackLabelToIndex(const QString &label);

// The place letter of a colour byte: 1 'r', 2 'w', 4 's', 8 'f', 16 'b', anything else '?'.
QChar RackColourLetter(int colourBits);

class TCellarRack
{
public:
    void Clear();

    void SetRowCount(int iRow);
    int GetRowCount() const { return int(This_RowCol.size()); }
    void SetColCount(int iCol);
    int GetColCount() const { return This_iColCount; }
    // Rows and columns count from 1; both grow the rack to hold the place.
    void SetRowCol(int iRow, int iCol, QChar cValue);
    QChar GetRowCol(int iRow, int iCol);

    void CSV2Rack(const QString &sCSV);
    void CSV2RackRowCol(const QString &sCSV);
    QString Rack2CSV() const;
    // Every bottle's place becomes free; places that do not exist stay so.
    void ClearAllBottles();

    QString sRackName() const { return This_RackName; }
    void setRackName(const QString &name) { This_RackName = name; }
    QString sColAlpha() const { return This_ColAlpha; }
    QString sRowAlpha() const { return This_RowAlpha; }
    int iRowDepth() const { return This_RowDepth; }
    const QStringList &rows() const { return This_RowCol; }

private:
    void growTo(int iRow, int iCol);
    void readRows(const QString &rowsField);

    int This_iColCount = 0;
    int This_iRowCount = 0;
    QString This_ColAlpha = QStringLiteral("N");
    QString This_RowAlpha = QStringLiteral("N");
    int This_RowDepth = 1;
    QString This_RackName;
    QStringList This_RowCol;
};

// One record's bottles as the racks take them: its colour letter and, for each bottle that names a rack,
// the rack's name and the row and column indexes of its place (placed: both labels given).
struct TRecordPlaces {
    struct TBottle {
        QString rack;
        int row = 0;
        int column = 0;
        bool placed = false;
    };
    QChar letter;
    std::vector<TBottle> bottles;
};

// The racks of a cellar by name; names compare without regard to case.
class TCellarRackList
{
public:
    void Clear();
    int Count() const { return int(This_RackArray.size()); }
    // Adds a copy of the rack under sName (its own name when sName is empty), unless the name is listed.
    void Add(const QString &sName, const TCellarRack &rack);
    void Delete(int i);
    TCellarRack *GetRack(int i);
    int GetRackIndex(const QString &sName) const;
    const QStringList &RackNameList() const { return This_RacknameList; }

    // Marks each located bottle of a record with its wine's colour letter, adding racks that are named
    // but missing.
    void AddCSV2Racks(const QString &sRecordCSV);
    void AddRecord2Racks(const TCellar &CellarRecord);
    // The two halves of AddCSV2Racks: reading a record line's places, and marking them.
    static void ReadCSVPlaces(const QString &sRecordCSV, TRecordPlaces &places);
    // The same from a line kept as bytes, one per character, without a text per line: plain items are
    // read where they lie, anything else (quotes, references, odd labels) the way above. Rack names met
    // before, kept in rackNames, are shared rather than made again.
    static void ReadLinePlaces(QByteArrayView line, TRecordPlaces &places, QStringList &rackNames);
    void AddPlaces(const TRecordPlaces &places);

private:
    static void readBottles(const QString &names, const QString &rows, const QString &columns, TRecordPlaces &places);

    std::vector<TCellarRack> This_RackArray;
    QStringList This_RacknameList;
    // Most bottles of a cellar name the rack the previous bottle named.
    int lastFound_ = -1;
};
