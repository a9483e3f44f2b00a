#include "CellarLifeFixture.h"

#include "foundation/Main.h"
#include "racks/RackView.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarTransfer.h"
#include "support/StoredWineDiff.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace
{

// Two real cellars in the test's cellar folder: "Home.clr" (open, the source) and "Away.clr" (the target).
class IOCellarTransferTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        InitUserFieldLabels();
    }

    // Writes the target first and the source last, since the source must be the open cellar when
    // the transfer starts. Record numbers count from 1, in the order of the vectors. Both files
    // keep their names, so a further call in a loop replaces the cellars of the round before.
    void makeCellars(const std::vector<TCellar> &sourceWines, const std::vector<TCellar> &targetWines)
    {
        QStringList awayLines;
        for (size_t i = 0; i < targetWines.size(); ++i)
            awayLines << line(targetWines[i], int(i) + 1);
        target = writeCellarFile(QStringLiteral("Away.clr"), awayLines);
        LogCreateLogfile(target);
        QStringList homeLines;
        for (size_t i = 0; i < sourceWines.size(); ++i)
            homeLines << line(sourceWines[i], int(i) + 1);
        source = writeCellarFile(QStringLiteral("Home.clr"), homeLines);
        LogCreateLogfile(source);
        ASSERT_TRUE(CellarUserOpenCellar(source));
    }

    // Every record of a cellar, read through the store (which opens that cellar).
    static std::vector<TCellar> records(const QString &cellar)
    {
        std::vector<TCellar> all;
        // Rows count from 1 up to and including the count. The cellar read stays open after the
        // return, and calls with an empty cellar name then refer to it.
        const int count = IOCellarRecordCount(cellar, BlankCellarRecord());
        for (int row = 1; row <= count; ++row) {
            TCellar r;
            IOCellarReadRecord(cellar, r, row);
            all.push_back(r);
        }
        return all;
    }
    static QString winery(const TCellar &r) { return r.WineData.Text.sWinery; }
    static QStringList wineries(const std::vector<TCellar> &all)
    {
        QStringList names;
        for (const TCellar &r : all)
            names << winery(r);
        return names;
    }
    // Takes the record by value, so it can be called with a const record and leaves the caller's
    // record alone.
    static QString field(TCellar r, int number, int bottle = 0)
    {
        return IOCellarGetFieldText(QString(), r, TFieldNumber(number), bottle);
    }

    // The Cellar page's transfer of the record at the row of the open cellar.
    TCellarTransfer transferOf(int row, int quantity, const QString &tag = QString(), int takeOut = 1)
    {
        // Read by the empty cellar name, so the source must be the open cellar here. The quantity
        // is passed separately and may differ from the record's stock; takeOut 1 moves the bottles
        // and 0 copies them.
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        TCellarTransfer t;
        t.target = target;
        t.wine.Text = r.WineData.Text;
        t.wine.Vintage = r.WineData.Vintage;
        t.row = row;
        t.notes1 = r.CellarData.sUserNotes1;
        t.notes2 = r.CellarData.sUserNotes2;
        t.wineryDetails = QStringLiteral("*");
        t.quantity = quantity;
        t.tag = tag;
        t.location = r.CellarData.sLocation;
        t.bottleSize = r.CellarData.sBottleSize;
        t.takeOut = takeOut;
        return t;
    }

    // A wine whose bottles carry tags and places in rack "Main" (column k + 1, row 1).
    static TCellar tagged(const QString &name, const QStringList &tags)
    {
        // The stock equals the number of tags, one per bottle. An empty string in the list makes a
        // bottle that has a place but no tag.
        TCellar r = wine(name, QStringLiteral("Label"), QStringLiteral("Shiraz"), int(tags.size()));
        for (int k = 0; k < tags.size(); ++k) {
            // Fields 215 to 218 hold the tag, rack, column and row, and the bottle index k selects
            // whose. For the tags T1, T2, T3 the bottle T2 has index 1 and stands in column 2.
            IOCellarSetFieldText(QString(), r, 215_fn, k, tags.at(k));
            IOCellarSetFieldText(QString(), r, 216_fn, k, QStringLiteral("Main"));
            IOCellarSetFieldText(QString(), r, 217_fn, k, QString::number(k + 1));
            IOCellarSetFieldText(QString(), r, 218_fn, k, QStringLiteral("1"));
        }
        return r;
    }

    QString source;
    QString target;
};

