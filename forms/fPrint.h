#pragma once

#include "reports/DoPrint.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TFormPrint;
}
namespace platform
{
class QtDialogService;
}

// The print dialog's form: it shows a TPrintDialogModel and hands every event to reports/DoPrint.
class TFormPrint : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPrint(const TPrintDialogModel &model, QWidget *parent = nullptr);
    ~TFormPrint() override;

    void Fill(const TPrintDialogModel &model);
    // The model with the controls' texts as the user left them.
    TPrintDialogModel Model() const;

    void PrintButtonClick();
    void PreviewButtonClick();
    void ComboReportNameChange();
    void ComboPapersizeChange();
    void RadioMillimetersClick(bool millimetres);
    void LblReportGridMouseDown(int x, int y);
    void ButtonFactoryDefaultClick();
    void ButtonSaveAsDefaultClick();
    void ButtonReportWizardClick();
    void ButtonTagLayoutClick();

    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void run(void (*step)(TPrintDialogModel &));

    std::unique_ptr<Ui::TFormPrint> ui;
    TPrintDialogModel model_;
    bool filling_ = false;
    bool activated_ = false;
};
