/*
 * Checks a wine record that keeps its fields as a list of texts, and the ways in and out of it.
 * Setters fill the list, ToCsv joins it into a record line, and FromCsv or the store's own codec
 * takes that line apart again; FromOldRecord and ToOldRecord convert to and from the packed
 * TCellar. Positions past the stored columns, such as totals, rack places and maturity, are worked
 * out when read. Several tests change shared state (settings, the reference database, the current
 * row, the decimal year), so they build on the fixture's set-up, and the two that fill the
 * reference database empty it at the end.
 */
#include "StoreFixture.h"

#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/Util.h"
#include "reference/RefIds.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarColours.h"
#include "store/IOCellarOpen.h"
#include "store/TListRecord.h"
#include "support/Utf8Text.h"

#include <cmath>

namespace
{

// Wraps a plain number as the record's index type, so that tables and loops can pass column
// numbers, including out-of-range ones such as -1.
TRecordFieldIndex at(int index)
{
    return TRecordFieldIndex(index);
}

// The record line's items as the store's own reader gives them.
QStringList itemsOf(const QString &line)
{
    QStringList items;
    IOCellarSplitRecordLine(line, items);
    return items;
}

// Texts with every character that a record line must carry through unchanged.
const char *const kRecordHazards[] = {
    "Comma, and more", "He said \"hello\"", "back\\slash and \\\\ double",
    "plus+plus",       "slash /n is text",  "tilde ~ too",
    "semi;colon",      "  leading blanks",  "Ch\u00e2teau d'\u00c9toile \u20ac5",
    "&lt; kept",
};

// Base for the tests here. The rack definitions it sets matter to tests that place bottles: names
// such as "Main" and "Side" need a rack of that name.
class TListRecordTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        IniCellar().RegionFormat = QStringLiteral("C");
        // The records' racks label their columns with letters and their rows with numbers.
        IOCellarSections().Racks = QStringList{"Main,o,Y,N,1", "Side,o,Y,N,1", "Main Rack,o,Y,N,1"};
    }

    // Every stored field set through the record, each in the form the store writes it back.
    static TListRecord everyFieldSet()
    {
        TListRecord r;
        r.Set_sRecordID(u("7"));
        r.Set_sDataYr(u("2019"));
        r.Set_sVintage(u("2015"));
        r.Set_sWinery(u(kRecordHazards[0]));
        r.Set_sLabel(u(kRecordHazards[1]));
        r.Set_sVariety(u(kRecordHazards[2]));
        // Quotes, a semicolon and an accented letter are put into the region too, so this column
        // is tested for escaping like the free texts.
        r.Set_sRegion(u("AUS Barossa; \"Valley\" \u00e9"));
        r.Set_sCountry(u("Australia"));
        r.Set_sRWSF(u("R"));
        r.Set_sMerit(u("92"));
        r.Set_sValue(u("12.50"));
        r.Set_sBest(u("2020"));
        r.Set_sAlc(u("13.5"));
        // The stock is 3 because the four rack lists below have three items. With equal lengths no
        // padding is added and the lists read back exactly as set.
        r.Set_sQty(u("3"));
        r.Set_sQtyPerCase(u("6"));
        r.Set_sBarcode(u(kRecordHazards[3]));
        r.Set_sUserField1(u(kRecordHazards[4]));
        r.Set_sUserField2(u(kRecordHazards[5]));
        r.Set_sUserField3(u(kRecordHazards[6]));
        r.Set_sUserField4(u(kRecordHazards[7]));
        r.Set_sUserField5(u(kRecordHazards[8]));
        r.Set_sUserField6(u(kRecordHazards[9]));
        r.Set_sPurchased(u("05 Mar 2021"));
        r.Set_sPrice(u("20.00"));
        // The store's note columns keep line breaks but give "/n", "~" and double quotes their own meaning.
        r.Set_sUserNotes1(u("Line one, with + and ; and \\ and \u00e9\r\nline two"));
        r.Set_sImage(u("a picture.jpg"));
        r.Set_sWineLog(u("Added 3 bottles"));
        // Written straight into column 26, the wine log, because the setter would translate the
        // marks: "/n" would become a line break and "~" a carriage return. Appended this way they
        // stay literal text that the line must carry.
        r.StringList()[26] += u("\r\nTook one /n ~ \"q\", \u00e9 \\");
        r.Set_sModified(u("05 Jun 2021"));
        r.Set_sTasteNext(u("2022"));
        r.Set_sHoldTil(u("2024"));
        // Given as a full date, the form into which a bare year such as "2030" is rewritten.
        r.Set_sDrinkBy(u("1 Jun 2030"));
        r.Set_sWineRackTags(u("T1;T2;T3"));
        r.Set_sWineRackNames(u("Main;Main;Side"));
        r.Set_sWineRackCols(u("A;B;C"));
        r.Set_sWineRackRows(u("1;2;3"));
        r.Set_sDateContributed(u("01 Jan 2020"));
        r.Set_sUserField7(u(kRecordHazards[0]));
        r.Set_sUserField8(u(kRecordHazards[1]));
        r.Set_sUserField9(u(kRecordHazards[4]));
        r.Set_sUserField10(u(kRecordHazards[8]));
        r.Set_sUserNotes2(u("Second \u00fcber, notes\r\n+;\\"));
        // This one is set as a number; the record stores it as decimal text in column 41.
        r.Set_iVrlID(123456);
        r.Set_sDateValued(u("02 Feb 2021"));
        r.Set_sUserWinemakerNotes(u("Winemaker /n ~ \"quoted\", + ; \\ \u00e9\r\nsecond\rthird"));
        r.Set_sSKU(u(kRecordHazards[7]));
        r.Set_sActualCost(u("15.25"));
        r.Set_sDateLastAdded(u("03 Mar 2021"));
        r.Set_sDateLastZurodoz(u("04 Apr 2021"));
        r.Set_sCellarWWWCsv(u("https://w.example/a,2021"));
        r.Set_sVRLConsensus(u("88"));
        r.Set_sBroskID(u("AU123"));
        return r;
    }
};

// The store hands its note columns out in their one-line form.
QString storeForm(int column, const QString &text)
{
    // Columns 24 and 40 are the two user notes. The wine log and the winemaker notes also hold
    // line breaks, but the store hands those out unchanged, so they must not be converted here.
    if (column != 24 && column != 40) return text;
    QString t = text;
    // Works on a copy, as replace changes the string it is called on. For example "one\r\ntwo"
    // becomes "one/ntwo".
    return t.replace(u("\r\n"), u("/n"));
}

// The line a record writes is the line the store reads and writes back, column by column, and the
// other way round.
TEST_F(TListRecordTest, RecordLinesRoundTripThroughTheStoresCodec)
{
    TListRecord r = everyFieldSet();
    const QString line = r.ToCsv();

    // Starting from a blank packed record means that a column the codec fails to fill shows up as
    // a mismatch below.
    TCellar stored = BlankCellarRecord();
    IOCellarRecordFromCsvLine(QString(), stored, line);
    const TColumnTable columns = IOCellarCellarFileColumns();
    for (int c = 0; c < kCellarFileColumnCount; ++c)
        EXPECT_EQ(Get(stored, FieldNumberValue(columns[c])), storeForm(c, r.GetStr(at(c)))) << "column " << c;
    // Comparing the whole line also catches differences in quoting and in the number of items,
    // which the column-by-column check cannot see.
    EXPECT_EQ(StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), stored, columns)), line);

    // The same line now goes through the record's own reader, which has to agree with the store's.
    TListRecord back;
    back.FromCsv(line);
    EXPECT_EQ(back.StringList(), r.StringList());
    EXPECT_EQ(back.ToCsv(), line);
}

