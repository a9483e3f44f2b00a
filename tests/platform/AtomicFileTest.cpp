/*
 * Exercises WriteFileAtomically and AtomicWriter in a real temporary folder, where new bytes go to
 * a hidden work file beside the target and a rename then puts them in its place. The fixture gives
 * every test a target holding "old text", and several tests compare the folder listing as well as
 * the content, so a leftover work file fails them. Broken steps are provoked through
 * SetAtomicFileFaults. The last two tests cover which abandoned work files a new writer removes
 * and which it must leave.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker text keeps a file that cannot be opened apart from an empty one, which reads as
    // an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed ASSERT returns from this helper only, so the calling test records the failure but
    // runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        target = dir.path() + QStringLiteral("/cellar.clr");
        writeAll(target, "old text");
    }
    // Work file names begin with a dot, so without QDir::Hidden a leftover would escape the
    // listing.
    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString target;
};

} // namespace

TEST_F(AtomicFileTest, AFailedStepLeavesTheTargetAsItWasAndNoWorkFile)
{
    // The second value is the number of bytes accepted before the disk counts as full, and -1 sets
    // no such limit. With 3, the 12 bytes of "the new text" break off after "the".
    struct {
        const char *name;
        AtomicFileFaults faults;
    } rows[] = {
        {"work file cannot be created", {true, -1, false, false, {}, {}}},
        {"disk full after 3 bytes", {false, 3, false, false, {}, {}}},
        {"sync fails", {false, -1, true, false, {}, {}}},
        {"rename fails", {false, -1, false, true, {}, {}}},
    };
    for (const auto &r : rows) {
        SetAtomicFileFaults(r.faults);
        QString error;
        EXPECT_FALSE(WriteFileAtomically(target, "the new text", false, &error)) << r.name;
        EXPECT_FALSE(error.isEmpty()) << r.name;
        EXPECT_EQ(readAll(target), QByteArray("old text")) << r.name;
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("cellar.clr")}) << r.name;
    }
}

TEST_F(AtomicFileTest, TheTargetIsWholeAtTheMomentOfTheReplace)
{
    AtomicFileFaults faults;
    QByteArray targetBefore, workBefore;
    // The hook runs once the work file is complete but before the rename, the one moment when both
    // files can be read side by side. It captures locals by reference, which is sound because the
    // write happens within this test.
    faults.beforeRename = [&](const QString &work, const QString &t) {
        targetBefore = readAll(t);
        workBefore = readAll(work);
    };
    SetAtomicFileFaults(faults);
    EXPECT_TRUE(WriteFileAtomically(target, "the new text"));
    EXPECT_EQ(targetBefore, QByteArray("old text"));
    EXPECT_EQ(workBefore, QByteArray("the new text"));
    EXPECT_EQ(readAll(target), QByteArray("the new text"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("cellar.clr")});
}

TEST_F(AtomicFileTest, WriterReportsEachStepAndCleansUpWhenAbandoned)
{
    {
        AtomicWriter w(target);
        ASSERT_TRUE(w.open());
        EXPECT_TRUE(QFile::exists(w.workPath()));
        EXPECT_TRUE(w.write("abc", 3));
        // finish() alone does not touch the target; only commit() replaces it, so leaving the
        // block here must discard "abc".
        EXPECT_TRUE(w.finish());
    } // never committed
    EXPECT_EQ(readAll(target), QByteArray("old text"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("cellar.clr")});

    AtomicWriter w(target);
    ASSERT_TRUE(w.open());
    EXPECT_TRUE(w.write("abc", 3));
    EXPECT_TRUE(w.write("def", 3));
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(readAll(target), QByteArray("abcdef"));
}

TEST_F(AtomicFileTest, OwnerOnlyFilesAreNotReadableByOthers)
{
    ASSERT_TRUE(WriteFileAtomically(target, "secret", true));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    // The mask drops the file type bits of st_mode, leaving the permissions: read and write for
    // the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, OpeningAWriterRemovesWorkFilesKilledWritersLeftAndNothingElse)
{
    writeAll(dir.path() + QStringLiteral("/other.log"), "log");
    // This writer stays open through the whole test, so its work file matches the removable
    // pattern and survives only because the writer is still alive.
    AtomicWriter running(dir.path() + QStringLiteral("/other.log"));
    ASSERT_TRUE(running.open());
    const QString runningWork = QFileInfo(running.workPath()).fileName();

    // A name is removable when it is a dot, the name of a file present in the folder, another dot
    // and exactly six letters or digits. Each row marked false breaks one part of that pattern.
    const struct {
        const char *name;
        bool removed;
    } rows[] = {
        {".cellar.clr.a1B2c3", true},                                // the target's own
        {".other.log.Zz9yX8", true},                                 // beside another file of the folder
        {".gone.clr.a1B2c3", false},                                 // no such file: not a work file of ours
        {".cellar.clr.a1B2", false},                                 // not six characters
        {".cellar.clr.a1-2c3", false}, {"cellar.clr.a1B2c3", false}, // not hidden
        {".cellar.clr", false},
    };
    for (const auto &r : rows)
        writeAll(dir.path() + QLatin1Char('/') + QLatin1String(r.name), "left");

    ASSERT_TRUE(WriteFileAtomically(target, "the new text"));
    const QStringList left = filesInFolder();
    for (const auto &r : rows)
        EXPECT_EQ(left.contains(QLatin1String(r.name)), !r.removed) << r.name;
    EXPECT_TRUE(left.contains(runningWork)) << "a writer still running keeps its work file";
    EXPECT_TRUE(running.commit());
    // Nothing was written through this writer, so its commit replaces "log" with an empty file; a
    // missing file would have read as "<missing>".
    EXPECT_EQ(readAll(dir.path() + QStringLiteral("/other.log")), QByteArray());
}

TEST_F(AtomicFileTest, AWorkFileAnotherProgramIsWritingIsLeftAlone)
{
    // Another program's writer: its work file is locked while it is written (a lock on another open
    // file description blocks ours as a second process's would).
    const QString work = dir.path() + QStringLiteral("/.cellar.clr.Q1w2E3");
    writeAll(work, "half a cellar");
    // flock needs only an open descriptor, so read-only access is enough to hold the exclusive
    // lock.
    const int fd = ::open(QFile::encodeName(work).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    ASSERT_TRUE(WriteFileAtomically(target, "the new text"));
    EXPECT_TRUE(QFile::exists(work)) << "a live writer of another program keeps its work file";

    ::close(fd); // the other writer is killed: its lock goes with it
    // The sweep happens on each new write, so this second call finds the same file unlocked and
    // removes it.
    ASSERT_TRUE(WriteFileAtomically(target, "the newer text"));
    EXPECT_FALSE(QFile::exists(work));
}
