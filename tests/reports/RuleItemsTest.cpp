// Items of a definition line read and replaced by number without an object, and the parts the report
// driver takes from a line.
#include "reports/RuleItems.h"
#include "foundation/IniSettings.h"
#include "foundation/QtPrinters.h"
#include "foundation/StrCsv.h"
#include "reports/TRuleOrReportClass.h"

#include <gtest/gtest.h>

namespace
{

// Gives the tests a complete stored line, that of the factory "[ Menu ]" report, made by the
// report class itself so that it has real columns and a real report part. The tests read and
// replace its items by number and compare the results with the line as it was. The numbers are
// flat over nested CSV: below 10 they mean the line, from 10 the report part held in item 7, and
// from 20 the setup held in item 11.
QString menuLine()
{
    TRuleOrReport menu;
    menu.DefaultReport(QStringLiteral("[ Menu ]"));
    return menu.ToCsv();
}

} // namespace

TEST(RuleItems, ItemsAreReadByTheirNumbersAtEachLevel)
{
    // Every nesting level doubles the quotes of the one inside it. Reading an item takes off just
    // one level, which is why items 2 and 14 still come back with quotes of their own.
    const QString line = QStringLiteral(
        R"(R,Y,"""Stock,>,0,And""",Added,"Move wine,/c/Old.clr",spare,---,"Report Wine Tags,""I,1.00,2.00,0.10,0.20,3,4,5,6,7,Y,Y,"",12,NNY,""""""Tag,9"""""",Up",eight)");
    // 22 is item 2 of the setup, "2.00", and 30 is its item 10. 31 reads empty although the setup
    // text has another "Y" there, so setup numbers end at 30. Numbers in the gaps, such as 17, and
    // negative ones read empty too.
    struct Case {
        int n;
        const char *expected;
    } cases[] = {
        {0, "R"},
        {1, "Y"},
        {2, R"("Stock,>,0,And")"},
        {3, "Added"},
        {4, "Move wine,/c/Old.clr"},
        {5, "spare"},
        {6, "---"},
        {8, "eight"},
        {10, "Report Wine Tags"},
        {11, "I,1.00,2.00,0.10,0.20,3,4,5,6,7,Y,Y,"},
        {12, "12"},
        {13, "NNY"},
        {14, R"("Tag,9")"},
        {15, "Up"},
        {16, ""},
        {17, ""},
        {19, ""},
        {20, "I"},
        {22, "2.00"},
        {29, "7"},
        {30, "Y"},
        {31, ""},
        {-1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RuleCsvGetItem(line, c.n), QString::fromLatin1(c.expected)) << c.n;
}

TEST(RuleItems, SettingAnItemBuildsTheLevelsThatHoldIt)
{
    // A width on a line without a report part makes the part and its setup.
    const QString line = RuleCsvSetItem(QStringLiteral("R,Y"), 22, QStringLiteral("54.00"));
    EXPECT_EQ(RuleCsvGetItem(line, 22), QStringLiteral("54.00"));
    EXPECT_EQ(RuleCsvGetItem(line, 0), QStringLiteral("R"));
    // The items before the new one are filled in as empty, so the width keeps its place.
    EXPECT_EQ(RuleCsvGetItem(line, 21), QString());

    // A new setup replaces the whole setup.
    const QString setup = RuleCsvSetItem(line, 11, QStringLiteral("M,72.00,54.00"));
    EXPECT_EQ(RuleCsvGetItem(setup, 21), QStringLiteral("72.00"));
    EXPECT_EQ(RuleCsvGetItem(setup, 22), QStringLiteral("54.00"));

    // An item of the line leaves the report part as it was; a number without an item changes nothing.
    const QString menu = menuLine();
    EXPECT_EQ(RuleCsvSetItem(menu, 1, QStringLiteral("N")),
              QString(menu).replace(QStringLiteral("],Y,"), QStringLiteral("],N,")));
    // 17 lies between the report part, which ends at 15, and the setup, which starts at 20.
    EXPECT_EQ(RuleCsvSetItem(menu, 17, QStringLiteral("x")), menu);
    // The comma in the name has to be quoted on writing, or the items after it would move by one.
    const QString renamed = RuleCsvSetItem(menu, 0, QStringLiteral("Menu, for guests"));
    EXPECT_EQ(RuleCsvGetItem(renamed, 0), QStringLiteral("Menu, for guests"));
    EXPECT_EQ(RuleCsvGetItem(renamed, 14), RuleCsvGetItem(menu, 14));
    const QString sorted = RuleCsvSetItem(menu, 15, QStringLiteral("Row,Vintage,Up"));
    EXPECT_EQ(RuleCsvGetItem(sorted, 15), QStringLiteral("Row,Vintage,Up"));
    EXPECT_EQ(RuleCsvGetItem(sorted, 14), RuleCsvGetItem(menu, 14));
}

TEST(RuleItems, TheDefinitionPartsFillAnEmptyColumnList)
{
    // The empty entry stands for no column and has to be skipped: four entries give three columns.
    IniCellar().Columns = {QStringLiteral("Vintage"), QString(), QStringLiteral("Winery"), QStringLiteral("Stock")};
    // A filled-in factory list has bare names, "Wine Name", while columns already in the line keep
    // their widths, "Wine Name,500". A rule has no report part, so there is nothing to fill.
    struct Case {
        const char *shows;
        QString line;
        QStringList columns;
    } cases[] = {
        {"a factory report without columns gets its own",
         RuleCsvSetItem(menuLine(), 14, QString()),
         {"Wine Name", "Region"}},
        {"another report gets the cellar grid's columns",
         RuleCsvSetItem(RuleCsvSetItem(QStringLiteral("Mine,Y"), 10, QStringLiteral("Report Cellar Contents")), 12,
                        QStringLiteral("10")),
         {"Vintage", "Winery", "Stock"}},
        {"a report with columns keeps them", menuLine(), {"Wine Name,500", "Region,190"}},
        {"a rule gets none", QStringLiteral(R"(Old,Y,"""Stock,=,0,And""",Zurodoz,"Move wine,/c/Old.clr",,---)"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        const TRuleDefinitionParts parts = RuleDefinitionParts(c.line);
        QStringList columns;
        StrListFromCSV(StrCSVItem(ReportItem::FieldListCsv, parts.sReportCsv), columns);
        EXPECT_EQ(columns, c.columns);
        // The short way to the report part must fill the columns just as the full split does.
        EXPECT_EQ(RuleReportCsvOf(c.line), parts.sReportCsv);
    }

    const TRuleDefinitionParts rule =
        RuleDefinitionParts(QStringLiteral(R"(Old,Y,"""Stock,=,0,And""",Zurodoz,"Move wine,/c/Old.clr",,---)"));
    EXPECT_TRUE(rule.enabled);
    EXPECT_EQ(rule.sFilterCsv, QStringLiteral(R"("Stock,=,0,And")"));
    EXPECT_EQ(rule.sEventCsv, QStringLiteral("Zurodoz"));
    EXPECT_EQ(rule.sToDoCsv, QStringLiteral("Move wine,/c/Old.clr"));
    // Only a capital Y enables a line.
    EXPECT_FALSE(RuleDefinitionParts(QStringLiteral("X,y")).enabled);
}

TEST(RuleItems, TheSortAndTypeOfAReportLine)
{
    const QString line = RuleCsvSetItem(menuLine(), 15, QStringLiteral("Row,Vintage,Up"));
    EXPECT_EQ(RuleReportSortOf(line), QStringLiteral("Row,Vintage,Up"));
    EXPECT_EQ(RuleReportTypeOf(line), QStringLiteral("Report Cellar Menu"));
    // A line without a report part gives an empty type and does not fail.
    EXPECT_EQ(RuleReportTypeOf(QStringLiteral("X")), QString());
}
