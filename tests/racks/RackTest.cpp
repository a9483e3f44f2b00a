/*
 * Checks the label arithmetic of rack places and the two classes that keep racks: TCellarRack,
 * which turns one rack line into rows of one-character places and back, and TCellarRackList, which
 * collects racks by name and marks bottles in them. A place is a letter in a row string: "o" is
 * free, "_" is unavailable, and a bottle shows its colour letter. Rows and columns count from 1.
 * Marks can reach a list from a record's text line, from that line's bytes or from the record
 * itself, and the later tests hold these routes to the same result.
 */
#include "racks/Rack.h"

#include "store/StoreFileTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Letters count in base 26 without a zero: 26 is Z, 27 is AA, and 675 is 25*26+25, so YY. From
// depth 2 on, a label names a group and a place inside it. At depth 2, index 5 is (5+1)/2 = 3 with
// F for the odd place, and 6 is "3 B". At depth 3, "B:C" is the second place of the second group,
// (2-1)*3+2 = 5. At depth 4, "2.3/4" gives (2-1)*4+3 = 7. Index 0 has an empty label.
TEST(RackLabel, FormsOfIndexLettersAndDepth)
{
    struct Row {
        int index;
        bool alpha;
        int depth;
        const char *label;
    };
    const Row rows[] = {
        {0, false, 1, ""},    {0, true, 3, ""},    {1, true, 1, "A"},      {26, true, 1, "Z"},   {27, true, 1, "AA"},
        {52, true, 1, "AZ"},  {53, true, 1, "BA"}, {675, true, 1, "YY"},   {2, false, 2, "1 B"}, {5, false, 2, "3 F"},
        {6, false, 2, "3 B"}, {5, true, 3, "B:C"}, {7, false, 4, "2.3/4"}, {12, false, 1, "12"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(RackLabel(r.index, r.alpha, r.depth), QString::fromLatin1(r.label))
            << r.index << " alpha " << r.alpha << " depth " << r.depth;
}

// The reader gets no depth or letter flag, so the label's own form has to tell it both. A third
// letter is ignored: "ABC" reads like "AB", 26+2 = 28. An empty label reads as 0, the index that
// has no label.
TEST(RackLabel, ReadsEveryFormBack)
{
    const std::pair<const char *, int> rows[] = {
        {"3", 3},   {"c", 3},     {"C", 3}, {"3 F", 5}, {"3 b", 6},
        {"B:C", 5}, {"2.3/4", 7}, {"", 0},  {"AB", 28}, {"ABC", 28},
    };
    for (const auto &[label, index] : rows)
        EXPECT_EQ(RackLabelToIndex(QString::fromLatin1(label)), index) << label;
}

TEST(RackLabel, EveryIndexSurvivesItsLabelInEveryStyle)
{
    // ASSERT stops at the first index that fails; EXPECT could report thousands of them.
    for (int depth = 1; depth <= 6; ++depth)
        for (bool alpha : {false, true})
            for (int n = 1; n <= 675; ++n)
                ASSERT_EQ(RackLabelToIndex(RackLabel(n, alpha, depth)), n) << n << " depth " << depth;
}

TEST(RackLabel, ALabelOfAnotherStyleIsReadByItsOwnForm)
{
    // "3" has the depth 1 form and reads as index 3. Written at depth 2 that is group (3+1)/2 = 2
    // and an odd place, so "2 F": the number in a label may change with the style while the place
    // stays the same.
    EXPECT_EQ(RackLabel(RackLabelToIndex(QStringLiteral("3")), false, 2), QStringLiteral("2 F"));
}

// The items of a line are name, rows, column letter flag, row letter flag and depth, and missing
// ones fall back to "N" and 1. The column count comes from the first row, so "ooo" above "o_ooo"
// gives 3 and not 5. Only a capital Y sets the flag. The semicolon that ends "&#000;" does not
// split the row, although a plain one does.
TEST(CellarRack, ReadsItsLineTolerantly)
{
    struct Row {
        const char *name;
        const char *line;
        QStringList rows;
        int columns;
        const char *colAlpha;
        int depth;
    };
    const Row cases[] = {
        {"empty rows field", "Cave,,Y,N,2", {}, 0, "Y", 2},
        {"rows of other lengths stay as read", "R,\"ooo,o_ooo\",N,N,1", {"ooo", "o_ooo"}, 3, "N", 1},
        {"one row split on semicolons", "R,oo;rw", {"oo", "rw"}, 2, "N", 1},
        {"depth Y", "R,o,N,N,Y", {"o"}, 1, "N", 1},
        {"depth 0", "R,o,N,N,0", {"o"}, 1, "N", 1},
        {"depth -3", "R,o,N,N,-3", {"o"}, 1, "N", 1},
        {"depth missing", "R,o", {"o"}, 1, "N", 1},
        {"lower-case alpha flag", "R,o,y,N,1", {"o"}, 1, "N", 1},
        {"a place stored as code 0 is free", "R,r&#000;w", {"row"}, 3, "N", 1},
    };
    for (const Row &c : cases) {
        TCellarRack rack;
        rack.CSV2Rack(QString::fromLatin1(c.line));
        EXPECT_EQ(rack.rows(), c.rows) << c.name;
        EXPECT_EQ(rack.GetColCount(), c.columns) << c.name;
        EXPECT_EQ(rack.sColAlpha(), QString::fromLatin1(c.colAlpha)) << c.name;
        EXPECT_EQ(rack.iRowDepth(), c.depth) << c.name;
    }
}

// Several rows are joined by commas, so they need quotes to remain one item of the line; a single
// row does not.
TEST(CellarRack, WritesOneRowUnquotedAndSeveralQuoted)
{
    TCellarRack one;
    one.CSV2Rack(QStringLiteral("Door,o_r,Y,N,3"));
    EXPECT_EQ(one.Rack2CSV(), QStringLiteral("Door,o_r,Y,N,3"));
    TCellarRack two;
    two.CSV2Rack(QStringLiteral("Main Rack,\"oow,_os\",N,Y,2"));
    EXPECT_EQ(two.Rack2CSV(), QStringLiteral("Main Rack,\"oow,_os\",N,Y,2"));
    // Clearing turns every bottle letter into "o", whichever letter it is, and leaves "_" alone.
    two.ClearAllBottles();
    EXPECT_EQ(two.rows(), (QStringList{"ooo", "_oo"})) << "unavailable places stay";
}

TEST(CellarRack, GrowsToHoldAPlaceAndRefusesOversizedCounts)
{
    TCellarRack rack;
    rack.CSV2Rack(QStringLiteral("R,\"oooooooooooo,oooooooooooo\""));
    // Merely reading a place outside the rack enlarges it: asking for row 3, column 15 of a 2 by
    // 12 rack adds a row and widens the existing ones to 15.
    EXPECT_EQ(rack.GetRowCol(3, 15), QLatin1Char('o'));
    EXPECT_EQ(rack.GetRowCount(), 3);
    EXPECT_EQ(rack.GetColCount(), 15);
    EXPECT_EQ(rack.rows(), QStringList(3, QString(15, QLatin1Char('o'))));
    rack.SetRowCol(0, 2, QLatin1Char('r'));
    EXPECT_EQ(rack.rows(), QStringList(3, QString(15, QLatin1Char('o')))) << "row 0 marks nothing";
    // A refused count empties the rack; it does not keep the three rows it had.
    rack.SetRowCount(1001);
    EXPECT_EQ(rack.GetRowCount(), 0);
}

// Rows may differ in length, so a column within the rack's width can lie past the end of one row.
// Row 2 is "o_", and its column 4 reads as free.
TEST(CellarRack, AShortRowReadsFreeBeyondItsEnd)
{
    TCellarRack rack;
    rack.CSV2Rack(QStringLiteral("R,\"oooo,o_\""));
    EXPECT_EQ(rack.GetRowCol(2, 2), QLatin1Char('_'));
    EXPECT_EQ(rack.GetRowCol(2, 4), QLatin1Char('o'));
}

TEST(CellarRackList, NamesCompareWithoutCaseAndHoldCopies)
{
    TCellarRackList list;
    TCellarRack rack;
    rack.CSV2Rack(QStringLiteral("Cellar,oo"));
    list.Add(QString(), rack);
    // The same object is reused after Add, so the first rack keeps "oo" only if the list took a
    // copy. The second Add brings a name the list already has and is dropped without replacing the
    // rows.
    rack.CSV2Rack(QStringLiteral("CELLAR,rrrr"));
    list.Add(QString(), rack);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetRack(0)->rows(), QStringList{"oo"});
    EXPECT_EQ(list.GetRackIndex(QStringLiteral("cellar")), 0);
    list.Delete(5);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetRack(1), nullptr);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
}

