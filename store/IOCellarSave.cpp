/*
 * Saves the open cellar to its file and queues the web upload, checks it for blank records, and
 * closes, deletes, creates and copies whole cellars. The larger operations build on IOCellarClose,
 * which waits for a running save or sort, writes what is pending and then empties the shared
 * cellar state: creating a new cellar or deleting a non-empty one goes on only when it succeeded.
 * Export is the common way to a named file, used for a new web cellar and for a copy under another
 * name. Progress and display calls go through hooks that may be unset. Module state holds the
 * close guard, the wait limits and the mark that the lists were created.
 */
#include "store/IOCellarSave.h"
#include "store/IOCellarInternal.h"

#include "foundation/Confirm.h"
#include "foundation/FileSafe.h"
#include "foundation/Ini.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/RackView.h"
#include "store/IOCellar.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarFiles.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarTotals.h"
#include "store/IOCellarWinery.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"
#include "web/WebCellar.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <bit>

namespace
{

const QString kSaveCrLf = QStringLiteral("\r\n");
constexpr int kProgressCheck = 2;
constexpr int kSaveStepEvery = 10;
// A ",,,," run found this far into a line means a line of mostly empty columns: not examined.
constexpr qsizetype kLastEmptyRunStart = 13;

struct TSaveState {
    // True while IOCellarClose runs; a second call in that time returns false at once. TCloseScope
    // clears it on every way out.
    bool closeRunning = false;
    bool listsCreated = false;
    TIOCellarWaits waits;
};

TSaveState &SaveState()
{
    static platform::TModuleState<TSaveState> state("IOCellarSave");
    return state.get();
}

// An unset hook is skipped, so the store code runs without a progress display or an event loop
// attached.
template <typename F, typename... Args> void runHook(const F &hook, Args &&...args)
{
    if (hook) hook(std::forward<Args>(args)...);
}

struct TCloseScope {
    TCloseScope() { SaveState().closeRunning = true; }
    ~TCloseScope() { SaveState().closeRunning = false; }
};

// further is empty for a single blank record, else a plus sign and a row number: rows 12 and 40
// give "Record 12+40 of".
QString blankRowsText(int first, const QString &further, const QString &name)
{
    return QStringLiteral("Record ") + QString::number(first) + further + QStringLiteral(" of ") + name + kSaveCrLf +
           QStringLiteral("has a blank wine name and will be removed the next time you open your cellar.") + kSaveCrLf +
           kSaveCrLf + name + QStringLiteral(" may be corrupted!") + kSaveCrLf + kSaveCrLf +
           QStringLiteral("We recomend you restore your cellar from a recent backup") + kSaveCrLf +
           QStringLiteral("via the menu command \"Cellar, Restore Cellar from Backup CSV\".");
}

// The work files a save or copy may leave beside a cellar or in Temp; the open would bring a deleted
// cellar back from them.
void deleteWorkFiles(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString folder = info.path() + QLatin1Char('/');
    for (const QString &work : {folder + QStringLiteral("Pre write ") + info.fileName(),
                                folder + QStringLiteral("Prewrite ") + info.fileName(),
                                UtilFolders().TempDir + QStringLiteral("Previous ") + info.fileName(),
                                UtilFolders().TempDir + QStringLiteral("Prewrite ") + info.fileName()})
        FileDeleteIfExists(work);
}

// Only the part after the last slash is changed, so underscores in a folder name stay.
// "my_wines.com.clr" becomes "my wines.clr" in the data folder, and "/d/a.clr.clr" becomes
// "/d/a.clr".
QString tidiedNewName(const QString &fileName)
{
    const qsizetype cut = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    QString name = fileName.mid(cut);
    StrReplaceAllInPlace(name, QStringLiteral(".clr.clr"), QStringLiteral(".clr"));
    StrReplaceAllInPlace(name, QStringLiteral(".com"), QString());
    StrReplaceAllInPlace(name, QStringLiteral("_"), QStringLiteral(" "));
    const QString folder = fileName.left(cut);
    return (folder.isEmpty() ? UtilFolders().DataDir : folder) + name;
}

QString webFailureText(const QString &fileName, const QString &reply)
{
    const QString code = WebReplyCode(reply);
    // For a locked cellar the message part of the reply is used as the name of whoever holds the
    // lock.
    if (code == QLatin1String(kWebReplyLockedByOther))
        return fileName + QStringLiteral(" is currently locked by ") + WebReplyMessage(reply) + kSaveCrLf + kSaveCrLf +
               QStringLiteral("Please try again later.");
    if (code == QLatin1String(kWebReplyUnreachable))
        return QStringLiteral("Sorry, there was a problem accessing the internet so the web cellar server could not "
                              "be reached.") +
               kSaveCrLf + kSaveCrLf + QStringLiteral("Please try again later.");
    return QStringLiteral("Sorry, there was a problem accessing the internet so the web cellar could not be created.") +
           kSaveCrLf + kSaveCrLf + QStringLiteral("Please try again later.") + kSaveCrLf + kSaveCrLf +
           QStringLiteral("The error reported by the web was....") + kSaveCrLf + WebReplyMessage(reply);
}

// Downloads a web cellar the service holds, with its transaction log (a log the service lacks is made
// anew). False, after a message, when a download failed: nothing local is deleted or replaced by an
// empty cellar then.
bool downloadWebCellar(const QString &fileName)
{
    DoWebShowUpload();
    QString reply = WebImmediateDownloadFile(fileName);
    if (WebReplyCode(reply) == QLatin1String(kWebReplyDone)) {
        const QString log = LogFilename(fileName);
        const QString logReply = WebImmediateDownloadFile(log);
        // A log missing on the service is no failure: reply keeps the cellar's own success. Any
        // other answer for the log replaces it, so the one test below covers both downloads.
        if (WebReplyCode(logReply) == QLatin1String(kWebReplyNotOnService))
            LogCreateLogfile(fileName);
        else
            reply = logReply;
    }
    DoWebHideUpload();
    if (WebReplyCode(reply) == QLatin1String(kWebReplyDone)) return true;
    ConfirmMsgText(QStringLiteral("Sorry, ") + fileName +
                   QStringLiteral(" could not be downloaded from the web cellar server.") + kSaveCrLf + kSaveCrLf +
                   QStringLiteral("Please try again later.") + kSaveCrLf + kSaveCrLf +
                   QStringLiteral("The error reported by the web was....") + kSaveCrLf + WebReplyMessage(reply));
    return false;
}

// Where the line's first run of four commas starts, or -1. Eight bytes are looked at at once: a word's comma
// bytes are marked, and a mark whose next three bytes are marked too starts a run. Words overlap by three
// bytes, so that a run across two of them is seen whole in the second.
qsizetype saveFirstEmptyRun(QByteArrayView line)
{
    constexpr quint64 kCommas = 0x2C2C2C2C2C2C2C2CULL;
    constexpr quint64 kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr quint64 kFirstFive = 0x0000008080808080ULL; // the starts whose run ends inside the word
    const char *data = line.data();
    const qsizetype n = line.size();
    qsizetype k = 0;
    // Steps of 5 give the overlap of three bytes: starts 0 to 4 are settled in this word, and a
    // run starting at byte 5 is start 0 of the next one.
    for (; k + 8 <= n; k += 5) {
        // The XOR turns comma bytes into zero. The next line then gives 0x80 for a zero byte and 0
        // for any other; adding to the low seven bits alone cannot carry into the neighbouring
        // byte, so there are no false marks.
        const quint64 x = qFromLittleEndian<quint64>(data + k) ^ kCommas;
        const quint64 comma = ~(((x & kLow7) + kLow7) | x | kLow7);
        // The little-endian load puts the first character in the lowest byte, so each shift by 8
        // brings a later character's mark down. For "ab,,,,cd" bytes 2 to 5 are marked and only
        // start 2 survives; its lowest set bit is 23, and 23 / 8 gives 2.
        const quint64 runs = comma & (comma >> 8) & (comma >> 16) & (comma >> 24) & kFirstFive;
        if (runs != 0) return k + qsizetype(std::countr_zero(runs) / 8);
    }
    // Fewer than eight bytes are left, so they are counted singly. Counting can begin at k with no
    // run lost, because the words before have ruled out every earlier start.
    int run = 0;
    for (qsizetype i = k; i < n; ++i) {
        run = data[i] == ',' ? run + 1 : 0;
        if (run == 4) return i - 3;
    }
    return -1;
}

} // namespace

