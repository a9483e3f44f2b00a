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
        const QString before = logText();
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("BROSK_RESOURCE_DIR");
        if (!resourceDir.isEmpty()) env.insert("BROSK_RESOURCE_DIR", resourceDir);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(BROSK_BINARY_DIR) + "/brosk", {});
        EXPECT_TRUE(program.waitForStarted(10000));
        QElapsedTimer waited;
        waited.start();
        while (!logText().mid(before.size()).contains(waitFor) && waited.elapsed() < 30000)
            QThread::msleep(50);
        if (atWaitEnd) atWaitEnd();
        ::kill(pid_t(program.processId()), SIGTERM);
        EXPECT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        return logText().mid(before.size());
    }

    static int count(const QString &text, const QString &what) { return int(text.count(what)); }

    TestHome home;
};
