// Taking a bottle out of and deleting a record of the open cellar from the Cellar page: the questions
// answered through the scripted dialogs, the stored record and the rule events afterwards.
#include "../store/CellarLifeFixture.h"
#include "CellarSnapshot.h"

#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "mainwindow/MainRecordCommands.h"
#include "mainwindow/MainRecordServices.h"
#include "reports/RulesEngine.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarTexts.h"
#include "store/Undo.h"

namespace
{

// Two fixtures write a small cellar file, open it and check how take-outs, deletions and saves
// change its rows. The first calls the record commands directly; the second puts a row on the
// Cellar page and presses its action button, which chooses the command from the page state and the
// stock. Answers must be queued in the scripted dialogs before a command runs. Rule events are
// recorded as text such as "Deleted:1" instead of running rules, except in one test that forwards
// them. The second fixture also takes a snapshot after opening, to compare with the cellar after
// an undo.
class MainRecordCommandsTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        const QString path = writeCellarFile(
            QStringLiteral("commands.clr"),
            {line(wine(QStringLiteral("Banksia Hill"), QStringLiteral("Zeta"), QStringLiteral("Merlot"), 0), 1),
             line(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz"), 6), 2),
             line(racked(), 3)});
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        // The event name and the row are joined into one text, so a single list comparison proves
        // which event was raised, for which row and how often.
        rules.RuleProcessEvent = [this](const QString &event, int row) {
            events << event + QLatin1Char(':') + QString::number(row);
        };
        MainState().MainCellarPageState = 1;
    }

    // Three bottles, each with its tag and place on rack "Cave".
    static TCellar racked()
    {
        TCellar r = wine(QStringLiteral("Coal River"), QStringLiteral("Mid"), QStringLiteral("Pinot"), 3);
        // Bottle b gets tag Tb and the value b + 1 in field 217: T0 has 1, T1 has 2, T2 has 3. The
        // values differ so that a test can tell which bottle's place was freed.
        for (int b = 0; b < 3; ++b) {
            IOCellarSetFieldText(QString(), r, 215_fn, b, QStringLiteral("T%1").arg(b));
            IOCellarSetFieldText(QString(), r, 216_fn, b, QStringLiteral("Cave"));
            IOCellarSetFieldText(QString(), r, 217_fn, b, QString::number(b + 1));
            IOCellarSetFieldText(QString(), r, 218_fn, b, QStringLiteral("1"));
        }
        return r;
    }
    // Reads the store afresh, so a test compares what was stored and not what the page holds. The
    // result of the read is not checked here: use it for rows that exist, and wineryOfRow where a
    // row may be gone.
    static TCellar recordOfRow(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r;
    }
    // A row that cannot be read gives an empty text, which is how a test sees that the last row
    // has disappeared after a deletion.
    static QString wineryOfRow(int row)
    {
        TCellar r;
        if (!IOCellarReadRecord(QString(), r, row)) return QString();
        return r.WineData.Text.sWinery;
    }

    QStringList events;
    TIOCellarRecordNeighbours rules;
    // Holds the address of rules and so is declared after it; in the reverse order of destruction
    // the scope ends first.
    TIOCellarRecordSeam::Scoped scopedRules{&rules};
};

TEST_F(MainRecordCommandsTest, CancelInTheCautionQuestionKeepsTheRecordAndOkDeletesIt)
{
    dialogs.answer(platform::mrCancel);
    MainAskDeleteRecord(1);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().last().text.contains(QStringLiteral("Deleted records cannot be recovered")));
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 3);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(MainState().MainCellarPageState, 1);

    // The same row is asked for again, so this half also shows that the cancelled question left
    // the record ready to be deleted. The page state then falls from 1 to 0, since the page no
    // longer has a stored wine to show.
    dialogs.answer(platform::mrOk);
    MainAskDeleteRecord(1);
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2);
    EXPECT_EQ(events, QStringList{QStringLiteral("Deleted:1")});
    EXPECT_EQ(MainState().MainCellarPageState, 0);
}

