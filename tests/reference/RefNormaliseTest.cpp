// The name normaliser: typed winery, label and variety names brought to the reference's spellings.
#include "MiniReference.h"
#include "RefDataTest.h"

#include "reference/RefMatch.h"
#include "reference/RefNormalise.h"

namespace
{

// This reference has wineries and varieties but no wines. No label or variety is therefore held by
// a winery's wine, and the rewrite rules apply in full. RefNormaliseHeldNamesTest covers the
// opposite case.
class RefNormaliseTest : public RefDataTest
{
protected:
    // The country names stand in the same order as the codes. They are needed by the rule that
    // takes the country out of a label, and IT by the prefix that reads differently in Italy.
    void SetUp() override
    {
        RefDataTest::SetUp();
        setCountryCodes({QStringLiteral("AUS"), QStringLiteral("IT")});
        CountryState().InitCountryNames = QStringList{QStringLiteral("Australia"), QStringLiteral("Italy")};
        // Several of these serve a particular rule: a prefix to be restored, an apostrophe to be
        // put back, a pair of words for the swap table. Changing one changes the expected names
        // further down.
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
    // Clearing the last result comes first, because names equal to those just produced are
    // returned without any rewriting, and a case could then pass or fail by its place in the
    // table. Pass false for the light mode, which does no look-ups. Only the names come back, so a
    // test of the colour has to build its own record.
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

// Text behind a comma moves to the front, as in "Jones, Mary", unless it is a company form such as
// Inc. "Ch" depends on the country: Chateau for AUS, Chianti for IT. "Bodegas" is dropped inside a
// name but becomes "Bodega" at its start; that holds for a winery the reference does not list.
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
    // Label and variety are left empty, so the winery rules alone decide the result.
    for (const auto &c : cases)
        EXPECT_EQ(Normalised({c.typed, QString(), QString()}, true, c.country).winery, c.expected) << c.what;
}

// Whether the winery is listed decides how much is cut. Both kinds lose the winery's name from the
// label, but "Cuvee Alba Shiraz" keeps its Shiraz under Lakeside Estate and loses it under Redgum
// Flat Wines. A glued word is split only when something stands before it: "Mountainblock" is,
// "Blockade" is not. The Italian noise words go although the country here is AUS.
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
        // Text can move from one name to another, as "Late Harvest" does from variety to label, so
        // all three are compared in each case.
        const Names n = Normalised(c.typed);
        EXPECT_EQ(n.winery, c.expected.winery) << c.what;
        EXPECT_EQ(n.label, c.expected.label) << c.what;
        EXPECT_EQ(n.variety, c.expected.variety) << c.what;
    }
}

// The slash has to become a comma before the variety is looked up, since the reference lists this
// pair with a comma. RefVarietalKey also recognises a blend by its comma.
TEST_F(RefNormaliseTest, AVarietyWithASlashReachesTheVarietyRulesAsAList)
{
    const Names n = Normalised({"Redgum Flat", "", "Cabernet Sauvignon/Merlot"});
    EXPECT_EQ(n.variety, "Cabernet Sauvignon, Merlot");
}

// The record starts without a colour, and a label without a colour word must leave it so:
// "Classic" stays at 0.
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

// Normalised cannot be used here, because it clears the remembered names that this test depends
// on. The two calls must follow each other directly.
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
    // The capitals are the proof: a full pass would have changed the letters. The comparison with
    // the last result ignores letter case, so whoever needs a fresh pass has to call
    // RefNormaliseClearLastResult first.
    EXPECT_EQ(again.WineData.Text.sWinery, "CHATEAU BELLEVUE");
    EXPECT_EQ(again.WineData.Text.sLabel, "reserve");
}

// The same input is run in both modes, so the difference comes from the look-up of "Lune" among
// the wineries and from nothing else.
TEST_F(RefNormaliseTest, LightModeLooksNothingUp)
{
    EXPECT_EQ(Normalised({"Lune", "", ""}, false).winery, "Lune");
    EXPECT_EQ(Normalised({"Lune", "", ""}, true).winery, "Chateau Lune");
}

// The missing words may belong before the name ("Source" gets "Domaine de la") or behind it
// ("Lakeside" gets "Estate"). An empty result means that no winery was found. Turning "smith john"
// round is not part of the resolver, although John Smith is listed.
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

// "Rocky" guards against a match on the beginning of a longer word.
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

