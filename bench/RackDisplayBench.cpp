#include "BenchApplication.h"
#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/widgets/StringGrid.h"
#include "racks/DoTag.h"
#include "racks/RackDisplay.h"
#include "racks/RackView.h"
#include "racks/widgets/RackGrid.h"
#include "store/IOCellar.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarSave.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

// Drawing a full rack in the wizard's rack grid (the rack line, every record read for its places, the grid
// laid out and its screen painted) beside the cellar grid's display of the same wines in the same rounds
// (ratio = rack / cellar grid; above 1 the rack costs more). Two racks: the largest whose places still fit
// a 1440 x 900 screen at the least cell size (62 x 40), and one of 2,500 places; one bottle of its own wine
// in every place. rack_paint_ms is the part of rack_ms spent painting the grid's screen.

namespace
{

using TClock = std::chrono::steady_clock;

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

QApplication &application()
{
    return BenchEnsureApplication();
}

void setField(TCellar &r, int field, const QString &text)
{
    IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
}

// An open cellar held in memory: one wine per place of a columns x rows rack "Main".
void openFilledCellar(int columns, int rows)
{
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    platform::ResetAllModules();
    UtilSetDefaultFolders();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    IOCellarCreateLists();
    const QString path = UtilFolders().DataDir + QStringLiteral("Rack Bench.clr");
    IOCellarSetFileName(path);
    IOCellarSetOpen(true);
    IOCellarSetRead(true);
    IOCellarCellarLines().clear();
    IOCellarSetTitleLine(path);
    for (int i = 0; i < columns * rows; ++i) {
        TCellar r = BlankCellarRecord();
        r.wID = qint16(i + 1);
        setField(r, 169, QString::number(1990 + i % 30));
        setField(r, 170, QString::fromUtf8("Château Nº %1").arg(i % 700));
        setField(r, 171, QString::fromUtf8("Réserve %1").arg(i % 13));
        setField(r, 172, QStringLiteral("Shiraz"));
        setField(r, 175, i % 4 ? QStringLiteral("Red") : QStringLiteral("White"));
        setField(r, 180, QStringLiteral("1"));
        setField(r, 204, QStringLiteral("Main"));
        setField(r, 205, QString::number(i % columns + 1));
        setField(r, 206, QString::number(i / columns + 1));
        IOCellarCellarLines().append(IOCellarRecordToCsvLine(path, r, IOCellarCellarFileColumns()));
    }
    const QStringList free(rows, QString(columns, QLatin1Char('o')));
    IOCellarSections().Racks = {QStringLiteral("Main,\"") + free.join(QLatin1Char(',')) + QLatin1Char('"')};
}

void BM_RackDisplay(benchmark::State &state)
{
    application();
    const int columns = int(state.range(0));
    const int rows = int(state.range(1));
    openFilledCellar(columns, rows);
    RackRoom() = {1440, 900, 0, 0, 0, 0, false};
    TagRun().record = BlankCellarRecord();
    TRackGridView rack(RackLeftView());
    rack.resize(1440, 900);
    rack.show();
    platform::TStringGrid cellarGrid;
    cellarGrid.resize(1200, 800);
    cellarGrid.show();
    const QString headings = InitFieldLists().DefaultCellarColumns;
    double drawn = 0;
    double listed = 0;
    double painted = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        RackDisplayRack(RackLeftView(), QStringLiteral("Main"), false);
        rack.ApplyLayout();
        const auto laidOut = TClock::now();
        benchmark::DoNotOptimize(rack.grab());
        const auto middle = TClock::now();
        painted += seconds(middle - laidOut);
        benchmark::DoNotOptimize(
            IOCellarDisplayWines(QString(), BlankWineFilter(), &cellarGrid.Buffer(), 0, headings, kDisplayCellar));
        benchmark::DoNotOptimize(cellarGrid.grab());
        drawn += seconds(middle - start);
        listed += seconds(TClock::now() - middle);
    }
    const double rounds = double(state.iterations());
    state.counters["places"] = double(columns * rows);
    state.counters["rack_ms"] = drawn / rounds * 1e3;
    state.counters["cellar_grid_ms"] = listed / rounds * 1e3;
    state.counters["rack_paint_ms"] = painted / rounds * 1e3;
    state.counters["ratio"] = drawn / listed;
}
BENCHMARK(BM_RackDisplay)->Args({62, 40})->Args({50, 50})->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
