/*
 * Holds one picture in memory and paints it stretched over a white ground with a light grey
 * outline.
 */
#include "forms/LblCanvas.h"

#include <QPainter>

TLblCanvas::TLblCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LblPanel"));
    setAutoFillBackground(false);
}

void TLblCanvas::SetPicture(const QString &fileName)
{
    if (fileName == pictureFile_) return;
    pictureFile_ = fileName;
    picture_ = QImage(fileName);
    update();
}

void TLblCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!picture_.isNull()) painter.drawImage(rect(), picture_);
    painter.setPen(Qt::lightGray);
    // A one-pixel pen draws the right and bottom lines just outside the rectangle, so it shrinks
    // by one to keep them visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
