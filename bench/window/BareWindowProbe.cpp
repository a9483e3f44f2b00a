// A bare Qt window (QApplication and an empty QMainWindow) as a program of its own, linking Qt Widgets
// only: it writes "idle" on its standard output at its first idle moment (FirstIdle.h), the yardstick the
// program's start-up is timed against.
#include "FirstIdle.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>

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
    window.show();
    return app.exec();
}
