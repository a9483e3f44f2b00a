/*
 * Lets the user pick a colour, transparency included, and hands it back as a 32-bit ARGB value.
 * Run reads the starting colour from the request, shows the form modally and attaches the chosen
 * colour to the answer after OK. The embedded panel holds the current colour; the example box is
 * repainted from it on each change.
 */
#include "forms/fColor.h"

#include "platform/widgets/QtDialogService.h"
#include "ui_Color.h"

#include <QColorDialog>

TFormColorPicker::TFormColorPicker(quint32 colour, QWidget *parent) : QDialog(parent), ui(new Ui::TFormColorPicker)
{
    ui->setupUi(this);
    // The panel is a colour dialog living inside the form, without buttons of its own.
    panel_ = new QColorDialog(this);
    panel_->setObjectName(QStringLiteral("ColorPanel"));
    // A QDialog is a window of its own even with a parent; this flag makes it an ordinary child
    // that the layout can hold.
    panel_->setWindowFlags(Qt::Widget);
    panel_->setOptions(QColorDialog::NoButtons | QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    ui->LayoutPanel->addWidget(panel_);
    connect(panel_, &QColorDialog::currentColorChanged, this, [this] { ColorPanelChange(); });
    connect(ui->ButtonOK, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(ui->ButtonCancel, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    SetPanelColour(colour);
    // The panel signals only a real change, so a starting colour equal to its current one would
    // leave the example box unpainted without this call.
    ColorPanelChange();
}

TFormColorPicker::~TFormColorPicker() = default;

quint32 TFormColorPicker::Colour() const
{
    return panel_->currentColor().rgba();
}

void TFormColorPicker::SetPanelColour(quint32 colour)
{
    panel_->setCurrentColor(QColor::fromRgba(colour));
}

void TFormColorPicker::ColorPanelChange()
{
    QPalette palette = ui->ColorExample->palette();
    palette.setColor(QPalette::Window, panel_->currentColor());
    ui->ColorExample->setPalette(palette);
}

platform::DialogAnswer TFormColorPicker::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TColorPickModel *model = platform::FormPayload(kColorPickerForm, request);
    // Without a matching payload no form is shown and the default answer goes back.
    if (!model) return answer;
    TFormColorPicker form(model->colour, parent);
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    if (answer.result == platform::mrOk) answer.payload = TColorPickModel{form.Colour()};
    return answer;
}

void TFormColorPicker::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kColorPickerForm, &TFormColorPicker::Run);
}
