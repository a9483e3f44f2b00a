/*
 * Edits a tag or label template by mouse, buttons, menus and size fields. The template's model
 * lives in LblDialogState(), outside the form, which holds widgets and a few flags. Most actions
 * go through Step: TakeEdits copies the size fields into the model, one LblDialog function changes
 * the state, and Render draws the model again. The event filter sorts mouse events by the widget
 * they hit and turns them into such steps. The first show event runs LblDialogShow, renders, and
 * only then starts the timer.
 */
#include "forms/fLblDialog.h"

#include "forms/LblCanvas.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "foundation/widgets/HintCallout.h"
#include "mainwindow/MainPageServices.h"
#include "platform/widgets/QtDialogService.h"
#include "reports/DoLblDialog.h"
#include "reports/ReportBarcode.h"
#include "ui_LblDialog.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

namespace
{

const QString kHelpTopic = QStringLiteral("How Do I\\HowdoI-Print Labels or Wine Tags");

Qt::CursorShape cursorShape(TLblCursor cursor)
{
    // Normal leaves the switch and gets the arrow, as would a value without a case.
    switch (cursor) {
    case TLblCursor::Hand:
        return Qt::PointingHandCursor;
    case TLblCursor::SizeWE:
        return Qt::SizeHorCursor;
    case TLblCursor::SizeNS:
        return Qt::SizeVerCursor;
    case TLblCursor::Normal:
        break;
    }
    return Qt::ArrowCursor;
}

Qt::Alignment alignmentOf(QChar align)
{
    // A character other than R or C, a null one included, aligns left.
    if (align == QLatin1Char('R')) return Qt::AlignRight | Qt::AlignVCenter;
    if (align == QLatin1Char('C')) return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Fonts at 96 pixels to the inch, as the canvas measures everything.
QFont boxFont(const TLblBox &box)
{
    QFont font(box.family);
    // A point is 1/72 inch, so 12 points become 12 * 96 / 72 = 16 pixels and 10 points round to
    // 13. Qt rejects pixel sizes of 0 or less, hence the lower limit of 1.
    font.setPixelSize(qMax(1, qRound(box.fontSize * 96.0 / 72.0)));
    font.setBold(box.bold);
    font.setItalic(box.italic);
    font.setUnderline(box.underline);
    font.setStrikeOut(box.strikeOut);
    return font;
}

void showText(QLineEdit *edit, const QString &text)
{
    // setText moves the cursor to the end. Skipping equal text lets the user go on typing in the
    // middle of a field although Render runs after each key.
    if (edit->text() != text) edit->setText(text);
}

} // namespace

TLabelDlg::TLabelDlg(QWidget *parent) : QDialog(parent), ui(new Ui::TLabelDlg)
{
    ui->setupUi(this);
    canvas_ = new TLblCanvas(ui->LblBody);
    canvas_->move(0, 0);
    // Without tracking, move events arrive only while a button is held. The setting is not
    // inherited, so each child widget needs its own.
    canvas_->setMouseTracking(true);
    canvas_->installEventFilter(this);
    for (int i = 0; i < kLblFieldBoxCount; ++i) {
        auto *box = new QLabel(canvas_);
        // Object names count from 1, while boxes_ and the step functions count from 0.
        box->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // Plain text: a sample value's "&" shows as it is.
        box->setTextFormat(Qt::PlainText);
        box->setMouseTracking(true);
        box->installEventFilter(this);
        box->hide();
        boxes_[size_t(i)] = box;
    }
    barcode_ = new QLabel(canvas_);
    barcode_->setObjectName(QStringLiteral("Barcode1"));
    // Stretches the barcode picture to the fixed size that Render gives the label.
    barcode_->setScaledContents(true);
    barcode_->setMouseTracking(true);
    barcode_->installEventFilter(this);
    barcode_->hide();
    ui->LblBody->setMouseTracking(true);
    ui->LblBody->installEventFilter(this);
    // Mouse moves over these surrounding panels run LblDialogFormMouseMove through the event
    // filter.
    for (QWidget *w : {static_cast<QWidget *>(ui->ToolBar), static_cast<QWidget *>(ui->SidePanel),
                       static_cast<QWidget *>(ui->GroupBoxSize), static_cast<QWidget *>(ui->GroupBoxGap),
                       static_cast<QWidget *>(ui->GroupBoxColumns), static_cast<QWidget *>(ui->GroupBoxOffsets),
                       static_cast<QWidget *>(ui->GroupBoxUnits)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    // Each row ties a button to its step and hint. Help has no step because it leaves the template
    // alone; it is connected separately below.
    const struct {
        QAbstractButton *button;
        void (*step)();
        const char *hint;
    } buttons[] = {
        {ui->SpeedButtonNewTag, LblDialogNewTag, "Create a new bottle-tag template"},
        {ui->SpeedButtonNewLabel, LblDialogNewLabel, "Create a new bottle-label template"},
        {ui->SpeedButtonOpen, LblDialogLoadTemplate, "Open a tag or label template"},
        {ui->SpeedButtonSave, LblDialogSaveTemplate, "Save this template"},
        {ui->SpeedButtonInsertField, LblDialogInsertFieldClick, "Insert a new field"},
        {ui->SpeedButtonInsertText, LblDialogInsertTextClick, "Insert the same text on every tag or label"},
        {ui->SpeedButtonInsertBarcode, LblDialogInsertBarcodeClick, "Insert a barcode"},
        {ui->SpeedButtonTagOutline, LblDialogTagOutlineClick, "Show or hide the tag outline"},
        {ui->SpeedButtonPrint, LblDialogPrint, "Print"},
        {ui->SpeedButtonPrevWine, LblDialogPrevWine, "Show the previous wine"},
        {ui->SpeedButtonNextWine, LblDialogNextWine, "Show the next wine"},
        {ui->SpeedButtonHelp, nullptr, "Help"},
    };
    for (const auto &b : buttons) {
        HintAttach(b.button, QString::fromLatin1(b.hint), 0, 0, 0, 0);
        // The step pointer is copied into the handler, because the table is a local variable and
        // is gone when a click arrives.
        if (b.step) connect(b.button, &QAbstractButton::clicked, this, [this, step = b.step] { Step(step); });
    }
    connect(ui->SpeedButtonHelp, &QAbstractButton::clicked, this, [] { MainShowHelpTopic(kHelpTopic); });
    connect(ui->ButtonDefaultTag, &QPushButton::clicked, this, [this] { Step(LblDialogDefaultTagClick); });
    connect(ui->ButtonDefaultLabel, &QPushButton::clicked, this, [this] { Step(LblDialogDefaultLabelClick); });
    connect(ui->ButtonClose, &QPushButton::clicked, this, [this] {
        // Puts the last typed sizes into the model before the dialog ends.
        TakeEdits();
        accept();
    });

    // textEdited reports typing but not setText, so the text Render writes does not come back
    // here. The step needs the typed text as an argument, so the handler does the work of Step
    // itself.
    connect(ui->LblHeight, &QLineEdit::textEdited, this, [this](const QString &text) {
        TakeEdits();
        LblDialogHeightChanged(text);
        Render();
    });
    connect(ui->LblWidth, &QLineEdit::textEdited, this, [this](const QString &text) {
        TakeEdits();
        LblDialogWidthChanged(text);
        Render();
    });
    // Gaps, counts and offsets are stored with each key, without a redraw; the two offsets get
    // their own step when editing ends.
    for (QLineEdit *edit :
         {ui->LblGapWidth, ui->LblGapHeight, ui->LblColumns, ui->LblRows, ui->LblOffsetLeft, ui->LblOffsetTop})
        connect(edit, &QLineEdit::textEdited, this, [this] { TakeEdits(); });
    // Emitted on Enter and when the field loses the focus.
    connect(ui->LblOffsetLeft, &QLineEdit::editingFinished, this, [this] { Step(LblDialogOffsetLeftExit); });
    connect(ui->LblOffsetTop, &QLineEdit::editingFinished, this, [this] { Step(LblDialogOffsetTopExit); });
    // clicked comes from the user only; Render's setChecked does not trigger a change of units.
    connect(ui->RadioInches, &QRadioButton::clicked, this, [this] { Step([] { LblDialogUnitsClicked(false); }); });
    connect(ui->RadioMillimeters, &QRadioButton::clicked, this, [this] { Step([] { LblDialogUnitsClicked(true); }); });

    ui->LabelShopLink->setTextFormat(Qt::RichText);
    ui->LabelShopLink->setCursor(Qt::PointingHandCursor);
    connect(ui->LabelShopLink, &QLabel::linkActivated, this, [](const QString &address) { UtilShellOpen(address); });

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer2PerSec"));
    timer_->setInterval(kLblTimerMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        // A tick with nothing pending does no work, so the form is not read and redrawn at each
        // timer interval.
        if (LblDialogState().PendingNewTag) Step(LblDialogTimerTick);
    });
    BuildMenus();
}

TLabelDlg::~TLabelDlg() = default;

void TLabelDlg::BuildMenus()
{
    // Wraps a menu entry's action in Step, so menu choices take in the size fields and redraw just
    // as the buttons do.
    const auto add = [this](QMenu *menu, const char *caption, std::function<void()> step) {
        QAction *action = menu->addAction(QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this, [this, step = std::move(step)] { Step(step); });
    };
    fieldMenu_ = new QMenu(this);
    fieldMenu_->setObjectName(QStringLiteral("FieldMenu"));
    add(fieldMenu_, "Change Field to Display", LblDialogChangeField);
    add(fieldMenu_, "Align Left", [] { LblDialogAlign(QLatin1Char('L')); });
    add(fieldMenu_, "Align Right", [] { LblDialogAlign(QLatin1Char('R')); });
    add(fieldMenu_, "Align Center", [] { LblDialogAlign(QLatin1Char('C')); });
    add(fieldMenu_, "Font", LblDialogFont);
    add(fieldMenu_, "Field Width", LblDialogFieldWidth);
    add(fieldMenu_, "Field Left", LblDialogFieldLeft);
    add(fieldMenu_, "Field Top", LblDialogFieldTop);
    add(fieldMenu_, "Remove Field", LblDialogRemoveField);
    canvasMenu_ = new QMenu(this);
    canvasMenu_->setObjectName(QStringLiteral("CanvasMenu"));
    add(canvasMenu_, "Insert Barcode", LblDialogCanvasInsertBarcode);
    add(canvasMenu_, "Insert Field", LblDialogCanvasInsertField);
    add(canvasMenu_, "Insert Text", LblDialogCanvasInsertText);
    // Runs the same function as the new-label button, so a change to that function affects both.
    add(canvasMenu_, "Clear All Fields", LblDialogNewLabel);
    barcodeMenu_ = new QMenu(this);
    barcodeMenu_->setObjectName(QStringLiteral("BarcodeMenu"));
    add(barcodeMenu_, "Change field to display", LblDialogChangeBarcodeField);
    add(barcodeMenu_, "Barcode Left", LblDialogBarcodeLeft);
    add(barcodeMenu_, "Barcode Top", LblDialogBarcodeTop);
    // Shares its function with the insert-barcode button; the caption differs, the call does not.
    add(barcodeMenu_, "Remove Barcode", LblDialogInsertBarcodeClick);
}

void TLabelDlg::TakeEdits()
{
    // The texts are stored as typed, without conversion or range check. Since this runs before
    // each step, a size changed in the model has to be rendered before the next step, or the old
    // field text overwrites it.
    TLabelDlgModel &m = LblDialogState().Model;
    m.LblWidth = ui->LblWidth->text();
    m.LblHeight = ui->LblHeight->text();
    m.LblGapWidth = ui->LblGapWidth->text();
    m.LblGapHeight = ui->LblGapHeight->text();
    m.LblColumns = ui->LblColumns->text();
    m.LblRows = ui->LblRows->text();
    m.LblOffsetLeft = ui->LblOffsetLeft->text();
    m.LblOffsetTop = ui->LblOffsetTop->text();
}

void TLabelDlg::Step(const std::function<void()> &step)
{
    // Changing widgets in Render can itself raise events that lead here. They are dropped, because
    // TakeEdits would copy half-updated fields into the model and Render would start inside
    // itself.
    if (rendering_) return;
    TakeEdits();
    step();
    Render();
}

void TLabelDlg::Render()
{
    rendering_ = true;
    const TLabelDlgModel &m = LblDialogState().Model;
    showText(ui->LblWidth, m.LblWidth);
    showText(ui->LblHeight, m.LblHeight);
    showText(ui->LblGapWidth, m.LblGapWidth);
    showText(ui->LblGapHeight, m.LblGapHeight);
    showText(ui->LblColumns, m.LblColumns);
    showText(ui->LblRows, m.LblRows);
    showText(ui->LblOffsetLeft, m.LblOffsetLeft);
    showText(ui->LblOffsetTop, m.LblOffsetTop);
    ui->RadioMillimeters->setChecked(m.millimeters);
    ui->RadioInches->setChecked(!m.millimeters);

    // A model size of 0 or less still gives a canvas of one pixel.
    canvas_->setFixedSize(qMax(1, m.canvasWidth), qMax(1, m.canvasHeight));
    // Two edge zones are added in each direction, which leaves room beside the canvas where
    // BodyEvent gets the mouse. Small canvases still get a body of at least 420 by 420.
    ui->LblBody->setMinimumSize(qMax(420, m.canvasWidth + 2 * kLblEdgeZone),
                                qMax(420, m.canvasHeight + 2 * kLblEdgeZone));
    // The two parts are joined as they are, so the separator has to be in one of them.
    canvas_->SetPicture(UtilFolders().ImgDir + m.tagImage);
    canvas_->setCursor(cursorShape(m.canvasCursor));
    ui->LblBody->setCursor(cursorShape(m.bodyCursor));
    for (int i = 0; i < kLblFieldBoxCount; ++i) {
        const TLblBox &b = m.boxes[size_t(i)];
        QLabel *box = boxes_[size_t(i)];
        box->setVisible(b.visible);
        // A hidden box keeps its old text, font and place; they are brought up to date once it is
        // visible again.
        if (!b.visible) continue;
        // A negative width or height from the model is drawn as 0.
        box->setGeometry(b.left, b.top, qMax(0, b.width), qMax(0, b.height));
        box->setText(b.text);
        box->setFont(boxFont(b));
        box->setAlignment(alignmentOf(b.align));
        box->setCursor(cursorShape(b.cursor));
    }
    barcode_->setVisible(m.barcodeVisible);
    barcode_->setGeometry(m.barcodeLeft, m.barcodeTop, kLblBarcodeWidth, kLblBarcodeHeight);
    barcode_->setCursor(cursorShape(m.barcodeCursor));
    // Render runs on every mouse move that makes a step, so the picture is built again only for a
    // new text. The text last drawn is kept as a property of the label. The pixmap test covers the
    // first run with an empty text, which would equal the property that is not yet set.
    if (barcode_->property("barcodeText").toString() != m.barcodeText || barcode_->pixmap().isNull()) {
        barcode_->setProperty("barcodeText", m.barcodeText);
        QImage image = ReportBarcodeImage(m.barcodeText, kLblBarcodeHeight);
        // A text that yields no barcode image is shown as a light grey block, so the barcode can
        // still be seen and dragged.
        if (image.isNull()) {
            image = QImage(kLblBarcodeWidth, kLblBarcodeHeight, QImage::Format_RGB32);
            image.fill(Qt::lightGray);
        }
        barcode_->setPixmap(QPixmap::fromImage(image));
    }

    for (QAbstractButton *b : {ui->SpeedButtonInsertField, ui->SpeedButtonInsertText, ui->SpeedButtonInsertBarcode})
        b->setEnabled(m.insertEnabled);
    ui->SpeedButtonTagOutline->setEnabled(m.tagOutlineEnabled);
    ui->SpeedButtonPrevWine->setEnabled(m.browseEnabled);
    ui->SpeedButtonNextWine->setEnabled(m.browseEnabled);
    ui->LabelXY->setText(m.positionText);
    // Without a shop address both the text and the link are hidden.
    const bool link = !m.shopAddress.isEmpty();
    ui->LabelShopText->setVisible(link);
    ui->LabelShopLink->setVisible(link);
    if (link) {
        // The address goes into HTML twice, as link target and as visible text. Unescaped, a quote
        // in it would end the attribute early. The single arg call replaces both markers.
        const QString address = m.shopAddress.toHtmlEscaped();
        ui->LabelShopLink->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(address));
    }
    rendering_ = false;
}

void TLabelDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A later show of the same dialog must not run LblDialogShow again or restart the timer.
    if (shown_) return;
    shown_ = true;
    // Set first, so the form's own font family is in the model by the time LblDialogShow runs.
    LblDialogState().Model.defaultFamily = ui->LblWidth->font().family();
    LblDialogShow();
    Render();
    timer_->start();
}