TIOCellarWaits &IOCellarWaits()
{
    return SaveState().waits;
}

bool Export(const QString &fileName, bool check)
{
    TIOCellarBracket bracket(3040);
    IOCellarSetTitleLine(fileName);
    LogTrace(QStringLiteral("> Export"));
    // The check only warns. Its result is not used, and the save goes on even when blank records
    // were found.
    if (check) IOCellarCheckConsistency(false);
    LogTrace(QStringLiteral("  Corruption Check done"));
    if (!IOCellarSaveCellarFile(fileName, false)) {
        bracket.setLeaveText(QStringLiteral("Export - not saved"));
        return false;
    }
    if (check) IOCellarCheckConsistency(false);
    LogTrace(QStringLiteral("  Saved Local File"));
    if (WebIsWebCellar(fileName)) {
        IOCellarCheckConsistency(false);
        IOCellarQueueWebUpload(fileName);
        IOCellarCheckConsistency(false);
        LogTrace(QStringLiteral("  Saved Cellar To Web"));
        IOCellarQueueWebUpload(LogFilename(fileName));
    }
    LogTrace(QStringLiteral("  Saved Transaction Log To Web"));
    bracket.setLeaveText(QStringLiteral("Export"));
    return true;
}

bool IOCellarCheckConsistency(bool progress)
{
    const QString name = IOCellarCellarFileName(IOCellarFileName());
    // The check reads the open cellar, not the file named in Export. With no cellar name set, as
    // after a close, there is nothing to check and the answer is true.
    if (name.isEmpty()) return true;
    TIOCellarBracket bracket(3041);
    const TCellarLines &lines = IOCellarRecordLines();
    const int count = int(lines.size()) - 1;
    const TIOCellarOpenNeighbours &n = IOCellarOpenNeighbours();
    if (progress)
        runHook(n.ProgressStart, kProgressCheck, 1, count, QStringLiteral("Checking Cellar"),
                QStringLiteral("Checking ") + name);
    int firstBlank = 0;
    QString further;
    try {
        for (int i = 1; i <= count; ++i) {
            if (i % kSaveStepEvery == 0) {
                if (progress) runHook(n.ProgressStep, kProgressCheck, i);
                MainUpdateStatus(QStringLiteral("Please wait... Checking cellar consistency ") + QString::number(i));
                runHook(n.ProcessEvents);
            }
            // A narrow line is searched in its bytes: making it a text first cost more than the search.
            const qsizetype emptyRun =
                lines.isWide(i) ? lines.at(i).indexOf(QLatin1String(",,,,")) : saveFirstEmptyRun(lines.bytes(i));
            // A line without a run gives -1 and is parsed like one whose run starts at 13 or
            // earlier; a first run at 14 or later skips the parse.
            if (emptyRun > kLastEmptyRunStart) continue;
            TCellar record;
            IOCellarParseLine(QString(), record, i, false);
            const TWineStrings &t = record.WineData.Text;
            if (!platform::Trim(t.sWinery).isEmpty() || !platform::Trim(t.sLabel).isEmpty() ||
                !platform::Trim(t.sVariety).isEmpty())
                continue;
            if (firstBlank == 0)
                firstBlank = i;
            else
                further = QStringLiteral("+") + QString::number(i);
            LogTrace(QStringLiteral("Blank csv=") + lines.at(i));
        }
        if (progress) runHook(n.ProgressEnd, kProgressCheck);
        if (firstBlank != 0) ConfirmMsgText(blankRowsText(firstBlank, further, name));
    } catch (...) {
        // A failed check never stops the save it precedes.
        LogTrace(QStringLiteral("  Corruption Check Exception"));
        if (progress) runHook(n.ProgressEnd, kProgressCheck);
    }
    LogTrace(QStringLiteral("  Corruption Check Done"));
    MainUpdateStatus(QString());
    // After an exception this still tells what was found up to that point.
    return firstBlank == 0;
}

