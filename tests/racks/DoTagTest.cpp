/*
 * Checks how the tags and rack places of a wine's bottles are kept in step. Each record holds
 * parallel lists in which the same position is the same bottle: tags in field 203, rack name,
 * column and row in 204 to 206, and the stock in 180. The first fixture passes records straight to
 * the functions, CellarTags adds a cellar with three tags in use, and CellClicks adds a rack view
 * to click in. The allocation and click tests go through the shared run state behind TagRun():
 * they fill in its record and settings, act, then read back the record, the next tag and the
 * dialogs that were asked for.
 */
#include "racks/DoTag.h"
#include "racks/RackView.h"

#include "store/CellarLifeFixture.h"

#include "foundation/StrListFile.h"

#include <gtest/gtest.h>

namespace
{

class BottleLists : public StoreCellarTest
{
protected:
    // Gives a list as field text, separated by semicolons and without the empty entries at its
    // end. The record itself holds commas and keeps those entries, so "1,3," in the record reads
    // as "1;3" here.
    static QString field(TCellar &r, int n) { return IOCellarGetFieldText(QString(), r, TFieldNumber(n), 0); }
};

// An entry counts as empty only if the bottle has nothing in any of its lists. In the last case
// bottle 1 has neither tag nor row and goes to the back, while bottle 2 (row 2) and bottle 3 (tag
// 7) move up together. The tags become ";7" and the rows "2", so each value still belongs to its
// own bottle.
TEST_F(BottleLists, NormalisingMovesEmptyEntriesBackAndCutsToTheStock)
{
    struct Row {
        const char *name;
        int stock;
        const char *tags;
        const char *rows;
        const char *expectTags;
        const char *expectRows;
        int expectStock;
    };
    const Row cases[] = {
        {"an empty entry moves behind", 5, "1;;3", "", "1;3", "", 5},
        {"tags beyond the stock are dropped", 2, "1;2;3", "", "1;2", "", 2},
        {"a negative stock empties every list", -1, "1;2", "1;2", "", "", 0},
        {"a bottle with only a row keeps its place in order", 4, ";;7", ";2", ";7", "2", 4},
    };
    for (const Row &c : cases) {
        TCellar r = record({{180, QString::number(c.stock)}, {203, c.tags}, {206, c.rows}});
        // The count is also set directly, so that the function meets exactly the stock of the
        // case. A stock of -1 has to come out as 0.
        r.CellarData.nwQty = qint16(c.stock);
        TagNormaliseBottleLists(r);
        EXPECT_EQ(field(r, 203), QString::fromLatin1(c.expectTags)) << c.name;
        EXPECT_EQ(field(r, 206), QString::fromLatin1(c.expectRows)) << c.name;
        EXPECT_EQ(r.CellarData.nwQty, c.expectStock) << c.name;
    }
    // Field text would hide the empty entry at the end, so the member itself is compared. The list
    // keeps its three entries and is not filled up to the stock of five.
    TCellar three = record({{180, "5"}, {203, "1;;3"}});
    TagNormaliseBottleLists(three);
    EXPECT_EQ(three.CellarData.sTagCSV, QStringLiteral("1,3,")) << "three entries, the empty one last";
}

// Letter case does not count in the order: "a" comes before "B", although plain character codes
// would put it after. The untagged second bottle goes last, and its place Y goes with it.
TEST_F(BottleLists, SortingPutsTagsInOrderAndUntaggedBottlesLast)
{
    TCellar r = record({{180, "3"}, {203, "B;;a"}, {204, "X;Y;Z"}});
    TagSortBottles(r);
    EXPECT_EQ(field(r, 203), QStringLiteral("a;B"));
    EXPECT_EQ(field(r, 204), QStringLiteral("Z;X;Y")) << "places travel with their bottles";
}

TEST_F(BottleLists, SortingAThousandBottlesLosesNone)
{
    QStringList tags;
    // Counts down, so that the list starts in exactly the wrong order. Padding to five digits
    // makes text order the same as number order, which is why a plain std::sort can give the
    // expected result.
    for (int i = 1200; i > 0; --i)
        tags.append(QString::number(i).rightJustified(5, QLatin1Char('0')));
    TCellar r = record({{180, "1200"}, {203, tags.join(QLatin1Char(';'))}});
    TagSortBottles(r);
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(field(r, 203), tags.join(QLatin1Char(';')));
}

// The search ignores case, and an empty search text finds the first tag. Quotes around a tag are
// not part of it: they are missing from the joined text and are dropped when a list is stored in
// the record.
TEST_F(BottleLists, TagTextsAndLookUps)
{
    TCellar r = record({{180, "3"}, {203, "A12;\"B7\";C3"}});
    EXPECT_EQ(TagFirstMatchingTag(r, QStringLiteral("c")), QStringLiteral("C3"));
    EXPECT_EQ(TagFirstMatchingTag(r, QString()), QStringLiteral("A12"));
    EXPECT_EQ(TagRecordTagsText(r), QStringLiteral("A12, B7, C3"));
    TagListToRecordTags({"'X1'", "Y2"}, r);
    EXPECT_EQ(field(r, 203), QStringLiteral("X1;Y2"));
    // A given text leads to an empty message, an empty text to the standard ending. TagIsUnique
    // asks nothing when it gets an empty message, so this choice decides whether the user hears of
    // a refusal.
    EXPECT_EQ(TagUsedMessage(QStringLiteral("X")), QString());
    EXPECT_TRUE(TagUsedMessage(QString()).endsWith(QStringLiteral("Please enter another tag")));
}

class CellarTags : public StoreCellarTest
{
protected:
    // The base set-up has to come first, as it provides the cellar these records go into.
    // Afterwards 0007, 0008 and X1 are in use, and the allocation tests below count around them.
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        addRecord(record({{170, "Alpha"}, {180, "2"}, {203, "0007;0008"}}));
        addRecord(record({{170, "Beta"}, {180, "1"}, {203, "X1"}}));
    }
    static TTagRun &run() { return TagRun(); }
    // Works on a copy because the field getter takes its record by non-const reference.
    static QString tags(const TCellar &r)
    {
        TCellar copy = r;
        return IOCellarGetFieldText(QString(), copy, TFieldNumber(203), 0);
    }
};

