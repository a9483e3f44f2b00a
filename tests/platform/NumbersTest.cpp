/*
 * Tables of inputs and expected results check conversion of doubles to qint64, parsing of decimal
 * text and fixed-decimal formatting. The loops stream the input into the failure message, so a
 * broken row can be told from its neighbours. The two parsers answer twice, with a returned stop
 * position and a value in an out parameter, and both answers are compared. A stop of 0 means the
 * whole text was read; otherwise it is the 1-based position of the first character that did not
 * fit.
 */
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

TEST(Numbers, RoundGivesHalvesToEvenAndTruncCutsTowardZero)
{
    // 2.5 lies midway between 2 and 3 and goes to the even 2, while 3.5 goes to 4. A value beyond
    // qint64 gives its maximum, and NaN gives 0.
    struct {
        double x;
        qint64 round, trunc;
    } rows[] = {
        {0.5, 0, 0},
        {1.5, 2, 1},
        {2.5, 2, 2},
        {3.5, 4, 3},
        {-2.5, -2, -2},
        {-3.5, -4, -3},
        {2.4999, 2, 2},
        {-0.7, -1, 0},
        {1e300, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {std::nan(""), 0, 0},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(Round(r.x), r.round) << r.x;
        EXPECT_EQ(Trunc(r.x), r.trunc) << r.x;
    }
    EXPECT_DOUBLE_EQ(Frac(-2.25), -0.25);
}

TEST(Numbers, ValFloatReadsDecimalsOnlyAndTellsWhereItStopped)
{
    // Input that ends too early stops one past its end: "1e" gives 3 and keeps the 1 already read,
    // and an empty text gives 1.
    struct {
        const char *text;
        int stop;
        double value;
    } rows[] = {
        {"12.5", 0, 12.5}, {"  -3", 0, -3},    {"+4.", 0, 4}, {".25", 0, 0.25}, {"1e3", 0, 1000}, {"2E-2", 0, 0.02},
        {"12*", 3, 12},    {"12.7*", 5, 12.7}, {"1e", 3, 1},  {"1e+x", 4, 1},   {"12 ", 3, 12},   {"", 1, 0},
        {"abc", 1, 0},     {"inf", 1, 0},      {"nan", 1, 0}, {"0x1A", 2, 0},   {"1,5", 2, 1},    {"-", 2, 0},
    };
    for (const auto &r : rows) {
        // No row expects -99, so a parser that leaves the value unset on bad input is caught.
        double v = -99;
        EXPECT_EQ(ValFloat(QString::fromLatin1(r.text), v), r.stop) << r.text;
        EXPECT_DOUBLE_EQ(v, r.value) << r.text;
    }
}

TEST(Numbers, ValIntStopsBeforeOverflowAndAtFractions)
{
    // The 20-digit row repeats the largest qint64 with one more 0. Its first 19 digits still fit,
    // so reading stops at position 20 with the maximum as value.
    struct {
        const char *text;
        int stop;
        qint64 value;
    } rows[] = {
        {"42", 0, 42},
        {" -7", 0, -7},
        {"9223372036854775807", 0, std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", 0, std::numeric_limits<qint64>::min()},
        {"92233720368547758070", 20, std::numeric_limits<qint64>::max()},
        {"12.5", 3, 12},
        {"", 1, 0},
    };
    for (const auto &r : rows) {
        qint64 v = -99;
        EXPECT_EQ(ValInt(QString::fromLatin1(r.text), v), r.stop) << r.text;
        EXPECT_EQ(v, r.value) << r.text;
    }
}

TEST(Numbers, FormatFixedRoundsTheShortestDecimalFormHalfAwayFromZero)
{
    // The double nearest 2.675 is slightly smaller, so rounding its exact binary value would give
    // 2.67; working from the shortest decimal form gives 2.68.
    struct {
        double x;
        int decimals;
        const char *text;
    } rows[] = {
        {3.14159, 2, "3.14"},   {0.125, 2, "0.13"},   {2.675, 2, "2.68"},          {1.005, 2, "1.01"},
        {-2.675, 2, "-2.68"},   {9.995, 2, "10.00"},  {-0.001, 2, "0.00"},         {0.0, 2, "0.00"},
        {2.5, 0, "3"},          {0.4, 0, "0"},        {1234567.0, 1, "1234567.0"}, {1e20, 0, "100000000000000000000"},
        {12.3456, 3, "12.346"}, {0.0005, 3, "0.001"}, {0.00049, 3, "0.000"},       {7, 0, "7"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(FormatFixed(r.x, r.decimals), QString::fromLatin1(r.text)) << r.x;
}