// The target holds only another wine, so nothing can be merged and the bottle becomes the second
// record there. The stock is split 3 = 2 + 1, and the log of the new record names the cellar it
// came from.
TEST_F(IOCellarTransferTest, OneUntaggedBottleStartsANewRecordAndLeavesTwoBehind)
{
    makeCellars({wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 3)},
                {wine(QStringLiteral("Other"), QStringLiteral("Label"), QStringLiteral("Merlot"), 4)});
    TCellar result;
    ASSERT_TRUE(CellarTransfer(transferOf(1, 1), result));

    EXPECT_EQ(MainState().PendingStatusText, QStringLiteral("1 bottle(s) of ") +
                                                 IOCellarWineName(records(source).at(0)) +
                                                 QStringLiteral(" transferred to ") + target);
    const std::vector<TCellar> kept = records(source);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].CellarData.nwQty, 2);

    const std::vector<TCellar> arrived = records(target);
    ASSERT_EQ(wineries(arrived), (QStringList{"Other", "Ridge"}));
    EXPECT_EQ(arrived[1].CellarData.nwQty, 1);
    EXPECT_EQ(RackCountTaggedBottles(arrived[1]), 0);
    EXPECT_TRUE(IOCellarWineLogText(QString(), const_cast<TCellar &>(arrived[1]))
                    .contains(QStringLiteral("Moved from Home.clr\r\n")));
    EXPECT_EQ(dialogs.asked().size(), 0);
}

// The tagged bottle takes its tag and place into bottle 0 of the new record; in the source it loses both
// and the other bottles keep theirs.
TEST_F(IOCellarTransferTest, OneTaggedBottleCarriesItsTagAndPlace)
{
    makeCellars({tagged(QStringLiteral("Ridge"), {"T1", "T2", "T3"})}, {});
    TCellar result;
    ASSERT_TRUE(CellarTransfer(transferOf(1, 1, QStringLiteral("T2")), result));

    TCellar kept = records(source).at(0);
    EXPECT_EQ(kept.CellarData.nwQty, 2);
    EXPECT_EQ(field(kept, 215, 0), QStringLiteral("T1"));
    // The bottles behind the removed one close up: T3 moves from index 2 to index 1 and brings its
    // own column 3 along, so tag and place stay together.
    EXPECT_EQ(field(kept, 215, 1), QStringLiteral("T3"));
    EXPECT_EQ(field(kept, 217, 1), QStringLiteral("3"));

    TCellar arrived = records(target).at(0);
    EXPECT_EQ(arrived.CellarData.nwQty, 1);
    EXPECT_EQ(field(arrived, 215, 0), QStringLiteral("T2"));
    EXPECT_EQ(field(arrived, 216, 0), QStringLiteral("Main"));
    // Column 2 is the place T2 had in the source; only its index changes, from 1 to 0.
    EXPECT_EQ(field(arrived, 217, 0), QStringLiteral("2"));
    EXPECT_EQ(field(arrived, 218, 0), QStringLiteral("1"));
}

