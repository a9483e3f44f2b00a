#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>

#include <functional>

// The scan engine: what a scanned barcode or wine tag does to the cellar, and the queue of tag scans the
// main timer runs one line per step. The scan dialog is a view over TScanFormModel: before it calls an
// entry point it copies its controls into ScanForm(), and after it (and on ScanFormChanged) it shows the
// model again. Nothing here knows a widget.

// Keys of the scan field's key handler.
inline constexpr int kScanKeyEnter = 13;
inline constexpr int kScanKeyLineFeed = 10;
inline constexpr int kScanKeyEscape = 27;
// The most further cellar files the tag take-out searches after the open one.
inline constexpr int kScanMultiCellars = 4;

// The colour bits of the form's colour buttons.
inline constexpr quint8 kScanColourRed = 1;
inline constexpr quint8 kScanColourWhite = 2;
inline constexpr quint8 kScanColourSparkling = 4;
inline constexpr quint8 kScanColourOther = 8;
inline constexpr quint8 kScanColourBlush = 16;

// The scan dialog's controls as the engine reads and writes them. Texts are the controls' texts; the log
// holds the memo's lines, line 0 on top (the newest result).
struct TScanFormModel {
    QString ScanField;                                                // ScanBarcodeOrTagField
    QString ScanFieldLabel = QStringLiteral("Barcode on the Bottle"); // LabelBarcodeOrTag
    QString VintageField;                                             // ScanVintageField
    QString BottlesField = QStringLiteral("1");                       // sScanBottles
    QString PriceField;                                               // ScanPriceField
    QString CountryField;                                             // sScanCountryField
    QString DateZurodoz;                                              // ScanDateZurodoz (take-out date)
    QString WineryField;                                              // ScanWineryField
    QString LabelField;                                               // ScanLabelField
    QString VarietyField;                                             // ScanVarietyField
    QString RegionField;                                              // ScanRegionField
    quint8 ColourButtons = 0;          // the colour buttons that are down, as colour bits
    bool ShowTagsRacks = true;         // ScanShowTagsRacks
    bool TestScanOnly = false;         // ScanTestScanOnly
    QStringList Log;                   // ScanBarcodeLog
    bool AddAWineEnabled = false;      // SpeedButtonAddAWine
    bool BroskOrModifyEnabled = false; // SpeedButtonBroskOrModify
    bool UndoEnabled = false;          // SpeedButtonUndo
    bool DescriptionEnabled = false;   // GroupBoxScanWineDescription, its labels and fields
    // ScanProgressBar
    int ProgressValue = 0;
    int ProgressMin = 0;
    int ProgressMax = 1;
    bool ProgressVisible = false;
};

// The engine's state beside the form model (module state: back to these values on every module reset).
struct TScanState {
    TScanFormModel Form;
    int ScanTagMode = 0;
    int ScanAddMode = 0;
    QString ScanModeWord = QStringLiteral("Barcode"); // "Barcode" or "Tag": what the scan field holds
    QString ScanActionWord = QStringLiteral("Add");   // "Add" or "Brosk"
    TCellar ScanRecord = BlankCellarRecord();
    TCellar ScanQueueRecord = BlankCellarRecord();
    QStringList ScanQueue;
    int ScanQueueNext = 0;
    QString ScannedText;
    QString VintageText; // the vintage field as four digits
    QString PriceText;
    QString ScanLastPreview;
    bool ScanTestOnly = false;
    bool ScanShowDialogs = true;
    bool ScanHelpShowing = false;
    QString ScanHelpText;
    // What the dialog remembered when it opened: the current cellar and "Max Vintages".
    QString OpenedCellarName;
    QString SavedMaxVintages;
    // The row the last barcode add wrote (0: none).
    int AddedRow = 0;
};
TScanState &ScanState();
inline TScanFormModel &ScanForm()
{
    return ScanState().Form;
}

// What the scan engine asks of the scan dialog. Filled by the form while it is open; an empty slot is skipped.
struct TScanFormHooks {
    // The engine changed the model outside a call of the form (the timer step): show it again.
    std::function<void()> ScanFormChanged;
    std::function<void()> CloseForm;      // Esc in the scan field
    std::function<void()> FocusScanField; // after a mode change or a button
    std::function<void()> Beep;           // ScanWarn's beep; empty: MainBeep kind 3
};
using TScanFormHooksSeam = platform::TSeam<const TScanFormHooks>;
inline const TScanFormHooks &ScanFormHooks()
{
    return TScanFormHooksSeam::Get();
}

