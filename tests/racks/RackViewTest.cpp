/*
 * Covers the rack views and the upkeep of the cellar's rack lines. A view is loaded from a rack
 * line by index or name, through a read cache, and written back over the line of that name. Beside
 * the lines the open cellar has a list of racks with the bottles marked from its records. Opening
 * a cellar fills that list, saving stores it as the new rack lines, and it is filled again when a
 * place, a colour or a rack line has changed in between. The tests therefore compare the lines
 * with the list before and after each save.
 */
#include "racks/RackView.h"
#include "racks/DoTag.h"
#include "racks/DoTagDialog.h"
#include "racks/Rack.h"

#include "store/CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "store/IOCellarPlaces.h"

#include <functional>

#include <gtest/gtest.h>

namespace
{

// The last four characters are counted and what stands before them is kept: "12345" is "1" and
// 2345, so "12346". The count does not carry into a fifth digit, so "9999" starts again at "0000".
// A tag shorter than four loses its letter and is filled up with zeros, as "B12" becomes "0013". A
// tag without digits comes back unchanged.
TEST(RackNextTagNumber, CountsOnKeepingWidthAndLongPrefixes)
{
    const std::pair<const char *, const char *> rows[] = {
        {"0099", "0100"}, {"A0099", "A0100"}, {"12345", "12346"},   {"9999", "0000"},
        {"B12", "0013"},  {"", "0001"},       {"------", "------"},
    };
    for (const auto &[tag, next] : rows)
        EXPECT_EQ(RackNextTagNumber(QString::fromLatin1(tag)), QString::fromLatin1(next)) << tag;
}

class RackLines : public StoreCellarTest
{
protected:
    // Puts the lines straight into the section without clearing the read cache, which the cache
    // test below depends on.
    static void setLines(const QStringList &lines) { IOCellarSections().Racks = lines; }
    static QStringList lines() { return IOCellarSectionLists().Racks; }
};

// A depth of "Y" means 2 to a view, whereas TCellarRack reads it as 1. A rack line with nothing
// but a name is shown as 12 by 12 free places. The row label "3" is index 3, which in the style of
// "Old" is the letter B for group 2 and F for its odd place.
TEST_F(RackLines, AViewReadsTheOldDepthAndAnEmptyRackAsTheyWere)
{
    setLines({"Old,oo,N,Y,Y", "Bare"});
    TRack view;
    RackReadRackByIndex(view, 0);
    EXPECT_EQ(view.RowDepth, 2);
    EXPECT_TRUE(view.AlphaRows);
    EXPECT_FALSE(view.AlphaCols);
    RackReadRackByIndex(view, 1);
    EXPECT_EQ(view.RackRowsAndCols, QStringList(12, QString(12, QLatin1Char('o'))).join(QLatin1Char(',')));
    EXPECT_EQ(RackRowLabelOfText(QStringLiteral("old"), QStringLiteral("3")), QStringLiteral("B F"))
        << "the store's labels take the style of the rack named, whatever its letter case";
}

TEST_F(RackLines, AnUnknownNameLoadsTheFirstRackUnderThatName)
{
    setLines({"First,o", "Second,oo"});
    TRack view;
    RackReadRackByName(view, QStringLiteral("Nowhere"));
    EXPECT_EQ(view.RackName, QStringLiteral("First"));
    // The lines change behind the cache's back, so the next read still gives the old rack until
    // the cache is cleared. Code that replaces rack lines directly has to clear it as well.
    setLines({"Changed,ooo"});
    RackReadRackByName(view, QStringLiteral("Nowhere"));
    EXPECT_EQ(view.RackName, QStringLiteral("First")) << "served from the cache";
    RackClearReadCache();
    RackReadRackByName(view, QStringLiteral("Nowhere"));
    EXPECT_EQ(view.RackName, QStringLiteral("Changed"));
}

// The line keeps the stored spelling "Door" although the view was asked for and written as "door".
// The items missing from the old line are now written out, while the line of Main stays as it was.
TEST_F(RackLines, WritingAViewReplacesItsLineWhateverTheCase)
{
    setLines({"Main,o", "Door,oo"});
    TRack view;
    RackReadRackByName(view, QStringLiteral("door"));
    view.RackRowsAndCols = QStringLiteral("o_,oo");
    view.AlphaCols = true;
    RackWriteRack(view, QStringLiteral("door"));
    EXPECT_EQ(lines(), (QStringList{"Main,o", "Door,\"o_,oo\",Y,N,1"}));
    EXPECT_TRUE(IOCellarIsDirty());
}

// The sizes are columns first, then rows. The second call asks for two columns and three rows: the
// existing rows are not cut to two, and just the added row is two wide. The unnamed rack is not
// taken for the missing one.
TEST_F(RackLines, EnsureSizeMakesAMissingRackFree)
{
    setLines({",o"});
    RackEnsureSize(QStringLiteral("Wall"), 3, 2);
    EXPECT_EQ(lines(), (QStringList{",o", "Wall,\"ooo,ooo\""}));
    RackEnsureSize(QStringLiteral("WALL"), 2, 3);
    EXPECT_EQ(lines().at(1), QStringLiteral("Wall,\"ooo,ooo,oo\""));
}

TEST_F(RackLines, TheNameListMakesTheDefaultRacks)
{
    IniProgram().CreateSampleCellar = QStringLiteral("Y");
    IniProgram().RackLeftRack = QStringLiteral("Left");
    // Called for its side effects: it adds the left rack from the settings and the sample rack to
    // the lines, and fills the choices, which begin with an empty name.
    RackNameList();
    ASSERT_EQ(lines().size(), 2);
    EXPECT_TRUE(lines().at(1).startsWith(QStringLiteral("Sample Rack,\"oooooooooooooooooo,")));
    EXPECT_EQ(RackNameChoices(), (QStringList{"", "Left", "Sample Rack"}));
}

TEST_F(RackLines, TheFirstRackIsNeverRemoved)
{
    setLines({"Main,o", "Door,o"});
    // Spelled differently from the rack removed below, so the settings are cleared only if the
    // names are compared without case.
    IniProgram().RackAllocationName = QStringLiteral("door");
    IniProgram().RackAllocation = QStringLiteral("YT");
    RackRemoveRackLine(QStringLiteral("Main"));
    EXPECT_EQ(lines(), (QStringList{"Main,o", "Door,o"}));
    RackRemoveRackLine(QStringLiteral("Door"));
    EXPECT_EQ(lines(), QStringList{"Main,o"});
    EXPECT_TRUE(IniProgram().RackAllocationName.isEmpty());
    EXPECT_EQ(IniProgram().RackAllocation, QStringLiteral("N"));
}

// Every copy of the name leaves the choices and the wizard's picker, and the wizard's allocation rack
// goes with the setting.
TEST_F(RackLines, ARemovedRackLeavesNoChoiceAndNoAllocationBehind)
{
    setLines({"Main,o", "Door,o"});
    IniProgram().RackAllocationName = QStringLiteral("Door");
    TagRun().rackAllocationName = QStringLiteral("Door");
    // Two copies stand side by side and one is last. A loop that steps on after removing an item
    // would skip the second of the neighbours.
    RackNameChoices() = QStringList{"", "Door", "door", "Main", "DOOR"};
    TagDialogControls().pickerItems = QStringList{"Main", "Door", "door", "Side"};

    RackRemoveRackLine(QStringLiteral("Door"));

    EXPECT_EQ(RackNameChoices(), (QStringList{"", "Main"}));
    EXPECT_EQ(TagDialogControls().pickerItems, (QStringList{"Main", "Side"}));
    EXPECT_TRUE(TagRun().rackAllocationName.isEmpty());
}

// The stock limits what is counted: with three bottles the tags are 1, none and 3. A rack name is
// enough to count as located, so bottle 2 counts without a row, and the row of the fourth bottle
// does not.
TEST_F(RackLines, PerRecordCountsAndClears)
{
    TCellar r = record({{180, "3"}, {203, "1;;3;4"}, {204, ";Main"}, {206, ";;;2"}});
    EXPECT_EQ(RackCountTaggedBottles(r), 2) << "the fourth tag is beyond the stock";
    EXPECT_EQ(RackCountLocatedBottles(r), 1);
    RackClearTagsAndLocations(r);
    EXPECT_EQ(RackCountTaggedBottles(r) + RackCountLocatedBottles(r), 0);
}

// The first number shifts down and the second to the right; negative values cut instead. With -1
// and 1 the top row goes and "o_o" gets a free place on its left, giving "oo_o".
TEST(RackShiftRows, InsertsAndRemovesAtTheTopAndLeft)
{
    EXPECT_EQ(RackShiftRows(QStringLiteral("ooo,o_o"), 1, 0), QStringLiteral("ooo,ooo,o_o"));
    EXPECT_EQ(RackShiftRows(QStringLiteral("ooo,o_o"), 0, -1), QStringLiteral("oo,_o"));
    EXPECT_EQ(RackShiftRows(QStringLiteral("ooo,o_o"), -1, 1), QStringLiteral("oo_o"));
}

TEST_F(RackLines, MovingBottlesKeepsTheRacksLabelStyleAndRefusesToPushAnyOffTheGrid)
{
    setLines({"Main,\"ooo,ooo,ooo\",Y,N,1"});
    const int row = addRecord(record({{170, "Alpha"}, {180, "2"}, {204, "main;Main"}, {205, "B;C"}, {206, "2;1"}}));
    TCellar r;
    // One bottle that would leave the rack refuses the whole move, so the other one, in row 2,
    // must not have moved either.
    EXPECT_FALSE(RackMoveBottles(QStringLiteral("Main"), QStringLiteral("Main"), -1, 0))
        << "the bottle in row 1 would leave the rack";
    IOCellarReadRecord(QString(), r, row);
    EXPECT_EQ(r.CellarData.sRackRowCSV, QStringLiteral("2,1"));
    // Column C becomes D, a fourth column in a rack three wide, and the move is still accepted.
    // The columns are written as letters because the rack's column flag is Y.
    EXPECT_TRUE(RackMoveBottles(QStringLiteral("Main"), QStringLiteral("Main"), 1, 1));
    IOCellarReadRecord(QString(), r, row);
    EXPECT_EQ(r.CellarData.sRackRowCSV, QStringLiteral("3,2")) << "names in any letter case move";
    EXPECT_EQ(r.CellarData.sRackColCSV, QStringLiteral("C,D"));
}

class RackUpkeep : public CellarLifeTest
{
protected:
    static TCellar placed(const QString &winery, const QString &type, const QString &racks, const QString &columns,
                          const QString &rows)
    {
        TCellar r = wine(winery, QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2);
        IOCellarSetFieldText(QString(), r, 175_fn, 0, type);
        IOCellarSetFieldText(QString(), r, 204_fn, 0, racks);
        IOCellarSetFieldText(QString(), r, 205_fn, 0, columns);
        IOCellarSetFieldText(QString(), r, 206_fn, 0, rows);
        return r;
    }
    // The rack lines are taken as given and need not agree with the records, which lets a test
    // start from stale marks. The records are the same each time: two red bottles in row 1 of
    // Main, columns 1 and 2, and a white one in column 3, row 2 of Door. The file's rows count the
    // title line as 0, so Alpha is row 1 and Beta row 2.
    QString cellarWithRacks(const QString &name, const QStringList &racks,
                            const QString &buildStamp = QString::fromLatin1(kCellarBuildStamp))
    {
        TCellarFile file;
        file.header.buildStamp = buildStamp;
        file.recordLines =
            QStringList{titleLine(),
                        line(placed(QStringLiteral("Alpha"), QStringLiteral("Red"), QStringLiteral("Main;main"),
                                    QStringLiteral("1;2"), QStringLiteral("1;1")),
                             1),
                        line(placed(QStringLiteral("Beta"), QStringLiteral("White"), QStringLiteral("Door"),
                                    QStringLiteral("3"), QStringLiteral("2")),
                             2)};
        file.racks = racks;
        const QString path = UtilFolders().DataDir + name;
        EXPECT_TRUE(IOCellarWriteCellarFile(path, file));
        return path;
    }
};

// The stale "r" and "w" are cleared first and "_" is kept, which leaves "ooo,_oo". Alpha's bottles
// then make the first row "rro". The depth "Y" is written back as 1, and Door is appended with
// default flags, just large enough for Beta's bottle.
TEST_F(RackUpkeep, ASaveRebuildsTheRacksFromTheRecords)
{
    // A stale bottle in Main, an unavailable place, an old depth "Y"; Door is named only by a record.
    const QString path = cellarWithRacks(QStringLiteral("Racks.clr"), {"Main,\"ooo,_rw\",N,N,Y"});
    ASSERT_TRUE(CellarUserOpenCellar(path));
    IOCellarSetDirty();
    IOCellarSaveIfDirty(false);
    EXPECT_EQ(IOCellarSectionLists().Racks, (QStringList{"Main,\"rro,_oo\",N,N,1", "Door,\"ooo,oow\",N,N,1"}));
    ExpectMatchesGolden(path, QStringLiteral("Racks.clr"));

    const QByteArray saved = ReadFileBytes(path);
    ASSERT_TRUE(IOCellarClose());
    ASSERT_TRUE(CellarUserOpenCellar(path));
    // Without the dirty mark the second save would write nothing and the comparison below would
    // prove nothing.
    IOCellarSetDirty();
    IOCellarSaveIfDirty(false);
    EXPECT_EQ(ReadFileBytes(path), saved) << "racks saved and reopened are written byte for byte";
    ASSERT_TRUE(IOCellarClose());
}

TEST_F(RackUpkeep, SaveAsOntoAnotherCellarKeepsTheOpenCellarsRacks)
{
    const QString other = cellarWithRacks(QStringLiteral("Other.clr"), {"Elsewhere,\"____,____\",Y,Y,4"});
    const QString path = cellarWithRacks(QStringLiteral("Mine.clr"), {"Main,\"ooo,_oo\",Y,N,1"});
    ASSERT_TRUE(CellarUserOpenCellar(path));
    // Both files hold the same records, so the rack lines tell them apart: "Elsewhere" would turn
    // up if the racks of the named file were used in place of those of the open cellar.
    RackGenerateRacklist(other);
    EXPECT_EQ(IOCellarSectionLists().Racks, (QStringList{"Main,\"rro,_oo\",Y,N,1", "Door,\"ooo,oow\",N,N,1"}));
    ASSERT_TRUE(IOCellarClose());
}

TEST_F(RackUpkeep, ASaveRebuildsAgainOnlyAfterAPlaceAColourOrARackLineChanged)
{
    const QString path = cellarWithRacks(QStringLiteral("Racks.clr"), {"Main,\"ooo,ooo\",N,N,1"});
    ASSERT_TRUE(CellarUserOpenCellar(path));
    const auto save = [] {
        IOCellarSetDirty();
        IOCellarSaveIfDirty(false);
        return IOCellarSectionLists().Racks;
    };
    const auto rewrite = [](int row, int field, const QString &text) {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
        IOCellarWriteRecord(QString(), r, row, false, true);
    };
    EXPECT_EQ(save().value(0), QStringLiteral("Main,\"rro,ooo\",N,N,1"));

    const quint64 before = IOCellarPlacesStamp();
    rewrite(1, 196, QStringLiteral("A note"));
    // Writes out the record that may still be pending, so that the stamp is compared after the
    // change has really reached the cellar.
    IOCellarFlushPendingRecord();
    EXPECT_EQ(IOCellarPlacesStamp(), before) << "a note is no place";

    struct Case {
        const char *what;
        std::function<void()> change;
        const char *main;
    };
    // The cases build on each other in the same open cellar, so their order matters. Moving bottle
    // 2 to row 2 gives "roo,oro", the new colour turns those marks into "woo,owo", the third case
    // adds an empty row below them, and deleting Alpha leaves every place free.
    const Case cases[] = {
        {"a bottle moved", [&] { rewrite(1, 206, QStringLiteral("1;2")); }, "Main,\"roo,oro\",N,N,1"},
        {"the colour changed", [&] { rewrite(1, 175, QStringLiteral("White")); }, "Main,\"woo,owo\",N,N,1"},
        {"a rack line changed", [] { IOCellarSections().Racks[0] = QStringLiteral("Main,\"ooo,ooo,ooo\",N,N,1"); },
         "Main,\"woo,owo,ooo\",N,N,1"},
        {"a record deleted", [] { IOCellarCellarLines().removeAt(1); }, "Main,\"ooo,ooo,ooo\",N,N,1"},
    };
    for (const Case &c : cases) {
        c.change();
        EXPECT_EQ(save().value(0), QString::fromLatin1(c.main)) << c.what;
    }
    ASSERT_TRUE(IOCellarClose());
}

// The open cellar's rack list, one rack line per rack.
QStringList cellarRackLines()
{
    QStringList lines;
    for (int i = 0; i < RackCellarRacks().Count(); ++i)
        lines << RackCellarRacks().GetRack(i)->Rack2CSV();
    return lines;
}

// The open marks the rack list but leaves the lines and the dirty flag alone, so merely looking at
// a cellar never asks for a save. The fill count staying equal shows that the save used the marks
// of the open.
TEST_F(RackUpkeep, TheOpenMarksTheBottlesAndTheSaveRightAfterStoresThemWithoutReadingTheRecords)
{
    const QStringList loaded{"Main,\"ooo,_rw\",N,N,Y"};
    const QStringList marked{"Main,\"rro,_oo\",N,N,1", "Door,\"ooo,oow\",N,N,1"};
    const QString path = cellarWithRacks(QStringLiteral("Racks.clr"), loaded);
    ASSERT_TRUE(CellarUserOpenCellar(path));
    EXPECT_EQ(cellarRackLines(), marked);
    EXPECT_EQ(IOCellarSectionLists().Racks, loaded) << "the lines stay as loaded until a save";
    EXPECT_FALSE(IOCellarIsDirty());

    const int fills = RackFillCount();
    IOCellarSetDirty();
    IOCellarSaveIfDirty(false);
    EXPECT_EQ(IOCellarSectionLists().Racks, marked);
    EXPECT_EQ(RackFillCount(), fills) << "the marks of the open are stored as they are";
    ExpectMatchesGolden(path, QStringLiteral("Racks.clr"));

    ASSERT_TRUE(IOCellarClose());
    EXPECT_EQ(RackCellarRacks().Count(), 0) << "closing empties the rack list";
}

// Each case opens a fresh cellar, so the changes do not add up. The marks made at the open are out
// of date by the time of the save and have to be made again: for the moved bottle "ooo,_oo"
// becomes "roo,_ro". The rack list must then match the stored lines.
TEST_F(RackUpkeep, TheFirstSaveAfterAnOpenFollowsWhatChangedSince)
{
    const auto rewrite = [](int row, int field, const QString &text) {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        IOCellarSetFieldText(QString(), r, TFieldNumber(field), 0, text);
        IOCellarWriteRecord(QString(), r, row, false, true);
    };
    struct Case {
        const char *what;
        std::function<void()> change;
        QStringList saved;
    };
    const QString door = QStringLiteral("Door,\"ooo,oow\",N,N,1");
    const Case cases[] = {
        {"a bottle moved", [&] { rewrite(1, 206, QStringLiteral("1;2")); }, {"Main,\"roo,_ro\",N,N,1", door}},
        {"the colour changed", [&] { rewrite(1, 175, QStringLiteral("White")); }, {"Main,\"wwo,_oo\",N,N,1", door}},
        {"a rack line changed",
         [] { IOCellarSections().Racks[0] = QStringLiteral("Main,\"ooo,ooo,ooo\",N,N,1"); },
         {"Main,\"rro,ooo,ooo\",N,N,1", door}},
        {"a record deleted", [] { IOCellarCellarLines().removeAt(1); }, {"Main,\"ooo,_oo\",N,N,1", door}},
    };
    for (const Case &c : cases) {
        const QString path = cellarWithRacks(QStringLiteral("Racks.clr"), {"Main,\"ooo,_rw\",N,N,Y"});
        ASSERT_TRUE(CellarUserOpenCellar(path)) << c.what;
        c.change();
        IOCellarSetDirty();
        IOCellarSaveIfDirty(false);
        EXPECT_EQ(IOCellarSectionLists().Racks, c.saved) << c.what;
        EXPECT_EQ(cellarRackLines(), c.saved) << c.what;
        ASSERT_TRUE(IOCellarClose()) << c.what;
    }
}

// An empty rack line is dropped while the other lines stay as loaded, stale marks included. For
// the old build stamp the open already replaces the lines by the marked racks, which also brings
// in Door. After a save both cases end with the same lines.
TEST_F(RackUpkeep, TheOpenDropsEmptyRackLinesAndRemakesAnOldBuildsLinesFromTheMarks)
{
    const QString marked = QStringLiteral("Main,\"rro,_oo\",N,N,1");
    const QString door = QStringLiteral("Door,\"ooo,oow\",N,N,1");
    struct Case {
        const char *what;
        const char *buildStamp;
        QStringList loaded;
        QStringList opened;
    };
    const Case cases[] = {
        {"an empty rack line before the last",
         kCellarBuildStamp,
         {"Gone,,N,N,1", "Main,\"ooo,_rw\",N,N,Y"},
         {"Main,\"ooo,_rw\",N,N,Y"}},
        {"an old build", "201110239", {"Main,\"ooo,_rw\",N,N,Y"}, {marked, door}},
    };
    for (const Case &c : cases) {
        const QString path = cellarWithRacks(QStringLiteral("Racks.clr"), c.loaded, QString::fromLatin1(c.buildStamp));
        ASSERT_TRUE(CellarUserOpenCellar(path)) << c.what;
        EXPECT_EQ(IOCellarSectionLists().Racks, c.opened) << c.what;
        // The open itself sets the flag here, which is why the save below needs no
        // IOCellarSetDirty.
        EXPECT_TRUE(IOCellarIsDirty()) << c.what << ": the rack lines changed";
        IOCellarSaveIfDirty(false);
        EXPECT_EQ(IOCellarSectionLists().Racks, (QStringList{marked, door})) << c.what;
        ASSERT_TRUE(IOCellarClose()) << c.what;
    }
}

TEST_F(RackUpkeep, NothingHappensForANameThatIsNoCellarFile)
{
    const QString path = cellarWithRacks(QStringLiteral("Mine.clr"), {"Main,\"ooo,_oo\",Y,N,1"});
    ASSERT_TRUE(CellarUserOpenCellar(path));
    // These lines are still unmarked and lack Door, so a rebuild started by either name would show
    // as a difference.
    const QStringList before = IOCellarSectionLists().Racks;
    RackGenerateRacklist(UtilFolders().DataDir + QStringLiteral("Missing.clr"));
    RackGenerateRacklist(UtilFolders().DataDir + QStringLiteral("Mine.csv"));
    EXPECT_EQ(IOCellarSectionLists().Racks, before);
    ASSERT_TRUE(IOCellarClose());
}

} // namespace
