/*
 * Pins down how the numbered text fields of a cellar record behave, down to the exact strings. A
 * test writes text with Set, reads it back with Get, often through another number that reaches the
 * same stored value, and some tests then look at the raw members to see the stored form. Table
 * tests run through checkRows, which builds a fresh wine for each row, so record changes do not
 * carry over between rows. Rack lines, the dirty mark and program settings live outside the record
 * and are shared, so tests that touch them set or clear them before checking.
 */
#include "StoreFixture.h"

#include "reference/RefIds.h"
#include "store/IOCellarBottles.h"

#include <functional>

namespace
{

using Fields = StoreTest;

using Prepare = std::function<void(TCellar &)>;

// Sets fields in order; each pair is a field number and its text.
Prepare sets(std::initializer_list<std::pair<int, const char *>> fields)
{
    // The texts are copied because the array behind an initializer_list ends with the full
    // expression that made it, while the returned function runs later, inside checkRows.
    std::vector<std::pair<int, QString>> copy;
    // Texts are read as UTF-8, so a row can hold accented letters such as the one in "Café".
    for (const auto &f : fields)
        copy.emplace_back(f.first, QString::fromUtf8(f.second));
    // Captured by value so that the function owns its list after this call has returned. With an
    // empty list it leaves the wine as built, which rows such as "stock 0" rely on.
    return [copy](TCellar &r) {
        for (const auto &f : copy)
            Set(r, f.first, f.second);
    };
}

// One table row: prepare changes a fresh wine, then field is read and compared with expected. The
// field read is often not the one written, which shows that two numbers share a value or that one
// is worked out from another. An expected QString() matches any empty text, as Qt treats null and
// empty strings as equal.
struct GetterRow {
    const char *name;
    Prepare prepare;
    int field;
    QString expected;
};

// Runs the rows one after another. Settings outside the record are not reset between rows, so a
// test that needs another setting changes it between two calls.
void checkRows(const std::vector<GetterRow> &rows)
{
    for (const GetterRow &row : rows) {
        // The wine starts with vintage 2015, as the rows that expect "2015 Alpha Reserve Shiraz"
        // show, and with no bottles, value or merit.
        TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
        row.prepare(r);
        // EXPECT lets the remaining rows run after a failure, and the row's name in the message
        // tells which one failed.
        EXPECT_EQ(Get(r, row.field), row.expected) << row.name;
    }
}

} // namespace

// The kept range holds 252 years, both ends included: 1875 and 2126 stay, 1874 and 2127 give empty
// text. Text that is no year in the range is dropped without an error.
TEST_F(Fields, YearsKeep1875To2126AndDropEverythingElse)
{
    // Fields 0 and 169 reach the same vintage, and 1, 160 and 178 the same peak year. An
    // unreadable value year reads as "0" in field 168, unlike the vintage, which reads as empty.
    // Writing a value through 177 also changes 168: it becomes 2021, the year that field 102 gives
    // as today's.
    checkRows({
        {"1873 reads as no vintage", sets({{169, "1873"}}), 169, QString()},
        {"1874 reads as no vintage", sets({{169, "1874"}}), 0, QString()},
        {"1875 is kept", sets({{169, "1875"}}), 169, QStringLiteral("1875")},
        {"2126 is kept", sets({{0, "2126"}}), 0, QStringLiteral("2126")},
        {"1872 is dropped", sets({{169, "1872"}}), 169, QString()},
        {"2127 is dropped", sets({{169, "2127"}}), 169, QString()},
        {"0 is no year", sets({{169, "0"}}), 169, QString()},
        {"two digits are no year to the setter", sets({{169, "15"}}), 169, QString()},
        {"peak", sets({{178, "2024"}}), 1, QStringLiteral("2024")},
        {"peak alias 160", sets({{1, "2023"}}), 160, QStringLiteral("2023")},
        {"value year as a number", sets({{168, "2019"}}), 168, QStringLiteral("2019")},
        {"value year none", sets({{168, "abc"}}), 168, QStringLiteral("0")},
        {"value year as text", sets({{54, "2019"}}), 54, QStringLiteral("2019")},
        {"today's year", sets({}), 102, QStringLiteral("2021")},
        {"value stamps the value year", sets({{177, "12"}}), 168, QStringLiteral("2021")},
    });
    // The vintage is held twice, under Wine and under Vintage. Code that changes one copy has to
    // change the other, or the two halves of the record disagree.
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2010);
    EXPECT_EQ(r.WineData.Wine.iVintage, r.WineData.Vintage.iVintage) << "both vintage bytes are set";
}

