#include "BenchApplication.h"
#include "foundation/CellarRecord.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/Grid.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/widgets/StringGrid.h"
#include "store/IOCellar.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Showing a full cellar of 4,000 wines in the cellar grid: the buffer filled from the open cellar,
// written into the grid and the view's first screen laid out and painted (the rows it shows made then),
// beside the open of the same cellar measured in the same run (ratio = display / open; above 1 displaying
// costs more than opening). fill_ms and first_screen_ms are the display's two parts.

namespace
{

using TClock = std::chrono::steady_clock;
constexpr int kWines = 4000;

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void setField(TCellar &r, int field, const QString &text)
{
    IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
}

QApplication &application()
{
    return BenchEnsureApplication();
}

// A full cellar written once through the store's own save; its path.
QString fullCellar()
{
    static QTemporaryDir home;
    static QString path;
    if (!path.isEmpty()) return path;
    qputenv("HOME", QFile::encodeName(home.path()));
    platform::ResetAllModules();
    UtilSetDefaultFolders();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    IniProgram().CellarColor = 0xFFFFFFFFu;
    CountryState().InitCountryNames = {QStringLiteral("Australia"), QStringLiteral("France")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS"), QStringLiteral("FR")};
    IOCellarCreateLists();
    path = UtilFolders().DataDir + QStringLiteral("Grid Bench.clr");
    IOCellarSetFileName(path);
    IOCellarSetOpen(true);
    IOCellarSetRead(true);
    IOCellarCellarLines().clear();
    IOCellarSetTitleLine(path);
    for (int i = 1; i <= kWines; ++i) {
        TCellar r = BlankCellarRecord();
        r.wID = qint16(i);
        setField(r, 169, QString::number(1990 + i % 30));
        setField(r, 178, QString::number(2000 + i % 30));
        setField(r, 170, QString::fromUtf8("Château Nº %1").arg(i % 700));
        setField(r, 171, QString::fromUtf8("Réserve %1").arg(i % 13));
        setField(r, 172, i % 3 ? QStringLiteral("Shiraz") : QStringLiteral("Cabernet Sauvignon, Merlot"));
        setField(r, 173, QStringLiteral("Barossa Valley"));
        setField(r, 238, i % 2 ? QStringLiteral("AUS") : QStringLiteral("FR"));
        setField(r, 175, i % 4 ? QStringLiteral("Red") : QStringLiteral("White"));
        setField(r, 177, QString::number(10 + i % 90) + QStringLiteral(".50"));
        setField(r, 180, QString::number(1 + i % 12));
        setField(r, 195, QStringLiteral("19.95"));
        setField(r, 196, QString::fromUtf8("Fruits noirs./nÀ boire avec l’agneau."));
        setField(r, 202, QStringLiteral("2030"));
        IOCellarCellarLines().append(StrEscapeIfNeeded(IOCellarRecordToCsvLine(path, r, IOCellarCellarFileColumns())));
    }
    Export(path, false);
    IOCellarCellarLines().clear();
    IOCellarSetOpen(false);
    IOCellarSetFileName(QString());
    return path;
}

// The display: every wine through the buffer into the grid, then the view's first screen painted; the
// seconds of the two parts are added to `filled` and `painted`.
void displayOnce(platform::TStringGrid &grid, const QString &headings, double &filled, double &painted)
{
    const auto start = TClock::now();
    const int rows = IOCellarDisplayWines(QString(), BlankWineFilter(), &grid.Buffer(), 0, headings, kDisplayCellar);
    benchmark::DoNotOptimize(rows);
    const auto middle = TClock::now();
    benchmark::DoNotOptimize(grid.grab());
    filled += seconds(middle - start);
    painted += seconds(TClock::now() - middle);
}

void BM_CellarGridDisplay(benchmark::State &state)
{
    application();
    const QString path = fullCellar();
    platform::TStringGrid grid;
    grid.resize(1200, 800);
    grid.show();
    const QString headings = InitFieldLists().DefaultCellarColumns;
    // The open alone, repeated before anything is shown, for comparison with the rounds below.
    std::vector<double> alone;
    for (int i = 0; i < 5; ++i) {
        const auto start = TClock::now();
        IOCellarOpenTheCellar({path, true});
        alone.push_back(seconds(TClock::now() - start));
        IOCellarClose();
    }
    std::sort(alone.begin(), alone.end());
    // Each round opens the cellar (the baseline) and then shows it, so both meet the same heap and caches.
    double opened = 0;
    double shown = 0;
    double filled = 0;
    double painted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GridSetMainGrids(nullptr, nullptr); // the open alone, with no grid to clear
        const auto openStart = TClock::now();
        IOCellarOpenTheCellar({path, true});
        opened += seconds(TClock::now() - openStart);
        GridSetMainGrids(&grid.Buffer(), nullptr);
        state.ResumeTiming();
        const auto start = TClock::now();
        displayOnce(grid, headings, filled, painted);
        shown += seconds(TClock::now() - start);
        state.PauseTiming();
        IOCellarClose();
        state.ResumeTiming();
    }
    const double rounds = double(state.iterations());
    state.counters["rows"] = double(grid.Buffer().RowCount() - 1);
    state.counters["columns"] = double(grid.Buffer().ColumnCount());
    state.counters["open_ms"] = opened / rounds * 1e3;
    state.counters["display_ms"] = shown / rounds * 1e3;
    state.counters["fill_ms"] = filled / rounds * 1e3;
    state.counters["first_screen_ms"] = painted / rounds * 1e3;
    state.counters["ratio"] = shown / opened;
    state.counters["open_alone_ms"] = alone[2] * 1e3;
    state.counters["ratio_alone"] = shown / rounds / alone[2];
    GridSetMainGrids(nullptr, nullptr);
}
BENCHMARK(BM_CellarGridDisplay)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
