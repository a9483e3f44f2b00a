/*
 * Checks details of the program start and of opening web addresses. The start-up tests use the
 * shared fixture: one looks at which clipboard files survive a start, the other at the log lines
 * still waiting afterwards. The address test needs no fixture and installs its own recording
 * opener.
 */
#include "StartUpFixture.h"

#include "platform/UrlOpener.h"

#include <QDir>

namespace
{

using StartUpConformanceTest = StartUpFixture;

// Runs the test with the process's working directory in a folder of its own.
class WorkingDirectory
{
public:
    // The old directory is saved in the initialiser, before the body changes it.
    explicit WorkingDirectory(const QString &path) : saved_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingDirectory() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

} // namespace

TEST_F(StartUpConformanceTest, ALastCellarWithoutAFolderLeavesTheWorkingDirectoryAlone)
{
    const QString here = home_.path() + QStringLiteral("/Working/");
    for (const char *ext : {".clr", ".log", ".lok"})
        writeFile(here + QStringLiteral("Wine Clipboard") + QString::fromLatin1(ext), "x");
    // The last cellar is a bare file name with no folder. The clipboard files in the working
    // directory must survive, while the one in Cellars must be removed.
    writeFile(configPath(), "[Program]\nCreate Sample Cellar=N\n[Cellar]\nCellar=myCellar.clr\n");
    const QString cellars = userDir() + QStringLiteral("/Cellars/");
    writeFile(cellars + QStringLiteral("Wine Clipboard.clr"), "x");
    {
        WorkingDirectory cwd(here);
        start();
    }
    for (const char *ext : {".clr", ".log", ".lok"})
        EXPECT_TRUE(QFile::exists(here + QStringLiteral("Wine Clipboard") + QString::fromLatin1(ext))) << ext;
    EXPECT_FALSE(QFile::exists(cellars + QStringLiteral("Wine Clipboard.clr")));
}

TEST_F(StartUpConformanceTest, TheLastStartUpLineIsAPlainTrace)
{
    writeCountries("USA,USA,,1.0\r\n");
    // start() would flush the log and leave no pending lines to look at, so the steps are called
    // singly here.
    InitResetCountries();
    InitStartUp();
    // A plain trace line waits with the others for the next flush.
    const QStringList pending = LogPendingLines();
    ASSERT_FALSE(pending.isEmpty());
    EXPECT_TRUE(pending.last().endsWith(QStringLiteral("Init Init done"))) << pending.last().toStdString();
}

TEST(UtilShellOpenConformance, EachReplacementIsOnePassFromTheLeft)
{
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Install(&opener);
    // A replaced pair is not looked at again: "+++" becomes "++", not "+", and "++++" becomes
    // "++".
    struct {
        const char *address;
        const char *opened;
    } rows[] = {
        {"https://example.org/s?&&q=a+++b", "https://example.org/s?&q=a++b"},
        {"https://example.org/s?&q=a++++b", "https://example.org/s?q=a++b"},
        {"https://example.org/s?q=a+b", "https://example.org/s?q=a+b"},
    };
    for (const auto &row : rows)
        UtilShellOpen(QString::fromLatin1(row.address));
    // Uninstalled before the ASSERT, which could return while the seam still pointed at the local
    // opener.
    platform::TOpenerSeam::Install(nullptr);
    ASSERT_EQ(opener.opened.size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < opener.opened.size(); ++i)
        EXPECT_EQ(opener.opened.at(i).toString(), QString::fromLatin1(rows[i].opened)) << rows[i].address;
}
