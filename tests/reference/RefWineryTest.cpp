// Winery texts composed from the reference's winery records, and the cache of the last winery.
#include "RefDataTest.h"

#include "reference/RefLookups.h"
#include "reference/RefMatch.h"
#include "reference/RefText.h"
#include "reference/RefWinery.h"

namespace
{

// Compares the texts composed for a winery with those the generator wrote into its manifest, first
// for every record and then for gaps, unknown names and other spellings. A lookup opens the
// reference text file, reads the winery and keeps it as the last one used, so several tests watch
// the open file name to tell a read from an answer out of the cache. Spelling help comes from an
// installed service, which FixedSpelling replaces. The last tests reach the same texts through the
// lookup interface that the store uses.
class RefWinery : public RefDataTest
{
protected:
    void SetUp() override
    {
        RefDataTest::SetUp();
        useGenerated(RefGenerated(refgen::Profile::Tiny));
    }

    static QJsonArray Records(const QString &code)
    {
        return RefGenerated(refgen::Profile::Tiny).country(code)["wineryRecords"].toArray();
    }

    // Name, country code and region together identify a manifest entry's winery, so the record has
    // no other fields filled for the lookup.
    static TCellar RecordOf(const QString &code, const QJsonValue &fact)
    {
        return Record(fact["winery"].toString(), code, fact["region"].toString());
    }
};

// Finds wineries the way the matcher and the normaliser will: by a fixed spelling.
class FixedSpelling : public RefMatchServices
{
public:
    QString typed, known;
    // Chooses which of the two services knows the spelling. The other then does nothing, so a test
    // can tell which path found the winery.
    bool byMatch = false;
    void RefNormaliseWineNames(TCellar &record, bool) override
    {
        if (!byMatch && record.WineData.Text.sWinery == typed) record.WineData.Text.sWinery = known;
    }
    // Returns -1 for no match. On a match the known spelling is written into the record as well,
    // since the details are looked up by winery name.
    int RefConsensusIndexOfVRLIDorBarcode(TCellar &record) override
    {
        if (!byMatch || record.WineData.Text.sWinery != typed) return -1;
        record.WineData.Text.sWinery = known;
        return 5;
    }
};

// Both ways to the details must agree with the manifest, and the 24 single items are compared
// trimmed because the manifest holds them with their surrounding blanks.
TEST_F(RefWinery, DetailsSummaryAndItemsOfEveryWineryRecord)
{
    for (refgen::Profile profile : {refgen::Profile::Tiny, refgen::Profile::Realistic}) {
        const RefGeneratedSet &set = RefGenerated(profile);
        useGenerated(set);
        for (const QJsonValue &c : set.manifest["countries"].toArray()) {
            const QString code = c["code"].toString();
            SCOPED_TRACE(code.toStdString());
            const QJsonArray records = c["wineryRecords"].toArray();
            // A country with no records would otherwise pass its inner loop unchecked.
            ASSERT_GE(records.size(), 8);
            for (const QJsonValue &fact : records) {
                const TCellar record = RecordOf(code, fact);
                SCOPED_TRACE(record.WineData.Text.sWinery.toStdString());
                EXPECT_EQ(RefWineryDetailsFromReference(record, 1), fact["details"].toString());
                EXPECT_EQ(RefWineryDetailsText(record, 1), fact["details"].toString());
                EXPECT_EQ(RefWinerySummary(record), fact["summary"].toString());
                const QJsonArray items = fact["completed"].toArray();
                for (int k = 0; k < 24; ++k)
                    EXPECT_EQ(RefWineryDetailsItem(record, k), items[k].toString().trimmed()) << k;
            }
        }
    }
}

TEST_F(RefWinery, DetailLinesLeaveOutWhatIsMissing)
{
    const QJsonArray records = Records(QStringLiteral("AUS"));
    // A record of name and telephone only.
    const QJsonValue two = records[0];
    // The mask has one bit for each item present: 0x11 sets bits 0 and 4, which are the name and
    // the telephone used below.
    ASSERT_EQ(two["mask"].toInt(), 0x000011);
    const QStringList items = [&] {
        QStringList l;
        for (const QJsonValue &v : two["completed"].toArray())
            l << v.toString();
        return l;
    }();
    // The name stands without a label and the telephone with one; missing items leave neither a
    // label nor an empty line.
    EXPECT_EQ(RefWineryDetailsFromReference(RecordOf(QStringLiteral("AUS"), two), 1),
              items[0] + QStringLiteral("\r\nPhone: ") + items[4] + QStringLiteral("\r\n"));
    // "n/a" gives no line.
    const QJsonValue third = records[2];
    // Item 5 is the fax number. It is present in the record but reads n/a, which has to count as
    // missing, while the telephone line beside it stays.
    ASSERT_EQ(third["items"][5].toString(), QStringLiteral("n/a"));
    const QString details = RefWineryDetailsFromReference(RecordOf(QStringLiteral("AUS"), third), 1);
    EXPECT_FALSE(details.contains(QLatin1String("Fax:")));
    EXPECT_TRUE(details.contains(QLatin1String("Phone: ")));
}

TEST_F(RefWinery, TheLastWineryIsReadOnce)
{
    const QJsonValue fact = Records(QStringLiteral("USA"))[3];
    const TCellar record = RecordOf(QStringLiteral("USA"), fact);
    const QString name = RefWineryDetailsItem(record, 0);
    ASSERT_FALSE(name.isEmpty());
    // The first lookup has filled the cache. With the file closed, an open file name after the
    // next lookup would show that it was read again.
    RefCloseTextFile();
    EXPECT_EQ(RefWineryDetailsItem(record, 4), fact["completed"][4].toString());
    EXPECT_TRUE(RefOpenTextFileName().isEmpty()) << "the same winery is answered from the cache";

    // Clearing takes the name of the winery about to be used: the cached one is kept if it is the
    // same, and dropped for any other, as the next block shows.
    RefClearWineryDetails(name);
    RefWineryDetailsItem(record, 4);
    EXPECT_TRUE(RefOpenTextFileName().isEmpty()) << "clearing for the cached winery keeps it";

    RefClearWineryDetails(QStringLiteral("Another Winery"));
    EXPECT_TRUE(RefWineryDetailsCache()[0].isEmpty());
    EXPECT_EQ(RefWineryDetailsItem(record, 0), name);
    EXPECT_FALSE(RefOpenTextFileName().isEmpty()) << "read again";
}

// Without a record the details are empty, but the summary can still be made from the wine's own
// winery and region. Only the last part of the region is named, so AUS SA Clare Valley gives Clare
// Valley.
TEST_F(RefWinery, AnUnknownWineryHasNoTexts)
{
    const TCellar record =
        Record(QStringLiteral("No Such Winery"), QStringLiteral("AUS"), QStringLiteral("AUS SA Clare Valley"));
    EXPECT_EQ(RefWineryDetailsFromReference(record, 1), QString());
    EXPECT_EQ(RefWineryDetailsItem(record, 0), QString());
    EXPECT_EQ(RefWinerySummary(record), QStringLiteral("No Such Winery produces wines from Clare Valley.\r\n"));
    // The failed lookup leaves a line in the trace, whose wording is part of the check.
    EXPECT_TRUE(env.trace().contains(QLatin1String("refgetwinerydetails: Cant find No Such Winery")));
    EXPECT_EQ(RefWineryDetailsText(Record(QString(), QStringLiteral("AUS")), 1), QString());
    EXPECT_EQ(RefWinerySummary(Record(QStringLiteral("No Such Winery"), QStringLiteral("AUS"))), QString())
        << "no region, no sentence";
}

TEST_F(RefWinery, OtherSpellingsThroughTheNormaliserAndTheMatch)
{
    const QJsonValue fact = Records(QStringLiteral("AUS"))[4];
    FixedSpelling spelling;
    spelling.typed = QStringLiteral("Typed Spelling");
    spelling.known = fact["winery"].toString();
    // Scoped keeps the service installed until the end of the test. It holds the address of
    // spelling, which is therefore declared first and destroyed last.
    TRefMatchSeam::Scoped installed(&spelling);
    const TCellar typed = Record(spelling.typed, QStringLiteral("AUS"), fact["region"].toString());

    EXPECT_EQ(RefWineryDetailsItem(typed, 0), fact["completed"][0].toString()) << "normalised";
    // The first lookup left this winery in the cache, so it is cleared to make the second one find
    // its own way through the match.
    RefClearWineryDetails(QString());
    spelling.byMatch = true;
    EXPECT_EQ(RefWineryDetailsFromReference(typed, 1), fact["details"].toString()) << "matched";
}

TEST_F(RefWinery, TheStoreAsksTheReferenceModule)
{
    const QJsonValue fact = Records(QStringLiteral("NZ"))[1];
    const TCellar record = RecordOf(QStringLiteral("NZ"), fact);
    // The module answers even before RefUnitInit, and the same check after the call shows that
    // initialising keeps it in place. The pointer form of dynamic_cast gives null for another type
    // instead of throwing.
    EXPECT_NE(dynamic_cast<TRefLookups *>(&RefLookup()), nullptr) << "nothing installed: the module answers";
    RefUnitInit();
    EXPECT_NE(dynamic_cast<TRefLookups *>(&RefLookup()), nullptr);
    EXPECT_EQ(RefLookup().RefWineryDetailsItem(QString(), record, 4), fact["completed"][4].toString());
    EXPECT_EQ(RefLookup().RefWinerySummary(QString(), record), fact["summary"].toString());
    EXPECT_EQ(RefLookup().RefRegionName(QStringLiteral("NZ Hawkes Bay")), QStringLiteral("Hawkes Bay"));
    EXPECT_EQ(RefLookup().RefFoodGroupsOfVarietal(QStringLiteral("Tempranillo")), QString());
    EXPECT_EQ(RefLookup().RefRecordOfBroskID(1234, 2020), BlankCellarRecord()) << "no match module yet";
    // Undoes RefUnitInit. The checks between them are EXPECT, so a failure cannot skip it.
    RefUnitFinal();
}

TEST_F(RefWinery, WineryPrefixes)
{
    const QStringList &prefixes = RefWineryPrefixList();
    // Stops the test on a wrong size before the fixed positions are read.
    ASSERT_EQ(prefixes.size(), 48);
    // The list holds a duplicate at its start, so it must not be made unique or sorted.
    EXPECT_EQ(prefixes[0], prefixes[1]);
    EXPECT_EQ(prefixes[2], QStringLiteral("Adega Cooperativa do"));
    EXPECT_TRUE(prefixes.contains(QString::fromUtf8("Bodega Y Viñedos del")));
    EXPECT_EQ(prefixes.last(), QStringLiteral("s"));
}

} // namespace
