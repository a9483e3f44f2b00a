#pragma once

#include "reports/ReportDocument.h"

class QPainter;
class QPagedPaintDevice;

// Draws one laid-out page; the painter's device has `dotsPerInch` dots to the inch and its origin at the
// paper's top-left corner.
void ReportPaintPage(QPainter &painter, const TReportPage &page, double dotsPerInch);
// Draws every page on a paged device (a printer, a PDF writer), a new page between them. The device's
// page layout must already be the document's, with zero margins.
bool ReportPaintDocument(const TReportDocument &document, QPagedPaintDevice &device);
// The page layout a device takes for the document: its paper and orientation, margins zero (the
// document places everything itself).
QPageLayout ReportPageLayout(const TReportPageSetup &page);
// One page as a picture at the given resolution (the preview).
QImage ReportPageImage(const TReportDocument &document, int pageIndex, double dotsPerInch);
// Writes the document as a PDF file; false when the file cannot be written.
bool ReportWritePdf(const TReportDocument &document, const QString &path);
