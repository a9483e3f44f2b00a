/*
 * Drives the barcode scanning dialog as a view of the shared model ScanForm(), which the scan
 * engine also works on. A handler that runs an engine step usually goes through act(): the
 * controls are read into the model, the step changes it, and ShowModel() writes it back. The
 * engine reaches the open dialog through hooks_, installed before the first mode is set and
 * released in done(). While ShowModel() writes, syncing_ keeps the change handlers from taking its
 * writes for typing. Run() places the dialog, shows it modally and saves its position; the first
 * activation queues the filling of the completion lists.
 */
#include "forms/ScanDialog.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/widgets/ComboHelpers.h"
#include "foundation/widgets/HintCallout.h"
#include "foundation/widgets/ObjHelpers.h"
#include "mainwindow/MainAddWineClear.h"
#include "mainwindow/MainAddWineSteppers.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/widgets/QtDialogService.h"
#include "racks/ScanMulti.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "store/IOCellarFields.h"

#include "ui_MainForm.h"
#include "ui_ScanDialog.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QStringListModel>

namespace
{

// The help texts keep "\n" as two characters; the log shows them as line breaks.
const char *const kHelpTag =
    "Scan the Barcode on the tag to brosk the specific bottle in your cellar\\nwith that tag.\\n\\nHint:\\nTo "
    "look up a wine by its tag without brosking it, scan the wine tag\\nbarcode in the tag field on the main "
    "cellar page";
const char *const kHelpBarcodeBrosk =
    "Scan the Barcode on the bottle to brosk a bottle from the first matching\\nwine in your cellar.\\n\\nHint:"
    "\\nTo look up a wine (or do anything except brosk a wine), scan the barcode\\nin the barcode field on the "
    "main cellar or add-wine page";
const char *const kHelpAdd =
    "Scan the Barcode on the bottle to add a wine to your cellar.\\n\\nHints:\\n* Enter the vintage, number of "
    "bottles, purchase price and country, then\\n  click on the barcode field before scanning the barcode on the "
    "bottle.\\n* If a matching barcode is not found in the database, place the \\n  bottle to one side then add "
    "the wine manually on the Add Wine \\n  screen after you have completed scanning the rest of your bottles.";

constexpr int kPageCellarHook = 0;
constexpr int kPageAddWineHook = 1;
constexpr int kBelowMainTop = 30;
constexpr int kFillListsAfterTicks = 2;
// The field number wineryExit() uses to read the region text out of a cellar record.
constexpr int kRegionField = 173;
constexpr double kFirstVintage = 1875;
constexpr double kFewestBottles = 1;
constexpr double kMostBottles = 101;

// Ties a colour button to its bit in ColourButtons. ShowModel() and ReadModel() each build a table
// of these pairs; the two must match, or a colour would be shown from one bit and read back into
// another.
struct TColourButton {
    QAbstractButton *button;
    quint8 bit;
};

// ObjEnable is given 1 for on and 2 for off, so a bool cannot be handed straight through: false
// would arrive as 0.
void enable(QObject *control, bool on)
{
    ObjEnable(control, on ? 1 : 2);
}

// Replaces the completion list of an edit. The completer and its model are made on the first call
// and reused after that, so refilling a list does not pile up objects; the edit owns the
// completer, which owns the model.
void setCompleterList(QLineEdit *edit, const QString &csv)
{
    QStringList items;
    StrListFromCSV(csv, items);
    auto *completer = edit->completer();
    if (completer == nullptr) {
        completer = new QCompleter(edit);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setModel(new QStringListModel(completer));
        edit->setCompleter(completer);
    }
    // The cast holds only for a completer made above. An edit that gets its completer elsewhere,
    // with another kind of model, must not be passed here.
    static_cast<QStringListModel *>(completer->model())->setStringList(items);
}

// A null field gives an empty string, so callers can pass on a lookup result without testing it.
QString fieldCsv(TField *field)
{
    return field != nullptr ? field->Csv() : QString();
}

} // namespace

