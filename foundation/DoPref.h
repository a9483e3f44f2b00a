#pragma once

#include "foundation/DoFontDlg.h"
#include "platform/DialogService.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <map>

// Logic of the preferences dialog. The form shows a TPrefModel (its controls by name) and hands each
// event to one routine here, which works on the model and the settings; the form then shows the model
// again. The dialog changes the settings in memory only: the configuration file is written elsewhere.

// One control of the dialog as the logic sees it.
struct TPrefControl {
    QString text; // an edit's, memo's or label's text, a drop-down's current entry, a spin box's value
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    QStringList items;          // a drop-down's list
    QVector<QStringList> cells; // a grid's rows, row 0 its headings
    quint32 colour = 0;         // a colour box
    QString hint;

    bool operator==(const TPrefControl &) const = default;
};

inline constexpr int kPrefPages = 12;
enum TPrefPage {
    kPrefPageAddWine = 0,
    kPrefPageCellar,
    kPrefPageBackup,
    kPrefPageRacks,
    kPrefPageUserFields,
    kPrefPageCalculations,
    kPrefPagePasswords,
    kPrefPageSounds,
    kPrefPageExchangeRates,
    kPrefPageWebSetup,
    kPrefPageWebSearch,
    kPrefPageReports,
};

struct TPrefModel {
    std::map<QString, TPrefControl> controls;
    int activePage = 0;
    std::array<bool, kPrefPages> pageVisible{};
    // The custom header text's font and colour.
    TFontChoice headerFont;
    quint32 headerFontColour = 0;
    // The logo shown on the Reports page.
    QString logoFile;

    TPrefControl &operator[](const QString &name) { return controls[name]; }
    TPrefControl &operator[](const char *name) { return controls[QString::fromLatin1(name)]; }
    bool operator==(const TPrefModel &) const = default;
};
inline constexpr platform::TFormId<TPrefModel> kPrefForm{"TPrefDialog"};

// What the dialog needs of the store, the racks, the reports and the main window; each slot is filled by
// the main window's preferences command, and an empty one is skipped.
struct TPrefNeighbours {
    // The main window after OK: the cellar and add-wine pages redisplay when next shown; its caption.
    std::function<void()> ClearPagesDisplayed;
    std::function<void()> RefreshCaption;
    // The store's autosave countdown in seconds.
    std::function<int()> AutosaveCountdown;
    std::function<void(int seconds)> SetAutosaveCountdown;
    // The tag of the first wine of the open cellar whose tag is greater than previous; empty when none.
    std::function<QString(const QString &previous)> FindNextTag;
    // The dated backups with the old folder, and the backup CSV copy of the open cellar.
    std::function<void()> MakeBackups;
    std::function<void()> BackupToCsv;
    std::function<QStringList()> RackNames;
    // The open cellar's file name with its ".clr" extension.
    std::function<QString()> CellarFileName;
    std::function<bool()> CellarIsWebCellar;
    // The open cellar's read-only password (stored form); setting it takes typed as the one given for
    // this cellar. Either change of the cellar's protection is written with the cellar.
    std::function<QString()> CellarReadOnlyPassword;
    std::function<void(const QString &stored, const QString &typed)> SetCellarReadOnlyPassword;
    std::function<void()> MarkProtectionChanged;
    // The main window's field captions, grid text scale, value recalculation and help.
    std::function<void()> SetUserFieldCaptions;
    std::function<void()> SetGridTextScale;
    std::function<void()> RecalculateWineValues;
    std::function<void(const QString &topic)> ShowHelpTopic;
    // The main window's web search drop-down: its list and entry, read and set.
    std::function<QStringList()> WebSearchSites;
    std::function<QString()> WebSearchSite;
    std::function<void(const QStringList &sites, const QString &site)> SetWebSearchSites;
    // The report interface: prints or previews a report (template name, filter, rule-and-report line,
    // columns, kind, output flag, tag-kind flag).
    std::function<void(const QString &templateName, const QString &filter, const QString &ruleLine,
                       const QStringList &columns, int kind, int output, int tagKind)>
        ReportPrintReport;
    // The busy guard the report routines share: whether it is held, and held or released.
    std::function<bool()> ReportBusy;
    std::function<void(bool held)> SetReportBusy;
};
using TPrefNeighboursSeam = platform::TSeam<const TPrefNeighbours>;
inline const TPrefNeighbours &PrefNeighbours()
{
    return TPrefNeighboursSeam::Get();
}

// Opens the dialog at page 0 (Adding Wine), 1 (Tags and Racks) or 2 (Reports); true when closed with OK.
// A request while the dialog is open does nothing.
bool PrefShowDialog(int page);
// The model of a dialog just opened: every control filled from the settings, hints, pages.
TPrefModel PrefOpenModel(int page);

