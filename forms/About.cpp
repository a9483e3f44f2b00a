/*
 * Builds the about dialog from its generated form and routes input to the DoAbout functions.
 * Clicks on the link labels arrive through an event filter, the update button uses its clicked
 * signal, and OK closes the box as accepted. The address texts and version are not set here:
 * DoAboutFill writes them through Controls() before the box is shown.
 */
#include "forms/About.h"

#include "forms/DoAbout.h"
#include "foundation/Logger.h"
#include "ui_About.h"

#include <QMouseEvent>

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    for (QLabel *link : {ui->LabelWww, ui->LabelEmail, ui->DownloadedFrom})
        link->installEventFilter(this);
    connect(ui->ButtonCheckForUpdate, &QPushButton::clicked, this, [] {
        LogTrace(QStringLiteral("TAboutBox.ButtonCheckForUpdateClick"));
        DoAboutButtonCheckForUpdateClick();
    });
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutBox::~TAboutBox() = default;

// Labels have no click signal: a left release over a link label is its click.
bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui->LabelWww) {
            LogTrace(QStringLiteral("TAboutBox.LabelWwwClick"));
            DoAboutLabelWwwClick();
        } else if (watched == ui->LabelEmail) {
            LogTrace(QStringLiteral("TAboutBox.LabelEmailClick"));
            DoAboutLabelEmailClick();
        } else if (watched == ui->DownloadedFrom) {
            LogTrace(QStringLiteral("TAboutBox.DownloadedFromClick"));
            DoAboutDownloadedFromClick();
        }
    }
    // The release is not consumed by the handlers above: the base class still decides whether the
    // label gets it too.
    return QDialog::eventFilter(watched, event);
}
