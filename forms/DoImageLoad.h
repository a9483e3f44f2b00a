#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

// A picture file shown in a label: the fallback for a file that cannot be shown, fitted into the box keeping
// its ratio; opaque grey when neither can be loaded.
QPixmap DoImageFittedPixmap(const QString &file, const QString &fallback, QSize box);
// Loads the picture into the image label within the box (top, height, left, width given by the layout).
void DoImageLoadPicture(const QString &file, const QString &fallback, QWidget *box, QLabel *image, int top, int height,
                        int left, int width);
// A tile of the selection dialog: an empty file is the blank picture; the tile fallback stands in last.
void DoImageLoadTile(const QString &file, const QString &fallback, QLabel *image, QSize tile);
