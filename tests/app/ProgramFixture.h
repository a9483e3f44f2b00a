#pragma once

#include "TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

// Starts the real program with HOME in a fresh folder, ends it with SIGTERM as a logout would.
class ProgramFixture : public ::testing::Test
{
protected:
    QString logText() const
    {
        QString all;
        for (const QString &f : QDir(home.userDir() + "/Log").entryList({"Brosk *.log"}, QDir::Files))
            all += QString::fromUtf8(ReadFileBytes(home.userDir() + "/Log/" + f));
        return all;
    }

    // One run, ended once the trace shows waitFor and atWaitEnd ran; returns the lines it added to the trace log.
    QString runOnce(const QString &resourceDir = QString(), const QString &waitFor = QStringLiteral("Init Init done"),
                    const std::function<void()> &atWaitEnd = {})
    {
        return runUntil([&waitFor](const QString &added) { return added.contains(waitFor); }, resourceDir, atWaitEnd);
    }

    // One run, ended once ready (given the lines the run added to the trace log) holds and atWaitEnd ran.
    QString runUntil(const std::function<bool(const QString &)> &ready, const QString &resourceDir = QString(),
                     const std::function<void()> &atWaitEnd = {})
    {
        const QString before = logText();
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("BROSK_RESOURCE_DIR");
        if (!resourceDir.isEmpty()) env.insert("BROSK_RESOURCE_DIR", resourceDir);
        env.remove("BROSK_UI_PROBE");
        if (withUiProbe) env.insert("BROSK_UI_PROBE", uiProbeFile());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(BROSK_BINARY_DIR) + "/brosk", {});
        EXPECT_TRUE(program.waitForStarted(10000));
        runningPid = program.processId();
        QElapsedTimer waited;
        waited.start();
        while (!ready(logText().mid(before.size())) && waited.elapsed() < 30000)
            QThread::msleep(50);
        if (atWaitEnd) atWaitEnd();
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(program.processId()), SIGTERM);
        EXPECT_TRUE(program.waitForFinished(30000));
        lastEndMs = ending.elapsed();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        return logText().mid(before.size());
    }

    // The program's own view of its windows (a JSON snapshot every 200 ms) while withUiProbe is set.
    QString uiProbeFile() const { return home.path() + QStringLiteral("/ui-probe.json"); }

    static int count(const QString &text, const QString &what) { return int(text.count(what)); }

    TestHome home;
    // How long the last run took to end after its SIGTERM.
    qint64 lastEndMs = 0;
    bool withUiProbe = false;
    // The process of the run in progress (for atWaitEnd to look at).
    qint64 runningPid = 0;
};