// A record line with the colour, rack names, columns and rows at their columns, every other item empty.
QByteArray placesLine(const char *colour, const char *names, const char *columns, const char *rows,
                      char separator = ',')
{
    // The item after the rows makes sure a separator follows them, and the "7" in front gives one
    // of the cases below something to replace.
    QList<QByteArray> items(35);
    items[8] = colour;
    items[32] = names;
    items[33] = columns;
    items[34] = rows;
    items[0] = "7";
    return items.join(separator) + separator + "tail";
}

// Flattens the colour letter and the four values of each bottle into one string, so that a single
// comparison covers them and a failure prints both sides.
QString placesText(const TRecordPlaces &places)
{
    QString text = places.letter;
    for (const TRecordPlaces::TBottle &b : places.bottles)
        text += QStringLiteral(" [%1 %2 %3 %4]").arg(b.rack).arg(b.row).arg(b.column).arg(b.placed);
    return text;
}

// Two parsers read the same line and must agree on quoted items, character codes, blanks around
// names, doubled separators, a semicolon as separator, an embedded zero byte and lines too short
// to hold places. Agreement is what is tested here; the marks themselves are checked by the
// RackMarking tests.
TEST(CellarRackList, PlacesReadFromALinesBytesAreThoseReadFromItsText)
{
    const QByteArray lines[] = {
        placesLine("Red", "Main;Side", "1;2", "4;5"),
        placesLine("white", " Main ; Side ;", "B;aa", "12;0012"),
        placesLine("Sparkling", "Main;;Side", "1", "2;3"),
        placesLine("Blush", "Door", "12345", "1 F"),
        placesLine("Other", "Door;Door", "B:C;2.3/4", "1 B;A"),
        placesLine("", "Main", "1", "1"),
        placesLine("Red", "", "1", "1"),
        placesLine("\"Red\"", "\"Main,Side\"", "\"1,2\"", "\"3,4\""),
        placesLine("&#082;ed", "Cave &#224; vin;Main", "1;2", "3;4"),
        placesLine("Red", "Main/nSide;Top~", "1;2", "3;4"),
        placesLine("Red", "main;MAIN", "1;2", "3;4"),
        placesLine("Red", "Main;Side", "1;2", "4;5", ';'),
        placesLine("Red", "Main", "1", "4").replace("7,", "7\\\\,"),
        QByteArray("1,\0,", 4) + placesLine("Red", "Main", "1", "4"),
        QByteArray("1,2,3"),
        QByteArray(),
    };
    // Shared by every line on purpose: the byte reader collects names here, and "Main" must be in
    // it once although many lines name it.
    QStringList rackNames;
    for (const QByteArray &line : lines) {
        TRecordPlaces fromText;
        TRecordPlaces fromBytes;
        TCellarRackList::ReadCSVPlaces(QString::fromLatin1(line), fromText);
        TCellarRackList::ReadLinePlaces(line, fromBytes, rackNames);
        EXPECT_EQ(placesText(fromBytes), placesText(fromText)) << line.constData();
    }
    EXPECT_EQ(rackNames.count(QStringLiteral("Main")), 1) << "a rack name is made once";
}

