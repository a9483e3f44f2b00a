// Typed varieties brought to the reference's spellings.
#include "RefDataTest.h"

#include "reference/RefVariety.h"

namespace
{

using RefVariety = RefDataTest;

// RefNormaliseVariety rewrites the variety inside the record, and colour and country steer it as
// much as the typed words do. A red Shiraz Blend becomes Red Blend, but Rouge under FR, while a
// fortified one has no blend name of its own and keeps its grape.
TEST_F(RefVariety, TypedVarietiesTakeTheReferenceForms)
{
    const struct {
        const char *name;
        const char *typed;
        quint8 colour;
        const char *country;
        const char *expected;
    } cases[] = {
        {"abbreviated list", "Cab Sav, Merlot", kColourRed, "AUS", "Cabernet Sauvignon, Merlot"},
        {"a red blend", "Shiraz Blend", kColourRed, "AUS", "Red Blend"},
        {"a white blend", "Shiraz Blend", kColourWhite, "AUS", "White Blend"},
        {"a sparkling blend", "shiraz blend", kColourSparkling, "AUS", "Sparkling Blend"},
        {"a French red blend", "Shiraz Blend", kColourRed, "FR", "Rouge"},
        {"a French white blend", "Shiraz Blend", kColourWhite, "FR", "Blanc"},
        {"a blend of any other colour keeps its grape", "Shiraz Blend", kColourFortified, "AUS", "Shiraz Blend"},
        {"a glued blend", "Shirazblend", kColourFortified, "AUS", "Shiraz Blend"},
        {"a last comma", "Merlot,", kColourRed, "AUS", "Merlot"},
        {"a first comma", ",Merlot", kColourRed, "AUS", "Merlot"},
        {"red alone", "Red", 0, "AUS", "Red Blend"},
        {"digits", "Merlot 2015", kColourRed, "AUS", "Merlot"},
        {"misspelt", "reisling", kColourWhite, "AUS", "Riesling"},
        {"a grape with a capital inside", "lacrosse", kColourWhite, "USA", "LaCrosse"},
        {"a stored accent", "Gew&#252;rztraminer", kColourWhite, "AUS", "Gewurztraminer"},
        {"a slash list", "Semillon/Sauvignon Blanc", kColourWhite, "AUS", "Semillon, Sauvignon Blanc"},
        {"a long list", "Cabernet Merlot", kColourRed, "AUS", "Cabernet, Merlot"},
    };
    for (const auto &c : cases) {
        // A new record for each case, because the call changes its argument and a leftover colour
        // or country would steer the next one.
        TCellar record = Record("Any", QString::fromLatin1(c.country));
        record.WineData.Text.sVariety = QString::fromUtf8(c.typed);
        record.WineData.Wine.bRedOrWhite = c.colour;
        RefNormaliseVariety(record);
        EXPECT_EQ(record.WineData.Text.sVariety, QString::fromUtf8(c.expected)) << c.name;
    }
}

// The record has no country here, so the French names can come only from the loaded reference
// country.
TEST_F(RefVariety, TheLoadedCountryMakesFrenchNamesToo)
{
    IniReference().Country = QStringLiteral("FR");
    TCellar record = Record("Any", QString());
    record.WineData.Text.sVariety = QStringLiteral("White");
    record.WineData.Wine.bRedOrWhite = kColourWhite;
    RefNormaliseVariety(record);
    EXPECT_EQ(record.WineData.Text.sVariety, QStringLiteral("Blanc"));
}

// The synonyms are one flat list in which two neighbouring strings make a pair, so 143 pairs are
// 286 strings and an odd count would shift every pair after the gap.
TEST_F(RefVariety, SynonymTableHoldsItsPairs)
{
    const QStringList &pairs = RefVarietySynonyms();
    EXPECT_EQ(pairs.size(), 2 * 143);
    EXPECT_EQ(pairs.first(), QStringLiteral(","));
    // The blank at the end belongs to the entry: trimming the table would change what it matches
    // and fail here.
    EXPECT_EQ(pairs.last(), QStringLiteral("Zinfandel "));
}

} // namespace
