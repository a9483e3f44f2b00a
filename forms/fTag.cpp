/*
 * Runs the tag and rack window: a bottle grid with tick boxes beside it, one or two rack grids and
 * the buttons that act on them. The state lives outside the window, behind calls such as TagRun,
 * TagDialogControls and RackLeftView. A handler typically calls a routine that changes this state
 * and then Sync, which brings the controls in line with it; syncing_ turns away commands that
 * arrive meanwhile. Sizes take the other way: layoutRacks measures the window into RackRoom before
 * the rack grids are laid out. The window's place is kept in IniProgram from one run to the next.
 */
#include "forms/fTag.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/widgets/HintCallout.h"
#include "racks/DoTagDialog.h"
#include "racks/RackActions.h"
#include "racks/RackDisplay.h"
#include "racks/RackEditing.h"
#include "racks/RackView.h"
#include "racks/TagRackPointer.h"
#include "racks/widgets/RackGrid.h"
#include "store/IOCellar.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarFields.h"

#include "ui_TagDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>

namespace
{

constexpr int kTickBoxSide = 16;
constexpr int kMinWidth = 800;
constexpr int kMinHeight = 570;
// Room for the window manager's borders at each side of a window it has not framed yet.
constexpr int kTagBorderAllowance = 4;

const char *const kRackHelp =
    "Tags are numbers you put on the bottles: when a bottle is taken out, its tag tells which bottle left.\n\n"
    "Set \"Next Tag Number\" in Setup Tags and Racks to a 6-digit number without a leading zero; with "
    "pre-printed tags, \"Last Tag In Batch\" stops the numbers at the batch's last tag.\n\n"
    "Racks hold the places of your bottles. Bottles can be given places automatically, or by clicking an "
    "empty place. Untick \"Lock Racksize\" to size a rack with the arrows, and choose \"Create New Rack\" in "
    "the \"Rack\" field to make a new one.";

// QColor::name leaves out the alpha, so 0xFF800000 becomes #800000. A glyph of 0 means that no
// text colour is set; opaque black, 0xFF000000, is not 0 and is still applied.
void setColourBox(QLabel *label, quint32 colour, quint32 glyph = 0)
{
    QString style = QStringLiteral("background-color: %1;").arg(QColor::fromRgba(colour).name());
    if (glyph != 0) style += QStringLiteral("color: %1; font-weight: bold;").arg(QColor::fromRgba(glyph).name());
    label->setStyleSheet(style);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(20, 20);
}

} // namespace

