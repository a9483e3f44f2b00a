/*
 * Edits the preferences by passing a TPrefModel back and forth between the widgets and a set of
 * routines. Show writes the model to the widgets, finding each by object name, and Model reads
 * them back into a copy. Bind ties buttons, text changes and filtered events to routines, and
 * RunRoutine wraps each in the same cycle: read the widgets, let the routine change the copy, show
 * it again. OK, Cancel and reject go through Close, where a query can keep the dialog open. The
 * showing_ flag stops signals raised by Show from starting routines.
 */
#include "forms/fPref.h"

#include "foundation/Logger.h"
#include "foundation/widgets/HintCallout.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_PrefDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>

namespace
{

void showColour(QPushButton *box, quint32 colour)
{
    QPalette palette = box->palette();
    // fromRgba reads the top byte as alpha, so 0xFFFF0000 is opaque red while 0x00FF0000 is fully
    // transparent.
    palette.setColor(QPalette::Button, QColor::fromRgba(colour));
    box->setPalette(palette);
    box->setAutoFillBackground(true);
}

// The first entry of cells holds the headings and the others the data, so 4 entries make a grid of
// 3 rows. The headings set the number of columns: a shorter row is filled up with empty cells and
// a longer one is cut.
void showGrid(QTableWidget *grid, const QVector<QStringList> &cells)
{
    const QStringList headings = cells.value(0);
    grid->setColumnCount(int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    grid->setRowCount(int(cells.size()) - 1);
    grid->verticalHeader()->setVisible(false);
    for (int row = 1; row < cells.size(); ++row)
        for (int column = 0; column < headings.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(row).value(column));
            // The grid takes ownership of the item and deletes the one it replaces, so showing the
            // model again does not pile up items.
            grid->setItem(row - 1, column, item);
        }
}

// The reverse of showGrid: the headings go first, so the result can be shown again unchanged. A
// cell without an item reads as an empty string, which keeps each row as long as the heading row.
QVector<QStringList> readGrid(const QTableWidget *grid)
{
    QStringList headings;
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QTableWidgetItem *item = grid->horizontalHeaderItem(column);
        headings << (item ? item->text() : QString());
    }
    QVector<QStringList> cells{headings};
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList line;
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem *item = grid->item(row, column);
            line << (item ? item->text() : QString());
        }
        cells << line;
    }
    return cells;
}

// Counted in characters rather than pixels, so the width follows the font.
constexpr int kPrefComboLetters = 16;

// Each page scrolls inside its tab, so the dialog fits a small screen with OK and Cancel in sight; it opens
// at the size its largest page asks for, as far as the screen allows.
void scrollPages(QDialog *dialog, QTabWidget *pages)
{
    // A list of field names would make its box, and its page, as wide as the longest name.
    for (QComboBox *combo : dialog->findChildren<QComboBox *>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(kPrefComboLetters);
    }
    QSize wanted;
    for (int i = 0; i < pages->count(); ++i) {
        QWidget *page = pages->widget(i);
        // Takes the larger width and the larger height separately: pages of 400x300 and 350x500
        // give 400x500. The hint is read here while the page is still directly in its tab.
        wanted = wanted.expandedTo(page->sizeHint());
        const QString title = pages->tabText(i);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // removeTab does not delete the page, and the scroll area then becomes its owner. Putting
        // the scroll area back at the same index keeps the tab order, which Show relies on when it
        // sets visibility by page number.
        pages->removeTab(i);
        scroll->setWidget(page);
        pages->insertTab(i, scroll, title);
    }
    // The room the dialog needs around a page. With a dialog hint of 500x450, a tab widget hint of
    // 480x400 and a tab bar 30 high, this is 20x80, so a largest page of 700x600 asks for 720x680.
    const QSize chrome = dialog->sizeHint() - pages->sizeHint() + QSize(0, pages->tabBar()->sizeHint().height());
    QSize size = (wanted + chrome).expandedTo(dialog->sizeHint());
    // Limits each side to nine tenths of the usable screen: on 800x600 the limit is 720x540, so a
    // wanted 720x680 becomes 720x540 and the pages scroll.
    if (const QScreen *screen = dialog->screen()) size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog->resize(size);
}

} // namespace

