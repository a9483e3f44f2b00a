// Damaged reference files load without a crash, read nothing past their end and say so in the trace.
#include "RefTestEnv.h"

#include "foundation/Country.h"
#include "reference/RefText.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"

namespace
{

// Builds a vintage file of a 4-byte header, with byte 2 set to 1 as the loader requires, followed
// by 4 bytes for each entry; two entries make 12 bytes. The last byte of every entry has its top
// bit set, the mark that starts a run.
QByteArray VintagesWithEntries(int entries)
{
    QByteArray bytes(4 + 4 * entries, '\0');
    bytes[0] = 0x17;
    bytes[2] = 1;
    for (int i = 0; i < entries; ++i) {
        bytes[4 + 4 * i] = 0x10;
        bytes[4 + 4 * i + 3] = char(0x80);
    }
    return bytes;
}

// One damaged file and what the load must leave behind. An empty damage function means the file is
// deleted instead of rewritten. The wine count leaves out the blank wine 0, while the vintage
// count includes the placeholder entry 0.
struct DamageRow {
    const char *what;
    const char *file; // the fixture file replaced ("" : none)
    std::function<QByteArray(const QByteArray &)> damage;
    int wines;
    int vintages;
    const char *trace;  // a trace line that must be there ("" : none)
    const char *status; // the status line shown ("" : none)
};

} // namespace

TEST(RefDamaged, FilesLoadWithinTheirBytes)
{
    // The intact fixture gives 4 wines and 4 vintages, so a row's other numbers show what the
    // damage cost. Cutting vint.dat to 4 + 4 + 2 bytes keeps the header, one whole entry and half
    // of another: the half is dropped, and one entry plus the placeholder makes 2. With 10 entries
    // too many, the count stops at kRefMaxVintages + 1, the same as for a file that is exactly
    // full.
    const DamageRow rows[] = {
        {"wine.ref cut inside its last record", "TSTwine.ref", [](const QByteArray &b) { return b.left(b.size() - 3); },
         3, 4, "wine.ref ends inside a record", ""},
        {"wine.ref cut inside the mask bytes of a record", "TSTwine.ref",
         [](const QByteArray &b) { return b.left(5 + 7 + 3); }, 2, 4, "wine.ref ends inside a record", ""},
        {"wine.ref of one all-zero record", "TSTwine.ref", [](const QByteArray &) { return QByteArray(5, '\0'); }, 1, 4,
         "", ""},
        {"vint.dat with more than 250,000 entries", "TSTvint.dat",
         [](const QByteArray &) { return VintagesWithEntries(kRefMaxVintages + 10); }, 4, kRefMaxVintages + 1,
         "vint.dat holds more than 250000 entries", ""},
        {"vint.dat of exactly 250,000 entries", "TSTvint.dat",
         [](const QByteArray &) { return VintagesWithEntries(kRefMaxVintages); }, 4, kRefMaxVintages + 1, "", ""},
        {"vint.dat cut inside an entry", "TSTvint.dat", [](const QByteArray &b) { return b.left(4 + 4 + 2); }, 4, 2,
         "vint.dat ends inside entry", ""},
        {"vint.dat shorter than its header", "TSTvint.dat", [](const QByteArray &b) { return b.left(2); }, 1, 1,
         "< Vintage File: ", "FATAL DATABASE ERROR: Reboot then re-install The Zurodoz Cellar."},
        {"vint.dat whose header byte 2 is not 1", "TSTvint.dat",
         [](QByteArray b) {
             // Only this byte changes, so the length and the entries stay good and the refusal can
             // come only from the header.
             b[2] = 0;
             return b;
         },
         1, 1, "< Vintage File: ", "FATAL DATABASE ERROR: Reboot then re-install The Zurodoz Cellar."},
        {"no vint.dat", "TSTvint.dat", nullptr, 1, 1,
         "< Vintage File: ", "FATAL DATABASE ERROR: Reboot then re-install The Zurodoz Cellar."},
        {"no labl.dat: one blank wine", "TSTlabl.dat", nullptr, 1, 1, "", ""},
        {"no wine.ref", "TSTwine.ref", nullptr, 0, 4, "", ""},
    };
    for (const DamageRow &r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh environment for every row keeps one row's damage, trace and status lines out of
        // the next.
        RefTestEnv env;
        env.copyFixture();
        const QString file = QString::fromLatin1(r.file);
        if (r.damage)
            env.writeFile(file, r.damage(env.readFile(file)));
        else
            QFile::remove(env.refDir + QLatin1Char('/') + file);
        RefInitData(QStringLiteral("TST"));
        EXPECT_EQ(RefDb()._iWines, r.wines);
        EXPECT_EQ(RefDb()._iVintages, r.vintages);
        if (*r.trace) {
            EXPECT_TRUE(env.trace().contains(QLatin1String(r.trace))) << env.trace().toStdString();
        }
        // Comparing the whole list also fails when the message is shown twice or another one comes
        // with it.
        if (*r.status)
            EXPECT_EQ(env.status.texts, QStringList{QString::fromLatin1(r.status)});
        else
            EXPECT_TRUE(env.status.texts.isEmpty());
        // A count of 1 alone would not tell a blank wine from a real one, so the record itself is
        // compared with a default one.
        if (QLatin1String(r.file) == QLatin1String("TSTlabl.dat")) {
            EXPECT_EQ(RefDb()._amWine[1], TWine{});
            EXPECT_EQ(RefDb()._amVintage[0].iVR, 1) << "the blank database passes the installation check";
        }
    }
}