TTagDialog::TTagDialog(const TTagWizardCall &call, QWidget *parent)
    : QDialog(parent), call_(call), ui(std::make_unique<Ui::TTagDialog>())
{
    ui->setupUi(this);
    // Both grids work on the shared rack views, not on copies, and belong to PanelRack, which
    // deletes them.
    left_ = new TRackGridView(RackLeftView(), ui->PanelRack);
    left_->setObjectName(QStringLiteral("RackLeftGrid"));
    right_ = new TRackGridView(RackRightView(), ui->PanelRack);
    right_->setObjectName(QStringLiteral("RackRightGrid"));
    for (TRackGridView *grid : {left_, right_}) {
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(grid, &TRackGridView::acted, this, &TTagDialog::Sync);
    }
    // The views were drawn before the window existed: drawn again into the grids that show them.
    for (TRack *view : {&RackLeftView(), &RackRightView()}) {
        if (!view->Visible) continue;
        // Drawing a rack again is no change to it, so the flag is put back to what it was before
        // the call.
        const bool modified = view->Modified;
        RackDisplayRack(*view, view->RackName, false);
        view->Modified = modified;
    }
    // The rack grids were added to the panel after the pop-up and would otherwise cover it.
    ui->MemoWineDescription->raise();
    ui->MemoRackHelp->setPlainText(QString::fromLatin1(kRackHelp));
    ui->TagAndRackGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ui->TagAndRackGrid->Buffer().SetDefaultRowHeight(19);
    // Fitted to its rows, the bottle grid stays at the top of its group.
    ui->layoutTagGrid->setAlignment(ui->TagAndRackGrid, Qt::AlignTop);
    ui->layoutTags->setStretchFactor(ui->PanelTagGrid, 1);
    // The wine's name and the wine line at the bottom take the room they are given: a long name must not
    // widen the window past a small screen.
    ui->MemoWineDescriptionAtBottom->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui->layoutWinename->setStretchFactor(ui->MemoWineDescriptionAtBottom, 1);
    ui->LabelDescription->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui->layoutWinename->setStretchFactor(ui->LabelDescription, 1);
    // These widgets report their events through eventFilter. For the grid it is the viewport that
    // must be watched, since a scroll area receives its mouse events there.
    ui->LabelDescription->installEventFilter(this);
    ui->TagAndRackGrid->viewport()->installEventFilter(this);
    ui->TagLabelAll->installEventFilter(this);
    ui->RackEmptyColor->installEventFilter(this);
    ui->RackUnavailableColor->installEventFilter(this);
    // The boxes are made once and reused: syncTickBoxes moves them beside the rows in view. A box
    // therefore stands for a place, not for a fixed bottle, and ChkTag1 passes on place 0.
    for (int k = 1; k <= kTagTickBoxes; ++k) {
        auto *box = new QCheckBox(ui->PanelTickBoxes);
        box->setObjectName(QStringLiteral("ChkTag%1").arg(k));
        box->setGeometry(2, 0, kTickBoxSide, kTickBoxSide);
        box->hide();
        connect(box, &QCheckBox::clicked, this, [this, k] {
            if (syncing_) return;
            TagToggleTick(k - 1);
            Sync();
        });
        ticks_.append(box);
    }
    setColourBox(ui->RackThisWineColor, kRackColourThisWine, 0xFF800000u);
    setColourBox(ui->RackUsedColor, kRackColourOtherWine, IOCellarWineColour(TagRun().record));
    setColourBox(ui->RackEmptyColor, kRackColourEmpty);
    setColourBox(ui->RackUnavailableColor, RackUnavailableColour());
    ui->CheckBoxPromptEnable->setVisible(call.reminder > 0);
    ui->ButtonRackSummary->setVisible(true);
    const bool tagsOnly = call.mode == kTagModeTagsOnly;
    ui->LabelDescription->setVisible(!tagsOnly);
    ui->MemoRackHelp->setVisible(tagsOnly);
    ui->PanelBottomTagButtons->setVisible(!tagsOnly);
    // Sync sets the tag buttons and the size arrows again with further conditions; OK, clearing
    // places and allocating places get their state here.
    const bool writable = TagCellarWritable();
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->OKBtn, ui->TagClearButton, ui->TagAutoButton, ui->ButtonClearRack,
                                          ui->RackAllocateButton, ui->RackUpDownCols, ui->RackUpdownRows})
        w->setEnabled(writable);
    const TIniProgram &p = IniProgram();
    // A stored width of 0 means that no place has been kept yet, and the window stays as designed.
    if (p.RackWizardWidth != 0) setGeometry(p.RackWizardLeft, p.RackWizardTop, p.RackWizardWidth, p.RackWizardHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // In a room 768 high, a window of 733 or more is cut to 733 and moved to the top of the
        // screen.
        if (height() >= room.height() - 35) setGeometry(x(), 0, width(), room.height() - 35);
        // The window manager's frame comes on top of the width: the frame, not only the window, fits the screen.
        if (width() + 2 * kTagBorderAllowance >= room.width()) {
            // With 4 pixels allowed at each side, a room 1024 wide cuts a window of 1016 or more
            // to 1016.
            resize(room.width() - 2 * kTagBorderAllowance, height());
            move(room.left(), y());
        }
    }
    connectHandlers();
    attachHints();
    // The callback holds this window, so the destructor has to take it back.
    TagSetResizeRacks([this] { resizeRacks(); });
    // Comes last because it needs both rack grids and the tick boxes: syncTickBoxes reads the
    // first box without a test for an empty list.
    Sync();
}

