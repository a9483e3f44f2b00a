/*
 * Tests the routines that write text lists, plain text and hex-coded bytes to disk, and checks
 * that a save that fails leaves the target as it was. A replacing save needs both a finished work
 * file and a copy of the old text in the temp folder before it moves the work file over the
 * target. The tests break that path at one stage after another through the AtomicFile fault
 * settings, then look at the target, the leftover files and the trace. Contents are compared as
 * raw bytes, so line ends and encoding count.
 */
#include "StrFileTestSupport.h"

#include "foundation/FileSafe.h"
#include "platform/AtomicFile.h"
#include "platform/DialogService.h"

namespace
{

class FileSafeTest : public ProgramFoldersTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the paths below are built from path() and UtilFolders().
        ProgramFoldersTest::SetUp();
        cellars = path(QStringLiteral("Documents/Brosk/Cellars/"));
        target = cellars + QStringLiteral("My Cellar.clr");
        previous = UtilFolders().TempDir + QStringLiteral("Previous My Cellar.clr");
    }
    // Hidden files are listed too, so a leftover work file whose name starts with a dot makes a
    // comparison fail.
    QStringList filesIn(const QString &folder) const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
    // Saves two sections, Header with the given lines and Config with k=v, each closed by an EOF
    // line. One line in the list therefore gives six lines in the file.
    bool save(const QStringList &lines)
    {
        return Str8ListsSaveToFile(target, {{QStringLiteral("Header"), &lines}}, QStringLiteral("Config"),
                                   QStringLiteral("k=v"));
    }

    QString cellars, target, previous;
};

} // namespace

TEST_F(FileSafeTest, ReplacingKeepsThePreviousTextInTemp)
{
    ASSERT_TRUE(save({QStringLiteral("first")}));
    EXPECT_EQ(readBytes(target), QByteArray("Header\r\nfirst\r\nEOF\r\nConfig\r\nk=v\r\nEOF\r\n"));
    EXPECT_FALSE(QFile::exists(previous)); // nothing to keep on a first write

    // This save finds a file in place, so the text it replaces must turn up in the temp folder.
    ASSERT_TRUE(save({QStringLiteral("second")}));
    EXPECT_EQ(readBytes(target), QByteArray("Header\r\nsecond\r\nEOF\r\nConfig\r\nk=v\r\nEOF\r\n"));
    EXPECT_EQ(readBytes(previous), QByteArray("Header\r\nfirst\r\nEOF\r\nConfig\r\nk=v\r\nEOF\r\n"));
    EXPECT_EQ(filesIn(cellars), QStringList{QStringLiteral("My Cellar.clr")});
    EXPECT_EQ(filesIn(UtilFolders().TempDir), QStringList{QStringLiteral("Previous My Cellar.clr")});
    EXPECT_TRUE(traced().contains(QStringLiteral("Write ") + target));
}

TEST_F(FileSafeTest, AFailedStepLeavesTheTargetUnchangedAndIsTraced)
{
    const QByteArray before("Header\r\nold\r\nEOF\r\nConfig\r\nk=v\r\nEOF\r\n");
    const QStringList small{QStringLiteral("new")};
    // With the 40,000 byte limit used below, the first block of 32,751 bytes passes and the
    // second, which would reach 65,502, fails.
    const QStringList large(3000, QString(30, QLatin1Char('y'))); // about 96,000 bytes: several blocks
    struct {
        const char *name;
        // The first four values are: creating the work file fails, the number of bytes after which
        // writing fails (-1 for no limit), the sync fails, the replace fails.
        platform::AtomicFileFaults faults;
        const QStringList *lines;
        // Each text is expected in the trace directly followed by the target's path. The number in
        // brackets equals the count of output lines less one: small makes 6 lines and gives (5),
        // large makes 3,005 and gives (3004).
        QStringList traces;
    } rows[] = {
        {"work file cannot be created", {true, -1, false, false, {}, {}}, &small, {"Write Rewrite not OK - "}},
        {"full block cannot be written",
         {false, 40000, false, false, {}, {}},
         &large,
         {"Write Blockwrite not OK ... (3004) -"}},
        {"last block cannot be written", {false, 5, false, false, {}, {}}, &small, {"Write Blockwrite not OK - (5) -"}},
        {"work file cannot be synced", {false, -1, true, false, {}, {}}, &small, {"Write Closefile not OK - "}},
        {"work file cannot replace the target",
         {false, -1, false, true, {}, {}},
         &small,
         {"Write Write Prewrite not OK - ", "Write Rename Prewrite not OK - "}},
    };
    for (const auto &r : rows) {
        writeBytes(target, before);
        platform::SetAtomicFileFaults(r.faults);
        EXPECT_FALSE(save(*r.lines)) << r.name;
        // The setting outlives the save it was made for, so it is put back to the defaults before
        // the results are checked.
        platform::SetAtomicFileFaults(platform::AtomicFileFaults());
        EXPECT_EQ(readBytes(target), before) << r.name;
        EXPECT_EQ(filesIn(cellars), QStringList{QStringLiteral("My Cellar.clr")}) << r.name;
        for (const QString &t : r.traces)
            EXPECT_TRUE(traced().contains(t + target)) << r.name << " " << t.toStdString();
    }
    // The old text was put aside before the replace that failed.
    EXPECT_EQ(readBytes(previous), before);
}

