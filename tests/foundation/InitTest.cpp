/*
 * Runs the program's start-up on files laid out in a test home and checks what it leaves behind:
 * the trace, the shared start-up and settings state, and the files on disk. A test writes its
 * files first, calls start(), and then reads the state through functions such as InitState() and
 * IniProgram(). The order matters, because a file written after start() has no part in that run.
 * The helpers reduce the log to bare texts and compare it as an ordered list of prefixes, so
 * additional trace lines do no harm. One test leaves start() out and sets the clock to check the
 * date values alone.
 */
#include "StartUpFixture.h"

#include "foundation/CellarRecord.h"
#include "platform/IniFile.h"

namespace
{

class InitTest : public StartUpFixture
{
protected:
    // The trace texts without their time stamps.
    QStringList traceTexts() const
    {
        // The stamp holds no blank itself, so cutting at the first blank removes just the stamp
        // and keeps the blanks of the text: "9:05.07.042 Init Logger" becomes "Init Logger".
        QStringList texts;
        for (const QString &line : logLines())
            texts << line.section(QLatin1Char(' '), 1);
        return texts;
    }

    // Whether the texts hold every expected prefix, in this order.
    static ::testing::AssertionResult holdsInOrder(const QStringList &texts, const QStringList &expected)
    {
        // The position only moves forward, which is what makes this a check of order. With texts
        // A, B, C the expectation A, C holds, as B is skipped, while C, A fails because the search
        // for A starts behind C.
        int at = 0;
        for (const QString &want : expected) {
            while (at < texts.size() && !texts.at(at).startsWith(want))
                ++at;
            // Running off the end means the prefix was not found behind the previous match. It may
            // still stand earlier in the log, hence the wording of the message.
            if (at == texts.size())
                return ::testing::AssertionFailure() << "missing or out of order: " << want.toStdString();
            // A matched line is used up, so the same prefix expected twice needs two lines in the
            // log.
            ++at;
        }
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(InitTest, FirstStartTracesEveryStepInOrder)
{
    writeCountries("USA,USA,,1.0\r\n");
    start();
    const QString ini = configPath();
    // Entries that end in a blank or an equals sign stop before a part that differs between runs
    // or machines, such as the run folder or the user name. The two equal "does not exist" entries
    // are intended: two such lines must be there.
    const QStringList expected{
        QStringLiteral("Init Logger"),
        QStringLiteral("Date Read - 15 Mar 2021"),
        QStringLiteral("Init Variables"),
        QStringLiteral("Run Dir = "),
        QStringLiteral("UtilSetDefaultFolders done"),
        QStringLiteral("IniInitialiseVariables: Delete Old Logfile ") + logDir() + QStringLiteral("/Brosk.log"),
        QString(40, QLatin1Char('=')),
        QStringLiteral("=========== Program Started ============"),
        QStringLiteral("Date      = "),
        QStringLiteral("Build     = 202108231"),
        QStringLiteral("User Name = "),
        QStringLiteral("Init: ") + ini + QStringLiteral(" does not exist"),
        QStringLiteral("Init: ") + ini + QStringLiteral(" does not exist"),
        QStringLiteral("IniInitialiseVariables: Create New Logfile ") + ini,
        QStringLiteral("Init: Create New Logfile "),
        QStringLiteral("Init: IniInitRegVariables"),
        QStringLiteral("Cellar Record Size="),
        QStringLiteral(">Init: Read INI"),
        QStringLiteral(">Init:Ref file=") + refDir() + QStringLiteral("/USAwine.ref"),
        QStringLiteral(">Init:Cons file="),
        QStringLiteral(">Init:sIniFile=Software/Zurodoz Software/The Zurodoz Cellar"),
        QStringLiteral(">Init: IniReadWriteIniFile (Software/Zurodoz Software/The Zurodoz Cellar) "),
        QStringLiteral(">Init: No "),
        QStringLiteral(">Init:tMemIniFile created "),
        QStringLiteral(">Init:Cellar = "),
        QStringLiteral("Label 1: Location"),
        QStringLiteral("Default 2: 750 ml"),
        QStringLiteral("Init InitRules "),
        QStringLiteral("Init InitRules Done"),
        QStringLiteral("Init DefaultOptionalFields"),
        QStringLiteral("Init DefaultAddWineColumns done"),
        QStringLiteral("Init Mainform is nil"),
        QStringLiteral("WebCheckIfUpdateToday"),
        QStringLiteral("End IniReadWriteIniFile"),
        QStringLiteral("<Init: Read INI"),
        QStringLiteral("IniInitialiseVariables: SearchWWW ") + refDir() + QStringLiteral("/BroskSearchWww.csv"),
        QStringLiteral("IniInitialiseVariables: IniReadReseller "),
        QStringLiteral("Init: Reseller Read"),
        QStringLiteral(">Init: 1st run after installation"),
        QStringLiteral("IniInitialiseVariables: save ") + ini,
        QStringLiteral(">Init: IniReadWriteIniFile () ") + ini + QStringLiteral(" -> ") + ini,
        QStringLiteral("Save ") + ini,
        QStringLiteral("<Init: IniReadWriteIniFile ") + ini + QStringLiteral(" saved"),
        QStringLiteral("End IniReadWriteIniFile"),
        QStringLiteral("Init: USA"),
        QStringLiteral("IniInitialiseVariables: RefInitData "),
        QStringLiteral("<Init: IniInitialiseVariables"),
        QStringLiteral("Init Init done"),
    };
    EXPECT_TRUE(holdsInOrder(traceTexts(), expected));
    // Comparing the whole list checks the number of loads as well as the country: a second load
    // would fail here.
    EXPECT_EQ(refLoads, QStringList{QStringLiteral("USA")});
    EXPECT_TRUE(IniState().IniFirstRun);
    // No configuration file was there at the start. The run saves one itself, as the "Save" lines
    // above show, so the flag is true by the end.
    EXPECT_TRUE(IniState().IniFileExists);
    EXPECT_FALSE(InitState().NewVersionInstalled);
    EXPECT_EQ(IniReference().Country, QStringLiteral("USA"));
    EXPECT_EQ(IniProgram().CreateSampleCellar, QStringLiteral("Y"));
    EXPECT_EQ(IniReference().Run, 1);
    EXPECT_EQ(InitFieldNames().size(), kFieldNameCount);
    EXPECT_TRUE(script_.asked().isEmpty());
}

TEST_F(InitTest, StartValuesFollowTheClock)
{
    // The decimal year counts whole months before the current one and ignores the day: 31 March
    // gives 2021 + 2/12. January counts as 0.01 of a month instead of 0, so 5 January gives about
    // 2021.00083. The year byte holds the last two digits, 30 for 2030.
    const struct {
        QDate day;
        double decimalYear;
        qint8 yearByte;
        const char *today;
    } rows[] = {
        {QDate(2021, 1, 5), 2021 + 0.01 / 12, 21, "05 Jan 2021"},
        {QDate(2021, 3, 31), 2021 + 2.0 / 12, 21, "31 Mar 2021"},
        {QDate(2030, 12, 1), 2030 + 11.0 / 12, 30, "01 Dec 2030"},
    };
    for (const auto &r : rows) {
        // InitStartDate takes the day from the clock, so the clock has to be set first.
        clock_.set(QDateTime(r.day, QTime(12, 0)));
        InitStartDate();
        EXPECT_EQ(InitState().StartYear, r.day.year());
        EXPECT_DOUBLE_EQ(InitState().DecimalYear, r.decimalYear) << r.today;
        EXPECT_EQ(InitState().StartYearShort, r.yearByte);
        EXPECT_EQ(InitState().TodayText, QString::fromLatin1(r.today));
    }
}

TEST_F(InitTest, StoredVersionOrBuildOfAnotherProgramIsNoticed)
{
    // A difference in either value is enough to set the flag. The last row shows that blanks
    // around the stored version do not count as a difference.
    const struct {
        const char *version, *build;
        bool expected;
    } rows[] = {{"Vintage 2021", "202108231", false},
                {"Vintage 2019", "202108231", true},
                {"Vintage 2021", "201901011", true},
                {" Vintage 2021 ", "202108231", false}};
    for (const auto &r : rows) {
        // The file is written anew for every row, and its N makes the start an ordinary one. With
        // Y it would count as a first run, which clears the flag under test.
        writeFile(configPath(),
                  QByteArray("[Program]\nCreate Sample Cellar=N\nVersion=") + r.version + "\nBuild=" + r.build + "\n");
        start();
        EXPECT_EQ(InitState().NewVersionInstalled, r.expected) << r.version << " " << r.build;
        EXPECT_FALSE(IniState().IniFirstRun);
    }
    // A first run clears it.
    writeFile(configPath(), "[Program]\nCreate Sample Cellar=Y\nVersion=Vintage 2019\n");
    start();
    // On an ordinary start the 2019 version sets the flag, as the second row above shows.
    EXPECT_FALSE(InitState().NewVersionInstalled);
}

TEST_F(InitTest, LegacyConfigurationInTheRefFolderMovesIntoConfig)
{
    // The tag number differs from 1000001, the value a start without a file gives, so finding it
    // later proves that the moved file was really read.
    writeFile(refDir() + QStringLiteral("/Brosk.ini"), "[Program]\nCreate Sample Cellar=N\nTag Next=1000777\n");
    start();
    EXPECT_FALSE(QFile::exists(refDir() + QStringLiteral("/Brosk.ini")));
    EXPECT_TRUE(QFile::exists(configPath()));
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("1000777"));
    EXPECT_FALSE(IniState().IniFirstRun);
    EXPECT_EQ(traceTexts().filter(QStringLiteral("Init: Copy ")).size(), 1);
}

TEST_F(InitTest, NoConfigurationFileReadsNothingFromElsewhere)
{
    // A file named like the reader's key, relative to the working folder, is never read.
    const QString saved = QDir::currentPath();
    // The working folder belongs to the whole process, so it is put back right after start(),
    // before the checks.
    QDir::setCurrent(home_.path());
    writeFile(home_.path() + QStringLiteral("/Software/Zurodoz Software/The Zurodoz Cellar"),
              "[Program]\nTag Next=999\nCreate Sample Cellar=N\n");
    start();
    QDir::setCurrent(saved);
    // Reading the planted file would give 999 and, through its N, no first run. Both checks
    // therefore have to show the values of a start without a file.
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("1000001"));
    EXPECT_TRUE(IniState().IniFirstRun);
}

TEST_F(InitTest, ClipboardCellarNeverSurvivesAStart)
{
    const QString cellars = userDir() + QStringLiteral("/Cellars/");
    const QString other = home_.path() + QStringLiteral("/Elsewhere/");
    // Two folders with three extensions each make six files: one set in the user's cellar folder,
    // the other beside the cellar named in the configuration.
    for (const QString &folder : {cellars, other})
        for (const char *ext : {".clr", ".log", ".lok"})
            writeFile(folder + QStringLiteral("Wine Clipboard") + QString::fromLatin1(ext), "x");
    // This file shows that the clean-up goes by name and does not empty the folder.
    writeFile(cellars + QStringLiteral("Kept.clr"), "x");
    // The stored cellar path is how the start learns of the second folder. Mine.clr itself is not
    // created here.
    writeFile(configPath(), "[Program]\nCreate Sample Cellar=N\n[Cellar]\nCellar=" + other.toUtf8() + "Mine.clr\n");
    start();
    for (const QString &folder : {cellars, other})
        for (const char *ext : {".clr", ".log", ".lok"})
            EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Wine Clipboard") + QString::fromLatin1(ext)))
                << folder.toStdString() << ext;
    EXPECT_TRUE(QFile::exists(cellars + QStringLiteral("Kept.clr")));
}

TEST_F(InitTest, RunWideValuesAreSet)
{
    writeFile(refDir() + QStringLiteral("/BroskSearchWww.csv"),
              "Sites\r\nGoogle,https://www.google.com/search?q=\r\nOther,https://example.org/?q=\r\n");
    writeFile(logDir() + QStringLiteral("/BroskWebError.Log"), "old");
    writeFile(logDir() + QStringLiteral("/Brosk.log"), "old");
    start();
    // The file has three lines, but its heading "Sites" is not an entry.
    EXPECT_EQ(IniState().IniSearchWwwList.size(), 2);
    EXPECT_TRUE(IniState().IniSearchWwwList.value(0).startsWith(QStringLiteral("Google,")));
    EXPECT_FALSE(QFile::exists(logDir() + QStringLiteral("/BroskWebError.Log")));
    // This old log has no date in its name. The lines of the run go to a file named after the day,
    // so its removal loses nothing of the current trace.
    EXPECT_FALSE(QFile::exists(logDir() + QStringLiteral("/Brosk.log")));
    EXPECT_EQ(InitState().RackFreePlaceChar, QLatin1Char('o'));
    EXPECT_EQ(InitState().RackFreePlaceCharUpper, QLatin1Char('O'));
    EXPECT_TRUE(InitState().ThumbLargeLogo);
    const QString images = userDir() + QStringLiteral("/Config/Images/");
    // The list is compared by position, so the order of the pictures is part of the check.
    EXPECT_EQ(InitState().ThumbPicturePaths,
              (QStringList{images + "200x250wait.png", images + "200x250blank.png", images + "200x250upload.png",
                           images + "200xzurodoz.png", images + "zurodoz.png", images + "vzurodoz.png"}));
    // 96 pixels and 25.4 millimetres to the inch give about 3.78 pixels per millimetre.
    EXPECT_DOUBLE_EQ(InitState().ReportPixelsPerMillimetre, 96 / 25.4);
    EXPECT_EQ(BlankCellarRecord().WineData.Vintage.iBest, kNoYear);
}
