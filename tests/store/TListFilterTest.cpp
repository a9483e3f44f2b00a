/*
 * Exercises the matching of wine records against filters by two routes: TListFilter, which holds a
 * list of tests joined by And or Or, and the store functions that take a TWineFilter directly. The
 * plain cases call the operator and fold functions alone, while the fixture cases run on a sample
 * record, a fixed value range and a small food table. A list filter gets its tests through Add,
 * Insert or FromOldFilter, and IsMatch then folds them in order over a TListRecord. The value
 * range, the page and the last printed tag are shared settings, which some cases write before the
 * step that reads them.
 */
#include "StoreFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "store/IOCellarFilter.h"
#include "store/TListFilter.h"
#include "store/TListRecord.h"
#include "support/Utf8Text.h"

namespace
{

QString name(int field)
{
    return InitFieldNameOfIndex(TFieldNumber(field));
}

// A varietal table of one food: best "Shiraz,Merlot", alternates "Grenache".
class FoodReference : public TRefLookups
{
public:
    QString RefBestVarietalsForFood(const QString &food, const QString &) override
    {
        // Both lookups count here, so a case can prove how often the table was asked, or that it
        // was not asked at all.
        ++calls;
        // Only the exact text "Beef" has best varietals. The alternates below come back for
        // whatever food is asked, so a case that must not match Grenache has to leave
        // ShowAlternates out.
        return food == u("Beef") ? u("Shiraz,Merlot") : QString();
    }
    QString RefAlternateVarietalsForFood(const QString &, const QString &) override
    {
        ++calls;
        return u("Grenache");
    }
    int calls = 0;
};

// Installs the food table for the length of one case and offers helpers that turn an old-style
// TCellar into the TListRecord a list filter reads. GoogleTest builds a new fixture object for
// each case, so the call counter starts at 0 every time.
class TListFilterTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Written after the base set-up so that this is the last value to stand. InRange then
        // accepts 20 percent either side of the test value: a test of 120 takes 96 to 144 and
        // finds the sample's 100, while a test of 130 starts at 104 and misses it.
        IniCellar().ValueRange = 0.2;
    }
    // Stock 3, value 100, France, two bottles placed in racks "Rack A" and "Rack B" with tags T1 and T7.
    static TCellar sample()
    {
        TCellar r = Wine(u("Alpha Estate"), u("Reserve"), u("Shiraz"));
        Set(r, 180, u("2"));
        Set(r, 177, u("100"));
        Set(r, 174, u("France"));
        // These comma lists run in step, one entry per bottle: index 0 is T1 in Rack A, index 1 is
        // T7 in Rack B. The per-bottle cases depend on that pairing, so a change to one list needs
        // the same change in the others.
        Set(r, 203, u("T1,T7"));
        Set(r, 204, u("Rack A,Rack B"));
        Set(r, 205, u("1,2"));
        Set(r, 206, u("3,4"));
        return r;
    }
    static TListRecord wine(TCellar r)
    {
        TListRecord w;
        w.FromOldRecord(r);
        return w;
    }
    static bool matches(TListFilter &f, TCellar r)
    {
        // A fresh list record is built for each call because IsMatch leaves its mark on the record
        // by moving the access bottle. Cases that look at that index afterwards build the record
        // themselves and call IsMatch directly.
        TListRecord w = wine(r);
        return f.IsMatch(w);
    }
    FoodReference food_;
    // Must stay below food_: members are destroyed in reverse order, so the guard that holds the
    // pointer goes before the object it points to.
    TRefLookupSeam::Scoped scopedFood_{&food_};
};

