/*
 * Joins the widgets of the main window to the program's operations through one table of rows, each
 * naming a control, an event and a handler. The constructor walks the table and Bind either
 * connects a Qt signal or registers the widget for eventFilter; both ways end in Forward, which
 * fills a TMainEvent and passes it to DoMainRun under an operation name. The flag MainFormCreating
 * holds back guarded rows, two of the timers, window activation and the close question until
 * FormCreate has run. The destructor and closeEvent undo the set-up: they stop the timers, and the
 * destructor withdraws the shared pointers to the form.
 */
#include "mainwindow/TMainForm.h"

#include "forms/DoStartup.h"
#include "foundation/Grid.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainToolBarIcons.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "platform/widgets/StringGrid.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDragMoveEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <cmath>
#include <map>
#include <utility>

namespace
{

using TEvent = TMainForm::TEvent;
using TBinding = TMainForm::TBinding;

// TimerTick puts this interval back after MainTimer1Tick, so another interval set elsewhere lasts
// for one tick at most.
constexpr int kTimer1DeclaredMs = 100;
// Timer1Sec begins at this short interval and keeps it until MainTimer1SecTick first returns true;
// from then on it runs at kTimer1SecWorkingMs.
constexpr int kTimer1SecDeclaredMs = 100;
constexpr int kTimer0p5SecDeclaredMs = 500;
// The first confirm tick waits 200 ms; TimerTick then shortens the interval to kTimerConfirmMs for
// those that follow.
constexpr int kTimerConfirmFirstMs = 200;
constexpr int kTimerConfirmMs = 100;
constexpr int kTimer1SecWorkingMs = 1000;
// The number of option slots on each record page, numbered 0 to 11 in the widget names of both
// pages.
constexpr int kOptionSlots = 12;
// Added to the widget number of an Add-Wine slot to get the slot number that operations receive,
// so the two pages never share a number: 0 to 11 against 20 to 31.
constexpr int kAddWineSlotBase = 20;

QString num(int i)
{
    return QString::number(i);
}

// Every event of the form that the program reacts to, bound to the handler the form names for it.
std::vector<TBinding> makeBindings()
{
    // The order of the rows counts. A control's signals and filtered events run their rows in
    // table order, and RunHandler takes the first row with the handler name it is given.
    std::vector<TBinding> b;
    // An empty operation makes Forward ask for "DoMain" followed by the handler name:
    // CellarNotesPagesChange runs DoMainCellarNotesPagesChange. A row names its operation where
    // that rule would give the wrong one, or where several handlers share one.
    auto add = [&b](const QString &control, TEvent event, const QString &handler, bool guarded = false,
                    const QString &operation = QString(), int arg = 0) {
        b.push_back({control, event, handler, guarded, operation, arg});
    };
    // Gives the same row to several controls. The handler can then tell them apart by the sender
    // in the event, which Forward sets to the control itself.
    auto addAll = [&add](const QStringList &controls, TEvent event, const QString &handler, bool guarded = false,
                         const QString &operation = QString(), int arg = 0) {
        for (const QString &control : controls)
            add(control, event, handler, guarded, operation, arg);
    };
    // Marks a guarded row. Forward drops it while MainFormCreating is set, so texts and sizes that
    // change while the form is being made do not start program operations. Rows without it are
    // forwarded at that time too.
    const bool G = true;

    // The form.
    add("TMainForm", TEvent::Resize, "FormResize", G);
    // The form is not installed as its own event filter, so this row is served by the
    // mouseMoveEvent override and the resize row above it by resizeEvent.
    add("TMainForm", TEvent::MouseMove, "FormMouseMove", G);

    // The progress bar's Cancel, pressed while a long run lets events run: never guarded.
    add("ButtonProgressCancel", TEvent::Click, "ButtonProgressCancelClick");

    // Pages.
    add("WinePages", TEvent::Change, "WinePagesChange", G, "PageChange");
    add("CellarNotesPages", TEvent::Change, "CellarNotesPagesChange", G);
    add("AddWineNotesPages", TEvent::Change, "AddWineNotesPagesChange", G);

    // Mouse moves set the cursor and the maturity colours.
    add("WinePages", TEvent::MouseMove, "zzzWinePagesMouseMove", G);
    add("CellarNotesPages", TEvent::MouseMove, "CellarNotesPagesMouseMove", G);
    add("AddWineNotesPages", TEvent::MouseMove, "AddWineNotesPagesMouseMove", G);
    // Bind turns on mouse tracking for each of these, so moves arrive with no button pressed. For
    // those that are scroll areas, such as a plain text memo, the viewport is watched instead of
    // the control.
    addAll({"PanelCellarDetails",
            "Label20",
            "Label21",
            "Label22",
            "LabelCellarCountry",
            "LabelCellarVint",
            "LabelCellPeak",
            "LabelCellValue",
            "LabelCellMerit",
            "LabelCellarAlc",
            "LabelCellBottles",
            "LabelCellCases",
            "LabelCellarTotal",
            "sCellarVintage",
            "sCellarBestAt",
            "sCellarValue",
            "sCellarVR",
            "sCellarAlc",
            "sCellarBottles",
            "sCellarCases",
            "sCellarTotal",
            "sCellarBarcode",
            "CellarWineryDetailsMemo",
            "CellarVarietalNotes",
            "sCellarNotes1",
            "sCellarNotes2",
            "MemoCellarLog",
            "LabelRefWinery",
            "LabelRefLabel",
            "LblAddWineVariety",
            "LabelAddwineCountry",
            "sAddWineVintage",
            "sAddWineBestAt",
            "sAddWineValue",
            "sAddWineMerit",
            "sAddWineAlc",
            "sAddWineBottles",
            "sAddWineCases",
            "sAddWineTotal",
            "sAddwineBarcode",
            "AddWineWineryDetails",
            "AddWineVarietalNotes",
            "AddWineNotes1",
            "AddWineNotes2"},
           TEvent::MouseMove, "DefaultMouseMove", G);
    add("PanelAddWineDetails", TEvent::MouseMove, "PanelAddWineDetailsMouseMove", G);
    add("LblCellarWineAge", TEvent::MouseMove, "LblCellarWineAgeMouseMove", G);
    add("LblAddWineWineAge", TEvent::MouseMove, "LblAddWineWineAgeMouseMove", G);
    add("sFieldCellarWinery", TEvent::MouseMove, "sFieldCellarWineryMouseMove", G);
    add("StringGridAddWineWines", TEvent::MouseMove, "StringGridAddWineWinesMouseMove", G);

    add("PanelCellarDetails", TEvent::Resize, "PanelCellarDetailsResize", G);
    add("PanelAddWineDetails", TEvent::Resize, "PanelAddWineDetailsResize", G);

    // Identity texts.
    addAll({"SearchFor", "sFieldCellarWinery", "sCellarWinery2015"}, TEvent::Change, "CellarWineryChange", G);
    addAll({"sFieldCellarlabel", "sCellarLabel2015"}, TEvent::Change, "sFieldCellarlabelChange", G);
    addAll({"sFieldCellarRegion", "sCellarRegion2015"}, TEvent::Change, "sFieldCellarRegionChange", G);
    add("sFieldcellarCountry", TEvent::Change, "sFieldCellarCountryChange", G);
    // Names the operation that the row above gets by default. A pick from the list therefore runs
    // it even when the chosen country is the one already shown, where the text does not change and
    // that row stays silent. A pick that does change the text runs both rows.
    add("sFieldcellarCountry", TEvent::ClosePopup, "sFieldcellarCountryClosePopup", false,
        "DoMainsFieldCellarCountryChange");
    // Not guarded, unlike the other identity texts. Forward runs the label's change after this
    // one, and that second step drops out by its own guard while the form is being made.
    addAll({"sFieldCellarvariety", "sCellarVariety2015"}, TEvent::Change, "sFieldCellarvarietyChange", false,
           "DoMainTabSheetCellarVarietalNotesMouseDown");
    addAll({"sFieldCellarWinery", "sFieldCellarlabel", "sFieldCellarvariety", "sFieldCellarRegion", "sAddWineWinery",
            "sAddWineLabel", "sAddWineVariety", "sAddWineRegion"},
           TEvent::ClosePopup, "ComboClosePopup");

    // Cellar page details.
    QStringList cellarNumbers = {"sCellarVintage", "sCellarBestAt",  "sCellarValue", "sCellarVR",
                                 "sCellarAlc",     "sCellarBottles", "sCellarCases", "sCellarTotal"};
    QStringList cellarNotes = {"CellarWineryDetailsMemo", "CellarVarietalNotes", "sCellarNotes1", "sCellarNotes2",
                               "MemoCellarLog"};
    QStringList cellarOptionCombos, cellarOptionEdits, addWineOptionCombos, addWineOptionEdits;
    // A slot can be shown as an edit or as a combo, so both widgets are named and bound: slot 3
    // gives sCellarOption3 and sCellarOptionEdit3 on one page, sAddWineOption3 and
    // sAddWineOptionEdit3 on the other.
    for (int i = 0; i < kOptionSlots; ++i) {
        cellarOptionCombos << "sCellarOption" + num(i);
        cellarOptionEdits << "sCellarOptionEdit" + num(i);
        addWineOptionCombos << "sAddWineOption" + num(i);
        addWineOptionEdits << "sAddWineOptionEdit" + num(i);
    }
    const QStringList cellarIdentityCombos = {"sFieldCellarWinery", "sFieldCellarlabel", "sFieldCellarvariety",
                                              "sFieldCellarRegion", "sFieldcellarCountry"};
    const QStringList cellarLookups = {"sCellarWinery2015", "sCellarLabel2015", "sCellarVariety2015",
                                       "sCellarRegion2015"};
    // This list holds the page's barcode as well, while the Cellar list does not: sCellarBarcode
    // has a change handler of its own and is added by name where its keys are bound.
    const QStringList addWineNumbers = {"sAddWineVintage", "sAddWineBestAt", "sAddWineValue",
                                        "sAddWineMerit",   "sAddWineAlc",    "sAddWineBottles",
                                        "sAddWineCases",   "sAddWineTotal",  "sAddwineBarcode"};
    const QStringList addWineIdentityCombos = {"sAddWineWinery", "sAddWineLabel", "sAddWineVariety", "sAddWineRegion"};
    const QStringList addWineLookups = {"sAddWineWinery2015", "sAddWineLabel2015", "sAddWineVariety2015",
                                        "sAddWineRegion2015"};
    addAll(cellarOptionEdits + cellarOptionCombos + cellarNumbers + cellarNotes, TEvent::Change, "CellarDetailsChanged",
           G, "DoMainCellarDetailsChanged", -1);
    // The filter sees a key before the memo does, so typing in a note runs the operation once on
    // the key press and again when the text has changed. Keys that change no text run it as well.
    addAll(cellarNotes, TEvent::KeyDown, "sCellarNotesKeyDown", G, "DoMainCellarDetailsChanged", -1);
    // The Add-Wine page's fields as its record reads them: identity, numbers, barcode and options.
    const QStringList addWineIdentityFields = {"sAddWineWinery2015", "sAddWineLabel2015", "sAddWineVariety2015",
                                               "sAddWineRegion"};
    addAll(addWineIdentityFields + addWineNumbers + addWineOptionEdits + addWineOptionCombos, TEvent::Change,
           "AddWineDetailsChanged", G, "MainAddWineDetailsChanged");
    // The default name keeps both parts here: the operation asked for is
    // DoMainMainCellarDetailsKeyUp.
    addAll(cellarOptionEdits + cellarNumbers + cellarIdentityCombos + QStringList{"sCellarTag"}, TEvent::KeyUp,
           "MainCellarDetailsKeyUp");
    // One handler serves KeyDown here and KeyUp in the next row. Forward knows it by this exact
    // name and treats its failures differently, so the name must be changed in both places or in
    // neither.
    addAll(cellarNumbers + cellarIdentityCombos + QStringList{"sCellarBarcode", "sCellarTag"}, TEvent::KeyDown,
           "MainDefaultKeyUpRestartDisplay", G);
    // The Add-Wine numbers and identity combos stand in this list and in the next, so one
    // keystroke in them runs the handler twice, on release and on press. The lookups of both pages
    // run it on release alone.
    addAll(cellarLookups + addWineNumbers + addWineIdentityCombos + addWineLookups, TEvent::KeyUp,
           "MainDefaultKeyUpRestartDisplay", G);
    addAll(addWineNumbers + addWineIdentityCombos + addWineOptionCombos, TEvent::KeyDown,
           "MainDefaultKeyUpRestartDisplay", G);

    // Leaving a field.
    for (const char *edit : {"sCellarBottles", "sCellarCases", "sCellarTotal", "sAddWineBottles", "sAddWineCases",
                             "sAddWineTotal", "sAddWineVintage", "sAddWineBestAt"})
        add(edit, TEvent::Exit, QString::fromLatin1(edit) + "Exit", G);
    // Both pages share this handler, so the sender is what tells them apart. Unlike the exits in
    // the loop above it is not guarded.
    addAll({"sAddWineVariety2015", "sCellarVariety2015"}, TEvent::Exit, "sAddWineVariety2015Exit");
    add("sCellarTag", TEvent::Change, "sCellarTagChange", G);
    add("sCellarTag", TEvent::Exit, "sCellarTagExit", G);
    add("sCellarBarcode", TEvent::Change, "sCellarBarcodeChange", G);

    // Option slots: 0 to 11 on the Cellar page, 20 to 31 on the Add-Wine page.
    add("sCellarOption0", TEvent::ClosePopup, "sCellarOption0ClosePopup", false, "DoMainsCellarOption0ClosePopup", 0);
    for (int i = 0; i < kOptionSlots; ++i) {
        // The widget keeps its own number while the operation gets the slot number:
        // sAddWineOption3 is sent as 23, the numbering that MainOptionField takes.
        const int addWineSlot = kAddWineSlotBase + i;
        // Slot 0 of the Cellar page has a closing operation of its own, bound above the loop.
        // Without this test a pick in that combo would run the general one as well.
        if (i > 0)
            add("sCellarOption" + num(i), TEvent::ClosePopup, "sCellarOption" + num(i) + "ClosePopup", false,
                "DoMainOptionClosePopup", i);
        // Each slot has its own handler name, which shows in the trace, but they share one
        // operation; the slot in arg is what the operation works from.
        add("sAddWineOption" + num(i), TEvent::ClosePopup, "sAddWineOption" + num(i) + "ClosePopup", false,
            "DoMainOptionClosePopup", addWineSlot);
        add("sCellarOption" + num(i), TEvent::KeyUp, "sCellarOption" + num(i) + "KeyUp", false,
            "DoMainCellarOptionKeyUp", i);
        add("sAddWineOption" + num(i), TEvent::KeyUp, "sAddWineOption" + num(i) + "KeyUp", false,
            "DoMainAddWineOptionKeyUp", addWineSlot);
        // The label rows carry no slot in arg, which stays 0. Each slot gets an operation name of
        // its own instead, such as DoMainsCellarOption3LabelClick.
        add("sCellarOption" + num(i) + "Label", TEvent::Click, "sCellarOption" + num(i) + "LabelClick");
        add("sAddWineOption" + num(i) + "Label", TEvent::Click, "sAddWineOption" + num(i) + "LabelClick");
        add("CellarDateTimePicker" + num(i), TEvent::Change, "CellarDateTimePicker" + num(i) + "Change", G);
        add("CellarDateTimePicker" + num(i), TEvent::Enter, "CellarDateTimePicker" + num(i) + "Enter", G);
        add("AddWineDateTimePicker" + num(i), TEvent::Enter, "AddWineDateTimePicker" + num(i) + "Enter", G);
        // Of the Add-Wine pickers only the last, slot 11, has a guarded change; the date changes
        // of slots 0 to 10 are forwarded while the form is being made too. On the Cellar page all
        // twelve are guarded.
        add("AddWineDateTimePicker" + num(i), TEvent::Change, "AddWineDateTimePicker" + num(i) + "Change",
            i == kOptionSlots - 1);
    }

    // Steppers, wine types, labels.
    for (const char *button : {"CellarVintageSpinUp",    "CellarVintageSpinDown",      "CellarbestSpinUp",
                               "CellarbestSpinDown",     "CellarvalueSpinUp",          "CellarvalueSpinDown",
                               "CellarVRSpinUp",         "CellarVRSpinDown",           "SpinCellarAlcUp",
                               "SpinCellarAlcDown",      "CellarBottlesSpinUp",        "CellarBottlesSpinDown",
                               "CellarCasesSpinUp",      "CellarCasesSpinDown",        "SpinCellarTotalUp",
                               "SpinCellarTotalDown",    "SpinAddWineVintageUp",       "SpinAddWineVintageDown",
                               "SpinAddWineBestAtUp",    "SpinAddWineBestAtDown",      "SpinAddWineValueUp",
                               "SpinAddWineValueDown",   "SpinAddWineVintageRatingUp", "SpinAddWineVintageRatingDown",
                               "SpinAddWineAlcUp",       "SpinAddWineAlcDown",         "SpinAddWineBottlesUp",
                               "SpinAddWineBottlesDown", "SpinAddWineCartonsUp",       "SpinAddWineCartonsDown",
                               "SpinAddWineTotalUp",     "SpinAddWineTotalDown",       "ButtonCellarRed",
                               "ButtonCellarWhite",      "ButtonCellarSparkling",      "ButtonCellarBlush",
                               "ButtonCellarOther"})
        add(button, TEvent::Click, QString::fromLatin1(button) + "Click");
    const QStringList addWineTypes = {"ButtonAddWineRed", "ButtonAddWineWhite", "ButtonAddWineSparkling",
                                      "ButtonAddWineBlush", "ButtonAddWineOther"};
    // The five Add-Wine type buttons share one handler and are told apart by the sender, whereas
    // each Cellar type button has its own click handler in the loop above.
    addAll(addWineTypes, TEvent::Click, "SetAddWineWineType");
    // The event filter sees the release before the button does, so this handler runs ahead of the
    // button's click handler. It also runs for the right button, which gives no click, and for a
    // release that ends outside the button.
    addAll(addWineTypes + QStringList{"ButtonCellarRed", "ButtonCellarWhite", "ButtonCellarSparkling",
                                      "ButtonCellarBlush", "ButtonCellarOther"},
           TEvent::MouseUp, "ButtonRwsfMouseUp");
    add("sCellarRegionLabel", TEvent::Click, "sCellarRegionLabelClick");
    add("LabelRefRegion", TEvent::Click, "LabelRefRegionClick");
    addAll({"LabelCellMerit", "LabelAddwineMerit"}, TEvent::Click, "LabelRatingOrMeritClick");
    addAll({"LblCellarWineAgeText", "LblAddWineWineAgeText", "CellarButtonMaturity", "ButtonAddwineMaturity"},
           TEvent::Click, "MaturityCurveGraph1Click");
    addAll({"ButtonCellarConsensus", "ButtonAddwineConsensus"}, TEvent::Click, "ButtonConsensusClick");

    // Pictures and barcodes.
    add("CellarLabelImage", TEvent::MouseDown, "CellarLabelImageMouseDown", G);
    add("AddWineLabelImage", TEvent::MouseDown, "AddWineLabelImageMouseDown", G);
    // The two DragOver rows run no operation: eventFilter answers the drag itself. Their handler
    // names still count, because PictureAcceptsDrop tells the pictures apart by them.
    add("CellarLabelImage", TEvent::DragOver, "CellarLabelImageDragOver");
    add("AddWineLabelImage", TEvent::DragOver, "AddWineLabelImageDragOver");
    // The operation finds the dropped paths in event.files. eventFilter skips the row when that
    // list is empty, so at least one local file is there.
    add("CellarLabelImage", TEvent::DragDrop, "CellarLabelImageDragDrop", false, "MainCellarLabelImageDragDrop");
    add("AddWineLabelImage", TEvent::DragDrop, "AddWineLabelImageDragDrop", false, "MainAddWineLabelImageDragDrop");
    add("CellarBarcodeImage", TEvent::Click, "CellarBarcodeImageClick");
    add("CellarBarcodeButton", TEvent::Click, "Image2Click");
    add("AddWineBarcodeImage", TEvent::Click, "AddWineBarcodeImageClick");

    // Memos.
    addAll({"CellarWineryDetailsMemo", "CellarWinemakerNotesMemo", "CellarVarietalNotes", "AddWineWineryDetails",
            "sCellarNotes1", "sCellarNotes2", "AddWineNotes1", "AddWineNotes2", "AddWineWinemakerNotes",
            "AddWineVarietalNotes"},
           TEvent::MouseUp, "MemoMouseUp");
    add("CellarWinemakerNotesMemo", TEvent::MouseDown, "xCellarWinemakerNotesMemoMouseDown", G);
    add("AddWineWinemakerNotes", TEvent::MouseDown, "xAddWineWinemakerNotesMouseDown", G);
    // Bound to the mouse leaving the memo and not to the loss of focus, although the handler's
    // name ends in Exit.
    add("AddWineWineryDetails", TEvent::MouseLeave, "xAddWineWineryDetailsExit", G);
    addAll({"AddWineNotes1", "AddWineNotes2"}, TEvent::Change, "AddWineNotesChange");
    add("TabSheetCellarVarietalNotes", TEvent::MouseDown, "TabSheetCellarVarietalNotesMouseDown");
    add("TabsheetAddwineVarietalNotes", TEvent::MouseDown, "TabsheetAddwineVarietalNotesMouseDown");

    // Search page and the notes-page searches.
    add("ButtonSearchCellar", TEvent::Click, "ButtonSearchCellarClick", false, "DoMainButtonSearchCellarClick", 0);
    // The two buttons run one operation and differ in arg alone, 0 above and 1 here. The two
    // country searches below are paired in the same way.
    add("ButtonSearchCellarAll", TEvent::Click, "ButtonSearchCellarAllClick", false, "DoMainButtonSearchCellarClick",
        1);
    add("ButtonSearchCountry", TEvent::Click, "ButtonSearchCountryClick", false, "DoMainButtonSearchCountryClick", 0);
    add("ButtonSearchAllCountries", TEvent::Click, "ButtonSearchAllCountriesClick", false,
        "DoMainButtonSearchCountryClick", 1);
    add("ButtonSearchSelectCountry", TEvent::Click, "ButtonSearchSelectCountryClick");
    add("SearchFor", TEvent::KeyDown, "SearchForKeyDown");
    add("ButtonCellarSearch", TEvent::Click, "ButtonCellarSearchClick", false, "DoMainButtonCellarSearchClick", 0);
    add("ButtonCellarSearchAll", TEvent::Click, "ButtonCellarSearchAllClick");
    add("sFieldCellarSearch", TEvent::KeyUp, "sFieldCellarSearchKeyUp");
    // eventFilter looks for this handler name and gives it a small key code, 13 for Return or
    // Enter, in place of Qt's number. A new name here needs the same change there.
    add("sFieldCellarSearch", TEvent::KeyDown, "sFieldCellarSearchKeyDown", false, "DoMainsFieldCellarSearchKeyPress");
    add("sFieldAddWineSearch", TEvent::KeyUp, "sFieldAddWineSearchKeyUp");
    add("ButtonAddWineSearchAll", TEvent::Click, "ButtonAddWineSearchAllClick");
    add("ButtonAddWineSearch", TEvent::Click, "ButtonAddWineSearchClick", false, "DoMainAddWineSearch", 0);
    addAll({"ButtonCellarClearSearch", "ButtonAddWineClearSearch"}, TEvent::Click, "SpeedButtonClearAllClick");
    add("SearchWWWCombo", TEvent::Change, "SearchWWWComboChange", G);
    add("SearchWWWButton", TEvent::Click, "SearchWWWButtonClick");

    // Grids.
    add("StringGridCellarWines", TEvent::MouseDown, "StringGridCellarWinesMouseDown");
    add("StringGridAddWineWines", TEvent::MouseDown, "StringGridAddWineWinesMouseDown");
    add("StringGridCellarWines", TEvent::DblClick, "xxxStringGridCellarWinesDblClick");
    add("StringGridCellarWines", TEvent::KeyUp, "StringGridCellarWinesKeyUp");
    add("StringGridAddWineWines", TEvent::KeyUp, "StringGridAddWineWinesKeyUp");
    // For SelectCell the row of the cell travels in event.arg, so an arg given in this table would
    // not reach the operation.
    add("StringGridAddWineWines", TEvent::SelectCell, "StringGridAddWineWinesSelectCell", G);
    // The column and its new width arrive in the event, filled by the connection that Bind makes
    // for this kind.
    add("StringGridCellarWines", TEvent::ColumnSized, "StringGridCellarWinesColumnSized");
    add("StringGridAddWineWines", TEvent::ColumnSized, "StringGridAddWineWinesColumnSized");
    add("MainPopupCellarMenu", TEvent::Popup, "MainPopupCellarMenuPopup", G);

    // Menu items and tool buttons.
    const std::vector<std::pair<const char *, const char *>> clicks = {
        {"MenuBroskExit", "FileExit"},
        {"MenuCellarNew", "FileNew"},
        {"MenuCellarOpen", "FileOpen"},
        {"ClearCellarHistory2", "ClearCellarHistory2Click"},
        {"MenuCellarWeb", "MenuCellarWebClick"},
        {"MenuCellarClose", "CloseCellar1Click"},
        {"MenuCellarSave", "MenuCellarSaveClick"},
        {"MenuCellarSaveAs", "MenuCellarSaveAsClick"},
        {"MenuCellarBackup", "MenuCellarBackupClick"},
        {"MenuCellarImportCSV", "MenuCellarImportCSVClick"},
        {"MenuCellarImportTab", "MenuCellarImportTabClick"},
        {"MenuCellarRestore", "RestoreCellar1Click"},
        {"MenuCellarDefault", "ResetDefaultCellarFolder1Click"},
        {"MenuDelete", "MenuDeleteClick"},
        {"MenuCellarPrint", "FilePrint"},
        {"MenuItemPrintSheetOfTags", "MenuItemPrintSheetOfTagsClick"},
        {"MenuPrintBlankTags", "MenuPrintBlankTagsClick"},
        {"MenuCellarSummary", "MenuCellarSummaryClick"},
        {"MenuCellarExit", "FileExit"},
        {"MenuViewCellar", "MenuViewCellarClick"},
        {"MenuViewClipboard", "MenuViewClipboardClick"},
        {"MenuViewGuide", "MenuViewGuideClick"},
        {"ViewSelectedWineInBrowser", "ViewSelectedWineInBrowserClick"},
        {"MenuViewMatchFood", "MenuViewMatchFoodClick"},
        {"MenuBasicFields", "MenuBasicFieldsClick"},
        {"MenuViewAllFields", "MenuViewAllFieldsClick"},
        {"MenuViewReports", "MenuViewReportsClick"},
        {"MenuViewContents", "MenuViewContentsClick"},
        {"MenuViewAdded", "AddedtoCellarGraph1Click"},
        {"MenuViewZurodoz", "MenuViewZurodozClick"},
        {"MenuViewAll", "MenuViewAllClick"},
        {"MenuViewTimeline", "MenuViewTimelineClick"},
        {"MenuViewMaturity", "MenuViewMaturityClick"},
        {"MenuWineryMap", "MenuWineryMapClick"},
        {"Rule1", "Rule1Click"},
        {"MenuSortByMultiple", "MenuSortByMultipleClick"},
        {"MenuClearResortList", "MenuClearResortListClick"},
        {"Loadcountrydatabase1", "Loadcountrydatabase1Click"},
        {"MenuToolsRemoveZero", "MenuToolsRemoveZeroClick"},
        {"MenuToolsMoveZero", "MenuToolsMoveZeroClick"},
        {"MenuToolsMoveAll", "MenuToolsMoveAllClick"},
        {"Recalulatevalueofwinestoajustforinflationandwinematurity1",
         "Recalulatevalueofwinestoajustforinflationandwinematurity1Click"},
        {"UpdateCellar1", "UpdateCellar1Click"},
        {"AllocateaUniqueRackLocationtoEveryBottle1", "AllocateaUniqueRackLocationtoEveryBottle1Click"},
        {"AllocateaUniqueSKUtoeachrecord1", "AllocateaUniqueSKUtoeachrecord1Click"},
        {"ClearAllTagNumbers1", "ClearAllTagNumbers1Click"},
        {"ClearAllRackNames1", "ClearAllRackNames1Click"},
        {"ClearAllRackColumns1", "ClearAllRackColumns1Click"},
        {"ClearAllRackRows1", "ClearAllRackRows1Click"},
        {"BarcodeWizard", "BarcodeWizardClick"},
        {"ShowAllOptionalPrompts1", "ShowAllOptionalPrompts1Click"},
        {"HideAllOptionalPrompts1", "HideAllOptionalPrompts1Click"},
        {"Preferences1", "Preferences1Click"},
        {"MenuHelpContents", "HelpContents"},
        {"WhatsNew1", "WhatsNew1Click"},
        {"GettingStarted1", "GettingStarted1Click"},
        {"MenuHelpSampleCellar", "MenuHelpSampleCellarClick"},
        {"HowDoI", "HowDoIClick"},
        {"WatchtheVideo", "WatchtheVideoClick"},
        {"MenuGlossary", "HelpGlossary"},
        {"MenuInformation", "HelpInformation"},
        {"MenuHelpAbout", "HelpAbout"},
        {"MenuContactBrosk", "MenuContactBroskClick"},
        {"Checkwebforversionupdates", "CheckwebforversionupdatesClick"},
        {"AddtoWineClipboard1", "AddtoWineClipboard1Click"},
        {"ClearWineClipboard1", "ClearWineClipboard1Click"},
        {"ViewWineClipboard1", "ViewWineClipboard1Click"},
        {"MenuCellarSort", "MenuCellarSortClick"},
        {"MenuCellarSortby", "MenuCellarSortbyClick"},
        {"MenuCellarSmallFonts", "MenuCellarSmallFontsClick"},
        {"MenuCellarAutofitcolumnwidth", "MenuCellarAutofitcolumnwidthClick"},
        {"MenuCellarAutofitallcolumnwidths", "MenuCellarAutofitallcolumnwidthsClick"},
        {"MenuCellarInsertColumn", "MenuCellarInsertColumnClick"},
        {"MenuCellarChangeColumn", "MenuCellarChangeColumnClick"},
        {"MenuCellarDeleteColumn", "MenuCellarDeleteColumnClick"},
        {"MenuCellarDefaultColumns", "MenuCellarDefaultColumnsClick"},
        {"Transfer1bottleto1", "Transfer1bottleto1Click"},
        {"MenuCellarCopyAllBottlesInRecord", "MenuCellarCopyAllBottlesInRecordClick"},
        {"TransferThisRecordtoCellar1", "MoveAllWinesInThisRecordtoCellar1Click"},
        {"MoveThisRecordtoCellar1", "MoveThisRecordtoCellar1Click"},
        {"MenuCellarBrosk", "MenuCellarBroskClick"},
        {"MenuCellarDeleteRecord", "MenuCellarDeleteRecordClick"},
        {"TagsRacks1", "TagsRacks1Click"},
        {"MenuPrintBottleTags", "MenuPrintBottleTagsClick"},
        {"AddtoWineClipboard2", "AddtoWineClipboard2Click"},
        {"ClearWineClipboard2", "ClearWineClipboard1Click"},
        {"ViewWineClipboard2", "ViewWineClipboard1Click"},
        {"MainAddwineSmallFonts", "MainAddwineSmallFontsClick"},
        {"MainAddwineAutofitThisColumnWidth", "MainAddwineAutofitThisColumnWidthClick"},
        {"MainAddwineAutofitAllColumnWidths", "MainAddwineAutofitAllColumnWidthsClick"},
        {"MainAddwineDisplayAllWines", "MainAddwineDisplayAllWinesClick"},
        {"SpeedButtonClearAll", "SpeedButtonClearAllClick"},
        {"SpeedButtonNew", "FileNew"},
        {"SpeedButtonOpen", "FileOpen"},
        {"MainPictureButton", "MainPictureButtonClick"},
        {"ExportButton", "ExportClick"},
        {"RestoreButton", "RestoreCellar1Click"},
        {"PrintButton", "PrintButtonClick"},
        {"ImageBtnPrint", "ImageBtnPrintClick"},
        {"SpeedButtonReports", "FilePrint"},
        {"RuleBtn", "Rule1Click"},
        {"SpeedButtonSort", "MultipleFieldSortClick"},
        {"SpeedButtonGraph", "SpeedButtonGraphClick"},
        {"SpeedButtonUndo", "EditUndo"},
        {"SpeedButtonClearMost", "SpeedButtonClearMostClick"},
        {"SpeedButtonBarcode", "SpeedButtonBarcodeClick"},
        {"SpeedButtonTags", "SpeedButtonTagsClick"},
        {"SpeedButtonEmail", "SpeedButtonEmailClick"},
        {"SpeedButtonWWW", "SpeedButtonWWWClick"},
        {"SpeedButtonBroskWww", "SpeedButtonBroskWwwClick"},
        {"SpeedButtonWebCellar", "OpenWebCellar1Click"},
        {"SpeedButtonViewWine", "SpeedButtonViewWineClick"},
        {"SpeedButtonMap", "MenuWineryMapClick"},
        {"SpeedButtonDelete", "SpeedButtonBroskOrModifyClick"},
        {"SpeedButtonUpdate", "SpeedButtonBroskOrModifyClick"},
        {"SpeedButtonBroskOrModify", "SpeedButtonBroskOrModifyClick"},
        {"SpeedButtonAddAWine", "SpeedButtonAddAWineClick"},
        {"SpeedButtonClearOtherWines", "SpeedButtonClearOtherWinesClick"},
    };
    for (const auto &[control, handler] : clicks) {
        const QString h = QString::fromLatin1(handler);
        // Of this table only opening a cellar and leaving the program are held back while the form
        // is being made. The test goes by handler name, so it covers the menu item and the tool
        // button alike.
        const bool guarded = h == QLatin1String("FileOpen") || h == QLatin1String("FileExit");
        add(control, TEvent::Click, h, guarded);
    }
    for (int i = 0; i < 10; ++i)
        add("ReopenMenu" + num(i), TEvent::Click, "ReopenMenu" + num(i) + "Click");
    // The menu items count from 1 and the operation from 0, so ReSortMenu3 sends arg 2.
    for (int i = 1; i <= 9; ++i)
        add("ReSortMenu" + num(i), TEvent::Click, "ReSortMenu" + num(i) + "Click", false, "DoMainReSortMenuClick",
            i - 1);
    // One operation serves both allocation commands: arg is 1 here and 0 for the item that gives
    // one tag per record.
    add("Allocate1", TEvent::Click, "Allocate1Click", false, "DoMainAllocateTagNumbers", 1);
    add("MenuItemAllocate1TagPerRecord", TEvent::Click, "MenuItemAllocate1TagPerRecordClick", false,
        "DoMainAllocateTagNumbers", 0);
    add("MenuRemoveBottleTagOrRackInformation", TEvent::Click, "MenuRemoveBottleTagOrRackInformationClick", false,
        "ClearTagsShowDialog");

    // One sort field per item: choosing it sorts the cellar by that field number.
    const std::vector<std::tuple<const char *, const char *, int>> sortFields = {
        {"MenuItem17", "Winery1Click", 4},
        {"MenuItem21", "MenuLabel1Click", 5},
        {"MenuItem22", "Variety1Click", 6},
        {"MenuItem23", "Region1Click", 7},
        {"MenuItem24", "Vintage1Click", 0},
        {"MenuItem25", "PeakYear1Click", 1},
        {"MenuItem26", "ValueGuide1Click", 3},
        {"MenuItem27", "WineMerit1Click", 2},
        {"MenuItem28", "WineType1Click", 14},
        {"MenuItem29", "BottlePrice1Click", 18},
        {"MenuItem31", "Purchased1Click", 17},
        {"MenuItem32", "TotalBottles1Click", 8},
        {"MenuItem33", "Location1Click", 16},
        {"MenuItem34", "BottleSize1Click", 13},
        {"MenuUserField3", "MenuUserField3Click", 24},
        {"MenuItem36", "TagClick", 23}};
    // No operation is named, so each item asks for its own, with the field number in arg:
    // MenuItem17 runs DoMainWinery1Click with 4.
    for (const auto &[control, handler, field] : sortFields)
        add(control, TEvent::Click, handler, false, QString(), field);
    return b;
}

// The tool buttons show the style's standard pictures until the program's own are drawn.
void setToolBarIcons(Ui::TMainForm &c)
{
    const std::vector<std::pair<QToolButton *, QStyle::StandardPixmap>> icons = {
        {c.SpeedButtonClearAll, QStyle::SP_DialogResetButton},
        {c.SpeedButtonNew, QStyle::SP_FileIcon},
        {c.SpeedButtonOpen, QStyle::SP_DialogOpenButton},
        {c.MainPictureButton, QStyle::SP_FileLinkIcon},
        {c.ExportButton, QStyle::SP_DialogSaveButton},
        {c.RestoreButton, QStyle::SP_BrowserReload},
        {c.PrintButton, QStyle::SP_FileDialogDetailedView},
        {c.SpeedButtonReports, QStyle::SP_FileDialogContentsView},
        {c.RuleBtn, QStyle::SP_FileDialogInfoView},
        {c.SpeedButtonSort, QStyle::SP_ArrowDown},
        {c.SpeedButtonGraph, QStyle::SP_ComputerIcon},
        {c.SpeedButtonUndo, QStyle::SP_ArrowBack},
        {c.SpeedButtonClearMost, QStyle::SP_LineEditClearButton},
        {c.SpeedButtonBarcode, QStyle::SP_FileDialogListView},
        {c.SpeedButtonEmail, QStyle::SP_MessageBoxInformation},
        {c.SpeedButtonWWW, QStyle::SP_DriveNetIcon},
        {c.SpeedButtonBroskWww, QStyle::SP_DriveNetIcon},
        {c.SpeedButtonWebCellar, QStyle::SP_DirHomeIcon},
        {c.SpeedButtonViewWine, QStyle::SP_FileDialogContentsView},
        {c.SpeedButtonMap, QStyle::SP_DirIcon},
        {c.SpeedButtonDelete, QStyle::SP_TrashIcon},
        {c.SpeedButtonUpdate, QStyle::SP_DialogApplyButton},
        {c.SpeedButtonBroskOrModify, QStyle::SP_ArrowUp},
        {c.SpeedButtonAddAWine, QStyle::SP_DialogYesButton},
        {c.SpeedButtonClearOtherWines, QStyle::SP_DialogDiscardButton},
        {c.SearchWWWButton, QStyle::SP_FileDialogContentsView},
    };
    // Buttons with the same picture share one icon, so each size of it is read once.
    std::map<std::pair<QStyle *, QStyle::StandardPixmap>, QIcon> loaded;
    for (const auto &[button, icon] : icons) {
        // The style is part of the key because a button may carry a style of its own, and the same
        // standard picture can look different in another style.
        const auto key = std::make_pair(button->style(), icon);
        auto found = loaded.find(key);
        if (found == loaded.end()) found = loaded.emplace(key, MainToolBarStandardIcon(key.first, icon)).first;
        button->setIcon(found->second);
        // Decided from the caption the button has at this moment, so setupUi must have run before.
        // A caption given later does not bring the text out by itself.
        button->setToolButtonStyle(button->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    }
}

// A text box claims Ctrl+Z for itself even when it has no typing to undo, which left the window's undo
// unreachable whenever a box of the pages held the focus (after a take-out, for one). Such a box lets
// the key through to the window's undo; a box with typing to undo keeps it.
class TUndoKeyPassThrough : public QObject
{
public:
    using QObject::QObject;

protected:
    // Qt offers a key to the focused widget as a ShortcutOverride before it looks for a shortcut,
    // and a widget that accepts the offer keeps the key. Returning true ends the offer before the
    // box can accept it, so the window's undo shortcut is reached; returning false leaves the box
    // to claim the key as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type is tested first, since the cast to a key event holds only for that type. The
        // undo key is matched by its standard meaning, so it follows the platform's own key.
        if (event->type() != QEvent::ShortcutOverride || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo))
            return false;
        if (const auto *line = qobject_cast<QLineEdit *>(watched)) return !line->isUndoAvailable();
        if (const auto *text = qobject_cast<QPlainTextEdit *>(watched)) return !text->document()->isUndoAvailable();
        return false;
    }
};

