#pragma once

#include <QApplication>

// The one application object of a benchmark run, offscreen unless the caller chose a platform. It is never
// destroyed: at exit the static objects of Qt its destructor would reach (fonts, the platform) may already
// be gone, and it would crash after the last figure.
inline QApplication &BenchEnsureApplication()
{
    static int argc = 1;
    static char name[] = "brosk_bench";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return *static_cast<QApplication *>(QCoreApplication::instance());
}
