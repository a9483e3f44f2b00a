// Look-ups over the reference and the match of a cellar wine to a reference wine.
#include "MiniReference.h"
#include "RefDataTest.h"

#include "reference/RefMatch.h"

namespace
{

// Years are held as offsets from 2000 in a signed byte, so 2015 becomes 15, and a best year of 0
// becomes kNoYear instead of -2000, which would not fit. Entry(2016, 0, 0) is therefore a listed
// year without a peak.
TVintage4 Entry(int year, int best, int merit)
{
    return TVintage4{qint8(year - 2000), qint8(best ? best - 2000 : kNoYear), qint8(merit), 0};
}

// Builds the expected value with the same year offsets as Entry, plus the mark byte. The mark
// takes part in the comparison, so a test that expects a marked vintage must pass 0x80 itself.
TVintage Vintage(int year, int best, int merit, quint8 mark = 0)
{
    return TVintage{qint8(year - 2000), qint8(best ? best - 2000 : kNoYear), qint8(merit), 0, mark};
}

// Four wineries over the alphabet; wine 1 has a gapless run, wine 2 a run with a gap.
class RefMatchTest : public RefDataTest
{
protected:
    // Wines are numbered from 1 in the order they are added, and the expected numbers in the tests
    // rest on that order: Acacia Ridge has 1 and 2, Banksia Hill 3, Mallee Flat 4, Zeta Wines 5.
    // Keep the wineries in alphabetical order, since the letter ranges are looked up over the same
    // numbering.
    void SetUp() override
    {
        RefDataTest::SetUp();
        const int acacia = ref.winery(QStringLiteral("Acacia Ridge"), 1);
        const int banksia = ref.winery(QStringLiteral("Banksia Hill"));
        const int mallee = ref.winery(QStringLiteral("Mallee Flat"));
        const int zeta = ref.winery(QStringLiteral("Zeta Wines"));
        ref.regions << QStringLiteral("AUS SA Barossa Valley");
        const int reserve = MiniReference::add(ref.labels, QStringLiteral("Reserve"));
        const int oldVine = MiniReference::add(ref.labels, QStringLiteral("Old Vine"));
        const int shiraz = MiniReference::add(ref.varieties, QStringLiteral("Shiraz"));
        const int redBlend = MiniReference::add(ref.varieties, QStringLiteral("Red Blend"));
        const int chardonnay = MiniReference::add(ref.varieties, QStringLiteral("Chardonnay"));
        ref.barcodes << QStringLiteral("9300000000017") << QStringLiteral("93,0093") << QStringLiteral("555")
                     << QStringLiteral("555,556");
        ref.consensus << QStringLiteral("Big and ripe") << QStringLiteral("Lean") << QStringLiteral("Fresh");
        // Wine 1 lists 2015, 2016 and 2017 without a gap. The 2016 entry has neither peak nor
        // merit, which lets the tests tell a listed entry from a derived one.
        ref.wine({acacia,
                  reserve,
                  shiraz,
                  1,
                  101,
                  5001,
                  1,
                  kColourRed,
                  {Entry(2015, 2025, 90), Entry(2016, 0, 0), Entry(2017, 2030, 92)}});
        // Wine 2 leaves out 2016 and 2017 between its two entries and has no barcode (0).
        ref.wine(
            {acacia, oldVine, redBlend, 0, 102, 5002, 2, kColourRed, {Entry(2015, 2025, 90), Entry(2018, 2030, 92)}});
        // Wine 3 has a consensus of 0, which makes the fuzzy match pass it over even when all its
        // names agree.
        ref.wine({banksia, reserve, chardonnay, 3, 103, 0, 0, kColourWhite, {Entry(2020, 2024, 85)}});
        // The empty vintage list is needed by the tests for a wine that can be found without a
        // year but not with one.
        ref.wine({mallee, oldVine, shiraz, 4, 104, 0, 3, kColourRed, {}});
        ref.wine({zeta, oldVine, shiraz, 2, 105, 0, 3, kColourRed, {Entry(2019, 2029, 91)}});
        ref.install();
    }

    // The record carries names alone, so a match starts from them unless the test adds an id or a
    // barcode afterwards.
    static TCellar Typed(const QString &winery, const QString &label, const QString &variety)
    {
        TCellar r = BlankCellarRecord();
        r.WineData.Text = {winery, label, variety, QString()};
        return r;
    }

