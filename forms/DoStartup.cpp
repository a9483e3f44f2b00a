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

// The box opens before the program folders are set: the picture is looked for where they will be.
QString logoFile()
{
    const QString images = UtilFolders().ImgDir.isEmpty()
                               ? UtilDocumentsPath() + QStringLiteral("/Brosk/Config/Images/")
                               : UtilFolders().ImgDir;
    return images + QStringLiteral("AboutBrosk.png");
}

// The picture keeps its shape inside the logo's box; without one the box shows the program's title.
void loadStartupLogo(QLabel *icon)
{
    if (!icon->pixmap().isNull()) return;
    const QString file = logoFile();
    QPixmap logo;
    if (!QFile::exists(file) || !logo.load(file)) return;
    icon->setPixmap(logo.scaled(icon->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void centre(QWidget &box)
{
    box.adjustSize();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : box.size();
    box.move(StartupCentredPosition(screenSize.width(), screenSize.height(), box.width(), box.height()));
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
    auto &splash = StartupState().splash;
    splash = std::make_unique<TFormStartup>();
    loadStartupLogo(splash->ProgramIcon());
    // There is no main window yet: the box centres on the main screen.
    centre(*splash);
    splash->show();
    LogTrace(QStringLiteral("Move this box to see the Startup Logo"));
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
    // A refresh of the pictures may just have brought the logo; the line may need a wider box.
    loadStartupLogo(splash->ProgramIcon());
    centre(*splash);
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
