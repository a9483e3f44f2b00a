#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

// Every user setting, one member per key of the configuration file "Brosk.ini", grouped by the
// section that stores it. Yes/no settings hold "Y" or "N"; colours are 32-bit ARGB; lists are held
// as string lists and stored as one CSV line. The pass that reads and writes them is in Ini.h.

// A print-option set: flags 0 to 32, except index 21, which holds the "Print Vintages" count.
using TPrintOptions = std::array<quint8, 33>;
inline constexpr int kPrintVintagesIndex = 21;

struct TWineValueFactors {
    quint16 wAutoCalculate = 0;
    double rVRfactor = 0.0;
    double rInflation = 0.0;
    double rYoung = 0.0;
    double rImproving = 0.0;
    double rSpare1 = 0.0;
    double rSpare2 = 0.0;
    double rMature = 0.0;
    double rAged = 0.0;
};

struct TIniProgram {
    QString Version;
    QString Build;
    QString ZippedDatabase;
    QString CopyrightNotice; // "A Copyright Notice"
    int Page = 0;
    QString ActiveCellar;
    QStringList RecentCellars;
    QString Printer;
    QString TagPageOrientation;
    QString TagPageSize;
    int PrinterOrientation = 0;
    QString PrinterPageSize;
    QString PrinterMmOrInches;
    QString PrinterCustomWidthMm;
    QString PrinterCustomHeightMm;
    QString PrinterCustomTopMarginMm;
    QString PrinterCustomBottomMarginMm;
    QString PrinterCustomLeftMarginMm;
    QString PrinterCustomRightMarginMm;
    QString PrinterTopMarginMm;
    QString PrinterBottomMarginMm;
    QString PrinterLeftMarginMm;
    QString PrinterRightMarginMm;
    QString PrinterLeftIndentMm;
    QString PrinterRightIndentMm;
    QString ReportHeaderTopCentre;
    QString ReportHeaderTopRight;
    QString ReportHeaderMidCentre;
    QString ReportHeaderMidRight;
    QString ReportHeaderBottomLeft;
    QString ReportHeaderBottomCentre;
    QString ReportHeaderBottomRight;
    QString ReportHeaderFontName;
    QString ReportHeaderFontSize;
    quint32 ReportHeaderFontColor = 0;
    QString ReportHeaderFontBold;
    QString ReportHeaderFontItalic;
    QString ReportName;
    QString ReportMenuGroupBy;
    QString ReportHeaderText;
    QString ReportFooterText;
    QString ReportLogo;
    QString HtmlWineTemplate;
    QString HtmlWinelistHeader;
    QString HtmlWinelistBody;
    QString HtmlWinelistFooter;
    QString CreateSampleCellar;
    QString TagDefaultFieldsPrintable;
    QString TagDefaultFieldsAdhesive;
    QString PreviousPrintedTag;
    QString PrintTagsByDefault;
    QString TagPageTopOffsetPrintable;
    QString TagPageLeftOffsetPrintable;
    QString TagPageTopOffsetAdhesive;
    QString TagPageLeftOffsetAdhesive;
    // The address of a shop selling printable tags, shown in the tag designer; empty: no link.
    QString TagShopAddress;
    quint32 CellarColor = 0;
    quint32 AlternateCellarColor = 0;
    quint32 ReferenceColor = 0;
    QString Rack;
    QString RackAllocationName;
    QString RackAllocation;
    quint32 RackLocationColor = 0;
    quint32 RackUnavailableColor = 0;
    quint32 RackHighlitColor = 0;
    QString RackShowHint;
    QString RackShowWineNames;
    QString RackDualView;
    QString RackRightRack;
    QString RackLeftRack;
    QString RackShowMaturity;
    QString AlternateCellar;
    QString AlternateCellarEnabled;
    QString CopyBarcodeToSKU;
    QString AutoClearAllAddWineFields;
    QString AutoClearAllAddWineFieldsAfterAdd;
    QString AutoClearAllCellarFields;
    QString AutoClearAllCellarFieldsAfterBrosk;
    QString AutoClearAllCellarFieldsAfterModify;
    QString AutosizeAddwineColumns;
    QString AutosizeAddWineColumnsOnStartup;
    QString AutosizeCellarColumns;
    QString AutosizeCellarColumnsOnStartup;
    QString AddVarietalNotesToWinemakerNotes;
    QString StartPage;
    QString BroskAppendNoteTo;
    QString BroskAppendNoteText;
    QString ContributeWineNames;
    // The three local passwords hold their stored form (IniPasswordToStored), never the text.
    QString Password;
    QString AccessPassword;
    QString RecordDeletionPassword;
    // The web service account password is held and stored as typed; it never reaches the trace.
    QString RazIdirizAccountPassword;
    QString RazIdirizAccountName;
    QString RazIdirizAccountEmail;
    // The web service: the address of its bootstrap file (empty: no web service), the server-reset page
    // with its password (both needed, else no reset is sent) and a certificate authority file trusted
    // besides the system's.
    QString WebServiceAddress;
    QString WebResetAddress;
    QString WebResetPassword;
    QString WebAuthorityFile;
    QString CellarHideZeroStock;
    QString CellarShowValue;
    QString SelectPartiallyEnteredTags;
    QString HideDecimalsAbove;
    QString CellarAutosaveEnabled;
    QString CellarAutosaveMinutes;
    QString WwwSearch;
    QString DefaultCellarPage;
    QString DefaultAddWinePage;
    QString RackCustomMouseover;
    QString RackCustomMouseoverExists;
    QString TagEnable;
    QString TagNext;
    QString TagLast;
    QString TagPerBottle;
    QStringList ReSortBy;
    QString ReSortAddToList;
    QStringList SortBy;
    QStringList ReportTemplates;
    QStringList RuleTable;
    QString DateCheckedForUpdate;
    QString DateCheckedForContribute;
    QString UpdateState;
    QString MakerWebAddress;
    QString SupportMailAddress;
    QString RestorePlusCodedCellar;
    QStringList ShowFields;
    int FormState = 0;
    int FormTop = 0;
    int FormLeft = 0;
    int FormWidth = 0;
    int FormHeight = 0;
    int ScanFormTop = 0;
    int ScanFormLeft = 0;
    QString GraphTopLeftHeightWidth;
    int CellarDetailsHeight = 0;
    int WineDetailsHeight = 0;
    int RackWizardState = 0;
    int RackWizardTop = 0;
    int RackWizardLeft = 0;
    int RackWizardWidth = 0;
    int RackWizardHeight = 0;
    QString SpeedBarcode;
    QString MultiCellars;
    QString MultiCellarEnabled;
    QString VRLRatingOrMerit;
    QString CustomSearchURL;
    QString CustomSearchName;
    QString CustomInstallFolder;
    QStringList CustomSearchFieldNames;
    // The map service's place search; the place text is appended to it.
    QString MapSearchAddress;
};