// The desktop's standard keys reach the commands that exist. They are shortcuts of the window (Delete of
// the Cellar grid alone), so a text field with the focus keeps its own Undo and Delete.
void addStandardKeys(TMainForm &form, Ui::TMainForm &c)
{
    c.MenuHelpContents->setShortcut(QKeySequence::HelpContents);
    // The search goes down the whole tree, so the inner edits of editable combos and date boxes
    // get the filter too. Each filter is a child of its box and is freed with it. A box made after
    // this call has none.
    for (QWidget *box : form.findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(box) != nullptr || qobject_cast<QPlainTextEdit *>(box) != nullptr)
            box->installEventFilter(new TUndoKeyPassThrough(box));
    // The shortcut presses the tool button instead of calling the operation, so it takes the same
    // binding and does nothing while the button is disabled.
    auto *undo = new QShortcut(QKeySequence::Undo, &form);
    undo->setObjectName(QStringLiteral("ShortcutUndo"));
    QObject::connect(undo, &QShortcut::activated, c.SpeedButtonUndo, &QAbstractButton::click);
    auto *remove = new QShortcut(QKeySequence::Delete, c.StringGridCellarWines);
    remove->setObjectName(QStringLiteral("ShortcutDeleteRecords"));
    // With this context the key works only while the Cellar grid or something inside it has the
    // focus. With the default window context, Delete pressed elsewhere in the window could reach
    // the command that deletes records.
    remove->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(remove, &QShortcut::activated, c.MenuCellarDeleteRecord, &QAction::trigger);
}

