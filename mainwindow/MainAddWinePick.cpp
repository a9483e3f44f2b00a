/*
 * Turns a row picked in the Add-Wine grid into a filled page record and screen. The row's texts
 * become a filter, a look-up finds the wine in the reference or the alternate cellar, and the
 * result is copied into MainAddWinePageRecord and displayed. A full pick then looks the wine up
 * again by the page's own identity, reads the screen back into the record and settles barcode,
 * SKU, maturity and picture. Later steps read what earlier ones left in the boxes, so display must
 * come before read-back. The current row and the last wine not found are kept in module state
 * between picks.
 */
#include "mainwindow/MainAddWinePick.h"

#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrUtil.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainPictureCommands.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/ModuleState.h"
#include "reference/RefMatch.h"
#include "reference/RefRegion.h"
#include "reference/RefWinery.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarUpdate.h"
#include "store/IOCellarWinery.h"
#include "ui_MainForm.h"

#include <QLineEdit>
#include <QTabWidget>

namespace
{

constexpr int kPickNoLimit = 65499;

struct TAddWinePickState {
    int currentRow = 0;
    // True while a pick runs, so that a row change raised by the pick's own work cannot start a
    // second one inside it.
    bool selecting = false;
    TCellar notFound = BlankCellarRecord();
};

TAddWinePickState &PickState()
{
    static platform::TModuleState<TAddWinePickState> state("MainAddWinePick");
    return state.get();
}

QString alternateCellar()
{
    return IniProgram().AlternateCellar;
}

QString field(TCellar &record, TFieldNumber number)
{
    return IOCellarGetFieldText(QString(), record, number, 0);
}

// An index beyond the configured defaults gives an empty text. The two characters "/n" stand for a
// line break in the setting, so "Nose/nPalate" becomes two lines.
QString userNotesDefault(int index)
{
    const QStringList &defaults = IniCellar().UserFieldDefaults;
    QString text = index < defaults.size() ? defaults.at(index) : QString();
    return text.replace(QLatin1String("/n"), QLatin1String("\r\n"));
}

// A setting that is no number, or is 0, selects page 1. An index past the last tab leaves the
// present tab showing.
void showDefaultNotesPage()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    bool ok = false;
    int page = IniProgram().DefaultAddWinePage.toInt(&ok);
    if (!ok || page == 0) page = 1;
    if (page < c->AddWineNotesPages->count()) c->AddWineNotesPages->setCurrentIndex(page);
}

// A year text of two digits means 2000-2050 for 0-50 and 1951-1999 for 51-99.
qint8 peakYearOfText(const QString &text)
{
    QString t = text;
    // The estimate mark must go before the conversion, since "2030*" is no number and would come
    // back as kNoYear.
    t.remove(QLatin1Char('*'));
    t = t.trimmed();
    bool ok = false;
    int year = t.toInt(&ok);
    if (!ok) return kNoYear;
    // The length of the text decides, not its value: "28" becomes 2028 and "75" becomes 1975,
    // while "0028" stays 28.
    if (t.size() <= 2) year += year <= 50 ? 2000 : 1900;
    return IOCellarYearToShortInt(year);
}

QString numberText(QString text)
{
    return StrNormaliseDecimal(text.remove(QLatin1Char('*')).trimmed());
}

// Repeats a box's estimate mark in its label, so it must run after the boxes have their final
// texts. A merit box of "91*" turns the label into the configured rating name followed by "* ".
void setPeakAndValueLabels(Ui::TMainForm &c)
{
    const QString merit = IniProgram().VRLRatingOrMerit;
    c.LabelAddwinePeak->setText(c.sAddWineBestAt->text().contains(QLatin1Char('*')) ? QStringLiteral("Peak* ")
                                                                                    : QStringLiteral("Peak"));
    c.LabelAddwineValue->setText(c.sAddWineValue->text().contains(QLatin1Char('*')) ? QStringLiteral("Value Guide* ")
                                                                                    : QStringLiteral("Value Guide"));
    c.LabelAddwineMerit->setText(c.sAddWineMerit->text().contains(QLatin1Char('*')) ? merit + QStringLiteral("* ")
                                                                                    : merit);
}

