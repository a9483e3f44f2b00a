// The name normaliser: typed winery, label and variety names brought to the reference's spellings.
#include "MiniReference.h"
#include "RefDataTest.h"

#include "reference/RefMatch.h"
#include "reference/RefNormalise.h"

namespace
{

class RefNormaliseTest : public RefDataTest
{
protected:
    void SetUp() override
    {
        RefDataTest::SetUp();
        setCountryCodes({QStringLiteral("AUS"), QStringLiteral("IT")});
        CountryState().InitCountryNames = QStringList{QStringLiteral("Australia"), QStringLiteral("Italy")};
        for (const char *name : {"Chateau Lune", "Domaine de la Source", "John Smith", "Lakeside Estate",
                                 "Marlow's Wines", "Old Mill Vineyard and Winery", "Quarry Hill"})
            ref.winery(QString::fromLatin1(name));
        for (const char *v : {"Shiraz", "Riesling", "Merlot", "Cabernet Sauvignon", "Cabernet Sauvignon, Merlot",
                              "Red Blend", "Chardonnay"})
            MiniReference::add(ref.varieties, QString::fromLatin1(v));
        ref.regions << QStringLiteral("AUS SA Barossa Valley");
        ref.install();
    }

    struct Names {
        QString winery, label, variety;
    };
    static Names Normalised(const Names &typed, bool full = true, const QString &country = QStringLiteral("AUS"))
    {
        TCellar r = BlankCellarRecord();
        r.WineData.Text = {typed.winery, typed.label, typed.variety, QString()};
        r.CellarData.sCountry = country;
        RefNormaliseClearLastResult();
        RefNormaliseWineNames(r, full);
        return {r.WineData.Text.sWinery, r.WineData.Text.sLabel, r.WineData.Text.sVariety};
    }

