#pragma once

#include "foundation/CellarRecord.h"

#include <QRect>
#include <QString>
#include <QStringList>

// The main window kept in step with its page and the open cellar: the tool buttons and a few menu
// entries, the page tabs, the recent cellars, the Cellar page blanked, the wait cursor hooks, and
// opening and saving a cellar from the window. The window's size, place and splitters are handed to
// the settings when they are written.

// What decides the tool buttons' states.
struct TToolButtonInputs {
    int page = 0;        // 0 Search, 1 Cellar, 2 Add Wine
    int cellarState = 0; // 0 no wine shown, 1 shown, 2 edited, 3 just sorted
    int cellarStock = 0; // of the Cellar page record
    bool globalReadOnly = false;
    bool cellarReadOnly = false;
    bool cellarOpen = false;
    int addWineState = 0;
    bool cellarRecordNamed = false; // winery, label or variety
    bool addWineRecordNamed = false;
    QString tagEnable; // the "Tag Enable" setting
};

// The three action buttons share one place; at most one of them shows.
enum class TActionButton { None, BroskOrModify, Delete, Update };

struct TToolButtonStates {
    QString broskCaption;
    TActionButton shown = TActionButton::None;
    bool broskEnabled = false;
    bool updateEnabled = false; // SpeedButtonUpdate and SpeedButtonDelete
    QString addCaption;
    bool addEnabled = false;
    bool newEnabled = false;
    bool writeEnabled = false; // the barcode, picture, restore and sort buttons: not for a read-only cellar
    bool clearEnabled = false;
    bool pictureEnabled = false;
};
TToolButtonStates MainToolButtonStates(const TToolButtonInputs &in);

// A maturity colour's word on the record pages' legend (none: the legend reads kNoMaturityCaption in
// grey on white), the word's colour and the swatch's RGB text.
struct TMaturityLegend {
    QString word;
    quint32 fontColour = 0;
    QString swatch; // "#" and six hexadecimal digits
};
inline const QString kNoMaturityCaption = QStringLiteral("Wine Maturity");
inline constexpr quint32 kNoMaturityFontColour = 0xFFA4A0A0u;
TMaturityLegend MainMaturityLegend(quint32 maturityColour);

// Puts a cellar at the top of the recent cellars (a name already listed, in any case, moves there);
// the list keeps ten names.
void MainRecentCellarsInsert(QStringList &recent, const QString &name);
inline constexpr int kRecentCellarsShown = 10;

// Log files and backup CSV files are not cellars.
bool MainIsRefusedCellarName(const QString &name);
inline const QString kRefusedCellarMessage =
    QStringLiteral("Cannot open logfiles or backup csv files. Please select a cellar file (*.clr).");
inline const QString kDecimalInNameMessage =
    QStringLiteral("You cannot have a decimal place (\".\") in your cellar filename");
// A web cellar's name with "www." in front of its file name part (the folder stays).
QString MainWebCellarName(const QString &name);

void DoMainWaitCursorOn();
void DoMainWaitCursorOff();
void DoMainShowPageTabs(bool show);
void DoMainEnableBroskOrUpdateButton();
void DoMainUpdateMenus();
void MainSetupSearchButtons();
// Once while the main form is created: the tabs, Add-Wine fields and tool buttons the window starts with.
void MainSetupVisibleControls();
void MainUpdateReopenMenu(const QString &name);
// The saved sorts' descriptions on ReSortMenu1 to ReSortMenu9; without any, the first entry offers the
// sort dialog.
void MainUpdateReSortMenu();
inline constexpr int kReSortMenuEntries = 9;
// The re-layout a few ticks after a resize; a maximised window stays maximised.
void MainBgndResize();

// The window's outer rectangle moved, and shrunk where it is larger, so that it lies inside the screen's
// free area.
QRect MainFitToScreen(QRect frame, const QRect &available);
// Places the main window: `wanted` holds the frame's top left and the client size (the settings' form);
// the window lands fully on the screen that holds the place, or on the primary screen when none does.
void MainPlaceWindowOnScreen(const QRect &wanted);
// Once the window manager has framed the shown window: a window that is not maximised and sticks out
// of its screen is brought onto it.
void MainKeepWindowOnScreen();

void MainShowCellarMaturity(const TCellar &record);
void MainShowAddWineMaturity(const TCellar &record);

void Clearall();
void MainMarkCellarPageEdited(bool requestDisplay);
void DoMainClearCellarPage();

void MainOpenCellarByName(const QString &name);
void MainUserOpenCellarFile(const QString &name);
void MainUserOpenWebCellar(const QString &name);
// Settles the pages' unsaved changes and runs the web cellars dialog; "CANCEL" when refused, when the
// command guard (if asked for) is held elsewhere, or when no web account is set afterwards, else empty.
QString MainOpenWebCellarDialog(bool useGuard);
// Empty on success or after a refused name (its message shown); else "Unable To Save " and the name.
QString MainSaveCellarAs(const QString &newName, const QString &kind);

// The window's geometry handed to the settings pass while the main form exists; the store's open and
// undo slots and its cellar caption hook.
void MainInstallWindowStateNeighbours();
void MainRemoveWindowStateNeighbours();

// The store's caption of the open cellar ("The Cellar is Closed" when none): the Cellar page's tab and
// the window's title show it.
void MainShowCellarCaption(const QString &caption);
// The window's title: the open cellar's caption and the program's title, or the program's title alone
// before a cellar was shown.
QString MainWindowTitle();