TEST_F(MainRecordCommandsTest, HiddenRemindersStillAskBeforeARecordIsDeleted)
{
    MainHideAllOptionalPrompts();
    // The caution is not one of the optional prompts, so hiding those does not count as consent.
    // The queued Cancel shows that the question was put and obeyed: a silent deletion would leave
    // two records.
    dialogs.answer(platform::mrCancel);
    MainAskDeleteRecord(1);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().first().text.contains(QStringLiteral("Deleted records cannot be recovered")));
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 3);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(MainRecordCommandsTest, ASetDeletionPasswordMustBeGivenBeforeTheRecordIsDeleted)
{
    // The setting holds the password in its stored form, while the dialog answers below carry it
    // as typed. The second answer closes the message about the wrong password, and no caution
    // question follows it.
    IniProgram().RecordDeletionPassword = IniPasswordToStored(QStringLiteral("delete9"));
    dialogs.answer(platform::mrOk, QStringLiteral("delete8"));
    dialogs.answer(platform::mrOk);
    MainAskDeleteRecord(1);
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 3);
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_TRUE(dialogs.asked().last().text.contains(QStringLiteral("not the current password")));

    dialogs.clear();
    // "Delete 9" is accepted for "delete9": capitals and spaces do not count when the password is
    // compared. The next answer is for the caution question, which still comes after a correct
    // password.
    dialogs.answer(platform::mrOk, QStringLiteral("Delete 9"));
    dialogs.answer(platform::mrOk);
    MainAskDeleteRecord(1);
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2);
    EXPECT_EQ(events, QStringList{QStringLiteral("Deleted:1")});
    // The setting belongs to the program and not to the fixture, so it is emptied before another
    // test deletes a record.
    IniProgram().RecordDeletionPassword.clear();
}

TEST_F(MainRecordCommandsTest, DeletingTheFirstRowLeavesTheOtherWineInIt)
{
    // Called directly, without the question. The rows close up: old rows 2 and 3 become 1 and 2,
    // so a row number remembered from before a deletion names another wine afterwards.
    MainDeleteRecord(1, true);
    EXPECT_EQ(wineryOfRow(1), QStringLiteral("Acacia Ridge"));
    EXPECT_EQ(wineryOfRow(2), QStringLiteral("Coal River"));
    EXPECT_TRUE(wineryOfRow(3).isEmpty());
    EXPECT_EQ(events, QStringList{QStringLiteral("Deleted:1")});
}

TEST_F(MainRecordCommandsTest, TakingOutAnUntaggedBottleLowersTheStockWithTheDateAndNoteGiven)
{
    // One answer carries everything the confirmation returns: the button, the date in text and the
    // note in memoText. The note is checked by its ending, because other text may stand before it
    // in the record's notes.
    platform::DialogAnswer ok;
    ok.result = platform::mrOk;
    ok.text = QStringLiteral("17 May 2024");
    ok.index = 0;
    ok.memoText = QStringLiteral(" Drunk with friends");
    dialogs.answer(ok);
    // The record passed as shown must be the wine stored in the given row, here read from row 2
    // itself; a page showing another wine is refused.
    const TCellar shown = recordOfRow(2);
    EXPECT_TRUE(MainBroskABottle(QString(), shown, 2, -1, false));

    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_TRUE(dialogs.asked().first().text.startsWith(QStringLiteral("Brosk one bottle of ")));
    const TCellar after = recordOfRow(2);
    EXPECT_EQ(after.CellarData.nwQty, 5);
    EXPECT_EQ(after.CellarData.sDateZurodoz, QStringLiteral("17 May 2024"));
    EXPECT_TRUE(after.CellarData.sUserNotes1.endsWith(QStringLiteral("Drunk with friends")));
    EXPECT_EQ(events, QStringList{QStringLiteral("Zurodoz:2")});
    EXPECT_TRUE(MainState().PendingStatusText.startsWith(QStringLiteral("One bottle of ")));
    EXPECT_TRUE(MainState().PendingStatusText.endsWith(QStringLiteral(" zurodoz")));
}

