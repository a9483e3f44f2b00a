/*
 * Gathers a tag range, a rack name and a row and column range, and passes them to the clearing
 * routine behind the pressed button. The constructor fills the controls and links the buttons;
 * each click takes a new snapshot through Model(), so a routine works on what is on screen at that
 * moment. Clearing happens while the form is open, and OK merely closes it. Run returns the final
 * entries so that the caller can keep them.
 */
#include "forms/fClearTags.h"

#include "foundation/Logger.h"
#include "platform/widgets/QtDialogService.h"

#include "ui_ClearTags.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormClearTagsOrRacks::TFormClearTagsOrRacks(const TClearTagsModel &model, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormClearTagsOrRacks>())
{
    ui->setupUi(this);
    ui->EditClearTagFrom->setText(model.tagFrom);
    ui->EditClearTagTo->setText(model.tagTo);
    // The names must be in the box before the current one is set, since adding to an empty box
    // selects its first entry.
    ui->ComboRackName->addItems(model.rackNames);
    ui->ComboRackName->setCurrentText(model.rackName);
    for (QComboBox *combo : {ui->ClearRowFrom, ui->ClearRowTo, ui->ClearColFrom, ui->ClearColTo})
        combo->setCurrentText(QString());
    ui->ClearRowFrom->setCurrentText(model.rowFrom);
    ui->ClearRowTo->setCurrentText(model.rowTo);
    ui->ClearColFrom->setCurrentText(model.columnFrom);
    ui->ClearColTo->setCurrentText(model.columnTo);
    // Links a button to a routine: trace line first, then the routine with the current entries.
    // The routine gets a const model and nothing is shown again afterwards, so the entries stay as
    // typed and several ranges can be cleared in turn. A plain function pointer is enough because
    // the lambdas passed below capture nothing.
    auto on = [this](QPushButton *button, const char *trace, void (*pass)(const TClearTagsModel &)) {
        connect(button, &QPushButton::clicked, this, [this, trace, pass] {
            LogTrace(QStringLiteral("TFormClearTagsOrRacks.") + QLatin1String(trace));
            pass(Model());
        });
    };
    // Clearing everything needs no entries, so the lambda drops the model to fit the common
    // signature.
    on(ui->ButtonRemoveAllTags, "ButtonRemoveAllTagsClick", [](const TClearTagsModel &) { ClearTagsRemoveAll(); });
    on(ui->ButtonRemoveTagRange, "ButtonRemoveTagRangeClick", ClearTagsRemoveRange);
    on(ui->ButtonRemoveAllRacks, "ButtonRemoveAllRacksClick",
       [](const TClearTagsModel &) { ClearLocationsAllRacks(); });
    on(ui->ButtonRemoveRackName, "ButtonRemoveRackNameClick", ClearLocationsOfRack);
    on(ui->ButtonRemoveSelectedRackLocations, "ButtonRemoveSelectedRackLocationsClick", ClearLocationsSelected);
    connect(ui->ButtonOK, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
}

TFormClearTagsOrRacks::~TFormClearTagsOrRacks() = default;

TClearTagsModel TFormClearTagsOrRacks::Model() const
{
    TClearTagsModel model;
    model.tagFrom = ui->EditClearTagFrom->text();
    model.tagTo = ui->EditClearTagTo->text();
    // The list of racks is rebuilt from the box because the form keeps no copy of the model it was
    // given.
    for (int i = 0; i < ui->ComboRackName->count(); ++i)
        model.rackNames.append(ui->ComboRackName->itemText(i));
    model.rackName = ui->ComboRackName->currentText();
    model.rowFrom = ui->ClearRowFrom->currentText();
    model.rowTo = ui->ClearRowTo->currentText();
    model.columnFrom = ui->ClearColFrom->currentText();
    model.columnTo = ui->ClearColTo->currentText();
    return model;
}

platform::DialogAnswer TFormClearTagsOrRacks::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TClearTagsModel *model = platform::FormPayload(kClearTagsForm, request);
    if (!model) return answer;
    TFormClearTagsOrRacks form(*model, parent);
    // Leaving by anything but OK counts as Cancel, but that undoes nothing: the buttons have
    // already done their work.
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    answer.payload = form.Model();
    return answer;
}

void TFormClearTagsOrRacks::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kClearTagsForm, &TFormClearTagsOrRacks::Run);
}
