/*
 * Shows one of three faces of the same dialog (a list, a free text or multi-line notes) and hands
 * the edited state back as a copy of the model. Run is the entry the dialog service calls: it
 * unpacks the payload, runs the form modally and reads Model() afterwards. The model given at the
 * start is kept unchanged, and what the user enters stays in the widgets until Model() collects
 * it.
 */
#include "forms/FldSelect.h"

#include "foundation/StrCsv.h"
#include "foundation/widgets/ComboHelpers.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_FldSelect.h"

TDlgFieldSelect::TDlgFieldSelect(const TFieldSelectModel &model, QWidget *parent)
    : QDialog(parent), ui(new Ui::TDlgFieldSelect), model_(model)
{
    ui->setupUi(this);
    setWindowTitle(model.caption);
    // Notes mode shows Cancel even when cancelShown is false.
    ui->CancelBtn->setVisible(model.cancelShown || model.notesMode);
    ui->sFldText->setVisible(model.textMode);
    ui->sFldText->setText(model.freeText);
    ui->sFldFields->setVisible(!model.textMode && !model.notesMode);
    ui->Bevel1->setVisible(!model.notesMode);
    ui->FieldNotesDetails->setVisible(model.notesMode);
    ui->ButtonClear->setVisible(model.notesMode);
    ui->FieldNotesDetails->setPlainText(model.notes);
    if (model.capList)
        ComboSetList(ui->sFldFields, StrListToCSV(model.items));
    else
        ui->sFldFields->addItems(model.items);
    ui->sFldFields->setCurrentIndex(model.itemIndex);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    connect(ui->ButtonClear, &QPushButton::clicked, this, [this] {
        // Works on a copy and takes back only the notes, so model_ keeps the state the dialog was
        // opened with.
        TFieldSelectModel m = Model();
        FldSelectClearNotes(m);
        ui->FieldNotesDetails->setPlainText(m.notes);
    });
}

TDlgFieldSelect::~TDlgFieldSelect() = default;

TFieldSelectModel TDlgFieldSelect::Model() const
{
    // Caption, item list and mode flags have no widget to read them from, so they carry over from
    // model_.
    TFieldSelectModel model = model_;
    // A text typed into the combo box counts only when it is an item of the list.
    model.itemIndex = int(model.items.indexOf(ui->sFldFields->currentText()));
    model.freeText = ui->sFldText->text();
    model.notes = ui->FieldNotesDetails->toPlainText();
    return model;
}

platform::DialogAnswer TDlgFieldSelect::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TFieldSelectModel *model = platform::FormPayload(kDlgFieldSelectForm, request);
    if (!model) return answer;
    TDlgFieldSelect form(*model, parent);
    // Esc and the title bar end exec() with a code of QDialog's own; whatever is not mrOk becomes
    // mrCancel, and then the payload stays empty.
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    if (answer.result == platform::mrOk) answer.payload = form.Model();
    return answer;
}

void TDlgFieldSelect::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kDlgFieldSelectForm, &TDlgFieldSelect::Run);
}