TEST_F(MainRecordCommandsTest, RefusedTakeOutsLeaveTheStoredRecordAlone)
{
    struct Case {
        const char *shows;
        int row;
        int answer;
        bool otherWine;
    };
    // Three of the four cases answer OK, so the refusal comes from the record and not from the
    // user. In the second case the page holds the wine of row 1 while row 2 is named; in the
    // third, row 1 has a stock of 0; in the last, all three bottles are tagged and the page names
    // none of them.
    const Case cases[] = {
        {"a cancelled confirmation", 2, platform::mrCancel, false},
        {"a page showing another wine", 2, platform::mrOk, true},
        {"a wine without stock", 1, platform::mrOk, false},
        {"tagged bottles and no tag typed", 3, platform::mrOk, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        const TCellar stored = recordOfRow(c.row);
        TCellar shown = stored;
        if (c.otherWine) shown = recordOfRow(c.row == 1 ? 2 : 1);
        dialogs.answer(c.answer);
        EXPECT_FALSE(MainBroskABottle(QString(), shown, c.row, -1, false));
        EXPECT_EQ(recordOfRow(c.row), stored);
        EXPECT_TRUE(events.isEmpty());
        // A case may be refused before its question is put, which leaves its answer in the queue;
        // clearing keeps that answer from serving the next case.
        dialogs.clear();
    }
}

TEST_F(MainRecordCommandsTest, PlacedBottlesWithoutATagAreTakenOutOnlyWhenNoBottleNeedsPicking)
{
    struct Case {
        const char *shows;
        int stock;
        bool takenOut;
    };
    const Case cases[] = {
        {"one placed bottle: it is the one taken out, and its place is freed", 1, true},
        {"two placed bottles: the bottle must be picked on its rack", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        TCellar placed = recordOfRow(2);
        // Both cases write two entries into each of the semicolon lists, so the stock alone makes
        // the difference: with 1 there is no bottle to choose, with 2 the command cannot know
        // which place to free.
        placed.CellarData.nwQty = qint16(c.stock);
        IOCellarSetFieldText(QString(), placed, 204_fn, 0, QStringLiteral("Cave;Cave"));
        IOCellarSetFieldText(QString(), placed, 205_fn, 0, QStringLiteral("1;2"));
        IOCellarSetFieldText(QString(), placed, 206_fn, 0, QStringLiteral("1;1"));
        IOCellarModifyRecord(QString(), placed, 2, BlankCellarRecord(), QString(), QStringLiteral("*"), false);
        IOCellarSaveIfDirty(false);
        const TCellar stored = recordOfRow(2);
        // Cleared after the record has been prepared and saved, so that the events checked below
        // come from the take-out alone.
        events.clear();
        dialogs.clear();
        dialogs.answer(platform::mrOk);
        EXPECT_EQ(MainBroskABottle(QString(), stored, 2, -1, false), c.takenOut);
        TCellar after = recordOfRow(2);
        if (c.takenOut) {
            EXPECT_EQ(after.CellarData.nwQty, 0);
            EXPECT_TRUE(IOCellarGetFieldText(QString(), after, 204_fn, 0).isEmpty());
            EXPECT_EQ(events, QStringList{QStringLiteral("Zurodoz:2")});
        } else {
            EXPECT_EQ(after, stored);
            EXPECT_TRUE(events.isEmpty());
            EXPECT_TRUE(asked(QStringLiteral("picked on its rack in the Tag and Rack Wizard")));
        }
    }
}

TEST_F(MainRecordCommandsTest, TakingOutTheBottleOfTheTagTypedFreesItsTagAndPlace)
{
    TCellar shown = recordOfRow(3);
    // The tag is typed on the page's copy only. The stored wine is unchanged, and the differing
    // tag does not make the page count as showing another wine.
    shown.CellarData.sTag = QStringLiteral("T2");
    dialogs.answer(platform::mrOk);
    EXPECT_TRUE(MainBroskABottle(QString(), shown, 3, -1, false));

    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_TRUE(dialogs.asked().first().text.startsWith(QStringLiteral("Brosk one bottle of ")));
    TCellar after = recordOfRow(3);
    EXPECT_EQ(after.CellarData.nwQty, 2);
    // T2 belongs to the last of the three bottles, so T0 and T1 keep their slots with the values 1
    // and 2, and the third slot is empty in both lists.
    QStringList tags;
    QStringList columns;
    for (int b = 0; b < 3; ++b) {
        tags << IOCellarGetFieldText(QString(), after, 215_fn, b);
        columns << IOCellarGetFieldText(QString(), after, 217_fn, b);
    }
    EXPECT_EQ(tags, (QStringList{QStringLiteral("T0"), QStringLiteral("T1"), QString()}));
    EXPECT_EQ(columns, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QString()}));
    EXPECT_TRUE(MainState().PendingStatusText.startsWith(QStringLiteral("Changes to ")));
    EXPECT_EQ(events, QStringList{QStringLiteral("Zurodoz:3")});
}

