/*
 * Edits rules or, when the model's reports flag is set, report definitions in the same window.
 * Nearly every action makes one round trip: Model() reads the widgets into a copy, a function from
 * the rule or report logic changes the copy, and Fill() writes it back to the widgets and into
 * model_. The filling_ flag is shared by that cycle and the signal handlers, so widget changes
 * made by the code do not start another round. Run returns the final model only when the form
 * closes with mrOk.
 */
#include "forms/RulesDialogForm.h"

#include "foundation/DoPref.h"
#include "foundation/Logger.h"
#include "mainwindow/MainPageServices.h"
#include "platform/Clock.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_RulesDialog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace
{

// The pointers are borrowed from the form, which owns the controls.
struct TRowControls {
    QComboBox *joiner;
    QComboBox *field;
    QComboBox *test;
    QComboBox *value;
    QDateEdit *date;
};

// Index 0 stands for the controls numbered 1, and so on. If kRuleFilterRows grows, a row must be
// added here too, because missing entries would be null pointers that the loops then use.
std::array<TRowControls, kRuleFilterRows> rowControls(Ui::TRuleDialog &ui)
{
    return {{{ui.RuleFilterAnd1, ui.RuleFilterField1, ui.RuleFilterTest1, ui.RuleFilterValue1,
              ui.RuleFilterDateTimePicker1},
             {ui.RuleFilterAnd2, ui.RuleFilterField2, ui.RuleFilterTest2, ui.RuleFilterValue2,
              ui.RuleFilterDateTimePicker2},
             {ui.RuleFilterAnd3, ui.RuleFilterField3, ui.RuleFilterTest3, ui.RuleFilterValue3,
              ui.RuleFilterDateTimePicker3},
             {ui.RuleFilterAnd4, ui.RuleFilterField4, ui.RuleFilterTest4, ui.RuleFilterValue4,
              ui.RuleFilterDateTimePicker4},
             {ui.RuleFilterAnd5, ui.RuleFilterField5, ui.RuleFilterTest5, ui.RuleFilterValue5,
              ui.RuleFilterDateTimePicker5},
             {ui.RuleFilterAnd6, ui.RuleFilterField6, ui.RuleFilterTest6, ui.RuleFilterValue6,
              ui.RuleFilterDateTimePicker6}}};
}

// A text missing from a drop-down is added to it, so the stored definition shows as it is.
void showText(QComboBox *box, const QString &text)
{
    // A stored "Merlot" that is not in the list is added and then shown. An empty text is never
    // added; in a box that cannot be edited it selects nothing unless the list has an empty item.
    if (!text.isEmpty() && box->findText(text, Qt::MatchExactly) < 0) box->addItem(text);
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
}

// The order is a contract: index i here is index i in the report's optionChecked, optionEnabled
// and optionVisible, so reordering one side alone would mix up the options.
std::array<QCheckBox *, kReportEditorOptions> optionBoxes(Ui::TRuleDialog &ui)
{
    return {ui.ReportColoredBackground, ui.ReportWineNotes, ui.ReportWineryDetails,
            ui.ReportShadeAltLines,     ui.ReportWrapText,  ui.ReportOneLinePerBottle};
}

} // namespace