class RackMarking : public StoreCellarTest
{
};

TEST_F(RackMarking, ARecordLineMarksItsPlacesAndAddsMissingRacks)
{
    // Three bottles, but just the first has a row. It lies in column 2 of Door, so the new rack
    // grows to "ow". The third bottle still adds Side, which stays without rows.
    TCellar r = record({{170, "Alpha"}, {175, "W"}, {180, "3"}, {204, "Door;Door;Side"}, {205, "2;1;1"}, {206, "1"}});
    TCellarRackList list;
    list.AddCSV2Racks(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()));
    ASSERT_EQ(list.RackNameList(), (QStringList{"Door", "Side"}));
    EXPECT_EQ(list.GetRack(0)->rows(), QStringList{"ow"}) << "only the bottle with both a row and a column";
    EXPECT_TRUE(list.GetRack(1)->rows().isEmpty());
}

// A bottle with a place but no rack name is in the unnamed rack, from a record line and from a record
// alike; a bottle with no place at all names no rack.
TEST_F(RackMarking, ALocatedBottleWithoutARackNameMarksTheUnnamedRack)
{
    // In the second case the bottle without a name is in column 3 of row 2, which makes the
    // unnamed rack two rows of three. The expected rows are looked at only where the racks include
    // the unnamed one.
    const struct {
        const char *what;
        const char *names;
        const char *columns;
        const char *rows;
        QStringList racks;
        QStringList unnamedRows;
    } cases[] = {
        {"the only bottle, no name list at all", "", "2", "1", {""}, {"ow"}},
        {"beside a named bottle", "Door;", "1;3", "1;2", {"Door", ""}, {"ooo", "oow"}},
        {"unplaced bottles name nothing", "Door;;", "1;;", "1;;", {"Door"}, {}},
    };
    for (const auto &c : cases) {
        TCellar r = record({{170, "Alpha"}, {175, "W"}, {180, "3"}, {204, c.names}, {205, c.columns}, {206, c.rows}});
        TCellarRackList fromLine;
        fromLine.AddCSV2Racks(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()));
        TCellarRackList fromRecord;
        // AddRecord2Racks takes the letter from this byte, so it has to be white for the record to
        // give the same "w" as the lines.
        r.WineData.Wine.bRedOrWhite = kColourWhite;
        fromRecord.AddRecord2Racks(r);
        TCellarRackList fromBytes;
        QStringList rackNames;
        TRecordPlaces places;
        TCellarRackList::ReadLinePlaces(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()).toLatin1(),
                                        places, rackNames);
        fromBytes.AddPlaces(places);
        for (TCellarRackList *list : {&fromLine, &fromRecord, &fromBytes}) {
            ASSERT_EQ(list->RackNameList(), c.racks) << c.what;
            const int unnamed = list->GetRackIndex(QString());
            if (c.racks.contains(QString())) {
                // Stops the test before a missing rack is dereferenced in the next check.
                ASSERT_GE(unnamed, 0) << c.what;
                EXPECT_EQ(list->GetRack(unnamed)->rows(), c.unnamedRows) << c.what;
            }
        }
    }
}

// No colour text is given, so the "b" can come from the byte alone. Column 3 of row 2 makes a rack
// of two rows, three wide.
TEST_F(RackMarking, ARecordMarksWithTheLetterOfItsColourByte)
{
    TCellar r = record({{180, "1"}, {204, "Top"}, {205, "3"}, {206, "2"}});
    r.WineData.Wine.bRedOrWhite = kColourBlush;
    TCellarRackList list;
    list.AddRecord2Racks(r);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetRack(0)->rows(), (QStringList{"ooo", "oob"}));
}

} // namespace
