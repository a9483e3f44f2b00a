/*
 * Starts the real program in a fresh HOME and judges its start-up by the folders, files and trace
 * lines it leaves. The tests that use runOnce wait for a chosen trace line, after which the
 * fixture sends SIGTERM and itself checks for a normal exit with status 0. The file size test
 * starts its own process instead, because the limit has to be set in the child before the program
 * runs.
 */
#include "ProgramFixture.h"

#include <QTemporaryDir>

#include <sys/resource.h>

class ProgramStartTest : public ProgramFixture
{
};

TEST_F(ProgramStartTest, FirstStartBuildsTheFoldersUnzipsTheArchivesAndEndsCleanlyOnSigterm)
{
    const QString log = runOnce();
    const QString u = home.userDir();
    for (const QString &folder :
         {u + "/Cellars/Wineries", u + "/Config/Templates", u + "/Images", u + "/Log", u + "/Temp", u + "/Backups",
          u + "/Config/Ref", u + "/Config/Images", u + "/Config/Help-Mac"})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    for (const char *stamp : {"Help-MacDate.txt", "ImagesDate.txt", "RefDate.txt", "TemplatesDate.txt"})
        EXPECT_TRUE(QFile::exists(u + "/Config/" + stamp)) << stamp;
    EXPECT_TRUE(QFile::exists(u + "/Config/Ref/Country.txt"));
    // One trace line for each archive, matching the four date stamps checked above.
    EXPECT_EQ(count(log, " unzipped "), 4);
    // Only the fixed start of a line is given where its value depends on the machine or the day;
    // the build number is matched in full and must change with the program's.
    const QStringList header = {"About to create folders... ",
                                "_LOG_DIR          = ",
                                "UtilSetDefaultFolders done",
                                "=========== Program Started ============",
                                "Date      = ",
                                "Run folder= ",
                                "Program   = brosk",
                                "Build     = 202108231",
                                "Memory    = ",
                                "User Name = "};
    // Each search starts at the last hit, so a line that stands too early counts as missing. After
    // a hit at 120 and a miss (-1), max keeps 120 and the remaining lines are still checked.
    qsizetype at = 0;
    for (const QString &line : header) {
        const qsizetype next = log.indexOf(line, at);
        EXPECT_GE(next, 0) << "missing or out of order: " << line.toStdString();
        at = std::max(at, next);
    }
}

TEST_F(ProgramStartTest, LaterStartsUnzipOnlyWhatIsMissing)
{
    runOnce();
    EXPECT_EQ(count(runOnce(), " unzipped "), 0);
    QFile::remove(home.userDir() + "/Config/Ref/Country.txt");
    const QString third = runOnce();
    EXPECT_EQ(count(third, " unzipped "), 1);
    // The folder must end its trace line, whichever line ending is used; a bare "/Config/Ref"
    // would also match "/Config/RefDate.txt".
    EXPECT_TRUE(third.contains("/Config/Ref\n") || third.contains("/Config/Ref\r"));
    EXPECT_TRUE(QFile::exists(home.userDir() + "/Config/Ref/Country.txt"));
}

TEST_F(ProgramStartTest, MissingReferenceDataIsReportedAndSigtermStillEndsTheProgram)
{
    // An empty folder passed as BROSK_RESOURCE_DIR leaves the program without archives to unzip.
    // The signal is sent once the message is traced.
    QTemporaryDir noArchives;
    const QString log = runOnce(noArchives.path(), QStringLiteral("TConfirm.ShowMsgNow"));
    EXPECT_TRUE(log.contains("Required data files are missing! "));
    EXPECT_FALSE(QFile::exists(home.userDir() + "/Config/Ref/Country.txt"));
}

TEST_F(ProgramStartTest, TheMainFormStartsInItsOrderAndClosesThroughTheCloseQuery)
{
    // The signal follows this trace line, and runOnce reads the log after the process has ended,
    // so the closing lines at the end of the list are included.
    const QString log = runOnce(QString(), QStringLiteral("******* MainBgndInit Complete ******"));
    qsizetype at = 0;
    for (const char *line :
         {"StartupShowSplashScreen - Home Path = [", "Init Init done", "DoMain Initialization", "TMainForm.FormCreate",
          "About to select start page", "Main Create - Open", "About to enable timers", "Timers enabled",
          "TMainForm.FormActivate", "--> MainBgndInit", "******* MainBgndInit Complete ******",
          "Close requested by signal", "> Close Query", "  Closing"}) {
        const qsizetype next = log.indexOf(QString::fromLatin1(line), at);
        EXPECT_GE(next, at) << "missing or out of order: " << line;
        at = std::max(at, next);
    }
    EXPECT_TRUE(QFile::exists(home.userDir() + "/Config/Brosk.ini"));
}

TEST_F(ProgramStartTest, AWritePastTheFileSizeLimitFailsAndTheProgramRunsOn)
{
    // Smaller than the largest reference file, larger than the run's trace.
    constexpr rlim_t kLimit = 100000;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("BROSK_RESOURCE_DIR");
    program.setProcessEnvironment(env);
    // Runs in the child between fork and exec, so the limit holds for the program and not for the
    // test. Only the soft limit is lowered; the hard one is written back as read.
    program.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(QStringLiteral(BROSK_BINARY_DIR) + "/brosk", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    // Waiting for the end updates the process state; the program is meant to outlive the wait.
    while (!logText().contains("Cannot unzip") && program.state() == QProcess::Running && waited.elapsed() < 30000)
        program.waitForFinished(50);
    // Writing past the limit raises SIGXFSZ, which by default kills the process, so still running
    // here means the program survived the failed write.
    EXPECT_EQ(program.state(), QProcess::Running) << "ended by the write past the limit";
    ::kill(pid_t(program.processId()), SIGTERM);
    // waitForFinished returns false for a process already known to have ended, which would add a
    // second, misleading failure.
    if (program.state() != QProcess::NotRunning) {
        EXPECT_TRUE(program.waitForFinished(30000));
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(logText().contains("Cannot unzip"));
}