TRuleDialog::TRuleDialog(const TRuleDialogModel &model, QWidget *parent)
    : QDialog(parent), model_(model), ui(new Ui::TRuleDialog)
{
    ui->setupUi(this);
    // Held while the lists are filled, so a signal raised by the set-up itself cannot run a step
    // on a half-built form.
    filling_ = true;
    const QDate today = platform::Now().date();
    const auto rows = rowControls(*ui);
    for (int r = 0; r < kRuleFilterRows; ++r) {
        const TRowControls &row = rows[r];
        row.joiner->addItems(kRuleJoinerItems);
        row.field->addItems(model.fieldItems);
        row.test->addItems(kRuleTestItems);
        row.date->setDate(today);
        // activated comes only from a choice by the user, unlike currentIndexChanged, so the
        // selections made in Fill do not arrive here.
        for (QComboBox *box : {row.joiner, row.field, row.test, row.value})
            connect(box, &QComboBox::activated, this, [this] { Step(RuleDialogFieldChanged); });
        // Typed text gives no activated signal of its own when the field is simply left, so
        // editingFinished takes it over. The value boxes must be editable, otherwise lineEdit() is
        // null.
        connect(row.value->lineEdit(), &QLineEdit::editingFinished, this, [this] { Step(RuleDialogFieldChanged); });
        // dateChanged also fires for changes made by code, hence the check of the flag. The logic
        // counts rows from 1, so r = 0 is passed as 1.
        connect(row.date, &QDateEdit::dateChanged, this, [this, r](const QDate &date) {
            if (filling_) return;
            TRuleDialogModel m = Model();
            RuleDialogDatePicked(m, r + 1, date);
            Fill(m);
        });
    }
    // The first row has no row before it to be joined to. Its joiner is only hidden; Fill and
    // Model still handle it like the others.
    ui->RuleFilterAnd1->setVisible(false);
    ui->sRuleEvent->addItems(kRuleEventItems);
    ui->sRuleAction->addItems(kRuleActionItems);
    // The choice between rule and report layout is made once, here; Fill does not look at these
    // visibilities again.
    ui->RuleReportSetupButton->setVisible(model.reports);
    ui->PrintStyleBox->setVisible(model.reports);
    ui->PrintPreviewReportGrid->setVisible(model.reports);
    ui->ReportTagLayoutButton->setVisible(false);
    ui->sReportType->addItems(kReportEditorTypes);
    ui->sReportFontSize->addItems(kReportEditorFontSizes);
    ui->RuleResetButton->setVisible(model.reports);
    ui->RuleRefreshButton->setVisible(model.reports);
    ui->RuleEventBox->setVisible(!model.reports);
    ui->RuleActionBox->setVisible(!model.reports);
    filling_ = false;

    connect(ui->sReportType, &QComboBox::activated, this, [this] { Step(ReportEditorTypeChanged); });
    connect(ui->sReportFontSize, &QComboBox::activated, this,
            [this] { Step([](TRuleDialogModel &m) { RuleDialogUpdate(m); }); });
    for (QCheckBox *box : optionBoxes(*ui))
        connect(box, &QCheckBox::clicked, this, [this] { Step([](TRuleDialogModel &m) { RuleDialogUpdate(m); }); });
    connect(ui->ReportSortButton, &QPushButton::clicked, this, [this] { Step(ReportEditorSort); });
    connect(ui->ReportPrintPreviewButton, &QPushButton::clicked, this, [this] { Step(ReportEditorPrintPreview); });
    connect(ui->ReportTagLayoutButton, &QPushButton::clicked, this, [this] { Step(ReportEditorTagLayout); });
    connect(ui->RuleResetButton, &QPushButton::clicked, this, [this] {
        if (model_.reports) Step(ReportEditorReset);
    });
    connect(ui->RuleReportSetupButton, &QPushButton::clicked, this, [] { PrefShowDialog(2); });
    QTableWidget *grid = ui->PrintPreviewReportGrid;
    // The pressed cell goes straight into model_ without a Step, and the next Model() carries it
    // along because it starts from model_.
    connect(grid, &QTableWidget::cellPressed, this, [this](int row, int column) {
        model_.report.selectedRow = row;
        model_.report.selectedColumn = column;
    });
    // The first press of the double click has already stored its row and column through
    // cellPressed.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { Step(ReportEditorColumnCommand); });
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &at) {
        const QModelIndex index = grid->indexAt(at);
        // A point outside the cells gives an invalid index, and the column selected before stays
        // in force.
        if (index.isValid()) model_.report.selectedColumn = index.column();
        Step(ReportEditorColumnCommand);
    });
    // A column dragged wider or narrower changes the definition; the grid already shows it.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // setColumnWidth in FillReport raises this signal too; without the check, filling the grid
        // would read back widths that are only partly set.
        if (filling_) return;
        // This is a Step without the closing Fill, which would clear and rebuild the grid while
        // the user is still dragging. Other changes made by the update show at the next Fill.
        model_ = Model();
        RuleDialogUpdate(model_);
    });
    connect(ui->RuleListRuleNames, &QListWidget::itemClicked, this, [this] { Step(RuleListClick); });
    connect(ui->RuleNewButton, &QPushButton::clicked, this, [this] { Step(RuleDialogNew); });
    connect(ui->RuleDeleteButton, &QPushButton::clicked, this, [this] { Step(RuleDialogDelete); });
    connect(ui->RuleRenameButton, &QPushButton::clicked, this, [this] { Step(RuleDialogRename); });
    connect(ui->RuleCopyButton, &QPushButton::clicked, this, [this] { Step(RuleDialogCopy); });
    connect(ui->RuleClearAllButton, &QPushButton::clicked, this, [this] { Step(RuleDialogClearAllFields); });
    connect(ui->RuleSaveButton, &QPushButton::clicked, this,
            [this] { Step([](TRuleDialogModel &m) { DoRuleSaveRuleOrReport(m, true); }); });
    connect(ui->RuleRefreshButton, &QPushButton::clicked, this,
            [this] { Step([](TRuleDialogModel &m) { RuleDialogUpdate(m); }); });
    connect(ui->RuleEnabledCheckBox, &QCheckBox::clicked, this,
            [this] { Step([](TRuleDialogModel &m) { RuleDialogUpdate(m); }); });
    connect(ui->RuleCloseButton, &QPushButton::clicked, this, [this] {
        TRuleDialogModel m = Model();
        LogTrace(QStringLiteral("OK Pressed ") + RuleCurrentLine());
        // Closing passes false where the Save button passes true. The Fill that follows matters,
        // since Run reads the widgets again through Model() after the form has closed and would
        // otherwise miss what the save changed.
        DoRuleSaveRuleOrReport(m, false);
        Fill(m);
        done(platform::mrOk);
    });
    connect(ui->RuleCancelButton, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    connect(ui->RuleHelpButton, &QPushButton::clicked, this, [this] {
        MainShowHelpTopic(model_.reports ? QStringLiteral("How Do I\\HowdoI-Print a Report")
                                         : QStringLiteral("The Zurodoz Cellar\\Rules"));
    });
    Fill(model_);
}

