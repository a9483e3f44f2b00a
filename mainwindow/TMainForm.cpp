#include "mainwindow/TMainForm.h"

#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>

namespace {
constexpr int kTimer1IntervalMs = 100;
constexpr int kTimerConfirmFirstMs = 200;
constexpr int kTimerConfirmMs = 100;
constexpr int kStartupTicks = 5; // the start-up step runs a few ticks after the window shows
} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMainForm>())
{
    ui->setupUi(this);
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    StatusLabel = new QLabel(this);
    ProgressCaption = new QLabel(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setVisible(false);
    statusBar()->addWidget(StatusLabel, 1);
    statusBar()->addPermanentWidget(ProgressCaption);
    statusBar()->addPermanentWidget(ProgressBar);
    connect(ui->Exit1, &QAction::triggered, this, &QWidget::close);

    platform::SetMainWindow(this);
    InstallHooks();
    MainStartupCountdown = kStartupTicks;

    Timer1.setInterval(kTimer1IntervalMs);
    connect(&Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1.start();
    TimerConfirm.setInterval(kTimerConfirmFirstMs);
    connect(&TimerConfirm, &QTimer::timeout, this, &TMainForm::TimerConfirmTimer);
    TimerConfirm.start();
    LogTrace(QStringLiteral("TMainForm created"));
}

TMainForm::~TMainForm()
{
    MainHooks() = TMainHooks{};
    platform::SetMainWindow(nullptr);
}

void TMainForm::InstallHooks()
{
    TMainHooks &hooks = MainHooks();
    hooks.WaitCursorOn = [this] { SetCursor(platform::kCursorHourGlass); };
    hooks.WaitCursorOff = [this] { SetCursor(platform::kCursorDefault); };
    // The pending status text reaches the status object; only its Tick paints the line.
    hooks.ShowStatusText = [] { ConfirmObject().sThisStatusText = PendingStatusText; };
}

void TMainForm::Timer1Timer()
{
    if (UtilAppTerminating())
        return;
    LogTraceFlush();
    if (MainHooks().ShowStatusText)
        MainHooks().ShowStatusText();
    if (MainStartupCountdown > 0) {
        if (--MainStartupCountdown == 0)
            StartupStep();
        return;
    }
    MainRunDelayedCalls();
}

// Without the reference country list the program cannot work: it says so and ends.
void TMainForm::StartupStep()
{
    ConfirmObject().IsThisTimerRunning = true;
    if (!QFile::exists(UtilFolders().CountryFile)) {
        LogTraceAndFlush(QStringLiteral("Startup: missing ") + UtilFolders().CountryFile);
        ConfirmObject().ShowMsgNow(QStringLiteral("Required data files are missing! ") +
                                   QStringLiteral("You must be logged in as the same user as when you installed "
                                                  "the program"));
        close();
    }
}

void TMainForm::TimerConfirmTimer()
{
    TimerConfirm.setInterval(kTimerConfirmMs);
    if (MainUIReady && !UtilAppTerminating())
        ConfirmObject().Tick();
}

void TMainForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        MainUIReady = true;
    QMainWindow::changeEvent(event);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    LogTrace(QStringLiteral("> TMainForm.FormCloseQuery "));
    MainUIReady = false;
    Timer1.stop();
    TimerConfirm.stop();
    LogTraceAndFlush(QStringLiteral("< TMainForm.FormCloseQuery "));
    event->accept();
}

void TMainForm::ShowStatusText(const QString &text) { StatusLabel->setText(text); }

void TMainForm::ShowProgressCaption(const QString &caption) { ProgressCaption->setText(caption); }

bool TMainForm::ProgressBarVisible() const { return ProgressBar->isVisible(); }

void TMainForm::SetProgressBarVisible(bool visible) { ProgressBar->setVisible(visible); }

void TMainForm::SetProgressBarValues(double min, double max, double value)
{
    ProgressBar->setRange(int(min), int(max));
    ProgressBar->setValue(int(value));
}

int TMainForm::SetCursor(int cursor)
{
    const int before = cursorShown;
    using namespace platform;
    if (cursor == kCursorUnchanged || cursor == before) return before;
    if (before == kCursorHourGlass || before == kCursorHandPoint) QApplication::restoreOverrideCursor();
    if (cursor == kCursorHourGlass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (cursor == kCursorHandPoint)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    cursorShown = (cursor == kCursorHourGlass || cursor == kCursorHandPoint) ? cursor : kCursorDefault;
    return before;
}

void TMainForm::ProcessMessages() { QCoreApplication::processEvents(); }

int TMainForm::ScreenWidth() const { return screen() ? screen()->size().width() : 0; }

int TMainForm::ScreenHeight() const { return screen() ? screen()->size().height() : 0; }