void IOCellarQueueWebUpload(const QString &fileName)
{
    if (WebIsWebCellar(fileName)) WebQueueUploadCellar(fileName, QString(), false);
}

// Returns false when a close is already running or when the save or sort outlasts the waiting
// time; the cellar then stays open with nothing cleared. True also when no cellar was open.
bool IOCellarClose()
{
    TSaveState &s = SaveState();
    if (s.closeRunning) return false;
    TCloseScope scope;
    for (int pass = 0; pass < s.waits.closePasses && IOCellarIsSavingOrSorting(); ++pass)
        QThread::msleep(ulong(s.waits.closeStepMs));
    if (IOCellarIsSavingOrSorting()) {
        LogTrace(QStringLiteral("  IOCellarClose refused: the cellar is still being saved or sorted"));
        ConfirmMsgText(QStringLiteral("Your cellar is being saved or sorted and cannot be closed yet.") + kSaveCrLf +
                       kSaveCrLf + QStringLiteral("Please try again in a moment."));
        return false;
    }
    TIOCellarBracket bracket(3042);
    // The order carries the data outward: the pending record goes into the lines, the lines into
    // the file, and then the log is committed. All of it must come before the lines are cleared
    // below.
    UndoClear();
    IOCellarFlushPendingRecord();
    IOCellarSaveIfDirty(false);
    LogCommit();
    if (IOCellarIsOpen()) {
        const QString file = IOCellarFileName();
        // The rotation's list lives in the cellar file: written again to keep it.
        if (IOCellarMakeBackups()) {
            IOCellarSetDirty();
            IOCellarSaveIfDirty(false);
        }
        if (!UtilAppTerminating()) LogTrace(QStringLiteral("  IO: Closed  \"") + file + QLatin1Char('"'));
        IOCellarSetOpen(false);
        IOCellarSetBeyondRecordIds(false);
        if (WebIsWebCellar(file)) WebQueueCommand(QStringLiteral("CLOSE"), file, QString());
        // The lock is deleted after the last save above, so it is held for as long as this close
        // may still write the file.
        IOCellarDeleteLock(file);
        IOCellarRetireDropdownLists();
        IOCellarSetFileName(QString());
        IOCellarSetCellarPasswords(IOCellarReadOnlyPassword(), QString());
    }
    // Runs also when no cellar was open, so lines left from elsewhere do not remain.
    IOCellarCellarLines().clear();
    IOCellarSetWineryDetailsChanged(false);
    RackClearCellarRacks();
    if (MainState().MainStartupCountdown == 0) DoWebWaitWhileQueued();
    return true;
}

