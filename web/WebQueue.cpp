#include "web/WebQueue.h"

#include "web/DoWebUpload.h"
#include "web/WebCellar.h"
#include "web/WebProgress.h"
#include "web/WebProtocol.h"
#include "web/WebState.h"
#include "web/WebSync.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

// The guard number the queue's "LOCK" holds the store's save-or-sort guard under.
constexpr int kProcWebQueueLock = 7102;
const QString kCannotConnect = QStringLiteral("Cannot Connect to Brosk Server");
// Passes of the wait for the queue between two ticks of the transfer dialog it runs itself.
constexpr int kDialogTickPasses = 10;

// The thread's flags and the hand-over queue live beside the state: a reset must not touch them while the
// thread runs, so the reset stops the thread first.
struct THandOverItem {
    std::function<void()> work;
    bool started = false;
    bool done = false;
};

struct TWebThreadControl {
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
    // Set while the user-interface thread waits for the queue: the store's running procedures no longer
    // hold steps back.
    std::atomic<bool> uiWaitsForQueue{false};
    std::mutex sleepMutex;
    std::condition_variable sleepWake;
    std::mutex handOverMutex;
    std::condition_variable handOverDone;
    std::deque<std::shared_ptr<THandOverItem>> handOvers;
};

TWebThreadControl &control()
{
    static TWebThreadControl c;
    return c;
}

// What the user-interface thread answers before a step: whether one may run and whether the program is
// closing (re-queued lines are then dropped). Read there, since these are its own state.
struct TStepGate {
    bool terminating = false;
    bool closing = false;
    bool storeBusy = false;
};

TStepGate readGate()
{
    TStepGate gate;
    gate.terminating = UtilAppTerminating();
    // A caller waiting for the queue wants it to drain: what an unreachable service sends back is dropped.
    gate.closing = MainState().MainClosing || gate.terminating || control().uiWaitsForQueue;
    gate.storeBusy = IOCellarNestingDepth() > 0 && !control().uiWaitsForQueue;
    WebCurrentSettings();
    return gate;
}

// Only the user-interface thread touches this (hand-over work runs there).
struct TWebGuardState {
    bool queueHoldsGuard = false;
};

TWebGuardState &guardState()
{
    static platform::TModuleState<TWebGuardState> state("WebQueueGuard");
    return state.get();
}

void takeStoreGuard()
{
    WebHandOver([] {
        if (guardState().queueHoldsGuard) return;
        IOCellarSaveOrSortEnter(kProcWebQueueLock);
        guardState().queueHoldsGuard = true;
    });
}

void releaseStoreGuard()
{
    WebHandOver([] {
        if (!guardState().queueHoldsGuard) return;
        guardState().queueHoldsGuard = false;
        IOCellarSaveOrSortLeave(kProcWebQueueLock);
    });
}

// An upload that runs without the queue's "LOCK" (a retried line) holds the guard for its post.
class TUploadGuard
{
public:
    TUploadGuard()
    {
        WebHandOver([this] {
            if (guardState().queueHoldsGuard) return;
            IOCellarSaveOrSortEnter(kProcWebQueueLock);
            held_ = true;
        });
    }
    ~TUploadGuard()
    {
        if (held_) WebHandOver([] { IOCellarSaveOrSortLeave(kProcWebQueueLock); });
    }
    TUploadGuard(const TUploadGuard &) = delete;
    TUploadGuard &operator=(const TUploadGuard &) = delete;

private:
    bool held_ = false;
};

QString queueFileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isWebCellarFor(const QString &file, const TWebSettings &settings)
{
    return WebIsWebCellarFor(file, settings.accountName, settings.password);
}

