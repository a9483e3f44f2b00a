#pragma once

#include "platform/DialogService.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class MsgForm;
}

// The message form: plain information messages, and the bottle take-out confirmation with its date
// field, note choice and note text.
class TMsgForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMsgForm(const platform::DialogRequest &request, QWidget *parent = nullptr);
    ~TMsgForm() override;

    // Shows the form modally as the open message form and returns what the user left in it.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    // Closes the open message form with Cancel; false when none is open.
    static bool CloseOpenForm();

    platform::DialogAnswer Answer() const;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowAsMessage(const platform::DialogRequest &request);
    void ShowAsTakeOut(const platform::DialogRequest &request);
    void DateSelectPickerChange();
    void DateSelectPickerEnter();
    void ComboBoxAppendNoteChange();

    std::unique_ptr<Ui::MsgForm> ui;
};
