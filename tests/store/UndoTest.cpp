/*
 * Tests the undo of the last change against the real store and transaction log, with only the main
 * window replaced by callbacks that count or record what they are asked. A test remembers the row,
 * makes the change with its log entry still pending, and then undoes it or gives the undo up. An
 * undo must restore the record and drop the pending entry, whereas giving it up sends the entry on
 * to the log. Remembering comes before a change or a deletion of bottles, but after an add,
 * because the row does not exist earlier.
 */
#include "StoreFileTestSupport.h"

#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "racks/DoTag.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"
#include "store/Undo.h"

#include <QFile>

namespace
{

// The open cellar with one wine of three bottles (its log committed), the store's modify and delete
// standing in over the real store and log as the store's record commands bracket them, and a main window
// that records what the undo asks of it.
class UndoTest : public StoreCellarTest
{
protected:
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        window_.SetUndoButton = [this](bool enabled) { button_.append(enabled); };
        window_.ShowCellarLog = [this](const QString &log) { shownLogs_.append(log); };
        window_.RedisplayWines = [this] { ++redisplays_; };
        hooks_.ClearCellarPage = [this] { ++pageClears_; };

        row_ = addRecordLogged(alpha(), u("05 Mar 2021")).wID;
        // The add must be committed before the two snapshots below are taken. Otherwise its line
        // would reach the file later and look like a trace of the undone change.
        LogCommit();
        linesBefore_ = IOCellarRecordLines().toStringList();
        logBefore_ = logFile();
    }

    static TCellar alpha()
    {
        return record({{169, u("2015")},
                       {170, u("Alpha")},
                       {171, u("Reserve")},
                       {172, u("Shiraz")},
                       {175, u("R")},
                       {177, u("20")},
                       {180, u("3")},
                       {203, u("T1,T2,T3")},
                       {204, u("Rack A,Rack A,Rack A")},
                       {205, u("1,2,3")},
                       {206, u("4,5,6")}});
    }
    static TCellar stored(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r;
    }
    // Write-backs through the store's modify would each leave a "Record Modified" note in the wine's own log.
    static int modifies(int row)
    {
        // The count is taken from the record as stored, so 0 means that no write went through the
        // store's modify.
        TCellar r = stored(row);
        return int(IOCellarWineLogText(QString(), r).count(u(" - Record Modified - ")));
    }
    static int records() { return IOCellarRecordCount(QString(), BlankCellarRecord()); }
    // Looks in the program's trace, not in the transaction log that logFile reads.
    static bool traced(const QString &part) { return LogPendingLines().join(u("\n")).contains(part); }
    static QByteArray logFile() { return ReadFileBytes(LogFilename(QString())); }
    // A change as the main window makes it: remembered first, then written with its pending log entry.
    static void change(int row, void (*edit)(TCellar &))
    {
        // The earlier record is read from the store, so the log entry compares what was really
        // there with what is written.
        const TCellar before = stored(row);
        TCellar after = before;
        edit(after);
        LogSetBeforeRecord(before);
        writeRow(after, row);
        LogSetAfterRecord(QString(), after, u("07 Mar 2021"));
    }
    static void takeOut(TCellar &r)
    {
        // Takes out the first bottle, T1. The count and all four lists must shrink together to
        // stay parallel.
        IOCellarSetFieldText(QString(), r, 180_fn, 0, u("2"));
        IOCellarSetFieldText(QString(), r, 203_fn, 0, u("T2,T3"));
        IOCellarSetFieldText(QString(), r, 204_fn, 0, u("Rack A,Rack A"));
        IOCellarSetFieldText(QString(), r, 205_fn, 0, u("2,3"));
        IOCellarSetFieldText(QString(), r, 206_fn, 0, u("5,6"));
    }
    static void revalue(TCellar &r) { IOCellarSetFieldText(QString(), r, 177_fn, 0, u("35")); }
    // The cellar and its log as they stood before the change: every line byte for byte, the wine's own log
    // and dates included.
    void expectAsBefore()
    {
        // Checked before the commit, which would itself clear a pending entry and put its line in
        // the file.
        EXPECT_FALSE(LogHasPending()) << "the undone change is never written";
        LogCommit();
        IOCellarFlushPendingRecord();
        EXPECT_EQ(IOCellarRecordLines().toStringList(), linesBefore_);
        EXPECT_EQ(logFile(), logBefore_);
    }

    TUndoNeighbours window_;
    // Declared after window_, and so destroyed before it: the seam never points to a window that
    // is gone. The same holds for scopedHooks_ and hooks_.
    TUndoSeam::Scoped scopedWindow_{&window_};
    TMainHooks hooks_;
    TMainHooksSeam::Scoped scopedHooks_{&hooks_};
    int row_ = 0;
    QStringList linesBefore_;
    QByteArray logBefore_;
    int redisplays_ = 0;
    int pageClears_ = 0;
    QList<bool> button_;
    QStringList shownLogs_;
};