// Some fields read as empty as long as the record counts as blank, even when a value has been
// stored in them. The guard sits in the reading, not in the writing.
TEST_F(Fields, GuardedFieldsAreEmptyForABlankRecord)
{
    // The blank record gets real values first. Without them the empty results below would only
    // show that nothing was stored.
    TCellar blank = BlankCellarRecord();
    for (const auto &[field, text] : std::initializer_list<std::pair<int, const char *>>{{12, "05 Mar 2021"},
                                                                                         {17, "01 Jan 2020"},
                                                                                         {31, "2024"},
                                                                                         {267, "05 Mar 2021"},
                                                                                         {176, "92"},
                                                                                         {177, "25"},
                                                                                         {175, "Red"},
                                                                                         {55, "4"},
                                                                                         {53, "13.5"},
                                                                                         {178, "2024"}})
        Set(blank, field, QString::fromUtf8(text));
    // This list is longer than the one written above because several numbers read the same values,
    // so an alias without the guard would show up here.
    for (int field : {12, 199, 17, 31, 267, 176, 2, 3, 177, 175, 71, 14, 55, 53, 1, 178, 9, 73, 74, 5, 6, 271})
        EXPECT_EQ(Get(blank, field), QString()) << field;
    // Unguarded fields show their values.
    EXPECT_EQ(Get(blank, 179), QStringLiteral("13.5"));
    // The 13.5 written through 53 is there, although 53 itself reads as empty above. Fields 104
    // and 179 have no such guard and show it.
    EXPECT_EQ(Get(blank, 104), QStringLiteral("13.5"));
    // Bottle stock is not guarded either, and its zero shows as "0", not as empty text.
    EXPECT_EQ(Get(blank, 8), QStringLiteral("0"));

    // A vintage alone makes the record not blank.
    Set(blank, 169, QStringLiteral("2015"));
    // Field 199 read as empty above and was not written in between. Setting the vintage alone
    // lifted the guard, so the guard looks at the record and not at the field being read.
    EXPECT_EQ(Get(blank, 199), QStringLiteral("05 Mar 2021"));
}

// Merits, ratings and critic scores are small numbers that different fields show or hide by
// different rules. The table covers the rules for reading, the second half what writing does to
// the raw members.
TEST_F(Fields, MeritsOnSevenAndHundredPointScales)
{
    // Field 70 needs a value beside the merit: 92 with value 30 shows, 92 with 0.4 does not. Field
    // 176 shows 92 without any value but hides 68, which 70 does show. Field 2 gives a seven-point
    // figure and stays empty until a rating is set. An average rating of 201 reads as 73, because
    // only the low seven bits count: 201 - 128 = 73.
    checkRows({
        {"no merit: 176 empty", sets({{177, "30"}}), 176, QString()},
        {"no merit: 70 empty", sets({{177, "30"}}), 70, QString()},
        {"a merit with a value", sets({{176, "92"}, {177, "30"}}), 70, QStringLiteral("92")},
        {"a value below 0.5 hides 70", sets({{176, "92"}, {177, "0.4"}}), 70, QString()},
        {"68 is hidden in 176", sets({{176, "68"}}), 176, QString()},
        {"68 shows in 70", sets({{176, "68"}, {177, "30"}}), 70, QStringLiteral("68")},
        {"a 100-point merit in 176", sets({{176, "92"}}), 176, QStringLiteral("92")},
        {"seven points of a hundred", sets({{176, "92"}, {103, "100"}}), 2, QStringLiteral("5")},
        {"seven points without a rating", sets({{176, "92"}}), 2, QString()},
        {"rating", sets({{103, "88"}}), 103, QStringLiteral("88")},
        {"rating falls back to the average", sets({{273, "77"}}), 103, QStringLiteral("77")},
        {"average rating", sets({{273, "201"}}), 273, QStringLiteral("73")},
        {"own rating empty for 0", sets({}), 55, QString()},
        {"critic score 1", sets({{243, "17"}}), 243, QStringLiteral("17")},
        {"critic score 2 empty for 0", sets({{241, "0"}}), 241, QString()},
    });

    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    // The top bit of this byte is a mark and the lower seven bits hold the average rating. The
    // mark is set by hand here so that the next write has something to preserve.
    r.WineData.Vintage.iAvgRatingMarkV = 0x80;
    Set(r, 273, QStringLiteral("12"));
    // 0x80 | 12 is 140. A plain assignment of 12 would pass a test through field 273 but lose the
    // mark.
    EXPECT_EQ(r.WineData.Vintage.iAvgRatingMarkV, 0x80 | 12) << "the mark bit is kept";
    // Field 2 reads on the seven-point scale but takes a merit on the hundred-point scale, so
    // writing back what was read would not keep the merit.
    Set(r, 2, QStringLiteral("85"));
    EXPECT_EQ(r.WineData.Wine.iVR, 85) << "an empty wine merit takes the vintage merit";
    Set(r, 70, QStringLiteral("90"));
    EXPECT_EQ(r.WineData.Vintage.iVR, 90);
    // The wine merit is filled only while it is empty. The later 90 reaches the vintage merit
    // alone, so the order of the two writes decides what the wine keeps.
    EXPECT_EQ(r.WineData.Wine.iVR, 85) << "a wine merit already set stays";
}

