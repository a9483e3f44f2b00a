/*
 * Exercises the folder set-up and the copy, mail, link and user-name helpers in a temporary home,
 * with a fixed clock, a recording opener and scripted dialogs in place of the real ones. Most
 * tests concern UtilSetDefaultFolders, which installs the zip archives that makeArchives puts into
 * a temporary resource folder. Its work is read back in two ways: from the log of the fixed day,
 * and from the rename and sync steps reported by the atomic file writer. Reading the log through
 * unzipped() also deletes it, so a call between two set-ups keeps their results apart.
 */
#include "foundation/Util.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "platform/Zip.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utime.h>

using platform::ZipCreate;

class UtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("BROSK_RESOURCE_DIR", resources.path().toLocal8Bit());
        // The clock goes in before InitStartDate, so the start date is taken from the fixed 5
        // March 2021, the day that also appears in the log name read below.
        platform::TClockSeam::Install(&clock);
        UtilSetAppTerminating(false);
        InitStartDate();
        platform::TOpenerSeam::Install(&opener);
    }
    void TearDown() override
    {
        // The seams hold plain pointers to members of this fixture, so they are cleared here,
        // before those members are destroyed.
        platform::TOpenerSeam::Install(nullptr);
        platform::TClockSeam::Install(nullptr);
        qunsetenv("BROSK_RESOURCE_DIR");
    }

    // A failed ASSERT leaves only this helper; the calling test goes on. Tests that need a
    // different archive overwrite or remove one after this call.
    void makeArchives()
    {
        ASSERT_TRUE(ZipCreate(resources.path() + "/Help-Mac.zip", {{"Getting Started/Whats New.htm", "<p/>"}}));
        ASSERT_TRUE(ZipCreate(resources.path() + "/Images.zip", {{"AboutBrosk.png", "png"}}));
        ASSERT_TRUE(ZipCreate(resources.path() + "/Ref.zip", {{"Country.txt", "USA,USA,,1.0\r\n"}}));
        ASSERT_TRUE(ZipCreate(resources.path() + "/Templates.zip", {{"Sample Wine Template.html", "<p/>"}}));
    }
    // The safe writer's steps (rename, fsync file, fsync folder, each with its path) in one run of the folder set-up.
    static QStringList fileStepsOfFolderSetUp()
    {
        QStringList steps;
        platform::AtomicFileFaults observer;
        observer.observe = [&steps](const QString &step, const QString &path) { steps << step + ' ' + path; };
        platform::SetAtomicFileFaults(observer);
        UtilSetDefaultFolders();
        // The observer refers to the local list, so it must be taken out before this function
        // returns; a later file step would otherwise write into a dead object.
        platform::SetAtomicFileFaults({});
        return steps;
    }
    void setArchiveDate(const QString &name, const QDate &date)
    {
        const QDateTime when(date, QTime(12, 0));
        // The access time comes first and the modification time second; both are set to noon,
        // local time, of the given day.
        utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
        utime(QFile::encodeName(resources.path() + "/" + name + ".zip").constData(), &times);
    }
    // The archives unzipped by one run of the folder set-up.
    QStringList unzipped()
    {
        // Pushes buffered trace lines to the file, which is read directly below.
        LogTraceAndFlush(QString());
        const QString log = QString::fromUtf8(ReadFileBytes(home.userDir() + "/Log/Brosk 05 Mar 2021.log"));
        QStringList names;
        // The text after the first " to " is the target folder, and its last part is the archive's
        // name: a target ending in /Config/Ref gives Ref. The names keep the order of the log, so
        // callers check the order of installation too.
        for (const QString &line : log.split('\n'))
            if (line.contains(" unzipped ")) names << QFileInfo(line.section(" to ", 1)).fileName();
        // Removing the log makes the next call report only what was unzipped after this one.
        QFile::remove(home.userDir() + "/Log/Brosk 05 Mar 2021.log");
        return names;
    }

    TestHome home;
    QTemporaryDir resources;
    platform::FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(10, 0))};
    platform::RecordingOpener opener;
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scope{&dialogs};
};

TEST_F(UtilTest, FirstStartCreatesTheFolderTreeAndInstallsEveryArchive)
{
    makeArchives();
    UtilSetDefaultFolders();
    const QString u = home.userDir();
    for (const QString &folder :
         {u, u + "/Cellars", u + "/Cellars/Wineries", u + "/Config", u + "/Config/Templates", u + "/Images", u + "/Log",
          u + "/Temp", u + "/Backups", u + "/Config/Ref", u + "/Config/Images", u + "/Config/Help-Mac"})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_EQ(UtilFolders().TempDir, u + "/Temp/");
    EXPECT_EQ(UtilFolders().UserDir, u) << "the user folder alone has no trailing slash";
    EXPECT_EQ(unzipped(), (QStringList{"Help-Mac", "Images", "Ref", "Templates"}));
    EXPECT_TRUE(QFile::exists(u + "/Config/RefDate.txt"));
    EXPECT_TRUE(QFile::exists(u + "/Config/Ref/Country.txt"));
    EXPECT_FALSE(QFile::exists(u + "/Temp/Ref.zip")) << "the work copy is removed";
}

