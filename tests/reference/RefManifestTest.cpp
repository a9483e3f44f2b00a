// The generated data sets: the readers must reproduce every fact of the generator's manifest.
#include "RefTestEnv.h"

#include "RefGen.h"
#include "RefGenCoding.h"
#include "RefGenerated.h"
#include "foundation/Country.h"
#include "foundation/StrListFile.h"
#include "reference/RefFileCache.h"
#include "reference/RefText.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellarScramble.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace
{

using DataSet = RefGeneratedSet;

const DataSet &Generated(refgen::Profile profile)
{
    return RefGenerated(profile);
}

// Joins the items with line feeds and digests the UTF-8 bytes, so the order, the number and the
// empty items of a list all count: "a", "b" is digested as a, line feed, b.
QString DigestOf(const QStringList &list)
{
    return refgen::DigestText(refgen::Digest(list.join('\n').toUtf8()));
}

// A value that is not a string becomes an empty item, so the positions in the list are kept.
QStringList ToList(const QJsonArray &a)
{
    QStringList out;
    for (const QJsonValue &v : a)
        out << v.toString();
    return out;
}

// Checks one country of a manifest against what the readers load.
void CheckCountry(const QJsonObject &c)
{
    const QString code = c["code"].toString();
    // Adds the country's code to each failure message from here on, since the same checks run for
    // many countries.
    SCOPED_TRACE(code.toStdString());
    RefInitData(code);
    const TRefDatabase &db = RefDb();
    const QJsonObject counts = c["counts"].toObject();
    // A wrong count ends the checks of this country only, because the assertion returns from this
    // function; the caller goes on with the next country. The later loops index the array by this
    // count.
    ASSERT_EQ(db._iWines, counts["wines"].toInt());
    EXPECT_EQ(db._iVintages, counts["vintages"].toInt());
    EXPECT_EQ(db._iRefDataYr, c["dataYear"].toInt());
    EXPECT_EQ(db.RefLabels.size(), counts["labels"].toInt());
    EXPECT_EQ(RefData().sWineryName().size(), counts["wineries"].toInt());
    EXPECT_EQ(RefVarieties().StringList().size(), counts["varieties"].toInt());
    EXPECT_EQ(RefRegions().StringList().size(), counts["regions"].toInt());
    EXPECT_EQ(RefBarcodes().StringList().size(), counts["barcodes"].toInt());
    EXPECT_EQ(RefConsensus().StringList().size(), counts["consensus"].toInt());
    EXPECT_TRUE(RefCheckInstallation());

    // The records are put back into bytes and digested, so one comparison covers every wine and
    // vintage. Wines run from 1 up to and including the count, while the vintage count includes
    // element 0, so that loop starts at 0 and stops before the count.
    QByteArray wines, vintages;
    for (int i = 1; i <= db._iWines; ++i)
        wines += TWineToBytes(db._amWine[std::size_t(i)]);
    for (int i = 0; i < db._iVintages; ++i) {
        const TVintage4 &v = db._amVintage[std::size_t(i)];
        vintages += char(v.iVintage);
        vintages += char(v.iBest);
        vintages += char(v.iVR);
        vintages += char(v.iAvgRatingMarkV);
    }
    const QJsonObject digests = c["digests"].toObject();
    EXPECT_EQ(refgen::DigestText(refgen::Digest(wines)), digests["wines"].toString());
    EXPECT_EQ(refgen::DigestText(refgen::Digest(vintages)), digests["vintages"].toString());
    EXPECT_EQ(DigestOf(db.RefLabels), digests["labels"].toString());
    EXPECT_EQ(DigestOf(RefData().sWineryName()), digests["wineryNames"].toString());
    EXPECT_EQ(DigestOf(RefData().siWineryRegion()), digests["wineryRegions"].toString());
    EXPECT_EQ(DigestOf(RefData().siWineryILText()), digests["wineryTexts"].toString());
    EXPECT_EQ(DigestOf(RefData().siWineryDataYr()), digests["wineryYears"].toString());
    EXPECT_EQ(DigestOf(RefVarieties().StringList()), digests["varieties"].toString());
    EXPECT_EQ(DigestOf(RefRegions().StringList()), digests["regions"].toString());
    EXPECT_EQ(DigestOf(RefBarcodes().StringList()), digests["barcodes"].toString());
    EXPECT_EQ(DigestOf(RefConsensus().StringList()), digests["consensus"].toString());

    for (int letter = 0; letter < 26; ++letter) {
        EXPECT_EQ(db.LetterFirst[std::size_t(letter)], c["letterFirst"][letter].toInt()) << letter;
        EXPECT_EQ(db.LetterLast[std::size_t(letter)], c["letterLast"][letter].toInt()) << letter;
    }
    // The country's own variety file may point at a shared list. The first check is on the
    // country's file name, the second on the file the list was really loaded from.
    EXPECT_TRUE(RefVarietyFileName().endsWith(c["varietyFileName"].toString(), Qt::CaseInsensitive));
    EXPECT_TRUE(RefVarieties().TRef_sLoadedFilename.endsWith(c["varietySource"].toString(), Qt::CaseInsensitive));

    // Reads the lines through value(), which gives an empty text beyond the end, so a list that is
    // too short fails a comparison instead of reading outside it.
    for (const QJsonValue &v : c["labels"].toArray())
        EXPECT_EQ(db.RefLabels.value(v["line"].toInt()), v["text"].toString()) << v["line"].toInt();
    for (const QJsonValue &v : c["wineries"].toArray()) {
        const int line = v["line"].toInt();
        EXPECT_EQ(RefData().sWineryName().value(line), v["name"].toString());
        EXPECT_EQ(RefData().siWineryRegion().value(line), QString::number(v["region"].toInt()));
        EXPECT_EQ(RefData().siWineryILText().value(line), v["text"].toString());
    }
    for (const QJsonValue &v : c["sampleWines"].toArray()) {
        // Compares the raw record first and then the texts its ids lead to, so a list shifted by
        // one line is noticed even when the record itself is right.
        const TWine &w = db._amWine[std::size_t(v["index"].toInt())];
        EXPECT_EQ(QString::fromLatin1(TWineToBytes(w).toHex()), v["bytes"].toString()) << v["index"].toInt();
        EXPECT_EQ(RefData().sWineryName().value(w.wIDWinery), v["winery"].toString());
        EXPECT_EQ(db.RefLabels.value(w.wIDLabel), v["label"].toString());
        EXPECT_EQ(RefVarieties().StringList().value(w.wIDVariety), v["variety"].toString());
        EXPECT_EQ(RefBarcodes().StringList().value(w.wIDBarcode), v["barcodeLine"].toString());
        const QJsonArray run = v["vintageRun"].toArray();
        for (int k = 0; k < run.size(); ++k) {
            // The run lies in consecutive entries from the wine's first one: with a start of 10, k
            // = 2 reads entry 12.
            const TVintage4 &e = db._amVintage[std::size_t(w.wIDVintages + k)];
            const char raw[4] = {char(e.iVintage), char(e.iBest), char(e.iVR), char(e.iAvgRatingMarkV)};
            const QByteArray bytes(raw, 4);
            EXPECT_EQ(QString::fromLatin1(bytes.toHex()), run[k].toString());
        }
    }

    // Look-ups: the lines holding a barcode, the lowest wine of an id.
    const QStringList &barcodes = RefBarcodes().StringList();
    for (const QJsonValue &v : c["barcodes"].toArray()) {
        const QString barcode = v["code"].toString();
        QJsonArray lines;
        for (int line = 1; line < barcodes.size(); ++line)
            if (barcodes.at(line).split(',').contains(barcode)) lines.append(line);
        EXPECT_EQ(lines, v["lines"].toArray()) << barcode.toStdString();
        const int wine = v["wine"].toInt();
        const int line = db._amWine[std::size_t(wine)].wIDBarcode;
        EXPECT_TRUE(barcodes.value(line).split(',').contains(barcode));
        // No wine before the expected one may use the same line, which makes the expected wine the
        // lowest with that barcode line.
        for (int j = 1; j < wine; ++j)
            EXPECT_NE(db._amWine[std::size_t(j)].wIDBarcode, line);
    }
    // Walks up from wine 1 and stops at the first match, so an id shared by several wines gives
    // the lowest one. The result is -1 when no wine has the id.
    auto lowest = [&](auto field, quint32 id) {
        for (int j = 1; j <= db._iWines; ++j)
            if (field(db._amWine[std::size_t(j)]) == id) return j;
        return -1;
    };
    for (const QJsonValue &v : c["broskIds"].toArray())
        EXPECT_EQ(lowest([](const TWine &w) { return Int3ByteValue(w.iBroskID); }, quint32(v["id"].toInt())),
                  v["wine"].toInt());
    for (const QJsonValue &v : c["vrlIds"].toArray())
        EXPECT_EQ(lowest([](const TWine &w) { return w.iVRLWineID; }, quint32(v["id"].toInt())), v["wine"].toInt());

    // The decoder works on the opened file, so this must follow the loading of the country and
    // come before the first text.
    RefOpenTextFile(CountryState().InitRefFiles.Hxt);
    for (const QJsonValue &v : c["texts"].toArray()) {
        const int pos = v["pos"].toInt();
        EXPECT_EQ(RefTextDecodeTrim(pos, 9999, 0, code), v["text"].toString()) << pos;
        // The notes shown for a wine differ from the decoded text in two ways: a line break is
        // added at the end, and each opening brace becomes a blank.
        QString shown = v["text"].toString() + QStringLiteral("\r\n");
        shown.replace('{', ' ');
        EXPECT_EQ(RefWineNotesText(pos), shown) << pos;
    }
    for (const QJsonValue &v : c["wineryRecords"].toArray()) {
        const int pos = v["pos"].toInt();
        // The winery's line has to lead to the same position the record is then read from, so both
        // the index and the record are checked.
        EXPECT_EQ(RefWineryILText(v["line"].toInt()), pos);
        const std::array<QString, 24> items = RefWineryRecordAt(pos, code);
        // The manifest lists the items after the web address and the e-mail items have been
        // completed, which is the form the reader returns.
        const QStringList expected = ToList(v["completed"].toArray());
        EXPECT_EQ(QStringList(items.begin(), items.end()), expected) << pos;
    }
    for (const QJsonValue &v : c["wineryExists"].toArray())
        EXPECT_EQ(RefData().RefWineryExists(v["name"].toString()), v["exists"].toBool())
            << v["name"].toString().toStdString();
}

// Runs the same check for each profile, so a new profile only has to be added to the list of
// values below.
class RefManifest : public ::testing::TestWithParam<refgen::Profile>
{
};

TEST_P(RefManifest, ReadersReproduceEveryFactOfEveryCountry)
{
    const DataSet &set = Generated(GetParam());
    RefTestEnv env;
    // Reads the generated files where they lie instead of copying them. The set is shared by the
    // whole run, so a test must not change anything in this folder.
    RefTestEnv::useRefFolder(set.dir.path() + QStringLiteral("/Ref"));
    const QJsonArray countries = set.manifest["countries"].toArray();
    // Without this, an empty manifest would pass, since the loop would have nothing to check.
    ASSERT_FALSE(countries.isEmpty());
    for (const QJsonValue &c : countries)
        CheckCountry(c.toObject());
    // The shared generic list serves the country whose "type.dat" points at it.
    for (const QJsonValue &c : countries)
        if (c["varietySource"].toString() == QLatin1String("Variety.ini")) {
            // The loop above left its last country loaded, so this one has to be loaded again
            // before its varieties are compared.
            RefInitData(c["code"].toString());
            EXPECT_EQ(RefVarieties().StringList(), ToList(set.manifest["genericVarieties"].toArray()));
        }
}

// The profile's name becomes part of the test name, so a failure shows which data set it came
// from.
INSTANTIATE_TEST_SUITE_P(Profiles, RefManifest,
                         ::testing::Values(refgen::Profile::Tiny, refgen::Profile::Realistic, refgen::Profile::Stress),
                         [](const auto &profile) { return refgen::ProfileName(profile.param).toStdString(); });

TEST(RefGenerated, SwitchingBackToACountryReadsNothingFromDisk)
{
    const DataSet &set = Generated(refgen::Profile::Tiny);
    RefTestEnv env;
    RefTestEnv::useRefFolder(set.dir.path() + QStringLiteral("/Ref"));
    // The lists are read when they are first asked for, so each one is touched to make its disk
    // read happen now. A list left out here would not be covered by the count of reads.
    auto touchAll = [] {
        RefVarieties().StringList();
        RefBarcodes().StringList();
        RefConsensus().StringList();
        RefRegions().StringList();
        RefData().siWineryRegion();
        RefData().siWineryILText();
        RefData().siWineryDataYr();
    };
    RefInitData(QStringLiteral("AUS"));
    touchAll();
    // Keeps a copy of the bytes, because loading the next country replaces the array they come
    // from.
    const QByteArray ausWine = TWineToBytes(RefDb()._amWine[10]);
    RefInitData(QStringLiteral("USA"));
    touchAll();
    // Taken when both countries have been loaded and touched, so any further read would mean that
    // the data of the first country was not kept.
    const int reads = RefCacheDiskReads();
    RefInitData(QStringLiteral("AUS"));
    touchAll();
    EXPECT_EQ(RefCacheDiskReads(), reads);
    EXPECT_EQ(TWineToBytes(RefDb()._amWine[10]), ausWine);

    // The same country again: the name lists keep what they hold, the arrays are rebuilt.
    RefInitData(QStringLiteral("AUS"));
    // Checked before any list is touched again, so the flag shows that reloading the same country
    // did not drop the list.
    EXPECT_TRUE(RefBarcodes().TRef_fLoaded);
    EXPECT_EQ(TWineToBytes(RefDb()._amWine[10]), ausWine);
}

TEST(RefGenerated, SameSeedSameBytes)
{
    QTemporaryDir a, b;
    for (QTemporaryDir *d : {&a, &b}) {
        // Both runs use the default options and differ only in the folder, so any difference in
        // the bytes comes from the generator itself.
        refgen::Options options;
        options.outDir = d->path();
        QString error;
        ASSERT_TRUE(refgen::Generate(options, &error));
    }
    const QDir da(a.path());
    const QStringList names = da.entryList(QDir::Files);
    // Guards the loop below, which would pass without comparing anything if the folder were empty.
    EXPECT_GT(names.size(), 70);
    for (const QString &name : names) {
        QFile fa(da.filePath(name)), fb(QDir(b.path()).filePath(name));
        // A file missing from the second folder fails here, before the contents are compared.
        ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        EXPECT_EQ(fa.readAll(), fb.readAll()) << name.toStdString();
    }
}

TEST(RefGenerated, VarietalNotesReadBackThroughTheLineTransform)
{
    const DataSet &set = Generated(refgen::Profile::Tiny);
    QString header = StrNoHeaderMarker();
    QStringList lines;
    StrListLoadFromFile(set.dir.path() + QStringLiteral("/Ref/VarietalNotes.hxt"), header, lines);
    const QJsonArray facts = set.manifest["varietalNotes"].toArray();
    // Fact i belongs to line i + 1 because of the heading. The sizes must agree before the loop
    // indexes the lines.
    ASSERT_EQ(lines.size(), facts.size() + 1) << "line 0 is a heading";
    for (int i = 0; i < facts.size(); ++i) {
        // The order matters: the line transform is undone first, then the text is decoded, and
        // only then do the commas separate the four items.
        const QStringList items = StrDecodeIfAny(IOCellarScrambleLine(0, lines.at(i + 1))).split(',');
        ASSERT_EQ(items.size(), 4);
        EXPECT_EQ(items.at(0), facts[i]["variety"].toString());
        EXPECT_EQ(items.at(2), facts[i]["related"].toString());
        // The notes are stored on one line with "/n" in place of each line break, so it is turned
        // back before comparing. The replacement works on a copy, since the items are constant.
        EXPECT_EQ(QString(items.at(3)).replace(QStringLiteral("/n"), QStringLiteral("\r\n")),
                  facts[i]["notes"].toString());
    }
}

} // namespace
