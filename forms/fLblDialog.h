#pragma once

#include "platform/DialogService.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTimer;
class TLblCanvas;
namespace Ui
{
class TLabelDlg;
}
namespace platform
{
class QtDialogService;
}

// The tag and label designer's window ("Tag Layout"). It shows the designer's model (reports/DoLblDialog)
// and hands every button, edit, menu and mouse event to one routine there, then shows the model again.
class TLabelDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TLabelDlg(QWidget *parent = nullptr);
    ~TLabelDlg() override;

    TLblCanvas *Canvas() const { return canvas_; }
    QLabel *FieldBox(int index) const { return boxes_.at(size_t(index)); }
    QLabel *BarcodePicture() const { return barcode_; }
    // Shows the model on the controls.
    void Render();

    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs a logic step with the edits' texts taken into the model first, then shows the result.
    void Step(const std::function<void()> &step);
    void TakeEdits();
    bool FieldBoxEvent(int index, QEvent *event);
    bool BarcodeEvent(QEvent *event);
    bool CanvasEvent(QEvent *event);
    bool BodyEvent(QEvent *event);
    void BuildMenus();

    std::unique_ptr<Ui::TLabelDlg> ui;
    TLblCanvas *canvas_ = nullptr;
    std::array<QLabel *, 21> boxes_{};
    QLabel *barcode_ = nullptr;
    QMenu *fieldMenu_ = nullptr;
    QMenu *canvasMenu_ = nullptr;
    QMenu *barcodeMenu_ = nullptr;
    QTimer *timer_ = nullptr;
    bool shown_ = false;
    bool rendering_ = false;
};
