/*
 * Times IOCellarSort on generated records held in memory. Each round puts the lines from
 * shuffledLines back into the store, sorts them, then splits the same lines, and sums the two
 * spans apart. The counters come from those sums, as the benchmark's own time covers sort and
 * split together.
 */
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/StrListFile.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarSort.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Sorting a 4,000-record open cellar by winery, beside a plain split of the same record lines in the same
// run: "ratio" is the sort's cost over the split.

namespace
{

constexpr int kRecords = 4000;

using TClock = std::chrono::steady_clock;

QStringList shuffledLines()
{
    // Item 0 fills the place ahead of the records, so record i sits at index i and the split loop
    // starts at 1.
    QStringList lines{QString()};
    // The factor 7919 modulo 997 scatters the wineries: records 1, 2 and 3 get 940, 883 and 826,
    // and record 998 gets 940 again.
    for (int i = 1; i <= kRecords; ++i) {
        TCellar r = BlankCellarRecord();
        const auto set = [&r](int field, const QString &text) {
            IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
        };
        set(169, QString::number(2000 + i % 23));
        set(170, QStringLiteral("Winery %1").arg((i * 7919) % 997));
        set(171, QStringLiteral("Label %1").arg(i));
        set(172, QStringLiteral("Shiraz"));
        set(180, QString::number(i % 7));
        // The number is narrowed to 16 bits, so kRecords has to stay at or below 32767.
        r.wID = qint16(i);
        lines.append(StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
    }
    return lines;
}

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_SortCellarByWinery(benchmark::State &state)
{
    platform::ResetAllModules();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    CountryState().InitCountryNames = {QStringLiteral("Australia")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS")};
    IOCellarSetOpen(true);
    IOCellarSetRead(true);
    const QStringList lines = shuffledLines();
    const TSortFields byWinery{4, -1, -1, -1, -1, -1, -1, -1};

    TClock::duration operation{};
    TClock::duration parse{};
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, rounds after the first would sort an already sorted list.
        IOCellarCellarLines() = lines;
        state.ResumeTiming();
        const TClock::time_point start = TClock::now();
        IOCellarSort(QString(), byWinery);
        const TClock::time_point middle = TClock::now();
        QStringList items;
        for (qsizetype n = 1; n < lines.size(); ++n) {
            IOCellarSplitRecordLine(lines.at(n), items);
            benchmark::DoNotOptimize(items.size());
        }
        operation += middle - start;
        parse += TClock::now() - middle;
    }
    // A sort that did nothing would still yield a ratio, so an unchanged list fails the run.
    if (IOCellarCellarLines() == lines) state.SkipWithError("the sort moved no record");
    const double records = double(state.iterations()) * kRecords;
    // Ten rounds taking 0.2 s in all give 0.2 * 1e6 / 40000 = 5 microseconds.
    state.counters["sort_us_per_record"] = seconds(operation) * 1e6 / records;
    state.counters["parse_us_per_record"] = seconds(parse) * 1e6 / records;
    state.counters["ratio"] = seconds(parse) > 0 ? seconds(operation) / seconds(parse) : 0.0;
}
BENCHMARK(BM_SortCellarByWinery)->Unit(benchmark::kMillisecond);

} // namespace
