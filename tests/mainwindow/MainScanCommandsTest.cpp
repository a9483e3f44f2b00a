// The scan dialog over the real main window: a scanned tag reaches the window's take-out through the hooks
// the scan commands install, and the main timer's scan step runs the queue.
#include "WindowWithCellarFixture.h"

#include "forms/ScanDialog.h"
#include "foundation/MainTimer.h"
#include "mainwindow/MainScanCommands.h"
#include "platform/widgets/QtDialogService.h"
#include "racks/ScanModel.h"
#include "racks/ScanOpen.h"
#include "store/IOCellarRecords.h"
#include "ui/ModalDriver.h"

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

// The first opening (no place kept) comes up 30 pixels below the window's top; the place it is closed at is
// kept, and the next opening comes up there.
TEST_F(MainScanCommandsTest, TheDialogComesUpBelowTheWindowsTopThenWhereItWasLeft)
{
    platform::QtDialogService qt;
    TFormScan::Register(qt);
    platform::TDialogSeam::Scoped scoped(&qt);
    form->move(60, 70);
    IniProgram().ScanFormTop = 0;
    IniProgram().ScanFormLeft = 0;
    QPoint first;
    WhenModal([&](QWidget *dialog) {
        first = dialog->pos();
        dialog->move(first.x(), 140);
        dialog->close();
    });
    ScanAddByBarcode();
    EXPECT_EQ(first.y(), 70 + 30);
    EXPECT_EQ(IniProgram().ScanFormTop, 140);
    EXPECT_EQ(IniProgram().ScanFormLeft, first.x());

    QPoint second;
    WhenModal([&](QWidget *dialog) {
        second = dialog->pos();
        dialog->close();
    });
    ScanAddByBarcode();
    EXPECT_EQ(second, QPoint(first.x(), 140));
}

} // namespace
