#pragma once

#include "foundation/Main.h"
#include "platform/MainWindowServices.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

namespace Ui
{
class TMainForm;
}

class TMainForm;
struct TMainEvent;

// The form module's state: the one main form, and the guard that silences the guarded handlers from
// the module's start until the creation handler has run the main window's creation.
struct TMainFormState {
    TMainForm *MainForm = nullptr;
    bool MainFormCreating = true;
};
TMainFormState &MainFormState();
TMainForm *MainForm();
// The main form's controls, or null while there is no main form: how the command modules reach them.
Ui::TMainForm *controls();

// The one window of the program. A container: it declares the controls (forms/MainForm.ui), the
// timers and the bindings of events to handlers; every handler forwards to the main window's logic
// (DoMain) after its trace line. It also serves the main-window seam.
class TMainForm : public QMainWindow, public platform::MainWindowServices
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    Ui::TMainForm &Controls() { return *ui; }
    // The named object below the form that findChild<T>(name) finds, looked up in the index of names made
    // with the form (one walk of its objects rather than one search per name).
    template <typename T> T *NamedControl(const QString &name) const
    {
        if (auto *found = qobject_cast<T *>(controlsByName_.value(name).data())) return found;
        return findChild<T *>(name);
    }

    QTimer Timer1;
    QTimer Timer1Sec;
    QTimer Timer0p5Sec;
    QTimer TimerConfirm;

    // Main-window seam.
    bool HasMainForm() const override { return true; }
    void ShowStatusText(const QString &text) override;
    void ShowProgressCaption(const QString &caption) override;
    bool ProgressBarVisible() const override;
    void SetProgressBarVisible(bool visible) override;
    void SetProgressBarValues(double min, double max, double value) override;
    void SetProgressCancelVisible(bool visible) override;
    int SetCursor(int cursor) override;
    void StartupShowUpdateStep(int step, int count) override;
    void ProcessMessages() override;
    void TerminateApplication() override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;

    // The form's handlers that other parts call directly; they behave as when their event fires.
    void FormCreate();
    void FormActivate();
    void RunHandler(const QString &handler, QObject *sender = nullptr);

    // The binding of one event of one control to a handler of the form.
    enum class TEvent {
        Click,
        Change,
        ClosePopup,
        Exit,
        Enter,
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        MouseLeave,
        DblClick,
        DragOver,
        DragDrop,
        Popup,
        ColumnSized,
        SelectCell,
        Resize
    };
    struct TBinding {
        QString control;
        TEvent event;
        QString handler;
        bool guarded = false;
        QString operation; // empty: "DoMain" followed by the handler
        int arg = 0;
    };
    static const std::vector<TBinding> &Bindings();

    // The report data set "ArrayDS": its field names, and the two values the form answers itself
    // ("element" and "QRLabel0" carry the current record number); other names keep their value.
    static const QStringList &ArrayDSFields();
    static void ArrayDSGetValue(const QString &name, int recordNumber, QString &value);

    // The answer of a picture's drag-over handler: whether it takes a dropped file.
    static bool PictureAcceptsDrop(const QString &dragOverHandler);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Bind(const TBinding &binding, QObject *control);
    void Forward(const TBinding &binding, QObject *sender, TMainEvent &event);
    void Forward(const TBinding &binding, QObject *sender);
    void TimerTick(QTimer &timer);

    std::unique_ptr<Ui::TMainForm> ui;
    QHash<QString, QPointer<QObject>> controlsByName_;
    // Events that reach the form through its event filter: the control and the binding.
    std::vector<std::pair<QObject *, const TBinding *>> filtered_;
    bool closing_ = false;
    bool closeRequestAnswered_ = false; // the program's exit ran the close request already
    int cursorShown = 0;
};
