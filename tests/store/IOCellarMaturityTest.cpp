/*
 * Checks the ageing model: a vintage and a peak year give seven breaks, and today's decimal year,
 * compared with these breaks, gives a code, a colour and a word. Optional hold-until and drink-by
 * years shift some breaks. The later tests cover the colour of a wine and the tables that sum the
 * cellar per year, by filter or by wine colour. Those tables are built from the lines of the
 * cellar, so the wines are added first.
 */
#include "StoreFixture.h"

#include "store/IOCellarBottles.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarMaturity.h"

namespace
{

using Maturity = StoreTest;

TCellar wine(int vintage, int peak)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), vintage);
    Set(r, 178, QString::number(peak));
    return r;
}

} // namespace

// The middle of the peak year is half of the life: 2016.5 - 2010 = 6.5, so the life is 13 years
// and each of its six steps 13 / 6 = 2.1667. Break 0 is the vintage, break 3 the middle of the
// peak year, break 6 the end.
TEST_F(Maturity, BreaksDivideTheLifeFromVintageToPeak)
{
    TCellar r = wine(2010, 2016);
    const std::array<double, 7> b = IOCellarMaturityBreaks(QString(), r);
    const double expected[] = {2010.0, 2012.1667, 2014.3333, 2016.5, 2018.6667, 2020.8333, 2023.0};
    for (int n = 0; n < 7; ++n) {
        EXPECT_NEAR(b[n], expected[n], 1e-3) << "break " << n;
        EXPECT_NEAR(IOCellarMaturityBreak(QString(), r, n), expected[n], 1e-3) << "break " << n;
    }
    EXPECT_NEAR(IOCellarMaturityBreak(QString(), r, 9), 2023.0, 1e-3) << "any other number is break 6";
}

TEST_F(Maturity, DatesAndMissingYearsMoveTheBreaks)
{
    // A plain year counts as that year plus 0.4168. Hold until 2015 sets break 2 to 2015.4168 and
    // break 1 to 2010 + 5.4168 / 2. Drink by 2019 sets break 4 to 2019.4168, and break 6 follows
    // two steps of 2.1667 later, at 2023.7501. Hold until 2011 is 1.4168 years after the vintage,
    // too close to count.
    const struct {
        const char *name;
        int vintage, peak;
        const char *holdUntil, *drinkBy;
        int breakNumber;
        double expected;
    } rows[] = {
        {"a peak equal to the vintage", 2010, 2010, "", "", 3, 2010.9},
        {"hold until a plain year moves break 2", 2010, 2016, "2015", "", 2, 2015.4168},
        {"and break 1 halfway to it", 2010, 2016, "2015", "", 1, 2012.7084},
        {"a full hold-until date is not read", 2010, 2016, "01 Jun 2015", "", 2, 2014.3333},
        {"hold until within 1.5 years of the vintage is ignored", 2010, 2016, "2011", "", 2, 2014.3333},
        {"drink by between peak and end moves break 4", 2010, 2016, "", "2019", 4, 2019.4168},
        {"and the end after it", 2010, 2016, "", "2019", 6, 2023.7501},
        {"no vintage: every break is 0", -1, 2016, "", "", 4, 0.0},
        {"no peak and no dates: the vintage", 2010, -1, "", "", 5, 2010.0},
        {"no peak but drink by: breaks known", 2010, -1, "", "2016", 6, 2017.0189},
    };
    for (const auto &row : rows) {
        TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), row.vintage);
        if (row.peak > 0) Set(r, 178, QString::number(row.peak));
        Set(r, 80, QString::fromUtf8(row.holdUntil));
        Set(r, 81, QString::fromUtf8(row.drinkBy));
        EXPECT_NEAR(IOCellarMaturityBreak(QString(), r, row.breakNumber), row.expected, 2e-3) << row.name;
    }
}

// Code, letter, colour and the word in field 9 must agree. Break 3 has no code of its own: vintage
// 2014 with peak 2020 is past 2020.5 but not past break 4 at 2022.6667, and stays D.
TEST_F(Maturity, CodesColoursAndWordsFollowTodaysDecimalYear)
{
    // Today is 5 June 2021: 2021 + 5/12.
    const struct {
        const char *name;
        int vintage, peak;
        QChar code;
        quint32 colour;
        QString word;
    } rows[] = {
        {"past break 5", 2010, 2016, QLatin1Char('A'), kMaturityAged, QStringLiteral("Aged")},
        {"past break 4", 2013, 2018, QLatin1Char('M'), kMaturityMature, QStringLiteral("Mature")},
        {"past break 2", 2014, 2020, QLatin1Char('D'), kMaturityDrinkNow, QStringLiteral("Drink Now")},
        {"past break 1", 2018, 2026, QLatin1Char('I'), kMaturityImproving, QStringLiteral("Improving")},
        {"before break 1", 2020, 2030, QLatin1Char('Y'), kMaturityYoung, QStringLiteral("Young")},
        {"no peak", 2010, -1, QLatin1Char('W'), kMaturityNone, QString()},
        {"no vintage", -1, 2016, QLatin1Char('W'), kMaturityNone, QString()},
    };
    for (const auto &row : rows) {
        TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), row.vintage);
        if (row.peak > 0) Set(r, 178, QString::number(row.peak));
        EXPECT_EQ(IOCellarMaturityCode(QString(), r), row.code) << row.name;
        EXPECT_EQ(IOCellarMaturityLetter(r), row.code) << row.name;
        EXPECT_EQ(IOCellarMaturityColour(r), row.colour) << row.name;
        EXPECT_EQ(Get(r, 9), row.word) << row.name;
    }
}