TFormScan::TFormScan(const TScanOpenModel &model, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormScan>())
{
    ui->setupUi(this);
    ui->SpeedButtonUndo->setVisible(false);
    ui->SpeedButtonUndo->setEnabled(false);
    ui->ScanProgressBar->setVisible(false);
    ui->ScanBarcodeOrTagField->installEventFilter(this);
    // Mouse events on the log's text area go to its viewport, not to the text edit itself, so the
    // filter has to sit there.
    ui->ScanBarcodeLog->viewport()->installEventFilter(this);
    ui->ScanWineryField->installEventFilter(this);
    ui->ScanZurodozDatePicker->installEventFilter(this);

    // The hooks are in place before ScanSetMode() below, so the engine can already redraw the form
    // or ask for the focus during the first mode change.
    hooks_.ScanFormChanged = [this] { ShowModel(); };
    hooks_.CloseForm = [this] { close(); };
    hooks_.FocusScanField = [this] { focusScanField(); };
    hooksScope_ = std::make_unique<TScanFormHooksSeam::Scoped>(&hooks_);

    connectHandlers();
    ScanSetHints();
    // A new dialog's controls are as the form defines them: nothing of the last opening carries over, and
    // the test-only state follows its unticked box.
    ScanForm() = TScanFormModel{};
    ScanTestOnlyChanged(false);
    // This choice is provisional, as ScanSetMode() checks a button again by tag mode alone: with
    // both modes 0 the tag button is checked here, then SpeedButtonBarcodeAdd. setChecked() does
    // not emit clicked, so the click handlers stay quiet.
    if (model.tagMode == 0 && model.addMode != 0)
        ui->SpeedButtonBarcodeAdd->setChecked(true);
    else
        ui->SpeedButtonTagBrosk->setChecked(true);
    ScanSetMode(model.tagMode, model.addMode);
    // The description stays out of sight; the log takes its room.
    ui->GroupBoxScanWineDescription->setVisible(false);
    ShowModel();
}

TFormScan::~TFormScan() = default;

// Wraps an engine step between reading and showing the controls. Inside a running ShowModel() both
// of those return at once and just the step runs.
template <class F> void TFormScan::act(const char *handler, F &&step)
{
    LogTrace(QStringLiteral("TFormScan.") + QLatin1String(handler));
    // Reading comes first so that the step sees what the user has typed. Without it, ShowModel()
    // would put older model values back over the user's text.
    ReadModel();
    step();
    ShowModel();
}

