// The rules engine on real cellar files: the open cellar "Home.clr" and the targets beside it.
#include "store/CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "reports/RulesEngine.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellarRecords.h"
#include "store/Undo.h"

#include <vector>

namespace
{

// Runs rules against cellar files on disk and checks what moved, what stayed and what was asked. A
// test usually writes target cellars, adds rules, opens the home cellar and then raises an event,
// either directly or through takeOut(), which changes the record first. RuleProcessEvent() answers
// with the row that left the open cellar, or 0 if the record stayed. The rules live in the shared
// program settings, so SetUp() starts each test with just the heading line and the first rule gets
// index 1.
class RulesEngineTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        InitUserFieldLabels();
        IniProgram().RuleTable = QStringList{kRuleHeadingLine};
    }

    // A wine whose bottles carry tags and places in rack "Main" (column k + 1, row 1).
    static TCellar tagged(const QString &name, const QStringList &tags)
    {
        TCellar r = wine(name, QStringLiteral("Label"), QStringLiteral("Shiraz"), int(tags.size()));
        for (int k = 0; k < tags.size(); ++k) {
            // Fields 215 to 218 are the tag, rack name, column and row of bottle k. The same k in
            // all four describes one bottle.
            IOCellarSetFieldText(QString(), r, 215_fn, k, tags.at(k));
            IOCellarSetFieldText(QString(), r, 216_fn, k, QStringLiteral("Main"));
            IOCellarSetFieldText(QString(), r, 217_fn, k, QString::number(k + 1));
            IOCellarSetFieldText(QString(), r, 218_fn, k, QStringLiteral("1"));
        }
        return r;
    }

    static QString cellarFile(const QString &name, const std::vector<TCellar> &wines)
    {
        QStringList lines;
        // Records are numbered from 1, as are the rows that the tests pass to the engine.
        for (size_t i = 0; i < wines.size(); ++i)
            lines << line(wines[i], int(i) + 1);
        const QString path = writeCellarFile(name, lines);
        LogCreateLogfile(path);
        return path;
    }
    void openHome(const std::vector<TCellar> &wines, const QString &name = QStringLiteral("Home.clr"))
    {
        home = cellarFile(name, wines);
        IniProgram().ActiveCellar = home;
        // A fatal failure here leaves only this helper, not the test that called it.
        ASSERT_TRUE(CellarUserOpenCellar(home));
    }

    static void addRule(const QString &name, const QString &event, const QString &action, const QString &target,
                        const QStringList &filterLines = {}, const QString &enabled = QStringLiteral("Y"))
    {
        // The filter and the action with its target are CSV lists inside the line, so each is
        // packed before the whole. Lines are appended as they come, which lets a test give them an
        // order other than by name.
        IniProgram().RuleTable << StrListToCSV({name, enabled, StrListToCSV(filterLines), event,
                                                StrListToCSV({action, target}), QString(), QStringLiteral("---")});
    }

    static std::vector<TCellar> records(const QString &cellar)
    {
        std::vector<TCellar> all;
        const int count = IOCellarRecordCount(cellar, BlankCellarRecord());
        for (int row = 1; row <= count; ++row) {
            TCellar r;
            IOCellarReadRecord(cellar, r, row);
            all.push_back(r);
        }
        // The count is not used; the call is made for its effect on the store once the last record
        // of the named cellar has been read.
        IOCellarRecordCount(QString(), BlankCellarRecord());
        return all;
    }
    // Takes a copy, so records from a const list can be passed.
    static QString field(TCellar r, int number, int bottle = 0)
    {
        return IOCellarGetFieldText(QString(), r, TFieldNumber(number), bottle);
    }
    static QStringList items(const QString &stored)
    {
        QStringList list;
        IOCellarSplitStoredLine(stored, list);
        return list;
    }

    // The take-out as the Cellar page makes it: the undo copy first, then the record without the bottle.
    int takeOut(int row, const QString &tag)
    {
        // Has to come before the change: the engine finds the bottle taken by comparing the record
        // with this copy.
        UndoRememberBrosk(row);
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        // Looked up before the loop shortens the tag list. The tag must be one the wine holds,
        // because indexOf gives -1 otherwise.
        const int bottle = items(r.CellarData.sTagCSV).indexOf(tag);
        // The same index goes from every list, so the rest still line up: T1, T2, T3 in columns 1,
        // 2, 3 without T2 leaves T1, T3 in columns 1, 3.
        for (QString *list : {&r.CellarData.sTagCSV, &r.CellarData.sRackNameCSV, &r.CellarData.sRackColCSV,
                              &r.CellarData.sRackRowCSV}) {
            QStringList l = items(*list);
            l.removeAt(bottle);
            *list = l.join(QLatin1Char(','));
        }
        // The quantity has to follow the lists, and rules that test Stock see this reduced number.
        --r.CellarData.nwQty;
        IOCellarModifyRecord(QString(), r, row, BlankCellarRecord(), QStringLiteral("*"), QStringLiteral("*"), false);
        return RuleProcessEvent(QStringLiteral("Zurodoz"), row);
    }

    QString home;
};

