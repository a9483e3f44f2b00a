#pragma once

#include <QImage>
#include <QString>

// A Code 128 barcode of the text, without the human-readable line, one pixel per module and
// `height` pixels tall; a null image when the text cannot be encoded.
QImage ReportBarcodeImage(const QString &text, int height = 18);
