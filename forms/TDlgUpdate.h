#pragma once

#include "platform/DialogService.h"
#include "reference/RefUpdateFromGuide.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace Ui
{
class TDlgUpdate;
}

namespace platform
{
class QtDialogService;
}

// The wine-guide update dialog: a cellar wine's current information beside the suggested change, with a
// check box per suggestion. Change, Change All, Ignore or Cancel.
class TDlgUpdate : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgUpdate(const TDlgUpdateModel &model, QWidget *parent = nullptr);
    ~TDlgUpdate() override;

    TDlgUpdateModel Model() const;

    // Shows the form for a request of kDlgUpdateForm and hands back the model as the user left it.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &dialogs);

private:
    struct TItemControls {
        QLineEdit *cellar;
        QLineEdit *reference;
        QLabel *label;
        QCheckBox *check;
    };
    TItemControls item(int n) const;
    // The check boxes' click handlers: a suggestion that does not count is shown faded.
    void CheckBoxItemClick(int n);
    void CheckboxDetailsClick();

    std::unique_ptr<Ui::TDlgUpdate> ui;
    TDlgUpdateModel model_;
};
