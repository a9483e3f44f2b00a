/*
 * Shows the restore options as check boxes and returns their final state. Fill writes a model's
 * items into the boxes and Model reads them back, both by position, so a round trip through the
 * form keeps the item order. The form itself decides nothing about which boxes depend on others: a
 * click on the complete-configuration box sends the current state through
 * RestoreCompleteConfigChanged and shows the result.
 */
#include "forms/fDlgRestore.h"

#include "foundation/Logger.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_DlgRestore.h"

#include <QEvent>

namespace
{

// The check box of each item, by the item's position.
std::array<QCheckBox *, kRestoreItemCount> checkBoxes(Ui::TDlgRestore &ui)
{
    // The order must match the item positions in TDlgRestoreModel; swapping two boxes here would
    // swap their meaning in both Fill and Model.
    return {ui.CheckBoxRecords,
            ui.CheckBoxLog,
            ui.CheckBoxWineries,
            ui.CheckBoxRacks,
            ui.CheckBoxRules,
            ui.CheckBoxReports,
            ui.CheckBoxBackups,
            ui.CheckBoxUserFieldnames,
            ui.CheckBoxConsolidate,
            ui.CheckBoxCompleteConfig,
            ui.CheckBoxRenameWinesWithID};
}

} // namespace

TDlgRestore::TDlgRestore(const TDlgRestoreModel &model, QWidget *parent) : QDialog(parent), ui(new Ui::TDlgRestore)
{
    ui->setupUi(this);
    connect(ui->Button1, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(ui->CheckBoxCompleteConfig, &QCheckBox::clicked, this, [this] {
        LogTrace(QStringLiteral("TDlgRestore.CheckBoxCompleteConfigClick"));
        // The box has already toggled when clicked arrives, so Model sees its new state. Fill's
        // setChecked does not emit clicked, so this handler does not call itself again.
        TDlgRestoreModel changed = Model();
        RestoreCompleteConfigChanged(changed);
        Fill(changed);
    });
    // A QLabel has no clicked signal, so its mouse releases are caught in eventFilter.
    ui->Label1->installEventFilter(this);
    Fill(model);
}

TDlgRestore::~TDlgRestore() = default;

void TDlgRestore::Fill(const TDlgRestoreModel &model)
{
    const auto boxes = checkBoxes(*ui);
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->setEnabled(model.items[i].enabled);
        boxes[i]->setChecked(model.items[i].checked);
    }
    supportLabelClicked_ = model.supportLabelClicked;
}

TDlgRestoreModel TDlgRestore::Model() const
{
    TDlgRestoreModel model;
    const auto boxes = checkBoxes(*ui);
    for (size_t i = 0; i < boxes.size(); ++i)
        model.items[i] = {boxes[i]->isEnabled(), boxes[i]->isChecked()};
    model.supportLabelClicked = supportLabelClicked_;
    return model;
}

bool TDlgRestore::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Label1 && event->type() == QEvent::MouseButtonRelease) {
        LogTrace(QStringLiteral("TDlgRestore.Label1Click"));
        supportLabelClicked_ = true;
    }
    return QDialog::eventFilter(watched, event);
}

platform::DialogAnswer TDlgRestore::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TDlgRestoreModel *model = platform::FormPayload(kDlgRestoreForm, request);
    if (!model) return answer;
    TDlgRestore form(*model, parent);
    // Closing the dialog any way continues with the boxes as they were left.
    form.exec();
    answer.result = platform::mrOk;
    answer.payload = form.Model();
    return answer;
}

void TDlgRestore::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kDlgRestoreForm, &TDlgRestore::Run);
}
