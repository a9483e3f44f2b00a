#include "CellarLifeFixture.h"

#include "store/IOCellar.h"
#include "store/TransactionLog.h"

#include <QDir>
#include <QProcess>

#include <csignal>
#include <functional>

namespace
{

// Reads a child's output line by line, each line to onLine, until the child says "paused" (it is then
// killed, SIGKILL) or ends; a paused run must end killed, a full one with exit code 0.
void KillTestDriveChild(QProcess &child, int pauseStep, const std::function<void(const QByteArray &)> &onLine)
{
    bool paused = false;
    QByteArray pending;
    const auto takeLines = [&] {
        pending += child.readAllStandardOutput();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line == "paused") paused = true;
            onLine(line);
        }
    };
    while (!paused && child.state() == QProcess::Running && child.waitForReadyRead(20000))
        takeLines();
    if (paused) ::kill(pid_t(child.processId()), SIGKILL);
    if (child.state() != QProcess::NotRunning) {
        EXPECT_TRUE(child.waitForFinished(20000));
    }
    takeLines();
    if (pauseStep >= 0) {
        EXPECT_TRUE(paused) << "step " << pauseStep;
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    } else {
        EXPECT_EQ(child.exitCode(), 0);
    }
}

} // namespace

// A program killed in the middle of a save loses nothing it acknowledged: a child process saves a
// cellar in a loop and is killed (SIGKILL) at points spread over one save.
class StoreKillTest : public CellarLifeTest
{
protected:
    struct TChildRun {
        QList<int> saved; // the stock each acknowledged save wrote
        int steps = 0;    // the counted steps of the pause save (counting runs only)
        bool paused = false;
    };

    // Runs the save loop: three saves, the third paused at pauseStep (or counted when -1) and killed there.
    TChildRun runChild(int pauseStep)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(BROSK_BINARY_DIR "/store_save_loop"),
                    {path, QStringLiteral("3"), QStringLiteral("3"), QString::number(pauseStep)});
        EXPECT_TRUE(child.waitForStarted(10000));
        TChildRun run;
        KillTestDriveChild(child, pauseStep, [&](const QByteArray &line) {
            if (line.startsWith("saved ")) run.saved << line.mid(6).toInt();
            if (line.startsWith("steps ")) run.steps = line.mid(6).toInt();
            if (line == "paused") run.paused = true;
        });
        return run;
    }

    // Record 1's stock as the store opens the cellar.
    int openedStock()
    {
        EXPECT_TRUE(CellarUserOpenCellar(path));
        TCellar record;
        IOCellarReadRecord(QString(), record, 1);
        const int stock = IOCellarGetFieldText(QString(), record, 180_fn, 0).toInt();
        EXPECT_TRUE(IOCellarClose());
        return stock;
    }

    // The new stock of every line of the cellar's log.
    QList<int> loggedStocks() const
    {
        QList<int> stocks;
        const QList<QByteArray> lines = ReadFileBytes(LogFilename(path)).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> items = lines.at(i).trimmed().split(',');
            if (items.size() > 9) stocks << items.at(9).toInt();
        }
        return stocks;
    }

    QStringList workFiles() const
    {
        return QDir(cellarFolder())
            .entryList({QStringLiteral(".Kill.clr.*"), QStringLiteral(".Kill.log.*")}, QDir::Files | QDir::Hidden);
    }

    QString path;
};

TEST_F(StoreKillTest, AKilledSaveLeavesTheLastAcknowledgedStateOrTheNextAndEveryAcknowledgedLogLine)
{
    // The child dates its log lines today, and the open keeps only recent ones.
    const QDate today = QDate::currentDate();
    setDay(today.year(), today.month(), today.day());
    // Enough records that the cellar is written in several blocks.
    QStringList records;
    for (int i = 1; i <= 500; ++i) {
        TCellar r = wine(QStringLiteral("Winery %1").arg(i), u("Réserve %1").arg(i), QStringLiteral("Shiraz"), 1);
        IOCellarSetFieldText(QString(), r, 196_fn, 0, QStringLiteral("Dark fruit, firm tannins./nDrink with lamb."));
        records << line(r, i);
    }
    path = writeCellarFile(QStringLiteral("Kill.clr"), records);
    LogCreateLogfile(path);
    ASSERT_GT(ReadFileBytes(path).size(), 2 * 32751);

    const TChildRun census = runChild(-1);
    ASSERT_EQ(census.saved, QList<int>({2, 3, 4}));
    ASSERT_GE(census.steps, 8) << "a save has too few steps to spread the kills over";
    QList<int> acknowledged = census.saved;

    constexpr int kKills = 12;
    for (int k = 0; k < kKills; ++k) {
        const int pauseStep = k * (census.steps - 1) / (kKills - 1);
        SCOPED_TRACE("killed at step " + std::to_string(pauseStep) + " of " + std::to_string(census.steps));
        const TChildRun run = runChild(pauseStep);
        ASSERT_EQ(run.saved.size(), 2) << "the first two saves are acknowledged";
        acknowledged << run.saved;

        const int stock = openedStock();
        EXPECT_TRUE(stock == acknowledged.last() || stock == acknowledged.last() + 1)
            << "opened with " << stock << ", last acknowledged " << acknowledged.last();
        const QList<int> logged = loggedStocks();
        for (int saved : acknowledged)
            EXPECT_TRUE(logged.contains(saved)) << "no log line of the save of " << saved;
        // The unacknowledged save may have gone through; the next run goes on from what was kept.
        if (stock != acknowledged.last()) acknowledged << stock;
    }
    // The next write of the folder removes what killed saves left there.
    ASSERT_TRUE(CellarUserOpenCellar(path));
    IOCellarSetDirty();
    IOCellarSaveIfDirty(false);
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(IOCellarClose());
}

