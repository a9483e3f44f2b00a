/*
 * The table that ties field numbers to readers, setters and record positions is pinned here in two
 * ways. Two tests take a record with known contents, read or write it through every field number,
 * write the results to a text file and compare that with a golden file. The others check the table
 * itself: its order, the positions shared by several numbers, and the rule that computed fields
 * are read-only. Racks, the dirty flag and the reference look-ups are shared state, so the tests
 * set them before use.
 */
#include "StoreFileTestSupport.h"

#include "foundation/CellarRecord.h"
#include "foundation/Country.h"
#include "reference/RefInit.h"
#include "reference/RefLookups.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellarInternal.h"

#include <QFile>

#include <map>
#include <vector>

namespace
{

// Reference look-ups whose every answer names what was asked.
class NamingLookups : public TRefLookups
{
public:
    QString RefRegionFull(const QString &, const TCellar &) override { return u("full region"); }
    QString RefRegionDisplayName(const TCellar &) override { return u("display region"); }
    QString RefWinerySummary(const QString &, const TCellar &) override { return u("winery summary"); }
    QString RefWineryDetailsItem(const QString &, const TCellar &, int item) override
    {
        // Both markers are filled with the same item number: item 3 appears in the text and again
        // in the address, so a field that asks for the wrong item is noticed.
        return u("detail %1 https://d%1.example").arg(item);
    }
    // The varietal is repeated in the answer, which shows what text the field handed to the
    // look-up.
    QString RefFoodGroupsOfVarietal(const QString &varietal) override { return u("food for ") + varietal; }
};

// The store test's open cellar, with a country list.
class FieldTable : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        // Names and codes are matched by position, so an entry added to one list needs its partner
        // at the same place in the other. "AUS", the country of the test record, is the first
        // pair.
        CountryState().InitCountryNames = {u("Australia"), u("United States"), u("New Zealand"), u("France")};
        CountryState().InitCountryCodes = {u("AUS"), u("USA"), u("NZ"), u("FR")};
        // Setting the consensus text teaches the reference list; start it empty whatever ran before.
        RefConsensus().StringList().clear();
    }
    void TearDown() override
    {
        // The country lists belong to the whole program and would otherwise carry over into later
        // tests.
        InitResetCountries();
        StoreCellarTest::TearDown();
    }
};

// Reads a field as text by its plain number. The record is passed as changeable because the getter
// takes it that way, so callers should not assume that a read leaves it untouched.
QString TableGet(TCellar &r, int field, int bottle)
{
    return IOCellarGetFieldText(QString(), r, TFieldNumber(field), bottle);
}

// Takes the text before the bottle, while the call inside wants the bottle before the text.
void TableSet(TCellar &r, int field, const QString &text, int bottle)
{
    IOCellarSetFieldText(QString(), r, TFieldNumber(field), bottle, text);
}