// The page's boxes as numbers into the page record (steps after the screen pass of the look-up).
void boxesToRecord(Ui::TMainForm &c, TCellar &page)
{
    page.WineData.Vintage.iBest = peakYearOfText(c.sAddWineBestAt->text());
    const int merit = StrToIntSafe(numberText(c.sAddWineMerit->text()));
    if (IniProgram().VRLRatingOrMerit != QLatin1String("Merit")) {
        quint8 &mark = page.WineData.Vintage.iAvgRatingMarkV;
        // The rating shares its byte with a flag in the top bit, which is kept: with the flag set,
        // a rating of 92 is stored as 128 + 92 = 220.
        mark = quint8((mark & 0x80) | (merit & 0x7f));
    } else {
        const int m = qBound(0, merit, 100);
        page.WineData.Vintage.iVR = quint8(m);
        page.WineData.Wine.iVR = quint8(m);
    }
    const double alcohol = qAbs(StrToFloatSafe(numberText(c.sAddWineAlc->text())) * 10.0);
    // Alcohol is held in tenths in one byte: 13.5 is stored as 135. The cap of 250 keeps larger
    // entries from wrapping round, so 30 is stored as 250 rather than 300 - 256 = 44.
    page.WineData.Vintage.iAlcohol10 = quint8(qMin(250.0, alcohol));
    page.WineData.Wine.rValue = float(StrToFloatSafe(numberText(c.sAddWineValue->text())));
}

// The record is taken by value, so the default country filled in here serves the display only and
// never reaches the caller's record.
void displayWineDetails(TCellar record)
{
    if (record.CellarData.sCountry.isEmpty()) record.CellarData.sCountry = IniReference().Country;
    MainSetPageWebLink(kPageAddWine, field(record, 45_fn));
    MainSetPageEmail(kPageAddWine, field(record, 44_fn));
    MainShowAddWineMaturity(record);
}

} // namespace

void MainTraceWine(const TCellar &record)
{
    LogTrace(QStringLiteral("Wine: ----- ") + QString::number(Int3ByteValue(record.WineData.Wine.iBroskID)) +
             QStringLiteral("-----"));
    LogTrace(QStringLiteral("Wine: ") + record.WineData.Text.sWinery);
    LogTrace(QStringLiteral("Wine: ") + record.WineData.Text.sLabel);
    LogTrace(QStringLiteral("Wine: ") + record.WineData.Text.sVariety);
    LogTrace(QStringLiteral("Wine: ") + (record.WineData.Vintage.iVintage == kNoYear
                                             ? QString()
                                             : IOCellarYearText(record.WineData.Vintage.iVintage)));
}

// A field holding only blanks counts as missing, so the search goes on to the next one. The result
// is empty when none of the three has text.
QString MainRefWineNotes(int index)
{
    TCellar r = BlankCellarRecord();
    ID2Record(r, index, 0);
    for (TFieldNumber number : {73_fn, 52_fn, 74_fn}) {
        const QString notes = field(r, number).trimmed();
        if (!notes.isEmpty()) return notes;
    }
    return QString();
}

// With a setting other than "Merit" the argument is ignored and the rating comes from the page
// record, so that record must be filled first. With "Merit", values below 70 are hidden: 69 gives
// an empty text, 70 gives "70".
QString MainAddWineMeritText(int merit)
{
    if (IniProgram().VRLRatingOrMerit != QLatin1String("Merit")) {
        const int low = MainState().MainAddWinePageRecord.WineData.Vintage.iAvgRatingMarkV & 0x7f;
        return low == 0 ? QString() : QString::number(low);
    }
    return merit >= 70 ? QString::number(merit) : QString();
}

// The reference points into the module state: the next failed look-up overwrites it, and a
// successful one leaves the older wine standing. Copy it if it must last.
const TCellar &MainAddWineNotFoundWine()
{
    return PickState().notFound;
}

int MainCurrentAddWineRow()
{
    return PickState().currentRow;
}