TPrefDialog::TPrefDialog(const TPrefModel &model, QWidget *parent)
    : QDialog(parent), ui(new Ui::TPrefDialog), model_(model)
{
    ui->setupUi(this);
    scrollPages(this, ui->PreferencePage);
    // The signals are connected before the first Show, which is harmless to the model because
    // RunRoutine returns at once while showing_ is set.
    Bind();
    Show(model_);
}

TPrefDialog::~TPrefDialog() = default;

void TPrefDialog::Show(const TPrefModel &model)
{
    // Filling the widgets emits text change signals that are bound to routines. Without this flag
    // a routine would read a half-filled dialog and call Show again from within Show.
    showing_ = true;
    model_ = model;
    for (const auto &[name, c] : model.controls) {
        // findChild searches all levels, so it still finds controls now inside the scroll areas. A
        // name without a widget is skipped, and its entry stays in the model untouched.
        QWidget *widget = findChild<QWidget *>(name);
        if (widget == nullptr) continue;
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // Setting the text again would move the cursor to the end and drop the undo history,
            // so an edit that already shows the right text is left alone.
            if (edit->text() != c.text) edit->setText(c.text);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            check->setChecked(c.checked);
            if (!c.text.isEmpty()) check->setText(c.text);
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            if (shown != c.items) {
                combo->clear();
                combo->addItems(c.items);
            }
            // findText gives -1 for a text that is not in the list, which leaves no item selected.
            // An editable box then still shows the text through setEditText.
            combo->setCurrentIndex(combo->findText(c.text, Qt::MatchExactly));
            if (combo->isEditable()) combo->setEditText(c.text);
        } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
            // A text that is not a number becomes 0, and the spin box moves any value outside its
            // range to the nearest limit.
            spin->setValue(c.text.toInt());
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
            if (memo->toPlainText() != c.text) memo->setPlainText(c.text);
        } else if (auto *grid = qobject_cast<QTableWidget *>(widget)) {
            showGrid(grid, c.cells);
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            // Only buttons with the colourBox property are painted; others keep their normal look.
            if (button->property("colourBox").toBool()) showColour(button, c.colour);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            // For the logo the text is a picture's file name, and an empty one clears the picture.
            // For other labels an empty text means the designed caption stays.
            if (label == ui->PrefReportLogoImage)
                label->setPixmap(QPixmap(c.text));
            else if (!c.text.isEmpty())
                label->setText(c.text);
        }
        widget->setEnabled(c.enabled);
        widget->setHidden(!c.visible);
        // Also called with an empty hint when the widget already has one, so that a hint from an
        // earlier Show does not remain.
        if (!c.hint.isEmpty() || !HintText(widget).isEmpty()) HintAttach(widget, c.hint, 0, 0, 0, 0);
    }
    // Visibility comes before the current page, because hiding the current tab makes the tab
    // widget move to another one.
    for (int page = 0; page < kPrefPages; ++page)
        ui->PreferencePage->setTabVisible(page, model.pageVisible[std::size_t(page)]);
    ui->PreferencePage->setCurrentIndex(model.activePage);
    // Starts from the font the edit has now: an empty family or a size of 0 leaves that part as it
    // is, while bold and italic are set each time.
    QFont font = ui->PrefHeaderCustomText->font();
    if (!model.headerFont.family.isEmpty()) font.setFamily(model.headerFont.family);
    if (model.headerFont.size > 0) font.setPointSizeF(model.headerFont.size);
    font.setBold(model.headerFont.bold);
    font.setItalic(model.headerFont.italic);
    ui->PrefHeaderCustomText->setFont(font);
    QPalette palette = ui->PrefHeaderCustomText->palette();
    palette.setColor(QPalette::Text, QColor::fromRgba(model.headerFontColour));
    ui->PrefHeaderCustomText->setPalette(palette);
    showing_ = false;
}

