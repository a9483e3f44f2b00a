/*
 * Tests TListCellar as a list of wines and as the source of cellar files. Entry 0 holds the
 * headings and appears with the first wine, so an empty cellar counts 0, one wine counts 2, and
 * walks start at 1. The first tests build wines from short specs and check adding, changing,
 * sorting and selecting; the export tests write a cellar to a file and mostly read it back. Those
 * also touch state outside the list, namely the open cellar's sections, the winery details and the
 * program settings, which is cleared or changed before reading to show what the file itself
 * brings.
 */
#include "ProgressRecorder.h"
#include "StoreFileTestSupport.h"

#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/TListCellar.h"

#include "store/TListCellarNeighbours.h"
#include "store/Undo.h"
#include <QFile>

#include <vector>

namespace
{

// A wine in short form. Members left out of the braces keep their defaults, so {"b", "2"} is
// winery b with label 2, vintage 2015 and one bottle.
struct TWineSpec {
    const char *winery;
    const char *label = "L";
    const char *variety = "V";
    const char *vintage = "2015";
    const char *qty = "1";
};

TListRecord wine(const TWineSpec &spec)
{
    TListRecord r;
    r.Set_sWinery(u(spec.winery));
    r.Set_sLabel(u(spec.label));
    r.Set_sVariety(u(spec.variety));
    r.Set_sVintage(u(spec.vintage));
    r.Set_sQty(u(spec.qty));
    return r;
}

QStringList wineries(TListCellar &cellar)
{
    QStringList names;
    for (int i = 1; i < cellar.Count(); ++i)
        names.append(cellar.SelectRecord(i).sWinery());
    return names;
}

QList<int> ids(TListCellar &cellar)
{
    QList<int> out;
    for (int i = 1; i < cellar.Count(); ++i)
        out.append(cellar.SelectRecord(i).wID());
    return out;
}

class TListCellarTest : public StoreCellarTest
{
protected:
    TListCellar cellar;
};

TEST_F(TListCellarTest, ANewCellarIsEmptyAndItsWalkStartsAgainAfterTheEnd)
{
    EXPECT_EQ(cellar.Count(), 0);
    EXPECT_TRUE(cellar.SelectRecord(1).sWinery().isEmpty());
    TListRecord *walked = nullptr;
    // Even with nothing to walk the pointer is set to a blank record, so a caller can read it
    // after a -1.
    EXPECT_EQ(cellar.AccessNextRecord(walked), -1);
    ASSERT_NE(walked, nullptr);
    EXPECT_TRUE(walked->sWinery().isEmpty());

    cellar.Add(wine({"Alpha"}), 0, u("*"));
    EXPECT_EQ(cellar.Count(), 2);
    EXPECT_EQ(cellar.SelectRecord(1).sWinery(), u("Alpha"));
    // With one wine the calls give 1, -1, 1: reaching the end also puts the walk back to the
    // start.
    EXPECT_EQ(cellar.AccessNextRecord(walked), 1);
    EXPECT_EQ(walked->sWinery(), u("Alpha"));
    EXPECT_EQ(cellar.AccessNextRecord(walked), -1);
    EXPECT_EQ(cellar.AccessNextRecord(walked), 1);
}

TEST_F(TListCellarTest, EveryStoreIsACopyAndReadsOutsideTheListAreBlank)
{
    TListRecord mine = wine({"Alpha"});
    mine.Set_wID(3);
    // An ID of 0 keeps the record's own 3, while the 7 in the next call replaces it in the stored
    // copy and leaves mine alone.
    cellar.Add(mine, 0, u("*"));
    cellar.Add(mine, 7, u("*"));
    EXPECT_EQ(cellar.SelectRecord(1).wID(), 3);
    EXPECT_EQ(cellar.SelectRecord(2).wID(), 7);
    EXPECT_EQ(mine.wID(), 3);
    mine.Set_sWinery(u("Changed"));
    EXPECT_EQ(cellar.SelectRecord(1).sWinery(), u("Alpha"));

    // GetRecordID searches by ID and GetRecord by position: ID 7 belongs to the wine at position
    // 2, and position 5 is past the end.
    EXPECT_EQ(cellar.GetRecordID(7).sWinery(), u("Alpha"));
    EXPECT_TRUE(cellar.GetRecordID(99).sWinery().isEmpty());
    EXPECT_TRUE(cellar.GetRecord(5).sWinery().isEmpty());

    // A replacement outside the list stores nothing but still counts as a change.
    cellar.Set_IsDirty(false);
    cellar.SetRecord(9, mine);
    EXPECT_EQ(cellar.Count(), 3);
    EXPECT_TRUE(cellar.IsDirty());
}

TEST_F(TListCellarTest, AddWithRecordLoggingStampsTheWineLogAndKeepsTheValue)
{
    // Has to be on before Add, which writes the line into the wine log.
    cellar.Set_IsLogChangesToRecord(true);
    TListRecord r = wine({"Alpha", "L", "V", "2015", "3"});
    r.Set_sValue(u("12.5"));
    r.Set_sModified(u("01 May 2021"));
    r.Set_sWineLog(u("Bought"));
    cellar.Add(r, 0, u("*"));
    TListRecord &stored = cellar.SelectRecord(1);
    EXPECT_FLOAT_EQ(stored.rValue(), 12.5f);
    EXPECT_EQ(stored.sModified(), u("01 May 2021"));
    // The old text stays first. The new line takes its date from the modified date, its count from
    // the stock and its price from the value, with two decimals: 12.5 becomes 12.50.
    EXPECT_TRUE(stored.sWineLog().startsWith(u("Bought\r\n01 May 2021 - 3 Bottles added at 12.50")))
        << stored.sWineLog().toStdString();
}

TEST_F(TListCellarTest, FileLoggingNeedsACellarName)
{
    cellar.Set_IsLogChangesToLogfile(true);
    cellar.Add(wine({"Alpha"}), 0, u("*"));
    // The cellar has no name here, so the switch is off again once Add has returned, and no entry
    // waits in the log.
    EXPECT_FALSE(cellar.IsLogChangesToLogfile());
    EXPECT_FALSE(LogHasPending());
}

TEST_F(TListCellarTest, AddRemembersTheAddedRowForUndoOnlyWhenAsked)
{
    cellar.Add(wine({"Alpha"}), 0, u("*"));
    EXPECT_EQ(UndoKind(), _UndoNothing);
    cellar.Set_IsUndoEnabled(true);
    cellar.Add(wine({"Beta"}), 0, u("*"));
    EXPECT_EQ(UndoKind(), _UndoAddWine);
    // Beta is stored at index 2, behind Alpha at 1, and that index is what undo remembers.
    EXPECT_EQ(UndoRow(), 2);
}

TEST_F(TListCellarTest, ModifyRecordWritesTheTakeOutLineOnlyForOneBottle)
{
    struct Row {
        const char *shows;
        const char *newQty;
        const char *line;
    };
    // The stock starts at 6 in each row. 5 is exactly one bottle fewer and gets the take-out line;
    // 4 and 8 get the general line with the new stock.
    const Row rows[] = {
        {"one bottle taken out", "5", " - 1 Bottle Zurodoz - Stock is 5"},
        {"two bottles taken out", "4", " - Record Modified - Stock is 4"},
        {"stock raised", "8", " - Record Modified - Stock is 8"},
    };
    for (const Row &row : rows) {
        TListCellar c;
        // Logging is off while the starting wine is added, so the log later holds the line from
        // ModifyRecord without one from Add.
        c.Set_IsLogChangesToRecord(false);
        c.Add(wine({"Alpha", "L", "V", "2015", "6"}), 0, u("*"));
        c.Set_IsLogChangesToRecord(true);
        // Two separate copies: before is the state the change started from, after carries the new
        // stock and date.
        TListRecord before = c.GetRecord(1);
        TListRecord after = c.GetRecord(1);
        after.Set_sQty(u(row.newQty));
        after.Set_sModified(u("02 Jun 2021"));
        c.ModifyRecord(1, after, before, u("*"), QString(), false);
        EXPECT_TRUE(c.SelectRecord(1).sWineLog().contains(u("02 Jun 2021") + u(row.line)))
            << row.shows << ": " << c.SelectRecord(1).sWineLog().toStdString();
    }
}

// The date bottles were last added moves to the change's date only when the stock grew.
TEST_F(TListCellarTest, ModifyRecordSetsTheDateLastAddedOnlyWhenTheStockGrows)
{
    const struct {
        const char *newQty;
        const char *dateAdded;
    } rows[] = {{"8", "02 Jun 2021"}, {"6", "01 Jan 2020"}, {"5", "01 Jan 2020"}};
    // The row with 6 marks the limit: an unchanged stock is no growth, so the old date stays.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.newQty);
        TListCellar c;
        c.Set_IsLogChangesToRecord(false);
        TListRecord alpha = wine({"Alpha", "L", "V", "2015", "6"});
        alpha.Set_sDateLastAdded(u("01 Jan 2020"));
        c.Add(alpha, 0, u("*"));
        TListRecord before = c.GetRecord(1);
        TListRecord after = c.GetRecord(1);
        after.Set_sQty(u(row.newQty));
        after.Set_sModified(u("02 Jun 2021"));
        c.ModifyRecord(1, after, before, u("*"), QString(), false);
        EXPECT_EQ(c.SelectRecord(1).sDateLastAdded(), u(row.dateAdded));
    }
}

