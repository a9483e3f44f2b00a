/*
 * Tests that bring wines in from text files through TListCellar::ImportFromFile and compare the
 * records, dialogs and trace with what is expected. The usual path is to write a small file with
 * fixture, queue the dialog answers, import, and read the records from index 1, since entry 0
 * holds the headings and Count includes it. Answers must be queued first because the dialogs are
 * asked while the import runs. The progress and country tests swap in their own services through
 * scoped seams that last as long as the object holding them.
 */
#include "ProgressRecorder.h"
#include "StoreFileTestSupport.h"

#include "foundation/Country.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/StrListFile.h"
#include "reference/RefMatch.h"
#include "store/IOCellarFind.h"
#include "store/TListCellar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// Holds one cellar that starts empty for each test. Tests that import several accepted files side
// by side make their own TListCellar, so that one case does not add to another.
class TListCellarImportTest : public StoreCellarTest
{
protected:
    // A fixture file as a user's program writes it: the lines given, each ended by CR LF.
    QString fixture(const char *name, const QStringList &lines)
    {
        const QString path = cellarPath(u(name));
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += line.toUtf8() + "\r\n";
        // Loops write the same name again for each row, so this has to replace the earlier content
        // and not append to it.
        WriteFileBytes(path, bytes);
        return path;
    }

    // The letters in items are switches by position. The default "Y" takes the wines; later tests
    // set the ninth letter for merging and the eleventh for the barcode search.
    bool import(const QString &path, const char *type = "CSV", const char *items = "Y")
    {
        return cellar.ImportFromFile(path, u(type), u(items), QString(), 0, false);
    }

    // Label, vintage and bottle size are fixed, so a file line that repeats them counts as the
    // same wine in the merge tests.
    void addWine(const char *winery, const char *qty, const char *tags = "")
    {
        TListRecord r;
        r.Set_sWinery(u(winery));
        r.Set_sLabel(u("Reserve"));
        r.Set_sVintage(u("2015"));
        r.Set_sQty(u(qty));
        r.Set_sUserField2(u("750 ml"));
        r.Set_sWineRackTags(u(tags));
        cellar.Add(r, 0, u("*"));
    }

    bool messageShown(const QString &start) const
    {
        for (const platform::DialogRequest &asked : dialogs.asked())
            if (asked.text.startsWith(start)) return true;
        return false;
    }

    TListCellar cellar;
};

TEST_F(TListCellarImportTest, HeadingsInAnyCaseAndOrderFillTheirFields)
{
    // A wine already present makes the imported line land behind it as record 2 with ID 2, which
    // an empty cellar could not show.
    addWine("Present", "1");
    struct Row {
        const char *shows;
        QStringList lines;
    };
    const Row rows[] = {
        {"the usual order", {u("Vintage,Winery,Label,Qty"), u("2015,Alpha,Reserve,6")}},
        {"other cases and order", {u("qty,WINERY,label,vINTAGE"), u("6,Alpha,Reserve,2015")}},
        {"trailing separators and blanks", {u("Vintage, Winery ,Label,Qty,,"), u("2015, Alpha ,Reserve,6,,")}},
    };
    for (const Row &row : rows) {
        TListCellar c;
        c.Add(cellar.SelectRecord(1), 0, u("*"));
        ASSERT_TRUE(c.ImportFromFile(fixture("in.csv", row.lines), u("CSV"), u("Y"), QString(), 0, false)) << row.shows;
        ASSERT_EQ(c.Count(), 3) << row.shows;
        TListRecord &r = c.SelectRecord(2);
        EXPECT_EQ(r.sWinery(), u("Alpha")) << row.shows;
        EXPECT_EQ(r.sLabel(), u("Reserve")) << row.shows;
        EXPECT_EQ(r.sVintage(), u("2015")) << row.shows;
        EXPECT_EQ(r.nwQty(), 6) << row.shows;
        // No column supplies the next three values: 12 bottles per case, today as the modified
        // date and 750 ml are filled in during the import.
        EXPECT_EQ(r.nwBottlesPerCase(), 12) << row.shows;
        EXPECT_EQ(r.sModified(), InitState().TodayText) << row.shows;
        EXPECT_EQ(r.sUserField2(), u("750 ml")) << row.shows;
        EXPECT_EQ(r.wID(), 2) << row.shows;
    }
    // No question was asked, so the two empty headings at the end of the third row passed without
    // a field pick.
    EXPECT_EQ(dialogs.asked().size(), 0);
}

