// A collector's actions in the offscreen main window, each from its input (a click, typed keys, a menu
// item) to its painted result, on generated cellars of 4,000 and 16,000 wines with accented names. Each
// figure is the median of five rounds and stands beside the store-level open of the same cellar measured
// in the same run (ratio = action / open). The 100 ms timer's work is run tick after tick without waiting
// for the timer, and the confirmation's pause is set to zero: the waits the program sets on purpose (the
// typing delay, the pause before a message) are not counted, the work they schedule is.
// BM_StartUp starts the program and a bare Qt window (QApplication and an empty QMainWindow, a program of its
// own) the same way, in turn, and times each to its first idle moment with the window painted.
#include "app/ProgramEntry.h"
#include "foundation/CellarRecord.h"
#include "foundation/Grid.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrListFile.h"
#include "foundation/TConfirm.h"
#include "mainwindow/TMainForm.h"
#include "platform/DialogService.h"
#include "platform/ModuleState.h"
#include "platform/widgets/StringGrid.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"

#include "BenchDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using TClock = std::chrono::steady_clock;
constexpr int kRounds = 5;

double msSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// The user-interface thread's processor time: what the action cost it, whatever else the machine runs.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A cellar of `wines` wines with accented names, six bottles each; another `variant` names other wines.
void writeCellar(const QString &path, int wines, int variant = 0)
{
    TCellarFile file;
    QString title = IOCellarTitleLine(IOCellarCellarFileColumns(), kColumnTableEnd);
    title.remove(QStringLiteral("2005"));
    file.recordLines << StrEscapeIfNeeded(title);
    for (int i = 1; i <= wines; ++i) {
        TCellar r = BlankCellarRecord();
        const auto set = [&r](int field, const QString &text) {
            IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
        };
        r.wID = qint16(i);
        set(169, QString::number(1990 + i % 30));
        set(178, QString::number(2000 + i % 30));
        set(170, QString::fromUtf8("Château Nº %1").arg((i + 500 * variant) % 997));
        set(171, QString::fromUtf8("Réserve Spéciale %1").arg((i + 5 * variant) % 13));
        set(172, i % 3 ? QStringLiteral("Shiraz") : QString::fromUtf8("Grüner Veltliner"));
        set(173, QString::fromUtf8("Côtes du Rhône"));
        set(175, i % 4 ? QStringLiteral("Red") : QStringLiteral("White"));
        set(177, QString::number(10 + i % 90) + QStringLiteral(".50"));
        set(180, QStringLiteral("6"));
        set(196, QString::fromUtf8("Fruits noirs./nÀ boire avec l’agneau."));
        file.recordLines << StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()));
    }
    IOCellarWriteCellarFile(path, file);
}

// The program's window over a HOME of its own, started once and kept for every benchmark.
struct TWindow {
    QTemporaryDir home;
    TBenchDialogs dialogs;
    std::optional<platform::TDialogSeam::Scoped> dialogScope;
    std::optional<TProgramRun> run;
    std::map<int, QString> cellars;
    // A cellar of the same size with other wines: the user's common open is of another cellar than the one shown.
    std::map<int, QString> others;
    std::map<int, double> storeOpenMs;
    // The store-level open of a cellar right after the other one was open, as the window's open of another
    // cellar comes: what the store read of the closed cellar's lines is of no use to it.
    std::map<int, double> storeOtherOpenMs;

    TMainForm &form() { return run->MainForm(); }
    template <class T = QWidget> T *child(const char *name) { return form().findChild<T *>(QLatin1String(name)); }
    // Looked up once: a search of the whole form at every settle tick would be counted in every figure.
    platform::TStringGrid *grid()
    {
        if (cellarGrid == nullptr) cellarGrid = child<platform::TStringGrid>("StringGridCellarWines");
        return cellarGrid;
    }
    platform::TStringGrid *cellarGrid = nullptr;
    int shownRows() { return grid()->Buffer().RowCount() - 1; }
};

