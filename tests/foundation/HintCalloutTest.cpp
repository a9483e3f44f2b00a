/*
 * Checks the arithmetic that places a hint callout beside a control. A description, the control's
 * rectangle, the measured text width, the form width and the parent height go in, and one layout
 * comes out. The text width is passed in as a plain number, so the results do not depend on a
 * font. One test covers the stored text form of a description; the others build it in place and
 * compare the layout with sums written out from the control's own numbers.
 */
#include "foundation/HintCallout.h"

#include <gtest/gtest.h>

namespace
{

// Large enough that neither the right edge nor the room below comes into play; a test about edges
// passes its own smaller number.
constexpr int kWideForm = 1000;
constexpr int kTallParent = 1000;

THintLayout layoutOf(const THintDescription &hint, const THintControl &control, int textWidth,
                     int formWidth = kWideForm, int parentHeight = kTallParent, const THintLayout &previous = {})
{
    return HintLayout(hint, control, textWidth, formWidth, parentHeight, previous);
}

// Left 100, top 40, width 80, height 22; false means the label is aligned left, so the callout
// starts at the control's left side.
const THintControl kButton{100, 40, 80, 22, false};

} // namespace

TEST(HintCallout, TheDescriptionRoundTripsThroughTheHelpKeyword)
{
    // The text holds a comma, so without the quotes it would split into two items and push the
    // numbers one place along.
    const QString stored = HintDescriptionText(QStringLiteral("Sort, then print"), 2, 270, 7, 9);
    EXPECT_EQ(stored, QStringLiteral("\"Sort, then print\",2,270,7,9"));
    const THintDescription hint = HintDescriptionOf(stored);
    EXPECT_EQ(hint.text, QStringLiteral("Sort, then print"));
    EXPECT_EQ(hint.placement, 2);
    EXPECT_EQ(hint.angle, 270);

    const THintDescription bare = HintDescriptionOf(QStringLiteral("Only a text"));
    EXPECT_EQ(bare.text, QStringLiteral("Only a text"));
    EXPECT_EQ(bare.placement, 0) << "missing items read as 0";
    EXPECT_EQ(bare.angle, 0);
    EXPECT_EQ(HintDescriptionOf(QStringLiteral("x,abc,")).placement, 0) << "a non-number reads as 0";
}

TEST(HintCallout, SizeFollowsTheMeasuredTextWidth)
{
    // Upright, the width is the text plus 20, held between 100 and 350: 150 gives 170 and 30 gives
    // 100. Turned, 50 more is added after the lower limit, so 30 gives 100 + 50 = 150. The cap
    // comes last: 290 + 20 + 50 = 360 becomes 350, and a capped callout is 76 high. A text of 330
    // reaches 350 exactly and stays at 50.
    struct {
        const char *name;
        int textWidth;
        int angle;
        int width;
        int height;
    } rows[] = {
        {"narrow text gets the smallest callout", 30, 0, 100, 50},
        {"text plus padding", 150, 0, 170, 50},
        {"exactly the widest one-line callout", 330, 0, 350, 50},
        {"wide text is capped and gets two lines", 500, 0, 350, 76},
        {"turned callout is 50 wider", 150, 270, 220, 50},
        {"turned narrow text", 30, 270, 150, 50},
        {"turned wide text is capped too", 290, 270, 350, 76},
    };
    for (const auto &row : rows) {
        const THintLayout l = layoutOf({QStringLiteral("hint"), 0, row.angle}, kButton, row.textWidth);
        EXPECT_EQ(l.width, row.width) << row.name;
        EXPECT_EQ(l.height, row.height) << row.name;
        EXPECT_EQ(l.textLeading, row.angle != 0) << row.name << ": turned text is left-aligned, else centred";
    }
}