TEST_F(RulesEngineTest, PreviousWinesTakesTheLastBottleWithItsTagAndPlaceIntoTheHistoryCellar)
{
    RuleCreatePreviousWinesRule();
    const QString history = UtilFolders().DataDir + kRulePreviousWinesFile;
    // Making the rule also makes its target file.
    ASSERT_TRUE(QFileInfo::exists(history));
    QStringList &rules = IniProgram().RuleTable;
    ASSERT_EQ(rules.size(), 2);
    // The rule is created disabled. rules is a reference, so this switches it on in the live
    // settings.
    rules[1] = StrCSVSetItem(QStringLiteral("Y"), 1, rules[1]);
    openHome({tagged(QStringLiteral("Ridge"), {"T7"}), tagged(QStringLiteral("Keep"), {"K1", "K2"})});

    // The wine has one bottle, so its stock falls to 0 and the rule's filter "Stock,=,0" passes.
    // The emptied record leaves the open cellar and its row, 1, comes back.
    EXPECT_EQ(takeOut(1, QStringLiteral("T7")), 1);

    EXPECT_EQ(RuleMovedRow(), 1);
    const std::vector<TCellar> left = records(home);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].WineData.Text.sWinery, QStringLiteral("Keep"));
    const std::vector<TCellar> moved = records(history);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].WineData.Text.sWinery, QStringLiteral("Ridge"));
    // The open record already says 0 at this point; the 1 is the bottle that was taken.
    EXPECT_EQ(moved[0].CellarData.nwQty, 1);
    EXPECT_EQ(field(moved[0], 215), QStringLiteral("T7"));
    EXPECT_EQ(field(moved[0], 216), QStringLiteral("Main"));
    EXPECT_EQ(field(moved[0], 217), QStringLiteral("1"));
    // Writing to the history cellar must not leave it as the open one.
    EXPECT_EQ(IOCellarFileName(), home);
}

TEST_F(RulesEngineTest, OneBottleOfThreeMovesAloneAndTheRecordStays)
{
    const QString away = cellarFile(QStringLiteral("Away.clr"), {});
    addRule(QStringLiteral("Move taken"), QStringLiteral("Zurodoz"), QStringLiteral("Move wine"), away);
    openHome({tagged(QStringLiteral("Ridge"), {"T1", "T2", "T3"})});

    // Two bottles remain, so the record keeps its row and the answer is 0.
    EXPECT_EQ(takeOut(1, QStringLiteral("T2")), 0);

    EXPECT_EQ(RuleMovedRow(), 0);
    const std::vector<TCellar> kept = records(home);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].CellarData.nwQty, 2);
    EXPECT_EQ(items(kept[0].CellarData.sTagCSV), (QStringList{"T1", "T3"}));
    const std::vector<TCellar> moved = records(away);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].CellarData.nwQty, 1);
    EXPECT_EQ(field(moved[0], 215), QStringLiteral("T2"));
    // The bottle takes its own place along, column 2, and not that of the first bottle.
    EXPECT_EQ(field(moved[0], 217), QStringLiteral("2"));
}

