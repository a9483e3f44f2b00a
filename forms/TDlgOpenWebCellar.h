#pragma once

#include "platform/DialogService.h"
#include "web/DoWebOpen.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui
{
class TDlgOpenWebCellar;
}

namespace platform
{
class QtDialogService;
}

// The web cellar dialog: the account on the cellar web service and the web cellars kept there. Each button
// writes its trace line and hands the shown model to one routine of DoWebOpen, then shows what it left.
class TDlgOpenWebCellar : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgOpenWebCellar(const TWebOpenModel &model, QWidget *parent = nullptr);
    ~TDlgOpenWebCellar() override;

    TWebOpenModel Model();

    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &dialogs);

private:
    void Show(const TWebOpenModel &model);
    void Read();
    // Runs one action on the model the controls show, then shows the result.
    void Act(const char *handler, const std::function<void(TWebOpenModel &)> &action);

    std::unique_ptr<Ui::TDlgOpenWebCellar> ui;
    TWebOpenModel model_;
};
