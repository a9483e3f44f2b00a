/*
 * Lets the user pick a food, a wine style and a preparation on radio buttons and switch between
 * typical and alternate wines, keeping each choice in the form's own copy of the model. Captions
 * serve as the values: a click stores the button's text, and on opening the same text decides
 * which button is checked. Choosing a food also refills the preparation buttons from the model.
 * Run returns the edited copy only when the form ends with OK.
 */
#include "forms/fMatchFood.h"

#include "foundation/Main.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_MatchFood.h"

#include <QRadioButton>

TfMatchFood::TfMatchFood(const TMatchFoodModel &model, QWidget *parent)
    : QDialog(parent), model_(model), ui(new Ui::TfMatchFood)
{
    ui->setupUi(this);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    for (QRadioButton *button : foodButtons()) {
        // setChecked does not emit clicked, so checking the starting button here does not run
        // FoodButton1Click.
        button->setChecked(button->text() == model_.food);
        connect(button, &QRadioButton::clicked, this, [this, button] { FoodButton1Click(button); });
    }
    for (QRadioButton *button : wineStyleButtons()) {
        button->setChecked(button->text() == model_.wineStyle);
        connect(button, &QRadioButton::clicked, this, [this, button] { FoodSuggestWinesClick(button); });
    }
    for (QRadioButton *button : styleButtons())
        connect(button, &QRadioButton::clicked, this, [this, button] { FoodSuggestWinesClick(button); });
    // Set before toggled is connected, so opening the form does not count as a press; the caption
    // is therefore set by the direct call further down.
    ui->FoodSpeedButtonSuggestAlternateWines->setChecked(model_.alternates);
    connect(ui->FoodSpeedButtonSuggestAlternateWines, &QPushButton::toggled, this, [this](bool pressed) {
        model_.alternates = pressed;
        FoodSpeedButtonSuggestAlternateWinesMouseUp();
    });
    FoodSpeedButtonSuggestAlternateWinesMouseUp();
    FoodSetStyleButtons(model_.styles);
}

TfMatchFood::~TfMatchFood() = default;

QList<QRadioButton *> TfMatchFood::foodButtons() const
{
    return {ui->FoodButton1, ui->FoodButton2, ui->FoodButton3, ui->FoodButton4,  ui->FoodButton5, ui->FoodButton6,
            ui->FoodButton7, ui->FoodButton8, ui->FoodButton9, ui->FoodButton10, ui->FoodButton11};
}

QList<QRadioButton *> TfMatchFood::wineStyleButtons() const
{
    return {ui->WineStyle1, ui->WineStyle2, ui->WineStyle3, ui->WineStyle4, ui->WineStyle5, ui->WineStyle6};
}

QList<QRadioButton *> TfMatchFood::styleButtons() const
{
    return {ui->FoodStyle1,  ui->FoodStyle2,  ui->FoodStyle3,  ui->FoodStyle4, ui->FoodStyle5,
            ui->FoodStyle6,  ui->FoodStyle7,  ui->FoodStyle8,  ui->FoodStyle9, ui->FoodStyle10,
            ui->FoodStyle11, ui->FoodStyle12, ui->FoodStyle13, ui->FoodStyle14};
}

void TfMatchFood::FoodButton1Click(QAbstractButton *sender)
{
    FoodSelectFood(model_, sender->text());
    // The list is read after FoodSelectFood has run, so the buttons show the preparations the
    // model holds for the new choice.
    FoodSetStyleButtons(model_.styles);
}

void TfMatchFood::FoodSuggestWinesClick(QAbstractButton *sender)
{
    // A wine style narrows the colours and leaves the preparation as it is.
    if (styleButtons().contains(qobject_cast<QRadioButton *>(sender)))
        model_.style = sender->text();
    else
        model_.wineStyle = sender->text();
}

void TfMatchFood::FoodSpeedButtonSuggestAlternateWinesMouseUp()
{
    // The caption offers the opposite of the present state: with alternates on, it reads "Suggest
    // Typical Wines".
    ui->FoodSpeedButtonSuggestAlternateWines->setText(model_.alternates ? QStringLiteral("Suggest Typical Wines")
                                                                        : QStringLiteral("Suggest Alternate Wines"));
    MainWaitCursorOff();
}

void TfMatchFood::FoodSetStyleButtons(const QStringList &preparations)
{
    const QList<QRadioButton *> buttons = styleButtons();
    bool checked = false;
    for (int i = 0; i < buttons.size(); ++i) {
        // value(i) gives an empty string past the end of the list. With 3 preparations, buttons 4
        // and 5 stay visible without a caption and 6 to 14 are hidden; with 7, buttons 1 to 7
        // show. Entries after the 14th have no button.
        const QString text = preparations.value(i);
        buttons[i]->setText(text);
        buttons[i]->setVisible(i < 5 || !text.isEmpty());
        // The empty test keeps an empty model_.style from matching a button without a caption.
        const bool current = !text.isEmpty() && text == model_.style;
        buttons[i]->setChecked(current);
        checked = checked || current;
    }
    if (!checked) buttons.first()->setChecked(true);
}

TMatchFoodModel TfMatchFood::Model() const
{
    return model_;
}

platform::DialogAnswer TfMatchFood::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TMatchFoodModel *model = platform::FormPayload(kMatchFoodForm, request);
    // Without a model in the request the form is not shown and the default answer goes back.
    if (!model) return answer;
    TfMatchFood form(*model, parent);
    // Every result other than OK is reported as Cancel, and then the answer carries no payload.
    answer.result = form.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    if (answer.result == platform::mrOk) answer.payload = form.Model();
    return answer;
}

void TfMatchFood::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kMatchFoodForm, &TfMatchFood::Run);
}
