/*
 * Collects the rows of a grid as three parallel lists (row, column, text) plus colour codes by
 * data row, then writes them into the grid inside one update. A caller runs Init, fills the
 * pending row, calls RowComplete and repeats this until ToGrid. AddRowsMadeOnRead reserves a run
 * of rows without buffering their texts; for these ToGrid gives the grid functions that build a
 * one-row display on demand. iGridRowIndex counts both kinds and so places whatever row comes
 * next.
 */
#include "foundation/GridDisplay.h"

#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/StrUtil.h"

namespace
{

constexpr quint32 kNoColor = 0;
constexpr quint32 kBlack = 0xFF000000u;
constexpr quint32 kWhite = 0xFFFFFFFFu;
constexpr quint32 kPurple = 0xFF800080u;

struct TCodeColors {
    quint32 cell;
    quint32 font;
};

// Only the first character counts, and its case matters: "r" is the reference colour from the
// settings, "R" a fixed dark red. Codes without a colour still carry a font colour, which ToGrid
// does not use because it skips such cells.
TCodeColors codeColors(const QString &code)
{
    if (code.isEmpty()) return {kNoColor, kWhite};
    switch (code.at(0).unicode()) {
    case 'c':
        return {IniProgram().CellarColor, kBlack};
    case 'r':
        return {IniProgram().ReferenceColor, kBlack};
    case 'u':
        return {IniProgram().AlternateCellarColor, kBlack};
    case '?':
    case 'F':
    case 'O':
        return {kPurple, kWhite};
    case 'A':
        return {0xFFFF0000u, kWhite};
    case 'B':
        return {0xFFFFCCCCu, kBlack};
    case 'D':
        return {0xFF00FF00u, kBlack};
    case 'I':
        return {0xFF4CBB17u, kWhite};
    case 'M':
        return {0xFFFFA500u, kBlack};
    case 'R':
        return {0xFF800000u, kWhite};
    case 'S':
        return {0xFF008080u, kWhite};
    case 'Y':
        return {0xFF4169E1u, kWhite};
    default:
        return {kNoColor, kBlack};
    }
}

} // namespace

quint32 ColorCodeToColor(const QString &code)
{
    return codeColors(code).cell;
}

quint32 ColorCodeToFontColor(const QString &code)
{
    return codeColors(code).font;
}

// A negative index is ignored. Index 4 on a list of 2 items adds three empty ones and then fills
// the last.
void TGridDisplay::SetItem(QStringList &list, int index, const QString &text)
{
    if (index < 0) return;
    while (list.size() <= index)
        list.append(QString());
    list[index] = text;
}

void TGridDisplay::Clear()
{
    for (QStringList *list : {&GridRowList, &GridColList, &GridValueList, &GridRowTextList, &GridHeadingList,
                              &GridBgColorList, &GridVarietalColorList, &GridMaturityColorList})
        list->clear();
    iGridRowIndex = 0;
    iGridColCount = 0;
    iGridVarietalCol = -1;
    iGridMaturityCol = -1;
    madeOnReadCount_ = 0;
    madeOnRead_ = {};
    madeOnReadTexts_ = {};
}

// Empty headings keep the former heading list and column count but give no coloured columns. The
// colour lists are left alone; Clear empties them.
void TGridDisplay::Init(const TGrid *grid, const QStringList &headings)
{
    iGridRowIndex = 0;
    madeOnReadCount_ = 0;
    madeOnRead_ = {};
    madeOnReadTexts_ = {};
    if (!headings.isEmpty()) {
        iGridColCount = int(headings.size());
        GridHeadingList = headings;
    }
    iGridVarietalCol = -1;
    iGridMaturityCol = -1;
    GridRowTextList.clear();
    GridRowList.clear();
    GridColList.clear();
    GridValueList.clear();
    const QString peak = InitFieldNameOfIndex(1_fn);
    const QString variety = InitFieldNameOfIndex(6_fn);
    int k = 0;
    for (int i = 0; i < GridHeadingList.size(); ++i) {
        if (i >= headings.size() || headings.at(i).isEmpty()) continue;
        if (GridHeadingList.at(i) == peak) iGridMaturityCol = k;
        if (GridHeadingList.at(i) == variety) iGridVarietalCol = k;
        GridColList.append(QStringLiteral("cw ") + QString::number(i));
        GridRowList.append(QString::number(grid != nullptr ? grid->ColWidth(i) : 0));
        GridValueList.append(QString());
        ++k;
    }
    if (GridColList.isEmpty())
        GridColList.append(QString::number(k));
    else
        GridColList[0] = QString::number(k);
}

// Blank texts make no record, yet the row still counts: texts "a", "", "b" add records for columns
// 0 and 2 only. Clearing the pending list keeps them out of the next row.
void TGridDisplay::RowComplete()
{
    const QString row = QString::number(iGridRowIndex);
    for (int i = 0; i < GridRowTextList.size(); ++i) {
        if (GridRowTextList.at(i).isEmpty()) continue;
        GridRowList.append(row);
        GridColList.append(QString::number(i));
        GridValueList.append(GridRowTextList.at(i));
    }
    ++iGridRowIndex;
    GridRowTextList.clear();
}

// Turns a colour back into its code. If two settings hold the same colour the earlier test wins,
// and a colour matching none becomes "?".
void TGridDisplay::SetRowColor(int row, quint32 color)
{
    const TIniProgram &program = IniProgram();
    QString code = QStringLiteral("?");
    if (color == program.CellarColor)
        code = QStringLiteral("c");
    else if (color == program.ReferenceColor)
        code = QStringLiteral("r");
    else if (color == program.AlternateCellarColor)
        code = QStringLiteral("u");
    SetItem(GridBgColorList, row, code);
}