// Runs the codec from the other end: the values start in a packed store record, and the record
// object has to reproduce the store's line to the character.
TEST_F(TListRecordTest, StoreLinesReadIntoARecordAndWriteBackUnchanged)
{
    TCellar stored = Wine(u(kRecordHazards[0]), u(kRecordHazards[1]), u(kRecordHazards[2]));
    const TColumnTable columns = IOCellarCellarFileColumns();
    const int hazardFields[] = {173, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 211};
    // Starts at 3 because the first three texts already went into the winery, label and variety.
    // The 13 fields then take texts 3 to 9 and wrap round to 0 to 5, so each hazard is used at
    // least once.
    int h = 3;
    for (int field : hazardFields)
        Set(stored, field, u(kRecordHazards[h++ % std::size(kRecordHazards)]));
    Set(stored, 174, u("New Zealand"));
    // Two bottles, to match the two-item tag, rack, column and row lists set below.
    Set(stored, 180, u("2"));
    Set(stored, 198, u("log /n ~ \"q\" \u00e9\r\nline"));
    Set(stored, 210, u("maker, \"notes\" /n ~ \\\r\nmore"));
    Set(stored, 196, u("notes, + ; \\ \u00e9\r\nline two"));
    Set(stored, 203, u("A1;B2"));
    Set(stored, 204, u("Main;Side"));
    Set(stored, 205, u("A;B"));
    Set(stored, 206, u("1;2"));
    stored.wID = 4;
    const QString line = StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), stored, columns));

    TListRecord r;
    r.FromCsv(line);
    // Here the record's side is converted, since the store's getter already gives the notes with
    // "/n".
    for (int c = 0; c < kCellarFileColumnCount; ++c)
        EXPECT_EQ(storeForm(c, r.GetStr(at(c))), Get(stored, FieldNumberValue(columns[c]))) << "column " << c;
    EXPECT_EQ(r.ToCsv(), line);
    // Bottle numbers count from 0, so 1 is the second bottle.
    EXPECT_EQ(r.GetBottleTag(1), u("B2"));
}

// Separates stored positions, which start empty, from computed ones, some of which have a value
// even for a record without data.
TEST_F(TListRecordTest, ANewRecordReadsEmptyAndItsComputedDefaults)
{
    TListRecord r;
    for (int x = 0; x <= 52; ++x)
        EXPECT_EQ(r.GetStr(at(x)), QString()) << x;
    EXPECT_EQ(r.nwQty(), 0);
    // "W" is also what sMaturityColorCodeChar gives when there is no vintage to judge by.
    EXPECT_EQ(r.GetStr(at(55)), u("W"));
    // A record without a colour text reads as "F", the same default that an empty sRWSF gives.
    EXPECT_EQ(r.GetStr(at(73)), u("F"));
    // With no stock text the number of cases stays empty, while the loose bottles at 75 read "0".
    EXPECT_EQ(r.GetStr(at(74)), QString());
    EXPECT_EQ(r.GetStr(at(75)), u("0"));
    // These positions have nothing to show for an empty record, and the invalid index -1 gives an
    // empty text instead of failing.
    for (int x : {53, 56, 57, 81, 82, 83, 84, -1})
        EXPECT_EQ(r.GetStr(at(x)), QString()) << x;
    // Storing the joined bottle lists extends the list to position 34.
    EXPECT_EQ(itemsOf(r.ToCsv()).size(), 35);
    // Thirty-five empty items are parted by 34 commas. Trailing empty items are written out, so
    // the line keeps its full column count.
    EXPECT_EQ(r.ToCsv(), QString(34, QLatin1Char(',')));
}

TEST_F(TListRecordTest, FieldNumbersMapThroughTheStoresFieldTable)
{
    // Pairs of a store field number and the expected record index. The mapping is not one to one:
    // 152 and 154 both lead to 17. Numbers without a field, here -1 and 274, give -1, while 273
    // still maps.
    const struct {
        int field;
        int index;
    } cases[] = {{-1, -1}, {274, -1}, {273, 49}, {223, 83}, {9, 54},  {167, 0},
                 {45, 48}, {152, 17}, {154, 17}, {164, 53}, {23, 66}, {71, 73}};
    for (const auto &c : cases)
        EXPECT_EQ(TListRecord::xIDToRecordFieldIndex(TFieldNumber(c.field)), at(c.index)) << c.field;
    // The table above pins chosen values; this loop checks that the function agrees with the field
    // table for the rest, so a changed table entry cannot drift away from it.
    for (const TFieldDefinition &d : IOCellarFieldDefinitions())
        EXPECT_EQ(TListRecord::xIDToRecordFieldIndex(d.number), d.recordIndex);
}

TEST_F(TListRecordTest, WritingAComputedPositionStoresTextThatIsNeverReadBack)
{
    TListRecord r;
    // The list grows just far enough to hold position 60, which makes 61 items, and the gap before
    // it is filled with empty texts.
    r.SetFieldStr(at(60), u("x"));
    // Must hold before the loop, because at(x) on a shorter list would be out of range.
    ASSERT_EQ(r.StringList().size(), 61);
    for (int x = 0; x < 60; ++x)
        EXPECT_TRUE(r.StringList().at(x).isEmpty());
    // Position 60 is the bottles' rack rows, taken from the bottle lists on reading, so the "x"
    // stored there stays hidden.
    EXPECT_EQ(r.GetStr(at(60)), QString());
    // A negative position is ignored and leaves the list's size alone.
    r.SetFieldStr(at(-3), u("y"));
    EXPECT_EQ(r.StringList().size(), 61);
}

// Cases are the whole division of stock by bottles per case, and bottles are the remainder. 14 at
// 6 per case gives 2 cases and 2 bottles; 5 at 12 gives 0 and 5.
TEST_F(TListRecordTest, CasesAndBottles)
{
    // A case size of 0 or an empty one counts as one bottle per case, so 7 in stock is 7 cases
    // with nothing left over. This also keeps the division from having a zero divisor.
    const struct {
        const char *perCase;
        const char *stock;
        const char *cases;
        const char *bottles;
    } rows[] = {{"0", "7", "7", "0"}, {"", "7", "7", "0"}, {"6", "14", "2", "2"}, {"12", "5", "0", "5"}};
    for (const auto &row : rows) {
        TListRecord r;
        r.Set_sQtyPerCase(u(row.perCase));
        r.Set_sQty(u(row.stock));
        EXPECT_EQ(r.GetStr(at(74)), u(row.cases)) << row.perCase << "/" << row.stock;
        EXPECT_EQ(r.GetStr(at(75)), u(row.bottles)) << row.perCase << "/" << row.stock;
    }
}

