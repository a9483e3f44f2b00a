// Adding the Add-Wine page's wine to a real cellar and its transaction log: merged into the stored
// record of the same wine or added as a new one, the questions answered through the scripted dialogs.
#include "../store/CellarLifeFixture.h"
#include "CellarSnapshot.h"

#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/StrDate.h"
#include "mainwindow/MainAddWineCommand.h"
#include "racks/DoTag.h"
#include "racks/RackView.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarRecords.h"
#include "store/Undo.h"

#include "foundation/Country.h"
#include "foundation/Grid.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainAddWinePick.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/TMainForm.h"
#include "reference/RefFind.h"
#include "reference/RefGenerated.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefValue.h"
#include "store/IOCellarDisplay.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarTexts.h"
#include "store/TransactionLog.h"
#include "support/TestHome.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest/QTest>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Works on a cellar of two wines, row 1 with 4 bottles at 10.00 and row 2 with no stock at 12.00.
// A test fills the Add-Wine page's record, scripts the answers, calls AddWineAddWine and reads the
// stored row back. The return value is the row written, or 0 when nothing was added.
class MainAddWineCommandTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        // DN switches the tags off, so that these tests see only stock, price and notes. The tag
        // tests set their own value after this SetUp has run.
        IniProgram().TagEnable = QStringLiteral("DN");
        IniProgram().SortBy.clear();
        const QString path =
            writeCellarFile(QStringLiteral("adding.clr"),
                            {line(priced(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), 4, 10.0f), 1),
                             line(priced(QStringLiteral("Banksia Hill"), QStringLiteral("Zeta"), 0, 12.0f), 2)});
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
        // The handler is set after the cellar has been opened, so the list holds only what the
        // test itself causes, as texts like Added:1 for the event and its row.
        rules.RuleProcessEvent = [this](const QString &event, int row) {
            events << event + QLatin1Char(':') + QString::number(row);
        };
        // Taken last, once the cellar is open, because it is what an undo has to bring back, down
        // to the transaction log and its pending entry.
        before = CellarSnapshot();
    }
    void TearDown() override
    {
        IniProgram().TagEnable.clear();
        CellarLifeTest::TearDown();
    }

    // A red Shiraz written today, as the undo writes a record back.
    static TCellar priced(const QString &winery, const QString &label, int stock, float price)
    {
        TCellar r = wine(winery, label, QStringLiteral("Shiraz"), stock);
        // The wine type has to be set. A record without one makes the add stop at a wine-type
        // warning, which would use up an answer meant for another question.
        IOCellarSetFieldText(QString(), r, 175_fn, 0, QStringLiteral("R"));
        r.CellarData.rPrice = price;
        r.CellarData.sModified = StrDate(platform::Today());
        return r;
    }
    // The Add-Wine page holding the wine with the bottles to add at a price.
    static void page(const QString &winery, const QString &label, int stock, float price)
    {
        MainState().MainAddWinePageRecord = priced(winery, label, stock, price);
        // The page's wine has not been stored yet, so it carries no modification date, unlike the
        // records written to the file.
        MainState().MainAddWinePageRecord.CellarData.sModified.clear();
    }
    static TCellar recordOfRow(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r;
    }
    // A blank record serves as the filter, so no wine is left out of the count.
    static int records() { return IOCellarRecordCount(QString(), BlankCellarRecord()); }

    QStringList before;
    QStringList events;
    // The rules are declared before the scope that installs them. Members are destroyed in reverse
    // order, so the scope lets go of the rules while they still exist.
    TIOCellarRecordNeighbours rules;
    TIOCellarRecordSeam::Scoped scopedRules{&rules};
};

TEST_F(MainAddWineCommandTest, SixAtTwentyMergedIntoFourAtTenGiveTenAtSixteenAndUndoTakesThemOut)
{
    // The merged price is the average weighted by bottles: 4 at 10.00 and 6 at 20.00 cost 40 + 120
    // = 160, and 160 over 10 bottles is 16.00.
    page(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), 6, 20.0f);
    dialogs.answer(platform::mrYes);
    EXPECT_EQ(AddWineAddWine(true), 1);

    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("4 bottle(s) of 2015 Acacia Ridge Alpha Shiraz\r\n\r\n"
                                                           "... is already in your cellar.\r\n\r\n"
                                                           "Do you want to add to existing stock record"));
    const TCellar merged = recordOfRow(1);
    EXPECT_EQ(merged.CellarData.nwQty, 10);
    EXPECT_FLOAT_EQ(merged.CellarData.rPrice, 16.0f);
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("6 bottles of 2015 Acacia Ridge Alpha Shiraz\r\n"
                                                          "... added to your cellar.\r\nNew total is 10 bottle(s)"));
    EXPECT_EQ(events, QStringList{QStringLiteral("Added:1")});
    // The Cellar page's state must be 0 after the add, as a wine still shown there would have the
    // old stock and price.
    EXPECT_EQ(MainState().MainCellarPageState, 0);
    EXPECT_EQ(MainState().MainAddWinePageRecord.CellarData.nwQty, 6) << "the page keeps the bottles it added";

    UndoUndo();
    ExpectCellarUnchanged(before);
}

