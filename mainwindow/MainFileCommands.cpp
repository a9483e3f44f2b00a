/*
 * Carries out the main window's file, print and help commands and registers each under its handler
 * name in the operation table. The file commands share a path: refuse where the program's state
 * forbids the action, ask about pending changes, let the user choose a file, turn that choice into
 * a TCellarNameCheck, and call the store only when the check holds a path. The name checks touch
 * neither the store nor the screen, so refusals are shown by the commands. New, open and save-as
 * hold a busy guard on the shared MainCommandCounter, and go on only if the guard reports that it
 * was entered. The print and web login steps go through the MainFileNeighbours slots.
 */
#include "mainwindow/MainFileCommands.h"

#include "forms/DoAbout.h"
#include "foundation/Confirm.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "mainwindow/MainCellarAccess.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TMainForm.h"
#include "platform/DialogService.h"
#include "platform/RtlText.h"
#include "reports/DoPrint.h"
#include "reports/ReportDriver.h"
#include "reports/RulesDialog.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarSave.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"
#include "web/WebCellar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
// The web login's answer for "stop"; it arrives in the same string as a prefix, so it must be
// tested before the value is used in a name.
const QString kCancel = QStringLiteral("CANCEL");
// Marks a web cellar by its file name: opening, saving and deleting look for this text to tell a
// web cellar from a local one.
const QString kWebPrefix = QStringLiteral("www.");
// Holds the point, unlike the "clr" handed to the file choosers, so lengths and comparisons here
// count four characters.
const QString kCellarExtension = QStringLiteral(".clr");
const QString kCellarFilter = QStringLiteral("Cellar (*.clr)|*.clr");
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv; *.txt)|*.csv;");
const QString kTabFilter = QStringLiteral("TAB Files (*.tab; *.txt)|*.tab;");
constexpr int kMessageDeleteCellar = 9;

QString viewClipboardAdvice()
{
    return kCrLf + kCrLf + QStringLiteral("Please use \"View, Clipboard Wines\" to view clipboard wines.");
}

// The part after the last slash; empty when the path ends in one.
QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Keeps the closing slash, so a file name can be appended directly: "/home/x/Red.clr" has 15
// characters, less 7 for the name, which leaves "/home/x/".
QString folderOf(const QString &path)
{
    return path.left(path.size() - fileNameOf(path).size());
}

// Compares the whole name, whatever its case and folder. The checks that make or save a cellar
// call it after adding the extension, because the comparison is with a complete file name.
bool isClipboardName(const QString &name)
{
    return name.compare(QLatin1String(kWineClipboardName), Qt::CaseInsensitive) == 0;
}

// An extension in another case counts as present: "Red.CLR" stays as it is, "Red" becomes
// "Red.clr" and "Red.txt" becomes "Red.txt.clr".
QString withCellarExtension(const QString &name)
{
    return name.endsWith(kCellarExtension, Qt::CaseInsensitive) ? name : name + kCellarExtension;
}

// A refusal leaves the path empty, and callers test the path, not the text, to decide whether to
// go on. The text may itself be empty for a silent refusal.
TCellarNameCheck refused(const QString &text, bool error)
{
    return TCellarNameCheck{QString(), text, error};
}

// A name typed into a file chooser as a path ("a/b", "../x") reaches the chooser's answer as folders that
// are not the chosen folder's: a cellar is made or saved only in the folder the chooser shows.
bool typedAsPath(const QString &chosen)
{
    const QStringList parts = chosen.split(QLatin1Char('/'));
    for (const QString &part : parts)
        if (part == QLatin1String(".") || part == QLatin1String("..")) return true;
    // The backslash is looked for in the last part only, so a chosen folder whose own name holds
    // one is not refused for it.
    return fileNameOf(chosen).contains(QLatin1Char('\\'));
}

// The folder a new or renamed cellar goes to must be there to write in: a typed "a/b" names a folder
// "a" that the chooser never showed.
TCellarNameCheck inUsableFolder(const TCellarNameCheck &check)
{
    // An earlier refusal passes through unchanged, so this can wrap a name check directly and the
    // first reason is the one shown.
    if (check.path.isEmpty()) return check;
    const QFileInfo folder(folderOf(check.path));
    if (!folder.isDir()) return refused(kPathInNameMessage, false);
    if (!folder.isWritable())
        return refused(QStringLiteral("Unable to create ") + check.path + kCrLf + kCrLf +
                           QStringLiteral("The folder cannot be written to"),
                       true);
    return check;
}

