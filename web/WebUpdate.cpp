/*
 * Decides when an update check is due, fetches the maker's version page into the Temp folder and
 * offers the download when the announced number is above this build's. WebUpdateCheckTick leads
 * through WebCheckForUpdate to WebEvaluateUpdatePage, and WebCheckForUpdateNow only sets flags and
 * a countdown so that a later tick does the work. The flags in WebUpdateState tie these steps
 * together, and endCheck releases them when a check ends or is not due. WebUpdateInit hooks the
 * due test into the configuration reader, and WebUpdateFinal unhooks it.
 */
#include "web/WebUpdate.h"

#include "web/WebProtocol.h"

#include "foundation/Confirm.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/MainTimer.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "platform/UrlOpener.h"

#include <QFile>
#include <QUrl>

#include <cmath>

namespace
{

constexpr int kReleaseIntervalDays = 7;
constexpr int kBetaIntervalDays = 2;
constexpr int kManualCheckCountdownTicks = 5;

struct TWebUpdateModule {
    TWebUpdateState state;
    // Its address is handed to the seam, so it has to live as long as the installation does; a
    // local copy would not.
    TIniNeighbours ini; // the configuration reader's neighbours with the due test filled in
    bool iniSlotSet = false;
};

TWebUpdateModule &module()
{
    static platform::TModuleState<TWebUpdateModule> state("WebUpdate");
    return state.get();
}

// The text between two markers, found without regard to case; the first occurrence counts.
QString textBetween(const QString &text, const QString &startMarker, const QString &endMarker)
{
    // A missing start or end marker gives a null string, so callers see a tag that is absent and a
    // tag that is empty alike.
    const qsizetype start = text.indexOf(startMarker, 0, Qt::CaseInsensitive);
    if (start < 0) return QString();
    const qsizetype first = start + startMarker.size();
    const qsizetype end = text.indexOf(endMarker, first, Qt::CaseInsensitive);
    return end < 0 ? QString() : text.mid(first, end - first);
}

QString pageFile()
{
    return UtilFolders().TempDir + QString::fromLatin1(kWebUpdatePageFile);
}

QString readPage()
{
    // A page that cannot be opened reads as empty text and then passes through the same tests as a
    // page without markers.
    QFile f(pageFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Only the digits and decimal marks of the announced version count.
qint32 announcedVersion(const QString &text)
{
    QString kept;
    // Letters, blanks and signs are dropped before the conversion, so "v 12 b3" is converted as
    // "123".
    for (QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',')) kept += c;
    return StrToIntSafe(kept);
}

QString offerText(const QString &page, const QString &address)
{
    QString body = platform::Trim(textBetween(page, QStringLiteral("<body>"), QStringLiteral("</body>")));
    // Only the bold tags are taken out; other markup inside the body would appear in the message
    // as it stands.
    body.remove(QStringLiteral("<b>"), Qt::CaseInsensitive);
    body.remove(QStringLiteral("</b>"), Qt::CaseInsensitive);
    // The address is shown, so the user sees where the download comes from before agreeing.
    return body + kCrLf + kCrLf + kCrLf + QStringLiteral("Press OK to download the new version") + kCrLf + kCrLf +
           address;
}

QString installSteps()
{
    return QStringLiteral("Once the update download is complete,") + kCrLf + QStringLiteral(" 1. Close ") +
           QString::fromLatin1(kProgramTitle) + kCrLf + QStringLiteral(" 2. Switch to your downloads folder, and") +
           kCrLf + QStringLiteral(" 3. Drag the newly downloaded Brosk.app") +
           QStringLiteral(" to your Applications folder, replacing the existing Brosk App.");
}

void endCheck()
{
    TWebUpdateState &s = WebUpdateState();
    s.manual = false;
    s.inProgress = false;
}

} // namespace

bool WebVersionIsBeta()
{
    return QString::fromLatin1(kProgramVersion).contains(QLatin1String("Beta"));
}

TWebUpdateState &WebUpdateState()
{
    return module().state;
}

QString WebMakerServerAddress()
{
    QString address = platform::Trim(IniState().IniMakerWebAddress);
    // The page names begin with "/", so every closing slash has to go, also when the setting ends
    // in several.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString WebMakerServerHost()
{
    // A setting without a scheme parses as a path and yields an empty host, which makes
    // WebIsTrustedDownloadAddress refuse every address.
    return QUrl(WebMakerServerAddress()).host();
}

bool WebCheckIfUpdateToday()
{
    // A reference into the program settings: filling an empty date below starts the interval
    // today, so a first run is not due at once.
    QString &checked = IniProgram().DateCheckedForUpdate;
    const QString today = StrDate(platform::Today());
    if (checked.isEmpty()) checked = today;
    // Both dates go through their text, so the time of day plays no part.
    const double days = std::trunc(StrToDateTolerant(today)) - std::trunc(StrToDateTolerant(checked));
    const int interval = WebUpdateState().betaBuild ? kBetaIntervalDays : kReleaseIntervalDays;
    // With a last check 3 days ago, a release build stops here (3 < 7) while a beta build goes on
    // (3 >= 2). A stored date in the future gives a negative count and is not due either.
    if (days < interval) {
        endCheck();
        return false;
    }
    return true;
}

void WebUpdateCheckTick()
{
    if (ConfirmReminderFlag(kMessageUpdateOffer) == QLatin1Char('N')) return;
    if (WebUpdateState().periodic && !WebCheckIfUpdateToday()) return;
    if (WebMakerServerAddress().isEmpty()) {
        LogTrace(QStringLiteral("WebCheckForUpdate: no update server configured"));
        endCheck();
        return;
    }
    // Recorded before the fetch, so a failed attempt counts too and the next periodic check waits
    // a full interval.
    IniProgram().DateCheckedForUpdate = StrDate(platform::Today());
    LogTrace(QStringLiteral("WebCheckForUpdate"));
    WebCheckForUpdate();
}

void WebCheckForUpdate()
{
    const QString file = pageFile();
    // The file's existence is the sign of success further down, so a page left from an earlier
    // check must not remain.
    QFile::remove(file);
    const QString server = WebMakerServerAddress();
    if (!server.isEmpty()) {
        const char *page = WebUpdateState().betaBuild ? kWebBetaPage : kWebReleasePage;
        WebHttpGetToFile(server + QString::fromLatin1(page), file);
    }
    if (QFile::exists(file))
        WebEvaluateUpdatePage();
    else
        WebReportNoContact();
    endCheck();
}

void WebEvaluateUpdatePage()
{
    const QString page = readPage();
    const QString versionText =
        textBetween(page, QStringLiteral("<META name=\"mxversion\" content=\""), QStringLiteral("\">"));
    QString address =
        textBetween(page, QStringLiteral("<meta name=\"downloadpage\" content=\""), QStringLiteral("\">"));
    // The second tag is read only when the first is missing or empty.
    if (address.isEmpty())
        address = textBetween(page, QStringLiteral("<meta name=\"mxdownload\" content=\""), QStringLiteral("\">"));
    address = platform::Trim(address);

    const qint32 version = announcedVersion(versionText);
    LogTrace(QStringLiteral("WebEvaluateUpdatePage version ") + QString::number(version));
    // Zero means no usable number was found, so a page that arrived without one is reported like a
    // failed connection.
    if (version == 0) {
        WebReportNoContact();
    } else if (version > StrToIntSafe(QString::fromLatin1(kProgramBuild))) {
        // Tested before the offer, so the user is not asked to agree to an address that would then
        // be refused.
        if (!WebIsTrustedDownloadAddress(address)) {
            LogTrace(QStringLiteral("WebEvaluateUpdatePage refused download address ") + address);
            ConfirmMsgText(QStringLiteral("A new version is announced, but its download address is not a secure "
                                          "address of ") +
                           WebMakerServerHost() + QStringLiteral(" and is not opened:") + kCrLf + address);
        } else if (ConfirmOK(kMessageUpdateOffer, offerText(page, address))) {
            // The installation steps appear only once the page has really been opened.
            if (WebOpenDownloadPage(address)) ConfirmMsgText(installSteps());
        }
    } else if (WebUpdateState().manual) {
        ConfirmMsgText(QStringLiteral("This is the latest version of ") + QString::fromLatin1(kProgramTitle) +
                       QStringLiteral(" for Mac"));
    }
    WebUpdateState().manual = false;
}

void WebReportNoContact()
{
    ConfirmMsgText(QStringLiteral("Cannot contact ") + WebMakerServerHost() +
                   QStringLiteral(" - please check your internet connnection"));
}

bool WebIsTrustedDownloadAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString host = WebMakerServerHost();
    // The whole host must match, so a subdomain of the maker's host is refused, as is an address
    // carrying a user name or password. Without a configured host nothing passes.
    return url.isValid() && url.scheme() == QLatin1String("https") && !host.isEmpty() &&
           url.host().compare(host, Qt::CaseInsensitive) == 0 && url.userInfo().isEmpty();
}

bool WebOpenDownloadPage(const QString &address)
{
    // Tested here again because this function can be called without going through
    // WebEvaluateUpdatePage.
    if (!WebIsTrustedDownloadAddress(address)) {
        LogTrace(QStringLiteral("WebOpenDownloadPage refused ") + address);
        return false;
    }
    QString refusal;
    const platform::OpenResult opened = platform::OpenCheckedAddress(
        QUrl(address, QUrl::StrictMode).toString(QUrl::FullyEncoded), {}, [](const QString &) { return false; },
        &refusal);
    if (opened == platform::OpenResult::Opened) return true;
    LogTrace(QStringLiteral("WebOpenDownloadPage not opened ") + address);
    if (!refusal.isEmpty()) ConfirmMsgText(refusal);
    return false;
}

void WebCheckForUpdateNow()
{
    TWebUpdateState &s = WebUpdateState();
    if (WebMakerServerAddress().isEmpty()) {
        LogTrace(QStringLiteral("WebCheckForUpdateNow: no update server configured"));
        ConfirmMsgText(QStringLiteral("Checking for an updated version is unavailable: no update server is "
                                      "configured."));
        return;
    }
    // inProgress starts out true, so a request made before the first due test has cleared it is
    // turned away with this message.
    if (s.manual || s.inProgress) {
        ConfirmMsgText(QStringLiteral("Version checking or update already in progress"));
        return;
    }
    // The tick tests the reminder flag first and the due date next. Clearing periodic skips the
    // date test, and setting the reminder to 'Y' below revives an offer the user had switched off;
    // without both the request could end unanswered.
    s.periodic = false;
    s.manual = true;
    MainTimerState().TimerUpdateCheckCountdown = kManualCheckCountdownTicks;
    ConfirmSetReminderFlag(kMessageUpdateOffer, QLatin1Char('Y'));
}

bool WebUpdateAllowsExit()
{
    return true;
}

bool WebIsInstallingNewVersion()
{
    return IniProgram().UpdateState == QLatin1String("Installing New Version");
}

void WebUpdateInit()
{
    TWebUpdateModule &m = module();
    // Starts from the neighbours already in place, so replacing the whole set changes only the due
    // test.
    m.ini = IniNeighbours();
    // The result is dropped; what counts here is that a check not yet due clears the flags.
    m.ini.WebUpdateCheckDue = [] { WebCheckIfUpdateToday(); };
    TIniNeighboursSeam::Install(&m.ini);
    m.iniSlotSet = true;
}

void WebUpdateFinal()
{
    TWebUpdateModule &m = module();
    // Removed only while the installed set is still this module's own, so a set installed later by
    // someone else stays.
    if (m.iniSlotSet && TIniNeighboursSeam::IsInstalled() && &TIniNeighboursSeam::Get() == &m.ini)
        TIniNeighboursSeam::Install(nullptr);
    m.iniSlotSet = false;
}