// The rows the grid shows of a cellar of this many wines: an open lists at most the display's limit.
int shown(int wines)
{
    return std::min(wines, kDisplayMaxRows);
}

bool quiet()
{
    const TMainState &m = MainState();
    const TMainTimerState &t = MainTimerState();
    return m.MainStartupCountdown == 0 && m.MainPageDisplayCountdown == 0 && m.MainCellarSearchCountdown == 0 &&
           m.Delayed[0].count == 0 && m.Delayed[1].count == 0 && t.TimerCellarAutosizeCountdown == 0 &&
           t.TimerAddWineAutosizeCountdown == 0 && t.TimerRelayoutCountdown == 0 && m.MainDisplayCounter == 0 &&
           m.MainCommandCounter == 0 && ConfirmObject().sThisPopupText.isEmpty();
}

// Runs posted events and the work of the 100 ms and confirmation timers, tick after tick, until the condition holds and
// nothing is left pending; then lets the window paint what changed.
bool settle(const std::function<bool()> &done, int maxTicks = 2000)
{
    for (int tick = 0; tick < maxTicks; ++tick) {
        QCoreApplication::processEvents();
        if (done() && quiet()) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            return true;
        }
        MainTimer1Tick();
        MainTimerConfirmTick();
    }
    return false;
}

TWindow *g_window = nullptr;

TWindow &window()
{
    if (g_window != nullptr) return *g_window;
    TWindow *w = g_window = new TWindow;
    qputenv("HOME", QFile::encodeName(w->home.path()));
    qputenv("BROSK_RESOURCE_DIR", QByteArrayLiteral(BROSK_BINARY_DIR "/Resources"));
    w->dialogScope.emplace(&w->dialogs);
    TConfirmSetTimings(0, 10000);

    const QString folder = w->home.path() + QStringLiteral("/cellars/");
    QDir().mkpath(folder);
    for (int wines : {4000, 16000}) {
        const QString path = folder + QStringLiteral("Bench %1 wines.clr").arg(wines);
        writeCellar(path, wines);
        w->cellars[wines] = path;
        // Other wines: the grid shows other texts, as it does for another cellar of the user's.
        w->others[wines] = folder + QStringLiteral("Bench %1 wines other.clr").arg(wines);
        writeCellar(w->others[wines], wines, 1);
    }

    w->run.emplace();
    w->form().resize(1440, 900);
    (void)QTest::qWaitForWindowExposed(&w->form());
    // The first start builds the sample cellar; the window is used once that is done.
    settle([] { return MainState().MainUIReady && MainState().MainStartupCountdown == 0; }, 20000);
    for (int i = 0; i < 30; ++i)
        settle([] { return true; });
    TConfirmSetTimings(0, 10000);

    // The store-level open of each cellar: the store alone, with no window slot to call and no grid.
    static const TIOCellarOpenNeighbours noWindow;
    {
        TIOCellarOpenSeam::Scoped storeAlone(&noWindow);
        GridSetMainGrids(nullptr, nullptr);
        for (const auto &[wines, path] : w->cellars) {
            std::vector<double> opens;
            // One open first, unmeasured: the first reads of a file just written and the heap's first growth
            // are no part of the store's cost, and the window's rounds come after opens of their own too.
            IOCellarOpenTheCellar({path, true});
            IOCellarClose();
            for (int i = 0; i < kRounds; ++i) {
                const auto start = TClock::now();
                IOCellarOpenTheCellar({path, true});
                opens.push_back(msSince(start));
                IOCellarClose();
            }
            w->storeOpenMs[wines] = median(opens);
            // The two cellars in turn, as the window's rounds of another cellar open them.
            std::vector<double> turns;
            for (int i = 0; i < kRounds; ++i) {
                for (const QString &file : {w->others[wines], path}) {
                    const auto start = TClock::now();
                    IOCellarOpenTheCellar({file, true});
                    turns.push_back(msSince(start));
                    IOCellarClose();
                }
            }
            w->storeOtherOpenMs[wines] = median(turns);
        }
        GridSetMainGrids(&w->grid()->Buffer(), &w->child<platform::TStringGrid>("StringGridAddWineWines")->Buffer());
    }
    w->child<QTabWidget>("WinePages")->setCurrentIndex(1);
    settle([] { return true; });
    return *w;
}