TEST(FilterOperators, EveryTestTextHasOneCodeAndOneDisplayText)
{
    const struct {
        const char *text;
        char code;
        const char *display;
    } rows[] = {
        {"Contains", 'C', "Contains"},
        {"", 'C', "Contains"},
        {"whatever", 'C', "Contains"},
        {"does not contain", 'D', "Does Not Contain"},
        {"D", 'D', "Does Not Contain"},
        {"Is Blank", 'B', "Is Blank"},
        {"b", 'B', "Is Blank"},
        {"is not blank", 'N', "Is Not Blank"},
        {"N", 'N', "Is Not Blank"},
        {"=", '=', "="},
        {"<>", '#', "<>"},
        {"#", '#', "<>"},
        {">", '>', ">"},
        {"<", '<', "<"},
        {">=", ']', ">="},
        {"]", ']', ">="},
        {"<=", '[', "<="},
        {"[", '[', "<="},
        {"InRange", '~', "InRange"},
        {"~", '~', "InRange"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(char(IOCellarTestCode(u(row.text))), row.code);
        EXPECT_EQ(IOCellarTestDisplayText(IOCellarTestCode(u(row.text))), u(row.display));
    }
}

// Rows read as "text operator value", with the value from the filter and the text from the record:
// Greater with value B and text C holds because C is above B.
TEST(FilterOperators, EachOperatorComparesTextsNumbersAndDates)
{
    using C = TFilterCompare;
    using T = TFilterTest;
    // The kind of comparison changes what an operator means. On numbers Contains is equality, so 5
    // does not match 15 but does match 5.0, and unreadable text counts as 0, which is why ABC
    // equals 0. On texts InRange acts as Contains, and on dates Contains still finds a part such
    // as 2021.
    const struct {
        T test;
        C compare;
        const char *value;
        const char *text;
        bool expected;
    } rows[] = {
        // Text: ordinal on upper-cased texts; an empty value never occurs.
        {T::Contains, C::Text, "RES", "RESERVE", true},
        {T::Contains, C::Text, "", "RESERVE", false},
        {T::DoesNotContain, C::Text, "XYZ", "RESERVE", true},
        {T::DoesNotContain, C::Text, "RES", "RESERVE", false},
        {T::IsBlank, C::Text, "", "", true},
        {T::IsBlank, C::Number, "", "5", false},
        {T::IsNotBlank, C::Date, "", "05 MAR 2021", true},
        {T::Equal, C::Text, "ABC", "ABC", true},
        {T::NotEqual, C::Text, "ABC", "ABD", true},
        {T::Greater, C::Text, "B", "C", true},
        {T::Less, C::Text, "B", "C", false},
        {T::GreaterOrEqual, C::Text, "C", "C", true},
        {T::LessOrEqual, C::Text, "C", "D", false},
        {T::InRange, C::Text, "ES", "RESERVE", true},
        // Numbers: 12 is above 5 although it sorts below it as text.
        {T::Greater, C::Number, "5", "12", true},
        {T::Greater, C::Text, "5", "12", false},
        {T::Contains, C::Number, "5", "15", false},
        {T::Contains, C::Number, "5", "5.0", true},
        {T::DoesNotContain, C::Number, "5", "15", true},
        {T::Equal, C::Number, "2", "2.00", true},
        {T::NotEqual, C::Number, "2", "3", true},
        {T::Less, C::Number, "2", "1", true},
        {T::GreaterOrEqual, C::Number, "2", "2", true},
        {T::LessOrEqual, C::Number, "2", "3", false},
        {T::Equal, C::Number, "0", "ABC", true},
        // Dates, read tolerantly.
        {T::Equal, C::Date, "5 MAR 2021", "05 MAR 2021", true},
        {T::Greater, C::Date, "1 JAN 2020", "05 MAR 2021", true},
        {T::Less, C::Date, "1 JAN 2020", "05 MAR 2021", false},
        {T::GreaterOrEqual, C::Date, "05 MAR 2021", "05 MAR 2021", true},
        {T::LessOrEqual, C::Date, "04 MAR 2021", "05 MAR 2021", false},
        {T::NotEqual, C::Date, "04 MAR 2021", "05 MAR 2021", true},
        {T::Contains, C::Date, "2021", "05 MAR 2021", true},
        {T::InRange, C::Date, "1999", "05 MAR 2021", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(1, char(row.test)) + " " + row.value + " / " + row.text);
        EXPECT_EQ(IOCellarCompare(row.test, row.compare, u(row.value), u(row.text)), row.expected);
    }
}

// With 100 as the test value the bounds are 80 and 120, and both belong to the range. Empty text
// fails here, as does anything a hundredth beyond either bound.
TEST(FilterOperators, InRangeHoldsAtBothBoundsAndFailsJustOutside)
{
    const struct {
        const char *text;
        bool expected;
    } rows[] = {{"80", true}, {"120", true}, {"100", true}, {"79.99", false}, {"120.01", false}, {"", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IOCellarCompare(TFilterTest::InRange, TFilterCompare::Number, u("100"), u(row.text)), row.expected);
    }
}

// A digit value with a letter code is compared as a number: C with 5 rejects 15, and ] with 5
// accepts 12. A written sign keeps the text comparison, so > with 5 rejects 12 because "12" sorts
// below "5". Unlike IOCellarCompare, an empty value under C passes, and the operator words are
// case-sensitive: "Contains" works, "contains" matches nothing.
TEST(FilterOperators, TheBottleCheckSwitchesToNumbersOnlyForADigitValueWithoutASymbol)
{
    const struct {
        const char *op;
        const char *value;
        const char *text;
        bool expected;
    } rows[] = {
        {"C", "5", "15", false},
        {"C", "5", "5", true},
        {"C", "T7", "xt7y", true},
        {"C", "", "abc", true},
        {"#", "5", "6", true},
        {"]", "5", "12", true},
        {"[", "5", "12", false},
        {"D", "5", "6", false},
        {"B", "5", "", false},
        {"B", "", "", true},
        {"N", "", "x", true},
        {"=", "12", "12", true},
        {">", "5", "12", false},
        {"<>", "A", "B", true},
        {"Contains", "a", "CAT", true},
        {"Is blank", "", "", true},
        {"contains", "a", "CAT", false},
        {"?", "a", "a", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.op) + " " + row.value + " / " + row.text);
        // The two entry points are held to the same expected column, so a change to the rules of
        // one has to be made in the other as well.
        EXPECT_EQ(IOCellarTestValue(u(row.op), u(row.value), u(row.text)), row.expected);
        EXPECT_EQ(IOCellarCriterionMatches(u(row.op), u(row.value), u(row.text)), row.expected);
    }
}

