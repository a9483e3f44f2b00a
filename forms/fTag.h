#pragma once

#include "racks/DoTag.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TTagDialog;
}
class QCheckBox;
class TRackGridView;

// The tag and rack wizard's window: the bottles with their tags and places on the left, one or two rack
// views on the right. Every handler calls one routine of the racks' logic (racks/DoTagDialog,
// racks/RackEditing, the pointer handling of the rack grids) and then shows what it left in TagRun(), the
// rack grids' buffers and TagDialogControls(). Closing it any way but OK is Cancel.
class TTagDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TTagDialog(const TTagWizardCall &call, QWidget *parent = nullptr);
    ~TTagDialog() override;

    TRackGridView *LeftGrid() const { return left_; }
    TRackGridView *RightGrid() const { return right_; }
    // Shows the run's state in the controls and lays the racks out for the window.
    void Sync();

    // The wizard's dialog for TTagWizardDialogSeam: the form shown modally over the run.
    static bool ShowModal(const TTagWizardCall &call);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectHandlers();
    void attachHints();
    void act(void (*step)());
    void layoutRacks();
    void syncBottleGrid();
    void syncTickBoxes();
    void resizeRacks();
    void showWineName();

    TTagWizardCall call_;
    TRackGridView *left_ = nullptr;
    TRackGridView *right_ = nullptr;
    QList<QCheckBox *> ticks_;
    QString wineName_;
    bool syncing_ = false;
    bool resizing_ = false;
    std::unique_ptr<Ui::TTagDialog> ui;
};