TEST_F(MainAddWineCommandTest, NoBottlesAddedToAWineWithoutStockKeepItsPrice)
{
    // Zero bottles stored and zero added leave nothing to divide by, so a weighted price would be
    // no number at all. The stored 12.00 has to stay, and the page's 30.00 is not taken over.
    page(QStringLiteral("Banksia Hill"), QStringLiteral("Zeta"), 0, 30.0f);
    dialogs.answer(platform::mrYes);
    EXPECT_EQ(AddWineAddWine(true), 2);
    const TCellar stored = recordOfRow(2);
    EXPECT_EQ(stored.CellarData.nwQty, 0);
    EXPECT_FALSE(std::isnan(stored.CellarData.rPrice));
    EXPECT_FLOAT_EQ(stored.CellarData.rPrice, 12.0f);
}

TEST_F(MainAddWineCommandTest, TheAnswerToTheAlreadyInCellarQuestionDecidesWhereTheBottlesGo)
{
    // Three bottles go to a wine with 4 in stock. Yes gives 7 in row 1, No leaves 4 there and puts
    // 3 in a third record, and Cancel changes neither. The last column only marks the cancelled
    // case, whose page state is expected to be 1 instead of 2.
    struct Case {
        const char *answer;
        int result;
        int records;
        int stockOfRow1;
        int pageState;
    };
    const Case cases[] = {
        {"Yes merges", platform::mrYes, 2, 7, 0},
        {"No makes a new record", platform::mrNo, 3, 4, 0},
        {"Cancel adds nothing", platform::mrCancel, 2, 4, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // The cases share one file, so each opens it afresh. The undo and the save at the end of
        // the loop have put the stock of row 1 back to 4 by then.
        ASSERT_TRUE(CellarUserOpenCellar(IOCellarFileName()));
        page(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), 3, 20.0f);
        dialogs.clear();
        dialogs.answer(c.result);
        const int row = AddWineAddWine(true);
        EXPECT_EQ(records(), c.records);
        EXPECT_EQ(recordOfRow(1).CellarData.nwQty, c.stockOfRow1);
        EXPECT_EQ(MainState().MainAddWinePageState, c.pageState == 1 ? 1 : 2);
        if (c.result == platform::mrNo) {
            EXPECT_EQ(row, 3);
            EXPECT_EQ(recordOfRow(3).CellarData.nwQty, 3);
            // Answering No makes a second record of the very same wine, so the wine's name alone
            // does not identify a row.
            EXPECT_EQ(IOCellarWineName(recordOfRow(3)), IOCellarWineName(recordOfRow(1)));
        }
        if (c.result == platform::mrCancel) {
            EXPECT_EQ(row, 0);
        }
        UndoUndo();
        IOCellarSaveIfDirty(false);
    }
}

TEST_F(MainAddWineCommandTest, ANewWineOfOneBottleIsAddedWithItsMessage)
{
    // No stored wine has this name, so the add must not ask whether to merge. The new record goes
    // to row 3, behind the two wines of the file.
    page(QStringLiteral("Fern Gully"), QStringLiteral("Solo"), 1, 25.0f);
    EXPECT_EQ(AddWineAddWine(true), 3);
    EXPECT_TRUE(dialogs.asked().isEmpty() || !dialogs.asked().first().text.contains(QStringLiteral("already")));
    const TCellar added = recordOfRow(3);
    EXPECT_EQ(added.WineData.Text.sWinery, QStringLiteral("Fern Gully"));
    EXPECT_EQ(added.CellarData.nwQty, 1);
    EXPECT_EQ(added.CellarData.sPurchased, StrDate(platform::Today())) << "an empty purchase date is today";
    ASSERT_FALSE(dialogs.asked().isEmpty());
    // One bottle is written out as a word in the message, while larger numbers are given in
    // figures, as in \"6 bottles of\". The closing total uses figures in both cases.
    EXPECT_TRUE(dialogs.asked().last().text.startsWith(QStringLiteral("One bottle of 2015 Fern Gully Solo Shiraz")));
    EXPECT_TRUE(dialogs.asked().last().text.endsWith(QStringLiteral("New total is 1 bottle(s)")));
    EXPECT_EQ(events, QStringList{QStringLiteral("Added:3")});

    UndoUndo();
    ExpectCellarUnchanged(before);
}

// A full cellar takes no new wine and says so once, in the page's words.
TEST_F(MainAddWineCommandTest, ANewWineForAFullCellarGivesOneMessage)
{
    // The fixture's small cellar is closed first. The new one is filled to exactly
    // kMaxCellarRecords, each with a winery of its own, so the next wine is the first one too
    // many.
    IOCellarClose();
    QStringList lines;
    for (int row = 1; row <= kMaxCellarRecords; ++row)
        lines << line(priced(QStringLiteral("Full %1").arg(row), QStringLiteral("L"), 1, 5.0f), row);
    const QString full = writeCellarFile(QStringLiteral("full.clr"), lines);
    LogCreateLogfile(full);
    ASSERT_TRUE(CellarUserOpenCellar(full));
    // Requests made while the large cellar was opening are dropped, so that the count of one below
    // covers the add alone.
    dialogs.clear();
    page(QStringLiteral("Fern Gully"), QStringLiteral("Solo"), 1, 25.0f);

    EXPECT_EQ(AddWineAddWine(true), 0);

    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().first().text.contains(
        QStringLiteral("This cellar is FULL.\r\nPlease remove entries with zero stock (See Cellar,Remove) or "
                       "create a new cellar.")))
        << dialogs.asked().first().text.toStdString();
    // Neither a record nor an Added event may come from the refused wine.
    EXPECT_EQ(records(), kMaxCellarRecords);
    EXPECT_TRUE(events.isEmpty());
}