TRuleDialog::~TRuleDialog() = default;

// Takes a plain function pointer, so a lambda passed here cannot capture anything; all it needs
// must be in the model. The widgets are read before the step runs, so edits not yet stored are
// part of what it sees.
void TRuleDialog::Step(void (*step)(TRuleDialogModel &))
{
    if (filling_) return;
    TRuleDialogModel m = Model();
    step(m);
    Fill(m);
}

void TRuleDialog::Fill(const TRuleDialogModel &model)
{
    // The flag is cleared at the end without restoring an earlier value, so Fill must not be
    // called from inside another Fill.
    filling_ = true;
    model_ = model;
    setWindowTitle(model.caption);
    ui->RuleListRuleNames->clear();
    ui->RuleListRuleNames->addItems(model.names);
    // A name that is not in the list gives -1, which clears the selection; the next Model() then
    // returns an empty selectedName.
    const qsizetype selected = model.names.indexOf(model.selectedName);
    ui->RuleListRuleNames->setCurrentRow(int(selected));
    const auto rows = rowControls(*ui);
    for (int r = 0; r < kRuleFilterRows; ++r) {
        const TRuleFilterRow &row = model.rows[r];
        const TRowControls &c = rows[r];
        showText(c.joiner, row.joiner);
        showText(c.field, row.field);
        showText(c.test, row.test);
        showText(c.value, row.value);
        c.date->setVisible(row.dateVisible);
        // Only test, value and date follow row.enabled. Joiner and field are left alone, so a
        // disabled row can still be given a field.
        for (QWidget *control :
             {static_cast<QWidget *>(c.test), static_cast<QWidget *>(c.value), static_cast<QWidget *>(c.date)})
            control->setEnabled(row.enabled);
    }
    showText(ui->sRuleEvent, model.event);
    ui->sRuleEventCellar->setText(model.eventCellar);
    showText(ui->sRuleAction, model.action);
    ui->sRuleActionCellar->setText(model.actionCellar);
    ui->RuleEnabledCheckBox->setChecked(model.enabled);
    ui->RuleEnabledCheckBox->setText(model.enabledCaption);
    for (QPushButton *button : {ui->RuleDeleteButton, ui->RuleRenameButton, ui->RuleCopyButton, ui->RuleSaveButton})
        button->setEnabled(model.listCommandsEnabled);
    if (model.reports) FillReport(model.report);
    filling_ = false;
}

