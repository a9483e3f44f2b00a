/*
 * Checks how a wine record becomes one line of the cellar file and comes back. Records are filled
 * by field number, written through the column table IOCellarCellarFileColumns, split into items
 * and read again, either from the items or by row from the shared list IOCellarCellarLines. Row 0
 * of that list is the title line, so wines start at row 1. Other cases go round the writer and
 * give the reader hand-made lines, to fix what short, long or damaged input yields.
 */
#include "StoreFixture.h"

#include "foundation/StrCsv.h"
#include "store/IOCellarInternal.h"

namespace
{

using Codec = StoreTest;

// Field numbers of the per-bottle lists: their separators are "," and ";", so their items cannot hold them.
bool isBottleListField(int n)
{
    // 214 stands apart but joins the last range, so that block runs unbroken from 214 to 219.
    return n == 23 || (n >= 89 && n <= 100) || (n >= 203 && n <= 206) || (n >= 215 && n <= 219) || n == 214;
}

// Values that make the number, year and code columns say something.
const struct {
    int field;
    const char *text;
} kNumbers[] = {
    {167, "7"},    {168, "2019"}, {169, "2015"}, {175, "White"},  {176, "92"},    {177, "25,5"},
    {178, "2024"}, {179, "13.5"}, {180, "6"},    {181, "12"},     {195, "19.95"}, {208, "12345"},
    {212, "8.25"}, {273, "7"},    {238, "USA"},  {245, "US5123"}, {55, "3"},
};

struct Hazard {
    const char *name;
    QString text;       // every column but the bottle lists
    QString bottleText; // the bottle lists
};

// Where the general text has a comma or semicolon, the bottle text drops it. The last row adds a
// character beyond U+FFFF, which takes two QChars, and a literal ampersand entity that must come
// back as its five characters, not as a bare ampersand.
const Hazard kHazards[] = {
    {"commas quotes backslash plus", QStringLiteral("Ch\u00e2teau \"Le\", Pin; +1 \\ /n ~ x"),
     QStringLiteral("Ch\u00e2teau \"Le\" +1 \\ /n ~ x")},
    {"line-break codes alone", QStringLiteral("a/nb~c/n"), QStringLiteral("a/nb~c/n")},
    {"leading blank and doubled backslashes", QStringLiteral(" lead\\\\two,\"\"q"), QStringLiteral("x\\\\two")},
    {"wide characters", QStringLiteral("\u4e2d\u6587 \U0001F377 &amp; ;;"), QStringLiteral("\u4e2d\U0001F377")},
};

TCellar everyFieldSet(const Hazard &h)
{
    TCellar r = BlankCellarRecord();
    for (int n = 0; n < kFieldNameCount - 1; ++n)
        Set(r, n, isBottleListField(n) ? h.bottleText : h.text);
    // This pass has to come second: it replaces the hazard text in the number, year and code
    // fields with something they can hold.
    for (const auto &v : kNumbers)
        Set(r, v.field, QString::fromUtf8(v.text));
    return r;
}

void expectSameColumns(TCellar &written, TCellar &read, const char *hazard)
{
    for (TFieldNumber f : IOCellarCellarFileColumns()) {
        // The end of the table is a marker, not a field; without the break it would be looked up
        // like a field number.
        if (f == kColumnTableEnd) break;
        EXPECT_EQ(Get(written, FieldNumberValue(f)), Get(read, FieldNumberValue(f)))
            << hazard << ": field " << FieldNumberValue(f);
    }
}

} // namespace