TEST_F(TListCellarTest, ModifyRecordRefusesANamelessWineAndGuardsAgainstAnotherWine)
{
    cellar.Add(wine({"Alpha"}), 0, u("*"));
    cellar.Set_IsDirty(false);
    TListRecord blank;
    TListRecord before = cellar.GetRecord(1);
    // A record without a winery is refused before anything is stored, so the cellar does not
    // become dirty and just the trace tells of the attempt.
    cellar.ModifyRecord(1, blank, before, u("*"), QString(), false);
    EXPECT_FALSE(cellar.IsDirty());
    EXPECT_TRUE(traceWritten(u("Attempt to write blank cellar record 1")));

    TListRecord other = wine({"Other"});
    TListRecord changed = wine({"Alpha", "New Label"});
    // The before record names another wine than the one in row 1, so the label is not changed. The
    // cellar counts as dirty all the same.
    cellar.ModifyRecord(1, changed, other, u("*"), QString(), false);
    EXPECT_EQ(cellar.SelectRecord(1).sLabel(), u("L"));
    EXPECT_TRUE(cellar.IsDirty());

    // The same change with the matching before record goes through, which shows that the guard
    // compares before with the stored wine.
    cellar.ModifyRecord(1, changed, before, u("*"), QString(), false);
    EXPECT_EQ(cellar.SelectRecord(1).sLabel(), u("New Label"));
}

