#include "BenchApplication.h"
#include "BenchCellar.h"
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Util.h"
#include "mainwindow/MainRecordCommands.h"
#include "platform/ModuleState.h"
#include "racks/ScanModel.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarSave.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

// The scan engine without the dialog's painting. Tags: 1,000 wine tags scanned into the queue and run one
// per timer step, each finding its bottle in a 4,000-record cellar and taking it out through the main
// window's take-out, beside the store's own find of the same tags in the same run ("ratio" per scan, goal
// at most 2). Multi-cellar: a tag held only by the last of four further 4,000-record cellars, scanned with
// their tag lists still to be built, beside opening the same cellars and taking the bottle out by hand
// (goal at most 1.2).

namespace
{

constexpr int kRecords = 4000;
constexpr int kScans = 1000;
constexpr int kFurtherCellars = 4;

using TClock = std::chrono::steady_clock;

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// Two tags per wine: cellar c's wine i carries c-i-1 and c-i-2, six digits each.
QString tagOf(int cellar, int i, int bottle)
{
    return QStringLiteral("%1%2%3").arg(cellar).arg(i, 4, 10, QLatin1Char('0')).arg(bottle);
}

QString cellarPath(int cellar)
{
    return UtilFolders().DataDir + QStringLiteral("Scan%1.clr").arg(cellar);
}

// The program's state for a run: folders, one country, the take-out of the main window as the scan's.
void setUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    BenchEnsureApplication();
    qputenv("HOME", QFile::encodeName(home().path()));
    platform::ResetAllModules();
    UtilSetDefaultFolders();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    IniCellar().ValueRange = 0.2;
    IniCellar().BackupDirectory = UtilFolders().BackupDir;
    CountryState().InitCountryNames = {QStringLiteral("Australia")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS")};
    IOCellarCreateLists();
    static TScanMainHooks hooks;
    hooks.BroskABottle = MainBroskABottle;
    TScanMainHooksSeam::Install(&hooks);
}

// Writes cellar c afresh (every wine with its two bottles and tags).
void writeCellar(int cellar)
{
    BenchWriteCellar(cellarPath(cellar), kRecords, [cellar](TCellar &r, int i) {
        IOCellarSetFieldText(QString(), r, TFieldNumber(203), 0,
                             tagOf(cellar, i, 1) + QLatin1Char(';') + tagOf(cellar, i, 2));
    });
}

void openCellar(int cellar)
{
    IOCellarClose();
    IOCellarAccessOpen(cellarPath(cellar), BlankCellarRecord(), false);
    IniCellar().Cellar = IOCellarFileName();
    IniProgram().ActiveCellar = IOCellarFileName();
}

int wineOfScan(int k)
{
    return 1 + k * (kRecords / kScans);
}

void BM_ScanTagsBesideStoreFind(benchmark::State &state)
{
    setUp();
    IniProgram().MultiCellarEnabled = QStringLiteral("N");
    TClock::duration scanning{};
    TClock::duration finding{};
    int takenOut = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeCellar(0);
        openCellar(0);
        ScanDeleteTaglistFiles();
        ScanEngineSetMode(1, 0);
        state.ResumeTiming();

        const TClock::time_point start = TClock::now();
        for (int k = 0; k < kScans; ++k) {
            ScanForm().ScanField = tagOf(0, wineOfScan(k), 1);
            ScanProcessKey(kScanKeyEnter);
        }
        for (int k = 0; k < kScans; ++k)
            ScanTimerTick();
        const TClock::time_point middle = TClock::now();
        for (int k = 0; k < kScans; ++k) {
            TWineFilter q = BlankWineFilter();
            q.CellarData.sTag = tagOf(0, wineOfScan(k), 2);
            TCellar found;
            benchmark::DoNotOptimize(IOCellarFindWineByTag(found, q, 0, kFindCellar));
        }
        scanning += middle - start;
        finding += TClock::now() - middle;

        state.PauseTiming();
        takenOut = 0;
        for (int k = 0; k < kScans; ++k) {
            TCellar r;
            IOCellarReadRecord(QString(), r, wineOfScan(k));
            if (r.CellarData.nwQty == 1) ++takenOut;
        }
        state.ResumeTiming();
    }
    if (takenOut != kScans) state.SkipWithError("not every scanned bottle was taken out");
    const double n = double(state.iterations()) * kScans;
    state.counters["scan_ms"] = seconds(scanning) * 1e3 / n;
    state.counters["find_ms"] = seconds(finding) * 1e3 / n;
    state.counters["ratio"] = seconds(finding) > 0 ? seconds(scanning) / seconds(finding) : 0.0;
}
BENCHMARK(BM_ScanTagsBesideStoreFind)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MultiCellarScanBesideOpenAndClose(benchmark::State &state)
{
    setUp();
    QStringList further;
    for (int c = 1; c <= kFurtherCellars; ++c)
        further << cellarPath(c);
    TClock::duration scanning{};
    TClock::duration byHand{};
    int stockAfterScan = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int c = 0; c <= kFurtherCellars; ++c)
            writeCellar(c);
        openCellar(0);
        IniProgram().MultiCellarEnabled = QStringLiteral("Y");
        IniProgram().MultiCellars = further.join(QLatin1Char(','));
        ScanDeleteTaglistFiles();
        ScanEngineSetMode(1, 0);
        const QString tag = tagOf(kFurtherCellars, kRecords / 2, 1);
        state.ResumeTiming();

        const TClock::time_point start = TClock::now();
        ScanForm().ScanField = tag;
        ScanProcessKey(kScanKeyEnter);
        ScanTimerTick();
        const TClock::time_point middle = TClock::now();
        // By hand: each further cellar opened, the bottle taken out of the last and saved, the first again.
        for (int c = 1; c <= kFurtherCellars; ++c)
            openCellar(c);
        TWineFilter q = BlankWineFilter();
        q.CellarData.sTag = tagOf(kFurtherCellars, kRecords / 2, 2);
        TCellar found;
        const int row = IOCellarFindWineByTag(found, q, 0, kFindCellar);
        MainBroskABottle(QString(), found, row, -1, true);
        IOCellarSaveIfDirty(false);
        openCellar(0);
        scanning += middle - start;
        byHand += TClock::now() - middle;

        state.PauseTiming();
        openCellar(kFurtherCellars);
        TCellar r;
        IOCellarReadRecord(QString(), r, kRecords / 2);
        stockAfterScan = r.CellarData.nwQty;
        openCellar(0);
        state.ResumeTiming();
    }
    if (stockAfterScan != 0) state.SkipWithError("the scan and the hand did not each take a bottle out");
    const double n = double(state.iterations());
    state.counters["scan_ms"] = seconds(scanning) * 1e3 / n;
    state.counters["open_close_ms"] = seconds(byHand) * 1e3 / n;
    state.counters["ratio"] = seconds(byHand) > 0 ? seconds(scanning) / seconds(byHand) : 0.0;
}
BENCHMARK(BM_MultiCellarScanBesideOpenAndClose)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
