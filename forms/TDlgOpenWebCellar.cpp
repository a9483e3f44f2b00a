/*
 * Puts a web cellar model on screen and runs one routine on it per click. A click goes through
 * Act, which reads the controls into model_, lets the routine change it and shows the outcome, so
 * model_ is the state that all the handlers share. The dialog stays open between actions until a
 * routine sets the model's close flag or the user leaves. Run then returns the last model to the
 * caller.
 */
#include "forms/TDlgOpenWebCellar.h"

#include "foundation/Logger.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_TDlgOpenWebCellar.h"

#include <QListWidget>
#include <QPushButton>

TDlgOpenWebCellar::TDlgOpenWebCellar(const TWebOpenModel &model, QWidget *parent)
    : QDialog(parent), ui(new Ui::TDlgOpenWebCellar), model_(model)
{
    ui->setupUi(this);
    // Both refresh buttons sit in one place and do the same: one is shown.
    ui->ButtonWebListCellars->setVisible(false);
    Show(model_);
    // The handler name is kept as a bare pointer until the click, so it must outlive the dialog,
    // as the string literals below do. The action is copied into the connection.
    auto bind = [this](QPushButton *button, const char *handler, std::function<void(TWebOpenModel &)> action) {
        connect(button, &QPushButton::clicked, this, [this, handler, action] { Act(handler, action); });
    };
    bind(ui->ButtonWebCreateAccount, "ButtonWebCreateAccountClick", DoWebOpenCreateAccountClick);
    bind(ui->ButtonLogin, "ButtonLoginClick", DoWebOpenLoginClick);
    bind(ui->ButtonLogoff, "ButtonLogoffClick", DoWebOpenLogoutClick);
    bind(ui->ButtonRefresh, "ButtonRefreshClick", DoWebOpenRefreshClick);
    bind(ui->ButtonWebListCellars, "ButtonWebListCellarsClick", DoWebOpenRefreshClick);
    bind(ui->BtnOpen, "BtnOpenClick", DoWebOpenOpenClick);
    bind(ui->BtnNewWebCellar, "BtnNewWebCellarClick", DoWebOpenCreateCellarClick);
    bind(ui->ButtonDelete, "ButtonDeleteClick", DoWebOpenDeleteClick);
    bind(ui->ButtonSaveAsWebCellar, "ButtonSaveAsWebCellarClick", DoWebOpenSaveAsWebCellarClick);
    bind(ui->ButtonWebUpdateEmail, "ButtonWebUpdateEmailClick", DoWebOpenNewEmailClick);
    bind(ui->ButtonWebResendPassword, "ButtonWebResendPasswordClick", DoWebOpenResendPasswordClick);
    bind(ui->ButtonHelp, "ButtonHelpClick", [](TWebOpenModel &) { DoWebOpenHelpClick(); });
    connect(ui->ListboxWebCellars, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The item's text is looked up in the model's list, not its row in the widget. A text that
        // isn't in the list gives -1, and of two equal names the first is chosen. The item is read
        // before Act shows the model again, which may delete the list's items.
        Act("ListboxWebCellarsClick",
            [item](TWebOpenModel &m) { DoWebOpenListClick(m, int(m.ListboxWebCellars.indexOf(item->text()))); });
    });
    connect(ui->ListboxWebCellars, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        Act("ListboxWebCellarsDblClick",
            [item](TWebOpenModel &m) { DoWebOpenListClick(m, int(m.ListboxWebCellars.indexOf(item->text()))); });
    });
    connect(ui->BtnCancel, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    // The size must be settled from the layout first, because setFixedSize then freezes whatever
    // size the dialog has.
    adjustSize();
    setFixedSize(size());
}

TDlgOpenWebCellar::~TDlgOpenWebCellar() = default;

void TDlgOpenWebCellar::Show(const TWebOpenModel &model)
{
    // Act and the constructor pass model_ itself, which makes this a harmless self-assignment.
    model_ = model;
    ui->EditWebUsername->setText(model.EditWebUsername);
    ui->EditWebPassword->setText(model.EditWebPassword);
    ui->EditWebEmail->setText(model.EditWebEmail);
    ui->EditWebCellar->setText(model.EditWebCellar);
    QStringList shown;
    for (int i = 0; i < ui->ListboxWebCellars->count(); ++i)
        shown << ui->ListboxWebCellars->item(i)->text();
    // The list is rebuilt only when its texts differ from the model's. Clearing it each time would
    // drop the user's selection after every click, even one that left the cellars alone.
    if (shown != model.ListboxWebCellars) {
        ui->ListboxWebCellars->clear();
        ui->ListboxWebCellars->addItems(model.ListboxWebCellars);
    }
    ui->ButtonSaveAsWebCellar->setEnabled(model.saveAsEnabled);
}

void TDlgOpenWebCellar::Read()
{
    model_.EditWebUsername = ui->EditWebUsername->text();
    model_.EditWebPassword = ui->EditWebPassword->text();
    model_.EditWebCellar = ui->EditWebCellar->text();
}

void TDlgOpenWebCellar::Act(const char *handler, const std::function<void(TWebOpenModel &)> &action)
{
    LogTrace(QStringLiteral("TDlgOpenWebCellar.") + QLatin1String(handler));
    // Reading comes first so that the routine sees what was just typed; showing comes last, or the
    // controls would keep the old values and the next Read would write them over the routine's
    // results.
    Read();
    action(model_);
    Show(model_);
    if (model_.close) {
        done(platform::mrCancel);
        return;
    }
    // An opened web cellar leaves the dialog in front.
    raise();
    activateWindow();
}

// Not const, since it refreshes model_ from the controls and so picks up text typed after the last
// action.
TWebOpenModel TDlgOpenWebCellar::Model()
{
    Read();
    return model_;
}

platform::DialogAnswer TDlgOpenWebCellar::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TWebOpenModel *model = platform::FormPayload(kDlgOpenWebCellarForm, request);
    if (!model) return answer;
    TDlgOpenWebCellar dialog(*model, parent);
    dialog.exec();
    // The result is Cancel however the dialog ended; what the caller can use is the model in the
    // payload.
    answer.result = platform::mrCancel;
    answer.payload = dialog.Model();
    return answer;
}

void TDlgOpenWebCellar::Register(platform::QtDialogService &dialogs)
{
    dialogs.RegisterForm(kDlgOpenWebCellarForm, &TDlgOpenWebCellar::Run);
}
