#pragma once

#include "reports/DoLblReport.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TLabelReportDlg;
}
namespace platform
{
class QtDialogService;
}

// The label report dialog's form: the sheet picture and the border choice; the logic is
// reports/DoLblReport.
class TLabelReportDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TLabelReportDlg(const TLblReportModel &model, QWidget *parent = nullptr);
    ~TLabelReportDlg() override;

    TLblReportModel Model() const;
    // The sheet picture pressed at a point of its own.
    void LblReportGridMouseDown(int x, int y);

    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

private:
    std::unique_ptr<Ui::TLabelReportDlg> ui;
    TLblReportModel model_;
};
