/*
 * Turns the wines of an in-memory cellar into rows of display text and colour codes.
 * DisplayAllWines maps grid columns to record fields from the field definitions, then walks the
 * wines from position 1 and adds up bottles and value. For each wine, displayARow counts the row,
 * lets displayThisRow fill the row lists of the GridDisplay, closes the row and notes which record
 * it shows. The column map lives in the cellar object and has to be filled before a row is built.
 * The collected rows go to the grid in one step at the end.
 */
#include "foundation/Country.h"
#include "foundation/GridDisplay.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "store/IOCellar.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarTexts.h"
#include "store/TListCellar.h"

namespace
{

constexpr quint32 kBlackText = 0xFF000000u;
constexpr quint32 kWhiteText = 0xFFFFFFFFu;
constexpr quint32 kTextColumnColor = 0x1FFFFFFFu;
constexpr int kListDisplayColumns = 21;

// Chooses by the record field index k how the decoded text t is shown; an index without a case
// passes through unchanged. The rating is read from the wine itself, not from t.
QString formatted(int k, QString t, TListRecord &wine, double hideDecimalsAbove)
{
    switch (k) {
    case 7:
        return t.size() <= 3 ? InitCountryNameOfCode(t) : t;
    case 8:
        return IOCellarColourName(t.isEmpty() ? QChar() : t.at(0).toUpper(), 8);
    case 9: {
        const int merit = RatingTo100(wine.iVR(), 0);
        return merit < 51 || merit == 68 ? QString() : QString::number(merit);
    }
    case 10:
    case 23:
    case 68:
    case 69:
    case 70: {
        // With a limit of 100, an amount of 250.75 is formatted with 0 decimals, while 100 or
        // 99.50 keeps its stored text because the test is strictly greater.
        const double amount = StrToFloatSafe(t);
        return amount > hideDecimalsAbove ? FloatToStrDec(0, amount) : t;
    }
    case 24:
    case 40:
    case 43: {
        const qsizetype cr = t.indexOf(QLatin1Char('\r'));
        return cr < 0 ? t : t.left(cr + 1);
    }
    case 29:
    case 30:
        // Keeps the last four characters, so 31/12/2015 shows as 2015; a shorter text stays whole.
        return t.size() >= 5 ? t.right(4) : t;
    default:
        return t;
    }
}

void displayThisRow(TListCellar &cellar, int iRow, TListRecord &wine, TGrid *pGrid, TGridDisplay *GridDisplay,
                    quint32 rowColor)
{
    const TIOCellarBracket bracket(3087);
    const double h = StrToFloatSafe(IniProgram().HideDecimalsAbove);
    if (GridDisplay != nullptr) GridDisplay->SetRowColor(GridDisplay->iGridRowIndex, rowColor);
    // A wine with neither variety nor label gets the letter for type 2 instead of that of its own
    // type.
    const bool named = !wine.GetStr(RecordField::Variety).isEmpty() || !wine.GetStr(RecordField::Label).isEmpty();
    const QString typeLetter = WineTypeLetter(named ? wine.bRedOrWhite() : 2);
    for (int c = 0; c < kListDisplayColumns; ++c) {
        const int k = cellar.This_DisplayColumnxIdx[size_t(c)];
        if (k < 0) continue;
        QString t = wine.GetBottleStr(TRecordFieldIndex(k), 0);
        StrDecodeEntities(t);
        t = formatted(k, t, wine, h);
        if (GridDisplay != nullptr) TGridDisplay::SetItem(GridDisplay->RowTextList(), c, t);
        if (pGrid != nullptr) {
            pGrid->SetCellFontColor(c, iRow, kBlackText);
            pGrid->SetCell(c, iRow, t);
        }
        if (k == 5 || k == 8 || k == 71) {
            if (GridDisplay != nullptr)
                TGridDisplay::SetItem(GridDisplay->RowVarietalColorList(), GridDisplay->iGridRowIndex, typeLetter);
            if (pGrid != nullptr) {
                const quint32 colour =
                    IOCellarWineColourOfLetter(typeLetter.isEmpty() ? QChar() : typeLetter.at(0).toUpper());
                const bool black =
                    colour == kWineColourWhite || colour == kWineColourBlush || colour == kTextColumnColor;
                pGrid->SetCellFontColor(c, iRow, black ? kBlackText : kWhiteText);
            }
        } else if (k == 11 || k == 54) {
            const QString code = wine.sMaturityColorCodeChar();
            if (GridDisplay != nullptr)
                TGridDisplay::SetItem(GridDisplay->RowMaturityColorList(), GridDisplay->iGridRowIndex, code);
            if (pGrid != nullptr) {
                const quint32 colour = TListRecord::MaturityColorCodeToColor(code);
                const bool white = colour == kMaturityYoung || colour == kMaturityImproving || colour == kMaturityAged;
                pGrid->SetCellFontColor(c, iRow, white ? kWhiteText : kBlackText);
            }
        }
    }
    // A heading that starts with "Text:" carries fixed text for its column. This pass follows the
    // field loop, so the fixed text replaces what a field put there: "Text:Gift" fills the column
    // with "Gift".
    if (GridDisplay != nullptr) {
        const QStringList &headings = GridDisplay->HeadingList();
        for (int c = 0; c < GridDisplay->iGridColCount && c < headings.size(); ++c)
            if (headings.at(c).startsWith(QLatin1String("Text:")))
                TGridDisplay::SetItem(GridDisplay->RowTextList(), c, headings.at(c).mid(5));
    }
    if (pGrid != nullptr) {
        for (int c = 0; c < pGrid->ColumnCount(); ++c) {
            const QString heading = pGrid->Cell(c, 0);
            if (!heading.startsWith(QLatin1String("Text:"))) continue;
            pGrid->SetCellColor(c, iRow, kTextColumnColor);
            pGrid->SetCellFontColor(c, iRow, kBlackText);
            pGrid->SetCell(c, iRow, heading.mid(5));
        }
    }
}

// iLineCount goes up before the row is built, so the first wine is row 1 and row 0 stays with the
// headings. Without a GridDisplay the row is counted but not built.
void displayARow(TListCellar &cellar, int &iLineCount, TListRecord &wine, TGridDisplay *GridDisplay)
{
    const TIOCellarBracket bracket(3088);
    IOCellarCountDisplayedRow();
    ++iLineCount;
    if (GridDisplay == nullptr) return;
    displayThisRow(cellar, iLineCount, wine, nullptr, GridDisplay, IniProgram().CellarColor);
    GridDisplay->RowComplete();
    // The display record number, which DisplayAllWines sets before the call, is preferred; the
    // wine's own id is used when that number is zero or below.
    const int current = IOCellarDisplayRecordNumber();
    IOCellarSetRowRecord(iLineCount, qint16(current > 0 ? current : wine.wID()));
}

} // namespace