TEST(RefDamaged, TextsStopAtTheEndOfTheFile)
{
    RefTestEnv env;
    env.copyFixture();
    // A text file cut right after a back-reference; a winery record beyond the cut.
    env.writeFile(QStringLiteral("TSTwine.hxt"), env.readFile(QStringLiteral("TSTwine.hxt")).left(33));
    RefInitData(QStringLiteral("TST"));
    // The decoder is called directly from here on, so the shortened text file is opened first.
    RefOpenTextFile(CountryState().InitRefFiles.Hxt);
    // Position 29 lies inside the 33 bytes kept. The text must still come out whole although the
    // file ends right after its back-reference, and the large limit of 9999 must not carry the
    // reading past the end.
    EXPECT_EQ(RefTextDecodeTrim(29, 9999, 0, QStringLiteral("TST")), QStringLiteral("red wine"));
    EXPECT_EQ(RefTextDecodeTrim(5000, 9999, 0, QStringLiteral("TST")), QString()) << "a position past the end";
    // A winery record that cannot be read comes back as 24 empty strings, not as a partly filled
    // one.
    const std::array<QString, 24> none{};
    EXPECT_EQ(RefWineryRecordAt(30, QStringLiteral("TST")), none);
}

TEST(RefDamaged, MissingListFilesGiveWhatTheirLoadersPromise)
{
    RefTestEnv env;
    env.copyFixture();
    RefInitData(QStringLiteral("TST"));
    // A copy taken before the second country loads, to compare with what that load leaves in the
    // shared list.
    const QStringList varieties = RefVarieties().StringList();
    // A second country with no type.dat, barc.dat or winy1.dat.
    env.copyFixture([](const QString &name) { return QStringLiteral("TSX") + name.mid(3); });
    for (const char *name : {"TSXtype.dat", "TSXbarc.dat", "TSXwiny1.dat"})
        QFile::remove(env.refDir + QLatin1Char('/') + QLatin1String(name));
    RefInitData(QStringLiteral("TSX"));
    EXPECT_EQ(RefVarieties().StringList(), varieties) << "a missing type.dat leaves the varieties as they were";
    EXPECT_EQ(RefBarcodes().StringList(), QStringList{QString()}) << "one empty item";
    EXPECT_TRUE(RefData().sWineryName().isEmpty());
    EXPECT_EQ(RefDb().LetterFirst[0], 0) << "no winery names: no letter has wines";
    // The same values MiniReference gives a letter without wines: first 0, last one less than the
    // wine count.
    EXPECT_EQ(RefDb().LetterLast[0], RefDb()._iWines - 1);
}

// Each row loads the reference data from the start, so each is a test of its own.
struct TVarietyPointerRow {
    // The first line of the country's type.dat, which decides where the varieties and the
    // drop-down come from.
    const char *firstLine;
    QStringList list;
    const char *dropDownFile;
};

