// The partial clears of the record pages, the Search page's Enter key and the clear of the page shown,
// in the real main window offscreen over an open cellar.
#include "CellarWindowFixture.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/widgets/ComboHelpers.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarAccess.h"
#include "mainwindow/MainClearSearch.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "reference/RefCountryDialog.h"
#include "reference/RefGenerated.h"
#include "reference/RefInit.h"
#include "store/IOCellar.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace
{

// Clears, searches and changes of country are run in the real window, and the result is read back
// from its fields. SetUp writes a cellar with one tagged and one barcoded wine, opens it and then
// builds the window. fillCellarPage gives the clears something to remove, while clearSearches and
// searched go before and after a search to tell which kind ran. The country tests load a generated
// reference first and reset the country list at the end, because that list is shared with other
// tests.
class MainClearSearchTest : public CellarWindowTest
{
protected:
    void SetUp() override
    {
        CellarWindowTest::SetUp();
        IniProgram().CreateSampleCellar = QStringLiteral("Y");
        TCellar tagged = wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
        // Two tags in one field, split by a semicolon. A search for 000124 has to find the second
        // one, not just the start of the field.
        tagged.CellarData.sTagCSV = QStringLiteral("000123;000124");
        TCellar scanned = wine(QStringLiteral("Banksia Hill"), QStringLiteral("Old Vine"), QStringLiteral("Merlot"));
        // A wine known by its barcode alone, so that a barcode match cannot come from a tag.
        scanned.CellarData.sBarcode = QStringLiteral("9312345678906");
        const QString path = writeCellarFile(QStringLiteral("search.clr"), {line(tagged, 1), line(scanned, 2)});
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        form = std::make_unique<TMainForm>();
        // The searches themselves are refused while a sample cellar is still to be made.
        IniProgram().CreateSampleCellar = QStringLiteral("N");
    }
    static QString cellarText(TIdentityField which) { return MainCellarIdentityField(which)->Text(); }
    static void setCellarText(TIdentityField which, const QString &text)
    {
        MainCellarIdentityField(which)->SetText(text);
    }
    // Filled as the program fills the page, so the change handlers stay quiet.
    void fillCellarPage()
    {
        TMainBusyGuard filling(MainPageDisplayCounter());
        setCellarText(TIdentityField::Winery, QStringLiteral("Acacia Ridge"));
        setCellarText(TIdentityField::Label, QStringLiteral("Reserve"));
        setCellarText(TIdentityField::Variety, QStringLiteral("Shiraz"));
        setCellarText(TIdentityField::Region, QStringLiteral("Barossa"));
        ComboSelect(child<QComboBox>("sFieldcellarCountry"), QStringLiteral("Australia"));
        child<QPlainTextEdit>("CellarWineryDetailsMemo")->setPlainText(QStringLiteral("Old details"));
    }

    // Which search ran, read from where each leaves its text: the cellar search in the Cellar page's search
    // field, the reference search in the Add-Wine page's.
    QString searched() const
    {
        const QString cellar = child<QLineEdit>("sFieldCellarSearch")->text();
        const QString reference = child<QLineEdit>("sFieldAddWineSearch")->text();
        // The cellar field is looked at first, so text left there from an earlier search would
        // hide a reference search. Call clearSearches before each run.
        if (!cellar.isEmpty()) return QStringLiteral("cellar:") + cellar;
        if (!reference.isEmpty()) return QStringLiteral("country:") + reference;
        return QString();
    }
    void clearSearches()
    {
        child<QLineEdit>("sFieldCellarSearch")->clear();
        child<QLineEdit>("sFieldAddWineSearch")->clear();
    }
};

TEST_F(MainClearSearchTest, ClearMostAndClearOtherWinesKeepTheirFieldsAndTheCountry)
{
    // ClearSome keeps only the winery; ClearOtherWines keeps label and variety as well. Both empty
    // the region and the winery details and leave the country alone.
    struct Case {
        const char *shows;
        void (*clear)();
        QStringList kept; // winery, label, variety, region
    } cases[] = {
        {"ClearSome", ClearSome, {"Acacia Ridge", "", "", ""}},
        {"ClearOtherWines", ClearOtherWines, {"Acacia Ridge", "Reserve", "Shiraz", ""}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.shows);
        // Filled again for each row, since the clear before has emptied part of the page.
        fillCellarPage();
        row.clear();
        EXPECT_EQ((QStringList{cellarText(TIdentityField::Winery), cellarText(TIdentityField::Label),
                               cellarText(TIdentityField::Variety), cellarText(TIdentityField::Region)}),
                  row.kept);
        EXPECT_EQ(child<QComboBox>("sFieldcellarCountry")->currentText(), QStringLiteral("Australia"));
        EXPECT_TRUE(child<QPlainTextEdit>("CellarWineryDetailsMemo")->toPlainText().isEmpty());
    }
}

TEST_F(MainClearSearchTest, ClearMostOnTheAddWinePageSearchesTheKeptWineryAgainOnlyWhileAWineIsEntered)
{
    // The search is repeated only if both conditions hold: page state 1 and a winery that is not
    // empty. The second and third rows each take one of them away.
    struct Case {
        const char *shows;
        int pageState;
        const char *winery;
        bool searchesAgain;
    } cases[] = {
        {"a wine being entered", 1, "Coal River", true},
        {"nothing entered", 0, "Coal River", false},
        {"no winery", 1, "", false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.shows);
        // The delayed slots are shared state. Without this reset the count of 2 left by the first
        // row would still be there when the next row expects 0.
        MainState().Delayed[0] = TMainDelayedSlot{};
        MainState().Delayed[1] = TMainDelayedSlot{};
        child<QLineEdit>("sFieldAddWineSearch")->clear();
        MainAddWineIdentityField(TIdentityField::Winery)->SetText(QString::fromLatin1(row.winery));
        MainAddWineIdentityField(TIdentityField::Label)->SetText(QStringLiteral("Estate"));
        MainAddWineIdentityField(TIdentityField::Region)->SetText(QStringLiteral("Tasmania"));
        child<QPushButton>("sAddWineCountry")->setText(QStringLiteral("Australia"));
        MainState().MainAddWinePageState = row.pageState;
        AddWineClearMost();
        EXPECT_EQ(MainAddWineIdentityField(TIdentityField::Winery)->Text(), QString::fromLatin1(row.winery));
        // Here the region is kept, unlike ClearSome on the Cellar page, which empties it. Only the
        // label goes.
        EXPECT_EQ(MainAddWineIdentityField(TIdentityField::Region)->Text(), QStringLiteral("Tasmania"));
        EXPECT_TRUE(MainAddWineIdentityField(TIdentityField::Label)->Text().isEmpty());
        EXPECT_EQ(child<QPushButton>("sAddWineCountry")->text(), QStringLiteral("Australia"));
        EXPECT_EQ(child<QLineEdit>("sFieldAddWineSearch")->text(),
                  row.searchesAgain ? QString::fromLatin1(row.winery) : QString());
        // A repeated search shows twice: the winery stands in the search field, and the first
        // delayed slot has a count of 2. Without one the slot stays as it was reset.
        EXPECT_EQ(MainState().Delayed[0].count, row.searchesAgain ? 2 : 0);
    }
}

TEST_F(MainClearSearchTest, EnterInTheSearchBoxFindsCellarBarcodesAndTagsElseSearchesTheReference)
{
    // "0123" is found although the stored tag is 000123, so leading zeros need not match. "00555"
    // is in no wine of the cellar and goes to the reference search as "555", with its zeros
    // dropped. "000" would leave nothing to search for after that, and neither a word nor a key
    // other than Enter starts a search, so these rows stay on the Search page.
    struct Case {
        const char *typed;
        int key;
        const char *expected;
        QWidget *page;
    } cases[] = {
        {"0123", kKeyEnter, "cellar:0123", child("TabSheetCellar")},
        {"9312345678906", kKeyEnter, "cellar:9312345678906", child("TabSheetCellar")},
        {"00555", kKeyEnter, "country:555", child("TabSheetAddWine")},
        {"Shiraz", kKeyEnter, "", child("TabSheetSearch")},
        {"555", 'A', "", child("TabSheetSearch")},
        {"000", kKeyEnter, "", child("TabSheetSearch")},
    };
    for (const Case &row : cases) {
        // A row that searched has moved to another page, so each row goes back to the Search page.
        // Otherwise the rows that expect no move would be compared with the page of the row
        // before.
        MainSelectPage(child("TabSheetSearch"), false);
        clearSearches();
        child<QLineEdit>("SearchFor")->setText(QString::fromLatin1(row.typed));
        DoMainSearchForKeyDown(row.key);
        EXPECT_EQ(searched(), QString::fromLatin1(row.expected)) << row.typed;
        EXPECT_EQ(child<QTabWidget>("WinePages")->currentWidget(), row.page) << row.typed;
    }

    MainSelectPage(child("TabSheetSearch"), false);
    clearSearches();
    child<QLineEdit>("SearchFor")->setText(QStringLiteral("000124"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The rows above call the handler directly. This one sends a real key event to the box, which
    // also checks that the box is connected to the handler.
    QCoreApplication::sendEvent(child<QLineEdit>("SearchFor"), &enter);
    EXPECT_EQ(searched(), QStringLiteral("cellar:000124")) << "the box's own Enter key";
}

TEST_F(MainClearSearchTest, TheAddWineSearchAsksForTextAndSearchesAllCountriesWhenAsked)
{
    // Blanks alone count as no text: the prompt comes up and no search runs, so nothing is said
    // about missing matches.
    child<QLineEdit>("sFieldAddWineSearch")->setText(QStringLiteral("   "));
    DoMainButtonAddWineSearchClick(nullptr, true);
    EXPECT_TRUE(asked(QStringLiteral("Please enter part of the wine name before pressing the search button")));
    EXPECT_FALSE(asked(QStringLiteral("No matching wines found.")));

    // Only the search of every country tells of the country of origin when nothing is found.
    child<QLineEdit>("sFieldAddWineSearch")->setText(QStringLiteral(" Zzqx "));
    DoMainButtonAddWineSearchClick(nullptr, true);
    // The text reached the search without the blanks typed around it.
    EXPECT_EQ(searched(), QStringLiteral("country:Zzqx"));
    EXPECT_TRUE(asked(QStringLiteral("* Check you have the correct country of origin for this wine.")));
}

TEST_F(MainClearSearchTest, ClearingTheSearchPageEmptiesItsBoxAndEnablesItsSearchButtons)
{
    MainSelectPage(child<QWidget>("TabSheetSearch"), false);
    child<QLineEdit>("SearchFor")->setText(QStringLiteral("Shiraz"));
    for (QWidget *button : {child<QWidget>("ButtonSearchCellar"), child<QWidget>("ButtonSearchCountry")})
        button->setEnabled(false);
    MainClearCurrentPage();
    EXPECT_TRUE(child<QLineEdit>("SearchFor")->text().isEmpty());
    EXPECT_TRUE(child<QWidget>("ButtonSearchCellar")->isEnabled());
    EXPECT_TRUE(child<QWidget>("ButtonSearchCountry")->isEnabled());
    EXPECT_EQ(child<QTabWidget>("WinePages")->currentWidget(), child<QWidget>("TabSheetSearch"));

    MainSelectPage(child<QWidget>("TabSheetCellar"), false);
    fillCellarPage();
    child<QTabWidget>("CellarNotesPages")->setCurrentIndex(0);
    // The same call now clears the Cellar page, because that is the page shown. It also brings the
    // notes pages to the search tab and puts the page state back to 0.
    MainClearCurrentPage();
    EXPECT_TRUE(cellarText(TIdentityField::Winery).isEmpty());
    EXPECT_EQ(child<QTabWidget>("CellarNotesPages")->currentWidget(), child<QWidget>("TabSheetCellarSearch"));
    EXPECT_EQ(MainState().MainCellarPageState, 0);
}

TEST_F(MainClearSearchTest, ChangingTheCountryLoadsItsReferenceAndNamesItOnTheSearchButton)
{
    const RefGeneratedSet &set = RefGenerated(refgen::Profile::Tiny);
    // The folder has to be set before the country list and the reference are loaded, so that both
    // come from the generated set.
    UtilFoldersForUpdate().RefDir = set.refFolder() + QLatin1Char('/');
    InitLoadCountryList();
    RefInitData(QStringLiteral("AUS"));
    // The name is looked up from its code, so the test does not depend on how the generated list
    // spells it. An empty name would make the checks on the button texts below prove nothing,
    // hence the assertion.
    const QString newZealand = InitCountryNameOfCode(QStringLiteral("NZ"));
    ASSERT_FALSE(newZealand.isEmpty());

    // The country is still AUS after an unknown name, so the change to NZ that follows starts from
    // a known state.
    MainChangeCountry(QStringLiteral("Atlantis"));
    EXPECT_EQ(IniReference().Country, QStringLiteral("AUS")) << "a name not in the list changes nothing";

    MainChangeCountry(newZealand);
    EXPECT_EQ(IniReference().Country, QStringLiteral("NZ"));
    EXPECT_EQ(child<QPushButton>("ButtonSearchCountry")->text(), QStringLiteral("Search ") + newZealand);
    EXPECT_EQ(child<QPushButton>("sAddWineCountry")->text(), newZealand);
    InitResetCountries();
}

// "Select Country" of the Add-Wine search and the Tools menu's command choose the country the same way.
TEST_F(MainClearSearchTest, ACountryChosenInTheDialogBecomesTheSearchCountryAndCancelKeepsTheOld)
{
    const RefGeneratedSet &set = RefGenerated(refgen::Profile::Tiny);
    UtilFoldersForUpdate().RefDir = set.refFolder() + QLatin1Char('/');
    InitLoadCountryList();
    RefInitData(QStringLiteral("AUS"));
    IniReference().Country = QStringLiteral("AUS");
    const QString newZealand = InitCountryNameOfCode(QStringLiteral("NZ"));
    const QString usa = InitCountryNameOfCode(QStringLiteral("USA"));
    // The rows build on each other and must stay in this order. The cancelled third row expects
    // USA because the second row chose it, though New Zealand was picked in the dialog. The last
    // row chooses the country that is already set, which must leave it and the button's text as
    // they are.
    struct Case {
        const char *control;
        int result;
        QString chosen;
        const char *country;
    } cases[] = {
        {"ButtonSearchSelectCountry", platform::mrOk, newZealand, "NZ"},
        {"Loadcountrydatabase1", platform::mrOk, usa, "USA"},
        {"ButtonSearchSelectCountry", platform::mrCancel, newZealand, "USA"},
        {"Loadcountrydatabase1", platform::mrOk, usa, "USA"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.control);
        TLoadCountryModel chosen;
        chosen.sInitCountry = row.chosen;
        // The answer has to be queued before the control is used, as the dialog takes it while the
        // click or trigger is still running.
        dialogs.answerForm(kLoadCountryForm, row.result, chosen);
        // One control is a button and the other a menu action. The lookup as a button gives null
        // for the action, which is then triggered instead.
        if (auto *button = child<QAbstractButton>(row.control))
            button->click();
        else
            child<QAction>(row.control)->trigger();
        // No answer left over means that the dialog really came up. Without this the cancelled row
        // would also pass if the button did nothing.
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(IniReference().Country, QString::fromLatin1(row.country));
        EXPECT_EQ(child<QPushButton>("ButtonSearchCountry")->text(),
                  QStringLiteral("Search ") + InitCountryNameOfCode(QString::fromLatin1(row.country)));
    }
    InitResetCountries();
}

TEST_F(MainClearSearchTest, TheCellarFilterListsOfferTheCellarsNamesAndNoBlendWrittenWithCommas)
{
    // Added straight to the open cellar's list, so no wine is needed that carries the blend. The
    // filter lists are filled after it, since they take their names from there.
    IOCellarDropdownList(TDropdownList::Variety).append(QStringLiteral("Shiraz, Viognier"));
    MainFillIdentityDropdowns();
    QStringList varieties;
    // The list is split into whole names before the comparison. A search in the raw text would
    // find "Shiraz" inside the blend too and so prove nothing.
    StrListFromCSV(MainCellarIdentityField(TIdentityField::Variety)->Csv(), varieties);
    EXPECT_TRUE(varieties.contains(QStringLiteral("Shiraz")));
    EXPECT_FALSE(varieties.contains(QStringLiteral("Shiraz, Viognier")));
    QStringList wineries;
    StrListFromCSV(MainCellarIdentityField(TIdentityField::Winery)->Csv(), wineries);
    EXPECT_TRUE(wineries.contains(QStringLiteral("Banksia Hill")));
}

} // namespace