// The typed setters and getters are views on the stored texts, so these checks mostly write
// through one form and read through the other.
TEST_F(TListRecordTest, TypedPropertiesReadAndWriteTheirTexts)
{
    // Not a plain number parse: 51 and 90 come through, but 50 and 68 read as 0, as do empty and
    // non-numeric texts.
    const struct {
        const char *merit;
        int iVR;
    } merits[] = {{"50", 0}, {"51", 51}, {"68", 0}, {"90", 90}, {"", 0}, {"n/a", 0}};
    for (const auto &m : merits) {
        TListRecord r;
        r.Set_sMerit(u(m.merit));
        EXPECT_EQ(r.iVR(), m.iVR) << m.merit;
    }

    TListRecord r;
    // A stock of 0 is stored as an empty text, not as "0".
    r.Set_nwQty(0);
    EXPECT_EQ(r.sQty(), QString());
    // Zero is handled differently here: the list keeps "0", but the text getter reports it as
    // empty.
    r.Set_iVrlID(0);
    EXPECT_EQ(r.StringList().at(41), u("0"));
    EXPECT_EQ(r.sVrlID(), QString());
    r.Set_sRWSF(QString());
    EXPECT_EQ(r.GetStr(at(73)), u("F"));
    EXPECT_EQ(r.bRedOrWhite(), kColourFortified);
    // Only the first letter of a longer colour word counts, so "Sparkling" reads as "S".
    r.Set_sRWSF(u("Sparkling"));
    EXPECT_EQ(r.GetStr(at(73)), u("S"));
    // When both bits are set, blush wins over sparkling and the text becomes "B".
    r.Set_bRedOrWhite(kColourBlush | kColourSparkling);
    EXPECT_EQ(r.sRWSF(), u("B"));
    // The number is in tenths, so "13.45" is 134.5 before rounding.
    r.Set_sAlc(u("13.45"));
    EXPECT_EQ(r.iAlcohol10(), 134); // halves to even
    r.Set_iAlcohol10(135);
    EXPECT_EQ(r.sAlc(), u("13.5"));
    // An id of 0 means no id and clears the text.
    r.Set_wID(0);
    EXPECT_EQ(r.sRecordID(), QString());
    // The text can hold more than the 16-bit id. 70000 loses 65536 on the way and reads as 4464.
    r.Set_sRecordID(u("70000"));
    EXPECT_EQ(r.wID(), qint16(70000 & 0xFFFF));
    r.Set_rValue(12.5f);
    EXPECT_EQ(r.sValue(), u("12.50"));
    // The setter turns the log's marks into real breaks: "/n" becomes carriage return plus line
    // feed, "~" a lone carriage return.
    r.Set_sWineLog(u("one/ntwo~three"));
    EXPECT_EQ(r.sWineLog(), u("one\r\ntwo\rthree"));
}

// The folder is cut off when a path is stored and put back when it is read, so a stored name
// follows the pictures folder if that changes.
TEST_F(TListRecordTest, PicturesInTheWinePicturesFolderAreStoredByName)
{
    UtilSetDefaultFolders();
    const QString pictures = UtilFolders().WineImageDir;
    // With an empty folder text the checks below could pass without a prefix having been removed.
    ASSERT_FALSE(pictures.isEmpty());
    TListRecord r;
    r.Set_sImage(pictures + u("a.jpg"));
    EXPECT_EQ(r.StringList().at(25), u("a.jpg"));
    EXPECT_EQ(r.sImage(), pictures + u("a.jpg"));
    // A path outside the pictures folder is stored whole and is not given the folder prefix on
    // reading.
    r.Set_sImage(u("/elsewhere/b.jpg"));
    EXPECT_EQ(r.StringList().at(25), u("/elsewhere/b.jpg"));
    EXPECT_EQ(r.sImage(), u("/elsewhere/b.jpg"));
}

TEST_F(TListRecordTest, NamesAreJoinedWithSingleBlanks)
{
    TListRecord r;
    // The double blank is deliberate: it has to shrink to one in the joined name. The variety's
    // "&#233;" likewise has to come out as a real letter.
    r.Set_sWinery(u("Hill  Estate"));
    r.Set_sLabel(u("Reserve"));
    r.Set_sVariety(u("Shiraz &#233;"));
    EXPECT_EQ(r.GetStr(RecordField::FullName), u("Hill Estate Reserve Shiraz \u00e9"));
    // The vintage goes in after the first check because it leads sWineName but must stay out of
    // sGenericWineName.
    r.Set_sVintage(u("2015"));
    EXPECT_EQ(r.sWineName(), u("2015 Hill Estate Reserve Shiraz \u00e9"));
    EXPECT_EQ(r.sGenericWineName(), u("Hill Estate Reserve Shiraz \u00e9"));
}

// Totals multiply in single precision and hide their decimals above the setting; 0 reads empty.
TEST_F(TListRecordTest, TotalsFollowHideDecimalsAbove)
{
    IniProgram().HideDecimalsAbove = u("100");
    TListRecord r;
    // With 12 bottles the value total is 12 x 10.25 = 123, the price total 12 x 8.10 = 97.20 and
    // the cost total 12 x 7.5 = 90.
    r.Set_sQty(u("12"));
    r.Set_sValue(u("10.25"));
    r.Set_sPrice(u("8.10"));
    r.Set_sActualCost(u("7.5"));
    EXPECT_EQ(r.GetStr(at(70)), u("123"));   // 123.00 above 100
    EXPECT_EQ(r.GetStr(at(69)), u("97.20")); // below: two decimals
    EXPECT_EQ(r.GetStr(at(67)), u("90.00"));
    // The gain of value over cost: 123 - 90 = 33.
    EXPECT_EQ(r.GetStr(at(68)), u("33.00"));
    // The unit amounts remain set, so the empty results come from the stock alone.
    r.Set_sQty(u("0"));
    for (int x = 67; x <= 70; ++x)
        EXPECT_EQ(r.GetStr(at(x)), QString()) << x;
}

// Bottle lists.

TEST_F(TListRecordTest, BottleListsArePaddedToTheStockAndNeverShortened)
{
    TListRecord r;
    r.Set_sQty(u("3"));
    r.Set_sWineRackTags(u("T1"));
    EXPECT_EQ(r.sWineRackTags(), u("T1;;"));

    TListRecord three;
    three.Set_sQty(u("3"));
    // No tags were set here; loading the record's own line is enough to give the list its three
    // empty items.
    three.CsvToList(three.ToCsv());
    EXPECT_EQ(three.GetStr(RecordField::WineRackTags), u(";;"));

    TListRecord longer;
    longer.Set_sQty(u("2"));
    // Three tags for two bottles: the surplus one is kept, while the single rack name below is
    // padded to two items.
    longer.Set_sWineRackTags(u("A;B;C"));
    longer.Set_sWineRackNames(u("Main"));
    EXPECT_EQ(longer.sWineRackTags(), u("A;B;C"));
    EXPECT_EQ(longer.sWineRackNames(), u("Main;"));
    // Bottle number -1 asks for the whole joined list; a number past the end gives an empty text.
    EXPECT_EQ(longer.GetBottleTag(-1), u("A;B;C"));
    EXPECT_EQ(longer.GetBottleTag(7), QString());
}