void MainAddWineSelectRow(int row, const QString &barcode)
{
    TAddWinePickState &s = PickState();
    if (s.selecting || row <= 0) return;
    s.selecting = true;
    // Set before the look-up, so code called during it already sees the new row as the current
    // one.
    s.currentRow = row;
    AddWineLookUpTheWine(row, barcode);
    s.selecting = false;
}

// Only displays the row: unlike a selection, it makes no second look-up and settles neither
// barcode nor picture. The current row becomes 1 even when the grid has no such row and the
// display returns at once.
void MainAddWineShowFirstRow()
{
    PickState().currentRow = 1;
    MainAddWineDisplayFromGrid(GridAddWineGrid(), 1);
}

void MainAddWineDisplayFromGrid(const TGrid *grid, int row)
{
    LogTrace(QStringLiteral("> MainAddWineDisplayFromGrid:") + QString::number(row));
    if (grid == nullptr || row <= 0 || row >= grid->RowCount()) return;
    TCellar r = MainState().MainAddWinePageRecord;
    TWineFilter f = BlankWineFilter();
    const int refRows = IOCellarReferenceRowsShown();
    // The grid lists reference wines first and the alternate cellar's after them. With 20
    // reference rows, row 20 is a reference wine and row 21 is not; a count of 0 makes every row a
    // reference row here.
    const bool reference = !(refRows != 0 && row > refRows);
    if (reference) {
        r.CellarData.sCountry = IniReference().Country;
        f.CellarData.sCountry = IniReference().Country;
    }
    const QString vintage = grid->Cell(0, row).trimmed();
    f.Vintage.iVintage = vintage.isEmpty() ? kNoYear : IOCellarYearTextToShortInt(vintage.left(4));
    f.Text.sWinery = grid->Cell(4, row);
    f.Text.sLabel = grid->Cell(5, row);
    f.Text.sVariety = grid->Cell(6, row);
    r.WineData.Text.sRegion = grid->Cell(7, row);
    if (!r.WineData.Text.sRegion.isEmpty() &&
        !r.WineData.Text.sRegion.contains(QLatin1String("unknown"), Qt::CaseInsensitive))
        f.Text.sRegion = RefRegionFromRegnDat(r);
    f.Wine.iVintage = f.Vintage.iVintage;
    MainAddWineDisplay(f, reference);
    showDefaultNotesPage();
    LogTrace(QStringLiteral("< MainAddWineDisplayFromGrid:") + QString::number(row));
}