// The note of a new wine's bottles gives what the collector paid; the value guide only when no price was given.
TEST_F(MainAddWineCommandTest, TheAddedBottlesNoteGivesThePricePaidAndTheValueGuideOnlyWithoutOne)
{
    // The note multiplies the price by 6 bottles: 23.75 gives 142.50, 70.00 gives 420.00 and 12.50
    // gives 75.00. With both a price and a guide value, the price wins.
    struct Case {
        const char *shows;
        float value, price;
        const char *note;
    };
    const Case cases[] = {
        {"paid below the guide", 70.0f, 23.75f, "6 Bottles added at 23.75 [Total 142.50]"},
        {"no price given, the guide", 70.0f, 0.0f, "6 Bottles added at 70.00 [Total 420.00]"},
        {"a price and no guide", 0.0f, 12.5f, "6 Bottles added at 12.50 [Total 75.00]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        // The case's own description serves as the winery, so each case adds a new wine and no
        // merge question comes up, though the cellar is not put back in between.
        page(QString::fromLatin1(c.shows), QStringLiteral("Solo"), 6, c.price);
        MainState().MainAddWinePageRecord.WineData.Wine.rValue = c.value;
        // The page's record is copied before the add, so that the estimate below is worked out
        // from what was given and not from what the add may have changed.
        const TCellar given = MainState().MainAddWinePageRecord;
        const int row = AddWineAddWine(true);
        ASSERT_GT(row, 0);
        TCellar added = recordOfRow(row);
        const QString log = IOCellarWineLogText(QString(), added);
        EXPECT_TRUE(log.endsWith(QString::fromLatin1(c.note) + QStringLiteral("\r\n"))) << log.toStdString();
        // Without a price the wine is stored at its estimated value.
        const float estimate =
            float(RefEstimateWineValue(given.WineData.Wine, given.WineData.Vintage, ValueFactorsDefault, true));
        // With no price given, the note quotes the guide's 70.00, but the record's price is the
        // estimate worked out from the wine and its vintage. The two need not be equal.
        EXPECT_FLOAT_EQ(added.CellarData.rPrice, c.price != 0.0f ? c.price : estimate) << "the price is kept";
        // The reverse also holds: a wine without a guide value takes its price as the guide, 12.50
        // in the last case.
        EXPECT_FLOAT_EQ(added.WineData.Wine.rValue, c.value != 0.0f ? c.value : c.price) << "and the guide";
    }
}

TEST_F(MainAddWineCommandTest, MergedNotesKeepTheStoredOnesAndAddTheNewUnderADatedHeading)
{
    // The heading is written only when both sides have notes and they differ. Equal notes are not
    // doubled, and where one side is empty the other is kept as it is, with no heading.
    struct Case {
        const char *shows;
        QString stored;
        QString added;
        QString merged;
    };
    const Case cases[] = {
        {"both, different", QStringLiteral("Bought at auction"), QStringLiteral("Gift from Sam"),
         QStringLiteral("Bought at auction\r\n----Notes for wine added 05 Mar 2021 start here----\r\nGift from Sam")},
        {"the same notes once", QStringLiteral("Bought at auction"), QStringLiteral("Bought at auction"),
         QStringLiteral("Bought at auction")},
        {"none added", QStringLiteral("Bought at auction"), QString(), QStringLiteral("Bought at auction")},
        {"none stored: the page's notes are kept", QString(), QStringLiteral("Gift from Sam"),
         QStringLiteral("Gift from Sam")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        ASSERT_TRUE(CellarUserOpenCellar(IOCellarFileName()));
        // The stored notes are written into row 1 anew for each case, replacing the merged text
        // that the case before left there. The stock grows by one bottle a case, which this test
        // does not look at.
        TCellar stored = recordOfRow(1);
        stored.CellarData.sUserNotes1 = c.stored;
        // The two note fields get the same texts, so a merge that handled just one of them would
        // fail.
        stored.CellarData.sUserNotes2 = c.stored;
        IOCellarModifyRecord(QString(), stored, 1, BlankCellarRecord(), QString(), QStringLiteral("*"), false);
        page(QStringLiteral("Acacia Ridge"), QStringLiteral("Alpha"), 1, 10.0f);
        MainState().MainAddWinePageRecord.CellarData.sUserNotes1 = c.added;
        MainState().MainAddWinePageRecord.CellarData.sUserNotes2 = c.added;
        dialogs.clear();
        dialogs.answer(platform::mrYes);
        ASSERT_EQ(AddWineAddWine(true), 1);
        EXPECT_EQ(recordOfRow(1).CellarData.sUserNotes1, c.merged);
        EXPECT_EQ(recordOfRow(1).CellarData.sUserNotes2, c.merged);
        IOCellarSaveIfDirty(false);
    }
}

TEST_F(MainAddWineCommandTest, MoreBottlesOfTheCellarPagesWineAreAddedToItsRecordAfterTheQuestions)
{
    TMainState &m = MainState();
    // The add needs three things to agree: the record on the page, the row it came from and a
    // state of 1 for a stored wine shown unedited.
    m.MainCellarPageRecord = recordOfRow(1);
    m.MainCurrentRecordRow = 1;
    m.MainCellarPageState = 1;
    // The answers are used in the order of the questions: the number of bottles, the caution, then
    // whether to merge into the stored record. Yes to the last turns 4 bottles into 7 in the same
    // row.
    dialogs.answer(platform::mrOk, QStringLiteral("3"));
    dialogs.answer(platform::mrOk);
    dialogs.answer(platform::mrYes);
    EXPECT_EQ(MainAddBottlesToCellarWine(), 1);
    ASSERT_GE(dialogs.asked().size(), 3);
    EXPECT_EQ(dialogs.asked().at(0).caption, QStringLiteral("Adding 2015 Acacia Ridge Alpha Shiraz"));
    EXPECT_EQ(dialogs.asked().at(0).text, QStringLiteral("Add how many bottles?"));
    EXPECT_TRUE(dialogs.asked().at(1).text.startsWith(
        QStringLiteral("Caution: This will add 3 bottle(s) of 2015 Acacia Ridge Alpha Shiraz to your cellar")));
    EXPECT_EQ(recordOfRow(1).CellarData.nwQty, 7);
    // The page lets go of both the wine and its row, so a later command cannot act on the record
    // as it was before the add.
    EXPECT_EQ(m.MainCellarPageState, 0);
    EXPECT_EQ(m.MainCurrentRecordRow, 0);
}

TEST_F(MainAddWineCommandTest, AddingToTheCellarPagesWineStopsWithoutAWineOrWhenAnAnswerIsCancel)
{
    // Each case stops at an earlier point than the full run: before the first question, at the
    // count, at a count of 0, or at the caution. All of them return 0.
    struct Case {
        const char *shows;
        bool wineShown;
        QString count;
        int countAnswer;
        int cautionAnswer;
    };
    const Case cases[] = {
        {"no wine selected", false, QString(), platform::mrOk, platform::mrOk},
        {"the count cancelled", true, QStringLiteral("3"), platform::mrCancel, platform::mrOk},
        {"no bottles", true, QStringLiteral("0"), platform::mrOk, platform::mrOk},
        {"the caution cancelled", true, QStringLiteral("3"), platform::mrOk, platform::mrCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        TMainState &m = MainState();
        m.MainCellarPageRecord = c.wineShown ? recordOfRow(1) : BlankCellarRecord();
        m.MainCurrentRecordRow = c.wineShown ? 1 : 0;
        m.MainCellarPageState = c.wineShown ? 1 : 0;
        dialogs.clear();
        dialogs.answer(c.countAnswer, c.count);
        // Answers for the later questions are queued even where the run should stop before them.
        // If it went on by mistake, it would find an answer and add bottles, which the comparison
        // with the snapshot would show.
        dialogs.answer(c.cautionAnswer);
        dialogs.answer(platform::mrYes);
        EXPECT_EQ(MainAddBottlesToCellarWine(), 0);
        ExpectCellarUnchanged(before);
        EXPECT_TRUE(events.isEmpty());
        // The message belongs to the missing wine alone. A cancelled question must end the command
        // without it.
        EXPECT_EQ(asked(QStringLiteral("No wine selected")), !c.wineShown);
    }
}

TEST_F(MainAddWineCommandTest, AnAddWhoseWineTypeWarningIsCancelledWritesNothing)
{
    page(QStringLiteral("Fern Gully"), QStringLiteral("Solo"), 2, 20.0f);
    // Type 0 means that none is set, which brings up the warning. Cancel there must end the add
    // before the record, the log or an event is written.
    MainState().MainAddWinePageRecord.WineData.Wine.bRedOrWhite = 0;
    dialogs.answer(platform::mrCancel);
    EXPECT_EQ(AddWineAddWine(true), 0);
    ExpectCellarUnchanged(before);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(asked(QStringLiteral("You have not set a wine type"))) << "the wine-type warning was asked";
}

// The same cellar with the first wine's first bottle tagged 1000001, the program's own first tag, and the
// tag settings as a new collector has them.
class MainAddWineTagsTest : public MainAddWineCommandTest
{
protected:
    // The base SetUp has tags switched off while the cellar is prepared, and they are switched on
    // last. The tag is therefore written just as given, with nothing handed out on the way.
    void SetUp() override
    {
        MainAddWineCommandTest::SetUp();
        TCellar tagged = recordOfRow(1);
        IOCellarSetFieldText(QString(), tagged, 215_fn, 0, QStringLiteral("1000001"));
        IOCellarModifyRecord(QString(), tagged, 1, BlankCellarRecord(), QString(), QStringLiteral("*"), false);
        RackLineOfName(QStringLiteral("Cave"), QStringLiteral("Cave,\"ooo,ooo\""));
        // The undo list is emptied and the cellar saved, so that an undo in a test takes back the
        // add and not this preparation. The snapshot is then taken again, as the one from the base
        // SetUp lacks the tag.
        UndoClear();
        IOCellarSaveIfDirty(false);
        before = CellarSnapshot();
        TIniProgram &p = IniProgram();
        p.TagEnable = QStringLiteral("Y");
        // The next tag is deliberately one already in use, so the tests show whether handing out
        // tags looks at the cellar or trusts this setting.
        p.TagNext = QStringLiteral("1000001");
        p.TagPerBottle = QStringLiteral("Y");
        p.RackAllocation = QStringLiteral("YT");
        p.RackAllocationName = QStringLiteral("Cave");
    }
    static QString field(int row, TFieldNumber n)
    {
        TCellar r = recordOfRow(row);
        return IOCellarGetFieldText(QString(), r, n, 0);
    }
};

TEST_F(MainAddWineTagsTest, ANewWineGetsUnusedTagsAndPlacesAndItsUndoGivesTheTagsBack)
{
    page(QStringLiteral("Fern Gully"), QStringLiteral("Solo"), 2, 25.0f);
    EXPECT_EQ(AddWineAddWine(true), 3);
    // 1000001 is on a bottle already, so the two new ones get 1000002 and 1000003, and the next
    // tag to hand out becomes 1000004.
    EXPECT_EQ(field(3, 203_fn), QStringLiteral("1000002;1000003")) << "the tag in use is passed over";
    // The fields hold one entry a bottle, parted by semicolons and in the same order as the tags:
    // the rack's name in 204 and the place within it in 205 and 206. Here the bottles go to 1,1
    // and 2,1 in Cave.
    EXPECT_EQ(field(3, 204_fn), QStringLiteral("Cave;Cave"));
    EXPECT_EQ(field(3, 205_fn), QStringLiteral("1;2"));
    EXPECT_EQ(field(3, 206_fn), QStringLiteral("1;1"));
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("1000004"));
    EXPECT_EQ(events, QStringList{QStringLiteral("Added:3")});

    UndoUndo();
    ExpectCellarUnchanged(before);
    // The undo has to put the setting back as well as the record. Otherwise the tags of a wine
    // that is gone would be skipped for good.
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("1000001"));
    // The list is built again from the cellar before it is read, so it shows what is stored after
    // the undo. Its first entry is blank, and the tags begin at index 1.
    TagBuildCellarTagList(QString(), BlankCellarRecord());
    EXPECT_EQ(TagCellarTagList(), (QStringList{QString(), QStringLiteral("1000001")}));

    page(QStringLiteral("Fern Gully"), QStringLiteral("Solo"), 2, 25.0f);
    EXPECT_EQ(AddWineAddWine(true), 3);
    EXPECT_EQ(field(3, 203_fn), QStringLiteral("1000002;1000003")) << "the tags given back are handed out again";
}

TEST_F(MainAddWineTagsTest, EveryTagSettingAddsTheBottles)
{
    struct Case {
        const char *shows;
        const char *tagEnable;
        const char *winery;
        int answer;
        int row;
        int stock;
        const char *tags;
    };
    // Merging 2 bottles into 4 gives 6. With tags on, the one tagged bottle keeps 1000001 and the
    // other five, three of them old stock, get 1000002 to 1000006. With tags off the stock still
    // rises to 6, but the tag field stays as it was.
    const Case cases[] = {
        {"tags on: a new wine", "Y", "Fern Gully", platform::mrOk, 3, 2, "1000002;1000003"},
        {"tags typed by hand: the bottles come without", "N", "Fern Gully", platform::mrOk, 3, 2, ""},
        {"tags off", "DN", "Fern Gully", platform::mrOk, 3, 2, ""},
        {"tags on: merged, every bottle without a tag gets one", "Y", "Acacia Ridge", platform::mrYes, 1, 6,
         "1000001;1000002;1000003;1000004;1000005;1000006"},
        {"tags off: merged into a tagged wine, no tag is added", "DN", "Acacia Ridge", platform::mrYes, 1, 6,
         "1000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        ASSERT_TRUE(CellarUserOpenCellar(IOCellarFileName()));
        IniProgram().TagEnable = QString::fromLatin1(c.tagEnable);
        // The next tag is set back for each case, as an add with tags on moves it forward and the
        // expected tags count from the same start.
        IniProgram().TagNext = QStringLiteral("1000001");
        // Row 1 is the merge case, so the label has to be the stored wine's. The other cases use a
        // name the cellar does not know.
        page(QString::fromLatin1(c.winery), c.row == 1 ? QStringLiteral("Alpha") : QStringLiteral("Solo"), 2, 20.0f);
        dialogs.clear();
        dialogs.answer(c.answer);
        EXPECT_EQ(AddWineAddWine(true), c.row);
        EXPECT_EQ(recordOfRow(c.row).CellarData.nwQty, c.stock);
        EXPECT_EQ(field(c.row, 203_fn), QString::fromLatin1(c.tags));
        EXPECT_FALSE(asked(QStringLiteral("not available"))) << "nothing is refused";
        UndoUndo();
        IOCellarSaveIfDirty(false);
    }
}

} // namespace

namespace
{

// The real main form offscreen over generated reference data and an empty cellar of its own.
class MainAddWineWindowTest : public ::testing::Test
{
protected:
    // The settings, the reference data and the cellar's name must be in place before the form is
    // made, since the form opens the cellar named in the settings by itself. The cellar is created
    // and closed again for that reason, and the last check proves that the form opened it.
    void SetUp() override
    {
        UtilSetDefaultFolders();
        LogInit();
        InitStartDate();
        MainState().MainUIReady = false;
        IniProgram().StartPage = QStringLiteral("Add Wine");
        IniProgram().TagEnable = QStringLiteral("DN");
        IniProgram().SortBy.clear();
        const RefGeneratedSet &set = RefGenerated(refgen::Profile::Realistic);
        UtilFoldersForUpdate().RefDir = set.refFolder() + QLatin1Char('/');
        InitLoadCountryList();
        IniReference().Country = QStringLiteral("AUS");
        RefInitData(QStringLiteral("AUS"));
        RefInstallFind();
        cellar = UtilFolders().DataDir + QStringLiteral("Window.clr");
        ASSERT_TRUE(CellarCreateCellar(cellar));
        IOCellarClose();
        IniCellar().Cellar = cellar;
        form = std::make_unique<TMainForm>();
        ASSERT_EQ(IOCellarFileName(), cellar);
    }
    void TearDown() override
    {
        // The form goes first, while the module it works with is still running and the fixture's
        // clock and dialogs still exist.
        form.reset();
        DoMainFinalization();
        IOCellarClose();
        MainState().MainUIReady = false;
        IniCellar().Cellar.clear();
        IniProgram().TagEnable.clear();
        InitResetCountries();
    }

    template <class T = QWidget> T *child(const QString &name) const { return form->findChild<T *>(name); }

    // The first reference wine with a vintage whose winery and label are plain words.
    static TCellar generatedWine()
    {
        // Letters with single spaces between words only. Digits, accents or punctuation could be
        // treated specially by the search, and the tests want names that can be typed and found
        // again as they are.
        const QRegularExpression plain(QStringLiteral("^[A-Za-z]+( [A-Za-z]+)*$"));
        TCellar r = BlankCellarRecord();
        // The reference's wines are numbered from 1. Those without a vintage are passed over,
        // because the record is filled from a wine together with its first vintage, number 0.
        for (int i = 1; i <= RefDb()._iWines; ++i) {
            if (RefDb()._amWine[std::size_t(i)].nbVintages == 0) continue;
            ID2Record(r, i, 0);
            if (plain.match(r.WineData.Text.sWinery).hasMatch() && plain.match(r.WineData.Text.sLabel).hasMatch())
                return r;
        }
        // A blank record means that no wine fitted. The tests check for an empty winery before
        // they use the result.
        return BlankCellarRecord();
    }
    // The stored records of the wine's winery and label.
    static std::vector<TCellar> storedOf(const TCellar &wine)
    {
        // Found by name and not by row, so that the caller can also see whether the wine was
        // stored twice or not at all.
        std::vector<TCellar> found;
        for (int row = 1; row <= IOCellarRecordCount(QString(), BlankCellarRecord()); ++row) {
            TCellar r;
            IOCellarReadRecord(QString(), r, row);
            if (r.WineData.Text.sWinery == wine.WineData.Text.sWinery &&
                r.WineData.Text.sLabel == wine.WineData.Text.sLabel)
                found.push_back(r);
        }
        return found;
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // dialogs and the clock are uninstalled before the objects behind them go, and the home folder
    // goes last.
    TestHome home;
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    QString cellar;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainAddWineWindowTest, AWineFoundAddedTakenOutAndUndoneIsSavedWithItsSixBottlesAndTheAddInItsLog)
{
    const TCellar wine = generatedWine();
    ASSERT_FALSE(wine.WineData.Text.sWinery.isEmpty());

    // Search the reference for it and pick the row found.
    const QString words = wine.WineData.Text.sWinery + QLatin1Char(' ') + wine.WineData.Text.sLabel;
    child<QLineEdit>(QStringLiteral("sFieldAddWineSearch"))->setText(words);
    // The search is run directly instead of waiting for the timer that would start it after
    // typing.
    BgndCellarDisplayAddwineSearchTask();
    // Row 0 holds the titles, so more than one row means that at least one wine was found, and row
    // 1 is the first of them.
    ASSERT_GT(GridAddWineGrid()->RowCount(), 1) << words.toStdString();
    MainAddWineSelectRow(1, QString());
    ASSERT_EQ(MainState().MainAddWinePageRecord.WineData.Text.sWinery, wine.WineData.Text.sWinery);

    // Add it with 6 bottles.
    for (const char *edit : {"sAddWineBottles", "sAddWineTotal"})
        child<QLineEdit>(QString::fromLatin1(edit))->setText(QStringLiteral("6"));
    // Bottles and total are both 6 with no cases, so the three boxes agree on the number to add.
    child<QLineEdit>(QStringLiteral("sAddWineCases"))->setText(QStringLiteral("0"));
    const int row = DoMainAddWine();
    ASSERT_GT(row, 0);
    ASSERT_EQ(storedOf(wine).size(), 1u);
    EXPECT_EQ(storedOf(wine).front().CellarData.nwQty, 6);

    // Take one out from the Cellar page, then undo it.
    MainCellarDisplayWineFromRow(1, QString());
    ASSERT_EQ(MainState().MainCellarPageState, 1);
    ASSERT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery, wine.WineData.Text.sWinery);
    // The Cellar page's action takes one bottle out once its question is answered with OK: 6
    // become 5, and the undo makes them 6 again.
    dialogs.answer(platform::mrOk);
    TMainEvent click;
    DoMainRun(QStringLiteral("DoMainCellarAction"), click);
    EXPECT_EQ(storedOf(wine).front().CellarData.nwQty, 5);
    UndoUndo();
    EXPECT_EQ(storedOf(wine).front().CellarData.nwQty, 6);

    // Save, close the window and open the cellar again.
    IOCellarSaveIfDirty(true);
    // Closing the window closes the cellar, and ending the module follows. What is read from here
    // on comes from the file and not from memory.
    form->close();
    form.reset();
    ASSERT_FALSE(IOCellarIsOpen()) << "closing the window closed the cellar";
    DoMainFinalization();
    MainState().MainClosing = false; // as the next run of the program starts
    ASSERT_TRUE(CellarUserOpenCellar(cellar));
    const std::vector<TCellar> reopened = storedOf(wine);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened.front().CellarData.nwQty, 6);
    // The log is searched by the wine's label. Taking a bottle out and undoing it must leave no
    // line behind, so just the line of the add remains, with its 6 bottles.
    QStringList linesOfWine;
    for (int i = 1; i <= LogLastLineIndex(QString()); ++i)
        if (LogGetLine(QString(), i).contains(wine.WineData.Text.sLabel)) linesOfWine << LogGetLine(QString(), i);
    ASSERT_EQ(linesOfWine.size(), 1) << linesOfWine.join(QLatin1Char('\n')).toStdString();
    const TCellar logged = LogLineToRecord(linesOfWine.front());
    EXPECT_EQ(logged.CellarData.nwQty, 6) << "the add, and not the take-out that was undone";
}

// The reference grid follows what is typed on the Add-Wine page: a winery typed shows that winery's wines.
TEST_F(MainAddWineWindowTest, TypingAWineryNarrowsTheReferenceGridToItsWines)
{
    const TCellar wine = generatedWine();
    ASSERT_FALSE(wine.WineData.Text.sWinery.isEmpty());
    MainState().MainStartupCountdown = 0;
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    MainSelectPage(child(QStringLiteral("TabSheetAddWine")), false);
    ASSERT_EQ(MainCurrentPageIndex(), kPageAddWine);
    BgndDisplayTask(-1);
    const TGrid *grid = GridAddWineGrid();
    // The row count before typing is the measure for the narrowed grid, so the grid is filled once
    // with nothing typed.
    const int all = grid->RowCount();
    // The column is looked up by its title in row 0, so the test does not depend on the order of
    // the columns.
    int wineryColumn = -1;
    for (int column = 0; column < grid->ColumnCount(); ++column)
        if (grid->Cell(column, 0) == QLatin1String("Winery")) wineryColumn = column;
    ASSERT_GE(wineryColumn, 0);

    // Set to 0 first, so that a value above 0 afterwards can come only from the typing.
    MainState().MainPageDisplayCountdown = 0;
    QTest::keyClicks(child(QStringLiteral("sAddWineWinery2015")), wine.WineData.Text.sWinery);
    EXPECT_GT(MainState().MainPageDisplayCountdown, 0) << "typing asks for the page to be shown again";
    BgndDisplayTask(-1);
    // The two checks belong together: more than the title row, so something was found, and fewer
    // rows than before, so the grid was narrowed. A filter that found nothing or did nothing would
    // fail one of them.
    ASSERT_GT(grid->RowCount(), 1);
    EXPECT_LT(grid->RowCount(), all);
    for (int row = 1; row < grid->RowCount(); ++row)
        EXPECT_TRUE(grid->Cell(wineryColumn, row).contains(wine.WineData.Text.sWinery, Qt::CaseInsensitive))
            << grid->Cell(wineryColumn, row).toStdString();
}

// A wine the reference does not know, typed into the page's boxes: "Add a Wine" comes on once it is named,
// and the cellar file holds the wine as typed, its log note at the price paid.
TEST_F(MainAddWineWindowTest, AWineTypedByHandIsAddedWithExactlyWhatWasTyped)
{
    MainState().MainStartupCountdown = 0;
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    // Twenty empty entries put Price at index 20, and the captions are then set from the list.
    // This is what makes the first optional box, sAddWineOptionEdit0, the price.
    IniProgram().ShowFields = QStringList(20, QString()) << QStringLiteral("Price");
    MainSetUserFieldCaptions();
    MainSelectPage(child(QStringLiteral("TabSheetAddWine")), false);
    auto *add = child<QAbstractButton>(QStringLiteral("SpeedButtonAddAWine"));
    MainUpdateMenus();
    EXPECT_FALSE(add->isEnabled()) << "nothing typed yet";

    // The value of 70 and the price of 23.75 differ on purpose, so that a mix-up of the two would
    // show in the record and in the log note.
    const struct {
        const char *box;
        const char *text;
    } typed[] = {
        {"sAddWineWinery2015", "Quokka Bay"},
        {"sAddWineLabel2015", "Cliff Top"},
        {"sAddWineVariety2015", "Tempranillo"},
        {"sAddWineVintage", "2019"},
        {"sAddWineValue", "70"},
        {"sAddWineOptionEdit0", "23.75"},
    };
    for (const auto &t : typed) {
        auto *box = child<QLineEdit>(QString::fromLatin1(t.box));
        ASSERT_NE(box, nullptr) << t.box;
        // The text already in the box is selected, so that typing replaces it instead of adding to
        // it.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(t.text));
    }
    auto *bottles = child<QLineEdit>(QStringLiteral("sAddWineBottles"));
    bottles->selectAll();
    QTest::keyClicks(bottles, QStringLiteral("6"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("sAddWineTotal"))->text(), QStringLiteral("6"))
        << "the bottles typed are the total";
    EXPECT_TRUE(add->isEnabled()) << "a named wine can be added";
    // With the type chosen, the add does not stop at the wine-type warning. Red is stored as 1,
    // which is checked below.
    child<QAbstractButton>(QStringLiteral("ButtonAddWineRed"))->click();

    add->click();
    IOCellarSaveIfDirty(true);
    ASSERT_FALSE(IOCellarIsDirty()) << "saved";
    // Opening the saved cellar again makes the checks below read the wine from the file.
    ASSERT_TRUE(CellarUserOpenCellar(cellar));
    ASSERT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 1);
    TCellar stored;
    ASSERT_TRUE(IOCellarReadRecord(QString(), stored, 1));
    auto field = [&stored](int n) { return IOCellarGetFieldText(QString(), stored, TFieldNumber(n), 0); };
    EXPECT_EQ(field(170), QStringLiteral("Quokka Bay"));
    EXPECT_EQ(field(171), QStringLiteral("Cliff Top"));
    EXPECT_EQ(field(172), QStringLiteral("Tempranillo"));
    EXPECT_EQ(field(169), QStringLiteral("2019"));
    EXPECT_EQ(stored.CellarData.nwQty, 6);
    EXPECT_FLOAT_EQ(stored.CellarData.rPrice, 23.75f);
    EXPECT_FLOAT_EQ(stored.WineData.Wine.rValue, 70.0f);
    EXPECT_EQ(stored.WineData.Wine.bRedOrWhite, 1);
    // Fields that nobody filled in must stay empty, among them the tags in 203 and the rack names
    // in 204. A value here would be one the program made up.
    for (int untyped : {173, 182, 196, 193, 203, 204})
        EXPECT_TRUE(field(untyped).isEmpty()) << "field " << untyped << ": " << field(untyped).toStdString();
    // The note goes by the price paid and not by the value: 6 times 23.75 is 142.50, where 70
    // would have given 420.00.
    EXPECT_TRUE(
        IOCellarWineLogText(QString(), stored).endsWith(QStringLiteral("6 Bottles added at 23.75 [Total 142.50]\r\n")))
        << IOCellarWineLogText(QString(), stored).toStdString();
}

