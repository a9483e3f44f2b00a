#pragma once

#include <QWidget>
#include <memory>

namespace Ui
{
class TFormStartup;
}
class QLabel;

// The splash box: the start-up logo without a border, on top of other windows, with a line that
// counts the steps of a data refresh.
class TFormStartup : public QWidget
{
    Q_OBJECT

public:
    explicit TFormStartup(QWidget *parent = nullptr);
    ~TFormStartup() override;

    QLabel *ProgramIcon() const;
    QLabel *LabelCompletingInstall() const;

private:
    std::unique_ptr<Ui::TFormStartup> ui;
};