// Settings and controls, both ways.
void PrefLoadIniStrings(TPrefModel &m);
void PrefSaveIniStrings(TPrefModel &m);
void PrefExchangeControls(TPrefModel &m, bool fill);

// The close query: the user-field names are checked on every close; false keeps the dialog open. On OK
// (cancelled false) the controls are taken back.
bool DoTPrefDialogFormCloseQuery(TPrefModel &m, bool cancelled);

// The form's handlers.
void DoTPrefDialogBtnPrefAddWineDefaultsClick(TPrefModel &m);
void DoTPrefDialogButnPrefCellarDispDefaultsClick(TPrefModel &m);
void DoTPrefDialogBitBtn1Click(TPrefModel &m);
void DoTPrefDialogsPrefSaveMinutesChange(TPrefModel &m);
void DoTPrefDialogsPrefValuationMethodExit(TPrefModel &m);
void DoTPrefDialogBtnDefaultUserNamesClick(TPrefModel &m);
void DoTPrefDialogBitBtn2Click(TPrefModel &m);
void DoTPrefDialogBitBtn3Click(TPrefModel &m);
void DoTPrefDialogChkPrefTagEnableClick(TPrefModel &m);
void DoTPrefDialogChkPrefTag1BottleClick(TPrefModel &m);
void DoTPrefDialogChkPrefTag1RecordClick(TPrefModel &m);
void DoTPrefDialogPrefsNextTagEnter(TPrefModel &m);
void DoTPrefDialogPrefsNextTagExit(TPrefModel &m);
void DoTPrefDialogPrefsNextTagToPrintKeyDown(TPrefModel &m);
void DoTPrefDialogPrefPasswordBtnClick(TPrefModel &m);
void DoTPrefDialogPrefCellarPasswordBtnClick(TPrefModel &m);
void DoTPrefDialogPrefCellarAccessPasswordBtnClick(TPrefModel &m);
void DoTPrefDialogPrefRecordDeletePasswordBtnClick(TPrefModel &m);
void DoTPrefDialogSpeedButtonAddSoundClick(TPrefModel &m);
void DoTPrefDialogSpeedButtonBroskSoundClick(TPrefModel &m);
void DoTPrefDialogSpeedButtonAddTestSoundClick(TPrefModel &m);
void DoTPrefDialogSpeedButtonBroskTestSoundClick(TPrefModel &m);
void DoTPrefDialogButtonPrefSendWineNamesClick(TPrefModel &m);
void DoTPrefDialogButtonPrefComputeCellarValueClick(TPrefModel &m);
void DoTPrefDialogButtonHelpVRLClick(TPrefModel &m);
void DoTPrefDialogButtonHelpWebCellarsClick(TPrefModel &m);
void DoTPrefDialogEditCustomSearchNameChange(TPrefModel &m);
void DoTPrefDialogButtonBackupFolderBrowseClick(TPrefModel &m);
void DoTPrefDialogButtonPrefAddwineBrowseClick(TPrefModel &m);
void DoTPrefDialogButtonWineHtmlBrowseClick(TPrefModel &m);
void DoTPrefDialogxPrefAddWineBGColorClick(TPrefModel &m);
void DoTPrefDialogPrefAltCellarBGColorClick(TPrefModel &m);
void DoTPrefDialogPrefCellarBGColorClick(TPrefModel &m);
void DoTPrefDialogPrefRackUnavailableColorClick(TPrefModel &m);
void DoPrefRackHighlitColorClick(TPrefModel &m);

// The Reports page.
void PrefShowReportHeader(TPrefModel &m);
void PrefHeaderSlotsEnable(TPrefModel &m);
void PrefShowReportLogo(TPrefModel &m);
void DoTPrefDialogPrefHeaderTextChange(TPrefModel &m);
void DoTPrefDialogPrefReportLogoImageClick(TPrefModel &m);
void DoTPrefDialogButtonCustomFontClick(TPrefModel &m);
void DoTPrefDialogPrefReportHeaderColorClick(TPrefModel &m);
void DoTPrefDialogButtonDefaultReportHeaderClick(TPrefModel &m);
void DoTPrefDialogButtonPreviewClick(TPrefModel &m);
void PrefPreviewReport();

// Tags and racks as the settings say.
bool PrefTagsEnabled();
bool PrefAutoTags();
bool PrefAutoRackAllocation();
bool PrefTagPerBottle();

// The header slot entries: empty, then the slot texts.
QStringList PrefHeaderSlotList();

// The report header defaults: slots, custom text font and colour, footer and logo.
void PrefDefaultReportHeader();
void PrefDefaultCellarPrintOptions();
void PrefDefaultReferencePrintOptions();
void PrefDefaultPrintAndReport();
