#include "WebFixture.h"

#include <QProcess>
#include <QTemporaryDir>

namespace
{

// One user of the web service: the web_cellar_client child in a HOME of its own.
class WebCellarClient
{
public:
    // HOME is replaced in a copy of the environment, so the test's own stays as it is. Error
    // output is passed through to the test's, which leaves standard output to the answer lines. A
    // child that fails to start shows up as "<no answer>" at the first command.
    explicit WebCellarClient(const WebStandIn &server)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(BROSK_BINARY_DIR "/web_cellar_client"),
                       {server.bootstrapAddress(), WebStandIn::authorityFile(), QString::fromLatin1(kWebTestAccount),
                        QString::fromLatin1(kWebTestPassword)});
        process_.waitForStarted(10000);
    }
    // Asks the client to quit and gives it 20 seconds before killing it; the last wait collects a
    // killed child. The process is declared after its home folder and so is destroyed first,
    // before the folder is removed.
    ~WebCellarClient()
    {
        process_.write("quit\n");
        if (!process_.waitForFinished(20000)) process_.kill();
        process_.waitForFinished(5000);
    }
    // Sends one command and gives its answer line.
    QString ask(const QString &command)
    {
        process_.write(command.toUtf8() + '\n');
        // One wait may bring just part of a line, so the loop goes on until a whole line is there.
        // The 60 seconds apply to each wait, not to the whole answer.
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(60000)) return QStringLiteral("<no answer>");
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    QString cellar(const QString &name) const
    {
        return home_.path() + QStringLiteral("/Documents/Brosk/Cellars/") + name;
    }

private:
    QTemporaryDir home_;
    QProcess process_;
};

// Adds up the file contents posted for one web file, leaving out the other fields. Latin-1 gives
// one byte for each character, whereas UTF-8 would count an "é" as two and make the total too
// large.
qint64 filePartBytes(const std::vector<WebRecordedRequest> &requests, const QString &webFile)
{
    qint64 bytes = 0;
    for (const WebRecordedRequest &r : requests)
        if (r.field(QStringLiteral("webfilename")) == webFile)
            for (const auto &[name, value] : r.fields)
                if (name.endsWith(QLatin1String("#file"))) bytes += value.toLatin1().size();
    return bytes;
}

// Keeps the order in which the requests arrived, so a test can compare the whole sequence or count
// one command.
QStringList commandsFor(const std::vector<WebRecordedRequest> &requests, const QString &webFile)
{
    QStringList commands;
    for (const WebRecordedRequest &r : requests)
        if (r.field(QStringLiteral("webfilename")) == webFile) commands << r.field(QStringLiteral("command"));
    return commands;
}

} // namespace

// A save of three changed records of a full cellar sends those three lines and little else.
TEST_F(WebTest, SavingThreeChangedRecordsOfAFullWebCellarSendsThoseLines)
{
    WebCellarClient user(server);
    ASSERT_EQ(user.ask(QStringLiteral("make www.Big.clr 4000")), QStringLiteral("made"));
    ASSERT_TRUE(user.ask(QStringLiteral("open www.Big.clr")).startsWith(QLatin1String("opened 0")));
    const QByteArray before = ReadFileBytes(user.cellar(QStringLiteral("www.Big.clr")));
    ASSERT_EQ(server.file(QStringLiteral("big.clr")), before) << "a cellar new to the service is uploaded at open";

    // Forgets the full upload made at open, so that the requests and byte counts below belong to
    // the save alone.
    server.clearRecord();
    ASSERT_EQ(user.ask(QStringLiteral("change 12 2000 3999")), QStringLiteral("changed"));
    ASSERT_EQ(user.ask(QStringLiteral("save")), QStringLiteral("saved"));
    const QByteArray after = ReadFileBytes(user.cellar(QStringLiteral("www.Big.clr")));

    const std::vector<WebRecordedRequest> requests = server.requests();
    EXPECT_EQ(commandsFor(requests, QStringLiteral("big.clr")),
              (QStringList{QStringLiteral("UPLOADOPEN"), QStringLiteral("UPLOADCOPY"), QStringLiteral("UPLOADLINE-14"),
                           QStringLiteral("UPLOADLINE-2002"), QStringLiteral("UPLOADLINE-4001"),
                           QStringLiteral("UPLOADLINECLOSE")}));
    EXPECT_TRUE(server.file(QStringLiteral("big.clr")) == after) << "the service's copy is the saved file";
    EXPECT_TRUE(server.file(QStringLiteral("big.log")) == ReadFileBytes(user.cellar(QStringLiteral("www.Big.log"))));

    // Only the three lines travel as file parts; every post adds its fields only.
    qint64 changedLines = 0;
    const QList<QByteArray> was = before.split('\n');
    const QList<QByteArray> now = after.split('\n');
    for (int i = 0; i < now.size(); ++i)
        if (i >= was.size() || was[i] != now[i]) changedLines += now[i].size() + 1;
    EXPECT_EQ(filePartBytes(requests, QStringLiteral("big.clr")), changedLines);
    constexpr qint64 kFieldsOfAPost = 1000;
    // Allows the changed lines, the log's file parts and 1000 bytes for each post, so ten posts
    // may add 10000 bytes. The next check holds the total below a twentieth of the file.
    EXPECT_LE(server.receivedBytes(), changedLines + filePartBytes(requests, QStringLiteral("big.log")) +
                                          qint64(requests.size()) * kFieldsOfAPost);
    EXPECT_LT(server.receivedBytes(), after.size() / 20);
}