// The Cellar page's action button over a real cellar and its transaction log: the page shows a stored
// wine (state 1) or an edited one (state 2), and the action takes out, deletes or saves by that state.
class MainCellarActionTest : public CellarLifeTest
{
protected:
    // Each row serves one situation. Row 1 has a single bottle left, row 2 has four plain ones,
    // row 3 has three of which only the first is tagged, row 4 has no stock, and row 5 has three
    // with two tags. The tests address the wines by these row numbers, so keep the order when
    // adding a wine.
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        TCellar tagged = stamped(wine(QStringLiteral("Coal River"), QStringLiteral("Mid"), QStringLiteral("Pinot"), 3));
        place(tagged, 0, QStringLiteral("T7"));
        TCellar twoTagged =
            stamped(wine(QStringLiteral("Elm Creek"), QStringLiteral("Ash"), QStringLiteral("Gamay"), 3));
        place(twoTagged, 0, QStringLiteral("E1"));
        place(twoTagged, 1, QStringLiteral("E2"));
        const QString path = writeCellarFile(
            QStringLiteral("action.clr"),
            {line(stamped(wine(QStringLiteral("Banksia Hill"), QStringLiteral("Zeta"), QStringLiteral("Merlot"), 1)),
                  1),
             line(stamped(wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), QStringLiteral("Shiraz"), 4)),
                  2),
             line(tagged, 3),
             line(stamped(wine(QStringLiteral("Dune Estate"), QStringLiteral("Nil"), QStringLiteral("Rose"), 0)), 4),
             line(twoTagged, 5)});
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        rules.RuleProcessEvent = [this](const QString &event, int row) {
            events << event + QLatin1Char(':') + QString::number(row);
        };
        // Taken last, once the cellar is open and its log exists, because this is the state an
        // undo has to bring back.
        before = CellarSnapshot();
    }
    void TearDown() override
    {
        IniProgram().RecordDeletionPassword.clear();
        CellarLifeTest::TearDown();
    }

    // A red wine stored a year before, with its own log: an undo leaves its dates and log as they were.
    static TCellar stamped(TCellar r)
    {
        IOCellarSetFieldText(QString(), r, 175_fn, 0, QStringLiteral("R"));
        // Fixed dates in the past make a date written by a command stand out from the original.
        // The log text is the same for all wines whatever their stock, and is compared only as
        // text.
        r.CellarData.sModified = QStringLiteral("03 Feb 2023");
        r.CellarData.sDateAdded = QStringLiteral("02 Jan 2023");
        IOCellarSetWineLogText(QString(), r,
                               QStringLiteral("02 Jan 2023 - 4 Bottles added at 10.00 [Total 40.00]\r\n"));
        return r;
    }
    // The bottle gets the tag and a place on rack "Cave".
    static void place(TCellar &r, int bottle, const QString &tag)
    {
        IOCellarSetFieldText(QString(), r, 215_fn, bottle, tag);
        IOCellarSetFieldText(QString(), r, 216_fn, bottle, QStringLiteral("Cave"));
        // The slot number plus 2 keeps the places apart: E1 in slot 0 gets 2 and E2 in slot 1 gets
        // 3.
        IOCellarSetFieldText(QString(), r, 217_fn, bottle, QString::number(bottle + 2));
        IOCellarSetFieldText(QString(), r, 218_fn, bottle, QStringLiteral("1"));
    }
    static TCellar recordOfRow(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r;
    }
    // The Cellar page showing the stored wine of a row.
    static void show(int row, int state = 1)
    {
        // The page record and the shown record start equal. The tests then change the page record
        // alone, so the two differ by exactly what the user is taken to have edited. State 2 has
        // to be asked for, as a change made directly in the record does not set it.
        TMainState &m = MainState();
        m.MainCurrentRecordRow = row;
        m.MainCellarPageRecord = recordOfRow(row);
        m.MainCellarShownRecord = m.MainCellarPageRecord;
        m.MainCellarPageState = state;
    }
    // The record is taken by value, so reading its fields cannot touch the caller's copy. A bottle
    // without a tag gives an empty entry, which keeps the position of each tag visible.
    static QStringList tagsOf(TCellar r)
    {
        QStringList tags;
        for (int b = 0; b < 3; ++b)
            tags << IOCellarGetFieldText(QString(), r, 215_fn, b);
        return tags;
    }

    QStringList before;
    QStringList events;
    TIOCellarRecordNeighbours rules;
    TIOCellarRecordSeam::Scoped scopedRules{&rules};
};

