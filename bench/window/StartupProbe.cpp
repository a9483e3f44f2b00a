// Starts the program's window, or with --bare a bare Qt window (QApplication and an empty QMainWindow),
// and writes "idle" on its standard output when the event loop first runs out of work with the window
// shown. The parent times its start to that line. Both kinds start alike: the same process, the same
// platform and, with --fresh, a new empty HOME.
//   --bare    the bare window instead of the program's
//   --fresh   a new empty HOME for this run (a first start)
//   --settle  run on (the program's start-up steps, a first start's sample cellar) and close as the user
//             would, so the HOME is ready for later starts; without it the process ends at once after "idle"
#include "app/ProgramEntry.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "mainwindow/TMainForm.h"
#include "platform/DialogService.h"

#include "BenchDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

void reportIdle()
{
    std::fputs("idle\n", stdout);
    std::fflush(stdout);
}

bool hasFlag(int argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const bool bare = hasFlag(argc, argv, "--bare");
    const bool settle = hasFlag(argc, argv, "--settle");
    std::unique_ptr<QTemporaryDir> freshHome;
    if (hasFlag(argc, argv, "--fresh")) {
        freshHome = std::make_unique<QTemporaryDir>();
        qputenv("HOME", QFile::encodeName(freshHome->path()));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setApplicationName(QStringLiteral("Brosk"));
    QApplication app(argc, argv);

    // The first idle moment after the window was shown: a zero timer runs when the posted work is done.
    const auto atIdle = [&] {
        QTimer::singleShot(0, &app, [&] {
            reportIdle();
            if (!settle) {
                freshHome.reset();
                std::_Exit(0);
            }
        });
    };
    if (bare) {
        QMainWindow window;
        window.show();
        atIdle();
        return app.exec();
    }

    TBenchDialogs dialogs;
    platform::TDialogSeam::Scoped dialogScope(&dialogs);
    {
        TProgramRun run;
        atIdle();
        if (settle) {
            // Until the start-up steps ran and nothing is pending, then a close as from the title bar.
            QElapsedTimer waited;
            waited.start();
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &app, [&] {
                const bool done = MainState().MainUIReady && MainState().MainStartupCountdown == 0 &&
                                  MainState().MainPageDisplayCountdown == 0 &&
                                  MainTimerState().TimerCellarAutosizeCountdown == 0;
                if ((done && waited.elapsed() > 3000) || waited.elapsed() > 60000) run.MainForm().close();
            });
            poll.start(100);
            app.exec();
        } else {
            app.exec();
        }
    }
    return 0;
}