void triggerOpen(TWindow &w, int wines)
{
    w.dialogs.chosenFile = w.cellars[wines];
    w.child<QAction>("MenuCellarOpen")->trigger();
    w.dialogs.chosenFile.clear();
}

// The open the other actions start from, its backups written: they are not measured beside the action.
void openInWindow(TWindow &w, int wines)
{
    triggerOpen(w, wines);
    IOCellarWaitForBackups();
}

void report(benchmark::State &state, TWindow &w, int wines, const std::vector<double> &rounds,
            const std::vector<double> &cpu)
{
    state.counters["cpu_ms"] = median(cpu);
    state.counters["action_ms"] = median(rounds);
    state.counters["store_open_ms"] = w.storeOpenMs[wines];
    state.counters["ratio"] = median(rounds) / w.storeOpenMs[wines];
    state.counters["rows"] = w.shownRows();
    state.counters["min_ms"] = *std::min_element(rounds.begin(), rounds.end());
    state.counters["max_ms"] = *std::max_element(rounds.begin(), rounds.end());
}

// Cellar > Open until the grid shows every wine. The backups of the cellar closed and of the one opened are
// written behind the window: each round starts with the earlier ones on disk, and backups_ms tells when
// the round's own were (the wait for them counted from the input).
void BM_WindowOpen(benchmark::State &state)
{
    TWindow &w = window();
    const int wines = int(state.range(0));
    std::vector<double> rounds;
    std::vector<double> cpu;
    std::vector<double> backups;
    // One open unmeasured, as the store-level open has: the rounds reopen the file shown, and the first open
    // of a cellar of this size (another cellar, measured below) grows the heap, the grid and the caches.
    IOCellarWaitForBackups();
    triggerOpen(w, wines);
    settle([&] { return w.shownRows() == shown(wines); });
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            IOCellarWaitForBackups();
            const auto start = TClock::now();
            const double cpuStart = threadCpuMs();
            triggerOpen(w, wines);
            if (!settle([&] { return w.shownRows() == shown(wines); }))
                state.SkipWithError("the grid never showed the wines");
            rounds.push_back(msSince(start));
            cpu.push_back(threadCpuMs() - cpuStart);
            IOCellarWaitForBackups();
            backups.push_back(msSince(start));
        }
    }
    report(state, w, wines, rounds, cpu);
    state.counters["backups_ms"] = median(backups);
    // The user's common open: another cellar than the one shown. Rounds alternate between a second cellar
    // of the same size and this one (the rounds above reopen the file already shown), ending on this one.
    const QString here = w.cellars[wines];
    const QString other = w.others[wines];
    std::vector<double> others;
    for (int i = 0; i < kRounds; ++i) {
        for (const QString &path : {other, here}) {
            IOCellarWaitForBackups();
            const auto start = TClock::now();
            w.dialogs.chosenFile = path;
            w.child<QAction>("MenuCellarOpen")->trigger();
            w.dialogs.chosenFile.clear();
            if (!settle([&] { return IOCellarFileName() == path && w.shownRows() == shown(wines); }))
                state.SkipWithError("the grid never showed the other cellar");
            others.push_back(msSince(start));
        }
    }
    IOCellarWaitForBackups();
    state.counters["other_ms"] = median(others);
    state.counters["other_ratio"] = median(others) / w.storeOpenMs[wines];
    state.counters["store_other_open_ms"] = w.storeOtherOpenMs[wines];
    state.counters["other_to_store_other"] = median(others) / w.storeOtherOpenMs[wines];
}
BENCHMARK(BM_WindowOpen)->Arg(4000)->Arg(16000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Typed keys carrying their text (Qt Test's key clicks take ASCII alone).
void typeText(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &release);
    }
}

