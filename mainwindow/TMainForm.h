#pragma once

#include "foundation/Main.h"
#include "platform/MainWindowServices.h"

#include <QMainWindow>
#include <QTimer>
#include <memory>

class QProgressBar;
class QLabel;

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
    bool HasMainForm() const override { return true; }
    void ShowStatusText(const QString &text) override;
    void ShowProgressCaption(const QString &caption) override;
    bool ProgressBarVisible() const override;
    void SetProgressBarVisible(bool visible) override;
    void SetProgressBarValues(double min, double max, double value) override;
    int SetCursor(int cursor) override;
    void ProcessMessages() override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1Timer();
    void TimerConfirmTimer();
    void StartupStep();
    void InstallHooks();

    std::unique_ptr<Ui::TMainForm> ui;
    TMainHooks hooks_;
    QTimer Timer1;
    QTimer TimerConfirm;
    QLabel *StatusLabel = nullptr;
    QLabel *ProgressCaption = nullptr;
    QProgressBar *ProgressBar = nullptr;
    int cursorShown = 0;
};