    MiniReference ref;
};

TEST_F(RefNormaliseTest, WineryNamesComeToTheReferenceForm)
{
    const struct {
        const char *what, *typed, *expected, *country;
    } cases[] = {
        {"an abbreviated prefix outside the list", "Ch Bellevue", "Chateau Bellevue", "AUS"},
        {"the same in Italy", "Ch Bellevue", "Chianti Bellevue", "IT"},
        {"surname, first name", "Jones, Mary", "Mary Jones", "AUS"},
        {"a company form keeps its comma", "Acme Cellars, INC", "Acme Cellars, Inc", "AUS"},
        {"a company suffix inside", "Hilltop Pty Ltd Vineyards", "Hilltop Vineyards", "AUS"},
        {"S.A. inside", "Casa Rubia S.A. Rioja", "Casa Rubia Rioja", "AUS"},
        {"Bodegas inside", "Gran Bodegas Sol", "Gran Sol", "AUS"},
        {"Bodegas first", "Bodegas Sol", "Bodega Sol", "AUS"},
        {"classification words", "Chateau Pavie 1er Cru", "Chateau Pavie", "AUS"},
        {"letter case and blanks", "  lakeside   ESTATE ", "Lakeside Estate", "AUS"},
        {"a known winery by its short form", "Lune", "Chateau Lune", "AUS"},
        {"a prefix word left out", "Domaine de la source", "Domaine de la Source", "AUS"},
        {"the apostrophe the reference has", "Marlows Wines", "Marlow's Wines", "AUS"},
        {"the swap table", "Old Mill Winery and Vineyard", "Old Mill Vineyard and Winery", "AUS"},
        {"the winery words joined", "Quarryhill", "Quarryhill", "AUS"},
        {"a blank too many", "Quarry  Hill", "Quarry Hill", "AUS"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Normalised({c.typed, QString(), QString()}, true, c.country).winery, c.expected) << c.what;
}

TEST_F(RefNormaliseTest, LabelsLoseTheWineryTheVarietyAndTheirNoise)
{
    const struct {
        const char *what;
        Names typed, expected;
    } cases[] = {
        {"an unknown winery's name and the variety come out",
         {"Redgum Flat Wines", "Redgum Flat Wines Cuvee Alba Shiraz", "Shiraz"},
         {"Redgum Flat Wines", "Cuvee Alba", "Shiraz"}},
        {"a known winery keeps the variety words",
         {"Lakeside Estate", "Lakeside Estate Cuvee Alba Shiraz", "Shiraz"},
         {"Lakeside Estate", "Cuvee Alba Shiraz", "Shiraz"}},
        {"glued words are split", {"Redgum Flat", "Mountainblock", ""}, {"Redgum Flat", "Mountain Block", ""}},
        {"a label beginning with the word is not split for it",
         {"Redgum Flat", "Blockade", ""},
         {"Redgum Flat", "Blockade", ""}},
        {"a label that is only Wine", {"Redgum Flat", "WINE", ""}, {"Redgum Flat", "", ""}},
        {"the word forms apply to the label of a known winery too",
         {"Lakeside Estate", "Vally Floor,Reserve", ""},
         {"Lakeside Estate", "Valley Floor, Reserve", ""}},
        {"Italian noise words", {"Redgum Flat", "Rosso Toscana I.G.T.", ""}, {"Redgum Flat", "Rosso", ""}},
        {"abbreviations and dots", {"Redgum Flat", "Rsrv No. 5", ""}, {"Redgum Flat", "Reserve No 5", ""}},
        {"the country name", {"Redgum Flat", "Australia Classic Dry", ""}, {"Redgum Flat", "Classic Dry", ""}},
        {"a region label keeps the country",
         {"Redgum Flat", "South Australia", ""},
         {"Redgum Flat", "South Australia", ""}},
        {"style words move out of a variety",
         {"Redgum Flat", "", "Late Harvest Riesling"},
         {"Redgum Flat", "Late Harvest", "Riesling"}},
        {"a variety that is only a style word",
         {"Redgum Flat", "", "Late Harvest"},
         {"Redgum Flat", "Late Harvest", ""}},
    };
    for (const auto &c : cases) {
        const Names n = Normalised(c.typed);
        EXPECT_EQ(n.winery, c.expected.winery) << c.what;
        EXPECT_EQ(n.label, c.expected.label) << c.what;
        EXPECT_EQ(n.variety, c.expected.variety) << c.what;
    }
}

TEST_F(RefNormaliseTest, AVarietyWithASlashReachesTheVarietyRulesAsAList)
{
    const Names n = Normalised({"Redgum Flat", "", "Cabernet Sauvignon/Merlot"});
    EXPECT_EQ(n.variety, "Cabernet Sauvignon, Merlot");
}

TEST_F(RefNormaliseTest, TheLabelTellsTheColourOfAWineWithoutOne)
{
    const struct {
        const char *label;
        quint8 colour;
    } cases[] = {{"White Classic", kColourWhite},
                 {"Red Classic", kColourRed},
                 {"Brut Sparkling", kColourSparkling},
                 {"Classic", 0}};
    for (const auto &c : cases) {
        TCellar r = BlankCellarRecord();
        r.WineData.Text = {QStringLiteral("Redgum Flat"), c.label, QString(), QString()};
        RefNormaliseClearLastResult();
        RefNormaliseWineNames(r, true);
        EXPECT_EQ(r.WineData.Wine.bRedOrWhite, c.colour) << c.label;
    }
}

TEST_F(RefNormaliseTest, TheNamesJustProducedComeBackUnchanged)
{
    TCellar r = BlankCellarRecord();
    r.WineData.Text = {QStringLiteral("ch bellevue"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), QString()};
    RefNormaliseWineNames(r, true);
    EXPECT_EQ(r.WineData.Text.sWinery, "Chateau Bellevue");
    // The same names in other letters are taken as they are: no rewrite runs.
    TCellar again = BlankCellarRecord();
    again.WineData.Text = {QStringLiteral("CHATEAU BELLEVUE"), QStringLiteral("reserve"), QStringLiteral("SHIRAZ"),
                           QString()};
    RefNormaliseWineNames(again, true);
    EXPECT_EQ(again.WineData.Text.sWinery, "CHATEAU BELLEVUE");
    EXPECT_EQ(again.WineData.Text.sLabel, "reserve");
}

TEST_F(RefNormaliseTest, LightModeLooksNothingUp)
{
    EXPECT_EQ(Normalised({"Lune", "", ""}, false).winery, "Lune");
    EXPECT_EQ(Normalised({"Lune", "", ""}, true).winery, "Chateau Lune");
}

TEST_F(RefNormaliseTest, TheResolverTriesPrefixWordsAndTheSwapTable)
{
    const struct {
        const char *typed, *expected;
    } cases[] = {
        {"Lune", "Chateau Lune"},
        {"smith john", ""},
        {"Source", "Domaine de la Source"},
        {"Lakeside", "Lakeside Estate"},
        {"Old Mill", "Old Mill Vineyard and Winery"},
        {"Old Mill Winery and Vineyard", "Old Mill Vineyard and Winery"},
        {"Nowhere", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RefResolveWineryName(c.typed), c.expected) << c.typed;
}

TEST_F(RefNormaliseTest, ProtectedWordsAreFoundAnywhere)
{
    const struct {
        const char *label;
        bool isProtected;
    } cases[] = {
        {"Black Rock", true}, {"The Old Oak", true}, {"Rocky", false}, {"Cuvee Alba", false}, {"Three Hills", true}};
    for (const auto &c : cases)
        EXPECT_EQ(RefLabelHasProtectedWord(c.label), c.isProtected) << c.label;
}

} // namespace
