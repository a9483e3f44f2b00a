// Starts the program's window and writes "idle" on its standard output at its first idle moment: the main
// window painted and nothing left to deliver (FirstIdle.h). The parent times its start to that line, beside
// a bare Qt window (BareWindowProbe.cpp) started the same way and measured by the same rule.
//   --settle  run on (the program's start-up steps, a first start's sample cellar) and close as the user
//             would, so the HOME is ready for later starts; without it the process ends at once after "idle"
#include "app/ProgramEntry.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "mainwindow/TMainForm.h"
#include "platform/DialogService.h"

#include "BenchDialogs.h"
#include "FirstIdle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    const bool settle = hasFlag(argc, argv, "--settle");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setApplicationName(QStringLiteral("Brosk"));
    QApplication app(argc, argv);

    TFirstIdleWatch idle([&] {
        reportIdle();
        if (!settle) std::_Exit(0);
    });

    TBenchDialogs dialogs;
    platform::TDialogSeam::Scoped dialogScope(&dialogs);
    {
        TProgramRun run;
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
