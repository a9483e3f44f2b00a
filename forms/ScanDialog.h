#pragma once

#include "platform/DialogService.h"
#include "racks/ScanModel.h"
#include "racks/ScanOpen.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TFormScan;
}
namespace platform
{
class QtDialogService;
}
class QLineEdit;

// The scan dialog: a reader types a code into the scan field and then Enter, and the scan engine
// (racks/ScanModel.h) does the rest. The dialog is a view over the engine's form model: every handler copies
// the controls into ScanForm(), calls one entry point of the engine, and shows the model again; the
// engine's timer step asks for the same through ScanFormHooks(). Closing it any way but "Exit" is Cancel.
class TFormScan : public QDialog
{
    Q_OBJECT

public:
    explicit TFormScan(const TScanOpenModel &model, QWidget *parent = nullptr);
    ~TFormScan() override;

    // The controls of the mode (which fields take input, the caption, the help in the log) and the
    // engine's mode state.
    void ScanSetMode(int tagMode, int addMode);
    // The model into the controls, and the controls' input into the model.
    void ShowModel();
    void ReadModel();

    // The runner of kScanForm for the Qt dialog service: placed as last closed, or under the main
    // window's barcode button the first time; its place is kept when it closes.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void connectHandlers();
    void ScanSetHints();
    void FormActivate();
    void ScanFillDescriptionLists();
    void countryChanged();
    void wineryExit();
    void focusScanField();
    // Runs one handler of the engine between a read and a show of the model.
    template <class F> void act(const char *handler, F &&step);
    void scanFieldChanged();

    TScanFormHooks hooks_;
    std::unique_ptr<TScanFormHooksSeam::Scoped> hooksScope_;
    bool activated_ = false;
    bool syncing_ = false;
    std::unique_ptr<Ui::TFormScan> ui;
};
