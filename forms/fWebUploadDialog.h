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

// The dialog as the logic sees it: the window is made the first time it has something to show, since most
// runs never talk to the web service and making it cost every start.
class TWebUploadDialogView : public TWebUploadView
{
public:
    bool Exists() const override { return true; }
    bool IsVisible() const override;
    void SetVisible(bool on) override;
    bool LoadFrame(const QString &path) override;
    void SetPendingWork(const QStringList &texts) override;
    void HidePendingWork() override;
    void ShowProgress(int maximum, int position) override;
};

// Installed when the program starts; the window is made at its first use and kept for the run (centred on
// the screen, hidden); freed at the run's end.
void DoWebUploadDialogInit();
void DoWebUploadDialogFinal();
// The window, made now if it was not yet (nullptr before the start or after the end).
TfWebUploadDialog *WebUploadDialog();
