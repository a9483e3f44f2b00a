/*
 * Compares a wine's current values with suggested ones, item by item, and returns which
 * suggestions are ticked. The index n ties everything together: item(n) finds the controls, and
 * the same n picks the hint and the model's entries. The constructor fills the rows and links the
 * buttons, the check box handlers only alter opacity, and Model() collects texts and ticks when
 * Run has seen the dialog close.
 */
#include "forms/TDlgUpdate.h"

#include "foundation/widgets/HintCallout.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_TDlgUpdate.h"

#include <QGraphicsOpacityEffect>

namespace
{

constexpr double kFaded = 0.4;

// Indexed by item number, so the order must match the controls that item() returns for each n.
const char *const kHints[kUpdateItems] = {
    "When this wine will be at its best",
    "Computed rating (1 to 100)",
    "Approximate retail value per bottle",
    "Barcode printed on the bottle",
    "When to next taste a bottle of this wine",
    "When the maturity changes from Improving to Drink Now",
    "When the maturity changes from Drink Now to Mature",
};

// Gives the widget one opacity effect and reuses it on later calls. The cast yields null when
// there is no effect yet or it is of another kind; setGraphicsEffect then hands the new one to the
// widget, which deletes it. Only the look changes: a faded field keeps its text and its enabled
// state.
void setOpacity(QWidget *widget, bool shown)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(shown ? 1.0 : kFaded);
}

} // namespace

TDlgUpdate::TDlgUpdate(const TDlgUpdateModel &model, QWidget *parent)
    : QDialog(parent), ui(new Ui::TDlgUpdate), model_(model)
{
    ui->setupUi(this);
    ui->LabelCellarWine->setText(model.LabelCellarWine);
    for (int n = 0; n < kUpdateItems; ++n) {
        const TItemControls c = item(n);
        c.cellar->setText(model.cellar[std::size_t(n)]);
        c.reference->setText(model.reference[std::size_t(n)]);
        HintAttach(c.cellar, QString::fromLatin1(kHints[n]), 0, 0, 0, 0);
        HintAttach(c.reference, QString::fromLatin1(kHints[n]), 0, 0, 0, 0);
        c.check->setChecked(model.checked[std::size_t(n)]);
        connect(c.check, &QCheckBox::clicked, this, [this, n] { CheckBoxItemClick(n); });
        // setChecked doesn't emit clicked, so the handler is called by hand to give each row its
        // first fading. The same goes for the details box below.
        CheckBoxItemClick(n);
    }
    // Only the peak and merit labels take their text from the model; the other rows keep the text
    // laid out in the form.
    ui->LabelReferencePeak->setText(model.LabelReferencePeak);
    ui->LabelReferenceMerit->setText(model.LabelReferenceMerit);
    ui->MemoCellarWineryDetails->setPlainText(model.MemoCellarWineryDetails);
    ui->MemoReferenceWineryDetails->setPlainText(model.MemoReferenceWineryDetails);
    ui->CheckboxDetails->setChecked(model.CheckboxDetails);
    connect(ui->CheckboxDetails, &QCheckBox::clicked, this, [this] { CheckboxDetailsClick(); });
    CheckboxDetailsClick();

    // Each button closes with its own code, which exec() returns and Run passes on to tell the
    // choices apart.
    connect(ui->ButtonChange, &QPushButton::clicked, this, [this] { done(kUpdateChange); });
    connect(ui->ButtonChangeAll, &QPushButton::clicked, this, [this] { done(kUpdateChangeAll); });
    connect(ui->ButtonIgnore, &QPushButton::clicked, this, [this] { done(kUpdateIgnore); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

TDlgUpdate::~TDlgUpdate() = default;

// Maps an item number to its row of controls, so that the loops and handlers need no case per
// item. The pointers belong to the form and are valid only as long as the dialog is.
TDlgUpdate::TItemControls TDlgUpdate::item(int n) const
{
    switch (n) {
    case kUpdatePeak:
        return {ui->sCellarPeak, ui->sReferencePeak, ui->LabelReferencePeak, ui->CheckBoxPeak};
    case kUpdateMerit:
        return {ui->sCellarMerit, ui->sReferenceMerit, ui->LabelReferenceMerit, ui->CheckBoxMerit};
    case kUpdateValue:
        return {ui->sCellarValue, ui->sReferenceValue, ui->LabelReferenceValue, ui->CheckBoxValue};
    case kUpdateBarcode:
        return {ui->sCellarBarcode, ui->sReferenceBarcode, ui->LabelReferenceBarcode, ui->CheckBoxBarcode};
    case kUpdateTasteNext:
        return {ui->sCellarTasteNext, ui->sReferenceTasteNext, ui->LabelReferenceTasteNext, ui->CheckboxTasteNext};
    case kUpdateHoldTil:
        return {ui->sCellarHoldTil, ui->sReferenceHoldTil, ui->LabelReferenceHoldTil, ui->CheckBoxHoldTil};
    // The drink-by row is also the fallback, so a number outside the named cases lands here and
    // not on null pointers.
    default:
        return {ui->sCellarDrinkBy, ui->sReferenceDrinkBy, ui->LabelReferenceDrinkBy, ui->CheckBoxDrinkBy};
    }
}

void TDlgUpdate::CheckBoxItemClick(int n)
{
    // Fades the suggested value and its label together when the box is unticked; the cellar's own
    // value stays at full strength.
    const TItemControls c = item(n);
    setOpacity(c.reference, c.check->isChecked());
    setOpacity(c.label, c.check->isChecked());
}

void TDlgUpdate::CheckboxDetailsClick()
{
    setOpacity(ui->CheckboxDetails, ui->CheckboxDetails->isChecked());
    setOpacity(ui->MemoReferenceWineryDetails, ui->CheckboxDetails->isChecked());
}

TDlgUpdateModel TDlgUpdate::Model() const
{
    // Starting from the stored model keeps what the dialog doesn't read back, such as the cellar
    // values and the winery texts. Suggested values are read even for unticked rows, so the caller
    // must look at checked to know which count.
    TDlgUpdateModel model = model_;
    for (int n = 0; n < kUpdateItems; ++n) {
        model.reference[std::size_t(n)] = item(n).reference->text();
        model.checked[std::size_t(n)] = item(n).check->isChecked();
    }
    model.CheckboxDetails = ui->CheckboxDetails->isChecked();
    return model;
}

platform::DialogAnswer TDlgUpdate::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TDlgUpdateModel *model = platform::FormPayload(kDlgUpdateForm, request);
    if (!model) return answer;
    TDlgUpdate dialog(*model, parent);
    const int result = dialog.exec();
    // Closing the window any other way than by its buttons is Cancel.
    answer.result = result == kUpdateChange || result == kUpdateChangeAll || result == kUpdateIgnore
                        ? result
                        : int(platform::mrCancel);
    // The model goes back with every result, Cancel included, so the caller has to test the result
    // before using it.
    answer.payload = dialog.Model();
    return answer;
}

void TDlgUpdate::Register(platform::QtDialogService &dialogs)
{
    dialogs.RegisterForm(kDlgUpdateForm, &TDlgUpdate::Run);
}
