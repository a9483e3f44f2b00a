#include "ModuleResetListener.h"
#include <QApplication>

#include <gtest/gtest.h>

// Widget tests run offscreen, on one screen of a common desktop size (1440 x 900); modal dialogs are
// answered through the dialog seam.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BROSK_TEST_DATA "/offscreen-screen.json");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallModuleResetListener();
    return RUN_ALL_TESTS();
}