// A multi-cellar tag scan killed (SIGKILL) while it has the other cellar open: the home cellar keeps the
// bottle taken out before the scan switched away, the other cellar has its bottle out exactly when its
// save was done, and both open at the next start without a question about a lock.
class ScanKillTest : public CellarLifeTest
{
protected:
    struct TChildRun {
        QStringList steps; // "<what> <path>" of each counted step (counting runs only)
        bool paused = false;
        bool done = false;
    };

    void writeCellars()
    {
        TCellar here = wine(QStringLiteral("Alpha"), QStringLiteral("Home"), QStringLiteral("Shiraz"), 2);
        IOCellarSetFieldText(QString(), here, 203_fn, 0, QStringLiteral("0001;0002"));
        QStringList homeLines{line(here, 1)};
        TCellar away = wine(QStringLiteral("Beta"), QStringLiteral("Away"), QStringLiteral("Pinot"), 3);
        IOCellarSetFieldText(QString(), away, 203_fn, 0, QStringLiteral("0501;0502;0503"));
        QStringList otherLines{line(away, 1)};
        // Enough wines that each save is written in several blocks.
        for (int i = 2; i <= 400; ++i) {
            homeLines << line(wine(QStringLiteral("Home %1").arg(i), QStringLiteral("L"), QStringLiteral("Merlot")), i);
            otherLines << line(wine(QStringLiteral("Away %1").arg(i), QStringLiteral("L"), QStringLiteral("Merlot")),
                               i);
        }
        home = writeCellarFile(QStringLiteral("ScanHome.clr"), homeLines);
        other = writeCellarFile(QStringLiteral("ScanOther.clr"), otherLines);
        LogCreateLogfile(home);
        LogCreateLogfile(other);
        for (const QString &path : {home, other}) {
            QFile::remove(IOCellarLockFileName(path));
            QFile::remove(IOCellarTaglistFileName(path));
        }
    }

    TChildRun runChild(int pauseStep)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(BROSK_BINARY_DIR "/scan_kill_child"),
                    {home, other, QStringLiteral("2"), QStringLiteral("502"), QString::number(pauseStep)});
        EXPECT_TRUE(child.waitForStarted(10000));
        TChildRun run;
        KillTestDriveChild(child, pauseStep, [&](const QByteArray &text) {
            if (text.startsWith("step ")) run.steps << QString::fromUtf8(text.mid(text.indexOf(' ', 5) + 1));
            if (text == "paused") run.paused = true;
            if (text == "done") run.done = true;
        });
        if (pauseStep < 0) {
            EXPECT_TRUE(run.done);
        }
        return run;
    }

    // Record 1's stock as the next start opens the cellar; no question may be asked and it must be writable.
    int openedStock(const QString &path)
    {
        dialogs.clear();
        EXPECT_TRUE(CellarUserOpenCellar(path));
        EXPECT_TRUE(dialogs.asked().isEmpty()) << askedTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(IOCellarIsReadOnly());
        TCellar record;
        IOCellarReadRecord(QString(), record, 1);
        EXPECT_TRUE(IOCellarClose());
        EXPECT_FALSE(QFile::exists(IOCellarLockFileName(path)));
        return record.CellarData.nwQty;
    }

    QString home;
    QString other;
};

TEST_F(ScanKillTest, AScanKilledWithTheOtherCellarOpenLosesNoSavedTakeOutAndLeavesNoLock)
{
    const QDate today = QDate::currentDate();
    setDay(today.year(), today.month(), today.day());
    writeCellars();
    const TChildRun census = runChild(-1);
    ASSERT_GE(census.steps.size(), 4) << "too few steps to spread the kills over";
    EXPECT_EQ(openedStock(home), 1);
    EXPECT_EQ(openedStock(other), 2);
    // The other cellar holds the bottle's take-out from the moment its file was replaced.
    const qsizetype saved = census.steps.indexOf(QStringLiteral("rename ") + other);
    ASSERT_GE(saved, 0) << census.steps.join(QLatin1Char('|')).toStdString();

    for (int k = 0; k < census.steps.size(); ++k) {
        SCOPED_TRACE("killed at step " + std::to_string(k) + ": " + census.steps.at(k).toStdString());
        writeCellars();
        const TChildRun run = runChild(k);
        ASSERT_TRUE(run.paused);
        EXPECT_EQ(openedStock(home), 1) << "saved before the scan switched away";
        EXPECT_EQ(openedStock(other), k < saved ? 3 : 2);
    }
}
