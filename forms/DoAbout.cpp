/*
 * Fills and runs the about box and acts on its clicks. DoAboutShow builds the box on the stack,
 * fills it from program constants and the ini state, and blocks in exec() until it closes. The
 * click functions take no box: they read the ini state again, so an address is judged at the
 * moment of the click. An empty address ends in a message instead of an action.
 */
#include "forms/DoAbout.h"

#include "forms/About.h"
#include "foundation/Confirm.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/RtlText.h"
#include "ui_About.h"
#include "web/WebUpdate.h"

#include <QFile>
#include <QPixmap>

namespace
{

const QString kCopyrightNotice = QStringLiteral("Copyright \u00A9 2021 Zurodoz Software. All rights reserved.");
const QString kDashes = QStringLiteral("------------------------------------------");

void loadLogo(QLabel *icon)
{
    const QString file = UtilFolders().ImgDir + QStringLiteral("AboutBrosk.png");
    QPixmap logo;
    // A missing or undecodable file leaves the label as the form set it up.
    if (QFile::exists(file) && logo.load(file)) icon->setPixmap(logo);
}

QString runLogFile()
{
    return LogFolder() + QStringLiteral("Brosk ") + InitState().TodayText + QStringLiteral(".log");
}

// The maker's services are settings, empty by default: without one the link says so and opens nothing.
void openOrSayUnavailable(const QString &address, const QString &what)
{
    if (address.isEmpty()) {
        ConfirmMsgText(what + QStringLiteral(" is not configured."));
        return;
    }
    MainOpenUrl(address);
}

} // namespace

QString DoAboutSupportMailSubject()
{
    return QString::fromLatin1(kProgramTitle) + QStringLiteral(" configuration file");
}

QString DoAboutSupportMailBody(const QString &runLogFile, const QString &configFile, const QString &cellarFile)
{
    QString cellarLog = cellarFile;
    // The log is listed beside its cellar: "wine.clr" gives "wine.log". The match is
    // case-sensitive, so "wine.CLR", another extension or an empty name is listed unchanged.
    if (cellarLog.endsWith(QLatin1String(".clr"))) cellarLog.replace(cellarLog.size() - 4, 4, QStringLiteral(".log"));
    // The text opens with a line break, which leaves an empty first line above the file listing.
    return kCrLf + kDashes + kCrLf + QStringLiteral("File name information follows") + kCrLf + kDashes + kCrLf +
           QStringLiteral("Run Log file:     ") + runLogFile + kCrLf + QStringLiteral("Configuration file: ") +
           configFile + kCrLf + QStringLiteral("Cellar file: ") + cellarFile + kCrLf + QStringLiteral("Cellar log:  ") +
           cellarLog;
}

void DoAboutFill(TAboutBox &box)
{
    Ui::TAboutBox &c = box.Controls();
    c.Version->setText(platform::Trim(QString::fromLatin1(kProgramVersion)));
    c.Build->setText(QStringLiteral("Build ") + QString::fromLatin1(kProgramBuild));
    // The program's own notice: the settings file's "A Copyright Notice" line is a note to its reader.
    c.LabelCopyright->setText(kCopyrightNotice);
    c.DownloadedFrom->setText(IniState().IniResellerName);
    c.LabelWww->setText(IniState().IniMakerWebAddress);
    c.LabelEmail->setText(IniState().IniSupportMailAddress);
    loadLogo(c.ProgramIcon);
}

int DoAboutShow(QWidget *owner)
{
    TAboutBox box(owner);
    DoAboutFill(box);
    return box.exec();
}

void DoAboutLabelWwwClick()
{
    openOrSayUnavailable(IniState().IniMakerWebAddress, QStringLiteral("The publisher's web site"));
}

void DoAboutDownloadedFromClick()
{
    openOrSayUnavailable(IniState().IniResellerAddress, QStringLiteral("The reseller's web site"));
}

void DoAboutLabelEmailClick()
{
    // Tested here and not through openOrSayUnavailable, because that helper ends in opening a web
    // address while this link has to pass a subject, a body and a file path.
    if (IniState().IniSupportMailAddress.isEmpty()) {
        ConfirmMsgText(QStringLiteral("The support mail address is not configured."));
        return;
    }
    // The configuration path goes in twice: as a line of the body and as the separate last
    // argument.
    SendEmail(IniState().IniSupportMailAddress, DoAboutSupportMailSubject(),
              DoAboutSupportMailBody(runLogFile(), IniState().IniConfigPath, IniCellar().Cellar),
              IniState().IniConfigPath);
}

void DoAboutButtonCheckForUpdateClick()
{
    WebCheckForUpdateNow();
}
