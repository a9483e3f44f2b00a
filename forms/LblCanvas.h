#pragma once

#include <QImage>
#include <QWidget>

// The designer's canvas (LblPanel): a white tag or label with its picture (LblTagImage) stretched over it,
// under the field boxes and the barcode picture that are its children.
class TLblCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit TLblCanvas(QWidget *parent = nullptr);

    // The picture file shown; a file that cannot be read leaves the canvas plain white.
    void SetPicture(const QString &fileName);
    const QString &PictureFile() const { return pictureFile_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString pictureFile_;
    QImage picture_;
};