// The joiner belongs to the test being folded in and links it to the result so far. Case does not
// matter, and a joiner that is neither And nor Or leaves the result as it was: true stays true
// under Xor with a false outcome, and false stays false under an empty joiner with a true one.
TEST(FilterOperators, TheFoldRunsLeftToRightFromTheResultSoFar)
{
    const struct {
        bool result;
        const char *joiner;
        bool outcome;
        bool expected;
    } rows[] = {
        {true, "And", false, false}, {true, "AND", false, false}, {true, "and", true, true},
        {false, "Or", true, true},   {false, "OR", true, true},   {true, "or", false, true},
        {false, "And", true, false}, {true, "Xor", false, true},  {false, "", true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.joiner);
        EXPECT_EQ(IOCellarFilterFold(row.result, u(row.joiner), row.outcome), row.expected);
    }
}

// The fold starts from true, so a first test joined by Or cannot fail: true or false is true. A
// following And that fails still turns the result to false. In the other order, true and false
// gives false, and a passing Or brings it back to true.
TEST_F(TListFilterTest, TestsAreFoldedWithoutPrecedenceFromTrue)
{
    const QString winery = name(4);
    const QString label = name(5);
    const struct {
        const char *what;
        std::vector<std::array<const char *, 4>> tests; // field 4 or 5, value, test, joiner
        bool expected;
    } rows[] = {
        {"no test passes every record", {}, true},
        {"a first Or passes whatever it tests", {{"4", "Zeta", "=", "Or"}}, true},
        {"a first Or then a failing And fails", {{"4", "Zeta", "=", "Or"}, {"5", "Zeta", "C", "And"}}, false},
        {"a failing And then an Or that passes", {{"4", "Zeta", "=", "And"}, {"5", "res", "C", "Or"}}, true},
        {"AND in capitals ands", {{"4", "Zeta", "C", "AND"}}, false},
        {"or in small letters ors", {{"4", "Zeta", "C", "And"}, {"4", "alpha", "C", "or"}}, true},
        {"every test is evaluated: a later And still fails",
         {{"4", "alpha", "C", "Or"}, {"5", "res", "C", "Or"}, {"5", "zzz", "C", "And"}},
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TListFilter f;
        for (const auto &t : row.tests)
            f.Add(QString::fromLatin1(t[0]) == u("4") ? winery : label, u(t[1]), u(t[2]), u(t[3]));
        EXPECT_EQ(matches(f, sample()), row.expected);
    }
}

TEST_F(TListFilterTest, AddKeepsTheValueForComparisonAndTheTypeOfTheTest)
{
    // Has to be set before the tests are added, because the placeholder in a value is replaced
    // while Add runs and not when the value is read.
    IniProgram().PreviousPrintedTag = u("T0042");
    TListFilter f;
    f.Add(name(4), u("alpha"), u("contains"), QString());
    EXPECT_EQ(f.Count(), 0) << "an empty joiner adds nothing";
    f.Add(name(4), u("alpha, the"), u("contains"), u("And"));
    f.Add(name(8), u("2"), u(">="), u("And"));
    f.Add(name(12), u("1 jan 2020"), u(">"), u("And"));
    f.Add(name(5), u("12"), u("="), u("And"));
    f.Add(name(3), u("abc"), u("InRange"), u("Or"));
    f.Add(name(216), u("after [last-tag-printed]"), u("="), u("And"));
    f.Add(u("No Such Field"), u("x"), u("is not blank"), u("And"));
    ASSERT_EQ(f.Count(), 7);
    EXPECT_EQ(f.ListOfTestValues().at(0), u("ALPHA, THE"));
    // One letter per test, in the order added. The type does not follow from the field alone: the
    // label is tested as text elsewhere, but with the value 12 it gets N here. The rack test gets
    // B, the date test D, and the unknown field falls back to A.
    EXPECT_EQ(f.ListOfTestTypes().join(QString()), u("ANDNNBA"));
    EXPECT_EQ(f.ListOfTests().join(QString()), u("C]>=~=N"));
    EXPECT_EQ(f.ListOfTestValues().at(5), u("AFTER T0042"));
    // A field name that cannot be resolved is still stored, with -1 for both of its indexes, so
    // the lists stay the same length and the test keeps its place.
    EXPECT_EQ(f.ListOfxIDs().at(6), u("-1"));
    EXPECT_EQ(f.ListOfxIDxs().at(6), u("-1"));
    EXPECT_EQ(f.CriteriaCSV(6), u("No Such Field,Is Not Blank,X,And"));
    EXPECT_EQ(f.CriteriaCSV(1), name(8) + u(",>=,2,And"));
    // An index one past the last test gives an empty string.
    EXPECT_EQ(f.CriteriaCSV(7), QString());

    // The placeholder takes the setting of the moment the test was added.
    IniProgram().PreviousPrintedTag = u("T0099");
    EXPECT_EQ(f.ListOfTestValues().at(5), u("AFTER T0042"));

    // Insert accepts an empty joiner, which Add refuses, and moves the existing tests down by one.
    f.Insert(0, name(6), u("shiraz"), u("="), QString());
    EXPECT_EQ(f.Count(), 8);
    EXPECT_EQ(f.ListOfTestNames().at(0), name(6));
    EXPECT_EQ(f.ListOfTestValues().at(0), u("SHIRAZ"));
    EXPECT_EQ(f.ListOfAndOrs().at(0), QString());
    // A position beyond the end is ignored, so the count stays at 8.
    f.Insert(99, name(6), u("x"), u("="), QString());
    EXPECT_EQ(f.Count(), 8) << "appending goes through Add";
}

// Each row is a filter of one test joined by And, so the outcome of the test is the outcome of the
// match. Field 35 answers to FR and not to France, although the sample was given the full name
// through field 174.
TEST_F(TListFilterTest, FieldTestsOfEveryKindOnAWine)
{
    const struct {
        int field;
        const char *value;
        const char *test;
        bool expected;
    } rows[] = {
        {4, "alpha", "Contains", true},
        {4, "", "Contains", false},
        {4, "beta", "Does not contain", true},
        {7, "", "Is Blank", true},
        {5, "", "Is not blank", true},
        {8, "2", "=", true},
        {8, "1", ">", true},
        {8, "10", ">", false},
        {8, "2", "<=", true},
        {3, "100", "InRange", true},
        {3, "130", "InRange", false},
        {35, "FR", "=", true},
        {35, "France", "=", false},
        {0, "2015", ">=", true},
        {12, "1 Jan 2020", ">", true},
        {12, "5 Jun 2021", "=", true},
        {12, "1999", "InRange", true},
        {6, "SHIRAZ", "=", true},
    };
    TCellar r = sample();
    // The rows on field 12 need a modification date in the record, and the row that tests for
    // equality expects it to be 5 Jun 2021.
    IOCellarStampModified(r);
    for (const auto &row : rows) {
        SCOPED_TRACE(name(row.field).toStdString() + " " + row.test + " " + row.value);
        TListFilter f;
        f.Add(name(row.field), u(row.value), u(row.test), u("And"));
        EXPECT_EQ(matches(f, r), row.expected);
    }
}

// The scan walks the bottles from the filter's start index. When one matches, its index is left on
// the record, while the filter keeps its own start and can be used again on the next record.
TEST_F(TListFilterTest, APerBottleTestFindsTheSecondBottleAndLeavesItAsTheAccessBottle)
{
    TListFilter f;
    f.Add(name(216), u("rack b"), u("="), u("And"));
    TListRecord w = wine(sample());
    EXPECT_TRUE(f.IsMatch(w));
    EXPECT_EQ(w.iAccessBottleIndex(), 1);
    EXPECT_EQ(f.iAccessBottleIndex(), 0) << "the filter's own start stays";

    // The matching bottle must pass every other test through its own view too.
    TListFilter both;
    // T7 is on the second bottle and Rack A belongs to the first. Each test would find a bottle
    // alone, but no single bottle passes both, so the record fails.
    both.Add(name(215), u("T7"), u("="), u("And"));
    both.Add(name(216), u("Rack A"), u("="), u("And"));
    TListRecord w2 = wine(sample());
    EXPECT_FALSE(both.IsMatch(w2));

    TCellar none = sample();
    Set(none, 180, u("0"));
    EXPECT_FALSE(matches(f, none)) << "no bottle, no match";

    // Started past the matching bottle, or kept to the first one, the scan finds nothing.
    TListFilter late;
    late.Add(name(216), u("rack a"), u("="), u("And"));
    // The scan only goes forward. Starting at index 1 it never sees Rack A, which is at index 0.
    late.Set_iAccessBottleIndex(1);
    EXPECT_FALSE(matches(late, sample()));
    // With scanning off only the bottle at the start index is looked at. That is Rack A, so the
    // test for rack b fails.
    f.Set_fScanBottles(false);
    EXPECT_FALSE(matches(f, sample()));
}

TEST_F(TListFilterTest, TheMatchingBottleMustAlsoPassTheOtherTestsThroughItsOwnView)
{
    TListFilter f;
    f.Add(name(216), u("rack b"), u("="), u("And"));
    f.Add(name(8), u("2"), u(">="), u("And"));
    EXPECT_TRUE(matches(f, sample()));

    // Behind an Or the stock test cannot fail the record, but the bottle must still pass it.
    TListFilter more;
    more.Add(name(216), u("rack b"), u("="), u("And"));
    // The fold alone would pass: the rack test gives true, and true or false stays true. The
    // second check, on the bottle itself, takes no account of the Or, and a stock of 2 is not at
    // least 5.
    more.Add(name(8), u("5"), u(">="), u("Or"));
    TListRecord w = wine(sample());
    EXPECT_FALSE(more.IsMatch(w));
}

TEST_F(TListFilterTest, TheStoreScansBottlesUnlessItsFilterAsksForTheCurrentOneOnly)
{
    TWineFilter filter = BlankWineFilter();
    filter.FilterList = QStringList{u("Rack Name,=,rack b,And")};
    EXPECT_TRUE(IOCellarRecordMatchesFilter(QString(), sample(), filter, false, false, false));
    // Access control 4 limits the check to the bottle at iAccessBottleIndex, here still the first.
    // Passing true as the fourth argument scans all the same, and moving the index to 1 finds rack
    // b without a scan.
    filter.CellarData.bAccessControl = 4;
    EXPECT_FALSE(IOCellarRecordMatchesFilter(QString(), sample(), filter, false, false, false));
    EXPECT_TRUE(IOCellarRecordMatchesFilter(QString(), sample(), filter, true, false, false));
    filter.CellarData.iAccessBottleIndex = 1;
    EXPECT_TRUE(IOCellarRecordMatchesFilter(QString(), sample(), filter, false, false, false));
}

TEST_F(TListFilterTest, TheStoresFoodMatchAlsoWantsTheColourAndTheStock)
{
    TWineFilter filter = BlankWineFilter();
    filter.FilterList = QStringList{u("FoodMatch"), u("And,Food,=,Beef")};
    TCellar red = sample();
    Set(red, 175, u("R"));
    EXPECT_TRUE(IOCellarRecordMatchesFilter(QString(), red, filter, false, true, false));
    filter.Wine.bRedOrWhite = kColourWhite;
    EXPECT_FALSE(IOCellarRecordMatchesFilter(QString(), red, filter, false, true, false));
    filter.Wine.bRedOrWhite = kColourAll;
    // The colour is opened up again first, so that only the stock can fail the record: it holds 2
    // and the filter wants 3.
    filter.CellarData.nwQty = 3;
    EXPECT_FALSE(IOCellarFoodMatch(QString(), red, filter));
    filter.CellarData.nwQty = 0;
    EXPECT_FALSE(IOCellarFoodMatch(QString(), Wine(QString(), QString(), QString()), filter));
}

TEST_F(TListFilterTest, InsertingBeforeTheFirstTestPutsItFirst)
{
    TListFilter f;
    f.Add(name(4), u("alpha"), u("C"), u("And"));
    // A negative position is treated as the front of the list. The type list must grow along with
    // the names, hence the check on its size.
    f.Insert(-1, name(5), u("res"), u("C"), u("And"));
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f.ListOfTestNames().at(0), name(5));
    EXPECT_EQ(f.ListOfTestTypes().size(), 2);
}