TEST_F(FileSafeTest, MissingFolderOrPreviousCopyFailureStopsBeforeTheTarget)
{
    const QString nowhere = path(QStringLiteral("no such folder/x.clr"));
    EXPECT_FALSE(Str8ListSaveToFile(nowhere, QStringLiteral("H"), {}));
    EXPECT_TRUE(traced().contains(QStringLiteral("Write Assign not OK - ") + nowhere));
    EXPECT_FALSE(QFile::exists(nowhere));

    writeBytes(target, "old");
    // A folder in the way of the copy's work file makes the copy aside fail.
    const QString blocker = UtilFolders().TempDir + QStringLiteral("Prewrite Previous My Cellar.clr");
    // The inner folder keeps the blocker from being empty, so it cannot be cleared away with a
    // plain folder removal.
    ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/inside")));
    // Dialogs go to this recorder while the scope lives, so a message from the failing save does
    // not wait for a user.
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scope(&dialogs);
    EXPECT_FALSE(save({QStringLiteral("new")}));
    EXPECT_EQ(readBytes(target), QByteArray("old"));
    EXPECT_TRUE(traced().contains(QStringLiteral("Write Rename to Previous not OK - ") + target));
    EXPECT_EQ(filesIn(cellars), QStringList{QStringLiteral("My Cellar.clr")});
}

TEST_F(FileSafeTest, OutputIsWrittenInBlocksOf32751Bytes)
{
    // One line of 32,749 characters and its CR LF make exactly one full block.
    const QStringList oneBlock{QString(32749, QLatin1Char('x'))};
    platform::AtomicFileFaults faults;
    // The limit is inclusive: a total of 32,751 bytes still passes and the next byte fails.
    faults.failWriteAfterBytes = 32751;
    platform::SetAtomicFileFaults(faults);
    EXPECT_TRUE(Str8ListSaveToFile(target, StrNoHeaderMarker(), oneBlock));
    EXPECT_EQ(readBytes(target).size(), 32751);

    // This makes 32,752 bytes under the same limit. The full block passes and the single byte left
    // over fails as the last block, hence the trace text without dots. The target keeps the 32,751
    // bytes of the save before.
    const QStringList oneMore{QString(32750, QLatin1Char('x'))};
    EXPECT_FALSE(Str8ListSaveToFile(target, StrNoHeaderMarker(), oneMore));
    EXPECT_TRUE(traced().contains(QStringLiteral("Write Blockwrite not OK - (0) -") + target));
    EXPECT_EQ(readBytes(target).size(), 32751);
}

TEST_F(FileSafeTest, SingleListFilesHaveNoEofLine)
{
    struct {
        const char *name;
        QString header;
        QStringList lines;
        QByteArray bytes;
    } rows[] = {
        {"header only (a one-character header is protected like any line)", "H", {}, "?H\r\n"},
        {"header and lines", "Tags", {"a,b", "+1"}, "Tags\r\na,b\r\n&#43;1\r\n"},
        {"no header", StrNoHeaderMarker(), {"x1"}, "x1\r\n"},
        {"empty header", "", {"x1"}, "x1\r\n"},
        {"nothing", "", {}, ""},
    };
    for (const auto &r : rows) {
        // The rows share one target, so each save must also replace whatever the row before it
        // wrote.
        ASSERT_TRUE(Str8ListSaveToFile(target, r.header, r.lines)) << r.name;
        EXPECT_EQ(readBytes(target), r.bytes) << r.name;
    }
}

