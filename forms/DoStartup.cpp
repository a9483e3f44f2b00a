#include "forms/DoStartup.h"

#include "forms/fStartup.h"
#include "foundation/Confirm.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <memory>

namespace
{

struct TStartupState {
    std::unique_ptr<TFormStartup> splash;
};

TStartupState &StartupState()
{
    static platform::TModuleState<TStartupState> state("DoStartup");
    return state.get();
}

void loadLogo(QLabel *icon)
{
    const QString file = UtilFolders().ImgDir + QStringLiteral("AboutBrosk.png");
    QPixmap logo;
    if (QFile::exists(file) && logo.load(file)) icon->setPixmap(logo);
}

} // namespace

QPoint StartupCentredPosition(int screenWidth, int screenHeight, int boxWidth, int boxHeight)
{
    return {(screenWidth - boxWidth) / 2, (screenHeight - boxHeight) / 2};
}

void StartupShowSplashScreen()
{
    const QString home = QStringLiteral("StartupShowSplashScreen - Home Path = [") + UtilHomePath() + QLatin1Char(']');
    LogTraceAndFlush(home);
    ConfirmMsgText(home);
    auto &splash = StartupState().splash;
    splash = std::make_unique<TFormStartup>();
    loadLogo(splash->ProgramIcon());
    // There is no main window yet: the box centres on the main screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(splash->width(), splash->height());
    splash->move(StartupCentredPosition(screenSize.width(), screenSize.height(), splash->width(), splash->height()));
    splash->show();
    ConfirmMsgText(QStringLiteral("Move this box to see the Startup Logo"));
}

QString StartupShowUpdateStep(int step, int total)
{
    TFormStartup *splash = StartupState().splash.get();
    if (splash == nullptr) return QString();
    const QString text = step <= 0 ? QStringLiteral("Updating database")
                                   : QStringLiteral("Updating database - Step ") + QString::number(step) +
                                         QStringLiteral(" of ") + QString::number(total);
    splash->LabelCompletingInstall()->setText(text);
    splash->LabelCompletingInstall()->setVisible(true);
    return text;
}

void StartupCloseSplashScreen()
{
    try {
        StartupState().splash.reset();
    } catch (...) {
    }
}

TFormStartup *StartupSplashScreen()
{
    return StartupState().splash.get();
}
