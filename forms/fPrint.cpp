/*
 * Carries a TPrintDialogModel between the print dialog's controls and the routines of
 * reports/DoPrint. A typical handler reads the controls into a copy of the model, lets one routine
 * change that copy and shows the result through Fill, which also stores it in model_. While Fill
 * works, filling_ is set, so the change signals it causes do not start another round. Run builds
 * the form from a request's payload, shows it modally and answers with the model as it stands at
 * the close.
 */
#include "forms/fPrint.h"

#include "platform/widgets/QtDialogService.h"
#include "ui_Print.h"

#include <QApplication>
#include <QSignalBlocker>

TFormPrint::TFormPrint(const TPrintDialogModel &model, QWidget *parent) : QDialog(parent), ui(new Ui::TFormPrint)
{
    ui->setupUi(this);
    // The callback reads the member model_, not the constructor's argument, so it sees what a
    // later Fill or a grid click has stored there.
    ui->LblReportGrid->SetColours([this](int position) { return DoPrintCellColor(model_, position); });
    connect(ui->PrintButton, &QPushButton::clicked, this, &TFormPrint::PrintButtonClick);
    connect(ui->PreviewButton, &QPushButton::clicked, this, &TFormPrint::PreviewButtonClick);
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { done(kPrintCloseResult); });
    connect(ui->ComboReportName, &QComboBox::currentTextChanged, this, &TFormPrint::ComboReportNameChange);
    connect(ui->ComboPapersize, &QComboBox::currentTextChanged, this, &TFormPrint::ComboPapersizeChange);
    // A radio button's clicked signal comes from the user, not from setChecked, so the setChecked
    // calls in Fill do not land here.
    connect(ui->RadioMillimeters, &QRadioButton::clicked, this, [this] { RadioMillimetersClick(true); });
    connect(ui->RadioInches, &QRadioButton::clicked, this, [this] { RadioMillimetersClick(false); });
    connect(ui->LblReportGrid, &TSheetGrid::Pressed, this, &TFormPrint::LblReportGridMouseDown);
    connect(ui->ButtonFactoryDefault, &QPushButton::clicked, this, &TFormPrint::ButtonFactoryDefaultClick);
    connect(ui->ButtonSaveAsDefault, &QPushButton::clicked, this, &TFormPrint::ButtonSaveAsDefaultClick);
    connect(ui->ButtonReportWizard, &QPushButton::clicked, this, &TFormPrint::ButtonReportWizardClick);
    connect(ui->ButtonTagLayout, &QPushButton::clicked, this, &TFormPrint::ButtonTagLayoutClick);
    Fill(model);
}

TFormPrint::~TFormPrint() = default;

void TFormPrint::Fill(const TPrintDialogModel &model)
{
    // Clearing and refilling the combos emits currentTextChanged. Without this flag those signals
    // would run a routine on half-filled controls.
    filling_ = true;
    model_ = model;
    auto &c = *ui;
    c.ComboReportName->clear();
    c.ComboReportName->addItems(model.ReportNames);
    // A name that is not in the list gives index -1: the combo shows no choice, and Model then
    // reads an empty name.
    c.ComboReportName->setCurrentIndex(int(model.ReportNames.indexOf(model.ReportName)));
    c.ComboPapersize->clear();
    c.ComboPapersize->addItems(model.Papers);
    c.ComboPapersize->setCurrentIndex(int(model.Papers.indexOf(model.Paper)));
    c.ComboOrientation->setCurrentIndex(model.Orientation == QLatin1String("Landscape") ? 1 : 0);
    c.sRepSetupCustomPaperLeft->setText(model.Left);
    c.sRepSetupCustomPaperRight->setText(model.Right);
    c.sRepSetupCustomPaperTop->setText(model.Top);
    c.sRepSetupCustomPaperBottom->setText(model.Bottom);
    c.sRepSetupCustomPaperWidth->setText(model.CustomWidth);
    c.sRepSetupCustomPaperHeight->setText(model.CustomHeight);
    c.RadioMillimeters->setChecked(model.Millimetres);
    c.RadioInches->setChecked(!model.Millimetres);
    c.ButtonReportWizard->setEnabled(model.ReportWizardEnabled);
    for (QWidget *tagControl : {static_cast<QWidget *>(c.ButtonSaveAsDefault), static_cast<QWidget *>(c.GroupBoxTags),
                                static_cast<QWidget *>(c.ButtonTagLayout),
                                static_cast<QWidget *>(c.LabelSelectFirstTag), static_cast<QWidget *>(c.LblReportGrid)})
        tagControl->setEnabled(model.TagReport);
    c.GroupBoxMargins->setEnabled(model.MarginsEnabled && !model.TagReport);
    c.RepSetupCustomPaperSize->setEnabled(model.CustomSizeEnabled);
    c.GroupBoxMmOrIns->setEnabled(model.UnitsEnabled);
    c.LblReportGrid->SetSheet(model.GridColumns, model.GridRows, model.CellWidth, model.CellHeight, model.CellWidth - 1,
                              model.CellHeight - 1, model.GridWidth, model.GridHeight);
    filling_ = false;
}

