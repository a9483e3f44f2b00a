#include "ProgramFixture.h"

// The end of a run: what the program writes and in what order its units start and stop.
class ProgramEndTest : public ProgramFixture
{
};

TEST_F(ProgramEndTest, SettingsAreWrittenWhenASignalEndsTheRun)
{
    const QString ini = home.userDir() + "/Config/Brosk.ini";
    runOnce(QString(), QStringLiteral("Init Init done"), [&ini] {
        ASSERT_TRUE(QFile::exists(ini)) << "the first run writes it at start";
        QFile::remove(ini);
    });
    EXPECT_TRUE(QFile::exists(ini));
    EXPECT_EQ(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(ProgramEndTest, TheReferenceUnitStartsBeforeTheFoundation)
{
    runOnce();
    const QString log = logText();
    const qsizetype unit = log.indexOf("RefUnitInit");
    ASSERT_GE(unit, 0);
    EXPECT_LT(unit, log.indexOf("Init Variables"));
}