TEST_F(UtilTest, ArchivesAreUnzippedWhereTheyLieWithOneFolderSyncEach)
{
    makeArchives();
    const QStringList steps = fileStepsOfFolderSetUp();

    const QString u = home.userDir();
    // Each step carries its full path, so a work copy made through the safe writer in Temp would
    // show up here.
    for (const QString &step : steps)
        EXPECT_FALSE(step.contains(u + "/Temp")) << "copied through Temp: " << step.toStdString();
    // The count compares whole strings, so a sync of a subfolder such as Getting Started inside
    // Help-Mac is not counted as a sync of Help-Mac itself.
    for (const char *name : {"Help-Mac", "Images", "Ref", "Templates"})
        EXPECT_EQ(steps.count("fsync folder " + u + "/Config/" + name), 1) << name;
}

// The date stamp only spares the next start an unzip: it is written after the folder's sync and, lost, costs
// one unzip again, so it is written without syncing the file or its folder.
TEST_F(UtilTest, AnArchivesDateStampIsWrittenWithoutASync)
{
    makeArchives();
    const QStringList steps = fileStepsOfFolderSetUp();

    const QString config = home.userDir() + "/Config";
    for (const char *name : {"Help-Mac", "Images", "Ref", "Templates"}) {
        const QString stamp = config + "/" + name + "Date.txt";
        // The rename proves that the stamp was written; without this check the zero below would
        // also hold for a stamp that was never made.
        EXPECT_EQ(steps.count("rename " + stamp), 1) << name;
        EXPECT_EQ(steps.count("fsync file " + stamp), 0) << name;
    }
    EXPECT_EQ(steps.count("fsync folder " + config), 0) << "no stamp syncs the folder it lies in";
}

TEST_F(UtilTest, UnchangedArchivesAreNotInstalledAgainButAMissingCheckFileIs)
{
    makeArchives();
    UtilSetDefaultFolders();
    // Called only to throw away the log of the first installation.
    unzipped();
    UtilSetDefaultFolders();
    EXPECT_TRUE(unzipped().isEmpty());
    // The archive and its stamp still agree, so it is the missing file alone that brings Ref back,
    // and the other three stay as they are.
    QFile::remove(home.userDir() + "/Config/Ref/Country.txt");
    UtilSetDefaultFolders();
    EXPECT_EQ(unzipped(), QStringList{"Ref"});
}

TEST_F(UtilTest, AnArchiveWhoseDateDiffersIsInstalledEvenWhenOlder)
{
    makeArchives();
    setArchiveDate("Templates", QDate(2021, 3, 1));
    UtilSetDefaultFolders();
    unzipped();
    // The new date is earlier than the stamped one. A test for "newer" would skip this archive;
    // the set-up has to react to any difference.
    setArchiveDate("Templates", QDate(2020, 1, 1));
    UtilSetDefaultFolders();
    EXPECT_EQ(unzipped(), QStringList{"Templates"});
}

TEST_F(UtilTest, MissingArchiveIsSkippedAsSuccess)
{
    makeArchives();
    // A missing archive does not end the run: Ref and Templates, which come after Images, are
    // still installed.
    QFile::remove(resources.path() + "/Images.zip");
    UtilSetDefaultFolders();
    EXPECT_EQ(unzipped(), (QStringList{"Help-Mac", "Ref", "Templates"}));
}

TEST_F(UtilTest, HostileArchiveInstallsNothingAndStopsTheLaterOnes)
{
    makeArchives();
    // Replaces the good Ref.zip. From Config/Ref the second name would climb to Config/x, and the
    // harmless Country.txt stands first to show that not even the entries before the bad one stay
    // behind.
    ASSERT_TRUE(ZipCreate(resources.path() + "/Ref.zip", {{"Country.txt", "x"}, {"../x", "evil"}}));
    UtilSetDefaultFolders();
    // Templates is absent because it comes after Ref, while the two archives before it keep their
    // installation.
    EXPECT_EQ(unzipped(), (QStringList{"Help-Mac", "Images"}));
    EXPECT_FALSE(QFile::exists(home.userDir() + "/Config/Ref/Country.txt"));
    EXPECT_FALSE(QFile::exists(home.userDir() + "/Config/x"));
    EXPECT_FALSE(QFile::exists(home.userDir() + "/Config/RefDate.txt")) << "the stamp is not written";
    // The texts are gathered and searched, so the test does not depend on the order or number of
    // the messages.
    QStringList messages;
    for (const auto &r : dialogs.asked())
        messages << r.text;
    EXPECT_TRUE(messages.contains("Cannot unzip " + resources.path() + "/Ref.zip"));
    EXPECT_TRUE(messages.contains("Unable to install the latest database.\r\n\r\nPlease connect to the internet "
                                  "and restart The Zurodoz Cellar"));
}

