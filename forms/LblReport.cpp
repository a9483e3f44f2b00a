/*
 * Lets the user press cells on a picture of a label sheet and choose whether borders show. Presses
 * change the dialog's own model at once, and the grid asks that model for its colours, while the
 * border choice stays in its check box until Model() reads it. Run returns the model only after
 * OK.
 */
#include "forms/LblReport.h"

#include "platform/widgets/QtDialogService.h"
#include "ui_LblReport.h"

TLabelReportDlg::TLabelReportDlg(const TLblReportModel &model, QWidget *parent)
    : QDialog(parent), ui(new Ui::TLabelReportDlg), model_(model)
{
    ui->setupUi(this);
    ui->LblReportGrid->SetSheet(model_.Columns, model_.Rows, model_.ColumnWidth + 1, model_.RowHeight + 1,
                                model_.ColumnWidth, model_.RowHeight, model_.GridWidth, model_.GridHeight);
    // The function looks at model_ when it is called, so a change made by a press needs only a
    // repaint.
    ui->LblReportGrid->SetColours([this](int position) { return LblReportCellColor(model_, position); });
    ui->CheckBoxShowBorder->setChecked(model_.ShowBorder);
    connect(ui->LblReportGrid, &TSheetGrid::Pressed, this, &TLabelReportDlg::LblReportGridMouseDown);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

TLabelReportDlg::~TLabelReportDlg() = default;

TLblReportModel TLabelReportDlg::Model() const
{
    // Presses are already in model_, so the check box is the one value left to collect.
    TLblReportModel model = model_;
    model.ShowBorder = ui->CheckBoxShowBorder->isChecked();
    return model;
}

void TLabelReportDlg::LblReportGridMouseDown(int x, int y)
{
    // model_ must change before update(), which asks for the repaint that shows it.
    DoLblReportGridClick(model_, x, y);
    ui->LblReportGrid->update();
}

platform::DialogAnswer TLabelReportDlg::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TLblReportModel *model = platform::FormPayload(kLblReportForm, request);
    if (!model) return answer;
    TLabelReportDlg form(*model, parent);
    // A close by Esc or the title bar also ends as mrCancel, without a payload.
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    if (answer.result == platform::mrOk) answer.payload = form.Model();
    return answer;
}

void TLabelReportDlg::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kLblReportForm, &TLabelReportDlg::Run);
}
