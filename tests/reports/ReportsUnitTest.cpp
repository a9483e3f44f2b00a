// The reports list completed by the configuration pass, at a start and at every write.
#include "foundation/StartUpFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "platform/IniFile.h"
#include "reports/ReportsUnit.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"

namespace
{

// Runs program starts and settings writes against a configuration file and compares the report
// names in memory with those on disk. SetUp() prepares the start fixture, then the countries file,
// then the reports unit, so that all three are in place when a test calls start(). TearDown() goes
// the other way round. names() cuts report lines down to their first item, and storedReportNames()
// does the same for the list read back from the file.
class ReportsUnitTest : public StartUpFixture
{
protected:
    void SetUp() override
    {
        StartUpFixture::SetUp();
        writeCountries("Australia,AUS,,1.0\r\n");
        ReportsUnitInit();
    }
    void TearDown() override
    {
        ReportsUnitFinal();
        StartUpFixture::TearDown();
    }

    static QStringList names(const QStringList &lines)
    {
        QStringList result;
        for (const QString &line : lines)
            result << StrCSVItem(0, line);
        return result;
    }
    QStringList storedReportNames() const
    {
        platform::IniFile ini;
        ini.Load(configPath());
        QStringList lines;
        // The whole list is stored as one CSV value, so it is split into lines first and names()
        // then splits each line.
        StrListFromCSV(ini.ReadString(QStringLiteral("Program"), QStringLiteral("Report Templates")), lines);
        return names(lines);
    }
};

// The heading has index 0, so the factory reports start at 1; the rename test relies on "[ Menu ]"
// being 3 and "[ Wines Added ]" being 7.
const QStringList kFirstStartNames{"Name",
                                   "[ Inventory Check ]",
                                   "[ Inventory Value ]",
                                   "[ Menu ]",
                                   "[ Rack Contents ]",
                                   "[ Tag Inventory ]",
                                   "[ Tags Not Yet Printed ]",
                                   "[ Wines Added ]",
                                   "[ Wines Zurodoz ]"};

} // namespace

TEST_F(ReportsUnitTest, TheFirstStartStoresTheHeadingAndTheFactoryReports)
{
    start();
    EXPECT_EQ(IniProgram().ReportTemplates.first(), ReportHeadingLine());
    EXPECT_EQ(names(IniProgram().ReportTemplates), kFirstStartNames);
    EXPECT_EQ(storedReportNames(), kFirstStartNames);
}

TEST_F(ReportsUnitTest, AReportTheUserRenamedStaysAloneThroughStartsAndWrites)
{
    start();
    QStringList lines = IniProgram().ReportTemplates;
    // The user renamed two factory reports: one to a longer name, one only in its case.
    lines[3] = RuleCsvSetItem(lines.at(3), 0, QStringLiteral("[ Menu ] for guests"));
    lines[7] = RuleCsvSetItem(lines.at(7), 0, QStringLiteral("[ WINES ADDED ]"));
    // This line is missing from the expected names below: it does not survive the write and the
    // next start.
    lines << QStringLiteral("[ Tags Added ],Y");
    IniProgram().ReportTemplates = lines;
    // Saves the edited list, so the start below reads the user's names from the file.
    IniWrite();

    start();
    QStringList expected = kFirstStartNames;
    expected[3] = QStringLiteral("[ Menu ] for guests");
    expected[7] = QStringLiteral("[ WINES ADDED ]");
    EXPECT_EQ(names(IniProgram().ReportTemplates), expected);
    // A write must not bring back the factory names either, so the file is compared once more.
    IniWrite();
    EXPECT_EQ(storedReportNames(), expected);
}
