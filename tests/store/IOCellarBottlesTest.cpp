#include "StoreFixture.h"

#include "foundation/Util.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarWinery.h"

namespace
{

using Bottles = StoreTest;

// Answers for detail item 16 alone, with words around the link, so the caller has to cut the
// address out of the text.
class FakeReference : public TRefLookups
{
public:
    QString RefWineryDetailsItem(const QString &, const TCellar &, int item) override
    {
        return item == 16 ? QStringLiteral("Site: www.winery-site.example/home today") : QString();
    }
};

} // namespace

TEST_F(Bottles, TheLastBottleCarryingATag)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    // T7 stands at positions 1 and 3, counted from 0. With four bottles in stock the last one is
    // 3, and with two in stock position 3 no longer counts and the answer is 1.
    Set(r, 203, QStringLiteral("A;T7;B;T7"));
    Set(r, 180, QStringLiteral("4"));
    EXPECT_EQ(IOCellarBottleIndexOfTag(QString(), r, QStringLiteral("T7")), 3);
    EXPECT_EQ(IOCellarBottleIndexOfTag(QString(), r, QStringLiteral("A")), 0);
    // 0 is the answer for a missing or empty tag as well as the index of the first bottle.
    EXPECT_EQ(IOCellarBottleIndexOfTag(QString(), r, QStringLiteral("none")), 0);
    EXPECT_EQ(IOCellarBottleIndexOfTag(QString(), r, QString()), 0);
    Set(r, 180, QStringLiteral("2"));
    EXPECT_EQ(IOCellarBottleIndexOfTag(QString(), r, QStringLiteral("T7")), 1) << "only bottles in stock";
}

TEST_F(Bottles, LocationTexts)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    // One entry per bottle in each field, so the third bottle is rack B with 2 in field 206 and 3
    // in field 205.
    Set(r, 204, QStringLiteral("A;A;B"));
    Set(r, 206, QStringLiteral("1;1;2"));
    Set(r, 205, QStringLiteral("1;2;3"));
    // With both flags on, field 206 comes before 205 and a rack is named once for the bottles that
    // follow each other in it. With both off the order turns round and the rack is repeated for
    // each bottle.
    EXPECT_EQ(IOCellarBottleLocationList(r, true, true), QStringLiteral("A:1-1;1-2;B:2-3"));
    EXPECT_EQ(IOCellarBottleLocationList(r, false, false), QStringLiteral("A:1-1;A:2-1;B:3-2"));
    EXPECT_EQ(IOCellarBottleLocation(r, 2, true), QStringLiteral("B:2-3"));
    EXPECT_EQ(IOCellarReadBottleRack(r, 2), QStringLiteral("B"));
    EXPECT_EQ(IOCellarReadBottleRack(r, 5), QString());

    // Without a rack the text has no "name:" part, and without field 206 the dash goes too.
    TCellar loose = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    Set(loose, 206, QStringLiteral("2"));
    Set(loose, 205, QStringLiteral("5"));
    EXPECT_EQ(IOCellarFirstBottleLocation(loose, true), QStringLiteral("2-5"));
    Set(loose, 206, QString());
    EXPECT_EQ(IOCellarBottleLocation(loose, 0, true), QStringLiteral("5"));
}

TEST_F(Bottles, CachedListsFollowTheirText)
{
    // The list is returned by reference and belongs to the cache. A change made through it is seen
    // by the next call with the same text, which does not split the text again.
    QStringList &tags = IOCellarCacheTagList(QStringLiteral("a,b"));
    EXPECT_EQ(tags, (QStringList{"a", "b"}));
    tags[0] = QStringLiteral("changed");
    EXPECT_EQ(IOCellarCacheTagList(QStringLiteral("a,b")).at(0), QStringLiteral("changed")) << "the same text";
    EXPECT_EQ(IOCellarCacheTagList(QStringLiteral("a,b,c")).size(), 3) << "another text";
    EXPECT_EQ(IOCellarCacheTagList(QStringLiteral("Caf&#233;,\"x,y\"")), (QStringList{"Caf&#233;", "x,y"}))
        << "items stay in storage form";
    IOCellarClearBottleListCache();
    EXPECT_TRUE(IOCellarCacheTagList(QString()).isEmpty());
}