struct TIniCellar {
    QString Cellar;
    TPrintOptions PrintOptions{};
    TWineValueFactors ValueFactors;
    double ValueRange = 0.0;
    // Captions and default values of User Field 1 to 10, User Notes 1 and 2 ("Label n" keys).
    QStringList UserFieldCaptions;
    QStringList UserFieldDefaults;
    QString AutomaticallyBackupCellar;
    QString AutomaticallyBackupCellarOnClose;
    QString BackupNewFileDaily;
    QString BackupDirectory;
    QStringList Columns;
    QStringList ColumnWidths;
    int NotesPageIndex = 0;
    QString RegionFormat;
    int MonthsOfTransactions = 0;
};

struct TIniReference {
    QString Country;
    double InflationFactor = 0.0;
    double ImproveFactor = 0.0;
    int Run = 0;
    int MaxWines = 0;
    int MaxVintages = 0;
    TPrintOptions PrintOptions{};
    QStringList ColumnWidths; // the add-wine grid
    int NotesPageIndex = 0;
    // The add-wine grid's columns; no key of its own: made again on every pass.
    QStringList AddWineColumns;
};

// The settings and the run-time values of the configuration file.
struct TIniState {
    TIniProgram Program;
    TIniCellar Cellar;
    TIniReference Reference;

    bool IniFileExists = false;
    bool IniFirstRun = false;
    bool IniBusy = false;
    QString IniConfigPath;
    // The global read-only password the user entered in this run (as typed; never stored).
    QString IniEnteredPassword;
    // Print option 26 of the cellar set, as the preferences dialog edits it.
    int IniCellarPrintOption26 = 0;
    // The two sound settings ("Y" or "N") the beeps for removing and adding a wine hand on; held in
    // memory only and emptied by every pass.
    QString IniSoundBrosk;
    QString IniSoundAdd;
    // The web search sites: one CSV line each, the site's name and its address.
    QStringList IniSearchWwwList;
    // The maker's web and support mail addresses and the two reseller texts of the tag designer;
    // empty: there is no maker's service to point at.
    QString IniMakerWebAddress;
    QString IniSupportMailAddress;
    QString IniResellerName;
    QString IniResellerAddress;
};
TIniState &IniState();

// The three sections' settings, kept in IniState().
TIniProgram &IniProgram();
TIniCellar &IniCellar();
TIniReference &IniReference();