// A reference whose wineries carry the names that the rewrite tables would change.
class RefNormaliseHeldNamesTest : public RefDataTest
{
protected:
    // The wines are what matters here: a name is spared from rewriting when a wine of that winery
    // carries it. They have no ids, barcodes or vintages, as the tests turn on names alone.
    void SetUp() override
    {
        RefDataTest::SetUp();
        setCountryCodes({QStringLiteral("AUS")});
        auto label = [this](const char *name) { return MiniReference::add(ref.labels, QString::fromUtf8(name)); };
        auto variety = [this](const char *name) { return MiniReference::add(ref.varieties, QString::fromUtf8(name)); };
        // Reserve is used by five wineries below. The test of a label typed as the winery needs it
        // to be ambiguous.
        const int reserve = label("Reserve"), shiraz = variety("Shiraz"), merlot = variety("Merlot");
        auto wine = [this](int winery, int l, int v) { ref.wine({winery, l, v, 0, 0, 0, 1, kColourRed, {}}); };
        // Wines in the order of their wineries' initials ("&" counts as A).
        wine(ref.winery(QStringLiteral("&#201;toile Blanche")), reserve, shiraz);
        // Old Vine and Garnacha belong to this winery alone, so the label can point back to it,
        // and the grape's local name is kept here but not elsewhere.
        wine(ref.winery(QStringLiteral("Bodegas Sol")), label("Old Vine"), variety("Garnacha"));
        // This winery and the next differ only by the accent. A spelling that ignores accents fits
        // both, while one that has the accent, or plainly lacks it, still picks one.
        wine(ref.winery(QStringLiteral("Ch&#226;teau Mont Lune")), reserve, merlot);
        wine(ref.winery(QStringLiteral("Chateau Mont Lune")), reserve, shiraz);
        wine(ref.winery(QStringLiteral("Marlow's Creek Wines")), reserve, shiraz);
        wine(ref.winery(QStringLiteral("Quarry Hill")), reserve, shiraz);
        const int redgum = ref.winery(QStringLiteral("Redgum Flat Wines"));
        wine(redgum, label("Mountainblock"), shiraz);
        wine(redgum, label("Wine"), merlot);
        wine(redgum, label("Redgum Flat Wines"), shiraz);
        wine(redgum, label("Estate Merlot"), merlot);
        // Label 0 means no label. The style words must then stay in the variety, as moving them
        // would produce a wine that the reference does not have.
        wine(redgum, 0, variety("Late Harvest Riesling"));
        wine(redgum, label("Cuv&#233;e Sp&#233;ciale"), shiraz);
        // No wine uses this variety. It is listed because "Late Harvest Riesling" is cut down to
        // it at wineries that have no such wine.
        variety("Riesling");
        ref.install();
    }

    // Input is read as UTF-8, as typed, while the result has the stored form with character
    // references: a typed accent comes back as, for example, "&#226;".
    static TWineStrings Normalised(const char *winery, const char *label, const char *variety)
    {
        TCellar r = BlankCellarRecord();
        r.WineData.Text = {QString::fromUtf8(winery), QString::fromUtf8(label), QString::fromUtf8(variety), QString()};
        r.CellarData.sCountry = QStringLiteral("AUS");
        RefNormaliseClearLastResult();
        RefNormaliseWineNames(r, true);
        return r.WineData.Text;
    }

    MiniReference ref;
};

