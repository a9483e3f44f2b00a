// The wizard window's size rule, its delayed re-layout on the main timer, the bottle grid's height and
// where the tick boxes stand beside the grid.
#include "racks/DoTag.h"
#include "racks/DoTagDialog.h"

#include "foundation/Main.h"

#include <gtest/gtest.h>

namespace
{

class TagDialogLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainState() = TMainState{};
        TagRun() = TTagRun{};
    }
    void TearDown() override
    {
        TagSetResizeRacks(nullptr);
        MainState() = TMainState{};
        TagRun() = TTagRun{};
    }
    // One tick of the main timer as far as the wizard sees it.
    static void tick()
    {
        MainRunDelayedCalls();
        TagTimerCheckResize();
    }
    int layouts = 0;
};

TEST_F(TagDialogLayout, ASmallWindowGrowsToTheLeastSizeOrTheScreensWidth)
{
    struct Case {
        QRect window;
        int screenWidth;
        QRect expected;
    } cases[] = {
        {{100, 50, 640, 400}, 1280, {100, 50, 800, 570}}, {{100, 50, 640, 400}, 700, {0, 50, 700, 570}},
        {{100, 50, 640, 400}, 800, {0, 50, 800, 570}},    {{30, 20, 1024, 600}, 1440, {30, 20, 1024, 600}},
        {{30, 20, 900, 500}, 1440, {30, 20, 900, 570}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DoTagDialogFormResize(c.window, c.screenWidth), c.expected)
            << c.window.width() << "x" << c.window.height() << " on " << c.screenWidth;
}

TEST_F(TagDialogLayout, AResizeLaysTheRacksOutOnceAFewTicksLater)
{
    TagSetResizeRacks([this] { ++layouts; });
    DoTagDialogFormResize({0, 0, 1024, 600}, 1440);
    tick();
    EXPECT_EQ(layouts, 0) << "laid out at once instead of after the resizes settle";
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(layouts, 1);
}

TEST_F(TagDialogLayout, AReLayoutWaitsWhileTheRunStartsAndIsDroppedWithoutAWindow)
{
    TagSetResizeRacks([this] { ++layouts; });
    TagRun().starting = true;
    TagRequestResize();
    for (int i = 0; i < 6; ++i)
        tick();
    EXPECT_EQ(layouts, 0);
    TagRun().starting = false;
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_EQ(layouts, 1);

    TagSetResizeRacks(nullptr);
    TagRequestResize();
    tick();
    EXPECT_FALSE(TagRun().relayoutRequested);
}

TEST_F(TagDialogLayout, TheBottleGridHoldsTheHeadingsAndEveryBottleThatFits)
{
    struct Case {
        int stock;
        int room;
        int rows;
    } cases[] = {
        {3, 1000, 4}, // a row per bottle and the headings
        {0, 1000, 2}, // an empty record still shows one bottle row
        {100, 2000, 37},
        {100, 200, 10}, // only what fits above the tag buttons
    };
    for (const Case &c : cases)
        EXPECT_EQ(TagFitBottleGridHeight(c.stock, 19, c.room), c.rows * 19 + 3) << c.stock << " in " << c.room;
}

TEST_F(TagDialogLayout, ATickBoxStandsBesideItsBottlesRowAndHidesPastTheGridsBottom)
{
    // Row 0 holds the headings: box 0 is beside row 1.
    EXPECT_EQ(TagTickBoxTop(0, 10, 200, 19, 16), 10 + 2 + 19);
    EXPECT_EQ(TagTickBoxTop(4, 10, 200, 19, 16), 10 + 2 + 19 * 5);
    // The last box whose whole height fits above the bottom, and the first that does not.
    EXPECT_EQ(TagTickBoxTop(7, 10, 10 + 2 + 19 * 8 + 16, 19, 16), 10 + 2 + 19 * 8);
    EXPECT_EQ(TagTickBoxTop(7, 10, 10 + 2 + 19 * 8 + 15, 19, 16), -1);
}

} // namespace
