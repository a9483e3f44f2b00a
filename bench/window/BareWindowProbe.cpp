// A bare Qt window (QApplication and an empty QMainWindow) as a program of its own, linking Qt Widgets
// only: it writes "idle" on its standard output at its first idle moment (FirstIdle.h), the yardstick the
// program's start-up is timed against.
//   --label  the window shows one word in a label: what the first text of any window costs on top (its
//            fonts found and loaded), beside the empty one
#include "FirstIdle.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setApplicationName(QStringLiteral("Brosk"));
    QApplication app(argc, argv);
    TFirstIdleWatch idle([] {
        std::fputs("idle\n", stdout);
        std::fflush(stdout);
        std::_Exit(0);
    });
    QMainWindow window;
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) window.setCentralWidget(new QLabel(QStringLiteral("Cellar")));
    window.show();
    return app.exec();
}