TTagDialog::~TTagDialog()
{
    // Taken back first, so that no rack routine can call into a window that is being destroyed.
    TagSetResizeRacks(nullptr);
    TIniProgram &p = IniProgram();
    p.RackWizardState = 0;
    p.RackWizardTop = y();
    p.RackWizardLeft = x();
    p.RackWizardWidth = width();
    p.RackWizardHeight = height();
    LogTrace(QStringLiteral("Rack: Free the form"));
}

bool TTagDialog::ShowModal(const TTagWizardCall &call)
{
    // The form lives on the stack, so its destructor stores the window's place before the caller
    // goes on, after OK and Cancel alike.
    TTagDialog form(call, QApplication::activeWindow());
    return form.exec() == QDialog::Accepted;
}

void TTagDialog::reject()
{
    // Cancel, Esc and the title bar's close alike leave everything as it was.
    TagDialogCancel();
    LogTrace(QStringLiteral("Rack: FormClose"));
    QDialog::reject();
}

void TTagDialog::act(void (*step)())
{
    // A command that arrives while Sync is filling the controls is dropped, as it would act on a
    // half-updated window.
    if (syncing_) return;
    step();
    Sync();
}

void TTagDialog::connectHandlers()
{
    // Takes plain function pointers, so a routine that needs an argument is wrapped in a lambda
    // without captures, as TagAutoAllocateTags is below.
    auto click = [this](QAbstractButton *button, void (*step)()) {
        connect(button, &QAbstractButton::clicked, this, [this, step] { act(step); });
    };
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] {
        TagDialogOK();
        TagDialogControls().reminderTicked = ui->CheckBoxPromptEnable->isChecked();
        accept();
    });
    connect(ui->CancelBtn, &QPushButton::clicked, this, &TTagDialog::reject);
    click(ui->TagAutoButton, [] { TagAutoAllocateTags(true); });
    click(ui->TagClearButton, TagClearTickedTags);
    click(ui->TagPrintButton, TagPrintTickedTags);
    click(ui->ButtonClearRack, TagClearTickedLocations);
    click(ui->RackAllocateButton, RackAllocateBottlesToRack);
    click(ui->RackButtonInsertColumnOrRow, RackInsertRemoveColumnOrRow);
    click(ui->ButtonHighlightRack, RackToggleEmptyHighlight);
    click(ui->ButtonHighlightRack2, RackToggleEmptyHighlight);
    click(ui->ButtonHighlightMultiples, RackToggleDuplicateCheck);
    click(ui->ButtonRackSummary, RackSummaryReport);
    click(ui->ButtonSearch, DoTagDialogButtonSearchClick);
    click(ui->ButtonSplitView, TagShowTwoRacks);
    click(ui->ButtonSingleRackView, TagShowOneRack);
    click(ui->ButtonSetupTagsAndRacks, TagSetupTagsAndRacks);
    click(ui->RackUpCols, RackUpColsClick);
    click(ui->RackDownCols, RackDownColsClick);
    click(ui->RackUpRows, RackUpRowsClick);
    click(ui->RackDownRows, RackDownRowsClick);
    click(ui->RackMaturity, RackToggleMaturity);
    click(ui->CheckBoxColAlphabetic, RackToggleColumnLabels);
    click(ui->CheckBoxRowAlphabetic, RackToggleRowLabels);
    connect(ui->ButtonHelpTags, &QAbstractButton::clicked, this, [] {
        // The help function may be unset; the button then does nothing.
        if (const auto &help = TagDialogNeighbours().ShowHelp)
            help(QStringLiteral("How Do I\\HowdoI-Add Tags To Wines in my Cellar"));
    });
    connect(ui->ButtonHelpRacks, &QAbstractButton::clicked, this, [] {
        if (const auto &help = TagDialogNeighbours().ShowHelp) help(QStringLiteral("The Zurodoz Cellar\\Racks"));
    });
    // The three mode boxes act as one choice.
    const std::pair<QCheckBox *, void (*)()> modes[] = {{ui->CheckThisWine, RackCellModeThisWine},
                                                        {ui->CheckEmpty, RackCellModeEmpty},
                                                        {ui->CheckUnavailable, RackCellModeUnavailable}};
    // A click on the box that is already ticked would untick it and leave no mode chosen. The loop
    // after the step puts the tick back on the clicked box and clears the other two.
    for (const auto &[box, step] : modes)
        connect(box, &QCheckBox::clicked, this, [this, box = box, step = step] {
            if (syncing_) return;
            step();
            for (QCheckBox *other : {ui->CheckThisWine, ui->CheckEmpty, ui->CheckUnavailable})
                other->setChecked(other == box);
            Sync();
        });
    // Changing the lock counts as a change to the cellar and to the left rack. The Sync at the end
    // then enables or disables the size arrows to match.
    connect(ui->CheckBoxLockRacksize, &QCheckBox::clicked, this, [this](bool locked) {
        TagDialogControls().lockRacksize = locked;
        IOCellarSetDirty();
        RackLeftView().Modified = true;
        Sync();
    });
    auto stepDepth = [this](int step) {
        // Text that is no number counts as 0, so a step up gives 1 and a step down, -1, is raised
        // to 1. A depth of 3 steps to 4 or 2, and kRackMostDepth is the upper end.
        const int depth = std::clamp(ui->RackRowDepthSpinEdit->text().toInt() + step, 1, kRackMostDepth);
        // Stored before the call, since RackRowDepthChanged gets no argument and Sync later shows
        // this text.
        TagDialogControls().depthText = QString::number(depth);
        RackRowDepthChanged();
        Sync();
    };
    connect(ui->RackRowDepthUp, &QAbstractButton::clicked, this, [stepDepth] { stepDepth(1); });
    connect(ui->RackRowDepthDown, &QAbstractButton::clicked, this, [stepDepth] { stepDepth(-1); });
    auto picker = [this](QComboBox *combo, bool leftPicker) {
        // activated comes from the user's choice, not from setCurrentIndex, so a refill by Sync
        // does not count as a command.
        connect(combo, &QComboBox::activated, this, [this, combo, leftPicker] {
            if (syncing_) return;
            TRack &thisView = leftPicker ? RackLeftView() : RackRightView();
            TRack &otherView = leftPicker ? RackRightView() : RackLeftView();
            // The duplicate highlight is removed for a choice in the left picker, before that view
            // becomes the active one.
            if (leftPicker) RackRemoveDuplicateHighlight();
            RackSetActiveView(leftPicker ? 0 : 1);
            // The text can be a command as well as a rack's name: the help text offers "Create New
            // Rack" in this same field.
            RackPickerCommand(combo->currentText(), thisView, otherView);
            Sync();
        });
    };
    picker(ui->sRackLeftProperName, true);
    picker(ui->sRackRightProperName, false);
}

