/*
 * Runs the program's update check against a local test server and checks what is fetched, what the
 * user is told and which address is opened. The fixture replaces the clock, the dialogs and the
 * opener, so a test queues dialog answers, runs a check and then reads the recorded requests,
 * texts and addresses. The update code keeps its state in globals such as WebUpdateState() and
 * IniProgram(), which the tests set before a check. Periodic checks call WebUpdateCheckTick()
 * directly, while checkNow() goes through the steps of a user's request.
 */
#include "WebFixture.h"

#include "support/RecordingMainWindow.h"

#include "foundation/Confirm.h"
#include "foundation/Ini.h"
#include "foundation/MainTimer.h"
#include "foundation/StrDate.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "web/WebUpdate.h"

#include <QUrl>

namespace
{

// The fixture's clock stands on this day, so dates written as offsets from it give the same result
// whenever the tests run.
const QDate kToday(2024, 5, 17);

// The version goes into the mxversion meta tag and the extra tags follow it inside the head. The
// body sentence carries bold tags because the offer text is expected to show it without them.
QByteArray page(const QString &version, const QString &meta)
{
    return (QStringLiteral("<html><head><META name=\"mxversion\" content=\"") + version + QStringLiteral("\">\n") +
            meta + QStringLiteral("</head>\n<body>\n <b>Vintage 2022</b> is here.\n</body></html>\n"))
        .toUtf8();
}

// The tag's name is a parameter so that a test can supply the address under either of the two
// names the check reads.
QString downloadMeta(const QString &name, const QString &address)
{
    return QStringLiteral("<meta name=\"") + name + QStringLiteral("\" content=\"") + address + QStringLiteral("\">");
}

class WebUpdateTest : public WebTest
{
protected:
    void SetUp() override
    {
        WebTest::SetUp();
        IniState().IniMakerWebAddress = server.base() + QLatin1Char('/');
        // Thirty days is past both intervals, seven days and two for a beta, so a bare tick counts
        // as due unless the test sets another date.
        IniProgram().DateCheckedForUpdate = StrDate(kToday.addDays(-30));
    }

    // The requests for the update page the stand-in saw.
    int pageFetches() const
    {
        // The prefix also matches the beta page, /latest_beta_mac.htm, so the count covers both
        // kinds of build.
        int n = 0;
        for (const WebRecordedRequest &r : server.requests())
            if (r.path.startsWith(QLatin1String("/latest_"))) ++n;
        return n;
    }
    QStringList told() const
    {
        // Texts keep the order of asking, and comparing the whole list also proves that no further
        // dialog came up.
        QStringList texts;
        for (const platform::DialogRequest &r : dialogs.asked())
            texts << r.text;
        return texts;
    }
    // The user's request as the program makes it: the start's due test (today: not due), the menu
    // command, then the timer's call.
    void checkNow()
    {
        // With today's date the due test leaves no check waiting. Without these first two steps
        // the request would be refused as already in progress.
        IniProgram().DateCheckedForUpdate = StrDate(kToday);
        WebCheckIfUpdateToday();
        WebCheckForUpdateNow();
        // The request merely starts a countdown; the fetch happens in the tick, which is called
        // here instead of waiting for the timer.
        WebUpdateCheckTick();
    }

