/*
 * Checks the sums the store derives from a record's stock and its value, price and cost per
 * bottle, and the escaping of the wine strings into their stored form.
 */
#include "store/IOCellarTotals.h"

#include <gtest/gtest.h>

namespace
{

// Gain is total value less total cost, not less total price: for four bottles 120 - 100 = 20.
// Negative stock turns the signs round.
TEST(IOCellarTotals, StockTimesAmountsAndGain)
{
    const struct {
        const char *what;
        qint16 stock;
        float value, price, cost;
        float totalValue, totalPrice, totalCost, gain;
    } rows[] = {
        {"no stock", 0, 30, 20, 25, 0, 0, 0, 0},
        {"four bottles", 4, 30, 20, 25, 120, 80, 100, 20},
        {"negative stock", -2, 30, 20, 25, -60, -40, -50, -10},
        {"single precision", 3, 0.1f, 0.2f, 0.3f, 3 * 0.1f, 3 * 0.2f, 3 * 0.3f, 3 * 0.1f - 3 * 0.3f},
    };
    for (const auto &row : rows) {
        TCellar r;
        r.CellarData.nwQty = row.stock;
        r.WineData.Wine.rValue = row.value;
        r.CellarData.rPrice = row.price;
        r.CellarData.rActualCost = row.cost;
        // The comparison is exact, so the last row holds only if the sums are rounded as floats,
        // as in its expected values.
        EXPECT_EQ(IOCellarTotalValue(r), row.totalValue) << row.what;
        EXPECT_EQ(IOCellarTotalPrice(r), row.totalPrice) << row.what;
        EXPECT_EQ(IOCellarTotalActualCost(r), row.totalCost) << row.what;
        EXPECT_EQ(IOCellarTotalGain(r), row.gain) << row.what;
    }
}

TEST(IOCellarTotals, EscapedWineStringsMatchTheStoredForm)
{
    // Only the accented letter and the backslash change: U+00E2 becomes its decimal code 226, and
    // the backslash is doubled.
    TWineStrings s{QStringLiteral("Ch\u00e2teau"), QStringLiteral("A\\B"), QStringLiteral("Plain"),
                   QStringLiteral("R+gion")};
    IOCellarEscapeWineStrings(s);
    EXPECT_EQ(s.sWinery, QStringLiteral("Ch&#226;teau"));
    EXPECT_EQ(s.sLabel, QStringLiteral("A\\\\B"));
    EXPECT_EQ(s.sVariety, QStringLiteral("Plain"));
    EXPECT_EQ(s.sRegion, QStringLiteral("R+gion"));
}

} // namespace
