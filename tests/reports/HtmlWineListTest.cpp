// A wine filled into a page template: placeholders of values and captions, escaping, and a scan that
// never reads what it put into the page.
#include "reports/HtmlWineList.h"
#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/QtPrinters.h"
#include "foundation/Util.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarWinery.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{

// Decodes the bytes as UTF-8, so the accented letters of "Château" arrive as single characters;
// read as Latin-1, each would turn into two.
QString l1(const char *text)
{
    return QString::fromUtf8(text);
}

class HtmlWineListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UtilSetDefaultFolders();
        InitUserFieldLabels();
    }
    // Runs before the destructor of home, so the global folders are back at their default state
    // before the fixture's home goes away, and the next test does not start with them.
    void TearDown() override { UtilFoldersForUpdate() = TProgramFolders(); }

    // The winery details are kept in files of the program's folders.
    TestHome home;

    // The winery and the label vary by test, while the other values are fixed. Expected texts
    // further down rely on them: "[-Vintage-]" must give 2015, for example, so a change here has
    // to be followed there.
    static TCellar wine(const QString &winery, const QString &label)
    {
        TCellar r = BlankCellarRecord();
        IOCellarSetFieldText(QString(), r, 170_fn, 0, winery);
        IOCellarSetFieldText(QString(), r, 171_fn, 0, label);
        IOCellarSetFieldText(QString(), r, 172_fn, 0, QStringLiteral("Shiraz"));
        IOCellarSetFieldText(QString(), r, 173_fn, 0, QStringLiteral("Barossa Valley"));
        IOCellarSetFieldText(QString(), r, 169_fn, 0, QStringLiteral("2015"));
        IOCellarSetFieldText(QString(), r, 180_fn, 0, QStringLiteral("6"));
        return r;
    }
    static QString fill(const TCellar &r, const char *page) { return HtmlFillTemplate(QString(), r, l1(page)); }
};

} // namespace

TEST_F(HtmlWineListTest, AFixtureTemplateFillsIntoTheGoldenPage)
{
    // Together the two values hold all five characters that HTML escapes, next to accented letters
    // that must pass through unchanged.
    TCellar r = wine(l1("Château <Rouge> & Fils"), l1("Réserve \"Spéciale\" l'été"));
    r.CellarData.sUserNotes1 = QStringLiteral("Dark fruit/nLong <i>finish</i>");
    const QByteArray wineTemplate = ReadFileBytes(QStringLiteral(BROSK_TEST_DATA "/reports/Wine Template.html"));
    // Stops on an empty template, before an update run could write a page made from nothing over
    // the golden one.
    ASSERT_FALSE(wineTemplate.isEmpty());
    const QByteArray page = HtmlFillTemplate(QString(), r, QString::fromUtf8(wineTemplate)).toUtf8();

    // Regenerate after an intended change: BROSK_UPDATE_GOLDEN=1 ctest -R reports
    const QString golden = QStringLiteral(BROSK_TEST_DATA "/golden/reports/Wine Template.html");
    // In an update run the page is written first and then read back below, so the comparison also
    // shows whether the write worked.
    if (qEnvironmentVariableIsSet("BROSK_UPDATE_GOLDEN")) WriteFileBytes(golden, page);
    EXPECT_EQ(page.toStdString(), ReadFileBytes(golden).toStdString());
}

TEST_F(HtmlWineListTest, EveryValueIsEscapedBeforeItsLineBreaksBecomeBreaks)
{
    TCellar r = wine(QStringLiteral("<script>alert('x')</script> & Sons"), QStringLiteral("\"Quoted\""));
    // The two characters "/n" stand for a line break inside a note. Escaping first gives
    // "one/n&lt;two&gt;" and then the break goes in; the other way round, the "<br>" itself would
    // be escaped and show up as text.
    r.CellarData.sUserNotes1 = QStringLiteral("one/n<two>");
    EXPECT_EQ(fill(r, "<p>[-Winery-]</p>"),
              QStringLiteral("<p>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; Sons</p>"));
    // Inside an attribute an unescaped quote would end the title early, so quotes are escaped as
    // well as angle brackets.
    EXPECT_EQ(fill(r, "<a title=\"[-Label-]\">"), QStringLiteral("<a title=\"&quot;Quoted&quot;\">"));
    EXPECT_EQ(fill(r, "[-User Notes 1-]"), QStringLiteral("one<br>&lt;two&gt;"));
    // Line breaks of any kind, as the reference's winemaker notes hold them.
    r.CellarData.sUserNotes1 = QStringLiteral("one\r\ntwo\nthree");
    EXPECT_EQ(fill(r, "[-User Notes 1-]"), QStringLiteral("one<br>two<br>three"));
    // A user field caption of the user's own is a value as well.
    IniCellar().UserFieldCaptions[0] = QStringLiteral("<b>Bin</b>");
    EXPECT_EQ(fill(r, "[-User Field 1 Text-]"), QStringLiteral("&lt;b&gt;Bin&lt;/b&gt;"));
}

