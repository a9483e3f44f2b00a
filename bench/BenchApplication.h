#pragma once

#include <QApplication>

// The one application object of a benchmark run, offscreen unless the caller chose a platform.
inline void BenchEnsureApplication()
{
    static int argc = 1;
    static char name[] = "brosk_bench";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}