void TFormScan::connectHandlers()
{
    auto click = [this](QAbstractButton *button, const char *handler, auto step) {
        connect(button, &QAbstractButton::clicked, this, [this, handler, step] { act(handler, step); });
    };
    // Both action buttons send the engine the same key as Enter in the scan field, so a click and
    // a scanner's closing Enter take one path.
    click(ui->SpeedButtonAddAWine, "ButtonAddOrBroskClick", [] { ScanProcessKey(kScanKeyEnter); });
    click(ui->SpeedButtonBroskOrModify, "ButtonAddOrBroskClick", [] { ScanProcessKey(kScanKeyEnter); });
    // After the undo hook has run, the first two log lines are dropped; a log of one line or none
    // is simply emptied. Undo is then switched off until something sets UndoEnabled again.
    click(ui->SpeedButtonUndo, "ButtonUndoClick", [] {
        if (const auto &undo = ScanMainHooks().Undo) undo();
        QStringList &log = ScanForm().Log;
        for (int i = 0; i < 2 && !log.isEmpty(); ++i)
            log.removeFirst();
        ScanForm().UndoEnabled = false;
    });
    click(ui->SpeedButtonBarcodeBrosk, "SpeedButtonBarcodeBroskClick", [this] {
        IniProgram().SpeedBarcode = QStringLiteral("Barcode");
        ScanSetMode(0, 0);
    });
    click(ui->SpeedButtonBarcodeAdd, "SpeedButtonBarcodeAddClick", [this] {
        ScanSetMode(0, 1);
        focusScanField();
    });
    click(ui->SpeedButtonTagBrosk, "SpeedButtonTagBroskClick", [this] {
        IniProgram().SpeedBarcode = QStringLiteral("Tag");
        ScanSetMode(1, 0);
    });
    // The engine's fields are cleared before the main window's page. The hook may be unset, hence
    // the test before the call.
    click(ui->SpeedButtonClearAll, "SpeedButtonClearAllClick", [this] {
        ScanClearFields();
        if (const auto &clear = ScanMainHooks().ClearCurrentPage) clear();
        focusScanField();
    });
    click(ui->ButtonMultiCellars, "ButtonMultiCellarsClick", [this] {
        ScanMultiSetup();
        focusScanField();
    });
    // act() has already read the box into the model, so TestScanOnly holds the state after the
    // click.
    click(ui->ScanTestScanOnly, "ScanTestScanOnlyClick", [this] {
        ScanTestOnlyChanged(ScanForm().TestScanOnly);
        focusScanField();
    });
    // Exit is the one button here that closes with mrOk. Run() reports any other result, such as
    // that of closing the window, as mrCancel.
    connect(ui->ButtonExit, &QAbstractButton::clicked, this, [this] {
        LogTrace(QStringLiteral("TFormScan.ButtonExitClick"));
        done(platform::mrOk);
    });
    connect(ui->ButtonHelp, &QAbstractButton::clicked, this,
            [] { MainShowHelpTopic(QStringLiteral("The Zurodoz Cellar\\Barcodes")); });

    // Connects an up or down button to a number edit. It bypasses act(): a stepped vintage reaches
    // the model through that edit's textChanged handler, a stepped bottle count at the next
    // ReadModel(). The limits are passed as a function and worked out at each click.
    auto stepper = [this](QAbstractButton *button, const char *handler, QLineEdit *edit, auto limits, double step) {
        connect(button, &QAbstractButton::clicked, this, [this, handler, edit, limits, step] {
            LogTrace(QStringLiteral("TFormScan.") + QLatin1String(handler));
            if (!edit->isEnabled()) return;
            const auto [min, max, def] = limits();
            MainStepNumberEdit(edit, min, max, def, step);
        });
    };
    // Minimum, maximum and default for the vintage: 1875, the current year and the year before it.
    // Asking for the year on each click keeps the range right if the dialog stays open over New
    // Year.
    auto vintageLimits = [] {
        const double thisYear = CurrentYear();
        return std::tuple{kFirstVintage, thisYear, thisYear - 1};
    };
    auto bottleLimits = [] { return std::tuple{kFewestBottles, kMostBottles, kFewestBottles}; };
    stepper(ui->ScanVintageSpinUp, "ScanVintageSpinUpClick", ui->ScanVintageField, vintageLimits, 1);
    stepper(ui->ScanVintageSpinDown, "ScanVintageSpinDownClick", ui->ScanVintageField, vintageLimits, -1);
    stepper(ui->ScanBottlesSpinUp, "ScanBottlesSpinUpClick", ui->sScanBottles, bottleLimits, 1);
    stepper(ui->ScanBottlesSpinDown, "ScanBottlesSpinDownClick", ui->sScanBottles, bottleLimits, -1);

    // Text written by ShowModel() also emits textChanged. It is ignored here because ShowModel()
    // runs the handler itself once all the controls agree with the model.
    connect(ui->ScanBarcodeOrTagField, &QLineEdit::textChanged, this, [this] {
        if (!syncing_) scanFieldChanged();
    });
    connect(ui->ScanVintageField, &QLineEdit::textChanged, this, [this] {
        if (syncing_) return;
        act("ScanVintageFieldChange", [] {
            LogTrace(QStringLiteral("  Barcode Vintage change"));
            ScanVintageFieldChanged();
        });
    });
    connect(ui->sScanCountryField, &QComboBox::currentTextChanged, this, [this] {
        if (!syncing_) countryChanged();
    });
    connect(ui->ScanBarcodeLog, &QPlainTextEdit::textChanged, this, [] {
        LogTrace(QStringLiteral("  Barcode before change"));
        LogTrace(QStringLiteral("  Barcode after change"));
    });
    // The picked date goes to the text field and the model directly, without act().
    connect(ui->ScanZurodozDatePicker, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // ShowModel() moves the picker to match the text. Without this test that move would come
        // back here and rewrite the user's date text in StrDate's format.
        if (syncing_) return;
        LogTrace(QStringLiteral("TFormScan.ScanZurodozDatePickerChange"));
        ui->ScanDateZurodoz->setText(StrDate(date));
        ScanForm().DateZurodoz = ui->ScanDateZurodoz->text();
    });
}