// "Bodegas Sol" is listed here and keeps its s, whereas the reference without it yields "Bodega
// Sol". Swapping works together with the looser comparison: "creek MARLOWS wines" becomes "MARLOWS
// creek wines" and then matches despite the missing apostrophe. An accent that was typed is kept
// through the swap.
TEST_F(RefNormaliseHeldNamesTest, AWineryTypedOtherwiseTakesTheReferenceSpelling)
{
    const struct {
        const char *what, *typed, *expected;
    } cases[] = {
        {"other letters and blanks", "  bodegas   SOL ", "Bodegas Sol"},
        {"an accented capital", "CH\xc3\x82TEAU MONT LUNE", "Ch&#226;teau Mont Lune"},
        {"unaccented where the reference has both", "chateau mont lune", "Chateau Mont Lune"},
        {"without its accent", "Etoile Blanche", "&#201;toile Blanche"},
        {"an accented small letter", "\xc3\xa9toile blanche", "&#201;toile Blanche"},
        {"words swapped, keeping the accent", "Mont Ch\xc3\xa2teau Lune", "Ch&#226;teau Mont Lune"},
        {"words swapped", "Flat Redgum Wines", "Redgum Flat Wines"},
        {"words swapped and the apostrophe left out", "creek MARLOWS wines", "Marlow's Creek Wines"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Normalised(c.typed, "", "").sWinery, c.expected) << c.what;
}

// The winery has to be settled before its label and variety, since only then is it known whose
// wines to search: "Flat Redgum Wines" must first become "Redgum Flat Wines" for the label "wine"
// to be kept. The last three cases show the same rules at work where no wine holds the name, such
// as Garnacha turning into Grenache at Quarry Hill.
TEST_F(RefNormaliseHeldNamesTest, NamesAWineOfTheWineryCarriesAreNotRewritten)
{
    // The accented literals are split because a hex escape takes in all hex digits that follow:
    // written in one piece, the E after \x89 and the c after \xa9 would be read as part of the
    // escape.
    const struct {
        const char *what;
        const char *typed[3];
        const char *expected[3];
    } cases[] = {
        {"glued words",
         {"Redgum Flat Wines", "MOUNTAINBLOCK", "Shiraz"},
         {"Redgum Flat Wines", "Mountainblock", "Shiraz"}},
        {"a label that is only Wine", {"Flat Redgum Wines", "wine", "Merlot"}, {"Redgum Flat Wines", "Wine", "Merlot"}},
        {"the winery's name as its label",
         {"Flat Redgum Wines", "redgum  flat WINES", "Shiraz"},
         {"Redgum Flat Wines", "Redgum Flat Wines", "Shiraz"}},
        {"the variety inside the label",
         {"Flat Redgum Wines", " estate MERLOT ", "Merlot"},
         {"Redgum Flat Wines", "Estate Merlot", "Merlot"}},
        {"accents in other letters",
         {"Redgum Flat Wines",
          "CUV\xc3\x89"
          "E sp\xc3\xa9"
          "ciale",
          "Shiraz"},
         {"Redgum Flat Wines", "Cuv&#233;e Sp&#233;ciale", "Shiraz"}},
        {"a style inside a label-less wine's variety",
         {"Flat Redgum Wines", "", "Late Harvest Riesling"},
         {"Redgum Flat Wines", "", "Late Harvest Riesling"}},
        {"a grape's local name", {"BODEGAS SOL", "old vine", "Garnacha"}, {"Bodegas Sol", "Old Vine", "Garnacha"}},
        // Names no wine of the winery carries are rewritten as before.
        {"a label the winery's wines do not carry",
         {"Flat Redgum Wines", "Quarrycreek", ""},
         {"Redgum Flat Wines", "Quarry Creek", ""}},
        {"a style in the variety of a winery without such a wine",
         {"Quarry Hill", "", "Late Harvest Riesling"},
         {"Quarry Hill", "Late Harvest", "Riesling"}},
        {"a local name the winery's wines do not carry",
         {"Quarry Hill", "Reserve", "Garnacha"},
         {"Quarry Hill", "Reserve", "Grenache"}},
    };
    for (const auto &c : cases) {
        const TWineStrings n = Normalised(c.typed[0], c.typed[1], c.typed[2]);
        EXPECT_EQ(n.sWinery, c.expected[0]) << c.what;
        EXPECT_EQ(n.sLabel, c.expected[1]) << c.what;
        EXPECT_EQ(n.sVariety, c.expected[2]) << c.what;
    }
}

// Only names of three words or more are tried with their first two words swapped.
TEST_F(RefNormaliseHeldNamesTest, ATwoWordWineryIsNeverTriedWithItsWordsSwapped)
{
    // Turned round this would be Quarry Hill, which is listed, but two words could just as well be
    // another winery's name.
    EXPECT_EQ(Normalised("Hill Quarry", "", "").sWinery, QStringLiteral("Hill Quarry"));
    // Swapping the first two words gives "Chateau Lune Mont", which is not listed. No other order
    // is tried, so the name stays as typed.
    EXPECT_EQ(Normalised("Lune Chateau Mont", "", "").sWinery, QStringLiteral("Lune Chateau Mont"));
    EXPECT_EQ(Normalised("Mont Chateau Lune", "", "").sWinery, QStringLiteral("Chateau Mont Lune"));
}

// The label can name its winery only if it is unambiguous. Old Vine leads to Bodegas Sol, while
// Reserve, shared by five wineries, stays where it was typed and the label stays empty.
TEST_F(RefNormaliseHeldNamesTest, AWineryTypedAsTheLabelMovesOnlyWhenOneWinerysWinesCarryIt)
{
    const struct {
        const char *what;
        const char *typed;
        const char *expected[2];
    } cases[] = {
        {"one winery's label", "Old Vine", {"Bodegas Sol", "Old Vine"}},
        {"one winery's label of glued words", "MOUNTAINBLOCK", {"Redgum Flat Wines", "Mountainblock"}},
        {"a label of several wineries", "Reserve", {"Reserve", ""}},
        {"no label at all", "Sandy Creek", {"Sandy Creek", ""}},
    };
    for (const auto &c : cases) {
        const TWineStrings n = Normalised(c.typed, "", "");
        EXPECT_EQ(n.sWinery, QString::fromUtf8(c.expected[0])) << c.what;
        EXPECT_EQ(n.sLabel, QString::fromUtf8(c.expected[1])) << c.what;
    }
}

// Accents, apostrophes, hyphens and letter case are set aside, but missing words are not, so
// "Redgum Flat" does not reach "Redgum Flat Wines". "Chateau-Mont Lune" equals neither spelling
// directly because of its hyphen and fits both loosely, so no winery is named. With its accent
// typed, the name is settled.
TEST_F(RefNormaliseHeldNamesTest, ALooseSpellingOfTwoWineriesNamesNeither)
{
    const struct {
        const char *typed, *expected;
    } cases[] = {
        {"ETOILE-BLANCHE", "&#201;toile Blanche"},
        {"Marlows Creek Wines", "Marlow's Creek Wines"},
        {"CH\xc3\x82TEAU MONT LUNE", "Ch&#226;teau Mont Lune"},
        {"Chateau-Mont Lune", ""},
        {"Redgum Flat", ""},
    };
    // An empty result stands both for no winery and for more than one; the caller cannot tell them
    // apart.
    for (const auto &c : cases)
        EXPECT_EQ(RefWineryOfLooseName(QString::fromUtf8(c.typed)), c.expected) << c.typed;
}

} // namespace