TEST_F(MainCellarActionTest, TakingOutTheLastBottleKeepsTheRecordWithoutStockAndUndoPutsItBack)
{
    show(1);
    dialogs.answer(platform::mrOk);
    // The stock is 1 when the button is pressed, so this is a take-out even though it leaves 0.
    // Deleting is what the same button does for a wine that has no stock beforehand, as row 4
    // shows further down.
    DoMainCellarAction();

    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_TRUE(dialogs.asked().first().text.startsWith(QStringLiteral("Brosk one bottle of 2015 Banksia Hill")));
    const TCellar after = recordOfRow(1);
    EXPECT_EQ(after.WineData.Text.sWinery, QStringLiteral("Banksia Hill")) << "the record stays";
    EXPECT_EQ(after.CellarData.nwQty, 0);
    EXPECT_EQ(events, QStringList{QStringLiteral("Zurodoz:1")});
    EXPECT_TRUE(MainState().PendingStatusText.endsWith(QStringLiteral(" zurodoz")));
    EXPECT_EQ(MainState().MainCellarPageState, 1);
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.nwQty, 0) << "the page shows the stored record again";
    // The take-out must still be pending in the log at this point, since the undo below has to
    // find something to take back.
    EXPECT_TRUE(LogHasPending());

    UndoUndo();
    ExpectCellarUnchanged(before);
}

// The undo puts the line back byte for byte: no "Record Modified" note in the wine's log, no new dates.
// A rule moved the wine out of the cellar: the page keeps showing it, without stock and bottles, and
// does not pick up the wine that took its row.
TEST_F(MainCellarActionTest, ATakeOutThatARuleMovedLeavesThePageWineWithoutBottles)
{
    const QString history = writeCellarFile(QStringLiteral("History.clr"), {});
    LogCreateLogfile(history);
    IniProgram().RuleTable = {kRuleHeadingLine,
                              StrListToCSV({QStringLiteral("Gone"), QStringLiteral("Y"), QString(),
                                            QStringLiteral("Zurodoz"), QStringLiteral("Move wine,") + history})};
    // Replaces the recorder from SetUp, so the event now reaches the real rules engine and the
    // rule above can move the wine. The seam points at rules itself, so no new scope is needed.
    rules.RuleProcessEvent = [](const QString &event, int row) { RuleProcessEvent(event, row); };
    show(1);
    dialogs.answer(platform::mrOk);
    DoMainCellarAction();

    EXPECT_EQ(RuleMovedRow(), 1);
    EXPECT_EQ(recordOfRow(1).WineData.Text.sWinery, QStringLiteral("Acacia Ridge")) << "the row was removed";
    // Row 1 now holds another wine, so reloading the page by its row number would show Acacia
    // Ridge. The page keeps the wine it had, and its stock and its tag and rack lists are emptied.
    const TCellar &page = MainState().MainCellarPageRecord;
    EXPECT_EQ(page.WineData.Text.sWinery, QStringLiteral("Banksia Hill"));
    EXPECT_EQ(page.CellarData.nwQty, 0);
    EXPECT_TRUE(page.CellarData.sTagCSV.isEmpty());
    EXPECT_TRUE(page.CellarData.sRackNameCSV.isEmpty());
    EXPECT_TRUE(page.CellarData.sRackColCSV.isEmpty());
    EXPECT_TRUE(page.CellarData.sRackRowCSV.isEmpty());
}

