/*
 * Hands out the installed main window services, or a silent default object while none is
 * installed.
 */
#include "platform/MainWindowServices.h"

namespace platform {

namespace {
MainWindowServices g_silent;
MainWindowServices *g_services = nullptr;
} // namespace

MainWindowServices &MainWindow() { return g_services ? *g_services : g_silent; }

void SetMainWindow(MainWindowServices *services) { g_services = services; }

} // namespace platform
