// The picture window and the selection dialog's tiles, offscreen.
#include "forms/fImage.h"
#include "forms/fImageSelect.h"
#include "support/TestHome.h"

#include "foundation/Util.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

// A picture with a pattern, so a grab of it is never one colour.
QString writePicture(const QString &path, int width, int height)
{
    // Stripes 100 pixels wide alternate with white, so a picture 6000 wide has 30 of them. The
    // painter is ended before saving, because the image must not be in use by a painter any more.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    for (int x = 0; x < width; x += 200)
        painter.fillRect(x, 0, 100, height, QColor(120, 20, 40));
    painter.end();
    EXPECT_TRUE(image.save(path));
    return path;
}

// Looks at one pixel in nine, every third column of every third row, which is plenty for stripes
// and keeps the large grab quick.
int coloursIn(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

TEST(ImageFormTest, APictureLargerThanTheScreenIsScaledDownKeepingItsRatio)
{
    TestHome home;
    UtilSetDefaultFolders();
    QDir().mkpath(home.path() + QStringLiteral("/pictures"));
    // Far wider than usual screens and with a ratio of 6000 / 1500 = 4, so scaling has to shrink
    // it. The space in the name also takes such a path through the loader.
    const QString file = writePicture(home.path() + QStringLiteral("/pictures/wide label.png"), 6000, 1500);
    TImageForm form;
    form.show();
    form.ShowInWindow(file, false);
    const QRect screen = form.screen()->availableGeometry();
    const QSize shown = form.PictureSize();
    EXPECT_LT(shown.width(), screen.width());
    EXPECT_LE(shown.height(), screen.height() - 40);
    // The tolerance leaves room for rounding to whole pixels after scaling.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 4.0, 0.05) << shown.width() << "x" << shown.height();
    EXPECT_LE(form.width(), screen.width());

    const QImage grabbed = form.grab().toImage();
    EXPECT_TRUE(grabbed.save(QStringLiteral(BROSK_BINARY_DIR "/ImageFormOversizedPicture.png")));
    const QLabel *label = form.findChild<QLabel *>(QStringLiteral("LabelImage"));
    ASSERT_NE(label, nullptr);
    // The grab is in the form's coordinates, so the label's corner is mapped to the form before
    // the picture is cut out. Looking at the whole form would count the colours of its other
    // controls too.
    const QRect picture(label->mapTo(&form, QPoint(0, 0)), label->size());
    EXPECT_GT(coloursIn(grabbed.copy(picture)), 1) << "the window shows the picture, not a blank panel";
}

TEST(ImageFormTest, FewCandidatesHideTwoTilesAndPutTheUploadTileUnderTheSecond)
{
    TestHome home;
    UtilSetDefaultFolders();
    const QString folder = home.path() + QStringLiteral("/pictures/");
    QDir().mkpath(folder);
    QStringList five;
    for (int i = 1; i <= 5; ++i)
        five << writePicture(folder + QStringLiteral("c%1.png").arg(i), 60, 80);
    const struct {
        int count;
        bool fourAndFive;
        // Counted from zero, so 1 is the second column.
        int uploadColumn;
    } cases[] = {{2, false, 1}, {3, false, 1}, {4, true, 2}, {5, true, 2}};
    // One dialog serves the cases in rising order, so tiles 4 and 5 must come back after being
    // hidden. With four candidates tile 5 is shown as well: the two go together.
    TFormImageSelect dialog;
    for (const auto &c : cases) {
        dialog.ShowTiles(five.mid(0, c.count));
        EXPECT_EQ(dialog.TileVisible(4), c.fourAndFive) << c.count;
        EXPECT_EQ(dialog.TileVisible(5), c.fourAndFive) << c.count;
        EXPECT_EQ(dialog.UploadTileColumn(), c.uploadColumn) << c.count;
    }
}