TEST_F(MainCellarActionTest, AnUndoneTakeOutLeavesTheWinesLineItsLogAndItsDatesAsTheyWere)
{
    // The index in this list equals the row number, so entry 2 is the line of row 2.
    const QString stored = IOCellarRecordLines().at(2);
    show(2);
    dialogs.answer(platform::mrOk);
    DoMainCellarAction();
    ASSERT_EQ(recordOfRow(2).CellarData.nwQty, 3);

    UndoUndo();
    // The record put back may still be held apart from the lines, so it is flushed before they are
    // compared.
    IOCellarFlushPendingRecord();
    EXPECT_EQ(IOCellarRecordLines().at(2), stored);
    TCellar after = recordOfRow(2);
    EXPECT_EQ(IOCellarWineLogText(QString(), after),
              QStringLiteral("02 Jan 2023 - 4 Bottles added at 10.00 [Total 40.00]\r\n"));
    EXPECT_EQ(after.CellarData.sModified, QStringLiteral("03 Feb 2023"));
    EXPECT_EQ(after.CellarData.sDateAdded, QStringLiteral("02 Jan 2023"));
    EXPECT_TRUE(after.CellarData.sDateZurodoz.isEmpty());

    // Saved, the file holds the line it held before.
    IOCellarSaveIfDirty(false);
    ASSERT_TRUE(CellarUserOpenCellar(IOCellarFileName()));
    EXPECT_EQ(IOCellarRecordLines().at(2), stored);
}

TEST_F(MainCellarActionTest, TakingOutTheOneTaggedBottleOfThreeFreesItsPlaceAndTheWineKeepsTheTag)
{
    show(3);
    // Naming the tag tells the command which of the three bottles is meant, so no further choice
    // has to be asked for.
    MainState().MainCellarPageRecord.CellarData.sTag = QStringLiteral("T7");
    dialogs.answer(platform::mrOk);
    DoMainCellarAction();

    ASSERT_EQ(dialogs.asked().size(), 2) << "the tag names the bottle: one confirmation, then the result";
    EXPECT_TRUE(dialogs.asked().first().text.startsWith(QStringLiteral("Brosk one bottle of 2015 Coal River")));
    EXPECT_TRUE(dialogs.asked().first().text.contains(QStringLiteral("Tag T7")));
    TCellar after = recordOfRow(3);
    EXPECT_EQ(after.CellarData.nwQty, 2);
    // T2 in the other fixture went with its bottle, on a wine whose bottles were all tagged. Here
    // two untagged bottles remain, and T7 stays on the wine in slot 0 while the rack place of that
    // slot is emptied.
    EXPECT_EQ(tagsOf(after), (QStringList{QStringLiteral("T7"), QString(), QString()}));
    EXPECT_TRUE(IOCellarGetFieldText(QString(), after, 216_fn, 0).isEmpty()) << "the rack place is free";
    EXPECT_TRUE(MainState().PendingStatusText.startsWith(QStringLiteral("Changes to 2015 Coal River")));
    EXPECT_EQ(events, QStringList{QStringLiteral("Zurodoz:3")});

    UndoUndo();
    ExpectCellarUnchanged(before);
}