// With several tagged bottles the transfer cannot tell which ones are meant. It therefore accepts
// one bottle named by its tag, or the whole stock, and refuses two of three or one without a tag.
// A refusal leaves all 3 bottles in the source and no record in the target.
TEST_F(IOCellarTransferTest, TaggedRecordsMoveOneBottleOrAllButNotPartOfTheStock)
{
    struct Case {
        const char *name;
        int quantity;
        QString tag;
        bool moved;
        QString refusal;
    };
    const Case cases[] = {
        {"two of three", 2, QString(), false, QStringLiteral("Sorry, This record has multiple tags.")},
        {"one without its tag", 1, QString(), false, QStringLiteral("Please specify the tag to transfer.")},
        {"one with its tag", 1, QStringLiteral("C3"), true, QString()},
        {"the whole stock", 3, QString(), true, QString()},
    };
    // The prefix goes up by one letter per case, so the third case has the tags C1 to C3 and can
    // name "C3". Adding or moving a case before it means changing that tag.
    QChar prefix = QLatin1Char('A');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // Each case its own tags: the target keeps what an earlier case moved into it.
        QStringList tags;
        for (int k = 1; k <= 3; ++k)
            tags << prefix + QString::number(k);
        prefix = QChar(prefix.unicode() + 1);
        makeCellars({tagged(QStringLiteral("Ridge"), tags)}, {});
        TCellar result;
        EXPECT_EQ(CellarTransfer(transferOf(1, c.quantity, c.tag), result), c.moved);
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(asked(c.refusal));
        }
        // The stock left is 3 - 1 = 2 for the single bottle and 3 - 3 = 0 for the whole stock,
        // where the record itself stays.
        EXPECT_EQ(records(source).at(0).CellarData.nwQty, c.moved ? 3 - c.quantity : 3);
        EXPECT_EQ(records(target).size(), c.moved ? 1u : 0u);
    }
}

// The same wine with the same identity text is added to without a question; the notes are joined.
TEST_F(IOCellarTransferTest, RecordMergesIntoAnIdenticalWineWithoutAsking)
{
    TCellar ours = wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 3);
    ours.CellarData.sUserNotes1 = QStringLiteral("Bought at the door");
    TCellar theirs = wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2);
    theirs.CellarData.sUserNotes1 = QStringLiteral("Gift");
    makeCellars({ours}, {wine(QStringLiteral("Other"), QStringLiteral("L"), QStringLiteral("V")), theirs});
    // The heading of the joined notes carries the current day, so the day is fixed before the
    // transfer.
    setDay(2021, 6, 5);

    TCellarTransfer t = transferOf(1, 3);
    t.moveRecord = true;
    TCellar result;
    ASSERT_TRUE(CellarTransfer(t, result));

    EXPECT_EQ(dialogs.asked().size(), 0);
    const std::vector<TCellar> arrived = records(target);
    ASSERT_EQ(arrived.size(), 2u);
    // The wine is found in the second record of the target, and the stocks add up: 2 + 3 = 5.
    EXPECT_EQ(arrived[1].CellarData.nwQty, 5);
    // The target's own note comes first, then an empty line, the dated heading and the note that
    // arrived.
    EXPECT_EQ(arrived[1].CellarData.sUserNotes1,
              QStringLiteral("Gift\r\n\r\n05 Jun 2021 Additional Notes:\r\nBought at the door"));
    // The emptied record stays in the source with stock 0, even though moveRecord is set; only the
    // bulk commands remove rows.
    EXPECT_EQ(records(source).at(0).CellarData.nwQty, 0);
}

