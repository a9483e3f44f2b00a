#pragma once

#include "foundation/DoFldSelect.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TDlgFieldSelect;
}
namespace platform
{
class QtDialogService;
}

// The field-selection dialog's form: a list to pick from, a free text, or a multi-line text; the logic is
// foundation/DoFldSelect.
class TDlgFieldSelect : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgFieldSelect(const TFieldSelectModel &model, QWidget *parent = nullptr);
    ~TDlgFieldSelect() override;

    TFieldSelectModel Model() const;

    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

private:
    std::unique_ptr<Ui::TDlgFieldSelect> ui;
    TFieldSelectModel model_;
};
