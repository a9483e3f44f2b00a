#include "CellarLifeFixture.h"

#include "store/IOCellar.h"
#include "store/TransactionLog.h"

#include <QDir>
#include <QProcess>

#include <csignal>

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
        QByteArray pending;
        const auto takeLines = [&] {
            pending += child.readAllStandardOutput();
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                if (line.startsWith("saved ")) run.saved << line.mid(6).toInt();
                if (line.startsWith("steps ")) run.steps = line.mid(6).toInt();
                if (line == "paused") run.paused = true;
            }
        };
        while (!run.paused && child.state() == QProcess::Running && child.waitForReadyRead(20000))
            takeLines();
        if (run.paused) ::kill(pid_t(child.processId()), SIGKILL);
        if (child.state() != QProcess::NotRunning) {
            EXPECT_TRUE(child.waitForFinished(20000));
        }
        takeLines();
        if (pauseStep >= 0) {
            EXPECT_TRUE(run.paused) << "step " << pauseStep;
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        } else {
            EXPECT_EQ(child.exitCode(), 0);
        }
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
