/*
 * Times the file and CSV work behind a cellar of 4,000 record lines in three separate parts:
 * writing the lines as a named section, loading them back, and splitting them into fields. The
 * same generator supplies the lines to each benchmark before its timed loop, so building them is
 * not measured. Loading stops at whole lines, so its time leaves out the splitting into fields.
 */
#include "foundation/FileSafe.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

constexpr int kCellarRecords = 4000;

// Record lines of a full cellar: 51 fields with a few quoted items and non-ASCII names.
QStringList cellarLines()
{
    QStringList lines;
    for (int i = 0; i < kCellarRecords; ++i) {
        QStringList fields;
        for (int f = 0; f < 51; ++f)
            fields.append(f == 3 ? QString::fromUtf8("Château Nº %1, Réserve").arg(i) : QStringLiteral("v%1").arg(f));
        lines.append(StrListToCSV(fields));
    }
    return lines;
}

void BM_WriteCellarFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList lines = cellarLines();
    const QString file = dir.path() + QStringLiteral("/bench.clr");
    for (auto _ : state)
        benchmark::DoNotOptimize(Str8ListsSaveToFile(file, {{QStringLiteral("BroskCellar"), &lines}}));
}
BENCHMARK(BM_WriteCellarFile)->Unit(benchmark::kMillisecond);

void BM_ReadCellarFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList lines = cellarLines();
    const QString file = dir.path() + QStringLiteral("/bench.clr");
    // Written once before timing, so the loop only loads.
    Str8ListsSaveToFile(file, {{QStringLiteral("BroskCellar"), &lines}});
    for (auto _ : state) {
        QString header;
        QStringList read;
        StrListLoad(file, {{&header, &read}}, nullptr, nullptr, 1, true, true);
        benchmark::DoNotOptimize(read.size());
    }
}
BENCHMARK(BM_ReadCellarFile)->Unit(benchmark::kMillisecond);

void BM_SplitRecordLines(benchmark::State &state)
{
    const QStringList lines = cellarLines();
    for (auto _ : state) {
        QStringList fields;
        // One list serves all the lines of a pass.
        for (const QString &line : lines)
            StrListFromCSV(line, fields);
        benchmark::DoNotOptimize(fields.size());
    }
}
BENCHMARK(BM_SplitRecordLines)->Unit(benchmark::kMillisecond);

} // namespace
