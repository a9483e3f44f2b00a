/*
 * Checks how lists of texts become separated lines and come back. StrListSplit and StrListFromCSV
 * fill a list from text, StrListToCSV and StrListJoin write one, and further functions read, find
 * or set a single field by a number counted from 0. Writer and reader share a dialect with doubled
 * quotes and "/n" for a line break, and the round trip test holds the two together.
 */
#include "foundation/StrCsv.h"

#include <gtest/gtest.h>

namespace
{
QStringList split(QChar separator, const QString &text)
{
    // The old item proves that splitting empties the list first; without that the row for empty
    // text would find "stale".
    QStringList list{QStringLiteral("stale")};
    StrListSplit(separator, text, list);
    return list;
}
QStringList fromCsv(const QString &text)
{
    QStringList list{QStringLiteral("stale")};
    StrListFromCSV(text, list);
    return list;
}
} // namespace

TEST(StrCsv, SplitFollowsTheStoredDialect)
{
    // A closing quote or a TAB ends a field even where no separator follows, so "a"b,c gives three
    // items. An empty field in the middle is kept, but a separator at the end adds none. Blanks
    // are lost only at the start of a field. References and "/n" are turned back into characters
    // here too.
    struct {
        const char *name;
        QString text;
        QStringList items;
    } rows[] = {
        {"empty field kept", QStringLiteral("a,,b"), {"a", "", "b"}},
        {"trailing separator adds no item", QStringLiteral("a,,b,"), {"a", "", "b"}},
        {"leading blanks lost, inner and trailing kept", QStringLiteral("  a b ,c"), {"a b ", "c"}},
        {"doubled quote is one quote", QStringLiteral("\"say \"\"hi\"\"\",x"), {"say \"hi\"", "x"}},
        {"separator inside quotes", QStringLiteral("\"a,b\",c"), {"a,b", "c"}},
        {"unclosed quote runs to the end", QStringLiteral("\"a,b"), {"a,b"}},
        {"text after closing quote is a further item", QStringLiteral("\"a\"b,c"), {"a", "b", "c"}},
        {"TAB ends an unquoted field", QStringLiteral("a\tb,c"), {"a", "b", "c"}},
        {"slash n is a line break", QStringLiteral("x/ny"), {"x\r\ny"}},
        {"tilde is a CR", QStringLiteral("5~6"), {"5\r6"}},
        {"references decoded", QStringLiteral("caf&#233;,&#43;1"), {QString::fromUtf8("café"), "+1"}},
        {"doubled backslash becomes one", QStringLiteral("C:\\\\x"), {"C:\\x"}},
        {"empty text", QString(), {}},
        {"only blanks", QStringLiteral("   "), {}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(split(QLatin1Char(','), r.text), r.items) << r.name;
}

TEST(StrCsv, FromCsvSplitsOnCommaElseSemicolon)
{
    EXPECT_EQ(fromCsv(QStringLiteral("a;b,c")), (QStringList{"a;b", "c"}));
    EXPECT_EQ(fromCsv(QStringLiteral("a;b")), (QStringList{"a", "b"}));
    // One comma anywhere, even inside quotes, makes the comma the separator. The closing quote
    // then ends "x,y", and the semicolon stays part of the next item.
    EXPECT_EQ(fromCsv(QStringLiteral("\"x,y\";z")), (QStringList{"x,y", ";z"}));
    EXPECT_EQ(fromCsv(QStringLiteral("a\tb")), (QStringList{"a", "b"}));
}

TEST(StrCsv, QuoteAndJoin)
{
    EXPECT_EQ(StrCSVQuote(QLatin1Char(','), QStringLiteral("a,b")), QStringLiteral("\"a,b\""));
    EXPECT_EQ(StrCSVQuote(QLatin1Char(','), QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    // A leading blank does not cause quotes, although splitting drops such a blank.
    EXPECT_EQ(StrCSVQuote(QLatin1Char(','), QStringLiteral(" a")), QStringLiteral(" a"));
    EXPECT_EQ(StrCSVQuote(QLatin1Char(';'), QStringLiteral("a,b")), QStringLiteral("a,b"));
    const QStringList list{"a", "b,c", "", "l1\r\nl2\rl3\nl4"};
    // CR LF, a lone CR and a lone LF are all written as "/n", so the kind of break is lost;
    // splitting gives CR LF back.
    EXPECT_EQ(StrListToCSV(list), QStringLiteral("a,\"b,c\",,l1/nl2/nl3/nl4"));
    // A zero character as separator joins the items directly. The false turns quoting off, so
    // "b;c" in the next check can no longer be told from two items.
    EXPECT_EQ(StrListJoin(QChar(0), {"a", "b"}, false), QStringLiteral("ab"));
    EXPECT_EQ(StrListJoin(QLatin1Char(';'), {"a", "b;c"}, false), QStringLiteral("a;b;c"));
    EXPECT_EQ(StrListToCSV({"", "", "", ""}), QStringLiteral(",,,"));
    EXPECT_EQ(StrListText({"a", "b"}), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(StrListText({}), QString());
}

TEST(StrCsv, JoinAndSplitGiveItemsBack)
{
    // The items keep to what the dialect can carry: none starts with a blank, the list does not
    // end with an empty item, and the line break is CR LF, the form that splitting restores.
    const QStringList items{QStringLiteral("plain"),           QStringLiteral("with, comma"),
                            QStringLiteral("\"quoted\" text"), QString(),
                            QStringLiteral("two\r\nlines"),    QString::fromUtf8("Château 1er Cru +5% ?!"),
                            QStringLiteral("trailing blank "), QStringLiteral("semi;colon"),
                            QStringLiteral("back\\slash")};
    EXPECT_EQ(fromCsv(StrListToCSV(items)), items);
}

TEST(StrCsv, ItemsByNumber)
{
    const QStringList list{QStringLiteral("A|_B"), QStringLiteral("x"), QStringLiteral("y")};
    // Reading an item by number also cleans it: the pair "|_" comes out as one blank. Numbers
    // outside the list give an empty text.
    EXPECT_EQ(StrListItem(0, list), QStringLiteral("A B"));
    EXPECT_EQ(StrListItem(5, list), QString());
    EXPECT_EQ(StrListItem(-1, list), QString());
    EXPECT_EQ(StrCSVItem(2, QStringLiteral("a,b")), QString());
    EXPECT_EQ(StrCSVItem(1, QStringLiteral("a;b")), QStringLiteral("b"));
    EXPECT_EQ(StrCSVIndexOf(QStringLiteral("B"), QStringLiteral("a,b")), 1);
    EXPECT_EQ(StrCSVIndexOf(QStringLiteral("c"), QStringLiteral("a,b")), -1);

    // This quick look at the first field ignores quotes, so "a,b",c is cut at the comma inside
    // them. A semicolon counts only when there is no comma, and a text that is just a comma comes
    // back whole.
    struct {
        const char *text, *first;
    } firsts[] = {{",", ","}, {"ab", "ab"}, {"a;b,c", "a;b"}, {"a;b", "a"}, {"", ""}, {"\"a,b\",c", "\"a"}};
    for (const auto &f : firsts)
        EXPECT_EQ(StrCSVFirst(QString::fromLatin1(f.text)), QString::fromLatin1(f.first)) << f.text;
}

TEST(StrCsv, SettingItemsPadsAndRebuilds)
{
    QStringList list{QStringLiteral("a")};
    // Number 3 lies beyond the one item present, so two empty items are put in between. A negative
    // number changes nothing.
    StrListSetItem(QStringLiteral("d"), 3, list);
    EXPECT_EQ(list, (QStringList{"a", "", "", "d"}));
    StrListSetItem(QStringLiteral("z"), -1, list);
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(StrCSVSetItem(QStringLiteral("x"), 3, QStringLiteral("a,b")), QStringLiteral("a,b,,x"));
    // The line is split and joined again, so semicolons turn into commas. This happens even with
    // -1, where no item is set.
    EXPECT_EQ(StrCSVSetItem(QStringLiteral("x"), 0, QStringLiteral("a;b")), QStringLiteral("x,b"));
    EXPECT_EQ(StrCSVSetItem(QStringLiteral("x,y"), 1, QStringLiteral("a")), QStringLiteral("a,\"x,y\""));
    EXPECT_EQ(StrCSVSetItem(QStringLiteral("x"), -1, QStringLiteral("a;b")), QStringLiteral("a,b"));
}

TEST(StrCsv, IndexOfCsvKeyComparesFirstFieldsAtoZWithoutCase)
{
    const QStringList lines{QStringLiteral("Red Rack,5,5"), QStringLiteral("\"Cool, Dark\",3"), QStringLiteral("ab"),
                            QStringLiteral("Zed,1"), QString::fromUtf8("Éclat,2")};
    // Only the first field of the key counts, so "RED RACK,9,9" finds "Red Rack,5,5". Case is
    // ignored for a to z alone, hence "éclat" misses "Éclat". An empty key finds nothing.
    struct {
        QString key;
        int index;
    } rows[] = {
        {QStringLiteral("red rack"), 0},
        {QStringLiteral("RED RACK,9,9"), 0},
        {QStringLiteral("\"cool, dark\""), 1},
        {QStringLiteral("AB"), 2},
        {QStringLiteral("zed"), 3},
        {QString::fromUtf8("éclat"), -1},
        {QStringLiteral("nothing"), -1},
        {QString(), -1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(StrListIndexOfCSVKey(r.key, lines), r.index) << r.key.toStdString();
}

TEST(StrCsv, SeparatorCleanUp)
{
    EXPECT_EQ(StrTrimTrailingSeparators(QStringLiteral("a,b;,")), QStringLiteral("a,b"));
    EXPECT_EQ(StrTrimTrailingSeparators(QStringLiteral(",;")), QString());
    EXPECT_EQ(StrSeparatorsToBlanks(QStringLiteral(" a,b;c, ")), QStringLiteral("a b c"));
    // The closing comma goes but the blank before it stays. A comma already followed by a blank
    // gets no second one, as the next check shows.
    EXPECT_EQ(StrTidyCommas(QStringLiteral(" a,b ,")), QStringLiteral("a, b "));
    EXPECT_EQ(StrTidyCommas(QStringLiteral("a, b,c")), QStringLiteral("a, b, c"));
}

TEST(StrCsv, RequoteQuotesEveryField)
{
    // The separator applies to reading; the result is joined with commas. CR and LF each end a
    // field, so "a\r\nb" has an empty field between them, and reading goes on to "b".
    struct {
        const char *name;
        QString text;
        QChar separator;
        QString result;
    } rows[] = {
        {"semicolon fields", QStringLiteral("a;\"b,c\";d"), QLatin1Char(';'), QStringLiteral("\"a\",\"b,c\",\"d\"")},
        {"tab fields", QStringLiteral("a\tb"), QLatin1Char('\t'), QStringLiteral("\"a\",\"b\"")},
        {"empty first field counts", QStringLiteral(";b"), QLatin1Char(';'), QStringLiteral("\"\",\"b\"")},
        {"unclosed quote", QStringLiteral("\"abc"), QLatin1Char(';'), QStringLiteral("\"abc\"")},
        {"stops at a line end", QStringLiteral("a\r\nb"), QLatin1Char(';'), QStringLiteral("\"a\",\"\",\"b\"")},
        {"empty", QString(), QLatin1Char(';'), QString()},
    };
    for (const auto &r : rows)
        EXPECT_EQ(StrCSVRequote(r.text, r.separator), r.result) << r.name;
}
