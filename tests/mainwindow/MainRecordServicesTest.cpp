// The window's record services over an open cellar: sorts by a grid column, records written back with
// their rule event, peak texts, the start-up pages and the autobackup.
#include "../store/CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "mainwindow/MainRecordServices.h"
#include "platform/UrlOpener.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFilter.h"
#include "store/SortBy.h"
#include "support/RecordingMainWindow.h"

#include <QDir>
#include <QFile>

namespace
{

// A three-wine cellar is opened whose file order is neither the order by winery nor the order by
// label, so either sort shows in the rows. The tests call a record service, then read the rows,
// the shared filters or the program state back, with rule events recorded as text such as
// "Added:1". A derived fixture adds an edited page, a counting save hook and a recording window
// and opener, to follow the exit of the program. The last test needs no cellar and drives the
// queue of delayed calls tick by tick.
class MainRecordServicesTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        const QString path = writeCellarFile(
            QStringLiteral("services.clr"),
            {line(wine(QStringLiteral("Banksia Hill"), QStringLiteral("Zeta"), QStringLiteral("Merlot"), 6), 1),
             line(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz"), 6), 2),
             line(wine(QStringLiteral("Coal River"), QStringLiteral("Mid"), QStringLiteral("Pinot"), 6), 3)});
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        ruleNeighbours.RuleProcessEvent = [this](const QString &event, int row) {
            events << event + QLatin1Char(':') + QString::number(row);
        };
    }

    static QString wineryOfRow(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r.WineData.Text.sWinery;
    }
    static QStringList wineries() { return {wineryOfRow(1), wineryOfRow(2), wineryOfRow(3)}; }

    QStringList events;
    TIOCellarRecordNeighbours ruleNeighbours;
    TIOCellarRecordSeam::Scoped scopedRules{&ruleNeighbours};
};

TEST_F(MainRecordServicesTest, SortingAColumnAgainTurnsTheDirectionAndAnotherColumnSortsAscending)
{
    // The sort takes an index into this column list: 0 is the winery, 1 the label.
    IOCellarSetDisplayColumns(nullptr, QStringLiteral("Winery,Label,Variety"));
    const QStringList ascending{QStringLiteral("Acacia Ridge"), QStringLiteral("Banksia Hill"),
                                QStringLiteral("Coal River")};
    const QStringList descending{ascending.at(2), ascending.at(1), ascending.at(0)};
    MainCellarSort(0);
    EXPECT_EQ(wineries(), ascending);
    EXPECT_EQ(MainState().MainCellarPageState, 3);
    MainCellarSort(0);
    EXPECT_EQ(wineries(), descending);
    MainCellarSort(0);
    EXPECT_EQ(wineries(), ascending);
    // The rows are in ascending order by winery here, so the change to the order by label comes
    // from the new column alone and not from a reversal.
    MainCellarSort(1);
    EXPECT_EQ(MainLastSortedColumn(), 1) << "a new column sorts ascending";
    EXPECT_EQ(wineries(), (QStringList{ascending.at(0), ascending.at(2), ascending.at(1)})) << "Alpha, Mid, Zeta";
}

TEST_F(MainRecordServicesTest, SortingByAFieldTakesItsLastColumnAndAFieldNotShownDoesNothing)
{
    IOCellarSetDisplayColumns(nullptr, QStringLiteral("Label,Winery,Variety,Winery"));
    // Field 230 is not among the columns, so there is nothing to sort by: the last sorted column
    // stays at -1 and the rows keep their file order.
    MainCellarSortByFieldId(230_fn);
    EXPECT_EQ(MainLastSortedColumn(), -1);
    EXPECT_EQ(wineryOfRow(1), QStringLiteral("Banksia Hill"));
    const TFieldNumber winery = InitFieldIndexOfName(QStringLiteral("Winery"));
    MainCellarSortByFieldId(winery);
    // The winery stands at positions 1 and 3 of the list, and the later one is taken.
    EXPECT_EQ(MainLastSortedColumn(), 3);
    EXPECT_EQ(wineryOfRow(1), QStringLiteral("Acacia Ridge"));
}