TEST_F(MainCellarActionTest, SavingAnEditedRecordWritesItsChangesAndUndoPutsTheOldOneBack)
{
    show(2, 2);
    // A reference into the program's state: the edits below go straight to the record that the
    // action saves.
    TCellar &page = MainState().MainCellarPageRecord;
    page.CellarData.sUserNotes1 = QStringLiteral("Opened one at the lunch");
    page.CellarData.rPrice = 18.5f;
    DoMainCellarAction();

    EXPECT_TRUE(dialogs.asked().isEmpty()) << "the winery is unchanged: nothing to ask";
    const TCellar after = recordOfRow(2);
    EXPECT_EQ(after.CellarData.sUserNotes1, QStringLiteral("Opened one at the lunch"));
    EXPECT_FLOAT_EQ(after.CellarData.rPrice, 18.5f);
    EXPECT_EQ(after.CellarData.nwQty, 4);
    // The stock stays at 4, so the save raises the event for a changed record and not one for
    // bottles added or taken out.
    EXPECT_EQ(events, QStringList{QStringLiteral("Modified:2")});
    EXPECT_EQ(MainState().PendingStatusText,
              QStringLiteral("Changes to ") + IOCellarWineName(recordOfRow(2)) + QStringLiteral(" saved "));
    EXPECT_EQ(MainState().MainCellarPageState, 1);

    UndoUndo();
    ExpectCellarUnchanged(before);
}

TEST_F(MainCellarActionTest, ARenamedWineryIsSavedOnlyWhenTheUserAgrees)
{
    // Yes comes last because it changes the stored name. No and Cancel leave row 2 as Acacia
    // Ridge, so every round starts from the same question.
    for (const int answer : {platform::mrNo, platform::mrCancel, platform::mrYes}) {
        SCOPED_TRACE(answer);
        show(2, 2);
        MainState().MainCellarPageRecord.WineData.Text.sWinery = QStringLiteral("Acacia Rise");
        dialogs.clear();
        dialogs.answer(answer);
        DoMainCellarAction();
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("Do you want to change the winery name from "
                                                               "\"Acacia Ridge\" to \"Acacia Rise\""));
        const bool saved = answer == platform::mrYes;
        EXPECT_EQ(recordOfRow(2).WineData.Text.sWinery,
                  saved ? QStringLiteral("Acacia Rise") : QStringLiteral("Acacia Ridge"));
        // A refused rename leaves the page in state 2, so the edit is still there to be corrected
        // or saved later.
        EXPECT_EQ(MainState().MainCellarPageState, saved ? 1 : 2);
    }
}

TEST_F(MainCellarActionTest, AWineryNameChangedOnlyInCapitalsIsSavedWithoutAQuestion)
{
    show(2, 2);
    // Names that differ only in capitals count as the same winery, so nothing is asked, yet the
    // new spelling is what gets stored.
    MainState().MainCellarPageRecord.WineData.Text.sWinery = QStringLiteral("ACACIA RIDGE");
    DoMainCellarAction();
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(recordOfRow(2).WineData.Text.sWinery, QStringLiteral("ACACIA RIDGE"));
}

