#pragma once

#include "platform/DialogService.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class OKBottomDlg1;
}

// The general confirmation form: a message, up to three buttons and, as the request asks, a field
// name, an edit box, a list and a check box, laid out afresh for every call.
class TOKBottomDlg1 : public QDialog
{
    Q_OBJECT

public:
    explicit TOKBottomDlg1(const platform::DialogRequest &request, QWidget *parent = nullptr);
    ~TOKBottomDlg1() override;

    // What the user left in the form; read after it closed.
    platform::DialogAnswer Answer() const;

    // Every way of closing other than a button counts as Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LayOut(const platform::DialogRequest &request);

    std::unique_ptr<Ui::OKBottomDlg1> ui;
};
