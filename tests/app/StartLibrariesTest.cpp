// What a start loads: libraries that serve one feature are loaded when it is first used, not at every start.
#include "ProgramFixture.h"

namespace
{

class StartLibrariesTest : public ProgramFixture
{
protected:
    QString mappedFiles() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(runningPid));
        return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
    }
};

TEST_F(StartLibrariesTest, AStartedWindowHasNotLoadedTheHttpLibrary)
{
    QString maps;
    runOnce(QString(), QStringLiteral("Timers enabled"), [&] { maps = mappedFiles(); });
    ASSERT_TRUE(maps.contains(QStringLiteral("libQt6Widgets"))) << "the running program's own map was read";
    EXPECT_FALSE(maps.contains(QStringLiteral("libcurl"))) << "loaded at the first web transfer";
}

} // namespace
