#include "TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace
{

// The real program with HOME in a fresh folder, ended by SIGTERM as a logout would end it.
class ProgramEndTest : public ::testing::Test
{
protected:
    QString logText() const
    {
        QString all;
        for (const QString &f : QDir(home.userDir() + "/Log").entryList({"Brosk *.log"}, QDir::Files))
            all += QString::fromUtf8(ReadFileBytes(home.userDir() + "/Log/" + f));
        return all;
    }

    // Starts the program, waits for the end of its start-up, runs atStartUpEnd and ends it with SIGTERM.
    void runOnce(const std::function<void()> &atStartUpEnd)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("BROSK_RESOURCE_DIR");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(BROSK_BINARY_DIR) + "/brosk", {});
        ASSERT_TRUE(program.waitForStarted(10000));
        QElapsedTimer waited;
        waited.start();
        while (!logText().contains("Init Init done") && waited.elapsed() < 30000)
            QThread::msleep(50);
        atStartUpEnd();
        ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0);
    }

    TestHome home;
};

} // namespace

TEST_F(ProgramEndTest, SettingsAreWrittenWhenASignalEndsTheRun)
{
    const QString ini = home.userDir() + "/Config/Brosk.ini";
    runOnce([&ini] {
        ASSERT_TRUE(QFile::exists(ini)) << "the first run writes it at start";
        QFile::remove(ini);
    });
    EXPECT_TRUE(QFile::exists(ini));
    EXPECT_EQ(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(ProgramEndTest, TheReferenceUnitStartsBeforeTheFoundation)
{
    runOnce([] {});
    const QString log = logText();
    const qsizetype unit = log.indexOf("RefUnitInit");
    ASSERT_GE(unit, 0);
    EXPECT_LT(unit, log.indexOf("Init Variables"));
}
