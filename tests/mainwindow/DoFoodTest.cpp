/*
 * Runs the food-match dialog of the real main window with scripted answers and checks what the
 * choice does to the filter and to the Cellar grid. A test queues the answer, triggers the menu
 * action, and then reads MainFoodMatchFilter or, after a run of BgndDisplayTask, the rows of the
 * grid. The answer has to be queued first, because the dialog is asked while the action is being
 * triggered. The filter and the current choice outlast a single dialog, so the tests can also
 * check that a cancelled dialog leaves an earlier match in force.
 */
#include "WindowWithCellarFixture.h"

#include "foundation/Grid.h"
#include "mainwindow/DoFood.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainRecordServices.h"

#include <QTabWidget>

// The food-match dialog from the window's menu: the choice becomes the food-match filter, Cancel leaves
// everything as it was, and the Cellar page then shows only the wines that suit the food.

namespace
{

// The order is the cellar's row order and so also the order expected from shownVarieties. No name
// may be part of another or of the winery and label texts, as the rows are recognised by searching
// for it.
const QStringList kVarieties{QStringLiteral("Zinfandel"), QStringLiteral("Sangiovese"), QStringLiteral("Chardonnay"),
                             QStringLiteral("Shiraz")};

class DoFoodTest : public WindowWithCellarTest
{
protected:
    // A cellar of one wine of each variety, "Winery 1" on, opened in the window.
    void openVarietiesCellar()
    {
        path = UtilFolders().DataDir + QStringLiteral("Food.clr");
        TListCellar cellar;
        for (int i = 1; i <= kVarieties.size(); ++i) {
            TCellar r = BlankCellarRecord();
            // The field numbers stand for the parts of the record: 170 the winery, 171 the label,
            // 172 the variety and 169 the vintage.
            IOCellarSetFieldText(QString(), r, 170_fn, 0, QStringLiteral("Winery %1").arg(i));
            IOCellarSetFieldText(QString(), r, 171_fn, 0, QStringLiteral("Label"));
            IOCellarSetFieldText(QString(), r, 172_fn, 0, kVarieties.at(i - 1));
            IOCellarSetFieldText(QString(), r, 169_fn, 0, QStringLiteral("2015"));
            IOCellarSetFieldText(QString(), r, 180_fn, 0, QStringLiteral("2"));
            r.wID = qint16(i);
            TListRecord wine;
            wine.CsvToList(StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
            cellar.Add(wine, 0, QStringLiteral("*"));
        }
        QDir().mkpath(UtilFolders().DataDir);
        ASSERT_TRUE(cellar.ExportToFile(path, QStringLiteral("CSV"), false, false, QString()));
        // The file dialog opens inside the trigger, so its answer is scripted beforehand. A failed
        // ASSERT leaves only this helper, which is why the test that calls it checks the shown
        // wines again before it goes on.
        dialogs.answer(platform::mrOk, path);
        child<QAction>(QStringLiteral("MenuCellarOpen"))->trigger();
        ASSERT_EQ(IOCellarFileName(), path);
        // BgndDisplayTask does nothing while the startup countdown runs or a sample cellar is
        // pending, so both are cleared for the tests that read the grid.
        MainState().MainStartupCountdown = 0;
        IniProgram().CreateSampleCellar = QStringLiteral("N");
    }

    void matchFood(int result, const TMatchFoodModel &choice)
    {
        // The answer is tied to the food-match form. That none is pending afterwards proves that
        // the menu action opened this dialog and used the answer up.
        dialogs.answerForm(kMatchFoodForm, result, choice);
        child<QAction>(QStringLiteral("MenuViewMatchFood"))->trigger();
        ASSERT_EQ(dialogs.pending(), 0);
    }

    // The varieties of the wines the Cellar grid shows, in cellar order.
    QStringList shownVarieties() const
    {
        QStringList shown;
        const TGrid *grid = GridCellarGrid();
        // Row 0 holds the column titles, so the wines start at row 1. A row adds the variety found
        // in its text, and a grid without wines gives an empty list.
        for (int row = 1; row <= GridDataRowCount(grid); ++row)
            for (const QString &variety : kVarieties)
                if (GridRowToCsv(grid, row).contains(variety)) shown << variety;
        return shown;
    }

    static TMatchFoodModel choice(const char *food, const char *style, const char *wineStyle = "All Wines",
                                  bool alternates = false)
    {
        TMatchFoodModel m;
        m.food = QString::fromLatin1(food);
        m.style = QString::fromLatin1(style);
        m.wineStyle = QString::fromLatin1(wineStyle);
        m.alternates = alternates;
        return m;
    }
};

TEST_F(DoFoodTest, TheDialogOpensOnBeefWithItsPreparationsAndOKSetsTheFoodMatchFilter)
{
    openCellar(3);
    // The colours add up as bits: 1 red, 2 white, 4 sparkling, 8 other and 16 rose, so All Wines
    // is 1+2+4+8+16 = 31. The rule for alternates is written only when they were asked for.
    struct Case {
        TMatchFoodModel choice;
        quint8 colours;
        QStringList rules;
    } cases[] = {
        {choice("Beef", "Garlic"), 31, {"FoodMatch", "And,Food,=,Beef", "And,FoodStyle,=,Garlic"}},
        {choice("Chicken", "Herbs", "White", true),
         2,
         {"FoodMatch", "And,Food,=,Chicken", "And,FoodStyle,=,Herbs", "And,ShowAlternates,=,T"}},
        {choice("Pizza", "Any", "Rose or Blush"), 16, {"FoodMatch", "And,Food,=,Pizza", "And,FoodStyle,=,Any"}},
        {choice("Fish", "Lemon", "Sparkling"), 4, {"FoodMatch", "And,Food,=,Fish", "And,FoodStyle,=,Lemon"}},
        {choice("Pork", "Onion", "Other"), 8, {"FoodMatch", "And,Food,=,Pork", "And,FoodStyle,=,Onion"}},
    };
    for (const Case &c : cases) {
        const QString what = c.choice.food + QLatin1Char('/') + c.choice.style;
        // Earlier requests are dropped, so the last one asked belongs to this case.
        dialogs.clear();
        matchFood(platform::mrOk, c.choice);
        ASSERT_FALSE(dialogs.asked().isEmpty());
        const platform::DialogRequest &asked = dialogs.asked().last();
        EXPECT_EQ(asked.caption, QStringLiteral("Match Food with Wine"));
        // The payload is the model as the dialog was opened, not the scripted choice. From the
        // second case on it shows that the previous food is not carried over into the next
        // opening.
        const TMatchFoodModel *opened = platform::FormPayload(kMatchFoodForm, asked);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->food, QStringLiteral("Beef")) << "every opening starts from Beef";
        EXPECT_EQ(opened->style, QStringLiteral("Any"));
        EXPECT_EQ(opened->styles.size(), 12);
        EXPECT_EQ(opened->styles.value(2), QStringLiteral("Garlic"));

        const TWineFilter &filter = MainFoodMatchFilter();
        ASSERT_TRUE(filter.FilterList.has_value()) << what.toStdString();
        EXPECT_EQ(*filter.FilterList, c.rules) << what.toStdString();
        EXPECT_EQ(filter.Wine.bRedOrWhite, c.colours) << what.toStdString();
        EXPECT_EQ(filter.CellarData.nwQty, 1) << what.toStdString();
        EXPECT_TRUE(filter.Text.sWinery.isEmpty()) << "the shown wine was cleared first";
        EXPECT_EQ(MainState().MainCellarPageState, 0);
        EXPECT_EQ(FoodCurrentChoice().food, c.choice.food);
    }
}

TEST_F(DoFoodTest, CancelLeavesThePageAndTheEarlierFoodMatchAsTheyWere)
{
    openCellar(3);
    const TCellar shown = MainState().MainCellarPageRecord;
    matchFood(platform::mrCancel, choice("Beef", "Garlic"));
    EXPECT_EQ(MainFoodMatchFilter(), BlankWineFilter());
    EXPECT_EQ(MainState().MainCellarPageRecord, shown);
    EXPECT_EQ(MainState().MainCellarPageState, 1);

    // The second half cancels over an earlier match: Veal stays both the filter and the current
    // choice, though the cancelled dialog held Fish.
    matchFood(platform::mrOk, choice("Veal", "Mustard"));
    const TWineFilter applied = MainFoodMatchFilter();
    matchFood(platform::mrCancel, choice("Fish", "Butter"));
    EXPECT_EQ(MainFoodMatchFilter(), applied);
    EXPECT_EQ(FoodCurrentChoice().food, QStringLiteral("Veal"));
}

TEST_F(DoFoodTest, TheCellarShowsOnlyTheWinesThatSuitTheFood)
{
    openVarietiesCellar();
    BgndDisplayTask(kPageCellar);
    // With no match set all four wines are shown, so a shorter list later is the work of the food
    // filter.
    ASSERT_EQ(shownVarieties(), kVarieties);
    // The cases follow one another without a reset, so each match must replace the one before.
    // Alternates add Sangiovese to the Zinfandel that suits beef with garlic, and pasta in cream
    // sauce suits none of the four.
    struct Case {
        TMatchFoodModel choice;
        QStringList shown;
    } cases[] = {
        {choice("Beef", "Garlic"), {"Zinfandel"}},
        {choice("Beef", "Garlic", "All Wines", true), {"Zinfandel", "Sangiovese"}},
        {choice("Fish", "Garlic"), {"Chardonnay"}},
        {choice("Lamb", "Mushroom"), {"Shiraz"}},
        {choice("Pasta", "Cream Sauce"), {}},
    };
    for (const Case &c : cases) {
        matchFood(platform::mrOk, c.choice);
        BgndDisplayTask(kPageCellar);
        EXPECT_EQ(shownVarieties(), c.shown) << (c.choice.food + QLatin1Char('/') + c.choice.style).toStdString();
    }
}

TEST_F(DoFoodTest, FromTheAddWinePageTheMatchStaysOnThatPage)
{
    openCellar(3);
    MainSelectPage(child(QStringLiteral("TabSheetAddWine")), false);
    ASSERT_EQ(MainCurrentPageIndex(), kPageAddWine);
    matchFood(platform::mrOk, choice("Turkey", "Lemon"));
    EXPECT_EQ(MainCurrentPageIndex(), kPageAddWine);
    ASSERT_TRUE(MainFoodMatchFilter().FilterList.has_value());
    // Entry 0 of the rules is the FoodMatch mark, so the food itself is entry 1.
    EXPECT_EQ(MainFoodMatchFilter().FilterList->value(1), QStringLiteral("And,Food,=,Turkey"));
}

} // namespace