TEST_F(TListCellarTest, LinesConvertBothWays)
{
    QStringList lines;
    cellar.ToCsvList(lines);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0), TListCellar::sHeadingCsv());
    EXPECT_TRUE(lines.at(0).startsWith(u("Record ID,"))) << lines.at(0).toStdString();

    // The heading line alone makes no cellar: Count goes back to 0, not to 1.
    cellar.StringlistToListCellar(lines, false);
    EXPECT_EQ(cellar.Count(), 0);

    // A comma and quotes in the names test the quoting both ways. Comparing the second set of
    // lines with the first covers each written column at once.
    cellar.Add(wine({"Smith, Jones", "\"Q\""}), 0, u("*"));
    cellar.Add(wine({"Beta"}), 0, u("*"));
    cellar.ToCsvList(lines);
    TListCellar back;
    back.StringlistToListCellar(lines, false);
    QStringList again;
    back.ToCsvList(again);
    EXPECT_EQ(again, lines);
    TListCellar fromCsv;
    fromCsv.CsvToListCellar(cellar.ToCsv());
    EXPECT_EQ(wineries(fromCsv), (QStringList{u("Smith, Jones"), u("Beta")}));
}

TEST_F(TListCellarTest, SortingOrdersByTheKeysAndNumbersFromOne)
{
    struct Row {
        const char *shows;
        std::vector<TWineSpec> wines;
        const char *sortBy;
        QStringList order;
    };
    // A sort text is one leading item followed by pairs of field and direction, A or D, so "x"
    // alone has no key and keeps the order. Descending is not a plain reversal: for AB and A it
    // still puts the shorter A first.
    const Row rows[] = {
        {"winery ignores case, equal keys keep their order",
         {{"b"}, {"A"}, {"a"}},
         "x,Winery,A",
         {u("A"), u("a"), u("b")}},
        {"vintage descending",
         {{"old", "L", "V", "2010"}, {"new", "L", "V", "2015"}},
         "x,Vintage,D",
         {u("new"), u("old")}},
        {"stock by value, not by text",
         {{"ten", "L", "V", "2015", "10"}, {"nine", "L", "V", "2015", "9"}},
         "x,Qty,A",
         {u("nine"), u("ten")}},
        {"a shorter text first in both directions", {{"AB"}, {"A"}}, "x,Winery,D", {u("A"), u("AB")}},
        {"two keys", {{"b", "2"}, {"a", "9"}, {"b", "1"}}, "x,Winery,A,Label,A", {u("a"), u("b"), u("b")}},
        {"no pair keeps the order", {{"c"}, {"a"}}, "x", {u("c"), u("a")}},
    };
    for (const Row &row : rows) {
        TListCellar c;
        for (const TWineSpec &spec : row.wines)
            c.Add(wine(spec), 0, u("*"));
        c.Set_IsDirty(false);
        c.SortBy(u(row.sortBy));
        EXPECT_EQ(wineries(c), row.order) << row.shows;
        // Sorting renumbers the wines, so the IDs must run 1, 2, 3 in the new order.
        QList<int> expectedIds;
        for (int i = 1; i <= row.order.size(); ++i)
            expectedIds.append(i);
        EXPECT_EQ(ids(c), expectedIds) << row.shows;
        // Holds even for the row without a key, where the order does not change.
        EXPECT_TRUE(c.IsDirty()) << row.shows;
    }
}

