#pragma once

#include "platform/DialogService.h"
#include "reference/RefCountryDialog.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TLoadCountryDlg;
}

namespace platform
{
class QtDialogService;
}

// The country dialog: the country names to pick from, or a name typed into the edit.
class TLoadCountryDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TLoadCountryDlg(const TLoadCountryModel &model, QWidget *parent = nullptr);
    ~TLoadCountryDlg() override;

    TLoadCountryModel Model() const;

    // Shows the form for a request of kLoadCountryForm and hands back the model as the user left it.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &dialogs);

private:
    std::unique_ptr<Ui::TLoadCountryDlg> ui;
    TLoadCountryModel model_;
};