TPrefModel TPrefDialog::Model() const
{
    // Starts from the model last shown, so what the widgets do not give back, such as colours,
    // hints, page visibility and the header font, is kept. Buttons and labels are not read for the
    // same reason: a routine changes their values in the model.
    TPrefModel model = model_;
    for (auto &[name, c] : model.controls) {
        QWidget *widget = findChild<QWidget *>(name);
        if (widget == nullptr) continue;
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            c.text = edit->text();
        else if (auto *check = qobject_cast<QCheckBox *>(widget))
            c.checked = check->isChecked();
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            c.text = combo->currentText();
        else if (auto *spin = qobject_cast<QSpinBox *>(widget))
            c.text = QString::number(spin->value());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
            c.text = memo->toPlainText();
        else if (auto *grid = qobject_cast<QTableWidget *>(widget))
            c.cells = readGrid(grid);
    }
    model.activePage = ui->PreferencePage->currentIndex();
    return model;
}

// The routine works on a copy that already holds the user's latest entries, so what was typed but
// not yet stored is not lost when Show rewrites the widgets.
void TPrefDialog::RunRoutine(const TRoutine &routine)
{
    if (showing_) return;
    TPrefModel model = Model();
    routine(model);
    Show(model);
}

void TPrefDialog::Close(bool cancelled)
{
    TPrefModel model = Model();
    // The query sees the current entries and may change them as well as refuse. Its changes are
    // shown even when the dialog stays open, and they have to be shown before closing because Run
    // reads the widgets afterwards.
    const bool allowed = DoTPrefDialogFormCloseQuery(model, cancelled);
    Show(model);
    if (allowed) QDialog::done(cancelled ? platform::mrCancel : platform::mrOk);
}

// Escape and the window's close button arrive here, so they pass the same close query as the
// Cancel button.
void TPrefDialog::reject()
{
    Close(true);
}

bool TPrefDialog::eventFilter(QObject *watched, QEvent *event)
{
    const auto found = filtered_.find(watched);
    // The routine runs before the widget handles the event, so on a key press the edit still holds
    // the text from before that key. The event is passed on in any case.
    if (found != filtered_.end())
        for (const auto &[type, routine] : found->second)
            if (event->type() == type) RunRoutine(routine);
    return QDialog::eventFilter(watched, event);
}