// What the scan engine asks of the main window (its pages, page records and commands). Filled by the main
// window's scan commands; an empty slot is skipped, and a slot that answers is taken as "nothing done".
struct TScanMainHooks {
    // MainBroskABottle: one bottle of the wine out of the row of the cellar (empty: the open one); bottle -1
    // picks it by the wine's tag. False when nothing was taken out.
    std::function<bool(const QString &source, const TCellar &wine, int row, int bottle, bool quiet)> BroskABottle;
    // MainBroskOrUpdate for the Cellar page's wine (askWizard, interactive, quiet). Not called by the engine:
    // its bottle-barcode take-out goes through BroskABottle with the row it found.
    std::function<void(bool askWizard, bool interactive, bool quiet)> BroskOrUpdate;
    // AddWineAddWine: adds the Add-Wine page's record; the row written, 0 when nothing was added.
    std::function<int(bool fromScreen)> AddWineAddWine;
    // Whether the main window's add button (Add Wine page) and take-out button (Cellar page) are enabled.
    std::function<bool()> AddWineButtonEnabled;
    std::function<bool()> CellarBroskButtonEnabled;
    // Show the page records (MainDisplayCellarPageRecord, MainDisplayAddWinePageRecord).
    std::function<void()> DisplayCellarPageRecord;
    std::function<void()> DisplayAddWinePageRecord;
    // The main page: 0 Cellar, 1 Add Wine (MainSelectPage).
    std::function<void(int page)> SelectPage;
    // The Add-Wine country button's text (sAddWineCountry), read and set.
    std::function<QString()> AddWineCountry;
    std::function<void(const QString &name)> SetAddWineCountry;
    // The Cellar page's winery field text (TField.GetText).
    std::function<QString()> CellarWineryText;
    // The tag field of the Cellar page (sCellarTag), and the barcode fields of both pages.
    std::function<void(const QString &tag)> SetCellarTagField;
    std::function<void(const QString &barcode)> SetBarcodeFields;
    // Empties the Add-Wine vintage field (sAddWineVintage).
    std::function<void()> ClearAddWineVintage;
    // MainPeakText: the peak text estimated from the record's reference wine.
    std::function<QString(const TCellar &record)> PeakText;
    // MainClearCurrentPage and the Clear All command.
    std::function<void()> ClearCurrentPage;
    // UpdatePageRecordFromScreen(1) and ClearSome.
    std::function<void()> CellarPageRecordFromScreen;
    std::function<void()> ClearSome;
    // The window caption (IOCellarCaptionText) after the cellar changed.
    std::function<void()> RefreshCaption;
    // The main window's undo (TMainForm.EditUndo). This, SelectPage, AddWineCountry and ClearCurrentPage are
    // for the dialog's own handlers; the engine does not call them.
    std::function<void()> Undo;
    // The status line text the last command set.
    std::function<QString()> StatusText;
    // The cellar grid display of a barcode search: the record rows found for the Cellar page record, in row
    // order. Empty slot: the engine searches the open cellar itself.
    std::function<QList<int>(const TCellar &record)> CellarSearchRows;
};
using TScanMainHooksSeam = platform::TSeam<const TScanMainHooks>;
inline const TScanMainHooks &ScanMainHooks()
{
    return TScanMainHooksSeam::Get();
}

// Entry points the scan dialog calls.

// The dialog opens: remembers the current cellar, keeps "Max Vintages" and sets it to 1, the help shows.
void ScanFormOpening();
// The dialog closed: the scan step stops, dialogs are allowed again, "Max Vintages" gets its old value and
// the cellar that was open when the dialog opened is open again.
void ScanFormClosed();
// The mode state of the dialog's set-up (ScanTagMode, ScanAddMode, the mode and action words, the date).
void ScanEngineSetMode(int tagMode, int addMode);
// The scan field's key handler (the hidden add/take-out button passes kScanKeyEnter).
void ScanProcessKey(int key);
// The scan field changed: the scan step is armed again.
void ScanFieldChanged();
// The vintage field changed: the vintage text follows it as four digits.
void ScanVintageFieldChanged();
// The "Test scan only" box changed.
void ScanTestOnlyChanged(bool on);
// The main timer's scan step (TimerScanCountdown).
void ScanTimerTick();

// The scan queue.
void ScanQueueAdd(const QString &cellarName, const TCellar &record, const QString &action);
void ScanQueueRunNext();
// A queue line as ScanQueueAdd writes it, and read back: the action and a record.
QString ScanQueueLine(const QString &cellarName, const TCellar &record, const QString &action);
void ScanQueueParseLine(const QString &line, QString &action, TCellar &record);
void ScanQueueResetIfDone();

// The work of one scan.
void ScanBroskByTagRecord(const QString &cellarName, const TCellar &record, bool showDialogs);
bool ScanTaglistHasTag(const QString &cellarName, const TCellar &record, const QString &tag);
void ScanDeleteTaglistFiles();
void ScanLookupBarcode();
void ScanSearchCellar();
void ScanBuildScanRecord();
void ScanBuildQueueRecord();
void ScanPreviewTag(const QString &text);
void ScanPreviewBarcode(const QString &text);
void ScanSetDialogs(bool on);
void ScanShowWine(const TCellar &record);
void ScanEnableDescription(bool on);
void ScanClearFields();
void ScanWarn(const QString &text);
// One line at the top of the log (ScanBarcodeLog).
void ScanLogInsert(const QString &line);