void TTagDialog::attachHints()
{
    const std::pair<QObject *, const char *> hints[] = {
        {ui->TagClearButton, "Remove the tag numbers from the ticked bottles"},
        {ui->TagAutoButton, "Allocate tag numbers to bottles which do not already have one"},
        {ui->TagPrintButton, "Print tags for the ticked bottles"},
        {ui->ButtonClearRack, "Remove Rack Name, Rack Row and Rack Column details from the ticked bottles"},
        {ui->RackAllocateButton,
         "Allocate Rack Name, Rack Row and Rack Column details to bottles which do not already have one"},
        {ui->RackButtonInsertColumnOrRow, "Change the rack size"},
        {ui->ButtonHelpTags, "Help"},
        {ui->sRackLeftProperName, "Rack Name"},
        {ui->sRackRightProperName, "Rack Name"},
        {ui->ButtonHighlightMultiples, "Check for Multiple bottles allocated to a single location"},
        {ui->ButtonHighlightRack, "Highlight Locations that do not contain a bottle"},
        {ui->CheckBoxLockRacksize,
         "Enable changing the number of rows or columns in the rack via the Up/Down or Left/Right arrows"},
        {ui->RackDownRows, "Reduce the number of Rows in the rack"},
        {ui->RackUpRows, "Increase the number of Rows in the rack"},
        {ui->RackDownCols, "Reduce the number of columns"},
        {ui->RackUpCols, "Increase the number of columns"},
        {ui->RackRowDepthSpinEdit, "Set the row depth of this rack"},
        {ui->RackRowDepthUp, "Set the row depth of this rack"},
        {ui->RackRowDepthDown, "Set the row depth of this rack"},
        {ui->RackMaturity, "Show or Hide Wine Maturity"},
        {ui->ButtonSearch, "Highlight bottles from a specified winery"},
    };
    for (const auto &[control, text] : hints)
        HintAttach(control, QString::fromLatin1(text), 0, 0, 0, 0);
}

void TTagDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The Sync in the constructor ran before the window was visible, when layoutRacks counts the
    // rack panel's size as 0. This one lays the racks out with the real size.
    DoTagDialogFormActivate();
    Sync();
}

void TTagDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // setGeometry below can bring another resize event before it returns. The flag keeps that
    // inner call from correcting the size again, though it still lays out the racks.
    if (!resizing_) {
        const QScreen *screen = this->screen();
        // Without a screen the width is taken as 1024.
        const QRect to = DoTagDialogFormResize(geometry(), screen ? screen->availableGeometry().width() : 1024);
        if (to != geometry()) {
            resizing_ = true;
            setGeometry(to);
            resizing_ = false;
        }
    }
    layoutRacks();
}

// The rack routines call this through the function given to TagSetResizeRacks. It does less than
// Sync: it fits the sizes and tick boxes but refills no texts.
void TTagDialog::resizeRacks()
{
    layoutRacks();
    if (ui->PanelLhs->isVisible()) {
        // The bottle grid ends above the tag buttons and tells the tick boxes where the rows are.
        platform::TStringGrid &grid = *ui->TagAndRackGrid;
        const int gridTop = grid.mapTo(ui->GroupBoxTags, QPoint(0, 0)).y();
        // In the tags-only mode the button panel is hidden and the help text stands below the grid
        // instead.
        const QWidget *below = ui->PanelBottomTagButtons->isVisible() ? ui->PanelBottomTagButtons : ui->MemoRackHelp;
        // Both tops are measured in the group box, so their difference is the height the grid may
        // take: a grid at 40 above a panel at 400 has 360.
        const int room = below->mapTo(ui->GroupBoxTags, QPoint(0, 0)).y() - gridTop;
        grid.setMaximumHeight(
            TagFitBottleGridHeight(TagRun().record.CellarData.nwQty, std::max(grid.rowHeight(0), 1), room));
        // Applies the new maximum height at once; syncTickBoxes reads the grid's position and
        // height straight after.
        ui->GroupBoxTags->layout()->activate();
        syncTickBoxes();
    }
}