void TGridDisplay::ToGrid(TGrid *grid) const
{
    if (grid == nullptr) return;
    grid->BeginUpdate();
    grid->SetRowCount(1);
    if (iGridRowIndex == 0) {
        grid->SetRowCount(2);
        grid->EndUpdate();
        return;
    }
    // One row for the heading and one spare at the end: 5 rows make 7.
    grid->SetRowCount(iGridRowIndex + 2);
    // The first entries are the column records, one per grid column.
    for (qsizetype n = std::max(grid->ColumnCount(), 0); n < GridValueList.size(); ++n) {
        const int column = StrToIntSafe(GridColList.at(n));
        const int row = StrToIntSafe(GridRowList.at(n)) + 1;
        if (column < iGridColCount) grid->SetCell(column, row, GridValueList.at(n));
    }
    // Codes are indexed by data row, so code r colours grid row r + 1. Cells whose code gives no
    // colour, or white, are not painted.
    const auto paint = [&](int column, const QStringList &codes) {
        if (column < 0) return;
        for (int r = 0; r < iGridRowIndex && r < codes.size(); ++r) {
            const quint32 color = ColorCodeToColor(codes.at(r));
            if (color == kNoColor || color == kWhite) continue;
            grid->SetCellColor(column, r + 1, color);
            grid->SetCellFontColor(column, r + 1, ColorCodeToFontColor(codes.at(r)));
        }
    };
    paint(iGridVarietalCol, GridVarietalColorList);
    paint(iGridMaturityCol, GridMaturityColorList);
    if (madeOnReadCount_ > 0 && madeOnRead_) {
        // The pattern holds what each made row starts from; the functions below keep copies of it
        // and of the maker, so they do not refer to this display. With 3 completed rows and 4 made
        // on read, first is 4, the run covers grid rows 4 to 7, and grid row 6 asks for index 2.
        TGridDisplay pattern;
        pattern.GridHeadingList = GridHeadingList;
        pattern.iGridColCount = iGridColCount;
        pattern.iGridVarietalCol = iGridVarietalCol;
        pattern.iGridMaturityCol = iGridMaturityCol;
        const int first = madeOnReadFirst_ + 1;
        // The texts alone need no colours: the maturity colour, the costly one, is not asked for.
        TGridDisplay textsPattern = pattern;
        textsPattern.iGridMaturityCol = -1;
        grid->SetRowFiller(
            first, first + madeOnReadCount_,
            [pattern, make = madeOnRead_, first](int row, platform::TGridBuffer::TRowCells &cells) {
                TGridDisplay one = pattern;
                make(row - first, one);
                one.rowToCells(cells);
            },
            [textsPattern, make = madeOnRead_, first](int row, QStringList &texts) {
                TGridDisplay one = textsPattern;
                make(row - first, one);
                texts = one.GridRowTextList.mid(0, one.iGridColCount);
            },
            madeOnReadTexts_
                ? platform::TGridBuffer::TWaitingTexts([textsPattern, make = madeOnRead_, texts = madeOnReadTexts_,
                                                        first](const std::vector<int> &rows, const TTextAdder &add) {
                      // The grid asks by grid row, while the text source works with indexes in the
                      // run: with first at 4, rows 4 and 6 become 0 and 2.
                      std::vector<int> indexes;
                      indexes.reserve(rows.size());
                      for (int row : rows)
                          indexes.push_back(row - first);
                      const auto wholeRow = [&](int index, const TTextAdder &to) {
                          TGridDisplay one = textsPattern;
                          make(index, one);
                          const QStringList &made = one.GridRowTextList;
                          for (int c = 0; c < made.size() && c < one.iGridColCount; ++c)
                              to(c, made.at(c));
                      };
                      return texts(indexes, add, wholeRow);
                  })
                : platform::TGridBuffer::TWaitingTexts());
    }
    grid->EndUpdate();
}

// Drops an unfinished pending row. After 3 completed rows a count of 4 starts the run at 3 and
// moves the row index to 7, so a later RowComplete lands behind it. A negative count adds no rows.
void TGridDisplay::AddRowsMadeOnRead(int count, TRowMaker make, TRowsTexts texts)
{
    GridRowTextList.clear();
    madeOnReadFirst_ = iGridRowIndex;
    madeOnReadCount_ = std::max(count, 0);
    madeOnRead_ = std::move(make);
    madeOnReadTexts_ = std::move(texts);
    iGridRowIndex += madeOnReadCount_;
}

void TGridDisplay::rowToCells(platform::TGridBuffer::TRowCells &cells) const
{
    for (int column = 0; column < GridRowTextList.size() && column < iGridColCount; ++column)
        if (!GridRowTextList.at(column).isEmpty()) cells.SetCell(column, GridRowTextList.at(column));
    // A one-row display has its code at index 0, whichever grid row it is made for.
    const auto paint = [&](int column, const QStringList &codes) {
        if (column < 0 || codes.isEmpty()) return;
        const quint32 color = ColorCodeToColor(codes.at(0));
        if (color == kNoColor || color == kWhite) return;
        cells.SetCellColor(column, color);
        cells.SetCellFontColor(column, ColorCodeToFontColor(codes.at(0)));
    };
    paint(iGridVarietalCol, GridVarietalColorList);
    paint(iGridMaturityCol, GridMaturityColorList);
}