TEST_F(Codec, EveryFieldSetByNumberWritesFiftyOneItemsThatReadBackTheSame)
{
    for (const Hazard &h : kHazards) {
        TCellar written = everyFieldSet(h);
        // The escape runs over the finished line. One record must stay on one line of the file,
        // hence the check for CR and LF.
        const QString stored =
            StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), written, IOCellarCellarFileColumns()));
        EXPECT_FALSE(stored.contains(QLatin1Char('\r')) || stored.contains(QLatin1Char('\n'))) << h.name;

        QStringList items;
        IOCellarSplitRecordLine(stored, items);
        EXPECT_EQ(items.size(), kCellarFileColumnCount) << h.name;
        // The list still holds the first split, so the count would also be wrong if this reader
        // added items instead of replacing them.
        StrListFromCSV(stored, items);
        EXPECT_EQ(items.size(), kCellarFileColumnCount) << h.name << " (the shared CSV reader)";

        TCellar read;
        IOCellarRecordFromCsvLine(QString(), read, stored);
        expectSameColumns(written, read, h.name);

        // The row just appended is size() - 1, whatever the list held before. The argument true
        // asks for the long columns too, such as the notes, which false leaves out.
        IOCellarCellarLines().append(stored);
        TCellar parsed;
        IOCellarParseLine(QString(), parsed, int(IOCellarCellarLines().size()) - 1, true);
        expectSameColumns(written, parsed, h.name);

        // The texts really went through: not empty on both sides.
        EXPECT_EQ(Get(parsed, 170), h.text) << h.name;
        EXPECT_EQ(Get(parsed, 210), h.text) << h.name;
        EXPECT_EQ(Get(parsed, 198), h.text) << h.name;
        EXPECT_EQ(Get(parsed, 183), h.text) << h.name;
    }
}

TEST_F(Codec, NumbersCodesAndListsTakeTheirFileForms)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    Set(r, 238, QStringLiteral("AUS"));
    Set(r, 175, QStringLiteral("Red"));
    Set(r, 180, QStringLiteral("6"));
    Set(r, 181, QStringLiteral("12"));
    Set(r, 177, QStringLiteral("20"));
    Set(r, 195, QStringLiteral("20"));
    Set(r, 203, QStringLiteral("A1,B2,"));
    // The line is split below without StrEscapeIfNeeded, so this break is still a real CR LF in
    // item 24.
    Set(r, 196, QStringLiteral("first\r\nsecond"));
    Set(r, 194, QStringLiteral("05 Mar 2021"));
    r.wID = 1;
    QStringList items;
    IOCellarSplitRecordLine(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()), items);
    ASSERT_EQ(items.size(), kCellarFileColumnCount);
    // Country and type change their form, AUS to Australia and Red to R, and 20 gains two
    // decimals, while the stock of 6 stays a plain whole number. Nothing above sets the year 2021
    // in item 1; it is the current year of the tests.
    EXPECT_EQ(items.mid(0, 16), (QStringList{"1", "2021", "2015", "Alpha", "Reserve", "Shiraz", "", "Australia", "R",
                                             "", "20.00", "", "", "6", "12", ""}));
    EXPECT_EQ(items.at(22), QStringLiteral("05 Mar 2021"));
    EXPECT_EQ(items.at(24), QStringLiteral("first\r\nsecond"));
    EXPECT_EQ(items.at(31), QStringLiteral("A1;B2"));
    EXPECT_EQ(items.at(49), QStringLiteral("0"));
}

// Field 238 holds a code but column 7 holds a name, so NZ has to be translated on the way out and
// back again on reading. A code without a known name passes unchanged both ways; otherwise saving
// would lose it.
TEST_F(Codec, CountryCodesSurviveTheNameColumn)
{
    const struct {
        const char *name;
        QString code;
        QString column;
    } rows[] = {
        {"a listed code is written as its name", QStringLiteral("NZ"), QStringLiteral("New Zealand")},
        {"an unlisted code is written as it is", QStringLiteral("XYZ"), QStringLiteral("XYZ")},
        {"no country stays none", QString(), QString()},
        {"the test code", QStringLiteral("TST"), QStringLiteral("TST")},
    };
    for (const auto &row : rows) {
        TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
        Set(r, 238, row.code);
        QStringList items;
        IOCellarSplitRecordLine(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()), items);
        EXPECT_EQ(items.at(7), row.column) << row.name;
        TCellar read;
        IOCellarRecordFromItems(QString(), read, IOCellarCellarFileColumns(), items);
        EXPECT_EQ(Get(read, 238), row.code) << row.name;
    }
}

