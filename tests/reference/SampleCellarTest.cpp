// The sample cellar built into an open cellar from the generated reference data.
#include "MiniReference.h"
#include "RefDataTest.h"

#include "foundation/Confirm.h"
#include "foundation/Ini.h"
#include "foundation/StrDate.h"
#include "foundation/Util.h"
#include "platform/DateSerial.h"
#include "platform/Random.h"
#include "reference/RefFind.h"
#include "reference/RefInit.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/SampleCellar.h"
#include "store/TransactionLog.h"

#include <QSet>

namespace
{

// Builds the sample cellar from the generated reference data, reads it back through the store and
// checks what a user would find in it. SetUp prepares folders, settings, the rack name, the loaded
// country and the find and loader modules, all of which the build relies on. The build method then
// deletes old files, creates, opens, fills, reads and closes a cellar, and returns each wine as
// the plain record below. Tests compare two such builds or check every wine of one; the last test
// calls the picker directly on a tiny reference of its own.
struct TSampleWine {
    QString names; // winery, label and vintage
    int stock = 0;
    QString purchased;
    QString tags;
    QString places;
    QString wineLog;

    // Compares every member, so a field added here becomes part of the check that two builds are
    // equal.
    bool operator==(const TSampleWine &) const = default;
};

class SampleCellarTest : public RefDataTest
{
protected:
    void SetUp() override
    {
        RefDataTest::SetUp();
        useGenerated(RefGenerated(refgen::Profile::Realistic));
        UtilSetDefaultFolders();
        // Set again after the default folders, so that the generated reference folder is the one
        // in force when the data is loaded.
        RefTestEnv::useRefFolder(RefGenerated(refgen::Profile::Realistic).refFolder());
        IniInitRegVariables();
        InitUserFieldLabels();
        // The rack settings follow IniInitRegVariables, so the values given here are the ones the
        // build sees.
        IniProgram().RackAllocationName = QLatin1String(kSampleRackName);
        IniProgram().RackAllocation = QStringLiteral("YLeft");
        RefInitData(QStringLiteral("USA"));
        RefInstallFind();
        RefInstallLoader();
    }

    // Builds the sample wines into a new cellar and reads them back.
    std::vector<TSampleWine> build(TSampleState *finalState = nullptr)
    {
        const QString file = SampleCellarFileName();
        // Removes what an earlier build left, so each one starts from nothing. The checks in this
        // method are EXPECT because the fatal ASSERT forms need a function that returns void.
        EXPECT_TRUE(SampleDeleteCellarFiles());
        EXPECT_TRUE(IOCellarCreateEmptyCellar(file));
        LogCreateLogfile(file);
        EXPECT_TRUE(CellarUserOpenCellar(file));
        // The same seed just before each build gives the same sequence of random numbers, which is
        // what makes two builds comparable.
        platform::RandSeed(kSampleSeed);
        TSampleState state;
        SampleAddAllWines(state);
        if (finalState != nullptr) *finalState = state;
        std::vector<TSampleWine> wines;
        TCellar r = BlankCellarRecord();
        // Rows count from 1, and the last one is included.
        for (int row = 1; row <= IOCellarRecordCount(QString(), r); ++row) {
            EXPECT_TRUE(IOCellarReadRecord(QString(), r, row));
            const TCellarData &c = r.CellarData;
            wines.push_back({r.WineData.Text.sWinery + QLatin1Char('|') + r.WineData.Text.sLabel + QLatin1Char('|') +
                                 IOCellarYearText(r.WineData.Vintage.iVintage),
                             c.nwQty, c.sPurchased, c.sTagCSV, c.sRackNameCSV + c.sRackColCSV + c.sRackRowCSV,
                             c.sWineLog});
        }
        // The cellar has to be closed before another build in the same test deletes and recreates
        // its files.
        EXPECT_TRUE(IOCellarClose());
        return wines;
    }
};

// Equal seeds are not enough, since tags are handed out from a setting that continues from one
// build to the next. It is saved before the first build and put back before the second.
TEST_F(SampleCellarTest, TwoBuildsOnTheSameDayGiveTheSameWinesStocksAndDates)
{
    const QString tagNext = IniProgram().TagNext;
    const std::vector<TSampleWine> first = build();
    IniProgram().TagNext = tagNext;
    const std::vector<TSampleWine> second = build();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.size(), second.size());
    // Runs to the shorter length, so that builds of different size are reported by the check above
    // and do not read past the end.
    for (size_t i = 0; i < std::min(first.size(), second.size()); ++i)
        EXPECT_EQ(first[i], second[i]) << "wine " << i + 1 << ": " << first[i].names.toStdString();
}