TPrintDialogModel TFormPrint::Model() const
{
    // Starting from model_ keeps what is not read from a control below, such as the lists and the
    // enable flags. Millimetres is among them: the radio buttons are not read here, so the unit
    // changes through DoPrintUnitChange.
    TPrintDialogModel model = model_;
    const auto &c = *ui;
    model.ReportName = c.ComboReportName->currentText();
    model.Paper = c.ComboPapersize->currentText();
    model.Orientation = c.ComboOrientation->currentText();
    model.Left = c.sRepSetupCustomPaperLeft->text();
    model.Right = c.sRepSetupCustomPaperRight->text();
    model.Top = c.sRepSetupCustomPaperTop->text();
    model.Bottom = c.sRepSetupCustomPaperBottom->text();
    model.CustomWidth = c.sRepSetupCustomPaperWidth->text();
    model.CustomHeight = c.sRepSetupCustomPaperHeight->text();
    return model;
}

void TFormPrint::run(void (*step)(TPrintDialogModel &))
{
    if (filling_) return;
    TPrintDialogModel model = Model();
    step(model);
    Fill(model);
}

void TFormPrint::PrintButtonClick()
{
    TPrintDialogModel model = Model();
    const bool close = DoPrintButtonClick(model, false);
    // Shown before done, because Run takes its payload from the controls after exec returns, and
    // so gets what the routine left.
    Fill(model);
    if (close) done(kPrintCloseResult);
}

void TFormPrint::PreviewButtonClick()
{
    TPrintDialogModel model = Model();
    const bool close = DoPrintButtonClick(model, true);
    Fill(model);
    if (close) {
        done(kPrintCloseResult);
        return;
    }
    // A preview open over the dialog keeps the front; Close has the focus when the dialog has it again.
    if (QApplication::activeModalWidget() == this) {
        raise();
        activateWindow();
    }
    ui->CancelBtn->setFocus();
}

void TFormPrint::ComboReportNameChange()
{
    run(DoPrintReportChange);
}

void TFormPrint::ComboPapersizeChange()
{
    run(DoPrintPaperChange);
}

void TFormPrint::RadioMillimetersClick(bool millimetres)
{
    if (filling_) return;
    TPrintDialogModel model = Model();
    DoPrintUnitChange(model, millimetres);
    Fill(model);
}

void TFormPrint::LblReportGridMouseDown(int x, int y)
{
    // Texts typed so far are taken in first. The click then changes model_ itself, so a repaint
    // shows it without a Fill. A press at 0, 0 is passed on as 1, 1.
    model_ = Model();
    DoPrintGridClick(model_, x + 1, y + 1);
    ui->LblReportGrid->update();
}

void TFormPrint::ButtonFactoryDefaultClick()
{
    run(DoPrintFactoryDefault);
}

void TFormPrint::ButtonSaveAsDefaultClick()
{
    DoPrintSaveAsDefault(Model());
}

void TFormPrint::ButtonReportWizardClick()
{
    run(DoPrintReportWizard);
}

void TFormPrint::ButtonTagLayoutClick()
{
    run(DoPrintTagLayout);
}

void TFormPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the report name at the first show; done clears the flag, so a form shown again
    // starts there too.
    if (activated_) return;
    activated_ = true;
    ui->ComboReportName->setFocus();
}

void TFormPrint::done(int result)
{
    // A preview opened from here belongs to the dialog: it stays open, with the dialog's own parent.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible()) {
            // Left as a child, the window would be destroyed with the form, which Run keeps on its
            // stack. setParent needs the flags to keep it a window, and it hides the widget, hence
            // the show that follows.
            child->setParent(parentWidget(), child->windowFlags());
            child->show();
        }
    activated_ = false;
    QDialog::done(result);
}

platform::DialogAnswer TFormPrint::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TPrintDialogModel *model = platform::FormPayload(kPrintForm, request);
    if (!model) return answer;
    TFormPrint form(*model, parent);
    form.exec();
    // The result is the same however the dialog ended, so a cancelled dialog also hands its
    // controls' texts back in the payload.
    answer.result = kPrintCloseResult;
    answer.payload = form.Model();
    return answer;
}

void TFormPrint::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kPrintForm, &TFormPrint::Run);
}