// Amounts are written with two decimals up to the setting HideDecimalsAbove and as whole numbers
// beyond it. Zero and unreadable text both read as empty.
TEST_F(Fields, MoneyFollowsHideDecimalsAbove)
{
    // Input may hold a currency sign or a decimal comma: "$19.95" reads as 19.95 and "12,5" as
    // 12.50. Totals multiply by the bottle count, so 3 bottles at 12.5 give 37.50. The gain is
    // taken per bottle first: 2 x (20 - 7.25) = 25.50.
    checkRows({
        {"two decimals", sets({{177, "12.5"}}), 3, QStringLiteral("12.50")},
        {"no decimals above the setting", sets({{177, "150000"}}), 177, QStringLiteral("150000")},
        {"zero is empty", sets({{177, "0"}}), 163, QString()},
        {"decimal comma", sets({{3, "12,5"}}), 3, QStringLiteral("12.50")},
        {"price", sets({{195, "$19.95"}}), 18, QStringLiteral("19.95")},
        {"actual cost", sets({{212, "8.5"}}), 212, QStringLiteral("8.50")},
        {"total price", sets({{180, "3"}, {195, "12.5"}}), 28, QStringLiteral("37.50")},
        {"total value", sets({{180, "3"}, {177, "20"}}), 29, QStringLiteral("60.00")},
        {"total actual cost", sets({{180, "2"}, {212, "7.25"}}), 253, QStringLiteral("14.50")},
        {"total gain", sets({{180, "2"}, {177, "20"}, {212, "7.25"}}), 30, QStringLiteral("25.50")},
        {"unreadable is 0", sets({{177, "n/a"}}), 177, QString()},
    });
    // The setting is held as text and belongs to the program, not to the record. It is changed
    // between the tables so that the rows above run with the fixture's own setting.
    IniProgram().HideDecimalsAbove = QStringLiteral("100");
    // The limit itself still has decimals: 100 reads as 100.00, and 150.25, being above it, reads
    // as 150. A test with >= in place of > would fail the second row.
    checkRows({{"a lower setting", sets({{177, "150.25"}}), 177, QStringLiteral("150")},
               {"at the setting", sets({{177, "100"}}), 177, QStringLiteral("100.00")}});
}

