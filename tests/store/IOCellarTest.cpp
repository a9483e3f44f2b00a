/*
 * Checks how cellar records are read from CSV lines, changed and written back, and when writing is
 * refused. Most tests put records into the cellar's lines, call the store and then check the
 * returned record and what the call left behind: pending row, dirty flag, nesting depth, dialogs
 * and trace. A write first waits as the single pending record and reaches its line when it is
 * flushed, when another row is written or when a line is split. This state is global to the store,
 * so tables that run several cases set it anew for each one.
 */
#include "StoreFixture.h"

#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "reference/RefIds.h"
#include "store/IOCellarInternal.h"

#include <stdexcept>

namespace
{

using Store = StoreTest;

// Gives an empty text when no dialog was shown, so a refusal that stayed silent fails the
// comparison instead of taking the last element of an empty list.
QString lastMessage(const platform::ScriptedDialogs &dialogs)
{
    return dialogs.asked().isEmpty() ? QString() : dialogs.asked().last().text;
}

} // namespace

// Each row gives the stored and typed passwords and the forced flag, then the three expected
// answers. A wrong or missing global password sets all three, a wrong cellar password leaves the
// global answer false, and forcing sets only the overall one.
TEST_F(Store, ReadOnlyDecision)
{
    // Passwords are normally kept in converted form, and typed text has to match them without
    // regard to case. The row with the cellar password "Plain" skips the conversion on purpose, to
    // show that an unconverted stored password is still accepted.
    const QString secret = IniPasswordToStored(QStringLiteral("Secret1"));
    const QString cellar = IniPasswordToStored(QStringLiteral("cellar"));
    const struct {
        const char *name;
        QString globalStored, globalTyped, cellarStored, cellarTyped;
        bool forced;
        bool global, password, readOnly;
    } rows[] = {
        {"no passwords", {}, {}, {}, {}, false, false, false, false},
        {"empty stored passwords never lock",
         {},
         QStringLiteral("x"),
         {},
         QStringLiteral("y"),
         false,
         false,
         false,
         false},
        {"global typed right in another case", secret, QStringLiteral("sECRET1"), {}, {}, false, false, false, false},
        {"global typed wrong", secret, QStringLiteral("Secret2"), {}, {}, false, true, true, true},
        {"global not typed", secret, {}, {}, {}, false, true, true, true},
        {"cellar typed right in another case", {}, {}, cellar, QStringLiteral("CELLAR"), false, false, false, false},
        {"cellar typed wrong", {}, {}, cellar, QStringLiteral("cellar2"), false, false, true, true},
        {"an older plain cellar password",
         {},
         {},
         QStringLiteral("Plain"),
         QStringLiteral("pLAIN"),
         false,
         false,
         false,
         false},
        {"forced read only", {}, {}, {}, {}, true, false, false, true},
    };
    // All five inputs are set for each row, as they are global and would otherwise carry over from
    // the row before.
    for (const auto &row : rows) {
        IniProgram().Password = row.globalStored;
        IniState().IniEnteredPassword = row.globalTyped;
        IOCellarSetCellarPasswords(row.cellarStored, QString());
        IOCellarSetEnteredCellarPassword(row.cellarTyped);
        IOCellarSetForcedReadOnly(row.forced);
        EXPECT_EQ(IOCellarIsGlobalReadOnly(), row.global) << row.name;
        EXPECT_EQ(IOCellarIsPasswordReadOnly(), row.password) << row.name;
        EXPECT_EQ(IOCellarIsReadOnly(), row.readOnly) << row.name;
    }
}

// After the install, the foundation's query hooks must give the store's own answers. Forcing read
// only tells the two hooks apart: the general one turns true while the global one stays false.
TEST_F(Store, TheFoundationAsksTheStore)
{
    IOCellarInstallStoreQueries();
    IOCellarSetForcedReadOnly(true);
    EXPECT_TRUE(MainStoreQueries().IsReadOnly());
    EXPECT_FALSE(MainStoreQueries().IsGlobalReadOnly());
}