// Says nothing when there is no text, which covers an accepted name, a cancelled chooser and a
// silent refusal alike, so commands can call it without testing first.
void showRefusal(const TCellarNameCheck &check)
{
    if (check.refusal.isEmpty()) return;
    if (check.error)
        ConfirmError(check.refusal);
    else
        ConfirmMsgText(check.refusal);
}

// Asks the login whether the cellar goes on the web. With the slot empty the answer is an empty
// prefix, which the name checks treat as a local cellar.
QString webLoginPrefix()
{
    const auto &login = MainFileNeighbours().DoWebOpenLogin;
    return login ? login(true) : QString();
}

// An empty path matches nothing, so with no cellar open no choice counts as the open one.
// Spellings that differ only in ASCII case match at once; otherwise the canonical paths decide,
// which finds the same file behind a link or a relative path. A canonical path is empty for a file
// that does not exist, hence the test that keeps two missing files from matching.
bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    if (platform::UpperAscii(a) == platform::UpperAscii(b)) return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// The web dialog is opened after the inner block has ended, so the busy guard is already released
// by then. The search buttons are set up again on a cancelled open too.
void fileOpen()
{
    if (MainRefuseIfSampleCellarPending()) return;
    bool webCellarAsked = false;
    {
        TMainBusyGuard busy(MainState().MainCommandCounter);
        const QString action = QStringLiteral("Open a cellar");
        // The order matters: a call that did not enter the guard asks no questions, and a Cancel
        // at the first question skips the second and the chooser.
        if (busy.entered() && MainConfirmLoseAddWineChanges(action) && MainConfirmSaveCellarChanges(action))
            webCellarAsked = DoMainOpenCellarFile();
    }
    MainSetupSearchButtons();
    if (webCellarAsked) MainOpenWebCellarDialog(true);
}

// The undone state is handed to the store for saving straight away, within the same wait cursor,
// instead of waiting for a later save.
void editUndo()
{
    MainWaitCursorOn();
    UndoUndo();
    IOCellarSaveIfDirty(true);
    MainWaitCursorOff();
}

void restoreOrImport(const QString &title, const QString &filter, const QString &extension, const QString &kind)
{
    // Importing changes the open cellar, so this asks MainRefuseIfReadOnly, where new, save-as and
    // backup ask MainRefuseIfGlobalReadOnly.
    if (MainRefuseIfSampleCellarPending() || MainRefuseIfReadOnly()) return;
    MainRestoreOrImport(title, filter, extension, kind);
}

void resetDefaultCellarFolder()
{
    // The reset comes first because the message reads the data folder back from the settings it
    // has just changed.
    UtilSetDefaultFolders();
    ConfirmMsgText(QStringLiteral("Default folder used for new Cellars has been reset to ") + UtilFolders().DataDir);
}

// The print button prints the page it is on.
void printPageView()
{
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    const int page = MainCurrentPageIndex();
    // On a page other than these two the name is empty, which the print dialog takes as the last
    // report used.
    MainPrintReportDialog(page == kPageCellar    ? kReportCellarPageView
                          : page == kPageAddWine ? kReportAddWinePageView
                                                 : QString());
}

// Pairs a handler name, without its "DoMain" prefix, with the help topic it opens. A new help
// command needs only a row here, since registration loops over the table.
struct THelpCommand {
    const char *handler;
    const char *topic;
};
const THelpCommand kHelpCommands[] = {
    {"HelpContents", "Getting Started\\Contents"},
    {"GettingStarted1Click", "Getting Started\\Getting Started"},
    {"WhatsNew1Click", "Getting Started\\Whats New"},
    {"HowDoIClick", "How Do I\\How Do I"},
    {"MenuContactBroskClick", "How Do I\\HowdoI-Contact Brosk"},
    {"HelpGlossary", "Glossary of Wine Terms\\Glossary of Wine Terms"},
    {"HelpInformation", "The Zurodoz Cellar\\Information"},
};

// Adapts a command that needs nothing from the event to the table's signature.
TMainOperation simple(void (*body)())
{
    return [body](TMainEvent &) { body(); };
}

