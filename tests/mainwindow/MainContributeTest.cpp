// The contribution of new wine names: what the post carries, and records marked only after a confirmed send.
#include "../store/CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/MainTimer.h"
#include "mainwindow/MainContribute.h"
#include "store/IOCellar.h"

namespace
{

// Contributes the new wines of a small cellar through a fake sender that keeps each body and
// answers as its confirm flag says. The cellar holds one record already marked as sent and two
// identical unmarked ones. The tests compare the marks in the store before and after a confirmed
// send, and check the coding of the body apart from any cellar.
struct FakeSender : TContributionSender {
    bool confirm = false;
    QStringList bodies;
    QString address;
    bool Send(const QString &to, const QString &subject, const QString &body) override
    {
        address = to;
        EXPECT_EQ(subject, QStringLiteral("Updated wines for Brosk"));
        bodies << body;
        return confirm;
    }
};

class MainContributeTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        TCellar sent = wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
        sent.CellarData.sContributed = QStringLiteral("Y");
        const TCellar twin = wine(QStringLiteral("Banksia Hill"), QStringLiteral("Old Vine"), QStringLiteral("Merlot"));
        path = writeCellarFile(QStringLiteral("contribute.clr"), {line(sent, 1), line(twin, 2), line(twin, 3)});
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }

    // Reads the marks back from the store in record order, so they show what was written there and
    // not what the send returned.
    QStringList contributedFlags() const
    {
        QStringList flags;
        for (int row = 1; row <= 3; ++row) {
            TCellar r = BlankCellarRecord();
            IOCellarReadRecord(QString(), r, row);
            flags << r.CellarData.sContributed;
        }
        return flags;
    }

    QString path;
    FakeSender sender;
    // Must follow the sender it points to, so that it is destroyed first.
    TContributionSenderSeam::Scoped scopedSender{&sender};
};

TEST_F(MainContributeTest, RecordsAreMarkedOnlyAfterAConfirmedSendAndTwinLinesGoOnce)
{
    EXPECT_FALSE(MainContributeWines(QStringLiteral("https://contribute.example")));
    ASSERT_EQ(sender.bodies.size(), 1);
    EXPECT_EQ(contributedFlags(), (QStringList{QStringLiteral("Y"), QString(), QString()})) << "nothing confirmed";
    const QString body = sender.bodies.first();
    EXPECT_EQ(body.count(QStringLiteral("Banksia Hill")), 1) << "two records with one line give it once";
    EXPECT_FALSE(body.contains(QStringLiteral("Acacia"))) << "a record sent before is not sent again";
    // The fields of a wine's line are split by commas, yet none may be left in the body: each one
    // is coded as {c}, and each "&" as {and}.
    EXPECT_FALSE(body.contains(QLatin1Char(','))) << body.toStdString();
    EXPECT_FALSE(body.contains(QLatin1Char('&'))) << body.toStdString();

    sender.confirm = true;
    EXPECT_TRUE(MainContributeWines(QStringLiteral("https://contribute.example")));
    EXPECT_EQ(sender.address, QStringLiteral("https://contribute.example"));
    // Both twins are marked, although their common line was sent only once.
    EXPECT_EQ(contributedFlags(), (QStringList{QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y")}));

    sender.bodies.clear();
    // With nothing left to contribute the result is false even though the sender would confirm, so
    // false does not always mean a failed send.
    EXPECT_FALSE(MainContributeWines(QStringLiteral("https://contribute.example")));
    EXPECT_TRUE(sender.bodies.isEmpty()) << "a cellar with every record sent sends nothing";
    EXPECT_FALSE(MainContributeWines(QString())) << "no address, no send";
}

TEST(MainContributeBody, TheBodyIsCodedInItsFixedOrder)
{
    // The third row ends with a backslash and an "n" as two characters, which also become {br}. A
    // lone backslash is doubled instead, so that pair has to be handled before the doubling, or it
    // would no longer be recognised.
    struct Row {
        const char *text, *coded;
    } rows[] = {{"a,b", "a{c}b"},
                {"why?", "why{q}"},
                {"one\r\ntwo\nthree\\nfour", "one{br}two{br}three{br}four"},
                {"back\\slash", "back\\\\slash"},
                // the storage escape writes "&#233;", then every "&" becomes "{and}"
                {"Ros\xc3\xa9 & co", "Ros{and}#233; {and} co"}};
    for (const Row &row : rows)
        EXPECT_EQ(MainContributeEncodeBody(QString::fromUtf8(row.text)), QString::fromUtf8(row.coded)) << row.text;
    // The [br] inside the line passes through unchanged; only its two commas are coded.
    const QString body = MainContributionBody({QStringLiteral("AUS,Banksia Hill,[br]")});
    EXPECT_TRUE(body.contains(QStringLiteral("New Wines:[br]{br}AUS{c}Banksia Hill{c}[br] EOF[br]")))
        << body.toStdString();
}

} // namespace