// A record with every stored value set and distinct, written straight into the packed form.
TCellar richRecord()
{
    // Distinct values make a field that reads or writes the wrong member show up in the pinned
    // text. The members are filled directly, so no setter can alter or reject a value on the way
    // in. Changing a value here changes both golden files.
    TCellar r = BlankCellarRecord();
    r.wID = 7;
    TWineStrings &t = r.WineData.Text;
    // The ampersand, quotes and comma are characters that CSV or markup handling might alter, so
    // they show whether a field returns its text as stored.
    t = {u("Alpha & Sons"), u("Reserve, \"Old\""), u("Shiraz,Cabernet"), u("AUS Barossa - Eden")};
    TWine &w = r.WineData.Wine;
    w.iVintage = 15;
    w.nbRating = 91;
    w.bRedOrWhite = kColourRed;
    w.rValue = 42.5f;
    w.ilText = 7;
    w.iVR = 91;
    w.iWineDataYr = 20;
    w.ixMyRating = 4;
    w.iCriticRating1 = 93;
    w.iCriticRating2 = 94;
    w.iCriticRating3 = 95;
    w.iVRLWineID = 123456;
    TVintage &v = r.WineData.Vintage;
    v = {15, 25, 91, 145, 0x85};
    TCellarData &c = r.CellarData;
    c.nwQty = 14;
    c.nwBottlesPerCase = 6;
    c.sPurchased = u("05 Mar 2019");
    c.sDateAdded = u("06 Mar 2019");
    c.sDateZurodoz = u("07 Mar 2020");
    c.rPrice = 30.25f;
    c.rActualCost = 28.0f;
    c.sModified = u("08 Mar 2021");
    c.sTasteNext = u("2022");
    c.sCountry = u("AUS");
    c.sBarcode = u("9300001,9300002");
    c.sSKU = u("SKU-9");
    c.sLocation = u("Cellar A");
    c.sBottleSize = u("1.5 l");
    c.sUserField3 = u("u3");
    c.sUserField4 = u("u4");
    c.sUserField5 = u("u5");
    c.sUserField6 = u("u6");
    c.sUserField7 = u("u7");
    c.sUserField8 = u("u8");
    c.sUserField9 = u("u9");
    c.sUserField10 = u("u10");
    c.sHoldTil = u("2024");
    c.sDrinkBy = u("2030");
    // The blanks around the address, and the second item behind the comma, show how a field takes
    // one item out of such a list and whether it trims it.
    c.sCellarWwwCsv = u(" https://example.org/wine ,stamp");
    // Two-item lists let bottles 0 and 1 give different answers: T1 stands with Main, 1 and 3, and
    // T2 with Side, 2 and 4. The barcodes above are paired the same way.
    c.sTagCSV = u("T1,T2");
    c.sRackNameCSV = u("Main,Side");
    c.sRackColCSV = u("1,2");
    c.sRackRowCSV = u("3,4");
    c.sContributed = u("09 Mar 2021");
    c.sDateValued = u("10 Mar 2021");
    c.sVrlCurrency = u("AUD");
    // The line break inside this text is the reason why both pinned tests escape control
    // characters before they write their files.
    c.sUserNotes1 = u("first line\r\nsecond");
    c.sUserNotes2 = u("other notes");
    c.sUserWinemakerNotes = u("maker says");
    c.sImageFilename = u("alpha.jpg");
    c.sWineLog = u("log text");
    r.sWineryDetailCSV = u("Alpha & Sons,PO Box 1,,,,,,,,,,,,,,, https://alpha.example ");
    r.sWineryNotes = u("winery notes");
    r.sWinemakerNotes = u("winemaker notes");
    return r;
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Every value a setter may change: the packed parts as bytes, every text, the dirty flag and the racks.
QString describe(const TCellar &r)
{
    // Flattens a record into one line of tab-separated parts, so that a write to one field also
    // reveals a change to any other listed part. A new stored member must be added here before the
    // tests can notice changes to it.
    const TCellarData &c = r.CellarData;
    const TWineStrings &t = r.WineData.Text;
    QStringList parts = {QString::number(r.wID),
                         hex(TWineToBytes(r.WineData.Wine)),
                         hex(TVintageToBytes(r.WineData.Vintage)),
                         t.sWinery,
                         t.sLabel,
                         t.sVariety,
                         t.sRegion,
                         QString::number(c.nwQty),
                         QString::number(c.nwBottlesPerCase),
                         QString::number(c.rPrice),
                         QString::number(c.rActualCost)};
    // The order of this list is the order of the columns in the golden file. Moving an entry
    // changes every line there, even though no field behaves differently.
    for (const QString *s : {&c.sPurchased,
                             &c.sDateAdded,
                             &c.sDateZurodoz,
                             &c.sModified,
                             &c.sTasteNext,
                             &c.sCountry,
                             &c.sTag,
                             &c.sBarcode,
                             &c.sSKU,
                             &c.sLocation,
                             &c.sBottleSize,
                             &c.sUserField3,
                             &c.sUserField4,
                             &c.sUserField5,
                             &c.sUserField6,
                             &c.sUserField7,
                             &c.sUserField8,
                             &c.sUserField9,
                             &c.sUserField10,
                             &c.sHoldTil,
                             &c.sDrinkBy,
                             &c.sCellarWwwCsv,
                             &c.sTagCSV,
                             &c.sRackNameCSV,
                             &c.sRackColCSV,
                             &c.sRackRowCSV,
                             &c.sContributed,
                             &c.sDateValued,
                             &c.sVrlCurrency,
                             &c.sVRLConsensus,
                             &c.sUserNotes1,
                             &c.sUserNotes2,
                             &c.sUserWinemakerNotes,
                             &c.sImageFilename,
                             &c.sWineLog,
                             &r.sWineryDetails,
                             &r.sWineryDetailCSV,
                             &r.sWineryNotes,
                             &r.sWinemakerNotes})
        parts << *s;
    // These two parts come from shared state and not from the record. The caller has to reset both
    // before a write, or the line would also show the effects of earlier ones.
    parts << (IOCellarIsDirty() ? u("dirty") : u("clean")) << IOCellarSections().Racks.join(QLatin1Char('|'));
    QString text = parts.join(QLatin1Char('\t'));
    // Breaks within the notes are written as visible escapes, which keeps one record on one line
    // of the file.
    text.replace(QLatin1Char('\r'), u("\\r")).replace(QLatin1Char('\n'), u("\\n"));
    return text;
}

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    // A failed assertion leaves just this helper, and the calling test goes on to its comparison.
    // On success the file is closed when the local object is destroyed, so the text is on disk
    // before it is compared.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Every field number read from the same record, for bottles 0 and 1, pinned as a whole.
TEST_F(FieldTable, EveryFieldReadsAsPinned)
{
    IOCellarSections().Racks = {u("Main"), u("Side")};
    NamingLookups lookups;
    // The look-ups are installed by pointer to a local object. They are taken out again after the
    // loop, while the object still exists.
    TRefLookupSeam::Install(&lookups);
    QString text;
    for (int n = 0; n < kFieldNameCount; ++n) {
        // A fresh record for each field keeps anything a read may change from reaching the next
        // field. Bottles 0 and 1 share one record, so the order of the two reads is fixed.
        TCellar r = richRecord();
        const QString first = TableGet(r, n, 0);
        const QString second = TableGet(r, n, 1);
        text += QString::number(n) + QLatin1Char('\t') + first + QLatin1Char('\t') + second + QLatin1Char('\n');
    }
    // Carriage returns are escaped but line feeds are not, so a field with several lines takes
    // several lines in the file.
    text.replace(QLatin1Char('\r'), u("\\r"));
    const QString path = cellarPath(u("reads.txt"));
    writeText(path, text);
    TRefLookupSeam::Install(nullptr);
    ExpectMatchesGolden(path, u("FieldReads.txt"));
}

// Every field number written with a number and with a hazardous text, the whole record pinned after each.
TEST_F(FieldTable, EveryFieldWritesAsPinned)
{
    QString text;
    for (int n = 0; n < kFieldNameCount; ++n) {
        // The plain number suits numeric fields. The other text mixes an exponent, blank, comma,
        // quotes, semicolon, slash and tilde, which shows how number parsing and list writing
        // treat them.
        for (const QString &value : {u("7"), u("2.5e1 Ab, \"c\";d/n~x")}) {
            TCellar r = richRecord();
            // The flag is cleared and the racks are put back after the record is built and before
            // the write, so what describe reports stems from this one write.
            IOCellarClearDirty();
            IOCellarSections().Racks = {u("Main"), u("Side")};
            // Writing for bottle 1 aims at the second item of a list, so the pinned line also
            // shows whether the first item was kept.
            TableSet(r, n, value, 1);
            text += QString::number(n) + QLatin1Char('\t') + describe(r) + QLatin1Char('\n');
        }
    }
    const QString path = cellarPath(u("writes.txt"));
    writeText(path, text);
    ExpectMatchesGolden(path, u("FieldWrites.txt"));
}

TEST(FieldDefinitions, ItemNIsFieldNumberNAndOutsideNumbersDoNothing)
{
    const auto table = IOCellarFieldDefinitions();
    // The size is asserted first because the number of a field serves as its index into the table.
    // An entry inserted in the middle would shift all later ones, and the loop below would report
    // them.
    ASSERT_EQ(int(table.size()), 274);
    for (int n = 0; n < int(table.size()); ++n)
        EXPECT_EQ(FieldNumberValue(table[n].number), n);
    for (TFieldNumber outside : {TFieldNumber::None, TFieldNumber::EndNames, TFieldNumber(1000)}) {
        // A number outside the table still yields a definition, one with no position, no reader
        // and read-only. Callers get a valid reference, but have to test the reader for null
        // before using it.
        const TFieldDefinition &d = IOCellarFieldDefinition(outside);
        EXPECT_EQ(d.recordIndex, kRecordFieldNone);
        EXPECT_EQ(d.read, nullptr);
        EXPECT_TRUE(d.readOnly());
    }
}

// The wine record's positions: the field numbers that share each one, the end marker, and the count of
// field numbers with no position.
TEST(FieldDefinitions, FieldNumbersMapToTheWineRecordPositions)
{
    // The key is a position in the wine record and the list holds the field numbers stored there,
    // so numbers 4, 120 and 170 all reach position 3. Positions without a field, such as 51 and
    // 52, have no entry.
    const std::map<int, std::vector<int>> expected = {
        {0, {101, 167}},
        {1, {54, 102, 168}},
        {2, {0, 119, 169}},
        {3, {4, 120, 170}},
        {4, {5, 109, 121, 149, 171}},
        {5, {6, 122, 172}},
        {6, {7, 173}},
        {7, {35, 115, 128, 174}},
        {8, {14, 110, 150, 175}},
        {9, {2, 70, 103, 111, 176, 246, 247}},
        {10, {3, 163, 177}},
        {11, {1, 123, 160, 178}},
        {12, {104, 179}},
        {13, {8, 85, 139, 148, 161, 180}},
        {14, {82, 162, 181}},
        {15, {11, 182}},
        {16, {16, 124, 151, 153, 183}},
        {17, {13, 112, 125, 152, 154, 184}},
        {18, {24, 130, 185}},
        {19, {77, 131, 186}},
        {20, {78, 132, 187}},
        {21, {79, 134, 188}},
        {22, {17, 113, 129, 194}},
        {23, {18, 195}},
        {24, {15, 105, 155, 196}},
        {25, {106, 197}},
        {26, {107, 127, 198}},
        {27, {12, 199}},
        {28, {31, 133, 200}},
        {29, {80, 201}},
        {30, {81, 202}},
        {31, {203}},
        {32, {204}},
        {33, {205}},
        {34, {206}},
        {35, {207}},
        {36, {189}},
        {37, {190}},
        {38, {191}},
        {39, {192}},
        {40, {193}},
        {41, {208}},
        {42, {209}},
        {43, {210}},
        {44, {211}},
        {45, {126, 212}},
        {46, {267}},
        {47, {268}},
        {48, {45}},
        {49, {273}},
        {50, {245}},
        {53, {164, 165}},
        {54, {9}},
        {58, {216}},
        {59, {217}},
        {60, {218}},
        {61, {251}},
        {62, {252}},
        {63, {249}},
        {64, {250}},
        {65, {254}},
        {66, {23, 89, 114, 215}},
        {67, {253}},
        {68, {30}},
        {69, {28}},
        {70, {29}},
        {71, {166, 240, 257}},
        {73, {71}},
        {74, {83}},
        {75, {84}},
        {76, {86}},
        {77, {87}},
        {78, {88}},
        {79, {224}},
        {80, {214}},
    };
    std::map<int, std::vector<int>> found;
    int withoutPosition = 0;
    // The table is walked in number order, so each list comes out ascending. The expected lists
    // must be ascending too, as vectors are compared item by item.
    for (const TFieldDefinition &d : IOCellarFieldDefinitions()) {
        if (d.recordIndex == kRecordFieldNone)
            ++withoutPosition;
        else
            found[RecordFieldIndexValue(d.recordIndex)].push_back(FieldNumberValue(d.number));
    }
    EXPECT_EQ(found, expected);
    // The 274 fields less these 120 leave the 154 numbers listed in the map. A new field changes
    // either this count or one of the lists.
    EXPECT_EQ(withoutPosition, 120);
}

TEST(FieldDefinitions, ComputedFieldsCannotBeSet)
{
    for (const TFieldDefinition &d : IOCellarFieldDefinitions()) {
        // A computed field has no stored value to write to, so it needs a reader and must refuse
        // to be set. Other fields are passed over, since they may lack a reader or accept text.
        if (!d.has(kFieldComputed)) continue;
        EXPECT_NE(d.read, nullptr) << FieldNumberValue(d.number);
        EXPECT_TRUE(d.readOnly()) << FieldNumberValue(d.number);
    }
}

} // namespace