TEST_F(FileSafeTest, SaveText)
{
    const QString file = path(QStringLiteral("note.txt"));
    // A closing CR LF is added only when the text holds no CR LF yet; a lone LF does not count, so
    // "a\nb" still gets one. Text is written as UTF-8, and a null text leaves an existing file of
    // zero bytes.
    struct {
        QString text;
        QByteArray bytes;
    } rows[] = {
        {QStringLiteral("abc"), "abc\r\n"},
        {QStringLiteral("a\r\nb"), "a\r\nb"},
        {QStringLiteral("a\nb"), "a\nb\r\n"},
        {QString::fromUtf8("Zoë"), "Zo\xc3\xab\r\n"},
        {QString(), ""},
    };
    for (const auto &r : rows) {
        EXPECT_TRUE(FileSaveText(file, r.text));
        EXPECT_EQ(readBytes(file), r.bytes) << r.text.toStdString();
    }
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scope(&dialogs);
    const QString nowhere = path(QStringLiteral("none/note.txt"));
    EXPECT_FALSE(FileSaveText(nowhere, QStringLiteral("x")));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).text, QStringLiteral("Cannot save ") + nowhere);
    EXPECT_TRUE(traced().contains(QStringLiteral("Cannot save ") + nowhere));
}

TEST_F(FileSafeTest, HexWriterWritesEveryByteAndRefusesBadText)
{
    const QString file = path(QStringLiteral("picture.jpg"));
    struct {
        const char *name;
        QString hex;
        bool written;
        QByteArray bytes;
    } rows[] = {
        {"three pairs", "414243", true, "ABC"},
        {"two pairs", "4142", true, "AB"},
        {"one pair", "41", true, "A"},
        {"lower case digits", "6a00ff", true, QByteArray("j\0\xff", 3)},
        {"odd count refused", "414", false, "<missing>"},
        {"non-hex refused", "41G2", false, "<missing>"},
        {"blank refused", "41 2", false, "<missing>"},
        {"empty writes nothing", "", false, "<missing>"},
    };
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scope(&dialogs);
    for (const auto &r : rows) {
        QFile::remove(file);
        // Cleared for each row, so the count below covers one call.
        dialogs.clear();
        EXPECT_EQ(FileSaveHexAsBinary(file, r.hex), r.written) << r.name;
        EXPECT_EQ(readBytes(file), r.bytes) << r.name;
        // An empty text also returns false, but without a message; only malformed text is reported
        // to the user.
        const bool refused = !r.written && !r.hex.isEmpty();
        EXPECT_EQ(dialogs.asked().size(), refused ? 1 : 0) << r.name;
    }
    // Refused text must not touch a file that is already there.
    writeBytes(file, "keep");
    EXPECT_FALSE(FileSaveHexAsBinary(file, QStringLiteral("4")));
    EXPECT_EQ(readBytes(file), QByteArray("keep"));
}

TEST_F(FileSafeTest, SmallFileRoutines)
{
    const QString file = path(QStringLiteral("small.txt"));
    EXPECT_EQ(FileSizeOf(file), -1);
    EXPECT_FALSE(FileExistsNonEmpty(file));
    writeBytes(file, "");
    // The size is read first because FileExistsNonEmpty removes an empty file, after which the
    // size would be -1 again.
    EXPECT_EQ(FileSizeOf(file), 0);
    EXPECT_FALSE(FileExistsNonEmpty(file));
    EXPECT_FALSE(QFile::exists(file)); // an empty file is deleted
    writeBytes(file, "12345");
    EXPECT_EQ(FileSizeOf(file), 5);
    EXPECT_TRUE(FileExistsNonEmpty(file));
    FileDeleteIfExists(file);
    EXPECT_FALSE(QFile::exists(file));
    // Deleting a missing file or an empty name must pass quietly.
    FileDeleteIfExists(file);
    FileDeleteIfExists(QString());
    EXPECT_EQ(FileSizeOf(QString()), -1);
}

TEST_F(FileSafeTest, ASaveRemovesTheWorkFilesAKilledSaveLeft)
{
    ASSERT_TRUE(save({QStringLiteral("first")}));
    // Both leftovers are planted after the first save, so the second one has to clear them. The
    // copy aside must then hold the whole first text, not the half copy.
    writeBytes(cellars + QStringLiteral(".My Cellar.clr.AbC123"), "half a save");
    writeBytes(UtilFolders().TempDir + QStringLiteral("Prewrite Previous My Cellar.clr"), "half a copy");

    ASSERT_TRUE(save({QStringLiteral("second")}));
    EXPECT_EQ(filesIn(cellars), QStringList{QStringLiteral("My Cellar.clr")});
    EXPECT_EQ(filesIn(UtilFolders().TempDir), QStringList{QStringLiteral("Previous My Cellar.clr")});
    EXPECT_EQ(readBytes(previous), QByteArray("Header\r\nfirst\r\nEOF\r\nConfig\r\nk=v\r\nEOF\r\n"));
}