// Bottles added to the same wine keep their tags and places, after the target's own bottles; a tag the
// target already uses elsewhere stops the transfer.
TEST_F(IOCellarTransferTest, MergedBottlesKeepTheirTagsAfterTheTargetsOwn)
{
    makeCellars({tagged(QStringLiteral("Ridge"), {"S1", "S2"})},
                {tagged(QStringLiteral("Ridge"), {"A1"}), tagged(QStringLiteral("Other"), {"X9"})});
    TCellar result;
    ASSERT_TRUE(CellarTransfer(transferOf(1, 2), result));
    // The target's one bottle keeps index 0, and the two that arrive take indexes 1 and 2. S2 was
    // the second bottle of the source, so it still stands in column 2 although it is now the third
    // bottle here.
    TCellar merged = records(target).at(0);
    EXPECT_EQ(merged.CellarData.nwQty, 3);
    EXPECT_EQ(field(merged, 215, 0), QStringLiteral("A1"));
    EXPECT_EQ(field(merged, 215, 1), QStringLiteral("S1"));
    EXPECT_EQ(field(merged, 215, 2), QStringLiteral("S2"));
    EXPECT_EQ(field(merged, 216, 2), QStringLiteral("Main"));
    EXPECT_EQ(field(merged, 217, 2), QStringLiteral("2"));

    dialogs.clear();
    // X9 belongs to the record Other, not to the Ridge record the bottle would be added to, so the
    // check has to cover the whole target cellar. It comes before any change: both stocks are
    // still 1 afterwards.
    makeCellars({tagged(QStringLiteral("Ridge"), {"X9"})},
                {tagged(QStringLiteral("Ridge"), {"A1"}), tagged(QStringLiteral("Other"), {"X9"})});
    EXPECT_FALSE(CellarTransfer(transferOf(1, 1, QStringLiteral("X9")), result));
    EXPECT_TRUE(asked(QStringLiteral("Tag \"X9\" is already in use in ") + target));
    EXPECT_EQ(records(target).at(0).CellarData.nwQty, 1);
    EXPECT_EQ(records(source).at(0).CellarData.nwQty, 1);
}

// A wine of the same names but another identity text (another location) asks first; a closed question
// stops the transfer and leaves both cellars as they were, No makes a record of its own.
TEST_F(IOCellarTransferTest, SameNamesElsewhereAskBeforeAddingToTheStock)
{
    // Yes gives one record with 2 + 3 = 5 bottles. No gives two records, the first still with its
    // 2. Cancel leaves one record with 2 and the source with its 3.
    struct Case {
        int answer;
        bool moved;
        size_t awayRecords;
        int awayStock;
    };
    for (const Case &c :
         {Case{platform::mrYes, true, 1, 5}, Case{platform::mrNo, true, 2, 2}, Case{platform::mrCancel, false, 1, 2}}) {
        SCOPED_TRACE(c.answer);
        dialogs.clear();
        TCellar theirs = wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2);
        theirs.CellarData.sLocation = QStringLiteral("Garage");
        makeCellars({wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 3)}, {theirs});
        dialogs.answer(c.answer);

        TCellar result;
        EXPECT_EQ(CellarTransfer(transferOf(1, 3), result), c.moved);

        ASSERT_EQ(dialogs.asked().size(), 1);
        // The question names the location of the record already in the target, not that of the
        // wine being transferred.
        EXPECT_EQ(dialogs.asked().at(0).text,
                  QStringLiteral("This wine is already in ") + target +
                      QStringLiteral(" at location Garage.\r\n\r\nAdd to existing stock record at Garage?"));
        EXPECT_EQ(records(source).at(0).CellarData.nwQty, c.moved ? 0 : 3);
        const std::vector<TCellar> arrived = records(target);
        EXPECT_EQ(arrived.size(), c.awayRecords);
        EXPECT_EQ(arrived.at(0).CellarData.nwQty, c.awayStock);
    }
}

// takeOut 0 makes the transfer a copy: stock, tags and places arrive in the target, while the
// source is neither marked as changed nor written.
TEST_F(IOCellarTransferTest, CopyLeavesTheSourceUnchanged)
{
    makeCellars({tagged(QStringLiteral("Ridge"), {"T1", "T2"})}, {});
    const QByteArray before = ReadFileBytes(source);
    TCellar result;
    ASSERT_TRUE(CellarTransfer(transferOf(1, 2, QString(), 0), result));

    // The text for a copy leaves out the wine's name, which explains the two blanks; a move names
    // the wine in that place.
    EXPECT_EQ(MainState().PendingStatusText, QStringLiteral("2 bottle(s)  copied to ") + target);
    EXPECT_FALSE(IOCellarIsDirty());
    // Closed before the bytes are compared, so that a write made on closing would show up as well.
    IOCellarClose();
    EXPECT_EQ(ReadFileBytes(source), before);
    TCellar arrived = records(target).at(0);
    EXPECT_EQ(arrived.CellarData.nwQty, 2);
    EXPECT_EQ(field(arrived, 215, 1), QStringLiteral("T2"));
}

