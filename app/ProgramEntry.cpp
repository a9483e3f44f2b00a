#include "app/ProgramEntry.h"

#include "app/UiProbe.h"

#include "forms/DoStartup.h"
#include "forms/FldSelect.h"
#include "forms/Graph1.h"
#include "forms/LblReport.h"
#include "forms/PreviewForm.h"
#include "forms/RulesDialogForm.h"
#include "forms/ScanDialog.h"
#include "forms/ScanMultiDialog.h"
#include "forms/TDlgOpenWebCellar.h"
#include "forms/TDlgUpdate.h"
#include "forms/TLoadCountryDlg.h"
#include "forms/TWebNewWebAccountDialog.h"
#include "forms/fClearTags.h"
#include "forms/fColor.h"
#include "forms/fDlgRestore.h"
#include "forms/fFontDlg.h"
#include "forms/fImage.h"
#include "forms/fImageSelect.h"
#include "forms/fLblDialog.h"
#include "forms/fMatchFood.h"
#include "forms/fPref.h"
#include "forms/fPrint.h"
#include "forms/fSortDialog.h"
#include "forms/fWebUploadDialog.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPictureCommands.h"
#include "mainwindow/MainRackCommands.h"
#include "mainwindow/MainScanCommands.h"
#include "mainwindow/TMainForm.h"
#include "platform/DialogService.h"
#include "platform/MemoryReuse.h"
#include "platform/widgets/QtDialogService.h"
#include "reference/RefInit.h"
#include "reports/ReportsUnit.h"
#include "store/IOCellar.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTick.h"
#include "web/WebQueue.h"
#include "web/WebSecretStore.h"
#include "web/WebUpdate.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    // Only async-signal-safe work here: wake the event loop.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

void installSignalHandlers()
{
    // A write past the file-size limit then fails with an error the writer reports, and the program runs on.
    std::signal(SIGXFSZ, SIG_IGN);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// While the splash box is the only window it shows the data refresh steps.
class TSplashServices : public platform::MainWindowServices
{
public:
    void StartupShowUpdateStep(int step, int count) override { ::StartupShowUpdateStep(step, count); }
};

// Module start-up, in dependency order; the foundation's start comes among the last.
void ModulesStart()
{
    // Without TZ the C library looks at the zone file again at every clock read, and the store reads the
    // clock for many records of a pass; named once, the zone is read once.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
    LogInit();
    StartupShowSplashScreen();
    // The store answers the main-window services' questions (read-only, search running).
    IOCellarInit();
    // The web layer serves the store's web cellars; its thread starts after the background start-up.
    WebInit();
    // The web account password goes to the desktop's secret store when one answers; the settings read next.
    WebSecretStoreInstall();
    // The web transfer dialog: made when first wanted, it lives to the end of the run.
    DoWebUploadDialogInit();
    // The update check's due test runs after every read of the configuration.
    WebUpdateInit();
    RefUnitInit();
    RefInstallLoader();
    // The configured country's wines are read once the window is painted, or before, when first needed.
    RefDeferNextLoad();
    // Before the configuration is read: its pass completes the reports list.
    ReportsUnitInit();
    InitStartUp();
    DoMainInitialization();
    // The pictures draw into the main window; their upload thread waits until it is ready.
    MainPicturesStart();
    // The tag and rack wizard's window and the rack tools' ways into the main window; the scan engine's.
    MainRackInstall();
    MainScanInstall();
}

// Reads the reference data put off at start once the window has been painted for the first time: its
// files on a thread of their own, then the load from the event loop itself, not inside a box's loop or a
// store run that lets events run.
class TRefLoadAfterFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            RefReadDeferredInBackground([self = QPointer<TRefLoadAfterFirstPaint>(this)] {
                if (self) self->loadWhenFree();
            });
        }
        return false;
    }

private:
    void loadWhenFree()
    {
        QTimer::singleShot(0, this, [this] {
            if (QApplication::activeModalWidget() != nullptr || IOCellarNestingDepth() > 0) {
                QTimer::singleShot(kRetryMs, this, [this] { loadWhenFree(); });
                return;
            }
            RefLoadDeferred();
            deleteLater();
        });
    }
    static constexpr int kRetryMs = 100;
};