// Every named object below the form, each name giving what findChild would find: the same search order
// (a parent's children first, then each child's own objects in turn), walked once for all bindings.
void mainFormIndexControls(const QObject *parent, QHash<QString, QPointer<QObject>> &index)
{
    // The first object found under a name keeps it, hence the test before the insert: a plain
    // insert would let a deeper object of the same name replace it. QPointer makes an entry read
    // as null once its object is gone.
    for (QObject *child : parent->children())
        if (!child->objectName().isEmpty() && !index.contains(child->objectName()))
            index.insert(child->objectName(), child);
    // Unnamed objects are not listed, but they are still searched, since named widgets may sit
    // below them.
    for (QObject *child : parent->children())
        mainFormIndexControls(child, index);
}

// True for the events that come in long runs while the mouse moves or the window is dragged
// larger; Forward writes no trace line for them, which would bury the others.
bool isTracedQuietly(TEvent event)
{
    return event == TEvent::MouseMove || event == TEvent::Resize;
}

// Cuts toward zero: 12.7 gives 12, and -0.4 gives 0, so a point a fraction outside the left or top
// edge counts as pixel 0.
int truncated(double value)
{
    return int(std::trunc(value));
}

// Keeps local files alone. Dropped text or a web link gives an empty list, as does missing data,
// and eventFilter then leaves the drop without an operation.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (data != nullptr)
        for (const QUrl &url : data->urls())
            if (url.isLocalFile()) files.append(url.toLocalFile());
    return files;
}

} // namespace