bool TLabelDlg::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < kLblFieldBoxCount; ++i)
        if (watched == boxes_[size_t(i)]) return FieldBoxEvent(i, event);
    if (watched == barcode_) return BarcodeEvent(event);
    if (watched == canvas_) return CanvasEvent(event);
    if (watched == ui->LblBody) return BodyEvent(event);
    // Reached by the panels watched in the constructor. The event is passed on afterwards, so they
    // still handle it themselves.
    if (event->type() == QEvent::MouseMove) Step(LblDialogFormMouseMove);
    return QDialog::eventFilter(watched, event);
}

bool TLabelDlg::FieldBoxEvent(int index, QEvent *event)
{
    // Null for events that are not mouse events, Enter among them. The cases below that use it are
    // for event types Qt delivers as QMouseEvent.
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    const QPoint pos = mouse ? mouse->position().toPoint() : QPoint();
    switch (event->type()) {
    case QEvent::Enter:
        Step([index] { LblDialogFieldMouseEnter(index); });
        return false;
    case QEvent::MouseButtonPress:
        Step([index, pos] { LblDialogFieldMouseDown(index, pos.x(), pos.y()); });
        // Opened after the step, because the menu's actions carry no box index and rely on what
        // LblDialogFieldMouseDown recorded. popup returns at once, so the event is finished while
        // the menu is open.
        if (mouse->button() == Qt::RightButton) fieldMenu_->popup(mouse->globalPosition().toPoint());
        // Reporting the event as handled keeps it from moving up to the canvas, the box's parent,
        // which would treat the same press as one on empty space.
        return true;
    case QEvent::MouseMove: {
        // For a move, button() is always NoButton; buttons() tells what is held down, and so
        // whether this is a drag.
        const bool left = mouse->buttons() & Qt::LeftButton;
        Step([index, pos, left] { LblDialogFieldMouseMove(index, pos.x(), pos.y(), left); });
        return true;
    }
    case QEvent::MouseButtonRelease:
        Step([index] { LblDialogFieldMouseUp(index); });
        return true;
    default:
        return false;
    }
}