TEST_F(TListCellarTest, SortingByDatesAndTagsUsesTheirKeys)
{
    TListRecord bought = wine({"bought"});
    bought.Set_sPurchased(u("03 Feb 2019"));
    TListRecord never = wine({"never"});
    TListRecord earlier = wine({"earlier"});
    earlier.Set_sPurchased(u("01 Dec 2018"));
    for (const TListRecord &r : {never, bought, earlier})
        cellar.Add(r, 0, u("*"));
    // The wine without a purchase date goes behind 2018 and 2019, although an empty text would
    // sort first.
    cellar.SortBy(u("x,Purchased,A"));
    EXPECT_EQ(wineries(cellar), (QStringList{u("earlier"), u("bought"), u("never")}));

    TListCellar tagged;
    TListRecord z = wine({"z", "L", "V", "2015", "2"});
    z.Set_sWineRackTags(u("T2,T9"));
    TListRecord y = wine({"y", "L", "V", "2015", "2"});
    y.Set_sWineRackTags(u("T1,T8"));
    tagged.Add(z, 0, u("*"));
    tagged.Add(y, 0, u("*"));
    // T1 in y comes before T2 in z, which turns round the order in which they were added.
    tagged.SortBy(u("x,Tag,A"));
    EXPECT_EQ(wineries(tagged), (QStringList{u("y"), u("z")}));
}

TEST_F(TListCellarTest, ExpandingGivesOneEntryPerBottle)
{
    TListRecord three = wine({"three", "L", "V", "2015", "3"});
    three.Set_sWineRackTags(u("T1,T2"));
    three.Set_wID(4);
    cellar.Add(three, 0, u("*"));
    cellar.Add(wine({"none", "L", "V", "2015", "0"}), 0, u("*"));
    cellar.Add(wine({"owed", "L", "V", "2015", "-2"}), 0, u("*"));
    TListCellar bottles;
    cellar.ExpandBottleListTo(bottles);
    // Three bottles and the heading entry make 4; the wines with a stock of 0 and -2 add nothing.
    ASSERT_EQ(bottles.Count(), 4);
    // Two tags for three bottles leave the last one without a tag. Each bottle keeps ID 4 of the
    // wine it came from.
    const char *tags[] = {"T1", "T2", ""};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(bottles.SelectRecord(i).GetBottleTag(0), u(tags[i - 1])) << i;
        EXPECT_EQ(bottles.SelectRecord(i).wID(), 4) << i;
    }

    TListCellar copy;
    cellar.CopyTo(copy);
    // CopyTo numbers the copy by position, so the first wine's ID 4 becomes 1, whereas the bottle
    // list kept it.
    EXPECT_EQ(ids(copy), (QList<int>{1, 2, 3}));
}

TEST_F(TListCellarTest, SelectingKeepsTheWinesThatPassTheFilterNumberedByTheirPositions)
{
    cellar.Add(wine({"Alpha", "L", "V", "2015", "3"}), 0, u("*"));
    cellar.Add(wine({"Beta", "L", "V", "2015", "1"}), 0, u("*"));
    cellar.Add(wine({"Alpha Two", "L", "V", "2015", "5"}), 0, u("*"));
    // Both conditions must hold. The winery text matches both Alpha wines whatever the case, and a
    // stock above 4 then leaves Alpha Two with its 5 bottles.
    TWineFilter filter = BlankWineFilter();
    filter.Text.sWinery = u("alpha");
    filter.FilterList = QStringList{u("Stock,>,4,And")};
    TListCellar selected;
    // Old content in the target, to show that selecting replaces it instead of adding to it.
    selected.Add(wine({"old"}), 0, u("*"));
    cellar.SelectTo(selected, filter);
    EXPECT_EQ(wineries(selected), (QStringList{u("Alpha Two")}));
    // The ID is the wine's position in the source cellar, so a selected wine can be led back to
    // it.
    EXPECT_EQ(ids(selected), (QList<int>{3}));
}

