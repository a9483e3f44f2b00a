/*
 * Checks how the texts on the Cellar and Add-Wine pages are read into a wine record and how a
 * record is turned back into the texts shown. Each page has its own pass, and several tables send
 * the same input through both to show where their rules agree or differ. A barcode typed into the
 * winery is moved within the Add-Wine pass, which reports that the page must be shown again; on
 * the Cellar page a separate call does this after the pass. Settings and racks are shared by the
 * whole program, so a test sets those it depends on before calling.
 */
#include "mainwindow/MainPageRecords.h"

#include "foundation/IniSettings.h"
#include "foundation/StrListFile.h"
#include "racks/Rack.h"
#include "racks/RackView.h"
#include "store/IOCellarFields.h"

#include <gtest/gtest.h>

namespace
{

// A barcode with a valid check digit, and the same code as the 14 digits a scanner may give.
const QString kEan13 = QStringLiteral("4006381333931");
// The weights of the digits are counted from the right, so a zero in front adds nothing to the sum
// and both forms end in the same check digit.
const QString kEan14 = QStringLiteral("04006381333931");

// A vintage is kept as one signed byte that is not the year itself. A byte without a year gives 0,
// which the year table below uses as its expected value.
int yearOf(qint8 yearByte)
{
    return IOCellarYearOfShortInt(yearByte);
}

// The record holds the winery with some characters written as entities. Decoding changes the
// string in place, so it is done on a copy and the record keeps its storage form.
QString wineryOf(const TCellar &r)
{
    QString text = r.WineData.Text.sWinery;
    StrDecodeEntities(text);
    return text;
}

class MainPageRecordsTest : public ::testing::Test
{
protected:
    // Decides where the merit edit is stored. It is set again before every test, so the test that
    // switches to "Rating" does not affect the others.
    void SetUp() override { IniProgram().VRLRatingOrMerit = QStringLiteral("Merit"); }

