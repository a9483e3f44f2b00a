/*
 * Times two ways of running one list of filter rules over the same generated wines. Both
 * benchmarks reset the modules first, then build the records and write them out as lines. One
 * loads those lines into a TListCellar and tests its entries through a TListFilter; the other
 * hands the TCellar records straight to IOCellarRecordMatchesFilter. Each round clocks the filter
 * and then the line split, and report turns the summed times into counters.
 */
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/StrListFile.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/TListCellar.h"
#include "store/TListFilter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

// A three-test filter (winery contains, stock at least, value in range) over a 4,000-record cellar, through the
// wine-record filter of a working copy and through the store's filter on its records, each beside a plain
// split of the same record lines in the same run: "ratio" is the filter's cost over the split.

namespace
{

constexpr int kRecords = 4000;

using TClock = std::chrono::steady_clock;

// Each rule reads field, test, value and joining word. The generated wines suit them: stock is i %
// 7, so 3 or more holds for four wines in seven, and 200 lies within the values, which run from
// 10.50 to 509.50.
const QStringList kRules = {QStringLiteral("Winery,contains,winery 1,And"), QStringLiteral("Stock,>=,3,And"),
                            QStringLiteral("Value,InRange,200,And")};

void startModules()
{
    // The reset comes first because it would undo the settings that follow; it also keeps one
    // benchmark from inheriting the state of the other.
    platform::ResetAllModules();
    InitStartDate();
    InitUserFieldLabels();
    IniCellar().ValueRange = 0.2;
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    CountryState().InitCountryNames = {QStringLiteral("Australia"), QStringLiteral("France")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS"), QStringLiteral("FR")};
    IOCellarSetOpen(true);
    IOCellarSetRead(true);
}

// Every field derives from the record number, so each call gives the same wines. For i = 20 the
// vintage is 2020, the winery "Winery 20", the value 250.50 (740 % 500 = 240, plus 10) and the
// stock 6.
std::vector<TCellar> records()
{
    std::vector<TCellar> out;
    for (int i = 1; i <= kRecords; ++i) {
        TCellar r = BlankCellarRecord();
        const auto set = [&r](int field, const QString &text) {
            IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
        };
        set(169, QString::number(2000 + i % 23));
        set(170, QStringLiteral("Winery %1").arg(i % 211));
        set(171, QStringLiteral("Label %1").arg(i));
        set(172, QStringLiteral("Shiraz"));
        set(177, QString::number(10 + (i * 37) % 500) + QStringLiteral(".50"));
        set(180, QString::number(i % 7));
        r.wID = qint16(i);
        out.push_back(r);
    }
    return out;
}

QStringList recordLines(const std::vector<TCellar> &wines)
{
    // An empty head line takes index 0, so wine i stands at index i; the loops over the lines and
    // over the TListCellar start at 1 for that reason.
    QStringList lines{QString()};
    for (TCellar r : wines)
        lines.append(StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
    return lines;
}

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void report(benchmark::State &state, TClock::duration operation, TClock::duration parse, int matches)
{
    // Records over all rounds: 10 rounds make 40,000, so 0.4 s of filtering comes out as 10
    // microseconds per record.
    const double records = double(state.iterations()) * kRecords;
    state.counters["operation_us_per_record"] = seconds(operation) * 1e6 / records;
    state.counters["parse_us_per_record"] = seconds(parse) * 1e6 / records;
    state.counters["ratio"] = seconds(parse) > 0 ? seconds(operation) / seconds(parse) : 0.0;
    state.counters["matches"] = matches;
}

// The least any pass over the wines costs: each record line split into its items.
void parseLines(const QStringList &lines)
{
    QStringList items;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        IOCellarSplitRecordLine(lines.at(n), items);
        benchmark::DoNotOptimize(items.size());
    }
}

void BM_ListFilterThreeTests(benchmark::State &state)
{
    startModules();
    const QStringList lines = recordLines(records());
    TListCellar cellar;
    cellar.StringlistToListCellar(lines, false);
    TWineFilter wanted = BlankWineFilter();
    wanted.FilterList = kRules;

    TClock::duration operation{};
    TClock::duration parse{};
    int matches = 0;
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        // Built within the timed part, so converting the rules counts towards the filter's cost,
        // while loading the cellar above does not.
        TListFilter filter;
        filter.FromOldFilter(wanted);
        matches = 0;
        for (int i = 1; i < cellar.Count(); ++i)
            matches += filter.IsMatch(cellar.SelectRecord(i)) ? 1 : 0;
        const TClock::time_point middle = TClock::now();
        parseLines(lines);
        operation += middle - start;
        parse += TClock::now() - middle;
    }
    // With no match at all the timing would say nothing about a working filter, so the run is
    // marked as failed.
    if (matches == 0) state.SkipWithError("the filter passed no wine");
    report(state, operation, parse, matches);
}
BENCHMARK(BM_ListFilterThreeTests)->Unit(benchmark::kMillisecond);

// The records are tested as they are, with the rules passed in their TWineFilter form on every
// call; the lines serve only the split.
void BM_StoreFilterThreeRules(benchmark::State &state)
{
    startModules();
    const std::vector<TCellar> wines = records();
    const QStringList lines = recordLines(wines);
    TWineFilter wanted = BlankWineFilter();
    wanted.FilterList = kRules;

    TClock::duration operation{};
    TClock::duration parse{};
    int matches = 0;
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        matches = 0;
        for (const TCellar &r : wines)
            matches += IOCellarRecordMatchesFilter(QString(), r, wanted, false, false, false) ? 1 : 0;
        const TClock::time_point middle = TClock::now();
        parseLines(lines);
        operation += middle - start;
        parse += TClock::now() - middle;
    }
    if (matches == 0) state.SkipWithError("the filter passed no wine");
    report(state, operation, parse, matches);
}
BENCHMARK(BM_StoreFilterThreeRules)->Unit(benchmark::kMillisecond);

} // namespace