void TPrefDialog::Bind()
{
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { Close(false); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { Close(true); });

    const auto click = [this](QAbstractButton *button, TRoutine routine) {
        // clicked comes from a user's click and not from setChecked, so Show can set a checkable
        // button without running its routine.
        connect(button, &QAbstractButton::clicked, this, [this, routine] { RunRoutine(routine); });
    };
    const auto on = [this](QObject *object, QEvent::Type type, TRoutine routine) {
        // An object can have several entries, as PrefsNextTag does for gaining and losing focus.
        // Installing the same filter again only moves it, so each event still reaches eventFilter
        // once.
        filtered_[object].push_back({int(type), std::move(routine)});
        object->installEventFilter(this);
    };
    click(ui->BtnPrefAddWineDefaults, DoTPrefDialogBtnPrefAddWineDefaultsClick);
    click(ui->BtnPrefCellarDispDefaults, DoTPrefDialogButnPrefCellarDispDefaultsClick);
    click(ui->BitBtn1, DoTPrefDialogBitBtn1Click);
    click(ui->BtnDefaultUserNames, DoTPrefDialogBtnDefaultUserNamesClick);
    click(ui->BitBtn2, DoTPrefDialogBitBtn2Click);
    click(ui->BitBtn3, DoTPrefDialogBitBtn3Click);
    click(ui->ButtonDefaultReportHeader, DoTPrefDialogButtonDefaultReportHeaderClick);
    click(ui->ButtonPrefAddwineBrowse, DoTPrefDialogButtonPrefAddwineBrowseClick);
    click(ui->ButtonBackupFolderBrowse, DoTPrefDialogButtonBackupFolderBrowseClick);
    click(ui->ButtonWineHtmlBrowse, DoTPrefDialogButtonWineHtmlBrowseClick);
    click(ui->PrefAddWineBGColor, DoTPrefDialogxPrefAddWineBGColorClick);
    click(ui->PrefAltCellarBGColor, DoTPrefDialogPrefAltCellarBGColorClick);
    click(ui->PrefCellarBGColor, DoTPrefDialogPrefCellarBGColorClick);
    click(ui->PrefRackUnavailableColor, DoTPrefDialogPrefRackUnavailableColorClick);
    click(ui->PrefRackHighlitColor, DoPrefRackHighlitColorClick);
    click(ui->PrefReportHeaderColor, DoTPrefDialogPrefReportHeaderColorClick);
    click(ui->ButtonPrefComputeCellarValue, DoTPrefDialogButtonPrefComputeCellarValueClick);
    click(ui->ButtonHelpVRL, DoTPrefDialogButtonHelpVRLClick);
    click(ui->ButtonPrefSendWineNames, DoTPrefDialogButtonPrefSendWineNamesClick);
    click(ui->PrefPasswordBtn, DoTPrefDialogPrefPasswordBtnClick);
    click(ui->PrefCellarPasswordBtn, DoTPrefDialogPrefCellarPasswordBtnClick);
    click(ui->PrefCellarAccessPasswordBtn, DoTPrefDialogPrefCellarAccessPasswordBtnClick);
    click(ui->PrefRecordDeletePasswordBtn, DoTPrefDialogPrefRecordDeletePasswordBtnClick);
    click(ui->SpeedButtonAddSound, DoTPrefDialogSpeedButtonAddSoundClick);
    click(ui->SpeedButtonBroskSound, DoTPrefDialogSpeedButtonBroskSoundClick);
    click(ui->SpeedButtonAddTestSound, DoTPrefDialogSpeedButtonAddTestSoundClick);
    click(ui->SpeedButtonBroskTestSound, DoTPrefDialogSpeedButtonBroskTestSoundClick);
    click(ui->ButtonCustomFont, DoTPrefDialogButtonCustomFontClick);
    click(ui->ButtonPreview, DoTPrefDialogButtonPreviewClick);
    click(ui->ButtonHelpWebCellars, DoTPrefDialogButtonHelpWebCellarsClick);
    click(ui->ChkPrefTagEnable, DoTPrefDialogChkPrefTagEnableClick);
    click(ui->ChkPrefTag1Bottle, DoTPrefDialogChkPrefTag1BottleClick);
    click(ui->ChkPrefTag1Record, DoTPrefDialogChkPrefTag1RecordClick);

    for (QComboBox *slot :
         {ui->PrefHeaderTopCentre, ui->PrefHeaderTopRight, ui->PrefHeaderMidCentre, ui->PrefHeaderMidRight})
        connect(slot, &QComboBox::currentTextChanged, this, [this] { RunRoutine(DoTPrefDialogPrefHeaderTextChange); });
    connect(ui->sPrefSaveMinutes, &QLineEdit::textChanged, this,
            [this] { RunRoutine(DoTPrefDialogsPrefSaveMinutesChange); });
    connect(ui->EditCustomSearchName, &QLineEdit::textChanged, this,
            [this] { RunRoutine(DoTPrefDialogEditCustomSearchNameChange); });
    on(ui->PrefsNextTag, QEvent::FocusIn, DoTPrefDialogPrefsNextTagEnter);
    on(ui->PrefsNextTag, QEvent::FocusOut, DoTPrefDialogPrefsNextTagExit);
    on(ui->PrefsNextTagToPrint, QEvent::KeyPress, DoTPrefDialogPrefsNextTagToPrintKeyDown);
    on(ui->sPrefValuationMethod, QEvent::FocusOut, DoTPrefDialogsPrefValuationMethodExit);
    // A label has no clicked signal, so the mouse press is caught through the event filter.
    on(ui->PrefReportLogoImage, QEvent::MouseButtonPress, DoTPrefDialogPrefReportLogoImageClick);
    for (QTableWidget *grid : {ui->PrefUserfieldGrid, ui->PrefUsernotesGrid})
        grid->setColumnWidth(0, 24);
}

platform::DialogAnswer TPrefDialog::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TPrefModel *model = platform::FormPayload(kPrefForm, request);
    // A request without a preferences model gets the default answer and no dialog.
    if (!model) return answer;
    TPrefDialog form(*model, parent);
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    // The payload is filled after Cancel too, so a caller has to test the result before using it.
    answer.payload = form.Model();
    return answer;
}

void TPrefDialog::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kPrefForm, &TPrefDialog::Run);
}
