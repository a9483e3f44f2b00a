#pragma once

#include "foundation/IniSettings.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>

#include <functional>

// The pass over the configuration file "Brosk.ini" that reads or writes every setting, the defaults
// it falls back on, and the local passwords' stored form.

// The reader's first argument at start-up; it only chooses read mode.
inline constexpr const char *kIniReadKey = "Software/Zurodoz Software/The Zurodoz Cellar";

// What a pass needs of the main window, the store, the reports and the web layer. Each is installed
// by its owner; while one is missing its step does nothing.
struct TIniMainFormGeometry {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    int cellarDetailsHeight = 0; // top of the cellar page's splitter
    int wineDetailsHeight = 0;   // top of the add-wine page's splitter
};
struct TIniNeighbours {
    // The main window's geometry (mainwindow/TMainForm); false: no main window.
    std::function<bool(TIniMainFormGeometry &)> MainFormGeometry;
    // The store's autosave countdown (the store installs it when it starts).
    std::function<void(int seconds)> SetAutosaveCountdown;
    // Reports: the heading template and the factory reports; the rule of previous wines (not built yet).
    std::function<void()> CompleteReportTemplates;
    std::function<void()> CreatePreviousWinesRule;
    // The web layer's daily update check (not built yet).
    std::function<void()> WebUpdateCheckDue;
};
// Installed as a whole (Install, or Scoped in tests); the default has every slot empty.
using TIniNeighboursSeam = platform::TSeam<const TIniNeighbours>;
inline const TIniNeighbours &IniNeighbours()
{
    return TIniNeighboursSeam::Get();
}

// One pass over every key: read mode when readKey is not empty, else write mode into fileName.
void IniReadWriteIniFile(const QString &readKey, const QString &fileName);
// Stores the settings in the configuration file (keys whose values are unchanged are not rewritten).
void IniWrite();
void IniInitRegVariables();

QString IniJoinPair(const QString &a, const QString &b);
// The stored form of a local password: a salted PBKDF2 hash of its letters and digits, upper-cased
// (the text the password checks compare); empty for an empty password.
QString IniPasswordToStored(const QString &a, const QString &b = QString());
// Whether typed text matches a stored form (an empty stored form matches only empty text). A stored form
// of another iteration count than the program's own never matches.
bool IniPasswordMatches(const QString &stored, const QString &a, const QString &b = QString());
bool IniPasswordIsStoredForm(const QString &text);
// Text that starts as a stored form does but is none: a stored form cut off or damaged, never a password
// typed by hand (those hold letters and digits alone).
bool IniPasswordIsDamagedStoredForm(const QString &text);

void InitKeepColoursApart();
void InitValuationDefaults();
void InitUserFieldLabels();
void InitCustomPageDefaults();
void InitPrinterMarginDefaults();
void InitBackupDefaults();
void InitDefaultCellarColumns();
void DefaultAddWineColumns();
void DefaultOptionalFields();
// Gives each empty wine-list template setting its default file in the Templates folder.
void HtmlDefaultTemplateFiles();
// Sets the maker's addresses and empties the reseller texts.
void IniReadReseller();
