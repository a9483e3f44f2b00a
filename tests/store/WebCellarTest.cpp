/*
 * Checks which file names count as web cellars and how the web layer answers a lock request, first
 * through a table of names and then through single calls. Both tests write the account settings in
 * the shared IniProgram() object, because the answers depend on them as well as on the name.
 */
#include "CellarLifeFixture.h"

namespace
{

using WebCellarTest = CellarLifeTest;

TEST_F(WebCellarTest, OnePredicateNamesTheWebCellars)
{
    const struct {
        const char *what;
        QString name;
        bool web;
    } rows[] = {
        {"a web cellar", QStringLiteral("/c/www.mycellar.clr"), true},
        {"its log", QStringLiteral("/c/www.mycellar.log"), true},
        {"upper case", QStringLiteral("/c/WWW.Mycellar.clr"), true},
        {"after a [...] prefix", QStringLiteral("[Shared]www.mycellar.clr"), true},
        {"a folder named www.", QStringLiteral("/www.site/mycellar.clr"), false},
        {"www. inside the name", QStringLiteral("/c/my www.cellar.clr"), false},
        {"no dot", QStringLiteral("/c/wwwcellar.clr"), false},
    };
    IniProgram().RazIdirizAccountName = QStringLiteral("me");
    IniProgram().RazIdirizAccountPassword = QStringLiteral("secret");
    for (const auto &row : rows)
        EXPECT_EQ(WebIsWebCellar(row.name), row.web) << row.what;

    // The same name passed in the table above, so this shows that the name alone does not decide.
    IniProgram().RazIdirizAccountPassword.clear();
    EXPECT_FALSE(WebIsWebCellar(QStringLiteral("/c/www.mycellar.clr"))) << "no login details, no web cellar";
}

TEST(WebCellarLayer, LocalOnlyUntilTheWebLayerIsInstalled)
{
    EXPECT_EQ(WebImmediateCellarLock(QStringLiteral("/c/mine.clr")), QStringLiteral("0"));
    IniProgram().RazIdirizAccountName = QStringLiteral("me");
    IniProgram().RazIdirizAccountPassword = QStringLiteral("secret");
    const QString reply = WebImmediateCellarLock(QStringLiteral("/c/www.mine.clr"));
    EXPECT_EQ(WebReplyCode(reply), QStringLiteral("98"));
    EXPECT_FALSE(WebReplyMessage(reply).isEmpty());
}

} // namespace
