#include "CellarLifeFixture.h"

#include "foundation/Ini.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTick.h"
#include "web/WebCellar.h"

#include <QCoreApplication>
#include <QTimer>

namespace
{

// Opens a one-wine cellar with autosave set to one minute, so that 59 ticks are enough to reach a
// save.
class IOCellarTickTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        IniProgram().CellarAutosaveMinutes = QStringLiteral("1");
        // An empty setting leaves autosave on; a test below switches it off with "N".
        IniProgram().CellarAutosaveEnabled.clear();
        const QString path = writeCellarFile(
            QStringLiteral("tick.clr"), {line(wine(QStringLiteral("W"), QStringLiteral("L"), QStringLiteral("V")), 1)});
        LogCreateLogfile(path);
        EXPECT_TRUE(CellarUserOpenCellar(path));
        // Set last, so that each test starts from a full countdown for the one minute configured
        // above.
        IOCellarSetAutosaveCountdown(IOCellarAutosaveTicks());
    }
    static void makeDirty()
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, 1);
        // The file holds 1 bottle, so 3 is a real change; the closing test looks for this 3 in the
        // saved file.
        r.CellarData.nwQty = 3;
        IOCellarWriteRecord(QString(), r, 1, true, true);
        ASSERT_TRUE(IOCellarIsDirty());
    }
    static void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            IOCellarAutosaveTick();
    }
};

// The countdown starts at 60. After 58 ticks it is at 2, and the 59th brings it to 1, which saves
// and sets it back to 60.
TEST_F(IOCellarTickTest, OneMinuteSavesADirtyCellarOnThe59thTickAndStartsAgain)
{
    makeDirty();
    tick(58);
    EXPECT_TRUE(IOCellarIsDirty());
    tick(1);
    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_EQ(IOCellarAutosaveCountdown(), 60);
}

// The tick that falls while a sort holds the guard is not lost: the next one saves.
TEST_F(IOCellarTickTest, AutosaveDuringAHeldSortGuardIsRetriedOnTheNextTick)
{
    makeDirty();
    tick(58);
    IOCellarSaveOrSortEnter(1);
    tick(1);
    EXPECT_TRUE(IOCellarIsDirty());
    // The same 2 that 58 ticks leave of 60, so a single free tick is enough to save.
    EXPECT_EQ(IOCellarAutosaveCountdown(), 2);
    IOCellarSaveOrSortLeave(1);
    tick(1);
    EXPECT_FALSE(IOCellarIsDirty());
}

// The trace of a blocked tick names how often the guard is held, counting the tick's own try.
TEST_F(IOCellarTickTest, ABlockedAutosaveTracesTheGuardsCount)
{
    IOCellarSaveOrSortEnter(1);
    tick(1);
    EXPECT_TRUE(traceWritten(QStringLiteral("Main Save blocked - _InCellarSaveOrSortSemaphore=2")));
    // Two holds and the tick's own try make 3. It would be 4 if the first blocked tick had kept
    // its try.
    IOCellarSaveOrSortEnter(2);
    tick(1);
    EXPECT_TRUE(traceWritten(QStringLiteral("Main Save blocked - _InCellarSaveOrSortSemaphore=3")));
    IOCellarSaveOrSortLeave(2);
    IOCellarSaveOrSortLeave(1);
}

TEST_F(IOCellarTickTest, AutosaveSwitchedOffNeverSavesButStillStartsAgain)
{
    IniProgram().CellarAutosaveEnabled = QStringLiteral("N");
    makeDirty();
    tick(59);
    EXPECT_TRUE(IOCellarIsDirty());
    EXPECT_EQ(IOCellarAutosaveCountdown(), 60);
}

// Messages come in the order they were added. The list of shown texts grows by one per tick, and
// the fourth tick finds nothing left, so the size stays at 3.
TEST_F(IOCellarTickTest, QueuedWebErrorsAreShownOnePerTick)
{
    for (const char *message : {"first", "second", "third"})
        WebAddError(QStringLiteral("98,,,,,") + QString::fromLatin1(message));
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        tick(1);
        shown = askedTexts();
        EXPECT_EQ(shown.size(), std::min(i + 1, 3)) << "tick " << i + 1;
    }
    EXPECT_EQ(shown.value(1), QStringLiteral("Error while communicating via the internet : second\r\n\r\n"
                                             "Please try again later"));
}