// Two users in two HOMEs: the second finds the cellar locked, opens it read-only and is told by whom;
// each later sees the other's save.
TEST_F(WebTest, TwoUsersOfOneWebCellarLoseNoSave)
{
    WebCellarClient first(server);
    WebCellarClient second(server);
    ASSERT_EQ(first.ask(QStringLiteral("make www.Shared.clr 20")), QStringLiteral("made"));
    const QString opened = first.ask(QStringLiteral("open www.Shared.clr"));
    ASSERT_TRUE(opened.startsWith(QLatin1String("opened 0"))) << opened.toStdString();
    // The second user has a local cellar of the same name, so its open has to settle between its
    // own copy and the one held by the service.
    ASSERT_EQ(second.ask(QStringLiteral("make www.Shared.clr 20")), QStringLiteral("made"));

    const QString locked = second.ask(QStringLiteral("open www.Shared.clr"));
    EXPECT_TRUE(locked.startsWith(QLatin1String("opened 1"))) << locked.toStdString();
    // Both clients run under the same system user as the test, so the name in the message can be
    // compared with the test's own.
    EXPECT_TRUE(locked.contains(QLatin1String("This Raz Idiriz is locked by ") + UtilUserName()))
        << locked.toStdString();

    ASSERT_EQ(first.ask(QStringLiteral("change 5")), QStringLiteral("changed"));
    ASSERT_EQ(first.ask(QStringLiteral("save")), QStringLiteral("saved"));
    ASSERT_EQ(first.ask(QStringLiteral("close")), QStringLiteral("closed"));

    // The read-only cellar must be closed before it can be opened again. By now the first user has
    // saved and closed, so the lock is free and the answer is "opened 0".
    ASSERT_EQ(second.ask(QStringLiteral("close")), QStringLiteral("closed"));
    EXPECT_TRUE(second.ask(QStringLiteral("open www.Shared.clr")).startsWith(QLatin1String("opened 0")));
    EXPECT_EQ(second.ask(QStringLiteral("label 5")), QStringLiteral("label Changed 5"));
    // A different record from the first user's, so that both changes can be told apart at the end.
    ASSERT_EQ(second.ask(QStringLiteral("change 7")), QStringLiteral("changed"));
    ASSERT_EQ(second.ask(QStringLiteral("save")), QStringLiteral("saved"));
    ASSERT_EQ(second.ask(QStringLiteral("close")), QStringLiteral("closed"));

    const QString reopened = first.ask(QStringLiteral("open www.Shared.clr"));
    EXPECT_TRUE(reopened.startsWith(QLatin1String("opened 0"))) << reopened.toStdString();

    // Label 5 shows that the second save kept the first user's change, and label 7 that the second
    // user's change reached the first.
    EXPECT_EQ(first.ask(QStringLiteral("label 5")), QStringLiteral("label Changed 5"));
    EXPECT_EQ(first.ask(QStringLiteral("label 7")), QStringLiteral("label Changed 7"));
}

// A web cellar with no local copy comes down once, with its transaction log, and opens writable.
TEST_F(WebTest, AWebCellarWithNoLocalCopyIsDownloadedOnce)
{
    {
        // The owner lives in a block of its own, so its process has quit before the newcomer
        // starts; its close has also given up the lock.
        WebCellarClient owner(server);
        ASSERT_EQ(owner.ask(QStringLiteral("make www.Fresh.clr 20")), QStringLiteral("made"));
        ASSERT_TRUE(owner.ask(QStringLiteral("open www.Fresh.clr")).startsWith(QLatin1String("opened 0")));
        ASSERT_EQ(owner.ask(QStringLiteral("close")), QStringLiteral("closed"));
    }
    WebCellarClient newcomer(server);
    server.clearRecord();
    // Compared as a whole and not by its beginning: the answer must carry no message after "opened
    // 0".
    EXPECT_EQ(newcomer.ask(QStringLiteral("fetch www.Fresh.clr")), QStringLiteral("opened 0"));

    const std::vector<WebRecordedRequest> requests = server.requests();
    // The cellar and its log are counted separately, so fetching either twice, or leaving out the
    // log, fails.
    EXPECT_EQ(commandsFor(requests, QStringLiteral("fresh.clr")).count(QStringLiteral("DOWNLOAD")), 1);
    EXPECT_EQ(commandsFor(requests, QStringLiteral("fresh.log")).count(QStringLiteral("DOWNLOAD")), 1);
    EXPECT_TRUE(ReadFileBytes(newcomer.cellar(QStringLiteral("www.Fresh.clr"))) ==
                server.file(QStringLiteral("fresh.clr")));
    EXPECT_TRUE(ReadFileBytes(newcomer.cellar(QStringLiteral("www.Fresh.log"))) ==
                server.file(QStringLiteral("fresh.log")));
}