TEST_F(IOCellarTransferTest, MovingMoreThanTheSourceHoldsSetsItsStockToZero)
{
    // Two bottles of which only one has a tag, so the refusal for records with multiple tags does
    // not come into play.
    makeCellars({tagged(QStringLiteral("Ridge"), {"T1", ""})}, {});
    // The Cellar page's quantity was raised above the stock before the transfer.
    TCellarTransfer t = transferOf(1, 5);
    TCellar result;
    ASSERT_TRUE(CellarTransfer(t, result));

    EXPECT_TRUE(asked(QStringLiteral("You transferred more than you have in this cellar\r\nTotal in ") + source +
                      QStringLiteral(" has been set to zero and all tags cleared")));
    // The stock stops at 0 instead of going to 2 - 5 = -3, and the remaining tag goes with it.
    TCellar kept = records(source).at(0);
    EXPECT_EQ(kept.CellarData.nwQty, 0);
    EXPECT_EQ(RackCountTaggedBottles(kept), 0);
}

// The open cellar named another way (a detour through a folder, a link) is still the same file.
TEST_F(IOCellarTransferTest, TransferIntoTheOpenCellarByAnotherSpellingIsRefused)
{
    makeCellars({wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 3)}, {});
    // The folder has to exist, or the path through "sub/.." would not lead to the file.
    QDir(cellarFolder()).mkdir(QStringLiteral("sub"));
    ASSERT_TRUE(QFile::link(cellarFolder(), tempFolder() + QStringLiteral("/linked")));
    const QByteArray before = ReadFileBytes(source);
    const QString spellings[] = {
        source,
        cellarFolder() + QStringLiteral("/sub/../Home.clr"),
        cellarFolder() + QStringLiteral("/./Home.clr"),
        QStringLiteral("Home.clr"),
        tempFolder() + QStringLiteral("/linked/Home.clr"),
    };
    for (const QString &spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        dialogs.clear();
        // transferOf reads the record from the open cellar, so each refused round must leave the
        // source open for the next one.
        TCellarTransfer t = transferOf(1, 1);
        t.target = spelling;
        TCellar result;
        EXPECT_FALSE(CellarTransfer(t, result));
        EXPECT_TRUE(asked(QStringLiteral("You cannot transfer wine within the same cellar")));

        dialogs.clear();
        // The bulk command has a check of its own to pass: it must refuse the same spellings with
        // the same message as the single transfer.
        CellarTransferRecords(spelling, true);
        EXPECT_TRUE(asked(QStringLiteral("You cannot transfer wine within the same cellar")));
    }
    EXPECT_EQ(records(source).at(0).CellarData.nwQty, 3);
    // An unchanged stock is not enough: the file must also be the same byte for byte once the
    // cellar is closed.
    IOCellarClose();
    EXPECT_EQ(ReadFileBytes(source), before);
    // A cellar whose name differs only in letter case is another file here.
    EXPECT_FALSE(IOCellarSameCellarFile(source, cellarFolder() + QStringLiteral("/kept.clr")));
}