// The Cellar page's search box: a word every wine holds typed, until the grid shows them all again.
void BM_WindowSearchEveryWine(benchmark::State &state)
{
    TWindow &w = window();
    const int wines = int(state.range(0));
    openInWindow(w, wines);
    settle([&] { return w.shownRows() == shown(wines); });
    auto *box = w.child<QLineEdit>("sFieldCellarSearch");
    std::vector<double> rounds;
    std::vector<double> cpu;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            box->setFocus();
            box->clear();
            settle([] { return true; });
            typeText(box, QString::fromUtf8("Réserve"));
            settle([] { return true; }, 0);
            const auto start = TClock::now();
            const double cpuStart = threadCpuMs();
            QTest::mouseClick(w.child<QAbstractButton>("ButtonCellarSearch"), Qt::LeftButton);
            if (!settle([&] { return w.shownRows() == wines; })) state.SkipWithError("the search showed too few");
            rounds.push_back(msSince(start));
            cpu.push_back(threadCpuMs() - cpuStart);
        }
    }
    box->clear();
    report(state, w, wines, rounds, cpu);
}
BENCHMARK(BM_WindowSearchEveryWine)->Arg(4000)->Arg(16000)->Iterations(1)->Unit(benchmark::kMillisecond);

int columnHeaded(platform::TStringGrid *g, const QString &heading)
{
    for (int c = 0; c < g->Buffer().ColumnCount(); ++c)
        if (g->Buffer().Cell(c, 0) == heading) return c;
    return -1;
}