    platform::FixedClock clock{QDateTime(kToday, QTime(9, 30))};
    // Declared after the object it points to, so it is destroyed first and the seam never outlives
    // its clock. The dialogs and the opener follow the same order.
    platform::TClockSeam::Scoped scopedClock{&clock};
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    ScopedShownMessages shown;
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
};

// The limit is inclusive. Six days back is 11 May: no fetch, and the date stays. Seven days back
// is 10 May: one fetch, and the date becomes 17 May.
TEST_F(WebUpdateTest, ThePeriodicCheckRunsOnlyOnceItsIntervalHasPassed)
{
    ASSERT_TRUE(server.putUpdatePage(page(QStringLiteral("202108231"), QString())));
    const struct {
        const char *name;
        int daysAgo;
        bool beta;
        bool fetched;
    } cases[] = {
        {"six days", 6, false, false},
        {"seven days", 7, false, true},
        {"beta, one day", 1, true, false},
        {"beta, two days", 2, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRecord();
        // The reset must come before the beta flag is set, because it replaces the whole state.
        WebUpdateState() = TWebUpdateState{};
        WebUpdateState().betaBuild = c.beta;
        const QString last = StrDate(kToday.addDays(-c.daysAgo));
        IniProgram().DateCheckedForUpdate = last;
        WebUpdateCheckTick();
        EXPECT_EQ(pageFetches(), c.fetched ? 1 : 0);
        EXPECT_EQ(IniProgram().DateCheckedForUpdate, c.fetched ? StrDate(kToday) : last);
        EXPECT_FALSE(WebUpdateState().inProgress) << "every check ends with its flags clear";
    }
    // The record is cleared for each case, so what remains belongs to the last one, the beta build
    // that was due.
    const std::vector<WebRecordedRequest> requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, QStringLiteral("/latest_beta_mac.htm")) << "a beta build reads the beta page";
    EXPECT_TRUE(dialogs.asked().isEmpty()) << "an equal version is silent for the periodic check";
}

TEST_F(WebUpdateTest, AFirstRunSetsTheDateAndChecksNothing)
{
    IniProgram().DateCheckedForUpdate.clear();
    WebUpdateCheckTick();
    EXPECT_EQ(IniProgram().DateCheckedForUpdate, QStringLiteral("17 May 2024"));
    EXPECT_EQ(pageFetches(), 0);
}

// One day is below both intervals, so reading the configuration must not leave a check pending.
TEST_F(WebUpdateTest, TheConfigurationReaderRunsTheDueTest)
{
    WebUpdateInit();
    IniProgram().DateCheckedForUpdate = StrDate(kToday.addDays(-1));
    IniReadWriteIniFile(QStringLiteral("read"), QString());
    EXPECT_FALSE(WebUpdateState().inProgress) << "a check not due leaves no check waiting";
    WebUpdateFinal();
}

// The periodic check says nothing about an equal version, but a user who asked gets an answer.
TEST_F(WebUpdateTest, AnEqualVersionAskedForByTheUserIsTheLatest)
{
    ASSERT_TRUE(server.putUpdatePage(page(QStringLiteral("202108231"), QString())));
    checkNow();
    EXPECT_EQ(pageFetches(), 1);
    EXPECT_EQ(told(), QStringList{QStringLiteral("This is the latest version of The Zurodoz Cellar for Mac")});
    EXPECT_EQ(ConfirmReminderFlag(kMessageUpdateOffer), QLatin1Char('Y'));
}

TEST_F(WebUpdateTest, ANewerVersionIsOfferedWithItsAddressAndOpenedOnOk)
{
    const QString download = server.base() + QStringLiteral("/files/Brosk-2022.dmg");
    ASSERT_TRUE(server.putUpdatePage(page(QStringLiteral("202201011"), downloadMeta("downloadpage", download))));
    // Two answers are queued: one accepts the offer, the other closes the instructions that follow
    // once the address has been opened.
    dialogs.answer(platform::mrOk).answer(platform::mrOk);
    checkNow();
    ASSERT_EQ(dialogs.asked().size(), 2);
    const platform::DialogRequest &offer = dialogs.asked().at(0);
    EXPECT_EQ(offer.number, kMessageUpdateOffer);
    EXPECT_EQ(offer.buttons, platform::OkCancel);
    EXPECT_EQ(offer.text,
              QStringLiteral("Vintage 2022 is here.\r\n\r\n\r\nPress OK to download the new version\r\n\r\n") +
                  download);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.at(0), QUrl(download));
    EXPECT_TRUE(dialogs.asked().at(1).text.startsWith(QStringLiteral("Once the update download is complete,\r\n")));
    EXPECT_TRUE(dialogs.asked().at(1).text.endsWith(
        QStringLiteral(" 3. Drag the newly downloaded Brosk.app to your Applications folder, replacing the existing "
                       "Brosk App.")));
    // Both flags must be clear again, or the next request would be refused.
    EXPECT_FALSE(WebUpdateState().manual);
    EXPECT_FALSE(WebUpdateState().inProgress);
}

TEST_F(WebUpdateTest, CancelOpensNothing)
{
    ASSERT_TRUE(server.putUpdatePage(
        page(QStringLiteral("202201011"), downloadMeta("downloadpage", server.base() + QStringLiteral("/get")))));
    dialogs.answer(platform::mrCancel);
    checkNow();
    // A single dialog means the download instructions are not shown after a cancel.
    EXPECT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(WebUpdateTest, APageWithoutDownloadPageUsesMxDownload)
{
    const QString download = server.base() + QStringLiteral("/mx");
    // The name is given in capitals and is still found.
    ASSERT_TRUE(server.putUpdatePage(page(QStringLiteral("202201011"), downloadMeta("MXDOWNLOAD", download))));
    dialogs.answer(platform::mrOk).answer(platform::mrOk);
    checkNow();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.at(0), QUrl(download));
}