TEST_F(SampleCellarTest, EveryWineWasBoughtInTheLastYearHasTagsAndPlacesAndABottleTakenOut)
{
    TSampleState state;
    const std::vector<TSampleWine> wines = build(&state);
    // Fewer wines than kSampleWineCount are allowed because a country may be passed over, but the
    // counter must still reach the full number.
    ASSERT_GE(wines.size(), 25u) << "the generated countries all hold wines that can show a sample";
    EXPECT_LE(wines.size(), size_t(kSampleWineCount));
    EXPECT_EQ(state.counter, kSampleWineCount) << "the progress display ends at 30";

    const QDate today = platform::Today();
    QSet<QString> tags;
    bool named = false;
    for (const TSampleWine &w : wines) {
        const std::string name = w.names.toStdString();
        named = named || w.names == QStringLiteral("Arrowfield Estate|Golden Oak|2006");
        const QDate bought = platform::SerialToDate(StrToDateTolerant(w.purchased));
        EXPECT_LE(bought, today) << name;
        // Together with the check above this allows purchase dates from 350 days ago up to today.
        EXPECT_GE(bought, today.addDays(-350)) << name;
        EXPECT_GE(w.stock, 0) << name;
        EXPECT_LE(w.stock, 8) << name << ": at most 9 bought, at least one taken out";
        EXPECT_TRUE(w.wineLog.contains(QStringLiteral("zurodoz"), Qt::CaseInsensitive))
            << name << " " << w.wineLog.toStdString();
        // The set lives outside the loop over wines, so a tag must be unique in the whole cellar
        // and not just within its wine.
        for (const QString &tag : w.tags.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            EXPECT_FALSE(tags.contains(tag)) << "tag " << tag.toStdString() << " handed out twice";
            tags.insert(tag);
        }
        // A wine with no bottles left needs no place in the rack, so its places are not checked.
        if (w.stock > 0) {
            EXPECT_TRUE(w.places.contains(QStringLiteral("Sample Rack"))) << name;
        }
    }
    EXPECT_TRUE(named) << "the named Australian wine of 2006";
    EXPECT_FALSE(tags.isEmpty());
}

TEST_F(SampleCellarTest, ACountryWithoutAWineThatCanShowASampleIsPassedOver)
{
    // Wines without notes can show no sample: the picker gives up after one pass instead of searching forever.
    MiniReference ref;
    const int winery = ref.winery(QStringLiteral("Acacia Ridge"));
    const int label = MiniReference::add(ref.labels, QStringLiteral("Reserve"));
    const int variety = MiniReference::add(ref.varieties, QStringLiteral("Shiraz"));
    for (int i = 0; i < 3; ++i)
        ref.wine({winery, label, variety, 0, 0, 0, 0, kColourRed, {TVintage4{15, 25, 90, 0}}, 40});
    // From here the three wines without notes take the place of the generated data as the
    // reference.
    ref.install();
    platform::RandSeed(kSampleSeed);
    TSampleState state;
    EXPECT_FALSE(SamplePickReferenceWine(state, QStringLiteral("AUS")));
    state.counter = 1;
    SampleAddCountryWines(state, QStringLiteral("AUS"), 9);
    // The counter goes from 1 to 1 + 9 = 10 although no wine was added, so the progress does not
    // stall on such a country.
    EXPECT_EQ(state.counter, 10) << "the country's wines count as done";
}

} // namespace