// Holds what free functions and the form share: the pointer that MainForm() gives and the flag
// MainFormCreating, which Forward, TimerTick, changeEvent and closeEvent test.
TMainFormState &MainFormState()
{
    static platform::TModuleState<TMainFormState> state("TMainForm");
    return state.get();
}

// Null during DoMainInitialization and setupUi, because the constructor sets the pointer after
// them, and null again once the destructor's body has run. Callers that may run at such times must
// test it.
TMainForm *MainForm()
{
    return MainFormState().MainForm;
}

// Null whenever MainForm() is null, so a caller can make one test before it reaches for a widget.
Ui::TMainForm *controls()
{
    return MainForm() != nullptr ? &MainForm()->Controls() : nullptr;
}

// Made on the first call and kept unchanged to the end of the program. filtered_ and the connected
// lambdas hold pointers and references to its elements, so the vector must not grow or be rebuilt
// after that.
const std::vector<TBinding> &TMainForm::Bindings()
{
    static const std::vector<TBinding> bindings = makeBindings();
    return bindings;
}

// Gives 25 names in a fixed order: the heading, QRLabel0 to QRLabel19, two memos, the menu label
// and the barcode.
const QStringList &TMainForm::ArrayDSFields()
{
    static const QStringList fields = [] {
        QStringList names = {QStringLiteral("QRHeading0")};
        for (int i = 0; i <= 19; ++i)
            names << QStringLiteral("QRLabel") + QString::number(i);
        names << QStringLiteral("QRMemoAbove") << QStringLiteral("QRMemoBelow") << QStringLiteral("QRMenuLabel")
              << QStringLiteral("QRBarcode2");
        return names;
    }();
    return fields;
}