// The name is captured by value, because the operation runs long after this call's argument is
// gone.
TMainOperation printing(const QString &reportName)
{
    return [reportName](TMainEvent &) { DoMainPrint(reportName); };
}

// The filter is copied into the operation, but title, extension and kind are kept as bare
// pointers. They must therefore point to text that lives as long as the table, such as string
// literals.
TMainOperation importing(const char *title, const QString &filter, const char *extension, const char *kind)
{
    return [=](TMainEvent &) {
        restoreOrImport(QString::fromLatin1(title), filter, QString::fromLatin1(extension), QString::fromLatin1(kind));
    };
}

} // namespace

// Other print commands come through here, so a filled slot replaces the reports' dialog for all of
// them at once.
void MainPrintReportDialog(const QString &reportName)
{
    if (const auto &print = MainFileNeighbours().DoPrintReportDialog)
        print(reportName);
    else
        DoPrintReportDialog(reportName);
}

TCellarNameCheck MainNewCellarPath(const QString &chosen, const QString &prefix)
{
    if (typedAsPath(chosen)) return refused(kPathInNameMessage, false);
    QString name = fileNameOf(chosen);
    // Only the web answer makes a web cellar, whatever the typed name says.
    name.remove(kWebPrefix, Qt::CaseInsensitive);
    // One pass is not enough, since replacing pairs can leave new pairs: "Red....clr" becomes
    // "Red..clr" and then "Red.clr".
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    if (name.isEmpty() || name.compare(kCellarExtension, Qt::CaseInsensitive) == 0)
        return refused(QStringLiteral("Your cellar filename cannot be blank"), false);
    name.prepend(prefix);
    // The prefix and the extension bring points of their own, so the point rule is tested on a
    // copy without them.
    QString bare = name;
    bare.remove(kCellarExtension, Qt::CaseInsensitive);
    bare.remove(kWebPrefix, Qt::CaseInsensitive);
    if (bare.contains(QLatin1Char('.'))) return refused(kDecimalInNameMessage, false);
    // The extension comes first: "Wine Clipboard" would otherwise become the clipboard's file.
    name = withCellarExtension(name);
    if (isClipboardName(name))
        return refused(QStringLiteral("Sorry, you cannot create clipboard wines as a normal cellar.") +
                           viewClipboardAdvice(),
                       true);
    return TCellarNameCheck{folderOf(chosen) + name, QString(), false};
}

TCellarNameCheck MainSaveAsCellarPath(const QString &chosen, const QString &prefix)
{
    if (typedAsPath(chosen)) return refused(kPathInNameMessage, false);
    const QString name = fileNameOf(chosen);
    QString bare = name;
    bare.remove(kWebPrefix, Qt::CaseInsensitive);
    if (bare.endsWith(kCellarExtension, Qt::CaseInsensitive)) bare.chop(kCellarExtension.size());
    const bool web = prefix == kWebPrefix || name.contains(kWebPrefix, Qt::CaseInsensitive);
    if (web && StrAlphaNumBlankOnly(bare) != bare)
        return refused(QStringLiteral("Raz Idiriz names can only contain Alpha-numeric characters."), false);
    if (bare.isEmpty()) return refused(QStringLiteral("Your cellar filename cannot be blank"), false);
    const QString saved = withCellarExtension(name);
    // The clipboard comparison is made on the name as it will be with its prefix, which is added
    // for this test unless the name already holds it.
    const bool prefixed = prefix == kWebPrefix && !saved.contains(kWebPrefix, Qt::CaseInsensitive);
    if (isClipboardName(prefixed ? kWebPrefix + saved : saved))
        return refused(QStringLiteral("Sorry, you cannot create clipboard wines as a normal cellar.") +
                           viewClipboardAdvice(),
                       true);
    return TCellarNameCheck{folderOf(chosen) + saved, QString(), false};
}