void TFormScan::ScanSetHints()
{
    HintAttach(ui->SpeedButtonTagBrosk, QStringLiteral("Brosk wines by scanning wine tag barcodes"), 0, 0, 0, 0);
    HintAttach(ui->SpeedButtonBarcodeAdd, QStringLiteral("Add wines by scanning the barcode on the bottle"), 0, 0, 0,
               0);
    HintAttach(ui->SpeedButtonClearAll, QStringLiteral("Clear All"), 0, 0, 0, 0);
    HintAttach(ui->ButtonHelp, QStringLiteral("Help"), 0, 0, 0, 0);
}

// Switches engine, model and controls to a mode; non-zero means on for both arguments. It writes
// straight to the model and ends with ShowModel(), so it can be called inside act() or alone. The
// engine is switched first, and the title is then built from the words in ScanState().
void TFormScan::ScanSetMode(int tagMode, int addMode)
{
    const bool tag = tagMode != 0;
    const bool add = addMode != 0;
    ScanEngineSetMode(tagMode, addMode);
    TScanState &s = ScanState();
    TScanFormModel &m = ScanForm();
    ui->SpeedButtonBarcodeBrosk->setVisible(false);
    // Each mode change puts the date back to today, replacing a date the user had entered.
    m.DateZurodoz = StrDate(platform::Now().date());

    QString help;
    if (tag) {
        m.ScanFieldLabel = QStringLiteral("Wine Tag Barcode");
        ui->SpeedButtonTagBrosk->setChecked(true);
        help = QString::fromLatin1(kHelpTag);
    } else {
        m.ScanFieldLabel = QStringLiteral("Barcode on the Bottle");
        ui->SpeedButtonBarcodeAdd->setChecked(true);
        // This text stands for barcode brosking only; when add is set, the add branch below
        // replaces it with kHelpAdd.
        help = QString::fromLatin1(kHelpBarcodeBrosk);
    }
    enable(ui->ButtonMultiCellars, tag);
    setWindowTitle(s.ScanActionWord + QStringLiteral(" Wines By Scanning the ") + s.ScanModeWord);

    // The casts give the braced list a single element type; with the differing widget types the
    // loop could not deduce one.
    for (QWidget *control :
         {static_cast<QWidget *>(ui->sScanBottles), static_cast<QWidget *>(ui->ScanBottlesLabel),
          static_cast<QWidget *>(ui->ScanBottlesSpinUp), static_cast<QWidget *>(ui->ScanBottlesSpinDown),
          static_cast<QWidget *>(ui->ScanPriceField), static_cast<QWidget *>(ui->ScanPriceLabel),
          static_cast<QWidget *>(ui->sScanCountryField), static_cast<QWidget *>(ui->ScanCountryLabel),
          static_cast<QWidget *>(ui->ScanShowTagsRacks)})
        enable(control, add);
    {
        // Refilling or clearing the combo would emit currentTextChanged and run countryChanged(),
        // which loads reference data and moves the focus. The blocker holds to the end of this
        // block; the later write in ShowModel() is covered by syncing_.
        const QSignalBlocker blocker(ui->sScanCountryField);
        if (add) {
            ComboSetItems(ui->sScanCountryField, CountryState().InitCountryNames, true);
            const auto &country = ScanMainHooks().AddWineCountry;
            m.CountryField = country ? country() : QString();
            if (const auto &select = ScanMainHooks().SelectPage) select(kPageAddWineHook);
            help = QString::fromLatin1(kHelpAdd);
        } else {
            if (const auto &select = ScanMainHooks().SelectPage) select(kPageCellarHook);
            // Outside add mode the box is disabled by the loop above, so its value is fixed to
            // ticked here.
            m.ShowTagsRacks = true;
            m.CountryField.clear();
            ui->sScanCountryField->setCurrentIndex(-1);
        }
    }

    ui->SpeedButtonAddAWine->setVisible(add);
    ui->SpeedButtonBroskOrModify->setVisible(!add);
    enable(ui->ScanPriceField, add);
    enable(ui->ScanPriceLabel, add);
    enable(ui->ScanDateZurodoz, !add);
    enable(ui->ScanZurodozLabel, !add);
    enable(ui->ScanZurodozDatePicker, !add);

    // The vintage can be entered only when scanning bottle barcodes.
    for (QWidget *control :
         {static_cast<QWidget *>(ui->ScanVintageField), static_cast<QWidget *>(ui->ScanLabelVintage),
          static_cast<QWidget *>(ui->ScanVintageSpinUp), static_cast<QWidget *>(ui->ScanVintageSpinDown)})
        enable(control, !tag);
    // Each mode button is enabled only in its own mode, so the user cannot cross from tag to
    // barcode scanning with them.
    enable(ui->SpeedButtonTagBrosk, tag);
    enable(ui->SpeedButtonBarcodeAdd, !tag);

    // While help is showing, the help text takes the place of the whole log. Otherwise the log
    // stays as it is and the stored text is emptied, which makes FormActivate() start with an
    // empty log.
    if (s.ScanHelpShowing) {
        s.ScanHelpText = help.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        m.Log = s.ScanHelpText.split(QLatin1Char('\n'));
    } else {
        s.ScanHelpText.clear();
    }
    ShowModel();
}

