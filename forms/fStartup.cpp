#include "forms/fStartup.h"

#include "ui_fStartup.h"

TFormStartup::TFormStartup(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TFormStartup>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(191, 90);
}

TFormStartup::~TFormStartup() = default;

QLabel *TFormStartup::ProgramIcon() const
{
    return ui->ProgramIcon;
}

QLabel *TFormStartup::LabelCompletingInstall() const
{
    return ui->LabelCompletingInstall;
}
