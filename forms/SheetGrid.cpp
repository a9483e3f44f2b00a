/*
 * Draws a grid of coloured cells and reports presses in widget pixels. SetSheet fixes the geometry
 * and SetColours the colour lookup; each asks for a repaint, and paintEvent combines the two, so
 * they may be called in either order.
 */
#include "forms/SheetGrid.h"

#include <QMouseEvent>
#include <QPainter>

TSheetGrid::TSheetGrid(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TSheetGrid::SetSheet(int columns, int rows, int stepX, int stepY, int cellWidth, int cellHeight, int width,
                          int height)
{
    columns_ = columns;
    rows_ = rows;
    // A step of zero or less becomes 1, so neighbouring cells never start on the same pixel.
    stepX_ = qMax(1, stepX);
    stepY_ = qMax(1, stepY);
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    size_ = QSize(width, height);
    setFixedSize(size_);
    updateGeometry();
    update();
}

void TSheetGrid::SetColours(std::function<QColor(int)> colourOf)
{
    colourOf_ = std::move(colourOf);
    update();
}

void TSheetGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().mid());
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column) {
            // Positions run along a row first: with 3 columns, row 1, column 2 is position 5. At a
            // stepX of 10 that cell starts at x = 1 + 2 * 10 = 21.
            const int position = row * columns_ + column;
            const QColor colour = colourOf_ ? colourOf_(position) : QColor(Qt::white);
            painter.fillRect(QRect(1 + column * stepX_, 1 + row * stepY_, cellWidth_, cellHeight_), colour);
        }
}

void TSheetGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit Pressed(at.x(), at.y());
}
