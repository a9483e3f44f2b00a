#pragma once

#include "platform/DialogService.h"
#include "store/SortBy.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TSortDialog;
}
namespace platform
{
class QtDialogService;
}

// The sort dialog: six keys with their directions, the apply mode and the re-sort list box. It shows a
// TSortDialogModel and gives it back as the user left it; the logic is store/SortBy.
class TSortDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TSortDialog(const TSortDialogModel &model, QWidget *parent = nullptr);
    ~TSortDialog() override;

    TSortDialogModel Model() const;

    // The runner of kSortDialogForm for the Qt dialog service.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

private:
    void Fill(const TSortDialogModel &model);

    TSortDialogModel model_;
    std::unique_ptr<Ui::TSortDialog> ui;
};
