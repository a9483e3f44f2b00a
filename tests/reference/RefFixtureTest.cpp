// The hand-made byte-level fixture in tests/data/reference (country "TST"), read as the file formats say.
#include "RefTestEnv.h"

#include "foundation/CellarRecord.h"
#include "foundation/Country.h"
#include "foundation/Init.h"
#include "reference/RefFileCache.h"
#include "reference/RefText.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"

namespace
{

// Copies the bits instead of converting the number, so an expected value can be written as the
// four bytes in the file. Reading through a cast pointer would break the aliasing rules.
float FloatOfBits(quint32 bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace

// The five mask bytes have 40 bits, one for each byte of a wine record. A set bit means that the
// byte follows in the file, and a clear bit leaves it zero.
TEST(RefFixture, WineRecordsDecodeFromTheirMaskCoding)
{
    RefTestEnv env;
    env.copyFixture();
    RefInitData(QStringLiteral("TST"));
    const TRefDatabase &db = RefDb();
    // Stops here on a wrong count, since the checks below read elements up to 4.
    ASSERT_EQ(db._iWines, 4);
    EXPECT_EQ(db._amWine[0], TWine{}) << "element 0 is never a wine";
    EXPECT_EQ(db._amWine[1], TWine{}) << "five zero mask bytes give a blank wine";
    EXPECT_EQ(db._amWine[2].wIDWinery, 2) << "M0 = 0x05: bytes 0 and 2 follow";
    EXPECT_EQ(db._amWine[2].wIDLabel, 1);
    // Winery 2 and label 1 take one nonzero byte each, which leaves 38 of the 40 bytes at zero.
    EXPECT_EQ(TWineToBytes(db._amWine[2]).count('\0'), 38);

    // The bytes of this record count up from 1, so each value shows where its field lies: the
    // winery is made of bytes 1 and 2, low byte first, giving 0x0201, and the last field ends with
    // byte 0x28, which is 40. A shifted or swapped field would show at once.
    const TWine &full = db._amWine[3];
    EXPECT_EQ(full.wIDWinery, 0x0201);
    EXPECT_EQ(full.wIDVintages, 0x0A090807);
    EXPECT_EQ(full.nbVintages, 11);
    EXPECT_EQ(full.iVintage, 12);
    EXPECT_EQ(full.rValue, FloatOfBits(0x1211100F));
    EXPECT_EQ(full.ilText, 0x16151413);
    EXPECT_EQ(full.wIDBarcode, 0x1E1D);
    EXPECT_EQ(full.iVRLWineID, 0x2221201Fu);
    EXPECT_EQ(Int3ByteValue(full.iConsensusID), 0x252423u) << "24-bit fields are low byte first";
    EXPECT_EQ(Int3ByteValue(full.iBroskID), 0x282726u);

    // A record with plausible values. Its vintage run starts at entry 1, and its text position 1
    // is the one the notes are read from in the test of coded texts.
    const TWine &w = db._amWine[4];
    EXPECT_EQ(w.wIDWinery, 1);
    EXPECT_EQ(w.wIDVintages, 1);
    EXPECT_EQ(w.nbVintages, 3);
    EXPECT_EQ(w.iVintage, 18);
    EXPECT_EQ(w.bRedOrWhite, 1);
    EXPECT_FLOAT_EQ(w.rValue, 25.5f);
    EXPECT_EQ(w.ilText, 1);
    EXPECT_EQ(Int3ByteValue(w.iConsensusID), 0x010203u);
    EXPECT_EQ(Int3ByteValue(w.iBroskID), 0x123456u);
}

TEST(RefFixture, VintageHeaderAndRuns)
{
    RefTestEnv env;
    env.copyFixture();
    RefInitData(QStringLiteral("TST"));
    const TRefDatabase &db = RefDb();
    EXPECT_EQ(db._iRefDataYr, 2023);
    // Element 0 is included in the count, so 4 stands for the entries 1 to 3 and the header.
    EXPECT_EQ(db._iVintages, 4) << "the header counts";
    // The array keeps its full size whatever the count, and entries past the count are blank, as
    // the check of element 4 shows.
    EXPECT_EQ(db._amVintage.size(), std::size_t(kRefMaxVintages + 1));
    // Years are signed offsets from 2000, so this entry is 2018 with peak 2028. The top bit of the
    // fourth byte is set here and in nextRun but clear in second, and it must come through
    // unchanged.
    const TVintage4 first{18, 28, 90, quint8(0x80 | 0x32)};
    const TVintage4 second{20, -127, 0, 0x28};
    const TVintage4 nextRun{16, -128, 85, 0x85};
    EXPECT_EQ(db._amVintage[1], first);
    EXPECT_EQ(db._amVintage[2], second);
    EXPECT_EQ(db._amVintage[3], nextRun);
    EXPECT_EQ(db._amVintage[4], TVintage4{});
    EXPECT_TRUE(RefCheckInstallation());
}

TEST(RefFixture, ListsAreReadFromLineZeroAndKeptInStorageForm)
{
    RefTestEnv env;
    env.copyFixture();
    RefInitData(QStringLiteral("TST"));
    // "?X" loses its prefix, "+i" is one high byte (kept as a reference), a back-reference is expanded,
    // a byte with bit 7 ends its line, and "EOF" ends the list.
    const QStringList labels = {"", "Reserve", "X", "Caf&#233;", "Reserve Block", "Old", "Vine"};
    EXPECT_EQ(RefDb().RefLabels, labels);
    EXPECT_EQ(RefVarieties().StringList(), (QStringList{"", "Shiraz", "Riesling"})) << "item 0 is always empty";
    // Both barcodes stay on one line, and the leading zeros of the second are kept.
    EXPECT_EQ(RefBarcodes().StringList(), (QStringList{"", "9300000000013,0093123456789"}));
    EXPECT_EQ(RefConsensus().StringList(), (QStringList{"", "91.5 (12 reviews)"}));
    EXPECT_EQ(RefRegions().StringList(), (QStringList{"", "TST North", "TST South - Lower"}));
    EXPECT_EQ(RefData().sWineryName(),
              (QStringList{"", "Alpha Estate", "1847 Cellars", "zeta wines", "&#201;toile", "Beta"}));
    EXPECT_EQ(RefData().siWineryRegion(), (QStringList{"0", "1", "2", "1", "1", "2"}));
    EXPECT_EQ(RefData().siWineryDataYr(), (QStringList{"", "2020", "2021", "2019", "2022", "2023"}));
    EXPECT_TRUE(RefVarietyFileName().endsWith(QStringLiteral("TSTtype.dat")));
}

TEST(RefFixture, LetterIndexAndWineryLookups)
{
    RefTestEnv env;
    env.copyFixture();
    RefInitData(QStringLiteral("TST"));
    const TRefDatabase &db = RefDb();
    // Wine 2's winery begins with a digit and wine 4's with "A": both under A. Wine 3's winery line is
    // beyond the list and wine 1 has none: neither is indexed.
    EXPECT_EQ(db.LetterFirst[0], 2);
    EXPECT_EQ(db.LetterLast[0], 4);
    // A letter without wines has first index 0 and last index 4 - 1 = 3, so only the first index
    // tells that it is empty.
    for (int letter = 1; letter < 26; ++letter) {
        EXPECT_EQ(db.LetterFirst[std::size_t(letter)], 0) << letter;
        EXPECT_EQ(db.LetterLast[std::size_t(letter)], 3) << "a letter without wines keeps _iWines - 1";
    }
    TRefData &data = RefData();
    // Names are filed by initial in the order of the file, not sorted. A leading digit or an
    // escaped character goes under A, and a small z goes under Z.
    EXPECT_EQ(data.TRef_amAZWineryNameList[0], (QStringList{"Alpha Estate", "1847 Cellars", "&#201;toile"}));
    EXPECT_EQ(data.TRef_amAZWineryNameList[25], QStringList{"zeta wines"});
    struct {
        const char *name;
        bool exists;
    } rows[] = {{"ALPHA ESTATE", true}, {"Zeta Wines", true}, {"&#201;TOILE", true},
                {"1847 cellars", true}, {"Gamma", false},     {"", false}};
    for (const auto &r : rows)
        EXPECT_EQ(data.RefWineryExists(QString::fromLatin1(r.name)), r.exists) << r.name;
    // This number is the position of the winery's record in the text file; the test of winery
    // records reads position 60 directly.
    EXPECT_EQ(RefWineryILText(1), 60);
    EXPECT_EQ(RefWineryILText(3), 0) << "a line that is no number";
    EXPECT_EQ(RefWineryILText(9), 0) << "beyond the list";
}

TEST(RefFixture, CodedTextsDecodeAsTheTokenTableSays)
{
    RefTestEnv env;
    env.copyFixture();
    RefInitData(QStringLiteral("TST"));
    // The decoder gets a position but no file name, so the text file must be opened first.
    RefOpenTextFile(CountryState().InitRefFiles.Hxt);
    struct {
        const char *what;
        int position;
        QString text;
    } rows[] = {
        {"one-byte tokens", 1, QStringLiteral("red wine")},
        {"two-byte tokens, end as a two-byte 0", 4, QStringLiteral("wine")},
        {"every word form, then plain bytes", 8,
         QString::fromLatin1("\"classic\" it's caf\xe9 @mid-red \r\nwine Reserve xxxxxxxxxxx &#233;t&#233; "
                             "semi;colon end~ Plain \xe9")},
        {"back-references of 2 and of 1 byte", 29, QStringLiteral("red wine red")},
        {"24-bit back-reference", 38, QStringLiteral("red wine")},
        {"long words past the dictionary are blanks", 44, QStringLiteral("red   wine")},
        {"a text cut by the end of the file", 178, QStringLiteral("red wine")},
    };
    for (const auto &r : rows)
        EXPECT_EQ(RefTextDecodeTrim(r.position, 9999, 0, QStringLiteral("TST")), r.text) << r.what;
    // This reader takes the file name itself and keeps the closing line break that the trimming
    // decoder removes. Position 0 means no text.
    EXPECT_EQ(RefReadTextAt(1, CountryState().InitRefFiles.Hxt), QStringLiteral("red wine\r\n"));
    EXPECT_EQ(RefReadTextAt(0, CountryState().InitRefFiles.Hxt), QString());
    EXPECT_EQ(RefWineNotesText(RefDb()._amWine[4].ilText), QStringLiteral("red wine\r\n"));
    // The decode budget: two bytes take the first token and the one that reaches the count.
    EXPECT_EQ(RefTextDecodeTrim(1, 1, 0, QStringLiteral("TST")), QStringLiteral("red"));
}

// The text at position 54 refers back to itself, so following it blindly would not end. The
// decoder has to keep what it read before the loop, stay short and leave a message in the trace.
TEST(RefFixture, SelfReferencingBackReferenceEndsWithATrace)
{
    RefTestEnv env;
    env.copyFixture();
    RefInitData(QStringLiteral("TST"));
    RefOpenTextFile(CountryState().InitRefFiles.Hxt);
    const QString text = RefTextDecodeTrim(54, 9999, 0, QStringLiteral("TST"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("red red")));
    EXPECT_LT(text.size(), 200);
    EXPECT_TRUE(env.trace().contains(QStringLiteral("RefTextDecode: back-reference loop")));
}

TEST(RefFixture, WineryRecordsGiveTheirMaskedItems)
{
    RefTestEnv env;
    env.copyFixture();
    RefInitData(QStringLiteral("TST"));
    // Items that are not set stay empty and are compared too, so an item decoded into the wrong
    // place fails. Mask 0x000011 has bits 0 and 4 set, which gives items 0 and 4.
    std::array<QString, 24> a;
    a[0] = QStringLiteral("Alpha Estate");
    a[4] = QStringLiteral("(08) 8563 1234");
    EXPECT_EQ(RefWineryRecordAt(60, QStringLiteral("TST")), a) << "mask 0x000011: name and telephone only";
    std::array<QString, 24> b;
    b[0] = QStringLiteral("Beta");
    b[6] = QStringLiteral("info@beta.example");
    b[12] = QStringLiteral("sales@beta.example");
    b[16] = QStringLiteral("www.beta.example");
    EXPECT_EQ(RefWineryRecordAt(RefWineryILText(5), QStringLiteral("TST")), b)
        << "the web address gets www. and completes the e-mail items";
    std::array<QString, 24> c;
    c[0] = QStringLiteral("Gamma");
    // With the address kept as it is, the e-mail item is not completed either and stays "info".
    c[6] = QStringLiteral("info");
    c[16] = QStringLiteral("https://shop.gamma.example");
    EXPECT_EQ(RefWineryRecordAt(132, QStringLiteral("TST")), c) << "a leading = keeps the address as it is";
}

TEST(RefFixture, FileNamesResolveWithoutRegardToCase)
{
    RefTestEnv env;
    // Each file is copied under a lower-case name. Where the file system tells case apart, opening
    // the names as the program spells them would find nothing.
    env.copyFixture([](const QString &name) { return name.toLower(); });
    RefInitData(QStringLiteral("TST"));
    EXPECT_EQ(RefDb()._iWines, 4);
    EXPECT_EQ(RefDb().RefLabels.size(), 7);
    EXPECT_EQ(RefData().sWineryName().size(), 6);
    EXPECT_EQ(RefWineNotesText(1), QStringLiteral("red wine\r\n"));
}

TEST(RefFixture, EmptyOrUnknownCodeLoadsUsa)
{
    for (const char *code : {"", "?", " ? "}) {
        // A fresh environment for each code, so a country loaded in one round cannot make the next
        // one pass.
        RefTestEnv env;
        // Replaces the first three letters of each file name, so the fixture appears as the data
        // of the USA.
        env.copyFixture([](const QString &name) { return QStringLiteral("USA") + name.mid(3); });
        RefInitData(QString::fromLatin1(code));
        EXPECT_EQ(IniReference().Country, QStringLiteral("USA")) << code;
        EXPECT_EQ(RefDb()._iWines, 4) << code;
    }
}

// The foundation reaches the reference database only through the loader the reference module installs.
TEST(RefFixture, TheFoundationLoadsAFixtureCountryThroughTheInstalledLoader)
{
    RefTestEnv env;
    env.copyFixture();
    // The first call comes before the loader is installed and has to leave the database empty; the
    // same call after it loads the four wines.
    InitLoadReferenceData(QStringLiteral("TST"));
    EXPECT_EQ(RefDb()._iWines, 0) << "nothing installed: nothing loaded";
    RefInstallLoader();
    InitLoadReferenceData(QStringLiteral("TST"));
    EXPECT_EQ(RefDb()._iWines, 4);
    EXPECT_EQ(IniReference().Country, QStringLiteral("TST"));
}
