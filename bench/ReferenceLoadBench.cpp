// Loading the stress profile's country: 62,000 wines and a vintage file near its 250,000-entry cap.
#include "RefGen.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "reference/RefFileCache.h"
#include "reference/RefInit.h"
#include "reference/TRefDataClass.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// The data set is generated once per run into a temporary folder that is also HOME, so the trace log
// written while loading stays there.
const QString &StressRefFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        qputenv("HOME", dir.path().toLocal8Bit());
        refgen::Options options;
        options.profile = refgen::Profile::Stress;
        options.outDir = dir.path() + QStringLiteral("/Ref");
        QString error;
        if (!refgen::Generate(options, &error)) qFatal("refgen: %s", qPrintable(error));
        UtilFoldersForUpdate().RefDir = options.outDir + QLatin1Char('/');
        return options.outDir;
    }();
    return folder;
}

// Every module back to its start, then the stress folder again: a cold load reads every file.
void ColdStart()
{
    platform::ResetAllModules();
    UtilFoldersForUpdate().RefDir = StressRefFolder() + QLatin1Char('/');
}

// Every file read from disk: the first load of a country.
void BM_RefInitDataCold(benchmark::State &state)
{
    StressRefFolder();
    for (auto _ : state) {
        ColdStart();
        RefInitData(QStringLiteral("USA"));
        benchmark::DoNotOptimize(RefDb()._iWines);
    }
    state.counters["wines"] = RefDb()._iWines;
    state.counters["vintages"] = RefDb()._iVintages;
}
BENCHMARK(BM_RefInitDataCold)->Unit(benchmark::kMillisecond);

// Switching back to a country whose files are in the cache.
void BM_RefInitDataCached(benchmark::State &state)
{
    StressRefFolder();
    ColdStart();
    RefInitData(QStringLiteral("USA"));
    for (auto _ : state) {
        RefData().clear();
        RefInitData(QStringLiteral("USA"));
        benchmark::DoNotOptimize(RefDb()._iWines);
    }
}
BENCHMARK(BM_RefInitDataCached)->Unit(benchmark::kMillisecond);

} // namespace
