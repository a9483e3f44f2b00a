#include "mainwindow/TMainForm.h"

#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "ui_MainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QStatusBar>

namespace {
constexpr int kTimer1IntervalMs = 100;
}

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMainForm>())
{
    ui->setupUi(this);
    setWindowTitle(QString::fromLatin1("The Zurodoz Cellar"));
    connect(ui->Exit1, &QAction::triggered, this, &QWidget::close);
    platform::SetMainWindow(this);
    Timer1.setInterval(kTimer1IntervalMs);
    connect(&Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1.start();
    LogTrace(QStringLiteral("TMainForm created"));
}

TMainForm::~TMainForm() { platform::SetMainWindow(nullptr); }

void TMainForm::Timer1Timer() { LogTraceFlush(); }

void TMainForm::closeEvent(QCloseEvent *event)
{
    LogTrace(QStringLiteral("> TMainForm.FormCloseQuery "));
    Timer1.stop();
    LogTraceAndFlush(QStringLiteral("< TMainForm.FormCloseQuery "));
    event->accept();
}

void TMainForm::ShowStatusText(const QString &text) { statusBar()->showMessage(text); }

void TMainForm::ProcessMessages() { QCoreApplication::processEvents(); }

int TMainForm::ScreenWidth() const { return screen() ? screen()->size().width() : 0; }

int TMainForm::ScreenHeight() const { return screen() ? screen()->size().height() : 0; }
