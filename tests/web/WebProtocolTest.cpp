#include "WebFixture.h"

#include "foundation/StrCsv.h"
#include "web/WebState.h"

#include <QDirIterator>
#include <QFile>

namespace
{

// Items count from 0, so in "98,,,,,text" item 0 is 98 and item 5 is the text.
QString item(int n, const QString &reply)
{
    return StrCSVItem(n, reply);
}

// A log that cannot be opened reads as an empty text. A check that something is absent therefore
// needs a second check that the log has content.
QString errorLog()
{
    QFile f(UtilFolders().LogDir + QStringLiteral("BroskWebError.Log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int errorBlocks()
{
    // Counts the separator rows, one for a logged failure. QString::count takes overlapping
    // matches, so a row of 34 signs would count as two.
    return int(errorLog().count(QString(33, QLatin1Char('='))));
}

} // namespace

TEST_F(WebTest, LoginPostsTheTwelveFieldsInOrderAndKeepsTheSession)
{
    // The capital letter is needed to see the lower-casing, both in the posted field and in the
    // setting itself.
    IniProgram().RazIdirizAccountName = QStringLiteral("Alice");
    const QString reply = WebImmediateLogin();
    EXPECT_TRUE(reply.startsWith(QLatin1String("0,"))) << reply.toStdString();

    const std::vector<WebRecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u) << "the bootstrap file, then the login";
    EXPECT_EQ(requests[0].path, QStringLiteral("/cellar/cellar_commands.txt"));
    const WebRecordedRequest &login = requests[1];
    EXPECT_EQ(login.path, QStringLiteral("/cellar/cmd"));
    // The lists are compared in order, so a field that moves fails here just as a missing one
    // does.
    EXPECT_EQ(login.names(), (QStringList{"command", "nickname", "check", "pcname", "username", "password",
                                          "webfilename", "pcfilename", "useremail", "chksum", "client", "Build"}));
    EXPECT_EQ(login.field("command"), QStringLiteral("LOGIN"));
    EXPECT_EQ(login.field("username"), QStringLiteral("alice")) << "the account name goes lower-cased";
    EXPECT_EQ(IniProgram().RazIdirizAccountName, QStringLiteral("alice")) << "and is kept so";
    EXPECT_EQ(login.field("password"), QString::fromLatin1(kWebTestPassword));
    // A login concerns no cellar: both file name fields hold a star and the checksum field holds
    // -1.
    EXPECT_EQ(login.field("webfilename"), QStringLiteral("*"));
    EXPECT_EQ(login.field("pcfilename"), QStringLiteral("*"));
    EXPECT_EQ(login.field("chksum"), QStringLiteral("-1"));
    EXPECT_EQ(login.field("client"), QStringLiteral("QEL"));
    EXPECT_EQ(login.field("Build"), QStringLiteral("202108231"));

    EXPECT_EQ(WebLoginNickname(), item(1, reply));
    EXPECT_FALSE(WebLoginNickname().isEmpty());
    EXPECT_FALSE(QFile::exists(UtilFolders().TempDir + QStringLiteral("TempWebLoginResponse.txt")))
        << "the session's values are not written to disk";
}

TEST_F(WebTest, BootstrapVariantsGiveTheirReplies)
{
    // Status 98 stands for a service that is closed or not configured, 99 for one that cannot be
    // reached. The five commas put the message at item 5.
    const struct {
        const char *name;
        const char *bootstrap;
        const char *reply;
    } cases[] = {
        {"status text closes the service", "status:Down for maintenance", "98,,,,,Down for maintenance"},
        {"no status item closes it with 0", "nostatus", "98,,,,,0"},
        {"unreachable file", "unreachable", "99,,,,,The web server cannot be reached - please try again later"},
        {"no page endpoint is not configured, never success", "noasptx",
         "98,,,,,The cellar web service is not configured"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The endpoints are forgotten before each case, so that the login has to read the
        // bootstrap file of its own row.
        WebClearEndpoints();
        server.clearRecord();
        ASSERT_TRUE(server.set(QStringLiteral("bootstrap=") + QString::fromLatin1(c.bootstrap)));
        EXPECT_EQ(WebImmediateLogin(), QString::fromLatin1(c.reply));
        EXPECT_TRUE(server.commands().isEmpty()) << "no command is posted";
    }
    // An unreachable file is read again at the next command.
    ASSERT_TRUE(server.set(QStringLiteral("bootstrap=normal")));
    // No WebClearEndpoints call comes before this login: the failed case before it must not have
    // left a state that blocks the next command.
    EXPECT_TRUE(WebImmediateLogin().startsWith(QLatin1String("0,")));
}

TEST_F(WebTest, WithoutTheServiceAddressNothingIsSent)
{
    IniProgram().WebServiceAddress.clear();
    EXPECT_EQ(WebImmediateLogin(), QStringLiteral("98,,,,,The cellar web service is not available"));
    // This looks at requests and not at commands: even the GET of the bootstrap file must not go
    // out.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebTest, AnHttpErrorIsAFailureReplyWithTheStatusLineAsItsMessage)
{
    // The login has to succeed before the service is told to fail, or there would be no nickname
    // to compare afterwards.
    ASSERT_TRUE(WebImmediateLogin().startsWith(QLatin1String("0,")));
    const QString nickname = WebLoginNickname();
    ASSERT_TRUE(server.set(QStringLiteral("httpStatus=500")));
    const QString cellar = webCellar(QStringLiteral("www.Home.clr"), "x\r\n");
    const QString reply = WebImmediate(QStringLiteral("SYNC"), cellar, QStringLiteral("www.Home.clr"));
    EXPECT_EQ(item(0, reply), QStringLiteral("98"));
    EXPECT_EQ(item(5, reply), QStringLiteral("Cannot connect to Brosk Server - HTTP/1.1 500 Internal Server Error"));
    EXPECT_EQ(item(3, reply), QString()) << "no web time is made of the message";
    EXPECT_EQ(errorBlocks(), 1);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Web Command       :=SYNC")));
    EXPECT_EQ(WebLoginNickname(), nickname) << "a failure leaves the session";
    EXPECT_EQ(server.resets(), 0) << "no reset without its address and password";
}

TEST_F(WebTest, AnInternalFailureSendsTheConfiguredResetOnce)
{
    IniProgram().WebResetAddress = server.resetAddress();
    IniProgram().WebResetPassword = QStringLiteral("Reset-Secret-55");
    // The service's own status 14 does not reach the caller, who gets 98 with a general text
    // instead.
    ASSERT_TRUE(server.set(QStringLiteral("replyStatus=14")));
    EXPECT_EQ(WebImmediateLogin(), QStringLiteral("98,,,,,Problem connecting to Brosk Server - Please try again"));
    EXPECT_EQ(server.resets(), 1);
    // The trace is flushed before it is searched, so that the search covers what the login and the
    // reset traced.
    LogTraceAndFlush(QString());
    EXPECT_FALSE(trace.contains(QStringLiteral("Reset-Secret-55")));
}

TEST_F(WebTest, PageCommandsGoToThePageEndpointWithoutAspx)
{
    WebImmediateResendPassword(QString(), QString::fromLatin1(kWebTestEmail));
    WebImmediateNewUser(QStringLiteral("bob"), QStringLiteral("Bob-Pass-99"), QStringLiteral("bob@example.test"));
    // Keeping the POSTs leaves out the GET of the bootstrap file, so index 0 is the resend and
    // index 1 the new user.
    std::vector<WebRecordedRequest> posts;
    for (const WebRecordedRequest &r : server.requests())
        if (r.method == QLatin1String("POST")) posts.push_back(r);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].path, QStringLiteral("/cellar/page"));
    EXPECT_EQ(posts[0].field("command"), QStringLiteral("RESEND"));
    EXPECT_EQ(posts[0].field("username"), QString::fromLatin1(kWebTestEmail)) << "an empty name takes the address";
    EXPECT_EQ(posts[0].field("password"), QString());
    EXPECT_EQ(posts[1].path, QStringLiteral("/cellar/cmd"));
    EXPECT_EQ(posts[1].field("command"), QStringLiteral("NEWUSER"));
}

TEST_F(WebTest, ADamagedPostIsSentOnceMore)
{
    // Status 17 makes the client post the same command again. The second answer is a normal one,
    // which shows that the setting covers a single reply.
    ASSERT_TRUE(server.set(QStringLiteral("replyStatus=17")));
    EXPECT_TRUE(WebImmediateLogin().startsWith(QLatin1String("0,")));
    EXPECT_EQ(server.commands(), (QStringList{"LOGIN", "LOGIN"}));
}

TEST_F(WebTest, ADownloadedFileIsStoredWithCrLfAndLeavesTheSession)
{
    // The post itself: the dispatcher sends a download through its verification.
    ASSERT_TRUE(WebImmediateLogin().startsWith(QLatin1String("0,")));
    ASSERT_TRUE(server.putFile(QStringLiteral("home.clr"), "line one\nline two\n"));
    // The session values go in as local variables and are compared with the session afterwards.
    // Item 1 of the reply "0,,," is empty, so taking it for a login reply would blank the
    // nickname.
    QString nickname = WebLoginNickname();
    QString check = WebLoginCheck();
    const QString work = UtilFolders().TempDir + QStringLiteral("www.Home.clr-WebTemp");
    const QString reply = WebDoSendHttpCommand(
        QStringLiteral("DOWNLOAD"), nickname, check, QString::fromLatin1(kWebTestAccount),
        QString::fromLatin1(kWebTestPassword), work, QStringLiteral("www.Home.clr"), QString(), QStringLiteral("-1"));
    EXPECT_EQ(reply, QStringLiteral("0,,,"));
    // Both line feeds gain a carriage return: 18 bytes at the service become 20 on disk.
    EXPECT_EQ(ReadFileBytes(work), QByteArray("line one\r\nline two\r\n"));
    EXPECT_EQ(nickname, WebLoginNickname()) << "the reply made here is no session reply";
    EXPECT_FALSE(nickname.isEmpty());

    // A failure reply with a two-digit status is a reply, not file text.
    ASSERT_TRUE(server.set(QStringLiteral("replyStatus=15")));
    const QString failed = WebDoSendHttpCommand(
        QStringLiteral("DOWNLOAD"), nickname, check, QString::fromLatin1(kWebTestAccount),
        QString::fromLatin1(kWebTestPassword), work, QStringLiteral("www.Home.clr"), QString(), QStringLiteral("-1"));
    EXPECT_EQ(item(0, failed), QStringLiteral("15"));
    // The work file still holds the first download, so the text "15..." was not written over it.
    EXPECT_EQ(ReadFileBytes(work), QByteArray("line one\r\nline two\r\n"));
}

TEST_F(WebTest, NoPasswordReachesAFileOfTheTestHome)
{
    // The steps below take a successful login, a new user, a resend, an HTTP error and a refused
    // login in turn, because these paths can write to the trace or the error log. The files are
    // searched after the last flush.
    const QString newPassword = QStringLiteral("Bob-Pass-99");
    ASSERT_TRUE(WebImmediateLogin().startsWith(QLatin1String("0,")));
    EXPECT_EQ(item(0, WebImmediateNewUser(QStringLiteral("bob"), newPassword, QStringLiteral("bob@example.test"))),
              QStringLiteral("1"));
    LogTraceAndFlush(QString());
    WebImmediateResendPassword(QStringLiteral("alice"), QString());
    LogTraceAndFlush(QString());
    ASSERT_TRUE(server.set(QStringLiteral("httpStatus=500")));
    WebImmediateLogin();
    LogTraceAndFlush(QString());
    ASSERT_TRUE(server.set(QStringLiteral("replyStatus=2")));
    WebImmediateLogin();
    LogTraceAndFlush(QString());

    // These two checks give the search its meaning: the password field was traced and the error
    // log has text. Without them empty files would pass.
    ASSERT_TRUE(trace.contains(QStringLiteral(" WebPostMultipart 5 : password")));
    ASSERT_FALSE(errorLog().isEmpty());
    int files = 0;
    for (QDirIterator it(trace.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        // The settings file is the one file left out, so a password kept there does not count
        // here.
        if (path.endsWith(QLatin1String("/Brosk.ini"))) continue;
        ++files;
        const QByteArray bytes = ReadFileBytes(path);
        EXPECT_FALSE(bytes.contains(kWebTestPassword)) << path.toStdString();
        EXPECT_FALSE(bytes.contains(newPassword.toLatin1())) << path.toStdString();
    }
    EXPECT_GE(files, 2) << "the trace and the web error log were looked at";
}
