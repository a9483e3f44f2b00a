#include "BenchApplication.h"
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/TListCellar.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

// The in-memory cellar's sort of a 4,000-record working copy and its import of a 4,000-line CSV file, each
// beside a plain parse of the same lines in the same run: "ratio" is the operation's cost over the parse.

namespace
{

constexpr int kRecords = 4000;

using TClock = std::chrono::steady_clock;

void startModules()
{
    // The import stops at once when no application runs (the program is ending).
    BenchEnsureApplication();
    platform::ResetAllModules();
    InitStartDate();
    InitUserFieldLabels();
    CountryState().InitCountryNames = {QStringLiteral("Australia"), QStringLiteral("France")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS"), QStringLiteral("FR")};
    IOCellarSetOpen(true);
    IOCellarSetRead(true);
}

// Wineries, vintages and values that repeat in different cycles, so every key of the sort decides some ties.
QString wineLine(int i)
{
    return QStringLiteral("%1,%2,Winery %3,Label %4,Shiraz,%5,%6,\"T%4,U%4\",Plum and spice. Decant an hour.")
        .arg(2000 + i % 23)
        .arg(i % 97 == 0 ? QStringLiteral("2021") : QString())
        .arg(i % 211)
        .arg(i)
        .arg(QString::number(10 + (i * 37) % 500) + QStringLiteral(".50"))
        .arg(2 + i % 5);
}

QStringList csvLines()
{
    QStringList lines{QStringLiteral("Vintage,Best,Winery,Label,Variety,Value,Qty,Tags,User Notes 1")};
    for (int i = 1; i <= kRecords; ++i)
        lines.append(wineLine(i));
    return lines;
}

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void report(benchmark::State &state, TClock::duration operation, TClock::duration parse)
{
    const double records = double(state.iterations()) * kRecords;
    state.counters["operation_us_per_record"] = seconds(operation) * 1e6 / records;
    state.counters["parse_us_per_record"] = seconds(parse) * 1e6 / records;
    state.counters["ratio"] = seconds(parse) > 0 ? seconds(operation) / seconds(parse) : 0.0;
}

// The working copy's record lines split into their items: the least any pass over the wines costs.
void parseLines(const QStringList &lines)
{
    QStringList items;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        IOCellarSplitRecordLine(lines.at(n), items);
        benchmark::DoNotOptimize(items.size());
    }
}

void BM_SortByWineryVintageAndValue(benchmark::State &state)
{
    startModules();
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/wines.csv");
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(csvLines().join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    out.close();
    TListCellar source;
    source.ImportFromFile(file, QStringLiteral("CSV"), QStringLiteral("Y"), QString(), 0, true);
    QStringList lines;
    source.ToCsvList(lines);
    if (lines.size() != kRecords + 1) state.SkipWithError("the generated cellar was not imported");

    TClock::duration operation{};
    TClock::duration parse{};
    for (auto _ : state) {
        state.PauseTiming();
        TListCellar cellar;
        cellar.StringlistToListCellar(lines, false);
        state.ResumeTiming();
        const TClock::time_point start = TClock::now();
        cellar.SortBy(QStringLiteral("Sort,Winery,A,Vintage,D,Value,A"));
        const TClock::time_point middle = TClock::now();
        parseLines(lines);
        operation += middle - start;
        parse += TClock::now() - middle;
    }
    report(state, operation, parse);
}
BENCHMARK(BM_SortByWineryVintageAndValue)->Unit(benchmark::kMillisecond);

void BM_ImportCsvFile(benchmark::State &state)
{
    startModules();
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/wines.csv");
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(csvLines().join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    out.close();

    TClock::duration operation{};
    TClock::duration parse{};
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        TListCellar cellar;
        cellar.ImportFromFile(file, QStringLiteral("CSV"), QStringLiteral("Y"), QString(), 0, true);
        benchmark::DoNotOptimize(cellar.Count());
        const TClock::time_point middle = TClock::now();
        // The plain parse: the file's lines read and split into their items.
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        QStringList items;
        while (!in.atEnd()) {
            StrListSplit(QLatin1Char(','), FileReadNextLine(in), items);
            benchmark::DoNotOptimize(items.size());
        }
        operation += middle - start;
        parse += TClock::now() - middle;
    }
    report(state, operation, parse);
}
BENCHMARK(BM_ImportCsvFile)->Unit(benchmark::kMillisecond);

} // namespace