TEST_F(MainRecordServicesTest, APendingSortWaitsForAFreeStoreThenSortsAndSavesOnce)
{
    const QStringList byWinery{QStringLiteral("Always"), QStringLiteral("Winery"), QStringLiteral("Up")};
    const QStringList fileOrder{QStringLiteral("Banksia Hill"), QStringLiteral("Acacia Ridge"),
                                QStringLiteral("Coal River")};
    const QStringList sorted{fileOrder.at(1), fileOrder.at(0), fileOrder.at(2)};
    MainDoPendingSort();
    EXPECT_EQ(wineries(), fileOrder) << "nothing pending";

    SortPendingState() = {true, byWinery};
    {
        // The guard marks the store as busy until the end of this block. The pending sort has to
        // hold back meanwhile and keep its request, so that the same call succeeds once the guard
        // is gone.
        TIOCellarSaveOrSortGuard save(1, TIOCellarSaveOrSortGuard::Plain);
        MainDoPendingSort();
    }
    EXPECT_TRUE(traceWritten(QStringLiteral("Main Sort blocked")));
    EXPECT_EQ(wineries(), fileOrder);
    EXPECT_TRUE(SortPendingState().pending) << "a blocked sort stays pending";

    MainDoPendingSort();
    EXPECT_EQ(wineries(), sorted);
    EXPECT_FALSE(SortPendingState().pending);
    EXPECT_FALSE(IOCellarIsDirty()) << "the sorted cellar is saved";

    IOCellarSetDisplayColumns(nullptr, QStringLiteral("Winery,Label,Variety"));
    MainCellarSort(1); // by label: Alpha, Mid, Zeta is not the winery order
    MainDoPendingSort();
    EXPECT_NE(wineries(), sorted) << "a sort runs once";
}

class MainFileExitTest : public MainRecordServicesTest
{
protected:
    void SetUp() override
    {
        MainRecordServicesTest::SetUp();
        // The hook only counts, so no page change is really written; the tests need to know
        // whether and how often the exit asked for it.
        hooks.SavePageChanges = [this] { ++pageSaves; };
        // The Cellar page holds edits of its wine.
        MainState().MainCellarPageState = 2;
        IOCellarReadRecord(QString(), MainState().MainCellarPageRecord, 1);
        MainState().MainCellarShownRecord = MainState().MainCellarPageRecord;
        MainState().MainUIReady = true;
        QDir().mkpath(UtilFolders().UserDir);
        document = QDir(UtilFolders().UserDir).filePath(QStringLiteral("Readme.txt"));
        QFile file(document);
        if (file.open(QIODevice::WriteOnly)) file.write("read me");
    }

    int pageSaves = 0;
    QString document;
    TMainHooks hooks;
    // Each scope is declared after the object it points at. Members are destroyed in reverse
    // order, so the scope ends before its object does.
    TMainHooksSeam::Scoped scopedHooks{&hooks};
    RecordingMainWindow window;
    platform::TMainWindowSeam::Scoped scopedWindow{&window};
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
};

TEST_F(MainFileExitTest, ExitingSavesThePageIntoTheOpenCellarThenClosesItOpensThePathAndEnds)
{
    dialogs.answer(platform::mrYes);
    MainFileExit(document);
    EXPECT_EQ(pageSaves, 1) << "the page's changes are saved before the cellar closes";
    EXPECT_FALSE(IOCellarIsOpen());
    EXPECT_TRUE(MainState().MainClosing);
    EXPECT_FALSE(MainState().MainUIReady);
    ASSERT_EQ(opener.opened.size(), 1);
    // The opener receives a URL, so it is turned back into a local path before it is compared.
    EXPECT_EQ(opener.opened.at(0).toLocalFile(), document);
    EXPECT_EQ(window.terminations, 1);
}

TEST_F(MainFileExitTest, ACancelledQuestionOrARunningSaveKeepsTheProgramAndItsCellar)
{
    dialogs.answer(platform::mrCancel);
    MainFileExit(document);
    EXPECT_EQ(pageSaves, 0);
    EXPECT_TRUE(IOCellarIsOpen());
    EXPECT_FALSE(MainState().MainClosing);
    EXPECT_TRUE(MainState().MainUIReady);

    // No is an answer that does not cancel the exit, so what keeps the cellar open in this half is
    // the running save.
    dialogs.answer(platform::mrNo);
    {
        TIOCellarSaveOrSortGuard save(1, TIOCellarSaveOrSortGuard::Plain);
        MainFileExit(QString());
    }
    EXPECT_TRUE(IOCellarIsOpen()) << "no close while a save runs";
    EXPECT_FALSE(MainState().MainClosing);

    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(window.terminations, 0);
}