// Writes the model to the controls. A call made while one is already writing, for instance through
// the ScanFormChanged hook, returns at once.
void TFormScan::ShowModel()
{
    if (syncing_) return;
    const TScanFormModel &m = ScanForm();
    bool scanFieldSet = false;
    {
        syncing_ = true;
        auto setText = [](QLineEdit *edit, const QString &text) {
            // Equal text is not written again, since setText() would move the cursor to the end
            // while the user is editing.
            if (edit->text() != text) edit->setText(text);
        };
        // The difference has to be noted before the field is written. Example: the field shows 123
        // and the engine blanks ScanField; the flag is set, the field is blanked, and the change
        // handler runs below. That handler calls ShowModel() again, which finds both texts blank
        // and goes no further, unless the step set the field anew.
        scanFieldSet = ui->ScanBarcodeOrTagField->text() != m.ScanField;
        setText(ui->ScanBarcodeOrTagField, m.ScanField);
        ui->LabelBarcodeOrTag->setText(m.ScanFieldLabel);
        setText(ui->ScanVintageField, m.VintageField);
        setText(ui->sScanBottles, m.BottlesField);
        setText(ui->ScanPriceField, m.PriceField);
        // A listed country is selected by its index. An unknown or blank name goes into the edit
        // text instead, so it is still shown and ReadModel() gets it back.
        if (ui->sScanCountryField->currentText() != m.CountryField) {
            const int index = ui->sScanCountryField->findText(m.CountryField);
            if (index >= 0 && !m.CountryField.isEmpty())
                ui->sScanCountryField->setCurrentIndex(index);
            else
                ui->sScanCountryField->setEditText(m.CountryField);
        }
        setText(ui->ScanDateZurodoz, m.DateZurodoz);
        setText(ui->ScanWineryField, m.WineryField);
        setText(ui->ScanLabelField, m.LabelField);
        setText(ui->ScanVarietyField, m.VarietyField);
        setText(ui->ScanRegionField, m.RegionField);
        const TColourButton colours[] = {{ui->ButtonScanRed, kScanColourRed},
                                         {ui->ButtonScanWhite, kScanColourWhite},
                                         {ui->ButtonScanSparkling, kScanColourSparkling},
                                         {ui->ButtonScanBlush, kScanColourBlush},
                                         {ui->ButtonScanOther, kScanColourOther}};
        for (const TColourButton &c : colours)
            c.button->setChecked((m.ColourButtons & c.bit) != 0);
        ui->ScanShowTagsRacks->setChecked(m.ShowTagsRacks);
        ui->ScanTestScanOnly->setChecked(m.TestScanOnly);
        const QString log = m.Log.join(QLatin1Char('\n'));
        // The log is rewritten only when it differs, as setPlainText() would lose the user's
        // selection and scroll position.
        if (ui->ScanBarcodeLog->toPlainText() != log) ui->ScanBarcodeLog->setPlainText(log);
        ui->SpeedButtonAddAWine->setEnabled(m.AddAWineEnabled);
        ui->SpeedButtonBroskOrModify->setEnabled(m.BroskOrModifyEnabled);
        ui->SpeedButtonUndo->setEnabled(m.UndoEnabled);
        QWidget *description[] = {ui->GroupBoxScanWineDescription,
                                  ui->ScanWineryLabel,
                                  ui->ScanLabelLabel,
                                  ui->ScanVarietyLabel,
                                  ui->ScanRegionLabel,
                                  ui->ScanWineryField,
                                  ui->ScanLabelField,
                                  ui->ScanVarietyField,
                                  ui->ScanRegionField};
        for (QWidget *control : description)
            control->setEnabled(m.DescriptionEnabled);
        ui->ScanProgressBar->setRange(m.ProgressMin, m.ProgressMax);
        ui->ScanProgressBar->setValue(m.ProgressValue);
        ui->ScanProgressBar->setVisible(m.ProgressVisible);
        ui->ScanZurodozDatePicker->setEnabled(ui->ScanDateZurodoz->isEnabled());
        // Text that gives no date yields 0, and the picker then keeps the date it had.
        if (const platform::TDateTime date = StrToDateTolerant(m.DateZurodoz); date != 0)
            ui->ScanZurodozDatePicker->setDate(platform::SerialToDate(date));
        syncing_ = false;
    }
    // A scan field set by the engine changes as a typed one does: its change handler runs.
    if (scanFieldSet) scanFieldChanged();
}