// A bottle still to be placed in a rack is free for that rack whatever case its rack name was written in.
TEST_F(BottleLists, ABottleRowIsFreeForItsRackInAnyCase)
{
    const struct {
        const char *what;
        const char *rack;
        int row;
        bool free;
    } rows[] = {
        {"the rack's own spelling", "Main", 1, true},   {"another case", "MAIN", 1, true},
        {"a rack name in lower case", "main", 2, true}, {"another rack", "Door", 1, false},
        {"a placed bottle", "Main", 3, false},          {"a bottle without a rack", "Door", 4, true},
    };
    // Bottle 1 has a column but no row, bottle 2 has only a rack name, bottle 3 is fully placed at
    // column 2, row 3, and bottle 4 has nothing. A bottle without a row is therefore still to be
    // placed, and one without a rack name is free for any rack. Bottles are counted from 1 here.
    TagRun().record = record({{180, "4"}, {204, "Main;main;Main;"}, {205, "1;;2;"}, {206, ";;3;"}});
    for (const auto &r : rows)
        EXPECT_EQ(TagBottleRowFree(QString::fromLatin1(r.rack), r.row), r.free) << r.what;
    EXPECT_EQ(TagFirstFreeBottleRow(QStringLiteral("MAIN")), 1);
}

TEST_F(CellarTags, TheCompleteListIsCachedInTheTempFolder)
{
    TagBuildCellarTagList(QString(), BlankCellarRecord());
    EXPECT_EQ(TagCellarTagList(), (QStringList{"", "0007", "0008", "X1"}));
    // The loader hands back the first line of the file apart from the rest. In this list that is
    // the empty entry, so it is put in front again before comparing.
    QString header;
    QStringList cached;
    StrListLoadFromFile(IOCellarTaglistFileName(cellar), header, cached);
    EXPECT_EQ(QStringList{header} + cached, (QStringList{"", "0007", "0008", "X1"}));
}