bool sameLine(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qsizetype indexOfLine(const QStringList &queue, const QString &line, qsizetype from = 0)
{
    for (qsizetype i = from; i < queue.size(); ++i)
        if (sameLine(queue[i], line)) return i;
    return -1;
}

// "Upload" becomes "Uploading", "Sync" stays.
QString commandCaption(const QString &command)
{
    QString caption = StrProperCase(command.toLower());
    caption.replace(QLatin1String("load"), QLatin1String("loading"));
    return caption;
}

// The store's own layer calls, served by the queue and the protocol.
class TWebServiceLayer : public TWebCellarLayer
{
public:
    QString ImmediateCellarLock(const QString &fileName) override
    {
        return WebIsWebCellar(fileName) ? WebSyncImmediateCellarLock(fileName) : QString::fromLatin1(kWebReplyDone);
    }
    QString ImmediateForceLogout() override;
    QString ImmediateUpload(const QString &fileName) override;
    QString ImmediateDownloadFile(const QString &fileName) override { return WebSyncImmediateDownloadFile(fileName); }
    void QueueUploadCellar(const QString &fileName, const QString &extra, bool flag) override
    {
        if (flag) WebStampRaisePcTime(fileName);
        const QString upload = WebMakeQueueLine(QStringLiteral("UPLOAD"), fileName, extra);
        const QStringList queue = WebQueuedLines();
        const qsizetype at = indexOfLine(queue, upload);
        if ((at < 0 || at == 0) && QFile::exists(fileName)) {
            QueueCommand(QStringLiteral("LOCK"), fileName, QString());
            QueueCommand(QStringLiteral("UPLOAD"), fileName, extra);
            QueueCommand(QStringLiteral("UNLOCK"), fileName, QString());
        }
    }
    void QueueCommand(const QString &command, const QString &fileName, const QString &extra) override;
    QStringList QueuedLines() const override { return WebQueuedLines(); }
    void DeleteWebStamp(const QString &fileName) override { WebDeleteStampFile(fileName); }
    void AlwaysDoWebThreadTick(bool flag) override;
    void WaitWhileQueued() override { WebWaitWhileQueued(); }
    void ShowUpload() override { DoWebSetShowFlag(true); }
    // The dialog hides through the step that finds the queue empty.
    void HideUpload() override {}
};

TWebServiceLayer &serviceLayer()
{
    static TWebServiceLayer layer;
    return layer;
}

} // namespace

TWebState &WebState()
{
    // The thread stops before the state goes back to its start.
    static bool stopsFirst = [] {
        platform::RegisterModuleReset("WebThread", [] {
            WebStopThread(true);
            WebCancelTransfers(false);
            std::lock_guard<std::mutex> lock(control().handOverMutex);
            control().handOvers.clear();
        });
        return true;
    }();
    (void)stopsFirst;
    static platform::TModuleState<TWebState> state("WebQueue");
    return state.get();
}

QMutex &WebLockMutex()
{
    static QMutex lock;
    return lock;
}

TWebWaits &WebWaits()
{
    static platform::TModuleState<TWebWaits> waits("WebWaits");
    return waits.get();
}

// ---- the hand-over ----