// Returns an empty text on success and the file name when nothing was deleted, so callers test
// isEmpty() for success.
QString IOCellarDeleteCellar(const QString &fileName)
{
    if (platform::LowerAscii(fileName.right(3)) != QLatin1String("clr")) {
        ConfirmMsgText(fileName + QStringLiteral(" is not a cellar"));
        return fileName;
    }
    TIOCellarBracket bracket(3043);
    // A file of zero bytes is removed without closing anything. Otherwise the open cellar is
    // closed first, even when it is not the one being deleted.
    if (QFile::exists(fileName) && FileSizeOf(fileName) == 0)
        QFile::remove(fileName);
    else if (!IOCellarClose())
        return fileName;
    LogCommit();
    WebDeleteWebStamp(fileName);
    WebDeleteWebStamp(LogFilename(fileName));
    IOCellarDeleteCellarFiles(fileName);
    deleteWorkFiles(fileName);
    return QString();
}

bool CellarCreateCellar(const QString &fileName)
{
    const QString file = tidiedNewName(fileName);
    if (QFile::exists(file)) {
        const int answer = ConfirmYesNo(0,
                                        file + QStringLiteral(" already exists.") + kSaveCrLf + kSaveCrLf +
                                            QStringLiteral("Delete the existing cellar ?"),
                                        false);
        if (answer != platform::mrYes || !IOCellarDeleteCellar(file).isEmpty()) return false;
    }
    LogTrace(QStringLiteral(" > CellarCreateCellar ") + file);
    const bool created = Createcellar(file);
    LogTrace(QStringLiteral(" < CellarCreateCellar ") + file);
    // Done whether or not the creation succeeded, because the former cellar may be closed by now
    // and the display would still show its wines.
    MainState().MainCellarPageState = 0;
    runHook(IOCellarOpenNeighbours().DisplayAllWines);
    runHook(IOCellarOpenNeighbours().CreateDropdownLists);
    return created;
}

