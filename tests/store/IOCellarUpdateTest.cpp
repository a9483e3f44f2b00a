#include "CellarLifeFixture.h"
#include "ProgressRecorder.h"

#include "reference/RefValue.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarImport.h"
#include "store/IOCellarUpdate.h"

#include <QFile>

namespace
{

class IOCellarUpdateTest : public CellarLifeTest
{
protected:
    // Row numbers start at 1 while the list starts at 0, so wines.at(0) is written as row 1. The
    // function must return void because ASSERT_TRUE does, and a failed assertion leaves this
    // helper, not the test that called it.
    void openWines(const QList<TCellar> &wines)
    {
        QStringList lines;
        for (int row = 1; row <= wines.size(); ++row)
            lines << line(wines.at(row - 1), row);
        const QString path = writeCellarFile(QStringLiteral("update.clr"), lines);
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }
    // Works on its own copy, so the wine passed in stays without a barcode and can serve again as
    // the record to be filled.
    static TCellar withBarcode(TCellar r, const char *barcode)
    {
        r.CellarData.sBarcode = QString::fromLatin1(barcode);
        return r;
    }
    static TCellar stored(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r;
    }
};

TEST_F(IOCellarUpdateTest, AnEmptyBarcodeIsTakenOnlyFromTheSameWineThatHasOne)
{
    const TCellar alpha = wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    const TCellar beta = wine(QStringLiteral("Beta"), QStringLiteral("Estate"), QStringLiteral("Merlot"));
    openWines({withBarcode(alpha, "0931234"), beta});
    // Row 1 holds Alpha with 0931234 and row 2 holds Beta with none. The last case differs from
    // Alpha in the second name alone, which must be enough to get no barcode.
    const struct {
        const char *what;
        TCellar record;
        const char *barcode;
    } cases[] = {
        {"same wine, no barcode", alpha, "0931234"},
        {"same wine, own barcode", withBarcode(alpha, "555"), "555"},
        {"cellar wine without barcode", beta, ""},
        {"another wine", wine(QStringLiteral("Alpha"), QStringLiteral("Other"), QStringLiteral("Shiraz")), ""},
    };
    for (const auto &c : cases) {
        // The call fills the record in place, and the table's entries are const, so each case
        // works on a copy.
        TCellar r = c.record;
        IOCellarBarcodeFromCellar(QString(), r);
        EXPECT_EQ(r.CellarData.sBarcode, QString::fromLatin1(c.barcode)) << c.what;
    }
}

TEST_F(IOCellarUpdateTest, RecomputingValuesWritesOnlyTheRecordsWhoseValueDiffers)
{
    // The same factors go into RefEstimateWineValue below; with others the expected and the stored
    // values would come from different scales.
    IniCellar().ValueFactors = ValueFactorsDefault;
    TCellar a = wine(QStringLiteral("Alpha"), QStringLiteral("L"), QStringLiteral("Shiraz"));
    TCellar b = wine(QStringLiteral("Beta"), QStringLiteral("L"), QStringLiteral("Shiraz"));
    // Field 177 is the wine's value. It has to be set before openWines, which turns the records
    // into the file's lines.
    IOCellarSetFieldText(QString(), a, TFieldNumber(177), 0, QStringLiteral("40"));
    IOCellarSetFieldText(QString(), b, TFieldNumber(177), 0, QStringLiteral("12.5"));
    openWines({a, b});
    IOCellarComputeWineValues(QString());
    // Saving here gives the second run a clean starting point: without it the dirty flag could
    // still be left from the first run and would show nothing about the second.
    IOCellarSaveIfDirty(false);
    const QStringList computed = IOCellarRecordLines().toStringList();
    for (int row = 1; row <= 2; ++row) {
        TCellar r = stored(row);
        const double estimate = RefEstimateWineValue(r.WineData.Wine, r.WineData.Vintage, ValueFactorsDefault, true);
        // Both sides are rounded to two decimals before comparing, so 12.504 and 12.5 would both
        // read 12.50 and tiny differences in precision don't matter.
        EXPECT_EQ(QString::number(r.WineData.Wine.rValue, 'f', 2), QString::number(estimate, 'f', 2)) << row;
    }
    ASSERT_FALSE(IOCellarIsDirty());

    IOCellarComputeWineValues(QString());
    EXPECT_FALSE(IOCellarIsDirty()) << "every value already is its estimate";
    EXPECT_EQ(IOCellarRecordLines(), computed);
}

// "Hide Decimals Above" is for showing amounts: a record written and read back keeps its cents, and the
// value recomputation judges the stored cents, not the rounded text.
TEST_F(IOCellarUpdateTest, AmountsShownWithoutDecimalsKeepTheirCentsInTheFile)
{
    // With a limit of 10, both amounts below are large enough to lose their decimals when shown:
    // 23.75 reads as 24.
    IniProgram().HideDecimalsAbove = QStringLiteral("10");
    TCellar a = wine(QStringLiteral("Alpha"), QStringLiteral("L"), QStringLiteral("Shiraz"));
    IOCellarSetFieldText(QString(), a, TFieldNumber(195), 0, QStringLiteral("23.75"));
    IOCellarSetFieldText(QString(), a, TFieldNumber(177), 0, QStringLiteral("12.5"));
    openWines({a});
    TCellar r = stored(1);
    EXPECT_EQ(IOCellarGetFieldText(QString(), r, TFieldNumber(195), 0), QStringLiteral("24")) << "shown";
    // The record goes back unchanged. If the write took its text from the shown form, 24 would
    // replace 23.75 in the line.
    IOCellarWriteRecord(QString(), r, 1, true, true);
    IOCellarSaveIfDirty(false);
    // Opening the saved file again makes the next read come from the file and not from what was in
    // memory before.
    ASSERT_TRUE(CellarUserOpenCellar(IOCellarFileName()));
    r = stored(1);
    EXPECT_FLOAT_EQ(r.CellarData.rPrice, 23.75f);
    EXPECT_FLOAT_EQ(r.WineData.Wine.rValue, 12.5f);
    EXPECT_TRUE(IOCellarRecordLines().at(1).contains(QStringLiteral("23.75")));
}

// One step per record, whether its value changes or not, and the display ended after the last.
TEST_F(IOCellarUpdateTest, ComputingValuesStepsThroughEveryRecord)
{
    openWines({wine(QStringLiteral("Alpha"), QStringLiteral("L"), QStringLiteral("Shiraz")),
               wine(QStringLiteral("Beta"), QStringLiteral("L"), QStringLiteral("Shiraz")),
               wine(QStringLiteral("Gamma"), QStringLiteral("L"), QStringLiteral("Shiraz"))});
    ProgressRecorder progress;
    progress.attach(neighbours);
    // The second run finds values that the first has already computed, yet it must report the same
    // steps. Each run adds one display to the recorder.
    IOCellarComputeWineValues(QString());
    IOCellarComputeWineValues(QString());

    ASSERT_EQ(progress.displays.size(), 2);
    for (const TProgressDisplay &d : progress.displays) {
        EXPECT_EQ(d.id, 14);
        EXPECT_EQ(d.min, 0);
        EXPECT_EQ(d.max, 3);
        EXPECT_EQ(d.caption, QStringLiteral("Computing"));
        EXPECT_EQ(d.hint, QStringLiteral("Computing Wine Values"));
        // Three wines give a maximum of 3 and the steps 1, 2, 3. The outer parentheses keep the
        // macro from splitting the list at its commas.
        EXPECT_EQ(d.steps, (QList<int>{1, 2, 3}));
        EXPECT_TRUE(d.ended);
    }
}

TEST_F(IOCellarUpdateTest, RacksSectionOfAnotherCellarFile)
{
    TCellarFile withRacks;
    withRacks.recordLines = QStringList{titleLine()};
    withRacks.racks = QStringList{QStringLiteral("Main,4,6"), QStringLiteral("Side,2,2")};
    const QString racked = UtilFolders().DataDir + QStringLiteral("racked.clr");
    ASSERT_TRUE(IOCellarWriteCellarFile(racked, withRacks));
    const QString bare = writeCellarFile(QStringLiteral("bare.clr"), {});

    // Each rack has commas of its own, so it is put in quotes before the racks are joined by a
    // comma.
    EXPECT_EQ(IOCellarReadRacksSection(racked), QStringLiteral("\"Main,4,6\",\"Side,2,2\""));
    EXPECT_EQ(IOCellarReadRacksSection(bare), QString());
    // A file without racks and a file that doesn't exist give the same empty text, so a caller
    // can't tell them apart by the result.
    EXPECT_EQ(IOCellarReadRacksSection(UtilFolders().DataDir + QStringLiteral("missing.clr")), QString());
}

TEST_F(IOCellarUpdateTest, ImportAddsTheFilesWinesToTheOpenCellarAndSavesIt)
{
    openWines({wine(QStringLiteral("Alpha"), QStringLiteral("L"), QStringLiteral("Shiraz"))});
    const QString csv = UtilFolders().DataDir + QStringLiteral("in.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Vintage,Winery,Label,Qty\r\n2015,Beta,Reserve,6\r\n");
    // Closing writes out what QFile has buffered, so the import finds the complete line.
    file.close();

    TCellar record;
    ASSERT_TRUE(IOCellarImportViaListCellar(csv, record, QStringLiteral("CSV"), QStringLiteral("Y"), QString(), 0));
    // One record was there and the file has one wine, which makes 2: the quantity of 6 doesn't
    // turn into six records.
    ASSERT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2);
    EXPECT_EQ(stored(2).WineData.Text.sWinery, QStringLiteral("Beta"));
    // No save is called in this test, so a clean state here means the import has stored the cellar
    // itself.
    EXPECT_FALSE(IOCellarIsDirty());

