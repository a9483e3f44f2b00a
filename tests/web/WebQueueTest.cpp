/*
 * Checks the queue of web commands from the rules for adding a line to the wait at program close.
 * A line reads "COMMAND,file,extra"; WebQueueCommand adds or drops it, and a manual tick, the web
 * thread or WebWaitWhileQueued works it off. An upload is queued as LOCK, UPLOAD and UNLOCK, and
 * the store's guard is held from the first to the last of them. Settings, session and queue are
 * shared state, so tests clear the service's record after their login and stop a started web
 * thread before they end.
 */
#include "WebFixture.h"

#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "store/IOCellar.h"
#include "web/WebProgress.h"
#include "web/WebState.h"

namespace
{

// The last status is shared with the web code, so it is written under the web lock, which is held
// until the function returns.
void setLastStatus(const QString &status)
{
    const TWebLock lock;
    WebState().lastStatus = status;
}

// The lines go in through WebQueueAppendLine and not through WebQueueCommand, whose dropping rules
// are the thing under test. Clearing first makes the queue hold exactly the given lines.
void seedQueue(const QStringList &lines)
{
    WebClearQueue();
    for (const QString &line : lines)
        WebQueueAppendLine(line);
}

} // namespace

// The queue's rules need no service: no step runs here.
TEST_F(WebTest, QueueDropRules)
{
    // The first and third path differ just in the case of one letter; the second names another
    // cellar.
    const QString a = QStringLiteral("/home/u/Cellars/www.Alpha.clr");
    const QString b = QStringLiteral("/home/u/Cellars/www.Beta.clr");
    const QString la = QStringLiteral("/home/u/Cellars/www.alpha.clr");
    // Each row gives the queue before the call, the call, and the whole queue expected after it.
    // The two upload rows show that position counts: an UPLOAD at the head is taken as running, so
    // a second one is added, while an UPLOAD behind a LOCK still waits and makes the second one
    // superfluous.
    const struct {
        const char *name;
        QStringList queue;
        // The status matters to CLOSE: after 98 it is dropped even from an empty queue, after 0 it
        // is added.
        const char *lastStatus;
        // The command is stored in upper case, so "MyWriter" becomes "MYWRITER" in the queue.
        const char *command;
        QString file;
        const char *extra;
        QStringList expected;
    } cases[] = {
        {"a second sync waiting is dropped", {"SYNC," + a + ","}, "0", "SYNC", a, "", {"SYNC," + a + ","}},
        {"the same cellar written in other case is the same line",
         {"SYNC," + a + ","},
         "0",
         "SYNC",
         la,
         "",
         {"SYNC," + a + ","}},
        {"a sync with an extra text is added",
         {"SYNC," + a + ","},
         "0",
         "SYNC",
         a,
         "x",
         {"SYNC," + a + ",", "SYNC," + a + ",x"}},
        {"a sync of another cellar is added",
         {"SYNC," + a + ","},
         "0",
         "SYNC",
         b,
         "",
         {"SYNC," + a + ",", "SYNC," + b + ","}},
        {"a second logout is dropped", {"LOGOUT,,"}, "0", "LOGOUT", QString(), "", {"LOGOUT,,"}},
        {"a logout needs no cellar", {}, "0", "LOGOUT", QString(), "", {"LOGOUT,,"}},
        {"close after a failed command is dropped", {}, "98", "CLOSE", a, "", {}},
        {"close equal to the last line is dropped", {"CLOSE," + a + ","}, "0", "CLOSE", a, "", {"CLOSE," + a + ","}},
        {"close after success is added",
         {"SYNC," + a + ","},
         "0",
         "CLOSE",
         a,
         "",
         {"SYNC," + a + ",", "CLOSE," + a + ","}},
        {"an upload behind the running one is added",
         {"UPLOAD," + a + ","},
         "0",
         "UPLOAD",
         a,
         "",
         {"UPLOAD," + a + ",", "UPLOAD," + a + ","}},
        {"an upload already waiting is dropped",
         {"LOCK," + a + ",", "UPLOAD," + a + ","},
         "0",
         "UPLOAD",
         a,
         "",
         {"LOCK," + a + ",", "UPLOAD," + a + ","}},
        {"delete is never dropped",
         {"DELETE," + a + ","},
         "0",
         "DELETE",
         a,
         "",
         {"DELETE," + a + ",", "DELETE," + a + ","}},
        {"a local cellar is never queued", {}, "0", "SYNC", QStringLiteral("/home/u/Cellars/Home.clr"), "", {}},
        {"a prefix in brackets before www. is a web cellar",
         {},
         "0",
         "SYNC",
         QStringLiteral("/home/u/Cellars/[Shared]www.Gamma.clr"),
         "",
         {"SYNC,/home/u/Cellars/[Shared]www.Gamma.clr,"}},
        {"www. with a blank is normalised, the path keeps its case",
         {},
         "0",
         "SYNC",
         QStringLiteral("  /home/u/Cellars/www. Delta.clr "),
         "",
         {"SYNC,/home/u/Cellars/www.Delta.clr,"}},
        {"a writer line is queued for any file",
         {},
         "0",
         "MyWriter",
         QStringLiteral("/home/u/Cellars/Home.clr"),
         "",
         {"MYWRITER,/home/u/Cellars/Home.clr,"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        seedQueue(c.queue);
        setLastStatus(QString::fromLatin1(c.lastStatus));
        WebQueueCommand(QString::fromLatin1(c.command), c.file, QString::fromLatin1(c.extra));
        // The whole list is compared, so a line dropped, doubled or put in the wrong place fails.
        EXPECT_EQ(WebQueuedLines(), c.expected);
    }
    // Without the account's password no name is a web cellar.
    IniProgram().RazIdirizAccountPassword.clear();
    // The queue starts empty and the same SYNC was acceptable above, so the cleared password alone
    // decides here.
    seedQueue({});
    WebQueueCommand(QStringLiteral("SYNC"), a, QString());
    EXPECT_TRUE(WebQueuedLines().isEmpty());
}

TEST_F(WebTest, AWriterLineIsRemovedWithoutBeingSent)
{
    WebQueueCommand(QStringLiteral("MyWriter"), QStringLiteral("/x/Home.clr"), QString());
    // One tick on the test's own thread handles the line; no web thread is started. The missing
    // requests show that not even the bootstrap file was read.
    WebAlwaysDoWebThreadTick(true);
    EXPECT_TRUE(WebQueuedLines().isEmpty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebTest, SyncSyncCloseSendsOneSyncThenClose)
{
    const QString cellar = webCellar(QStringLiteral("www.Home.clr"), "x\r\n");
    ASSERT_TRUE(server.putFile(QStringLiteral("home.clr"), "x\r\n"));
    ASSERT_TRUE(WebImmediateLogin().startsWith(QLatin1String("0,")));
    // The login is removed from the record, leaving the commands of the queue to be compared.
    server.clearRecord();
    WebQueueCommand(QStringLiteral("SYNC"), cellar, QString());
    WebQueueCommand(QStringLiteral("SYNC"), cellar, QString());
    WebQueueCommand(QStringLiteral("CLOSE"), cellar, QString());
    // No web thread runs in this test, so the waiting thread works the lines off itself.
    WebWaitWhileQueued();
    EXPECT_EQ(server.commands(), (QStringList{"SYNC", "CLOSE"}));
    EXPECT_TRUE(WebQueuedLines().isEmpty());
}

TEST_F(WebTest, ClearingTheQueueGivesTheStoreGuardBack)
{
    const QString cellar = webCellar(QStringLiteral("www.Home.clr"), "x\r\n");
    // One call makes three lines: LOCK, UPLOAD and UNLOCK.
    WebQueueUploadCellar(cellar, QString(), false);
    ASSERT_EQ(WebQueuedLines().size(), 3);
    // A single tick runs just the LOCK. The guard is now taken while the UNLOCK that would release
    // it still waits in the queue.
    WebAlwaysDoWebThreadTick(true);
    ASSERT_TRUE(IOCellarIsSavingOrSorting()) << "the queue's LOCK holds the store's guard";
    // A login empties the queue: the UNLOCK goes with it.
    WebImmediateLogin();
    EXPECT_TRUE(WebQueuedLines().isEmpty());
    // Clearing has to release the guard itself. Otherwise the store would count as saving for
    // good, since the UNLOCK is gone.
    EXPECT_FALSE(IOCellarIsSavingOrSorting());
    EXPECT_FALSE(WebQueueHoldsStoreGuard());
}

TEST_F(WebTest, AnImmediateCommandWaitsForTheRunningQueuedUploadWithoutDeadlock)
{
    const QString cellar = webCellar(QStringLiteral("www.Home Cellar.clr"), "first\r\nsecond\r\n");
    ASSERT_TRUE(WebImmediateLogin().startsWith(QLatin1String("0,")));
    // The delay of 3 seconds keeps the queued upload in progress long enough for the immediate
    // command to meet it.
    ASSERT_TRUE(server.set(QStringLiteral("delayMs=3000&delayCommand=UPLOAD")));
    server.clearRecord();
    // A deadlock would hang the run without any failed check. The limit of 60 seconds is far above
    // the delay of 3.
    const DeadlockWatchdog watchdog(60000);
    WebStartThread();
    WebQueueUploadCellar(cellar, QString(), false);
    // Both conditions are needed, because the LOCK before the upload is a step too. On an empty
    // queue value(0) gives an empty text and not an error.
    ASSERT_TRUE(WaitUntil([] {
        return WebStepRunning() && WebQueuedLines().value(0).startsWith(QLatin1String("UPLOAD"));
    })) << "the queued upload started";
    EXPECT_TRUE(IOCellarIsSavingOrSorting()) << "the store does not save during the upload";

    // This call blocks until the upload has ended, and the recorded order below proves it.
    const QString reply = WebImmediate(QStringLiteral("SYNC"), cellar, QStringLiteral("www.Home Cellar.clr"));
    EXPECT_EQ(StrCSVItem(0, reply), QStringLiteral("0")) << reply.toStdString();
    EXPECT_EQ(server.commands(), (QStringList{"UPLOAD", "SYNC"})) << "the immediate command came after the upload";

    // The immediate reply can arrive while the UNLOCK still waits, so the guard is checked after
    // the queue is empty and no step runs.
    ASSERT_TRUE(WaitUntil([] { return WebQueuedLines().isEmpty() && !WebStepRunning(); }));
    EXPECT_FALSE(IOCellarIsSavingOrSorting()) << "UNLOCK gave the guard back";
    EXPECT_EQ(server.file(QStringLiteral("home cellar.clr")), QByteArray("first\r\nsecond\r\n"));
    WebStopThread(true);
    EXPECT_FALSE(WebThreadRunning());
}

TEST_F(WebTest, AnUploadCutByAServerKillIsReportedKeptAndSentAfterTheRestart)
{
    const QByteArray text("BroskCellar\r\nwine one\r\nwine two\r\n");
    const QString cellar = webCellar(QStringLiteral("www.Home Cellar.clr"), text);
    ASSERT_TRUE(WebImmediateLogin().startsWith(QLatin1String("0,")));
    // Five seconds pass between the arrival of the upload and its answer, which leaves time to
    // kill the service in between.
    ASSERT_TRUE(server.set(QStringLiteral("delayMs=5000&delayCommand=UPLOAD")));
    const DeadlockWatchdog watchdog(90000);
    WebStartThread();
    WebQueueUploadCellar(cellar, QString(), false);
    // The kill has to wait until the service has the request. An earlier one would test an
    // unreachable service and not a cut upload.
    ASSERT_TRUE(WaitUntil([this] { return server.commands().contains(QStringLiteral("UPLOAD")); }));
    server.kill();

    QString error;
    // Taking the error removes it, so the polling lambda stores it for the checks below instead of
    // asking a second time.
    ASSERT_TRUE(WaitUntil([&error] {
        error = WebTakeFirstError();
        return !error.isEmpty();
    })) << "the failure is reported";
    EXPECT_EQ(StrCSVItem(0, error), QStringLiteral("98"));
    EXPECT_TRUE(StrCSVItem(5, error).startsWith(QLatin1String("Cannot connect to Brosk Server")))
        << error.toStdString();
    // The lines are joined because the upload's place in the queue does not matter, just that it
    // is still there.
    EXPECT_TRUE(WebQueuedLines().join(QLatin1Char('\n')).contains(QStringLiteral("UPLOAD,") + cellar))
        << "the line waits for the next try";
    EXPECT_EQ(ReadFileBytes(cellar), text) << "the local cellar is unchanged";

    ASSERT_TRUE(server.restart());
    // Nothing is queued again after the restart: the web thread sends the line it kept.
    ASSERT_TRUE(WaitUntil([] { return WebQueuedLines().isEmpty() && !WebStepRunning(); }));
    EXPECT_TRUE(server.commands().contains(QStringLiteral("UPLOAD")));
    EXPECT_EQ(server.file(QStringLiteral("home cellar.clr")), text);
    EXPECT_TRUE(WebTakeFirstError().isEmpty()) << "the retries were not reported again";
    EXPECT_FALSE(IOCellarIsSavingOrSorting());
    WebStopThread(true);
}

TEST_F(WebTest, TheWaitAtCloseWithTheServiceDownEndsAndTracesTheDroppedLines)
{
    const QString cellar = webCellar(QStringLiteral("www.Home.clr"), "x\r\n");
    ASSERT_TRUE(server.putFile(QStringLiteral("home.clr"), "x\r\n"));
    ASSERT_TRUE(WebImmediateLogin().startsWith(QLatin1String("0,")));
    server.kill();
    // The closing flag changes what a failure does: a line that would otherwise wait for the next
    // try is dropped.
    MainState().MainClosing = true;
    // The lines an unreachable service sends back are dropped at once: the far bound is never reached.
    WebWaits().closeWaitMs = 600000;
    const DeadlockWatchdog watchdog(30000);
    WebStartThread();
    WebQueueCommand(QStringLiteral("SYNC"), cellar, QString());
    WebQueueUploadCellar(cellar, QString(), false);
    // Five lines now wait: the SYNC, the three lines of the upload and the LOGOUT.
    WebQueueCommand(QStringLiteral("LOGOUT"), QString(), QString());
    LogTraceAndFlush(QString());
    WebWaitWhileQueued();
    EXPECT_TRUE(WebQueuedLines().isEmpty());
    EXPECT_FALSE(IOCellarIsSavingOrSorting());
    LogTraceAndFlush(QString());
    // A dropped line leaves its command and cellar in the trace, so lost work can be found there.
    EXPECT_TRUE(trace.contains(QStringLiteral("Web dropped at close SYNC,") + cellar));
    EXPECT_TRUE(trace.contains(QStringLiteral("Web dropped at close UPLOAD,") + cellar));
    WebStopThread(true);
}

TEST_F(WebTest, TheWaitAtCloseEndsAtItsBoundWhileTheServiceStalls)
{
    const QString cellar = webCellar(QStringLiteral("www.Home.clr"), "x\r\n");
    ASSERT_TRUE(server.putFile(QStringLiteral("home.clr"), "x\r\n"));
    ASSERT_TRUE(WebImmediateLogin().startsWith(QLatin1String("0,")));
    // The answer takes 120 seconds and the read timeout is 288, so neither can end the post in
    // time. What remains is the close bound of one second, well inside the watchdog's 60.
    ASSERT_TRUE(server.set(QStringLiteral("delayMs=120000&delayCommand=SYNC")));
    WebTimeouts().readMs = 288000;
    WebWaits().closeWaitMs = 1000;
    MainState().MainClosing = true;
    // The stalled post runs on the web thread, or on the waiting thread itself when no web thread runs.
    for (const bool thread : {true, false}) {
        SCOPED_TRACE(thread ? "web thread" : "no web thread");
        const DeadlockWatchdog watchdog(60000);
        if (thread) WebStartThread();
        WebQueueCommand(QStringLiteral("SYNC"), cellar, QString());
        // This line stays behind the stalled SYNC and has to leave the queue without being sent.
        WebQueueCommand(QStringLiteral("DELETE"), cellar, QString());
        LogTraceAndFlush(QString());
        WebWaitWhileQueued();
        EXPECT_TRUE(WebQueuedLines().isEmpty());
        // The call is made in both rounds, so it also has to cope with a web thread that was never
        // started.
        WebStopThread(true);
        EXPECT_FALSE(WebThreadRunning()) << "the stalled post was ended";
        LogTraceAndFlush(QString());
        EXPECT_TRUE(trace.contains(QStringLiteral("Web dropped at close ")));
    }
}

// The end of a run logs a logged-in account out after the work still queued, and sends nothing without
// an account.
TEST_F(WebTest, TheEndOfARunLogsOutAfterThePendingWork)
{
    const QString file = webCellar(QStringLiteral("www.Ending.clr"), "BroskCellar,1\r\nEOF\r\n");
    ASSERT_EQ(StrCSVItem(0, WebImmediateLogin()), QStringLiteral("0"));
    server.clearRecord();
    WebQueueCommand(QStringLiteral("CLOSE"), file, QString());
    // The CLOSE is still queued at this point. The call lets it go first, sends the LOGOUT after
    // it and returns with the queue empty.
    DoWebLogoutOnClose();
    EXPECT_TRUE(WebQueuedLines().isEmpty());
    EXPECT_EQ(server.commands(), (QStringList{QStringLiteral("CLOSE"), QStringLiteral("LOGOUT")}));

    // The name is cleared after a real login, so it is the setting that decides whether a logout
    // is sent.
    IniProgram().RazIdirizAccountName.clear();
    server.clearRecord();
    DoWebLogoutOnClose();
    EXPECT_TRUE(WebQueuedLines().isEmpty());
    EXPECT_TRUE(server.commands().isEmpty());
}

// Each queued transfer restarts the web progress display with its caption; the empty queue ends it. A
// sync and the store's guard lines leave it alone.
TEST_F(WebTest, TheQueueStartsAndEndsTheWebProgressDisplay)
{
    const QString file = webCellar(QStringLiteral("www.Shown.clr"), "BroskCellar,1\r\nEOF\r\n");
    ASSERT_EQ(StrCSVItem(0, WebImmediateLogin()), QStringLiteral("0"));
    QStringList shown;
    // The callbacks write to a local list by reference, so they must be taken out again before the
    // list goes out of scope.
    WebProgressDisplay().Start = [&shown](int min, int max, const QString &caption) {
        shown << QStringLiteral("start %1-%2 ").arg(min).arg(max) + caption;
    };
    WebProgressDisplay().End = [&shown] { shown << QStringLiteral("end"); };
    const DeadlockWatchdog watchdog(60000);
    WebStartThread();
    WebQueueCommand(QStringLiteral("SYNC"), file, QString());
    WebQueueUploadCellar(file, QString(), false);
    // The result is not asserted at once: the thread has to be stopped and the callbacks removed
    // first. The size check below then reports a timeout together with what was seen.
    WaitUntil([&shown] { return shown.size() > 2; });
    // The thread stops before the callbacks are replaced, so that it cannot call one that is being
    // taken away.
    WebStopThread(true);
    WebProgressDisplay() = {};
    ASSERT_GE(shown.size(), 3) << shown.join(QLatin1Char('|')).toStdString();
    // Just the first three calls are compared; further ones after them do not fail the test.
    EXPECT_EQ(shown.mid(0, 3),
              (QStringList{QStringLiteral("end"), QStringLiteral("start 0-100 Uploading www.Shown.clr"),
                           QStringLiteral("end")}))
        << shown.join(QLatin1Char('|')).toStdString();
}

// An immediate transfer shows the web progress display while it is sent; an immediate sync does not.
TEST_F(WebTest, AnImmediateTransferShowsTheWebProgressDisplayWhileItIsSent)
{
    const QString file = webCellar(QStringLiteral("www.Now.clr"), "BroskCellar,1\r\nEOF\r\n");
    ASSERT_EQ(StrCSVItem(0, WebImmediateLogin()), QStringLiteral("0"));
    QStringList shown;
    WebProgressDisplay().Start = [&shown](int min, int max, const QString &caption) {
        shown << QStringLiteral("start %1-%2 ").arg(min).arg(max) + caption;
    };
    WebProgressDisplay().End = [&shown] { shown << QStringLiteral("end"); };
    // The sync comes first and has to leave no entry, which the exact comparison at the end would
    // show.
    WebImmediate(QStringLiteral("SYNC"), file, QStringLiteral("www.Now.clr"));
    WebImmediate(QStringLiteral("UPLOAD"), file, QStringLiteral("www.Now.clr"));
    WebProgressDisplay() = {};
    // Unlike the queued upload, the immediate one has no "end" before its start.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("start 0-100 Uploading www.Now.clr"), QStringLiteral("end")}));
}