TEST_F(TListFilterTest, FoodCriteriaDecideThroughTheReferenceAndOrdinaryTestsBehindTheMarkerAreSkipped)
{
    // The first line is a marker, and the lines after it are food criteria instead of ordinary
    // tests. All three are stored as entries, so the count is 3.
    const QStringList lines = {u("FoodMatch"), u("And,Food,=,Beef"), u("And,FoodStyle,=,")};
    TWineFilter filter = BlankWineFilter();
    filter.FilterList = lines;
    TListFilter f;
    f.FromOldFilter(filter);
    ASSERT_EQ(f.Count(), 3);
    EXPECT_TRUE(matches(f, sample()));
    TCellar pinot = Wine(u("Beta"), u("Estate"), u("Pinot Noir"));
    EXPECT_FALSE(matches(f, pinot));
    // Grenache is only an alternate for Beef, so this wine fails until ShowAlternates is added
    // below. It then passes because the alternate only has to occur within the variety, not equal
    // it.
    TCellar grenache = Wine(u("Gamma"), u("Old Vine"), u("Grenache Blend"));
    EXPECT_FALSE(matches(f, grenache));

    filter.FilterList = QStringList{lines[0], lines[1], u("And,ShowAlternates,=,T")};
    TListFilter alternates;
    alternates.FromOldFilter(filter);
    EXPECT_TRUE(matches(alternates, grenache)) << "an alternate occurring within the variety";

    // A failing ordinary test before the marker keeps the food step from running.
    TListFilter before;
    // The failing test stands before the marker, so the answer is settled without the food table.
    // The counter is reset first, since the matches above have already used it.
    before.Add(name(4), u("Zeta"), u("="), u("And"));
    for (const QString &line : lines)
        before.Add(line, QString(), QString(), u("And"));
    food_.calls = 0;
    EXPECT_FALSE(matches(before, sample()));
    EXPECT_EQ(food_.calls, 0);
}