    // Taken before the failing import, to prove that a missing file leaves the open cellar's lines
    // as they were.
    const QStringList lines = IOCellarRecordLines().toStringList();
    EXPECT_FALSE(IOCellarImportViaListCellar(UtilFolders().DataDir + QStringLiteral("none.csv"), record,
                                             QStringLiteral("CSV"), QStringLiteral("Y"), QString(), 0));
    EXPECT_EQ(IOCellarRecordLines(), lines);
}

// One reference wine, Alpha Reserve Shiraz, with the vintages 2010 to 2014, each at its peak eight years on.
class OneReferenceWine : public RefFindServices
{
public:
    int RefWineCount() override { return 1; }
    TCellar ID2Record(int index, int) override
    {
        if (index != 1) return BlankCellarRecord();
        TCellar r = BlankCellarRecord();
        r.WineData.Text = {QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), QString()};
        r.WineData.Wine.nbVintages = 5;
        r.WineData.Wine.rValue = 30.0f;
        r.WineData.Wine.bRedOrWhite = kColourRed;
        return r;
    }
    // Counts k from 0, so with five vintages it runs to 4: k = 2 gives the vintage 2012, best in
    // 2020.
    TVintage RefVintageOf(const TWine &, int k) override
    {
        TVintage v = BlankVintage();
        v.iVintage = IOCellarYearToShortInt(2010 + k);
        v.iBest = IOCellarYearToShortInt(2018 + k);
        v.iVR = 90;
        return v;
    }
    // Indexes start at 1, which leaves 0 free to mean that no winery was found; exact is set in
    // both cases.
    int RefFirstWineOfWinery(const QString &winery, bool &exact) override
    {
        exact = winery == QLatin1String("Alpha");
        return exact ? 1 : 0;
    }
    bool RefLabelExists(const QString &label) override { return label == QLatin1String("Reserve"); }
    bool RefVarietyExists(const QString &variety) override { return variety == QLatin1String("Shiraz"); }
};

