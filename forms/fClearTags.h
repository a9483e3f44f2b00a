#pragma once

#include "platform/DialogService.h"
#include "racks/DoClearTags.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TFormClearTagsOrRacks;
}
namespace platform
{
class QtDialogService;
}

// The dialog that removes tag numbers or rack places from every bottle of the open cellar. Each button runs
// one pass of racks/DoClearTags with the edits and combos as they stand; "Close" ends it.
class TFormClearTagsOrRacks : public QDialog
{
    Q_OBJECT

public:
    explicit TFormClearTagsOrRacks(const TClearTagsModel &model, QWidget *parent = nullptr);
    ~TFormClearTagsOrRacks() override;

    TClearTagsModel Model() const;

    // The runner of kClearTagsForm for the Qt dialog service.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

private:
    std::unique_ptr<Ui::TFormClearTagsOrRacks> ui;
};