    MiniReference ref;
};

// A year outside the run borrows the nearest end entry and keeps its distance to the peak. For
// 2010 the first entry, 2015 with peak 2025, lies 10 years from its peak, so the result peaks in
// 2020. For 2020 the last entry, 2017 with peak 2030, gives 2020 + 13 = 2033. Both take merit 6 in
// place of their own, and the earlier one also carries mark 0x80.
TEST_F(RefMatchTest, ARecordTakesTheVintageOfTheYearAskedFor)
{
    const struct {
        const char *what;
        int wine, year;
        TVintage expected;
    } cases[] = {
        {"year 0: the last listed vintage", 1, 0, Vintage(2017, 2030, 92)},
        {"before the first: the first moved, merit 6", 1, 2010, Vintage(2010, 2020, 6, 0x80)},
        {"after the last: the last moved, merit 6", 1, 2020, Vintage(2020, 2033, 6)},
        {"a listed year", 1, 2016, Vintage(2016, 0, 0)},
        {"between two listed vintages: the next listed one", 2, 2016, Vintage(2018, 2030, 92)},
        {"a wine without vintages keeps the blank vintage", 4, 2016, BlankVintage()},
    };
    for (const auto &c : cases) {
        TCellar r;
        ID2Record(r, c.wine, c.year);
        EXPECT_EQ(r.WineData.Vintage, c.expected) << c.what;
    }
    // The same call also fills the names, region, barcode and country. The region comes through
    // the winery, which was added with region number 1.
    TCellar r;
    ID2Record(r, 1, 0);
    EXPECT_EQ(r.WineData.Text, (TWineStrings{"Acacia Ridge", "Reserve", "Shiraz", "AUS SA Barossa Valley"}));
    EXPECT_EQ(r.CellarData.sBarcode, "9300000000017");
    EXPECT_EQ(r.CellarData.sCountry, "AUS");
}

// With five wines, 6 is the first number past the end. The record must come back blank rather than
// half filled, and the search text empty.
TEST_F(RefMatchTest, AnIndexOutsideTheWinesGivesTheBlankRecordAndOneTraceLine)
{
    for (int i : {-1, 6, 70000}) {
        TCellar r;
        ID2Record(r, i, 0);
        EXPECT_EQ(r, BlankCellarRecord()) << i;
        EXPECT_EQ(RefWineSearchText(i), "") << i;
    }
    EXPECT_TRUE(env.trace().contains(" iWineIndex>_iWines ... 6>5"));
}

// RefVintageEntry takes a position in the run, here 1 for the year after 2015. It treats gaps
// differently from ID2Record: for wine 2 in 2016 it carries 2015 forward to peak 2026, where
// ID2Record gives the next listed entry, 2018.
TEST_F(RefMatchTest, AVintageMissingFromTheRunIsDerivedFromTheLastEarlierOne)
{
    const int run2 = RefDb()._amWine[2].wIDVintages;
    EXPECT_EQ(RefVintageEntry(run2, 1), Vintage(2016, 2026, 90)) << "peak distance and merit kept, mark 0";
    // 2016 is listed here, but without a peak, so peak and merit are again taken from 2015: 2016 +
    // 10 = 2026, merit 90. ID2Record returns the bare entry for the same wine and year.
    const int run1 = RefDb()._amWine[1].wIDVintages;
    EXPECT_EQ(RefVintageEntry(run1, 1), Vintage(2016, 2026, 90)) << "an entry without a peak keeps the distance";
}

// A code must equal a whole item between commas once leading zeros are set aside, and must stand
// on just one line. Thus "556" finds wine 4, but "555" finds nothing because wines 3 and 4 both
// list it. Wine 1's own barcode is refused for its long run of zeros.
TEST_F(RefMatchTest, BarcodesMatchWholeItemsWithOrWithoutLeadingZeros)
{
    const struct {
        const char *code;
        int expected;
    } cases[] = {
        {"0093", 5},
        {"93", 5},
        {"000093", 5},
        {"9300000000017", -1} /* holds 000000 */,
        {"A93", -1},
        {"", -1},
        {"555", -1} /* two lines */,
        {"556", 4},
        {"9", -1} /* only part of items */,
    };
    for (const auto &c : cases)
        EXPECT_EQ(RefIndexOfBarcode(c.code), c.expected) << c.code;

    // The first reference lists both "93" and "0093", so it cannot show that zeros are ignored on
    // the stored side. Here "093" is the sole item.
    MiniReference other;
    const int w = other.winery(QStringLiteral("Acacia Ridge"));
    other.barcodes << QStringLiteral("093");
    other.wine({w, 0, 0, 1, 1, 0, 0, 0, {}});
    other.install();
    EXPECT_EQ(RefIndexOfBarcode(QStringLiteral("93")), 1) << "\"93\" also finds the item \"093\"";
}

// Mallee Flat has just wine 4, so its range becomes 3 to 5. The A wineries hold wines 1 and 2,
// giving 0 to 3. The lower end may be 0, which is no wine, so a loop over the range must allow for
// it. An empty name gives the whole range.
TEST_F(RefMatchTest, LetterRangesAreWidenedByOneAndStayInsideTheWines)
{
    const struct {
        const char *winery;
        int first, last;
    } cases[] = {
        {"Acacia", 0, 3},
        {"acacia", 0, 3},
        {"1847 Estate", 0, 3} /* a digit counts as A */,
        {"Mallee", 3, 5},
        {"zeta", 4, 5} /* widened past the last wine, kept at N */,
        {"", 0, 5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RefFirstIndexOfLetter(c.winery), c.first) << c.winery;
        EXPECT_EQ(RefLastIndexOfLetter(c.winery), c.last) << c.winery;
    }
}

// Failure is reported in two ways: the look-ups by id and by winery return -1, while
// RefIndexOfWineNames returns 0. Callers must test for the right one.
TEST_F(RefMatchTest, LookUpsByIdAndNameGiveTheLowestIndex)
{
    EXPECT_EQ(RefIndexOfBroskID(104), 4);
    // Id 0 means that a wine has no id, so it must not match.
    EXPECT_EQ(RefIndexOfBroskID(0), -1);
    EXPECT_EQ(RefIndexOfBroskID(999), -1);
    EXPECT_EQ(RefIndexOfVRLID(5002), 2);
    EXPECT_EQ(RefFirstIndexOfWinery(1), 1);
    EXPECT_EQ(RefFirstIndexOfWinery(9), -1);
    EXPECT_EQ(RefWineryIndex(QStringLiteral("MALLEE FLAT")), 3);
    EXPECT_EQ(RefWineryIndex(QStringLiteral("Nowhere")), -1);
    QStringList wines;
    // The list receives the wine numbers as text. The return value is 1 although two wines are
    // listed, so it is not a count.
    EXPECT_EQ(RefWinesOfWinery(QStringLiteral("acacia ridge"), wines), 1);
    EXPECT_EQ(wines, (QStringList{"1", "2"}));
    EXPECT_EQ(RefIndexOfWineNames(QStringLiteral("Zeta Wines"), QStringLiteral("old vine"), QStringLiteral("Shiraz")),
              5);
    // Zeta Wines and Reserve both exist, but no wine joins them, so finding the parts is not
    // enough.
    EXPECT_EQ(RefIndexOfWineNames(QStringLiteral("Zeta Wines"), QStringLiteral("Reserve"), QStringLiteral("Shiraz")),
              0);
    EXPECT_EQ(RefIndexOfWineNames(QStringLiteral("Nowhere"), QString(), QString()), 0);
    TCellar r;
    EXPECT_EQ(RefRecordOfWineNames(r, QStringLiteral("Banksia Hill"), QStringLiteral("Reserve"),
                                   QStringLiteral("Chardonnay")),
              3);
    EXPECT_EQ(r.WineData.Vintage, Vintage(2020, 2024, 85, 0x80));
    // The record still holds the Banksia wine from the call above. An unknown id has to blank it,
    // or the caller would go on with the earlier wine.
    RefRecordOfBroskID(r, 999, 0);
    EXPECT_EQ(r, BlankCellarRecord());
    EXPECT_EQ(RefWineSearchText(1), "Acacia Ridge Reserve Shiraz 9300000000017 AUS SA Barossa Valley");
}

// A comma makes a blend, and so does the word "blend" in any letter case, but only as a whole
// word, hence "Blended Red" stays. The generic style names are compared with their letter case:
// "Rouge" is a blend and "rouge" is kept as typed.
TEST_F(RefMatchTest, BlendsAndGenericStylesShareOneVarietalKey)
{
    const struct {
        const char *variety, *key;
    } cases[] = {
        {"Shiraz, Cabernet", "Blend"},
        {"Red Blend", "Blend"},
        {"blend", "Blend"},
        {"Rouge", "Blend"},
        {"rouge", "rouge"},
        {"Champagne", "Blend"},
        {"Shiraz", "Shiraz"},
        {"Blended Red", "Blended Red"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RefVarietalKey(c.variety), c.key) << c.variety;
}

// The bits are tried in the order 1, 2, 16, 4, 8, not by rising value: 20 is 16 + 4 and gives B,
// while 18 is 16 + 2 and gives W. All five together (31) give no colour, as does a bit outside
// them.
TEST_F(RefMatchTest, ColourLettersFollowTheFirstBitSet)
{
    const struct {
        int bits;
        const char *letter;
    } cases[] = {{0, "?"},  {31, "?"}, {1, "R"}, {3, "R"},  {2, "W"}, {18, "W"},
                 {16, "B"}, {20, "B"}, {4, "S"}, {12, "S"}, {8, "F"}, {32, "?"}};
    for (const auto &c : cases)
        EXPECT_EQ(RefColourLetter(c.bits), c.letter) << c.bits;
}

TEST_F(RefMatchTest, TheMatchTakesIdsThenBarcodeThenNames)
{
    // The stored own id names the wine: its variety and consensus come with it.
    TCellar byId = Typed(QStringLiteral("Acacia Ridge"), QStringLiteral("Old Vine"), QStringLiteral("Grenache"));
    // Id 102 is wine 2 and its winery agrees with the typed one, so the typed Grenache gives way
    // to Red Blend.
    RefWineSetBroskID(byId.WineData.Wine, 102);
    EXPECT_EQ(RefConsensusIndexOfVRLIDorBarcode(byId), 2);
    EXPECT_EQ(byId.WineData.Text.sVariety, "Red Blend");
    EXPECT_EQ(byId.CellarData.sVRLConsensus, "Lean");
    EXPECT_EQ(RefWineGetConsensusID(byId.WineData.Wine), 2u);

    // An own id of another winery's wine falls through to the barcode.
    TCellar otherWinery = Typed(QStringLiteral("Zeta Wines"), QStringLiteral("Old Vine"), QStringLiteral("Merlot"));
    // Id 101 belongs to Acacia Ridge while the record says Zeta Wines. The winery is the check on
    // a wrong id; without it the record would take wine 1's variety and consensus.
    RefWineSetBroskID(otherWinery.WineData.Wine, 101);
    otherWinery.CellarData.sBarcode = QStringLiteral("0093");
    EXPECT_EQ(RefConsensusIndexOfVRLIDorBarcode(otherWinery), 5);
    EXPECT_EQ(otherWinery.WineData.Text.sVariety, "Shiraz");
    EXPECT_EQ(otherWinery.CellarData.sVRLConsensus, "Fresh");

    // Names alone: the exact search brings the vintage of the year asked for.
    TCellar byName = Typed(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    // The peak and merit differ from the reference on purpose. Only the year should survive, with
    // 2026 and 90 derived from the 2015 entry.
    byName.WineData.Vintage = Vintage(2016, 2040, 50);
    EXPECT_EQ(RefConsensusIndexOfVRLIDorBarcode(byName), 1);
    EXPECT_EQ(byName.WineData.Vintage, Vintage(2016, 2026, 90));
    EXPECT_EQ(byName.CellarData.sVRLConsensus, "Big and ripe");
    const QString trace = env.trace();
    for (const char *line : {"> RefConsensusIndexOfVRLIDorBarcode", "  RefIndexOfVRLID -1", "  RefIndexOfBarcode -1",
                             "  RefIndexOfFuzzy ----", "  AccessExact 1", "< RefConsensusIndexOfVRLIDorBarcode"})
        EXPECT_TRUE(trace.contains(line)) << line;
}

// A failed match still clears the old consensus text, which would otherwise describe another wine.
TEST_F(RefMatchTest, AWineNotInTheReferenceIsNotMatchedAndKeepsItsVariety)
{
    TCellar r = Typed(QStringLiteral("Nowhere Estate"), QStringLiteral("Reserve"), QStringLiteral("Merlot"));
    r.CellarData.sVRLConsensus = QStringLiteral("stale");
    EXPECT_EQ(RefConsensusIndexOfVRLIDorBarcode(r), -1);
    EXPECT_EQ(r.CellarData.sVRLConsensus, "");
    EXPECT_EQ(r.WineData.Text.sVariety, "Merlot");
}

// "Shiraz, Grenache" and "Red Blend" both have the key "Blend", so wine 2 is found. Labels get no
// such leeway: "Old Vines" differs from "Old Vine" by one letter and is refused.
TEST_F(RefMatchTest, TheFuzzyMatchComparesLabelsExactlyAndVarietiesByKey)
{
    const struct {
        const char *what, *winery, *label, *variety;
        int expected;
    } cases[] = {
        {"another blend finds the blend", "ACACIA RIDGE", "Old Vine", "Shiraz, Grenache", 2},
        {"the same variety", "acacia ridge", "Reserve", "Shiraz", 1},
        {"a label in other letters comes back as the winery's own", "Acacia Ridge", "OLD VINE", "Red Blend", 2},
        {"a label none of the winery's wines carries is another label", "Acacia Ridge", "Old Vines", "Red Blend", -1},
        {"a wine without a consensus is passed over", "Banksia Hill", "Reserve", "Chardonnay", -1},
        {"an unknown winery", "Nowhere", "Reserve", "Shiraz", -1},
    };
    for (const auto &c : cases) {
        // The normaliser remembers its last names between calls, so it is cleared to keep one case
        // from affecting the next.
        RefNormaliseClearLastResult();
        EXPECT_EQ(RefIndexOfFuzzy(Typed(c.winery, c.label, c.variety)), c.expected) << c.what;
    }
}

// An empty variety, colour 0 and kNoYear ask for nothing. The year may run one past the last
// entry: wine 1 ends in 2017, so 2018 is accepted and 2019 is not. Failure is 0 here, not -1.
TEST_F(RefMatchTest, TheExactSearchAsksForTheNamesColourAndVintage)
{
    const struct {
        const char *what, *winery, *label, *variety;
        quint8 colour;
        int year, expected;
    } cases[] = {
        {"names in any letter case", "acacia ridge", "RESERVE", "shiraz", 0, 0, 1},
        {"no variety asked: any", "Acacia Ridge", "Old Vine", "", 0, 0, 2},
        {"a colour the wine does not have", "Acacia Ridge", "Reserve", "Shiraz", kColourWhite, 0, 0},
        {"a year the run gives", "Acacia Ridge", "Reserve", "Shiraz", 0, 2017, 1},
        {"the year after the last", "Acacia Ridge", "Reserve", "Shiraz", 0, 2018, 1},
        {"a year beyond it", "Acacia Ridge", "Reserve", "Shiraz", 0, 2019, 0},
        {"a wine without vintages, no year", "Mallee Flat", "Old Vine", "Shiraz", 0, 0, 4},
        {"a wine without vintages, a year", "Mallee Flat", "Old Vine", "Shiraz", 0, 2019, 0},
        {"a label the reference does not list", "Acacia Ridge", "Grand", "Shiraz", 0, 0, 0},
    };
    for (const auto &c : cases) {
        TWineFilter q = BlankWineFilter();
        q.Text = {c.winery, c.label, c.variety, QString()};
        q.Wine.bRedOrWhite = c.colour;
        q.Vintage.iVintage = c.year ? qint8(c.year - 2000) : kNoYear;
        TCellar found;
        EXPECT_EQ(RefFindWineExact(q, found), c.expected) << c.what;
        // A failed search must leave the record blank, so that no part of a rejected candidate
        // reaches the caller.
        if (c.expected == 0) {
            EXPECT_EQ(found, BlankCellarRecord()) << c.what;
        }
    }
}

// Look-ups after switching to another country and back answer from that country's data each time.
TEST_F(RefMatchTest, LookUpsFollowTheLoadedCountryAcrossSwitches)
{
    MiniReference other;
    const int w = other.winery(QStringLiteral("Acacia Ridge"));
    other.wine({w, 0, 0, 0, 900, 0, 0, 0, {}});
    // Own id 101 is wine 2 here but wine 1 in the first reference, so an answer left over from the
    // other country shows up as a wrong number.
    other.wine({w, 0, 0, 0, 101, 0, 0, 0, {}});
    // The second round installs data that was loaded before, which catches an index that is built
    // once and not rebuilt on the way back.
    for (int round = 0; round < 2; ++round) {
        ref.install();
        EXPECT_EQ(RefIndexOfBroskID(101), 1) << round;
        EXPECT_EQ(RefIndexOfBroskID(900), -1) << round;
        EXPECT_EQ(RefWineryIndex(QStringLiteral("Zeta Wines")), 4) << round;
        other.install();
        EXPECT_EQ(RefIndexOfBroskID(101), 2) << round;
        EXPECT_EQ(RefIndexOfBroskID(900), 1) << round;
        EXPECT_EQ(RefWineryIndex(QStringLiteral("Zeta Wines")), -1) << round;
    }
}

} // namespace