// The cellar's tags are compared without regard to case, so x1 meets X1. With -1 the record's own
// list is left out and A1 passes; with a bottle given, the list counts too and A1 is refused.
TEST_F(CellarTags, UniquenessAgainstTheCellarAndTheRecordsOwnBottles)
{
    TCellar r = record({{180, "2"}, {203, "A1"}});
    EXPECT_FALSE(TagIsUnique(QString(), r, -1, nullptr, QStringLiteral("x1"), QString()));
    EXPECT_TRUE(dialogs.asked().isEmpty()) << "an empty tail is silent";
    EXPECT_TRUE(TagIsUnique(QString(), r, -1, nullptr, QStringLiteral("A1"), QString()));
    EXPECT_FALSE(TagIsUnique(QString(), r, 1, nullptr, QStringLiteral("A1"), QString()));
    // X1 is in the cellar, but tags the record had when the run began do not count as taken.
    // Without this, a wine could not get back a tag it had just given up.
    run().entryTags = QStringList{"X1"};
    EXPECT_TRUE(TagIsUnique(QString(), r, -1, nullptr, QStringLiteral("X1"), QString()))
        << "the record's own tags at the start of the run are free";
    EXPECT_FALSE(TagIsUnique(QString(), r, -1, nullptr, QStringLiteral("0008"), TagUsedMessage(QString())));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().at(0).text.startsWith(QStringLiteral("Tag \"0008\" is already used")));
}

// Bottles are counted from 0 here, so 1 is the second one. Clearing its tag also clears its rack
// name, column and row, and the first bottle keeps its own.
TEST_F(CellarTags, RemovingATagRemovesTheBottlesPlace)
{
    TCellar r = record({{180, "2"}, {203, "A1;A2"}, {204, "Main;Main"}, {205, "1;2"}, {206, "1;1"}});
    EXPECT_TRUE(TagSetBottleTag(QString(), r, 1, QString(), QString()));
    EXPECT_EQ(tags(r), QStringLiteral("A1"));
    EXPECT_EQ(r.CellarData.sRackNameCSV, QStringLiteral("Main,"));
    // The old tag is found in any letter case. 0007 belongs to another wine, so this call changes
    // nothing and A1 is still there for the next one to replace.
    EXPECT_FALSE(TagReplaceTag(QString(), r, QStringLiteral("a1"), QStringLiteral("0007"), QString()));
    EXPECT_TRUE(TagReplaceTag(QString(), r, QStringLiteral("a1"), QStringLiteral("B5"), QString()));
    EXPECT_EQ(tags(r), QStringLiteral("B5"));
}

// The list passes fifty within the first wine, whose sixty tags are all kept, and then the next
// wine's 999 is left out. The list is thus no proof that a tag is free; the uniqueness check has
// to find 999 all the same.
TEST_F(BottleLists, FirstTagsStopGrowingPastFifty)
{
    QStringList sixty;
    for (int i = 1; i <= 60; ++i)
        sixty.append(QString::number(100 + i));
    addRecord(record({{170, "Many"}, {180, "60"}, {203, sixty.join(QLatin1Char(';'))}}));
    addRecord(record({{170, "One"}, {180, "1"}, {203, "999"}}));
    TagListFirstTags(QString(), BlankCellarRecord());
    EXPECT_EQ(TagCellarTagList(), sixty);
    EXPECT_FALSE(TagIsUnique(QString(), BlankCellarRecord(), -1, nullptr, QStringLiteral("999"), QString()))
        << "a tag the short list leaves out is still in use";
}

// The start moves from 0007 past 0008 to 0009. Bottle 1 gets 0009, bottle 2 keeps Z9 and uses up
// no number, and bottle 3 gets 0010. The next tag is left one past the last one handed out.
TEST_F(CellarTags, AllocationSkipsUsedStartTagsAndCountsOn)
{
    run().record = record({{180, "3"}, {203, ";Z9"}});
    run().tagNext = QStringLiteral("0007");
    run().tagPerBottle = QStringLiteral("Y");
    run().ticks = QStringList{"Y", "N", "Y"};
    TagAutoAllocateTags(true);
    EXPECT_EQ(tags(run().record), QStringLiteral("0009;Z9;0010"));
    EXPECT_EQ(run().tagNext, QStringLiteral("0011"));
}