// Two names are answered and for any other the caller's value stays as it was. With record 7,
// "element" gives "Rec:7" and "QRLabel0" gives "QR:7"; the second must match exactly, letter case
// included.
void TMainForm::ArrayDSGetValue(const QString &name, int recordNumber, QString &value)
{
    if (platform::SameTextAscii(name, QStringLiteral("element")))
        value = QStringLiteral("Rec:") + QString::number(recordNumber);
    else if (name == QLatin1String("QRLabel0"))
        value = QStringLiteral("QR:") + QString::number(recordNumber);
}

// The Add-Wine picture takes every drop; the Cellar picture only while a stored wine is shown.
bool TMainForm::PictureAcceptsDrop(const QString &dragOverHandler)
{
    // Any handler name but the Add-Wine one counts as the Cellar picture, where a wID of 0 or less
    // refuses the drop.
    return dragOverHandler == QLatin1String("AddWineLabelImageDragOver") || MainState().MainCellarPageRecord.wID > 0;
}

// The order of the steps matters. MainFormCreating goes on before the widgets exist, the names are
// indexed after setupUi has made them, and the form is published and bound before FormCreate,
// which comes last because it starts the program's own work on a finished window.
TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMainForm>())
{
    DoMainInitialization();
    // Set ahead of setupUi so that guarded rows stay silent from the first resize on. FormCreate
    // clears it.
    MainFormState().MainFormCreating = true;
    ui->setupUi(this);
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    setToolBarIcons(*ui);
    // Captions and buttons that change with the page and the wine must not widen the window: the tool bar
    // takes the window's width and cuts what does not fit.
    ui->MainCoolBar->setSizePolicy(QSizePolicy::Ignored, ui->MainCoolBar->sizePolicy().verticalPolicy());
    // The wine's maturity and the notes' search hint keep the width they ask for when there is room, but never
    // hold the details panel wider than the window.
    ui->LblCellarWineAge->setMinimumWidth(1);
    ui->LabelCellarHintText->setMinimumWidth(1);
    // A caption "-" is a separator.
    for (QAction *action : findChildren<QAction *>())
        if (action->text() == QLatin1String("-")) action->setSeparator(true);
    ui->PanelStatusText->layout()->setContentsMargins(0, 0, 0, 0);
    // The cast is not checked, so PanelBottom must keep a box layout in the form. The stretch
    // gives the status text the room that its neighbours leave free.
    static_cast<QBoxLayout *>(ui->PanelBottom->layout())->setStretchFactor(ui->PanelStatusText, 1);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(kTimer1DeclaredMs);
    Timer1Sec.setObjectName(QStringLiteral("Timer1Sec"));
    Timer1Sec.setInterval(kTimer1SecDeclaredMs);
    Timer0p5Sec.setObjectName(QStringLiteral("Timer0p5Sec"));
    Timer0p5Sec.setInterval(kTimer0p5SecDeclaredMs);
    TimerConfirm.setObjectName(QStringLiteral("TimerConfirm"));
    TimerConfirm.setInterval(kTimerConfirmFirstMs);
    // The timers are members of the form, so they are destroyed, and leave their parent, before
    // the QObject base deletes its children; giving them the form as parent does not free them
    // twice. One slot serves all four and tells them apart by address.
    for (QTimer *timer : {&Timer1, &Timer1Sec, &Timer0p5Sec, &TimerConfirm}) {
        timer->setParent(this);
        connect(timer, &QTimer::timeout, this, [this, timer] { TimerTick(*timer); });
    }

    ui->StringGridCellarWines->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives this point in viewport coordinates, hence the mapping from the
    // viewport and not from the grid. Showing the menu emits aboutToShow, which runs the menu's
    // Popup row first.
    connect(ui->StringGridCellarWines, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        ui->MainPopupCellarMenu->popup(ui->StringGridCellarWines->viewport()->mapToGlobal(at));
    });
    connect(ui->StringGridAddWineWines, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        ui->MainPopupAddwineMenu->popup(ui->StringGridAddWineWines->viewport()->mapToGlobal(at));
    });
    // Both grids start with the same small shape, 5 columns by 2 rows: the headings in row 0 and
    // one row below them.
    for (platform::TStringGrid *grid : {ui->StringGridCellarWines, ui->StringGridAddWineWines}) {
        GridRowHeight(&grid->Buffer(), 0, 0);
        grid->Buffer().SetDefaultRowHeight(20);
        grid->Buffer().SetDefaultColumnWidth(68);
        grid->Buffer().SetColumnCount(5);
        grid->Buffer().SetRowCount(2);
    }
    // The multi-selection decides which rows are selected; the view only shows them.
    ui->StringGridCellarWines->setSelectionMode(QAbstractItemView::NoSelection);
    ui->StringGridAddWineWines->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid code now holds pointers to buffers that belong to these widgets, so the destructor
    // must take them back before the widgets go.
    GridSetMainGrids(&ui->StringGridCellarWines->Buffer(), &ui->StringGridAddWineWines->Buffer());
    // The barcode pictures are clicked like buttons but have no caption to name their command.
    for (QWidget *picture :
         {static_cast<QWidget *>(ui->CellarBarcodeImage), static_cast<QWidget *>(ui->AddWineBarcodeImage)})
        picture->setAccessibleName(QStringLiteral("Barcode Wizard"));
    // Without this Qt sends a widget no drag or drop events, and the DragOver and DragDrop rows of
    // the pictures would never run.
    ui->CellarLabelImage->setAcceptDrops(true);
    ui->AddWineLabelImage->setAcceptDrops(true);

    MainFormState().MainForm = this;
    platform::TMainWindowSeam::Install(this);
    mainFormIndexControls(this, controlsByName_);
    // The index lists objects below the form and not the form itself, so its name is matched by
    // hand. A name that is not found gives null, which Bind reports in the trace.
    for (const TBinding &binding : Bindings())
        Bind(binding,
             binding.control == QLatin1String("TMainForm") ? this : controlsByName_.value(binding.control).data());
    addStandardKeys(*this, *ui);
    // Started before FormCreate and not held back by MainFormCreating in TimerTick, so confirm
    // ticks can come during creation if events are run then.
    TimerConfirm.start();
    FormCreate();
}