bool Createcellar(const QString &fileName)
{
    TIOCellarBracket bracket(3045);
    const bool web = WebIsWebCellar(fileName);
    QString reply = web ? WebImmediateCellarLock(fileName) : QString::fromLatin1(kWebReplyDone);
    const QString code = WebReplyCode(reply);
    // A web cellar has three outcomes: the lock is granted, so it exists and is downloaded; the
    // service does not know it, so it is created; any other code ends with a message. A local
    // cellar takes the creating branch.
    const bool isNew = !web || code == QLatin1String(kWebReplyNotOnService);
    if (!isNew) {
        if (code != QLatin1String(kWebReplyDone)) {
            ConfirmMsgText(webFailureText(fileName, reply));
            return false;
        }
        if (!downloadWebCellar(fileName)) return false;
    } else {
        UndoClear();
        if (!IOCellarClose()) return false;
        // Web work still queued is given time to run before the files are deleted and written
        // anew; the wait is repeated around the deletion.
        IOCellarWaitForWebQueue();
        IOCellarCellarLines().clear();
        // The sections are kept apart from the cellar lines, so clearing the lines does not empty
        // them.
        TCellarSections &sections = IOCellarSections();
        sections.CellarLog.clear();
        sections.Racks.clear();
        sections.Backups.clear();
        RackClearCellarRacks();
        IniProgram().ActiveCellar.clear();
        IOCellarSetCellarPasswords(IOCellarReadOnlyPassword(), QString());
        MainWaitCursorOn();
        IOCellarWaitForWebQueue();
        FileDeleteIfExists(fileName);
        FileDeleteIfExists(LogFilename(fileName));
        IOCellarWaitForWebQueue();
        LogTrace(QStringLiteral("  Createcellar => CreateEmptycellar ") + fileName);
        const bool written = IOCellarCreateEmptyCellar(fileName);
        LogTrace(QStringLiteral("  Createcellar <= CreateEmptycellar ") + fileName);
        if (!written) {
            MainWaitCursorOff();
            return false;
        }
        if (web) {
            DoWebShowUpload();
            LogTrace(QStringLiteral("  Createcellar => Save ") + fileName + QStringLiteral("  To Web"));
            Export(fileName, true);
            LogTrace(QStringLiteral("  Createcellar <= Saved ") + fileName + QStringLiteral("  To Web"));
            DoWebHideUpload();
        }
    }
    // Pairs with the cursor set in the creating branch, whose failure exit turns it off itself.
    // The download branch never set it.
    if (isNew) MainWaitCursorOff();
    return CellarUserOpenCellar(fileName);
}

bool IOCellarCreateEmptyCellar(const QString &fileName)
{
    LogTrace(QStringLiteral("IOCellarCreateEmptyCellar ") + fileName);
    TIOCellarBracket bracket(3044);
    LogCreateLogfile(fileName);
    IOCellarSetTitleLine(fileName);
    const TCellarFile empty = IOCellarEmptyCellarFile({IOCellarRecordLines().value(0)});
    LogTrace(QStringLiteral("  CreateEmptycellar => Str8ListsSaveToFile ") + fileName);
    const bool written = IOCellarWriteCellarFile(fileName, empty);
    LogTrace(QStringLiteral("  CreateEmptycellar <= Str8ListsSaveToFile ") + fileName);
    if (!written) {
        ErrorShowMessage(kErrorCannotCreate, QStringLiteral("Unable to create ") + fileName);
        return false;
    }
    LogTrace(QStringLiteral("Created ") + fileName);
    return true;
}

