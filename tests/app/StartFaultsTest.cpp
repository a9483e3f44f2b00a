// Damaged settings and cellars at start: the user is told what is wrong, and SIGTERM ends the run while
// a start-up box is still open, writing the settings and leaving the files as they were.
#include "ProgramFixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <array>
#include <vector>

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
    // Sets a key of the settings file, in its section; a key the file lacks is added at the section's head.
    void setIni(const QString &section, const QString &key, const QString &value) const
    {
        QString ini = QString::fromUtf8(ReadFileBytes(iniPath()));
        const qsizetype head = ini.indexOf(QLatin1Char('[') + section + QStringLiteral("]\n"));
        ASSERT_GE(head, 0) << section.toStdString();
        const qsizetype next = ini.indexOf(QStringLiteral("\n["), head);
        const qsizetype end = next < 0 ? ini.size() : next;
        const QRegularExpression line(QStringLiteral("\n") + QRegularExpression::escape(key) +
                                      QStringLiteral("=[^\n]*"));
        const QRegularExpressionMatch found = line.match(ini, head);
        const QString text = QStringLiteral("\n") + key + QLatin1Char('=') + value;
        if (found.hasMatch() && found.capturedStart() < end)
            ini.replace(found.capturedStart(), found.capturedLength(), text);
        else
            ini.insert(ini.indexOf(QStringLiteral("\n"), head), text);
        ASSERT_TRUE(WriteFileBytes(iniPath(), ini.toUtf8()));
    }
    // Every file below the Cellars folder with its bytes, but the lock file a run keeps beside its cellar.
    QMap<QString, QByteArray> savedCellarFiles() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(cellars(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QStringLiteral(".lok"))) files.insert(path, ReadFileBytes(path));
        }
        return files;
    }
    void expectFilesKept(const QMap<QString, QByteArray> &before) const
    {
        const QMap<QString, QByteArray> after = savedCellarFiles();
        EXPECT_EQ(after.keys().join(QLatin1Char('|')).toStdString(),
                  before.keys().join(QLatin1Char('|')).toStdString());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_TRUE(after.value(it.key()) == it.value()) << "changed: " << it.key().toStdString();
    }
    // The title of the box the program shows as modal now, from its window probe.
    QString modalBoxTitle() const
    {
        return QJsonDocument::fromJson(ReadFileBytes(uiProbeFile())).object().value("activeModal").toString();
    }
    static QString iniValue(const QByteArray &ini, const QString &key)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(key) + QStringLiteral("=([^\r\n]*)"),
                               QRegularExpression::MultilineOption)
                .match(QString::fromUtf8(ini));
        return m.hasMatch() ? m.captured(1) : QStringLiteral("<missing>");
    }
    // A logout's SIGTERM must end the run well inside the time a desktop waits before it kills.
    static constexpr qint64 kEndsWithinMs = 5000;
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

// The global read-only password is asked before the start cellar opens, while only the splash box is up:
// the signal closes the question as Cancel (read-only mode), the run ends at once, the settings are
// written and no cellar file changes.
TEST_F(StartFaultsTest, SigtermWhileTheGlobalReadOnlyPasswordIsAskedEndsTheRunAndKeepsEveryFile)
{
    setIni(QStringLiteral("Program"), QStringLiteral("Password"), QStringLiteral("Secret7"));
    const QMap<QString, QByteArray> before = savedCellarFiles();
    withUiProbe = true;

    QString boxWhenSignalled;
    const QString log = runUntil([this](const QString &) { return modalBoxTitle() == QLatin1String("Password Entry"); },
                                 QString(), [&] { boxWhenSignalled = modalBoxTitle(); });
    EXPECT_EQ(boxWhenSignalled.toStdString(), "Password Entry");
    EXPECT_TRUE(log.contains(QStringLiteral("Close requested by signal"))) << log.toStdString();
    EXPECT_LT(lastEndMs, kEndsWithinMs);
    EXPECT_EQ(count(log, QStringLiteral("Password Entry: Global read-only mode")), 1) << "asked once, not again";
    EXPECT_TRUE(iniValue(ReadFileBytes(iniPath()), QStringLiteral("Password")).startsWith(QStringLiteral("pbkdf2$")))
        << "the settings were written at the end, the password in its stored form";
    expectFilesKept(before);
}

// Odd values in the settings file: the program starts with them repaired or as they are (a start cellar it
// cannot open is told in a box), and the signal still ends the run at once, closing an open box, writing
// the settings and keeping every cellar file.
TEST_F(StartFaultsTest, SigtermEndsARunStartedWithOddSettingsAndKeepsEveryFile)
{
    const QString longText(10000, QLatin1Char('W'));
    const QString messageBox = QStringLiteral("The Zurodoz Cellar");
    const struct {
        const char *shows;
        std::vector<std::array<QString, 3>> values;
        QString boxOpen;
    } cases[] = {
        {"the window far off every screen",
         {{"Program", "Form Top", "-2000000000"}, {"Program", "Form Left", "99999999"}, {"Program", "Form State", "7"}},
         QString()},
        {"numbers that are no numbers",
         {{"Program", "Form Width", "wide"},
          {"Program", "Form Height", "1e9"},
          {"Reference", "Run", "x"},
          {"Reference", "MaxWines", "lots"},
          {"Reference", "Inflation Factor", "high"},
          {"Program", "Page", "-5"}},
         QString()},
        {"a country of no list", {{"Reference", "Country", "Atlantis"}}, QString()},
        {"values of 10,000 characters",
         {{"Program", "Start Page", longText},
          {"Program", "Report Header Text", longText},
          {"Reference", "Country", longText},
          {"Program", "Prompts", longText}},
         QString()},
        {"a start cellar named by 10,000 characters", {{"Program", "Active Cellar", longText}}, messageBox},
    };
    withUiProbe = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shows);
        for (const auto &v : c.values)
            setIni(v[0], v[1], v[2]);
        const QByteArray iniBefore = ReadFileBytes(iniPath());
        const QMap<QString, QByteArray> before = savedCellarFiles();
        QFile::remove(uiProbeFile());

        QString boxWhenSignalled;
        const QString log = runUntil(
            [&](const QString &added) {
                return added.contains(QStringLiteral("******* MainBgndInit Complete ******")) &&
                       modalBoxTitle() == c.boxOpen;
            },
            QString(), [&] { boxWhenSignalled = modalBoxTitle(); });
        EXPECT_TRUE(log.contains(QStringLiteral("******* MainBgndInit Complete ******"))) << "the window came up";
        EXPECT_EQ(boxWhenSignalled.toStdString(), c.boxOpen.toStdString());
        EXPECT_TRUE(log.contains(QStringLiteral("Close requested by signal")));
        EXPECT_LT(lastEndMs, kEndsWithinMs);
        EXPECT_NE(ReadFileBytes(iniPath()), iniBefore) << "the settings were written at the end";
        expectFilesKept(before);
    }
}

} // namespace