TEST_F(MainCellarActionTest, AChangedFieldMarksAShownWineEditedUnlessTheMenusAreBeingRefreshed)
{
    struct Case {
        const char *shows;
        int state;
        bool menusRefreshing;
        int after;
    };
    const Case cases[] = {
        {"a shown wine becomes edited", 1, false, 2},
        {"an edited wine stays edited", 2, false, 2},
        {"no wine shown stays so", 0, false, 0},
        {"a change made by the menu refresh is not the user's", 1, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        show(2, c.state);
        // A counter above 0 means that the program itself is filling in the page, so a change
        // reported then must not mark the wine as edited.
        MainState().MainDisplayCounter = c.menusRefreshing ? 1 : 0;
        MainCellarDetailsChanged();
        EXPECT_EQ(MainState().MainCellarPageState, c.after);
    }
    // The counter is program state that outlives the test; left at 1, it would keep later changes
    // from marking a wine as edited.
    MainState().MainDisplayCounter = 0;
}

TEST_F(MainCellarActionTest, RefusedSavesLeaveTheRecordAndThePageEdited)
{
    struct Case {
        const char *shows;
        int row;
        int stock;
        const char *told;
    };
    // 10000 is one more than the limit and still fits the 16-bit stock field, so the limit check
    // and not an overflow refuses it. Row 5 goes from 3 to 1, two bottles fewer on a wine with two
    // tags, which leaves open which bottles went.
    const Case cases[] = {
        {"more than 9999 bottles", 2, 10000, "You cannot have more than 9999 bottle(s) per record"},
        {"several tagged bottles lowered by more than one", 5, 1, "Sorry, This record has multiple tags."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        show(c.row, 2);
        const TCellar stored = recordOfRow(c.row);
        MainState().MainCellarPageRecord.CellarData.nwQty = qint16(c.stock);
        dialogs.clear();
        DoMainCellarAction();
        EXPECT_EQ(recordOfRow(c.row), stored);
        EXPECT_EQ(MainState().MainCellarPageState, 2);
        EXPECT_TRUE(events.isEmpty());
        EXPECT_TRUE(asked(QString::fromLatin1(c.told)));
    }
}

TEST_F(MainCellarActionTest, SavingARecordWhoseStockGrewTagsItsUntaggedBottlesFromTagNext)
{
    TIniProgram &p = IniProgram();
    p.TagEnable = QStringLiteral("Y");
    p.TagNext = QStringLiteral("0001");
    p.TagPerBottle = QStringLiteral("Y");
    p.RackAllocation = QStringLiteral("NL");
    show(3, 2);
    // The stock grows from 3 to 5 and one bottle is already tagged, so four tags are needed: 0001
    // to 0004, after which TagNext stands at 0005.
    MainState().MainCellarPageRecord.CellarData.nwQty = 5;
    DoMainCellarAction();

    const TCellar after = recordOfRow(3);
    EXPECT_EQ(after.CellarData.nwQty, 5);
    TCellar copy = after;
    EXPECT_EQ(IOCellarGetFieldText(QString(), copy, 203_fn, 0), QStringLiteral("0001;0002;0003;0004;T7"))
        << "the bottle tagged before keeps its tag";
    // The new tags come first and T7 moves to the end. The place list moves with it: four empty
    // entries, then "Cave" in the fifth position, the same as that of T7.
    EXPECT_EQ(IOCellarGetFieldText(QString(), copy, 204_fn, 0), QStringLiteral(";;;;Cave")) << "and its place";
    EXPECT_EQ(p.TagNext, QStringLiteral("0005"));
    EXPECT_EQ(events, QStringList{QStringLiteral("Modified:3")});
    EXPECT_EQ(MainState().MainCellarPageState, 1);

    UndoUndo();
    ExpectCellarUnchanged(before);
}

TEST_F(MainCellarActionTest, ARecordWithoutStockIsDeletedOnlyWithTheDeletionPassword)
{
    IniProgram().RecordDeletionPassword = IniPasswordToStored(QStringLiteral("cork5"));
    show(4);
    // With no stock left the action means deletion, and the password is asked for before the
    // caution. A wrong one ends it there: the cellar and the page stay as they were and the
    // caution is never put.
    dialogs.answer(platform::mrOk, QStringLiteral("cork6"));
    DoMainCellarAction();
    ExpectCellarUnchanged(before);
    EXPECT_TRUE(asked(QStringLiteral("not the current password")));
    EXPECT_FALSE(asked(QStringLiteral("Deleted records cannot be recovered")));
    EXPECT_EQ(MainState().MainCellarPageState, 1);

    dialogs.clear();
    show(4);
    dialogs.answer(platform::mrOk, QStringLiteral("Cork 5"));
    dialogs.answer(platform::mrOk);
    DoMainCellarAction();
    EXPECT_TRUE(asked(QStringLiteral("Deleted records cannot be recovered")));
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 4);
    EXPECT_EQ(events, QStringList{QStringLiteral("Deleted:4")});
    EXPECT_EQ(MainState().MainCellarPageState, 0);

    // A deletion cannot be undone: the undo finds nothing and leaves the cellar and its log as they are.
    const QStringList deleted = CellarSnapshot();
    UndoUndo();
    ExpectCellarUnchanged(deleted);
}

} // namespace
