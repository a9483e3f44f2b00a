// A later start: the cellar that was open when the program last ended opens again.
#include "ProgramFixture.h"

#include <QRegularExpression>

namespace
{

class LastCellarStartTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        // The first day leaves the sample cellar built and remembered in both settings.
        runOnce(QString(), QStringLiteral("<Init: Init Reg"));
        ASSERT_TRUE(QFile::exists(sample()));
    }

    QString cellars() const { return home.userDir() + QStringLiteral("/Cellars/"); }
    QString sample() const { return cellars() + QStringLiteral("Sample Cellar.clr"); }
    QString iniPath() const { return home.userDir() + QStringLiteral("/Config/Brosk.ini"); }

    static QRegularExpression keyLine(const QString &key)
    {
        return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(key) + QStringLiteral("=[^\\r\\n]*"),
                                  QRegularExpression::MultilineOption);
    }
    QString setting(const QString &key) const
    {
        const QString ini = QString::fromUtf8(ReadFileBytes(iniPath()));
        const QRegularExpressionMatch found = keyLine(key).match(ini);
        return found.hasMatch() ? found.captured().mid(key.size() + 1) : QStringLiteral("<missing>");
    }
    // The settings as a run that ended with `active` open left them, with `cellar` in [Cellar] "Cellar".
    void endedWith(const QString &active, const QString &cellar) const
    {
        QString ini = QString::fromUtf8(ReadFileBytes(iniPath()));
        ini.replace(keyLine(QStringLiteral("Active Cellar")), QStringLiteral("Active Cellar=") + active);
        ini.replace(keyLine(QStringLiteral("Cellar")), QStringLiteral("Cellar=") + cellar);
        ASSERT_TRUE(WriteFileBytes(iniPath(), ini.toUtf8()));
    }
};

TEST_F(LastCellarStartTest, TheCellarOpenAtTheLastExitOpensAgainAndIsRememberedAgain)
{
    const QString mine = cellars() + QStringLiteral("My Wines.clr");
    ASSERT_TRUE(QFile::copy(sample(), mine));
    // An older build left the sample cellar in "Cellar" after the user had opened another one.
    endedWith(mine, sample());

    const QString log = runOnce(QString(), QStringLiteral("Timers enabled"));
    EXPECT_TRUE(log.contains(QStringLiteral("<  CellarUserOpenCellar ") + mine)) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("CellarUserOpenCellar ") + sample()));
    EXPECT_EQ(setting(QStringLiteral("Active Cellar")), mine);
    EXPECT_EQ(setting(QStringLiteral("Cellar")), mine) << "the start after this one opens it too";
}

TEST_F(LastCellarStartTest, AMissingLastCellarIsToldAndNothingIsMadeInItsPlace)
{
    const QString gone = cellars() + QStringLiteral("Gone.clr");
    const QByteArray sampleBytes = ReadFileBytes(sample());
    endedWith(gone, sample());

    const QString log = runOnce(QString(), QStringLiteral("Cannot open ") + gone);
    EXPECT_TRUE(log.contains(QStringLiteral("ConfirmMsg: Cannot open ") + gone)) << log.toStdString();
    for (const char *made : {"Gone.clr", "Gone.log", "Gone.lok"})
        EXPECT_FALSE(QFile::exists(cellars() + QLatin1String(made))) << made;
    EXPECT_EQ(ReadFileBytes(sample()), sampleBytes) << "no other cellar is opened or written in its place";
    EXPECT_EQ(setting(QStringLiteral("Active Cellar")), QString()) << "the next start does not try it again";
    EXPECT_EQ(setting(QStringLiteral("Cellar")), QString());
}

} // namespace
