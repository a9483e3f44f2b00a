#include "BenchApplication.h"
#include "platform/ModuleState.h"
#include "reports/ReportBarcode.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRender.h"
#include "reports/ReportTags.h"
#include "reports/TRuleOrReportClass.h"
#include "store/TListCellar.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

// Bottle tags for 4,000 bottles (1,000 wines of four bottles, the default printable tag layout with its
// Code 128 barcode) planned, laid out and written as PDF, beside plain QPdfWriter drawing of the same
// zint symbols and texts at the same places in the same run ("ratio": the tags' cost over the plain
// drawing; goal 2 or less).

namespace
{

constexpr int kWines = 1000;
constexpr int kBottlesPerWine = 4;

using TClock = std::chrono::steady_clock;

double milliseconds(TClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The tag layout, with the wines to print in the tag report's selection.
const QString &tagLayout()
{
    static QString line;
    if (!line.isEmpty()) return line;
    BenchEnsureApplication();
    platform::ResetAllModules();
    TRuleOrReport report;
    report.ReadReport(kReportSelectedTags);
    line = report.ToCsv();
    TListCellar wines;
    for (int i = 0; i < kWines; ++i) {
        TListRecord wine;
        wine.Set_sWinery(QStringLiteral("Winery %1").arg(i));
        wine.Set_sLabel(QStringLiteral("Label %1").arg(i % 17));
        wine.Set_sVariety(QStringLiteral("Shiraz"));
        wine.Set_sVintage(QString::number(2000 + i % 23));
        wine.Set_sQty(QString::number(kBottlesPerWine));
        QStringList tags;
        for (int b = 0; b < kBottlesPerWine; ++b)
            tags << QString::number(1000000 + i * kBottlesPerWine + b);
        wine.Set_sWineRackTags(tags.join(QLatin1Char(';')));
        wines.Add(wine, i + 1, QStringLiteral("*"));
    }
    wines.ExpandBottleListTo(ReportTagsSelection());
    return line;
}

// The plain drawing: every text and every barcode of the laid-out pages straight onto a PDF writer.
QByteArray plainPdf(const TReportDocument &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageLayout(ReportPageLayout(document.Page));
    QPainter painter(&writer);
    const double scale = 600.0 / 96.0;
    for (int p = 0; p < document.Pages.size(); ++p) {
        if (p > 0) writer.newPage();
        for (const auto &object : document.Pages[p].Objects) {
            const QRectF r(object.Rect.left() * scale, object.Rect.top() * scale, object.Rect.width() * scale,
                           object.Rect.height() * scale);
            if (object.Kind == TReportObjectKind::Barcode) {
                const QImage bars = ReportBarcodeImage(object.Text);
                painter.drawImage(QRectF(r.left(), r.top(), bars.width() * scale, r.height()), bars);
            } else if (object.Kind == TReportObjectKind::Memo) {
                painter.setFont(ReportObjectFont(object, 600));
                painter.drawText(r, Qt::AlignLeft, object.Text);
            }
        }
    }
    painter.end();
    return buffer.data();
}

void BM_TagsOf4000BottlesPdf(benchmark::State &state)
{
    const QString &line = tagLayout();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.pdf"));
    const TReportDocument laidOut =
        ReportLayoutAll(ReportTagsMakeReport(line, DoFmxReportTagsPlan(line, BlankCellarRecord(), false)));
    TClock::duration tags{};
    TClock::duration plain{};
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        const TTagPlan plan = DoFmxReportTagsPlan(line, BlankCellarRecord(), false);
        const TReportDocument document = ReportLayoutAll(ReportTagsMakeReport(line, plan));
        if (!ReportWritePdf(document, path)) state.SkipWithError("the PDF was not written");
        const TClock::time_point middle = TClock::now();
        benchmark::DoNotOptimize(plainPdf(laidOut));
        tags += middle - start;
        plain += TClock::now() - middle;
    }
    const double n = double(state.iterations());
    state.counters["pages"] = double(laidOut.Pages.size());
    state.counters["tags_ms"] = milliseconds(tags) / n;
    state.counters["plain_ms"] = milliseconds(plain) / n;
    state.counters["ratio"] = plain.count() > 0 ? double(tags.count()) / double(plain.count()) : 0.0;
}
BENCHMARK(BM_TagsOf4000BottlesPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