// Names sort without regard to case, whatever order the lines have: "alpha" acts, "Beta" is not tried.
TEST_F(RulesEngineTest, OfTwoMatchingRulesOnlyTheFirstInNameOrderActs)
{
    const QString first = cellarFile(QStringLiteral("First.clr"), {});
    const QString second = cellarFile(QStringLiteral("Second.clr"), {});
    // "Beta" is added first, and a plain comparison would also put its capital before "alpha".
    // Only a sort that ignores case sends the bottle to First.clr.
    addRule(QStringLiteral("Beta"), QStringLiteral("Zurodoz"), QStringLiteral("Move wine"), second);
    addRule(QStringLiteral("alpha"), QStringLiteral("Zurodoz"), QStringLiteral("Move wine"), first);
    openHome({tagged(QStringLiteral("Ridge"), {"T1", "T2"})});

    takeOut(1, QStringLiteral("T1"));

    EXPECT_EQ(records(first).size(), 1u);
    EXPECT_EQ(records(second).size(), 0u);
}

TEST_F(RulesEngineTest, AMissingTargetAbortsTheRunAndNoLaterRuleActs)
{
    const QString missing = UtilFolders().DataDir + QStringLiteral("Gone.clr");
    const QString away = cellarFile(QStringLiteral("Away.clr"), {});
    // The names put the broken rule in front, so the second rule would act if the run went on.
    addRule(QStringLiteral("A first"), QStringLiteral("Zurodoz"), QStringLiteral("Move wine"), missing);
    addRule(QStringLiteral("B second"), QStringLiteral("Zurodoz"), QStringLiteral("Move wine"), away);
    openHome({tagged(QStringLiteral("Ridge"), {"T1", "T2"})});

    EXPECT_EQ(takeOut(1, QStringLiteral("T1")), 0);

    // The whole list is compared, so this is the only message: the second rule must not ask
    // anything either.
    EXPECT_EQ(askedTexts(), QStringList{missing + QStringLiteral(" specified in A first does not exist\r\n\r\n"
                                                                 "Rule A first aborted")});
    EXPECT_EQ(records(away).size(), 0u);
    // A missing target is reported and not created.
    EXPECT_FALSE(QFileInfo::exists(missing));
    // The take-out itself stands; the abort does not put the bottle back.
    EXPECT_EQ(records(home).at(0).CellarData.nwQty, 1);
}

// The undo copy of another wine with more bottles would turn an unchanged record into a take-out of
// bottles it never had.
TEST_F(RulesEngineTest, AnUndoCopyOfAnotherRecordIsNotTakenAsBefore)
{
    const QString away = cellarFile(QStringLiteral("Away.clr"), {});
    addRule(QStringLiteral("Move taken"), QStringLiteral("Zurodoz"), QStringLiteral("Move wine"), away);
    openHome({tagged(QStringLiteral("Ridge"), {"T1", "T2"}), tagged(QStringLiteral("Other"), {"O1", "O2", "O3"})});
    // The copy is of row 2 with three bottles, while the event below is for row 1 with two.
    // Comparing just the quantities would find one bottle taken.
    UndoRememberBrosk(2);

    EXPECT_EQ(RuleProcessEvent(QStringLiteral("Modified"), 1), 0);

    EXPECT_EQ(records(away).size(), 0u);
    EXPECT_EQ(records(home).size(), 2u);
}