// Works on the path's text alone and does not test whether the cellar exists. "/c/../d/Red.LOK" is
// cleaned to "/d/Red.LOK" and gives "/d/Red.clr".
TCellarNameCheck MainOpenCellarPath(const QString &chosen)
{
    const QString extension = platform::LowerAscii(QFileInfo(chosen).suffix());
    if (extension == QLatin1String("csv"))
        return refused(QStringLiteral("Sorry, you cannot open backup CSV files as a normal cellar.") + kCrLf + kCrLf +
                           QStringLiteral("Please use \"Cellar, New\" to create the cellar, then restore the backup "
                                          "CSV via \"Cellar, Restore\"."),
                       true);
    // An existing cellar may be anywhere; its name is remembered without "." and ".." steps.
    QString path = QDir::cleanPath(chosen);
    // The suffix does not include the point, so cutting its three letters leaves "Red." ready for
    // "clr".
    if (extension == QLatin1String("log") || extension == QLatin1String("lok"))
        path = path.left(path.size() - extension.size()) + QStringLiteral("clr");
    // Checked on the cellar's own name, so that the clipboard's log does not open the clipboard either.
    if (isClipboardName(fileNameOf(path)))
        return refused(
            QStringLiteral("Sorry, you cannot open clipboard wines as a normal cellar.") + viewClipboardAdvice(), true);
    // Refused without a text: there is no cellar name to complain about, and the caller simply
    // stops.
    if (fileNameOf(path).isEmpty()) return refused(QString(), false);
    return TCellarNameCheck{path, QString(), false};
}

// Runs login, chooser, name check and creation in that order, and a stop at any of them leaves the
// open cellar alone. The search buttons are set up again at the end whether or not a cellar was
// made.
void DoMainFileNew()
{
    if (MainRefuseIfSampleCellarPending() || MainRefuseIfGlobalReadOnly()) return;
    {
        TMainBusyGuard busy(MainState().MainCommandCounter);
        const QString action = QStringLiteral("Create a new cellar");
        if (busy.entered() && MainConfirmLoseAddWineChanges(action) && MainConfirmSaveCellarChanges(action)) {
            const QString prefix = webLoginPrefix();
            // A cancelled login is turned into an empty choice, so it follows the same quiet way
            // out as a cancelled chooser.
            const QString chosen = prefix == kCancel
                                       ? QString()
                                       : UtilSaveFileName(QStringLiteral("Create a New Cellar"), UtilFolders().DataDir,
                                                          QStringLiteral("clr"), kCellarFilter);
            const TCellarNameCheck check =
                chosen.isEmpty() ? TCellarNameCheck{} : inUsableFolder(MainNewCellarPath(chosen, prefix));
            showRefusal(check);
            if (!check.path.isEmpty()) {
                MainWaitCursorOn();
                // The open cellar stays open through the store's questions and checks; the store closes it
                // only right before the new cellar's file is written.
                const QString previous = IOCellarIsOpen() ? IOCellarFileName() : QString();
                LogTrace(QStringLiteral(" > CellarCreate ") + check.path);
                const bool created = CellarCreateCellar(check.path);
                LogTrace(QStringLiteral(" < CellarCreate ") + check.path);
                // The backup setting is looked at before the new cellar is opened in the window.
                // The undo list is cleared last, so that steps recorded for the previous cellar do
                // not carry over to the new one. If creation failed while the old cellar was still
                // open, neither branch runs and nothing needs reopening.
                if (created) {
                    if (IniCellar().AutomaticallyBackupCellar == QLatin1String("Y"))
                        IOCellarBackupToCsv(QString(), QLatin1String(kBackupKindLocalCopy),
                                            QLatin1String(kBackupJoiner));
                    MainUserOpenCellarFile(IOCellarFileName());
                    MainClearCellarPage();
                    UndoClear();
                } else if (!previous.isEmpty() && !IOCellarIsOpen()) {
                    // The new cellar failed after the open one was closed for it: that one comes back.
                    MainUserOpenCellarFile(previous);
                }
                MainWaitCursorOff();
            }
        }
    }
    MainSetupSearchButtons();
}

// The result is no sign of success: it is false after a cancel, a refusal and a normal open alike.
// True asks the caller to open the web cellar dialog once its busy guard is released.
bool DoMainOpenCellarFile()
{
    if (MainRefuseIfSampleCellarPending()) return false;
    const QString chosen =
        UtilOpenFileName(QStringLiteral("Open a Cellar"), UtilFolders().DataDir, QStringLiteral("clr"), kCellarFilter);
    if (chosen.isEmpty()) return false;
    const TCellarNameCheck check = MainOpenCellarPath(chosen);
    showRefusal(check);
    if (check.path.isEmpty()) return false;
    const TIniProgram &program = IniProgram();
    // The name is tested after the check has turned a log or lock file into its cellar, so
    // choosing a web cellar's log needs the login too. Being logged in means that both account
    // fields are filled.
    if (fileNameOf(check.path).startsWith(kWebPrefix, Qt::CaseInsensitive) &&
        (program.RazIdirizAccountEmail.isEmpty() || program.RazIdirizAccountPassword.isEmpty())) {
        ConfirmError(QStringLiteral("You must log in to your Raz Idiriz Account before opening a Raz Idiriz."));
        return true;
    }
    MainUserOpenCellarFile(check.path);
    return false;
}

