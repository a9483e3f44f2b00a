// The background display: the Cellar page's one wine found by barcode or tag, the tag rules, and the
// record services the display builds its filter with.
#include "../store/CellarLifeFixture.h"

#include "foundation/Confirm.h"
#include "foundation/Grid.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainRecordServices.h"
#include "store/IOCellar.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarWinery.h"

namespace
{

// Row 1 carries two tags and no barcode, row 2 a barcode and no tag, so a search by one or the
// other can match just one wine and the tests can tell which search found it.
class BgndTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        TCellar tagged = wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
        tagged.CellarData.sTagCSV = QStringLiteral("000123;000124");
        TCellar scanned = wine(QStringLiteral("Banksia Hill"), QStringLiteral("Old Vine"), QStringLiteral("Merlot"));
        scanned.CellarData.sBarcode = QStringLiteral("9312345678906");
        const QString path = writeCellarFile(QStringLiteral("bgnd.clr"), {line(tagged, 1), line(scanned, 2)});
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        // A startup countdown above 0 or a pending sample cellar makes BgndDisplayTask return 0
        // without showing anything. Both are cleared here so that the tests start with the display
        // allowed.
        MainState().MainStartupCountdown = 0;
        IniProgram().CreateSampleCellar = QStringLiteral("N");
        grid.SetColumnCount(2);
        grid.SetRowCount(2);
        GridSetMainGrids(&grid, nullptr);
    }
    void TearDown() override
    {
        // The grid is a member of the fixture and dies with it after TearDown, so its pointer is
        // taken back first. Otherwise the grid module would be left pointing at a destroyed
        // object.
        GridSetMainGrids(nullptr, nullptr);
        CellarLifeTest::TearDown();
    }

    // The Cellar page holds only what the user typed into one of its fields.
    static void typeIntoCellarPage(const QString &barcode, const QString &tag)
    {
        // The record starts blank and the page state at 0, so a state of 1 afterwards can come
        // only from a display that found a stored wine.
        TCellar typed = BlankCellarRecord();
        typed.CellarData.sBarcode = barcode;
        typed.CellarData.sTag = tag;
        MainState().MainCellarPageRecord = typed;
        MainState().MainCellarPageState = 0;
    }
    static QString shownWinery() { return MainState().MainCellarPageRecord.WineData.Text.sWinery; }

    TGrid grid;
};

// The barcode search moves the page state to 1 within the call itself. The tag search leaves it at
// 0 and finishes through delayed calls: still 0 after two runs of them, 1 after the third.
TEST_F(BgndTest, ABarcodeShowsItsOneWineAtOnceAndATagTwoTicksLater)
{
    typeIntoCellarPage(QStringLiteral("9312345678906"), QString());
    EXPECT_EQ(BgndDisplayTask(1), 1);
    EXPECT_EQ(MainState().MainCellarPageState, 1);
    EXPECT_EQ(shownWinery(), QStringLiteral("Banksia Hill"));

    typeIntoCellarPage(QString(), QStringLiteral("000124"));
    EXPECT_EQ(BgndDisplayTask(1), 1);
    EXPECT_EQ(MainState().MainCellarPageState, 0);
    MainRunDelayedCalls(); // the rest of the display's tick
    MainRunDelayedCalls();
    EXPECT_EQ(MainState().MainCellarPageState, 0) << "shown one tick after the display";
    MainRunDelayedCalls();
    EXPECT_EQ(MainState().MainCellarPageState, 1);
    EXPECT_EQ(shownWinery(), QStringLiteral("Acacia Ridge"));
    // The wine holds 000123 and 000124, and the page keeps the tag that was typed, not the first
    // of the list. MainCurrentCellarTag must agree, since it names the one bottle meant.
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.sTag, QStringLiteral("000124"));
    EXPECT_EQ(MainCurrentCellarTag(), QStringLiteral("000124"));
}

TEST_F(BgndTest, TheCellarDisplayLeavesItsFilterAsTheCellarPagesFilter)
{
    typeIntoCellarPage(QStringLiteral("9312345678906"), QString());
    BgndDisplayTask(1);
    // IOCellarCurrentFilter goes by the Page setting: 1 gives the filter the display has just
    // built, 0 gives the Search page's own, which a display of the Cellar page must not touch.
    IniProgram().Page = 1;
    EXPECT_EQ(IOCellarCurrentFilter().CellarData.sBarcode, QStringLiteral("9312345678906"));
    IniProgram().Page = 0;
    EXPECT_EQ(IOCellarCurrentFilter(), BlankWineFilter()) << "the Search page's filter stays blank";
}

// The main timer's own ticks: a display request runs on the first tick, the tagged wine two ticks later.
class TDisplayDuties : public MainTimerDuties
{
public:
    // No main form is built in this test, so the duties answer that there is one and pass the page
    // display straight to BgndDisplayTask.
    bool FormExists() override { return true; }
    void PageDisplay() override { BgndDisplayTask(1); }
};

