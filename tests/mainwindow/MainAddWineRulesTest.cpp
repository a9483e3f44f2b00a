/*
 * Checks, mostly row by row from tables, how wine entry works out its numbers and texts: stepping
 * a value up or down, folding bottles into cases, marking and rounding estimates, building web
 * addresses and filling drop-down lists. The functions are called directly with plain values or a
 * TCellar record, so no window is opened. The web and map tests also depend on the shared settings
 * behind IniProgram(), IniReference() and CountryState(), and fill them before the calls that need
 * them. The checks inside the loops are EXPECT ones, so a failing row is reported with its input
 * and the rows after it still run.
 */
#include "mainwindow/MainAddWineClear.h"
#include "mainwindow/MainAddWineEstimates.h"
#include "mainwindow/MainAddWineSteppers.h"
#include "mainwindow/MainWebSearch.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "store/IOCellarFields.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace
{

TEST(MainAddWineSteppers, AStepKeepsTheBoundsTheMarkAndTheDecimalsOfItsSize)
{
    // A maximum of 0 stands for no upper limit. The minimum then holds only if it is 0 itself: -3
    // + 1 gives 0, while -20 - 1 passes the -10 and gives -21.
    struct Row {
        const char *text;
        double min, max, def, step;
        const char *shown; // nullptr: the box keeps its text
    } rows[] = {
        {"", 1, 100, 75, -5, "75"},         // empty: the default, not stepped
        {"n/a", 1, 100, 75, 5, "75"},       // no value: the default too
        {"80*", 1, 100, 75, 5, "85*"},      // an estimate stays marked
        {"$12.50", 0, 0, 15, 0.5, "13.00"}, // money: "$" dropped, two decimals
        {"98", 1, 100, 75, 5, "100"},       // capped at the maximum
        {"3", 1, 100, 75, -5, "1"},         // held at the minimum
        {"-3", 0, 0, 0, 1, "0"},            // a minimum of 0 holds without a maximum
        {"-20", -10, 0, 0, -1, "-21"},      // no bound applies
        {"12,5", 0, 0, 15, 0.5, "13.00"},   // a decimal comma is read
        {"abc", 0, 0, 15, 1, "16"},         // no number: the default plus the step
        {"abc", 0, 0, 0, 1, nullptr},       // ... written only with a default above 0
        {"24", 0, 0, 15, 0.5, "24.50"},
    };
    for (const Row &row : rows) {
        const TSteppedText stepped =
            MainSteppedNumberText(QString::fromLatin1(row.text), row.min, row.max, row.def, row.step, true);
        EXPECT_EQ(stepped.write, row.shown != nullptr) << row.text;
        if (row.shown != nullptr) {
            EXPECT_EQ(stepped.text, QString::fromLatin1(row.shown)) << row.text;
        }
    }

    // With the last argument false, "$5" does not count as a number, and a default of 0 gives
    // nothing to fall back on, so nothing is to be written.
    EXPECT_FALSE(MainSteppedNumberText(QStringLiteral("$5"), 0, 0, 0, 1, false).write)
        << "a record field keeps no money sign and takes no mark";
    TCellar record = BlankCellarRecord();
    IOCellarSetFieldText(QString(), record, 8_fn, 0, QStringLiteral("98"));
    // The field is stepped in place in the record: 98 + 5 is 103, which the maximum brings down to
    // 100.
    MainStepRecordField(record, 8_fn, 1, 100, 75, 5);
    EXPECT_EQ(record.CellarData.nwQty, 100);
}

TEST(MainAddWineSteppers, TheCellarValueStepGrowsWithTheValue)
{
    // The rows sit on both sides of the limits where the step changes: 24 goes up by 0.5, 30 by 1,
    // and 120 goes down by 5. The value 25 going down already takes a whole 1, and 0.2 - 0.5 is
    // held at 0.
    struct Row {
        double value;
        int direction;
        const char *shown;
    } rows[] = {{24, 1, "24.50"}, {30, 1, "31"}, {120, -1, "115"}, {25, -1, "24"}, {0.2, -1, "0.00"}};
    for (const Row &row : rows) {
        // The step comes back with the sign of the direction, so it can be passed on unchanged.
        // Its size also decides whether decimals are shown.
        const double step = MainCellarValueStep(row.value, row.direction);
        EXPECT_EQ(MainSteppedNumberText(QString::number(row.value), 0, 0, 15, step, true).text,
                  QString::fromLatin1(row.shown))
            << row.value;
    }
}

TEST(MainAddWineSteppers, BottlesBeyondACaseFoldIntoCasesAndAnOversizedTotalIsRefused)
{
    // 14 bottles and 1 case of 12 fold to 2 cases and 2 bottles, 26 in stock; a case size of 0
    // counts as 12. The 1500 cases given are cut to 999, yet folding may go beyond that, as 32767
    // bottles at one per case show. 999 * 60 is 59940, more than the largest stock accepted here,
    // 32767.
    struct Row {
        qint64 bottles, cases;
        int perCase;
        int foldedCases, foldedBottles, stock;
        bool fits;
    } rows[] = {{14, 1, 12, 2, 2, 26, true},    {14, 1, 0, 2, 2, 26, true},
                {5, 0, 6, 0, 5, 5, true},       {0, 1500, 12, 999, 0, 11988, true},
                {0, 999, 60, 999, 0, 0, false}, {32767, 0, 1, 32767, 0, 32767, true}};
    for (const Row &row : rows) {
        const TStockFold fold = MainFoldStock(row.bottles, row.cases, row.perCase);
        EXPECT_EQ(fold.cases, row.foldedCases) << row.bottles << "/" << row.cases;
        EXPECT_EQ(fold.bottles, row.foldedBottles) << row.bottles << "/" << row.cases;
        EXPECT_EQ(fold.fits, row.fits) << row.bottles << "/" << row.cases;
        // A refused total has no stock figure to compare; the 0 in that row is only a filler.
        if (row.fits) {
            EXPECT_EQ(fold.stock, row.stock) << row.bottles << "/" << row.cases;
        }
    }
}

TEST(MainAddWineEstimates, TheUsersOwnValueStaysAndEstimatesAreMarkedOnce)
{
    // A current value without "*" is the user's own and wins over the estimate. An empty or marked
    // one gives way, "n/a" is passed on without a mark, and an estimate that already ends in "*"
    // gets no second one.
    struct Row {
        const char *estimate, *current, *shown;
    } rows[] = {{"44.00", "30", "30"}, {"44.00", "30*", "44.00*"},  {"44.00", "", "44.00*"},
                {"n/a", "30*", "n/a"}, {"44.00*", "n/a", "44.00*"}, {"", "", ""}};
    for (const Row &row : rows)
        EXPECT_EQ(MainEstimateOrValue(QString::fromLatin1(row.estimate), QString::fromLatin1(row.current)),
                  QString::fromLatin1(row.shown))
            << row.estimate << " / " << row.current;
}

TEST(MainAddWineEstimates, AValueIsCarriedToAnotherVintageAndRoundedToAHalf)
{
    // A later vintage grows by the inflation rate per year, 40 * 1.05 * 1.05 = 44.1, and an
    // earlier one by the improvement rate, 40 * 1.1 * 1.1 = 48.4. The result is doubled, rounded
    // to a whole number and halved.
    struct Row {
        double value;
        int year, wanted;
        double inflation, improve, expected;
    } rows[] = {{40, 2018, 2020, 0.05, 0.1, 44.0}, // 44.1 doubled is 88.2: 88
                {40, 2018, 2016, 0.05, 0.1, 48.5}, // 48.4 doubled is 96.8: 97
                {40, 2018, 2018, 0.05, 0.1, 40.0},
                {10.25, 2018, 2018, 0, 0, 10.0},  // 20.5: a tie goes to the even 20
                {10.75, 2018, 2018, 0, 0, 11.0}}; // 21.5: a tie goes to the even 22
    for (const Row &row : rows)
        EXPECT_DOUBLE_EQ(MainExtrapolatedValue(row.value, row.year, row.wanted, row.inflation, row.improve),
                         row.expected)
            << row.value << " " << row.year << "->" << row.wanted;

    // The second number may be a calendar year, taken as it is, or a count of years added to the
    // vintage: 2018 + 8 = 2026. An unknown vintage or count gives 0, and so does 2120 + 10.
    struct Peak {
        int vintage, best, year;
    } peaks[] = {{2018, 2026, 2026}, {2018, 8, 2026}, {0, 8, 0}, {2018, 0, 0}, {2120, 10, 0}};
    for (const Peak &p : peaks)
        EXPECT_EQ(MainPeakYearEstimate(p.vintage, p.best), p.year) << p.vintage << "+" << p.best;
}

TEST(MainWebSearch, CompanyWordsGoWithTheirBlanksInListOrder)
{
    // A removed word takes the blanks around it along, so "Smith and Jones" closes up to
    // "SmithJones". Case does not matter, but only whole words go: the "And" that begins "Andrews"
    // stays.
    struct Row {
        const char *winery, *name;
    } rows[] = {{"Smith and Jones Winery", "SmithJones"},
                {"Smith Wines Estate", "Smith Wines"},
                {"Cellars", ""},
                {"Hill Vineyards and Winery", "Hill"},
                {"Smith WINERY  Co.", "Smith"},
                {"Andrews Cellar Door", "AndrewsDoor"},
                {"", ""}};
    for (const Row &row : rows)
        EXPECT_EQ(MainSearchWineryName(QString::fromLatin1(row.winery)), QString::fromLatin1(row.name)) << row.winery;
}

TEST(MainWebSearch, TemplatesGetPercentEncodedFieldsAndOnlyWebAddressesAreKept)
{
    // The search words follow the order of this list and skip its empty entry. The region is left
    // out on purpose, so that [Region] in the template below has nothing to stand for.
    IniProgram().CustomSearchFieldNames = {QStringLiteral("Vintage"), QStringLiteral("Winery"), QStringLiteral("Label"),
                                           QStringLiteral("Variety"), QString()};
    TCellar r = BlankCellarRecord();
    r.WineData.Text.sWinery = QStringLiteral("Smith & Jones Winery");
    r.WineData.Text.sLabel = QStringLiteral("Reserve #1");
    r.WineData.Text.sVariety = QStringLiteral("Shiraz");
    r.WineData.Text.sRegion = QStringLiteral("Barossa");
    r.WineData.Vintage.iVintage = IOCellarYearToShortInt(2015);

    // The address is taken apart again by QUrl because a raw "#" would start the fragment and a
    // raw "&" would end the query value; both fields come back whole only if they were encoded.
    const QUrl url(
        MainWebSearchTemplateAddress(QStringLiteral("https://s.example/find?l=[Label]&r=[Region]&q=[TESTWINE]"), r));
    const QUrlQuery query(url);
    EXPECT_EQ(url.host(), QStringLiteral("s.example"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("l"), QUrl::FullyDecoded), QStringLiteral("Reserve #1"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("r")), QString()) << "a field not in the list is removed";
    EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              QStringLiteral("2015+Smith & Jones+Reserve #1+Shiraz"))
        << "the search words without company words; an ampersand does not end the value";

    struct Row {
        const char *searchTemplate;
        const char *start; // empty: nothing is opened
    } rows[] = {{"www.s.example/?q=TESTWINE", "http://www.s.example/?q=2015"},
                {"s.example/?q=TESTWINE", "http://www.s.example/?q=2015"},
                {"HTTPS://s.example/?q=[-Label-]", "HTTPS://s.example/?q=Reserve%20%231"},
                {"javascript:alert('[TESTWINE]')", ""},
                {"file:///tmp/[TESTWINE]", ""},
                {"", ""}};
    for (const Row &row : rows) {
        const QString address = MainWebSearchTemplateAddress(QString::fromLatin1(row.searchTemplate), r);
        // Every text starts with an empty prefix, so a refused template needs an exact comparison.
        if (*row.start == 0) {
            EXPECT_EQ(address, QString()) << row.searchTemplate;
        } else {
            EXPECT_TRUE(address.startsWith(QString::fromLatin1(row.start), Qt::CaseInsensitive))
                << row.searchTemplate << " gave " << address.toStdString();
        }
    }
}

