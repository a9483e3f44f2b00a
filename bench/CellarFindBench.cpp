/*
 * Times three store searches against one shared cellar, which openCellar writes and opens on first
 * use and which then stays open. Each benchmark gives measure a text for the byte scan and a
 * lambda that runs the search and returns the row found. measure runs the two in turn, adds up
 * their times, checks the row and sets the counters. The sought values are rebuilt from the
 * formulas that filled the records, so both sides must change together.
 */
#include "BenchCellar.h"
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

// Finding one wine of a 4,000-record cellar by name, by barcode (asked without its leading zeros) and by bottle
// tag, each beside a byte scan of the same file's record lines for the same text in the same run: "ratio" is
// the search's cost over the scan. The wine sought is the last record, so both walk the whole cellar.

namespace
{

constexpr int kRecords = 4000;

using TClock = std::chrono::steady_clock;

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Static, so the folder lasts as long as the process that has its cellar open.
QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// Adding 100000 keeps the length equal: record 1 gets 00093100001, record 4000 gets 00093104000.
QString barcodeOf(int i)
{
    return QStringLiteral("00093%1").arg(100000 + i);
}

// Even numbers padded to six digits: 4000 gives 008000.
QString tagOf(int i)
{
    return QStringLiteral("%1").arg(i * 2, 6, 10, QLatin1Char('0'));
}

// The cellar written once and opened; its file's bytes for the scan.
const QByteArray &openCellar()
{
    // Filled bytes mark the set-up as done; later calls return here.
    static QByteArray bytes;
    if (!bytes.isEmpty()) return bytes;
    // HOME names the temporary folder before the default folders are set, and DataDir is read
    // after that.
    qputenv("HOME", QFile::encodeName(home().path()));
    platform::ResetAllModules();
    UtilSetDefaultFolders();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    IniCellar().ValueRange = 0.2;
    CountryState().InitCountryNames = {QStringLiteral("Australia")};
    CountryState().InitCountryCodes = {QStringLiteral("AUS")};
    IOCellarCreateLists();
    const QString path = UtilFolders().DataDir + QStringLiteral("Find.clr");
    // Two tags a record, from ranges that do not meet: record 4000 holds 008000 and 016000.
    BenchWriteCellar(path, kRecords, [](TCellar &r, int i) {
        IOCellarSetFieldText(QString(), r, TFieldNumber(182), 0, barcodeOf(i));
        IOCellarSetFieldText(QString(), r, TFieldNumber(203), 0, tagOf(i) + QLatin1Char(';') + tagOf(i + kRecords));
    });
    IOCellarOpenTheCellar({path, true});
    QFile read(path);
    if (read.open(QIODevice::ReadOnly)) bytes = read.readAll();
    return bytes;
}

// The raw baseline: the file's lines scanned byte by byte for the text.
qsizetype scanLines(const QByteArray &bytes, const QByteArray &text)
{
    qsizetype lineStart = 0;
    qsizetype found = -1;
    while (lineStart < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', lineStart);
        // The last line may lack its newline.
        if (end < 0) end = bytes.size();
        // No stop at a hit: the scan goes on to the end of the file and keeps the last matching
        // line.
        if (QByteArrayView(bytes.constData() + lineStart, end - lineStart).indexOf(text) >= 0) found = lineStart;
        lineStart = end + 1;
    }
    return found;
}

template <typename Find> void measure(benchmark::State &state, const QByteArray &text, Find &&find)
{
    // Fetched before the loop, so the set-up is not timed.
    const QByteArray &bytes = openCellar();
    TClock::duration search{};
    TClock::duration scan{};
    int row = 0;
    // The library's own time covers search and scan together; find_ms and scan_ms give them apart.
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        row = find();
        const TClock::time_point middle = TClock::now();
        // Keeps the compiler from dropping a scan whose result is not used.
        benchmark::DoNotOptimize(scanLines(bytes, text));
        search += middle - start;
        scan += TClock::now() - middle;
    }
    // Rows count from 1, so the last record's row equals kRecords.
    if (row != kRecords) state.SkipWithError("the wine was not found in the last row");
    const double n = double(state.iterations());
    state.counters["find_ms"] = seconds(search) * 1e3 / n;
    state.counters["scan_ms"] = seconds(scan) * 1e3 / n;
    state.counters["ratio"] = seconds(scan) > 0 ? seconds(search) / seconds(scan) : 0.0;
}

void BM_FindWineByName(benchmark::State &state)
{
    // The scan looks for the winery alone, while the filter also carries label, variety and
    // vintage: for record 4000, "Label 5" and 2021.
    const QString winery = QStringLiteral("Winery %1").arg(kRecords);
    measure(state, winery.toLatin1(), [&] {
        TWineFilter q = BlankWineFilter();
        q.Text.sWinery = winery;
        q.Text.sLabel = QStringLiteral("Label %1").arg(kRecords % 17);
        q.Text.sVariety = QStringLiteral("Shiraz");
        q.Vintage.iVintage = IOCellarYearToShortInt(2000 + kRecords % 23);
        TCellar found;
        return IOCellarFindWine(QString(), found, nullptr, q, 0, kFindToEnd, 0, kFindCellar);
    });
}
BENCHMARK(BM_FindWineByName)->Unit(benchmark::kMillisecond);

void BM_FindWineByBarcode(benchmark::State &state)
{
    // The number drops the zeros: 00093104000 becomes 93104000, which the scan still finds inside
    // the longer text.
    const QString barcode = QString::number(barcodeOf(kRecords).toLongLong());
    measure(state, barcode.toLatin1(), [&] {
        TWineFilter q = BlankWineFilter();
        q.CellarData.sBarcode = barcode;
        TCellar found;
        return IOCellarFindWineByBarcode(QString(), found, q, 0, kFindCellar);
    });
}
BENCHMARK(BM_FindWineByBarcode)->Unit(benchmark::kMillisecond);

void BM_FindWineByTag(benchmark::State &state)
{
    // The second tag of the last record: tagOf(8000) is 016000, asked for as 16000.
    const QString tag = QString::number(tagOf(2 * kRecords).toInt());
    measure(state, tag.toLatin1(), [&] {
        TWineFilter q = BlankWineFilter();
        q.CellarData.sTag = tag;
        TCellar found;
        return IOCellarFindWineByTag(found, q, 0, kFindCellar);
    });
}
BENCHMARK(BM_FindWineByTag)->Unit(benchmark::kMillisecond);

} // namespace
