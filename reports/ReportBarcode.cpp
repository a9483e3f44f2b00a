/*
 * Encodes text with the Zint library and copies the resulting bitmap into a QImage, returning a
 * null image at each point of failure.
 */
#include "reports/ReportBarcode.h"

#include <zint.h>

#include <memory>

QImage ReportBarcodeImage(const QString &text, int height)
{
    if (text.isEmpty()) return {};
    // The deleter releases the symbol, and the bitmap it owns, on every return path.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) return {};
    // Tags may carry letters, so the encoder picks its subsets rather than forcing digit pairs.
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    symbol->height = float(height);
    symbol->scale = 0.5f; // one pixel per module
    const QByteArray bytes = text.toUtf8();
    // Codes below ZINT_ERROR are warnings, and the bitmap is still used then.
    if (ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                   int(bytes.size()), 0) >= ZINT_ERROR)
        return {};
    QImage image(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB32);
    const unsigned char *rgb = symbol->bitmap;
    // The bitmap is packed RGB, three bytes a pixel, without row padding, so one pointer runs
    // through all rows.
    for (int y = 0; y < symbol->bitmap_height; ++y)
        for (int x = 0; x < symbol->bitmap_width; ++x, rgb += 3)
            image.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
    return image;
}