// Several numbers reach the same amount but treat bad input differently on writing, so swapping
// one alias for another can change what is stored.
TEST_F(Fields, AlcoholStockAndCases)
{
    // Alcohol is kept up to and including 25; 25.1 becomes 0. For -13.5, field 53 drops the sign
    // while 179 stores 0. A case size of 0 becomes 12 through 82 and 162 but stays 0 through 181.
    // With 14 bottles at 6 to a case, 83 gives 2 full cases and 84 gives 2 loose bottles. With
    // size 0 there is no division to make: no full case, and all 14 are loose.
    checkRows({
        {"alcohol", sets({{104, "13.5"}}), 179, QStringLiteral("13.5")},
        {"negative alcohol through 53 is made positive", sets({{53, "-13.5"}}), 104, QStringLiteral("13.5")},
        {"negative alcohol through 179 is 0", sets({{179, "-13.5"}}), 104, QString()},
        {"alcohol above 25 is 0", sets({{104, "25.1"}}), 104, QString()},
        {"alcohol 25 is kept", sets({{104, "25"}}), 53, QStringLiteral("25.0")},
        {"stock", sets({{180, "7"}}), 8, QStringLiteral("7")},
        {"stock 0", sets({}), 85, QStringLiteral("0")},
        {"stock empty for 0", sets({}), 161, QString()},
        {"bottles per case 0 through 82", sets({{82, "0"}}), 181, QStringLiteral("12")},
        {"bottles per case 0 through 162", sets({{162, "0"}}), 82, QStringLiteral("12")},
        {"bottles per case 0 through 181", sets({{181, "0"}}), 181, QStringLiteral("0")},
        {"no case size: no full case", sets({{181, "0"}, {180, "14"}}), 83, QStringLiteral("0")},
        {"no case size: all loose", sets({{181, "0"}, {180, "14"}}), 84, QStringLiteral("14")},
        {"full cases", sets({{181, "6"}, {180, "14"}}), 83, QStringLiteral("2")},
        {"loose bottles", sets({{181, "6"}, {180, "14"}}), 84, QStringLiteral("2")},
        {"record id", sets({{167, "42"}}), 101, QStringLiteral("42")},
        {"rating-service id keeps digits", sets({{208, "ab12c3"}}), 208, QStringLiteral("123")},
    });
}

// Covers fields whose text is turned into another form on the way in or out: colour words and
// letters, country names and codes, joined names, barcodes in exponent form and escaped letters.
TEST_F(Fields, ColoursCountriesAndNames)
{
    // A colour word outside the known ones becomes "Other". A country name turns into its code,
    // but text of three characters is taken as a code already, so "Fra" stays. An id is dropped
    // when it does not fit the country: AU5123 under USA reads as empty, US5123 stays. Exponent
    // text is written out in full, 9.3E+3 as 9300, and field 76 appends to the region that 7 has
    // set, so its row depends on the order of the two writes.
    checkRows({
        {"red", sets({{175, "red"}}), 14, QStringLiteral("Red")},
        {"champagne is sparkling", sets({{14, "Champagne"}}), 71, QStringLiteral("S")},
        {"blush letter", sets({{71, "Blush"}}), 175, QStringLiteral("B")},
        {"anything else is other", sets({{175, "Port"}}), 14, QStringLiteral("Other")},
        {"country name of the code", sets({{238, "AUS"}}), 174, QStringLiteral("Australia")},
        {"a name becomes its code", sets({{174, "New Zealand"}}), 238, QStringLiteral("NZ")},
        {"three characters stay", sets({{174, "Fra"}}), 238, QStringLiteral("Fra")},
        {"an unlisted code has no name", sets({{238, "XYZ"}}), 35, QString()},
        {"full name", sets({{172, "Shiraz,  Viognier"}}), 166, QStringLiteral("2015 Alpha Reserve Shiraz, Viognier")},
        {"wine name tidies the variety", sets({{172, "Shiraz,Viognier,"}}), 257,
         QStringLiteral("2015 Alpha Reserve Shiraz, Viognier")},
        {"names without year", sets({{171, ""}}), 240, QStringLiteral("Alpha Shiraz")},
        {"first varietal", sets({{172, "Shiraz,Viognier"}}), 271, QStringLiteral("Shiraz")},
        {"barcode first item", sets({{182, "9300,9301"}}), 11, QStringLiteral("9300")},
        {"barcode from exponent form", sets({{11, "9.3E+3"}}), 182, QStringLiteral("9300")},
        {"user field 3 from exponent form", sets({{24, "1.5E+2"}}), 185, QStringLiteral("150")},
        {"user field 10", sets({{192, "x"}}), 192, QStringLiteral("x")},
        {"location alias 151", sets({{151, "Bin 4"}}), 16, QStringLiteral("Bin 4")},
        {"region trimmed through 7", sets({{7, "  Barossa "}}), 173, QStringLiteral("Barossa")},
        {"region added through 76", sets({{7, "South"}, {76, "Australia"}}), 75, QStringLiteral("South Australia")},
        {"cellar file name", sets({}), 269, QStringLiteral("My Cellar.clr")},
        {"reference id text", sets({{238, "usa"}, {245, "US5123"}}), 245, QStringLiteral("US5123")},
        {"reference id of another country", sets({{238, "USA"}, {245, "AU5123"}}), 245, QString()},
        {"stored text decoded", sets({{170, "Caf\u00e9 \\ +"}}), 4, QStringLiteral("Caf\u00e9 \\ +")},
        {"winery detail item", sets({{42, "555 1234"}}), 42, QString()},
    });
    // Reading 42 gives empty text in the table above even after it is set, so this part looks at
    // the stored list in the record itself.
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    Set(r, 42, QStringLiteral("555 1234"));
    Set(r, 57, QStringLiteral("PO Box 1"));
    // Each detail has a fixed place counted from 0: field 57 is item 1 and field 42 is item 4.
    // Empty items keep the places, whichever is written first.
    EXPECT_EQ(r.sWineryDetailCSV, QStringLiteral(",PO Box 1,,,555 1234")) << "the record's own detail items";
    Set(r, 170, QStringLiteral("Caf\u00e9"));
    // The letter é is character 233, hence "&#233;". Code that compares or measures raw members
    // works on this longer form, while Get returns the decoded text.
    EXPECT_EQ(r.WineData.Text.sWinery, QStringLiteral("Caf&#233;")) << "texts are held escaped";
}

