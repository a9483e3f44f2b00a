#include "BenchCellar.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/StrCsv.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "reports/RulesEngine.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarSave.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

// One bottle taken out of a 4,000-record cellar under a "Move wine" rule into a target of 3,950 records (the
// most a rule moves into), beside the same work by hand in the same rounds: open the target, change one of
// its records, save it and open the own cellar again. Both start right after the take-out changed the own
// cellar. "ratio" is the rule's cost over the hand's.

namespace
{

constexpr int kRecords = 4000;
constexpr int kTargetRecords = kRuleTargetMostRecords;
constexpr int kRow = kRecords / 2;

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

struct TBenchFiles {
    QString own;
    QString target;
    QString ownSeed;
    QString targetSeed;
};

const TBenchFiles &files()
{
    static TBenchFiles f;
    if (!f.own.isEmpty()) return f;
    qputenv("HOME", QFile::encodeName(home().path()));
    platform::ResetAllModules();
    UtilSetDefaultFolders();
    InitStartDate();
    InitUserFieldLabels();
    IOCellarCreateLists();
    const QString folder = UtilFolders().DataDir;
    f.own = folder + QStringLiteral("Own.clr");
    f.target = folder + QStringLiteral("Target.clr");
    f.ownSeed = folder + QStringLiteral("OwnSeed.csv");
    f.targetSeed = folder + QStringLiteral("TargetSeed.csv");
    BenchWriteCellar(f.ownSeed, kRecords);
    BenchWriteCellar(f.targetSeed, kTargetRecords, [](TCellar &r, int i) {
        IOCellarSetFieldText(QString(), r, TFieldNumber(170), 0, QStringLiteral("Target winery %1").arg(i));
    });
    IniProgram().RuleTable = {kRuleHeadingLine,
                              StrListToCSV({QStringLiteral("Bench"), QStringLiteral("Y"), QString(),
                                            QStringLiteral("Zurodoz"), QStringLiteral("Move wine,") + f.target})};
    return f;
}

// Both cellars as written, the own one open and one bottle of its row taken out.
void takeOutFromFreshCellars()
{
    const TBenchFiles &f = files();
    IOCellarClose();
    for (const auto &[seed, path] : {std::pair{f.ownSeed, f.own}, std::pair{f.targetSeed, f.target}}) {
        QFile::remove(path);
        QFile::copy(seed, path);
        LogCreateLogfile(path);
    }
    IniProgram().ActiveCellar = f.own;
    CellarUserOpenCellar(f.own);
    UndoRememberBrosk(kRow);
    TCellar r;
    IOCellarReadRecord(QString(), r, kRow);
    --r.CellarData.nwQty;
    IOCellarModifyRecord(QString(), r, kRow, BlankCellarRecord(), QStringLiteral("*"), QStringLiteral("*"), false);
}

void BM_RuleMoveBesideHand(benchmark::State &state)
{
    const TBenchFiles &f = files();
    TClock::duration rule{};
    TClock::duration hand{};
    int targetCount = 0;
    for (auto _ : state) {
        takeOutFromFreshCellars();
        TClock::time_point start = TClock::now();
        RuleProcessEvent(QStringLiteral("Zurodoz"), kRow);
        rule += TClock::now() - start;
        targetCount = IOCellarRecordCount(f.target, BlankCellarRecord());

        takeOutFromFreshCellars();
        start = TClock::now();
        TCellar r;
        IOCellarRecordCount(f.target, BlankCellarRecord());
        IOCellarReadRecord(f.target, r, kRow);
        ++r.CellarData.nwQty;
        IOCellarModifyRecord(f.target, r, kRow, BlankCellarRecord(), QStringLiteral("*"), QStringLiteral("*"), false);
        IOCellarFlushPendingRecord();
        IOCellarSaveIfDirty(false);
        IOCellarAccessOpen(QString(), BlankCellarRecord(), false);
        hand += TClock::now() - start;
    }
    if (targetCount != kTargetRecords + 1) state.SkipWithError("the rule did not move the bottle");
    const double n = double(state.iterations());
    state.counters["rule_ms"] = seconds(rule) * 1e3 / n;
    state.counters["hand_ms"] = seconds(hand) * 1e3 / n;
    state.counters["ratio"] = seconds(hand) > 0 ? seconds(rule) / seconds(hand) : 0.0;
}
BENCHMARK(BM_RuleMoveBesideHand)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