// With true the command takes all named records whatever their stock, so B goes along with 0
// bottles. The nameless record stays although it has 2 bottles. Rows 1, 3 and 4 are removed, which
// takes care with row numbers, as each removal shifts the rows behind it.
TEST_F(IOCellarTransferTest, MoveAllSkipsNamelessRecordsAndRemovesExactlyTheMovedRows)
{
    TCellar nameless = wine(QString(), QString(), QString(), 2, QStringLiteral("Barossa"));
    nameless.CellarData.sUserNotes1 = QStringLiteral("no name");
    makeCellars({wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V"), 1), nameless,
                 wine(QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("V"), 0),
                 wine(QStringLiteral("C"), QStringLiteral("L"), QStringLiteral("V"), 4)},
                {wine(QStringLiteral("Z"), QStringLiteral("L"), QStringLiteral("V"), 1)});
    ASSERT_EQ(records(source).size(), 4u);
    ASSERT_TRUE(CellarUserOpenCellar(source));

    CellarTransferRecords(target, true);

    EXPECT_EQ(wineries(records(target)), (QStringList{"Z", "A", "B", "C"}));
    const std::vector<TCellar> kept = records(source);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].CellarData.sUserNotes1, QStringLiteral("no name"));
    // The record that stays was number 2 and is numbered again from 1.
    EXPECT_EQ(kept[0].wID, 1);
}

// With false only records with stock 0 are taken. B stays because of its 2 bottles, and the
// nameless record stays although it has none. The order is kept on both sides.
TEST_F(IOCellarTransferTest, MoveOfZeroStockTakesOnlyNamedEmptyRecords)
{
    const TCellar nameless = wine(QString(), QString(), QString(), 0, QStringLiteral("Barossa"));
    makeCellars({wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V"), 0), nameless,
                 wine(QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("V"), 2),
                 wine(QStringLiteral("C"), QStringLiteral("L"), QStringLiteral("V"), 0)},
                {});

    CellarTransferRecords(target, false);

    EXPECT_EQ(wineries(records(target)), (QStringList{"A", "C"}));
    EXPECT_EQ(wineries(records(source)), (QStringList{"", "B"}));
}

// The target has one free record for two wines. A still fits and fills it, B does not, and then
// neither is removed from the source. A wine may end up in both cellars this way, but none is
// lost.
TEST_F(IOCellarTransferTest, BulkMoveIntoAFullCellarRemovesNothing)
{
    QStringList full;
    // Stops one short of the limit, which leaves exactly one free record.
    for (int row = 1; row < kMaxCellarRecords; ++row)
        full << line(wine(QStringLiteral("Full %1").arg(row), QStringLiteral("L"), QStringLiteral("V")), row);
    makeCellars({wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V"), 1),
                 wine(QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("V"), 1)},
                {});
    // makeCellars has just written an empty target. The cellar is closed, the target replaced by
    // the nearly full one and the source opened again, as the transfer starts from the open
    // cellar.
    IOCellarClose();
    target = writeCellarFile(QStringLiteral("Away.clr"), full);
    ASSERT_TRUE(CellarUserOpenCellar(source));

    CellarTransferRecords(target, true);

    EXPECT_TRUE(asked(target + QStringLiteral(" is full and could not accept all records")));
    EXPECT_EQ(wineries(records(source)), (QStringList{"A", "B"}));
    EXPECT_EQ(records(target).size(), size_t(kMaxCellarRecords));
}

// A target that cannot take the wine says so once, whether the wine is new there or kept as a record of its
// own beside the same wine; the source keeps its bottles.
TEST_F(IOCellarTransferTest, AFullTargetGivesOneMessageAndTheSourceKeepsItsBottles)
{
    const struct {
        const char *what;
        bool sameWineThere;
        const char *message;
    } rows[] = {{"a wine new to the target", false, "Sorry, Cellar is FULL"},
                {"a separate record beside the same wine", true, "Cellar is FULL"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The same wine kept elsewhere in the target: a record of its own, never merged unasked.
        TCellar there = wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 1);
        there.CellarData.sLocation = QStringLiteral("Shed");
        QStringList full;
        // Fills the target right up to the limit. In the second case the first record is the same
        // wine at another location, so the total is the same in both.
        for (int r = 1; r <= kMaxCellarRecords; ++r)
            full << line(r == 1 && row.sameWineThere
                             ? there
                             : wine(QStringLiteral("Full %1").arg(r), QStringLiteral("L"), QStringLiteral("V")),
                         r);
        makeCellars({wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 3)}, {});
        IOCellarClose();
        target = writeCellarFile(QStringLiteral("Away.clr"), full);
        ASSERT_TRUE(CellarUserOpenCellar(source));
        dialogs.clear();

        TCellarTransfer t = transferOf(1, 1);
        // With moveRecord set, the same wine at another location is not asked about but gets a
        // record of its own. The message about the full cellar is then the only one, as the count
        // below requires.
        t.moveRecord = row.sameWineThere;
        TCellar result;
        EXPECT_FALSE(CellarTransfer(t, result));

        QStringList messages;
        for (const platform::DialogRequest &asked : dialogs.asked())
            messages << asked.text;
        ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(messages.at(0).contains(QLatin1String(row.message))) << messages.at(0).toStdString();
        EXPECT_EQ(records(target).size(), size_t(kMaxCellarRecords));
        // records has just opened the target, so the source is opened again before its stock is
        // read.
        ASSERT_TRUE(IOCellarAccessOpen(source, BlankCellarRecord(), false));
        EXPECT_EQ(records(source).at(0).CellarData.nwQty, 3);
    }
}

