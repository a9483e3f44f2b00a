/*
 * Drives the Add Wine page of an offscreen main form and checks that the page record in
 * MainState() and the text in the widgets agree. The fixture loads generated reference data and
 * builds the form anew for each test, with clock, dialogs and link opener replaced by test
 * doubles. A typical test takes a reference wine by index, turns it into a record with ID2Record
 * as the expected result, fills the grid through a filter, picks row 1 and compares. Settings,
 * reference data and the page record are global, so each test sets the ones it depends on before
 * it acts.
 */
#include "mainwindow/MainAddWinePick.h"
#include "mainwindow/MainAddWineClear.h"
#include "mainwindow/MainAddWineEstimates.h"
#include "mainwindow/MainWebSearch.h"

#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrDate.h"
#include "foundation/Util.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "reference/RefFind.h"
#include "reference/RefGenerated.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefWinery.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "support/TestHome.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

namespace
{

// The main form offscreen over the realistic generated reference data of one country.
class MainAddWinePickTest : public ::testing::Test
{
protected:
    // The order matters: the reference folder must point at the generated set before the country
    // list and the AUS data are read, and the form comes last so that it starts over data already
    // loaded. The global settings are overwritten here because they outlive a single test.
    void SetUp() override
    {
        UtilSetDefaultFolders();
        LogInit();
        InitStartDate();
        MainState().MainUIReady = false;
        IniCellar().Cellar.clear();
        IniProgram().StartPage = QStringLiteral("Add Wine");
        IniProgram().AddVarietalNotesToWinemakerNotes = QStringLiteral("N");
        const RefGeneratedSet &set = RefGenerated(refgen::Profile::Realistic);
        UtilFoldersForUpdate().RefDir = set.refFolder() + QLatin1Char('/');
        InitLoadCountryList();
        IniReference().Country = QStringLiteral("AUS");
        RefInitData(QStringLiteral("AUS"));
        RefInstallFind();
        form = std::make_unique<TMainForm>();
    }
    // The form goes first, while the state it works on still exists. The seams are fixture members
    // and are destroyed only after this method, so the clock and dialog doubles still stand during
    // the clean-up.
    void TearDown() override
    {
        form.reset();
        DoMainFinalization();
        MainState().MainUIReady = false;
        InitResetCountries();
    }

    // The lookup is by object name and type together, and findChild gives null if either differs.
    // Callers use the result without a check, so the names in the tests must follow the form's
    // own.
    template <class T = QWidget> T *child(const QString &name) const { return form->findChild<T *>(name); }

    // The first reference wine with notes of its own, a winery text and a vintage.
    static int wineWithNotes()
    {
        // Wines are numbered from 1, which leaves 0 free to mean that none was found. Callers
        // assert an index above 0 before they use it.
        for (int i = 1; i <= RefDb()._iWines; ++i) {
            const TWine &w = RefDb()._amWine[std::size_t(i)];
            if (w.nbVintages == 0 || MainRefWineNotes(i).isEmpty()) continue;
            // The winery text is looked up from a record and not from an index, so the wine is
            // first expanded into a blank one.
            TCellar r = BlankCellarRecord();
            ID2Record(r, i, 0);
            if (RefWineryDetailsFromReference(r, 0).isEmpty()) continue;
            return i;
        }
        return 0;
    }