bool TLabelDlg::BarcodeEvent(QEvent *event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse) return false;
    const QPoint pos = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // True for a plain left press; with Ctrl or Shift held, or with another button, it is
        // false.
        const bool leftAlone = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier;
        Step([pos, leftAlone] { LblDialogBarcodeMouseDown(pos.x(), pos.y(), leftAlone); });
        if (mouse->button() == Qt::RightButton) barcodeMenu_->popup(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        const bool left = mouse->buttons() & Qt::LeftButton;
        Step([pos, left] { LblDialogBarcodeMouseMove(pos.x(), pos.y(), left); });
        return true;
    }
    case QEvent::MouseButtonRelease:
        Step(LblDialogBarcodeMouseUp);
        return true;
    default:
        return false;
    }
}

bool TLabelDlg::CanvasEvent(QEvent *event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    // Paint, resize and other non-mouse events go on to the canvas untouched.
    if (!mouse) return false;
    const QPoint pos = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The position counts from the canvas's top left corner, while BodyEvent passes positions
        // relative to LblBody.
        Step([pos] { LblDialogPanelMouseDown(pos.x(), pos.y()); });
        if (mouse->button() == Qt::RightButton) canvasMenu_->popup(mouse->globalPosition().toPoint());
        return true;
    case QEvent::MouseMove: {
        const bool left = mouse->buttons() & Qt::LeftButton;
        Step([pos, left] { LblDialogPanelMouseMove(pos.x(), pos.y(), left); });
        return true;
    }
    case QEvent::MouseButtonRelease:
        Step(LblDialogPanelMouseUp);
        return true;
    default:
        return false;
    }
}

