// The scan dialog over the real main window: a scanned tag reaches the window's take-out through the hooks
// the scan commands install, and the main timer's scan step runs the queue.
#include "WindowWithCellarFixture.h"

#include "forms/ScanDialog.h"
#include "foundation/MainTimer.h"
#include "mainwindow/MainScanCommands.h"
#include "racks/ScanModel.h"
#include "store/IOCellarRecords.h"

#include <QPlainTextEdit>
#include <QTest>

namespace
{

class MainScanCommandsTest : public WindowWithCellarTest
{
};

TEST_F(MainScanCommandsTest, AScannedTagTakesItsBottleOutThroughTheWindow)
{
    openCellar(3);
    TCellar tagged;
    ASSERT_TRUE(IOCellarReadRecord(QString(), tagged, 2));
    IOCellarSetFieldText(QString(), tagged, 203_fn, 0, QStringLiteral("000123;0007;0008"));
    IOCellarModifyRecord(QString(), tagged, 2, BlankCellarRecord(), QString(), QString(), false);
    IOCellarSaveIfDirty(true);
    MainScanInstall();

    ScanFormOpening();
    TFormScan scan(TScanOpenModel{1, 0});
    auto *field = scan.findChild<QLineEdit *>(QStringLiteral("ScanBarcodeOrTagField"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("0007"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(ScanState().ScanQueue.size(), 1);
    TCellar unchanged;
    IOCellarReadRecord(QString(), unchanged, 2);
    EXPECT_EQ(unchanged.CellarData.nwQty, 3) << "the scan only queues; the timer's step takes out";

    // The step the main timer runs when the scan countdown fires.
    TMainTimerDutiesSeam::Get().ScanTick();

    TCellar after;
    ASSERT_TRUE(IOCellarReadRecord(QString(), after, 2));
    EXPECT_EQ(after.CellarData.nwQty, 2);
    EXPECT_EQ(IOCellarGetFieldText(QString(), after, 203_fn, 0), QStringLiteral("000123;0008"));
    const QString top =
        scan.findChild<QPlainTextEdit *>(QStringLiteral("ScanBarcodeLog"))->toPlainText().section('\n', 0, 0);
    EXPECT_EQ(top, QStringLiteral("Tag 0007 Zurodoz - 1992 Winery 0002 Label Shiraz"));
}

} // namespace