TEST_F(TListCellarImportTest, HeadingAliasesCaptionsAndIgnoredColumns)
{
    // Type fills sRWSF, _CONTRIBUTED fills sContributed and Location fills sUserField1, while
    // Record ID and Ignore are passed over without a question.
    const QString path = fixture("aliases.csv", {u("Record ID,Winery,Type,_CONTRIBUTED,Location,Ignore,Qty"),
                                                 u("77,Alpha,Red,01 Jan 2020,Shelf 3,junk,2")});
    ASSERT_TRUE(import(path));
    ASSERT_EQ(cellar.Count(), 2);
    TListRecord &r = cellar.SelectRecord(1);
    // The file says 77, but the wine gets its position in the cellar as its ID.
    EXPECT_EQ(r.wID(), 1);
    EXPECT_EQ(r.sRWSF(), u("Red"));
    EXPECT_EQ(r.sContributed(), u("01 Jan 2020"));
    EXPECT_EQ(r.sUserField1(), u("Shelf 3"));
    // An ignored column neither fills a field nor lengthens the line.
    EXPECT_FALSE(r.ToCsv().contains(u("junk")));
    EXPECT_FALSE(r.ToCsv().contains(u("77")));
    EXPECT_EQ(dialogs.asked().size(), 0);
}

TEST_F(TListCellarImportTest, ATabFileWithALabelEqualToItsWineryAndAPeakYearToWorkOut)
{
    const QString path =
        fixture("wines.txt", {u("Winery\tLabel\tVariety\tVintage\tHold Until\tDrink By\tQty"),
                              u("Alpha\tAlpha\tShiraz/ Merlot/Cab\t2015\t01 Jan 2020\t01 Jan 2030\t3")});
    ASSERT_TRUE(import(path, "Tab"));
    ASSERT_EQ(cellar.Count(), 2);
    TListRecord &r = cellar.SelectRecord(1);
    // The label repeats the winery, so it is left empty rather than storing the name twice.
    EXPECT_EQ(r.sLabel(), QString());
    EXPECT_EQ(r.sVariety(), u("Shiraz, Merlot, Cab"));
    // The file has no column for this year: from 2020 and 2030 the import works out 2025, halfway
    // between them.
    EXPECT_EQ(r.sBest(), u("2025"));

    // Read as CSV, the TAB breaks the plain items of the headings and of the lines alike.
    TListCellar asCsv;
    ASSERT_TRUE(asCsv.ImportFromFile(path, u("CSV"), u("Y"), QString(), 0, false));
    ASSERT_EQ(asCsv.Count(), 2);
    EXPECT_EQ(asCsv.SelectRecord(1).sVariety(), u("Shiraz, Merlot, Cab"));
    EXPECT_EQ(dialogs.asked().size(), 0);
}

TEST_F(TListCellarImportTest, OnlyTheFirst123ColumnsAreRead)
{
    QStringList headings{u("Winery")};
    QStringList items{u("Alpha")};
    // Index 0 is the winery, so c = 122 is the 123rd column, the last one read, and c = 125 is the
    // 126th, past the limit. The other columns are headed Ignore to keep the field pick from being
    // asked.
    for (int c = 1; c < 130; ++c) {
        headings.append(c == 122 ? u("Label") : c == 125 ? u("Variety") : u("Ignore"));
        items.append(c == 122 ? u("Inside") : c == 125 ? u("Outside") : u("x"));
    }
    ASSERT_TRUE(import(fixture("wide.csv", {headings.join(u(",")), items.join(u(","))})));
    ASSERT_EQ(cellar.Count(), 2);
    EXPECT_EQ(cellar.SelectRecord(1).sLabel(), u("Inside"));
    EXPECT_EQ(cellar.SelectRecord(1).sVariety(), QString());
    EXPECT_EQ(dialogs.asked().size(), 0);
}