// A double click on the Winery heading: the cellar sorted by that column, up and down in turn.
void BM_WindowSortByColumn(benchmark::State &state)
{
    TWindow &w = window();
    const int wines = int(state.range(0));
    openInWindow(w, wines);
    settle([&] { return w.shownRows() == shown(wines); });
    platform::TStringGrid *g = w.grid();
    const int column = std::max(0, columnHeaded(g, QStringLiteral("Winery")));
    std::vector<double> rounds;
    std::vector<double> cpu;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            const QString firstBefore = g->Buffer().Cell(column, 1);
            QHeaderView *header = g->horizontalHeader();
            const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            settle([] { return true; });
            const auto start = TClock::now();
            const double cpuStart = threadCpuMs();
            QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            if (!settle([&] { return w.shownRows() == shown(wines) && g->Buffer().Cell(column, 1) != firstBefore; }))
                state.SkipWithError("the sort did not change the first row");
            rounds.push_back(msSince(start));
            cpu.push_back(threadCpuMs() - cpuStart);
        }
    }
    report(state, w, wines, rounds, cpu);
    // The first sort after the open encodes the lines it moves; the later ones renumber them.
    state.counters["first_ms"] = rounds.empty() ? 0 : rounds.front();
    state.counters["first_cpu_ms"] = cpu.empty() ? 0 : cpu.front();
}
BENCHMARK(BM_WindowSortByColumn)->Arg(4000)->Arg(16000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A bottle taken out of the wine shown from a clicked row (the confirmation answered at once), then the
// take-out undone; each until the grid shows the new stock.
void BM_WindowTakeOutAndUndo(benchmark::State &state)
{
    TWindow &w = window();
    const int wines = int(state.range(0));
    openInWindow(w, wines);
    settle([&] { return w.shownRows() == shown(wines); });
    platform::TStringGrid *g = w.grid();
    const int stock = columnHeaded(g, QStringLiteral("Stock"));
    // The Cellar page blank, so that it shows no wine of the cellar opened before.
    QTest::mouseClick(w.child<QAbstractButton>("SpeedButtonClearAll"), Qt::LeftButton);
    settle([&] { return w.shownRows() == shown(wines); });
    std::vector<double> takeOut;
    std::vector<double> undo;
    std::vector<double> takeOutCpu;
    std::vector<double> undoCpu;
    for (auto _ : state) {
        for (int i = 0; int(takeOut.size()) < kRounds && i < 3 * kRounds; ++i) {
            const int row = 1 + (i * 37) % 30;
            const QRect cell = g->visualRect(g->model()->index(row - 1, 1));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            const QString wanted = g->Buffer().Cell(columnHeaded(g, QStringLiteral("Label")), row);
            auto *takeOutButton = w.child<QAbstractButton>("SpeedButtonBroskOrModify");
            // Right after another cellar was open the button may come on only after a wine or two was shown.
            if (!settle(
                    [&] {
                        return w.child<QComboBox>("sFieldCellarlabel")->currentText() == wanted &&
                               takeOutButton->isEnabled();
                    },
                    50))
                continue;
            const int before = g->Buffer().Cell(stock, row).toInt();
            auto start = TClock::now();
            double cpuStart = threadCpuMs();
            QTest::mouseClick(takeOutButton, Qt::LeftButton);
            if (!settle([&] { return g->Buffer().Cell(stock, row).toInt() == before - 1; }))
                state.SkipWithError("the stock did not fall");
            takeOut.push_back(msSince(start));
            takeOutCpu.push_back(threadCpuMs() - cpuStart);
            start = TClock::now();
            cpuStart = threadCpuMs();
            QTest::mouseClick(w.child<QAbstractButton>("SpeedButtonUndo"), Qt::LeftButton);
            if (!settle([&] { return g->Buffer().Cell(stock, row).toInt() == before; }))
                state.SkipWithError("the undo did not bring the bottle back");
            undo.push_back(msSince(start));
            undoCpu.push_back(threadCpuMs() - cpuStart);
        }
    }
    report(state, w, wines, takeOut, takeOutCpu);
    state.counters["undo_ms"] = median(undo);
    state.counters["undo_cpu_ms"] = median(undoCpu);
    state.counters["undo_ratio"] = median(undo) / w.storeOpenMs[wines];
}
BENCHMARK(BM_WindowTakeOutAndUndo)->Arg(4000)->Arg(16000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Cellar > Autofit all column widths on a cellar of 40 wines and on one of 4,000, every wine in the grid:
// the fit costs the same whatever the number of rows.
void BM_WindowAutosizeColumns(benchmark::State &state)
{
    TWindow &w = window();
    const int wines = int(state.range(0));
    if (w.cellars.count(wines) == 0) {
        w.cellars[wines] = w.home.path() + QStringLiteral("/cellars/Bench %1 wines.clr").arg(wines);
        writeCellar(w.cellars[wines], wines);
    }
    openInWindow(w, wines);
    settle([&] { return w.shownRows() == shown(wines); });
    auto *autofit = w.child<QAction>("MenuCellarAutofitallcolumnwidths");
    std::vector<double> rounds;
    std::vector<double> cpu;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            const auto start = TClock::now();
            const double cpuStart = threadCpuMs();
            autofit->trigger();
            settle([] { return true; });
            rounds.push_back(msSince(start));
            cpu.push_back(threadCpuMs() - cpuStart);
        }
    }
    state.counters["autosize_ms"] = median(rounds);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["rows"] = w.shownRows();
    // The first fit after a read: every line taken anew, with the same bytes, as reading the file gives them.
    std::vector<double> firstRounds;
    for (int i = 0; i < kRounds; ++i) {
        TCellarLines &lines = IOCellarCellarLines();
        TCellarLines read;
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (lines.isWide(line))
                read.append(lines.at(line));
            else
                read.appendBytes(lines.bytes(line).toByteArray());
        }
        lines = std::move(read);
        const auto start = TClock::now();
        autofit->trigger();
        settle([] { return true; });
        firstRounds.push_back(msSince(start));
    }
    state.counters["first_autosize_ms"] = median(firstRounds);
}
BENCHMARK(BM_WindowAutosizeColumns)->Arg(40)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Start-up of this program and of a bare Qt window, started alike and in turn: from the process start to
// the first idle moment after the window's first paint. A first start over a new empty HOME each time,
// later starts over a HOME that a first run left (the sample cellar opened again). The probes are spawned
// without copying this process (posix_spawn): a fork of the benchmark would add its own cost to both figures
// and make their ratio look smaller than it is.
double startOnce(const char *program, const QStringList &arguments, const QString &home)
{
    std::vector<QByteArray> environment;
    const auto replaced = [](const QByteArray &entry) {
        return entry.startsWith("HOME=") || entry.startsWith("QT_QPA_PLATFORM=") ||
               entry.startsWith("BROSK_RESOURCE_DIR=");
    };
    for (char **e = environ; *e != nullptr; ++e)
        if (!replaced(QByteArray(*e))) environment.emplace_back(*e);
    environment.push_back("HOME=" + QFile::encodeName(home));
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("BROSK_RESOURCE_DIR=" BROSK_BINARY_DIR "/Resources");
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray path = QByteArray(BROSK_BINARY_DIR "/bench/") + program;
    std::vector<QByteArray> args{path};
    for (const QString &a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = TClock::now();
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    double ms = -1;
    QByteArray received;
    pollfd wait{out[0], POLLIN, 0};
    while (spawned == 0 && ::poll(&wait, 1, 60000) > 0) {
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, n);
        if (received.contains("idle")) {
            ms = msSince(start);
            break;
        }
    }
    // A settling run goes on after its idle moment until it closes itself: its output is read to the end.
    char rest[256];
    while (spawned == 0 && ::poll(&wait, 1, 60000) > 0 && ::read(out[0], rest, sizeof rest) > 0) {
    }
    ::close(out[0]);
    if (spawned == 0) ::waitpid(pid, nullptr, 0);
    return ms;
}