TEST_F(Store, RowZeroAndAnEmptyCellarReadBlank)
{
    // The record starts out filled, so a blank result proves that the read overwrote it. Reading
    // row 0 counts as a success, not as an error.
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    EXPECT_TRUE(IOCellarReadRecord(QString(), r, 0));
    EXPECT_EQ(r, BlankCellarRecord());
    // This removes the title line as well, so the count has to stop at 0 rather than subtract a
    // title that is not there.
    IOCellarCellarLines().clear();
    EXPECT_EQ(IOCellarRecordCount(QString(), r), 0);
    r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    EXPECT_TRUE(IOCellarReadRecord(QString(), r, 1));
    EXPECT_EQ(r, BlankCellarRecord());
}

// A merit below 10 is taken as a ten-point score and multiplied, so 9 reads as 90 while 10 stays
// 10. A value outside 0.1 to 9,999,999 reads as 0, and the repaired record becomes pending so that
// the correction reaches the line. A value already 0 needs no repair and leaves nothing pending.
TEST_F(Store, ReadingNormalisesMeritAndRepairsValues)
{
    const struct {
        const char *name;
        QString merit, value;
        int readMerit;
        float readValue;
        bool rewritten;
    } rows[] = {
        {"a ten-point merit", QStringLiteral("9"), QStringLiteral("20"), 90, 20.0f, false},
        {"a merit of 10 stays", QStringLiteral("10"), QStringLiteral("20"), 10, 20.0f, false},
        {"a value below 0.1", QStringLiteral("90"), QStringLiteral("0.05"), 90, 0.0f, true},
        {"a value above 9,999,999", QStringLiteral("90"), QStringLiteral("10000000"), 90, 0.0f, true},
        {"a value of 0", QStringLiteral("90"), QStringLiteral("0"), 90, 0.0f, false},
    };
    for (const auto &row : rows) {
        IOCellarCellarLines().clear();
        // A repair in the case before leaves row 1 pending. Without this drop that record would
        // answer the next read, and the check of the pending row would see the old state.
        IOCellarDropPendingRecord();
        IOCellarSetOpen(true);
        IOCellarSetRead(true);
        // The title takes index 0 of the lines, which makes the line appended below row 1.
        IOCellarSetTitleLine(QString());
        QStringList items(kCellarFileColumnCount);
        items[0] = QStringLiteral("1");
        items[3] = QStringLiteral("Alpha");
        items[9] = row.merit;
        items[10] = row.value;
        IOCellarCellarLines().append(StrListToCSV(items));
        TCellar r;
        ASSERT_TRUE(IOCellarReadRecord(QString(), r, 1)) << row.name;
        // One merit column fills three fields, and all of them must hold the normalised figure.
        EXPECT_EQ(r.WineData.Vintage.iVR, row.readMerit) << row.name;
        EXPECT_EQ(r.WineData.Wine.iVR, row.readMerit) << row.name;
        EXPECT_EQ(r.WineData.Wine.nbRating, row.readMerit) << row.name;
        EXPECT_EQ(r.WineData.Wine.rValue, row.readValue) << row.name;
        EXPECT_EQ(IOCellarPendingRow(), row.rewritten ? 1 : 0) << row.name;
    }
}

