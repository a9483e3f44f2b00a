#pragma once

#include "web/DoWebUpload.h"

#include <QWidget>

#include <memory>

namespace Ui
{
class TfWebUploadDialog;
}
class QLabel;
class QPlainTextEdit;
class QProgressBar;

// The web transfer dialog: a small window without buttons that asks the user to wait, with a waiting
// picture the dialog timer animates. It never takes the focus when it shows; activating and leaving it
// are handed to web/DoWebUpload.
class TfWebUploadDialog : public QWidget
{
    Q_OBJECT

public:
    explicit TfWebUploadDialog(QWidget *parent = nullptr);
    ~TfWebUploadDialog() override;

    QLabel *WebWaitImage() const;
    QPlainTextEdit *fWebFileListMemo() const;
    QProgressBar *WebProgressBar() const;

    // Progress of a transfer; no post reports any, so nothing calls these but tests.
    void WebOnHttpDownloadProgress(qint64 position, qint64 maximum);
    void WebOnHttpUploadProgress(qint64 position, qint64 maximum);
    void WebOnHttpWork() {}

protected:
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::TfWebUploadDialog> ui;
};

// The dialog as the logic sees it.
class TWebUploadDialogView : public TWebUploadView
{
public:
    explicit TWebUploadDialogView(TfWebUploadDialog *dialog) : dialog_(dialog) {}
    bool Exists() const override { return dialog_ != nullptr; }
    bool IsVisible() const override;
    void SetVisible(bool on) override;
    bool LoadFrame(const QString &path) override;
    void SetPendingWork(const QStringList &texts) override;
    void HidePendingWork() override;
    void ShowProgress(int maximum, int position) override;

private:
    TfWebUploadDialog *dialog_;
};

// Made once when the program starts and kept for the run (centred on the screen, hidden); freed at its end.
void DoWebUploadDialogInit();
void DoWebUploadDialogFinal();
TfWebUploadDialog *WebUploadDialog();