TEST_F(Bottles, WebAddressOfAWine)
{
    UtilSetDefaultFolders(); // the winery details are backed up there
    TCellar fresh = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    // An address and the year it was stamped, separated by a comma. The stamp equals the reference
    // year, so the address is used as it stands.
    Set(fresh, 223, QStringLiteral("www.own.example,2021"));
    AddLines({fresh});
    // Ties the record in memory to the stored row. The records are added one after the other, so
    // they are rows 1 and 2.
    fresh.wID = 1;
    EXPECT_EQ(IOCellarCellarWww(QString(), fresh), QStringLiteral("www.own.example"));
    EXPECT_EQ(IOCellarPendingRow(), 0) << "a stamp of the reference year needs no look-up";

    TCellar stale = Wine(QStringLiteral("Beta"), QStringLiteral("Blanc"), QStringLiteral("Chenin"));
    IOCellarSetWineryDetails(QString(), stale, QStringLiteral("Cellar door: www.alpha.example/visit?x=1 daily"), false);
    AddLines({stale});
    stale.wID = 2;
    // Reading this field has a side effect: the link found in the winery details, cut at its
    // question mark, becomes a pending change to row 2.
    EXPECT_EQ(Get(stale, 224), QStringLiteral("www.alpha.example/visit"));
    EXPECT_EQ(IOCellarPendingRow(), 2) << "the stored record takes the address and the stamp";
    EXPECT_EQ(IOCellarPendingRecord().CellarData.sCellarWwwCsv, QStringLiteral("www.alpha.example/visit,2021"));
    EXPECT_EQ(stale.CellarData.sCellarWwwCsv, QString()) << "the given record is not changed";

    // The winery's own detail item 16 when the extra details have no link.
    FakeReference reference;
    TRefLookupSeam::Install(&reference);
    TCellar third = Wine(QStringLiteral("Gamma"), QStringLiteral("Brut"), QStringLiteral("Pinot"));
    EXPECT_EQ(IOCellarCellarWww(QString(), third), QStringLiteral("www.winery-site.example/home"));
    // The folders are global and would otherwise stay set for whatever runs next.
    UtilFoldersForUpdate() = TProgramFolders();
}

TEST_F(Bottles, FirstLinkOfAText)
{
    // 124 characters in all, which is over the limit of 98.
    const QString longLink = QStringLiteral("www.") + QString(120, QLatin1Char('x'));
    // A link that is found ends with exactly one blank, even where the text stops right after it.
    // No link gives an empty text without the blank.
    const struct {
        const char *name;
        QString text;
        QString link;
    } rows[] = {
        {"followed by a blank", QStringLiteral("see www.a.example now"), QStringLiteral("www.a.example ")},
        {"cut at a question mark", QStringLiteral("www.a.example/p?q=1"), QStringLiteral("www.a.example/p ")},
        {"cut at a line break", QStringLiteral("www.a.example\r\nnext"), QStringLiteral("www.a.example ")},
        {"cut at a backslash-n", QStringLiteral("www.a.example\\nnext"), QStringLiteral("www.a.example ")},
        {"a long link is cut at 98", longLink, longLink.left(98) + QLatin1Char(' ')},
        {"no link", QStringLiteral("no address here"), QString()},
    };
    for (const auto &row : rows)
        EXPECT_EQ(IOCellarFirstLink(row.text), row.link) << row.name;
    // Picks the nearer of two end positions, where 0 means that the end was not found. A plain
    // minimum would give 0 for the first two pairs.
    EXPECT_EQ(IOCellarFirstEnd(0, 5), 5);
    EXPECT_EQ(IOCellarFirstEnd(3, 0), 3);
    EXPECT_EQ(IOCellarFirstEnd(7, 5), 5);
}

TEST_F(Bottles, CountryOfAWine)
{
    // A listed code in field 238 is enough. If it is empty or not listed, the region in field 173
    // is searched: XYZ is passed over and France gives FR, and an alias such as US comes back as
    // the listed code USA.
    const struct {
        const char *name;
        QString country, region, code;
    } rows[] = {
        {"a listed code", QStringLiteral("NZ"), QStringLiteral("Marlborough"), QStringLiteral("NZ")},
        {"England", QString(), QStringLiteral("England"), QStringLiteral("UK")},
        {"a code word before the region", QString(), QStringLiteral("NZ Marlborough"), QStringLiteral("NZ")},
        {"an alias word before the region", QString(), QStringLiteral("US Napa"), QStringLiteral("USA")},
        {"a country name from the list", QStringLiteral("XYZ"), QStringLiteral("France"), QStringLiteral("FR")},
        {"the first word only when short", QString(), QStringLiteral("New Zealand"), QString()},
        {"nothing recognised", QString(), QStringLiteral("Napa Valley"), QString()},
    };
    for (const auto &row : rows) {
        TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
        Set(r, 238, row.country);
        Set(r, 173, row.region);
        EXPECT_EQ(IOCellarNormaliseCountry(r), row.code) << row.name;
    }
}

