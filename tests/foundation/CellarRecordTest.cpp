/*
 * Checks the byte layout of the cellar records and the small conversions around them. Hand-written
 * byte blocks are decoded into structs, compared field by field and encoded again, so reading and
 * writing are held to one layout. Table-driven cases then pin the helpers for years, colours and
 * merit scores, and a last case covers copying and equality of whole records.
 */
#include "foundation/CellarRecord.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(CellarRecord, WineDecodesEveryFieldAtItsOffset)
{
    QByteArray bytes(TWine::kSize, '\0');
    // The offset is a by-value parameter that moves on with each byte, so one call fills
    // consecutive bytes. Numbers go in lowest byte first: 0x34, 0x12 is 0x1234.
    auto put = [&](int offset, std::initializer_list<int> values) {
        for (int v : values)
            bytes[offset++] = char(v);
    };
    put(0, {0x34, 0x12});              // wIDWinery 0x1234
    put(2, {0x02, 0x01});              // wIDLabel 0x0102
    put(4, {0xFF, 0xFF});              // wIDVariety 65535
    put(6, {0xFE, 0xFF, 0xFF, 0xFF});  // wIDVintages -2
    // The vintage byte is signed: 0x86 is 134, and 134 - 256 gives -122.
    put(10, {7, 0x86, 93, 2});         // nbVintages, iVintage -122, nbRating, bRedOrWhite
    put(14, {0x00, 0x00, 0x20, 0x41}); // rValue 10.0f
    put(18, {0x10, 0x27, 0x00, 0x00}); // ilText 10000
    put(22, {91, 0xEB, 3, 4, 5, 6});   // iVR, iWineDataYr -21, own rating, critics 1 to 3
    put(28, {0x0A, 0x00});             // wIDBarcode 10
    put(30, {0x78, 0x56, 0x34, 0x92}); // iVRLWineID 0x92345678
    put(34, {0x01, 0x02, 0x03});       // iConsensusID 0x030201
    put(37, {0xFF, 0xFF, 0xFF});       // iBroskID 16777215

    const TWine w = TWineFromBytes(bytes.constData());
    EXPECT_EQ(w.wIDWinery, 0x1234);
    EXPECT_EQ(w.wIDLabel, 0x0102);
    // All ones gives 65535 because this ID is unsigned, while 0xFFFFFFFE in the next field gives
    // -2 because that one is signed.
    EXPECT_EQ(w.wIDVariety, 65535);
    EXPECT_EQ(w.wIDVintages, -2);
    EXPECT_EQ(w.nbVintages, 7);
    EXPECT_EQ(w.iVintage, -122);
    EXPECT_EQ(w.nbRating, 93);
    EXPECT_EQ(w.bRedOrWhite, 2);
    EXPECT_FLOAT_EQ(w.rValue, 10.0f);
    EXPECT_EQ(w.ilText, 10000);
    EXPECT_EQ(w.iVR, 91);
    EXPECT_EQ(w.iWineDataYr, -21);
    EXPECT_EQ(w.ixMyRating, 3);
    EXPECT_EQ(w.iCriticRating1, 4);
    EXPECT_EQ(w.iCriticRating2, 5);
    EXPECT_EQ(w.iCriticRating3, 6);
    EXPECT_EQ(w.wIDBarcode, 10);
    EXPECT_EQ(w.iVRLWineID, 0x92345678u);
    EXPECT_EQ(Int3ByteValue(w.iConsensusID), 0x030201u);
    EXPECT_EQ(Int3ByteValue(w.iBroskID), 16777215u);

    EXPECT_EQ(TWineToBytes(w), bytes);
}

TEST(CellarRecord, VintageIsFiveBytesInOrder)
{
    // The fourth value, 135, is above the signed limit of 127 and must not come back as -121,
    // whereas the second must stay -127.
    const char bytes[] = {char(21), char(-127), char(94), char(135), char(3)};
    const TVintage v = TVintageFromBytes(bytes);
    EXPECT_EQ(v, (TVintage{21, -127, 94, 135, 3}));
    EXPECT_EQ(TVintageToBytes(v), QByteArray(bytes, TVintage::kSize));
}

TEST(CellarRecord, ThreeByteNumbersKeepTheLow24Bits)
{
    // Bits above the lowest 24 are dropped, not clamped: 16777216 is 2 to the power 24 and becomes
    // 0, and 0x12345678 loses its 0x12.
    const struct {
        quint32 in, out;
    } rows[] = {{0, 0}, {16777215, 16777215}, {16777216, 0}, {16777217, 1}, {0x12345678, 0x345678}};
    for (const auto &r : rows)
        EXPECT_EQ(Int3ByteValue(Int3ByteOf(r.in)), r.out) << r.in;
    EXPECT_EQ(Int3ByteOf(0x030201), (Int3Byte{1, 2, 3}));
}

