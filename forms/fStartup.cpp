#include "forms/fStartup.h"

#include "ui_fStartup.h"

#include <QPainter>

TFormStartup::TFormStartup(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TFormStartup>())
{
    ui->setupUi(this);
}

TFormStartup::~TFormStartup() = default;

// Without a border of the window manager the box draws a thin one of its own.
void TFormStartup::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QLabel *TFormStartup::ProgramIcon() const
{
    return ui->ProgramIcon;
}

QLabel *TFormStartup::LabelCompletingInstall() const
{
    return ui->LabelCompletingInstall;
}