// Field 239 reads a size in one normal form, whatever spelling was stored, and field 13 shows the
// spelling itself.
TEST_F(Fields, BottleSizesHaveANormalForm)
{
    // Litres become millilitres, 1.5 l giving 1500ml, and some sizes get a name added, as 3 l
    // gives 3000ml-Jér. Writing through 239 puts a blank before "ml" without looking for one, so
    // "750 ml" is stored with two blanks. Reading drops both, so the normal form still comes out
    // as 750ml.
    checkRows({
        {"litres to millilitres", sets({{13, "1.5 l"}}), 239, QStringLiteral("1500ml")},
        {"one blank dropped", sets({{13, "750 ml"}}), 239, QStringLiteral("750ml")},
        {"three litres has a name", sets({{13, "3 l"}}), 239, QStringLiteral("3000ml-J\u00e9r")},
        {"nine litres has a name", sets({{13, "9000ml"}}), 239, QStringLiteral("9000ml-Sal")},
        {"setting 750ml stores a blank", sets({{239, "750ml"}}), 13, QStringLiteral("750 ml")},
        {"setting 750 ml stores two blanks", sets({{239, "750 ml"}}), 13, QStringLiteral("750  ml")},
        {"which reads back", sets({{239, "750 ml"}}), 239, QStringLiteral("750ml")},
    });
}

// Line breaks appear in fields as marks: "/n" for CR LF and "~" for a CR alone. Which fields
// translate the marks, and in which direction, differs from number to number.
TEST_F(Fields, NotesAndLogLineBreaks)
{
    // Fields 107 and 198 reach the same log text, but only 107 turns "/n" into a real line break
    // when written; 198 stores the two characters. Double quotes in a note become apostrophes, and
    // tabs at its end are dropped even when they come as "&#009;".
    checkRows({
        {"a two-line note reads in one line", sets({{196, "one/ntwo"}}), 15, QStringLiteral("one/ntwo")},
        {"a CR alone reads as ~", sets({{105, "one~two"}}), 196, QStringLiteral("one~two")},
        {"quotes become apostrophes", sets({{196, "say \"hi\""}}), 196, QStringLiteral("say 'hi'")},
        {"notes 2", sets({{193, "a/nb"}}), 193, QStringLiteral("a/nb")},
        {"the log through 107 takes line breaks", sets({{107, "a/nb"}}), 198, QStringLiteral("a\r\nb")},
        {"the log through 198 is as given", sets({{198, "a/nb"}}), 107, QStringLiteral("a/nb")},
        {"winemaker notes as given", sets({{210, "x~y"}}), 210, QStringLiteral("x~y")},
        {"trailing tabs of a note dropped", sets({{196, "a&#009;&#009;"}}), 196, QStringLiteral("a")},
    });
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    Set(r, 105, QStringLiteral("first/nsecond"));
    // Looks at the stored note, since Get would turn the break back into "/n" and hide whether it
    // had been translated. The text is decoded first because records hold texts escaped.
    EXPECT_EQ(StrDecodeIfAny(r.CellarData.sUserNotes1), QStringLiteral("first\r\nsecond"));
}