TEST(MainWebSearch, TheMapPlaceIsTheBriefRegionWithTheCountryNamedOnce)
{
    CountryState().InitCountryCodes = {QStringLiteral("AUS")};
    CountryState().InitCountryNames = {QStringLiteral("Australia")};
    IniReference().Country = QStringLiteral("AUS");
    IniProgram().MapSearchAddress = QStringLiteral("https://map.example/search?query=");
    TCellar r = BlankCellarRecord();
    EXPECT_EQ(MainWineryMapAddress(r), QString()) << "no winery, no map";

    r.WineData.Text.sWinery = QStringLiteral("Alpha Estate");
    struct Row {
        const char *region, *address;
    } rows[] = {{"Barossa Valley", "https://map.example/search?query=Barossa+Valley++Australia"},
                {"Barossa, Australia", "https://map.example/search?query=Barossa++Australia+"}};
    for (const Row &row : rows) {
        // A fresh record per row keeps the region of the row before out of the address.
        r = BlankCellarRecord();
        r.WineData.Text.sWinery = QStringLiteral("Alpha Estate");
        IOCellarSetFieldText(QString(), r, 76_fn, 0, QString::fromLatin1(row.region));
        EXPECT_EQ(MainWineryMapAddress(r), QString::fromLatin1(row.address)) << row.region;
    }

    // The record still holds a winery and a region, so the empty result can only come from the
    // cleared map address.
    IniProgram().MapSearchAddress.clear();
    EXPECT_EQ(MainWineryMapAddress(r), QString()) << "no map service configured";
    // The country tables changed above outlive this test. The checks before this line are EXPECT
    // ones, so the reset is reached even when one fails.
    InitResetCountries();
}

TEST(MainAddWineClear, DropDownListsOfVarietiesAndRegions)
{
    // Varieties keep their given order and an empty entry, whereas the regions below come back
    // sorted behind an empty first item, even when none are given.
    EXPECT_EQ(MainVarietyDropDownItems(
                  {QStringLiteral("Shiraz"), QStringLiteral("Grenache,Shiraz"), QStringLiteral(",Blend"), QString()}),
              (QStringList{QStringLiteral("Shiraz"), QStringLiteral(",Blend"), QString()}))
        << "a comma after the first character leaves the line out; a leading comma stays";
    EXPECT_EQ(MainRegionDropDownItems({QStringLiteral("Yarra"), QStringLiteral("Barossa")}),
              (QStringList{QString(), QStringLiteral("Barossa"), QStringLiteral("Yarra")}));
    EXPECT_EQ(MainRegionDropDownItems({QStringLiteral("Yarra"), QString()}),
              (QStringList{QString(), QStringLiteral("Yarra")}))
        << "no second empty item";
    EXPECT_EQ(MainRegionDropDownItems({}), QStringList{QString()});
}

} // namespace
