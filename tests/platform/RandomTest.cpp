/*
 * The random generator is checked for its exact sequence after a fixed seed and for the bounds of
 * its draws. The state is shared by all draws, so each test seeds it first.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

TEST(Random, SeededDrawsFollowTheGeneratorsFormula)
{
    // Worked by hand from state := state * 134775813 + 1 (mod 2^32), draw := (state * n) >> 32.
    struct {
        // In the second row 2530319430 * 10 / 2^32 is about 5.89, so the draw is 5. Each row
        // continues from the state of the row before, so their order matters.
        int n;
        int draw;
        quint32 state;
    } rows[] = {
        {10, 0, 179465025u},     {10, 5, 2530319430u}, {10, 0, 417080671u},
        {1000, 134, 579450588u}, {2, 0, 1171915341u},  {1, 0, 1088012162u},
    };
    platform::RandSeed(123456);
    for (const auto &row : rows) {
        EXPECT_EQ(platform::RandomBelow(row.n), row.draw) << "below " << row.n;
        EXPECT_EQ(platform::RandState(), row.state);
    }
}

TEST(Random, DrawsStayBelowTheirBoundAndEmptyRangesGiveZero)
{
    platform::RandSeed(1);
    for (int i = 0; i < 1000; ++i) {
        const int draw = platform::RandomBelow(7);
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 7);
    }
    // Bounds of zero or less return 0 yet still advance the sequence.
    const quint32 before = platform::RandState();
    EXPECT_EQ(platform::RandomBelow(0), 0);
    EXPECT_EQ(platform::RandomBelow(-5), 0);
    EXPECT_NE(platform::RandState(), before) << "every draw moves the state";
}