TEST_F(TListRecordTest, ATagTextWithACommaSplitsOnTheComma)
{
    TListRecord r;
    // A comma anywhere in the joined text makes it the separator, and semicolons then belong to
    // the tags. This gives two tags, not three.
    r.Set_sWineRackTags(u("A;1,B;2"));
    EXPECT_EQ(r.GetBottleTag(0), u("A;1"));
    EXPECT_EQ(r.GetBottleTag(1), u("B;2"));
    // A tag holding ";" is quoted in the joined text and survives the record line.
    const QString line = r.ToCsv();
    TListRecord back;
    back.FromCsv(line);
    EXPECT_EQ(back.GetBottleTag(0), u("A;1"));
    EXPECT_EQ(back.GetBottleTag(1), u("B;2"));

    // A tag holding a comma stays one tag, in the record's own line and through the store.
    TListRecord comma;
    comma.Set_sWinery(u("Hill"));
    comma.Set_sQty(u("2"));
    // Setting a tag per bottle does not split the text, so the comma stays inside the first tag.
    // Passing the same characters through Set_sWineRackTags would make two tags of it.
    comma.SetBottleTag(0, u("A,1"));
    comma.SetBottleTag(1, u("B"));
    TListRecord read;
    read.FromCsv(comma.ToCsv());
    EXPECT_EQ(read.GetBottleTag(0), u("A,1"));
    EXPECT_EQ(read.GetBottleTag(1), u("B"));
    TCellar stored = BlankCellarRecord();
    IOCellarRecordFromCsvLine(QString(), stored, comma.ToCsv());
    // Field 215 gives the tag of one bottle, chosen by the last argument, while field 203 gives
    // the joined list.
    EXPECT_EQ(Get(stored, 215, 0), u("A,1"));
    EXPECT_EQ(Get(stored, 215, 1), u("B"));
}

TEST_F(TListRecordTest, SettingABottleBeyondTheStockPadsTheList)
{
    TListRecord r;
    r.Set_sQty(u("2"));
    // Bottle 5 is the sixth, so five empty items go in front of it although the stock is 2.
    r.SetBottleRackName(5, u("Main"));
    EXPECT_EQ(r.GetBottleRackName(-1), u(";;;;;Main"));
    EXPECT_EQ(r.GetStr(RecordField::WineRackNames).count(QLatin1Char(';')), 5);
    // -1 is accepted for reading the whole list but not for writing; here it changes nothing.
    r.SetBottleRackName(-1, u("ignored"));
    EXPECT_EQ(r.GetBottleRackName(-1), u(";;;;;Main"));
    // The other lists only reach the stock.
    EXPECT_EQ(r.GetBottleTag(-1), u(";"));
}

TEST_F(TListRecordTest, RackPlaceListsSkipRepeatedRackNames)
{
    TListRecord r;
    r.Set_sQty(u("2"));
    // Typed in lower case on purpose: the place lists show the name as the rack definition spells
    // it, "Main Rack". The second bottle's name is left out because it repeats the first.
    r.SetFieldStr(RecordField::WineRackNames, u("main rack;main rack"));
    r.SetFieldStr(RecordField::WineRackCols, u("C;D"));
    r.SetFieldStr(RecordField::WineRackRows, u("3;4"));
    EXPECT_EQ(r.GetStr(at(63)), u("Main Rack:3-C;4-D"));
    // Positions 61 and 63 differ in order, column-row against row-column. Positions 62 and 64 use
    // the same two orders but give just the first place.
    EXPECT_EQ(r.GetStr(at(61)), u("Main Rack:C-3;D-4"));
    EXPECT_EQ(r.GetStr(at(62)), u("Main Rack:C-3"));
    EXPECT_EQ(r.GetStr(at(64)), u("Main Rack:3-C"));

    // The third bottle has no place yet. Being last it adds nothing, unlike the gap made below.
    r.Set_sQty(u("3"));
    EXPECT_EQ(r.GetStr(at(63)), u("Main Rack:3-C;4-D"));

    // A bottle without place between two placed ones leaves an empty item; set per bottle, it counts at once.
    r.SetBottleRackName(1, QString());
    r.SetBottleRackCol(1, QString());
    r.SetBottleRackRow(1, QString());
    r.SetBottleRackName(2, u("main rack"));
    r.SetBottleRackCol(2, u("E"));
    r.SetBottleRackRow(2, u("5"));
    // After the gap the rack name is written again, since the skipping applies to neighbouring
    // bottles.
    EXPECT_EQ(r.GetStr(at(63)), u("Main Rack:3-C;;Main Rack:5-E"));
    // Per-bottle reading returns the stored spelling, so the name stays in lower case here.
    // Positions 58, 59 and 60 are the rack name, column and row.
    EXPECT_EQ(r.GetBottleStr(at(58), 2), u("main rack"));
    EXPECT_EQ(r.GetBottleStr(at(59), 2), u("E"));
    EXPECT_EQ(r.GetBottleStr(at(60), 2), u("5"));
    EXPECT_EQ(r.GetBottleStr(at(66), 0), QString());
}

// Conversions.

TEST_F(TListRecordTest, APackedRecordFillsFiftyEightItems)
{
    TCellar packed = Wine(u("Hill"), u("Reserve"), u("Shiraz"), 2015);
    packed.wID = 3;
    packed.WineData.Vintage.iVR = 91;
    packed.WineData.Vintage.iAvgRatingMarkV = 87;
    packed.WineData.Vintage.iAlcohol10 = 135;
    TListRecord r;
    r.FromOldRecord(packed);
    const QStringList items = itemsOf(r.ToCsv());
    ASSERT_EQ(items.size(), 58);
    // These five columns hold no value but have to be present, as they keep the marks at positions
    // 56 and 57.
    for (int x = 51; x <= 55; ++x)
        EXPECT_TRUE(items.at(x).isEmpty()) << x;
    EXPECT_EQ(items.at(56), u("91"));
    EXPECT_EQ(items.at(57), u("87"));
    EXPECT_EQ(r.sAlc(), u("13.5"));
    // The packed record passed in has the 91 in its wine part as well after the call, not just in
    // the vintage part where it was set.
    EXPECT_EQ(packed.WineData.Wine.iVR, 91);

    // Zero tenths means that the alcohol is unknown, so the text is empty and not "0.0".
    packed.WineData.Vintage.iAlcohol10 = 0;
    r.FromOldRecord(packed);
    EXPECT_EQ(r.sAlc(), QString());
}

// One merit text feeds the rating and both iVR bytes of the packed form. The average mark is a
// separate value and must stay 0.
TEST_F(TListRecordTest, TheMeritFillsAllThreeBytes)
{
    TListRecord r;
    r.Set_sMerit(u("92"));
    const TCellar packed = r.ToOldRecord();
    EXPECT_EQ(packed.WineData.Wine.nbRating, 92);
    EXPECT_EQ(packed.WineData.Wine.iVR, 92);
    EXPECT_EQ(packed.WineData.Vintage.iVR, 92);
    EXPECT_EQ(packed.WineData.Vintage.iAvgRatingMarkV, 0);
}

