#include "foundation/CellarRecord.h"
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <unistd.h>
#include <vector>

// Opening, reading and saving cellars of 1,000 to 64,000 records with non-ASCII texts, each figure
// beside what the disk alone costs for the same file, as a ratio of the two measured in the same run:
//   open   / a byte scan of the file (read into a reused buffer, its lines counted)
//   save   / a plain write and fsync of the same bytes (also right after a bottle moved, which rebuilds
//            the racks, and the first save after the open, which reads every record's places)
//   memory after opening / the file's size (what the close gives back, and all the open adds with the
//   drop-down lists built)
// and the time to hand out one record, and how the open grows from 16,000 to 64,000 records.

namespace
{

using TClock = std::chrono::steady_clock;

struct TGeneratedCellar {
    QString path;
    QByteArray bytes;
};

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

template <typename F> double medianOfFive(F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = TClock::now();
        work();
        times.push_back(seconds(TClock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

void setField(TCellar &r, int field, const QString &text)
{
    IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
}

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

void startStore()
{
    static bool started = false;
    if (started) return;
    started = true;
    qputenv("HOME", QFile::encodeName(home().path()));
    platform::ResetAllModules();
    UtilSetDefaultFolders();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    CountryState().InitCountryNames = {QStringLiteral("Australia"), QStringLiteral("France"),
                                       QStringLiteral("New Zealand")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS"), QStringLiteral("FR"), QStringLiteral("NZ")};
    IOCellarCreateLists();
}

// A cellar of n records written once through the store's own save: names, notes and logs with
// non-ASCII text, bottle lists.
const TGeneratedCellar &generated(int n)
{
    static std::map<int, TGeneratedCellar> cellars;
    TGeneratedCellar &g = cellars[n];
    if (!g.path.isEmpty()) return g;
    startStore();
    g.path = UtilFolders().DataDir + QStringLiteral("Bench %1.clr").arg(n);
    IOCellarSetFileName(g.path);
    IOCellarSetOpen(true);
    IOCellarSetRead(true);
    IOCellarCellarLines().clear();
    IOCellarSetTitleLine(g.path);
    for (int i = 1; i <= n; ++i) {
        TCellar r = BlankCellarRecord();
        r.wID = qint16(i);
        setField(r, 169, QString::number(1990 + i % 30));
        setField(r, 178, QString::number(2000 + i % 30));
        setField(r, 170, QString::fromUtf8("Château Nº %1").arg(i % 700));
        setField(r, 171, QString::fromUtf8("Réserve \"Vieilles Vignes\" %1").arg(i % 13));
        setField(r, 172, i % 3 ? QStringLiteral("Shiraz") : QStringLiteral("Cabernet Sauvignon, Merlot"));
        setField(r, 173, QStringLiteral("Barossa Valley"));
        setField(r, 238, i % 2 ? QStringLiteral("AUS") : QStringLiteral("FR"));
        setField(r, 175, i % 4 ? QStringLiteral("Red") : QStringLiteral("White"));
        setField(r, 177, QString::number(10 + i % 90) + QStringLiteral(".50"));
        setField(r, 180, QString::number(i % 12));
        setField(r, 181, QStringLiteral("12"));
        setField(r, 182, QStringLiteral("9300000%1").arg(i));
        setField(r, 183, QString::fromUtf8("Cave à vin"));
        setField(r, 184, QStringLiteral("750 ml"));
        setField(r, 194, QStringLiteral("05 Mar 2021"));
        setField(r, 195, QStringLiteral("19.95"));
        setField(r, 196, QString::fromUtf8("Fruits noirs, tanins fermes./nÀ boire avec l’agneau."));
        setField(r, 198, QStringLiteral("05 Mar 2021 - 6 Bottles added at 20.00 [Total 120.00]\r\n"));
        setField(r, 200, QStringLiteral("2023"));
        setField(r, 201, QStringLiteral("2024"));
        setField(r, 202, QStringLiteral("2030"));
        setField(r, 203, QStringLiteral("T%1;T%2").arg(2 * i).arg(2 * i + 1));
        setField(r, 204, QStringLiteral("Main;Side"));
        setField(r, 205, QStringLiteral("1;2"));
        setField(r, 206, QStringLiteral("4;5"));
        setField(r, 267, QStringLiteral("05 Mar 2021"));
        IOCellarCellarLines().append(
            StrEscapeIfNeeded(IOCellarRecordToCsvLine(g.path, r, IOCellarCellarFileColumns())));
    }
    Export(g.path, false);
    IOCellarCellarLines().clear();
    IOCellarSetOpen(false);
    IOCellarSetFileName(QString());
    QFile file(g.path);
    if (file.open(QIODevice::ReadOnly)) g.bytes = file.readAll();
    return g;
}

// The disk's part of an open: the file read into a buffer kept between reads, its lines counted.
double byteScan(const TGeneratedCellar &g)
{
    static QByteArray buffer;
    return medianOfFive([&] {
        QFile file(g.path);
        file.open(QIODevice::ReadOnly);
        buffer.resize(file.size());
        file.read(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(std::count(buffer.cbegin(), buffer.cend(), '\n'));
    });
}

// The disk's part of a save: the same bytes written and synced.
double plainWrite(const TGeneratedCellar &g)
{
    const QByteArray target = QFile::encodeName(home().path() + QStringLiteral("/plain.clr"));
    return medianOfFive([&] {
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, g.bytes.constData(), size_t(g.bytes.size())));
        ::fsync(fd);
        ::close(fd);
    });
}

double openOnce(const TGeneratedCellar &g)
{
    const auto start = TClock::now();
    IOCellarOpenTheCellar({g.path, true});
    benchmark::DoNotOptimize(IOCellarCellarLines().size());
    const double t = seconds(TClock::now() - start);
    IOCellarClose();
    return t;
}

void counters(benchmark::State &state, const TGeneratedCellar &g, double perIteration, double baseline)
{
    state.SetBytesProcessed(qint64(state.iterations()) * g.bytes.size());
    state.counters["records"] = double(state.range(0));
    state.counters["baseline_ms"] = baseline * 1e3;
    state.counters["ratio"] = perIteration / baseline;
}

// The store-level open: lock, load and the consistency pass; the drop-down lists it asks for are built
// when first read.
void BM_Open(benchmark::State &state)
{
    const TGeneratedCellar &g = generated(int(state.range(0)));
    const double baseline = byteScan(g);
    double total = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        IOCellarOpenTheCellar({g.path, true});
        benchmark::DoNotOptimize(IOCellarCellarLines().size());
        total += seconds(TClock::now() - start);
        state.PauseTiming();
        IOCellarClose();
        state.ResumeTiming();
    }
    counters(state, g, total / double(state.iterations()), baseline);
}
BENCHMARK(BM_Open)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

// The drop-down lists an open asks for, built when the first one is read, beside the same byte scan.
void BM_DropdownListsAfterOpen(benchmark::State &state)
{
    const TGeneratedCellar &g = generated(int(state.range(0)));
    const double baseline = byteScan(g);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IOCellarOpenTheCellar({g.path, true});
        state.ResumeTiming();
        const auto start = TClock::now();
        benchmark::DoNotOptimize(IOCellarDropdownList(TDropdownList::Winery).size());
        total += seconds(TClock::now() - start);
        state.PauseTiming();
        IOCellarClose();
        state.ResumeTiming();
    }
    counters(state, g, total / double(state.iterations()), baseline);
}
BENCHMARK(BM_DropdownListsAfterOpen)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

// A save of the open cellar as the autosave makes it (the safe write with its "Previous " copy).
void BM_Save(benchmark::State &state)
{
    const TGeneratedCellar &g = generated(int(state.range(0)));
    const double baseline = plainWrite(g);
    IOCellarOpenTheCellar({g.path, false});
    // The first save after an open reads every record's places once; it is reported on its own.
    const auto firstStart = TClock::now();
    Export(g.path, false);
    const double first = seconds(TClock::now() - firstStart);
    double total = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        // Export directly: a cellar of more records than ids is read-only, which the save would refuse.
        benchmark::DoNotOptimize(Export(g.path, false));
        total += seconds(TClock::now() - start);
    }
    IOCellarClose();
    counters(state, g, total / double(state.iterations()), baseline);
    state.counters["first_ratio"] = first / baseline;
}
BENCHMARK(BM_Save)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

// A save right after a bottle moved: the racks are rebuilt before the write (after the first save of the
// open, which is BM_Save's first_ratio).
void BM_SaveAfterPlaceChange(benchmark::State &state)
{
    const TGeneratedCellar &g = generated(int(state.range(0)));
    const double baseline = plainWrite(g);
    IniProgram().ActiveCellar = g.path;
    IOCellarOpenTheCellar({g.path, false});
    Export(g.path, false);
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TCellar record;
        IOCellarReadRecord(QString(), record, 1);
        setField(record, 206, QStringLiteral("%1;5").arg(1 + ++step % 9));
        IOCellarWriteRecord(QString(), record, 1, false, false);
        state.ResumeTiming();
        const auto start = TClock::now();
        benchmark::DoNotOptimize(Export(g.path, false));
        total += seconds(TClock::now() - start);
    }
    IOCellarClose();
    IniProgram().ActiveCellar.clear();
    counters(state, g, total / double(state.iterations()), baseline);
}
BENCHMARK(BM_SaveAfterPlaceChange)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

