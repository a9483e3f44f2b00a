/*
 * Asks for a country by list or by typing and returns the chosen name. The constructor loads the
 * combo box from the model, and Run reads it back through Model() after OK.
 */
#include "forms/TLoadCountryDlg.h"

#include "platform/widgets/QtDialogService.h"
#include "ui_TLoadCountryDlg.h"

TLoadCountryDlg::TLoadCountryDlg(const TLoadCountryModel &model, QWidget *parent)
    : QDialog(parent), ui(new Ui::TLoadCountryDlg), model_(model)
{
    ui->setupUi(this);
    // The names go in before the text: adding items to an empty combo box selects the first one,
    // which would overwrite the initial country.
    ui->sInitCountry->addItems(model.countries);
    ui->sInitCountry->setEditText(model.sInitCountry);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

TLoadCountryDlg::~TLoadCountryDlg() = default;

TLoadCountryModel TLoadCountryDlg::Model() const
{
    // The copy carries the list of countries along; only the chosen name is replaced, and it need
    // not be in the list.
    TLoadCountryModel model = model_;
    model.sInitCountry = ui->sInitCountry->currentText();
    return model;
}

platform::DialogAnswer TLoadCountryDlg::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TLoadCountryModel *model = platform::FormPayload(kLoadCountryForm, request);
    if (!model) return answer;
    TLoadCountryDlg dialog(*model, parent);
    if (!request.caption.isEmpty()) dialog.setWindowTitle(request.caption);
    // Closing the window any other way than OK is Cancel.
    answer.result = dialog.exec() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    // After Cancel the payload stays unset, so typed text doesn't reach the caller.
    if (answer.result == platform::mrOk) answer.payload = dialog.Model();
    return answer;
}

void TLoadCountryDlg::Register(platform::QtDialogService &dialogs)
{
    dialogs.RegisterForm(kLoadCountryForm, &TLoadCountryDlg::Run);
}