int TListCellar::DisplayAllWines(platform::TGridBuffer *pGrid, TGridDisplay *GridDisplay)
{
    LogTrace(QStringLiteral("> ListCellarDisplayAllWines"));
    int rows = 0;
    try {
        // Cleared first, so that a column dropped from the layout since the last display does not
        // go on showing its old field.
        This_DisplayColumnxIdx.fill(-1);
        for (const TFieldDefinition &definition : IOCellarFieldDefinitions()) {
            const int column = IOCellarDisplayColumn(definition.number);
            if (column >= 0 && column < kDisplayMaxColumns && definition.recordIndex != kRecordFieldNone)
                This_DisplayColumnxIdx[size_t(column)] = qint16(int(definition.recordIndex));
        }
        // Zeroed before the walk: if an exception ends it early, the totals stay at 0 instead of
        // showing those of an earlier display.
        IOCellarSetDisplayTotals(0, 0.0f);
        if (pGrid != nullptr) {
            pGrid->BeginUpdate();
            pGrid->SetRowCount(2);
            pGrid->SetRowCount(Count());
            if (Count() == 0) {
                TListRecord blank;
                displayARow(*this, rows, blank, GridDisplay);
            }
        }
        LogTrace(QStringLiteral("  DisplayAllWines 1"));
        int bottles = 0;
        float value = 0.0f;
        for (int i = 1; i < Count(); ++i) {
            TListRecord &wine = SelectRecord(i);
            bottles += wine.nwQty();
            value += float(wine.nwQty()) * wine.rValue();
            IOCellarSetDisplayRecordNumber(wine.wID());
            displayARow(*this, rows, wine, GridDisplay);
            IOCellarSetRowRecord(rows, wine.wID());
        }
        LogTrace(QStringLiteral("  DisplayAllWines 2"));
        IOCellarSetDisplayTotals(bottles, value);
        if (pGrid != nullptr) {
            if (GridDisplay != nullptr) GridDisplay->ToGrid(pGrid);
            pGrid->EndUpdate();
            IOCellarShowStatusText(pGrid, true, rows);
        }
    } catch (const std::exception &error) {
        LogTrace(QStringLiteral("ListCellarDisplayAllWines: ") + QString::fromUtf8(error.what()));
    }
    LogTrace(QStringLiteral("< ListCellarDisplayAllWines"));
    return rows;
}
