// Report lengths between millimetres, tenths of a millimetre and report units (96-per-inch pixels).
#include "reports/Units.h"

#include <gtest/gtest.h>

namespace
{

TEST(UnitsTest, TenthsToMmDividesByTen)
{
    EXPECT_FLOAT_EQ(UnitsTenthsToMm(1000), 100.0f);
    EXPECT_FLOAT_EQ(UnitsTenthsToMm(1500), 150.0f);
    EXPECT_FLOAT_EQ(UnitsTenthsToMm(-25), -2.5f);
}

TEST(UnitsTest, MmToTenthsRoundsHalvesToEven)
{
    struct Case {
        float mm;
        int tenths;
        const char *shows;
    };
    const Case cases[] = {
        {2.25f, 22, "22.5 goes to the even neighbour"},
        {2.35f, 23, "the single float nearest 2.35 lies just below it"},
        {2.45f, 25, "the single float nearest 2.45 lies just above it"},
        {0.05f, 1, "0.5000000074 is above the half"},
        {10.0f, 100, "whole millimetres"},
        {-2.25f, -22, "negative halves to even too"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnitsMmToTenths(c.mm), c.tenths) << c.shows;
}

TEST(UnitsTest, MillimetreLayoutPutsAnInchAtNinetySixPixels)
{
    UnitsSetLayout(false);
    EXPECT_DOUBLE_EQ(UnitsFactors().TenthsPerUnit, 10.0);
    EXPECT_DOUBLE_EQ(UnitsFactors().MmPerUnit, 1.0);
    EXPECT_FLOAT_EQ(UnitsTenthsToPixels(254), 96.0f);
    EXPECT_EQ(UnitsPixelsToTenths(96.0f), 254);
}

// An inch layout prints at the size of its millimetre equivalent: the pixel routines go through
// millimetres rather than scaling by the layout's 254 tenths per unit (which gave 3.78 pixels to the
// inch and, back from pixels, ten times the length).
TEST(UnitsTest, InchLayoutConvertsThroughMillimetres)
{
    UnitsSetLayout(true);
    EXPECT_DOUBLE_EQ(UnitsFactors().TenthsPerUnit, 254.0);
    EXPECT_DOUBLE_EQ(UnitsFactors().MmPerUnit, 25.4);
    EXPECT_FLOAT_EQ(UnitsTenthsToPixels(254), 96.0f);
    EXPECT_EQ(UnitsPixelsToTenths(96.0f), 254);
    EXPECT_EQ(UnitsLayoutToTenths(1.0), 254);
    EXPECT_EQ(UnitsLayoutToTenths(2.5), 635);
    UnitsSetLayout(false);
    EXPECT_EQ(UnitsLayoutToTenths(2.5), 25);
}

TEST(UnitsTest, PixelRoundTripKeepsTheLength)
{
    for (const bool inches : {false, true}) {
        UnitsSetLayout(inches);
        for (const int tenths : {1, 37, 254, 2100, 2970})
            EXPECT_EQ(UnitsPixelsToTenths(UnitsTenthsToPixels(tenths)), tenths) << tenths << " inches " << inches;
    }
}

} // namespace
