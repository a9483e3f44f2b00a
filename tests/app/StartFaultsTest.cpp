// Damaged settings and cellars at start: the user is told what is wrong, and SIGTERM ends the run while
// a start-up box is still open, writing the settings and leaving the files as they were.
#include "ProgramFixture.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace
{

class StartFaultsTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        runOnce(QString(), QStringLiteral("<Init: Init Reg"));
        ASSERT_TRUE(QFile::exists(cellars() + QStringLiteral("Sample Cellar.clr")));
    }
    QString cellars() const { return home.userDir() + QStringLiteral("/Cellars/"); }
    QString iniPath() const { return home.userDir() + QStringLiteral("/Config/Brosk.ini"); }
    void startWith(const QString &cellar) const
    {
        QString ini = QString::fromUtf8(ReadFileBytes(iniPath()));
        for (const char *key : {"Active Cellar", "Cellar"})
            ini.replace(QRegularExpression(QStringLiteral("^") + QLatin1String(key) + QStringLiteral("=[^\\r\\n]*"),
                                           QRegularExpression::MultilineOption),
                        QLatin1String(key) + QStringLiteral("=") + cellar);
        ASSERT_TRUE(WriteFileBytes(iniPath(), ini.toUtf8()));
    }
};

// The box that tells the cellar cannot be opened is open when the signal comes: the run still ends at
// once with status 0 (runOnce checks), and the settings are written.
TEST_F(StartFaultsTest, ACellarThatIsAFolderIsToldAsSuchAndSigtermEndsTheRunWhileItsBoxIsOpen)
{
    const QString folder = cellars() + QStringLiteral("Shelf.clr");
    ASSERT_TRUE(QDir().mkpath(folder));
    startWith(folder);
    const QByteArray iniBefore = ReadFileBytes(iniPath());

    const QString log = runOnce(QString(), QStringLiteral("CellarUserOpenCellar ") + folder);
    EXPECT_TRUE(log.contains(QStringLiteral("Close requested by signal"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("It is a folder, not a cellar file."))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Please enter the password"))) << "no password question";
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_NE(ReadFileBytes(iniPath()), iniBefore) << "the settings were written at the end";
    EXPECT_TRUE(QFile::exists(cellars() + QStringLiteral("Sample Cellar.clr")));
}

// A start cellar whose first line was cut inside its password is told as damaged, and no password is
// asked: the cut item is nobody's password. SIGTERM ends the run with the message open; the file stays.
TEST_F(StartFaultsTest, AStartCellarCutInsideItsFirstLineIsToldAsDamagedWithoutAPasswordQuestion)
{
    const QString sample = cellars() + QStringLiteral("Sample Cellar.clr");
    const QByteArray whole = ReadFileBytes(sample);
    const qsizetype headerEnd = whole.indexOf("\r\n");
    ASSERT_TRUE(whole.left(headerEnd).startsWith("BroskCellar,")) << whole.left(headerEnd).constData();
    const QByteArray cutHeader("BroskCellar,2021,202108231,pbkdf2$600000$00112233");
    const struct {
        const char *shows;
        QByteArray bytes;
    } cases[] = {
        {"the file ends inside the password", cutHeader},
        {"the line is split inside the password", cutHeader + "\r\n445566$778899,\r\n" + whole.mid(headerEnd + 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shows);
        ASSERT_TRUE(WriteFileBytes(sample, c.bytes));
        startWith(sample);
        const QString log = runOnce(QString(), QStringLiteral("CellarUserOpenCellar unusable"));
        EXPECT_TRUE(log.contains(QStringLiteral("It is damaged: its first line is cut off."))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Password Entry"))) << "no password question";
        EXPECT_EQ(ReadFileBytes(sample), c.bytes) << "the damaged file stays as it was";
    }
}

// A repair found while the start cellar opens is told once the window is up, and no trace text stands
// in the status line.
TEST_F(StartFaultsTest, AMessageRaisedWhileTheStartCellarOpensIsShownOnceTheWindowIsUp)
{
    const QString sample = cellars() + QStringLiteral("Sample Cellar.clr");
    QByteArray bytes = ReadFileBytes(sample);
    const qsizetype third = bytes.indexOf('\n', bytes.indexOf('\n') + 1) + 1;
    ASSERT_GT(third, 0);
    ASSERT_EQ(bytes.at(third), '1');
    bytes[third] = 'x';
    ASSERT_TRUE(WriteFileBytes(sample, bytes));
    startWith(sample);

    const QString log = runOnce(QString(), QStringLiteral("TConfirm.ShowMsgNow Record 1 of ") + sample);
    EXPECT_TRUE(log.contains(QStringLiteral("TConfirm.ShowMsgNow Record 1 of ") + sample)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("had an incorrect record number and has been renumbered.")));
    EXPECT_FALSE(log.contains(QStringLiteral("ShowMsgAndWait StartupShowSplashScreen")))
        << "the trace's own text is no message";
    EXPECT_TRUE(log.indexOf(QStringLiteral("TConfirm.ShowMsgNow Record 1")) >
                log.indexOf(QStringLiteral("TMainForm.FormCreate")))
        << "shown once the window is there";
}

} // namespace