bool TLabelDlg::BodyEvent(QEvent *event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse) return false;
    const QPoint pos = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        Step([pos] { LblDialogBodyMouseDown(pos.x(), pos.y()); });
        return true;
    case QEvent::MouseMove: {
        const bool left = mouse->buttons() & Qt::LeftButton;
        Step([pos, left] { LblDialogBodyMouseMove(pos.x(), pos.y(), left); });
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Ends with the same function as a release on the canvas. Qt sends the release to the
        // widget that got the press, so a drag begun on the body ends here even if the pointer is
        // over the canvas by then.
        Step(LblDialogPanelMouseUp);
        return true;
    default:
        return false;
    }
}

platform::DialogAnswer TLabelDlg::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    // The payload is only checked for being there; the template itself is taken from the shared
    // state.
    if (!platform::FormPayload(kLabelDlgForm, request)) return answer;
    TLabelDlg dialog(parent);
    // An empty caption leaves the title set by the form's design.
    if (!request.caption.isEmpty()) dialog.setWindowTitle(request.caption);
    // Only "Close" is OK; the window's close box is Cancel.
    answer.result = dialog.exec() == QDialog::Accepted ? platform::mrOk : platform::mrCancel;
    return answer;
}

void TLabelDlg::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kLabelDlgForm, &TLabelDlg::Run);
}