bool TTagDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == ui->LabelDescription) {
        showWineName();
    } else if (event->type() == QEvent::MouseButtonPress) {
        // A mouse press is handled and then still passed on at the end, so the widget gets it too.
        // A double click in the bottle grid ends here.
        if (watched == ui->TagLabelAll) {
            act(TagToggleAllTicks);
        } else if (watched == ui->RackEmptyColor) {
            RackSetBrush(kRackColourEmpty);
        } else if (watched == ui->RackUnavailableColor) {
            RackSetBrush(RackUnavailableColour());
        } else if (watched == ui->TagAndRackGrid->viewport()) {
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            // The view counts bottles from 0 and the bottle grid's cells from row 1. A press below
            // the last row gives -1 and so stores 0, which is no bottle.
            TagDialogControls().bottleGridRow = ui->TagAndRackGrid->rowAt(p.y()) + 1;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == ui->TagAndRackGrid->viewport()) {
        // A bottle's tag, rack, column or row is typed over its cell.
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        const int column = ui->TagAndRackGrid->columnAt(p.x());
        const int row = ui->TagAndRackGrid->rowAt(p.y()) + 1;
        // With 12 bottles, view row 11 becomes row 12 and can be edited, while row 13 is refused.
        // Column 0 takes no typing, nor does a cellar that cannot be written.
        if (column < 1 || column > 4 || row < 1 || row > TagRun().record.CellarData.nwQty || !TagCellarWritable())
            return true;
        auto *edit = new QLineEdit(ui->TagAndRackGrid->viewport());
        edit->setObjectName(QStringLiteral("TagAndRackGridEditor"));
        edit->setText(TagBottleGrid().Cell(column, row));
        edit->setGeometry(ui->TagAndRackGrid->columnViewportPosition(column),
                          ui->TagAndRackGrid->rowViewportPosition(row - 1), ui->TagAndRackGrid->columnWidth(column),
                          ui->TagAndRackGrid->rowHeight(row - 1));
        edit->show();
        edit->setFocus();
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, column, row] {
            // Enter finishes the edit, and the loss of focus that follows can finish it again.
            // Once the box is hidden, a second signal stops here and the text is not entered
            // twice.
            if (!edit->isVisible()) return;
            edit->hide();
            // The box is still sending its signal, so it must not be deleted before control
            // returns to the event loop.
            edit->deleteLater();
            // The cell is set first, so that the routines after it find the new text in the grid.
            TagBottleGrid().SetCell(column, row, edit->text());
            TagAndRackGridKeyUp(0);
            // Column 2 is the rack. The routine counts bottles from 0, so cell row 3 is passed as
            // bottle 2.
            if (column == 2) TagSetBottleRackFromGrid(row - 1, edit->text());
            TRack &leftView = RackLeftView();
            RackDisplayRack(leftView, leftView.RackName, true);
            Sync();
        });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TTagDialog::layoutRacks()
{
    // Until the rack grids exist there is nothing to lay out.
    if (!left_) return;
    // RackLayoutGrid is not handed these measures, so the shared room must be filled in before it
    // is called for either view.
    TRackRoom &room = RackRoom();
    room.windowWidth = width();
    room.windowHeight = height();
    room.bottomPanelHeight = ui->PanelBottomTagDialog->height();
    // The size hint does not depend on whether the panel has been laid out yet, as its height
    // would.
    room.rackBottomPanelHeight = ui->PanelRackBottom->sizeHint().height();
    room.rackPanelTop = ui->PanelRack->mapTo(this, QPoint(0, 0)).y();
    room.leftPanelWidth = ui->PanelLhs->isVisible() ? ui->PanelLhs->width() : 0;
    room.twoViews = TagDialogControls().twoViews;
    // The panel's size counts once the window's layout has given it one.
    room.rackPanelWidth = isVisible() ? ui->PanelRack->width() : 0;
    room.rackPanelHeight = isVisible() ? ui->PanelRack->height() : 0;
    RackLayoutGrid(RackLeftView());
    left_->ApplyLayout();
    left_->move(0, 0);
    right_->setVisible(room.twoViews);
    if (room.twoViews) {
        RackLayoutGrid(RackRightView());
        right_->ApplyLayout();
        // The right rack starts 4 pixels after the left one: beside a left grid 300 wide it stands
        // at 304. The left grid must have its own layout applied before this, because its width is
        // used.
        RackGridOf(RackRightView()).left = left_->width() + 4;
        right_->move(left_->width() + 4, 0);
    }
}

void TTagDialog::showWineName()
{
    // A name longer than its room ends in an ellipsis rather than being cut through a letter.
    QLabel *label = ui->LabelDescription;
    // wineName_ keeps the full name, so a wider label can show again what was cut off here.
    label->setText(label->fontMetrics().elidedText(wineName_, Qt::ElideRight, label->contentsRect().width()));
}

