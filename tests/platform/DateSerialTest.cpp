/*
 * Checks the conversion between dates and serial numbers, where whole days are counted from an
 * epoch and the fraction is the time of day, along with date validation and the clock behind
 * DateToday.
 */
#include "platform/DateSerial.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DateSerial, CountsDaysFromThe30thOfDecember1899)
{
    struct {
        QDate date;
        double serial;
    } rows[] = {
        {QDate(1899, 12, 30), 0},  {QDate(1900, 1, 1), 2},      {QDate(2021, 3, 5), 44260},
        {QDate(1899, 12, 29), -1}, {QDate(2000, 2, 29), 36585},
    };
    for (const auto &r : rows) {
        EXPECT_DOUBLE_EQ(DateToSerial(r.date), r.serial) << r.date.toString().toStdString();
        EXPECT_EQ(SerialToDate(r.serial), r.date);
    }
    // An invalid date gives 0, the same serial as the epoch itself, so the number alone cannot
    // tell them apart.
    EXPECT_DOUBLE_EQ(DateToSerial(QDate()), 0.0);
}

TEST(DateSerial, TheFractionIsTheTimeOfDayAlsoBeforeTheEpoch)
{
    EXPECT_EQ(SerialToDateTime(44260.75), QDateTime(QDate(2021, 3, 5), QTime(18, 0)));
    // The fraction counts forward even below zero: -1 is 29 December and .25 adds six hours, where
    // plain arithmetic would give 18:00 on the 28th.
    EXPECT_EQ(SerialToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(DateTimeToSerial(QDateTime(QDate(2021, 3, 5), QTime(6, 0))), 44260.25);
}

TEST(DateSerial, EncodeDateRefusesDatesThatDoNotExist)
{
    // Starting from 1 makes it visible that a refusal sets the result to 0.
    TDateTime v = 1;
    EXPECT_FALSE(TryEncodeDate(2021, 2, 31, v));
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
    EXPECT_FALSE(TryEncodeDate(2021, 13, 1, v));
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, v));
    EXPECT_DOUBLE_EQ(EncodeDate(2021, 3, 5), 44260);
    EXPECT_DOUBLE_EQ(EncodeDate(2021, 2, 29), 0);
}

TEST(DateSerial, TodayComesFromTheClock)
{
    FixedClock clock(QDateTime(QDate(2021, 3, 5), QTime(10, 0)));
    TClockSeam::Install(&clock);
    EXPECT_DOUBLE_EQ(DateToday(), 44260);
    TClockSeam::Install(nullptr);
}
