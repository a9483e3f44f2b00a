/*
 * Draws laid-out report pages through QPainter as a preview image, onto a paged device or into a
 * PDF. All three routes end in ReportPaintPage, which scales the layout's 96 units to the inch to
 * the dots of the device. ReportPageImage gives it a painter on a white image. ReportWritePdf sets
 * the page layout on a writer over a memory buffer, lets ReportPaintDocument walk the pages, and
 * only then puts the finished bytes on disk.
 */
#include "reports/ReportRender.h"

#include "platform/AtomicFile.h"
#include "reports/ReportBarcode.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace
{
int AlignFlags(const TReportObject &object)
{
    int flags = Qt::AlignTop;
    switch (object.Align.toLatin1()) {
    case 'R':
        flags |= Qt::AlignRight;
        break;
    case 'C':
        flags |= Qt::AlignHCenter;
        break;
    default:
        flags |= Qt::AlignLeft;
    }
    flags |= object.WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    return flags;
}
} // namespace

void ReportPaintPage(QPainter &painter, const TReportPage &page, double dotsPerInch)
{
    // At 600 dots per inch the scale is 6.25, so a box 96 units wide covers 600 dots.
    const double scale = dotsPerInch / 96.0;
    auto toDevice = [scale](const QRectF &rect) {
        return QRectF(rect.left() * scale, rect.top() * scale, rect.width() * scale, rect.height() * scale);
    };
    for (const auto &object : page.Objects) {
        const QRectF rect = toDevice(object.Rect);
        // The restore below undoes the clip, pen, font and hints of one object; without it a
        // memo's clip would cut the objects drawn after it.
        painter.save();
        switch (object.Kind) {
        case TReportObjectKind::Memo:
            if (object.Fill.alpha() > 0) painter.fillRect(rect, object.Fill);
            painter.setFont(ReportObjectFont(object, dotsPerInch));
            painter.setPen(object.Color);
            painter.setClipRect(rect.adjusted(0, 0, 0, rect.height())); // a line may hang below its box
            painter.drawText(rect, AlignFlags(object), object.Text);
            break;
        case TReportObjectKind::Shape:
            if (object.Fill.alpha() > 0) painter.fillRect(rect, object.Fill);
            // Black counts as no outline: such a shape shows its fill only. Other colours get a
            // frame one layout unit thick.
            if (object.Color.alpha() > 0 && object.Color != Qt::black) {
                painter.setPen(QPen(object.Color, scale));
                painter.drawRect(rect);
            }
            break;
        case TReportObjectKind::Line:
            painter.setPen(QPen(object.Color, scale));
            painter.drawLine(rect.topLeft(), rect.topRight());
            break;
        case TReportObjectKind::Picture:
            if (!object.Picture.isNull()) painter.drawImage(rect, object.Picture);
            break;
        case TReportObjectKind::Barcode:
            if (const QImage bars = ReportBarcodeImage(object.Text); !bars.isNull()) {
                // Bars stay crisp: no smoothing between modules.
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                // The width comes from the image, one layout unit per image pixel, and not from
                // the box; only the height is stretched to the box.
                painter.drawImage(QRectF(rect.left(), rect.top(), bars.width() * scale, rect.height()), bars);
            }
            break;
        }
        painter.restore();
    }
}

QPageLayout ReportPageLayout(const TReportPageSetup &page)
{
    return QPageLayout(page.PageSize, page.Orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool ReportPaintDocument(const TReportDocument &document, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const double dpi = device.logicalDpiX();
    // The painter starts at the printable area's corner: shift back to the paper's.
    const QRectF paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    painter.translate(-paint.left(), -paint.top());
    for (int i = 0; i < document.Pages.size(); ++i) {
        // A new page comes only between pages, since the device already stands on its first one
        // when painting begins.
        if (i > 0) device.newPage();
        ReportPaintPage(painter, document.Pages[i], dpi);
    }
    return painter.end();
}

QImage ReportPageImage(const TReportDocument &document, int pageIndex, double dotsPerInch)
{
    const QSizeF mm = document.Page.SizeMm();
    // Paper of 210 by 297 mm at 96 dots per inch becomes 794 by 1123 pixels.
    QImage image(qRound(mm.width() / 25.4 * dotsPerInch), qRound(mm.height() / 25.4 * dotsPerInch),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    image.fill(Qt::white);
    // An index outside the document gives blank paper of the right size, not a null image.
    if (pageIndex < 0 || pageIndex >= document.Pages.size()) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ReportPaintPage(painter, document.Pages[pageIndex], dotsPerInch);
    return image;
}

bool ReportWritePdf(const TReportDocument &document, const QString &path)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope, so it is gone and the PDF complete before the buffer
        // is read.
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Brosk"));
        writer.setPageLayout(ReportPageLayout(document.Page));
        // A failed painting returns before the target path is touched.
        if (!ReportPaintDocument(document, writer)) return false;
    }
    return platform::WriteFileAtomically(path, buffer.data());
}