TEST_F(TListCellarImportTest, AnUnknownHeadingIsOfferedForAFieldPick)
{
    const QString path = fixture("unknown.csv", {u("Winery,Colour Code,Maker Memo,Qty"), u("Alpha,Red,memo,2")});
    // OK with index -1 confirms the dialog without a pick. This first import serves to catch the
    // question, so its result is not checked.
    dialogs.answer(platform::mrOk, QString(), -1);
    import(path);
    ASSERT_GE(dialogs.asked().size(), 1);
    const platform::DialogRequest &asked = dialogs.asked().at(0);
    EXPECT_EQ(asked.caption, u("Please select a field for \"COLOUR CODE\"."));
    EXPECT_TRUE(asked.items.contains(u("Wine Type")));
    // The list leaves out Reserved and EndExport, so a column cannot be sent to them.
    EXPECT_FALSE(asked.items.contains(u("Reserved")));
    EXPECT_FALSE(asked.items.contains(u("EndExport")));

    // Answered with a field: the column fills it; left without a pick: error 324, and the column is ignored.
    TListCellar c;
    dialogs.clear();
    dialogs.answer(platform::mrOk, QString(), int(asked.items.indexOf(u("Wine Type"))));
    // Answers are used up in column order: the one before goes to Colour Code, this one to Maker
    // Memo. Cancelling costs that column, but the import still succeeds.
    dialogs.answer(platform::mrCancel);
    ASSERT_TRUE(c.ImportFromFile(path, u("CSV"), u("Y"), QString(), 0, false));
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.SelectRecord(1).sRWSF(), u("Red"));
    EXPECT_TRUE(messageShown(u("I do not understand the heading \"MAKER MEMO\" in the first line of the file.  "
                               "Information in that column will be ignored.")));
}

TEST_F(TListCellarImportTest, AnEmptyOrMissingFileIsReported)
{
    // With no lines the fixture writes a file of zero bytes. It exists but has no headings, so the
    // format message is expected, not the one for a missing file.
    EXPECT_FALSE(import(fixture("empty.csv", {})));
    EXPECT_TRUE(messageShown(u("Incorrect Text File Format !\r\n\r\nThe file must be a standard text file.")));
    EXPECT_EQ(cellar.Count(), 0);

    dialogs.clear();
    const QString missing = cellarPath(u("missing.csv"));
    EXPECT_FALSE(import(missing));
    EXPECT_TRUE(messageShown(u("Could not find ") + missing));
}

TEST_F(TListCellarImportTest, AFileThatCannotBeReadIsReportedAndTraced)
{
    const QString folder = cellarPath(u("folder.csv"));
    // A folder under a file's name exists but cannot be read as a file, which brings about the
    // read failure without relying on permissions.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(import(folder));
    EXPECT_TRUE(messageShown(u("Cannot read ") + folder));
    EXPECT_TRUE(traceWritten(u("TListCellar.ImportFromFile ") + folder));
    // The running flag has to be cleared on the failure path too.
    EXPECT_FALSE(ListCellarImportRunning());
}

// A line longer than any record can hold is refused whole, naming its line, for CSV and TAB alike; the
// cellar keeps what it had.
TEST_F(TListCellarImportTest, ALineLongerThanARecordCanHoldIsRefusedNamingItsLine)
{
    addWine("Kept", "2");
    const int before = cellar.Count();
    for (const char *type : {"CSV", "Tab"}) {
        SCOPED_TRACE(type);
        dialogs.clear();
        const QString path = fixture("long.csv", {u("Winery,Label,Qty"), u("Fine,L,1"),
                                                  u("Huge") + QString(300000, QLatin1Char('x')) + u(",L,1")});
        EXPECT_FALSE(import(path, type));
        // On failure the last message is printed, cut to 200 characters; the empty list is handled
        // first because last() needs an entry.
        EXPECT_TRUE(messageShown(u("Cannot read ") + path + u("\r\nLine 3 is longer than a record can hold")))
            << (dialogs.asked().isEmpty() ? std::string() : dialogs.asked().last().text.left(200).toStdString());
        EXPECT_EQ(cellar.Count(), before) << "nothing of the refused file is added";
    }
}

