// What a start loads: libraries that serve one feature are loaded when it is first used, not at every start.
#include "ProgramFixture.h"

namespace
{

class StartLibrariesTest : public ProgramFixture
{
protected:
    // The files the running program has mapped, read once its window is up.
    QString startAndReadMaps()
    {
        QString maps;
        runOnce(QString(), QStringLiteral("Timers enabled"), [&] {
            QFile file(QStringLiteral("/proc/%1/maps").arg(runningPid));
            if (file.open(QIODevice::ReadOnly)) maps = QString::fromUtf8(file.readAll());
        });
        EXPECT_TRUE(maps.contains(QStringLiteral("libQt6Widgets"))) << "the running program's own map was read";
        return maps;
    }
};

TEST_F(StartLibrariesTest, AFirstStartLoadsNoHttpLibrary)
{
    EXPECT_FALSE(startAndReadMaps().contains(QStringLiteral("libcurl"))) << "loaded at the first web transfer";
}

// A later start finds its data in place and asks for no password.
TEST_F(StartLibrariesTest, ALaterStartLoadsNeitherTheHttpNorTheZipNorTheCryptoLibrary)
{
    runOnce();
    const QString maps = startAndReadMaps();
    for (const char *library : {"libcurl", "libzip", "libcrypto"})
        EXPECT_FALSE(maps.contains(QLatin1String(library))) << library;
}

} // namespace
