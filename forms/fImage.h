#pragma once

#include "platform/DialogService.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TImageForm;
}
namespace platform
{
class QtDialogService;
}

// The picture window: the wine's picture as large as the screen allows beside the "OK" and "Select
// Another Image" buttons. The logic is web/DoImageSelect.
class TImageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TImageForm(QWidget *parent = nullptr);
    ~TImageForm() override;

    // Puts the file into the window and sizes the window around it; announce: a fetched standard picture
    // replaced the thumbnail, which the user is told.
    void ShowInWindow(const QString &file, bool announce);
    QSize PictureSize() const;

    static TImageForm *Open();
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TImageForm> ui;
    bool shown_ = false;
};
