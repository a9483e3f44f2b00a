/*
 * Checks the changes to whole records: add, modify, delete and merge, with the notes, dates and
 * ids that go with them. A change names a row and also carries the wine expected there; if the row
 * holds another wine, nothing is written. Most tests open a cellar of generated wines, make one
 * change and read the row again or compare all the lines. A changed record may wait as the pending
 * one before it reaches the lines, which matters wherever lines or tags are checked. Dates come
 * from the day set by setDay.
 */
#include "CellarLifeFixture.h"

#include "racks/DoTag.h"
#include "reference/RefIds.h"
#include "reference/RefLookups.h"
#include "reference/RefValue.h"
#include "reference/RefVarietalNotes.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTexts.h"

namespace
{

class IOCellarRecordsTest : public CellarLifeTest
{
protected:
    // Reads the row afresh, so a test sees what the store holds and not the object it passed in.
    // The result also serves as the expected wine that delete and modify compare with the row.
    static TCellar stored(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r;
    }
    static int count() { return IOCellarRecordCount(QString(), BlankCellarRecord()); }
};

// The add answers -1 and leaves the message to its caller, which says it in its own words.
TEST_F(IOCellarRecordsTest, AddingIntoAFullCellarChangesNothingAndLeavesTheMessageToTheCaller)
{
    openCellar(QStringLiteral("full.clr"), kMaxCellarRecords);
    ASSERT_EQ(count(), kMaxCellarRecords);
    // Taken before the call, because a refused add must leave both the lines and the dirty flag as
    // they were.
    const QStringList before = IOCellarRecordLines().toStringList();
    const bool dirtyBefore = IOCellarIsDirty();

    TCellar extra = wine(QStringLiteral("Newcomer"), QStringLiteral("Label"), QStringLiteral("Merlot"));
    EXPECT_EQ(IOCellarAddRecord(QString(), extra, QStringLiteral("*"), QString()), -1);

    EXPECT_EQ(IOCellarRecordLines(), before);
    EXPECT_EQ(IOCellarIsDirty(), dirtyBefore);
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

// The new wine lands in the next row with its id, dates and a "bottles added" note in its own wine log.
TEST_F(IOCellarRecordsTest, AddedWineTakesTheNextRowWithItsDatesAndAnAddedNote)
{
    setDay(2021, 6, 5);
    openCellar(QStringLiteral("add.clr"), 3);
    // The blanks around the winery are there to be trimmed: the record comes back as Newcomer.
    TCellar added = wine(QStringLiteral("  Newcomer "), QStringLiteral("Reserve"), QStringLiteral("Merlot"), 12);
    IOCellarSetWineLogText(QString(), added, QStringLiteral("old text"));

    // The answer is the row of the new wine, the one after the three present, and its id equals
    // that row.
    EXPECT_EQ(IOCellarAddRecord(QString(), added, QStringLiteral("*"), QStringLiteral("*")), 4);

    EXPECT_EQ(count(), 4);
    EXPECT_TRUE(IOCellarIsDirty());
    TCellar r = stored(4);
    EXPECT_EQ(r.wID, 4);
    EXPECT_EQ(r.WineData.Text.sWinery, QStringLiteral("Newcomer"));
    EXPECT_EQ(r.CellarData.sModified, QStringLiteral("05 Jun 2021"));
    EXPECT_EQ(r.CellarData.sDateAdded, QStringLiteral("05 Jun 2021"));
    const QString log = IOCellarWineLogText(QString(), r);
    EXPECT_TRUE(log.startsWith(QStringLiteral("old text\r\n"))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(IOCellarStockNoteText(kNoteBottlesAdded, 12, QStringLiteral("05 Jun 2021"), 0.0)))
        << log.toStdString();
}

TEST_F(IOCellarRecordsTest, StockNoteReplacesOrKeepsTheLogAndEndsEachNoteOnItsOwnLine)
{
    struct Case {
        QString log;
        QString logText;
        int kind;
        QString expectedStart;
    };
    const QString date = QStringLiteral("05 Jun 2021");
    // The text * keeps the log of the record; other text takes its place, and an empty text clears
    // it. A line break goes between log and note only where needed: a log that already ends in one
    // gets no second, and an empty log gets none, so the note then starts the log.
    for (const Case &c : {Case{QStringLiteral("kept"), QStringLiteral("*"), kNoteBottleTakenOut, "kept\r\n"},
                          Case{QStringLiteral("kept\r\n"), QStringLiteral("*"), kNoteRecordModified, "kept\r\n"},
                          Case{QStringLiteral("dropped"), QStringLiteral("given"), kNoteBottlesAdded, "given\r\n"},
                          Case{QStringLiteral("dropped"), QString(), kNoteRecordModified, ""}}) {
        TCellar r = wine(QStringLiteral("W"), QStringLiteral("L"), QStringLiteral("V"));
        IOCellarSetWineLogText(QString(), r, c.log);
        IOCellarAppendStockNote(QString(), r, c.kind, 5, date, c.logText, 20.0);
        EXPECT_EQ(IOCellarWineLogText(QString(), r), c.expectedStart + IOCellarStockNoteText(c.kind, 5, date, 20.0))
            << c.log.toStdString() << " / " << c.logText.toStdString();
    }
}

TEST_F(IOCellarRecordsTest, DeleteRenumbersTheIdsOneToN)
{
    openCellar(QStringLiteral("delete.clr"), 5);
    // Row 2 goes and Winery 3 moves up into it with id 2, so a row or id remembered from before a
    // delete may mean another wine.
    IOCellarDeleteRecord(QString(), stored(2), 2, false);

    ASSERT_EQ(count(), 4);
    const QStringList wineries{"Winery 1", "Winery 3", "Winery 4", "Winery 5"};
    for (int row = 1; row <= 4; ++row) {
        const TCellar r = stored(row);
        EXPECT_EQ(r.wID, row);
        EXPECT_EQ(r.WineData.Text.sWinery, wineries.at(row - 1));
    }
    EXPECT_TRUE(IOCellarIsDirty());
}

// A row that no longer holds the wine (other names or another vintage) is never deleted.
TEST_F(IOCellarRecordsTest, DeleteOfAnotherWineIsBlocked)
{
    openCellar(QStringLiteral("blocked.clr"), 3);
    TCellar otherVintage = stored(2);
    // The names stay the same and the vintage alone differs, so comparing names would not be
    // enough to block the delete.
    IOCellarSetFieldText(QString(), otherVintage, 169_fn, 0, QStringLiteral("2016"));
    const QStringList before = IOCellarRecordLines().toStringList();

    IOCellarDeleteRecord(QString(), otherVintage, 2, false);
    IOCellarDeleteRecord(QString(), stored(3), 2, false);

    EXPECT_EQ(IOCellarRecordLines(), before);
}

// One bottle fewer is a take-out note and dates the take-out; any other stock change is a modified note.
TEST_F(IOCellarRecordsTest, StockChangesWriteTheirNoteKinds)
{
    struct Case {
        int newStock;
        int kind;
        bool takenOutToday;
        bool addedToday;
    };
    // The stored wine has 6 bottles. 5 is one fewer: a take-out note and today as take-out date. 4
    // is two fewer: the same date, but a modified note. 9 sets the date added, and 6 leaves both
    // dates alone.
    for (const Case &c : {Case{5, kNoteBottleTakenOut, true, false}, Case{4, kNoteRecordModified, true, false},
                          Case{9, kNoteRecordModified, false, true}, Case{6, kNoteRecordModified, false, false}}) {
        setDay(2021, 6, 5);
        // A new cellar for each case, so that the stock and log left by one do not reach the next.
        openCellar(QStringLiteral("modify %1.clr").arg(c.newStock), 3);
        TCellar changed = stored(2);
        const TCellar before = changed;
        changed.CellarData.nwQty = qint16(c.newStock);
        // The two dates part ways here: the note carries the date the caller put into sModified,
        // 01 May, while the stored record is stamped with today, 05 Jun.
        changed.CellarData.sModified = QStringLiteral("01 May 2021");
        IOCellarModifyRecord(QString(), changed, 2, before, QString(), QStringLiteral("*"), false);

        TCellar r = stored(2);
        EXPECT_EQ(r.CellarData.nwQty, c.newStock);
        EXPECT_EQ(r.CellarData.sModified, QStringLiteral("05 Jun 2021"));
        EXPECT_EQ(r.CellarData.sDateZurodoz == QStringLiteral("05 Jun 2021"), c.takenOutToday) << c.newStock;
        EXPECT_EQ(r.CellarData.sDateAdded == QStringLiteral("05 Jun 2021"), c.addedToday) << c.newStock;
        EXPECT_TRUE(IOCellarWineLogText(QString(), r)
                        .endsWith(IOCellarStockNoteText(c.kind, c.newStock, QStringLiteral("01 May 2021"), 0.0)))
            << c.newStock;
        EXPECT_EQ(changed.CellarData.nwQty, c.newStock);
    }
}

// The row changed under the caller (another wine stands there now): nothing is written.
TEST_F(IOCellarRecordsTest, ModifyOfARowThatNoLongerHoldsTheExpectedWineWritesNothing)
{
    openCellar(QStringLiteral("moved.clr"), 3);
    TCellar changed = stored(2);
    changed.CellarData.nwQty = 1;
    const QStringList before = IOCellarRecordLines().toStringList();

    IOCellarModifyRecord(QString(), changed, 2, stored(3), QString(), QStringLiteral("*"), false);
    // A wrongly accepted change could still be waiting as the pending record. Without the flush
    // the lines would look untouched and the test would pass.
    IOCellarFlushPendingRecord();

    EXPECT_EQ(IOCellarRecordLines(), before);
}

// Tags with leading zeros stay texts; the source's bottles come first, the target's after them.
TEST_F(IOCellarRecordsTest, MergeKeepsTheSourcesTagsFirstAndAddsTheStocks)
{
    TCellar target = wine(QStringLiteral("W"), QStringLiteral("L"), QStringLiteral("V"), 2);
    TagListToRecordTags({QStringLiteral("0007"), QStringLiteral("0008")}, target);
    target.CellarData.sRackNameCSV = QStringLiteral("Left,Left");
    target.CellarData.sUserNotes1 = QStringLiteral("oak");
    TCellar source = wine(QStringLiteral("W"), QStringLiteral("L"), QStringLiteral("V"), 1);
    TagListToRecordTags({QStringLiteral("0001")}, source);
    source.CellarData.sRackNameCSV = QStringLiteral("Right");
    source.CellarData.sImageFilename = QStringLiteral("w.jpg");

    // The target takes the result. Stocks add up, 2 + 1 = 3, and rack names follow the order of
    // the tags, so Right comes before Left,Left. Single texts survive from whichever side has one:
    // the note from the target, the image from the source.
    IOCellarMergeRecordInto(QString(), target, source);

    EXPECT_EQ(target.CellarData.nwQty, 3);
    QStringList tags;
    TagRecordTagsToList(target, tags);
    EXPECT_EQ(tags, (QStringList{"0001", "0007", "0008"}));
    EXPECT_EQ(target.CellarData.sRackNameCSV, QStringLiteral("Right,Left,Left"));
    EXPECT_EQ(target.CellarData.sUserNotes1, QStringLiteral("oak"));
    EXPECT_EQ(target.CellarData.sImageFilename, QStringLiteral("w.jpg"));
}

// Each bottle keeps its tag beside its place: an untagged bottle before a tagged one, on either side.
TEST_F(IOCellarRecordsTest, MergedBottlesKeepEachTagWithItsPlace)
{
    const auto placed = [](int stock, const QString &tags, const QString &rows) {
        TCellar r = wine(QStringLiteral("W"), QStringLiteral("L"), QStringLiteral("V"), stock);
        r.CellarData.sTagCSV = tags;
        r.CellarData.sRackNameCSV = QStringList(stock, QStringLiteral("Main")).join(QLatin1Char(','));
        r.CellarData.sRackColCSV = QStringList(stock, QStringLiteral("A")).join(QLatin1Char(','));
        r.CellarData.sRackRowCSV = rows;
        return r;
    };
    // The leading comma holds the place of the untagged first bottle. Joined with the places kept,
    // the tags are empty, S4, empty, T2 beside the rows 3, 4, 1, 2; if empty entries were dropped,
    // S4 would slide to the bottle in row 3.
    TCellar target = placed(2, QStringLiteral(",T2"), QStringLiteral("1,2"));
    const TCellar source = placed(2, QStringLiteral(",S4"), QStringLiteral("3,4"));

    IOCellarMergeRecordInto(QString(), target, source);

    ASSERT_EQ(target.CellarData.nwQty, 4);
    const QStringList rows = {"3", "4", "1", "2"};
    const QStringList tags = {"", "S4", "", "T2"};
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(IOCellarGetFieldText(QString(), target, 218_fn, b), rows.at(b)) << b;
        EXPECT_EQ(IOCellarGetFieldText(QString(), target, 215_fn, b), tags.at(b)) << b;
    }
}

TEST_F(IOCellarRecordsTest, MergedNotesKeepTheLongerOrJoinBothWithTodaysDate)
{
    setDay(2021, 6, 5);
    const TCellar r = wine(QStringLiteral("W"), QStringLiteral("L"), QStringLiteral("V"));
    EXPECT_EQ(IOCellarMergeNotes(r, QString(), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(IOCellarMergeNotes(r, QStringLiteral("a"), QString()), QStringLiteral("a"));
    // A note contained in the other, in any case of letters, adds nothing, so the longer one is
    // kept whichever side it is on. Otherwise both are joined, with the two characters /n as
    // stored line breaks.
    EXPECT_EQ(IOCellarMergeNotes(r, QStringLiteral("Ripe Plum and spice"), QStringLiteral("plum")),
              QStringLiteral("Ripe Plum and spice"));
    EXPECT_EQ(IOCellarMergeNotes(r, QStringLiteral("PLUM"), QStringLiteral("ripe plum")), QStringLiteral("ripe plum"));
    EXPECT_EQ(IOCellarMergeNotes(r, QStringLiteral("oak"), QStringLiteral("plum")),
              QStringLiteral("oak/n/n05 Jun 2021 Additional Notes:/nplum"));
}

TEST_F(IOCellarRecordsTest, OverlongNotesAreCutAndToldOnce)
{
    TCellar r = wine(QStringLiteral("W"), QStringLiteral("L"), QStringLiteral("V"));
    // The three lengths are five over the limit, exactly at it and one over. The middle one must
    // stay whole, and two cut fields still give a single message.
    r.CellarData.sUserNotes1 = QString(kMaxNotesLength + 5, QLatin1Char('a'));
    r.CellarData.sUserNotes2 = QString(kMaxNotesLength, QLatin1Char('b'));
    r.CellarData.sUserWinemakerNotes = QString(kMaxNotesLength + 1, QLatin1Char('c'));
    IOCellarLimitNotesSize(QString(), r);
    EXPECT_EQ(r.CellarData.sUserNotes1.size(), kMaxNotesLength);
    EXPECT_EQ(r.CellarData.sUserNotes2.size(), kMaxNotesLength);
    EXPECT_EQ(r.CellarData.sUserWinemakerNotes.size(), kMaxNotesLength);
    EXPECT_EQ(askedTexts().filter(QStringLiteral("truncated to 10,000")).size(), 1);
}

} // namespace

namespace
{

// The reference answers one wine for every id.
class OneReferenceWine : public TRefLookups
{
public:
    // Ignores the id, so the names alone decide below whether a wine keeps its reference id.
    TCellar RefRecordOfBroskID(quint32, int) override { return wine; }
    TCellar wine;
};

// An added wine keeps a reference id only while its names are the reference wine's; a price of 0 becomes
// the estimated value; the varietal block shown with the winemaker notes is not stored.
TEST_F(IOCellarRecordsTest, AnAddedWineKeepsOnlyItsOwnReferenceIdAnEstimatedPriceAndItsOwnNotes)
{
    openCellar(QStringLiteral("add.clr"), 1);
    OneReferenceWine reference;
    reference.wine = wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    // Declared after the reference object: locals are destroyed in reverse order, so the object
    // outlives the scope that points to it.
    TRefLookupSeam::Scoped scoped(&reference);
    struct Case {
        const char *shows;
        const char *winery;
        bool keepsId;
    } cases[] = {{"the reference wine's names, in other capitals", "RIDGE", true}, {"another winery", "Other", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        TCellar r = wine(QString::fromLatin1(c.winery), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
        RefWineSetBroskID(r.WineData.Wine, 77);
        r.WineData.Wine.rValue = 20.0f;
        r.CellarData.rPrice = 0.0f;
        r.WineData.Wine.bRedOrWhite = 1;
        r.CellarData.sUserWinemakerNotes = RefAppendVarietalNotes(QStringLiteral("Dark cherry."), r);
        // Copied before the add, so the estimate below is worked out from the record as it was
        // handed in, whatever the add does to r.
        const TCellar given = r;
        const int row = IOCellarAddRecord(QString(), r, QStringLiteral("*"), QString());
        ASSERT_GT(row, 0);
        const TCellar added = stored(row);
        EXPECT_EQ(RefWineGetBroskID(added.WineData.Wine), c.keepsId ? 77u : 0u);
        const float estimate =
            float(RefEstimateWineValue(given.WineData.Wine, given.WineData.Vintage, ValueFactorsDefault, true));
        // The price went in as 0, so an estimate of 0 would let the next check pass without any
        // price having been filled in.
        ASSERT_NE(estimate, 0.0f);
        EXPECT_FLOAT_EQ(added.CellarData.rPrice, estimate);
        EXPECT_EQ(added.CellarData.sUserWinemakerNotes, QStringLiteral("Dark cherry."));
    }
}

} // namespace

namespace
{

// The tags of a wine just added are in use at once: the cellar's tag list holds them while the added
// record is still pending.
TEST_F(IOCellarRecordsTest, AJustAddedWinesTagsAreInTheCellarTagList)
{
    openCellar(QStringLiteral("tags.clr"), 1);
    TCellar r = wine(QStringLiteral("Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2);
    // One of the two bottles gets a tag; the other stays untagged.
    IOCellarSetFieldText(QString(), r, 215_fn, 0, QStringLiteral("T9"));
    ASSERT_GT(IOCellarAddRecord(QString(), r, QStringLiteral("*"), QString()), 0);
    TagBuildCellarTagList(QString(), BlankCellarRecord());
    EXPECT_TRUE(TagCellarTagList().contains(QStringLiteral("T9"))) << TagCellarTagList().join(',').toStdString();
    // Works on the same list as the call before, and T9 must still be in it afterwards. There is
    // no flush in between, as a tag missing from the list could be given out twice.
    TagListFirstTags(QString(), BlankCellarRecord());
    EXPECT_TRUE(TagCellarTagList().contains(QStringLiteral("T9"))) << TagCellarTagList().join(',').toStdString();
}

} // namespace