// Copies back just what the user can change; labels, log, progress and enabled flags go one way,
// from model to controls. It must not run during ShowModel(): the controls then hold old and new
// values side by side, and the old ones would overwrite model values not yet shown.
void TFormScan::ReadModel()
{
    if (syncing_) return;
    TScanFormModel &m = ScanForm();
    m.ScanField = ui->ScanBarcodeOrTagField->text();
    m.VintageField = ui->ScanVintageField->text();
    m.BottlesField = ui->sScanBottles->text();
    m.PriceField = ui->ScanPriceField->text();
    m.CountryField = ui->sScanCountryField->currentText();
    m.DateZurodoz = ui->ScanDateZurodoz->text();
    m.WineryField = ui->ScanWineryField->text();
    m.LabelField = ui->ScanLabelField->text();
    m.VarietyField = ui->ScanVarietyField->text();
    m.RegionField = ui->ScanRegionField->text();
    // Gathers the checked buttons into one mask, the union of their bits; none checked gives 0.
    quint8 colours = 0;
    const TColourButton buttons[] = {{ui->ButtonScanRed, kScanColourRed},
                                     {ui->ButtonScanWhite, kScanColourWhite},
                                     {ui->ButtonScanSparkling, kScanColourSparkling},
                                     {ui->ButtonScanBlush, kScanColourBlush},
                                     {ui->ButtonScanOther, kScanColourOther}};
    for (const TColourButton &c : buttons)
        if (c.button->isChecked()) colours |= c.bit;
    m.ColourButtons = colours;
    m.ShowTagsRacks = ui->ScanShowTagsRacks->isChecked();
    m.TestScanOnly = ui->ScanTestScanOnly->isChecked();
}

// Clears the description of the previous wine before the engine looks at the new code. The
// clearing belongs inside the step: done earlier, act() would read the old names back from the
// controls.
void TFormScan::scanFieldChanged()
{
    act("ScanBarcodeOrTagFieldChange", [] {
        LogTrace(QStringLiteral("  Barcode field change"));
        TScanFormModel &m = ScanForm();
        m.WineryField.clear();
        m.LabelField.clear();
        m.VarietyField.clear();
        m.RegionField.clear();
        ScanFieldChanged();
    });
}

