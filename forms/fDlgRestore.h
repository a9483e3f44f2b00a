#pragma once

#include "platform/DialogService.h"
#include "store/Restore.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TDlgRestore;
}
namespace platform
{
class QtDialogService;
}

// The restore options: one check box per item a backup can supply. It shows a TDlgRestoreModel and gives
// it back as the user left it, however it was closed; the logic is store/Restore.
class TDlgRestore : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgRestore(const TDlgRestoreModel &model, QWidget *parent = nullptr);
    ~TDlgRestore() override;

    TDlgRestoreModel Model() const;

    // The runner of kDlgRestoreForm for the Qt dialog service.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill(const TDlgRestoreModel &model);

    bool supportLabelClicked_ = false;
    std::unique_ptr<Ui::TDlgRestore> ui;
};