// A backup or cellar file is bounded as a CSV file is: a record line beyond what a record can hold is refused.
TEST_F(TListCellarImportTest, ACellarFilesRecordLineLongerThanARecordCanHoldIsRefusedNamingItsLine)
{
    addWine("Kept", "2");
    const int before = cellar.Count();
    const QString path = fixture("long.clr", {u("BroskCellar,1"), u("1,Fine,L"),
                                              u("2,Huge") + QString(300000, QLatin1Char('x')) + u(",L"), u("EOF")});
    EXPECT_FALSE(import(path));
    EXPECT_TRUE(messageShown(u("Cannot read ") + path + u("\r\nLine 3 is longer than a record can hold")))
        << (dialogs.asked().isEmpty() ? std::string() : dialogs.asked().last().text.left(200).toStdString());
    EXPECT_EQ(cellar.Count(), before) << "nothing of the refused file is added";
}

TEST_F(TListCellarImportTest, ZeroStockLinesAreAskedAboutOnce)
{
    // Two of the three lines have no stock, and the single answer must hold for both.
    const QStringList lines{u("Winery,Label,Qty"), u("Empty One,L,0"), u("Full,L,3"), u("Empty Two,L,0")};
    struct Row {
        const char *shows;
        int answer;
        QStringList wineries;
    };
    const Row rows[] = {
        {"Yes drops every zero-stock line", platform::mrYes, {u("Full")}},
        {"No keeps them", platform::mrNo, {u("Empty One"), u("Full"), u("Empty Two")}},
    };
    for (const Row &row : rows) {
        dialogs.clear();
        dialogs.answer(row.answer);
        TListCellar c;
        ASSERT_TRUE(c.ImportFromFile(fixture("zero.csv", lines), u("CSV"), u("Y"), QString(), 0, false)) << row.shows;
        QStringList names;
        for (int i = 1; i < c.Count(); ++i)
            names.append(c.SelectRecord(i).sWinery());
        EXPECT_EQ(names, row.wineries) << row.shows;
        ASSERT_EQ(dialogs.asked().size(), 1) << row.shows;
        EXPECT_TRUE(dialogs.asked().at(0).text.startsWith(u("Caution: line 1 containing ")))
            << dialogs.asked().at(0).text.toStdString();
    }
}

TEST_F(TListCellarImportTest, MergeModeJoinsTheBottlesOfTheSameWine)
{
    addWine("Alpha", "4", "T1,T2,T3,T4");
    // The quotes keep "T5,T6" one item. Four bottles and two more give 6, and the tags, given with
    // commas, come back with semicolons, those of the present wine first.
    const QString path = fixture("merge.csv", {u("Winery,Label,Vintage,Bottle Size,Qty,Tags,User Notes 1"),
                                               u("Alpha,Reserve,2015,750 ml,2,\"T5,T6\",Lovely")});
    ASSERT_TRUE(import(path, "CSV", "YNNNNNNNY"));
    ASSERT_EQ(cellar.Count(), 2);
    TListRecord &r = cellar.SelectRecord(1);
    EXPECT_EQ(r.nwQty(), 6);
    EXPECT_EQ(r.sWineRackTags(), u("T1;T2;T3;T4;T5;T6"));
    EXPECT_EQ(r.sUserNotes1(), u("Lovely"));

    // Without merge mode the line is a wine of its own.
    ASSERT_TRUE(import(path));
    EXPECT_EQ(cellar.Count(), 3);
}

// Notes that differ only in the case of their letters are one note: the merge keeps the stored one.
TEST_F(TListCellarImportTest, MergedNotesCompareWithoutCase)
{
    addWine("Alpha", "1", "T1");
    const QString first = fixture("first.csv", {u("Winery,Label,Vintage,Bottle Size,Qty,User Notes 1"),
                                                u("Alpha,Reserve,2015,750 ml,1,Lovely fruit")});
    ASSERT_TRUE(import(first, "CSV", "YNNNNNNNY"));
    // The wine already has the note from the first merge, and this line offers the same words in
    // capitals. Count stays at 2 because both lines join the stored wine.
    const QString again = fixture("again.csv", {u("Winery,Label,Vintage,Bottle Size,Qty,User Notes 1"),
                                                u("Alpha,Reserve,2015,750 ml,1,LOVELY FRUIT")});
    ASSERT_TRUE(import(again, "CSV", "YNNNNNNNY"));
    ASSERT_EQ(cellar.Count(), 2);
    EXPECT_EQ(cellar.SelectRecord(1).sUserNotes1(), u("Lovely fruit"));
}

