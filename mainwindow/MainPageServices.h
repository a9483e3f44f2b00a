#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>
#include <functional>

class TListRecord;

// What the pages keep beside their records (each page's winery web link and e-mail address, which
// pages have had their first timed display, the pending Cellar marker) and the services that end in
// the browser: the winery's site, a web search for the page's wine and the help pages.

// What the pages need of modules not built yet; each fills its slot when it starts. An empty slot is
// skipped (an empty text, no picture, no dialog).
struct TMainPageNeighbours {
    // The winemaker notes of the reference wine of a record's identity; empty when none.
    std::function<QString(const TCellar &record)> ReferenceWinemakerNotes;
    // The picture viewer of a page shows the record's picture (a blank record: the placeholder).
    std::function<void(const TListRecord &record, bool cellarPage)> ShowPicture;
    // The web cellars dialog (log in, choose and open a web cellar).
    std::function<void()> ShowWebCellarsDialog;
};
// The program's own: the winemaker notes come from the store's reference look-up; the other slots wait for
// their modules.
struct TMainPageDefaults : TMainPageNeighbours {
    TMainPageDefaults();
};
using TMainPageSeam = platform::TSeam<const TMainPageNeighbours, const TMainPageDefaults>;
inline const TMainPageNeighbours &MainPageNeighbours()
{
    return TMainPageSeam::Get();
}

// Page lists, one text per page index; other indexes read empty and are not kept.
QString MainPageWebLink(int page);
void MainSetPageWebLink(int page, const QString &link);
QString MainPageEmail(int page);
void MainSetPageEmail(int page, const QString &address);

bool MainPageDisplayedOnce(int page);
void MainSetPageDisplayedOnce(int page, bool displayed);

// Set by the adding of wines while a wine waits to be shown on the Cellar page.
QString MainPendingCellarMarker();
void MainSetPendingCellarMarker(const QString &marker);

// A web address that may be opened: "www." gets "http://" in front; anything but an http or https
// address with a host gives an empty text.
QString MainCheckedWebAddress(const QString &text);
// The site of the current page's winery, else the program's web site; nothing else is opened.
void MainOpenWineryWebsite();
// The search address of a site's template for the words: the percent-encoded words take the place of
// "[TESTWINE]" (or "TESTWINE"), or follow a template that has no such place.
QString MainWebSearchAddress(const QString &searchTemplate, const QString &words);
// The vintage, winery, label and variety of the current page's record, searched on the chosen site.
void MainOpenWebSearch();

// The help page of a topic ("folder\page"): the topic encoded, its backslashes as "/", the help folder
// in front and ".htm" behind.
QString MainHelpTopicAddress(const QString &topic, const QString &helpFolder);
// The maker's help site when one is configured, else the local copy of the help pages.
QString MainHelpFolder();
void MainShowHelpTopic(const QString &topic);

QString MainConfirmCombo(const QString &caption, const QString &prompt, const QStringList &items);

// Switches the reference database to the record's country when it has one.
void MainSelectCountryOfRecord(const TCellar &record);