TEST_F(Codec, ColumnsAreFoundByFieldNumber)
{
    // Column 0 is the true place of field 167 and also the answer for field 4, which has no
    // column, so 0 alone does not prove that a field is stored.
    const struct {
        int field;
        int column;
    } rows[] = {{167, 0}, {170, 3}, {245, 50}, {196, 24}, {267, 46}, {4, 0}, {164, 0}};
    for (const auto &row : rows)
        EXPECT_EQ(RecordFieldIndexValue(IOCellarColumnOfField(TFieldNumber(row.field))), row.column) << row.field;
}

TEST_F(Codec, QuickColumnsSkipNotesPictureLogAndWeb)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    for (int field : {196, 197, 198, 193, 210, 223})
        Set(r, field, QStringLiteral("kept out"));
    Set(r, 180, QStringLiteral("4"));
    AddLines({r});
    TCellar quick;
    IOCellarParseLine(QString(), quick, 1, false);
    EXPECT_EQ(Get(quick, 170), QStringLiteral("Alpha"));
    EXPECT_EQ(Get(quick, 180), QStringLiteral("4"));
    for (int field : {196, 197, 198, 193, 210, 223})
        EXPECT_EQ(Get(quick, field), QString()) << field;
}

TEST_F(Codec, ShortLongAndDamagedLinesStillRead)
{
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    Set(r, 210, QStringLiteral("notes"));
    Set(r, 212, QStringLiteral("5"));
    QStringList items;
    IOCellarSplitRecordLine(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()), items);

    // An older line of 40 items reads its last eleven columns empty.
    TCellar older;
    // Items 0 to 39 remain, and fields 210 and 212 lie beyond them. The missing number reads as no
    // text, not as 0.
    IOCellarRecordFromItems(QString(), older, IOCellarCellarFileColumns(), items.mid(0, 40));
    EXPECT_EQ(Get(older, 170), QStringLiteral("Alpha"));
    EXPECT_EQ(Get(older, 210), QString());
    EXPECT_EQ(Get(older, 212), QString());

    // Items beyond the table are ignored.
    TCellar longer;
    IOCellarRecordFromItems(QString(), longer, IOCellarCellarFileColumns(), items + QStringList{"x", "y"});
    EXPECT_EQ(Get(longer, 210), QStringLiteral("notes"));

    // A damaged line with a character 0 ends there.
    QStringList damaged;
    // The text gathered before the character is kept as the last item: Alp stays, while ha and L
    // are gone.
    IOCellarSplitRecordLine(QStringLiteral("1,,2015,Alp") + QChar(0) + QStringLiteral("ha,L"), damaged);
    EXPECT_EQ(damaged, (QStringList{"1", "", "2015", "Alp"}));

    // A row beyond the lines reads as an empty line.
    TCellar beyond;
    IOCellarParseLine(QString(), beyond, 99, true);
    EXPECT_EQ(Get(beyond, 170), QString());
}

// Stored backslashes are doubled, so reading halves a run and rounds down: 4 give 2, and a damaged
// 5 also gives 2 because the odd one is dropped. In the literals below, two backslashes stand for
// one character.
TEST_F(Codec, BackslashRunsOfOddLengthLoseOneEvenRunsStay)
{
    const struct {
        const char *name;
        QString winery; // as the stored line holds it
        QString read;
    } rows[] = {
        {"one user backslash", QStringLiteral("a\\\\b"), QStringLiteral("a\\b")},
        {"two user backslashes", QStringLiteral("a\\\\\\\\b"), QStringLiteral("a\\\\b")},
        {"a damaged run of three", QStringLiteral("a\\\\\\b"), QStringLiteral("a\\b")},
        {"a damaged run of five", QStringLiteral("a\\\\\\\\\\b"), QStringLiteral("a\\\\b")},
    };
    for (const auto &row : rows) {
        IOCellarCellarLines().append(QStringLiteral("1,,2015,") + row.winery + QStringLiteral(",L,V"));
        TCellar r;
        IOCellarParseLine(QString(), r, int(IOCellarCellarLines().size()) - 1, true);
        EXPECT_EQ(Get(r, 170), row.read) << row.name;
    }
}