// A bottle list is one comma-separated text in the record, with bottles counted from 0. Some
// fields handle the whole list, others one bottle of it. The steps build on each other, so their
// order matters.
TEST_F(Fields, BottleListsByBottle)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    // Whole lists are accepted with semicolons or commas and read back with semicolons, while the
    // record holds commas.
    Set(r, 203, QStringLiteral("T1;T2"));
    EXPECT_EQ(Get(r, 215, 1), QStringLiteral("T2"));
    EXPECT_EQ(Get(r, 23, 0), QStringLiteral("T1"));
    EXPECT_EQ(Get(r, 90), QStringLiteral("T2")) << "Tag 2 is bottle 1";
    EXPECT_EQ(Get(r, 215, 5), QString());
    // Reading is not free of side effects here: asking for bottle 5 lengthens the stored text to
    // six items. Two records that hold the same tags can therefore differ after one of them has
    // been read.
    EXPECT_EQ(r.CellarData.sTagCSV, QStringLiteral("T1,T2,,,,")) << "reading bottle 5 padded the list to six items";

    Set(r, 215, QStringLiteral("T9"), 7);
    // Writing bottle 7 makes the list eight items long, with empty items for bottles 2 to 6, so
    // that T9 lands in its own place.
    EXPECT_EQ(r.CellarData.sTagCSV, QStringLiteral("T1,T2,,,,,,T9"));
    Set(r, 89, QStringLiteral("1.7E+1"));
    // Field 89 writes the tag of bottle 0, and text in exponent form is written out: 1.7E+1 is 17.
    EXPECT_EQ(Get(r, 215, 0), QStringLiteral("17"));

    Set(r, 203, QStringLiteral("A1,B2,"));
    // An empty item at the end is left out when the whole list is read, so the length of this text
    // does not tell how many items are stored.
    EXPECT_EQ(Get(r, 203), QStringLiteral("A1;B2"));
    Set(r, 204, QStringLiteral("'Main';Side"));
    // Apostrophes around a rack name are removed on writing and do not become part of the name.
    EXPECT_EQ(r.CellarData.sRackNameCSV, QStringLiteral("Main,Side"));
    Set(r, 216, QStringLiteral("  Door "), 2);
    EXPECT_EQ(Get(r, 216, 2), QStringLiteral("Door"));
    EXPECT_EQ(Get(r, 204), QStringLiteral("Main;Side;Door"));
}

// The bottle lists are read through a cache of the last text split; setting a bottle of one record must
// leave the cached list of its old text alone, which every record with that text still reads.
TEST_F(Fields, SettingABottleOfOneRecordLeavesTheSameListsOfOtherRecords)
{
    // The four fields cover tags, rack names, columns and rows, each held in its own list, so a
    // shared cached list would show in any of them.
    for (const int field : {215, 216, 217, 218}) {
        SCOPED_TRACE(field);
        TCellar placed = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
        TCellar other = Wine(QStringLiteral("Beta"), QStringLiteral("Estate"), QStringLiteral("Merlot"));
        // This read is what puts the split of the empty text into the cache. Without it there
        // would be no cached list for the next line to damage, and the test would pass either way.
        Get(other, field, 0);
        Set(placed, field, QStringLiteral("2"), 0);
        EXPECT_EQ(Get(other, field, 0), QString());
        EXPECT_EQ(Get(placed, field, 0), QStringLiteral("2"));
        // The four raw lists are joined so that one comparison covers them: the result is empty
        // only if none of them was changed. Get alone could miss a change to the stored text.
        EXPECT_EQ(other.CellarData.sTagCSV + other.CellarData.sRackNameCSV + other.CellarData.sRackColCSV +
                      other.CellarData.sRackRowCSV,
                  QString());
    }
}

