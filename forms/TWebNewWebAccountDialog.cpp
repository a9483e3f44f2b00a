/*
 * Collects an e-mail address and a password typed twice, and holds the dialog open while the
 * account check refuses them. The OK button and the window's close box both pass through
 * FormCloseQuery, while Cancel sets a flag that turns the check off. Run returns the typed values
 * with the result.
 */
#include "forms/TWebNewWebAccountDialog.h"

#include "foundation/Confirm.h"
#include "foundation/Logger.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_TWebNewWebAccountDialog.h"

#include <QCloseEvent>
#include <QPushButton>

TWebNewWebAccountDialog::TWebNewWebAccountDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TWebNewWebAccountDialog)
{
    ui->setupUi(this);
    // The user name row stays in the form but is hidden, and Model() doesn't read it.
    ui->LabelWebUserName->setVisible(false);
    ui->WebNewAccountsUserName->setVisible(false);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] {
        LogTrace(QStringLiteral("TWebNewWebAccountDialog.OKBtnClick"));
        // The check stands before done(), so a refused entry leaves the dialog open with its text
        // intact for correction.
        if (FormCloseQuery()) done(platform::mrOk);
    });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

TWebNewWebAccountDialog::~TWebNewWebAccountDialog() = default;

TWebNewAccountModel TWebNewWebAccountDialog::Model() const
{
    return {ui->WebNewAccountsWebEmail->text(), ui->WebNewAccountsPassword->text(),
            ui->WebNewAccountsRepeatPassword->text()};
}

bool TWebNewWebAccountDialog::FormCloseQuery()
{
    if (cancelled_) return true;
    // The check answers with the text of the broken rule, and an empty text means that the entry
    // is accepted.
    const QString refusal = DoWebNewAccountCheck(Model());
    if (refusal.isEmpty()) return true;
    ConfirmMsgText(refusal);
    return false;
}

void TWebNewWebAccountDialog::CancelBtnClick()
{
    LogTrace(QStringLiteral("TWebNewWebAccountDialog.CancelBtnClick"));
    // Set before done(), so that any close query from here on passes without looking at the
    // fields.
    cancelled_ = true;
    done(platform::mrCancel);
}

void TWebNewWebAccountDialog::closeEvent(QCloseEvent *event)
{
    // The window's close box runs the same checks, and closes as Cancel.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

platform::DialogAnswer TWebNewWebAccountDialog::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    // The payload is tested only for presence; the fields start as the form defines them.
    if (!platform::FormPayload(kWebNewWebAccountDialogForm, request)) return answer;
    TWebNewWebAccountDialog dialog(parent);
    answer.result = dialog.exec() == platform::mrOk ? int(platform::mrOk) : int(platform::mrCancel);
    // Filled in after Cancel too, so the caller must go by the result and not by the presence of a
    // payload.
    answer.payload = dialog.Model();
    return answer;
}

void TWebNewWebAccountDialog::Register(platform::QtDialogService &dialogs)
{
    dialogs.RegisterForm(kWebNewWebAccountDialogForm, &TWebNewWebAccountDialog::Run);
}
