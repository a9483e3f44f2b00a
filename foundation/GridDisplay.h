#pragma once

#include "foundation/Grid.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// An off-screen buffer for the contents of one wine grid. Display routines put each row's texts and
// colour codes here and complete the row; ToGrid then writes every cell and colour into the grid in
// one update, so the grid is rebuilt and repainted once.
//
// Colour codes are texts whose first character decides the colour ("c" cellar row, "R" red wine,
// "Y" young, ...); an empty code means no colour.
quint32 ColorCodeToColor(const QString &code);
quint32 ColorCodeToFontColor(const QString &code);

class TGridDisplay
{
public:
    void Clear();
    // Prepares a display under the headings (one per grid column, as the grid shows them); reads the
    // grid's column widths into the column records.
    void Init(const TGrid *grid, const QStringList &headings);

    // The lists a caller writes into: the pending row's texts by grid column, the colour codes by
    // data row.
    QStringList &RowList() { return GridRowList; }
    QStringList &ColList() { return GridColList; }
    QStringList &ValueList() { return GridValueList; }
    QStringList &RowTextList() { return GridRowTextList; }
    QStringList &HeadingList() { return GridHeadingList; }
    QStringList &RowVarietalColorList() { return GridVarietalColorList; }
    QStringList &RowMaturityColorList() { return GridMaturityColorList; }
    const QStringList &BgColorList() const { return GridBgColorList; }

    // Sets item `index` of a list, appending empty items first while the list is shorter.
    static void SetItem(QStringList &list, int index, const QString &text);

    void RowComplete();
    void SetRowColor(int row, quint32 color);
    void ToGrid(TGrid *grid) const;

    // `count` rows after the completed ones whose cells are made only when the grid first reads them:
    // make(i, row) fills the one-row display `row` (prepared under this display's headings) for the i-th
    // of them as a display fills its current row, and the grid gets its texts and colours as ToGrid writes
    // a buffered row. One such run per display; rows completed later follow it.
    using TRowMaker = std::function<void(int index, TGridDisplay &row)>;
    // Optionally, the texts of many of those rows at once (indexes as make's): each text a column would show
    // given to add(column, text); a row whose texts it cannot tell apart it hands to wholeRow(index, to), which
    // makes the row's texts as make does and gives them all to `to`. False when it cannot do it for these rows.
    using TTextAdder = platform::TGridBuffer::TTextAdder;
    using TRowsTexts = std::function<bool(const std::vector<int> &indexes, const TTextAdder &add,
                                          const std::function<void(int index, const TTextAdder &to)> &wholeRow)>;
    void AddRowsMadeOnRead(int count, TRowMaker make, TRowsTexts texts = {});

    int iGridRowIndex = 0;
    int iGridColCount = 0;
    int iGridVarietalCol = -1;
    int iGridMaturityCol = -1;

private:
    // Writes the pending row of a one-row display into a grid row.
    void rowToCells(platform::TGridBuffer::TRowCells &cells) const;

    int madeOnReadFirst_ = 0;
    int madeOnReadCount_ = 0;
    TRowMaker madeOnRead_;
    TRowsTexts madeOnReadTexts_;

    QStringList GridRowList;
    QStringList GridColList;
    QStringList GridValueList;
    QStringList GridRowTextList;
    QStringList GridHeadingList;
    QStringList GridBgColorList;
    QStringList GridVarietalColorList;
    QStringList GridMaturityColorList;
};