TEST_F(TListCellarTest, TheCorruptionCheckNamesEveryWineWithoutAName)
{
    for (int i = 1; i <= 10; ++i)
        cellar.Add((i == 3 || i == 5 || i == 9) ? TListRecord() : wine({"W"}), 0, u("*"));
    EXPECT_FALSE(cellar.CorruptionCheck(false));
    // Three nameless wines give one message, with their numbers joined by plus signs.
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().at(0).text.startsWith(u("Record 3+5+9 may be corrupted.\r\n")))
        << dialogs.asked().at(0).text.toStdString();

    TListCellar sound;
    sound.Add(wine({"W"}), 0, u("*"));
    EXPECT_TRUE(sound.CorruptionCheck(true));
    // Still the one message from before, so the sound cellar raised none.
    EXPECT_EQ(dialogs.asked().size(), 1);
}

TEST_F(TListCellarTest, TheCorruptionCheckShowsItsProgressOnlyWhenAsked)
{
    TIOCellarOpenNeighbours neighbours;
    TIOCellarOpenSeam::Scoped scoped{&neighbours};
    ProgressRecorder progress;
    progress.attach(neighbours);
    for (int i = 1; i <= 25; ++i)
        cellar.Add(wine({"W"}), 0, u("*"));

    EXPECT_TRUE(cellar.CorruptionCheck(false));
    EXPECT_TRUE(progress.displays.isEmpty());

    EXPECT_TRUE(cellar.CorruptionCheck(true));
    ASSERT_EQ(progress.displays.size(), 1);
    const TProgressDisplay &shown = progress.displays.first();
    EXPECT_EQ(shown.id, 2);
    EXPECT_EQ(shown.min, 1);
    // Count includes the heading entry, so the last wine is number Count - 1, here 25.
    EXPECT_EQ(shown.max, cellar.Count() - 1);
    EXPECT_EQ(shown.caption, u("Checking Cellar"));
    EXPECT_EQ(shown.hint, u("Checking Cellar"));
    // The display moves at each tenth wine: 25 wines give 10 and 20, and the last five end without
    // a step.
    EXPECT_EQ(shown.steps, (QList<int>{10, 20}));
    EXPECT_TRUE(shown.ended);
}

// Export.

const char *const kHazards[] = {
    "Comma, and more", "He said \"hello\"", "back\\slash and \\\\ double",
    "plus+plus",       "slash /n is text",  "tilde ~ too",
    "semi;colon",      "  leading blanks",  "Ch\u00e2teau d'\u00c9toile \u20ac5",
    "&lt; kept",
};

// The two password texts are in stored form and differ, so a test can tell which one is held.
const QString kStoredSecret = QStringLiteral(
    "pbkdf2$600000$8a7d1f0c2b3e4d5f60718293a4b5c6d7$c4e5cbb0e6e38b6eadbf6681b7271379c765b91e58e4144f91644882fe50c3f2");
const QString kStoredReader = QStringLiteral(
    "pbkdf2$600000$0f1e2d3c4b5a69788796a5b4c3d2e1f0$2e0d713b2a29e4c02e57a77c1d4b0b71698dfdaeb11fc6afce41a521e991a478");