// The value estimate's pass reads only some columns: what it reads must be what the whole read gives.
TEST_F(Store, TheFiguresReadAsTheWholeRecordGivesThem)
{
    const struct {
        const char *name;
        const char *dataYear, *vintage, *country, *type, *merit, *value, *peak, *stock, *broskId;
        bool pending;
    } rows[] = {
        {"a full line", "2019", "2015", "AUS", "Red", "9", "20", "2020", "6", "AUS123", false},
        {"a value out of range", "2019", "2012", "NZ", "White", "90", "0.05", "2018", "2", "", false},
        {"no data year", "", "2016", "FR", "Port", "0", "35", "", "1", "77", false},
        {"a Brosk id of another country", "2020", "2018", "NZ", "Blush", "88", "12.5", "2021", "3", "AUS55", false},
        {"the pending record", "2019", "2015", "AUS", "Sparkling", "7", "40", "2019", "4", "AUS9", true},
    };
    for (const auto &row : rows) {
        // Builds the same starting state before each of the two reads. The first read may repair a
        // value and leave the record pending, as with 0.05, and the second would then read the
        // repaired record instead of the line.
        const auto reset = [&row] {
            IOCellarCellarLines().clear();
            IOCellarDropPendingRecord();
            IOCellarSetOpen(true);
            IOCellarSetRead(true);
            IOCellarSetTitleLine(QString());
            QStringList items(kCellarFileColumnCount);
            const QString texts[] = {QStringLiteral("1"),
                                     QString::fromLatin1(row.dataYear),
                                     QString::fromLatin1(row.vintage),
                                     QStringLiteral("Alpha"),
                                     QStringLiteral("Reserve"),
                                     QStringLiteral("Shiraz"),
                                     QStringLiteral("Barossa"),
                                     QString::fromLatin1(row.country),
                                     QString::fromLatin1(row.type),
                                     QString::fromLatin1(row.merit),
                                     QString::fromLatin1(row.value),
                                     QString::fromLatin1(row.peak),
                                     QStringLiteral("14.5"),
                                     QString::fromLatin1(row.stock)};
            // Fills columns 0 to 13, from the record id to the stock.
            for (int c = 0; c < int(std::size(texts)); ++c)
                items[c] = texts[c];
            // The comma inside this text makes the CSV item a quoted one. A partial read that
            // counted bare commas would be one column off for the items set at 41, 49 and 50.
            items[24] = QStringLiteral("Notes, with a comma");
            items[41] = QStringLiteral("4711");
            items[49] = QStringLiteral("93");
            items[50] = QString::fromLatin1(row.broskId);
            IOCellarCellarLines().append(StrListToCSV(items));
            // Leaves a stock of 9 in the pending record while the line still says 4, so both reads
            // have to prefer the pending record to the line.
            if (row.pending) {
                TCellar r;
                IOCellarReadRecord(QString(), r, 1);
                Set(r, 180, QStringLiteral("9"));
                IOCellarWriteRecord(QString(), r, 1, true, true);
            }
        };
        reset();
        TCellar figures;
        ASSERT_TRUE(IOCellarReadRecordFigures(QString(), figures, 1)) << row.name;
        // Must be taken before the next reset, which drops the pending record.
        const int pendingAfterFigures = IOCellarPendingRow();
        reset();
        TCellar whole;
        ASSERT_TRUE(IOCellarReadRecord(QString(), whole, 1)) << row.name;
        EXPECT_EQ(figures.WineData.Wine, whole.WineData.Wine) << row.name;
        EXPECT_EQ(figures.WineData.Vintage, whole.WineData.Vintage) << row.name;
        EXPECT_EQ(figures.CellarData.nwQty, whole.CellarData.nwQty) << row.name;
        EXPECT_EQ(figures.wID, whole.wID) << row.name;
        EXPECT_EQ(pendingAfterFigures, IOCellarPendingRow()) << row.name << ": a value out of range is repaired alike";
    }
}

// The row number is stored twice in the record: as its id and in ilText. Field 73 must
// nevertheless come out empty, although ilText holds 2 here.
TEST_F(Store, ReadsMirrorTheRecordIdIntoTheTextPosition)
{
    AddLines({Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz")),
              Wine(QStringLiteral("Beta"), QStringLiteral("Blanc"), QStringLiteral("Chenin"))});
    TCellar r;
    IOCellarReadRecord(QString(), r, 2);
    EXPECT_EQ(r.wID, 2);
    EXPECT_EQ(r.WineData.Wine.ilText, 2);
    EXPECT_EQ(r.WineData.Wine.nbVintages, 1);
    EXPECT_EQ(Get(r, 73), QString()) << "a record id is no reference text position";
}

