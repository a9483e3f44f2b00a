/*
 * Shows one picture scaled to the screen and lets the user ask for another. While a TImageForm
 * exists, Open returns it, so code elsewhere can reach the modal window and load a file through
 * ShowInWindow. Run merely opens the window; the first show event calls DoImageWindowShown, whose
 * result, if not empty, becomes the title.
 */
#include "forms/fImage.h"

#include "foundation/Confirm.h"
#include "foundation/FileSafe.h"
#include "foundation/Logger.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_Image.h"
#include "web/DoImageSelect.h"
#include "web/TThumbClass.h"

#include <QImageReader>
#include <QScreen>

namespace
{

constexpr int kMessageHigherResolution = 88;

// The constructor, the destructor and Open share this one pointer; the reference lets them assign
// to it.
TImageForm *&openWindow()
{
    static TImageForm *open = nullptr;
    return open;
}

} // namespace

TImageForm::TImageForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TImageForm>())
{
    ui->setupUi(this);
    ui->ButtonImageSelect->setVisible(true);
    connect(ui->OKButton, &QPushButton::clicked, this, [this] {
        LogTrace(QStringLiteral("TImageForm.OKButtonClick"));
        accept();
    });
    connect(ui->ButtonImageSelect, &QPushButton::clicked, this, [] {
        LogTrace(QStringLiteral("TImageForm.ButtonImageSelectClick"));
        DoImageSelectAnother();
    });
    openWindow() = this;
}

TImageForm::~TImageForm()
{
    // A window created later may have taken the slot, and its entry must survive this one's end.
    if (openWindow() == this) openWindow() = nullptr;
}

void TImageForm::ShowInWindow(const QString &file, bool announce)
{
    if (!FileExistsNonEmpty(file)) return;
    QImageReader reader(file);
    // Applies the orientation stored in the file, so width and height below are those of the
    // upright picture.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    const QScreen *screen = this->screen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int margin = ui->LayoutForm->contentsMargins().left();
    const int buttons = std::max(ui->OKButton->sizeHint().width(), ui->ButtonImageSelect->sizeHint().width());
    // The picture gets the screen width less the wider button and three margins: 1024 with a
    // button of 120 and margins of 9 leaves 1024 - 120 - 27 = 877.
    const QSize size =
        DoImageWindowPictureSize(picture.width(), picture.height(), room.width() - buttons - 3 * margin, room.height());
    ui->PanelLabelImage->setFixedSize(size);
    // A file that cannot be decoded gives a null image of size 0 by 0; a grey area is shown
    // instead.
    if (picture.isNull()) {
        QPixmap grey(size);
        grey.fill(QColor(164, 160, 160));
        ui->LabelImage->setPixmap(grey);
    } else {
        ui->LabelImage->setPixmap(
            QPixmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    adjustSize();
    if (announce) ConfirmMsg(kMessageHigherResolution, QString());
}

QSize TImageForm::PictureSize() const
{
    return ui->PanelLabelImage->size();
}

TImageForm *TImageForm::Open()
{
    return openWindow();
}

void TImageForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown again after being hidden; the title is fetched the first time only.
    if (shown_) return;
    shown_ = true;
    const QString name = DoImageWindowShown();
    if (!name.isEmpty()) setWindowTitle(name);
}

platform::DialogAnswer TImageForm::Run(const platform::DialogRequest &request, QWidget *parent)
{
    Q_UNUSED(request);
    TImageForm form(parent);
    platform::DialogAnswer answer;
    answer.result = form.exec() == QDialog::Accepted ? platform::mrOk : platform::mrCancel;
    return answer;
}

void TImageForm::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kImageWindowForm, &TImageForm::Run);
}