TEST_F(TListFilterTest, TheFastFoodMatchBuildsTheSharedCacheOnceUntilCleared)
{
    const QStringList lines = {u("FoodMatch"), u("And,Food,=,Beef"), u("And,ShowAlternates,=,T")};
    TListFilter f;
    TListRecord shiraz = wine(sample());
    TListRecord pinot = wine(Wine(u("Beta"), u("Estate"), u("Pinot Noir")));
    EXPECT_TRUE(f.IsFastFoodMatch(shiraz, lines));
    EXPECT_FALSE(f.IsFastFoodMatch(pinot, lines));
    // One call for the best varietals and one for the alternates, both made for the first wine.
    // The second wine is answered from the cache, which holds the names of both lists upper-cased
    // and sorted.
    EXPECT_EQ(food_.calls, 2);
    ASSERT_NE(IOCellarFoodMatchCache(), nullptr);
    EXPECT_EQ(IOCellarFoodMatchCache()->varietals, (QStringList{u("GRENACHE"), u("MERLOT"), u("SHIRAZ")}));
    EXPECT_TRUE(traced(u("Foodmatch Alt: Beef, - GRENACHE,MERLOT,SHIRAZ")));
    // The cache is shared between filters and outlives this one, so it has to be cleared
    // explicitly. Left in place, it would still be there for the next case.
    TListFilter::ClearFoodMatch();
    EXPECT_EQ(IOCellarFoodMatchCache(), nullptr);
}