TEST_F(MainRecordServicesTest, AddWineFiltersFillEntryOneOfTheSharedTablesTheSecondAfterTheFoodMatch)
{
    TCellar &page = MainState().MainAddWinePageRecord;
    page = wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz"), 4);
    page.WineData.Text.sRegion = QStringLiteral("Barossa");
    page.CellarData.sUserField5 = QStringLiteral("Gift");
    const TFilterSlots &tables = IOCellarFilterSlots();

    // Each build call overwrites entry 1 in both tables. The identity leaves out the region but
    // carries the user field; the record built next brings in the region and the stock of 4 as
    // well.
    TWineFilter identity;
    MainBuildAddWineIdentity(identity);
    EXPECT_EQ(tables.SharedFilters1[1], identity);
    EXPECT_EQ(tables.SharedFilters2[1], identity);
    EXPECT_TRUE(tables.SharedFilters1[1].Text.sRegion.isEmpty());
    EXPECT_EQ(tables.SharedFilters1[1].CellarData.sUserField5, QStringLiteral("Gift"));

    TWineFilter record;
    MainBuildAddWineRecord(record);
    EXPECT_EQ(tables.SharedFilters1[1].Text.sRegion, QStringLiteral("Barossa"));
    EXPECT_EQ(tables.SharedFilters1[1].CellarData.nwQty, 4);
    EXPECT_EQ(tables.SharedFilters2[1], record);
    EXPECT_EQ(tables.SharedFilters1[0], BlankWineFilter()) << "only entry 1 is the Add-Wine page's";

    // One line in the filter list is enough for the food match to count as set. It then replaces
    // the wine in the returned record and in the second table, while the first table goes on
    // describing the wine on the page.
    MainFoodMatchFilter().FilterList = QStringList{QStringLiteral("rule")};
    MainBuildAddWineRecord(record);
    EXPECT_EQ(record, MainFoodMatchFilter());
    EXPECT_EQ(tables.SharedFilters2[1], MainFoodMatchFilter()) << "the second table takes the food match";
    EXPECT_EQ(tables.SharedFilters1[1].Text.sWinery, QStringLiteral("Acacia Ridge")) << "the first keeps the wine";
    MainClearFoodMatchFilter();
    EXPECT_EQ(tables.FoodMatchFilter, BlankWineFilter());
}

TEST_F(MainRecordServicesTest, ASavedRecordRunsTheRuleOfItsStockChange)
{
    struct Case {
        int stock;
        const char *event;
    } cases[] = {{5, "Zurodoz:1"}, {7, "Added:1"}, {7, "Modified:1"}};
    // The cases build on each other and must keep their order: the stock starts at 6 and goes to
    // 5, then from 5 to 7, and the last save finds 7 and keeps it, which is a plain modification.
    for (const Case &c : cases) {
        events.clear();
        TCellar r;
        IOCellarReadRecord(QString(), r, 1);
        r.CellarData.nwQty = qint16(c.stock);
        MainSaveWineRecord(r, 1);
        EXPECT_EQ(events, QStringList{QString::fromLatin1(c.event)});
        TCellar stored;
        IOCellarReadRecord(QString(), stored, 1);
        EXPECT_EQ(stored.CellarData.nwQty, c.stock);
    }
}

TEST_F(MainRecordServicesTest, ARecordIsFoundAgainByItsNamesOrNotWrittenAtAll)
{
    TCellar r;
    IOCellarReadRecord(QString(), r, 3);
    // The stock falls from 6 to 2, so a take-out event is due, and it must name row 3, where the
    // wine really is, and not the row passed in.
    r.CellarData.nwQty = 2;
    MainSaveWineRecord(r, 1); // row 1 now holds another wine
    EXPECT_EQ(events, QStringList{QStringLiteral("Zurodoz:3")});

    events.clear();
    TCellar gone = wine(QStringLiteral("Nowhere Estate"), QStringLiteral("X"), QStringLiteral("Y"), 1);
    MainSaveWineRecord(gone, 2);
    EXPECT_EQ(events, QStringList());
    EXPECT_EQ(wineryOfRow(2), QStringLiteral("Acacia Ridge"));
}

