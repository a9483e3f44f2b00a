/*
 * Archives built on the spot are extracted into temporary folders to check what an extraction
 * installs and what it refuses. A refused archive must leave the target without any of its files,
 * so the tests look at the disk as well as at the result. Success must leave no work folder
 * behind. Limits on the expanded size and the clearing of old work folders are covered too.
 */
#include "platform/Zip.h"

#include "TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>
#include <utime.h>

using platform::ZipCreate;
using platform::ZipEntry;
using platform::ZipExtractAll;

TEST(Zip, ExtractsFoldersAndReplacesFilesOfTheSameName)
{
    QTemporaryDir dir;
    const QString zip = dir.path() + "/a.zip";
    // An entry whose name ends in a slash and has no data stands for a folder.
    ASSERT_TRUE(ZipCreate(zip, {{"Getting Started/", {}},
                                {"Getting Started/Whats New.htm", "<p>new</p>"},
                                {"Country.txt", "USA,USA,,1.0\r\n"}}));
    const QString target = dir.path() + "/Config/Ref";
    // One file of the target shares its name with an entry and must be replaced; the other is not
    // in the archive and must stay.
    ASSERT_TRUE(WriteFileBytes(target + "/Country.txt", "old"));
    ASSERT_TRUE(WriteFileBytes(target + "/Other.txt", "kept"));
    QString why;
    ASSERT_TRUE(ZipExtractAll(zip, target, &why)) << why.toStdString();
    EXPECT_EQ(ReadFileBytes(target + "/Country.txt"), "USA,USA,,1.0\r\n");
    EXPECT_EQ(ReadFileBytes(target + "/Getting Started/Whats New.htm"), "<p>new</p>");
    EXPECT_EQ(ReadFileBytes(target + "/Other.txt"), "kept");
    // No work folder is left behind.
    EXPECT_EQ(QDir(dir.path() + "/Config").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Ref"});
}

TEST(Zip, RefusesEntriesThatLeaveTheFolderAndChangesNothing)
{
    struct {
        const char *what;
        // The third value marks an entry as a symbolic link, and its data is then the path the
        // link points to.
        ZipEntry bad;
    } rows[] = {
        {"parent folder", {"../x", "evil"}},
        {"nested parent", {"a/../../x", "evil"}},
        {"absolute path", {"/tmp/brosk-zip-test-x", "evil"}},
        {"backslash path", {"..\\x", "evil"}},
        {"symbolic link", {"link", "/etc/passwd", true}},
    };
    for (const auto &row : rows) {
        QTemporaryDir dir;
        const QString zip = dir.path() + "/bad.zip";
        // The harmless entry comes first, so an extraction that installed files as it read them
        // would leave good.txt behind.
        ASSERT_TRUE(ZipCreate(zip, {{"good.txt", "fine"}, row.bad})) << row.what;
        const QString target = dir.path() + "/Config/Ref";
        QString why;
        EXPECT_FALSE(ZipExtractAll(zip, target, &why)) << row.what;
        EXPECT_FALSE(QFile::exists(target + "/good.txt")) << row.what << ": nothing is installed";
        // From Config/Ref both "../x" and "a/../../x" lead to Config/x, so this is where an
        // escaped file would land.
        EXPECT_FALSE(QFile::exists(dir.path() + "/Config/x")) << row.what;
        EXPECT_FALSE(QFile::exists("/tmp/brosk-zip-test-x")) << row.what;
    }
}

TEST(Zip, DamagedArchiveIsAnError)
{
    QTemporaryDir dir;
    const QString zip = dir.path() + "/broken.zip";
    // The text starts with the signature of a local file header, so looking at the first four
    // bytes is not enough to reject it.
    ASSERT_TRUE(WriteFileBytes(zip, "PK\x03\x04 this is not a zip archive"));
    QString why;
    EXPECT_FALSE(ZipExtractAll(zip, dir.path() + "/out", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(ZipExtractAll(dir.path() + "/missing.zip", dir.path() + "/out", &why));
}

// Sizes in an archive may lie: one that declares a few bytes but holds many is stopped by the count of the
// bytes actually read, before its file is written out.
TEST(Zip, AnArchiveWhoseDataOutgrowsItsDeclaredSizesIsRefused)
{
    // The entry holds 50000 bytes, declares 100 and meets a limit of 10000. The declared size
    // passes the limit, so only counting the real bytes can stop it.
    QTemporaryDir dir;
    const QString zip = dir.path() + "/lying.zip";
    ASSERT_TRUE(ZipCreate(zip, {{"big.txt", QByteArray(50000, 'a')}}));
    QByteArray bytes = ReadFileBytes(zip);
    // The uncompressed size of the local header (offset 22) and of the central directory entry (offset 24).
    const auto declare = [&bytes](const QByteArray &signature, int offset) {
        // The archive has a single entry, so the first match of each signature is the header
        // wanted. The assertion leaves only this lambda, not the test.
        const qsizetype at = bytes.indexOf(signature);
        ASSERT_GE(at, 0);
        // Zip stores its numbers with the low byte first, so these four bytes read as 100.
        // Replacing four bytes by four keeps every later offset valid.
        const char small[4] = {100, 0, 0, 0};
        bytes.replace(at + offset, 4, small, 4);
    };
    declare(QByteArray("PK\x03\x04"), 22);
    declare(QByteArray("PK\x01\x02"), 24);
    ASSERT_TRUE(WriteFileBytes(zip, bytes));
    platform::ZipLimits limits;
    limits.maxTotalBytes = 10000;
    QString why;
    EXPECT_FALSE(ZipExtractAll(zip, dir.path() + "/out", &why, limits));
    EXPECT_EQ(why, QStringLiteral("the archive expands to more than 10000 bytes"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/out/big.txt"));
}

// An unzip killed part-way leaves its work folders; the next extraction into that folder's parent removes
// them once they are older than any unzip takes, and leaves a young one (another program's, still running).
TEST(Zip, WorkFoldersAKilledUnzipLeftAreSweptByTheNextOne)
{
    QTemporaryDir dir;
    const QString zip = dir.path() + "/a.zip";
    ASSERT_TRUE(ZipCreate(zip, {{"Country.txt", "USA,USA,,1.0\r\n"}}));
    const QString config = dir.path() + "/Config";
    const QString dead = config + "/.unzip-Ab12Cd";
    const QString live = config + "/.unzip-Ef34Gh";
    for (const QString &work : {dead, live})
        ASSERT_TRUE(WriteFileBytes(work + "/Country.txt", "half"));
    // The folder is dated back after its file was written, because creating a file in it would set
    // its modification time to now again.
    const utimbuf dayOld{std::time(nullptr) - 86400, std::time(nullptr) - 86400};
    ASSERT_EQ(::utime(QFile::encodeName(dead).constData(), &dayOld), 0);
    // This makes sure the file system took the old date; without it a failed sweep could not be
    // told from a folder that still looks young.
    ASSERT_GT(QFileInfo(dead).lastModified().secsTo(QDateTime::currentDateTime()), 3600);

    QString why;
    ASSERT_TRUE(ZipExtractAll(zip, config + "/Ref", &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(live + "/Country.txt"));
}