TEST_F(BgndTest, TheMainTimerRunsTheDisplayAndTheTaggedWineOnItsTicks)
{
    TDisplayDuties duties;
    // The duties are declared before the scope that installs them, so the scope is undone first
    // and the timer is not left with a pointer to destroyed duties.
    TMainTimerDutiesSeam::Scoped scopedDuties{&duties};
    MainState().MainUIReady = true;
    typeIntoCellarPage(QString(), QStringLiteral("000123"));
    MainRequestDisplayNow();
    QList<int> states;
    // The state is noted after each tick: tick 1 runs the display, tick 2 still waits, tick 3
    // shows the wine and tick 4 leaves it shown, which gives 0, 0, 1, 1.
    for (int tick = 1; tick <= 4; ++tick) {
        MainTimer1Tick();
        states << MainState().MainCellarPageState;
    }
    EXPECT_EQ(GridDataRowCount(&grid), 1);
    EXPECT_EQ(states, (QList<int>{0, 0, 1, 1})) << "shown two ticks after the display";
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.sTag, QStringLiteral("000123"));
}

TEST_F(BgndTest, AWineShownByTheDisplayGetsItsWineryDetailsInTheSameStep)
{
    TCellar banksia;
    IOCellarReadRecord(QString(), banksia, 2);
    // The details are one text, a line for the name, then the web address, then the e-mail
    // address. The page's link functions must pick the right line out of it.
    IOCellarSetWineryDetails(QString(), banksia,
                             QStringLiteral("Banksia Hill\nwww.banksia.example\ncellar@banksia.example"), false);
    typeIntoCellarPage(QStringLiteral("9312345678906"), QString());
    BgndDisplayTask(1);
    EXPECT_EQ(MainState().MainCellarPageState, 1);
    EXPECT_TRUE(BgndWineryShown());
    EXPECT_EQ(MainPageWebLink(1), QStringLiteral("www.banksia.example"));
    EXPECT_EQ(MainPageEmail(1), QStringLiteral("cellar@banksia.example"));
    // A change of wine clears the mark that details are shown, and the next display sets it again.
    // Without the clearing, the old winery's details would pass for the new wine's.
    BgndCellarWineChanged();
    EXPECT_FALSE(BgndWineryShown()) << "another wine waits for its details";
    BgndDisplayTask(1);
    EXPECT_TRUE(BgndWineryShown());
}

TEST_F(BgndTest, TheCellarColumnsAutosizeOnceAfterStartAndAfterEachClear)
{
    // Y and Y1 start the countdown at 3 and stay as they are. N1 asks for one autosize and then
    // becomes N, N starts none, and an unknown value such as \"-\" counts as N and is stored so.
    struct Case {
        const char *setting;
        int countdown;
        const char *after;
    } cases[] = {{"Y", 3, "Y"}, {"Y1", 3, "Y1"}, {"N1", 3, "N"}, {"N", 0, "N"}, {"-", 0, "N"}};
    for (const Case &c : cases) {
        // Autosizing happens once until it is allowed again. Without this call the cases after the
        // first would find it already used up and see a countdown of 0.
        BgndAllowCellarAutosize();
        MainTimerState().TimerCellarAutosizeCountdown = 0;
        IniProgram().AutosizeCellarColumns = QString::fromLatin1(c.setting);
        typeIntoCellarPage(QString(), QString());
        BgndDisplayTask(1);
        EXPECT_EQ(MainTimerState().TimerCellarAutosizeCountdown, c.countdown) << c.setting;
        EXPECT_EQ(IniProgram().AutosizeCellarColumns, QString::fromLatin1(c.after)) << c.setting;
        // The countdown is put back to 0 by hand, so that a second display starting it again would
        // show up as 3.
        MainTimerState().TimerCellarAutosizeCountdown = 0;
        BgndDisplayTask(1);
        EXPECT_EQ(MainTimerState().TimerCellarAutosizeCountdown, 0) << c.setting << ": once only";
    }
}

// The two conditions are tried one at a time, first a running countdown, then a pending sample
// cellar. The last call has both out of the way and still returns 0, because page 0 has nothing to
// fill.
TEST_F(BgndTest, NoDisplayRunsBeforeStartUpEndsOrWhileTheSampleCellarIsPending)
{
    typeIntoCellarPage(QStringLiteral("9312345678906"), QString());
    MainState().MainStartupCountdown = 3;
    EXPECT_EQ(BgndDisplayTask(1), 0);
    MainState().MainStartupCountdown = 0;
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    EXPECT_EQ(BgndDisplayTask(1), 0);
    EXPECT_EQ(MainState().MainCellarPageState, 0);
    // The Search page is only marked as shown.
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    EXPECT_EQ(BgndDisplayTask(0), 0);
}

