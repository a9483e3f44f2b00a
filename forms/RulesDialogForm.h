#pragma once

#include "platform/DialogService.h"
#include "reports/RulesDialog.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TRuleDialog;
}
namespace platform
{
class QtDialogService;
}

// The rules and reports dialog: the list of names with its commands and the rule editor. It shows a
// TRuleDialogModel and hands every event to reports/RulesDialog, and in reports mode to the report
// editor (reports/ReportEditor): the print style box and the preview grid.
class TRuleDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TRuleDialog(const TRuleDialogModel &model, QWidget *parent = nullptr);
    ~TRuleDialog() override;

    // The controls as the user left them.
    TRuleDialogModel Model() const;

    // The runner of kRulesDialogForm for the Qt dialog service.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

private:
    void Fill(const TRuleDialogModel &model);
    void FillReport(const TReportEditorModel &report);
    // Runs a logic step on the controls' model and shows its result; nothing while the form fills itself.
    void Step(void (*step)(TRuleDialogModel &));

    TRuleDialogModel model_;
    bool filling_ = false;
    std::unique_ptr<Ui::TRuleDialog> ui;
};
