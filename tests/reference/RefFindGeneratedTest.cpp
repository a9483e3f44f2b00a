// Over the realistic generated data: a wine loaded by its own barcode is found again by the look-up of a
// scanned wine, whatever its merit and stored value.
#include "RefDataTest.h"

#include "reference/RefFind.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "store/IOCellarFind.h"

namespace
{

class RefFindGeneratedTest : public RefDataTest
{
};

TEST_F(RefFindGeneratedTest, AWineLoadedByItsOwnBarcodeIsFoundAgain)
{
    useGenerated(RefGenerated(refgen::Profile::Realistic));
    RefInitData(QStringLiteral("AUS"));
    RefInstallFind();
    int tried = 0;
    QStringList missed;
    for (int i = 1; i <= RefDb()._iWines; ++i) {
        TCellar loaded = BlankCellarRecord();
        ID2Record(loaded, i, 0);
        const QString barcode = loaded.CellarData.sBarcode.trimmed();
        if (barcode.isEmpty() || barcode.contains(QLatin1Char(',')) || RefIndexOfBarcode(barcode) != i) continue;
        ++tried;
        const QString winery = loaded.WineData.Text.sWinery;
        if (IOCellarRefFindForRecord(QString(), loaded, barcode) == 0 || loaded.WineData.Text.sWinery != winery)
            missed << QString::number(i);
    }
    EXPECT_GT(tried, 1000);
    EXPECT_TRUE(missed.isEmpty()) << missed.size() << " of " << tried << ", first "
                                  << missed.mid(0, 5).join(QLatin1Char(' ')).toStdString();
}

} // namespace
