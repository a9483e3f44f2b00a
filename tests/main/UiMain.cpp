#include "ModuleResetListener.h"
#include <QApplication>

#include <gtest/gtest.h>

// Widget tests run offscreen; modal dialogs are answered through the dialog seam.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallModuleResetListener();
    return RUN_ALL_TESTS();
}
