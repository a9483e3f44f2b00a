#pragma once

#include "reports/ReportDocument.h"

#include <QByteArray>

// The laid-out pages written as HTML (each page a box of absolutely placed texts) and as RTF (each
// page a run of paragraphs, one per line of texts, the texts on tab stops at their columns).
QByteArray ReportToHtml(const TReportDocument &document, const QString &title);
QByteArray ReportToRtf(const TReportDocument &document);
// Written atomically; false when the file cannot be written.
bool ReportWriteHtml(const TReportDocument &document, const QString &title, const QString &path);
bool ReportWriteRtf(const TReportDocument &document, const QString &path);