class RefDamagedVarietyPointer : public ::testing::TestWithParam<TVarietyPointerRow>
{
};

// The two files hold different names, Merlot in the shared one and Shiraz in the country's own, so
// the resulting list shows which was read. In both, the first line is not kept as a variety and
// item 0 is empty.
TEST_P(RefDamagedVarietyPointer, ReadsTheSharedList)
{
    const TVarietyPointerRow &r = GetParam();
    RefTestEnv env;
    env.copyFixture();
    env.writeFile(QStringLiteral("Variety.ini"), "Variety\r\nMerlot\r\nRiesling\r\n");
    env.writeFile(QStringLiteral("TSTtype.dat"), QByteArray(r.firstLine) + "\r\nShiraz\r\nRiesling\r\n");
    RefInitData(QStringLiteral("TST"));
    EXPECT_EQ(RefVarieties().StringList(), r.list);
    EXPECT_TRUE(RefVarietyFileName().endsWith(QLatin1String(r.dropDownFile)));
}

// The three rows cover the three outcomes: list and drop-down both from the shared file, the list
// from the country's file with the shared drop-down, and both from the country's file.
INSTANTIATE_TEST_SUITE_P(
    RefDamaged, RefDamagedVarietyPointer,
    ::testing::Values(TVarietyPointerRow{"variety.ini", {"", "Merlot", "Riesling"}, "Variety.ini"},
                      TVarietyPointerRow{"WINETYPE.DAT", {"", "Shiraz", "Riesling"}, "Variety.ini"},
                      TVarietyPointerRow{"Wine Types", {"", "Shiraz", "Riesling"}, "TSTtype.dat"}));

// Loading a country again takes its wines and vintages as unpacked before: the same data and the same
// trace, until a file changes on disk.
TEST(RefDamaged, ACountryLoadedAgainGivesWhatItsFilesHoldNow)
{
    RefTestEnv env;
    env.copyFixture();
    // Cutting the file makes its load write a trace line, which lets the test check that a
    // repeated load writes it again. The TSX copy made next keeps its full vintages, so the two
    // countries differ: 2 against 4.
    env.writeFile(QStringLiteral("TSTvint.dat"), env.readFile(QStringLiteral("TSTvint.dat")).left(4 + 4 + 2));
    env.copyFixture([](const QString &name) { return QStringLiteral("TSX") + name.mid(3); });
    RefInitData(QStringLiteral("TST"));
    // Copies, not references, because the loads that follow refill these same vectors.
    const std::vector<TWine> wines = RefDb()._amWine;
    const std::vector<TVintage4> vintages = RefDb()._amVintage;
    const int vintageCount = RefDb()._iVintages;
    ASSERT_EQ(RefDb()._iWines, 4);

    RefInitData(QStringLiteral("TSX"));
    ASSERT_EQ(RefDb()._iVintages, 4) << "the other country's vintages";
    // Counted after the TSX load, so the one further line expected below can come only from
    // loading TST again.
    const qsizetype traced = env.trace().count(QLatin1String("vint.dat ends inside entry"));
    RefInitData(QStringLiteral("TST"));
    EXPECT_EQ(RefDb()._amWine, wines);
    EXPECT_EQ(RefDb()._iWines, 4);
    EXPECT_EQ(RefDb()._amVintage, vintages);
    EXPECT_EQ(RefDb()._iVintages, vintageCount);
    EXPECT_EQ(env.trace().count(QLatin1String("vint.dat ends inside entry")), traced + 1) << "traced again";

    // The wine file cut on disk: read again.
    const QByteArray cut = env.readFile(QStringLiteral("TSTwine.ref"));
    // Dropping 3 bytes breaks the last record, so a fresh read gives 3 wines, while data kept from
    // before would still give 4.
    env.writeFile(QStringLiteral("TSTwine.ref"), cut.left(cut.size() - 3));
    RefInitData(QStringLiteral("TST"));
    EXPECT_EQ(RefDb()._iWines, 3);
    EXPECT_TRUE(env.trace().contains(QLatin1String("wine.ref ends inside a record"))) << env.trace().toStdString();
}