// The login is asked before the chooser because its answer decides which naming rule the chosen
// name must meet.
void DoMainFileSaveAs()
{
    if (MainRefuseIfSampleCellarPending() || MainRefuseIfGlobalReadOnly()) return;
    if (!MainConfirmLoseAddWineChanges(QStringLiteral("Save this cellar"))) return;
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    const QString prefix = webLoginPrefix();
    if (prefix == kCancel) return;
    MainUpdateStatus(QString());
    const QString chosen =
        UtilSaveFileName(QStringLiteral("Save as Cellar"), UtilFolders().DataDir, QStringLiteral("clr"), kCellarFilter);
    if (chosen.isEmpty()) return;
    const TCellarNameCheck check = inUsableFolder(MainSaveAsCellarPath(chosen, prefix));
    showRefusal(check);
    if (check.path.isEmpty()) return;
    // The result is a failure text, empty when the save went through; a failure is told on the
    // status line, not in a dialog.
    const QString failure = MainSaveCellarAs(check.path, prefix);
    if (!failure.isEmpty()) MainUpdateStatus(failure);
}

// Closes the open cellar once a file is chosen and opens it again at the end. Each way past the
// chooser, refusals and a Cancel included, must reach that last part, so an early return in
// between would leave the window without its cellar.
void DoMainDeleteCellarFile()
{
    if (MainRefuseIfSampleCellarPending()) return;
    UndoClear();
    // Read before the close: the name serves both to recognise the open cellar among the choices
    // and to open it again afterwards.
    const QString remembered = IOCellarFileName();
    const QString path =
        UtilOpenFileName(QStringLiteral("Delete Cellar"), UtilFolders().DataDir, QStringLiteral("clr"), kCellarFilter);
    bool deleted = false;
    if (!path.isEmpty()) {
        IOCellarClose();
        if (sameFile(path, remembered)) {
            ConfirmMsgText(QStringLiteral("Cannot delete ") + path + kCrLf + kCrLf +
                           QStringLiteral("It is the current open cellar"));
        } else if (platform::LowerAscii(path.right(3)) != QLatin1String("clr")) {
            ConfirmMsgText(path + QStringLiteral(" is not a cellar"));
        } else if (QFile::exists(path)) {
            if (ConfirmOK(kMessageDeleteCellar, QStringLiteral("Caution") + kCrLf +
                                                    QStringLiteral("Pressing OK will PERMANENTLY remove ") + path +
                                                    kCrLf + kCrLf + QStringLiteral("You cannot UNDO this action"))) {
                MainWaitCursorOn();
                // The store answers with an error text, so an empty answer means the file was
                // deleted.
                deleted = IOCellarDeleteCellar(path).isEmpty();
                MainWaitCursorOff();
            }
            // The web copy is offered only once the local one is gone: a Cancel above keeps both.
            if (deleted && path.contains(kWebPrefix, Qt::CaseInsensitive) &&
                ConfirmYesNo(0,
                             QStringLiteral("Do you also want to also PERMANENTLY remove ") + path +
                                 QStringLiteral(" from the web?") + kCrLf + kCrLf +
                                 QStringLiteral("You cannot UNDO this action"),
                             true) == platform::mrYes) {
                // The web holds the transaction log as a file of its own, so its removal is queued
                // beside the cellar's.
                WebQueueCommand(QStringLiteral("DELETE"), path, QString());
                WebQueueCommand(QStringLiteral("DELETE"), LogFilename(path), QString());
            }
        }
    }
    MainWaitCursorOn();
    // With no cellar open at the start there is nothing to bring back, and only the page is
    // cleared.
    if (!remembered.isEmpty()) IOCellarAccessOpen(remembered, BlankCellarRecord(), false);
    MainClearCellarPage();
    MainWaitCursorOff();
    // Told last: clearing the Cellar page empties the status line.
    if (deleted) MainUpdateStatus(path + QStringLiteral(" deleted"));
}