// The commands ask for the target first; a cancelled chooser changes nothing.
TEST_F(IOCellarTransferTest, CommandsAskForTheTargetCellar)
{
    makeCellars({wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V"), 0)}, {});
    // No answer has been set, so the chooser counts as cancelled. The wine with stock 0 would
    // qualify, which makes the empty target below a real check.
    CellarTransferZeroStockWines();
    ASSERT_EQ(dialogs.asked().size(), 1);
    const platform::DialogRequest &asked = dialogs.asked().at(0);
    EXPECT_EQ(asked.kind, platform::DialogKind::OpenFile);
    EXPECT_EQ(asked.caption, QStringLiteral("Transfer Wines With Zero Stock To Cellar"));
    EXPECT_EQ(asked.filter, QStringLiteral("Cellar (*.clr)|*.clr"));
    EXPECT_EQ(asked.defaultExt, QStringLiteral("clr"));
    EXPECT_EQ(records(target).size(), 0u);

    // Reading the target above left it open, and the command takes its wines from the open cellar.
    ASSERT_TRUE(CellarUserOpenCellar(source));
    dialogs.answer(platform::mrOk, target);
    CellarTransferZeroStockWines();
    EXPECT_EQ(wineries(records(target)), (QStringList{"A"}));
    EXPECT_EQ(records(source).size(), 0u);

    ASSERT_TRUE(CellarUserOpenCellar(source));
    TCellar b = wine(QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("V"), 3);
    // The source was emptied by the command above, so the new wine becomes record 1, the row
    // passed to the copy below.
    IOCellarAddRecord(QString(), b, QStringLiteral("*"), QString());
    dialogs.answer(platform::mrOk, target);
    EXPECT_TRUE(CellarTransferCopyWineDetails(1));
    const std::vector<TCellar> arrived = records(target);
    ASSERT_EQ(wineries(arrived), (QStringList{"A", "B"}));
    // Only the details of the wine are copied: B arrives without stock, and the source keeps its 3
    // bottles.
    EXPECT_EQ(arrived[1].CellarData.nwQty, 0);
    EXPECT_EQ(records(source).at(0).CellarData.nwQty, 3);
}

// The Cellar page's commands: a whole record moved (its bottles all go), then one bottle of the page's wine.
TEST_F(IOCellarTransferTest, PageCommandsMoveTheRecordOrTheBottlesShownOnTheCellarPage)
{
    makeCellars({wine(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("V"), 4),
                 wine(QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("V"), 3)},
                {});
    dialogs.answer(platform::mrOk, target);
    // The first argument is the row and the second is takeOut. The path of the chosen cellar is
    // returned, and a cancelled chooser returns an empty text instead.
    EXPECT_EQ(CellarTransferMoveRecord(2, 1), target);
    EXPECT_EQ(dialogs.asked().at(0).caption, QStringLiteral("Move Record To Cellar"));
    EXPECT_EQ(MainState().MainCellarPageState, 1);
    std::vector<TCellar> arrived = records(target);
    ASSERT_EQ(wineries(arrived), (QStringList{"B"}));
    EXPECT_EQ(arrived[0].CellarData.nwQty, 3);
    // All 3 bottles have gone, but row 2 is still there with stock 0, so the rows of the other
    // wines do not shift.
    EXPECT_EQ(records(source).at(1).CellarData.nwQty, 0);

    ASSERT_TRUE(CellarUserOpenCellar(source));
    IOCellarReadRecord(QString(), MainState().MainCellarPageRecord, 1);
    // The quantity on the page is the number of bottles to transfer, not the stock: the stored
    // record has 4, one is moved and 3 remain. The row must be set too, since the command takes no
    // arguments.
    MainState().MainCellarPageRecord.CellarData.nwQty = 1;
    MainState().MainCurrentRecordRow = 1;
    dialogs.answer(platform::mrOk, target);
    CellarTransferBottles();
    EXPECT_EQ(dialogs.asked().last().caption, QStringLiteral("Transfer Wine To Cellar"));
    EXPECT_EQ(records(source).at(0).CellarData.nwQty, 3);
    arrived = records(target);
    ASSERT_EQ(wineries(arrived), (QStringList{"B", "A"}));
    EXPECT_EQ(arrived[1].CellarData.nwQty, 1);

    // A cancelled chooser moves nothing.
    ASSERT_TRUE(CellarUserOpenCellar(source));
    // No answer is set for this chooser. The 3 bottles below are those left by the transfer of one
    // bottle before.
    EXPECT_EQ(CellarTransferMoveRecord(1, 1), QString());
    EXPECT_EQ(records(source).at(0).CellarData.nwQty, 3);
}

} // namespace

namespace
{

// The record commands of the Cellar grid read the record again before the transfer; the winery's extra
// details must survive in the run's list, the shared winery file and the target cellar's section.
TEST_F(IOCellarTransferTest, MovingOrCopyingARecordKeepsItsWinerysExtraDetails)
{
    for (const int takeOut : {1, 0}) {
        SCOPED_TRACE(takeOut);
        makeCellars({wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 3)}, {});
        TCellar ridge = records(source).at(0);
        // Set through the store after the source was read, so that they exist before the command
        // reads the record again.
        IOCellarSetWineryDetails(QString(), ridge, QStringLiteral("Ridge,PO Box 9,open daily"), false);
        // Taken before the transfer, as the reference for the record that arrives in the target.
        const TStoredWine before = StoredWineOf(ridge);

        dialogs.answer(platform::mrOk, target);
        ASSERT_EQ(CellarTransferMoveRecord(1, takeOut), target);

        EXPECT_EQ(IOCellarGetWineryDetails(QString(), ridge), QStringLiteral("Ridge,PO Box 9,open daily"));
        QString heading;
        QStringList shared;
        ASSERT_TRUE(StrListLoadFromFile(IOCellarWineriesFileName(), heading, shared));
        EXPECT_TRUE(shared.join(QLatin1Char('\n')).contains(QStringLiteral("PO Box 9")));
        // The target is read from disk next, so changes still held in memory have to be written
        // first.
        IOCellarSaveIfDirty(false);
        TCellarFile written;
        ASSERT_EQ(IOCellarReadCellarFile(target, written), TCellarFileStatus::Ok);
        EXPECT_TRUE(written.wineryDetails.join(QLatin1Char('\n')).contains(QStringLiteral("PO Box 9")));
        const QList<TStoredWine> arrived = StoredWines(target);
        ASSERT_EQ(arrived.size(), 1);
        // The named fields may differ because the record is new in its cellar; all others must
        // match. Stock is not among them, so the 3 bottles must arrive in full both when moved and
        // when copied.
        ExpectOnlyChanged(before, arrived.at(0), {"Record ID", "Log", "Modified", "Date Added", "Ref Yr"});
    }
}

} // namespace
