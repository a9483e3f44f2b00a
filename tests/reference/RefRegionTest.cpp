// Region texts: the stored region without its code, the parts around its dash and the display modes.
#include "RefDataTest.h"

#include "reference/RefRegion.h"

namespace
{

using RefRegion = RefDataTest;

// Each expected name follows from the country list set here. A listed code is cut from the front
// of the region, and under AUS and USA a short state token after it goes too. The cases also hold
// the exceptions: first words that look like a state but belong to the name.
TEST_F(RefRegion, NameWithoutCodeAndStateToken)
{
    // The first entry of the country list counts as listed like every other.
    setCountryCodes({"AUS", "USA", "CAN", "NZ", "FR"});
    // USA CA Napa Valley loses USA, then CA. San and bay are as short as a state token but stay,
    // and Columbia is too long to be one. XYZ is not in the list, so nothing is cut, yet its
    // double blank still becomes one.
    const struct {
        const char *name;
        const char *stored;
        const char *shown;
    } cases[] = {
        {"state token dropped", "USA CA Napa Valley", "Napa Valley"},
        {"double blanks made single", "USA  CA   Napa Valley", "Napa Valley"},
        {"first country of the list", "AUS SA Barossa - Eden Valley", "Barossa - Eden Valley"},
        {"San keeps its first word", "USA San Luis Obispo", "San Luis Obispo"},
        {"Bay keeps its first word", "USA bay Area", "bay Area"},
        {"a long first word is no state", "USA Columbia Valley", "Columbia Valley"},
        {"a country without states loses its code only", "NZ Hawkes Bay", "Hawkes Bay"},
        {"a two-letter code", "FR Bordeaux - Pauillac", "Bordeaux - Pauillac"},
        {"unknown outside the state group is empty", "NZ unknown region", ""},
        {"unknown under USA stays", "USA Unknown", "Unknown"},
        {"an unlisted code keeps everything", "XYZ Somewhere  Else", "XYZ Somewhere Else"},
        {"no blank at all", "Napa", "Napa"},
        {"empty", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RefRegionName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.name;

    // Both halves are taken from the name without code and state, so the part before the dash is
    // Barossa and not AUS SA Barossa.
    EXPECT_EQ(RefRegionAfterDash(QStringLiteral("AUS SA Barossa - Eden Valley")), QStringLiteral("Eden Valley"));
    EXPECT_EQ(RefRegionBeforeDash(QStringLiteral("AUS SA Barossa - Eden Valley")), QStringLiteral("Barossa"));
    // Without a dash both functions give the whole name, so neither half is ever empty for such a
    // region.
    EXPECT_EQ(RefRegionAfterDash(QStringLiteral("NZ Nelson")), QStringLiteral("Nelson"));
    EXPECT_EQ(RefRegionBeforeDash(QStringLiteral("NZ Nelson")), QStringLiteral("Nelson"));
}

TEST_F(RefRegion, DisplayModes)
{
    setCountryCodes({"AUS", "USA"});
    const TCellar barossa = Record("Ashgrove Estate", "AUS", "AUS SA Barossa - Eden Valley");
    const TCellar plain = Record("Ashgrove Estate", "AUS", "AUS SA Clare Valley");
    const TCellar none = Record("Ashgrove Estate", "AUS");
    const struct {
        const char *format;
        const char *withDash;
        const char *withoutDash;
    } modes[] = {
        {"S", "Eden Valley", "Clare Valley"},
        {"R", "Barossa", "Clare Valley"},
        {"", "Barossa - Eden Valley", "Clare Valley"},
        {"x", "Barossa - Eden Valley", "Clare Valley"},
        // Stored with its code: the region itself.
        {"C", "AUS SA Barossa - Eden Valley", "AUS SA Clare Valley"},
    };
    for (const auto &m : modes) {
        // The mode is read from the settings, not passed as an argument, so it has to be set
        // before the calls below. An unknown letter such as x behaves like the empty format.
        IniCellar().RegionFormat = QString::fromLatin1(m.format);
        EXPECT_EQ(RefRegionDisplayName(barossa), QString::fromUtf8(m.withDash)) << m.format;
        EXPECT_EQ(RefRegionDisplayName(plain), QString::fromUtf8(m.withoutDash)) << m.format;
        // QString compares null and empty as equal, so either passes here. A record without a
        // region stays blank in every mode, even in C.
        EXPECT_EQ(RefRegionDisplayName(none), QString()) << m.format;
    }
    // For the same record the lookup does not give a blank: it builds a region from the country
    // code and Unknown.
    EXPECT_EQ(RefRegionFromRegnDat(none), QStringLiteral("AUS Unknown"));
}

TEST_F(RefRegion, TypedRegionFoundAsWholeWordsInTheCountryList)
{
    setCountryCodes({"AUS", "USA"});
    // Two lines are traps for the search for Napa: USA CA Napanook is shorter than USA CA Napa
    // Valley but holds Napa only as part of a word, and AUS Napa is the shortest of all but
    // belongs to another country.
    env.writeFile(QStringLiteral("USAregn.dat"), "\r\nUSA CA Napanook\r\nUSA CA Napa Valley - Oakville\r\n"
                                                 "USA CA Napa Valley\r\nAUS Napa\r\nUSA WA Columbia Valley\r\n");
    // Mode C shows the line with its code and state, so the expected text tells exactly which line
    // was found.
    IniCellar().RegionFormat = QStringLiteral("C");
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"Napa", "USA CA Napa Valley"},        // shortest line of the country, not Napanook
        {"napa valley", "USA CA Napa Valley"}, // ignoring case
        {"Valley", "USA CA Napa Valley"},      // the first of the shortest
        {"Oakville", "USA CA Napa Valley - Oakville"},
        {"Rutherford ", "Rutherford"}, // no line: the region trimmed
    };
    for (const auto &c : cases)
        EXPECT_EQ(RefRegionDisplayName(Record("Any", "USA", QString::fromUtf8(c.typed))), QString::fromUtf8(c.shown))
            << c.typed;
    // A record without a country takes the reference country's list.
    IniReference().Country = QStringLiteral("USA");
    EXPECT_EQ(RefRegionFromRegnDat(Record("Any", QString(), "Napa")), QStringLiteral("USA CA Napa Valley"));
}

TEST_F(RefRegion, EveryRegionOfTheGeneratedCountries)
{
    for (refgen::Profile profile : {refgen::Profile::Tiny, refgen::Profile::Realistic}) {
        const RefGeneratedSet &set = RefGenerated(profile);
        useGenerated(set);
        for (const QJsonValue &c : set.manifest["countries"].toArray()) {
            const QString code = c["code"].toString();
            SCOPED_TRACE(code.toStdString());
            const QJsonArray facts = c["regionNames"].toArray();
            // An empty array, which a missing manifest key also gives, would let the loop below
            // pass without checking anything.
            ASSERT_FALSE(facts.isEmpty());
            for (const QJsonValue &f : facts) {
                const QString stored = f["stored"].toString();
                EXPECT_EQ(RefRegionName(stored), f["name"].toString()) << stored.toStdString();
                EXPECT_EQ(RefRegionAfterDash(stored), f["after"].toString()) << stored.toStdString();
                EXPECT_EQ(RefRegionBeforeDash(stored), f["before"].toString()) << stored.toStdString();
            }
            // The lookups are compared with whole lines of the region list, which only mode C
            // shows.
            IniCellar().RegionFormat = QStringLiteral("C");
            for (const QJsonValue &f : c["regionLookups"].toArray())
                EXPECT_EQ(RefRegionDisplayName(Record("Any", code, f["typed"].toString())), f["line"].toString())
                    << f["typed"].toString().toStdString();
            // Cleared so that mode C does not carry over to the next country or profile.
            IniCellar().RegionFormat.clear();
        }
    }
}

} // namespace
