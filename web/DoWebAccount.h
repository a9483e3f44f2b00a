#pragma once

#include "platform/DialogService.h"

#include <QString>

// The new account dialog: what the user typed is checked when the dialog closes, "NEWUSER" is sent, and
// a created account's name, password and e-mail address become the settings.

struct TWebNewAccountModel {
    QString WebNewAccountsWebEmail;
    QString WebNewAccountsPassword;
    QString WebNewAccountsRepeatPassword;
};
inline constexpr platform::TFormId<TWebNewAccountModel> kWebNewWebAccountDialogForm{"TWebNewWebAccountDialog"};

// The check made as the dialog is about to close with "Create New Account": the message of the first rule
// broken, empty when the dialog may close.
QString DoWebNewAccountCheck(const TWebNewAccountModel &m);
// Shows the dialog and sends "NEWUSER": the reply line, or "1" when the dialog was cancelled and nothing
// was sent.
QString DoWebNewAccount();