TEST_F(UtilTest, FileCopy)
{
    const QString src = home.path() + "/src.bin";
    // The source does not exist yet, so the copy must return false and leave a line in the log.
    EXPECT_FALSE(UtilFileCopy(src, home.path() + "/dst.bin"));
    LogTraceAndFlush(QString());
    EXPECT_TRUE(ReadFileBytes(LogFolder() + "Brosk 05 Mar 2021.log").contains(" does not exist"));
    // An empty source is a valid one: the copy succeeds and creates a target of 0 bytes.
    ASSERT_TRUE(WriteFileBytes(src, QByteArray()));
    EXPECT_TRUE(UtilFileCopy(src, home.path() + "/dst.bin"));
    EXPECT_TRUE(QFile::exists(home.path() + "/dst.bin"));
    EXPECT_EQ(QFileInfo(home.path() + "/dst.bin").size(), 0);
    const QByteArray big(100000, 'x');
    ASSERT_TRUE(WriteFileBytes(src, big));
    EXPECT_TRUE(UtilFileCopy(src, home.path() + "/dst.bin"));
    EXPECT_EQ(ReadFileBytes(home.path() + "/dst.bin"), big);
    // Seven bytes go over a target of 100000, so anything left of the old content would break the
    // comparison.
    ASSERT_TRUE(WriteFileBytes(src, QByteArrayLiteral("short\r\n")));
    EXPECT_TRUE(UtilFileCopy(src, home.path() + "/dst.bin"));
    EXPECT_EQ(ReadFileBytes(home.path() + "/dst.bin"), QByteArrayLiteral("short\r\n")) << "a longer target is cut";
}

TEST_F(UtilTest, SendEmailBuildsAPercentEscapedMailLink)
{
    struct {
        const char *address, *subject, *expected;
    } rows[] = {
        {"email:Support@Example.ORG", "Cellar help", "mailto:support@example.org?SUBJECT=Cellar%20help&BODY=b"},
        {"Write to Help@Example.org now", "s", "mailto:help@example.org%20now?SUBJECT=s&BODY=b"},
        {"NoAt", "s", "mailto:noat?SUBJECT=s&BODY=b"},
    };
    for (const auto &row : rows) {
        // Starts the list afresh for each row, so that entry 0 is the link of this row.
        opener.opened.clear();
        SendEmail(row.address, row.subject, "b", QString());
        ASSERT_EQ(opener.opened.size(), 1) << row.address;
        EXPECT_EQ(opener.opened[0].toEncoded(), QByteArray(row.expected)) << row.address;
    }
    opener.opened.clear();
    // A bare & in the subject would begin a new field of the link, so it has to arrive as %26; the
    // line break becomes %0D%0A.
    SendEmail("a@b.org", "x&y", "paths:\r\n/a b", QString());
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toEncoded(), QByteArray("mailto:a@b.org?SUBJECT=x%26y&BODY=paths%3A%0D%0A%2Fa%20b"));
}

TEST_F(UtilTest, ShellOpenTidiesTheAddressAndRefusesWhatIsNotALink)
{
    // Two repairs in one address: the & directly after the ? is dropped, and the doubled + becomes
    // a single one.
    UtilShellOpen("https://example.org/search?&q=a++b");
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toString(), "https://example.org/search?q=a+b");
    // The count of opened links stays at 1 because the command line ends in a message instead of
    // reaching the opener.
    UtilShellOpen("/bin/sh -c reboot");
    EXPECT_EQ(opener.opened.size(), 1);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked()[0].text.startsWith("Cannot find") ||
                dialogs.asked()[0].text.startsWith("This address cannot be opened"));
}

TEST_F(UtilTest, UserNameIsKnownWithoutATerminal)
{
    // Lock files carry this name; an empty one would make every lock look like our own.
    EXPECT_FALSE(UtilUserName().isEmpty());
}

TEST_F(UtilTest, ForceFolderMakesWhatIsMissingAndLeavesWhatIsThere)
{
    const QString base = home.path() + "/force";
    // Nothing has made the base folder at this point, so the write has to create it along with the
    // file.
    ASSERT_TRUE(WriteFileBytes(base + "/a file", "kept"));
    ASSERT_TRUE(QDir().mkpath(base + "/there/inside"));
    struct Case {
        QString path;
        QString madeFolder; // empty: no folder is made
    };
    // For the existing folder the check looks at its subfolder, which shows that the content was
    // left alone. The three cases without a folder are a plain file, a path below that file and an
    // empty path; they only have to return, and the checks after the loop make sure the file is
    // still a file with its old content.
    const Case cases[] = {
        {base + "/new/with/parents", base + "/new/with/parents"},
        {base + "/trailing/", base + "/trailing"},
        {base + "/there", base + "/there/inside"},
        {base + "/a file", QString()},
        {base + "/a file/below", QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        UtilForceFolder(c.path);
        if (!c.madeFolder.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.madeFolder).isDir()) << c.path.toStdString();
        }
    }
    EXPECT_EQ(ReadFileBytes(base + "/a file"), "kept");
    EXPECT_TRUE(QFileInfo(base + "/a file").isFile());
}
