// Hostile ini documents and zip archives: read in linear time, refused whole beyond their limits.
#include "platform/IniFile.h"
#include "platform/Zip.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::ZipCreate;
using platform::ZipExtractAll;
using platform::ZipLimits;

TEST(HostileIni, ManyKeysLoadInLinearTimeAndKeepTheFirstValue)
{
    // One pass comparing each key with every earlier one would take minutes here.
    constexpr int kKeys = 200000;
    // The keys are all distinct, Key0 to Key199999, so a loader without an index would make about
    // 20 billion comparisons.
    QString text = QStringLiteral("[Big]\n");
    for (int i = 0; i < kKeys; ++i)
        text += QStringLiteral("Key%1=%1\n").arg(i);
    // Both additions repeat existing names in another case. KEY7 keeps its value 7, and the second
    // [big] merges into the first section, where key8 also loses to the earlier Key8=8.
    text += QStringLiteral("KEY7=repeated\n[big]\nkey8=second section of the same name\n");
    platform::IniFile ini;
    ini.LoadFromText(text);
    EXPECT_EQ(ini.Sections(), QStringList{QStringLiteral("Big")});
    EXPECT_EQ(ini.Keys(QStringLiteral("BIG")).size(), kKeys);
    EXPECT_EQ(ini.ReadString(QStringLiteral("big"), QStringLiteral("key7")), QStringLiteral("7"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Big"), QStringLiteral("KEY8")), QStringLiteral("8"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Big"), QStringLiteral("Key199999")), QStringLiteral("199999"));
}

TEST(HostileIni, TheIndexFollowsDeletions)
{
    platform::IniFile ini;
    ini.LoadFromText(QStringLiteral("[A]\nx=1\ny=2\nz=3\n[B]\nk=v\n[C]\nk=w\n"));
    // Removing x moves y and z up one place, so an index still holding the old positions would
    // miss z or read the wrong entry.
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("x")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("z")), QStringLiteral("3"));
    // A deleted key written again counts as new and goes to the end of its section, giving y, z,
    // x.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("again"));
    EXPECT_EQ(ini.Keys(QStringLiteral("A")), (QStringList{"y", "z", "x"}));
    // Erasing B shifts C forward, the same hazard one level up; the section written again as B
    // then lands after C.
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("C"), QStringLiteral("K")), QStringLiteral("w"));
    ini.WriteString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("new"));
    EXPECT_EQ(ini.Sections(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("b"), QStringLiteral("K")), QStringLiteral("new"));
    ini.Clear();
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
}

namespace
{

// Everything in a folder (work folders included), for "nothing changed".
QStringList folderContents(const QString &folder)
{
    // Each entry becomes "name=content" in name order, so two listings can be compared directly.
    // Only the top level is read, which is enough to notice an added, removed or changed file
    // there.
    QStringList all;
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        all << name + QLatin1Char('=') + QString::fromLatin1(ReadFileBytes(dir.filePath(name)));
    return all;
}

} // namespace

TEST(HostileZip, ArchivesBeyondTheirLimitsAreRefusedWhole)
{
    struct Row {
        const char *what;
        QList<platform::ZipEntry> entries;
        ZipLimits limits;
    };
    QList<platform::ZipEntry> many;
    // Five entries of one byte each: one too many for a limit of 4, and exactly at the bounds of
    // the {5, 5} used at the end.
    for (int i = 0; i < 5; ++i)
        many.append({QStringLiteral("f%1.txt").arg(i), "x"});
    // ZipLimits holds the number of entries, then the total of expanded bytes. The second row
    // needs 4 + 4096 = 4100 bytes against 4000, and the third 600 + 600 = 1200 against 1000,
    // though neither of its entries is too big alone.
    const Row rows[] = {
        {"more entries than allowed", many, ZipLimits{4, 1000}},
        {"one entry that expands beyond the total",
         {{"a.txt", "fine"}, {"zeros", QByteArray(4096, '\0')}},
         ZipLimits{10, 4000}},
        {"entries that together pass the total",
         {{"a", QByteArray(600, 'a')}, {"b", QByteArray(600, 'b')}},
         ZipLimits{10, 1000}},
    };
    for (const Row &row : rows) {
        QTemporaryDir dir;
        const QString zip = dir.path() + "/big.zip";
        ASSERT_TRUE(ZipCreate(zip, row.entries)) << row.what;
        const QString target = dir.path() + "/Config/Ref";
        // The second row's archive also has an a.txt that fits by itself, so extracting entry by
        // entry would leave "fine" here instead of "old".
        ASSERT_TRUE(WriteFileBytes(target + "/a.txt", "old"));
        QString why;
        EXPECT_FALSE(ZipExtractAll(zip, target, &why, row.limits)) << row.what;
        EXPECT_FALSE(why.isEmpty()) << row.what;
        EXPECT_EQ(folderContents(target), QStringList{"a.txt=old"}) << row.what;
        // The parent folder is listed too, because a work folder beside the target would not show
        // up in the target's own contents.
        EXPECT_EQ(QDir(dir.path() + "/Config").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Ref"})
            << row.what << ": no work folder is left";
    }
    // Within the same limits the archive is extracted.
    QTemporaryDir dir;
    const QString zip = dir.path() + "/fits.zip";
    ASSERT_TRUE(ZipCreate(zip, many));
    // Reaching a limit is allowed; only going past it is refused.
    EXPECT_TRUE(ZipExtractAll(zip, dir.path() + "/out", nullptr, ZipLimits{5, 5}));
}

TEST(HostileZip, AFailedMovePutsBackWhatWasMovedAndWhatItReplaced)
{
    QTemporaryDir dir;
    const QString zip = dir.path() + "/a.zip";
    // The entry bound to fail comes last, after one that replaces an existing file and one that is
    // new, so both kinds of undo are needed.
    ASSERT_TRUE(ZipCreate(zip, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"sub/c.txt", "new c"}}));
    const QString target = dir.path() + "/Config/Ref";
    ASSERT_TRUE(WriteFileBytes(target + "/a.txt", "old a"));
    // A file where the archive needs a folder: "sub/c.txt" cannot be moved into place.
    ASSERT_TRUE(WriteFileBytes(target + "/sub", "a file"));
    // Taken after the setup and before the extraction, this listing holds the old a.txt and the
    // plain file "sub", with no b.txt.
    const QStringList before = folderContents(target);
    QString why;
    EXPECT_FALSE(ZipExtractAll(zip, target, &why));
    // The message has to name the entry that failed, so a user can find the obstacle.
    EXPECT_TRUE(why.contains(QStringLiteral("sub/c.txt"))) << why.toStdString();
    EXPECT_EQ(folderContents(target), before);
    EXPECT_EQ(QDir(dir.path() + "/Config").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Ref"});
}
