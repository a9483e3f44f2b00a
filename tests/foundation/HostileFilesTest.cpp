// Damaged and hostile files end with an error, soon and in little memory, and take nothing half-read.
#include "StrFileTestSupport.h"

#include "foundation/Ini.h"
#include "foundation/StrListFile.h"
#include "platform/DialogService.h"

namespace
{

class HostileFilesTest : public ProgramFoldersTest
{
};

// A sectioned file whose every line copies the line before it and adds a character: each line is one
// character longer than the last, so n lines of five bytes expand to about n * n / 2 characters.
QByteArray chainedBackReferences(int lines)
{
    QByteArray bytes("Header\r\nstart\r\n");
    for (int n = 1; n < lines; ++n) {
        const int previous = n - 1;
        bytes += char(128 + previous / 256);
        bytes += char(previous % 256);
        bytes += "x\r\n";
    }
    return bytes + "EOF\r\n";
}

// A base line of `width` characters, then `copies` five-byte lines that each copy it and add one: the
// file expands about (width + 1) / 5 times.
QByteArray copiesOfOneLine(int width, int copies)
{
    QByteArray bytes = "Header\r\n" + QByteArray(width, 'w') + "\r\n";
    for (int n = 0; n < copies; ++n)
        bytes += QByteArray("\x80\0y\r\n", 5);
    return bytes + "EOF\r\n";
}

} // namespace

// The limit is sixteen times the file's size: a file of 100 KB that expands about 20 times is refused,
// one that expands about 12 times is read whole.
TEST_F(HostileFilesTest, BackReferencesMayExpandAFileSixteenTimes)
{
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scope(&dialogs);
    const QString file = path(QStringLiteral("copies.clr"));
    const struct {
        int width;
        bool refused;
    } cases[] = {{100, true}, {60, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        writeBytes(file, copiesOfOneLine(c.width, 20000));
        QString header;
        QStringList list;
        bool failed = false;
        StrListLoad(file, {{&header, &list}}, nullptr, nullptr, 0, true, false, &failed);
        EXPECT_EQ(failed, c.refused);
        EXPECT_EQ(list.size(), c.refused ? 0 : 20001);
        if (!c.refused) {
            EXPECT_EQ(list.last(), QString(c.width, QLatin1Char('w')) + QLatin1Char('y'));
        }
    }
}

TEST_F(HostileFilesTest, BackReferencesExpandingFarBeyondTheFileAreRefused)
{
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scope(&dialogs);
    const QString file = path(QStringLiteral("chained.clr"));
    // 150 KB that would expand to more than 900 MB.
    writeBytes(file, chainedBackReferences(30000));
    QString header = QStringLiteral("kept?");
    QStringList list{QStringLiteral("old")};
    bool failed = false;
    StrListLoad(file, {{&header, &list}}, nullptr, nullptr, 0, true, false, &failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(list.isEmpty()) << "nothing of the file is taken";
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).text,
              QStringLiteral("Cannot read ") + file + QStringLiteral("\r\nThe file is damaged"));
    EXPECT_TRUE(traced().contains(QStringLiteral("back-referenced lines expand beyond")));

    // The same chain, short enough to be an honest file, expands in full.
    writeBytes(file, chainedBackReferences(300));
    StrListLoad(file, {{&header, &list}}, nullptr, nullptr, 0, true, false, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(list.size(), 300);
    EXPECT_EQ(list.last(), QStringLiteral("start") + QString(299, QLatin1Char('x')));
    EXPECT_EQ(dialogs.asked().size(), 1);
}

TEST_F(HostileFilesTest, LoadFromFileGivesNothingOfAnExpandingFile)
{
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scope(&dialogs);
    const QString file = path(QStringLiteral("chained.log"));
    writeBytes(file, chainedBackReferences(30000));
    QString header;
    QStringList list;
    StrListLoadFromFile(file, header, list);
    EXPECT_TRUE(header.isEmpty());
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(HostileFilesTest, OnlyTheProgramsOwnIterationCountMatches)
{
    const QString own = IniPasswordToStored(QStringLiteral("secret"));
    ASSERT_TRUE(IniPasswordMatches(own, QStringLiteral("secret")));
    const QStringList parts = own.split(QLatin1Char('$'));
    // A header asking for 2^31 - 1 iterations would hold the open for most of an hour.
    for (const char *count : {"2147483647", "1", "599999", "600001", "0600000", "+600000"}) {
        QStringList other = parts;
        other[1] = QString::fromLatin1(count);
        const QString stored = other.join(QLatin1Char('$'));
        EXPECT_FALSE(IniPasswordMatches(stored, QStringLiteral("secret"))) << count;
    }
    EXPECT_TRUE(traced().contains(QStringLiteral("refused a stored password of 2147483647 iterations")));
}