TEST_F(TListRecordTest, PackedFieldsOfTexts)
{
    // Leading letters are dropped and the digits are kept in three bytes. 16777217 is 2 to the
    // power of 24 plus 1, so just the 1 is left.
    const struct {
        const char *id;
        quint32 packed;
    } ids[] = {{"AU123", 123}, {"12", 12}, {"AU", 0}, {"", 0}, {"16777217", 1}};
    for (const auto &c : ids) {
        TListRecord r;
        r.Set_sBroskID(u(c.id));
        EXPECT_EQ(Int3ByteValue(r.ToOldRecord().WineData.Wine.iBroskID), c.packed) << c.id;
    }

    // Alcohol is packed as tenths in one byte. "25.6" would be 256, one more than a byte can hold,
    // and is packed as 0.
    const struct {
        const char *alcohol;
        int packed;
    } alcohols[] = {{"13.5", 135}, {"14", 140}, {"", 0}, {"25.6", 0}};
    for (const auto &c : alcohols) {
        TListRecord r;
        r.Set_sAlc(u(c.alcohol));
        EXPECT_EQ(r.ToOldRecord().WineData.Vintage.iAlcohol10, quint8(c.packed)) << c.alcohol;
    }

    // 1873 and 1874 both read as no vintage.
    const struct {
        const char *year;
        // Years are packed as the distance from 2000: "2015" gives 15 and "1875" gives -125.
        // Two-digit years get a century first, so "75" is 1975 and gives -25.
        int packed;
    } years[] = {{"15", 15},        {"75", -25},    {"2015", 15}, {"1873", kNoYear},
                 {"1874", kNoYear}, {"1875", -125}, {"", kNoYear}};
    for (const auto &c : years) {
        TListRecord r;
        r.Set_sVintage(u(c.year));
        EXPECT_EQ(r.ToOldRecord().WineData.Vintage.iVintage, c.packed) << c.year;
        // The record's own getter has to give the same number as the packed form.
        EXPECT_EQ(r.iVintage(), c.packed) << c.year;
    }

    // Country names are packed as their codes; "FR", which is already short, goes through
    // unchanged.
    const struct {
        const char *country;
        const char *code;
    } countries[] = {{"Australia", "AUS"}, {"New Zealand", "NZ"}, {"FR", "FR"}};
    for (const auto &c : countries) {
        TListRecord r;
        r.Set_sCountry(u(c.country));
        EXPECT_EQ(r.ToOldRecord().CellarData.sCountry, u(c.code)) << c.country;
    }
}

// Goes from packed form to record and back. The country was set by name and the year in full, but
// they return as the code "AUS" and as 12.
TEST_F(TListRecordTest, APackedRecordRoundTripsThroughTheRecord)
{
    TCellar packed = Wine(u("Ch\u00e2teau, \"X\""), u("back\\slash"), u("Shiraz"), 2012);
    Set(packed, 174, u("Australia"));
    Set(packed, 176, u("93"));
    Set(packed, 180, u("2"));
    Set(packed, 203, u("T1;T2"));
    Set(packed, 196, u("one\r\ntwo \u00e9"));
    Set(packed, 198, u("log line"));
    CellarSetMerit(packed, 93);
    TListRecord r;
    r.FromOldRecord(packed);
    EXPECT_EQ(r.sWinery(), u("Ch\u00e2teau, \"X\""));
    EXPECT_EQ(r.sLabel(), u("back\\slash"));
    EXPECT_EQ(r.sUserNotes1(), u("one\r\ntwo \u00e9"));
    const TCellar back = r.ToOldRecord();
    // Compares the whole text block, so a difference in the winery, label or variety is enough to
    // fail.
    EXPECT_EQ(back.WineData.Text, packed.WineData.Text);
    EXPECT_EQ(back.CellarData.sUserNotes1, packed.CellarData.sUserNotes1);
    EXPECT_EQ(back.CellarData.sCountry, u("AUS"));
    EXPECT_EQ(back.CellarData.nwQty, 2);
    EXPECT_EQ(back.WineData.Vintage.iVintage, 12);
    EXPECT_EQ(back.WineData.Wine.nbRating, 93);
    TCellar copy = back;
    EXPECT_EQ(Get(copy, 203), u("T1;T2"));
}

TEST_F(TListRecordTest, CellarLinesAreReadByIndex)
{
    AddLines({Wine(u("Hill"), u("Reserve"), u("Shiraz"))});
    TListRecord r;
    r.FromCellarIndex(1);
    EXPECT_EQ(r.sWinery(), u("Hill"));
    EXPECT_EQ(r.wID(), 1);
    // Read as a record, the caption line gives the winery column's caption in place of a name.
    r.FromCellarIndex(0);
    EXPECT_EQ(r.sWinery(), InitFieldCaptionOfIndex(170_fn).remove(u("2005")));
    // An index past the last line clears the record completely: the list is empty, not filled with
    // blank columns.
    r.FromCellarIndex(2);
    EXPECT_TRUE(r.StringList().isEmpty());
}

// What is not part of the line is not copied. The source's bottle index of 4 therefore stays
// behind, and the copy keeps 0.
TEST_F(TListRecordTest, CopyFromGoesThroughTheLine)
{
    TListRecord source = everyFieldSet();
    source.Set_iAccessBottleIndex(4);
    TListRecord copy;
    // An old value is put in first to show that copying replaces the contents.
    copy.Set_sWinery(u("old"));
    copy.CopyFrom(source);
    EXPECT_EQ(copy.ToCsv(), source.ToCsv());
    EXPECT_EQ(copy.iAccessBottleIndex(), 0);
}

// Maturity: "now" is 5 June 2021, decimal year 2021 + 5/12.

struct TBreakCase {
    const char *name;
    const char *vintage;
    const char *best;
    const char *holdUntil;
    const char *drinkBy;
    // The expected results of Agebreak(0) to Agebreak(6) as decimal years, from the vintage
    // through the peak at 3 to the end at 6.
    std::array<double, 7> breaks;
};

TEST_F(TListRecordTest, MaturityBreaks)
{
    // A third of the way from the vintage to the peak. The peak is taken at mid-year, so 2010 to
    // 2016.5 is 6.5 years and one step is about 2.17.
    const double h = 6.5 / 3.0;
    // 41791 is that day's serial number, about 114.42 years of 365.25 days. Taking off the 114
    // whole years leaves the part of the year, so the result is about 2014.42.
    const double hold = 2014.0 + 41791.0 / 365.25 - 114.0; // 1 Jun 2014 as a decimal year
    // Without other dates the breaks lie one step apart, with the last as far after the peak as
    // the vintage is before it. A hold-until of 2014 replaces break 2 with 2014.42 and moves break
    // 1 halfway, to about 2012.21. One of 2011 falls before the normal break 1 at about 2012.17
    // and has no effect. Without a peak, all seven stay at the vintage.
    const TBreakCase cases[] = {
        {"vintage and peak", "2010", "2016", "", "", {2010, 2010 + h, 2016.5 - h, 2016.5, 2016.5 + h, 2023 - h, 2023}},
        {"no peak", "2010", "", "", "", {2010, 2010, 2010, 2010, 2010, 2010, 2010}},
        {"hold until", "2010", "2016", "2014", "", {2010, (hold + 2010) / 2, hold, 2016.5, 2016.5 + h, 2023 - h, 2023}},
        {"hold until too early",
         "2010",
         "2016",
         "2011",
         "",
         {2010, 2010 + h, 2016.5 - h, 2016.5, 2016.5 + h, 2023 - h, 2023}},
    };
    for (const TBreakCase &c : cases) {
        TListRecord r;
        r.Set_sVintage(u(c.vintage));
        r.Set_sBest(u(c.best));
        r.Set_sHoldTil(u(c.holdUntil));
        r.Set_sDrinkBy(u(c.drinkBy));
        // The tolerance of 0.01 years is under four days, which covers small differences in
        // turning dates into decimal years.
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(r.Agebreak(i), c.breaks[i], 0.01) << c.name << " break " << i;
    }
}