TEST_F(Maturity, AfterMeansStrictlyGreater)
{
    // Vintage 2015, peak 2018: break 5 = 2015 + 2 x 3.5 - 3.5/3 = 2020.833; today 2021.4167.
    TCellar r = wine(2015, 2018);
    const std::array<double, 7> b = IOCellarMaturityBreaks(QString(), r);
    // Today is read from InitState().DecimalYear, so the test moves the day and leaves the wine
    // alone. A double near 2020 still resolves a step of 1e-9.
    InitState().DecimalYear = b[5];
    EXPECT_EQ(IOCellarMaturityCode(QString(), r), QLatin1Char('M')) << "equal to break 5 is not past it";
    InitState().DecimalYear = b[5] + 1e-9;
    EXPECT_EQ(IOCellarMaturityCode(QString(), r), QLatin1Char('A'));
}

TEST_F(Maturity, EstimatedYearsOfTheBreaks)
{
    // A break is cut to its whole year, not rounded: 2018.6667 gives 2018 in field 88. Field 86
    // turns to this year once break 1 is past, while 87 and 88 keep their past years.
    TCellar r = wine(2010, 2016);
    EXPECT_EQ(Get(r, 86), QStringLiteral("2021")) << "taste next past break 1 is this year";
    EXPECT_EQ(Get(r, 87), QStringLiteral("2014"));
    EXPECT_EQ(Get(r, 88), QStringLiteral("2018"));
    TCellar young = wine(2020, 2030);
    EXPECT_EQ(Get(young, 86), QStringLiteral("2023"));
    TCellar noPeak = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2010);
    EXPECT_EQ(Get(noPeak, 87), QString());
}

TEST_F(Maturity, WineColours)
{
    // Bits can be combined, and then one wins: 3 is 1 + 2 and gives red although 2 alone is white,
    // and 20 is 16 + 4 and gives blush although 4 alone is sparkling.
    const struct {
        quint8 bits;
        quint32 colour;
    } rows[] = {{3, kWineColourRed},       {2, kWineColourWhite}, {20, kWineColourBlush},
                {4, kWineColourSparkling}, {8, kWineColourOther}, {0, kWineColourOther}};
    for (const auto &row : rows) {
        TCellar r = BlankCellarRecord();
        r.WineData.Wine.bRedOrWhite = row.bits;
        EXPECT_EQ(IOCellarWineColour(r), row.colour) << int(row.bits);
    }
    EXPECT_EQ(IOCellarWineColourOfLetter(QLatin1Char('B')), kWineColourBlush);
    EXPECT_EQ(IOCellarWineColourOfLetter(QLatin1Char('r')), kWineColourOther);

    TCellar noPeak = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2010);
    noPeak.WineData.Wine.bRedOrWhite = kColourWhite;
    // Without a known maturity the given colour applies, and a given colour of 0 means none, so
    // the wine colour steps in. A known maturity overrules the given colour.
    EXPECT_EQ(IOCellarCellColour(noPeak, 0xFF123456u), 0xFF123456u);
    EXPECT_EQ(IOCellarCellColour(noPeak, 0), kWineColourWhite);
    TCellar aged = wine(2010, 2016);
    EXPECT_EQ(IOCellarCellColour(aged, 0xFF123456u), kMaturityAged);
}

