#include "ModuleResetListener.h"
#include <QGuiApplication>

#include <gtest/gtest.h>

// Logic tests run inside a headless application object: timers, fonts and images need one.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallModuleResetListener();
    return RUN_ALL_TESTS();
}
