// The value estimate: merit correction, the maturity phases since the data year, inflation, limits,
// the fallback and the price steps. Today is 5 Mar 2024 (decimal year 2024 + 2/12).
#include "RefDataTest.h"

#include "foundation/StrUtil.h"
#include "reference/RefMatch.h"
#include "reference/RefValue.h"
#include "store/IOCellarMaturity.h"

#include <cmath>

namespace
{

// Compares the value estimate with prices worked out by hand from the same rules. Small builders
// make a wine and a vintage, Breaks takes the phase limits from the store, and g and Step rebuild
// the expected growth and rounding, so a test multiplies the factors it expects and rounds once at
// the end. Comparisons are nearly all exact, so the helpers have to follow the estimate's own
// arithmetic. Later tests write straight into the shared reference database or load a generated
// country into it before asking for estimates. The constant below is the fractional year
// 2024.1667, which the growth exponents are taken from.
constexpr double kNow = 2024.0 + 2.0 / 12.0;

class RefValue : public RefDataTest
{
protected:
    // Years go into the record as signed bytes counted from 2000, so 2015 is stored as 15 and 1999
    // as -1. The single vintage makes the estimate use the TVintage passed with the wine; with
    // none it would be ignored.
    static TWine Wine(float value, int vintageYear, int dataYear, quint8 colour = kColourRed)
    {
        TWine w;
        w.rValue = value;
        w.iVintage = qint8(vintageYear - 2000);
        w.iWineDataYr = qint8(dataYear - 2000);
        w.nbVintages = 1;
        // A merit above 10 is taken as equal to the vintage's, so 90 switches the merit correction
        // off for every test that does not set iVR itself.
        w.iVR = 90;
        w.bRedOrWhite = colour;
        return w;
    }

    static TVintage Vintage(int year, int peak, int merit = 90)
    {
        TVintage v = BlankVintage();
        v.iVintage = qint8(year - 2000);
        v.iBest = qint8(peak - 2000);
        v.iVR = qint8(merit);
        return v;
    }

    // Breaks 0 to 6 of a wine with that vintage and peak, as the store derives them.
    static std::array<double, 7> Breaks(int year, int peak)
    {
        // The breaks come from the store's own function instead of fixed years, so the expected
        // values below follow the maturity rules if those change.
        TCellar r = BlankCellarRecord();
        r.WineData.Vintage = Vintage(year, peak);
        return IOCellarMaturityBreaks(QString(), r);
    }

    // Growth over n years at rate f, (1 + f) to the power n. It goes through FloatPower with float
    // arguments because the results are compared exactly, and a power taken in double could round
    // to another price step.
    static double g(double f, double n) { return FloatPower(float(1.0 + f), float(n)); }

    // Price steps: halves up to and including 25, whole numbers up to and including 100, fives
    // above. nearbyint rounds ties to even in the default rounding mode, so 24.25 doubles to 48.5,
    // goes to 48 and gives 24.0, while 102.5 / 5 = 20.5 goes to 20 and gives 100.
    static double Step(double value)
    {
        if (value <= 25.0) return std::nearbyint(2.0 * value) / 2.0;
        if (value > 100.0) return std::nearbyint(value / 5.0) * 5.0;
        return std::nearbyint(value);
    }