    // Runs the pass alone on a blank record. Moving a barcode or tag out of the winery is left to
    // the test, which calls MainCellarTakeOverWinery itself.
    TCellar cellarPass(const TCellarPageTexts &texts)
    {
        TCellar r = BlankCellarRecord();
        MainCellarTextsToRecord(texts, r);
        return r;
    }
    // The pointer is optional, for tests that do not care whether the page has to be shown again.
    TCellar addWinePass(const TAddWinePageTexts &texts, bool *redisplay = nullptr)
    {
        TCellar r = BlankCellarRecord();
        const bool again = MainAddWineTextsToRecord(texts, r);
        if (redisplay != nullptr) *redisplay = again;
        return r;
    }
};

TEST_F(MainPageRecordsTest, MeritTextsAreClampedDifferentlyOnTheTwoPages)
{
    // The Cellar page lifts a merit that is not 0 to at least 50, so 7 and -3 both become 50. The
    // Add-Wine page only keeps it within 0 to 100, so 7 stays and -3 becomes 0. Text that is no
    // number counts as 0 on both.
    struct Row {
        const char *typed;
        int cellar;
        int addWine;
    } rows[] = {{"7", 50, 7}, {"0", 0, 0}, {"150", 100, 100}, {"-3", 50, 0}, {"88", 88, 88}, {"n/a", 0, 0}};
    for (const Row &row : rows) {
        TCellarPageTexts c;
        c.merit = QString::fromLatin1(row.typed);
        const TCellar cellar = cellarPass(c);
        EXPECT_EQ(cellar.WineData.Vintage.iVR, row.cellar) << row.typed;
        EXPECT_EQ(cellar.WineData.Wine.iVR, row.cellar) << row.typed;
        EXPECT_EQ(cellar.WineData.Wine.nbRating, row.cellar) << "the rating count follows on the Cellar page";

        TAddWinePageTexts a;
        a.merit = QString::fromLatin1(row.typed);
        const TCellar addWine = addWinePass(a);
        EXPECT_EQ(addWine.WineData.Vintage.iVR, row.addWine) << row.typed;
        EXPECT_EQ(addWine.WineData.Wine.iVR, row.addWine) << row.typed;
    }
}

TEST_F(MainPageRecordsTest, WithTheRatingSettingTheMeritEditFillsTheLowBitsOfTheRatingMark)
{
    IniProgram().VRLRatingOrMerit = QStringLiteral("Rating");
    // Built by hand and not through addWinePass, because the test needs values in the record
    // before the pass runs.
    TCellar r = BlankCellarRecord();
    // The mark shares its byte with a flag in the top bit. The typed 93 replaces the 0x11 in the
    // low seven bits, and the flag is carried over.
    r.WineData.Vintage.iAvgRatingMarkV = 0x80 | 0x11;
    r.WineData.Vintage.iVR = 77;
    TAddWinePageTexts a;
    a.merit = QStringLiteral("93");
    MainAddWineTextsToRecord(a, r);
    EXPECT_EQ(r.WineData.Vintage.iAvgRatingMarkV, 0x80 | 93) << "the top bit stays";
    EXPECT_EQ(r.WineData.Vintage.iVR, 77) << "the merit is not touched";
}

TEST_F(MainPageRecordsTest, AlcoholAndYearTextsReadAsTheStoreKeepsThem)
{
    // Alcohol is kept in tenths of a percent: 13.5 becomes 135. A minus sign is dropped, a comma
    // works as a decimal point, and anything above 25 percent is cut to 250.
    struct Alcohol {
        const char *typed;
        int tenths;
    } alcohols[] = {{"13.5", 135}, {"-14", 140}, {"30", 250}, {"", 0}, {"abc", 0}, {"12,5", 125}};
    for (const Alcohol &row : alcohols) {
        TCellarPageTexts c;
        c.alcohol = QString::fromLatin1(row.typed);
        EXPECT_EQ(cellarPass(c).WineData.Vintage.iAlcohol10, row.tenths) << row.typed;
        TAddWinePageTexts a;
        a.alcohol = QString::fromLatin1(row.typed);
        EXPECT_EQ(addWinePass(a).WineData.Vintage.iAlcohol10, row.tenths) << row.typed;
    }

    // Two digits up to 50 belong to the 2000s and those from 51 to the 1900s, so 50 gives 2050 and
    // 51 gives 1951. A year out of range, such as 2150, is treated like text that is no number and
    // gives no year.
    struct Year {
        const char *typed;
        int year; // 0: no year
    } years[] = {{"07", 2007},   {"51", 1951}, {"50", 2050}, {"99", 1999}, {"2150", 0},
                 {"1875", 1875}, {"", 0},      {"soon", 0},  {"-3", 0}};
    for (const Year &row : years) {
        const qint8 byte = MainYearByteOfText(QString::fromLatin1(row.typed));
        EXPECT_EQ(yearOf(byte), row.year) << row.typed;
        TCellarPageTexts c;
        c.vintage = QString::fromLatin1(row.typed);
        const TCellar r = cellarPass(c);
        // The record holds the vintage twice, and the pass has to keep both bytes alike, also when
        // there is no year.
        EXPECT_EQ(r.WineData.Wine.iVintage, byte) << "both vintage bytes: " << row.typed;
        EXPECT_EQ(r.WineData.Vintage.iVintage, byte) << row.typed;
    }
}

TEST_F(MainPageRecordsTest, ABarcodeTypedIntoTheWineryMovesIntoTheBarcode)
{
    TAddWinePageTexts a;
    a.winery = kEan14;
    bool redisplay = false;
    TCellar addWine = addWinePass(a, &redisplay);
    EXPECT_TRUE(redisplay);
    EXPECT_EQ(addWine.CellarData.sBarcode, kEan13) << "the Add-Wine page drops the leading zero";
    EXPECT_TRUE(addWine.WineData.Text.sWinery.isEmpty());

    TCellarPageTexts c;
    c.winery = kEan14;
    TCellar cellar = cellarPass(c);
    // The tag list is empty here, so the barcode alone can be the reason for taking over the
    // winery.
    EXPECT_TRUE(MainCellarTakeOverWinery(cellar, {}));
    EXPECT_EQ(cellar.CellarData.sBarcode, kEan14) << "a leading zero keeps the check digit of the 14 digits";
    EXPECT_TRUE(cellar.WineData.Text.sWinery.isEmpty());

    // The winery stays when it is a name, when its check digit is wrong (2 in place of 1), when it
    // is empty beside a filled barcode, and when it has too few digits.
    struct Kept {
        const char *winery;
        const char *barcode;
    } kept[] = {{"Penfolds", ""}, {"4006381333932", ""}, {"", "4006381333931"}, {"12345", ""}};
    for (const Kept &row : kept) {
        TAddWinePageTexts page;
        page.winery = QString::fromLatin1(row.winery);
        page.barcode = QString::fromLatin1(row.barcode);
        // Starts as true, so the check below passes only if the pass itself answered false.
        bool again = true;
        const TCellar r = addWinePass(page, &again);
        EXPECT_FALSE(again) << row.winery;
        EXPECT_EQ(wineryOf(r), page.winery) << row.winery;
    }
}

TEST_F(MainPageRecordsTest, TheRestOfAKnownTagTypedIntoTheWineryMovesIntoTheTag)
{
    const QStringList cellarTags = {QStringLiteral("A100"), QStringLiteral("A105")};
    TCellarPageTexts c;
    // The tag and the winery are joined before they are looked up: A1 and 05 make A105, which the
    // cellar knows, so the tag is completed and the winery emptied.
    c.tag = QStringLiteral("A1");
    c.winery = QStringLiteral("05");
    TCellar known = cellarPass(c);
    EXPECT_TRUE(MainCellarTakeOverWinery(known, cellarTags));
    EXPECT_EQ(known.CellarData.sTag, QStringLiteral("A105"));
    EXPECT_TRUE(known.WineData.Text.sWinery.isEmpty());

    // The tag is still A1, and A107 is not among the cellar's tags. The text is then taken for a
    // real winery name and both fields stay as typed.
    c.winery = QStringLiteral("07");
    TCellar unknown = cellarPass(c);
    EXPECT_FALSE(MainCellarTakeOverWinery(unknown, cellarTags));
    EXPECT_EQ(wineryOf(unknown), QStringLiteral("07"));
    EXPECT_EQ(unknown.CellarData.sTag, QStringLiteral("A1"));
}

TEST_F(MainPageRecordsTest, ThePassesFillStockColoursIdentityAndOptionFields)
{
    TCellarPageTexts c;
    c.winery = QStringLiteral("Château Ω");
    // The blanks around the names and the comma at the end are dropped, and the names are joined
    // again with a comma and a space.
    c.variety = QStringLiteral(" Shiraz,Cabernet ,");
    c.total = QStringLiteral("-4");
    // The currency sign and the mark at the end are passed over, which leaves 12.50.
    c.value = QStringLiteral("$12.50*");
    c.colourBits = kColourWhite;
    c.notes1 = QStringLiteral("<b>Good</b> + cheap");
    // Option fields come as pairs of field number and text, so one list serves whatever fields the
    // page is set to show.
    c.options = {{TFieldNumber(16), QStringLiteral("Rack 3")}};
    TCellar r = cellarPass(c);
    EXPECT_EQ(IOCellarGetFieldText(QString(), r, 170_fn, 0), QStringLiteral("Château Ω"));
    EXPECT_NE(r.WineData.Text.sWinery, QStringLiteral("Château Ω")) << "held in storage form";
    EXPECT_EQ(IOCellarGetFieldText(QString(), r, 172_fn, 0), QStringLiteral("Shiraz, Cabernet"));
    EXPECT_EQ(r.CellarData.nwQty, 0) << "a negative stock is 0";
    EXPECT_EQ(r.CellarData.nwBottlesPerCase, 12);
    EXPECT_FLOAT_EQ(r.WineData.Wine.rValue, 12.5f);
    EXPECT_EQ(r.WineData.Wine.bRedOrWhite, kColourWhite);
    EXPECT_EQ(IOCellarGetFieldText(QString(), r, 196_fn, 0), QStringLiteral("Good + cheap"));
    EXPECT_EQ(r.CellarData.sLocation, QStringLiteral("Rack 3"));

    TAddWinePageTexts a;
    a.total = QStringLiteral("7");
    a.value = QStringLiteral("31*");
    a.options = {{TFieldNumber(82), QStringLiteral("6")}};
    const TCellar added = addWinePass(a);
    EXPECT_EQ(added.wID, 0);
    EXPECT_EQ(added.CellarData.nwQty, 7);
    EXPECT_EQ(added.CellarData.nwBottlesPerCase, 6) << "an option field sets the case size first";
    EXPECT_FLOAT_EQ(added.WineData.Wine.rValue, 31.0f) << "an estimate mark is not part of the value";
}

// With "Hide Decimals Above" the page shows amounts without their cents: read back unchanged, the record
// keeps the stored cents; a typed amount replaces them.
TEST_F(MainPageRecordsTest, AmountsShownWithoutDecimalsKeepTheirCentsUnlessTyped)
{
    // Amounts above 10 are shown rounded, so the stored 23.5 and 23.75 both appear as 24. A text
    // of 24 therefore counts as unchanged and the cents are kept, while 30 and 19.5 differ from
    // what was shown and replace the amounts.
    IniProgram().HideDecimalsAbove = QStringLiteral("10");
    TCellar stored = BlankCellarRecord();
    stored.WineData.Text.sWinery = QStringLiteral("Alpha");
    stored.WineData.Wine.rValue = 23.5f;
    stored.CellarData.rPrice = 23.75f;
    const struct {
        const char *value, *price;
        float keptValue, keptPrice;
    } cases[] = {{"24", "24", 23.5f, 23.75f}, {"30", "19.5", 30.0f, 19.5f}};
    for (const auto &c : cases) {
        TCellarPageTexts texts;
        texts.winery = QStringLiteral("Alpha");
        texts.value = QString::fromLatin1(c.value);
        texts.options = {{TFieldNumber(195), QString::fromLatin1(c.price)}};
        // Starts from the stored record and not from a blank one, because the pass needs the old
        // amounts to tell whether a text was changed.
        TCellar r = stored;
        MainCellarTextsToRecord(texts, r);
        EXPECT_FLOAT_EQ(r.WineData.Wine.rValue, c.keptValue) << c.value;
        EXPECT_FLOAT_EQ(r.CellarData.rPrice, c.keptPrice) << c.price;
    }
}

TEST_F(MainPageRecordsTest, OptionFieldsAreDatesDropDownsOrPlainEdits)
{
    // The list of a drop-down begins with an empty entry, so the field can be cleared again. A
    // plain edit gets just a blank and a comma, which stands for no choices.
    struct Row {
        const char *name;
        bool date;
        bool dropDown;
        const char *csv;
    } rows[] = {{"Date Added", true, false, ""},
                {"Drink By", true, false, ""},
                {"Bottles/Case", false, true, ",1,3,6,12"},
                {"Wine Type", false, true, ",Red,White,Blush,Sparkling,Other"},
                {"Price", false, false, " ,"},
                {"Barcode", false, false, " ,"}};
    for (const Row &row : rows) {
        const TFieldNumber field = InitFieldIndexOfName(QString::fromLatin1(row.name));
        // An unknown name gives None, and the checks after it would then be about no field at all.
        ASSERT_NE(field, TFieldNumber::None) << row.name;
        const TOptionFieldKind kind = MainOptionFieldKind(field);
        EXPECT_EQ(kind.isDate, row.date) << row.name;
        EXPECT_EQ(kind.isDropDown, row.dropDown) << row.name;
        EXPECT_EQ(kind.csv, QString::fromLatin1(row.csv)) << row.name;
    }
    EXPECT_TRUE(MainOptionFieldKind(TFieldNumber(16)).isDropDown) << "a user field is a drop-down field";

    TCellar r = BlankCellarRecord();
    // The colour is a set of bits, and the option shows a name only for a single colour. No bit
    // and two bits together both give an empty text.
    for (quint8 bits : {quint8(0), quint8(kColourRed | kColourWhite)}) {
        r.WineData.Wine.bRedOrWhite = bits;
        EXPECT_EQ(MainOptionFieldValue(r, TFieldNumber(14), 0), QString()) << "no single colour: " << int(bits);
    }
    r.WineData.Wine.bRedOrWhite = kColourBlush;
    EXPECT_EQ(MainOptionFieldValue(r, TFieldNumber(14), 0), QStringLiteral("Blush"));

    // Long captions are shortened: "Row-Column" becomes "R-C", and a word that follows, such as
    // "List", is kept.
    EXPECT_EQ(MainOptionCaption(InitFieldIndexOfName(QStringLiteral("Rack Row-Column"))), QStringLiteral("Rack R-C"));
    EXPECT_EQ(MainOptionCaption(InitFieldIndexOfName(QStringLiteral("Rack Column-Row List"))),
              QStringLiteral("Rack C-R List"));
}

TEST_F(MainPageRecordsTest, RackColumnAndRowFieldsListTheLabelsOfTheCellarsRacks)
{
    const TFieldNumber column = 217_fn;
    const TFieldNumber row = 218_fn;
    // Checked before racks are added, because the racks go into a collection shared by the
    // program.
    EXPECT_EQ(MainFieldDropDownCsv(column), QStringLiteral(" ,")) << "no racks, no labels";
    EXPECT_EQ(MainFieldDropDownCsv(row), QStringLiteral(" ,"));

    // The column labels run to the wider rack's 5 and the row labels to the taller rack's 2.
    // Labels that both racks have are not repeated.
    struct Size {
        const char *name;
        int columns;
        int rows;
    } sizes[] = {{"Left", 3, 2}, {"Right", 5, 1}};
    for (const Size &size : sizes) {
        TCellarRack rack;
        rack.setRackName(QString::fromLatin1(size.name));
        rack.SetColCount(size.columns);
        rack.SetRowCount(size.rows);
        RackCellarRacks().Add(QString(), rack);
    }
    EXPECT_EQ(MainFieldDropDownCsv(column), QStringLiteral(",1,2,3,4,5")) << "each label once, the widest rack's";
    EXPECT_EQ(MainFieldDropDownCsv(row), QStringLiteral(",1,2"));
    const TOptionFieldKind kind = MainOptionFieldKind(column);
    EXPECT_FALSE(kind.isDropDown) << "typed, with the labels as its lookup list";
    EXPECT_EQ(kind.csv, QStringLiteral(",1,2,3,4,5"));
}

TEST_F(MainPageRecordsTest, ARecordShowsItsStockInCasesAndItsNumbersAsText)
{
    TCellar r = BlankCellarRecord();
    r.CellarData.nwQty = 25;
    r.CellarData.nwBottlesPerCase = 0;
    r.WineData.Vintage.iVintage = IOCellarYearToShortInt(2015);
    r.WineData.Vintage.iAlcohol10 = 135;
    // The call also writes to the record: a case size of 0 is set to 12 before dividing. The 25
    // bottles then make 2 cases and 1 bottle.
    TPageNumberTexts t = MainCellarNumberTexts(r);
    EXPECT_EQ(r.CellarData.nwBottlesPerCase, 12) << "a case size of 0 becomes 12 in the record";
    EXPECT_EQ(t.cases, QStringLiteral("2"));
    EXPECT_EQ(t.bottles, QStringLiteral("1"));
    EXPECT_EQ(t.total, QStringLiteral("25"));
    EXPECT_EQ(t.vintage, QStringLiteral("2015"));
    EXPECT_EQ(t.alcohol, QStringLiteral("13.5"));
    r.WineData.Vintage.iAlcohol10 = 0;
    EXPECT_EQ(MainCellarNumberTexts(r).alcohol, QString());

    // A merit of 50 is hidden only while the record has no winery. Once the name is set below, the
    // same 50 is shown.
    r.WineData.Vintage.iVR = 50;
    EXPECT_EQ(MainCellarNumberTexts(r).merit, QString()) << "no name, merit 50: nothing typed yet";
    // Set through the store's field function, so that the name is held in its storage form.
    IOCellarSetFieldText(QString(), r, 170_fn, 0, QStringLiteral("Penfolds"));
    EXPECT_EQ(MainCellarNumberTexts(r).merit, QStringLiteral("50"));

    TCellar a = BlankCellarRecord();
    a.WineData.Vintage.iVintage = IOCellarYearToShortInt(2015);
    // The lower limit for showing a merit is the Add-Wine page's own: 65 stays hidden here,
    // although the Cellar page showed 50 for a named wine.
    a.WineData.Vintage.iVR = 65;
    EXPECT_EQ(MainAddWineNumberTexts(a).merit, QString()) << "an Add-Wine merit below 70 is not shown";
    a.WineData.Vintage.iVR = 91;
    EXPECT_EQ(MainAddWineNumberTexts(a).merit, QStringLiteral("91"));
    // The peak year is set while the vintage is taken away, so the empty text comes from the
    // missing vintage and not from a missing peak.
    a.WineData.Vintage.iVintage = kNoYear;
    a.WineData.Vintage.iBest = IOCellarYearToShortInt(2020);
    EXPECT_EQ(MainAddWineNumberTexts(a).bestAt, QString()) << "without a vintage the peak is not shown";
}

} // namespace
