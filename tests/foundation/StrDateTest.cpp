/*
 * Checks the conversion between date texts, date numbers and decimal years. The fixture installs a
 * clock fixed at noon on 5 March 2021, so results that depend on today are exact. StrDate writes
 * the stored form, and StrToDateTolerant must read it back as well as accept looser texts. The
 * file date test sets the modification times itself.
 */
#include "StrFileTestSupport.h"

#include "foundation/StrDate.h"
#include "platform/Clock.h"

#include <QLocale>

using platform::EncodeDate;

namespace
{

class StrDateTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::TClockSeam::Install(&clock); }
    // The seam holds the address of a fixture member, so it has to be cleared before the fixture
    // is destroyed.
    void TearDown() override { platform::TClockSeam::Install(nullptr); }

    platform::FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(12, 0))};
};

} // namespace

TEST_F(StrDateTest, TolerantReader)
{
    // A result of 0 means a refused date: 31 February, or a year such as 1850 or 2220, while 1890
    // passes. A year without a day falls to 1 July, even in "March 2021". Empty text gives the day
    // of the fixed clock. Two-digit years take a century: 98 is 1998 and 21 is 2021.
    struct {
        const char *text;
        double date;
    } rows[] = {
        {"15 Mar 2021", EncodeDate(2021, 3, 15)},
        {"15-mar-21", EncodeDate(2021, 3, 15)},
        {"15.mars.2021", EncodeDate(2021, 3, 15)},
        {"  05 Mar 2021 ", EncodeDate(2021, 3, 5)},
        {"3 okt 1999", EncodeDate(1999, 10, 3)},
        {"15 junho 2020", EncodeDate(2020, 6, 15)},
        {"5 déc. 2019", EncodeDate(2019, 12, 5)},
        {"1 Mai 2020", EncodeDate(2020, 5, 1)},
        {"7 Jul 1890", EncodeDate(1890, 7, 7)},
        {"2021", EncodeDate(2021, 7, 1)},
        {"March 2021", EncodeDate(2021, 7, 1)},
        {"12/07/2020", EncodeDate(2020, 7, 1)},
        {"x-mar-2020", EncodeDate(2020, 1, 1)},
        {"31 feb 2021", 0},
        {"", EncodeDate(2021, 3, 5)},
        {"hello", EncodeDate(2000, 7, 1)},
        {"n/a", EncodeDate(2000, 1, 1)},
        {"15 Mar 1850", 0},
        {"15 Mar 2220", 0},
        {"1 Jun 98", EncodeDate(1998, 6, 1)},
    };
    for (const auto &r : rows)
        EXPECT_DOUBLE_EQ(StrToDateTolerant(QString::fromUtf8(r.text)), r.date) << r.text;
}

TEST_F(StrDateTest, StoredDatesUseEnglishMonthsWhateverTheLocale)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end
    // for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(StrDate(QDate(2021, 3, 5)), QStringLiteral("05 Mar 2021"));
    EXPECT_EQ(StrDate(EncodeDate(1999, 10, 31)), QStringLiteral("31 Oct 1999"));
    EXPECT_EQ(StrDate(QDate()), QString());
    // Every month written reads back as the same date.
    for (int month = 1; month <= 12; ++month) {
        // Day 28 exists in all twelve months.
        const double date = EncodeDate(2021, month, 28);
        EXPECT_DOUBLE_EQ(StrToDateTolerant(StrDate(date)), date) << month;
    }
    QLocale::setDefault(before);
}

TEST_F(StrDateTest, YearsAndDecimalYears)
{
    // Short years split into centuries: 49 gives 2049 and 51 gives 1951. A negative number counts
    // back from 2000, so -5 is 1995. Text that is no number gives 2000, except "n/a" and the empty
    // text, which stay.
    struct {
        const char *in, *out;
    } years[] = {{"49", "2049"},   {"51", "1951"}, {"0", "2000"},  {"n/a", "n/a"},
                 {"1987", "1987"}, {"", ""},       {"-5", "1995"}, {"abc", "2000"}};
    for (const auto &y : years)
        EXPECT_EQ(StrYear4(QString::fromLatin1(y.in)), QString::fromLatin1(y.out)) << y.in;
    EXPECT_EQ(CurrentYear(), 2021);

    // The fraction is an approximation: half of 2020 lands on 28 June, day 180 of 366.
    EXPECT_DOUBLE_EQ(DateOfDecimalYear(2020.5), EncodeDate(2020, 6, 28));
    EXPECT_DOUBLE_EQ(DateOfDecimalYear(2021.0), EncodeDate(2021, 1, 1));
    EXPECT_DOUBLE_EQ(DateOfDecimalYear(2021.99), EncodeDate(2021, 12, 21));
    // A negative year stands for today.
    EXPECT_DOUBLE_EQ(DateOfDecimalYear(-1), EncodeDate(2021, 3, 5));
    EXPECT_DOUBLE_EQ(DateOfDecimalYear(0.5), 0); // year 0 is no date

    // No century is added to a four-digit year before 2000.
    EXPECT_NEAR(DecimalYearOfDate(EncodeDate(1998, 6, 1)), 1998.42, 0.01);
    EXPECT_NEAR(DecimalYearOfDate(EncodeDate(2021, 3, 5)), 2021.17, 0.01);
}

TEST_F(StrDateTest, SeparatorPositions)
{
    // Positions count from 1, and 0 means no separator: in "12 Mar-2020" the blank is third.
    struct {
        const char *text;
        int pos;
    } rows[] = {{"12 Mar-2020", 3}, {"2020", 0}, {"12-Mar 2020", 3}, {"a,b.c", 2}, {"", 0}, {" x", 1}};
    for (const auto &r : rows)
        EXPECT_EQ(StrFirstDateSeparatorPos(QString::fromLatin1(r.text)), r.pos) << r.text;
}

TEST_F(StrDateTest, FileDateTextFollowsTheModificationTime)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/stamp.zip");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // setFileTime needs an open file, so f is closed after the second change.
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
    const QString first = FileDateText(file);
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_NE(FileDateText(file), first);
    EXPECT_EQ(FileDateText(file), FileDateText(file));
    EXPECT_FALSE(FileDateText(dir.path() + QStringLiteral("/missing")).isEmpty());
}