// Rule lines keep their test values as a test added one by one keeps them: upper-cased (a to z only, before
// the escape), escaped for storage and with the last printed tag put in.
TEST_F(TListFilterTest, RuleLinesStoreTheirValuesAsAnAddedTestDoes)
{
    IniProgram().PreviousPrintedTag = u("T0042");
    const QString values[] = {u("café crème"), u("after [last-tag-printed]"), u("a+b")};
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        TListFilter added;
        added.Add(name(4), value, u("contains"), u("And"));
        TWineFilter filter = BlankWineFilter();
        // The line is built with the CSV helper so that the value reaches the filter as one field,
        // as a stored rule line would bring it.
        filter.FilterList = QStringList{StrListToCSV({name(4), u("contains"), value, u("And")})};
        TListFilter fromRules;
        fromRules.FromOldFilter(filter);
        ASSERT_EQ(fromRules.Count(), 1);
        EXPECT_EQ(fromRules.ListOfTestValues().at(0), added.ListOfTestValues().at(0));
    }
    TListFilter added;
    added.Add(name(4), u("café"), u("contains"), u("And"));
    EXPECT_EQ(added.ListOfTestValues().at(0), StrEscapeIfNeeded(u("CAFé"))) << "a to z only, then escaped";
}

TEST_F(TListFilterTest, FromOldFilterTurnsTheFilledFieldsIntoTests)
{
    TWineFilter filter = BlankWineFilter();
    filter.Text.sWinery = u("Alpha");
    filter.Vintage.iVintage = IOCellarYearToShortInt(2015);
    filter.CellarData.nwQty = 2;
    filter.Wine.rValue = 100.0f;
    filter.Wine.iVR = 90;
    filter.Wine.bRedOrWhite = kColourRed;
    // Four lines give two tests: the line without a field name and the empty line are dropped. The
    // tests from the filled fields come first, followed by the rules in their own order.
    filter.FilterList = QStringList{u("Label,contains,res,And"), u(",=,x,And"), QString(), u("Variety,=,merlot,Or")};
    TListFilter f;
    f.FromOldFilter(filter);
    QStringList csv;
    for (int i = 0; i < f.Count(); ++i)
        csv.append(f.CriteriaCSV(i));
    EXPECT_EQ(csv,
              (QStringList{name(4) + u(",Contains,Alpha,And"), name(169) + u(",Contains,2015,And"),
                           name(8) + u(",>=,2,And"), name(3) + u(",InRange,100.00,And"), name(2) + u(",>=,90,And"),
                           name(14) + u(",Contains,R,And"), u("Label,Contains,Res,And"), u("Variety,=,Merlot,Or")}));
    // The plain sample lacks the colour and the merit the filter asks for, so both are set here.
    // The last rule fails on Shiraz, but being joined by Or it leaves the result true.
    EXPECT_TRUE(matches(f, [] {
        TCellar r = sample();
        Set(r, 175, u("R"));
        CellarSetMerit(r, 90);
        return r;
    }()));

    TListFilter blank;
    blank.FromOldFilter(BlankWineFilter());
    EXPECT_EQ(blank.Count(), 0);
}