// fillWithHazards fills this test's own cellar. fillSections writes to shared state and touches no
// member, so it can be static.
class TListCellarExportTest : public TListCellarTest
{
protected:
    // Wines with every hazard text in the columns a file carries, as the open cellar holds them.
    void fillWithHazards()
    {
        // Each text column starts one hazard further on and wraps at 10, so over ten wines each of
        // them meets each text. Wine 8 has text 8 in column 171, text 9 in 183 and text 0 in 184.
        for (int n = 0; n < 10; ++n) {
            TCellar r = record({{170, u("Winery %1").arg(n)},
                                {171, u(kHazards[n])},
                                {172, u("Shiraz")},
                                {169, u("2015")},
                                {180, u("3")},
                                {182, n % 2 ? u("9300000%1").arg(n) : QString()},
                                {183, u(kHazards[(n + 1) % 10])},
                                {184, u(kHazards[(n + 2) % 10])},
                                {196, u(kHazards[(n + 3) % 10]) + u("\r\nsecond line")},
                                {193, u(kHazards[(n + 4) % 10])},
                                {173, u(kHazards[(n + 5) % 10])},
                                {203, u("T%1,T%2").arg(n).arg(n + 10)}});
            r.wID = qint16(n + 1);
            TListRecord wineRecord;
            // The record is turned into a file line, escaped and read back into a list record, so
            // the line break in column 196 also takes that path.
            wineRecord.CsvToList(StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
            cellar.Add(wineRecord, 0, u("*"));
        }
    }
    static void fillSections()
    {
        TCellarSections &s = IOCellarSections();
        IOCellarReplaceWineryDetails({u("AUS Winery 1,Near the river, \"old\" vines")});
        // The quoted item draws the rack's places, with a comma between rows: "ooo,ooo" is two
        // rows of three empty places.
        s.Racks = {u("Rack A,\"ooo,ooo\",N,N,1"), u("Rack B,o,N,N,1")};
        // Saves and exports carry the program's definitions, not a section a restore left.
        IniProgram().RuleTable = {u("Rule 1,Modified,Y")};
        IniProgram().ReportTemplates = {u("Report,One")};
        // Differs from the program's RuleTable on purpose, so a file that carried this list would
        // be noticed.
        s.Rules = {u("Stale rule,Added,N")};
        s.Backups = {u("Backup 01-Jun-2021 of My Cellar.csv")};
        s.HeaderCarriedItem = u("carried");
    }
};

TEST_F(TListCellarExportTest, AnExportMatchesItsGoldenFile)
{
    fillWithHazards();
    fillSections();
    IOCellarSetCellarPasswords(kStoredReader, kStoredSecret);
    const QString file = cellarPath(u("Export.clr"));
    ASSERT_TRUE(cellar.ExportToFile(file, u("CSV"), false, false, QString()));
    ExpectMatchesGolden(file, u("ListCellarExport.clr"));
    const QByteArray bytes = ReadFileBytes(file);
    // Checked apart from the golden file, so the ending stays fixed even if that file is replaced:
    // the log section is one pointer line, then EOF.
    EXPECT_TRUE(bytes.contains("\r\nCellar Log\r\nSee Logfile\r\nEOF\r\n"));
}

TEST_F(TListCellarExportTest, AnExportImportedIntoAnEmptyCellarGivesTheSameLinesAndSections)
{
    fillWithHazards();
    fillSections();
    IOCellarSetCellarPasswords(kStoredReader, kStoredSecret);
    const QString file = cellarPath(u("Export.clr"));
    ASSERT_TRUE(cellar.ExportToFile(file, u("CSV"), false, false, QString()));
    QStringList exported;
    cellar.ToCsvList(exported);
    // Copies and not references, because the originals are emptied next.
    const TCellarSections written = IOCellarSections();
    const QStringList writtenDetails = IOCellarWineryDetailsList();
    const QStringList writtenRules = IniProgram().RuleTable;
    const QStringList writtenReports = IniProgram().ReportTemplates;

    // What the file should bring back is emptied first; otherwise the comparisons below would pass
    // on values that never left.
    IOCellarSections() = TCellarSections();
    IOCellarReplaceWineryDetails({});
    IniProgram().RuleTable.clear();
    IniProgram().ReportTemplates.clear();
    TListCellar imported;
    ASSERT_TRUE(imported.ImportFromFile(file, u("RestoreCLR"), u("YNYYYYYN"), QString(), 0, false));
    EXPECT_EQ(dialogs.asked().size(), 0) << dialogs.asked().value(0).text.toStdString();
    QStringList lines;
    imported.ToCsvList(lines);
    // Stops here when the sizes differ, because the loop reads both lists at the same index.
    ASSERT_EQ(lines.size(), exported.size());
    for (qsizetype n = 0; n < lines.size(); ++n)
        EXPECT_EQ(lines.at(n), exported.at(n)) << n;
    const TCellarSections &read = IOCellarSections();
    // The restore gives the program the winery details it reads.
    EXPECT_EQ(IOCellarWineryDetailsList(), writtenDetails);
    EXPECT_EQ(read.Racks, written.Racks);
    // The restore gives the program back the definitions the backup carries.
    EXPECT_EQ(IniProgram().RuleTable, writtenRules);
    EXPECT_EQ(IniProgram().ReportTemplates, writtenReports);
    // The section now holds the program's rules, not the stale rule that fillSections had put
    // there.
    EXPECT_EQ(read.Rules, writtenRules);
    EXPECT_EQ(read.Backups, written.Backups);
}

TEST_F(TListCellarExportTest, RestoringSectionsAloneLeavesTheWinesAndSkipsTheSectionsNotChosen)
{
    fillWithHazards();
    fillSections();
    const QString file = cellarPath(u("Backup.csv"));
    ASSERT_TRUE(cellar.ExportToFile(file, u("CSV"), false, false, QString()));
    IOCellarSections() = TCellarSections();

    TListCellar restored;
    // The fourth letter chooses the racks. The first is N, so no wine is taken and Count stays 0.
    ASSERT_TRUE(restored.ImportFromFile(file, u("RestoreCSV"), u("NNNYNNN"), QString(), 0, false));
    EXPECT_EQ(restored.Count(), 0);
    EXPECT_EQ(IOCellarSections().Racks, (QStringList{u("Rack A,\"ooo,ooo\",N,N,1"), u("Rack B,o,N,N,1")}));
    EXPECT_TRUE(IOCellarSections().Rules.isEmpty());
    EXPECT_TRUE(IOCellarSections().Backups.isEmpty());

    // A plain CSV import of the same file takes its wines and none of its sections.
    IOCellarSections() = TCellarSections();
    TListCellar wines;
    // For the type CSV the section letters have no effect: each is Y, yet the racks stay empty.
    // Ten wines and the headings make 11.
    ASSERT_TRUE(wines.ImportFromFile(file, u("CSV"), u("YYYYYYY"), QString(), 0, false));
    EXPECT_EQ(wines.Count(), 11);
    EXPECT_TRUE(IOCellarSections().Racks.isEmpty());
}

TEST_F(TListCellarExportTest, LoadingForDisplayAsksNothingAndTakesTheWinesOnly)
{
    fillWithHazards();
    fillSections();
    const QString file = cellarPath(u("Other.clr"));
    ASSERT_TRUE(cellar.ExportToFile(file, u("CSV"), false, false, QString()));
    IOCellarSections() = TCellarSections();

    TListCellar shown;
    // The true asks for display only, so the open cellar's sections are left alone.
    ASSERT_TRUE(shown.LoadFromFile(file, true));
    EXPECT_EQ(shown.Count(), 11);
    EXPECT_TRUE(IOCellarSections().Racks.isEmpty());
    EXPECT_EQ(dialogs.asked().size(), 0);

    TListCellar loaded;
    // With false the racks and backups from the file are taken as well, but still not the rules.
    ASSERT_TRUE(loaded.LoadFromFile(file, false));
    EXPECT_EQ(IOCellarSections().Racks.size(), 2);
    EXPECT_EQ(IOCellarSections().Backups.size(), 1);
    EXPECT_TRUE(IOCellarSections().Rules.isEmpty());

    // A missing file gives a plain false here, whereas ImportFromFile shows a message for it.
    EXPECT_FALSE(shown.LoadFromFile(cellarPath(u("Missing.clr")), true));
    EXPECT_EQ(dialogs.asked().size(), 0);
}

TEST_F(TListCellarExportTest, RestoringTheConfigurationKeepsTheCellarSettingAndThePasswordsHeldNow)
{
    QDir().mkpath(IniCellar().BackupDirectory);
    IniState().IniConfigPath = cellarPath(u("Brosk.ini"));
    // These first values are in force for the export and are changed after it. The restore brings
    // ValueRange back from 0.9 to 0.5 but leaves the later cellar path and password in place.
    IniCellar().ValueRange = 0.5;
    IniCellar().Cellar = u("/cellars/Then.clr");
    IniProgram().Password = kStoredSecret;
    IniReadWriteIniFile(QString(), IniState().IniConfigPath);
    cellar.Add(wine({"Alpha"}), 0, u("*"));
    const QString file = cellarPath(u("Backup.csv"));
    ASSERT_TRUE(cellar.ExportToFile(file, u("CSV"), false, false, QString()));
    // A password is set at this moment, so this shows that its stored form is kept out of the
    // backup.
    EXPECT_FALSE(ReadFileBytes(file).contains("pbkdf2"));

    IniCellar().ValueRange = 0.9;
    IniCellar().Cellar = u("/cellars/Now.clr");
    IniProgram().Password = kStoredReader;
    TListCellar restored;
    // The tenth letter, the only Y, chooses the configuration; no wine comes in.
    ASSERT_TRUE(restored.ImportFromFile(file, u("RestoreCSV"), u("NNNNNNNNNY"), QString(), 0, false));
    EXPECT_DOUBLE_EQ(IniCellar().ValueRange, 0.5);
    EXPECT_EQ(IniCellar().Cellar, u("/cellars/Now.clr"));
    EXPECT_EQ(IniProgram().Password, kStoredReader);
    EXPECT_EQ(restored.Count(), 0);
    IniState().IniConfigPath.clear();
}

TEST_F(TListCellarExportTest, TheRacksSectionIsMadeFromTheBottlesOfTheCopy)
{
    fillSections();
    const QStringList openRacks = IOCellarSectionLists().Racks;
    // A red wine in Rack A row 1, column 2 and in a rack the lines lack; a second bottle without a place.
    TListRecord alpha = wine({"Alpha", "L", "V", "2015", "2"});
    alpha.SetFieldStr(IOCellarColumnOfField(TFieldNumber(175)), u("R"));
    // Lower case on purpose: the bottle must still find the line of Rack A.
    alpha.SetBottleRackName(0, u("rack a"));
    alpha.SetBottleRackRow(0, u("1"));
    alpha.SetBottleRackCol(0, u("2"));
    cellar.Add(alpha, 0, u("*"));
    TListRecord beta = wine({"Beta", "L", "V", "2015", "1"});
    beta.SetBottleRackName(0, u("Rack C"));
    cellar.Add(beta, 0, u("*"));
    const QString file = cellarPath(u("Racks.clr"));
    ASSERT_TRUE(cellar.ExportToFile(file, u("CSV"), false, false, QString()));
    TCellarFile read;
    // Read into a local TCellarFile rather than imported, so the open cellar's racks can be
    // compared afterwards.
    ASSERT_EQ(IOCellarReadCellarFile(file, read), TCellarFileStatus::Ok);
    ASSERT_EQ(read.racks.size(), 3) << read.racks.join(u(" | ")).toStdString();
    // The place in row 1, column 2 turns from o to r for the red wine: "ooo,ooo" becomes
    // "oro,ooo".
    EXPECT_TRUE(read.racks.at(0).startsWith(u("Rack A,\"oro,ooo\""))) << read.racks.at(0).toStdString();
    // No bottle names Rack B, so its line passes through unchanged.
    EXPECT_EQ(read.racks.at(1), u("Rack B,o,N,N,1"));
    EXPECT_TRUE(read.racks.at(2).startsWith(u("Rack C,"))) << "a rack a bottle names is added";
    // The open cellar's own rack lines stay as they were.
    EXPECT_EQ(IOCellarSectionLists().Racks, openRacks);
}

TEST_F(TListCellarExportTest, AFileThatCannotBeWrittenIsReported)
{
    cellar.Add(wine({"Alpha"}), 0, u("*"));
    // The folder in this path is not created, which is what makes writing fail.
    const QString file = cellarPath(u("No Folder/X.clr"));
    EXPECT_FALSE(cellar.ExportToFile(file, u("CSV"), false, false, QString()));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).text, u("Cannot Create ") + file.toUpper());
    EXPECT_TRUE(traceWritten(u("TListCellar.ExportToFile")));

    cellar.Set_IsDirty(true);
    EXPECT_FALSE(cellar.SaveCellarToFile(file));
    // A failed save must leave the flag set, or the unsaved change would count as saved.
    EXPECT_TRUE(cellar.IsDirty());
}

