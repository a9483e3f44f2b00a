#include "foundation/CellarRecord.h"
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

#include <fcntl.h>
#include <unistd.h>

// Opening and saving a 4,000-record cellar, next to a plain read and a plain write with fsync of the
// same file: what the store's own work costs on top of the disk.

namespace
{

constexpr int kRecords = 4000;

struct TGeneratedCellar {
    QTemporaryDir home;
    QString path;
    QByteArray bytes;
};

// Field numbers and the text each record gets (%1: the record's number).
const struct {
    int field;
    const char *text;
} kFieldTexts[] = {
    {169, "2015"},
    {178, "2022"},
    {170, "Winery %1"},
    {171, "Reserve \"Block\" %1"},
    {172, "Shiraz, Grenache"},
    {173, "AUS Barossa Valley"},
    {175, "Red"},
    {177, "24.50"},
    {180, "6"},
    {181, "12"},
    {182, "9300000%1"},
    {183, "Rack room"},
    {194, "05 Mar 2021"},
    {195, "19.95"},
    {196, "Plum and spice./nDecant an hour."},
    {198, "05 Mar 2021 - 6 Bottles added at 19.95 [Total 119.70]\r\n"},
    {200, "2023"},
    {201, "2024"},
    {202, "2030"},
    {203, "A%1;B%1"},
    {204, "Main;Main"},
    {205, "1;2"},
    {206, "3;3"},
    {267, "05 Mar 2021"},
};

// The cellar written once, through the store's own save.
TGeneratedCellar &generated()
{
    static TGeneratedCellar g;
    if (!g.path.isEmpty()) return g;
    platform::ResetAllModules();
    qputenv("HOME", QFile::encodeName(g.home.path()));
    platform::ResetAllModules();
    UtilSetDefaultFolders();
    InitStartDate();
    InitUserFieldLabels();
    IOCellarCreateLists();
    g.path = UtilFolders().DataDir + QStringLiteral("Bench.clr");
    IOCellarSetFileName(g.path);
    IOCellarSetOpen(true);
    IOCellarSetRead(true);
    IOCellarSetTitleLine(g.path);
    for (int i = 1; i <= kRecords; ++i) {
        TCellar r = BlankCellarRecord();
        r.wID = qint16(i);
        for (const auto &f : kFieldTexts)
            IOCellarSetFieldText(QString(), r, TFieldNumber(f.field), 0,
                                 QString::fromUtf8(f.text).replace(QLatin1String("%1"), QString::number(i)));
        IOCellarCellarLines().append(
            StrEscapeIfNeeded(IOCellarRecordToCsvLine(g.path, r, IOCellarCellarFileColumns())));
    }
    Export(g.path, false);
    IOCellarClose();
    QFile file(g.path);
    if (file.open(QIODevice::ReadOnly)) g.bytes = file.readAll();
    return g;
}

void fileCounters(benchmark::State &state, const TGeneratedCellar &g)
{
    state.SetBytesProcessed(qint64(state.iterations()) * g.bytes.size());
    state.counters["records"] = kRecords;
}

// The store-level open: lock, load and the consistency pass with the drop-down lists rebuilt.
void BM_OpenCellar(benchmark::State &state)
{
    TGeneratedCellar &g = generated();
    for (auto _ : state) {
        IOCellarOpenTheCellar({g.path, true});
        benchmark::DoNotOptimize(IOCellarCellarLines().size());
        state.PauseTiming();
        IOCellarClose();
        state.ResumeTiming();
    }
    fileCounters(state, g);
}
BENCHMARK(BM_OpenCellar)->Unit(benchmark::kMillisecond);

// A save of the open cellar as the autosave makes it: the safe write with its "Previous " copy.
void BM_SaveCellar(benchmark::State &state)
{
    TGeneratedCellar &g = generated();
    IOCellarOpenTheCellar({g.path, false});
    for (auto _ : state) {
        IOCellarSetDirty();
        IOCellarSaveIfDirty(false);
        benchmark::DoNotOptimize(IOCellarIsDirty());
    }
    IOCellarClose();
    fileCounters(state, g);
}
BENCHMARK(BM_SaveCellar)->Unit(benchmark::kMillisecond);

void BM_PlainReadOfTheFile(benchmark::State &state)
{
    TGeneratedCellar &g = generated();
    for (auto _ : state) {
        QFile file(g.path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll().size());
    }
    fileCounters(state, g);
}
BENCHMARK(BM_PlainReadOfTheFile)->Unit(benchmark::kMillisecond);

void BM_PlainWriteAndFsyncOfTheFile(benchmark::State &state)
{
    TGeneratedCellar &g = generated();
    const QByteArray target = QFile::encodeName(g.home.path() + QStringLiteral("/plain.clr"));
    for (auto _ : state) {
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, g.bytes.constData(), size_t(g.bytes.size())));
        ::fsync(fd);
        ::close(fd);
    }
    fileCounters(state, g);
}
BENCHMARK(BM_PlainWriteAndFsyncOfTheFile)->Unit(benchmark::kMillisecond);

} // namespace
