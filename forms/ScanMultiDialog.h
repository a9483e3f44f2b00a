#pragma once

#include "platform/DialogService.h"
#include "racks/ScanMulti.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TScanMultiDialog;
}
namespace platform
{
class QtDialogService;
}

// The set-up of the further cellars a tag scan searches: the box that turns the search on and the four
// cellar files, each with a browse button. Closing it any way but OK is Cancel.
class TScanMultiDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TScanMultiDialog(const TScanMultiModel &model, QWidget *parent = nullptr);
    ~TScanMultiDialog() override;

    TScanMultiModel Model() const;

    // The runner of kScanMultiForm for the Qt dialog service.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

private:
    std::unique_ptr<Ui::TScanMultiDialog> ui;
};
