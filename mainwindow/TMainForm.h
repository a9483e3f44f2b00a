#pragma once

#include "platform/MainWindowServices.h"

#include <QMainWindow>
#include <QTimer>
#include <memory>

namespace Ui {
class TMainForm;
}

// The main window: its pages, menus and timers; it serves the main-window seam for the logic.
class TMainForm : public QMainWindow, public platform::MainWindowServices {
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // Main-window seam.
    void ShowStatusText(const QString &text) override;
    void ProcessMessages() override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1Timer();

    std::unique_ptr<Ui::TMainForm> ui;
    QTimer Timer1;
};