TEST_F(TListCellarExportTest, SaveToFileWritesALowerCaseClrNameAndMovesTheCellarsFolder)
{
    cellar.Add(wine({"Alpha"}), 0, u("*"));
    const QString folder = cellarPath(u("Other"));
    // Made in lower case because SaveToFile lowers the whole path, not just the file name. Where
    // the file system tells case apart, "Other" would be a different folder.
    ASSERT_TRUE(QDir().mkpath(folder.toLower()));
    EXPECT_TRUE(cellar.SaveToFile(folder + u("/New Name.txt")));
    // The ending is added and does not replace the given one: "New Name.txt" becomes "new
    // name.txt.clr".
    const QString target = folder.toLower() + u("/new name.txt.clr");
    EXPECT_TRUE(QFile::exists(target)) << target.toStdString();
    // Saving also makes the target's folder the data folder, with a trailing slash, and a Wineries
    // folder is expected inside it.
    EXPECT_EQ(UtilFolders().DataDir, folder.toLower() + u("/"));
    EXPECT_TRUE(QDir(folder.toLower() + u("/Wineries")).exists());
    EXPECT_FALSE(cellar.IsDirty());
    // Entry 0 still has its heading text after the save.
    ASSERT_NE(cellar.SelectRecord(0).sWinery(), QString());
}

} // namespace