bool TFormScan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->ScanBarcodeOrTagField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        int code = key->key();
        // The main Enter key and the keypad one are separate Qt keys but one engine key. Keys
        // other than these and Esc go to the engine under their Qt codes.
        if (code == Qt::Key_Return || code == Qt::Key_Enter)
            code = kScanKeyEnter;
        else if (code == Qt::Key_Escape)
            code = kScanKeyEscape;
        // The filter runs before the edit handles the key, so for a typed character the engine
        // sees the field without it. The character's own change arrives later through textChanged.
        act("ScanBarcodeOrTagFieldKeyDown", [code] { ScanProcessKey(code); });
        // Enter and Esc are the scan's own: they never reach the dialog's buttons.
        return code == kScanKeyEnter || code == kScanKeyEscape;
    }
    // A click in the log gives the focus back to the scan field, so the next scan lands there.
    // Returning false lets the log handle the event too.
    if (watched == ui->ScanBarcodeLog->viewport() && event->type() == QEvent::MouseButtonRelease) {
        focusScanField();
        return false;
    }
    if (watched == ui->ScanWineryField && event->type() == QEvent::FocusOut) {
        wineryExit();
        return false;
    }
    if (watched == ui->ScanZurodozDatePicker && event->type() == QEvent::FocusIn) {
        LogTrace(QStringLiteral("TFormScan.ScanZurodozDatePickerEnter"));
        // An empty date becomes today on entering the picker. Only the control is set; the model
        // takes it over at the next ReadModel().
        if (ui->ScanDateZurodoz->text().isEmpty()) ui->ScanDateZurodoz->setText(StrDate(platform::Now().date()));
        const platform::TDateTime date = StrToDateTolerant(ui->ScanDateZurodoz->text());
        if (date != 0) {
            // Without the blocker, setDate() would emit dateChanged and the handler would rewrite
            // the text that the date was just read from.
            const QSignalBlocker blocker(ui->ScanZurodozDatePicker);
            ui->ScanZurodozDatePicker->setDate(platform::SerialToDate(date));
        }
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormScan::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // ActivationChange comes both when the window gains and when it loses activation; the second
    // test keeps the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// Keeps the form on the screen at each activation; the rest runs on the first one only, guarded by
// activated_.
void TFormScan::FormActivate()
{
    LogTrace(QStringLiteral("> Tag Activate"));
    if (const QScreen *screen = this->screen()) {
        // right() is the last pixel inside the area, hence the 1. With an area from 0 to 1919 the
        // edge is 1920: a form 600 wide at x 1500 would end at 2100 and is moved to 1320.
        const int screenWidth = screen->availableGeometry().right() + 1;
        if (frameGeometry().left() + frameGeometry().width() > screenWidth)
            move(screenWidth - frameGeometry().width(), y());
    }
    if (!activated_) {
        // The dialog can be closed and destroyed before the delay runs out; the guarded pointer is
        // then null and the call is skipped.
        QPointer<TFormScan> self(this);
        MainRunAfterDelay(kFillListsAfterTicks, [self] {
            if (self) self->ScanFillDescriptionLists();
        });
        ScanDeleteTaglistFiles();
        activated_ = true;
        // Splitting an empty string would give a list with one empty line, so the empty case is
        // handled apart.
        ScanForm().Log =
            ScanState().ScanHelpText.isEmpty() ? QStringList() : ScanState().ScanHelpText.split(QLatin1Char('\n'));
        if (ScanState().ScanTagMode != 0)
            ui->SpeedButtonTagBrosk->setChecked(true);
        else
            ui->SpeedButtonBarcodeAdd->setChecked(true);
        MainTimerState().TimerScanCountdown = 0;
        ShowModel();
    }
    LogTrace(QStringLiteral("< Tag Activate"));
}

// Fills the completion lists from the cellar page's fields in tag mode and from the Add Wine
// page's fields otherwise.
void TFormScan::ScanFillDescriptionLists()
{
    const bool tag = ScanState().ScanModeWord == QLatin1String("Tag");
    auto field = [tag](TIdentityField which) {
        return tag ? MainCellarIdentityField(which) : MainAddWineIdentityField(which);
    };
    setCompleterList(ui->ScanWineryField, fieldCsv(field(TIdentityField::Winery)));
    // In barcode mode the label list starts from an empty string; countryChanged() fills it once a
    // country is chosen.
    setCompleterList(ui->ScanLabelField, tag ? fieldCsv(field(TIdentityField::Label)) : QString());
    setCompleterList(ui->ScanVarietyField, fieldCsv(field(TIdentityField::Variety)));
    setCompleterList(ui->ScanRegionField, fieldCsv(field(TIdentityField::Region)));
}

// Takes a new country over into the model and the Add Wine page, then reloads the reference data
// and completion lists. The page hook gets the text even when it is blank or not a known country.
void TFormScan::countryChanged()
{
    LogTrace(QStringLiteral("  Barcode before country change"));
    const QString name = ui->sScanCountryField->currentText();
    ScanForm().CountryField = name;
    if (const auto &show = ScanMainHooks().SetAddWineCountry) show(name);
    // A name outside InitCountryNames, such as one half typed, gives an empty code, so nothing is
    // loaded and the focus stays in the combo.
    const QString code = CountryState().InitCountryNames.contains(name) ? InitCountryCodeOfName(name) : QString();
    if (!name.isEmpty() && !code.isEmpty()) {
        MainWaitCursorOn();
        // The reference data is loaded for the new country before the lists are read from the Add
        // Wine fields. A return added between here and MainWaitCursorOff() would leave the wait
        // cursor on.
        RefInitData(code);
        if (MainForm() != nullptr) MainBgndInit(true);
        auto field = [](TIdentityField which) { return fieldCsv(MainAddWineIdentityField(which)); };
        setCompleterList(ui->ScanWineryField, field(TIdentityField::Winery));
        setCompleterList(ui->ScanLabelField, field(TIdentityField::Label));
        setCompleterList(ui->ScanVarietyField, field(TIdentityField::Variety));
        setCompleterList(ui->ScanRegionField, field(TIdentityField::Region));
        MainWaitCursorOff();
        focusScanField();
    }
    LogTrace(QStringLiteral("  Barcode before country change"));
}

// Fills in the region for the winery the user has just left. An empty winery, or a lookup result
// of 0 or less, leaves the region as it was.
void TFormScan::wineryExit()
{
    LogTrace(QStringLiteral("TFormScan.ScanWineryFieldExit"));
    const QString winery = ui->ScanWineryField->text();
    if (winery.isEmpty()) return;
    TCellar record = BlankCellarRecord();
    TWineStrings names;
    names.sWinery = winery;
    if (RefIndexOfWineStrings(record, names) <= 0) return;
    ui->ScanRegionField->setText(IOCellarGetFieldText(QString(), record, TFieldNumber(kRegionField), 0));
    // This path does not go through act(), so the model is set by hand; otherwise the next
    // ShowModel() could put the former region back.
    ScanForm().RegionField = ui->ScanRegionField->text();
}

void TFormScan::focusScanField()
{
    QLineEdit *field = ui->ScanBarcodeOrTagField;
    // The field is not yet visible while the constructor runs, so a focus request from the engine
    // at that time does nothing.
    if (field->isVisible() && field->isEnabled()) field->setFocus();
}

void TFormScan::done(int result)
{
    // The engine's closing (racks/ScanOpen) stops the scan step and blanks the Cellar page.
    LogTrace(QStringLiteral("TFormScan.FormClose"));
    // The hooks are released before the dialog closes, so the engine no longer calls into a form
    // that is about to go away.
    hooksScope_.reset();
    QDialog::done(result);
}

// Shows the dialog modally for one request. Without a scan payload it returns the default answer
// and no form is made.
platform::DialogAnswer TFormScan::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TScanOpenModel *model = platform::FormPayload(kScanForm, request);
    if (!model) return answer;
    TFormScan form(*model, parent);
    TIniProgram &settings = IniProgram();
    // A saved position of 0, 0 counts as none. The form then goes below the main window's top,
    // level with its barcode button; with no main window either, the placement is left to Qt.
    if (settings.ScanFormTop + settings.ScanFormLeft != 0) {
        form.move(settings.ScanFormLeft, settings.ScanFormTop);
    } else if (TMainForm *main = MainForm()) {
        form.move(main->x() + main->Controls().SpeedButtonBarcode->mapTo(main, QPoint(0, 0)).x(),
                  main->y() + kBelowMainTop);
    }
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    // The position is saved however the dialog was closed. The form is a local object, so it still
    // exists after exec() returns.
    settings.ScanFormTop = form.y();
    settings.ScanFormLeft = form.x();
    return answer;
}

void TFormScan::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kScanForm, &TFormScan::Run);
}
