// Loading the stress profile's country: 62,000 wines and a vintage file near its 250,000-entry cap;
// beside it, valuing every wine of that country and composing the texts of 1,000 of its wineries.
#include "RefGen.h"
#include "foundation/Country.h"
#include "foundation/Init.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "reference/RefFileCache.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefValue.h"
#include "reference/RefWinery.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"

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

// The stress country loaded once, with the country list, blank records and today's date.
void LoadStressCountry()
{
    ColdStart();
    InitStartDate();
    InitLoadCountryList();
    RefInitData(QStringLiteral("USA"));
}

// The value estimate of every wine, with the last listed vintage of its run.
void BM_RefEstimateEveryWine(benchmark::State &state)
{
    LoadStressCountry();
    const TRefDatabase &db = RefDb();
    for (auto _ : state) {
        double total = 0.0;
        for (int i = 1; i <= db._iWines; ++i) {
            const TWine &w = db._amWine[std::size_t(i)];
            const TVintage v = w.nbVintages ? RefVintageEntry(w.wIDVintages, w.nbVintages - 1) : BlankVintage();
            total += RefEstimateWineValue(w, v, ValueFactorsDefault, true);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["wines"] = db._iWines;
}
BENCHMARK(BM_RefEstimateEveryWine)->Unit(benchmark::kMillisecond);

// Details text and summary of 1,000 wineries in turn: consecutive wineries differ, so each text is a
// cache miss and a decode (the stress country has few wineries; they are taken round and round).
void BM_RefCompose1000WineryTexts(benchmark::State &state)
{
    LoadStressCountry();
    const QStringList &names = RefData().sWineryName();
    const QStringList &regionOfWinery = RefData().siWineryRegion();
    const QStringList &regions = RefRegions().StringList();
    QList<TCellar> wineries;
    for (int i = 1; i < names.size(); ++i) {
        TCellar r = BlankCellarRecord();
        r.WineData.Text.sWinery = names.at(i);
        r.WineData.Text.sRegion = regions.value(regionOfWinery.value(i).toInt());
        r.CellarData.sCountry = QStringLiteral("USA");
        wineries << r;
    }
    QList<TCellar> records;
    while (!wineries.isEmpty() && records.size() < 1000)
        records << wineries.at(records.size() % wineries.size());
    qsizetype characters = 0;
    for (auto _ : state) {
        for (const TCellar &r : std::as_const(records))
            characters += RefWineryDetailsFromReference(r, 1).size() + RefWinerySummary(r).size();
        RefClearWineryDetails(QString());
    }
    benchmark::DoNotOptimize(characters);
    state.counters["wineries"] = double(records.size());
}
BENCHMARK(BM_RefCompose1000WineryTexts)->Unit(benchmark::kMillisecond);

} // namespace