// A value without a reference year takes this year, so the value in column 10 fills field 168 when
// column 1 is empty. A given year must win, or 2018 would turn into 2021 on loading; the text 0
// counts as given.
TEST_F(Codec, RefYearColumnSurvivesTheValueColumn)
{
    const struct {
        const char *name;
        QString refYear;
        QString expected;
    } rows[] = {
        {"empty column: this year from the value", QString(), QStringLiteral("2021")},
        {"a year is kept", QStringLiteral("2018"), QStringLiteral("2018")},
        {"0 is no year", QStringLiteral("0"), QStringLiteral("0")},
    };
    for (const auto &row : rows) {
        QStringList items(kCellarFileColumnCount);
        items[1] = row.refYear;
        items[3] = QStringLiteral("Alpha");
        items[10] = QStringLiteral("12.00");
        TCellar r;
        IOCellarRecordFromItems(QString(), r, IOCellarCellarFileColumns(), items);
        EXPECT_EQ(Get(r, 168), row.expected) << row.name;
    }
}

TEST_F(Codec, LineColumnsAreTheStoredItemsWithoutFlushing)
{
    TCellar r = Wine(QStringLiteral("Caf\u00e9, \"Bar\""), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    AddLines({r});
    // The accented letter, character 233, is still in its stored numeric form, while the comma and
    // quotes are plain again: the item is split out of the line but not decoded further.
    EXPECT_EQ(IOCellarGetLineColumn(1, 170_fn), QStringLiteral("Caf&#233;, \"Bar\""));
    EXPECT_EQ(IOCellarGetLineColumn(1, 172_fn), QStringLiteral("Shiraz"));
    EXPECT_EQ(IOCellarGetLineColumn(1, 4_fn), QString()) << "not a column";
    EXPECT_EQ(IOCellarGetLineColumn(5, 170_fn), QString()) << "no such row";

    r.WineData.Text.sVariety = QStringLiteral("Merlot");
    // The change waits as the pending record and the line in the list stays old, so code that
    // wants the new text from this function has to flush first.
    IOCellarWriteRecord(QString(), r, 1, false, false);
    EXPECT_EQ(IOCellarGetLineColumn(1, 172_fn), QStringLiteral("Shiraz")) << "the pending record is not flushed";
}

TEST_F(Codec, TitleLineCarriesCaptionsWithout2005)
{
    // Caption 2 lands in title 18. Taking out 2005 leaves the blanks on both sides of it, hence
    // two in a row.
    IniCellar().UserFieldCaptions[2] = QStringLiteral("Cellar 2005 Row");
    IOCellarSetTitleLine(QString());
    QStringList titles;
    StrListFromCSV(IOCellarCellarLines().at(0), titles);
    ASSERT_EQ(titles.size(), kCellarFileColumnCount);
    EXPECT_EQ(titles.mid(0, 4), (QStringList{"Record ID", "Ref Yr", "Vintage", "Winery"}));
    EXPECT_EQ(titles.at(16), QStringLiteral("Location"));
    EXPECT_EQ(titles.at(18), QStringLiteral("Cellar  Row"));
    EXPECT_EQ(titles.at(50), QStringLiteral("BroskID"));
}

TEST_F(Codec, FindsTheLineOfAWineByItsStoredNames)
{
    AddLines({Wine("Alpha", "Reserve", "Shiraz"), Wine("Caf\u00e9", "Blanc", "Chenin, Blanc")});
    TWineFilter filter = BlankWineFilter();
    // The filter holds plain names, but the line holds an encoded accent and a quoted comma, so
    // both must be brought to one form before they are compared.
    filter.Text = {QStringLiteral("Caf\u00e9"), QStringLiteral("Blanc"), QStringLiteral("Chenin, Blanc"), QString()};
    EXPECT_EQ(IOCellarFindLineOfWine(filter), 2);
    // Here 0 means not found, which cannot be confused with a wine because row 0 is the title
    // line.
    filter.Text = {QStringLiteral("alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), QString()};
    EXPECT_EQ(IOCellarFindLineOfWine(filter), 0) << "names compare exactly";
}