// A copy loses its tags but not its places: the four bottle lists keep describing the same bottles.
TEST_F(RulesEngineTest, ACopyKeepsItsFourBottleListsOfEqualLength)
{
    const QString away = cellarFile(QStringLiteral("Away.clr"), {});
    addRule(QStringLiteral("Copy all"), QStringLiteral("Modified"), QStringLiteral("Copy wine"), away);
    openHome({tagged(QStringLiteral("Ridge"), {"T1", "T2", "T3"})});

    // A copy leaves the record where it is, so the answer is 0 even though the rule acted.
    EXPECT_EQ(RuleProcessEvent(QStringLiteral("Modified"), 1), 0);

    const std::vector<TCellar> copied = records(away);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].CellarData.nwQty, 3);
    for (int b = 0; b < 3; ++b) {
        // The tag is asked for at every bottle, since an empty tag must not shift the places that
        // follow it.
        EXPECT_EQ(field(copied[0], 215, b), QString());
        EXPECT_EQ(field(copied[0], 216, b), QStringLiteral("Main"));
        EXPECT_EQ(field(copied[0], 217, b), QString::number(b + 1));
    }
    EXPECT_EQ(items(copied[0].CellarData.sRackNameCSV).size(), 3);
    EXPECT_EQ(items(copied[0].CellarData.sRackRowCSV).size(), 3);
    EXPECT_EQ(records(home).size(), 1u);
}

// A target that cannot take more records stops the rule with the store's message; neither cellar changes.
TEST_F(RulesEngineTest, AFullTargetStopsTheRuleAndNeitherCellarChanges)
{
    std::vector<TCellar> many;
    // One record more than the most a target may hold, so the next one has to be refused.
    for (int i = 1; i <= kRuleTargetMostRecords + 1; ++i)
        many.push_back(wine(QStringLiteral("Winery %1").arg(i), QStringLiteral("Label"), QStringLiteral("Merlot")));
    const QString away = cellarFile(QStringLiteral("Away.clr"), many);
    addRule(QStringLiteral("Move added"), QStringLiteral("Added"), QStringLiteral("Move wine"), away);
    openHome({tagged(QStringLiteral("Ridge"), {"T1"})});

    // The record may leave the open cellar only after the target has taken it; here it has to
    // stay, or the wine would be lost.
    EXPECT_EQ(RuleProcessEvent(QStringLiteral("Added"), 1), 0);

    EXPECT_TRUE(asked(QStringLiteral("Sorry, Cellar is FULL")));
    EXPECT_TRUE(asked(QStringLiteral("Rule Move added aborted")));
    EXPECT_EQ(records(away).size(), size_t(kRuleTargetMostRecords + 1));
    EXPECT_EQ(records(home).size(), 1u);
}

TEST_F(RulesEngineTest, AMoveOnAddTakesTheRecordOutOfTheOpenCellar)
{
    const QString away = cellarFile(QStringLiteral("Away.clr"), {});
    addRule(QStringLiteral("Move added"), QStringLiteral("Added"), QStringLiteral("Move wine"), away);
    openHome({tagged(QStringLiteral("Keep"), {"K1"}), tagged(QStringLiteral("Ridge"), {"T1", "T2"})});

    // No bottle was taken out, so the whole record moves with both bottles, and the answer is its
    // row, 2.
    EXPECT_EQ(RuleProcessEvent(QStringLiteral("Added"), 2), 2);

    EXPECT_EQ(RuleMovedRow(), 2);
    ASSERT_EQ(records(home).size(), 1u);
    const std::vector<TCellar> moved = records(away);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].CellarData.nwQty, 2);
    EXPECT_EQ(items(moved[0].CellarData.sTagCSV), (QStringList{"T1", "T2"}));
}

