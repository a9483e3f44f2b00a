/*
 * Covers IniFile as an in-memory document of sections and keys that is loaded from text or a file,
 * changed by name and saved whole. Lookups ignore case, while the text written out keeps the order
 * and the spelling in which names first appeared. The later tests go through the disk to check
 * permissions, equality after reading back and what a failed save leaves behind.
 */
#include "platform/IniFile.h"

#include "TestHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QDir>
#include <sys/stat.h>

using platform::IniFile;

TEST(IniFile, ReadsNamesWithoutRegardToCaseAndTrimsValues)
{
    IniFile ini;
    // The text mixes both line endings and includes a comment, a blank line and a line without
    // '=', none of which may disturb the keys around them.
    ini.LoadFromText(QStringLiteral("[Program]\r\n  Name = The Cellar  \r\n; comment\r\n\r\nrun=3\r\n"
                                    "[cellar]\nKey With Blanks=\"a\",\"b\"\nEmpty=\nNoEquals\n"));
    EXPECT_EQ(ini.ReadString("PROGRAM", "name"), "The Cellar");
    EXPECT_EQ(ini.ReadString("Program", "RUN"), "3");
    EXPECT_EQ(ini.ReadString("Cellar", "key with blanks"), "\"a\",\"b\"") << "no quote stripping";
    EXPECT_TRUE(ini.ValueExists("Cellar", "Empty"));
    // A key present with an empty value returns that empty value; the default is only for a
    // missing key or section.
    EXPECT_EQ(ini.ReadString("Cellar", "Empty", "default"), "");
    EXPECT_EQ(ini.ReadString("Cellar", "Missing", "default"), "default");
    EXPECT_EQ(ini.ReadString("Nowhere", "Name", "d"), "d");
}

TEST(IniFile, WritesNewKeysAtTheEndOfTheirSectionAndNewSectionsAtTheEnd)
{
    IniFile ini;
    ini.WriteString("Program", "Name", "x");
    ini.WriteString("Cellar", "Cellar", "c");
    // The Cellar section already follows Program at this point, so Version must be inserted before
    // it. The blanks around " v " are trimmed.
    ini.WriteString("Program", "Version", " v ");
    ini.WriteString("program", "NAME", "y"); // replaces in place, keeps the first spelling
    ini.WriteString("Reference", "Country", "USA");
    EXPECT_EQ(ini.ToText(), QStringLiteral("[Program]\nName=y\nVersion=v\n\n[Cellar]\nCellar=c\n\n"
                                           "[Reference]\nCountry=USA\n\n"));
    ini.DeleteKey("PROGRAM", "version");
    EXPECT_FALSE(ini.ValueExists("Program", "Version"));
    EXPECT_EQ(ini.Keys("Program"), QStringList{"Name"});
}

TEST(IniFile, SavedFileReadsBackEqualAndOwnerOnlyFilesAreMode0600)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Brosk.ini";
    IniFile ini;
    ini.WriteString("Program", "Password", "a%b=c");
    ini.WriteString("Cellar", "Colour", "-1");
    ASSERT_TRUE(ini.Save(path, true));
    struct stat st {
    };
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    IniFile back(path);
    // Equality compares the whole documents, so a key lost or altered on the way through the file
    // fails here.
    EXPECT_EQ(back, ini);
    EXPECT_EQ(back.ReadString("Program", "Password"), "a%b=c") << "split at the first '=' only";
}

TEST(IniFile, MissingFileIsAnEmptyDocument)
{
    IniFile ini;
    EXPECT_FALSE(ini.Load("/nonexistent/Brosk.ini"));
    EXPECT_TRUE(ini.Sections().isEmpty());
}

TEST(IniFile, FailedSaveLeavesTheOldFileAndNoWorkFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Brosk.ini";
    ASSERT_TRUE(WriteFileBytes(path, "[Program]\nName=old\n"));
    IniFile ini;
    // The 4096-character value cannot fit under the 100-byte limit set below, so the save breaks
    // off while writing.
    ini.WriteString("Program", "Name", QString(4096, 'n'));
    {
        // The block ends the size limit before the checks that follow.
        FileSizeLimit full(100);
        EXPECT_FALSE(ini.Save(path));
    }
    EXPECT_EQ(ReadFileBytes(path), "[Program]\nName=old\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Brosk.ini"});
}