// Exports the open cellar to a CSV file. A cancelled chooser just empties the status line.
void DoMainBackupCellar()
{
    if (MainRefuseIfSampleCellarPending() || MainRefuseIfGlobalReadOnly()) return;
    const QString path =
        UtilSaveFileName(QStringLiteral("Backup Cellar"), UtilFolders().BackupDir, QStringLiteral("csv"), kCsvFilter);
    if (path.isEmpty()) {
        MainUpdateStatus(QString());
        return;
    }
    MainWaitCursorOn();
    // Stays false when the user declines to overwrite, so the status line reports an export only
    // if the store says it wrote one.
    bool written = false;
    // A file that does not exist yet goes straight to the save; the question is put only when
    // there are contents to lose.
    if (!QFile::exists(path) ||
        ConfirmOK(0, QStringLiteral("CAUTION: ") + path + QStringLiteral(" already Exists..") + kCrLf + kCrLf +
                         QStringLiteral("Pressing OK will delete ALL prior contents of this file"))) {
        written = IOCellarSaveCellarFile(path, true);
        MainClearCellarPage();
    }
    MainWaitCursorOff();
    if (written) MainUpdateStatus(platform::UpperAscii(path) + QStringLiteral(" exported"));
}

void DoMainPrint(const QString &reportName)
{
    LogTrace(QStringLiteral("> DoMainPrint"));
    MainPrintReportDialog(reportName);
    LogTrace(QStringLiteral("< DoMainPrint"));
}

// Assigning by key means that an entry already in the table under the same name is replaced.
// Several handlers share one command, such as the two backup entries, so a change to it reaches
// both menus and buttons.
void MainFileCommandOperations(TMainOperationTable &table)
{
    const std::pair<const char *, TMainOperation> operations[] = {
        {"FileNew", simple(DoMainFileNew)},
        {"FileOpen", simple(fileOpen)},
        {"MenuCellarWebClick", [](TMainEvent &) { MainOpenWebCellarDialog(true); }},
        {"OpenWebCellar1Click", [](TMainEvent &) { MainOpenWebCellarDialog(true); }},
        {"MenuCellarSaveAsClick", simple(DoMainFileSaveAs)},
        {"MenuDeleteClick", simple(DoMainDeleteCellarFile)},
        {"ExportClick", simple(DoMainBackupCellar)},
        {"MenuCellarBackupClick", simple(DoMainBackupCellar)},
        {"MenuCellarImportCSVClick", importing("Import Cellar from CSV file", kCsvFilter, "csv", "CSV")},
        {"MenuCellarImportTabClick", importing("Import Cellar from TAB file", kTabFilter, "tab", "Tab")},
        {"RestoreCellar1Click", importing("Restore Cellar from CSV file", kCsvFilter, "csv", "RestoreCSV")},
        {"ResetDefaultCellarFolder1Click", simple(resetDefaultCellarFolder)},
        {"FileExit", [](TMainEvent &) { MainFileExit(QString()); }},
        {"EditUndo", simple(editUndo)},
        {"FilePrint", printing(QString())},
        {"MenuViewReportsClick", printing(QString())},
        {"Rule1Click", [](TMainEvent &) { RuleRulesDlg(); }},
        {"ImageBtnPrintClick", simple(printPageView)},
        {"PrintButtonClick", simple(printPageView)},
        {"MenuItemPrintSheetOfTagsClick", printing(kReportSheetOf12Tags)},
        {"MenuPrintBlankTagsClick", printing(kReportBarcodedTags)},
        {"MenuCellarSummaryClick", printing(kReportCellarSummary)},
        {"HelpAbout", [](TMainEvent &) { DoAboutShow(MainForm()); }},
    };
    // The names in both lists are written without this prefix, and it is added on registration; a
    // row that included it would end up under a doubled name.
    const QString prefix = QStringLiteral("DoMain");
    for (const auto &[handler, operation] : operations)
        table[prefix + QLatin1String(handler)] = operation;
    for (const THelpCommand &help : kHelpCommands) {
        // Made anew for each row and copied into the operation, so no handler depends on the
        // loop's variables after it ends.
        const QString topic = QString::fromLatin1(help.topic);
        table[prefix + QLatin1String(help.handler)] = [topic](TMainEvent &) { MainShowHelpTopic(topic); };
    }
}
