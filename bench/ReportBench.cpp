#include "BenchApplication.h"
#include "foundation/StrCsv.h"
#include "platform/ModuleState.h"
#include "reports/ReportDocument.h"
#include "reports/ReportDriver.h"
#include "reports/ReportRender.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

// A 4,000-wine "Cellar Contents" report (the factory inventory columns) laid out by the report driver and
// engine and written as PDF, beside plain QPdfWriter drawing of the same texts at the same places in the
// same run ("ratio": the report's cost over the plain drawing; goal 2 or less). The preview's first page:
// laid out and drawn while the later pages wait ("first_page_ms"; goal 100 ms or less).

namespace
{

constexpr int kWines = 4000;

using TClock = std::chrono::steady_clock;

double milliseconds(TClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The report as the driver lays it out, its rows the 4,000 wines' column texts.
const TReport &cellarContents()
{
    static TReport report;
    static bool made = false;
    if (made) return report;
    BenchEnsureApplication();
    platform::ResetAllModules();
    TRuleOrReport definition;
    definition.Set_IsReport(true);
    definition.DefaultReport(QStringLiteral("[ Inventory Value ]"));
    ReportSetupGlobalVars(definition.ToCsv());
    report = ReportMakeReport();
    auto rows = std::make_shared<QStringList>();
    for (int i = 0; i < kWines; ++i)
        rows->append(
            StrListToCSV({QString::number(1 + i % 12), QStringLiteral("%1.00").arg(15 + i % 80),
                          QStringLiteral("%1.50").arg(20 + i % 95),
                          QStringLiteral("Winery %1 Label %2 Shiraz %3").arg(i).arg(i % 17).arg(2000 + i % 23)}));
    report.RowCount = kWines;
    auto split = std::make_shared<std::pair<int, QStringList>>(-1, QStringList());
    report.Value = [rows, split](const QString &name, int r) -> QString {
        if (r < 0 || !name.startsWith(QLatin1String("QRLabel"))) return {};
        if (split->first != r) {
            split->second.clear();
            StrListFromCSV(rows->at(r), split->second);
            split->first = r;
        }
        return split->second.value(name.mid(7).toInt());
    };
    made = true;
    return report;
}

// The plain drawing: every text of the laid-out pages straight onto a PDF writer.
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
            if (object.Kind != TReportObjectKind::Memo) continue;
            painter.setFont(ReportObjectFont(object, 600));
            const QRectF r(object.Rect.left() * scale, object.Rect.top() * scale, object.Rect.width() * scale,
                           object.Rect.height() * scale);
            painter.drawText(r, object.Align == QLatin1Char('R') ? Qt::AlignRight : Qt::AlignLeft, object.Text);
        }
    }
    painter.end();
    return buffer.data();
}

void BM_ReportCellarContentsPdf(benchmark::State &state)
{
    const TReport &report = cellarContents();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contents.pdf"));
    const TReportDocument laidOut = ReportLayoutAll(report);
    TClock::duration engine{};
    TClock::duration plain{};
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        const TReportDocument document = ReportLayoutAll(report);
        if (!ReportWritePdf(document, path)) state.SkipWithError("the PDF was not written");
        const TClock::time_point middle = TClock::now();
        benchmark::DoNotOptimize(plainPdf(laidOut));
        engine += middle - start;
        plain += TClock::now() - middle;
    }
    const double n = double(state.iterations());
    state.counters["pages"] = double(laidOut.Pages.size());
    state.counters["report_ms"] = milliseconds(engine) / n;
    state.counters["plain_ms"] = milliseconds(plain) / n;
    state.counters["ratio"] = plain.count() > 0 ? double(engine.count()) / double(plain.count()) : 0.0;
}
BENCHMARK(BM_ReportCellarContentsPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReportPreviewFirstPage(benchmark::State &state)
{
    const TReport &report = cellarContents();
    TClock::duration first{};
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        TReportLayout layout(report);
        layout.LayoutNextPage();
        benchmark::DoNotOptimize(ReportPageImage(layout.Document(), 0, 96));
        first += TClock::now() - start;
    }
    state.counters["first_page_ms"] = milliseconds(first) / double(state.iterations());
}
BENCHMARK(BM_ReportPreviewFirstPage)->Unit(benchmark::kMillisecond);

} // namespace