    // Each phase its own factor, no inflation: a result shows which phases ran.
    static TWineValueFactors PhaseFactors()
    {
        // The four rates differ from one another, and the later two are negative, so a phase left
        // out, added or swapped changes the product.
        TWineValueFactors f = ValueFactorsDefault;
        f.rInflation = 0.0;
        f.rYoung = 0.1;
        f.rImproving = 0.2;
        f.rMature = -0.1;
        f.rAged = -0.2;
        return f;
    }
};

// With the last argument false the price steps are skipped as well: rounding would turn 24.37 into
// 24.5. The expected value is widened from the float, since the double 24.37 is a slightly
// different number.
TEST_F(RefValue, WithoutCalculationTheReferenceValueUnrounded)
{
    const TWine w = Wine(24.37f, 2015, 2020);
    EXPECT_EQ(RefEstimateWineValue(w, Vintage(2015, 2025), ValueFactorsDefault, false), double(24.37f));
}

// Each band gets ties in both directions: 62.5 goes down to 62 and 63.5 up to 64, 102.5 down to
// 100 and 117.5 up to 120. Rounding halves away from zero would fail the downward ones.
TEST_F(RefValue, PriceStepsRoundHalvesToEven)
{
    // The reference's own vintage, valued in its data year: nothing but the rounding applies.
    const struct {
        float value;
        double shown;
    } cases[] = {{24.75f, 25.0}, {24.25f, 24.0}, {10.3f, 10.5},   {102.5f, 100.0},
                 {62.5f, 62.0},  {63.5f, 64.0},  {117.5f, 120.0}, {100.0f, 100.0}};
    for (const auto &c : cases) {
        const TWine w = Wine(c.value, 2020, 2024);
        EXPECT_EQ(RefEstimateWineValue(w, Vintage(2020, 2028), ValueFactorsDefault, true), c.shown) << c.value;
    }
}

// Ten points of merit are worth a factor of 1.07 cubed, about 1.225, so 50 becomes 61.25 and is
// shown as 61. The same wine is then changed step by step, so each block depends on the fields set
// before it.
TEST_F(RefValue, MeritOfTheVintageAgainstTheWine)
{
    TWine w = Wine(50.0f, 2020, 2024);
    // At 10 or below the wine's merit counts as a real figure, so 15 against 5 is a difference of
    // ten points.
    w.iVR = 5;
    // Ten points better: 1.07 cubed.
    EXPECT_EQ(RefEstimateWineValue(w, Vintage(2020, 2028, 15), ValueFactorsDefault, true),
              Step(50.0 * std::pow(1.07, 3.0)));
    // Ties the literal 1.07 to the rule behind it: 0.1 times the point difference times 0.07,
    // added to one and cubed.
    EXPECT_NEAR(std::pow(1.0 + 0.1 * 10 * 0.07, 3.0), 1.225043, 1e-6);
    // A wine merit above 10 is taken as the vintage's; a missing vintage merit as the wine's.
    w.iVR = 95;
    // Were 95 compared with 70, the value would move; as it is above 10 the two merits count as
    // equal and 50 stays.
    EXPECT_EQ(RefEstimateWineValue(w, Vintage(2020, 2028, 70), ValueFactorsDefault, true), 50.0);
    w.iVR = 8;
    EXPECT_EQ(RefEstimateWineValue(w, Vintage(2020, 2028, 0), ValueFactorsDefault, true), 50.0);
    // Without a wine merit the rating stands in.
    w.iVR = 0;
    // With iVR at zero the rating of 80 is set against the vintage's 90, again ten points and the
    // same factor as in the first case.
    w.nbRating = 80;
    EXPECT_EQ(RefEstimateWineValue(w, Vintage(2020, 2028, 90), ValueFactorsDefault, true),
              Step(50.0 * std::pow(1.07, 3.0)));
}

// Walks one value through the phases, each block with an older wine. At 10000 a price step of 5 is
// only 0.05 percent, so a wrong exponent is unlikely to hide in the rounding. T is the whole year
// used by the mature phase, whereas the other phases run to the fractional kNow.
TEST_F(RefValue, EachMaturityPhase)
{
    const TWineValueFactors f = PhaseFactors();
    const double value = 10000.0;
    const int T = 2024;

    {
        SCOPED_TRACE("young: grows from the data year to now");
        const auto b = Breaks(2022, 2032);
        // The assertions on the breaks in each block make sure that today really falls in the
        // phase under test; if the maturity rules move, the test stops here and not at a puzzling
        // price.
        ASSERT_GE(b[1], kNow);
        // The exponent is 2024.1667 - 2023 = 1.1667, so 10000 * 1.1176 = 11176, shown as 11175. In
        // the second case the reference's vintage is 2023 and the wine's 2022, which adds one more
        // year of growth.
        EXPECT_EQ(RefEstimateWineValue(Wine(10000.0f, 2022, 2023), Vintage(2022, 2032), f, true),
                  Step(value * g(0.1, kNow - 2023)));
        // Another vintage than the reference's: the years between count too.
        EXPECT_EQ(RefEstimateWineValue(Wine(10000.0f, 2023, 2023), Vintage(2022, 2032), f, true),
                  Step(value * g(0.1, kNow - 2023 + 1)));
    }
    {
        SCOPED_TRACE("improving: young to the first break, improving since");
        const auto b = Breaks(2018, 2028);
        ASSERT_LT(b[1], kNow);
        ASSERT_GE(b[2], kNow);
        // The improving years start at the later of the data year and the first break, so years
        // before the data year are not counted in that phase.
        EXPECT_EQ(RefEstimateWineValue(Wine(10000.0f, 2018, 2019), Vintage(2018, 2028), f, true),
                  Step(value * g(0.1, b[1] - 2019) * g(0.2, kNow - std::max(2019.0, b[1]))));
    }
    {
        SCOPED_TRACE("drink now: the value holds after improving");
        const auto b = Breaks(2012, 2021);
        ASSERT_LT(b[2], kNow);
        ASSERT_GE(b[4], kNow);
        // No exponent contains kNow here: between the second and fourth break the estimate no
        // longer depends on today's date.
        EXPECT_EQ(RefEstimateWineValue(Wine(10000.0f, 2012, 2010), Vintage(2012, 2021), f, true),
                  Step(value * g(0.1, b[1] - 2010) * g(0.2, b[2] - b[1])));
    }
    {
        SCOPED_TRACE("mature: falls by whole years since the data year");
        const auto b = Breaks(2010, 2019);
        ASSERT_LT(b[4], kNow);
        ASSERT_GE(b[5], kNow);
        // With the fourth break after 2010 the minimum is the data year, and the mature exponent
        // is 2024 - 2010 = 14, a factor of 0.9 to the 14th or about 0.229.
        EXPECT_EQ(RefEstimateWineValue(Wine(10000.0f, 2010, 2010), Vintage(2010, 2019), f, true),
                  Step(value * g(0.1, b[1] - 2010) * g(0.2, b[2] - b[1]) * g(-0.1, T - std::min(2010.0, b[4]))));
    }
    {
        SCOPED_TRACE("aged: mature to the fifth break, aged since");
        const auto b = Breaks(2000, 2008);
        ASSERT_LT(b[5], kNow);
        EXPECT_EQ(RefEstimateWineValue(Wine(10000.0f, 2000, 2000), Vintage(2000, 2008), f, true),
                  Step(value * g(0.1, b[1] - 2000) * g(0.2, b[2] - b[1]) * g(-0.1, b[5] - std::min(2000.0, b[4])) *
                       g(-0.2, kNow - std::min(2000.0, b[5]))));
    }
}

TEST_F(RefValue, InflationAfterTheDataYearAndTheLimit)
{
    TWineValueFactors f = ValueFactorsDefault;
    // Zero rates turn every phase factor into 1, so only inflation is left to move the value.
    f.rYoung = f.rImproving = f.rMature = f.rAged = 0.0;
    // Inflation runs at 3 percent from half a year after the start of the data year: 2024.1667 -
    // 0.5 - 2020 = 3.6667 years, a factor of 1.1145, so 40 becomes 44.58 and is shown as 45.
    EXPECT_EQ(RefEstimateWineValue(Wine(40.0f, 2022, 2020), Vintage(2022, 2030), f, true),
              Step(40.0 * g(0.03, kNow - 0.5 - 2020)));
    // The limit comes before inflation, so an estimate may pass it.
    const double big = RefEstimateWineValue(Wine(2000000.0f, 2022, 2020), Vintage(2022, 2030), f, true);
    // Two million is first cut to 999999 and then inflated to about 1.11 million. Cutting after
    // inflation would give 999999 before rounding instead.
    EXPECT_EQ(big, Step(999999.0 * g(0.03, kNow - 0.5 - 2020)));
    EXPECT_GT(big, 999999.0);
    EXPECT_EQ(std::fmod(big, 5.0), 0.0);
    // Valued within a year of its data year, the reference's own vintage is not inflated.
    EXPECT_EQ(RefEstimateWineValue(Wine(40.0f, 2022, 2024), Vintage(2022, 2030), f, true), 40.0);
}

// A vintage without a peak must be valued like one whose peak is written out, for red 2012 + 8 =
// 2020. Comparing two estimates keeps the test free of the phase formulas.
TEST_F(RefValue, DefaultPeaksByColour)
{
    const TWineValueFactors f = PhaseFactors();
    const struct {
        const char *name;
        quint8 colour;
        int years;
    } cases[] = {{"red", kColourRed, 8},
                 {"white", kColourWhite, 4},
                 {"blush", kColourBlush, 3},
                 {"sparkling", kColourSparkling, 5},
                 {"fortified", kColourFortified, 6},
                 {"red and white", 3, 4},
                 {"no colour", 0, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TVintage v = Vintage(2012, 2000);
        // Replaces the peak year given to the builder with the no-year mark, which is what makes
        // the estimate fall back to the colour.
        v.iBest = kNoYear;
        const TWine w = Wine(10000.0f, 2012, 2012, c.colour);
        EXPECT_EQ(RefEstimateWineValue(w, v, f, true), RefEstimateWineValue(w, Vintage(2012, 2012 + c.years), f, true));
    }
}

// The colour's default comes last: the wine's own vintage entries are searched for a peak first.
// The 2011 entry peaks in 2023, twelve years on, so the 2012 wine is valued as peaking in 2024;
// once that peak is cleared, the red default gives 2020.
TEST_F(RefValue, PeakDistanceFromTheWinesVintageEntries)
{
    TRefDatabase &db = RefDb();
    db._amVintage.assign(std::size_t(kRefMaxVintages) + 1, TVintage4{});
    db._amVintage[0] = {23, 0, 1, 0};
    db._amVintage[1] = {10, kNoYear, 90, 0x80}; // 2010, no peak
    db._amVintage[2] = {11, 23, 91, 0x10};      // 2011, peak 2023: twelve years
    // This entry opens another run with 0x80, as entry 1 does, so the search for the first wine's
    // peaks has to end before it.
    db._amVintage[3] = {14, kNoYear, 92, 0x80}; // the next wine's run
    db._iVintages = 4;
    const TWineValueFactors f = PhaseFactors();

    TWine w = Wine(10000.0f, 2012, 2012);
    w.wIDVintages = 1;
    // The count is of years, not of entries: 2010, 2011 and 2012 are three vintages although the
    // run lists just two.
    w.nbVintages = 3;
    TVintage v = Vintage(2012, 2000);
    v.iBest = kNoYear;
    EXPECT_EQ(RefEstimateWineValue(w, v, f, true), RefEstimateWineValue(w, Vintage(2012, 2024), f, true));

    // Entries without any peak: the colour's default.
    db._amVintage[2].iBest = kNoYear;
    EXPECT_EQ(RefEstimateWineValue(w, v, f, true), RefEstimateWineValue(w, Vintage(2012, 2020), f, true));
}

TEST_F(RefValue, WineWithoutVintagesAndTheFallback)
{
    const TWineValueFactors f = PhaseFactors();
    // No vintage data: equal merits, the wine's own vintage and its colour's peak.
    TWine w = Wine(10000.0f, 2012, 2012);
    // With no vintages the TVintage argument is ignored whole: neither 2005, nor its peak of 2006,
    // nor the merit of 40 may show in the result.
    w.nbVintages = 0;
    w.iVR = 95;
    TVintage other = Vintage(2005, 2006, 40);
    EXPECT_EQ(RefEstimateWineValue(w, other, f, true),
              RefEstimateWineValue(Wine(10000.0f, 2012, 2012), Vintage(2012, 2020, 90), f, true));

    // No estimate: the reference value, rounded.
    TWine noYear = Wine(33.3f, 2012, 2012);
    noYear.iVintage = kNoYear;
    // A missing vintage or data year leaves nothing to count from, yet the price steps still
    // apply, and 33.3 becomes 33.
    EXPECT_EQ(RefEstimateWineValue(noYear, Vintage(2012, 2020), f, true), 33.0);
    TWine oldData = Wine(33.3f, 2012, 2012);
    oldData.iWineDataYr = kNoYear;
    EXPECT_EQ(RefEstimateWineValue(oldData, Vintage(2012, 2020), f, true), 33.0);
}

// A run lists only some years, and the year asked for is the first entry's year plus k. Peak
// distance and merit carry over from the last entry that has them: 2011 takes the ten years of
// 2010 and peaks in 2021, and 2016 takes the twelve years of 2014 and peaks in 2028.
TEST_F(RefValue, VintageEntriesFoldAlongTheRun)
{
    TRefDatabase &db = RefDb();
    db._amVintage.assign(std::size_t(kRefMaxVintages) + 1, TVintage4{});
    db._amVintage[1] = {10, 20, 90, 0x85};     // 2010 peak 2020
    db._amVintage[2] = {11, kNoYear, 0, 0x07}; // 2011: no peak, no merit
    db._amVintage[3] = {14, 26, 93, 0x09};     // 2014 peak 2026
    db._amVintage[4] = {5, 9, 80, 0x80};       // another wine
    db._iVintages = 5;
    const struct {
        const char *name;
        int k;
        int year, peak, merit, mark;
    } cases[] = {
        {"the first", 0, 10, 20, 90, 0x85},
        {"no peak keeps the distance, no merit the merit", 1, 11, 21, 90, 0x07},
        {"a missing year from the last earlier entry", 2, 12, 22, 90, 0},
        {"a listed year", 4, 14, 26, 93, 0x09},
        {"past the run", 6, 16, 28, 93, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TVintage expected;
        expected.iVintage = qint8(c.year);
        expected.iBest = qint8(c.peak);
        expected.iVR = qint8(c.merit);
        // The mark is not carried along the run: years without an entry of their own get 0, while
        // listed years keep theirs, high bit included.
        expected.iAvgRatingMarkV = quint8(c.mark);
        EXPECT_EQ(RefVintageEntry(1, c.k), expected);
    }
    // An index below or beyond the entries read yields the blank vintage. The bound is _iVintages,
    // which is 5 here, not the size the vector was given.
    EXPECT_EQ(RefVintageEntry(-1, 0), BlankVintage());
    EXPECT_EQ(RefVintageEntry(9, 0), BlankVintage()) << "past the entries read";
}

TEST_F(RefValue, EveryWineOfTheRealisticDataSet)
{
    const RefGeneratedSet &set = RefGenerated(refgen::Profile::Realistic);
    useGenerated(set);
    RefInitData(QStringLiteral("AUS"));
    const TRefDatabase &db = RefDb();
    ASSERT_GT(db._iWines, 1000);
    int aged = 0;
    // Wines are numbered from 1 up to and including _iWines.
    for (int i = 1; i <= db._iWines; ++i) {
        const TWine &w = db._amWine[std::size_t(i)];
        // The last vintage sits at nbVintages - 1, so a wine with none must be kept out of the
        // call or it would ask for entry -1.
        const TVintage v = w.nbVintages ? RefVintageEntry(w.wIDVintages, w.nbVintages - 1) : BlankVintage();
        const double value = RefEstimateWineValue(w, v, ValueFactorsDefault, true);
        ASSERT_GE(value, 0.0) << i;
        // A value on a price step is unchanged by rounding it again, so this holds for every
        // estimate without knowing how it came about.
        ASSERT_EQ(value, Step(value)) << i << " lies on a price step";
        EXPECT_EQ(RefEstimateWineValue(w, v, ValueFactorsDefault, false), double(w.rValue));
        // The reference value is rounded before the comparison, so a change by rounding alone is
        // not counted. Without this count, an estimate that merely returned the reference value
        // would pass the loop.
        if (value != Step(w.rValue)) ++aged;
    }
    EXPECT_GT(aged, db._iWines / 2) << "most reference values change with the years";
}

} // namespace