void WebHandOver(const std::function<void()> &work)
{
    if (WebOnUiThread()) {
        work();
        return;
    }
    TWebThreadControl &c = control();
    auto item = std::make_shared<THandOverItem>();
    item->work = work;
    {
        std::lock_guard<std::mutex> lock(c.handOverMutex);
        c.handOvers.push_back(item);
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { WebRunHandedOverWork(); }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(c.handOverMutex);
    while (!item->done) {
        c.handOverDone.wait_for(lock, std::chrono::milliseconds(50));
        // A stopped thread gives up work that has not started: nobody may be left to run it.
        if (!item->done && !item->started && c.stop) {
            std::erase(c.handOvers, item);
            return;
        }
    }
}

void WebRunHandedOverWork()
{
    TWebThreadControl &c = control();
    for (;;) {
        std::shared_ptr<THandOverItem> item;
        {
            std::lock_guard<std::mutex> lock(c.handOverMutex);
            if (c.handOvers.empty()) return;
            item = c.handOvers.front();
            c.handOvers.pop_front();
            item->started = true;
        }
        item->work();
        {
            std::lock_guard<std::mutex> lock(c.handOverMutex);
            item->done = true;
        }
        c.handOverDone.notify_all();
    }
}

bool WebQueueHoldsStoreGuard()
{
    return guardState().queueHoldsGuard;
}

// ---- the queue ----

bool WebHasLoginDetails()
{
    const TWebSettings s = WebCurrentSettings();
    return !s.accountName.isEmpty() && !s.password.isEmpty();
}

QString WebNormaliseCellarName(const QString &name)
{
    QString n = name.trimmed();
    n.replace(QStringLiteral("www.%20"), QStringLiteral("www."), Qt::CaseInsensitive);
    n.replace(QStringLiteral("www. "), QStringLiteral("www."), Qt::CaseInsensitive);
    return n;
}

QString WebMakeQueueLine(const QString &command, const QString &file, const QString &extra)
{
    return command.toUpper() + QLatin1Char(',') + WebNormaliseCellarName(file) + QLatin1Char(',') + extra;
}

void TWebServiceLayer::QueueCommand(const QString &command, const QString &fileName, const QString &extra)
{
    if (UtilAppTerminating()) return;
    const QString upper = command.toUpper();
    if (!command.contains(QLatin1String("Writer")) && upper != QLatin1String("LOGOUT") && !WebIsWebCellar(fileName))
        return;
    const QString file = WebNormaliseCellarName(fileName);
    LogTrace(QStringLiteral("Web Q ") + command + QLatin1Char(' ') + file + QStringLiteral("[ ") + extra +
             QLatin1Char(']'));
    const QString line = WebMakeQueueLine(command, file, extra);
    const bool readOnly =
        IOCellarIsOpen() && IOCellarIsReadOnly() && fileName.compare(IOCellarFileName(), Qt::CaseInsensitive) == 0;
    const TWebLock lock;
    TWebState &s = WebState();
    const bool queued = indexOfLine(s.queue, line) >= 0;
    if ((upper == QLatin1String("LOGOUT") || upper == QLatin1String("SYNC")) && queued && extra.isEmpty()) return;
    if (upper == QLatin1String("SYNC") && readOnly) return;
    if (upper == QLatin1String("CLOSE") &&
        (s.lastStatus != QLatin1String("0") || readOnly || (!s.queue.isEmpty() && sameLine(s.queue.last(), line))))
        return;
    if (upper == QLatin1String("UPLOAD") && (indexOfLine(s.queue, line, 1) >= 0 || readOnly)) return;
    s.queue.append(line);
}

void WebQueueAppendLine(const QString &line)
{
    if (line.isEmpty()) return;
    const TWebLock lock;
    WebState().queue.append(line);
}

void WebClearQueue()
{
    {
        const TWebLock lock;
        WebState().queue.clear();
    }
    // The "UNLOCK" that would have given the guard back is gone with the queue.
    releaseStoreGuard();
}

QStringList WebQueuedLines()
{
    const TWebLock lock;
    return WebState().queue;
}

bool WebStepRunning()
{
    const TWebLock lock;
    return WebState().stepRunning;
}

int WebImmediateCount()
{
    const TWebLock lock;
    return WebState().immediateCount;
}

// ---- the step ----

namespace
{

QString processLine(const QString &line, const TStepGate &gate)
{
    const QString command = StrCSVItem(0, line);
    const QString file = StrCSVItem(1, line);
    const QString extra = StrCSVItem(2, line);
    if (command.contains(QLatin1String("Writer"), Qt::CaseInsensitive)) return QString();
    const TWebSettings settings = WebCurrentSettings();
    const QString upper = command.toUpper();
    if (!isWebCellarFor(file, settings) && upper != QLatin1String("LOGOUT") && upper != QLatin1String("GENERIC"))
        return QString();
    {
        const TWebLock lock;
        WebState().currentCaption = commandCaption(command);
    }
    LogTrace(QStringLiteral(" WebProcessWebServerTick > WebDoCommand=") + command);
    QString nickname = WebLoginNickname();
    QString check = WebLoginCheck();
    QString reply;
    {
        std::unique_ptr<TUploadGuard> guard;
        if (upper == QLatin1String("UPLOAD")) guard = std::make_unique<TUploadGuard>();
        reply = WebDoCommand(command, nickname, check, settings.accountName, settings.password, file,
                             queueFileNameOf(file), settings.email, QStringLiteral("-1"));
    }
    WebSetLoginValues(nickname, check);
    if (reply.isEmpty()) reply = WebFailureReply(QStringLiteral("98"), kCannotConnect);
    const QString status = StrCSVItem(0, reply);
    const QString key = line.toLower();
    bool report = false;
    {
        const TWebLock lock;
        TWebState &s = WebState();
        if (status == QLatin1String("0")) {
            s.reportedFailures.remove(key);
        } else if (extra.isEmpty() && upper != QLatin1String("SYNC") && !s.reportedFailures.contains(key)) {
            s.reportedFailures.insert(key);
            report = true;
        }
    }
    if (report) WebAddError(reply);
    // An unreachable service keeps the line for a later try; an upload too, so a saved change is not lost.
    const bool retry =
        (status == QLatin1String("98") && (upper == QLatin1String("SYNC") || upper == QLatin1String("UPLOAD"))) ||
        status == QLatin1String("99");
    if (retry) {
        if (gate.closing)
            LogTrace(QStringLiteral("Web dropped at close ") + line);
        else
            WebQueueAppendLine(line);
    }
    return reply;
}

// Set while a queued transfer's progress display may be up: the empty queue ends it once.
std::atomic<bool> queueProgressShown{false};

void endQueueProgress()
{
    if (queueProgressShown.exchange(false)) WebHandOver([] { WebProgressEnd(); });
}

// One step on the calling thread, with the gate the user-interface thread answered.
void doStep(bool hideDialog, const TStepGate &gate)
{
    if (gate.terminating) return;
    QString line;
    bool empty = false;
    {
        const TWebLock lock;
        TWebState &s = WebState();
        if (s.immediateCount > 0 || s.stepRunning) return;
        if (s.queue.isEmpty()) {
            s.currentCaption.clear();
            DoWebSetShowFlag(false);
            empty = true;
        } else {
            s.stepRunning = true;
            line = s.queue.first();
        }
    }
    if (empty) {
        endQueueProgress();
        return;
    }
    // The transfer dialog is hidden while the line runs; it shows again between lines.
    struct TSuspended {
        bool on;
        explicit TSuspended(bool hide) : on(hide)
        {
            if (on) DoWebSetSuspended(true);
        }
        ~TSuspended()
        {
            if (on) DoWebSetSuspended(false);
        }
    } suspended(hideDialog);
    // Steps run one at a time: what a wait at close ended has ended by now.
    WebCancelTransfers(false);
    LogTrace(QStringLiteral(">  WebAlwaysDoWebThreadTick ") + line);
    const QString command = StrCSVItem(0, line).toUpper();
    if (command != QLatin1String("SYNC") && command != QLatin1String("LOCK") && command != QLatin1String("UNLOCK")) {
        const QString caption =
            commandCaption(StrCSVItem(0, line)) + QLatin1Char(' ') + queueFileNameOf(StrCSVItem(1, line));
        queueProgressShown = true;
        WebHandOver([caption] {
            WebProgressEnd();
            WebProgressStart(0, 100, caption);
        });
    }
    if (command == QLatin1String("SYNC")) {
        WebHandOver([] {
            if (IOCellarIsOpen() && IOCellarIsDirty()) IOCellarSaveIfDirty(false);
        });
        processLine(line, gate);
    } else if (command == QLatin1String("LOCK")) {
        takeStoreGuard();
    } else if (command == QLatin1String("UNLOCK")) {
        releaseStoreGuard();
    } else {
        processLine(line, gate);
    }
    {
        const TWebLock lock;
        TWebState &s = WebState();
        if (!s.queue.isEmpty() && sameLine(s.queue.first(), line)) s.queue.removeFirst();
        s.stepRunning = false;
    }
    LogTrace(QStringLiteral("<  WebAlwaysDoWebThreadTick ") + line);
}

TStepGate gateFromUiThread()
{
    TStepGate gate;
    WebHandOver([&gate] { gate = readGate(); });
    return gate;
}

} // namespace

void TWebServiceLayer::AlwaysDoWebThreadTick(bool flag)
{
    // The store's waits call this in their loops: the web thread's handed-over work runs here too.
    if (WebOnUiThread()) WebRunHandedOverWork();
    doStep(flag, gateFromUiThread());
}

QString WebProcessWebServerTick(const QString &line)
{
    return processLine(line, gateFromUiThread());
}

// ---- the thread ----

void WebThreadTick()
{
    bool empty = false;
    {
        const TWebLock lock;
        const TWebState &s = WebState();
        if (s.stepRunning || s.immediateCount > 0) return;
        if (s.queue.isEmpty()) {
            // Nothing left to wait for: the transfer dialog is no longer wanted.
            DoWebSetShowFlag(false);
            empty = true;
        }
    }
    if (empty) {
        endQueueProgress();
        return;
    }
    const TStepGate gate = gateFromUiThread();
    if (gate.storeBusy || control().stop) return;
    doStep(true, gate);
}

namespace
{

void webThreadLoop()
{
    TWebThreadControl &c = control();
    if (c.running.exchange(true)) return;
    while (!c.stop) {
        WebThreadTick();
        std::unique_lock<std::mutex> lock(c.sleepMutex);
        c.sleepWake.wait_for(lock, std::chrono::milliseconds(WebWaits().tickMs), [&c] { return c.stop.load(); });
    }
    c.running = false;
}

} // namespace

void WebStartThread()
{
    // The state the thread uses is made here: a first use on the thread would register its reset there.
    WebState();
    WebWaits();
    WebTimeouts();
    guardState();
    WebErrorCount();
    WebCurrentSettings();
    WebStopThread(true);
    WebCancelTransfers(false);
    control().stop = false;
    LogTrace(QStringLiteral("Web thread started"));
    std::thread(webThreadLoop).detach();
    // The loop marks itself running; the start returns once it has, so a stop right after waits for it.
    while (!control().running)
        QThread::yieldCurrentThread();
}

void WebStopThread(bool wait)
{
    TWebThreadControl &c = control();
    c.stop = true;
    c.sleepWake.notify_all();
    if (!wait) return;
    QElapsedTimer waited;
    waited.start();
    while (c.running) {
        if (WebOnUiThread()) WebRunHandedOverWork();
        // A post that does not end in time is ended: the program must be able to stop.
        if (waited.elapsed() > WebWaits().closeWaitMs) WebCancelTransfers(true);
        QThread::msleep(5);
    }
    // A transfer stopped mid-way leaves no progress display up, and no stale end for the next run.
    if (WebOnUiThread()) endQueueProgress();
}

bool WebThreadRunning()
{
    return control().running;
}

// ---- immediate commands ----

namespace
{

// Holds the immediate counter for a scope; the web thread starts no step meanwhile.
class TImmediateScope
{
public:
    TImmediateScope()
    {
        {
            const TWebLock lock;
            ++WebState().immediateCount;
        }
        // A running step ends first; what it hands over runs here meanwhile.
        while (WebStepRunning() && !UtilAppTerminating()) {
            WebRunHandedOverWork();
            QThread::msleep(2);
        }
    }
    ~TImmediateScope()
    {
        const TWebLock lock;
        TWebState &s = WebState();
        if (s.immediateCount > 0) --s.immediateCount;
        s.currentImmediateLine.clear();
    }
    TImmediateScope(const TImmediateScope &) = delete;
    TImmediateScope &operator=(const TImmediateScope &) = delete;
};

// Sent at once, without the counter and without logging in first.
QString sendDirect(const QString &command, const QString &accountName, const QString &password,
                   const QString &localFile, const QString &webFileName, const QString &email)
{
    QString nickname = WebLoginNickname();
    QString check = WebLoginCheck();
    const QString reply = WebDoCommand(command, nickname, check, accountName, password, localFile, webFileName, email,
                                       QStringLiteral("-1"));
    WebSetLoginValues(nickname, check);
    return reply;
}

} // namespace

QString WebImmediate(const QString &command, const QString &file, const QString &webFileName)
{
    const TImmediateScope scope;
    WebCancelTransfers(false);
    const QString upper = command.toUpper();
    const bool sessionFree =
        upper == QLatin1String("LOGOUT") || upper == QLatin1String("FORCELOGOUT") || upper == QLatin1String("LOGIN");
    if (!sessionFree) {
        if (!WebIsWebCellar(file)) return QString();
        if (WebLoginNickname().isEmpty()) {
            const QString login = WebImmediateLogin();
            if (StrCSVItem(0, login) != QLatin1String("0")) return login;
        }
    }
    const TWebSettings settings = WebCurrentSettings();
    if (upper == QLatin1String("FORCELOGOUT") && WebLoginNickname().isEmpty())
        WebSetLoginValues(settings.accountName, WebLoginCheck());
    if (!WebHasLoginDetails()) return QString();
    QString previousCaption;
    {
        const TWebLock lock;
        TWebState &s = WebState();
        previousCaption = s.currentCaption;
        s.currentCaption = commandCaption(command);
        s.currentImmediateLine = command + QLatin1Char(',') + queueFileNameOf(file);
    }
    const QString trace = command + QLatin1Char(' ') + file + QStringLiteral(" www[") + settings.accountName +
                          QStringLiteral("]") + webFileName;
    // Immediate commands run on the user-interface thread, so the display is driven directly.
    const bool shown = upper != QLatin1String("SYNC") && WebOnUiThread();
    if (shown) WebProgressStart(0, 100, commandCaption(command) + QLatin1Char(' ') + queueFileNameOf(file));
    LogTrace(QStringLiteral("Web Immediate ->") + trace);
    const QString reply =
        sendDirect(command, settings.accountName, settings.password, file, webFileName, settings.email);
    LogTrace(QStringLiteral("Web Immediate <-") + trace);
    if (shown) WebProgressEnd();
    const TWebLock lock;
    WebState().currentCaption = previousCaption;
    return reply;
}

QString WebImmediateLogin()
{
    WebClearQueue();
    IniProgram().RazIdirizAccountName = IniProgram().RazIdirizAccountName.toLower();
    const TWebSettings s = WebCurrentSettings();
    return sendDirect(QStringLiteral("LOGIN"), s.accountName, s.password, QStringLiteral("*"), QStringLiteral("*"),
                      s.email);
}

QString TWebServiceLayer::ImmediateForceLogout()
{
    WebClearQueue();
    return WebImmediate(QStringLiteral("FORCELOGOUT"), QString(), QString());
}

QString WebImmediateSimpleLock(const QString &file)
{
    if (!WebIsWebCellar(file)) return QStringLiteral("0");
    return WebImmediate(QStringLiteral("SYNC"), file, queueFileNameOf(file));
}

QString TWebServiceLayer::ImmediateUpload(const QString &file)
{
    WebStampRaisePcTime(file);
    const TIOCellarSaveOrSortGuard guard(kProcWebQueueLock, TIOCellarSaveOrSortGuard::Plain);
    return WebImmediate(QStringLiteral("UPLOAD"), file, queueFileNameOf(file));
}

QString WebImmediateDelete(const QString &file)
{
    return WebImmediate(QStringLiteral("DELETE"), file, queueFileNameOf(file));
}

QString WebImmediateCellarList()
{
    const TWebSettings s = WebCurrentSettings();
    return sendDirect(QStringLiteral("DIR"), s.accountName, s.password, QStringLiteral("*"), QStringLiteral("*"),
                      s.email);
}

QString WebImmediateNewUser(const QString &name, const QString &password, const QString &email)
{
    QString account = name;
    if (account.contains(QLatin1Char('@'))) account = QString::number(CurrentYear()) + StrAlphaNumOnly(name).left(10);
    return sendDirect(QStringLiteral("NEWUSER"), account, password, QString(), QString(), email);
}

QString WebImmediateNewEmail(const QString &address)
{
    const TWebSettings s = WebCurrentSettings();
    return sendDirect(QStringLiteral("AspxNEWEMAIL"), s.accountName, s.password, QString(), QString(), address);
}

QString WebImmediateResendPassword(const QString &name, const QString &address)
{
    QString n = name.trimmed();
    QString a = address.trimmed();
    if (n.isEmpty()) n = a;
    if (a.isEmpty()) a = n;
    return sendDirect(QStringLiteral("AspxRESEND"), n, QString(), QString(), QString(), a);
}

// ---- the wait at close ----

void WebWaitWhileQueued()
{
    TWebThreadControl &c = control();
    c.uiWaitsForQueue = true;
    QElapsedTimer waited;
    waited.start();
    // A step this thread runs itself cannot be interrupted by the bound: its posts end at it instead.
    WebSetTransferDeadline(QDateTime::currentMSecsSinceEpoch() + WebWaits().closeWaitMs);
    // The dialog timer cannot fire while this loop runs: every tenth pass without a new frame ticks it here.
    int framePasses = 0;
    int lastFrame = DoWebFrame();
    while (!WebQueuedLines().isEmpty() && !UtilAppTerminating()) {
        WebRunHandedOverWork();
        DoWebListQueue();
        if (DoWebFrame() == lastFrame && ++framePasses % kDialogTickPasses == 0) {
            DoWebAnimationTick();
            DoWebProgressTick();
        }
        lastFrame = DoWebFrame();
        if (!TWebUploadViewSeam::Get().IsVisible()) DoWebSetShowFlag(true);
        if (!c.running) serviceLayer().AlwaysDoWebThreadTick(true);
        if (waited.elapsed() > WebWaits().closeWaitMs) {
            for (const QString &line : WebQueuedLines())
                LogTrace(QStringLiteral("Web dropped at close ") + line);
            WebCancelTransfers(true);
            WebClearQueue();
            break;
        }
        QThread::msleep(5);
    }
    WebSetTransferDeadline(0);
    c.uiWaitsForQueue = false;
}

// ---- start and end ----

void WebInit()
{
    LogTrace(QStringLiteral("Init Web"));
    WebCurrentSettings();
    TWebCellarSeam::Install(&serviceLayer());
}

void WebFinal()
{
    WebStopThread(true);
    const QStringList left = WebQueuedLines();
    for (const QString &line : left)
        LogTrace(QStringLiteral("Web dropped at close ") + line);
    WebClearQueue();
    WebClearEndpoints();
    if (TWebCellarSeam::IsInstalled()) TWebCellarSeam::Install(nullptr);
}