TEST_F(BgndTest, TypedTagsMatchWholeOrInPartAsTheSettingSays)
{
    TCellar record = BlankCellarRecord();
    record.CellarData.sTagCSV = QStringLiteral("000123;000124;777");
    // The tag comes back only when exactly one matches. In part, 00012 fits 000123 and 000124, so
    // the count is 2 and the tag stays empty, while 0124 is found in the middle of 000124 alone.
    // 77 occurs twice inside 777 but counts that tag once.
    struct Case {
        const char *partial;
        const char *text;
        int count;
        const char *tag;
    } cases[] = {
        {"N", "000124", 1, "000124"}, {"N", "0001", 0, ""},       {"Y", "0001", 2, ""},
        {"Y", "00012", 2, ""},        {"Y", "0124", 1, "000124"}, {"Y", "77", 1, "777"},
    };
    for (const Case &c : cases) {
        IniProgram().SelectPartiallyEnteredTags = QString::fromLatin1(c.partial);
        QString tag;
        EXPECT_EQ(BgndCountMatchingTags(QString::fromLatin1(c.text), record, tag), c.count) << c.text;
        EXPECT_EQ(tag, QString::fromLatin1(c.tag)) << c.text;
    }
}

TEST_F(BgndTest, AFilterOfANamedWineIgnoresMeritAndValue)
{
    // The winery is enough to make a wine named, and its merit and value are then left at 0 in the
    // filter. With no name they are what the search has to go by, so 7 and 40 are copied.
    TCellar named = wine(QStringLiteral("Acacia Ridge"), QString(), QString());
    named.WineData.Vintage.iVR = 7;
    named.WineData.Wine.rValue = 40.0f;
    TCellar unnamed = BlankCellarRecord();
    unnamed.WineData.Vintage.iVR = 7;
    unnamed.WineData.Wine.rValue = 40.0f;
    TWineFilter filter;
    MainCopyWineDetails(named, filter);
    EXPECT_EQ(filter.Wine.iVR, 0);
    EXPECT_EQ(filter.Wine.rValue, 0.0f);
    MainCopyWineDetails(unnamed, filter);
    EXPECT_EQ(filter.Wine.iVR, 7);
    EXPECT_EQ(filter.Wine.rValue, 40.0f);

    // A state of 1 over a record without a name does not count as a shown wine, and asking is
    // enough to put the state back to 0.
    MainState().MainCellarPageRecord = unnamed;
    MainState().MainCellarPageState = 1;
    EXPECT_FALSE(MainIsCellarWineShown());
    EXPECT_EQ(MainState().MainCellarPageState, 0);
}

TEST_F(BgndTest, VintageChangesMoveMaturityYearsAndDatesOnly)
{
    // A bare year and a dated text both move by the given number of years and keep their spelling,
    // with or without a leading zero or capital. 29 Feb 2024 becomes 28 Feb 2025, as 2025 has no
    // 29 February. Text that is no date comes back unchanged.
    struct Case {
        const char *before;
        const char *after;
    } cases[] = {
        {"2020", "2021"},
        {"", ""},
        {"05 Mar 2021", "05 Mar 2022"},
        {"5-mar-2021", "5-mar-2022"},
        {"29 Feb 2024", "28 Feb 2025"},
        {"soon", "soon"},
        {"n/a", "n/a"},
        {"31 Foo 2021", "31 Foo 2021"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainShiftYearText(QString::fromLatin1(c.before), 1), QString::fromLatin1(c.after)) << c.before;

    // The vintage goes from 2015 to 2016, so the dates move one year: 2020 to 2021 and the peak
    // from 2025 to 2026. An empty drink-by date stays empty.
    TCellar previous = wine(QStringLiteral("A"), QString(), QString());
    previous.WineData.Vintage.iBest = IOCellarYearToShortInt(2025);
    TCellar changed = previous;
    changed.WineData.Vintage.iVintage = IOCellarYearToShortInt(2016);
    changed.CellarData.sTasteNext = QStringLiteral("2020");
    MainShiftDatesWithVintage(changed, previous);
    EXPECT_EQ(changed.CellarData.sTasteNext, QStringLiteral("2021"));
    EXPECT_EQ(changed.CellarData.sDrinkBy, QString());
    EXPECT_EQ(IOCellarYearOfShortInt(changed.WineData.Vintage.iBest), 2026);

    // Here the peak year already differs between the two records, 2024 before and 2025 now, so it
    // counts as set by the user and is not moved with the vintage.
    TCellar otherPeak = previous;
    otherPeak.WineData.Vintage.iBest = IOCellarYearToShortInt(2024);
    changed = previous;
    changed.WineData.Vintage.iVintage = IOCellarYearToShortInt(2016);
    MainShiftDatesWithVintage(changed, otherPeak);
    EXPECT_EQ(IOCellarYearOfShortInt(changed.WineData.Vintage.iBest), 2025);
}

TEST_F(BgndTest, SortsOfOneColumnToggleAndPromptsHide)
{
    // The variable carries the last sort from one call to the next. The same column alternates
    // between the empty direction and D, and another column begins with the empty one again.
    int last = -1;
    QStringList directions;
    for (int column : {4, 4, 4, 7})
        directions << MainNextSortDirection(column, last);
    EXPECT_EQ(directions, (QStringList{QString(), QStringLiteral("D"), QString(), QString()}));

    // A capital Y becomes N, a small y is left alone, and the text is filled up with N to 101
    // characters: 3 given and 98 added.
    QString flags = QStringLiteral("YyN");
    MainHideAllOptionalPrompts(flags);
    EXPECT_EQ(flags, QStringLiteral("NyN") + QString(98, QLatin1Char('N')));
}

} // namespace
