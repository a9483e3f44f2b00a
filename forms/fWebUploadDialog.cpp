/*
 * Keeps one transfer window and the view object through which the upload logic drives it.
 * DoWebUploadDialogInit installs the view in the seam, and WebUploadDialog() builds the window on
 * the first call that needs it. Activation changes and progress figures travel the other way, from
 * the window to the DoWeb routines. DoWebUploadDialogFinal takes the view out of the seam before
 * it frees both objects.
 */
#include "forms/fWebUploadDialog.h"

#include "ui_fWebUploadDialog.h"

#include "foundation/Logger.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace
{

constexpr int kPendingWorkWidth = 281;

struct TDialogHolder {
    std::unique_ptr<TfWebUploadDialog> dialog;
    std::unique_ptr<TWebUploadDialogView> view;
};

TDialogHolder &holder()
{
    static TDialogHolder h;
    return h;
}

} // namespace

TfWebUploadDialog::TfWebUploadDialog(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), ui(std::make_unique<Ui::TfWebUploadDialog>())
{
    ui->setupUi(this);
    // Shown by the timer's tick while the user works elsewhere: it must not take the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    ui->WebProgressBar->setVisible(false);
    ui->fWebFileListMemo->setVisible(false);
    // The first frame is the design picture: missing frame files leave it.
    QPixmap first(ui->WebWaitImage->size());
    first.fill(Qt::transparent);
    ui->WebWaitImage->setPixmap(first);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
TfWebUploadDialog::~TfWebUploadDialog() = default;

QLabel *TfWebUploadDialog::WebWaitImage() const
{
    return ui->WebWaitImage;
}

QPlainTextEdit *TfWebUploadDialog::fWebFileListMemo() const
{
    return ui->fWebFileListMemo;
}

QProgressBar *TfWebUploadDialog::WebProgressBar() const
{
    return ui->WebProgressBar;
}

void TfWebUploadDialog::WebOnHttpDownloadProgress(qint64 position, qint64 maximum)
{
    DoWebSetProgress(0, int(maximum), int(position));
}

void TfWebUploadDialog::WebOnHttpUploadProgress(qint64 position, qint64 maximum)
{
    DoWebSetProgress(0, int(maximum), int(position));
}

void TfWebUploadDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The base class has seen every change event by now; only a gain or loss of activation
    // concerns the logic.
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        LogTrace(QStringLiteral("TfWebUploadDialog.FormActivate"));
        DoWebFormActivate();
    } else {
        LogTrace(QStringLiteral("TfWebUploadDialog.FormDeactivate"));
        DoWebFormDeactivate();
    }
}

bool TWebUploadDialogView::IsVisible() const
{
    // Asks the holder directly, since WebUploadDialog() would build the window just to answer that
    // it is hidden.
    const TfWebUploadDialog *dialog = holder().dialog.get();
    return dialog != nullptr && dialog->isVisible();
}

void TWebUploadDialogView::SetVisible(bool on)
{
    // A window not yet made is hidden already.
    if (!on && holder().dialog == nullptr) return;
    TfWebUploadDialog *dialog = WebUploadDialog();
    if (dialog->isVisible() != on) dialog->setVisible(on);
}

bool TWebUploadDialogView::LoadFrame(const QString &path)
{
    QPixmap frame;
    // Loaded before the window is touched: a file that cannot be read neither builds the window
    // nor changes its picture.
    if (!frame.load(path)) return false;
    WebUploadDialog()->WebWaitImage()->setPixmap(frame);
    return true;
}

void TWebUploadDialogView::SetPendingWork(const QStringList &texts)
{
    WebUploadDialog()->fWebFileListMemo()->setPlainText(texts.join(QLatin1Char('\n')));
}

void TWebUploadDialogView::HidePendingWork()
{
    TfWebUploadDialog *dialog = WebUploadDialog();
    dialog->fWebFileListMemo()->setVisible(false);
    dialog->fWebFileListMemo()->resize(kPendingWorkWidth, dialog->fWebFileListMemo()->height());
}

void TWebUploadDialogView::ShowProgress(int maximum, int position)
{
    TfWebUploadDialog *dialog = WebUploadDialog();
    // The maximum goes first because QProgressBar ignores a value outside its range: with an old
    // maximum of 100, position 150 of 200 would be dropped.
    dialog->WebProgressBar()->setMaximum(maximum);
    dialog->WebProgressBar()->setValue(position);
}

void DoWebUploadDialogInit()
{
    LogTrace(QStringLiteral("Init DoWeb"));
    TDialogHolder &h = holder();
    if (h.view) return;
    h.view = std::make_unique<TWebUploadDialogView>();
    TWebUploadViewSeam::Install(h.view.get());
}

void DoWebUploadDialogFinal()
{
    TDialogHolder &h = holder();
    if (TWebUploadViewSeam::IsInstalled() && &TWebUploadViewSeam::Get() == h.view.get())
        TWebUploadViewSeam::Install(nullptr);
    // With the view gone WebUploadDialog() returns nullptr, so nothing that runs while the window
    // is being destroyed can build a second one.
    h.view.reset();
    h.dialog.reset();
}

TfWebUploadDialog *WebUploadDialog()
{
    TDialogHolder &h = holder();
    if (h.view == nullptr) return nullptr;
    if (h.dialog == nullptr) {
        h.dialog = std::make_unique<TfWebUploadDialog>();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // On a free area of 1920 by 1040 at the origin, a window of 300 by 200 goes to 959 -
            // 149 = 810 and 519 - 99 = 420.
            h.dialog->move(area.center() - h.dialog->rect().center());
        }
    }
    return h.dialog.get();
}
