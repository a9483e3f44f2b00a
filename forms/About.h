#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TAboutBox;
}
class QLabel;

// The about box: version and build, the publisher's details and links, the update check and the
// support mail. Its handlers forward to DoAbout.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

    Ui::TAboutBox &Controls() { return *ui; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};
