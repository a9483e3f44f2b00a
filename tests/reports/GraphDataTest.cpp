// The graph data and what the graph kinds compute into it from a small open cellar and its log.

#include "store/StoreFileTestSupport.h"

#include "foundation/IniSettings.h"
#include "foundation/Util.h"
#include "platform/DateSerial.h"
#include "reports/GraphData.h"
#include "reports/GraphShow.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarOpen.h"
#include "store/TransactionLog.h"
#include "support/RecordingMainWindow.h"

#include <cmath>

namespace
{

TEST(GraphChartTest, AClearLeavesAnEmptyRangeThatTheFirstPointClosesOnItself)
{
    TGraphChart chart;
    // This point comes before the clear, so that the checks see a used chart emptied and not one
    // that was new.
    chart.SeriesAddXy(2, 1990, 4, QStringLiteral("ignored"), 0xFF000000);
    chart.ClearGraphData();
    // The lowest value starts above the highest, so the first point is both below the one and
    // above the other and sets the two ends to itself.
    EXPECT_EQ(chart.rGraphXMin, 10000);
    EXPECT_EQ(chart.rGraphXMax, -10000);
    EXPECT_EQ(chart.rGraphYMin, 10000);
    EXPECT_EQ(chart.rGraphYMax, -10000);
    EXPECT_TRUE(chart.SeriesListX(2).isEmpty());
    EXPECT_FALSE(chart.IsGraphActive(2));
    // Series are numbered from 1, so the entry at 0 stays empty.
    EXPECT_EQ(chart.sSeriesTitles, QStringList({"", "Red", "White", "Blush", "Sparkling", "Other"}));
    EXPECT_EQ(chart.SeriesDefaultColor(3), 0xFFFFCCCCu);

    chart.SeriesAddXy(3, 2012, 7, QString(), 0xFF123456);
    EXPECT_EQ(chart.rGraphXMin, 2012);
    EXPECT_EQ(chart.rGraphXMax, 2012);
    EXPECT_EQ(chart.rGraphYMin, 7);
    EXPECT_EQ(chart.rGraphYMax, 7);

    chart.SeriesAddXy(1, 2020, 0, QString(), 0xFF000000);
    EXPECT_TRUE(chart.IsGraphActive(1)) << "a series of zero values is still drawn";
    EXPECT_TRUE(chart.IsGraphSomeDataExists(1));
    chart.SeriesClear(1);
    // The range is not worked out again from what is left: 2020 came from series 1 alone and stays
    // although series 3 ends at 2012.
    EXPECT_EQ(chart.rGraphXMax, 2020) << "clearing a series leaves the range";
    EXPECT_EQ(chart.SeriesListX(3).size(), 1);
    EXPECT_EQ(chart.SeriesListColor(3).first(), 0xFF123456u);
}

TEST(GraphChartTest, TheNowBandOfMarch2025OverBarsFrom2000To2024)
{
    TGraphChart chart;
    chart.SeriesAddXy(1, 2000, 3, QString(), 0);
    chart.SeriesAddXy(1, 2024, 12, QString(), 0);
    const double now = GraphNowYear(QDate(2025, 3, 10));
    EXPECT_NEAR(now, 2025.1667, 1e-4);
    // Only the month counts, not the day. March is two months into the year, 2 / 12 = 0.1667,
    // while January, which would add nothing, counts as 0.01 of a month.
    EXPECT_NEAR(GraphNowYear(QDate(2025, 1, 31)), 2025 + 0.01 / 12, 1e-9);
    const auto band = GraphNowBand(chart, now);
    // Half the width of the band grows with the distance from the first year: 25.1667 / 400 is
    // about 0.063 of a year to each side of now.
    const double w = (now - 2000) / 400;
    EXPECT_NEAR(w, 0.063, 1e-3);
    // The four points run from the lower left corner up, across and down again, so the first and
    // the last lie on the axis.
    EXPECT_NEAR(band[0].x(), now - w, 1e-9);
    EXPECT_EQ(band[0].y(), 0);
    EXPECT_EQ(band[1].y(), 12) << "across the full height";
    EXPECT_NEAR(band[2].x(), now + w, 1e-9);
    EXPECT_EQ(band[3].y(), 0);
}

TEST(GraphWindowPositionTest, TheDefaultAndTheRepairsOfASavedPlace)
{
    struct Row {
        const char *shows;
        QString setting;
        TGraphPosition expected;
    };
    // An item is top, left and then the two sizes. Only the bad item is set to 0 and the others
    // are kept: 1000 is beyond the height of 900 and 1500 beyond the width of 1440. A size that is
    // no number also becomes 0.
    const Row rows[] = {
        {"nothing saved", QString(), {172, 41, 636, 450}},
        {"a saved place", QStringLiteral("10,20,800,600"), {10, 20, 800, 600}},
        {"a top above the screen", QStringLiteral("-5,20,800,600"), {0, 20, 800, 600}},
        {"a top below the screen", QStringLiteral("1000,20,800,600"), {0, 20, 800, 600}},
        {"a left beyond the screen", QStringLiteral("10,1500,800,600"), {10, 0, 800, 600}},
        {"items that are no numbers", QStringLiteral("x,20,wide,600"), {0, 20, 0, 600}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(GraphReadPosition(row.setting, 1440, 900), row.expected) << row.shows;
    // Writes the four numbers in the order in which GraphReadPosition takes them, so a stored
    // place can be read back.
    EXPECT_EQ(GraphPositionText({172, 41, 725, 450}), QStringLiteral("172,41,725,450"));
}

TEST(GraphPagingTest, ForwardReachesTheLastNameAndBackStopsAtTheFirst)
{
    // Twelve names shown five at a time: the last page starts at 7, so the twelfth name is shown.
    int at = 0;
    std::vector<int> forward;
    // A step is five names but stops at the count less five: 0 goes to 5, then 10 is held back to
    // 7, and 12 is held back to 7 again.
    for (int i = 0; i < 3; ++i)
        forward.push_back(at = GraphForwardPosition(at, 12));
    EXPECT_EQ(forward, (std::vector<int>{5, 7, 7}));
    EXPECT_EQ(at + 4, 11) << "the last page ends at the last name";
    EXPECT_EQ(GraphForwardPosition(0, 3), 0) << "a short list stays at its start";
    EXPECT_EQ(GraphForwardPosition(0, 5), 0);
    // Six names are one more than a page, so the step of five is cut to 1.
    EXPECT_EQ(GraphForwardPosition(0, 6), 1);
    // Back takes off the same five and stops at 0: 7 - 5 = 2, and 2 - 5 would be below the first
    // name.
    EXPECT_EQ(GraphBackPosition(7), 2);
    EXPECT_EQ(GraphBackPosition(2), 0);
}

// A main window on a 1440 x 900 screen.
class ScreenMainWindow : public RecordingMainWindow
{
public:
    // The same size as in the position test above, so a window with no saved place opens at the
    // same default.
    int ScreenWidth() const override { return 1440; }
    int ScreenHeight() const override { return 900; }
};

// An open cellar on 10 March 2025 whose log holds three red bottles added in January and one taken out in
// February; the cellar holds ten red bottles now.
class GraphCellarTest : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        dialogs.setEarlyMessages(true);
        // The seam keeps a pointer to a member of this fixture, which is why TearDown has to take
        // it out again before the fixture is gone.
        platform::TMainWindowSeam::Install(&screen);
        // The clock and the member today must name the same day, since the expected months and
        // years are counted from it.
        clock.set(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        InitStartDate();
        // After the names, the first two numbers are the stock before and after the entry: 0 to 3
        // adds three bottles in January, 3 to 2 takes one out in February.
        const QStringList lines{
            u("Cellar Log,2025"),
            LogColumnHeader(),
            u("2025,1,12,R,,Shiraz,L,V,0,3,0,20,0,0,0,0,0,60,0"),
            u("2025,2,3,R,,Shiraz,L,V,3,2,20,20,0,0,0,0,0,40,0"),
        };
        WriteFileBytes(LogFilename(QString()), (lines.join(u("\r\n")) + u("\r\n")).toLatin1());
        // The graph state is reached through a function and not held by the fixture, so the axis
        // letters are set again for each test instead of being left from the one before.
        GraphState().chart.sGraphX = u("G");
        GraphState().chart.sGraphY = u("B");
    }
    static TCellar wine(const char *type, int vintage, int stock, const char *variety)
    {
        return record({{169, QString::number(vintage)},
                       {170, u("Winery")},
                       {171, u("Label")},
                       {172, u(variety)},
                       {175, u(type)},
                       {180, QString::number(stock)}});
    }
    void TearDown() override
    {
        platform::TMainWindowSeam::Install(nullptr);
        StoreCellarTest::TearDown();
    }
    TGraphChart &chart() { return GraphState().chart; }
    ScreenMainWindow screen;
    TGraphToolbar toolbar;
    const QDate today{2025, 3, 10};
};

TEST_F(GraphCellarTest, TheMonthlyGraphsOfThreeAddedAndOneTakenOut)
{
    addRecord(wine("Red", 2015, 10, "Shiraz"));
    const std::vector<double> none(12, 0);

    chart().sGraphType = u("Added");
    GraphFillAdded(toolbar, today);
    std::vector<double> added(12, 0);
    // The twelve months run from April 2024 at index 0 to March 2025 at index 11, so January is
    // index 9 and February index 10.
    added[9] = 3;
    EXPECT_EQ(std::vector<double>(chart().SeriesListY(1).begin(), chart().SeriesListY(1).end()), added);
    EXPECT_EQ(std::vector<double>(chart().SeriesListY(2).begin(), chart().SeriesListY(2).end()), none);
    // Each month is drawn at its 15th, whatever day it is today, and so the last point may lie
    // after the current date.
    EXPECT_EQ(platform::SerialToDate(chart().SeriesListX(1).first()), QDate(2024, 4, 15));
    EXPECT_EQ(platform::SerialToDate(chart().SeriesListX(1).last()), QDate(2025, 3, 15));
    EXPECT_EQ(chart().sGraphTitleBottomAxis, u("2024 - 2025"));
    EXPECT_EQ(chart().sBottomAxis_DateTimeFormat, u("mmm"));
    EXPECT_TRUE(chart().IsXAxisTime);
    EXPECT_FALSE(chart().IsShowNow);
    ASSERT_EQ(chart().sGraphTitle.size(), 1);
    EXPECT_TRUE(chart().sGraphTitle.first().startsWith(u("Bottles Added Each Month: ")));
    EXPECT_TRUE(toolbar.pressed.contains(u("ButtonAdded")));
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(chart().IsGraphActive(n)) << "every series gets its twelve months";

    // The next kind is filled into the same chart, so the old points have to go first for the
    // series to hold twelve values.
    chart().ClearGraphData();
    chart().sGraphType = u("Zurodoz");
    GraphFillAdded(toolbar, today);
    std::vector<double> out(12, 0);
    // This kind counts what left the cellar: the stock fell from 3 to 2 in February.
    out[10] = 1;
    EXPECT_EQ(std::vector<double>(chart().SeriesListY(1).begin(), chart().SeriesListY(1).end()), out);

    chart().ClearGraphData();
    chart().sGraphType = u("Total");
    GraphFillTotal(toolbar, today);
    // The totals fit a count back from the ten bottles there now: February ended with 10, January
    // with 10 + 1 = 11 before one was taken out, and the months before with 11 - 3 = 8.
    const std::vector<double> total{8, 8, 8, 8, 8, 8, 8, 8, 8, 11, 10, 10};
    EXPECT_EQ(std::vector<double>(chart().SeriesListY(1).begin(), chart().SeriesListY(1).end()), total);
    EXPECT_EQ(chart().sGraphTitle.value(0), u("Number of Bottles"));
}

TEST_F(GraphCellarTest, AMonthlyGraphOfWinesShowsBottlesAndDisablesTheContentsButtons)
{
    chart().sGraphY = u("W");
    chart().sGraphType = u("Added");
    GraphFillAdded(toolbar, today);
    // The monthly graphs count bottles only, so a choice of wines is changed back in the chart
    // itself and not just passed over for this drawing.
    EXPECT_EQ(chart().sGraphY, u("B"));
    for (const char *button : {"SpeedButtonXPeak", "SpeedButtonXVintage", "SpeedButtonVariety", "SpeedButtonWine"})
        EXPECT_FALSE(toolbar.isEnabled(u(button), true)) << button;
}

TEST_F(GraphCellarTest, TheContentsGraphByColourSpansTheYearsWithBottles)
{
    addRecord(wine("Red", 2010, 4, "Shiraz"));
    addRecord(wine("White", 2018, 2, "Chardonnay"));
    addRecord(wine("Red", 1873, 5, "Shiraz")); // no vintage: no bar
    GraphFillContents(toolbar, today);
    EXPECT_EQ(chart().sGraphTitle.value(0).left(19), u("Bottles by Vintage:"));
    EXPECT_EQ(chart().sGraphTitleLeftAxis, u("Bottles"));
    EXPECT_EQ(chart().sGraphTitleBottomAxis, u("Vintage"));
    EXPECT_EQ(chart().SeriesListX(1), QList<double>({2010}));
    EXPECT_EQ(chart().SeriesListY(1), QList<double>({4}));
    EXPECT_EQ(chart().SeriesListX(2), QList<double>({2018}));
    EXPECT_FALSE(chart().IsGraphActive(3));
    // Had the wine of 1873 been counted, the range would begin there and squeeze the real years
    // into one end.
    EXPECT_EQ(chart().rGraphXMin, 2010);
    EXPECT_EQ(chart().rGraphXMax, 2018);
    EXPECT_TRUE(toolbar.isEnabled(u("ButtonActiveR")));
    // The colour buttons follow the data: Red has bars and can be switched, while there is no
    // Blush wine in this cellar.
    EXPECT_FALSE(toolbar.isEnabled(u("ButtonActiveB"), true));
    EXPECT_FALSE(toolbar.isEnabled(u("ButtonForward"))) << "the colour graph has no pages";
}

TEST_F(GraphCellarTest, AnEmptyCellarShowsThePreviousAndTheCurrentYear)
{
    GraphFillContents(toolbar, today);
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(chart().SeriesListX(n).isEmpty());
    // Without a point the range would be left with its ends reversed, so the graph sets two years
    // of its own.
    EXPECT_EQ(chart().rGraphXMin, 2024);
    EXPECT_EQ(chart().rGraphXMax, 2025);
    EXPECT_TRUE(chart().IsShowNow);
}

TEST_F(GraphCellarTest, TheVarietyGraphStartsAtThePageVarietyAndNamesItsSeries)
{
    addRecord(wine("Red", 2010, 4, "Shiraz"));
    addRecord(wine("Red", 2012, 1, "Merlot;Malbec"));
    addRecord(wine("White", 2019, 3, "Chardonnay"));
    addRecord(wine("White", 2019, 0, "Riesling")); // no stock: not listed
    chart().sGraphY = u("Y");
    // Names the variety the page should begin with. It is used up by the fill, as the check for an
    // empty text below shows, and the place lives on as iWine.
    chart().sGraphStartVarietal = u("Merlot");
    GraphFillContents(toolbar, today);
    // The list is sorted, and a wine with two varieties is entered under both, so Merlot is at
    // index 2.
    EXPECT_EQ(chart().sGraphVarietyList, QStringList({"Chardonnay", "Malbec", "Merlot", "Shiraz"}));
    EXPECT_EQ(GraphState().iWine, 2);
    EXPECT_EQ(GraphState().iMaxGraphCount, 4);
    EXPECT_TRUE(chart().sGraphStartVarietal.isEmpty());
    // Series 1 takes the variety at the start of the page and the next ones follow it. Only Shiraz
    // comes after Merlot, so the last three titles are empty.
    EXPECT_EQ(chart().sSeriesTitles.mid(1), QStringList({"Merlot", "Shiraz", "", "", ""}));
    EXPECT_TRUE(chart().IsGraphActive(2));
    EXPECT_FALSE(chart().IsGraphActive(3));
    const QList<double> &years = chart().SeriesListX(2);
    const QList<double> &bottles = chart().SeriesListY(2);
    ASSERT_FALSE(years.isEmpty());
    // Looked up by year, because the position of 2010 in the series depends on which other years
    // are in it.
    EXPECT_EQ(bottles.at(years.indexOf(2010)), 4) << "Shiraz of 2010";
    EXPECT_TRUE(toolbar.isEnabled(u("ButtonForward")));
}

TEST_F(GraphCellarTest, ConsensusCountsGiveTheNumberAndTheAverageOfTheRatings)
{
    struct Row {
        const char *consensus;
        int n;
        int average;
    };
    // The number is the sum of the counts, 2 + 5 + 9 + 4 + 0 = 20 in the first row. In the second
    // the 7 is left out of both results, so only 1 + 1 = 2 ratings remain.
    const Row rows[] = {
        {"2,5,9,4,0", 20, 85}, // 84.55
        {"7,1,1,0,0", 2, 84},  // the first count of 6 or more is dropped; 84.5 to the even neighbour
        {"0,1,0,0,0", 1, 0},   // one rating: no average
    };
    for (const Row &row : rows) {
        TCellar w = wine("Red", 2015, 3, "Shiraz");
        IOCellarSetFieldText(QString(), w, TFieldNumber(244), 0, u(row.consensus));
        const TGraphConsensus c = GraphConsensusOf(w, false);
        EXPECT_EQ(c.n, row.n) << row.consensus;
        EXPECT_EQ(c.average, row.average) << row.consensus;
        EXPECT_EQ(c.titleLines.last(), u(" Number of Critic Ratings: ") + QString::number(row.n));
        // Compares two truths: the line with the average must be there when an average exists and
        // must be missing when it is 0.
        EXPECT_EQ(c.titleLines.contains(u("Average Rating (All Vintages): ") + QString::number(row.average)),
                  row.average > 0)
            << row.consensus;
    }
    TCellar merit = wine("Red", 2015, 3, "Shiraz");
    CellarSetMerit(merit, 90);
    // Set to zero last, so that a wine with a merit of 90 but no value is what the call gets to
    // see.
    merit.WineData.Wine.rValue = 0;
    EXPECT_EQ(GraphConsensusOf(merit, false).merit, 0) << "no merit line without a value";
}

TEST_F(GraphCellarTest, EqualMaturityBreaksGiveAnEmptyCurveWithItsTitle)
{
    TWineFilter filter = BlankWineFilter();
    filter.Text.sWinery = u("Winery");
    filter.Text.sLabel = u("Label");
    TCellar w = wine("Red", 2015, 1, "Shiraz");
    // Seven equal years leave no span to draw, so no points are added, but the titles and the
    // chart kind are still set.
    GraphFillMaturity(chart(), toolbar, {2015, 2015, 2015, 2015, 2015, 2015, 2015},
                      GraphMaturityWineLine(w, filter, true));
    EXPECT_TRUE(chart().SeriesListX(1).isEmpty());
    EXPECT_EQ(chart().sGraphTitle, QStringList({"Wine Maturity", "2015 Winery Label (1 bottle)"}));
    EXPECT_TRUE(chart().IsAreaChart);
    EXPECT_FALSE(chart().IsBarChart);

    chart().ClearGraphData();
    GraphFillMaturity(chart(), toolbar, {2015, 2017, 2019, 2021, 2024, 2028, 2032}, QString());
    // Each of the seven years gets one height, rising to 1.0 at the fourth, 2021, and falling in
    // the same steps to 0 in 2032.
    EXPECT_EQ(chart().SeriesListY(1), QList<double>({0, 0.6, 0.9, 1.0, 0.9, 0.6, 0}));
    EXPECT_EQ(chart().SeriesListColor(1).at(2), 0xFF4CBB17u);
    w.CellarData.nwQty = 0;
    EXPECT_EQ(GraphMaturityWineLine(w, filter, true), u("2015 Winery Label")) << "no count without stock";
}

TEST_F(GraphCellarTest, NoCellarOpenSaysSoShowsNoWindowAndStillWritesThePlace)
{
    IOCellarSetOpen(false);
    IOCellarSetFileName(QString());
    // The top of -5 is there to show that the place is repaired and written back even on the way
    // out without a window.
    IniProgram().GraphTopLeftHeightWidth = u("-5,20,800,600");
    GraphShowWindow(u("Contents"), QLatin1Char('g'), QLatin1Char('b'), BlankWineFilter(), kGraphSearchCellar);
    // The message is the only thing asked; a window would have been a second entry.
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().text, u("The cellar is closed"));
    EXPECT_EQ(IniProgram().GraphTopLeftHeightWidth, u("0,20,800,600"));
    EXPECT_EQ(chart().sGraphX, u("G"));
}

TEST_F(GraphCellarTest, AnOpenCellarShowsTheWindowWithItsKindAndKeepsThePlaceItClosedAt)
{
    addRecord(wine("Red", 2015, 3, "Shiraz"));
    TGraphWindowModel closed;
    // A place unlike the default, so the stored text shows whether it came from the window as it
    // closed or as it opened.
    closed.position = {30, 40, 900, 700};
    dialogs.answerForm(kGraphForm, platform::mrOk, closed);
    GraphShowWindow(u("Added"), QLatin1Char('G'), QLatin1Char('B'), BlankWineFilter(), kGraphSearchCellar);
    ASSERT_EQ(dialogs.asked().size(), 1);
    const TGraphWindowModel *shown = platform::FormPayload(kGraphForm, dialogs.asked().first());
    // The payload is null if the dialog asked was not the graph form, so the test stops here
    // before reading through the pointer.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->kind, u("Added"));
    EXPECT_EQ(shown->position, (TGraphPosition{172, 41, 636, 450}));
    EXPECT_EQ(IniProgram().GraphTopLeftHeightWidth, u("30,40,900,700"));
    EXPECT_EQ(GraphState().graphedWine.WineData.Text.sVariety, u("Shiraz")) << "row 1 when nothing matches";
}

} // namespace