// Looks the wine up by names and vintage and merges it into the page record. If nothing is found,
// the record and the boxes keep what they had.
void MainAddWineDisplay(TWineFilter f, bool reference)
{
    LogTrace(QStringLiteral("> MainAddWineDisplay"));
    const QString cellar = reference ? QString() : alternateCellar();
    // A region or vintage details left in the filter by the caller are dropped, which leaves the
    // names and the vintage to identify the wine.
    f.Text.sRegion.clear();
    f.Vintage.iBest = kNoYear;
    f.Vintage.iVR = 0;
    f.Vintage.iAlcohol10 = 0;
    TCellar r = BlankCellarRecord();
    IOCellarFindReset(f);
    int id = IOCellarFindWine(cellar, r, nullptr, f, 0, kPickNoLimit, kPickNoLimit, reference ? 1 : 0);
    LogTrace(QStringLiteral("  MainAddWineDisplay 2: ID=") + QString::number(id));
    // A vintage the first search does not know is no reason to give up: the names alone are tried
    // in the reference, and the record is then built for the wanted year. The year is saved first
    // because the filter's own is blanked.
    if (id == 0 && f.Vintage.iVintage != kNoYear) {
        const qint8 wanted = f.Vintage.iVintage;
        f.Vintage.iVintage = kNoYear;
        TCellar any = BlankCellarRecord();
        id = RefIndexOfWineStrings(any, f.Text);
        if (id != 0) ID2Record(r, id, IOCellarYearOfShortInt(wanted));
    }
    if (id != 0) {
        TMainBusyGuard guard(MainPageDisplayCounter());
        TCellar &page = MainState().MainAddWinePageRecord;
        page.WineData = r.WineData;
        if (!reference) {
            // The quantity and the case size belong to the bottles being added, so they survive
            // the copy of the other cellar's data.
            const qint16 qty = page.CellarData.nwQty;
            const quint16 perCase = page.CellarData.nwBottlesPerCase;
            page.CellarData = r.CellarData;
            page.CellarData.nwQty = qty;
            page.CellarData.nwBottlesPerCase = perCase;
        }
        page.CellarData.sBarcode = r.CellarData.sBarcode;
        // Reads the page record, not the found one, so the wine data must already be copied into
        // it. The estimate mark is stripped, and price and actual cost both start from this value.
        const double value = StrToFloatSafe(numberText(field(page, 3_fn)));
        page.CellarData.rPrice = float(value);
        page.CellarData.rActualCost = float(value);
        page.CellarData.sUserNotes1 = userNotesDefault(10);
        page.CellarData.sUserNotes2 = userNotesDefault(11);
        page.CellarData.sCountry = r.CellarData.sCountry;
        // The defaults set above are for reference wines; a wine from the alternate cellar brings
        // its own user notes, even empty ones.
        if (!reference) {
            page.CellarData.sUserNotes1 = r.CellarData.sUserNotes1;
            page.CellarData.sUserNotes2 = r.CellarData.sUserNotes2;
        }
        page.sWinemakerNotes = reference ? MainRefWineNotes(id) : r.sWinemakerNotes;
        page.sWineryDetailCSV = IOCellarGetWineryDetails(QString(), r);
        MainDisplayAddWinePageRecord();
    }
    MainTraceWine(r);
    Ui::TMainForm *c = controls();
    if (!r.WineData.Text.sVariety.isEmpty() && c != nullptr) {
        bool number = false;
        c->sAddWineBestAt->text().trimmed().toInt(&number);
        // A plain year such as "2030" counts as given and keeps both boxes. An empty box, "n/a" or
        // "2030*" fails the conversion, and then peak and value are both filled afresh.
        if (!number) {
            QString peak;
            QString value;
            MainAddWinePeakAndValueText(r, peak, value);
            c->sAddWineBestAt->setText(peak);
            c->sAddWineValue->setText(value);
        }
    }
    LogTrace(QStringLiteral("< MainAddWineDisplay"));
}