// Column and row numbers become the labels that the bottle's rack uses. Rack definitions come from
// the cellar's sections and not from the record.
TEST_F(Fields, RackLabelsComeFromTheRacks)
{
    // Main: letters for columns, numbered rows two deep; Side: letters both ways.
    IOCellarSections().Racks =
        QStringList{QStringLiteral("Main,\"oooo,oooo\",Y,N,2"), QStringLiteral("Side,oooo,Y,Y,1")};
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    // Rack names go in first, because the label for a bottle depends on the rack it is in: the
    // same "2" becomes B as a column of Side and "1 B" as a row of Main.
    Set(r, 204, QStringLiteral("Main;Side"));
    Set(r, 217, QStringLiteral("c"), 0);
    Set(r, 217, QStringLiteral("2"), 1);
    Set(r, 218, QStringLiteral("2"), 0);
    Set(r, 218, QStringLiteral("0"), 1);
    // A letter is put in upper case, c to C, and a number becomes the letter at that place, 2 to
    // B.
    EXPECT_EQ(r.CellarData.sRackColCSV, QStringLiteral("C,B"));
    // Rows in Main are two deep, so numbers 1 and 2 both fall in row 1 and 2 is its second place,
    // "1 B". The empty item for bottle 1 stays in the stored list.
    EXPECT_EQ(r.CellarData.sRackRowCSV, QStringLiteral("1 B,")) << "a label of 0 is no label";
    EXPECT_EQ(Get(r, 217, 1), QStringLiteral("B"));
    EXPECT_EQ(Get(r, 218, 0), QStringLiteral("1 B"));
    EXPECT_EQ(Get(r, 205), QStringLiteral("C;B"));
    EXPECT_EQ(Get(r, 206), QStringLiteral("1 B"));
    // A missing row leaves its place empty before the dash, so "Side:-B" can still be told apart
    // from a row without a column.
    EXPECT_EQ(Get(r, 250, 1), QStringLiteral("Side:-B"));
    EXPECT_EQ(Get(r, 249), QStringLiteral("Main:1 B-C;Side:-B"));
    // Field 252 puts the column before the row, the other way round from 249 and 250. The labels
    // are the same.
    EXPECT_EQ(Get(r, 252), QStringLiteral("Main:C-1 B"));
}

// Some field numbers change the cellar as a whole although a record is passed in. They write to
// shared lists or settings and mark the cellar as changed, so that it will be known to need
// saving.
TEST_F(Fields, RackListLinesAndDirtyMarks)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    Set(r, 214, QStringLiteral("Main,\"Side,2\""));
    // The line is split as CSV: the comma inside the quotes belongs to the name, which gives two
    // racks, not three.
    EXPECT_EQ(IOCellarSections().Racks, (QStringList{"Main", "Side,2"}));
    EXPECT_TRUE(IOCellarIsDirty());
    IOCellarClearDirty();
    Set(r, 219, QStringLiteral("Door"), 3);
    // Writing rack 3 into a list of two adds an empty rack 2 to fill the gap, so the size is 4.
    // Reading the list back shows the gap as two commas.
    EXPECT_EQ(IOCellarSections().Racks.size(), 4);
    EXPECT_EQ(Get(r, 219, 3), QStringLiteral("Door"));
    EXPECT_EQ(Get(r, 214), QStringLiteral("Main,\"Side,2\",,Door"));

    for (int field : {207, 208, 209, 213}) {
        // Cleared in each round, or the mark left by one field would make the check pass for the
        // next.
        IOCellarClearDirty();
        Set(r, field, QStringLiteral("1"));
        EXPECT_TRUE(IOCellarIsDirty()) << field;
    }
    IOCellarClearDirty();
    IOCellarSuspendDirtyMarking(true);
    Set(r, 207, QStringLiteral("Y"));
    // Lifted before the checks that follow. Otherwise the last one, on a record field, would pass
    // because marking was still off.
    IOCellarSuspendDirtyMarking(false);
    EXPECT_FALSE(IOCellarIsDirty()) << "no mark while suspended";
    Set(r, 170, QStringLiteral("Beta"));
    EXPECT_FALSE(IOCellarIsDirty()) << "record fields are no change to the cellar";
}

// Numbers without a meaning are ignored on writing and read as empty text, including numbers
// outside the range such as 500 and -3.
TEST_F(Fields, UnknownFieldsChangeNothing)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    const TCellar before = r;
    // The numbers 36, 106 and 147 are in this list but not in the one for reading below. Writing
    // them changes nothing, and no claim is made about what they read as.
    for (int field : {10, 19, 22, 36, 106, 110, 147, 164, 226, 248, 262, 274, 500, -3})
        Set(r, field, QStringLiteral("42"));
    // Compared before the reads, because a read can itself alter a record, as the bottle lists
    // show.
    EXPECT_EQ(r, before);
    for (int field : {10, 19, 22, 110, 164, 226, 248, 262, 274, 500, -3})
        EXPECT_EQ(Get(r, field), QString()) << field;
}
