#pragma once

#include "foundation/DoPref.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui
{
class TPrefDialog;
}
namespace platform
{
class QtDialogService;
}

// The preferences dialog's form: twelve pages of controls. It shows a TPrefModel and hands every event
// to its routine in foundation/DoPref, then shows the model that routine left.
class TPrefDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TPrefDialog(const TPrefModel &model, QWidget *parent = nullptr);
    ~TPrefDialog() override;

    // The model as the controls show it now.
    TPrefModel Model() const;

    // Closing by the close box or Escape is Cancel, through the same close query.
    void reject() override;

    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using TRoutine = std::function<void(TPrefModel &)>;
    void Show(const TPrefModel &model);
    void RunRoutine(const TRoutine &routine);
    void Close(bool cancelled);
    void Bind();

    std::unique_ptr<Ui::TPrefDialog> ui;
    TPrefModel model_;
    bool showing_ = false;
    std::map<QObject *, std::vector<std::pair<int, TRoutine>>> filtered_;
};
