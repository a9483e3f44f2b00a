/*
 * Shows a TSortDialogModel in a modal form and reads it back when the user confirms. Fill writes
 * the model to the controls, and Model lays the controls' values over model_, the copy taken at
 * construction. Both reach the six sort keys through keyControls, so one index stands for the same
 * key in the controls and in the model. Run ties the steps together for the dialog service.
 */
#include "forms/fSortDialog.h"

#include "foundation/Logger.h"
#include "mainwindow/MainPageServices.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_SortDialog.h"

#include <QLineEdit>

namespace
{

// The controls of one sort key, as borrowed pointers: the form's widgets own them.
struct TKeyControls {
    QGroupBox *group;
    QComboBox *field;
    QRadioButton *ascending;
    QRadioButton *descending;
};

std::array<TKeyControls, kSortDialogKeys> keyControls(Ui::TSortDialog &ui)
{
    // The order is the link to the model: index 0 is Sort1 and goes with keyFields[0] and
    // ascending[0], index 5 is Sort6.
    return {{{ui.Sort1, ui.Sortby1, ui.Ascending1, ui.Descending1},
             {ui.Sort2, ui.Sortby2, ui.Ascending2, ui.Descending2},
             {ui.Sort3, ui.Sortby3, ui.Ascending3, ui.Descending3},
             {ui.Sort4, ui.Sortby4, ui.Ascending4, ui.Descending4},
             {ui.Sort5, ui.Sortby5, ui.Ascending5, ui.Descending5},
             {ui.Sort6, ui.Sortby6, ui.Ascending6, ui.Descending6}}};
}

} // namespace

TSortDialog::TSortDialog(const TSortDialogModel &model, QWidget *parent)
    : QDialog(parent), model_(model), ui(new Ui::TSortDialog)
{
    // The six key combos must be editable in the form's design, since lineEdit() gives null for a
    // combo that is not.
    ui->setupUi(this);
    // Only the list can be used: typing into a key's field is swallowed.
    for (const TKeyControls &key : keyControls(*ui))
        key.field->lineEdit()->setReadOnly(true);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    connect(ui->ButtonRuleHelp, &QPushButton::clicked, this, [] {
        LogTrace(QStringLiteral("TSortDialog.ButtonRuleHelpClick"));
        MainShowHelpTopic(QStringLiteral("How Do I\\HowdoI-Sort Displayed Wines in my Cellar"));
    });
    connect(ui->ButtonClear, &QPushButton::clicked, this, [this] {
        LogTrace(QStringLiteral("TSortDialog.ButtonClearClick"));
        TSortDialogModel cleared = Model();
        SortByClear(cleared);
        Fill(cleared);
    });
    Fill(model_);
}

TSortDialog::~TSortDialog() = default;

void TSortDialog::Fill(const TSortDialogModel &model)
{
    setWindowTitle(model.caption);
    ui->Sort1->setTitle(model.firstKeyCaption);
    ui->ButtonRuleHelp->setVisible(model.helpVisible);
    ui->AlwaysSort->setVisible(model.alwaysSortVisible);
    ui->LabelApplySort->setVisible(model.applySortVisible);
    ui->ComboApplySort->setVisible(model.applySortVisible);
    ui->ComboApplySort->clear();
    ui->ComboApplySort->addItems(model.applyItems);
    ui->ComboApplySort->setCurrentIndex(int(model.applyItems.indexOf(model.applyMode)));
    const auto keys = keyControls(*ui);
    for (int k = 0; k < kSortDialogKeys; ++k) {
        keys[k].field->clear();
        keys[k].field->addItems(model.fieldItems);
        // addItems on an emptied combo selects its first entry. Setting the text afterwards shows
        // the stored key instead, even when it is empty or not among fieldItems.
        keys[k].field->setEditText(model.keyFields[k]);
        keys[k].ascending->setChecked(model.ascending[k]);
        // The checked button of an exclusive pair refuses setChecked(false), so for a descending
        // key it is this line that moves the choice.
        keys[k].descending->setChecked(!model.ascending[k]);
    }
    ui->ChkAddToReSortList->setEnabled(model.reSortEnabled);
    ui->ChkAddToReSortList->setChecked(model.reSortChecked);
}

TSortDialogModel TSortDialog::Model() const
{
    // Captions, visibility flags and item lists have no value to read back and come from model_.
    TSortDialogModel model = model_;
    model.applyMode = ui->ComboApplySort->currentText();
    const auto keys = keyControls(*ui);
    for (int k = 0; k < kSortDialogKeys; ++k) {
        model.keyFields[k] = keys[k].field->currentText();
        model.ascending[k] = keys[k].ascending->isChecked();
    }
    model.reSortEnabled = ui->ChkAddToReSortList->isEnabled();
    model.reSortChecked = ui->ChkAddToReSortList->isChecked();
    return model;
}

platform::DialogAnswer TSortDialog::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TSortDialogModel *model = platform::FormPayload(kSortDialogForm, request);
    if (!model) return answer;
    TSortDialog form(*model, parent);
    // Any ending other than OK, such as Escape, becomes mrCancel, and then the answer carries no
    // payload.
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    if (answer.result == platform::mrOk) answer.payload = form.Model();
    return answer;
}

void TSortDialog::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kSortDialogForm, &TSortDialog::Run);
}
