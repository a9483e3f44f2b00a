#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A picture of one sheet of tags: a grid of cells, each painted in the colour its position asks for,
// that reports where it was pressed. The print dialog and the label dialog show one.
class TSheetGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TSheetGrid(QWidget *parent = nullptr);

    // Cells of `cellWidth` by `cellHeight` pixels, one every `stepX` and `stepY`, inside a picture of
    // `width` by `height` with a one-pixel frame.
    void SetSheet(int columns, int rows, int stepX, int stepY, int cellWidth, int cellHeight, int width, int height);
    void SetColours(std::function<QColor(int position)> colourOf);

    QSize sizeHint() const override { return size_; }
    QSize minimumSizeHint() const override { return size_; }

signals:
    void Pressed(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int columns_ = 0, rows_ = 0, stepX_ = 1, stepY_ = 1, cellWidth_ = 0, cellHeight_ = 0;
    QSize size_{0, 0};
    std::function<QColor(int)> colourOf_;
};
