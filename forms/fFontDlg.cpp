/*
 * Offers font families, styles and sizes in three lists, each paired with an edit, and shows a
 * sample of the choice. The edits hold the choice: selecting a list entry copies its text into the
 * edit, and Model reads the edits back. Callers inside the program use Execute with the public
 * Font fields, while the dialog service uses Run with a ready model; both go through Fill before
 * the form is shown.
 */
#include "forms/fFontDlg.h"

#include "platform/widgets/QtDialogService.h"
#include "ui_FontDlg.h"

TFontDialog::TFontDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TFontDialog)
{
    ui->setupUi(this);
    connect(ui->ButtonOK, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(ui->ButtonCancel, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    // The number passed is the column's index in the two arrays of ListChange.
    connect(ui->ListBoxFont, &QListWidget::itemSelectionChanged, this, [this] { ListChange(0); });
    connect(ui->ListBoxStyle, &QListWidget::itemSelectionChanged, this, [this] { ListChange(1); });
    connect(ui->ListBoxSize, &QListWidget::itemSelectionChanged, this, [this] { ListChange(2); });
}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute()
{
    Fill(FontDialogModel(Font, MinFontSize, MaxFontSize));
    // On anything but OK, Font keeps the value it had before.
    if (exec() != platform::mrOk) return false;
    Font = FontDialogSample(Model());
    return true;
}

void TFontDialog::Fill(const TFontDialogModel &model)
{
    // Clearing and filling the lists can change their selection; the flag keeps ListChange from
    // reacting while lists and edits are half replaced.
    filling_ = true;
    model_ = model;
    ui->ListBoxFont->clear();
    ui->ListBoxFont->addItems(model.families);
    ui->ListBoxStyle->clear();
    ui->ListBoxStyle->addItems(model.styles);
    ui->ListBoxSize->clear();
    ui->ListBoxSize->addItems(model.sizes);
    ui->EditFont->setText(model.editFont);
    ui->EditStyle->setText(model.editStyle);
    ui->EditSize->setText(model.editSize);
    // Has to follow the edits, since the sample is worked out from their text.
    UpdateSample();
    filling_ = false;
}

TFontDialogModel TFontDialog::Model() const
{
    // The lists come from the stored model; just the three edit texts are read from the form.
    TFontDialogModel model = model_;
    model.editFont = ui->EditFont->text();
    model.editStyle = ui->EditStyle->text();
    model.editSize = ui->EditSize->text();
    return model;
}

void TFontDialog::ListChange(int column)
{
    if (filling_) return;
    QListWidget *lists[] = {ui->ListBoxFont, ui->ListBoxStyle, ui->ListBoxSize};
    QLineEdit *edits[] = {ui->EditFont, ui->EditStyle, ui->EditSize};
    // Only a selection counts: the list's current row moves by itself when it takes the focus.
    const QList<QListWidgetItem *> selected = lists[column]->selectedItems();
    if (!selected.isEmpty()) edits[column]->setText(selected.first()->text());
    UpdateSample();
}

// What the user sees in the sample is what Execute gives back.
void TFontDialog::UpdateSample()
{
    const TFontChoice font = FontDialogSample(Model());
    QFont sample(font.family);
    // Qt accepts only point sizes above 0; otherwise the sample keeps the default size.
    if (font.size > 0) sample.setPointSizeF(font.size);
    sample.setBold(font.bold);
    sample.setItalic(font.italic);
    ui->Sample->setFont(sample);
    ui->Sample->setText(QStringLiteral("AaBbYy"));
    ui->Sample->update();
}

platform::DialogAnswer TFontDialog::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TFontDialogModel *model = platform::FormPayload(kFontDialogForm, request);
    if (!model) return answer;
    TFontDialog form(parent);
    form.Fill(*model);
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    if (answer.result == platform::mrOk) answer.payload = form.Model();
    return answer;
}

void TFontDialog::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kFontDialogForm, &TFontDialog::Run);
}