// No fixed answers are listed; the two routes only have to agree for each pairing of rule set and
// record. The stocks of 2, 12 and 0 place the records on both sides of the stock rules.
TEST_F(TListFilterTest, BothFilterKindsGiveTheSameAnswerOnTheSameRecordsAndTests)
{
    TCellar a = sample();
    TCellar b = Wine(u("Beta"), u("Cuvee"), u("Merlot"), 2019);
    Set(b, 180, u("12"));
    Set(b, 177, u("35"));
    TCellar c = Wine(u("Gamma"), u("Reserve"), u("Shiraz"), 2010);
    Set(c, 180, u("0"));
    const std::vector<QStringList> ruleSets = {
        {u("Stock,>,5,And")},
        {u("Label,contains,res,And"), u("Vintage,<,2012,Or")},
        {u("Winery,=,beta,Or"), u("Value,InRange,100,And")},
        {u("Stock,is blank,,And")},
        {u("Variety,does not contain,shiraz,And"), u("Stock,>=,12,And")},
        {u("Rack Name,=,rack b,And")},
        {u("Winery,contains,a,AND"), u("Label,=,cuvee,or")},
    };
    for (const QStringList &rules : ruleSets) {
        TWineFilter filter = BlankWineFilter();
        filter.FilterList = rules;
        TListFilter f;
        f.FromOldFilter(filter);
        for (const TCellar &r : {a, b, c}) {
            SCOPED_TRACE((rules.join(u(" | ")) + u(" on ") + r.WineData.Text.sWinery).toStdString());
            // The fourth argument makes the store scan the bottles, as a list filter does by
            // default. Without that, the two could differ on the rack rule.
            EXPECT_EQ(matches(f, r), IOCellarRecordMatchesFilter(QString(), r, filter, true, false, false));
        }
    }
}

