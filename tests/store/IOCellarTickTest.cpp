#include "CellarLifeFixture.h"

#include "store/IOCellarTick.h"

namespace
{

class IOCellarTickTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        IniProgram().CellarAutosaveMinutes = QStringLiteral("1");
        IniProgram().CellarAutosaveEnabled.clear();
        const QString path = writeCellarFile(
            QStringLiteral("tick.clr"), {line(wine(QStringLiteral("W"), QStringLiteral("L"), QStringLiteral("V")), 1)});
        LogCreateLogfile(path);
        EXPECT_TRUE(CellarUserOpenCellar(path));
        IOCellarSetAutosaveCountdown(IOCellarAutosaveTicks());
    }
    static void makeDirty()
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, 1);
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
    EXPECT_EQ(IOCellarAutosaveCountdown(), 2);
    IOCellarSaveOrSortLeave(1);
    tick(1);
    EXPECT_FALSE(IOCellarIsDirty());
}

TEST_F(IOCellarTickTest, AutosaveSwitchedOffNeverSavesButStillStartsAgain)
{
    IniProgram().CellarAutosaveEnabled = QStringLiteral("N");
    makeDirty();
    tick(59);
    EXPECT_TRUE(IOCellarIsDirty());
    EXPECT_EQ(IOCellarAutosaveCountdown(), 60);
}

} // namespace
