/*
 * Turns a picture file into a pixmap fitted to a box and shows it in a label. Both loaders end in
 * DoImageFittedPixmap, which picks the file, reads it and scales it, or yields plain grey when
 * nothing can be read. The tile loader first replaces empty names by the program's own pictures.
 */
#include "forms/DoImageLoad.h"

#include "web/TThumbClass.h"

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>

namespace
{

const QColor kUnreadableGrey(164, 160, 160);

} // namespace

QPixmap DoImageFittedPixmap(const QString &file, const QString &fallback, QSize box)
{
    const QString chosen = DoImageChoosePictureFile(file, fallback);
    QImage picture;
    if (!chosen.isEmpty()) {
        QImageReader reader(chosen);
        // Applies the orientation stored in a photo before its width and height are used for the
        // fit.
        reader.setAutoTransform(true);
        picture = reader.read();
    }
    if (picture.isNull()) {
        // A box without area still gives one grey pixel, as an image of size zero would be null.
        QImage grey(box.isEmpty() ? QSize(1, 1) : box, QImage::Format_ARGB32);
        grey.fill(kUnreadableGrey);
        return QPixmap::fromImage(grey);
    }
    const TPictureBox fit = DoImageFitPicture(picture.width(), picture.height(), 0, box.height(), 0, box.width(), true);
    // The fit already holds the ratio. The minimum of 1 keeps an extremely flat or narrow picture
    // from being scaled to nothing.
    return QPixmap::fromImage(picture.scaled(std::max(fit.width, 1), std::max(fit.height, 1), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation));
}

void DoImageLoadPicture(const QString &file, const QString &fallback, QWidget *box, QLabel *image, int top, int height,
                        int left, int width)
{
    Q_UNUSED(box);
    Q_UNUSED(top);
    Q_UNUSED(left);
    if (image == nullptr) return;
    // The pages' layouts place the box; the picture is fitted into it and centred.
    image->setScaledContents(false);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(DoImageFittedPixmap(file, fallback, QSize(width, height)));
}

void DoImageLoadTile(const QString &file, const QString &fallback, QLabel *image, QSize tile)
{
    const QString shown = file.isEmpty() ? ThumbProgramPicture(QLatin1String(kThumbBlankPicture)) : file;
    const QString last = fallback.isEmpty() ? ThumbProgramPicture(QLatin1String(kThumbTileFallback)) : fallback;
    image->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    image->setPixmap(DoImageFittedPixmap(shown, last, tile));
}
