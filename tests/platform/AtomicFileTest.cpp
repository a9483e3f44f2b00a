#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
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
    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString target;
};

} // namespace

TEST_F(AtomicFileTest, AFailedStepLeavesTheTargetAsItWasAndNoWorkFile)
{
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
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
