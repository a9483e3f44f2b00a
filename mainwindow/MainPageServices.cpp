/*
 * Keeps a few values for each page in one shared state, and builds, checks and opens the addresses
 * that lead to the browser. Web links run along one path: MainCheckedWebAddress normalises or
 * rejects the text, and openWebAddress passes only an accepted address to the opener. The web
 * search first makes its address from a site template and a page record and then joins that path.
 * Help pages go through OpenCheckedAddress instead, since they may be local files. The constructor
 * of the defaults fills the slots through which the page display asks for notes and pictures.
 */
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainPictureCommands.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageSelect.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "platform/UrlOpener.h"
#include "store/IOCellar.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarUpdate.h"

#include <QUrl>

#include <array>

namespace
{

// Page indexes 0 to 5 are kept; a page with a higher index needs a larger number here, or its
// values are silently dropped.
constexpr int kKeptPages = 6;

struct TPageServicesState {
    std::array<QString, kKeptPages> webLinks;
    std::array<QString, kKeptPages> emails;
    std::array<bool, kKeptPages> displayedOnce{};
    QString pendingCellarMarker;
};

// The function-local static is built at the first call, so callers do not depend on the
// initialisation order of other modules.
TPageServicesState &ServicesState()
{
    static platform::TModuleState<TPageServicesState> state("MainPageServices");
    return state.get();
}

// Must be asked before every array access here: at() throws for an index outside the array.
bool kept(int page)
{
    return page >= 0 && page < kKeptPages;
}

// Only the Add-Wine page has its own record here; from any other page, Search included, the Cellar
// page's record is answered.
const TCellar &currentPageRecord()
{
    const TMainState &m = MainState();
    return MainCurrentPageIndex() == kPageAddWine ? m.MainAddWinePageRecord : m.MainCellarPageRecord;
}

// The result tells whether the text was a web address, not whether a browser opened it. A failed
// opening is reported to the user here and still answers true, so a caller tries its fallback
// address only when the text was empty or rejected.
bool openWebAddress(const QString &text)
{
    const QString address = MainCheckedWebAddress(text);
    if (address.isEmpty()) {
        if (!text.isEmpty()) LogTrace(QStringLiteral("Not a web address: ") + text);
        return false;
    }
    MainWaitCursorOn();
    const bool opened = platform::Opener().OpenUrl(QUrl(address, QUrl::StrictMode));
    MainWaitCursorOff();
    if (!opened) ConfirmMsgText(QStringLiteral("No program on this computer could open ") + address);
    return true;
}

// The address template of the site chosen in the search box: a listed site, or the user's own.
QString chosenSearchTemplate()
{
    const QString &site = IniProgram().WwwSearch;
    for (const QString &line : IniState().IniSearchWwwList) {
        // Only the first comma separates name and template: "Site,a,b" gives the template "a,b". A
        // line with no comma (-1) or with an empty name (0) is skipped, so an empty choice matches
        // no line.
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma > 0 && line.left(comma) == site) return platform::Trim(line.mid(comma + 1));
    }
    // Reached only when no listed site has the chosen name, so a listed site wins over the user's
    // own of the same name.
    if (!site.isEmpty() && site == IniProgram().CustomSearchName) return IniProgram().CustomSearchURL;
    return QString();
}

} // namespace

TMainPageDefaults::TMainPageDefaults()
{
    ReferenceWinemakerNotes = [](const TCellar &record) {
        // The file name is asked at each call rather than captured once, so the look-up follows
        // the cellar file in use at that moment.
        const QString cellar = IOCellarFileName();
        return LoadWinemakerNotes(cellar, IOCellarWineFilterOfRecord(cellar, record));
    };
    ShowPicture = MainPictureShowOnPage;
}

QString MainPageWebLink(int page)
{
    return kept(page) ? ServicesState().webLinks.at(std::size_t(page)) : QString();
}

void MainSetPageWebLink(int page, const QString &link)
{
    if (kept(page)) ServicesState().webLinks.at(std::size_t(page)) = link;
}

QString MainPageEmail(int page)
{
    return kept(page) ? ServicesState().emails.at(std::size_t(page)) : QString();
}

void MainSetPageEmail(int page, const QString &address)
{
    if (kept(page)) ServicesState().emails.at(std::size_t(page)) = address;
}

bool MainPageDisplayedOnce(int page)
{
    return kept(page) && ServicesState().displayedOnce.at(std::size_t(page));
}

void MainSetPageDisplayedOnce(int page, bool displayed)
{
    if (kept(page)) ServicesState().displayedOnce.at(std::size_t(page)) = displayed;
}

