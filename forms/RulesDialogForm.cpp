#include "forms/RulesDialogForm.h"

#include "foundation/Logger.h"
#include "mainwindow/MainPageServices.h"
#include "platform/Clock.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_RulesDialog.h"

#include <QLineEdit>

namespace
{

struct TRowControls {
    QComboBox *joiner;
    QComboBox *field;
    QComboBox *test;
    QComboBox *value;
    QDateEdit *date;
};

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
    if (!text.isEmpty() && box->findText(text, Qt::MatchExactly) < 0) box->addItem(text);
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
}

} // namespace

TRuleDialog::TRuleDialog(const TRuleDialogModel &model, QWidget *parent)
    : QDialog(parent), model_(model), ui(new Ui::TRuleDialog)
{
    ui->setupUi(this);
    filling_ = true;
    const QDate today = platform::Now().date();
    const auto rows = rowControls(*ui);
    for (int r = 0; r < kRuleFilterRows; ++r) {
        const TRowControls &row = rows[r];
        row.joiner->addItems(kRuleJoinerItems);
        row.field->addItems(model.fieldItems);
        row.test->addItems(kRuleTestItems);
        row.date->setDate(today);
        for (QComboBox *box : {row.joiner, row.field, row.test, row.value})
            connect(box, &QComboBox::activated, this, [this] { Step(RuleDialogFieldChanged); });
        connect(row.value->lineEdit(), &QLineEdit::editingFinished, this, [this] { Step(RuleDialogFieldChanged); });
        connect(row.date, &QDateEdit::dateChanged, this, [this, r](const QDate &date) {
            if (filling_) return;
            TRuleDialogModel m = Model();
            RuleDialogDatePicked(m, r + 1, date);
            Fill(m);
        });
    }
    ui->RuleFilterAnd1->setVisible(false);
    ui->sRuleEvent->addItems(kRuleEventItems);
    ui->sRuleAction->addItems(kRuleActionItems);
    // What the reports mode shows in their place belongs to the report editor.
    ui->RuleReportSetupButton->setVisible(false);
    ui->RuleResetButton->setVisible(model.reports);
    ui->RuleRefreshButton->setVisible(model.reports);
    ui->RuleEventBox->setVisible(!model.reports);
    ui->RuleActionBox->setVisible(!model.reports);
    filling_ = false;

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

void TRuleDialog::Step(void (*step)(TRuleDialogModel &))
{
    if (filling_) return;
    TRuleDialogModel m = Model();
    step(m);
    Fill(m);
}

void TRuleDialog::Fill(const TRuleDialogModel &model)
{
    filling_ = true;
    model_ = model;
    setWindowTitle(model.caption);
    ui->RuleListRuleNames->clear();
    ui->RuleListRuleNames->addItems(model.names);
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
    filling_ = false;
}

TRuleDialogModel TRuleDialog::Model() const
{
    TRuleDialogModel m = model_;
    const QListWidgetItem *current = ui->RuleListRuleNames->currentItem();
    m.selectedName = current ? current->text() : QString();
    const auto rows = rowControls(*ui);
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
    return m;
}

platform::DialogAnswer TRuleDialog::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TRuleDialogModel *model = platform::FormPayload(kRulesDialogForm, request);
    if (!model) return answer;
    TRuleDialog form(*model, parent);
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    if (answer.result == platform::mrOk) answer.payload = form.Model();
    return answer;
}

void TRuleDialog::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kRulesDialogForm, &TRuleDialog::Run);
}
