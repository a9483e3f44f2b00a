// The rack grid widget over the rack display: bottles dragged onto places with real mouse events reach
// the stored record through the wizard's OK, and a drawn rack is grabbed to a picture.
#include "racks/widgets/RackGrid.h"

#include "racks/DoTag.h"
#include "racks/RackDisplay.h"
#include "racks/RackView.h"

#include "store/StoreFileTestSupport.h"

#include "foundation/IniSettings.h"

#include <QImage>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Gives the tests one rack and two wines. "oooo,o_oo,oooo" makes three rows of four places, and
// the underscore means that column 2, row 2 does not exist. One wine already fills column 1, row
// 1; the other has three bottles and no place yet.
class RackGrid : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        RackRoom() = {800, 600, 0, 0, 0, 0, false};
        IOCellarSections().Racks = {QStringLiteral("Main,\"oooo,o_oo,oooo\"")};
        // Fields 204, 205 and 206 hold the rack, the column and the row of a bottle.
        other = addRecord(record({{170, QStringLiteral("Alpha")},
                                  {171, QStringLiteral("Reserve")},
                                  {175, QStringLiteral("White")},
                                  {180, QStringLiteral("1")},
                                  {204, QStringLiteral("Main")},
                                  {205, QStringLiteral("1")},
                                  {206, QStringLiteral("1")}}));
        mine = addRecord(record({{170, QStringLiteral("Beta")},
                                 {171, QStringLiteral("New")},
                                 {175, QStringLiteral("Red")},
                                 {180, QStringLiteral("3")}}));
        TIniProgram &p = IniProgram();
        p.TagEnable = QStringLiteral("N");
        p.RackAllocation = QStringLiteral("N");
    }
    void TearDown() override
    {
        TTagWizardDialogSeam::Install(nullptr);
        StoreCellarTest::TearDown();
    }
    // The rack is drawn into the view before the grid takes its layout from it, and callers ask
    // for PlaceCentre only after both steps.
    static void drawIn(TRackGridView &grid)
    {
        RackLeftView().Visible = true;
        RackDisplayRack(RackLeftView(), QStringLiteral("Main"), false);
        grid.ApplyLayout();
        grid.show();
    }
    int other = 0;
    int mine = 0;
};

// The installed dialog builds the grid and drags while TagEditTags waits for its answer. The press
// at column 2 places the first bottle and the moves to columns 3 and 4 place the other two, giving
// columns 2;3;4 in rows 1;1;1. The second move inside a place must not use up another bottle.
TEST_F(RackGrid, DraggingOverEmptyPlacesPlacesTheUnplacedBottlesOneByOne)
{
    TTagWizardDialog dialog;
    dialog.ShowDialog = [](const TTagWizardCall &) {
        TRackGridView grid(RackLeftView());
        drawIn(grid);
        QWidget *area = grid.viewport();
        QTest::mousePress(area, Qt::LeftButton, {}, grid.PlaceCentre(2, 1));
        // The hand rests a moment in each place it crosses: two movements inside every place.
        for (int column : {3, 4}) {
            const QPoint centre = grid.PlaceCentre(column, 1);
            QTest::mouseMove(area, centre - QPoint(2, 0));
            QTest::mouseMove(area, centre + QPoint(2, 0));
        }
        // On into the other wine's place and the place that does not exist: nothing left to place there.
        QTest::mouseMove(area, grid.PlaceCentre(2, 2));
        QTest::mouseMove(area, grid.PlaceCentre(2, 2) + QPoint(1, 1));
        QTest::mouseRelease(area, Qt::LeftButton, {}, grid.PlaceCentre(2, 2));
        EXPECT_EQ(grid.Buffer().Cell(4, 1), QStringLiteral("O")) << "the widget shows what the display drew";
        return true;
    };
    // Declared after the dialog, so the seam lets go of the pointer before the dialog is
    // destroyed.
    TTagWizardDialogSeam::Scoped installed(&dialog);

    TCellar r;
    IOCellarReadRecord(QString(), r, mine);
    // The new places are in r when this returns; the write and the flush carry them to the store
    // before the record is read back into a fresh TCellar.
    ASSERT_TRUE(TagEditTags(QString(), r, mine, 0, 2, kTagModeAddOrModify, 0, QString()));
    IOCellarWriteRecord(QString(), r, mine, false, false);
    IOCellarFlushPendingRecord();

    TCellar stored;
    IOCellarReadRecord(QString(), stored, mine);
    EXPECT_EQ(IOCellarGetFieldText(QString(), stored, 204_fn, 0), QStringLiteral("Main;Main;Main"));
    EXPECT_EQ(IOCellarGetFieldText(QString(), stored, 205_fn, 0), QStringLiteral("2;3;4"));
    EXPECT_EQ(IOCellarGetFieldText(QString(), stored, 206_fn, 0), QStringLiteral("1;1;1"));
    TCellar untouched;
    IOCellarReadRecord(QString(), untouched, other);
    EXPECT_EQ(IOCellarGetFieldText(QString(), untouched, 205_fn, 0), QStringLiteral("1"));
}

TEST_F(RackGrid, ADrawnRackIsGrabbedToAPicture)
{
    // The place at column 3, row 3 is set in the wizard's own record and not written to the store,
    // yet it must be drawn as this wine's.
    IOCellarReadRecord(QString(), TagRun().record, mine);
    TagRun().record.wID = qint16(mine);
    IOCellarSetFieldText(QString(), TagRun().record, 204_fn, 0, QStringLiteral("Main"));
    IOCellarSetFieldText(QString(), TagRun().record, 205_fn, 0, QStringLiteral("3"));
    IOCellarSetFieldText(QString(), TagRun().record, 206_fn, 0, QStringLiteral("3"));
    TRackGridView grid(RackLeftView());
    drawIn(grid);
    const QImage image = grid.grab().toImage();
    const QString path = QStringLiteral(BROSK_BINARY_DIR "/rack-grid.png");
    ASSERT_TRUE(image.save(path));

    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    QSet<QRgb> colours;
    // Every second pixel is enough to count colours, and forcing the alpha byte to FF keeps
    // transparency from counting one colour twice.
    for (int y = 0; y < saved.height(); y += 2)
        for (int x = 0; x < saved.width(); x += 2)
            colours.insert(saved.pixel(x, y) | 0xFF000000u);
    EXPECT_GT(colours.size(), 4) << "not blank";
    // PlaceCentre is relative to the viewport while the picture covers the whole widget, hence the
    // added viewport position. The sample lies 4 pixels inside the right edge of the place: in a
    // column 30 wide that is 15 - 4 = 11 pixels right of the centre.
    const auto at = [&](int column, int row) {
        const QPoint p = grid.PlaceCentre(column, row) + grid.viewport()->pos();
        return saved.pixel(p.x() + grid.columnWidth(column) / 2 - 4, p.y());
    };
    EXPECT_EQ(at(3, 3), QRgb(kRackColourThisWine)) << "this wine's grey";
    EXPECT_EQ(at(1, 1), QRgb(kRackColourOtherWine)) << "another wine's grey";
    EXPECT_EQ(at(2, 2), QRgb(RackUnavailableColour())) << "no place";
    EXPECT_EQ(at(4, 2), QRgb(kRackColourEmpty)) << "an empty place";
}

} // namespace