// Must run inside Fill, which holds filling_ while the column widths are set.
void TRuleDialog::FillReport(const TReportEditorModel &report)
{
    showText(ui->sReportType, report.type);
    showText(ui->sReportFontSize, report.fontSize);
    ui->sReportFontSize->setEnabled(report.fontEnabled);
    ui->ReportSortButton->setEnabled(report.sortEnabled);
    ui->RuleReportSetupButton->setEnabled(report.setupEnabled);
    const auto boxes = optionBoxes(*ui);
    for (int i = 0; i < kReportEditorOptions; ++i) {
        boxes[i]->setChecked(report.optionChecked[i]);
        boxes[i]->setEnabled(report.optionEnabled[i]);
        boxes[i]->setVisible(report.optionVisible[i]);
    }
    QTableWidget *grid = ui->PrintPreviewReportGrid;
    bool ok = false;
    int size = report.fontSize.toInt(&ok);
    // Text that is not a number, or "0", gives 10 points; "4" and "5" are raised to 6, and "8"
    // stays 8.
    if (!ok || size == 0) size = 10;
    if (size <= 5) size = 6;
    QFont font = grid->font();
    font.setPointSize(size);
    grid->setFont(font);
    // Row height follows the font: a font 13 pixels high gives rows of 19.
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    // clear() deletes the old items and headings, so it comes before the new ones are set. The
    // column count must also be set before the headings, which go only to columns that exist.
    grid->clear();
    grid->setColumnCount(int(report.columns.size()));
    grid->setRowCount(int(report.cells.size()));
    QStringList headings;
    for (const TReportEditorColumn &column : report.columns)
        headings << column.heading;
    grid->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < report.columns.size(); ++c) {
        grid->setColumnWidth(c, report.columns.at(c).width);
        // Every mark other than 'L' aligns to the right.
        const Qt::Alignment align =
            (report.columns.at(c).align == QLatin1Char('L') ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        for (int r = 0; r < report.cells.size(); ++r) {
            // value(c) gives an empty text when a row has fewer cells than there are columns. The
            // grid owns the item once setItem has taken it.
            auto *item = new QTableWidgetItem(report.cells.at(r).value(c));
            item->setTextAlignment(align);
            grid->setItem(r, c, item);
        }
    }
}

TRuleDialogModel TRuleDialog::Model() const
{
    // Starts from model_ because the name list, the selected cell and the reports flag are not
    // read from widgets.
    TRuleDialogModel m = model_;
    const QListWidgetItem *current = ui->RuleListRuleNames->currentItem();
    m.selectedName = current ? current->text() : QString();
    const auto rows = rowControls(*ui);
    // The date pickers are not read here; a picked date reaches the model through
    // RuleDialogDatePicked at the moment it changes.
    for (int r = 0; r < kRuleFilterRows; ++r) {
        TRuleFilterRow &row = m.rows[r];
        row.joiner = rows[r].joiner->currentText();
        row.field = rows[r].field->currentText();
        row.test = rows[r].test->currentText();
        row.value = rows[r].value->currentText();
    }
    m.event = ui->sRuleEvent->currentText();
    m.eventCellar = ui->sRuleEventCellar->text();
    m.action = ui->sRuleAction->currentText();
    m.actionCellar = ui->sRuleActionCellar->text();
    m.enabled = ui->RuleEnabledCheckBox->isChecked();
    if (m.reports) {
        TReportEditorModel &r = m.report;
        r.type = ui->sReportType->currentText();
        r.fontSize = ui->sReportFontSize->currentText();
        const auto boxes = optionBoxes(*ui);
        for (int i = 0; i < kReportEditorOptions; ++i)
            r.optionChecked[i] = boxes[i]->isChecked();
        const QTableWidget *grid = ui->PrintPreviewReportGrid;
        // Both counts limit the loop: with five columns in the model and three in the grid, only
        // the first three widths are taken.
        for (int c = 0; c < r.columns.size() && c < grid->columnCount(); ++c)
            r.columns[c].width = grid->columnWidth(c);
    }
    return m;
}

platform::DialogAnswer TRuleDialog::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TRuleDialogModel *model = platform::FormPayload(kRulesDialogForm, request);
    if (!model) return answer;
    TRuleDialog form(*model, parent);
    // Only the close button's handler ends with mrOk; Cancel, Esc and the title bar give mrCancel
    // and an empty payload.
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    if (answer.result == platform::mrOk) answer.payload = form.Model();
    return answer;
}

void TRuleDialog::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kRulesDialogForm, &TRuleDialog::Run);
}