TEST_F(IOCellarTickTest, TheStoreStartConnectsTheAutosaveCountdownToTheConfiguration)
{
    IOCellarInit();
    ASSERT_TRUE(IniNeighbours().SetAutosaveCountdown);
    IniNeighbours().SetAutosaveCountdown(120);
    EXPECT_EQ(IOCellarAutosaveCountdown(), 120);
}

// The store's start registers its terminate procedure: the end of the application's event loop marks the
// program as closing.
TEST_F(IOCellarTickTest, TheEndOfTheEventLoopMarksTheProgramAsClosing)
{
    IOCellarInit();
    ASSERT_FALSE(MainState().MainClosing);
    // The exit is posted as a timer event because a call to exit before the loop runs has no
    // effect.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(MainState().MainClosing);
}

TEST_F(IOCellarTickTest, ClosingOnExitSavesTheDirtyCellarBeforeTheWebQueueIsWaitedFor)
{
    makeDirty();
    // Taken before the close, as the callback reads the file while the cellar is being closed.
    const QString path = IOCellarFileName();
    bool savedWhenWaited = false;
    web.queue << QStringLiteral("SYNC,x,");
    // The stuck queue forces a wait, and the callback runs in it. If it never ran, savedWhenWaited
    // would stay false and the test would fail.
    web.stuck = true;
    web.onTick = [&] { savedWhenWaited = !IOCellarIsDirty() && ReadFileBytes(path).contains(",3,"); };
    IOCellarCloseOnExit();
    EXPECT_TRUE(savedWhenWaited);
    EXPECT_FALSE(IOCellarIsOpen());
}

TEST_F(IOCellarTickTest, TheStoreEndDrainsTheWebQueueAndGivesUpAfter900Passes)
{
    IOCellarSetFinalDrainStep(0);
    web.queue = QStringList{QStringLiteral("SYNC,a,"), QStringLiteral("UPLOAD,a,")};
    IOCellarFinal();
    EXPECT_TRUE(web.queue.isEmpty());
    // One pass per queued entry; the tick count is not reset, so the stuck queue below adds its
    // 900 to this 2.
    EXPECT_EQ(web.ticks, 2);

    web.queue = QStringList{QStringLiteral("SYNC,a,")};
    web.stuck = true;
    IOCellarFinal();
    EXPECT_EQ(web.ticks, 2 + 900);
}

// A web cellar is synchronised first after 119 ticks and then every 59; a read-only one never.
class IOCellarSyncTest : public CellarLifeTest
{
protected:
    void openWebCellar()
    {
        IniProgram().RazIdirizAccountName = QStringLiteral("me");
        IniProgram().RazIdirizAccountPassword = QStringLiteral("secret");
        const QString path =
            writeCellarFile(QStringLiteral("www.sync.clr"),
                            {line(wine(QStringLiteral("W"), QStringLiteral("L"), QStringLiteral("V")), 1)});
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        ASSERT_TRUE(WebIsWebCellar(IOCellarFileName()));
        web.queue.clear();
    }
    int syncs() const { return int(web.queue.filter(QStringLiteral("SYNC,")).size()); }
};

// The steps add up: nothing at 118 ticks, the first entry at 119, still one at 177 and the second
// at 119 + 59 = 178.
TEST_F(IOCellarSyncTest, WebCellarIsSynchronisedAfter119TicksThenEvery59)
{
    openWebCellar();
    const struct {
        int ticks;
        int syncs;
    } steps[] = {{118, 0}, {1, 1}, {58, 1}, {1, 2}};
    for (const auto &step : steps) {
        for (int i = 0; i < step.ticks; ++i)
            IOCellarAutosaveTick();
        EXPECT_EQ(syncs(), step.syncs);
    }
    EXPECT_TRUE(web.queue.constFirst().startsWith(QStringLiteral("SYNC,") + IOCellarFileName()));
}

TEST_F(IOCellarSyncTest, ReadOnlyWebCellarIsNeverSynchronised)
{
    openWebCellar();
    IOCellarSetForcedReadOnly(true);
    for (int i = 0; i < 200; ++i)
        IOCellarAutosaveTick();
    EXPECT_EQ(syncs(), 0);
    // The countdown keeps running without queueing anything: 200 - 119 = 81 ticks, 81 % 59 = 22,
    // and 60 - 22 = 38.
    EXPECT_EQ(IOCellarSyncCountdown(), 60 - (200 - 119) % 59);
}

} // namespace