// Module finalisation, in reverse order.
void ModulesStop()
{
    MainPicturesStop();
    DoMainFinalization();
    ReportsUnitFinal();
    DoWebUploadDialogFinal();
    WebUpdateFinal();
    WebFinal();
    IOCellarFinal();
    TConfirmShutDown();
    InitShutDown();
    RefUnitFinal();
    LogShutDown();
}

} // namespace

struct TProgramRun::TParts {
    TSplashServices splashServices;
    // The splash box's services until the main window takes the seam over.
    platform::TMainWindowSeam::Scoped splashScope{&splashServices};
    std::unique_ptr<TMainForm> mainForm;
};

TProgramRun::TProgramRun() : parts_(std::make_unique<TParts>())
{
    // Each open frees the closed cellar's bytes and asks for as many again: their pages are kept for it.
    platform::KeepFreedBlocksForReuse();
    ModulesStart();
    parts_->mainForm = std::make_unique<TMainForm>();
    parts_->mainForm->installEventFilter(new TRefLoadAfterFirstPaint(parts_->mainForm.get()));
    parts_->mainForm->show();
}

TProgramRun::~TProgramRun()
{
    // The settings reach the configuration file at every end of a run, one asked for by a signal too.
    IniWrite();
    UtilSetAppTerminating(true);
    parts_->mainForm.reset();
    ModulesStop();
}

TMainForm &TProgramRun::MainForm() const
{
    return *parts_->mainForm;
}

int BroskRun(int argc, char **argv)
{
    installSignalHandlers();
    QApplication::setApplicationName(QStringLiteral("Brosk"));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromLatin1(kProgramTitle));

    // Questions and messages reach the user through real dialogs from here on.
    platform::QtDialogService dialogs;
    TLoadCountryDlg::Register(dialogs);
    TDlgUpdate::Register(dialogs);
    TSortDialog::Register(dialogs);
    TDlgRestore::Register(dialogs);
    TFontDialog::Register(dialogs);
    TFormColorPicker::Register(dialogs);
    TDlgFieldSelect::Register(dialogs);
    TPrefDialog::Register(dialogs);
    TfMatchFood::Register(dialogs);
    TFormGraph1::Register(dialogs);
    TRuleDialog::Register(dialogs);
    TFormPrint::Register(dialogs);
    TLabelReportDlg::Register(dialogs);
    TLabelDlg::Register(dialogs);
    TFormImageSelect::Register(dialogs);
    TImageForm::Register(dialogs);
    TDlgOpenWebCellar::Register(dialogs);
    TWebNewWebAccountDialog::Register(dialogs);
    TFormClearTagsOrRacks::Register(dialogs);
    TFormScan::Register(dialogs);
    TScanMultiDialog::Register(dialogs);
    platform::TDialogSeam::Scoped dialogScope(&dialogs);
    // Every report the driver prepares opens in a preview window.
    TPreviewService previews;
    TReportPreviewSeam::Scoped previewScope(&previews);
    // The desktop test's view of the window, only when it asks for one.
    TUiProbe::StartFromEnvironment(&app);

    int status = 0;
    {
        // Listening starts before the modules do: a question asked during start-up (a password, a cellar
        // that cannot be read) runs its own event loop, and a logout must still end the run.
        TMainForm *mainForm = nullptr;
        QTimer closeBoxes;
        closeBoxes.setInterval(50);
        // An open dialog runs its own event loop: closed, as the user would close it (Cancel), so the
        // start or the main window's close can go on; so is every box that opens after the signal.
        QObject::connect(&closeBoxes, &QTimer::timeout, &app, [] {
            for (int i = 0; i < 20 && QApplication::activeModalWidget(); ++i)
                QApplication::activeModalWidget()->close();
        });
        QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&mainForm, &closeBoxes] {
            char c;
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
            LogTraceAndFlush(QStringLiteral("Close requested by signal"));
            MainState().MainEndBySignal = true;
            closeBoxes.start();
            for (int i = 0; i < 20 && QApplication::activeModalWidget(); ++i)
                QApplication::activeModalWidget()->close();
            if (mainForm != nullptr) mainForm->close();
        });
        TProgramRun run;
        mainForm = &run.MainForm();
        if (MainState().MainEndBySignal) {
            // The signal came while the program started: it ends now, as the close would end it.
            mainForm->close();
        } else {
            status = app.exec();
        }
        mainForm = nullptr;
    }
    return status;
}