TEST_F(TListRecordTest, DrinkByYearIsRewrittenAndMovesTheLastBreaks)
{
    TListRecord r;
    r.Set_sVintage(u("2010"));
    r.Set_sBest(u("2016"));
    r.Set_sDrinkBy(u("2030"));
    const double h = 6.5 / 3.0;
    const double b2 = 2016.5 - h;
    // 2030 lies beyond B6 = 2023: B4 stays, B5 and B6 are rebuilt from it.
    EXPECT_NEAR(r.Agebreak(4), 2016.5 + h, 0.01);
    // In numbers: b2 is about 2014.33, which puts break 5 at 2018.67 + 2.17 = 2020.83 and break 6
    // at 2018.67 + 4.33 = 2023.
    EXPECT_NEAR(r.Agebreak(5), 2016.5 + h + (b2 - 2010) / 2, 0.01);
    EXPECT_NEAR(r.Agebreak(6), 2016.5 + h + (b2 - 2010), 0.01);
    // The bare year has been replaced in the record by a full date, with 1 June standing for the
    // year.
    EXPECT_EQ(r.sDrinkBy(), u("1 Jun 2030"));

    TListRecord shorter;
    shorter.Set_sVintage(u("2010"));
    shorter.Set_sBest(u("2016"));
    // A two-digit year gets its century, so "20" is 1 June 2020. That lies between the normal
    // break 4 at 2018.67 and break 6 at 2023, so it becomes break 4 itself.
    shorter.Set_sDrinkBy(u("20"));
    EXPECT_NEAR(shorter.Agebreak(4), 2020.0 + 152.0 / 365.25, 0.01);
    EXPECT_EQ(shorter.sDrinkBy(), u("1 Jun 2020"));
}

// Dates before 2000 are taken as they are written.
TEST_F(TListRecordTest, HoldUntilBefore2000KeepsItsCentury)
{
    TListRecord r;
    r.Set_sVintage(u("1985"));
    r.Set_sBest(u("1995"));
    r.Set_sHoldTil(u("1990"));
    // Without the hold-until date break 2 would be one step before the peak, at 1995.5 - 3.5 =
    // 1992. The value near 1990.42 shows that the date was used, and with the right century.
    EXPECT_NEAR(r.Agebreak(2), 1990.42, 0.01);
    EXPECT_NEAR(r.Agebreak(1), (1990.42 + 1985) / 2, 0.01);
}

TEST_F(TListRecordTest, MaturityPhaseAndNumber)
{
    // The phase depends on the breaks around "now", about 2021.42. For 2020/2030 break 1 is
    // 2023.5, so the wine is still young. For 2016/2022 now lies between breaks 2 and 4, 2020.33
    // and 2024.67, so it is ready. For 2000/2008 the last break, 2017, has passed, so it is aged.
    // Without a usable vintage or peak the code is "W" and the word is empty.
    const struct {
        const char *vintage;
        const char *best;
        const char *code;
        const char *word;
    } cases[] = {{"2020", "2030", "Y", "Young"},     {"2017", "2025", "I", "Improving"},
                 {"2016", "2022", "D", "Drink Now"}, {"2012", "2018", "M", "Mature"},
                 {"2000", "2008", "A", "Aged"},      {"2010", "", "W", ""},
                 {"1874", "2008", "W", ""},          {"", "2008", "W", ""}};
    for (const auto &c : cases) {
        TListRecord r;
        r.Set_sVintage(u(c.vintage));
        r.Set_sBest(u(c.best));
        EXPECT_EQ(r.sMaturityColorCodeChar(), u(c.code)) << c.vintage << "/" << c.best;
        EXPECT_EQ(r.GetStr(RecordField::MaturityWord), u(c.word)) << c.vintage << "/" << c.best;
    }

    TListRecord r;
    r.Set_sVintage(u("2010"));
    r.Set_sBest(u("2016"));
    const double b4 = r.Agebreak(4);
    // The current time comes from this shared value, so the test can move it to either side of a
    // break. The maturity number jumps there, from 4 just before break 4 to 5 just after it.
    InitState().DecimalYear = b4 - 1e-9;
    EXPECT_NEAR(r.rMaturity(), 4.0, 1e-6);
    InitState().DecimalYear = b4 + 1e-9;
    EXPECT_NEAR(r.rMaturity(), 5.0, 1e-6);
    // Far past the last break the number stops at 10 and grows no further.
    InitState().DecimalYear = 2050;
    EXPECT_EQ(r.rMaturity(), 10.0);
    // A peak before the vintage allows no breaks in order, and the maturity is 0.
    r.Set_sBest(u("2008"));
    EXPECT_EQ(r.rMaturity(), 0.0);
}

TEST_F(TListRecordTest, MaturityColours)
{
    // Colours are opaque values with alpha first. Lower-case codes work too, and both "W" and an
    // empty code give white.
    const struct {
        const char *code;
        quint32 colour;
    } cases[] = {{"A", 0xFFFF0000u}, {"d", 0xFF00FF00u}, {"I", 0xFF4CBB17u}, {"M", 0xFFFFA500u},
                 {"Y", 0xFF4169E1u}, {"W", 0xFFFFFFFFu}, {"", 0xFFFFFFFFu}};
    for (const auto &c : cases)
        EXPECT_EQ(TListRecord::MaturityColorCodeToColor(u(c.code)), c.colour) << c.code;
}

TEST_F(TListRecordTest, EstimatedYears)
{
    TListRecord r;
    r.Set_sVintage(u("2010"));
    r.Set_sBest(u("2016"));
    EXPECT_EQ(r.GetStr(at(76)), u("2021")); // taste next in the past: this year
    // Positions 77 and 78 are breaks 2 and 4 cut to whole years: 2014.33 gives 2014, and 2018.67
    // gives 2018, not 2019.
    EXPECT_EQ(r.GetStr(at(77)), u("2014"));
    EXPECT_EQ(r.GetStr(at(78)), u("2018"));
    // Without a peak there is nothing to estimate, so the text is empty and not the vintage year.
    r.Set_sBest(QString());
    EXPECT_EQ(r.GetStr(at(78)), QString());
}

// The depth must be back at 0 after the calls. A return path that entered the trace without
// leaving it would shift the nesting of whatever is traced next.
TEST_F(TListRecordTest, MaturityEntersTheStoresProcedureTrace)
{
    TListRecord r;
    r.Set_sVintage(u("2010"));
    r.Set_sBest(u("2016"));
    r.rMaturity();
    r.sMaturityColorCodeChar();
    r.Agebreak(2);
    EXPECT_EQ(IOCellarNestingDepth(), 0);
}

// Services.

TEST_F(TListRecordTest, PictureNames)
{
    // An id made of digits gets the first two letters of the country in front. An id with letters,
    // such as "x7", follows the full country code and a blank. Without an id the name is code,
    // winery and label; a code that already starts the winery is not repeated, and "/" and ":"
    // become blanks because file names cannot hold them.
    const struct {
        const char *country;
        const char *id;
        const char *winery;
        const char *label;
        const char *expected;
    } cases[] = {
        {"Australia", "123", "Hill", "Reserve", "Au123-thumb"}, // "Au" is the code's start, whatever the case
        {"Austria", "123", "Hill", "Reserve", "Au123-thumb"},   // no listed code: the name's letters stand
        {"Australia", "", "AUS Hill", "Reserve", "AUS Hill Reserve-thumb"},
        {"Australia", "", "Hill/Dale", "A:B", "AUS Hill Dale A B-thumb"},
        {"Australia", "x7", "Hill", "Reserve", "AUS x7-thumb"},
    };
    for (const auto &c : cases) {
        TListRecord r;
        r.Set_sCountry(u(c.country));
        r.Set_sBroskID(u(c.id));
        r.Set_sWinery(u(c.winery));
        r.Set_sLabel(u(c.label));
        EXPECT_EQ(r.sWineImageFilenameNoExtent(u("-thumb")), u(c.expected)) << c.expected;
    }
}

