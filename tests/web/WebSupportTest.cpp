/*
 * Checks the two posts that carry free text: the support mail, which goes to the page endpoint
 * named by the bootstrap file, and the information post, which goes to the maker's address from
 * the settings. The tests compare the recorded field names, their order and the encoded text, and
 * then the failure replies when an address is missing or the service fails. No test here logs in
 * first.
 */
#include "WebFixture.h"

#include "foundation/StrCsv.h"
#include "web/WebSupport.h"

namespace
{

// The requests of one path the stand-in saw.
std::vector<WebRecordedRequest> postsTo(const WebStandIn &server, const QString &path)
{
    // The path has to match exactly and the order of arrival is kept. The method is not looked at.
    std::vector<WebRecordedRequest> found;
    for (const WebRecordedRequest &r : server.requests())
        if (r.path == path) found.push_back(r);
    return found;
}

TEST_F(WebTest, TheSupportMailGoesToThePageEndpointWithItsBodyEscaped)
{
    const QString reply = WebEmailSupport(QStringLiteral("Picture 12"), QStringLiteral("a\r\nb=c?d&e"));
    EXPECT_EQ(StrCSVItem(0, reply), QStringLiteral("0")) << reply.toStdString();

    const std::vector<WebRecordedRequest> posts = postsTo(server, QStringLiteral("/cellar/page"));
    ASSERT_EQ(posts.size(), 1u);
    const WebRecordedRequest &mail = posts.front();
    EXPECT_EQ(mail.names(), (QStringList{"command", "subject", "body"}));
    EXPECT_EQ(mail.field("command"), QStringLiteral("AspxEMAILSUPPORT"));
    EXPECT_EQ(mail.field("subject"), QStringLiteral("Picture 12"));
    // The line break and the signs =, ? and & become words in square brackets, so "b=c" arrives as
    // "b[eq]c".
    EXPECT_EQ(mail.field("body"), QStringLiteral("a[br]b[eq]c[qm]d[amp]e"));
    // The mail must not give away the account, so every field is searched for its name and its
    // password.
    for (const auto &[name, value] : mail.fields) {
        EXPECT_FALSE(value.contains(QString::fromLatin1(kWebTestPassword))) << name.toStdString();
        EXPECT_FALSE(value.contains(QString::fromLatin1(kWebTestAccount))) << name.toStdString();
    }
}

TEST_F(WebTest, ASupportMailWithoutItsBootstrapPostsNothing)
{
    ASSERT_TRUE(server.set(QStringLiteral("bootstrap=unreachable")));
    const QString reply = WebEmailSupport(QStringLiteral("s"), QStringLiteral("b"));
    EXPECT_EQ(StrCSVItem(0, reply), QStringLiteral("99")) << reply.toStdString();
    // Attempts to read the bootstrap file may be recorded, but none of the requests may be a POST.
    for (const WebRecordedRequest &r : server.requests())
        EXPECT_EQ(r.method, QStringLiteral("GET")) << r.path.toStdString();
}

TEST_F(WebTest, ASupportMailThatCannotBePostedSaysSo)
{
    ASSERT_TRUE(server.set(QStringLiteral("httpStatus=500")));
    // The text is fixed here and does not carry the HTTP status line.
    EXPECT_EQ(WebEmailSupport(QStringLiteral("s"), QStringLiteral("b")),
              QStringLiteral("98,,,,,Cannot Connect to Brosk Server"));
}

TEST_F(WebTest, TheInformationPostEndsItsTextWithBackslashN)
{
    // This post does not use the bootstrap's endpoints: its path is appended to the maker's
    // address.
    IniState().IniMakerWebAddress = server.base();
    WebSendInformation(QStringLiteral("Updated wines"), QStringLiteral("line one{br}line two"));
    const std::vector<WebRecordedRequest> posts = postsTo(server, QStringLiteral("/asp/qel_send_info.aspx"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts.front().names(), (QStringList{"subject", "lastname", "recipient", "Text"}));
    EXPECT_EQ(posts.front().field("subject"), QStringLiteral("Updated wines"));
    EXPECT_EQ(posts.front().field("lastname"), QString());
    EXPECT_EQ(posts.front().field("recipient"), QStringLiteral("information"));
    // The text ends with two characters, a backslash and an n, not with a line feed. The "{br}" is
    // passed on unchanged.
    EXPECT_EQ(posts.front().field("Text"), QStringLiteral("line one{br}line two\\n"));
}

TEST_F(WebTest, WithoutAMakerAddressNoInformationIsSent)
{
    IniState().IniMakerWebAddress.clear();
    EXPECT_EQ(StrCSVItem(0, WebSendInformation(QStringLiteral("s"), QStringLiteral("t"))), QStringLiteral("98"));
    // An empty address stops the call before any request, the bootstrap file included.
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
