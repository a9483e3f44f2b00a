/*
 * Shows a model of further cellars in a modal form and hands the edited model back. Run takes the
 * model out of the request, the constructor copies it into the controls, and Model() reads the
 * controls again once the form has closed. The controls hold the only working copy, so edits reach
 * the caller just when Run attaches them to an OK answer. Register ties Run to the form's key in
 * the dialog service.
 */
#include "forms/ScanMultiDialog.h"

#include "foundation/Logger.h"
#include "mainwindow/MainPageServices.h"
#include "platform/widgets/QtDialogService.h"

#include "ui_ScanMultiDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace
{

const QString kHelpTopic = QStringLiteral("How Do I\\HowdoI-Brosk Wines From Multiple Cellars using Wine Tags");

} // namespace

TScanMultiDialog::TScanMultiDialog(const TScanMultiModel &model, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TScanMultiDialog>())
{
    ui->setupUi(this);
    ui->ChkMultiEnabled->setChecked(model.enabled);
    const std::array<QLineEdit *, kScanMultiCellarCount> edits = {ui->sMultiCellar1, ui->sMultiCellar2,
                                                                  ui->sMultiCellar3, ui->sMultiCellar4};
    const std::array<QToolButton *, kScanMultiCellarCount> browse = {ui->MultiBrowse1, ui->MultiBrowse2,
                                                                     ui->MultiBrowse3, ui->MultiBrowse4};
    // One index pairs a cellar, its edit and its browse button, so both arrays must keep the same
    // order. The handler captures the edit pointer and i by value because the arrays are gone when
    // a click comes. The trace counts from one: i = 0 logs MultiBrowse1Click.
    for (int i = 0; i < kScanMultiCellarCount; ++i) {
        edits[i]->setText(model.cellars[i]);
        connect(browse[i], &QToolButton::clicked, this, [edit = edits[i], i] {
            LogTrace(QStringLiteral("TScanMultiDialog.MultiBrowse%1Click").arg(i + 1));
            edit->setText(ScanMultiBrowse(edit->text()));
        });
    }
    connect(ui->ButtonHelp, &QPushButton::clicked, this, [] { MainShowHelpTopic(kHelpTopic); });
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

TScanMultiDialog::~TScanMultiDialog() = default;

TScanMultiModel TScanMultiDialog::Model() const
{
    TScanMultiModel model;
    model.enabled = ui->ChkMultiEnabled->isChecked();
    // Same order as the edits in the constructor; a swap here would move cellars between slots on
    // each OK.
    model.cellars = {ui->sMultiCellar1->text(), ui->sMultiCellar2->text(), ui->sMultiCellar3->text(),
                     ui->sMultiCellar4->text()};
    return model;
}

platform::DialogAnswer TScanMultiDialog::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TScanMultiModel *model = platform::FormPayload(kScanMultiForm, request);
    // Without a payload no form is shown and the answer keeps its defaults.
    if (!model) return answer;
    TScanMultiDialog dialog(*model, parent);
    if (!request.caption.isEmpty()) dialog.setWindowTitle(request.caption);
    answer.result = dialog.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    if (answer.result == platform::mrOk) answer.payload = dialog.Model();
    return answer;
}

void TScanMultiDialog::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kScanMultiForm, &TScanMultiDialog::Run);
}