TEST_F(TListCellarImportTest, TheCellarLimitStopsTheImportWithError322)
{
    QStringList lines{u("Record ID,Winery")};
    // Makes kMaxCellarRecords - 2 wines. With the heading entry Count is kMaxCellarRecords - 1,
    // which leaves room for just two more.
    for (int i = 1; i <= kMaxCellarRecords - 2; ++i)
        lines.append(QString::number(i) + u(",W") + QString::number(i));
    TListCellar present;
    present.StringlistToListCellar(lines, false);
    ASSERT_EQ(present.Count(), kMaxCellarRecords - 1);
    QStringList current;
    present.ToCsvList(current);
    cellar.StringlistToListCellar(current, false);

    const QString path = fixture("more.csv", {u("Winery,Qty"), u("New 1,1"), u("New 2,1"), u("New 3,1")});
    // The result is false although New 1 and New 2 were added: what fitted stays, and the import
    // stops at New 3. A refused overlong line, by contrast, leaves the cellar as it was.
    EXPECT_FALSE(import(path));
    EXPECT_EQ(cellar.Count() - 1, kMaxCellarRecords);
    EXPECT_EQ(cellar.SelectRecord(kMaxCellarRecords).sWinery(), u("New 2"));
    EXPECT_TRUE(messageShown(u("This cellar is FULL.\r\nPlease remove entries with zero stock")));
}

} // namespace