void TTagDialog::syncBottleGrid()
{
    platform::TStringGrid &grid = *ui->TagAndRackGrid;
    const platform::TGridBuffer &from = TagBottleGrid();
    platform::TGridBuffer &to = grid.Buffer();
    to.BeginUpdate();
    to.SetColumnCount(5);
    to.SetRowCount(0);
    // At least two rows are kept, even when the source has fewer.
    to.SetRowCount(std::max(from.RowCount(), 2));
    for (int r = 0; r < from.RowCount(); ++r)
        for (int c = 0; c < 5; ++c)
            to.SetCell(c, r, from.Cell(c, r));
    const int width = grid.width() - 4;
    to.SetColWidth(0, 30);
    to.SetColWidth(2, 90);
    // Columns 0 and 2 take 120 and the other three share the rest. A grid 404 wide leaves 400, so
    // each gets 280 / 3 = 93; below a usable width of 240 each stays at 40.
    to.SetColWidth(1, std::max((width - 120) / 3, 40));
    to.SetColWidth(3, std::max((width - 120) / 3, 40));
    to.SetColWidth(4, std::max((width - 120) / 3, 40));
    to.EndUpdate();
}

void TTagDialog::syncTickBoxes()
{
    const TTagRun &run = TagRun();
    platform::TStringGrid &grid = *ui->TagAndRackGrid;
    // rowAt(0) is the row at the grid's upper edge, or -1 in an empty grid, which counts as 0.
    // With view row 5 at the edge, top is 6 and box 0 shows bottle 5.
    const int top = std::max(grid.rowAt(0), 0) + 1;
    // Stored with the shared controls, since a tick box reports its place and the bottle behind
    // that place depends on this row.
    TagDialogControls().bottleGridTop = top;
    // The boxes stand in their own panel beside the grid: the grid's top and bottom in that panel's terms.
    const int gridTop = grid.mapTo(ui->PanelTickBoxes->parentWidget(), QPoint(0, 0)).y() - ui->PanelTickBoxes->y();
    const int gridBottom = std::min(gridTop + grid.height(), ui->PanelTickBoxes->height());
    const int rowHeight = std::max(grid.rowHeight(0), 1);
    const int left = ticks_.first()->x();
    for (int k = 0; k < kTagTickBoxes; ++k) {
        QCheckBox *box = ticks_.at(k);
        const int bottle = top + k - 1;
        const int y = TagTickBoxTop(k, gridTop, gridBottom, rowHeight, box->height());
        // A negative y marks a box without room beside the grid. It is parked at 0 and hidden two
        // lines below, as is a box past the last bottle.
        box->move(left, std::max(y, 0));
        box->setChecked(run.ticks.value(bottle) == QLatin1String("Y"));
        box->setVisible(bottle < run.record.CellarData.nwQty && y >= 0);
    }
}