TEST_F(IOCellarUpdateTest, AScannedWineTakesItsReferenceVintageValueAndDates)
{
    OneReferenceWine reference;
    // The reference is declared first so that it is destroyed last and outlives the scope object
    // that was given its address.
    TRefFindSeam::Scoped scoped(&reference);
    TCellar r = wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    // The year asked for is the third vintage of the reference wine, so its best year, 2020, must
    // arrive with it.
    IOCellarUpdateFromReference(QString(), r, IOCellarYearToShortInt(2012));
    EXPECT_EQ(IOCellarYearText(r.WineData.Vintage.iVintage), QStringLiteral("2012"));
    EXPECT_EQ(IOCellarYearText(r.WineData.Vintage.iBest), QStringLiteral("2020"));
    TCellar expected = reference.ID2Record(1, 0);
    // The estimate combines the reference wine, with its base value of 30, and the vintage just
    // copied into the record. Narrowing it to float allows the exact comparison below.
    const float value =
        float(RefEstimateWineValue(expected.WineData.Wine, r.WineData.Vintage, ValueFactorsDefault, true));
    EXPECT_EQ(r.WineData.Wine.rValue, value);
    EXPECT_EQ(r.CellarData.sHoldTil, IOCellarGetFieldText(QString(), r, TFieldNumber(87), 0));
    EXPECT_FALSE(r.CellarData.sDrinkBy.isEmpty());
}

} // namespace

namespace
{

// The reference wine priced in another currency.
class ForeignReferenceWine : public OneReferenceWine
{
public:
    // OneReferenceWine leaves this factor at its inherited default; overriding it here makes a
    // missing or repeated conversion visible.
    double RefCurrencyFactor() override { return 1.2; }
};

// The found wine carries its estimate already in the cellar's currency: taken as it is, not estimated
// again nor converted a second time.
TEST_F(IOCellarUpdateTest, AScannedWinesValueIsTheFoundEstimateOnce)
{
    ForeignReferenceWine reference;
    TRefFindSeam::Scoped scoped(&reference);
    TCellar r = wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    IOCellarUpdateFromReference(QString(), r, IOCellarYearToShortInt(2012));
    // ID2Record still returns the plain value of 30, whatever the factor, so the estimate below is
    // the amount before conversion.
    const TCellar expected = reference.ID2Record(1, 0);
    const double estimate = RefEstimateWineValue(expected.WineData.Wine, r.WineData.Vintage, ValueFactorsDefault, true);
    // One conversion gives the estimate times 1.2; a second would give 1.44 times. The product may
    // round differently in float and double, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(r.WineData.Wine.rValue, float(estimate * 1.2));
}

} // namespace