TEST_F(TListCellarImportTest, AnImportShowsItsProgressLineByLine)
{
    TIOCellarOpenNeighbours neighbours;
    // neighbours is declared before the seam that points at it, so it is still alive when the seam
    // ends.
    TIOCellarOpenSeam::Scoped scoped{&neighbours};
    ProgressRecorder progress;
    progress.attach(neighbours);
    ASSERT_TRUE(import(fixture("three.csv", {u("Winery,Label,Qty"), u("A,L,1"), u("B,L,2"), u("C,L,3")})));
    ASSERT_EQ(progress.displays.size(), 1);
    const TProgressDisplay &shown = progress.displays.first();
    EXPECT_EQ(shown.id, 3);
    EXPECT_EQ(shown.caption, u("Importing"));
    EXPECT_EQ(shown.hint, u("Importing Records"));
    // One step for each wine line; the heading line is not counted.
    EXPECT_EQ(shown.steps, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(shown.ended);
}

namespace
{

// The reference as an import sees it: which countries were loaded, one winery's first wine, and barcodes
// that only the French data know.
class ImportReference : public RefFindServices, public RefMatchServices
{
public:
    // Saves the three shared settings before replacing them, since the destructor has to put them
    // back. LoadReferenceData notes each code and makes it the current country at once, so loaded
    // shows the order of the switches.
    ImportReference()
    {
        saved_ = {CountryState().InitCountryNames, CountryState().InitCountryCodes, IniReference().Country};
        CountryState().InitCountryNames = {u("Australia"), u("New Zealand"), u("France"), u("Other")};
        CountryState().InitCountryCodes = {u("AUS"), u("NZ"), u("FR"), u("ZZ")};
        IniReference().Country = u("AUS");
        neighbours_.LoadReferenceData = [this](const QString &code) {
            loaded << code;
            IniReference().Country = code;
        };
    }
    ~ImportReference() override
    {
        // std::tie builds a tuple of references, so this one assignment writes the three saved
        // values back.
        std::tie(CountryState().InitCountryNames, CountryState().InitCountryCodes, IniReference().Country) = saved_;
    }

    int RefFirstWineOfWinery(const QString &winery, bool &exact) override
    {
        // One winery is known. Its index 7 is the one ID2Record has a region for; 0 with exact
        // false means not found.
        exact = winery == u("Hill Estate");
        return exact ? 7 : 0;
    }
    TCellar ID2Record(int index, int) override
    {
        TCellar r = BlankCellarRecord();
        if (index == 7) r.WineData.Text.sRegion = u("Barossa Valley");
        return r;
    }
    int RefIndexOfBarcode(const QString &barcode) override
    {
        // The barcode is found just while FR is the current country, so a hit proves that the
        // import switched the reference.
        return IniReference().Country == u("FR") && barcode == u("3012345678901") ? 5 : -1;
    }
    int RefIndexOfVRLID(qint32) override { return -1; }

    QStringList loaded;

private:
    std::tuple<QStringList, QStringList, QString> saved_;
    // Members are built in the order written and destroyed in reverse, so the neighbours exist
    // before their seam and outlast it.
    TInitNeighbours neighbours_;
    TInitNeighboursSeam::Scoped scopedNeighbours_{&neighbours_};
    TRefFindSeam::Scoped scopedFind_{this};
    TRefMatchSeam::Scoped scopedMatch_{this};
};

} // namespace

TEST_F(TListCellarImportTest, EachLineSwitchesTheReferenceToItsCountryAndTheUsersComesBack)
{
    ImportReference reference;
    ASSERT_TRUE(import(fixture("countries.csv", {u("Winery,Label,Country,Region,Qty"), u("Hill Estate,Shiraz,NZ,,1"),
                                                 u("Hill Estate,Merlot,FR,Bordeaux,1"), u("Unknown,Red,,,1")})));
    // AUS is loaded once to return to the user's country; the third line, which names no country,
    // causes no further load.
    EXPECT_EQ(reference.loaded, (QStringList{u("NZ"), u("FR"), u("AUS")}));
    EXPECT_EQ(IniReference().Country, u("AUS"));

    // An empty region comes from the winery's first reference wine; a given one, or an unknown winery's, stays.
    const auto wine = [this](const char *label) {
        // Searches by label because the winery Hill Estate occurs twice, while the three labels
        // differ.
        for (int i = 1; i < cellar.Count(); ++i)
            if (cellar.SelectRecord(i).sLabel() == u(label)) return cellar.SelectRecord(i);
        return TListRecord();
    };
    const auto regionOf = [&wine](const char *label) { return wine(label).sRegion(); };
    EXPECT_EQ(regionOf("Shiraz"), u("Barossa Valley"));
    EXPECT_EQ(regionOf("Merlot"), u("Bordeaux"));
    EXPECT_EQ(regionOf("Red"), QString());
    // The wine keeps the country it was given.
    EXPECT_EQ(wine("Shiraz").sCountry(), u("NZ"));
}

TEST_F(TListCellarImportTest, ABarcodeUnknownHereIsFoundInTheCountryWhoseListHoldsIt)
{
    ImportReference reference;
    WriteFileBytes(UtilFolders().RefDir + u("NZbarc.dat"), "9300000000017\r\n");
    WriteFileBytes(UtilFolders().RefDir + u("FRbarc.dat"), "3012345678901\r\n3000000000002\r\n");
    // The item has leading zeros that the French list lacks: 0003012345678901 must be reduced to
    // 3012345678901 before it can match.
    ASSERT_TRUE(import(fixture("barcodes.csv", {u("Winery,Label,Barcode,Qty"), u("Some,Wine,0003012345678901,1")}),
                       "CSV", "YNNNNNNNNNY"));
    // value(0) gives an empty text when nothing was loaded, so the check fails instead of stopping
    // the run.
    EXPECT_EQ(reference.loaded.value(0), u("FR")) << reference.loaded.join(u(",")).toStdString();
    // Written out now, so that the count of found barcodes is in the log file when it is read
    // below.
    LogTraceAndFlush(QString());
    QString trace;
    for (const QFileInfo &file : QDir(UtilFolders().LogDir).entryInfoList({u("Brosk *.log")}))
        trace += QString::fromUtf8(ReadFileBytes(file.filePath()));
    EXPECT_TRUE(trace.contains(u("Barcodes Found = 1")));
}