TEST_F(Maturity, CellarTablesByFilter)
{
    auto add = [](int vintage, int peak, const char *type, int stock, const char *value, const char *country,
                  const char *variety) {
        TCellar r = Wine(QStringLiteral("W"), QStringLiteral("L"), QString::fromUtf8(variety), vintage);
        if (peak > 0) Set(r, 178, QString::number(peak));
        Set(r, 175, QString::fromUtf8(type));
        Set(r, 180, QString::number(stock));
        Set(r, 177, QString::fromUtf8(value));
        Set(r, 238, QString::fromUtf8(country));
        AddLines({r});
    };
    add(2015, 2020, "Red", 6, "20", "AUS", "Shiraz");
    add(2015, 2022, "White", 2, "10", "NZ", "Riesling");
    add(2016, 2020, "Red", 3, "3000", "AUS", "Cabernet, Shiraz");
    add(1874, -1, "Red", 1, "5", "AUS", "Merlot");

    // The index is the year minus 1900 plus 127, so 2015 stands at 142. Index 0 collects wines
    // without a usable year; 1874 lands there and not at -26 + 127.
    TYearTable values{};
    TYearTable bottles{};
    TWineFilter all = BlankWineFilter();
    CellarArray(QLatin1Char('B'), QLatin1Char('V'), all, values, bottles);
    EXPECT_EQ(values[15 + 127], 8.0);
    EXPECT_EQ(bottles[16 + 127], 3.0);
    EXPECT_EQ(bottles[-127 + 127], 1.0) << "1874 falls into no year";

    // The first letter picks what is summed: V is stock times value, 6 x 20 + 2 x 10 = 140. The
    // second picks the year, V for the vintage and P for the peak.
    CellarArray(QLatin1Char('V'), QLatin1Char('V'), all, values, bottles);
    EXPECT_EQ(values[15 + 127], 140.0);
    EXPECT_EQ(values[16 + 127], 9000.0);
    CellarArray(QLatin1Char('A'), QLatin1Char('P'), all, values, bottles);
    EXPECT_NEAR(values[20 + 127], (120.0 + 9000.0) / 9.0, 1e-9) << "average value per bottle by peak";

    TWineFilter red = BlankWineFilter();
    red.Wine.bRedOrWhite = kColourRed;
    CellarArray(QLatin1Char('W'), QLatin1Char('V'), red, values, bottles);
    EXPECT_EQ(values[15 + 127], 1.0);
    red.Wine.bRedOrWhite = kColourRed | kColourWhite;
    CellarArray(QLatin1Char('W'), QLatin1Char('V'), red, values, bottles);
    EXPECT_EQ(values[15 + 127], 0.0) << "two colours match no line";

    TWineFilter country = BlankWineFilter();
    country.CellarData.sCountry = QStringLiteral("New Zealand");
    CellarArray(QLatin1Char('C'), QLatin1Char('V'), country, values, bottles);
    EXPECT_EQ(values[15 + 127], 2.0);
    EXPECT_EQ(bottles[15 + 127], 2.0) << "lines of other countries do not count";

    TWineFilter variety = BlankWineFilter();
    // The variety matches in any case and inside a longer text, so Cabernet, Shiraz counts as
    // well.
    variety.Text.sVariety = QStringLiteral("shiraz");
    CellarArray(QLatin1Char('Y'), QLatin1Char('V'), variety, values, bottles);
    EXPECT_EQ(values[15 + 127], 6.0);
    EXPECT_EQ(values[16 + 127], 3.0);

    // The value is cut at 10000 per year.
    add(2016, 2020, "Red", 10, "3000", "AUS", "Shiraz");
    CellarArray(QLatin1Char('V'), QLatin1Char('V'), all, values, bottles);
    EXPECT_EQ(values[16 + 127], 10000.0);
}

TEST_F(Maturity, CellarTablesByColour)
{
    for (const auto &[type, stock, value] : std::initializer_list<std::tuple<const char *, int, const char *>>{
             {"Red", 6, "20"}, {"White", 2, "10"}, {"Blush", 4, "5"}, {"Port", 1, "40"}, {"Red", 0, "8"}}) {
        TCellar r = Wine(QStringLiteral("W"), QStringLiteral("L"), QStringLiteral("V"), 2015);
        Set(r, 175, QString::fromUtf8(type));
        Set(r, 180, QString::number(stock));
        Set(r, 177, QString::fromUtf8(value));
        AddLines({r});
    }
    TColourYearTable values{};
    TColourYearTable bottles{};
    const int d = 15 + 127;
    CellarArrayRWSBO(QLatin1Char('B'), QLatin1Char('V'), values, bottles);
    // The first index is the colour: 1 red, 2 white, 3 blush and 5 for the Port.
    EXPECT_EQ(values[1][d], 6.0);
    EXPECT_EQ(values[2][d], 2.0);
    EXPECT_EQ(values[3][d], 4.0);
    EXPECT_EQ(values[5][d], 1.0);
    EXPECT_EQ(values[0][d], 0.0);
    CellarArrayRWSBO(QLatin1Char('W'), QLatin1Char('V'), values, bottles);
    EXPECT_EQ(values[1][d], 2.0) << "wines, also without stock";
    CellarArrayRWSBO(QLatin1Char('A'), QLatin1Char('V'), values, bottles);
    // The red without stock counts as a wine above, but its value of 8 does not touch the average
    // per bottle: 6 x 20 / 6 = 20.
    EXPECT_EQ(values[1][d], 20.0);
    EXPECT_EQ(values[4][d], 0.0) << "no bottles: 0";
}