// The timers stop first so that no tick meets a form half taken down. The grids, the window seam
// and the form pointer are withdrawn while the widgets still exist, since members and child
// widgets go only after this body.
TMainForm::~TMainForm()
{
    Timer1.stop();
    Timer1Sec.stop();
    Timer0p5Sec.stop();
    TimerConfirm.stop();
    LogTrace(QStringLiteral("TMainForm.FormDestroy"));
    // The counterpart of DoMainFormCreate, run only when creation came to its end and the flag was
    // cleared.
    if (!MainFormState().MainFormCreating) DoMainFormDestroy(*this);
    GridSetMainGrids(nullptr, nullptr);
    platform::TMainWindowSeam::Install(nullptr);
    MainFormState().MainForm = nullptr;
}

// The creation handler: the main window's creation, then the guard comes off, then the activation.
void TMainForm::FormCreate()
{
    LogTrace(QStringLiteral("TMainForm.FormCreate"));
    DoMainFormCreate(*this);
    // Cleared before the activation, so that control changes made by DoMainFormActivate reach the
    // guarded handlers.
    MainFormState().MainFormCreating = false;
    DoMainFormActivate(*this);
}

void TMainForm::FormActivate()
{
    LogTrace(QStringLiteral("TMainForm.FormActivate"));
    DoMainFormActivate(*this);
}

// Runs a handler by name as if its event had happened, with the operation, arg and guard of the
// first row that has the name. The event carries no mouse, key or file data, and an unknown name
// does nothing.
void TMainForm::RunHandler(const QString &handler, QObject *sender)
{
    for (const TBinding &binding : Bindings())
        if (binding.handler == handler) {
            Forward(binding, sender);
            return;
        }
}