TEST_F(TListFilterTest, TheStoreMatchesTheFilledPartsOfTheExample)
{
    TCellar r = sample();
    Set(r, 175, u("R"));
    IOCellarStampModified(r);
    const struct {
        const char *what;
        void (*fill)(TWineFilter &);
        bool expected;
    } rows[] = {
        {"the blank filter", [](TWineFilter &) {}, true},
        {"a winery found in the label", [](TWineFilter &f) { f.Text.sWinery = u("reserve"); }, true},
        {"a winery found nowhere", [](TWineFilter &f) { f.Text.sWinery = u("zeta"); }, false},
        {"white only", [](TWineFilter &f) { f.Wine.bRedOrWhite = kColourWhite; }, false},
        {"stock of at least 2", [](TWineFilter &f) { f.CellarData.nwQty = 2; }, true},
        {"stock of at least 3", [](TWineFilter &f) { f.CellarData.nwQty = 3; }, false},
        {"stock of at most -1", [](TWineFilter &f) { f.CellarData.nwQty = -1; }, false},
        {"another vintage", [](TWineFilter &f) { f.Vintage.iVintage = IOCellarYearToShortInt(2016); }, false},
        {"a peak with any vintage", [](TWineFilter &f) { f.Vintage.iBest = IOCellarYearToShortInt(2030); }, false},
        {"a value in range", [](TWineFilter &f) { f.Wine.rValue = 120.0f; }, true},
        {"a value out of range", [](TWineFilter &f) { f.Wine.rValue = 130.0f; }, false},
        {"a price against none", [](TWineFilter &f) { f.CellarData.rPrice = 50.0f; }, true},
        {"modified after a date",
         [](TWineFilter &f) {
             f.CellarData.bAccessControl = 2;
             f.CellarData.sModified = u("1 Jan 2020");
         },
         true},
        {"modified before a date",
         [](TWineFilter &f) {
             f.CellarData.bAccessControl = 1;
             f.CellarData.sModified = u("1 Jan 2020");
         },
         false},
        {"a rack at the access bottle",
         [](TWineFilter &f) {
             f.CellarData.sRackNameCSV = u("rack b");
             f.CellarData.iAccessBottleIndex = 1;
         },
         true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TWineFilter f = BlankWineFilter();
        row.fill(f);
        EXPECT_EQ(IOCellarRecordMatchesFilter(QString(), r, f, false, false, false), row.expected);
    }
}

TEST_F(TListFilterTest, TheStoreKeepsAFilterPerPageAndHandsOutTheCurrentOne)
{
    IOCellarFilterSlots().PageFilters[1].Text.sWinery = u("Alpha");
    IniProgram().Page = 1;
    EXPECT_EQ(IOCellarCurrentFilter().Text.sWinery, u("Alpha"));
    // Clears a temporary copy, so the stored filter for page 1 must keep its text. To change a
    // page's filter, write to its slot as above.
    IOCellarCurrentFilter().Text.sWinery.clear();
    EXPECT_EQ(IOCellarFilterSlots().PageFilters[1].Text.sWinery, u("Alpha")) << "a copy";
    IniProgram().Page = 2;
    EXPECT_EQ(IOCellarCurrentFilter(), BlankWineFilter());
    IniProgram().Page = 7;
    EXPECT_EQ(IOCellarCurrentFilter(), BlankWineFilter());
}

TEST_F(TListFilterTest, TheFilterMakersCopyTheirPartsOfTheRecord)
{
    TCellar r = sample();
    r.CellarData.sLocation = u("Cellar");
    const TWineFilter wineOnly = IOCellarWineFilterOfWine(QString(), r);
    EXPECT_EQ(wineOnly.Text, r.WineData.Text);
    EXPECT_TRUE(wineOnly.CellarData.sLocation.isEmpty());
    const TWineFilter ofRecord = IOCellarWineFilterOfRecord(QString(), r);
    EXPECT_EQ(ofRecord.CellarData.sLocation, u("Cellar"));
    // The record filter leaves the stock at 0 although the sample holds 2. Only the bottle filter
    // below takes the stock over, along with the rack names.
    EXPECT_EQ(ofRecord.CellarData.nwQty, 0);
    const TWineFilter ofBottle = IOCellarWineFilterOfBottle(QString(), r);
    EXPECT_EQ(ofBottle.CellarData.nwQty, 2);
    EXPECT_EQ(ofBottle.CellarData.sRackNameCSV, r.CellarData.sRackNameCSV);
    // A filter made from a bottle has to match the record it came from: the copied quantity acts
    // as a minimum, and 2 is at least 2.
    EXPECT_TRUE(IOCellarRecordMatchesFilter(QString(), r, ofBottle, false, false, false));
}

} // namespace