// Follows one change of field 180, the stock, from the pending record to its line: a read of the
// row sees it at once, the line only after a flush.
TEST_F(Store, WritesWaitAsThePendingRecord)
{
    AddLines({Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz")),
              Wine(QStringLiteral("Beta"), QStringLiteral("Blanc"), QStringLiteral("Chenin"))});
    TCellar r;
    IOCellarReadRecord(QString(), r, 1);
    Set(r, 180, QStringLiteral("5"));
    IOCellarWriteRecord(QString(), r, 1, true, true);

    EXPECT_EQ(IOCellarPendingRow(), 1);
    EXPECT_TRUE(IOCellarIsDirty());
    // The write was given an empty cellar name; the pending record holds the active cellar's name.
    EXPECT_EQ(IOCellarPendingCellarName(), IniProgram().ActiveCellar);
    EXPECT_EQ(IOCellarGetLineColumn(1, 180_fn), QStringLiteral("0")) << "the stored line is unchanged";
    TCellar again;
    IOCellarReadRecord(QString(), again, 1);
    EXPECT_EQ(Get(again, 180), QStringLiteral("5")) << "a read of the pending row gives the pending record";
    EXPECT_EQ(IOCellarRecordCount(QString(), again), 2) << "the pending record never changes the count";

    // Writing another row flushes the first.
    IOCellarReadRecord(QString(), r, 2);
    Set(r, 180, QStringLiteral("3"));
    IOCellarWriteRecord(QString(), r, 2, true, true);
    EXPECT_EQ(IOCellarGetLineColumn(1, 180_fn), QStringLiteral("5"));
    EXPECT_EQ(IOCellarPendingRow(), 2);

    // Splitting a line flushes too.
    QStringList items;
    // Column 13 is where field 180 is stored. The split has to show the pending 3, so the flush
    // must come before the line is taken apart.
    IOCellarSplitLine(QString(), 2, items, false);
    EXPECT_EQ(items.at(13), QStringLiteral("3"));
    EXPECT_EQ(IOCellarPendingRow(), 0);
}

// Tries four bad writes in turn: a blank record, a row past the end, a record whose id belongs to
// another row, and a different wine without an id. Each must leave the lines, the dirty flag and
// the pending row as they were.
TEST_F(Store, RefusedWritesChangeNothing)
{
    AddLines({Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz")),
              Wine(QStringLiteral("Beta"), QStringLiteral("Blanc"), QStringLiteral("Chenin"))});
    const QStringList lines = IOCellarCellarLines().toStringList();

    IOCellarWriteRecord(QString(), BlankCellarRecord(), 1, true, true);
    EXPECT_TRUE(traced(QStringLiteral("Attempt to write blank cellar record 1")));

    TCellar third = Wine(QStringLiteral("Gamma"), QStringLiteral("Brut"), QStringLiteral("Pinot"));
    IOCellarWriteRecord(QString(), third, 4, true, false);
    EXPECT_EQ(lastMessage(dialogs_),
              QStringLiteral("Attempt to write record 4 to file /cellars/My Cellar.clr which has only 2 records"));

    TCellar second;
    IOCellarReadRecord(QString(), second, 2);
    // The record was read from row 2 and carries id 2, so it may not replace row 1.
    IOCellarWriteRecord(QString(), second, 1, true, true);
    EXPECT_EQ(lastMessage(dialogs_), QStringLiteral("Attempt to overwrite record 1 with 2015 Beta Blanc Chenin"));

    // Without an id the wine itself has to decide: Beta is not the Alpha stored in row 1, so the
    // write is refused. Only wID is cleared, and ilText still holds 2 from the read.
    second.wID = 0;
    IOCellarWriteRecord(QString(), second, 1, true, false);
    EXPECT_EQ(lastMessage(dialogs_), QStringLiteral("Attempt to overwrite record 1 with Record 2"));
    EXPECT_TRUE(traced(QStringLiteral("IOCellarWriteRecord CHANGED WINE ********")));

    EXPECT_EQ(IOCellarPendingRow(), 0);
    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_EQ(IOCellarCellarLines(), lines);
    EXPECT_EQ(IOCellarNestingDepth(), 0) << "every refusal left the bracket";
}