// Takes one of two ways: a kind that Qt reports by a signal is connected and returns from the
// switch; any other kind leaves the switch and is registered in filtered_ for eventFilter.
void TMainForm::Bind(const TBinding &binding, QObject *control)
{
    // A row whose control is not in the form is traced and skipped, so one wrong name in the table
    // costs that row and not the whole window.
    if (control == nullptr) {
        LogTrace(QStringLiteral("TMainForm: no control ") + binding.control);
        return;
    }
    // The row is captured by reference, which holds because Bindings() keeps its table to the end
    // of the program. The extra values that signals pass are dropped.
    auto forward = [this, &binding, control] { Forward(binding, control); };
    switch (binding.event) {
    case TEvent::Click:
        if (auto *action = qobject_cast<QAction *>(control))
            connect(action, &QAction::triggered, this, forward);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            connect(button, &QAbstractButton::clicked, this, forward);
        else
            break; // a label or picture: its click is a left release, seen by the event filter
        return;
    case TEvent::Change:
        // The control's class chooses the signal, so one list in the table can mix edits and
        // combos; a class not named here is left unconnected without a trace. These signals also
        // fire when the program sets the value, not just when the user does, which is why many
        // Change rows are guarded.
        if (auto *tabs = qobject_cast<QTabWidget *>(control))
            connect(tabs, &QTabWidget::currentChanged, this, forward);
        else if (auto *combo = qobject_cast<QComboBox *>(control))
            connect(combo, &QComboBox::currentTextChanged, this, forward);
        else if (auto *date = qobject_cast<QDateEdit *>(control))
            connect(date, &QDateEdit::dateChanged, this, forward);
        else if (auto *edit = qobject_cast<QLineEdit *>(control))
            connect(edit, &QLineEdit::textChanged, this, forward);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            connect(memo, &QPlainTextEdit::textChanged, this, forward);
        return;
    case TEvent::ClosePopup:
        // This signal comes from the user's choice and not from changes made by the program, and
        // it comes even when the item chosen is the current one.
        if (auto *combo = qobject_cast<QComboBox *>(control)) connect(combo, &QComboBox::activated, this, forward);
        return;
    case TEvent::Popup:
        if (auto *menu = qobject_cast<QMenu *>(control)) connect(menu, &QMenu::aboutToShow, this, forward);
        return;
    case TEvent::ColumnSized:
        if (auto *grid = qobject_cast<platform::TStringGrid *>(control))
            connect(grid, &platform::TStringGrid::columnSized, this, [this, &binding, grid](int column, int width) {
                TMainEvent event;
                event.column = column;
                event.width = width;
                Forward(binding, grid, event);
            });
        return;
    case TEvent::SelectCell:
        // The connection belongs to the selection model the grid has now, so the grid's model must
        // be in place before this and must not be exchanged afterwards.
        if (auto *grid = qobject_cast<platform::TStringGrid *>(control))
            connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this, &binding, grid](const QModelIndex &current) {
                        TMainEvent event;
                        event.column = current.column();
                        // The view counts data rows from 0 while the program counts the headings
                        // as row 0, so the first wine is sent as 1. When there is no current cell,
                        // row -1 becomes 0.
                        event.arg = current.row() + 1;
                        Forward(binding, grid, event);
                    });
        return;
    default:
        break;
    }
    // Key, mouse, focus, drag and resize events come through the event filter; a grid's mouse
    // events arrive at its viewport.
    QObject *watched = control;
    // Keys, focus and resizing belong to the scroll area itself, so for those the control stays
    // the watched object; watching the viewport would miss the keys and the focus.
    if (auto *view = qobject_cast<QAbstractScrollArea *>(control);
        view != nullptr && binding.event != TEvent::KeyDown && binding.event != TEvent::KeyUp &&
        binding.event != TEvent::Resize && binding.event != TEvent::Exit && binding.event != TEvent::Enter)
        watched = view->viewport();
    // Without tracking Qt reports moves only while a mouse button is held down.
    if (auto *widget = qobject_cast<QWidget *>(watched); widget != nullptr && binding.event == TEvent::MouseMove)
        widget->setMouseTracking(true);
    // One object can have several entries here, one for each row. Qt keeps a filter once per
    // object however often it is installed, so eventFilter runs once for an event and finds all
    // the rows itself.
    filtered_.emplace_back(watched, &binding);
    if (watched != this) watched->installEventFilter(this);
    // A grid's headings are its row 0: their presses and double clicks are the grid's too.
    if (auto *grid = qobject_cast<platform::TStringGrid *>(control);
        grid != nullptr && (binding.event == TEvent::MouseDown || binding.event == TEvent::DblClick)) {
        QWidget *headings = grid->horizontalHeader()->viewport();
        filtered_.emplace_back(headings, &binding);
        headings->installEventFilter(this);
    }
}

// For signals, which have nothing to tell beyond their sender: the event starts empty and Forward
// fills in the rest.
void TMainForm::Forward(const TBinding &binding, QObject *sender)
{
    TMainEvent event;
    Forward(binding, sender, event);
}

// The common end of signals, filtered events and RunHandler. It applies the guard, writes the
// trace, completes the event from the row and runs the operation.
void TMainForm::Forward(const TBinding &binding, QObject *sender, TMainEvent &event)
{
    if (binding.guarded && MainFormState().MainFormCreating) return;
    if (!isTracedQuietly(binding.event)) LogTrace(QStringLiteral("TMainForm.") + binding.handler);
    event.handler = binding.handler;
    event.sender = sender;
    // SelectCell has already put the cell's row into arg, which the fixed value of the table would
    // overwrite.
    if (binding.event != TEvent::SelectCell) event.arg = binding.arg;
    event.command = binding.event == TEvent::Click;
    const QString operation =
        binding.operation.isEmpty() ? QStringLiteral("DoMain") + binding.handler : binding.operation;
    // For this handler alone an exception ends here; from any other it goes on to the caller.
    if (binding.handler == QLatin1String("MainDefaultKeyUpRestartDisplay")) {
        // A failing redisplay request must not stop the key event.
        try {
            DoMainRun(operation, event);
        } catch (...) {
        }
    } else if (binding.handler == QLatin1String("StringGridAddWineWinesMouseDown")) {
        // The two lines bracket the operation in the trace, and the first is flushed before it
        // starts: a ">" without its "<" shows that the operation did not return normally.
        LogTraceAndFlush(QStringLiteral("> Addwine Mouse Down"));
        DoMainRun(operation, event);
        LogTrace(QStringLiteral("< Addwine Mouse Down"));
    } else {
        DoMainRun(operation, event);
    }
    // The varietal's change first shows its notes, then runs the label's change (which is guarded).
    if (binding.handler == QLatin1String("sFieldCellarvarietyChange"))
        RunHandler(QStringLiteral("sFieldCellarlabelChange"), sender);
}