QString MainPendingCellarMarker()
{
    return ServicesState().pendingCellarMarker;
}

void MainSetPendingCellarMarker(const QString &marker)
{
    ServicesState().pendingCellarMarker = marker;
}

QString MainCheckedWebAddress(const QString &text)
{
    QString address = platform::Trim(text);
    // Lower case serves the test only; the address keeps its own letters, which matter in a path.
    if (platform::LowerAscii(address).startsWith(QLatin1String("www."))) address.prepend(QLatin1String("http://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address can parse and still have no host, hence the separate test. The empty text is
    // invalid as well, so it comes back empty.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return address;
}

void MainOpenWineryWebsite()
{
    const QString link = MainPageWebLink(MainCurrentPageIndex());
    if (!openWebAddress(link)) openWebAddress(IniState().IniMakerWebAddress);
}

QString MainWebSearchAddress(const QString &searchTemplate, const QString &words)
{
    // Encoding keeps the words from being read as address syntax: "1990 A&B" becomes
    // "1990%20A%26B", so the "&" does not start a new query parameter.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(platform::Trim(words)));
    QString address = searchTemplate;
    // The bracketed mark has to be tested first: it contains the bare one, and replacing that
    // would leave the brackets in the address.
    if (address.contains(QLatin1String("[TESTWINE]")))
        address.replace(QLatin1String("[TESTWINE]"), encoded);
    else if (address.contains(QLatin1String("TESTWINE")))
        address.replace(QLatin1String("TESTWINE"), encoded);
    else
        address += encoded;
    return MainCheckedWebAddress(address);
}

void MainOpenWebSearch()
{
    TCellar record = currentPageRecord();
    QStringList words;
    // A wine without a year is searched by its names alone.
    if (record.WineData.Vintage.iVintage != kNoYear) words << IOCellarYearText(record.WineData.Vintage.iVintage);
    for (const QString &text :
         {record.WineData.Text.sWinery, record.WineData.Text.sLabel, record.WineData.Text.sVariety})
        if (!text.isEmpty()) words << StrDecodeIfAny(text);
    if (words.isEmpty()) return;
    const QString searchTemplate = chosenSearchTemplate();
    if (searchTemplate.isEmpty()) return;
    openWebAddress(MainWebSearchAddress(searchTemplate, words.join(QLatin1Char(' '))));
}

QString MainHelpTopicAddress(const QString &topic, const QString &helpFolder)
{
    QString encoded = StrUrlEncode(topic, false);
    // Encoding turns the backslash of "folder\page" into "%5C"; as "/" it separates folders again,
    // giving "folder/page".
    encoded.replace(QLatin1String("%5C"), QLatin1String("/"), Qt::CaseInsensitive);
    return helpFolder + encoded + QStringLiteral(".htm");
}

QString MainHelpFolder()
{
    // The topic is appended directly to this text, so a configured address has to end in a slash,
    // and so does ConfigDir.
    const TProgramFolders &f = UtilFolders();
    if (!f.HelpAddress.isEmpty()) return f.HelpAddress;
    return QStringLiteral("file://") + f.ConfigDir + QStringLiteral("Help-Mac/");
}

void MainShowHelpTopic(const QString &topic)
{
    const QString folder = MainHelpFolder();
    const QString address = MainHelpTopicAddress(topic, folder);
    QString refusal;
    // Stays empty when the help pages lie on a web site, which has no local folder.
    const QString localFolder = QUrl(folder).isLocalFile() ? QUrl(folder).toLocalFile() : QString();
    const platform::OpenResult result = platform::OpenCheckedAddress(address, {localFolder}, nullptr, &refusal);
    if (result == platform::OpenResult::Refused) ConfirmMsgText(refusal);
    // Without a browser the page can still be read: say where it lies.
    if (result == platform::OpenResult::Failed) {
        const QUrl page(address);
        // A local page is named by its file path, which the user can find without a browser.
        const QString where = page.isLocalFile() ? page.toLocalFile() : address;
        LogTrace(QStringLiteral("MainShowHelpTopic: not opened ") + where);
        ConfirmMsgText(QStringLiteral("The help page could not be opened: no program on this computer shows web "
                                      "pages.\r\n\r\nThe page is ") +
                       where);
    }
}

QString MainConfirmCombo(const QString &caption, const QString &prompt, const QStringList &items)
{
    return ConfirmCombo(caption, prompt, items);
}

void MainSelectCountryOfRecord(const TCellar &record)
{
    if (!record.CellarData.sCountry.isEmpty()) InitRefSelectCountry(record.CellarData.sCountry);
}
