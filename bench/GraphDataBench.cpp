/*
 * Measures how long five graphs take to compute against opening the cellar they draw on.
 * graphCellar writes the cellar and its log on the first call and then only returns the path; each
 * round opens that path, runs computeGraphs and closes again. The graphs all go through the one
 * chart in GraphState, so each replaces the one before, and the last one is still there for the
 * check after the loop.
 */
#include "BenchCellar.h"
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "reports/GraphData.h"
#include "store/IOCellar.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/TransactionLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

// The graph data of a 4,000-record cellar with a year of transaction log lines: the contents graph by
// colour and by variety, and the added, taken-out and total graphs of the last twelve months, beside the
// open of the same cellar in the same rounds (ratio = graphs / open; above 1 the graphs cost more).

namespace
{

constexpr int kRecords = 4000;
constexpr int kLogLines = 4000;

using TClock = std::chrono::steady_clock;

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The cellar and its log written once; the cellar's path.
QString graphCellar()
{
    // Both statics outlive the call: the directory is removed only when the program ends, and a
    // filled path marks the setup as done.
    static QTemporaryDir home;
    static QString path;
    if (!path.isEmpty()) return path;
    // HOME has to change before UtilSetDefaultFolders runs, so that folders derived from it lie in
    // the temporary directory.
    qputenv("HOME", QFile::encodeName(home.path()));
    platform::ResetAllModules();
    UtilSetDefaultFolders();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    CountryState().InitCountryNames = {QStringLiteral("Australia")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS")};
    IOCellarCreateLists();
    path = UtilFolders().DataDir + QStringLiteral("Graphs.clr");
    static const char *const kTypes[] = {"Red", "White", "Blush", "Sparkling", "Fortified"};
    static const char *const kVarieties[] = {"Shiraz", "Merlot",   "Chardonnay", "Riesling", "Pinot Noir, Shiraz",
                                             "Malbec", "Grenache", "Sangiovese"};
    // Cycles of five types and eight varieties share no factor, so 40 records in a row cover all
    // 40 pairs.
    BenchWriteCellar(path, kRecords, [](TCellar &r, int i) {
        IOCellarSetFieldText(QString(), r, TFieldNumber(175), 0, QString::fromLatin1(kTypes[i % 5]));
        IOCellarSetFieldText(QString(), r, TFieldNumber(172), 0, QString::fromLatin1(kVarieties[i % 8]));
        IOCellarSetFieldText(QString(), r, TFieldNumber(177), 0, QString::number(10 + i % 60));
    });
    IOCellarOpenTheCellar({path, true});
    QStringList lines{QStringLiteral("Cellar Log,%1").arg(platform::Today().year()), LogColumnHeader()};
    // Eleven months back plus the current month makes twelve: from a day in June, the first month
    // is July of the year before.
    const QDate first = platform::Today().addMonths(-11);
    static const char *const kLetters[] = {"R", "W", "B", "S", "O"};
    for (int i = 0; i < kLogLines; ++i) {
        const QDate day = first.addDays(i * 360 / kLogLines);
        const int before = i % 6;
        // Of every six lines four add two bottles, one takes one out and one changes nothing: i =
        // 1 goes from 1 to 3, i = 3 from 3 to 2, and i = 6 stays at 0 because of the lower limit.
        const int after = i % 3 ? before + 2 : std::max(before - 1, 0);
        // Each arg call fills the lowest marker left, so the calls must keep the order of the
        // markers.
        lines << QStringLiteral("%1,%2,%3,%4,,Winery %5,Label,2015,%6,%7,20,20,0,0,0,0,0,%8,0")
                     .arg(day.year())
                     .arg(day.month())
                     .arg(day.day())
                     .arg(QString::fromLatin1(kLetters[i % 5]))
                     .arg(i)
                     .arg(before)
                     .arg(after)
                     .arg(1000 + i);
    }
    QFile log(LogFilename(QString()));
    if (log.open(QIODevice::WriteOnly))
        log.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    log.close();
    IOCellarClose();
    return path;
}

// Every contents and monthly graph of the open cellar, as the graphs window computes them.
void computeGraphs()
{
    const QDate today = platform::Today();
    TGraphChart &chart = GraphState().chart;
    // Total has to stay last, because BM_GraphData checks the chart this loop leaves behind. Added
    // and Zurodoz both reach GraphFillAdded with equal arguments and differ only in the chart's
    // sGraphType.
    const struct {
        const char *type;
        const char *y;
    } kinds[] = {{"Contents", "B"}, {"Contents", "Y"}, {"Added", "B"}, {"Zurodoz", "B"}, {"Total", "B"}};
    for (const auto &kind : kinds) {
        chart.ClearGraphData();
        chart.sGraphX = QStringLiteral("G");
        chart.sGraphY = QString::fromLatin1(kind.y);
        chart.sGraphType = QString::fromLatin1(kind.type);
        GraphState().iWine = 0;
        TGraphToolbar toolbar;
        if (chart.sGraphType == QLatin1String("Contents"))
            GraphFillContents(toolbar, today);
        else if (chart.sGraphType == QLatin1String("Total"))
            GraphFillTotal(toolbar, today);
        else
            GraphFillAdded(toolbar, today);
        benchmark::DoNotOptimize(chart.SeriesListY(1).size());
    }
}

void BM_GraphData(benchmark::State &state)
{
    const QString path = graphCellar();
    double opened = 0;
    double drawn = 0;
    for (auto _ : state) {
        const auto openStart = TClock::now();
        IOCellarOpenTheCellar({path, true});
        const auto middle = TClock::now();
        computeGraphs();
        drawn += seconds(TClock::now() - middle);
        opened += seconds(middle - openStart);
        // Closing counts neither towards the benchmark's time nor towards the two sums, which end
        // before it.
        state.PauseTiming();
        IOCellarClose();
        state.ResumeTiming();
    }
    const double rounds = double(state.iterations());
    state.counters["records"] = kRecords;
    state.counters["log_lines"] = kLogLines;
    state.counters["open_ms"] = opened / rounds * 1e3;
    state.counters["graphs_ms"] = drawn / rounds * 1e3;
    // Both sums cover the same rounds, so their quotient needs no division by the round count.
    state.counters["ratio"] = opened > 0 ? drawn / opened : 0.0;
    if (GraphState().chart.SeriesListY(1).size() != 12) state.SkipWithError("the total graph has no twelve months");
}
// The fixed count makes each average one over seven rounds.
BENCHMARK(BM_GraphData)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