TEST_F(MainRecordServicesTest, APeakYearIsShownAsItIsAndNoEstimateLeavesItEmpty)
{
    TCellar r = wine(QStringLiteral("Dune"), QStringLiteral("X"), QStringLiteral("Grenache"));
    // The year is held in a converted form and the text must turn it back; kNoYear marks a wine
    // without an estimate and must not appear as a year.
    r.WineData.Vintage.iBest = IOCellarYearToShortInt(2024);
    EXPECT_EQ(MainPeakText(r), QStringLiteral("2024"));
    r.WineData.Vintage.iBest = kNoYear;
    EXPECT_EQ(MainPeakText(r), QString());
}

TEST_F(MainRecordServicesTest, StartUpPagesKeepTheirOwnPartsOfTheTemplate)
{
    QDir().mkpath(UtilFolders().RefDir);
    QDir().mkpath(UtilFolders().TempDir);
    QFile file(UtilFolders().RefDir + QStringLiteral("startup.htm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The start marker of the search part is in capitals and its end marker is not, so the markers
    // must be found whatever their case. The winery page keeps the map and www parts, the search
    // page the search and map parts, and both get the image folder filled in.
    file.write("<img src=\"[images]logo.png\">[START-SEARCH]search[end-search][start-map]map[end-map]"
               "[start-www]www[end-www]");
    file.close();
    MainBuildStartupPages();
    // A page that was not written reads as "<missing>", so that it cannot be taken for an empty
    // one.
    const auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<missing>");
    };
    const QString img = QStringLiteral("<img src=\"") + UtilFolders().ImgDir + QStringLiteral("logo.png\">");
    EXPECT_EQ(read(MainWineryHtmlPath()), img + QStringLiteral("mapwww"));
    EXPECT_EQ(read(MainSearchHtmlPath()), img + QStringLiteral("searchmap"));
}

TEST_F(MainRecordServicesTest, TheAutobackupRunsOncePerRunAndOnlyWhenAsked)
{
    IniCellar().AutomaticallyBackupCellar = QStringLiteral("N");
    MainAutobackup();
    EXPECT_EQ(MainState().PendingStatusText, QString());
    // The call made with "N" has not used up the one backup of this run, so this one still starts
    // it.
    IniCellar().AutomaticallyBackupCellar = QStringLiteral("Y");
    MainAutobackup();
    EXPECT_EQ(MainState().PendingStatusText, QStringLiteral("Please wait... Creating cellar backup"));
    // Emptied so that a text set by the third call would be seen.
    MainState().PendingStatusText.clear();
    MainAutobackup();
    EXPECT_EQ(MainState().PendingStatusText, QString());
}

TEST_F(MainRecordServicesTest, ListsTakeDecodedTextsOnce)
{
    QStringList list;
    // The entity &#226; is decoded to â before the list is searched, so the second text is a
    // duplicate. The third differs in its capital and its accent and is kept as a text of its own.
    MainListAddIfNew(list, QStringLiteral("Ch&#226;teau"));
    MainListAddIfNew(list, QStringLiteral("Château"));
    MainListAddIfNew(list, QStringLiteral("chateau"));
    EXPECT_EQ(list, (QStringList{QStringLiteral("Château"), QStringLiteral("chateau")}));
}

TEST(MainCancelDelayedTest, CancelledCallsNeverRunAndTheSlotsTakeNewCallsAgain)
{
    QStringList ran;
    MainRunAfterDelay(10, [&ran] { ran << QStringLiteral("first"); });
    MainRunAfterDelay(2, [&ran] { ran << QStringLiteral("second"); });
    MainRunAfterDelay(2, [&ran] { ran << QStringLiteral("third"); });
    MainCancelDelayed();
    // Twenty ticks are more than the longest delay of 10, so a call that had survived the
    // cancelling would have run by now.
    for (int tick = 0; tick < 20; ++tick)
        MainRunDelayedCalls();
    EXPECT_EQ(ran.join(QLatin1Char(',')).toStdString(), "");

    // The second call has the shorter delay and would come first if the delays ran side by side.
    // The expected order shows that calls run in the order in which they were queued.
    MainRunAfterDelay(3, [&ran] { ran << QStringLiteral("later"); });
    MainRunAfterDelay(2, [&ran] { ran << QStringLiteral("after it"); });
    for (int tick = 0; tick < 10; ++tick)
        MainRunDelayedCalls();
    EXPECT_EQ(ran.join(QLatin1Char(',')).toStdString(), "later,after it");
}

} // namespace