TEST(CellarRecord, BlankRecordsHoldNoVintageAndEveryColourForTheFilter)
{
    EXPECT_EQ(BlankVintage(), (TVintage{kNoYear, kNoYear, 0, 0, 0}));
    EXPECT_EQ(BlankCellarRecord().WineData.Vintage, BlankVintage());
    EXPECT_EQ(BlankCellarRecord().WineData.Wine.iVintage, kNoYear);
    EXPECT_EQ(BlankCellarRecord().CellarData, TCellarData{});
    EXPECT_TRUE(BlankCellarRecord().WineData.Text.sWinery.isEmpty());
    EXPECT_EQ(BlankWineFilter().Wine.bRedOrWhite, kColourAll);
    EXPECT_EQ(BlankWineFilter().Vintage.iVintage, kNoYear);
    EXPECT_EQ(BlankWineFilter().Vintage.iBest, kNoYear);
    EXPECT_FALSE(BlankWineFilter().FilterList.has_value());

    // A record with nothing set reads its vintage byte 0 as the year 2000, not as no year.
    EXPECT_EQ(IOCellarYearText(TCellar{}.WineData.Vintage.iVintage), QStringLiteral("2000"));
}

TEST(CellarRecord, YearBytes)
{
    // The byte is the year minus 2000, so 1875 gives -125. Writing reaches further back than
    // reading: 1873 is still written as -127 but reads back as 0, meaning no year.
    const struct {
        const char *name;
        int year;
        qint8 byte;
        int readBack;
    } rows[] = {
        {"first year kept", 1875, -125, 1875},
        {"1873 reads as no year", 1873, -127, 0},
        {"1874 reads as no year", 1874, -126, 0},
        {"last year", 2126, 126, 2126},
        {"after the last", 2127, kNoYear, 0},
        {"zero", 0, kNoYear, 0},
        {"2021", 2021, 21, 2021},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(IOCellarYearToShortInt(r.year), r.byte) << r.name;
        EXPECT_EQ(IOCellarYearOfShortInt(IOCellarYearToShortInt(r.year)), r.readBack) << r.name;
    }
    EXPECT_EQ(IOCellarYearText(kNoYear), QString());
    EXPECT_EQ(IOCellarYearText(21), QStringLiteral("2021"));
}

TEST(CellarRecord, YearTextsWithTwoDigits)
{
    // Short numbers get a century: 50 means 2050 and is stored as 50, while 51 means 1951 and is
    // stored as -49. Zero, 1850 and text that is no number give kNoYear.
    const struct {
        const char *text;
        qint8 byte;
    } rows[] = {{"1", 1},    {"50", 50},        {"51", -49},      {"99", -1},
                {"2005", 5}, {"1850", kNoYear}, {"abc", kNoYear}, {"0", kNoYear}};
    for (const auto &r : rows)
        EXPECT_EQ(IOCellarYearTextToShortInt(QString::fromLatin1(r.text)), r.byte) << r.text;
}

TEST(CellarRecord, ColourBitsByFirstLetter)
{
    // Sparkling and Champagne share bit 4, and a text without a colour letter of its own falls
    // back to 8, as the empty one does.
    const struct {
        const char *type;
        quint8 bits;
    } rows[] = {{"Red", 1},    {"White", 2},     {"Sparkling", 4}, {"Champagne", 4},
                {"Blush", 16}, {"Fortified", 8}, {"Port", 8},      {"", 8}};
    for (const auto &r : rows)
        EXPECT_EQ(IOCellarWineColourBit(QString::fromLatin1(r.type)), r.bits) << r.type;
}

TEST(CellarRecord, MeritIsKeptThreeTimes)
{
    // Single-digit scores are multiplied by ten, so 9 reads as 90, while 10 and above stay as they
    // are. Stored 1 and stored 10 therefore both read as 10.
    const struct {
        int stored, read;
    } rows[] = {{9, 90}, {10, 10}, {1, 10}, {0, 0}, {95, 95}};
    for (const auto &r : rows) {
        TCellar c;
        c.WineData.Vintage.iVR = qint8(r.stored);
        CellarScaleMerit(c);
        EXPECT_EQ(c.WineData.Vintage.iVR, r.read) << r.stored;
        EXPECT_EQ(c.WineData.Wine.iVR, r.read) << r.stored;
        EXPECT_EQ(c.WineData.Wine.nbRating, r.read) << r.stored;
    }
    TCellar c;
    CellarSetMerit(c, 88);
    EXPECT_EQ(c.WineData.Vintage.iVR, 88);
    EXPECT_EQ(c.WineData.Wine.iVR, 88);
    EXPECT_EQ(c.WineData.Wine.nbRating, 88);
}

TEST(CellarRecord, RecordsCopyTheirTexts)
{
    TCellar a;
    a.WineData.Text.sWinery = QStringLiteral("Hill");
    a.CellarData.sTagCSV = QStringLiteral("1;2");
    TCellar b = a;
    // Appending to the copy must leave the original at Hill. Equality goes by content, so putting
    // the text back makes the records equal again.
    b.WineData.Text.sWinery += QStringLiteral(" Top");
    EXPECT_EQ(a.WineData.Text.sWinery, QStringLiteral("Hill"));
    EXPECT_FALSE(a == b);
    b.WineData.Text.sWinery = a.WineData.Text.sWinery;
    EXPECT_TRUE(a == b);
}
