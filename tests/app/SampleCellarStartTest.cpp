// A new user's first start: the sample cellar is built from the shipped reference data and left open.
#include "ProgramFixture.h"

#include "foundation/StrCsv.h"

#include <QDirIterator>

namespace
{

// Reads the sample cellar back from its file, so the tests compare what was stored and not only
// what the trace says.
class SampleCellarStartTest : public ProgramFixture
{
protected:
    QString sampleCellar() const { return home.userDir() + "/Cellars/Sample Cellar.clr"; }

    // Vintage, names and stock of every record of the sample cellar, in row order.
    QStringList winesAndStocks() const
    {
        // The first line is the file's header, the second holds the column titles, and the records
        // follow up to a line "EOF". A file with fewer than two lines gives an empty list, which
        // callers must rule out before comparing.
        const QList<QByteArray> lines = ReadFileBytes(sampleCellar()).split('\n');
        QStringList wines;
        if (lines.size() < 2) return wines;
        QStringList titles;
        StrListFromCSV(QString::fromLatin1(lines.at(1)).trimmed(), titles);
        const QList<qsizetype> columns = {titles.indexOf("Vintage"), titles.indexOf("Winery"), titles.indexOf("Label"),
                                          titles.indexOf("Variety"), titles.indexOf("Qty")};
        // A missing title gives -1; the check fails, and value(-1) below yields an empty string
        // instead of reading out of range.
        for (qsizetype c : columns)
            EXPECT_GE(c, 0) << titles.join(',').toStdString();
        for (qsizetype i = 2; i < lines.size(); ++i) {
            const QString line = QString::fromLatin1(lines.at(i)).trimmed();
            if (line == QLatin1String("EOF")) break;
            QStringList items;
            StrListFromCSV(line, items);
            QStringList wine;
            for (qsizetype c : columns)
                wine << items.value(c);
            // The order is Vintage|Winery|Label|Variety|Qty; a test below takes the winery as
            // section 1.
            wines << wine.join('|');
        }
        return wines;
    }

    // Everything the program left in HOME goes, as if a new user started it.
    void emptyHome() const
    {
        // Without the Hidden flag, dot files and dot folders would survive and the next run would
        // not be a first start.
        QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            if (entry.isDir())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
};

TEST_F(SampleCellarStartTest, AFirstStartEndsWithTheSampleCellarOpenItsWinesInTheCellarGridAndTheSearchPageShown)
{
    const QString log = runOnce(QString(), QStringLiteral("<Init: Init Reg"));
    const QStringList wines = winesAndStocks();
    ASSERT_GE(wines.size(), 25) << "built from the shipped data of Australia, Canada, New Zealand and the USA";
    EXPECT_LE(wines.size(), 30);

    // The trace keeps at most 101 waiting lines, and the build writes many more in one go: only the lines
    // around it are sure to be there.
    qsizetype at = 0;
    // The wine count comes from the file, so the grid must report as many matches as there are
    // stored records: 27 records need "27 matching wines".
    for (const QString &line :
         {QStringLiteral("Please press OK to create a Sample Cellar"), QStringLiteral("Sample Cellar created."),
          QStringLiteral("<  CellarUserOpenCellar ") + sampleCellar(), QStringLiteral("-> IOCellarDisplayWines"),
          QString::number(wines.size()) + QStringLiteral(" matching wines"), QStringLiteral("Ini Goto SearchPage"),
          QStringLiteral("<Init: Init Reg")}) {
        const qsizetype next = log.indexOf(line, at);
        EXPECT_GE(next, at) << "missing or out of order: " << line.toStdString();
        at = std::max(at, next);
    }

    const QString ini = QString::fromUtf8(ReadFileBytes(home.userDir() + "/Config/Brosk.ini"));
    EXPECT_TRUE(ini.contains("Create Sample Cellar=N")) << "a later start builds no sample cellar";
    // The leading line break keeps a key that merely ends in "Page", such as "Start Page", from
    // matching.
    EXPECT_TRUE(ini.contains("\nPage=0")) << "the Search page";
    EXPECT_TRUE(ini.contains("Active Cellar=" + sampleCellar()));
}

TEST_F(SampleCellarStartTest, TwoFirstStartsOnTheSameDayBuildTheSameWinesAndStocks)
{
    runOnce(QString(), QStringLiteral("<Init: Init Reg"));
    const QStringList first = winesAndStocks();
    emptyHome();
    // A cellar left over here would be compared with itself.
    ASSERT_FALSE(QFile::exists(sampleCellar()));
    runOnce(QString(), QStringLiteral("<Init: Init Reg"));
    const QStringList second = winesAndStocks();
    // Two empty lists would be equal as well and prove nothing.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first, second);
}

TEST_F(SampleCellarStartTest, ASettingsFileThatIsMissingEmptyOrDamagedNeverRebuildsTheSampleOverTheUsersWines)
{
    runOnce(QString(), QStringLiteral("<Init: Init Reg"));
    const QStringList built = winesAndStocks();
    ASSERT_FALSE(built.isEmpty());
    // One of the sample's wines made the user's own.
    const QByteArray winery = built.first().section('|', 1, 1).toLatin1();
    QByteArray bytes = ReadFileBytes(sampleCellar());
    // The inner search finds the end of the header line and the outer one the end of the titles,
    // so the match falls among the records. The commas on both sides make it a whole item, not
    // part of a longer name.
    const qsizetype at = bytes.indexOf("," + winery + ",", bytes.indexOf('\n', bytes.indexOf('\n') + 1));
    ASSERT_GT(at, 0);
    // at points to the comma before the name, hence the + 1.
    bytes.replace(at + 1, winery.size(), "My Own Winery");
    ASSERT_TRUE(WriteFileBytes(sampleCellar(), bytes));
    const QStringList own = winesAndStocks();
    // Proves that the edit reached the first record and that the file still reads as a cellar
    // before it serves as the reference.
    ASSERT_TRUE(own.first().contains(QStringLiteral("My Own Winery")));
    const QString ini = home.userDir() + "/Config/Brosk.ini";

    // present tells a missing file from an empty one, as both have no bytes. The garbage is given
    // with its length because it contains a zero byte, where a plain C string would end.
    struct Case {
        const char *shows;
        bool present;
        QByteArray bytes;
    } cases[] = {
        {"a missing settings file", false, {}},
        {"an empty settings file", true, {}},
        {"a settings file of garbage", true, QByteArray("\x01\xff[[[=\n\x00zz=\r\n[Program\nCreate Sample", 36)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        // The run before has left a settings file, so it goes first; otherwise the missing-file
        // case would start with valid settings.
        QFile::remove(ini);
        if (c.present) {
            ASSERT_TRUE(WriteFileBytes(ini, c.bytes));
        }
        const QString log = runOnce(QString(), QStringLiteral("Ini EndWaitCursor"));
        // The cellar is not reset between the cases, so each run must leave the edited wines in
        // place for the next.
        EXPECT_EQ(winesAndStocks(), own) << "the user's sample cellar keeps its wines";
        EXPECT_TRUE(log.contains(QStringLiteral("the Sample Cellar exists and is kept")));
        EXPECT_FALSE(log.contains(QStringLiteral("Please press OK to create a Sample Cellar")))
            << "no question offers to replace it";
    }
}

} // namespace