// Rules that never act on this event, each beside one that would.
TEST_F(RulesEngineTest, ARuleActsOnlyWhenEveryTestPasses)
{
    // Each case spoils one condition of a rule that would otherwise act on the take-out, so a
    // failure points to the test that was skipped.
    struct TCase {
        const char *what;
        QString enabled;
        QString event;
        QString eventCellar;
        QStringList filter;
    };
    const TCase cases[] = {
        {"disabled", "N", "Zurodoz", "", {}},
        {"another event", "Y", "Added", "", {}},
        {"another cellar", "Y", "Zurodoz", "Elsewhere.clr", {}},
        {"filter fails", "Y", "Zurodoz", "", {"Winery,=,Other,And"}},
        {"stock test on a wine with bottles left", "Y", "Zurodoz", "", {"Stock,>,5,And"}},
    };
    int n = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        // Each case gets its own target and home files, so nothing left by an earlier case can be
        // counted here.
        const QString away = cellarFile(QStringLiteral("Away%1.clr").arg(n), {});
        // Drops the rule of the case before, which would otherwise still be in the list.
        IniProgram().RuleTable = QStringList{kRuleHeadingLine};
        // A cellar name after the event limits the rule to that cellar, as in
        // "Zurodoz,Elsewhere.clr".
        addRule(QStringLiteral("R"), c.event + (c.eventCellar.isEmpty() ? QString() : "," + c.eventCellar),
                QStringLiteral("Move wine"), away, c.filter, c.enabled);
        openHome({tagged(QStringLiteral("Ridge"), {"T1", "T2"})}, QStringLiteral("Home%1.clr").arg(n));
        // One of two bottles goes and one stays, so "Stock,>,5" fails on what is left.
        takeOut(1, QStringLiteral("T1"));
        EXPECT_EQ(records(away).size(), 0u);
    }
}

TEST_F(RulesEngineTest, ARowTheCellarDoesNotHoldMovesNothing)
{
    const QString away = cellarFile(QStringLiteral("Away.clr"), {});
    addRule(QStringLiteral("Move added"), QStringLiteral("Added"), QStringLiteral("Move wine"), away);
    openHome({tagged(QStringLiteral("Ridge"), {"T1"})});

    // The cellar has one record and rows start at 1, so these are the rows just before and just
    // after it.
    for (int row : {0, 2})
        EXPECT_EQ(RuleProcessEvent(QStringLiteral("Added"), row), 0) << row;

    EXPECT_EQ(records(away).size(), 0u);
    EXPECT_EQ(records(home).size(), 1u);
}

TEST_F(RulesEngineTest, AHeadinglessRulesListGetsItsHeadingBeforeTheFirstRule)
{
    IniProgram().RuleTable = QStringList{QStringLiteral("Mine,Y")};
    IniProgram().ReportTemplates.clear();
    RuleEnsureHeadings();
    // The heading is put in front and the user's rule moves to index 1; it must not be
    // overwritten. The empty reports list gets its heading alone.
    EXPECT_EQ(IniProgram().RuleTable, (QStringList{kRuleHeadingLine, QStringLiteral("Mine,Y")}));
    EXPECT_EQ(IniProgram().ReportTemplates, QStringList{ReportHeadingLine()});
}

TEST_F(RulesEngineTest, ThePreviousWinesRuleIsMadeOnceAndDisabled)
{
    RuleCreatePreviousWinesRule();
    // The second call must find the rule already there and add nothing, so the list stays at the
    // heading and one rule.
    RuleCreatePreviousWinesRule();
    const QString history = UtilFolders().DataDir + kRulePreviousWinesFile;
    const QStringList &rules = IniProgram().RuleTable;
    ASSERT_EQ(rules.size(), 2);
    const TRuleDefinition rule = RuleSplitDefinition(rules[1]);
    EXPECT_EQ(rule.name, kRulePreviousWinesName);
    // The rule does nothing until it is switched on, as the first test of this fixture does.
    EXPECT_FALSE(rule.enabled);
    EXPECT_EQ(rule.filterLines, QStringList{"Stock,=,0,And"});
    EXPECT_EQ(rule.event, QStringLiteral("Zurodoz"));
    EXPECT_EQ(rule.action, QStringLiteral("Move wine"));
    EXPECT_EQ(rule.target, history);
    // The short way to the name must agree with the full split above.
    EXPECT_EQ(RuleNameOf(rules[1]), kRulePreviousWinesName);
}

} // namespace