// The name is a country code plus the winery, and without a winery it is empty. The code is taken
// from the start of the region text; "Somewhere" has none, so "AUS" is used.
TEST_F(TListRecordTest, RegionWineryName)
{
    TListRecord r;
    r.Set_sRegion(u("NZ Marlborough"));
    EXPECT_EQ(r.sRegionWineryName(), QString());
    r.Set_sWinery(u("Hill"));
    EXPECT_EQ(r.sRegionWineryName(), u("NZ Hill"));
    r.Set_sRegion(u("Somewhere"));
    EXPECT_EQ(r.sRegionWineryName(), u("AUS Hill"));
}

// A note of exactly the maximum length is left alone, without a message.
TEST_F(TListRecordTest, NotesAreLimitedWithOneMessage)
{
    TListRecord r;
    r.Set_sWinery(u("Hill"));
    r.Set_sUserNotes1(QString(kMaxNotesLength, QLatin1Char('a')));
    r.LimitNotesSize();
    EXPECT_EQ(r.sUserNotes1().size(), kMaxNotesLength);
    EXPECT_TRUE(dialogs_.asked().isEmpty());

    // The three notes are too long by different amounts, so each has to be cut to the limit
    // separately. They still share a single message.
    r.Set_sUserNotes1(QString(kMaxNotesLength + 1, QLatin1Char('a')));
    r.Set_sUserNotes2(QString(kMaxNotesLength + 5, QLatin1Char('b')));
    r.Set_sUserWinemakerNotes(QString(kMaxNotesLength + 9, QLatin1Char('c')));
    r.LimitNotesSize();
    EXPECT_EQ(r.sUserNotes1().size(), kMaxNotesLength);
    EXPECT_EQ(r.sUserNotes2().size(), kMaxNotesLength);
    EXPECT_EQ(r.sUserWinemakerNotes().size(), kMaxNotesLength);
    ASSERT_EQ(dialogs_.asked().size(), 1);
    EXPECT_EQ(dialogs_.asked().at(0).text,
              u("Your notes for Hill have been truncated to 10,000 characters (about 3-4 pages)"));
}

// A reference that finds wines by names only, at the index it is told.
class NamesOnlyMatch : public RefMatchServices
{
public:
    int RefIndexOfWineNames(const QString &winery, const QString &, const QString &) override
    {
        ++asked;
        // 0 means that no wine was found. The label and variety are ignored, so the winery alone
        // decides.
        return winery == QLatin1String("Hill") ? found : 0;
    }
    int found = 0;
    int asked = 0;
};

TEST_F(TListRecordTest, MakersIdIsFoundInTheReference)
{
    TRefDatabase &db = RefDb();
    db._amWine.assign(3, TWine());
    db._iWines = 2;
    // The entry at index 0 gets an id on purpose: if 0 were taken for a hit, 11 would turn up in
    // the last check.
    RefWineSetBroskID(db._amWine[0], 11);
    RefWineSetBroskID(db._amWine[2], 4242);
    NamesOnlyMatch match;
    TRefMatchSeam::Scoped scoped(&match);

    TListRecord r;
    r.Set_sWinery(u("Hill"));
    match.found = 2;
    r.SearchForBroskId();
    EXPECT_EQ(r.sBroskID(), u("4242"));

    // An id that the record already has is kept, even though the reference would give 4242.
    r.Set_sBroskID(u("77"));
    r.SearchForBroskId();
    EXPECT_EQ(r.sBroskID(), u("77"));

    TListRecord atZero;
    atZero.Set_sWinery(u("Hill"));
    match.found = 0;
    atZero.SearchForBroskId();
    EXPECT_EQ(atZero.sBroskID(), QString());
    // The reference database is shared by the whole program, so it is emptied here for the tests
    // that follow.
    db = TRefDatabase();
}

// A reference wine mostly holds numbers that point into other lists, so the test fills those lists
// too and checks that each number is followed to its text.
TEST_F(TListRecordTest, AReferenceWineFillsTheRecord)
{
    IniReference().Country = u("AUS");
    TRefDatabase &db = RefDb();
    db._amWine.assign(4, TWine());
    db._iWines = 3;
    // This reference stays valid because the wine list is not resized after this point.
    TWine &wine = db._amWine[2];
    wine.wIDWinery = 1;
    wine.wIDLabel = 1;
    wine.wIDVariety = 2;
    wine.wIDBarcode = 1;
    wine.rValue = 24.5f;
    wine.bRedOrWhite = kColourWhite;
    wine.iWineDataYr = 23;
    wine.iVRLWineID = 555;
    // The wine owns the three vintages from index 1 on: 2015, 2016 and 2017. Index 0 is an unused
    // entry, as in the text lists below.
    wine.wIDVintages = 1;
    wine.nbVintages = 3;
    RefWineSetBroskID(wine, 4242);
    RefWineSetConsensusID(wine, 1);
    db.RefLabels = {QString(), u("Reserve")};
    db._amVintage = {TVintage4{}, TVintage4{15, 20, 92, 0x80}, TVintage4{16, 21, 90, 0}, TVintage4{17, 22, 0, 0}};
    db._iVintages = 4;
    TRefData &data = RefData();
    data.TRef_sWineryName = {QString(), u("Ch&#226;teau Hill")};
    data.TRef_fWineryNameLoaded = true;
    // Runs parallel to the winery names: entry 1 says that winery 1 belongs to region 1.
    data.TRef_siWineryRegion = {u("0"), u("1")};
    data.TRef_fiWineryRegionLoaded = true;
    RefRegions().StringList() = {QString(), u("AUS Barossa")};
    RefVarieties().StringList() = {QString(), u("Shiraz"), u("Riesling")};
    RefBarcodes().StringList() = {QString(), u("9300001")};
    RefConsensus().StringList() = {QString(), u("91 points")};

    TListRecord r;
    // The year picks among the wine's vintages. 2016 is the second, which brings the best year
    // 2021 and the merit 90.
    r.FromRefIndex(2, 2016);
    EXPECT_EQ(r.sCountry(), u("AUS"));
    EXPECT_EQ(r.sWinery(), u("Ch\u00e2teau Hill"));
    EXPECT_EQ(r.sLabel(), u("Reserve"));
    EXPECT_EQ(r.sVariety(), u("Riesling"));
    EXPECT_EQ(r.sRegion(), u("AUS Barossa"));
    EXPECT_EQ(r.sBarcode(), u("9300001"));
    EXPECT_EQ(r.sValue(), u("24.50"));
    EXPECT_EQ(r.sRWSF(), u("W"));
    EXPECT_EQ(r.sDataYr(), u("2023"));
    EXPECT_EQ(r.sBroskID(), u("4242"));
    EXPECT_EQ(r.iVrlID(), 555u);
    EXPECT_EQ(r.sVRLConsensusCsv(), u("91 points"));
    EXPECT_EQ(r.sVintage(), u("2016"));
    EXPECT_EQ(r.sBest(), u("2021"));
    EXPECT_EQ(r.sMerit(), u("90"));

    // A year of 0 asks for no particular vintage and gets the last one, 2017.
    r.FromRefIndex(2, 0);
    EXPECT_EQ(r.sVintage(), u("2017"));
    // A year that is not listed leaves the vintage empty, but the wine itself is still filled in.
    r.FromRefIndex(2, 2030);
    EXPECT_EQ(r.sVintage(), QString());
    EXPECT_EQ(r.sWinery(), u("Ch\u00e2teau Hill"));

    // An index equal to _iWines is refused: the record keeps no wine from the call before, gets
    // just the country, and the refusal goes to the trace.
    r.FromRefIndex(3, 0);
    EXPECT_EQ(r.sWinery(), QString());
    EXPECT_EQ(r.sCountry(), u("AUS"));
    EXPECT_TRUE(traced(u(" iWineIndex>_iWines ... 3>3")));
    db = TRefDatabase();
}