// Once the cellar is read, a write may only replace an existing row; while it is being read, a
// write may also extend the list.
TEST_F(Store, RowsAtTheEndAndBeyond)
{
    AddLines({Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"))});
    TCellar added = Wine(QStringLiteral("Beta"), QStringLiteral("Blanc"), QStringLiteral("Chenin"));
    // The id agrees with the row, so the refusal can only come from the row lying past the end.
    added.wID = 2;
    IOCellarWriteRecord(QString(), added, 2, true, true);
    EXPECT_EQ(IOCellarPendingRow(), 0) << "the row after the last is refused once the cellar was read";
    EXPECT_EQ(dialogs_.asked().size(), 1);
    // With an id that matches the row, a different wine may take the place of the stored one.
    added.wID = 1;
    IOCellarWriteRecord(QString(), added, 1, true, false);
    EXPECT_EQ(IOCellarPendingRow(), 1) << "the last row is written";
    IOCellarFlushPendingRecord();

    // While the cellar is being read, rows beyond the end are written and the list padded.
    IOCellarSetRead(false);
    // The list holds the title and one record. Writing row 5 pads rows 2 to 4, which gives 6
    // lines.
    added.wID = 5;
    IOCellarWriteRecord(QString(), added, 5, true, true);
    IOCellarFlushPendingRecord();
    EXPECT_EQ(IOCellarCellarLines().size(), 6);
    EXPECT_EQ(IOCellarGetLineColumn(5, 170_fn), QStringLiteral("Beta"));
}

// The third argument from the end-user's view decides the links: when true, a write that changes
// the wine clears them.
TEST_F(Store, ADifferentWineLosesItsReferenceLinks)
{
    TCellar linked = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    AddLines({linked});
    TCellar r;
    IOCellarReadRecord(QString(), r, 1);
    RefWineSetBroskID(r.WineData.Wine, 77);
    RefWineSetConsensusID(r.WineData.Wine, 5);
    r.WineData.Wine.iVRLWineID = 99;

    IOCellarWriteRecord(QString(), r, 1, true, true);
    EXPECT_EQ(RefWineGetBroskID(IOCellarPendingRecord().WineData.Wine), 77u) << "same wine: links kept";

    Set(r, 171, QStringLiteral("reserve")); // only the case differs: the same wine
    IOCellarWriteRecord(QString(), r, 1, true, true);
    EXPECT_EQ(RefWineGetBroskID(IOCellarPendingRecord().WineData.Wine), 77u);

    Set(r, 171, QStringLiteral("Grande"));
    IOCellarWriteRecord(QString(), r, 1, false, true);
    EXPECT_EQ(RefWineGetBroskID(IOCellarPendingRecord().WineData.Wine), 77u) << "not asked to clear";

    // Puts Grande into the line, so that the write of Other starts with no pending record. The
    // record still brings the links 77, 5 and 99, and all three must arrive as 0.
    IOCellarFlushPendingRecord();
    Set(r, 171, QStringLiteral("Other"));
    IOCellarWriteRecord(QString(), r, 1, true, true);
    const TWine &wine = IOCellarPendingRecord().WineData.Wine;
    EXPECT_EQ(RefWineGetBroskID(wine), 0u);
    EXPECT_EQ(RefWineGetConsensusID(wine), 0u);
    EXPECT_EQ(wine.iVRLWineID, 0u);
}

// The caller passes the wine it believes is stored in the row. If the row holds another one,
// nothing is written and the attempt is only traced.
TEST_F(Store, GuardedModificationsCheckTheStoredWine)
{
    AddLines({Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"))});
    TCellar shown;
    IOCellarReadRecord(QString(), shown, 1);
    TCellar changed = shown;
    Set(changed, 180, QStringLiteral("9"));

    TCellar other = Wine(QStringLiteral("Beta"), QStringLiteral("Blanc"), QStringLiteral("Chenin"));
    IOCellarModifyRecordIfUnchanged(QString(), changed, 1, other);
    EXPECT_EQ(IOCellarPendingRow(), 0);
    EXPECT_TRUE(traced(QStringLiteral("Attempt to modify cellar record 1 [0] FROM 2015 Beta Blanc Chenin -TO- 2015 "
                                      "Alpha Reserve Shiraz")));

    IOCellarModifyRecordIfUnchanged(QString(), changed, 1, shown);
    EXPECT_EQ(IOCellarPendingRow(), 1);
    // Empties the pending row, so that a 0 after the next call means it was refused.
    IOCellarFlushPendingRecord();

    changed.wID = 3;
    IOCellarModifyRecordSameWine(QString(), changed, 1);
    EXPECT_EQ(IOCellarPendingRow(), 0) << "another record id is another record";
}

// While the clipboard is in use, the same read, write and count calls work on its lines instead of
// the cellar's.
TEST_F(Store, TheWineClipboardTakesThePlaceOfTheCellar)
{
    IOCellarUseWineClipboard();
    TCellar r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    EXPECT_TRUE(IOCellarReadRecord(QString(), r, 1));
    EXPECT_EQ(r, BlankCellarRecord()) << "row 1 of an empty clipboard";

    r = Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    r.wID = 9;
    // Row 0 means append here. The id 9 is not kept: the record reads back with id 1, the number
    // of its line.
    IOCellarWriteRecord(QString(), r, 0, true, true);
    EXPECT_EQ(IOCellarClipboardLines().size(), 2) << "a title line, then the record appended";
    EXPECT_TRUE(IOCellarClipboardChanged());
    EXPECT_EQ(IOCellarRecordCount(QString(), r), 1);
    TCellar read;
    IOCellarReadRecord(QString(), read, 1);
    EXPECT_EQ(read.wID, 1) << "renumbered to its line";
    EXPECT_EQ(Get(read, 170), QStringLiteral("Alpha"));
    EXPECT_FALSE(IOCellarIsDirty()) << "the open cellar is untouched";
    // Counting goes back to the cellar, which has no records in this test.
    IOCellarLeaveWineClipboard();
    EXPECT_EQ(IOCellarRecordCount(QString(), r), 0);
}

// Both objects release in their destructors, so an exception that unwinds the block must leave the
// depth at 0 and the guard free.
TEST_F(Store, BracketAndGuardAreLeftOnEveryWayOut)
{
    try {
        TIOCellarBracket bracket(3099);
        TIOCellarSaveOrSortGuard guard(3099, TIOCellarSaveOrSortGuard::Plain);
        EXPECT_EQ(IOCellarNestingDepth(), 1);
        EXPECT_TRUE(guard.held());
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(IOCellarNestingDepth(), 0);
    EXPECT_FALSE(IOCellarIsSavingOrSorting());

    EXPECT_TRUE(IOCellarTrySaveOrSortEnter(1));
    EXPECT_FALSE(IOCellarTrySaveOrSortEnter(2)) << "taken";
    EXPECT_TRUE(IOCellarIsSavingOrSorting());
    // One leave is enough to free the guard. Had the refused second try kept its count, the guard
    // would still be taken.
    IOCellarSaveOrSortLeave(1);
    EXPECT_FALSE(IOCellarIsSavingOrSorting()) << "the refused try left again at once";
    IOCellarLeave();
    EXPECT_EQ(IOCellarNestingDepth(), 0) << "never below 0";

    {
        // The text set on the bracket is traced when the scope ends, so the check has to follow
        // the closing brace.
        TIOCellarBracket bracket(3001);
        bracket.setLeaveText(QStringLiteral("Done"));
    }
    EXPECT_TRUE(traced(QStringLiteral("< Done")));
}

TEST_F(Store, WineNameAndStamp)
{
    TCellar r = Wine(QStringLiteral("Caf\u00e9"), QString(), QStringLiteral("Shiraz,Viognier"), 1873);
    // The empty label leaves no double space, the comma between grapes gains a space, and 1873
    // does not appear in the name.
    EXPECT_EQ(IOCellarWineName(r), QStringLiteral("Caf\u00e9 Shiraz, Viognier"));
    IOCellarStampModified(r);
    // The expected date is a constant, so this check depends on the clock being fixed to that day.
    EXPECT_EQ(Get(r, 12), QStringLiteral("05 Jun 2021"));
    EXPECT_EQ(IOCellarColourBitOfLetter(QLatin1Char('c')), kColourSparkling);
    EXPECT_EQ(IOCellarColourBitOfLetter(QLatin1Char('b')), kColourBlush);
    EXPECT_EQ(IOCellarColourBitOfLetter(QLatin1Char('x')), kColourFortified);
}
