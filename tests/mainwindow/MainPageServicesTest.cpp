/*
 * Checks the services behind the main window's pages: which web, search and help addresses get
 * opened, what a page change sets off, and what the record pages show or clear. The address
 * builders are plain functions, tested from tables of input and expected text. The form tests
 * share a fixture that puts fakes behind global seams, then set up the global state, select a page
 * or call a service, and read back the opened addresses, asked dialogs, requested pictures and
 * widget contents. A test calls create() itself, so it can change the neighbours or settings
 * before the form is built, or do without a form.
 */
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainRecordServices.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/Util.h"
#include "foundation/widgets/HintCallout.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "reference/RefIds.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarWinery.h"
#include "store/TListRecord.h"
#include "support/TestHome.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(MainPageServicesTest, OnlyHttpAndHttpsAddressesWithAHostAreOpened)
{
    struct Row {
        const char *text;
        const char *opened; // empty: refused
    } rows[] = {{"www.winery.example", "http://www.winery.example"},
                {"WWW.Winery.example/cellar", "http://WWW.Winery.example/cellar"},
                {"https://winery.example/a?b=c", "https://winery.example/a?b=c"},
                {"  http://winery.example  ", "http://winery.example"},
                {"ftp://winery.example", ""},
                {"file:///etc/passwd", ""},
                {"javascript:alert(1)", ""},
                {"mailto:cellar@winery.example", ""},
                {"http://", ""},
                {"", ""}};
    for (const Row &row : rows)
        EXPECT_EQ(MainCheckedWebAddress(QString::fromUtf8(row.text)), QString::fromUtf8(row.opened)) << row.text;
}

TEST(MainPageServicesTest, SearchWordsArePercentEncodedIntoTheSitesTemplate)
{
    // The words hold characters that would change the meaning of an address: "&" would start a new
    // parameter and "#" a fragment. Expected are %26 and %23, %20 rather than "+" for a space, and
    // %C3%A9 for "é", its two UTF-8 bytes.
    const QString words = QStringLiteral("2015 Smith & Jones #1 Rosé");
    const QString encoded = QStringLiteral("2015%20Smith%20%26%20Jones%20%231%20Ros%C3%A9");
    struct Row {
        const char *searchTemplate;
        QString address;
    } rows[] = {{"https://www.google.com/search?q=[TESTWINE]", "https://www.google.com/search?q=" + encoded},
                {"https://search.example/?w=TESTWINE&x=1", "https://search.example/?w=" + encoded + "&x=1"},
                {"https://search.example/find?q=", "https://search.example/find?q=" + encoded},
                {"www.search.example/?q=[TESTWINE]", "http://www.search.example/?q=" + encoded},
                {"javascript:open('[TESTWINE]')", QString()},
                {"file:///tmp/[TESTWINE]", QString()}};
    for (const Row &row : rows)
        EXPECT_EQ(MainWebSearchAddress(QString::fromLatin1(row.searchTemplate), words), row.address)
            << row.searchTemplate;

    // Round trip through Qt's own parser: q must decode to exactly the original words although
    // they contain "&" and "#", and the lang parameter after the marker must survive as a separate
    // value.
    const QUrl url(MainWebSearchAddress(QStringLiteral("https://s.example/?q=[TESTWINE]&lang=en"), words));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), words)
        << "an ampersand among the words does not end the value";
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("lang")), QStringLiteral("en"));
}