    // Each Scoped member holds the address of the double declared just above it. Members are
    // destroyed in reverse order, so a seam is gone before the object it points to; keep the pairs
    // in this order.
    TestHome home;
    // With a fixed day, a test that compares with today's date cannot fail by running across
    // midnight.
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainAddWinePickTest, PickingAReferenceWineFillsThePageWithItsWineryNotesAndValue)
{
    const int index = wineWithNotes();
    ASSERT_GT(index, 0) << "the realistic data hold wines with notes and winery texts";
    TCellar wine = BlankCellarRecord();
    ID2Record(wine, index, 0);

    // The vintage is left open, so row 1 may be any year of this wine. The checks below therefore
    // compare winery, label and notes, but not the year.
    TWineFilter filter = BlankWineFilter();
    filter.Text.sWinery = wine.WineData.Text.sWinery;
    filter.Text.sLabel = wine.WineData.Text.sLabel;
    filter.Text.sVariety = wine.WineData.Text.sVariety;
    TGrid *grid = GridAddWineGrid();
    ASSERT_NE(grid, nullptr);
    // Without at least one reference row in the grid, picking row 1 would prove nothing, so the
    // test stops here.
    ASSERT_GT(
        IOCellarDisplayWines(QString(), filter, grid, 300, InitFieldLists().DefaultAddWineColumns, kDisplayReference),
        0);
    ASSERT_GT(IOCellarReferenceRowsShown(), 0);

    MainAddWineSelectRow(1, QString());

    const TCellar &page = MainState().MainAddWinePageRecord;
    EXPECT_EQ(page.WineData.Text.sWinery, wine.WineData.Text.sWinery);
    EXPECT_EQ(page.WineData.Text.sLabel, wine.WineData.Text.sLabel);
    EXPECT_EQ(page.sWinemakerNotes, MainRefWineNotes(index));
    // Only the first 20 characters are compared, as a plain text edit returns its line breaks as a
    // bare newline, whatever form the record holds.
    const QString notesShown = child<QPlainTextEdit>(QStringLiteral("AddWineWinemakerNotes"))->toPlainText();
    EXPECT_TRUE(notesShown.contains(MainRefWineNotes(index).left(20))) << notesShown.toStdString();
    const QString wineryShown = child<QPlainTextEdit>(QStringLiteral("AddWineWineryDetails"))->toPlainText();
    EXPECT_FALSE(wineryShown.isEmpty()) << "the winery's reference text";
    const QString value = child<QLineEdit>(QStringLiteral("sAddWineValue"))->text();
    EXPECT_GT(value.toDouble() + QString(value).remove(QLatin1Char('*')).toDouble(), 0.0) << value.toStdString();
    EXPECT_EQ(MainState().MainAddWinePageState, 1);
    EXPECT_EQ(MainCurrentAddWineRow(), 1);
}

TEST_F(MainAddWinePickTest, APickOfNoRowOnlyMarksThePageShown)
{
    // The record is global, so it is blanked first; the last check then shows that a pick of row 0
    // brought no wine in.
    MainState().MainAddWinePageRecord = BlankCellarRecord();
    MainAddWineSelectRow(0, QString());
    EXPECT_EQ(MainCurrentAddWineRow(), 0);
    AddWineLookUpTheWine(0, QString());
    EXPECT_EQ(MainState().MainAddWinePageState, 1);
    EXPECT_TRUE(MainState().MainAddWinePageRecord.WineData.Text.sWinery.isEmpty());
}

TEST_F(MainAddWinePickTest, AWebSearchOpensOnlyForANamedWineAndGoesThroughTheServiceWhenOneIsSet)
{
    MainSelectPage(child(QStringLiteral("TabSheetAddWine")), false);
    ASSERT_EQ(MainCurrentPageIndex(), 2);
    // These two fields supply the words that replace [TESTWINE] in the template.
    IniProgram().CustomSearchFieldNames = {QStringLiteral("Winery"), QStringLiteral("Label")};
    TCellar &page = MainState().MainAddWinePageRecord;
    page = BlankCellarRecord();
    const QString searchTemplate = QStringLiteral("https://s.example/?q=[TESTWINE]");
    MainWebSearchWine(searchTemplate, false);
    EXPECT_TRUE(opener.opened.isEmpty()) << "an empty wine gives no search";

    IOCellarSetFieldText(QString(), page, 170_fn, 0, QStringLiteral("Alpha Estate"));
    IOCellarSetFieldText(QString(), page, 171_fn, 0, QStringLiteral("Hill Block"));
    // With no maker address set, the search address is opened directly.
    IniState().IniMakerWebAddress.clear();
    MainWebSearchWine(searchTemplate, false);
    ASSERT_EQ(opener.opened.size(), 1);
    // "Alpha Estate" and "Hill Block" become Alpha+Hill%20Block: the word Estate is dropped, a
    // plus joins the two fields, and the space inside a field is percent-encoded. The encoded
    // bytes are compared because a decoded form could hide that difference.
    EXPECT_EQ(opener.opened.last().toEncoded(), QByteArray("https://s.example/?q=Alpha+Hill%20Block"));

    IniState().IniMakerWebAddress = QStringLiteral("https://maker.example/");
    MainWebSearchWine(searchTemplate, false);
    // The opener keeps every address it was given, so a count of 2 means this search added exactly
    // one.
    ASSERT_EQ(opener.opened.size(), 2);
    const QUrl redirect = opener.opened.last();
    EXPECT_EQ(redirect.host(), QStringLiteral("maker.example"));
    EXPECT_EQ(redirect.path(), QStringLiteral("/asp/Qel_DoGotoUrl.aspx"));
    // The whole search address travels as hex digits in the Page parameter, so its own ?, = and %
    // cannot be mistaken for parts of the outer query. Decoding it must give the same address as
    // the direct search.
    const QByteArray hex = QUrlQuery(redirect).queryItemValue(QStringLiteral("Page")).toLatin1();
    EXPECT_EQ(QString::fromLatin1(QByteArray::fromHex(hex)), QStringLiteral("https://s.example/?q=Alpha+Hill%20Block"));
    // SetUp does not reset this setting, so it is cleared here for the tests that follow.
    IniState().IniMakerWebAddress.clear();
}

TEST_F(MainAddWinePickTest, ClearingAfterAPickLeavesANewWineWithTheUsersDefaults)
{
    // Defaults go by position: the first entry ends up in User Field 1 and the eleventh in
    // sUserNotes1. The empty entries between them hold the places and must stay. The characters /n
    // in a default stand for a line break and arrive in the record as a carriage return and
    // newline.
    IniCellar().UserFieldDefaults = {QStringLiteral("Cellar A"),
                                     QString(),
                                     QString(),
                                     QString(),
                                     QString(),
                                     QString(),
                                     QString(),
                                     QString(),
                                     QString(),
                                     QString(),
                                     QStringLiteral("First/nSecond")};
    TCellar &page = MainState().MainAddWinePageRecord;
    page.WineData.Text.sWinery = QStringLiteral("Alpha Estate");
    page.CellarData.nwQty = 7;
    page.sWinemakerNotes = QStringLiteral("old notes");
    // The old wine is put on screen first, so that the final check proves the notes box was
    // emptied and not merely the record.
    MainDisplayAddWinePageRecord();

    MainClearAll();

    EXPECT_TRUE(page.WineData.Text.sWinery.isEmpty());
    EXPECT_EQ(page.WineData.Vintage.iVintage, kNoYear);
    // A cleared page is not all zeros: the quantity of 7 goes back to 1, with 12 bottles to a
    // case.
    EXPECT_EQ(page.CellarData.nwQty, 1);
    EXPECT_EQ(page.CellarData.nwBottlesPerCase, 12);
    EXPECT_EQ(page.CellarData.sPurchased, StrDate(platform::Today()));
    EXPECT_EQ(page.CellarData.sUserNotes1, QStringLiteral("First\r\nSecond"));
    EXPECT_EQ(IOCellarGetFieldText(QString(), page, InitFieldIndexOfName(QStringLiteral("User Field 1")), 0),
              QStringLiteral("Cellar A"));
    EXPECT_TRUE(child<QPlainTextEdit>(QStringLiteral("AddWineWinemakerNotes"))->toPlainText().isEmpty());
}

TEST_F(MainAddWinePickTest, AVintageBeyondTheReferenceCarriesTheLastKnownValueAndKeepsATypedOne)
{
    const int index = wineWithNotes();
    ASSERT_GT(index, 0);
    TCellar wine = BlankCellarRecord();
    ID2Record(wine, index, 0);
    // The carried value is later compared with this one, so it has to be a real, positive price.
    ASSERT_GT(wine.WineData.Wine.rValue, 0.0f);
    IniReference().InflationFactor = 0.05;
    IniReference().ImproveFactor = 0.1;

    TCellar &page = MainState().MainAddWinePageRecord;
    page = wine;
    const int knownYear = IOCellarYearOfShortInt(wine.WineData.Wine.iVintage);
    // Thirty years past the record's vintage leads beyond what the reference lists, so the value
    // has to be projected. Years are stored in a short form and are converted both ways for the
    // arithmetic.
    const int wantedYear = IOCellarYearOfShortInt(wine.WineData.Vintage.iVintage) + 30;
    page.WineData.Vintage.iVintage = IOCellarYearToShortInt(wantedYear);
    auto *value = child<QLineEdit>(QStringLiteral("sAddWineValue"));
    // The value box is filled as the vintage step fills it, under the page's counter: no read of the page.
    auto fill = [value](const QString &text) {
        // The guard lasts only for this call, so the vintage step that follows runs with the
        // page's counter back where it was.
        TMainBusyGuard filling(MainPageDisplayCounter());
        value->setText(text);
    };

    // A value without an asterisk counts as typed by the user, and a change of vintage leaves it
    // alone.
    fill(QStringLiteral("30"));
    MainAddWineVintageChanged(QString(), QString(), value->text());
    EXPECT_EQ(value->text(), QStringLiteral("30")) << "the user's own value stays";

    // The asterisk marks an estimate, which may be replaced. The new value keeps the mark, so a
    // later vintage step can replace it again.
    fill(QStringLiteral("12.00*"));
    MainAddWineVintageChanged(QString(), QString(), value->text());
    EXPECT_TRUE(value->text().endsWith(QLatin1Char('*'))) << value->text().toStdString();
    const double carried = QString(value->text()).remove(QLatin1Char('*')).toDouble();
    EXPECT_GT(carried, double(wine.WineData.Wine.rValue)) << "thirty years of inflation from " << knownYear;
    // Doubling turns a multiple of 0.5 into a whole number: 41.5 gives 83 and passes, while 41.3
    // gives 82.6 and fails. Halves are exact in binary, so plain equality works.
    EXPECT_EQ(carried * 2, std::round(carried * 2)) << "rounded to a half";
}

TEST_F(MainAddWinePickTest, SteppingTheVintageOfAPickedWineRefreshesItsEstimates)
{
    int index = 0;
    for (int i = 1; i <= RefDb()._iWines && index == 0; ++i) {
        const TWine &w = RefDb()._amWine[std::size_t(i)];
        if (w.nbVintages >= 3 && w.wIDVariety != 0) index = i;
    }
    ASSERT_GT(index, 0) << "the realistic data hold wines listed in several vintages";
    TCellar wine = BlankCellarRecord();
    ID2Record(wine, index, 0);
    TWineFilter filter = BlankWineFilter();
    filter.Text.sWinery = wine.WineData.Text.sWinery;
    filter.Text.sLabel = wine.WineData.Text.sLabel;
    filter.Text.sVariety = wine.WineData.Text.sVariety;
    // The vintage is part of the filter here, because the steps below count up and down from the
    // year that is picked.
    filter.Vintage.iVintage = wine.WineData.Vintage.iVintage;
    ASSERT_GT(IOCellarDisplayWines(QString(), filter, GridAddWineGrid(), 300, InitFieldLists().DefaultAddWineColumns,
                                   kDisplayReference),
              0);
    MainAddWineSelectRow(1, QString());
    auto *vintage = child<QLineEdit>(QStringLiteral("sAddWineVintage"));
    auto *peak = child<QLineEdit>(QStringLiteral("sAddWineBestAt"));
    auto *merit = child<QLineEdit>(QStringLiteral("sAddWineMerit"));
    auto *value = child<QLineEdit>(QStringLiteral("sAddWineValue"));
    const int year = vintage->text().toInt();
    // The record is rebuilt for the year the page shows, so the comparisons after stepping back
    // refer to that same vintage.
    ID2Record(wine, index, year);

    // One year on is a vintage the reference lists: the page shows its wine, with that vintage's peak and merit.
    child<QToolButton>(QStringLiteral("SpinAddWineVintageUp"))->click();
    TCellar next = BlankCellarRecord();
    ID2Record(next, index, year + 1);
    // The expected texts come from a fresh record through the number formatting function, so the
    // boxes can be compared as strings.
    const TPageNumberTexts expected = MainAddWineNumberTexts(next);
    EXPECT_EQ(vintage->text(), QString::number(year + 1));
    EXPECT_EQ(IOCellarYearOfShortInt(MainState().MainAddWinePageRecord.WineData.Vintage.iVintage), year + 1);
    EXPECT_EQ(peak->text(), expected.bestAt);
    EXPECT_EQ(merit->text(), expected.merit);
    EXPECT_FALSE(value->text().isEmpty());
    // If both vintages had the same peak and merit, the checks above would pass even without a
    // refresh. One differing figure is enough.
    ASSERT_NE(std::make_tuple(expected.bestAt, expected.merit),
              std::make_tuple(MainAddWineNumberTexts(wine).bestAt, MainAddWineNumberTexts(wine).merit))
        << "the two vintages differ in their figures";

    // Back down, the first vintage again; an estimated value is carried to a vintage before the listed ones.
    child<QToolButton>(QStringLiteral("SpinAddWineVintageDown"))->click();
    EXPECT_EQ(vintage->text(), QString::number(year));
    EXPECT_EQ(merit->text(), MainAddWineNumberTexts(wine).merit);
    // A recognisable estimate is planted, so that any recalculation for the earlier year shows as
    // a changed text.
    value->setText(QStringLiteral("1.00*"));
    child<QToolButton>(QStringLiteral("SpinAddWineVintageDown"))->click();
    EXPECT_EQ(vintage->text(), QString::number(year - 1));
    EXPECT_TRUE(value->text().endsWith(QLatin1Char('*'))) << value->text().toStdString();
    EXPECT_NE(value->text(), QStringLiteral("1.00*")) << "the estimate of the earlier vintage";
}

TEST_F(MainAddWinePickTest, ABarcodeTypedOnAnEmptyPageTakesItsReferenceWineOntoThePage)
{
    int index = 0;
    QString code;
    // Besides its length, the barcode must lead back to this very index; one that resolves to
    // another wine would put the wrong wine on the page.
    for (int i = 1; i <= RefDb()._iWines && index == 0; ++i) {
        TCellar r = BlankCellarRecord();
        ID2Record(r, i, 0);
        const QString barcode = r.CellarData.sBarcode.trimmed();
        // A wine of one vintage: the barcode then finds one grid row.
        if (RefDb()._amWine[std::size_t(i)].nbVintages == 1 && barcode.size() >= 12 &&
            !barcode.contains(QLatin1Char(',')) && RefIndexOfBarcode(barcode) == i) {
            index = i;
            code = barcode;
        }
    }
    ASSERT_GT(index, 0) << "the realistic data hold wines with a barcode of their own";
    TCellar wine = BlankCellarRecord();
    ID2Record(wine, index, 0);
    MainSelectPage(child(QStringLiteral("TabSheetAddWine")), false);

    // The flag taken says whether the page should end up with the reference wine's winery.
    struct Case {
        const char *what;
        QString typed;
        QString winery;
        bool taken;
    };
    // The chosen code has at least 12 characters, so its first 11 are a true part of it and must
    // not count as a match. The last case shows that a winery already entered blocks the takeover.
    const Case cases[] = {
        {"the whole barcode", code, QString(), true},
        {"only the start of a long barcode", code.left(11), QString(), false},
        {"a winery already typed", code, QStringLiteral("Someone Else"), false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TCellar &page = MainState().MainAddWinePageRecord;
        page = BlankCellarRecord();
        page.CellarData.sBarcode = k.typed;
        MainDisplayAddWinePageRecord();
        MainAddWineIdentityField(TIdentityField::Winery)->SetText(k.winery);
        // The barcode is written again so that the record holds the typed text, whatever the
        // display and the winery entry did to it.
        page.CellarData.sBarcode = k.typed;

        // The background step is called directly, so its result can be checked at once without
        // waiting.
        BgndDisplayRefWines(300);

        // One comparison serves all cases: the wineries must be equal when the wine is taken and
        // must differ when it is not.
        EXPECT_EQ(page.WineData.Text.sWinery == wine.WineData.Text.sWinery, k.taken)
            << page.WineData.Text.sWinery.toStdString();
        if (!k.taken) continue;
        EXPECT_EQ(page.WineData.Text.sLabel, wine.WineData.Text.sLabel);
        EXPECT_EQ(page.CellarData.sBarcode, code);
        EXPECT_EQ(child<QLineEdit>(QStringLiteral("sAddwineBarcode"))->text(), code);
        // The wine has a single vintage, so its barcode leaves one grid row, and that row becomes
        // the current one.
        EXPECT_EQ(MainCurrentAddWineRow(), 1);
    }
}

} // namespace