// Adds a listener for the events a modify sends out, so that tests can check both what was written
// and who was told.
class ModifyRecordTest : public TListRecordTest
{
protected:
    void SetUp() override
    {
        TListRecordTest::SetUp();
        // Notes each event as its name and row, for example "Modified 1", and does nothing else.
        neighbours_.RuleProcessEvent = [this](const QString &event, int row) {
            events_.append(event + QLatin1Char(' ') + QString::number(row));
        };
    }
    static TCellar stored(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r;
    }

    // Declared before the scoped seam that keeps its address. Members are destroyed in reverse
    // order, so the seam is taken away while this object still exists.
    TIOCellarRecordNeighbours neighbours_;
    TIOCellarRecordSeam::Scoped scopedNeighbours_{&neighbours_};
    QStringList events_;
};

// The store's modify writes the row (its wine log keeps its text and gains the note) and the record object
// takes what was written.
TEST_F(ModifyRecordTest, WritesBackTheCurrentRecordWhenItNamesTheSameWine)
{
    AddLines({Wine(u("Hill"), u("Reserve"), u("Shiraz"))});
    TListRecord r;
    // Reading a row also makes it the current one, and ModifyRecord depends on that.
    r.ReadRecord(1);
    EXPECT_EQ(MainState().MainCurrentRecordRow, 1);
    // "Hill Estate" still counts as the wine stored as "Hill". The next test changes the name the
    // other way round, and there nothing is written.
    r.Set_sWinery(u("Hill Estate"));
    r.Set_sUserField4(u("changed \u00e9"));
    r.ModifyRecord();
    TCellar written = stored(1);
    EXPECT_EQ(written.WineData.Text.sWinery, u("Hill Estate"));
    EXPECT_EQ(written.CellarData.sModified, u("05 Jun 2021"));
    EXPECT_EQ(IOCellarGetFieldText(QString(), written, TFieldNumber(186), 0), u("changed \u00e9"));
    const QString log = IOCellarGetFieldText(QString(), written, TFieldNumber(198), 0);
    EXPECT_TRUE(log.contains(u(" - Record Modified - "))) << log.toStdString();
    EXPECT_EQ(events_, QStringList{u("Modified 1")});
    EXPECT_EQ(r.sModified(), u("05 Jun 2021"));
    // The record takes back the log as written, with the added note; otherwise a second modify
    // would start from outdated text.
    EXPECT_EQ(r.sWineLog(), log);
    EXPECT_TRUE(IOCellarIsDirty());
}

TEST_F(ModifyRecordTest, LeavesAnotherWineOrRowAlone)
{
    AddLines({Wine(u("Hill Estate"), u("Reserve"), u("Shiraz")), Wine(u("Dale"), u("Red"), u("Merlot"))});
    // A copy of the lines before the change, for comparison at the end.
    const QStringList lines = IOCellarRecordLines().toStringList();
    TListRecord r;
    r.ReadRecord(1);
    r.Set_sWinery(u("Hill"));
    r.ModifyRecord();
    EXPECT_EQ(stored(1).WineData.Text.sWinery, u("Hill Estate"));

    TListRecord other;
    other.ReadRecord(2);
    // The record came from row 2, but now row 1 is current. Writing here would put one wine over
    // another.
    MainState().MainCurrentRecordRow = 1;
    other.ModifyRecord();
    // Brings out a write that might still be waiting, so the comparison below cannot miss one.
    IOCellarFlushPendingRecord();
    EXPECT_EQ(IOCellarRecordLines(), lines);
    EXPECT_TRUE(events_.isEmpty());
}

// A placed bottle's tag, rack, column and row stay together through the packed record and through a modify.
TEST_F(ModifyRecordTest, RackPlacesComeBackUnchangedThroughThePackedRecordAndAModify)
{
    AddLines({Wine(u("Hill"), u("Reserve"), u("Shiraz"))});
    TListRecord r;
    r.ReadRecord(1);
    r.Set_sQty(u("3"));
    r.Set_sWineRackTags(u("T1;T2;T3"));
    r.Set_sWineRackNames(u("Main;Main;Side"));
    r.Set_sWineRackCols(u("A;B;C"));
    r.Set_sWineRackRows(u("1;2;3"));
    const auto places = [](TListRecord &record) {
        return QStringList{record.sWineRackTags(), record.sWineRackNames(), record.sWineRackCols(),
                           record.sWineRackRows()};
    };
    const QStringList expected{u("T1;T2;T3"), u("Main;Main;Side"), u("A;B;C"), u("1;2;3")};
    // Checks the starting point first, so that a later mismatch points to the conversion or the
    // modify and not to the setters.
    ASSERT_EQ(places(r), expected);

    TCellar packed = r.ToOldRecord();
    TListRecord copy;
    copy.FromOldRecord(packed);
    EXPECT_EQ(places(copy), expected);

    r.ModifyRecord();
    // Puts the modified record into the lines before the row is read again into a fresh object.
    IOCellarFlushPendingRecord();
    TListRecord back;
    back.ReadRecord(1);
    EXPECT_EQ(places(back), expected);
}

TEST_F(TListRecordTest, FieldListsGetTheRecordsValues)
{
    // The lists are shared and may hold values from elsewhere. Once they are reset, what is found
    // below comes from this record.
    IOCellarResetDropdownLists();
    TListRecord r;
    // The barcode is listed without its leading zeros. The variety is split at the semicolon into
    // two entries, and the winery's character code is turned into the letter.
    r.Set_sBarcode(u("000123"));
    r.Set_sVariety(u("Shiraz;Viognier"));
    r.Set_sWinery(u("Hill &#233;"));
    r.Set_sQty(u("2"));
    r.SetBottleRackName(0, u("Main"));
    // Two different racks, to show that the bottles' racks are listed beyond the first.
    r.SetBottleRackName(1, u("Side"));
    r.Set_sUserField6(u("Six"));
    r.UpdateFieldLists();
    EXPECT_TRUE(IOCellarDropdownList(TDropdownList::Barcode).contains(u("123")));
    EXPECT_TRUE(IOCellarDropdownList(TDropdownList::Variety).contains(u("Shiraz")));
    EXPECT_TRUE(IOCellarDropdownList(TDropdownList::Variety).contains(u("Viognier")));
    EXPECT_TRUE(IOCellarDropdownList(TDropdownList::Winery).contains(u("Hill \u00e9")));
    EXPECT_TRUE(IOCellarDropdownList(TDropdownList::RackName).contains(u("Side")));
    EXPECT_TRUE(IOCellarDropdownList(TDropdownList::UserField6).contains(u("Six")));
}

} // namespace
