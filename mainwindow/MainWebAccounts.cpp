/*
 * Wires the web cellar dialog and the main window together through three tables of callbacks.
 * Install fills the module's own copies and hands their addresses to the seams, so the copies must
 * outlive their use; remove takes back just those tables.
 */
#include "mainwindow/MainWebAccounts.h"

#include "mainwindow/MainFileCommands.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainWindowState.h"
#include "platform/ModuleState.h"
#include "web/DoWebOpen.h"

namespace
{

struct TWebAccountSlots {
    TMainPageNeighbours page;
    TMainFileNeighbours file;
    TWebOpenNeighbours dialog;
};

TWebAccountSlots &accountSlots()
{
    static platform::TModuleState<TWebAccountSlots> s("MainWebAccounts");
    return s.get();
}

} // namespace

void MainInstallWebAccountNeighbours()
{
    TWebAccountSlots &s = accountSlots();
    // A slot filled already (a test's own) is kept.
    s.page = TMainPageSeam::Get();
    if (!s.page.ShowWebCellarsDialog) s.page.ShowWebCellarsDialog = DoWebOpenShowDialog;
    TMainPageSeam::Install(&s.page);

    s.file = TMainFileSeam::IsInstalled() ? TMainFileSeam::Get() : TMainFileNeighbours{};
    if (!s.file.DoWebOpenLogin) s.file.DoWebOpenLogin = DoWebOpenLogin;
    TMainFileSeam::Install(&s.file);

    s.dialog.OpenWebCellar = MainUserOpenWebCellar;
    s.dialog.SaveCellarAsWebCellar = [](const QString &path) { return MainSaveCellarAs(path, QStringLiteral("www.")); };
    // False skips the main command guard, so the dialog opens even while a running command holds
    // it.
    s.dialog.ShowWebCellarsDialog = [] { MainOpenWebCellarDialog(false); };
    s.dialog.ShowHelpTopic = MainShowHelpTopic;
    TWebOpenSeam::Install(&s.dialog);
}

void MainRemoveWebAccountNeighbours()
{
    TWebAccountSlots &s = accountSlots();
    // The addresses are compared so that a table installed later by other code stays in place.
    if (TMainPageSeam::IsInstalled() && &TMainPageSeam::Get() == &s.page) TMainPageSeam::Install(nullptr);
    if (TMainFileSeam::IsInstalled() && &TMainFileSeam::Get() == &s.file) TMainFileSeam::Install(nullptr);
    if (TWebOpenSeam::IsInstalled() && &TWebOpenSeam::Get() == &s.dialog) TWebOpenSeam::Install(nullptr);
}