// One record handed out as the store hands it to the grid and forms, every record once.
void BM_ReadOneRecord(benchmark::State &state)
{
    const int n = int(state.range(0));
    const TGeneratedCellar &g = generated(n);
    IniProgram().ActiveCellar = g.path;
    IOCellarOpenTheCellar({g.path, false});
    const int rows = std::min(n, kMaxCellarRecordId);
    TCellar record;
    for (auto _ : state)
        for (int row = 1; row <= rows; ++row) {
            IOCellarReadRecord(QString(), record, row);
            benchmark::DoNotOptimize(record.wID);
        }
    IOCellarClose();
    IniProgram().ActiveCellar.clear();
    state.counters["per_record_us"] = benchmark::Counter(
        double(rows) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadOneRecord)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

// Bytes in use on the heap, the large blocks malloc maps on their own included.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// The heap the open cellar holds (what its close gives back), against the file's size.
void BM_MemoryAfterOpen(benchmark::State &state)
{
    const TGeneratedCellar &g = generated(int(state.range(0)));
    double held = 0;
    double added = 0;
    // Once before counting, so that what earlier benchmarks left behind is given back first.
    IOCellarOpenTheCellar({g.path, true});
    IOCellarClose();
    for (auto _ : state) {
        // What the open adds, drop-down lists included, counted from a heap without the last open's lists.
        state.PauseTiming();
        IOCellarResetDropdownLists();
        malloc_trim(0);
        const double before = heapInUse();
        state.ResumeTiming();
        IOCellarOpenTheCellar({g.path, true});
        // The drop-down lists as the first look at one builds them; like the lines' memory they stay
        // until the next open.
        benchmark::DoNotOptimize(IOCellarDropdownList(TDropdownList::Winery).size());
        const double open = heapInUse();
        state.PauseTiming();
        IOCellarClose();
        malloc_trim(0);
        held = open - heapInUse();
        added = open - before;
        state.ResumeTiming();
    }
    state.counters["records"] = double(state.range(0));
    state.counters["file_mb"] = double(g.bytes.size()) / 1e6;
    state.counters["held_mb"] = held / 1e6;
    state.counters["ratio"] = held / double(g.bytes.size());
    state.counters["with_lists_ratio"] = added / double(g.bytes.size());
}
BENCHMARK(BM_MemoryAfterOpen)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Iterations(1);

// How the open grows: the exponent k of time ~ records^k from 16,000 to 64,000 records (1: linear).
void BM_OpenGrowth(benchmark::State &state)
{
    const TGeneratedCellar &small = generated(16000);
    const TGeneratedCellar &large = generated(64000);
    double exponent = 0;
    for (auto _ : state) {
        std::vector<double> a, b;
        for (int i = 0; i < 3; ++i) {
            a.push_back(openOnce(small));
            b.push_back(openOnce(large));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        exponent = std::log(b[1] / a[1]) / std::log(4.0);
    }
    state.counters["exponent"] = exponent;
}
BENCHMARK(BM_OpenGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