void BM_StartUp(benchmark::State &state)
{
    const bool first = state.range(0) == 0;
    QTemporaryDir laterHome;
    if (!first) startOnce("brosk_startup_probe", {QStringLiteral("--settle")}, laterHome.path());
    std::vector<double> program;
    std::vector<double> bare;
    std::vector<double> ratios;
    std::vector<double> labelled;
    std::vector<double> labelRatios;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            std::optional<QTemporaryDir> firstHome;
            if (first) firstHome.emplace();
            const QString home = first ? firstHome->path() : laterHome.path();
            const double a = startOnce("brosk_startup_probe", {}, home);
            const double b = startOnce("brosk_bare_window_probe", {}, home);
            // The bare window again with one word in it: the least any window with a text costs beside it.
            const double c = startOnce("brosk_bare_window_probe", {QStringLiteral("--label")}, home);
            if (a < 0 || b < 0 || c < 0) state.SkipWithError("a start did not reach its idle moment");
            program.push_back(a);
            bare.push_back(b);
            ratios.push_back(a / b);
            labelled.push_back(c);
            labelRatios.push_back(c / b);
        }
    }
    state.counters["program_ms"] = median(program);
    state.counters["bare_qt_ms"] = median(bare);
    state.counters["ratio"] = median(ratios);
    state.counters["bare_label_ms"] = median(labelled);
    state.counters["bare_label_ratio"] = median(labelRatios);
}
BENCHMARK(BM_StartUp)->ArgName("later")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setApplicationName(QStringLiteral("Brosk"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window closes as the user closes it, and the program's run ends, before the application goes.
    if (g_window != nullptr) {
        g_window->form().close();
        g_window->run.reset();
        delete g_window;
    }
    return 0;
}