void TTagDialog::Sync()
{
    // setGeometry, setVisible and the refills can bring events back to this window, and this test
    // ends a nested call. The flag is cleared on the last line, so a return added in between would
    // leave act and the pickers ignoring the user.
    if (syncing_) return;
    syncing_ = true;
    const TTagRun &run = TagRun();
    const TTagDialogControls &controls = TagDialogControls();
    // The tags-only mode has a fixed title; otherwise the wizard's caption is used, or a default
    // when it is empty. The caller's own caption follows after a dash.
    QString caption = call_.mode == kTagModeTagsOnly ? QStringLiteral("Tags & Racks") : TagWizardCaption();
    if (caption.isEmpty()) caption = QStringLiteral("Tag and Rack Wizard");
    if (!call_.caption.isEmpty()) caption += QStringLiteral(" - ") + call_.caption;
    setWindowTitle(caption);
    // The name is read from a copy, so the run's own record stays as it is.
    TCellar record = run.record;
    wineName_ = IOCellarGetFieldText(QString(), record, TFieldNumber(166), 0);
    showWineName();
    for (QComboBox *combo : {ui->sRackLeftProperName, ui->sRackRightProperName, ui->PopUpRackNameComboBox}) {
        // The blocker covers the refill alone. The setCurrentIndex calls after the loop do send
        // signals, but the pickers listen to activated, which those calls do not emit.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(controls.pickerItems);
    }
    // A rack name that is not in the list gives -1 and leaves the picker without a choice.
    ui->sRackLeftProperName->setCurrentIndex(ui->sRackLeftProperName->findText(RackLeftView().RackName));
    ui->sRackRightProperName->setCurrentIndex(ui->sRackRightProperName->findText(RackRightView().RackName));
    ui->sRackRightProperName->setVisible(controls.twoViews);
    ui->ButtonHighlightRack->setText(controls.highlightCaption);
    ui->ButtonHighlightRack2->setText(controls.highlightCaption2);
    ui->ButtonHighlightMultiples->setText(RackHighlightMultiplesCaption());
    ui->TagPrintButton->setText(TagPrintCaption());
    const bool writable = TagCellarWritable();
    ui->TagPrintButton->setEnabled(TagTagsEnabled());
    ui->TagAutoButton->setEnabled(TagTagsEnabled() && writable);
    ui->TagClearButton->setEnabled(TagTagsEnabled() && writable);
    ui->CheckBoxLockRacksize->setChecked(controls.lockRacksize);
    ui->RackUpDownCols->setEnabled(!controls.lockRacksize && writable);
    ui->RackUpdownRows->setEnabled(!controls.lockRacksize && writable);
    // The right view counts as active here only while it is shown; with one view the left rack
    // decides, whatever the right one's flag says.
    const TRack &active = RackRightView().Active && controls.twoViews ? RackRightView() : RackLeftView();
    ui->CheckBoxColAlphabetic->setChecked(!active.AlphaCols);
    ui->CheckBoxRowAlphabetic->setChecked(!active.AlphaRows);
    ui->RackRowDepthSpinEdit->setText(controls.depthText);
    ui->RackMaturity->setChecked(RackShowsMaturity());
    // The first mode has no flag of its own: it holds when neither of the other two is set.
    ui->CheckThisWine->setChecked(!run.makeEmpty && !run.makeUnavailable);
    ui->CheckEmpty->setChecked(run.makeEmpty);
    ui->CheckUnavailable->setChecked(run.makeUnavailable);
    // One view shows the tags and the rack's own controls; two views give the room to the racks.
    const bool one = !controls.twoViews;
    // Set before layoutRacks at the end, which takes the left panel's width as 0 when it is
    // hidden.
    ui->PanelLhs->setVisible(one);
    ui->PanelRackBottom->setVisible(one);
    ui->RackUpDownCols->setVisible(one);
    ui->ButtonSplitView->setVisible(one);
    ui->ButtonSingleRackView->setVisible(!one);
    const TTagHints &hints = TagHints();
    ui->LabelRackColumnRow->setText(hints.columnRow);
    ui->MemoWineDescription->setText(hints.popupText);
    ui->MemoWineDescription->setVisible(hints.popupShown && !hints.popupText.isEmpty());
    // False as long as the window itself is not shown, so a Sync before that leaves the pop-up
    // unplaced.
    if (ui->MemoWineDescription->isVisible()) {
        ui->MemoWineDescription->adjustSize();
        // The pop-up follows the right rack only if the hint belongs to it and that rack is on
        // show; otherwise it is placed over the left one.
        const bool overRight = hints.popupView == &RackRightView() && controls.twoViews;
        const TRack &view = overRight ? RackRightView() : RackLeftView();
        const TRackGridView *over = overRight ? right_ : left_;
        // The pop-up lives in the rack panel, so the panel's own left is not added.
        ui->MemoWineDescription->setGeometry(
            TagPopupPlace(hints.popupX, hints.popupY, view.iGridRowHeight, ui->MemoWineDescription->width(),
                          ui->MemoWineDescription->height(), 0, over->x(), ui->PanelRack->width()));
    }
    ui->MemoWineDescriptionAtBottom->setText(hints.bottomText);
    ui->MemoWineDescriptionAtBottom->setVisible(hints.bottomShown);
    syncBottleGrid();
    // Follows syncBottleGrid because it reads the grid's row height and top row.
    syncTickBoxes();
    layoutRacks();
    // An item view paints in its viewport, so that is what has to be updated.
    left_->viewport()->update();
    right_->viewport()->update();
    syncing_ = false;
}
