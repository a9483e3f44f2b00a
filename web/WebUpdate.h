#pragma once

#include <QString>

// The program update check: once a week (every two days in a beta build) and on request, the update
// page on the maker's web server is fetched and, when it announces a newer build, the download page is
// offered. The server is the "Maker Web Address" setting; without it nothing is fetched.

// True when the version name says "Beta".
bool WebVersionIsBeta();

struct TWebUpdateState {
    bool manual = false;                 // the user asked for this check
    bool inProgress = true;              // a check is due or running; the start's due test clears it
    bool periodic = true;                // the due date applies; off once the user asked, so it runs at once
    bool betaBuild = WebVersionIsBeta(); // two days between checks instead of seven
};
TWebUpdateState &WebUpdateState();

inline constexpr int kMessageUpdateOffer = 41;

// The page file in the Temp folder, and the server's pages relative to the maker's address.
inline constexpr const char *kWebUpdatePageFile = "Latest.txt";
inline constexpr const char *kWebReleasePage = "/latest_2021_mac.htm";
inline constexpr const char *kWebBetaPage = "/latest_beta_mac.htm";

// The maker's web server without a closing "/", and its host; empty when not configured.
QString WebMakerServerAddress();
QString WebMakerServerHost();

// True when the check is due; when it is not, the manual and in-progress flags are cleared. The
// configuration reader calls it after every pass.
bool WebCheckIfUpdateToday();
// The main timer's call once the update countdown runs out.
void WebUpdateCheckTick();
// Fetches the page into the Temp folder and evaluates it; both flags end clear.
void WebCheckForUpdate();
// The menu's and the about box's request: the check runs from the timer about 0.4 seconds later.
void WebCheckForUpdateNow();
void WebEvaluateUpdatePage();
void WebReportNoContact();
// Opens a download address only when it is an https address on the maker's host; false when refused.
bool WebOpenDownloadPage(const QString &address);
// Whether a download address may be opened: https on the maker's host.
bool WebIsTrustedDownloadAddress(const QString &address);

bool WebUpdateAllowsExit();
bool WebIsInstallingNewVersion();

// Installs the due test as the configuration reader's neighbour, and takes it away again.
void WebUpdateInit();
void WebUpdateFinal();