TEST(HintCallout, AutomaticPlacementGoesBelowOrAboveWhenThereIsNoRoom)
{
    // Below: 6 pixels under the control, the pointer on top, room for it above the label.
    const THintLayout below = layoutOf({QStringLiteral("hint"), 0, 0}, kButton, 30);
    EXPECT_EQ(below.x, 100);
    EXPECT_EQ(below.y, 40 + 22 + 6);
    EXPECT_EQ(below.pointer, THintPointerSide::Top);
    EXPECT_EQ(below.pointerOffset, 8);
    EXPECT_EQ(below.margins, (THintMargins{5, 10, 5, 0}));

    // Near the bottom of its parent and lower than the callout is high: above, pointer underneath.
    const THintControl low{100, 400, 80, 22, false};
    // Below the control it would run from 428 to 478, past the parent's 450, so it goes to 428 -
    // 50 - 25 = 353.
    const THintLayout above = layoutOf({QStringLiteral("hint"), 0, 0}, low, 30, kWideForm, 450);
    EXPECT_EQ(above.y, 400 + 22 + 6 - 50 - 25);
    EXPECT_EQ(above.pointer, THintPointerSide::Bottom);
    EXPECT_EQ(above.margins, (THintMargins{5, 0, 5, 10}));

    // No room below, but too near the top to go above: it stays below.
    const THintControl high{100, 30, 80, 22, false};
    // Below it ends at 108 in a parent of 60, but above it would start at 58 - 75 = -17.
    const THintLayout stays = layoutOf({QStringLiteral("hint"), 0, 0}, high, 30, kWideForm, 60);
    EXPECT_EQ(stays.y, 30 + 22 + 6);
    EXPECT_EQ(stays.pointer, THintPointerSide::Top);
}

TEST(HintCallout, NearTheRightEdgeTheCalloutEndsInsideTheForm)
{
    // 560 + 150 = 710 passes the form's 600, so x moves back to 445 and the pointer offset grows
    // from 8 to 110 to stay near the control.
    const THintControl nearEdge{560, 40, 30, 22, false};
    const THintLayout l = layoutOf({QStringLiteral("hint"), 0, 0}, nearEdge, 130, 600);
    EXPECT_EQ(l.width, 150);
    EXPECT_EQ(l.x + l.width, 600 - 5);
    EXPECT_EQ(l.pointerOffset, 150 - 40);

    const THintControl fits{440, 40, 30, 22, false};
    EXPECT_EQ(layoutOf({QStringLiteral("hint"), 0, 0}, fits, 130, 600).pointerOffset, 8) << "x + w = 590 fits";
}

TEST(HintCallout, ALabelNotAlignedLeftPointsFromItsMiddle)
{
    const THintControl centred{100, 40, 80, 22, true};
    EXPECT_EQ(layoutOf({QStringLiteral("hint"), 0, 0}, centred, 30).x, 140);
    EXPECT_EQ(layoutOf({QStringLiteral("hint"), 0, 0}, kButton, 30).x, 100);
}

TEST(HintCallout, FixedPlacementsAboveAndPlacementsThatKeepThePrevious)
{
    struct {
        const char *name;
        int placement;
        THintPointerSide pointer;
    } above[] = {{"placement 1: pointer on top", 1, THintPointerSide::Top},
                 {"placement 2: pointer underneath", 2, THintPointerSide::Bottom}};
    // Centred and near the edge on purpose: with placement 0 either would move x, so 560 shows
    // that both rules are skipped.
    const THintControl centredNearEdge{560, 200, 30, 22, true};
    for (const auto &row : above) {
        const THintLayout l = layoutOf({QStringLiteral("hint"), row.placement, 0}, centredNearEdge, 130, 600);
        EXPECT_EQ(l.x, 560) << row.name << ": the control's left, whatever the label or the edge said";
        EXPECT_EQ(l.y, 200 + 22 + 6 - 50 - 25) << row.name;
        EXPECT_EQ(l.pointerOffset, 8) << row.name;
        EXPECT_EQ(l.pointer, row.pointer) << row.name;
        EXPECT_EQ(l.margins, (THintMargins{5, 0, 5, 10})) << row.name;
    }

    THintLayout previous;
    previous.pointer = THintPointerSide::Bottom;
    // Four different numbers, so that a lost or swapped margin shows.
    previous.margins = THintMargins{1, 2, 3, 4};
    for (int placement : {3, 4}) {
        const THintLayout l = layoutOf({QStringLiteral("hint"), placement, 0}, kButton, 30, kWideForm, 10, previous);
        EXPECT_EQ(l.y, 40 + 22 + 6) << placement << ": below, even without room";
        EXPECT_EQ(l.pointer, THintPointerSide::Bottom) << placement;
        EXPECT_EQ(l.margins, previous.margins) << placement;
    }
}