TEST_F(MainAddWineWindowTest, TheWineTypeButtonsSetTheTypeOfEachPagesWine)
{
    // A reference to the page's own record, so each check sees what the click has just changed.
    const TCellar &addWine = MainState().MainAddWinePageRecord;
    auto *addWhite = child<QToolButton>(QStringLiteral("ButtonAddWineWhite"));
    addWhite->click();
    EXPECT_EQ(addWine.WineData.Wine.bRedOrWhite, 2);
    child<QToolButton>(QStringLiteral("ButtonAddWineRed"))->click();
    EXPECT_EQ(addWine.WineData.Wine.bRedOrWhite, 1) << "one type at a time";
    EXPECT_FALSE(addWhite->isChecked());

    TMainState &m = MainState();
    m.MainCellarPageRecord = generatedWine();
    m.MainCellarPageRecord.WineData.Wine.bRedOrWhite = 0;
    MainDisplayCellarPageRecord();
    // The state is set to 1 after the record is displayed, so the 2 found later can come only from
    // the click.
    m.MainCellarPageState = 1;
    auto *cellarRed = child<QToolButton>(QStringLiteral("ButtonCellarRed"));
    cellarRed->click();
    EXPECT_EQ(m.MainCellarPageRecord.WineData.Wine.bRedOrWhite, 1);
    EXPECT_EQ(m.MainCellarPageState, 2) << "the shown wine is edited";
    // Pressing the button that is already down takes the type away and gives 0, so a type set by
    // mistake can be removed without choosing another.
    cellarRed->click();
    EXPECT_EQ(m.MainCellarPageRecord.WineData.Wine.bRedOrWhite, 0) << "a second press switches the type off";
    EXPECT_FALSE(cellarRed->isChecked());
}

} // namespace