TEST(MainPageServicesTest, AHelpTopicsBackslashBecomesAPathSeparator)
{
    // The backslash between folder and page turns into "/", while blanks and "&" inside a name are
    // percent-encoded, so "Cellar\Tags & Racks" becomes "Cellar/Tags%20%26%20Racks.htm". The base
    // address brings its own closing slash, and a topic without a folder lies directly below it.
    struct Row {
        const char *topic;
        const char *address;
    } rows[] = {
        {"Getting Started\\Whats New", "https://help.example/Help/Getting%20Started/Whats%20New.htm"},
        {"Cellar\\Tags & Racks", "https://help.example/Help/Cellar/Tags%20%26%20Racks.htm"},
        {"Index", "https://help.example/Help/Index.htm"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(MainHelpTopicAddress(QString::fromLatin1(row.topic), QStringLiteral("https://help.example/Help/")),
                  QString::fromLatin1(row.address))
            << row.topic;
}

// The main form offscreen over a temporary HOME, with the test clock, scripted dialogs, a recording
// opener and the pages' neighbours faked.
class MainPageServicesFormTest : public ::testing::Test
{
protected:
    // Runs after the members are constructed, so HOME already points to the temporary folder when
    // the default folders are worked out. The settings and the main state are global and outlive a
    // single test, hence the values set here instead of relying on what an earlier test left
    // behind.
    void SetUp() override
    {
        UtilSetDefaultFolders();
        LogInit();
        InitStartDate();
        MainState().MainUIReady = false;
        IniCellar().Cellar.clear();
        IniProgram().StartPage = QStringLiteral("Search");
        IniProgram().AddVarietalNotesToWinemakerNotes = QStringLiteral("N");
        // Notes which winery was asked about and returns whatever the test has put into
        // referenceNotes at the time of the call. An empty askedNotesFor afterwards shows that the
        // reference was not consulted.
        neighbours.ReferenceWinemakerNotes = [this](const TCellar &record) {
            askedNotesFor = record.WineData.Text.sWinery;
            return referenceNotes;
        };
        // Logs one entry per request as page and winery: "Cellar:Gamma Hill" for a wine on the
        // Cellar page, a bare "Cellar:" for an empty one. The list thus shows how often, for which
        // page and for which wine a picture was wanted.
        neighbours.ShowPicture = [this](const TListRecord &record, bool cellarPage) {
            TListRecord copy;
            copy.CopyFrom(record);
            pictures.append((cellarPage ? QStringLiteral("Cellar:") : QStringLiteral("AddWine:")) + copy.sWinery());
        };
        neighbours.ShowWebCellarsDialog = [this] { ++webDialogs; };
    }
    // The form goes first, while the fakes it may call are still installed and before the shared
    // main state is finalized. Resetting an empty pointer does nothing, so tests that never call
    // create() end the same way.
    void TearDown() override
    {
        form.reset();
        DoMainFinalization();
        MainState().MainUIReady = false;
    }

    void create() { form = std::make_unique<TMainForm>(); }
    // Searches the whole widget tree by object name, with case mattering, and returns null if no
    // object has both that name and the type T. The names used in the tests must therefore match
    // the form's object names exactly.
    template <class T = QWidget> T *child(const QString &name) const { return form->findChild<T *>(name); }
    // QUrl::toString() gives the readable form, in which an encoded blank shows as a blank again.
    // That suits plain addresses; tests about encoding look at the QUrl itself instead.
    QStringList openedAddresses() const
    {
        QStringList list;
        for (const QUrl &url : opener.opened)
            list << url.toString();
        return list;
    }

    // The order of these members matters. Each fake is declared before the Scoped object that
    // points to it, so on destruction the seam is released while its fake still exists. The home
    // folder is set up first and goes last, and the form comes after everything it may use.
    TestHome home;
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
    TMainPageNeighbours neighbours;
    TMainPageSeam::Scoped scopedNeighbours{&neighbours};
    QString referenceNotes;
    QString askedNotesFor;
    QStringList pictures;
    int webDialogs = 0;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainPageServicesFormTest, TheHiddenWebTabsOpenTheWinerySiteOrAWebSearchFromThePageTheyLeave)
{
    // The Cellar page must be in front before a browser tab is chosen, because the record and the
    // web link are taken from the page being left.
    create();
    auto *pages = child<QTabWidget>(QStringLiteral("WinePages"));
    MainSelectPage(child(QStringLiteral("TabSheetCellar")), false);
    TCellar &r = MainState().MainCellarPageRecord;
    // Fields 169 to 172 later form the search words in the order of their numbers, whatever order
    // they are set in here: "2015", "Smith & Jones", "Reserve", "Shiraz". The "&" also checks that
    // the words are encoded on this path.
    IOCellarSetFieldText(QString(), r, 170_fn, 0, QStringLiteral("Smith & Jones"));
    IOCellarSetFieldText(QString(), r, 171_fn, 0, QStringLiteral("Reserve"));
    IOCellarSetFieldText(QString(), r, 172_fn, 0, QStringLiteral("Shiraz"));
    IOCellarSetFieldText(QString(), r, 169_fn, 0, QStringLiteral("2015"));
    IniState().IniMakerWebAddress = QStringLiteral("https://maker.example");

    // The page's own link wins if it is a usable web address. An empty link, or one refused for
    // its scheme such as file:, falls back to the maker's site from the settings.
    struct Row {
        const char *link;
        const char *opened; // empty: nothing
    } rows[] = {{"www.smith-jones.example", "http://www.smith-jones.example"},
                {"", "https://maker.example"},
                {"file:///etc/passwd", "https://maker.example"}};
    for (const Row &row : rows) {
        opener.opened.clear();
        MainSetPageWebLink(kPageCellar, QString::fromLatin1(row.link));
        // Choosing the tab through the widget runs the same change handling as a user's click. The
        // handler has to return to the Cellar page; that also makes the next round a real change,
        // as QTabWidget signals nothing when the index stays the same.
        pages->setCurrentIndex(kPageWineryBrowser);
        EXPECT_EQ(pages->currentIndex(), kPageCellar) << row.link;
        EXPECT_EQ(openedAddresses(), QStringList{QString::fromLatin1(row.opened)}) << row.link;
    }
    opener.opened.clear();
    // With the fallback site cleared too, a refused link leaves nothing to open. The link is
    // refused for its javascript: scheme, so this also shows that a refusal does not pass the raw
    // text to the opener.
    IniState().IniMakerWebAddress.clear();
    MainSetPageWebLink(kPageCellar, QStringLiteral("javascript:alert(1)"));
    pages->setCurrentIndex(kPageWineryBrowser);
    EXPECT_TRUE(opener.opened.isEmpty()) << "no web address, no configured site: nothing opens";

    // A list entry is a site's name, a comma and its template. WwwSearch selects by name, and the
    // second entry is chosen here so that simply taking the first would fail the host check below.
    IniState().IniSearchWwwList = {QStringLiteral("Google,https://www.google.com/search?q=[TESTWINE]"),
                                   QStringLiteral("Other,https://other.example/?q=[TESTWINE]")};
    IniProgram().WwwSearch = QStringLiteral("Other");
    pages->setCurrentIndex(kPageSearchResults);
    EXPECT_EQ(pages->currentIndex(), kPageCellar);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().host(), QStringLiteral("other.example")) << "the site chosen in the search box";
    EXPECT_EQ(QUrlQuery(opener.opened.first()).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              QStringLiteral("2015 Smith & Jones Reserve Shiraz"));
}

TEST_F(MainPageServicesFormTest, APageChangeRequestsItsFirstDisplayAndTheWaitingCellarWineOnlyOnce)
{
    create();
    // The countdown depends on two conditions: a first visit alone gives 3, a waiting Cellar wine
    // alone 6, and both together 10, which is not their sum. With neither, it is 0. A marker
    // counts only when the Cellar page is the one entered, so "17" on the Search page changes
    // nothing.
    struct Row {
        const char *what;
        const char *tab;
        bool displayedOnce;
        const char *marker;
        int countdown;
    } rows[] = {{"first visit", "TabSheetAddWine", false, "", 3},
                {"shown before", "TabSheetAddWine", true, "", 0},
                {"a Cellar wine waits", "TabSheetCellar", true, "17", 6},
                {"first visit and a Cellar wine waits", "TabSheetCellar", false, "17", 10},
                {"the marker is for the Cellar page only", "TabSheetSearch", true, "17", 0}};
    for (const Row &row : rows) {
        // Starting from Search makes the following selection a real page change for the other
        // tabs. The visit flags, the marker and the filter are set after this step, so the return
        // to Search cannot alter them.
        MainSelectPage(child(QStringLiteral("TabSheetSearch")), false);
        for (int page : {kPageSearch, kPageCellar, kPageAddWine})
            MainSetPageDisplayedOnce(page, row.displayedOnce);
        MainSetPendingCellarMarker(QString::fromLatin1(row.marker));
        // A filter that is not blank, so that its clearing can be seen. In the last row Search is
        // selected while already in front, and the filter is expected to be cleared even then.
        MainFoodMatchFilter().FilterList = QStringList{QStringLiteral("food rule")};
        MainSelectPage(child(QString::fromLatin1(row.tab)), false);
        EXPECT_EQ(MainState().MainPageDisplayCountdown, row.countdown) << row.what;
        EXPECT_EQ(MainFoodMatchFilter(), BlankWineFilter()) << row.what << ": every page change clears the food match";
    }
}

TEST_F(MainPageServicesFormTest, EnteringTheAddWinePageSwitchesTheReferenceToItsRecordsCountry)
{
    create();
    // The fake loader only notes the country code it is asked for, so no reference data is needed.
    // It is installed for this test alone and refers to the local list, which is declared before
    // it and outlives it.
    QStringList loaded;
    const TInitNeighbours loader{[&loaded](const QString &code) { loaded << code; }};
    TInitNeighboursSeam::Scoped scopedLoader(&loader);
    CountryState().InitCountryCodes = {QStringLiteral("AUS"), QStringLiteral("NZ")};
    CountryState().InitCountryNames = {QStringLiteral("Australia"), QStringLiteral("New Zealand")};
    IniReference().Country = QStringLiteral("AUS");
    // AUS is the country set as current. NZ differs from it and is in the code list, so it is
    // loaded. AUS itself, an empty country and XYZ, which is not in the list, must not start a
    // load.
    struct Row {
        const char *country;
        QStringList loaded;
    } rows[] = {{"NZ", {QStringLiteral("NZ")}}, {"AUS", {}}, {"", {}}, {"XYZ", {}}};
    for (const Row &row : rows) {
        loaded.clear();
        MainSelectPage(child(QStringLiteral("TabSheetSearch")), false);
        // The record is changed while Search is in front, so that the step to the Add-Wine page is
        // what reads the country. The field holds the short code, not the country's name.
        MainState().MainAddWinePageRecord.CellarData.sCountry = QString::fromLatin1(row.country);
        MainSelectPage(child(QStringLiteral("TabSheetAddWine")), false);
        EXPECT_EQ(loaded, row.loaded) << row.country;
    }
}

TEST_F(MainPageServicesFormTest, TheWineryLinkAndMailAddressOfARecordPageReachTheToolButtons)
{
    create();
    IniState().IniMakerWebAddress = QStringLiteral("https://maker.example");
    IniState().IniSupportMailAddress = QStringLiteral("support@maker.example");
    // Link and mail address are kept per page, and only the Cellar page gets them here. The
    // Add-Wine and Search rows therefore show an empty winery hint and the support address from
    // the settings, which also proves that the Cellar values do not carry over.
    MainSetPageWebLink(kPageCellar, QStringLiteral("www.winery.example"));
    MainSetPageEmail(kPageCellar, QStringLiteral("cellar@winery.example"));
    struct Row {
        const char *tab;
        bool wineryButton;
        const char *wwwHint;
        const char *mailHint;
    } rows[] = {{"TabSheetCellar", true, "www.winery.example", "cellar@winery.example"},
                {"TabSheetAddWine", false, "", "support@maker.example"},
                {"TabSheetSearch", false, "", "support@maker.example"}};
    for (const Row &row : rows) {
        MainSelectPage(child(QString::fromLatin1(row.tab)), false);
        // The form is never shown, so isVisible() would be false for each button. isVisibleTo()
        // tells whether the button would be seen if the form were. The winery button and the
        // maker's button take turns: exactly one of the two is visible on a page.
        EXPECT_EQ(child(QStringLiteral("SpeedButtonWWW"))->isVisibleTo(form.get()), row.wineryButton) << row.tab;
        EXPECT_EQ(child(QStringLiteral("SpeedButtonBroskWww"))->isVisibleTo(form.get()), !row.wineryButton) << row.tab;
        EXPECT_EQ(HintText(child(QStringLiteral("SpeedButtonWWW"))), QString::fromLatin1(row.wwwHint)) << row.tab;
        EXPECT_EQ(HintText(child(QStringLiteral("SpeedButtonEmail"))), QString::fromLatin1(row.mailHint)) << row.tab;
        EXPECT_EQ(HintText(child(QStringLiteral("SpeedButtonBroskWww"))), QStringLiteral("https://maker.example"));
    }

    // Clearing the page must drop its link and mail address along with the record, or the tool
    // buttons would go on offering the previous winery. The last picture request has to be for a
    // wine without a name.
    MainSelectPage(child(QStringLiteral("TabSheetCellar")), false);
    DoMainClearCellarPage();
    EXPECT_TRUE(MainPageWebLink(kPageCellar).isEmpty()) << "a blanked page has no winery";
    EXPECT_TRUE(MainPageEmail(kPageCellar).isEmpty());
    EXPECT_EQ(pictures.last(), QStringLiteral("Cellar:")) << "the picture of an empty wine";
}

TEST_F(MainPageServicesFormTest, AClearedCellarPageShowsTheEmptyWinesPictureOnce)
{
    create();
    MainSelectPage(child(QStringLiteral("TabSheetCellar")), false);
    // One request is expected whether the page held a wine or was already blank, and whether or
    // not zero stock is hidden: neither a skipped clear nor a doubled picture may depend on these
    // settings.
    struct Row {
        const char *before; // the page's wine before the clear
        const char *winery;
        const char *hideZeroStock;
    } rows[] = {{"a wine shown", "Gamma Hill", "N"},
                {"a blank page", "", "N"},
                {"a wine shown, zero stock hidden", "Gamma Hill", "Y"},
                {"a blank page, zero stock hidden", "", "Y"}};
    for (const Row &row : rows) {
        IniProgram().CellarHideZeroStock = QString::fromLatin1(row.hideZeroStock);
        TCellar &c = MainState().MainCellarPageRecord;
        c = BlankCellarRecord();
        IOCellarSetFieldText(QString(), c, 170_fn, 0, QString::fromLatin1(row.winery));
        // Displaying the record asks for a picture of its own. The log is emptied afterwards, so
        // that the single entry checked below comes from the clear.
        MainDisplayCellarPageRecord();
        pictures.clear();
        DoMainClearCellarPage();
        EXPECT_EQ(pictures, QStringList{QStringLiteral("Cellar:")}) << row.before;
        EXPECT_TRUE(MainState().MainCellarPageRecord.WineData.Text.sWinery.isEmpty()) << row.before;
    }
}

TEST_F(MainPageServicesFormTest, AnAddWineRecordShowsTheWineryDetailsOfItsOwnWineryOnly)
{
    create();
    // The details count as the winery's own if their first item, ended by a line break or a comma,
    // is the record's winery. "Alpha Estate, 12 Vine Street, ..." fits the winery "Alpha Estate",
    // while details starting with "Beta Wines" are dropped, their web address included.
    struct Row {
        const char *what;
        const char *details; // the record's own
        bool shown;
    } rows[] = {{"about its winery", "Alpha Estate\r\n12 Vine Street\r\nwww.alpha.example", true},
                {"first item on one line", "Alpha Estate, 12 Vine Street, www.alpha.example", true},
                {"about another winery", "Beta Wines\r\nwww.beta.example", false},
                {"none", "", false}};
    for (const Row &row : rows) {
        // A reference to the page's record, so the assignments change the global state that the
        // display call reads. Starting from a blank record keeps one row's values out of the next.
        TCellar &r = MainState().MainAddWinePageRecord;
        r = BlankCellarRecord();
        IOCellarSetFieldText(QString(), r, 170_fn, 0, QStringLiteral("Alpha Estate"));
        r.sWineryDetails = QString::fromLatin1(row.details);
        MainDisplayAddWinePageRecord();
        const QString memo = child<QPlainTextEdit>(QStringLiteral("AddWineWineryDetails"))->toPlainText();
        EXPECT_EQ(memo.contains(QLatin1String("Vine Street")), row.shown) << row.what;
        EXPECT_EQ(memo.contains(QLatin1String("beta")), false) << row.what;
        // The page's link is taken from the details shown. When they are dropped it must be
        // emptied as well, otherwise the link of the row before would remain.
        EXPECT_EQ(MainPageWebLink(kPageAddWine).isEmpty(), !row.shown) << row.what;
    }
    EXPECT_EQ(MainPageWebLink(kPageAddWine), QString()) << "the last record's details were dropped";

    // The winery is still "Alpha Estate" from the last row, so the record's own details would
    // qualify for display. The user's text must win all the same, though it does not begin with
    // the winery's name, and the link is found in the middle of its line.
    TCellar &r = MainState().MainAddWinePageRecord;
    IOCellarSetWineryDetails(QString(), r, QStringLiteral("Our own notes on Alpha www.own.example"), false);
    r.sWineryDetails = QStringLiteral("Alpha Estate\r\nwww.alpha.example");
    MainDisplayAddWinePageRecord();
    EXPECT_TRUE(child<QPlainTextEdit>(QStringLiteral("AddWineWineryDetails"))
                    ->toPlainText()
                    .contains(QLatin1String("Our own notes")))
        << "the user's details of the winery come first";
    EXPECT_EQ(MainPageWebLink(kPageAddWine), QStringLiteral("www.own.example"));
}

TEST_F(MainPageServicesFormTest, ARecordWithoutNotesOfItsOwnShowsTheReferencesAndItsConsensusButton)
{
    create();
    TCellar &a = MainState().MainAddWinePageRecord;
    a = BlankCellarRecord();
    IOCellarSetFieldText(QString(), a, 170_fn, 0, QStringLiteral("Alpha Estate"));
    // Here the reference notes come with the Add-Wine record itself; the Cellar page further down
    // asks the neighbour for them instead.
    a.sWinemakerNotes = QStringLiteral("Reference notes of the wine");
    MainDisplayAddWinePageRecord();
    auto *addWineNotes = child<QPlainTextEdit>(QStringLiteral("AddWineWinemakerNotes"));
    EXPECT_TRUE(addWineNotes->toPlainText().contains(QLatin1String("Reference notes")))
        << addWineNotes->toPlainText().toStdString();
    EXPECT_FALSE(child(QStringLiteral("ButtonAddwineConsensus"))->isEnabled()) << "no consensus id";
    // User notes replace the reference text rather than being added to it. The consensus button
    // follows the id alone: disabled while the record has none, enabled once 4711 is set and the
    // page is displayed again.
    a.CellarData.sUserWinemakerNotes = QStringLiteral("My own notes");
    RefWineSetConsensusID(a.WineData.Wine, 4711);
    MainDisplayAddWinePageRecord();
    EXPECT_TRUE(addWineNotes->toPlainText().contains(QLatin1String("My own notes")));
    EXPECT_FALSE(addWineNotes->toPlainText().contains(QLatin1String("Reference notes")));
    EXPECT_TRUE(child(QStringLiteral("ButtonAddwineConsensus"))->isEnabled());

    TCellar &c = MainState().MainCellarPageRecord;
    c = BlankCellarRecord();
    IOCellarSetFieldText(QString(), c, 170_fn, 0, QStringLiteral("Gamma Hill"));
    // The two characters "/n" stand for a line break in reference notes, so the memo must show two
    // lines. The fake returns this text for whichever wine it is asked about.
    referenceNotes = QStringLiteral("Line one/nLine two");
    {
        // Filled as the program fills it: the page's change handlers keep out.
        TMainBusyGuard filling(MainPageDisplayCounter());
        child<QPlainTextEdit>(QStringLiteral("CellarWineryDetailsMemo"))
            ->setPlainText(QStringLiteral("Gamma Hill\nwww.gamma.example/cellar"));
    }
    // The display below has to do four things: ask for the notes of this winery, convert their
    // line breaks, take the page's link from the details memo filled above, and request the
    // picture once.
    pictures.clear();
    MainDisplayCellarPageRecord();
    auto *cellarNotes = child<QPlainTextEdit>(QStringLiteral("CellarWinemakerNotesMemo"));
    EXPECT_EQ(askedNotesFor, QStringLiteral("Gamma Hill"));
    EXPECT_EQ(cellarNotes->toPlainText(), QStringLiteral("Line one\nLine two"));
    EXPECT_EQ(MainPageWebLink(kPageCellar), QStringLiteral("www.gamma.example/cellar"));
    EXPECT_EQ(pictures, QStringList{QStringLiteral("Cellar:Gamma Hill")});

    // Emptied first, because the earlier display left "Gamma Hill" here and the last check could
    // not tell an old request from a new one.
    askedNotesFor.clear();
    IOCellarSetFieldText(QString(), c, 210_fn, 0, QStringLiteral("Cellar notes"));
    MainDisplayCellarPageRecord();
    EXPECT_EQ(cellarNotes->toPlainText(), QStringLiteral("Cellar notes"));
    EXPECT_TRUE(askedNotesFor.isEmpty()) << "own notes: the reference is not asked";
}

TEST_F(MainPageServicesFormTest, TheWebCellarsDialogRunsOnlyWhenTheCommandAndThePagesAllowIt)
{
    create();
    // The result is "CANCEL" when the sample cellar is being made, when the guard finds another
    // command running, or when no account is set after the dialog. Cancelling the save question
    // also keeps the dialog from running, yet returns an empty string, so an empty result alone
    // does not mean that the dialog ran.
    struct Row {
        const char *what;
        const char *sampleCellar;
        bool commandHeld;
        bool useGuard;
        int cellarState;
        int answer; // to the save question of an edited Cellar page
        const char *account;
        bool dialogRuns;
        const char *result;
    } rows[] = {
        {"an account", "N", false, true, 0, 0, "me", true, ""},
        {"no account afterwards", "N", false, true, 0, 0, "", true, "CANCEL"},
        {"the sample cellar is being made", "Y", false, true, 0, 0, "me", false, "CANCEL"},
        {"another command runs", "N", true, true, 0, 0, "me", false, "CANCEL"},
        {"another command runs, no guard asked", "N", true, false, 0, 0, "me", true, ""},
        {"edited page, changes dropped", "N", false, true, 2, platform::mrNo, "me", true, ""},
        {"edited page, cancelled", "N", false, true, 2, platform::mrCancel, "me", false, ""},
    };
    for (const Row &row : rows) {
        IniProgram().CreateSampleCellar = QString::fromLatin1(row.sampleCellar);
        IniProgram().RazIdirizAccountName = QString::fromLatin1(row.account);
        MainState().MainCellarPageState = row.cellarState;
        // State 2 marks an edited Cellar page, the only one of these cases that asks to save. An
        // answer is queued just for those rows; the pending() check after the loop proves that
        // each was used up.
        if (row.cellarState == 2) dialogs.answer(row.answer);
        int &counter = MainState().MainCommandCounter;
        // Entering the counter by hand imitates a command in progress, and the matching leave
        // below undoes it. The service must restore the counter on the refused paths too, so it is
        // back at 0 after each row.
        if (row.commandHeld) MainBusyEnter(counter);
        webDialogs = 0;
        EXPECT_EQ(MainOpenWebCellarDialog(row.useGuard), QString::fromLatin1(row.result)) << row.what;
        EXPECT_EQ(webDialogs, row.dialogRuns ? 1 : 0) << row.what;
        if (row.commandHeld) MainBusyLeave(counter);
        EXPECT_EQ(counter, 0) << row.what << ": the guard is released";
    }
    EXPECT_EQ(dialogs.pending(), 0);
}

// A desktop without a browser: the help page cannot be shown, but it can be read where it lies.
TEST_F(MainPageServicesFormTest, AHelpPageThatNoProgramOpensIsNamedWithItsPath)
{
    // Replaces the fixture's recording opener until the end of this test. Returning false reports
    // that the system found no program for the address.
    struct NoBrowser : platform::UrlOpener {
        bool OpenUrl(const QUrl &) override { return false; }
    } none;
    platform::TOpenerSeam::Scoped scoped(&none);
    // The page is created, though empty, so that the failure comes from the opener and not from a
    // missing file. ConfigDir is joined without a separator and so has to end with one. The topic
    // "Getting Started\Contents" leads to Contents.htm in this folder.
    const QString folder = UtilFolders().ConfigDir + QStringLiteral("Help-Mac/Getting Started/");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile page(folder + QStringLiteral("Contents.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();

    MainShowHelpTopic(QStringLiteral("Getting Started\\Contents"));
    ASSERT_EQ(dialogs.asked().size(), 1) << "the failure is told";
    const QString told = dialogs.asked().last().text;
    EXPECT_TRUE(told.contains(QStringLiteral("could not be opened"))) << told.toStdString();
    EXPECT_TRUE(told.contains(folder + QStringLiteral("Contents.htm"))) << told.toStdString();
}

// The menu item and the open dialog's button reach the web cellar dialog, after the question about the
// Cellar page's unsaved changes.
TEST_F(MainPageServicesFormTest, TheWebCellarCommandsOpenTheWebCellarDialog)
{
    // Removed before create(), so that the form installs its real dialog. With the fixture's fake
    // in place the form keeps it, and no dialog form would be recorded.
    neighbours.ShowWebCellarsDialog = nullptr;
    create();
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    for (const char *command : {"MenuCellarWeb", "SpeedButtonWebCellar"}) {
        // State 2, an edited page, brings up the save question first. The answer No lets the
        // command go on, so two dialogs are expected: that question and then the web cellar
        // dialog. Clearing the record of dialogs in each round keeps the count per command.
        MainState().MainCellarPageState = 2;
        MainState().PendingStatusText.clear();
        dialogs.clear();
        dialogs.answer(platform::mrNo);
        // One of the names may belong to a menu action, another to a button. The lookup by type
        // decides whether to trigger or to click.
        if (auto *item = form->findChild<QAction *>(QLatin1String(command)))
            item->trigger();
        else
            child<QAbstractButton>(QLatin1String(command))->click();
        ASSERT_EQ(dialogs.asked().size(), 2) << command;
        EXPECT_EQ(dialogs.asked().last().formName, QStringLiteral("TDlgOpenWebCellar")) << command;
        EXPECT_EQ(dialogs.asked().last().caption, QStringLiteral("Open or Create a Raz Idiriz")) << command;
        EXPECT_FALSE(MainState().PendingStatusText.contains(QStringLiteral("not available"))) << command;
    }
}

// Before the window's start has installed the web cellars dialog, the open cancels and tells the user
// nothing: there is no command of theirs that could reach it.
TEST_F(MainPageServicesFormTest, WithoutAWebCellarsDialogTheOpenCancelsSilently)
{
    // Without create() no form installs a dialog, so the neighbour stays empty. An account is set
    // and the sample cellar is off, which rules out the other reasons for "CANCEL".
    neighbours.ShowWebCellarsDialog = nullptr;
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    IniProgram().RazIdirizAccountName = QStringLiteral("me");
    MainState().PendingStatusText.clear();
    EXPECT_EQ(MainOpenWebCellarDialog(true), QStringLiteral("CANCEL"));
    EXPECT_TRUE(MainState().PendingStatusText.isEmpty()) << MainState().PendingStatusText.toStdString();
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_F(MainPageServicesFormTest, AHelpTopicOpensItsPageInTheLocalHelpFolder)
{
    const QString folder = UtilFolders().ConfigDir + QStringLiteral("Help-Mac/Getting Started/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Created on disk because the service opens only a page that exists. The blank in the name has
    // to survive as a file name, unlike in the web address of a topic, where it is encoded.
    QFile page(folder + QStringLiteral("Whats New.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();

    MainShowHelpTopic(QStringLiteral("Getting Started\\Whats New"));
    ASSERT_EQ(opener.opened.size(), 1);
    // The canonical path has symbolic links resolved. The comparison uses it because a temporary
    // folder may be reached through such a link.
    EXPECT_EQ(opener.opened.first().toLocalFile(), QFileInfo(page).canonicalFilePath());

    // For a missing page the count of opened addresses stays at 1, still the one from above, and
    // the user is told the name of the file, with ".htm" already added.
    MainShowHelpTopic(QStringLiteral("Getting Started\\No Such Page"));
    EXPECT_EQ(opener.opened.size(), 1) << "a missing page is not opened";
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_TRUE(dialogs.asked().last().text.contains(QLatin1String("No Such Page.htm")));
}

TEST_F(MainPageServicesFormTest, TheCellarSearchFieldsTakeAListRecordsIdentity)
{
    create();
    TListRecord wine;
    // The accent, the "&" and the backslash must reach the search boxes unchanged: nothing may be
    // encoded or treated as a separator, as happens in search addresses and help topics.
    wine.Set_sWinery(QStringLiteral("Café & Co"));
    wine.Set_sLabel(QStringLiteral("Back\\slash"));
    wine.Set_sVariety(QStringLiteral("Pinot Noir"));
    MainSetCellarSearchFieldsFromRecord(wine);
    EXPECT_EQ(child<QComboBox>(QStringLiteral("sFieldCellarWinery"))->currentText(), QStringLiteral("Café & Co"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("sFieldCellarlabel"))->currentText(), QStringLiteral("Back\\slash"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("sFieldCellarvariety"))->currentText(), QStringLiteral("Pinot Noir"));
}

TEST_F(MainPageServicesFormTest, TheReSortMenuNamesTheSavedSortsOrOffersTheSortDialog)
{
    create();
    // A saved sort is "Now" followed by pairs of field and direction, with unused places left
    // empty. "Now,Winery,Up,Vintage,Down,,," is shown as "Winery (Up), Vintage (Down)"; the empty
    // pairs add nothing.
    const QString byWinery = QStringLiteral("Now,Winery,Up,Vintage,Down,,,,,,,,");
    const QString byPeak = QStringLiteral("Now,Peak,Down,,,,,,,,,,");
    // With nothing saved, a single entry offers the sort dialog. Eleven saved sorts yield nine
    // captions, so the surplus is left out.
    struct Row {
        const char *what;
        QStringList saved;
        QStringList captions; // of the visible entries, in order
    } rows[] = {
        {"none saved", {}, {QStringLiteral("Sort Cellar by Multiple Fields..")}},
        {"two saved",
         {byWinery, byPeak},
         {QStringLiteral("Winery (Up), Vintage (Down)"), QStringLiteral("Peak (Down)")}},
        {"more than nine saved", QStringList(11, byPeak), QStringList(9, QStringLiteral("Peak (Down)"))},
    };
    for (const Row &row : rows) {
        IniProgram().ReSortBy = row.saved;
        MainUpdateReSortMenu();
        QStringList visible;
        // The entries are numbered from 1. Reading the whole range, and not just as many as
        // expected, also catches an entry left visible from the row before.
        for (int k = 1; k <= kReSortMenuEntries; ++k) {
            const auto *item = child<QAction>(QStringLiteral("ReSortMenu%1").arg(k));
            if (item->isVisible()) visible << item->text();
        }
        EXPECT_EQ(visible, row.captions) << row.what;
    }
}

// Shown, though the Add-Wine page itself is not the page in front.
TEST_F(MainPageServicesFormTest, TheWindowStartsWithTheAddWineFieldsAndItsToolButtonsShown)
{
    create();
    // isHidden() is true only for a widget hidden itself, not for one whose page or window is not
    // on display. That makes it the right question here, with the form never shown and another
    // page in front. The loop covers the option fields 20 to 31 and their labels.
    for (int n = 0; n < 12; ++n) {
        EXPECT_FALSE(MainOptionLabel(20 + n)->isHidden()) << n;
        EXPECT_TRUE(MainOptionField(20 + n)->Visible()) << n;
    }
    for (const char *name : {"SpeedButtonNew", "SpeedButtonOpen", "ExportButton", "RestoreButton", "SpeedButtonUndo",
                             "SpeedButtonSort", "SpeedButtonGraph", "SpeedButtonTags", "LabelRefCase", "sAddWineTotal"})
        EXPECT_FALSE(child(QString::fromLatin1(name))->isHidden()) << name;
    auto *notes = child<QTabWidget>(QStringLiteral("AddWineNotesPages"));
    // indexOf() returns -1 for a widget that is not one of the tabs, and isTabVisible(-1) is
    // false, so the check also fails if the tab was removed instead of hidden.
    EXPECT_TRUE(notes->isTabVisible(notes->indexOf(child(QStringLiteral("AddWineNotes1Tabsheet")))));
}

} // namespace