void CellarDeleteAllWines()
{
    // Dropped rather than flushed, since a pending record belongs to the wines being deleted and
    // must not be written back.
    IOCellarDropPendingRecord();
    IOCellarSettleDropdownLists();
    IOCellarCellarLines().clear();
    LogTrace(QStringLiteral("CellarDeleteAllWines "));
    LogCreateLogfile(IOCellarFileName());
    IOCellarSetDirty();
    IOCellarSaveIfDirty(false);
}

// Waits at most webQueuePasses times webQueueStepMs, plus the time of the web steps. It returns
// without a result even when lines are still queued, so callers cannot take the queue for empty.
void IOCellarWaitForWebQueue()
{
    LogTrace(QStringLiteral("> IOCellarWaitForWebQueue"));
    const TIOCellarWaits &w = SaveState().waits;
    for (int pass = 0; pass < w.webQueuePasses && !WebCellarLayer().QueuedLines().isEmpty(); ++pass) {
        LogTrace(QStringLiteral("  Web step ") + WebCellarLayer().QueuedLines().constFirst());
        WebAlwaysDoWebThreadTick(true);
        QThread::msleep(ulong(w.webQueueStepMs));
    }
    LogTrace(QStringLiteral("< IOCellarWaitForWebQueue"));
}

bool IOCellarSaveCellarAs(const QString &newName)
{
    TIOCellarBracket bracket(3046);
    if (newName.compare(IOCellarFileName(), Qt::CaseInsensitive) == 0) {
        ConfirmMsgText(QStringLiteral("Sorry - You cannot overwrite the current cellar"));
        return false;
    }
    if (QFile::exists(newName)) {
        const int answer = ConfirmYesNo(
            0, newName + QStringLiteral(" already exists.\\n\\nDelete and replace the existing cellar ?"), false);
        if (answer != platform::mrYes || !IOCellarDeleteCellar(newName).isEmpty()) return false;
        // Deleting the other cellar may have closed the current one. It is opened again here,
        // because its records are what gets saved under the new name.
        if (!IOCellarAccessOpen(QString(), BlankCellarRecord(), false)) return false;
    }
    IOCellarFlushPendingRecord();
    IOCellarSaveIfDirty(false);
    // Pending changes must be in the file and the log before the log is copied, or the copy would
    // lack the latest entries.
    LogCommit();
    const QString newLog = LogFilename(newName);
    FileDeleteIfExists(newLog);
    IOCellarCopyFile(LogFilename(IOCellarFileName()), newLog, false);
    if (!Export(newName, true)) return false;
    TProgramFolders &folders = UtilFoldersForUpdate();
    // From here on the program's data folder is that of the new file: "/b/New.clr" gives "/b/" and
    // "/b/Wineries/". A failed export returns earlier and leaves the folders as they were.
    folders.DataDir = QFileInfo(newName).path() + QLatin1Char('/');
    folders.WineryDir = folders.DataDir + QStringLiteral("Wineries/");
    UtilForceFolder(folders.WineryDir);
    IOCellarSetWineryDetailsChanged(true);
    IOCellarBackupWineries();
    // The log now goes on beside the new file, but the open cellar's name is not changed here;
    // IOCellarAdoptSavedName does that.
    LogOpenLogfile(newName);
    return true;
}

// The name is held in three places, the store and two settings objects, which are set together to
// stay in step.
void IOCellarAdoptSavedName(const QString &newName)
{
    IOCellarSetFileName(newName);
    IniProgram().ActiveCellar = newName;
    IniCellar().Cellar = newName;
}

QString IOCellarTaglistFileName(const QString &name)
{
    return UtilFolders().TempDir + IOCellarDisplayName(name) + QStringLiteral(".Taglist");
}

// Resets the store to no open cellar, once. The reset discards the pending record and the unsaved
// mark without saving, so a repeat during work would lose changes; the flag is set first and makes
// later calls return at once.
void IOCellarCreateLists()
{
    if (SaveState().listsCreated) return;
    SaveState().listsCreated = true;
    IOCellarSetForcedReadOnly(false);
    IOCellarResetRackCaches();
    IOCellarSetOpen(false);
    IOCellarSetRead(false);
    IOCellarDropPendingRecord();
    IOCellarClearDirty();
    IOCellarResetDropdownLists();
}