// The page carries a download address in every case, so the outcome depends on the version alone.
// The program's own version counts as 202108231, so 2021 is older and gives the "latest" message.
TEST_F(WebUpdateTest, AVersionThatDoesNotReadIsNoContact)
{
    const QString noContact = QStringLiteral("Cannot contact 127.0.0.1 - please check your internet connnection");
    const QString latest = QStringLiteral("This is the latest version of The Zurodoz Cellar for Mac");
    const struct {
        const char *version;
        QString told;
    } cases[] = {
        {"2022010110", noContact},  // ten characters read as 0
        {"202201011.5", noContact}, // so does a fraction that makes it longer than nine
        {"", noContact},            // not a version page
        {"v2021.9", latest},        // the letter goes, the fraction is cut: 2021
        {"202108231,7", noContact}, // eleven characters with a decimal comma
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        dialogs.clear();
        ASSERT_TRUE(server.putUpdatePage(
            page(QString::fromLatin1(c.version), downloadMeta("downloadpage", server.base() + QStringLiteral("/d")))));
        checkNow();
        EXPECT_EQ(told(), QStringList{c.told});
        EXPECT_TRUE(opener.opened.isEmpty());
    }
}

// The list covers script and file schemes, plain http, another host, a user name before the host
// and an empty address. Each page has a newer version, so the address is what stops the offer.
TEST_F(WebUpdateTest, ADownloadAddressOffTheMakersSecureHostIsRefused)
{
    const char *addresses[] = {"javascript:alert(1)",
                               "file:///etc/passwd",
                               "http://127.0.0.1/download",
                               "https://elsewhere.example/download",
                               "https://user@127.0.0.1/download",
                               ""};
    for (const char *address : addresses) {
        SCOPED_TRACE(address);
        dialogs.clear();
        ASSERT_TRUE(server.putUpdatePage(
            page(QStringLiteral("202201011"), downloadMeta("downloadpage", QString::fromLatin1(address)))));
        // OK is queued so that an offer made by mistake would be accepted and show up in the
        // opener's record.
        dialogs.answer(platform::mrOk);
        checkNow();
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_NE(dialogs.asked().at(0).number, kMessageUpdateOffer) << "nothing is offered";
        EXPECT_TRUE(dialogs.asked().at(0).text.contains(QStringLiteral("not a secure address of 127.0.0.1")));
        EXPECT_TRUE(opener.opened.isEmpty());
    }
    // The opening function refuses such an address by itself too, without a page check before it.
    EXPECT_FALSE(WebOpenDownloadPage(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(opener.opened.isEmpty());
}

// A failed fetch must also leave no Latest.txt in the temporary folder.
TEST_F(WebUpdateTest, AnUnreachableServerIsNoContact)
{
    server.kill();
    checkNow();
    EXPECT_EQ(told(), QStringList{QStringLiteral("Cannot contact 127.0.0.1 - please check your internet connnection")});
    EXPECT_FALSE(QFile::exists(UtilFolders().TempDir + QStringLiteral("Latest.txt")));
}

TEST_F(WebUpdateTest, ASecondRequestWhileOneWaitsIsRefused)
{
    WebCheckForUpdateNow(); // at start a due check may still wait for its tick
    EXPECT_EQ(told(), QStringList{QStringLiteral("Version checking or update already in progress")});
    EXPECT_EQ(MainTimerState().TimerUpdateCheckCountdown, 0);

    dialogs.clear();
    IniProgram().DateCheckedForUpdate = StrDate(kToday);
    // The due test with today's date ends the waiting state. The next request is then accepted and
    // sets the countdown to 5, and the one after it is refused.
    WebCheckIfUpdateToday();
    WebCheckForUpdateNow();
    EXPECT_EQ(MainTimerState().TimerUpdateCheckCountdown, 5);
    WebCheckForUpdateNow();
    EXPECT_EQ(told(), QStringList{QStringLiteral("Version checking or update already in progress")});
}

// The date is thirty days old, so the check is due and the reminder flag alone holds it back. A
// user's request ignores the flag and sets it to Y again.
TEST_F(WebUpdateTest, AfterTheReminderIsTurnedOffOnlyTheUserStartsACheck)
{
    ASSERT_TRUE(server.putUpdatePage(page(QStringLiteral("202108231"), QString())));
    ConfirmSetReminderFlag(kMessageUpdateOffer, QLatin1Char('N'));
    WebUpdateCheckTick();
    EXPECT_EQ(pageFetches(), 0);
    checkNow();
    EXPECT_EQ(pageFetches(), 1);
    EXPECT_EQ(ConfirmReminderFlag(kMessageUpdateOffer), QLatin1Char('Y'));
}

TEST_F(WebUpdateTest, WithoutAMakerAddressNothingIsSent)
{
    IniState().IniMakerWebAddress.clear();
    WebUpdateCheckTick();
    checkNow();
    EXPECT_EQ(pageFetches(), 0);
    // A single text for two checks shows that the periodic one stays silent and the user's own
    // request gets the message.
    EXPECT_EQ(told(), QStringList{QStringLiteral(
                          "Checking for an updated version is unavailable: no update server is configured.")});
    EXPECT_FALSE(WebUpdateState().inProgress);
}

} // namespace
