#pragma once

#include "support/TestHome.h"
#include "support/TraceCapture.h"
#include "support/WebStandIn.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "web/WebCellar.h"
#include "web/WebProtocol.h"
#include "web/WebQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

// Runs the user-interface thread's events until the condition holds or the bound runs out.
inline bool WaitUntil(const std::function<bool()> &condition, int boundMs = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > boundMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        WebRunHandedOverWork();
        LogTraceAndFlush(QString());
        QThread::msleep(5);
    }
    return true;
}

// Ends the test run with a message when a scope does not finish in time: a deadlock fails, never hangs.
class DeadlockWatchdog
{
public:
    explicit DeadlockWatchdog(int boundMs)
        : thread_([this, boundMs] {
              for (int waited = 0; waited < boundMs && !done_; waited += 10)
                  QThread::msleep(10);
              if (!done_) {
                  std::fprintf(stderr, "DeadlockWatchdog: the scope did not finish within %d ms\n", boundMs);
                  std::abort();
              }
          })
    {
    }
    ~DeadlockWatchdog()
    {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// A test HOME with its program folders, the stand-in service started and the web layer installed over
// it; waits kept short.
class WebTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "the stand-in web service did not start";
        UtilSetDefaultFolders();
        // The trace stays where the capture reads it; web lines come in numbers, so waits write them out.
        LogSetFolder(trace.home() + QStringLiteral("/Log/"));
        QDir().mkpath(UtilFolders().TempDir);
        QDir().mkpath(UtilFolders().LogDir);
        server.configureClient();
        WebWaits().tickMs = 10;
        WebWaits().closeWaitMs = 3000;
        WebTimeouts().readMs = 15000;
        WebTimeouts().connectMs = 5000;
        WebInit();
    }
    void TearDown() override
    {
        WebFinal();
        LogTraceAndFlush(QString());
    }

    // A web cellar in the test HOME's Cellars folder.
    QString webCellar(const QString &name, const QByteArray &text) const
    {
        const QString path = UtilFolders().UserDir + QStringLiteral("/Cellars/") + name;
        QDir().mkpath(UtilFolders().UserDir + QStringLiteral("/Cellars"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    TraceCapture trace;
    WebStandIn server;
};
