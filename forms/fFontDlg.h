#pragma once

#include "foundation/DoFontDlg.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TFontDialog;
}
namespace platform
{
class QtDialogService;
}

// The font dialog's form: family, style and size lists with a sample; the logic is foundation/DoFontDlg.
class TFontDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFontDialog(QWidget *parent = nullptr);
    ~TFontDialog() override;

    // Set before Execute and read after it; the sizes 0 mean 8 and 36.
    TFontChoice Font;
    int MinFontSize = 0;
    int MaxFontSize = 0;

    // Fills the lists from Font and shows the form; true when the user pressed OK.
    bool Execute();
    void Fill(const TFontDialogModel &model);
    TFontDialogModel Model() const;

    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

private:
    void ListChange(int column);
    void UpdateSample();

    std::unique_ptr<Ui::TFontDialog> ui;
    TFontDialogModel model_;
    bool filling_ = true;
};