// Filling name by name over the whole page would fail here. In the second case, filling the winery
// first gives "[-Label-] [-Label-]", and filling the label next gives "[-Winery-] [-Winery-]". One
// pass over the template alone gives "[-Label-] [-Winery-]".
TEST_F(HtmlWineListTest, AValueHoldingAPlaceholderIsNeverFilledAgain)
{
    struct Case {
        const char *shows;
        const char *winery;
        const char *label;
        const char *page;
        const char *expected;
    } cases[] = {
        {"a value holding its own placeholder", "[-Winery-]", "L", "[-Winery-]/[-winery-]", "[-Winery-]/[-Winery-]"},
        {"two values holding each other's", "[-Label-]", "[-Winery-]", "[-Winery-] [-Label-]", "[-Label-] [-Winery-]"},
        {"a value holding another field's placeholder", "A [-Vintage-]", "L", "[-Winery-] [-Vintage-]",
         "A [-Vintage-] 2015"},
        {"a value holding an opening marker only", "[-", "L", "[-Winery-][-Label-]", "[-L"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(fill(wine(l1(c.winery), l1(c.label)), c.page), l1(c.expected));
    }
}

TEST_F(HtmlWineListTest, PlaceholdersFillAsTheTemplateLanguageSays)
{
    TCellar r = wine(QStringLiteral("Alpha"), QStringLiteral("Beta"));
    const QString briefRegion = fill(r, "[-Brief Region-]");
    // With an empty brief region the expected text of the region case would shrink to a bare "|"
    // and prove nothing.
    ASSERT_FALSE(briefRegion.isEmpty());
    // The expected text is a QString here because two of the cases work it out at run time, from
    // the caption table and from the brief region.
    struct Case {
        const char *shows;
        const char *page;
        QString expected;
    } cases[] = {
        {"the vintage between bold tags", "<b>[-Vintage-]</b>", QStringLiteral("<b>2015</b>")},
        {"a caption in any case", "[-winery text-]", InitFieldCaptionOfIndex(4_fn)},
        {"the vintage's caption is its name", "[-Vintage Text-]:", QStringLiteral("Vintage:")},
        {"an unknown caption is its name", "[-Nonsense Text-]", QStringLiteral("Nonsense")},
        {"an unknown value stays and the next is filled", "[-Nonsense-] [-Winery-]",
         QStringLiteral("[-Nonsense-] Alpha")},
        {"an unknown name running into a placeholder", "[-Nonsense [-Winery-]", QStringLiteral("[-Nonsense Alpha")},
        {"the region prints the brief region", "[-Region-]|[-2005Region-]", briefRegion + u'|' + briefRegion},
        {"every occurrence, in any case", "[-Label-]/[-LABEL-]/[-label-]", QStringLiteral("Beta/Beta/Beta")},
        {"a placeholder without its end stops the filling", "[-Winery-] [-Label - ] [-Winery",
         QStringLiteral("Alpha [-Label - ] [-Winery")},
        {"no placeholders", "plain <p> -] [", QStringLiteral("plain <p> -] [")},
        {"an empty marker pair", "[--]", QStringLiteral("[--]")},
    };
    // Two cases fix where the scan goes on. In "[-Nonsense [-Winery-]" the outer marker stays as
    // text, yet the placeholder inside it is still filled. In "[-Winery-] [-Label - ] [-Winery" no
    // "-]" is left after the first placeholder, so the rest is copied as it stands.
    for (const Case &c : cases)
        EXPECT_EQ(fill(r, c.page), c.expected) << c.shows;
}

TEST_F(HtmlWineListTest, WineryDetailsJoinTheirLinesWithBreaks)
{
    TCellar r = wine(QStringLiteral("Alpha"), QStringLiteral("Beta"));
    IOCellarSetWineryDetails(QString(), r, QStringLiteral("Open daily\r\nTastings <free>"), false);
    // The pair "\r\n" gives one break, not two, and the angle brackets are escaped just as in
    // values held by the record itself.
    EXPECT_EQ(fill(r, "[-Winery Details-]"), QStringLiteral("Open daily<br>Tastings &lt;free&gt;"));
}
