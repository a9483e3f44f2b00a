#pragma once

#include <QWidget>
#include <memory>

namespace Ui
{
class TFormStartup;
}
class QLabel;

// The splash box: the start-up logo on the window colour, without a border of the window manager, on top
// of other windows, with a line under it that counts the steps of a data refresh. It takes the size its
// logo and line need.
class TFormStartup : public QWidget
{
    Q_OBJECT

public:
    explicit TFormStartup(QWidget *parent = nullptr);
    ~TFormStartup() override;

    QLabel *ProgramIcon() const;
    QLabel *LabelCompletingInstall() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::TFormStartup> ui;
};