// Does the full pick: display, second look-up, read-back, then the barcode. A row of 0 or less
// skips all of that and only refreshes the status, page state and menus.
void AddWineLookUpTheWine(int row, const QString &barcode)
{
    TMainState &m = MainState();
    const int refRows = IOCellarReferenceRowsShown();
    LogTrace(QStringLiteral("->AddWineLookUpTheWine:") + QString::number(row) + QStringLiteral(", ") +
             QString::number(refRows));
    Ui::TMainForm *c = controls();
    if (row > 0 && c != nullptr) {
        TCellar r = BlankCellarRecord();
        bool found = false;
        bool fromReference = true;
        QString remembered;
        {
            // This guard covers the inner block only: it is released before the screen is read
            // back, and a second one is taken for the rest.
            TMainBusyGuard guard(MainPageDisplayCounter());
            if (!m.MainAddWinePageRecord.WineData.Text.sWinery.isEmpty()) RefClearWineryDetails(QString());
            GridSaveAllColWidths(GridAddWineGrid());
            MainAddWineDisplayFromGrid(GridAddWineGrid(), row);
            // Taken just after the display, so it is the barcode now on screen. Comparing with it
            // at the end tells whether the page must be shown again.
            remembered = m.MainAddWinePageRecord.CellarData.sBarcode;
            fromReference = !(row > refRows);
            TWineFilter f = BlankWineFilter();
            MainBuildAddWineIdentity(f);
            MainClearUserFields(f);
            IOCellarFindReset(f);
            found = IOCellarFindWine(fromReference ? QString() : alternateCellar(), r, nullptr, f, 0, kPickNoLimit,
                                     kPickNoLimit, fromReference ? 1 : 0) != 0;
            MainTraceWine(r);
            if (found) {
                LogTrace(QStringLiteral("AddWineLookUpTheWine:Wine Found"));
                m.MainAddWinePageRecord.WineData.Wine.iBroskID = r.WineData.Wine.iBroskID;
                displayWineDetails(r);
            } else {
                LogTrace(QStringLiteral("AddWineLookUpTheWine:Wine NOT found"));
                TCellar &missing = PickState().notFound;
                // Blanked before the three blocks are copied, so nothing from an earlier failed
                // look-up remains.
                missing = BlankCellarRecord();
                missing.WineData.Text = f.Text;
                missing.WineData.Wine = f.Wine;
                missing.WineData.Vintage = f.Vintage;
            }
        }
        MainUpdateAddWinePageRecordFromScreen(false);
        TMainBusyGuard guard(MainPageDisplayCounter());
        TCellar &page = m.MainAddWinePageRecord;
        setPeakAndValueLabels(*c);
        // Must follow the read-back and come before the date texts below, which are taken from the
        // record and should rest on these numbers.
        boxesToRecord(*c, page);
        page.CellarData.sTasteNext = field(page, 86_fn);
        page.CellarData.sHoldTil = field(page, 87_fn);
        page.CellarData.sDrinkBy = field(page, 88_fn);
        bool showAgain = !page.CellarData.sTasteNext.isEmpty() || !page.CellarData.sHoldTil.isEmpty() ||
                         !page.CellarData.sDrinkBy.isEmpty();
        if (!fromReference) {
            const qint16 qty = page.CellarData.nwQty;
            const QString pageBarcode = page.CellarData.sBarcode;
            // An alternate wine takes its whole cellar data from the found record, or blank data
            // if there is none; the page's quantity and a barcode it already has are put back.
            // Tags and rack places are then cleared, as they describe the other cellar's bottles.
            page.CellarData = found ? r.CellarData : BlankCellarRecord().CellarData;
            page.CellarData.nwQty = qty;
            if (!pageBarcode.isEmpty()) page.CellarData.sBarcode = pageBarcode;
            for (QString *text : {&page.CellarData.sTag, &page.CellarData.sTagCSV, &page.CellarData.sRackNameCSV,
                                  &page.CellarData.sRackColCSV, &page.CellarData.sRackRowCSV})
                text->clear();
        }
        // The order sets the precedence: the page's barcode, else one looked up in the open
        // cellar, and over both the caller's. The SKU is copied only after that, so it gets the
        // final barcode.
        if (page.CellarData.sBarcode.isEmpty()) IOCellarBarcodeFromCellar(QString(), page);
        if (!barcode.isEmpty()) page.CellarData.sBarcode = barcode;
        if (IniProgram().CopyBarcodeToSKU == QLatin1String("Y")) {
            page.CellarData.sSKU = page.CellarData.sBarcode;
            showAgain = true;
        }
        if (page.CellarData.sBarcode != remembered) {
            showAgain = true;
            LogTrace(QStringLiteral("AddWineLookUpTheWine : Redisplay Wine with barcode"));
        }
        if (showAgain) MainDisplayAddWinePageRecord();
        MainShowAddWineMaturity(page);
        MainPictureShowAddWine(page);
    }
    MainUpdateStatus(QString());
    m.MainAddWinePageState = 1;
    MainUpdateMenus();
    LogTrace(QStringLiteral("<-AddWineLookUpTheWine:") + QString::number(row) + QStringLiteral(", ") +
             QString::number(refRows));
}

void MainAddWineSearchStateUpdate()
{
    bool empty = true;
    // One filled field is enough to count as not empty; a field that does not exist counts as
    // empty.
    for (TIdentityField which : {TIdentityField::Winery, TIdentityField::Label, TIdentityField::Variety})
        if (const TField *field = MainAddWineIdentityField(which); field != nullptr && !field->Text().isEmpty())
            empty = false;
    int &state = MainState().MainAddWinePageState;
    // Empty fields win over a running add: state 2 is kept only while some identity text remains.
    if (empty)
        state = 0;
    else if (state != 2)
        state = 1;
    MainUpdateMenus();
}