// Translates a Qt event into the form's own kind and forwards it for each matching row in table
// order. It then hands the event to the base class, which does not stop it, so the widget still
// does its own work after the handlers have run.
bool TMainForm::eventFilter(QObject *watched, QEvent *qtEvent)
{
    TEvent kind;
    switch (qtEvent->type()) {
    case QEvent::MouseButtonPress:
        kind = TEvent::MouseDown;
        break;
    case QEvent::MouseButtonRelease:
        kind = TEvent::MouseUp;
        break;
    case QEvent::MouseButtonDblClick:
        kind = TEvent::DblClick;
        break;
    case QEvent::MouseMove:
        kind = TEvent::MouseMove;
        break;
    case QEvent::Leave:
        kind = TEvent::MouseLeave;
        break;
    case QEvent::KeyPress:
        kind = TEvent::KeyDown;
        break;
    case QEvent::KeyRelease:
        kind = TEvent::KeyUp;
        break;
    case QEvent::FocusIn:
        kind = TEvent::Enter;
        break;
    case QEvent::FocusOut:
        kind = TEvent::Exit;
        break;
    // Qt needs the entering drag accepted before it sends moves and a drop, so both events get the
    // same answer.
    case QEvent::DragEnter:
    case QEvent::DragMove:
        kind = TEvent::DragOver;
        break;
    case QEvent::Drop:
        kind = TEvent::DragDrop;
        break;
    case QEvent::Resize:
        kind = TEvent::Resize;
        break;
    default:
        return QMainWindow::eventFilter(watched, qtEvent);
    }
    for (const auto &[object, binding] : filtered_) {
        // Click rows reach filtered_ only for controls that are neither actions nor buttons; for
        // these a mouse release stands for the click. The test for the left button follows once
        // the mouse data is read.
        const bool clickOfLabel = binding->event == TEvent::Click && kind == TEvent::MouseUp;
        if (object != watched || (binding->event != kind && !clickOfLabel)) continue;
        // The watched object may be a viewport or the headings of a grid, so the sender is looked
        // up by the row's name and operations receive the control itself.
        QObject *sender =
            binding->control == QLatin1String("TMainForm") ? this : findChild<QObject *>(binding->control);
        TMainEvent event;
        if (auto *mouse = dynamic_cast<QMouseEvent *>(qtEvent)) {
            // The grids' cell look-up takes one pixel more in each direction than other mouse handlers.
            const bool gridDown = kind == TEvent::MouseDown && qobject_cast<platform::TStringGrid *>(sender);
            // A press at x = 10.4 in a grid is sent as 11, while a move over the same point is
            // sent as 10.
            const double offset = gridDown ? 1.0 : 0.0;
            QPointF at = mouse->position();
            // A point on the headings is given in the grid's cell area, above its first row.
            if (auto *grid = qobject_cast<platform::TStringGrid *>(sender);
                grid != nullptr && watched == grid->horizontalHeader()->viewport())
                at = grid->viewport()->mapFromGlobal(grid->horizontalHeader()->viewport()->mapToGlobal(at));
            // With headings 20 pixels high directly above the cells, a press 5 pixels below their
            // top maps to y = -15 and is sent as -14 after the offset. A negative y thus marks the
            // headings.
            event.x = truncated(at.x() + offset);
            event.y = truncated(at.y() + offset);
            event.button = int(mouse->button());
            event.shift = int(mouse->modifiers());
            if (clickOfLabel && mouse->button() != Qt::LeftButton) continue;
        }
        if (auto *key = dynamic_cast<QKeyEvent *>(qtEvent)) {
            event.key = key->key();
            event.shift = int(key->modifiers());
            if (binding->handler == QLatin1String("sFieldCellarSearchKeyDown")) {
                // This handler gets codes below 255: Return and Enter both become 13, a letter
                // such as A keeps its 65, and arrows or function keys, whose Qt numbers are far
                // larger, become 0.
                const int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13 : key->key();
                event.key = code < 255 ? code : 0;
            }
        }
        if (auto *drop = dynamic_cast<QDropEvent *>(qtEvent)) event.files = droppedFiles(drop->mimeData());
        if (kind == TEvent::DragOver) {
            // The event for an entering drag derives from the one for a moving drag, so this cast
            // fits both.
            auto *drag = static_cast<QDragMoveEvent *>(qtEvent);
            if (PictureAcceptsDrop(binding->handler)) {
                // Link tells the source that its files are only referred to, so it has no cause to
                // remove them as it might after a move.
                drag->setDropAction(Qt::LinkAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            continue;
        }
        // Text or a web link dropped on a picture holds no local file, and the operation is not
        // run for it.
        if (kind == TEvent::DragDrop && event.files.isEmpty()) continue;
        Forward(*binding, sender, event);
    }
    return QMainWindow::eventFilter(watched, qtEvent);
}

void TMainForm::TimerTick(QTimer &timer)
{
    if (&timer == &Timer1) {
        MainTimer1Tick();
        // Done after the tick, so an interval set by MainTimer1Tick does not last. It does not
        // start a timer that the tick has stopped.
        Timer1.setInterval(kTimer1DeclaredMs);
    } else if (&timer == &Timer1Sec) {
        // While the form is being made the tick is not even called. Afterwards it repeats every
        // 100 ms until it returns true, which slows the timer to one second.
        if (!MainFormState().MainFormCreating && MainTimer1SecTick()) Timer1Sec.setInterval(kTimer1SecWorkingMs);
    } else if (&timer == &Timer0p5Sec) {
        if (!MainFormState().MainFormCreating) MainTimer0p5SecTick();
    } else if (&timer == &TimerConfirm) {
        // Set before the tick, so the shorter interval already holds if MainTimerConfirmTick stays
        // long or lets events run.
        TimerConfirm.setInterval(kTimerConfirmMs);
        MainTimerConfirmTick();
    }
}

void TMainForm::changeEvent(QEvent *event)
{
    // Qt sends this event when the window loses activation as well, hence the test for the active
    // window. During creation it is skipped because FormCreate runs the activation itself.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !MainFormState().MainFormCreating)
        FormActivate();
    QMainWindow::changeEvent(event);
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Runs the FormResize row with an empty event, so the handler has to read the new size from
    // the form. The row's guard drops the resizes that come while the form is being made.
    RunHandler(QStringLiteral("FormResize"), this);
}

void TMainForm::mouseMoveEvent(QMouseEvent *event)
{
    QMainWindow::mouseMoveEvent(event);
    // Does for the form what eventFilter does for its children. The point is relative to the form,
    // and event.button is left at its default.
    for (const auto &[object, binding] : filtered_)
        if (object == this && binding->event == TEvent::MouseMove) {
            TMainEvent e;
            e.x = truncated(event->position().x());
            e.y = truncated(event->position().y());
            e.shift = int(event->modifiers());
            Forward(*binding, this, e);
        }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A second close event is accepted at once, so neither the question nor DoMainFormClose can
    // run twice.
    if (closing_) {
        event->accept();
        return;
    }
    LogTrace(QStringLiteral("TMainForm.FormCloseQuery"));
    // The question is left out while the form is still being made and when TerminateApplication
    // has already answered it. Otherwise a refusal keeps the window open with its timers running.
    if (!MainFormState().MainFormCreating && !closeRequestAnswered_ && !DoMainFormCloseQuery(*this)) {
        event->ignore();
        return;
    }
    // Set before DoMainFormClose, so that a close request made from inside it takes the short way
    // out above.
    closing_ = true;
    LogTrace(QStringLiteral("TMainForm.FormClose"));
    DoMainFormClose(*this);
    // The window may outlive its closing until it is destroyed, and no tick should work on it in
    // between. The destructor stops the timers again for a form that goes without a close event.
    Timer1.stop();
    Timer1Sec.stop();
    Timer0p5Sec.stop();
    TimerConfirm.stop();
    LogTraceFlush();
    event->accept();
}

// Closes without asking: the flag skips the question in closeEvent, but DoMainFormClose, the
// stopping of the timers and the flush of the trace still take place. The flag is not taken back.
void TMainForm::TerminateApplication()
{
    closeRequestAnswered_ = true;
    close();
}

void TMainForm::ShowStatusText(const QString &text)
{
    ui->MainStatusLineSimpleText->setText(text);
}

void TMainForm::ShowProgressCaption(const QString &caption)
{
    ui->StatusbarProgressSimpleText->setText(caption);
}

// False while the window itself is hidden, even after SetProgressBarVisible(true), because Qt
// counts a widget as visible only when its parents are.
bool TMainForm::ProgressBarVisible() const
{
    return ui->MainProgressBar->isVisible();
}

void TMainForm::SetProgressBarVisible(bool visible)
{
    ui->MainProgressBar->setVisible(visible);
}

// The fractions are cut off, so 99.9 shows as 99. The range has to come first, since the bar
// ignores a value outside the range it has. Limits that both become 0 make it show a busy
// indicator instead of a share.
void TMainForm::SetProgressBarValues(double min, double max, double value)
{
    ui->MainProgressBar->setRange(int(min), int(max));
    ui->MainProgressBar->setValue(int(value));
}

void TMainForm::SetProgressCancelVisible(bool visible)
{
    ui->ButtonProgressCancel->setVisible(visible);
}

// Returns the cursor shown before, so a caller can hand it back when its work is done. Qt keeps
// override cursors on a stack; this method keeps at most one entry of its own there by taking the
// old one off before it puts a new one on.
int TMainForm::SetCursor(int cursor)
{
    const int before = cursorShown;
    using namespace platform;
    if (cursor == kCursorUnchanged || cursor == before) return before;
    // Only these two cursors were put on the stack by this method, so only they may be taken off;
    // another restore would remove an entry that someone else had set.
    if (before == kCursorHourGlass || before == kCursorHandPoint) QApplication::restoreOverrideCursor();
    if (cursor == kCursorHourGlass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (cursor == kCursorHandPoint)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    // Any other request is remembered as the default cursor, which has no entry on the stack.
    // Asking for the hourglass and then for the returned default leaves the stack as it was.
    cursorShown = (cursor == kCursorHourGlass || cursor == kCursorHandPoint) ? cursor : kCursorDefault;
    return before;
}

// The leading :: picks the free function of the same name; without it the method would call itself
// without end.
void TMainForm::StartupShowUpdateStep(int step, int count)
{
    ::StartupShowUpdateStep(step, count);
}

// Lets waiting events run in the middle of a long operation, which is how a click on the progress
// Cancel button gets through. Other handlers can run as well, so a caller must expect the form's
// state to have changed on return.
void TMainForm::ProcessMessages()
{
    QCoreApplication::processEvents();
}

// The full width of the screen the window is on, in Qt's scaled pixels and with any task bar
// included; 0 when there is no screen, so callers should not divide by it untested.
int TMainForm::ScreenWidth() const
{
    return screen() ? screen()->size().width() : 0;
}

int TMainForm::ScreenHeight() const
{
    return screen() ? screen()->size().height() : 0;
}
