// Taking a bottle out of and deleting a record of the open cellar from the Cellar page: the questions
// answered through the scripted dialogs, the stored record and the rule events afterwards.
#include "../store/CellarLifeFixture.h"

#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "mainwindow/MainRecordCommands.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"
#include "store/IOCellarFields.h"

namespace
{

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
        rules.RuleProcessEvent = [this](const QString &event, int row) {
            events << event + QLatin1Char(':') + QString::number(row);
        };
        MainState().MainCellarPageState = 1;
    }

    // Three bottles, each with its tag and place on rack "Cave".
    static TCellar racked()
    {
        TCellar r = wine(QStringLiteral("Coal River"), QStringLiteral("Mid"), QStringLiteral("Pinot"), 3);
        for (int b = 0; b < 3; ++b) {
            IOCellarSetFieldText(QString(), r, 215_fn, b, QStringLiteral("T%1").arg(b));
            IOCellarSetFieldText(QString(), r, 216_fn, b, QStringLiteral("Cave"));
            IOCellarSetFieldText(QString(), r, 217_fn, b, QString::number(b + 1));
            IOCellarSetFieldText(QString(), r, 218_fn, b, QStringLiteral("1"));
        }
        return r;
    }
    static TCellar recordOfRow(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r;
    }
    static QString wineryOfRow(int row)
    {
        TCellar r;
        if (!IOCellarReadRecord(QString(), r, row)) return QString();
        return r.WineData.Text.sWinery;
    }

    QStringList events;
    TIOCellarRecordNeighbours rules;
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

    dialogs.answer(platform::mrOk);
    MainAskDeleteRecord(1);
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2);
    EXPECT_EQ(events, QStringList{QStringLiteral("Deleted:1")});
    EXPECT_EQ(MainState().MainCellarPageState, 0);
}

TEST_F(MainRecordCommandsTest, ASetDeletionPasswordMustBeGivenBeforeTheRecordIsDeleted)
{
    IniProgram().RecordDeletionPassword = IniPasswordToStored(QStringLiteral("delete9"));
    dialogs.answer(platform::mrOk, QStringLiteral("delete8"));
    dialogs.answer(platform::mrOk);
    MainAskDeleteRecord(1);
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 3);
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_TRUE(dialogs.asked().last().text.contains(QStringLiteral("not the current password")));

    dialogs.clear();
    dialogs.answer(platform::mrOk, QStringLiteral("Delete 9"));
    dialogs.answer(platform::mrOk);
    MainAskDeleteRecord(1);
    EXPECT_EQ(IOCellarRecordCount(QString(), BlankCellarRecord()), 2);
    EXPECT_EQ(events, QStringList{QStringLiteral("Deleted:1")});
    IniProgram().RecordDeletionPassword.clear();
}

TEST_F(MainRecordCommandsTest, DeletingTheFirstRowLeavesTheOtherWineInIt)
{
    MainDeleteRecord(1, true);
    EXPECT_EQ(wineryOfRow(1), QStringLiteral("Acacia Ridge"));
    EXPECT_EQ(wineryOfRow(2), QStringLiteral("Coal River"));
    EXPECT_TRUE(wineryOfRow(3).isEmpty());
    EXPECT_EQ(events, QStringList{QStringLiteral("Deleted:1")});
}

TEST_F(MainRecordCommandsTest, TakingOutAnUntaggedBottleLowersTheStockWithTheDateAndNoteGiven)
{
    platform::DialogAnswer ok;
    ok.result = platform::mrOk;
    ok.text = QStringLiteral("17 May 2024");
    ok.index = 0;
    ok.memoText = QStringLiteral(" Drunk with friends");
    dialogs.answer(ok);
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
        dialogs.clear();
    }
}

TEST_F(MainRecordCommandsTest, TakingOutTheBottleOfTheTagTypedFreesItsTagAndPlace)
{
    TCellar shown = recordOfRow(3);
    shown.CellarData.sTag = QStringLiteral("T2");
    dialogs.answer(platform::mrOk);
    EXPECT_TRUE(MainBroskABottle(QString(), shown, 3, -1, false));

    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_TRUE(dialogs.asked().first().text.startsWith(QStringLiteral("Brosk one bottle of ")));
    TCellar after = recordOfRow(3);
    EXPECT_EQ(after.CellarData.nwQty, 2);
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

} // namespace
