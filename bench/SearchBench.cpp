// The free-text search of two words over a 4,000-record cellar and over the stress profile's country,
// each reported per query. Both queries are the words of a wine near the end, so the cellar search walks
// every line and the reference search most of the wines before its 50 matches.
#include "BenchCellar.h"
#include "RefGen.h"
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "store/IOCellar.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/Search.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// The cellar query spells out 3999, so changing this count means looking at that text as well.
constexpr int kRecords = 4000;

// The directory is made on the first call and lives until the program exits. Both benchmarks share
// it, which lets the generated reference be kept between calls.
QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

void startModules()
{
    // HOME has to point at the temporary directory before the default folders are set up.
    qputenv("HOME", QFile::encodeName(home().path()));
    platform::ResetAllModules();
    UtilSetDefaultFolders();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().CellarHideZeroStock = QStringLiteral("N");
}

// The benchmark library may call a benchmark function several times while it settles the iteration
// count. Each call starts the modules again and rewrites the cellar file, all outside the timed
// loop.
void openCellar()
{
    startModules();
    CountryState().InitCountryNames = {QStringLiteral("Australia")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS")};
    IOCellarCreateLists();
    const QString path = UtilFolders().DataDir + QStringLiteral("Search.clr");
    BenchWriteCellar(path, kRecords);
    IOCellarOpenTheCellar({path, true});
}

void BM_SearchCellarTwoWords(benchmark::State &state)
{
    openCellar();
    const QString words = QStringLiteral("winery 3999");
    int count = 0;
    for (auto _ : state) {
        const QString hits = SearchForWine(words, QString(), count, false);
        benchmark::DoNotOptimize(hits);
    }
    if (count < 1) state.SkipWithError("the wine was not found");
    state.counters["matches"] = count;
    // Queries divided by the measured time, then inverted, give the time for one query: 200
    // queries in 4 s are 50 per second, shown as 20 ms.
    state.counters["per_query"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchCellarTwoWords)->Unit(benchmark::kMillisecond);

void BM_SearchStressReferenceTwoWords(benchmark::State &state)
{
    startModules();
    // Generated once per process, however often the benchmark function is called.
    static const QString folder = [] {
        refgen::Options options;
        options.profile = refgen::Profile::Stress;
        options.outDir = home().path() + QStringLiteral("/Ref");
        QString error;
        if (!refgen::Generate(options, &error)) qFatal("refgen: %s", qPrintable(error));
        return options.outDir;
    }();
    // This comes after startModules, which sets the default folders again, and before RefInitData.
    UtilFoldersForUpdate().RefDir = folder + QLatin1Char('/');
    RefInitData(QStringLiteral("USA"));
    const int n = RefDb()._iWines;
    TCellar last;
    ID2Record(last, n, 0);
    // Only the first word of each name is used: "Old Hill" and "Pinot Noir" would give the query
    // "Old Pinot".
    const QString words = last.WineData.Text.sWinery.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
                          last.WineData.Text.sVariety.section(QLatin1Char(' '), 0, 0);
    int count = 0;
    for (auto _ : state) {
        // Declared inside the loop so that each query starts with an empty barcode.
        QString barcode;
        const QString hits = SearchReferenceIndex(words, 1, IniReference().Country, count, barcode);
        benchmark::DoNotOptimize(hits);
    }
    if (count < 1) state.SkipWithError("the wine was not found");
    state.counters["wines"] = n;
    state.counters["matches"] = count;
    state.counters["per_query"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchStressReferenceTwoWords)->Unit(benchmark::kMillisecond);

} // namespace