TEST_F(Bottles, SmallTexts)
{
    // The reference year is 2021, so 2006 is exactly 15 years back and stays, while 2015 and 2020
    // are removed. The year has to lead the text.
    const struct {
        const char *name;
        QString text, stripped;
    } years[] = {
        {"a recent year", QStringLiteral("2015 Alpha"), QStringLiteral("Alpha")},
        {"a year alone", QStringLiteral("2020"), QString()},
        {"15 years back is too old", QStringLiteral("2006 Alpha"), QStringLiteral("2006 Alpha")},
        {"2100 stays", QStringLiteral("2100 Alpha"), QStringLiteral("2100 Alpha")},
        {"no year", QStringLiteral("Alpha 2015"), QStringLiteral("Alpha 2015")},
    };
    for (const auto &row : years) {
        QString text = row.text;
        IOCellarStripLeadingYear(text);
        EXPECT_EQ(text, row.stripped) << row.name;
    }

    TCellar r = Wine(QStringLiteral("Caf\u00e9"), QString(), QStringLiteral("Shiraz"));
    // The empty label leaves no second blank between winery and variety.
    EXPECT_EQ(IOCellarWineIdentityText(r), QStringLiteral("Caf\u00e9 Shiraz"));
    // A CR LF pair becomes "/n" and a lone CR "~", so the pair has to be recognised first or its
    // CR would turn into "~". Double quotes become single ones.
    EXPECT_EQ(IOCellarNotesText(r, QStringLiteral("a\r\nb\rc \"d\"")), QStringLiteral("a/nb~c 'd'"));
    EXPECT_EQ(IOCellarNotesDisplayText(QStringLiteral("a/nb~c")), QStringLiteral("a\r\nb\rc"));
    EXPECT_EQ(IOCellarNotesDisplayText(QStringLiteral("a\tb\r")), QStringLiteral("a\tb")) << "a tab: trailing CR cut";
    EXPECT_EQ(IOCellarNotesDisplayText(QStringLiteral("ab\r")), QStringLiteral("ab\r")) << "no tab: CR kept";

    TCellar blank = BlankCellarRecord();
    // A blank record shows no amount, even when the value passed in is 12.
    EXPECT_EQ(IOCellarMoneyText(blank, 12.0), QString());
    EXPECT_EQ(IOCellarMoneyText(r, 12.0), QStringLiteral("12.00"));
}

TEST_F(Bottles, ReferenceNotesComeFromTheSameWineInTheCellar)
{
    // Both sides leave out the vintage and so share the default one, which the match needs: the
    // same names with 2016 find nothing.
    TCellar stored = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    stored.CellarData.sUserWinemakerNotes = QStringLiteral("found");
    AddLines({stored, Wine(QStringLiteral("Beta"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"))});
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    EXPECT_EQ(IOCellarRefWineNotes(r), QStringLiteral("found"));
    EXPECT_EQ(Get(r, 74), QStringLiteral("found")) << "notes fall back to the reference notes";
    TCellar other = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2016);
    EXPECT_EQ(IOCellarRefWineNotes(other), QString()) << "another vintage, and no reference wine";
}

// A reference wine without notes of its own asks for its reference notes again: that inner call gives nothing
// at once instead of running again.
class NotesOnlyByReference : public RefFindServices
{
public:
    int RefWineCount() override { return 1; }
    // Returns the very wine being looked up, without notes, so the search for its notes leads back
    // to the function that is already running. The counter shows how often that happens.
    TCellar ID2Record(int, int) override
    {
        ++records;
        return Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    }
    int RefFirstWineOfWinery(const QString &, bool &exact) override
    {
        exact = true;
        return 1;
    }
    bool RefLabelExists(const QString &) override { return true; }
    bool RefVarietyExists(const QString &) override { return true; }
    int records = 0;
};

TEST_F(Bottles, ReferenceNotesAreNeverRunTwiceAtOnce)
{
    NotesOnlyByReference reference;
    // Declared after the object it installs and therefore destroyed before it, so the seam does
    // not outlive what it points to.
    TRefFindSeam::Scoped scoped(&reference);
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    EXPECT_EQ(IOCellarRefWineNotes(r), QString());
    // At least one record shows that the reference was really asked, since an empty result alone
    // would not. The upper bound shows that the inner call stopped.
    EXPECT_GE(reference.records, 1);
    EXPECT_LT(reference.records, 10);
}
