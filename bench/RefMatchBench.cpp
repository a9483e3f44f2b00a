// Matching a cellar of 4,000 wines to the stress profile's country (62,000 wines), as the wine-guide
// update does: each wine's typed names normalised, then matched. Beside it in the same run, the plain
// look-up of the same names in hashes of the reference lists: "ratio" is the match's cost over that.
#include "RefGen.h"
#include "foundation/Init.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefNormalise.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"

#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

constexpr int kCellarWines = 4000;

using TClock = std::chrono::steady_clock;

// Generates the reference files on the first call and returns the same folder afterwards. The
// directory is a static set up before the folder name, so it exists when the generator runs and
// lasts until the program ends; a failed generation aborts the run.
const QString &StressFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        qputenv("HOME", dir.path().toLocal8Bit());
        refgen::Options options;
        options.profile = refgen::Profile::Stress;
        options.outDir = dir.path() + QStringLiteral("/Ref");
        QString error;
        if (!refgen::Generate(options, &error)) qFatal("refgen: %s", qPrintable(error));
        return options.outDir;
    }();
    return folder;
}

// Wines spread over the reference, typed with other letters and doubled blanks.
QVector<TCellar> TypedCellar()
{
    QVector<TCellar> wines;
    const int n = RefDb()._iWines;
    for (int k = 0; k < kCellarWines; ++k) {
        TCellar r;
        // Spreads the picks evenly over the wine numbers: with n = 62,000, k = 0 gives 1, k = 1
        // gives 16 and k = 3999 gives 61,984, so the number stays within n.
        ID2Record(r, 1 + int(qint64(k) * (n - 1) / kCellarWines), 0);
        // Starts from a blank record so that only the names, colour, vintage and country set below
        // reach the match; whatever else ID2Record filled in is left behind.
        TCellar typed = BlankCellarRecord();
        typed.WineData.Text.sWinery = QStringLiteral(" ") + r.WineData.Text.sWinery.toUpper() + QStringLiteral(" ");
        typed.WineData.Text.sLabel = QString(r.WineData.Text.sLabel).replace(QLatin1Char(' '), QLatin1String("  "));
        typed.WineData.Text.sVariety = r.WineData.Text.sVariety;
        typed.WineData.Wine.bRedOrWhite = r.WineData.Wine.bRedOrWhite;
        typed.WineData.Vintage = r.WineData.Vintage;
        typed.CellarData.sCountry = r.CellarData.sCountry;
        wines.append(typed);
    }
    return wines;
}

// Keys are upper-cased, so a look-up must upper-case its text the same way. A name listed twice
// keeps its last index; the benchmark asks only whether a name is present.
QHash<QString, int> Hashed(const QStringList &list)
{
    QHash<QString, int> h;
    for (int i = 0; i < list.size(); ++i)
        h.insert(platform::UpperAscii(list.at(i)), i);
    return h;
}

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_MatchCellarOf4000(benchmark::State &state)
{
    // Order matters here: the reset precedes the folder setting, which it would undo, and the
    // reference is loaded before TypedCellar and the hashes read from it.
    platform::ResetAllModules();
    InitStartDate();
    UtilFoldersForUpdate().RefDir = StressFolder() + QLatin1Char('/');
    RefInitData(QStringLiteral("USA"));
    const QVector<TCellar> cellar = TypedCellar();
    const QHash<QString, int> wineries = Hashed(RefData().sWineryName());
    const QHash<QString, int> labels = Hashed(RefDb().RefLabels);
    const QHash<QString, int> varieties = Hashed(RefVarieties().StringList());
    // The indexes are built on first use after a load: one match outside the timing.
    TCellar first = cellar.first();
    RefConsensusIndexOfVRLIDorBarcode(first);

    TClock::duration match{};
    TClock::duration raw{};
    int found = 0;
    for (auto _ : state) {
        found = 0;
        const TClock::time_point start = TClock::now();
        // Taken by copy because normalising rewrites the names; the typed forms must remain for
        // the raw look-up and for the next round.
        for (TCellar r : cellar) {
            RefNormaliseWineNames(r, true);
            found += RefConsensusIndexOfVRLIDorBarcode(r) > 0;
        }
        const TClock::time_point middle = TClock::now();
        int hits = 0;
        for (const TCellar &r : cellar) {
            const TWineStrings &t = r.WineData.Text;
            // Each wine adds 0 to 3 hits. Labels keep their doubled blanks here, so one can miss
            // its hash entry, but a miss still pays for the upper-casing and the look-up.
            hits += wineries.contains(platform::UpperAscii(platform::Trim(t.sWinery))) +
                    labels.contains(platform::UpperAscii(t.sLabel)) +
                    varieties.contains(platform::UpperAscii(t.sVariety));
        }
        benchmark::DoNotOptimize(hits);
        match += middle - start;
        raw += TClock::now() - middle;
    }
    const double wines = double(state.iterations()) * kCellarWines;
    // The count comes from the last round alone, while the times below are summed over all rounds
    // and divided by rounds times 4,000.
    state.counters["found"] = found;
    state.counters["match_us_per_wine"] = seconds(match) * 1e6 / wines;
    state.counters["raw_us_per_wine"] = seconds(raw) * 1e6 / wines;
    state.counters["ratio"] = seconds(raw) > 0 ? seconds(match) / seconds(raw) : 0.0;
}
BENCHMARK(BM_MatchCellarOf4000)->Unit(benchmark::kMillisecond);

} // namespace