TEST_F(UndoTest, UndoingATakeOutOrAChangeLeavesTheCellarAndItsLogAsBefore)
{
    const struct {
        const char *what;
        void (*remember)(int);
        void (*edit)(TCellar &);
    } rows[] = {{"take-out", UndoRememberBrosk, takeOut}, {"change", UndoRememberSaveDetails, revalue}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        row.remember(row_);
        change(row_, row.edit);
        // Proves that the change reached the store, as the comparison after the undo would
        // otherwise pass with nothing done.
        ASSERT_NE(IOCellarRecordLines(), linesBefore_);
        UndoUndo();
        expectAsBefore();
        EXPECT_EQ(UndoKind(), _UndoNothing);
    }
    EXPECT_EQ(modifies(row_), 0) << "no note of the undo in the wine's log";
    // The button goes on when a change is remembered and off when it is undone, once for each of
    // the two rounds.
    EXPECT_EQ(button_, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(shownLogs_.size(), 2);
    EXPECT_EQ(MainState().MainCellarShownRecord.CellarData.nwQty, 3);
    EXPECT_TRUE(traced(u("------ UndoUndo ------")));
}

TEST_F(UndoTest, UndoingAnAddDeletesTheAddedWine)
{
    TCellar beta = record({{169, u("2019")}, {170, u("Beta")}, {171, u("Cuvee")}, {172, u("Merlot")}, {180, u("6")}});
    const int row = addRecordLogged(beta, u("08 Mar 2021")).wID;
    // Remembering an add reads the new record from its row, which is how UndoGetRecord can give
    // back Beta.
    UndoRememberAdd(row);
    EXPECT_EQ(UndoKind(), _UndoAddWine);
    EXPECT_EQ(UndoGetRecord().WineData.Text.sWinery, u("Beta"));
    UndoUndo();
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(modifies(row_), 0) << "a blank record is never written over the wine";
    expectAsBefore();
}

TEST_F(UndoTest, AnAddedRowThatNowHoldsAnotherWineIsNotDeleted)
{
    TCellar beta = record({{170, u("Beta")}, {171, u("Cuvee")}, {172, u("Merlot")}, {180, u("6")}});
    const int row = addRecordLogged(beta, u("08 Mar 2021")).wID;
    UndoRememberAdd(row);
    TCellar gamma = record({{170, u("Gamma")}, {171, u("Cuvee")}, {172, u("Merlot")}, {180, u("6")}});
    // Gamma differs from Beta in the winery alone. That is enough for the undo to leave the row as
    // it is and say so in the trace.
    writeRow(gamma, row);
    UndoUndo();
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(stored(row).WineData.Text.sWinery, u("Gamma"));
    EXPECT_TRUE(traced(u("no longer holds")));
}

TEST_F(UndoTest, ASecondUndoOnlyClearsAndRedisplays)
{
    UndoRememberBrosk(row_);
    change(row_, takeOut);
    UndoUndo();
    EXPECT_EQ(redisplays_, 1) << "the row is not the one shown on the Cellar page";
    const QStringList lines = IOCellarRecordLines().toStringList();
    UndoUndo();
    EXPECT_EQ(modifies(row_), 0) << "neither undo left a note";
    EXPECT_EQ(redisplays_, 2);
    EXPECT_EQ(button_.last(), false);
    EXPECT_EQ(IOCellarRecordLines(), lines);

    // The wine shown on the Cellar page: the page is cleared instead.
    MainState().MainCurrentRecordRow = row_;
    // A row that matches the one shown makes the undo clear the page, so the count of redisplays
    // stays at 2.
    UndoUndo();
    EXPECT_EQ(pageClears_, 1);
    EXPECT_EQ(redisplays_, 2);
}

TEST_F(UndoTest, GivingTheUndoUpWritesTheChangeToTheLogOnce)
{
    UndoRememberBrosk(row_);
    change(row_, takeOut);
    // Clearing words the pending entry as a held line. The second clear finds none, so the later
    // commit adds exactly one line.
    UndoClear();
    EXPECT_EQ(UndoKind(), _UndoNothing);
    EXPECT_FALSE(LogHasPending());
    UndoClear();
    UndoUndo(); // nothing remembered: the take-out stays
    LogCommit();
    EXPECT_EQ(stored(row_).CellarData.nwQty, 2);
    EXPECT_EQ(logFile().count("\r\n"), logBefore_.count("\r\n") + 1) << "the take-out's line, once";
}

TEST_F(UndoTest, WhileBlockedNothingIsRememberedClearedOrUndone)
{
    UndoRememberBrosk(row_);
    UndoSetBlocked(true);
    // The kind stays _UndoBrosk, so the block kept the earlier memory from being replaced.
    UndoRememberAdd(row_);
    EXPECT_EQ(UndoKind(), _UndoBrosk);
    change(row_, revalue);
    UndoClear();
    EXPECT_EQ(UndoKind(), _UndoBrosk);
    EXPECT_TRUE(LogHasPending());
    UndoUndo();
    EXPECT_EQ(modifies(row_), 0);
    UndoSetBlocked(false);
    // The single entry comes from the first remember; no call made during the block touched the
    // button.
    EXPECT_EQ(button_, (QList<bool>{true}));
}

TEST_F(UndoTest, TagNextGoesBackToTheWizardsCopyOnlyWhenItHasOne)
{
    IniProgram().TagNext = u("T0010");
    UndoRememberBrosk(row_);
    change(row_, takeOut);
    UndoUndo();
    EXPECT_EQ(IniProgram().TagNext, u("T0010")) << "the wizard has not run: the counter stays";

    // The counter has three different values here, T0010, T0004 and T0007, so the result shows
    // that the undo took the copy from when the wizard opened and not the value at the time of
    // remembering.
    TagRun().tagNextAtOpen = u("T0004");
    UndoRememberSaveDetails(row_);
    IniProgram().TagNext = u("T0007");
    change(row_, revalue);
    UndoUndo();
    EXPECT_EQ(IniProgram().TagNext, u("T0004"));
}

} // namespace
