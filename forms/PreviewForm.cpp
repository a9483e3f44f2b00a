#include "forms/PreviewForm.h"

#include "foundation/Confirm.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "reports/ReportExport.h"
#include "reports/ReportRender.h"
#include "ui_PreviewForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

namespace
{
const int kZooms[] = {50, 75, 100, 150, 200};

// A preview over a modal dialog: a plain window is not marked as transient for its parent, so the window
// manager may stack the dialog over it; as a window-modal dialog it stays above and takes the input.
void previewKeepAbove(QWidget &form)
{
    form.setWindowFlags((form.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    form.setWindowModality(Qt::WindowModal);
}
} // namespace

TPreviewForm::TPreviewForm(TReport report, const QString &title, QWidget *parent)
    : QDialog(parent), ui(new Ui::PreviewForm), layout_(std::make_unique<TReportLayout>(std::move(report))),
      title_(title)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Preview") : QStringLiteral("Preview - ") + title);
    for (const int zoom : kZooms)
        ui->ComboZoom->addItem(QStringLiteral("%1%").arg(zoom), zoom);
    ui->ComboZoom->setCurrentIndex(2);
    connect(ui->ComboZoom, &QComboBox::currentIndexChanged, this, [this](int index) {
        zoom_ = ui->ComboZoom->itemData(index).toInt();
        ShowZoom();
    });
    connect(ui->ButtonFirst, &QPushButton::clicked, this, [this] { ShowPage(0); });
    connect(ui->ButtonPrior, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(ui->ButtonNext, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
    connect(ui->ButtonLast, &QPushButton::clicked, this, [this] {
        FinishLayout();
        ShowPage(PageCount() - 1);
    });
    connect(ui->ButtonPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(ui->ButtonExportPdf, &QPushButton::clicked, this, [this] { ExportPdf(); });
    connect(ui->ButtonExportHtml, &QPushButton::clicked, this, [this] { ExportHtml(); });
    connect(ui->ButtonExportRtf, &QPushButton::clicked, this, [this] { ExportRtf(); });
    connect(ui->ButtonClose, &QPushButton::clicked, this, &QDialog::close);

    AskPrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };

    // The first page shows at once; the others are laid out one per pass of the event loop.
    layout_->LayoutNextPage();
    ShowPage(0);
    if (!layout_->Done()) QTimer::singleShot(0, this, &TPreviewForm::LayoutMore);
}

TPreviewForm::~TPreviewForm() = default;

int TPreviewForm::PageCount() const
{
    return int(layout_->Document().Pages.size());
}

bool TPreviewForm::LayoutDone() const
{
    return layout_->Done();
}

const TReportDocument &TPreviewForm::Document() const
{
    return layout_->Document();
}

void TPreviewForm::LayoutMore()
{
    if (layout_->LayoutNextPage()) UpdatePageLabel();
    if (!layout_->Done()) QTimer::singleShot(0, this, &TPreviewForm::LayoutMore);
}

void TPreviewForm::FinishLayout()
{
    while (layout_->LayoutNextPage()) {
    }
    UpdatePageLabel();
}

void TPreviewForm::UpdatePageLabel()
{
    const QString count = LayoutDone() ? QString::number(PageCount()) : QString::number(PageCount()) + QLatin1Char('+');
    ui->LabelPage->setText(QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(count));
    ui->ButtonFirst->setEnabled(page_ > 0);
    ui->ButtonPrior->setEnabled(page_ > 0);
    ui->ButtonNext->setEnabled(page_ + 1 < PageCount() || !LayoutDone());
    ui->ButtonLast->setEnabled(page_ + 1 < PageCount() || !LayoutDone());
}

void TPreviewForm::ShowPage(int index)
{
    // A page not laid out yet is laid out now, so paging never waits for the event loop.
    while (index >= PageCount() && layout_->LayoutNextPage()) {
    }
    page_ = qBound(0, index, qMax(0, PageCount() - 1));
    ShowZoom();
}

void TPreviewForm::ShowZoom()
{
    const double dpi = 96.0 * zoom_ / 100.0;
    const QImage image = ReportPageImage(Document(), page_, dpi);
    ui->LabelPageImage->setPixmap(QPixmap::fromImage(image));
    ui->LabelPageImage->resize(image.size());
    UpdatePageLabel();
}

bool TPreviewForm::Print()
{
    FinishLayout();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(ReportPageLayout(Document().Page));
    printer.setFullPage(true);
    printer.setDocName(title_);
    if (!AskPrinter || !AskPrinter(printer)) return false;
    printer.setFullPage(true);
    if (!ReportPaintDocument(Document(), printer)) {
        LogTrace(QStringLiteral("Preview: print failed"));
        return false;
    }
    // The preview closes itself after the report is printed.
    close();
    return true;
}

bool TPreviewForm::Export(const QString &caption, const QString &extension, const QString &filter,
                          const std::function<bool(const QString &)> &write)
{
    const QString path = UtilSaveFileName(caption, UtilFolders().UserDir, extension, filter);
    if (path.isEmpty()) return false;
    FinishLayout();
    if (write(path)) return true;
    ErrorShowMessage(kErrorCannotCreate, QStringLiteral("Unable to create ") + path);
    return false;
}

bool TPreviewForm::ExportPdf()
{
    return Export(QStringLiteral("Export to PDF"), QStringLiteral("pdf"), QStringLiteral("PDF File|*.pdf"),
                  [this](const QString &path) { return ReportWritePdf(Document(), path); });
}

bool TPreviewForm::ExportHtml()
{
    return Export(QStringLiteral("Export to HTML"), QStringLiteral("html"), QStringLiteral("HTML File|*.html"),
                  [this](const QString &path) { return ReportWriteHtml(Document(), title_, path); });
}

bool TPreviewForm::ExportRtf()
{
    return Export(QStringLiteral("Export to RTF"), QStringLiteral("rtf"), QStringLiteral("RTF File|*.rtf"),
                  [this](const QString &path) { return ReportWriteRtf(Document(), path); });
}

void TPreviewService::ShowReport(const TReport &report, const QString &title)
{
    // Owned by the window it was opened from, so no preview outlives the program's windows.
    QWidget *modal = QApplication::activeModalWidget();
    auto *form = new TPreviewForm(report, title, modal != nullptr ? modal : QApplication::activeWindow());
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (modal != nullptr) previewKeepAbove(*form);
    PreviewPlaceOnScreen(*form);
    form->show();
    form->raise();
    form->activateWindow();
}

void PreviewPlaceOnScreen(QWidget &form)
{
    QScreen *screen = form.parentWidget() ? form.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect available = screen->availableGeometry();
    // Until the window manager frames the window its title bar and borders are a guess.
    const QSize frame(2 * kPreviewBorderAllowance, kPreviewTitleAllowance + kPreviewBorderAllowance);
    const QSize size = form.size().boundedTo(available.size() - frame).expandedTo(form.minimumSize());
    form.resize(size);
    // Centred on its screen, so a page taller than the room left below the main window stays in sight.
    form.move(available.left() + (available.width() - size.width() - frame.width()) / 2,
              available.top() + (available.height() - size.height() - frame.height()) / 2);
}
