#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QObject;
class TMainForm;

// The main window's logic: the bodies of the form's start-up, activation and shut-down handlers,
// the layout services they use, and the operations the form's event handlers forward to.

// What one event of the form carries to its operation.
struct TMainEvent {
    QString handler; // the form's handler, as the form binds it
    QObject *sender = nullptr;
    int arg = 0;          // a fixed value of the binding: an option slot, a sort field, a flag
    bool command = false; // a click on a menu item or button: the user asked for a command
    int key = 0;          // key events: the key code, which the operation may change
    int shift = 0;        // Qt keyboard modifiers
    int button = 0;       // mouse events: Qt mouse button
    int x = 0;
    int y = 0;
    int column = 0; // column events: the column and its new width
    int width = 0;
    QStringList files;   // drop events: the dropped file names
    bool accept = false; // drag-over: the answer
};

// Runs the operation of an event, named as the form's binding names it. Events without an operation
// (most key and mouse events) do nothing; a click without one is a fault of the program and only traced.
void DoMainRun(const QString &operation, TMainEvent &event);
bool DoMainHasOperation(const QString &operation);

// The operations of the form's bindings, by the name a binding gives. Each command module of the main
// window adds its own through a registrar, which DoMain calls once when the table is first built.
using TMainOperation = std::function<void(TMainEvent &)>;
using TMainOperationTable = std::map<QString, TMainOperation>;

// Tests watch which operations events reach.
using TMainOperationObserver = std::function<void(const QString &operation, const TMainEvent &event)>;
void DoMainSetOperationObserver(TMainOperationObserver observer);

// The pages are laid out (page changes act only after that); the close request has been made.
bool DoMainPagesReady();
bool DoMainClosing();

// Module start and end of the main window's logic, around the form's life.
void DoMainInitialization();
void DoMainFinalization();

// Bodies of the form's handlers.
void DoMainFormCreate(TMainForm &form);
void DoMainFormActivate(TMainForm &form);
bool DoMainFormCloseQuery(TMainForm &form);
// The close request behind the form's close query: false while a save runs; otherwise the cellar is
// saved and closed, the configuration written, and the window may close.
bool DoMainCloseRequest();
void DoMainFormClose(TMainForm &form);
void DoMainFormDestroy(TMainForm &form);

// Layout services: the start-up and later re-layouts use them.
void MainRestoreWindowGeometry();
void MainLayoutPages();
void MainSetHints();
void MainSetPrintButtonHint();
void MainSetPopupSmallFonts();
void MainSetSearchCountryCaption();
void MainSelectStartPage();
// Puts the keyboard focus into the search field of the page shown.
void MainFocusSearchField();
int MainStartPageIndex(const QString &startPage);

// The page index of each tab of WinePages.
enum TMainPage : int {
    kPageSearch = 0,
    kPageCellar = 1,
    kPageAddWine = 2,
    kPageWineryBrowser = 3,
    kPageSearchResults = 4,
    kPageWriter = 5
};
