#pragma once

#include "platform/DialogService.h"
#include "web/DoWebAccount.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TWebNewWebAccountDialog;
}

namespace platform
{
class QtDialogService;
}

// The new account dialog: e-mail address, password and its repeat. "Create New Account" closes it only
// when what was typed passes the account check; Cancel closes it at once.
class TWebNewWebAccountDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TWebNewWebAccountDialog(QWidget *parent = nullptr);
    ~TWebNewWebAccountDialog() override;

    TWebNewAccountModel Model() const;

    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &dialogs);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The close query: true when the dialog may close; otherwise the broken rule is shown.
    bool FormCloseQuery();
    void CancelBtnClick();

    std::unique_ptr<Ui::TWebNewWebAccountDialog> ui;
    bool cancelled_ = false;
};