// The last tag itself may still be used. The first bottle gets 0010, the second gets nothing, and
// the next tag becomes the "none left" marker without a word. Only a further run that starts from
// that marker tells the user.
TEST_F(CellarTags, AllocationStopsAtTheLastTag)
{
    run().record = record({{180, "2"}});
    run().tagNext = QStringLiteral("0010");
    run().tagLast = QStringLiteral("0010");
    run().tagPerBottle = QStringLiteral("Y");
    TagAutoAllocateTags(true);
    EXPECT_EQ(tags(run().record), QStringLiteral("0010"));
    EXPECT_EQ(run().tagNext, QString::fromLatin1(kRackNoTagLeft));
    TagAutoAllocateTags(true);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().at(0).text.startsWith(QStringLiteral("No tags left to assign")));
}

TEST_F(CellarTags, AStartTagIsSkippedInTheFormItIsHandedOutIn)
{
    // "A7" is handed out as 0007, which the cellar uses: it must be skipped, not refused or repeated.
    run().record = record({{180, "1"}});
    // Once in the form 0007 the start moves on past 0008, which is used as well, and stops at
    // 0009.
    run().tagNext = QStringLiteral("A7");
    run().tagPerBottle = QStringLiteral("N");
    TagAutoAllocateTags(true);
    EXPECT_EQ(tags(run().record), QStringLiteral("0009"));
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

// Used tags are skipped only at the start of a run. 0006 is free, so counting begins there and
// meets 0007 at the second bottle. The run ends at that point: the first bottle keeps its tag, the
// others get none, and the next tag stays at 0007.
TEST_F(CellarTags, ALaterUsedTagStopsTheAllocation)
{
    run().record = record({{180, "3"}});
    run().tagNext = QStringLiteral("0006");
    run().tagPerBottle = QStringLiteral("Y");
    TagAutoAllocateTags(true);
    EXPECT_EQ(tags(run().record), QStringLiteral("0006"));
    EXPECT_EQ(run().tagNext, QStringLiteral("0007"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).text,
              QStringLiteral("Tag 0007 is already in this cellar - Not all tags have been allocated"));
}

TEST_F(CellarTags, PlacesFillFromTheBottomAndSkipTakenCells)
{
    IOCellarSections().Racks = QStringList{"Main,\"ooo,ooo,ooo\""};
    run().record = record({{180, "2"}});
    // A cell of the view holds the number of the wine that lies there, so this wine's bottles show
    // up as 4.
    run().record.wID = 4;
    TRack view;
    RackReadRackByName(view, QStringLiteral("Main"));
    // Column 0 and row 0 of the grid are labels, so a rack of 3 by 3 places needs a count of 4
    // each way.
    view.GridColumnCount = 4;
    view.GridRowCount = 4;
    // Another wine lies at the left end of the bottom row. The fill starts beside it, at columns 2
    // and 3 of row 3, and row 2 stays empty because the bottom row had room for both bottles.
    view.setCell(1, 3, 2);
    TagAutoAllocatePlaces(view, QStringLiteral("BL"), QStringLiteral("Main"));
    TCellar &r = run().record;
    EXPECT_EQ(r.CellarData.sRackColCSV, QStringLiteral("2,3"));
    EXPECT_EQ(r.CellarData.sRackRowCSV, QStringLiteral("3,3"));
    EXPECT_EQ(r.CellarData.sRackNameCSV, QStringLiteral("Main,Main"));
    EXPECT_EQ(view.cell(2, 3), 4);
    EXPECT_EQ(view.cell(1, 2), kRackCellEmpty);
}

TEST_F(CellarTags, AnUnavailableCellTakesNoBottle)
{
    run().record = record({{180, "1"}});
    TRack view;
    RackViewInit(view);
    // With the label column and row taken off, one single place is left. Once it is unavailable,
    // automatic placing has nowhere to go.
    view.GridColumnCount = 2;
    view.GridRowCount = 2;
    EXPECT_FALSE(TagCellAction(view, 1, 1, TTagBrush::Unavailable, false, true, true, false));
    EXPECT_EQ(view.cell(1, 1), kRackCellUnavailable);
    EXPECT_FALSE(TagCellAction(view, 1, 1, TTagBrush::ThisWine, false, true, true, false));
    ASSERT_EQ(dialogs.asked().size(), 1);
    TagAutoAllocatePlaces(view, QStringLiteral("YT"), QString());
    EXPECT_TRUE(run().record.CellarData.sRackColCSV.isEmpty());
    EXPECT_EQ(dialogs.asked().size(), 1) << "automatic placing says nothing";
}

// Clicks on a rack of three columns and two rows whose view is kept between clicks, so that one
// click can depend on the one before.
class CellClicks : public CellarTags
{
protected:
    void SetUp() override
    {
        CellarTags::SetUp();
        IOCellarSections().Racks = QStringList{"Main,\"ooo,ooo\""};
        RackReadRackByName(view, QStringLiteral("Main"));
        view.GridColumnCount = 4;
        view.GridRowCount = 3;
    }
    // The result is true when the click put a bottle in the cell. It is false when a bottle was
    // taken out as well as when nothing happened, so the tests look at the stock and the dialogs
    // too.
    bool click(int column, int row)
    {
        return TagCellAction(view, column, row, TTagBrush::ThisWine, true, true, true, false);
    }
    TRack view;
};

TEST_F(CellClicks, AFreeCellOffersAnotherBottleOnceEveryBottleHasAPlace)
{
    run().record = record({{170, "Alpha"}, {180, "1"}, {204, "Main"}, {205, "1"}, {206, "1"}});
    // The number has to match what is put in the view below, as that is how a cell is known to
    // hold this wine.
    run().record.wID = 4;
    view.setCell(1, 1, 4);
    // One answer for each of the two questions to come. The repeated click in between asks nothing
    // and so uses up none.
    dialogs.answer(platform::mrOk).answer(platform::mrOk);
    EXPECT_TRUE(click(2, 1));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().at(0).text.startsWith(QStringLiteral("Add a bottle of ")))
        << dialogs.asked().at(0).text.toStdString();
    EXPECT_EQ(run().record.CellarData.nwQty, 2);
    EXPECT_EQ(run().record.CellarData.sRackColCSV, QStringLiteral("1,2"));
    EXPECT_EQ(view.cell(2, 1), 4);
    EXPECT_FALSE(click(2, 1)) << "the same cell again does nothing while the guard is on";
    EXPECT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(click(3, 1));
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_TRUE(dialogs.asked().at(1).text.startsWith(QStringLiteral("Add an extra bottle of ")));
    EXPECT_EQ(run().record.CellarData.nwQty, 3);
}

// Both bottles lie in the same rack although its name is written in two ways. The bottle at column
// 1 goes and the one at column 2 stays, but T1 stays with the wine: it passes to the bottle that
// is left, so a tag in use is not lost with the place.
TEST_F(CellClicks, TakingOutTheFirstBottleHandsItsTagToTheSecond)
{
    run().record = record({{170, "Alpha"}, {180, "2"}, {203, "T1"}, {204, "main;Main"}, {205, "1;2"}, {206, "1;1"}});
    run().record.wID = 4;
    view.setCell(1, 1, 4);
    view.setCell(2, 1, 4);
    dialogs.answer(platform::mrOk);
    EXPECT_FALSE(click(1, 1));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().at(0).text.startsWith(QStringLiteral("A bottle of ")));
    TCellar &r = run().record;
    EXPECT_EQ(r.CellarData.nwQty, 1);
    EXPECT_EQ(tags(r), QStringLiteral("T1"));
    EXPECT_EQ(r.CellarData.sRackColCSV, QStringLiteral("2"));
    EXPECT_EQ(view.cell(1, 1), kRackCellEmpty);
}

} // namespace
