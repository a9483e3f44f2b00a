/*
 * Checks string helpers on literal text: proper case, replacing and removing, HTML and URL forms,
 * file names, scrambling and wrapping. The tests need no fixture and share no state, and larger
 * groups run through tables of input and expected output. Accented literals go through u().
 * Wrapping receives its text measure as a function, so the tests can use simple character widths
 * instead of a font.
 */
#include "StrFileTestSupport.h"

#include "foundation/StrCase.h"
#include "support/Utf8Text.h"

TEST(StrCase, ProperCaseOfNames)
{
    // Small words such as "de" and "la" stay low inside a name but are raised at its start, as in
    // "La Rioja Alta". "mcdonald" gets its inner capital after another word, not when it opens the
    // text. An apostrophe raises the letter after it, except for the closing 's of "O'Neil's".
    struct {
        const char *in, *out;
    } rows[] = {
        {"CHATEAU DE LA TOUR", "Chateau de la Tour"},
        {"la rioja alta", "La Rioja Alta"},
        {"dom. macdonald", "Dom. MacDonald"},
        {"ronald mcdonald", "Ronald McDonald"},
        {"mcdonald", "Mcdonald"},
        {"vin de macon", "Vin de Macon"},
        {"o'neil's", "O'Neil's"},
        {"a", "A"},
        {"", ""},
        {"the mack estate", "The Mack Estate"},
        {"BODEGAS VON BACH UND SOHN", "Bodegas Von Bach und Sohn"},
        {"WWW.WINE.COM", "www.Wine.Com"},
        {"smith-jones (reserve)/[x]", "Smith-Jones (Reserve)/[X]"},
        {"ÉLAN ÉTÉ", "élan été"}, // only a to z are raised
    };
    for (const auto &r : rows)
        EXPECT_EQ(StrProperCase(u(r.in)), u(r.out)) << r.in;
}

TEST(StrCase, ReplaceAndRemove)
{
    QString t = QStringLiteral("Red RED red");
    StrReplaceAllInPlace(t, QStringLiteral("red"), QStringLiteral("x"));
    EXPECT_EQ(t, QStringLiteral("x x x"));
    // The quick test folds a to z only, so an accented pattern needs its exact first letter.
    t = u("Éclat");
    StrReplaceAllInPlace(t, u("éclat"), QStringLiteral("x"));
    EXPECT_EQ(t, u("Éclat"));
    // Same text and pattern as the in-place call above, which changed nothing: this function folds
    // accented letters as well.
    EXPECT_EQ(StrReplaceAll(u("Éclat"), u("éclat"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(StrReplaceAll(QString(), QStringLiteral("a"), QStringLiteral("b")), QString());
    // Matches do not overlap: the first two letters become "b" and the search goes on behind them,
    // where a single "a" is no match.
    EXPECT_EQ(StrReplaceAll(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
    // The pattern must open the text, but then later matches are replaced too, so both "The" and
    // "the" go. "A the" does not open with it and stays whole.
    EXPECT_EQ(StrReplaceIfFirst(QStringLiteral("The Red the"), QStringLiteral("the"), QString()),
              QStringLiteral(" Red "));
    EXPECT_EQ(StrReplaceIfFirst(QStringLiteral("A the"), QStringLiteral("the"), QString()), QStringLiteral("A the"));
    QString c = QStringLiteral("a");
    StrReplaceCharAll(c, QLatin1Char('a'), QLatin1Char('b'));
    EXPECT_EQ(c, QStringLiteral("b"));
    // Replacing a single character ignores case too, so the capital A is also hit.
    c = QStringLiteral("aAa");
    StrReplaceCharAll(c, QLatin1Char('a'), QLatin1Char('-'));
    EXPECT_EQ(c, QStringLiteral("---"));
    EXPECT_EQ(StrRemoveChar(QStringLiteral("a,b,c"), QLatin1Char(',')), QStringLiteral("abc"));
    QString r = QStringLiteral("a'b'");
    StrRemoveCharInPlace(r, QLatin1Char('\''));
    EXPECT_EQ(r, QStringLiteral("ab"));

    // A word counts when blanks, hyphens or the ends of the text enclose it, so "Reserves" stays.
    // The separators around a removed word shrink to one blank, as in "A B", or to nothing at an
    // end. An empty word removes nothing but still trims.
    struct {
        const char *text, *word, *out;
    } words[] = {
        {"Cuvee Reserve Rouge", "reserve", "Cuvee Rouge"},
        {"Cuvee-Reserve", "reserve", "Cuvee"},
        {"Reserve-Cuvee", "reserve", "Cuvee"},
        {"A-Reserve-B", "reserve", "A B"},
        {"Reserves", "reserve", "Reserves"},
        {"  x  ", "", "x"},
    };
    for (const auto &w : words)
        EXPECT_EQ(StrRemoveWord(QString::fromLatin1(w.text), QString::fromLatin1(w.word)), QString::fromLatin1(w.out))
            << w.text;

    EXPECT_EQ(StrSlashNToLineBreak(QStringLiteral("a/nb")), QStringLiteral("a\r\nb"));
    // A text of zeros alone ends up empty; no last zero is kept.
    EXPECT_EQ(StrTrimLeadingZeros(QStringLiteral("000")), QString());
    EXPECT_EQ(StrTrimLeadingZeros(QStringLiteral("0070")), QStringLiteral("70"));
    EXPECT_EQ(StrAlphaNumOnly(u("a-b c_1é")), u("abc1é"));
    EXPECT_EQ(StrAlphaNumBlankOnly(u("a-b c_1é")), u("ab c1é"));
    EXPECT_EQ(StrStripLeadingE(QStringLiteral("eEx")), QStringLiteral("x"));
    // Without its E the text would have 2000 characters, but the result is cut to 999.
    EXPECT_EQ(StrStripLeadingE(QStringLiteral("E") + QString(2000, QLatin1Char('y'))).size(), 999);
    EXPECT_EQ(StrStripLeadingE(QStringLiteral("xE")), QStringLiteral("xE"));
}

TEST(StrCase, CleaningHtmlAccentsAndMarkedStretches)
{
    EXPECT_EQ(StrStripHtml(QStringLiteral("A &amp; B<br>")), QStringLiteral("A & B"));
    EXPECT_EQ(StrStripHtml(QStringLiteral("&quot;x&quot;")), QStringLiteral("\"x\""));
    EXPECT_EQ(StrStripHtml(QStringLiteral("<B>x</B>")), QStringLiteral("x"));
    EXPECT_EQ(StrStripHtml(QStringLiteral("see http://a.b &nbsp")), QStringLiteral("see a.b  "));
    EXPECT_EQ(StrStripHtml(QString()), QString());
    // Not every accent is folded: é, ñ and ü become plain letters, while â and û stay. Numeric
    // references are resolved too, so "&#233;" ends as "e".
    EXPECT_EQ(StrFoldAccents(u("Château Brûlé ñ Müller")), u("Château Brûle n Muller"));
    EXPECT_EQ(StrFoldAccents(QStringLiteral("Caf&#233;")), QStringLiteral("Cafe"));

    // The markers go together with the text between them, in either case. Without an end marker
    // the text stays as it was.
    EXPECT_EQ(StrRemoveBetweenMarkers(QStringLiteral("a[s]x[e]b"), QStringLiteral("[s]"), QStringLiteral("[e]")),
              QStringLiteral("ab"));
    EXPECT_EQ(StrRemoveBetweenMarkers(QStringLiteral("a[S]x[E]b"), QStringLiteral("[s]"), QStringLiteral("[e]")),
              QStringLiteral("ab"));
    EXPECT_EQ(StrRemoveBetweenMarkers(QStringLiteral("a[s]xb"), QStringLiteral("[s]"), QStringLiteral("[e]")),
              QStringLiteral("a[s]xb"));
    EXPECT_EQ(StrRemoveBetweenMarkers(QString(), QStringLiteral("[s]"), QStringLiteral("[e]")), QString());

    // Positions count from 0. In "x<t>abc</t>" the start tag is at 1, so a search from 2 misses
    // it, and the end tag fills 7 to 10, so a limit of 8 cuts it off. Both give an empty text,
    // just as an empty element does.
    struct {
        const char *text;
        int from, to;
        const char *out;
    } between[] = {
        {"x<t>abc</t>", 0, 99, "abc"}, {"x<T>abc</T>", 0, 99, "abc"}, {"x<t></t>", 0, 99, ""},
        {"x<t>abc</t>", 2, 99, ""},    {"x<t>abc</t>", 0, 8, ""},     {"<t>abc</t><t>d</t>", 5, 99, "d"},
        {"x<t>abc", 0, 99, ""},
    };
    for (const auto &b : between)
        EXPECT_EQ(StrBetween(QStringLiteral("<t>"), QStringLiteral("</t>"), QString::fromLatin1(b.text), b.from, b.to),
                  QString::fromLatin1(b.out))
            << b.text << " " << b.from;
}

TEST(StrCase, Encodings)
{
    EXPECT_EQ(StrHtmlEscape(u("<Café>")), QStringLiteral("&lt;Caf&#233;&gt;"));
    // Escaping covers é and the tab as numbers, while € passes through unchanged.
    EXPECT_EQ(StrHtmlEscape(u("\"A&B\"\t€")), u("&quot;A&amp;B&quot;&#9;€"));
    // The flag chooses the form of a blank: true writes a plus, false writes %20.
    EXPECT_EQ(StrUrlEncode(QStringLiteral("a b&c"), true), QStringLiteral("a+b%26c"));
    EXPECT_EQ(StrUrlEncode(QStringLiteral("a b"), false), QStringLiteral("a%20b"));
    // The character code follows a single percent sign in hex: é is E9, and €, code 20AC, takes
    // four digits.
    EXPECT_EQ(StrUrlEncode(u("é€\n"), false), QStringLiteral("%E9%20AC%0A"));
    EXPECT_EQ(StrUrlDecode(QStringLiteral("a+b%26c")), QStringLiteral("a b&c"));
    // A percent sign without two digits behind it is copied as it stands, here and in "x%4".
    EXPECT_EQ(StrUrlDecode(QStringLiteral("100%")), QStringLiteral("100%"));
    EXPECT_EQ(StrUrlDecode(QStringLiteral("x%4")), QStringLiteral("x%4"));
    EXPECT_EQ(StrUrlDecode(QStringLiteral("%41%42")), QStringLiteral("AB"));
    // A closing H is accepted as a hex mark: 1 * 16 + 15 = 31. Other foreign letters make the
    // whole result 0, as does an empty text.
    EXPECT_EQ(StrHexToInt(QStringLiteral("1FH")), 31);
    EXPECT_EQ(StrHexToInt(QStringLiteral("1G")), 0);
    EXPECT_EQ(StrHexToInt(QStringLiteral("ff")), 255);
    EXPECT_EQ(StrHexToInt(QString()), 0);
    EXPECT_EQ(StrToHex(QStringLiteral("AB\n")), QStringLiteral("41420A"));
}

TEST(StrCase, FileNamesAndPaths)
{
    // Characters unfit for file names become blanks, and runs of blanks shrink to one. The prefix
    // goes in front unless the text already begins with it, as "Wine" does with "Wi". Numbers and
    // references drop out in these rows, and an empty text stays empty without the prefix.
    struct {
        const char *text, *prefix, *out;
    } rows[] = {
        {"50% Merlot/Syrah", "W", "W Merlot Syrah"},
        {"Wine: A&B", "Wi", "Wine A B"},
        {"Caf&#233; du Rh\\one", "W", "W Caf du Rh one"},
        {"", "W", ""},
        {"100% Grenache", "W", "W Grenache"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(StrFileNameSafe(QString::fromLatin1(r.text), QString::fromLatin1(r.prefix)),
                  QString::fromLatin1(r.out))
            << r.text;
    EXPECT_EQ(StrPathInFolder(QStringLiteral("a.jpg"), QStringLiteral("/pics/")), QStringLiteral("/pics/a.jpg"));
    // A file name that already has a full path is not moved into the folder.
    EXPECT_EQ(StrPathInFolder(QStringLiteral("/x/a.jpg"), QStringLiteral("/pics/")), QStringLiteral("/x/a.jpg"));
    EXPECT_EQ(StrChangeExtIfAny(QStringLiteral("/p/a.JPG"), QStringLiteral(".png")), QStringLiteral("/p/a.png"));
    // The dot belongs to the folder "p.d", not to the file, so there is no extension to change.
    EXPECT_EQ(StrChangeExtIfAny(QStringLiteral("/p.d/a"), QStringLiteral(".png")), QStringLiteral("/p.d/a"));
}

TEST(StrCase, ScrambleIsItsOwnInverse)
{
    const QStringList texts{QString(), QStringLiteral("Password1"), u("pässwörd €"), QString(40, QLatin1Char('x')),
                            QStringLiteral(" ~!@#$%^&*()_+")};
    for (const QString &t : texts) {
        const QString s = StrScramble(t, 7);
        // The 7 is not passed again, so scrambled text must turn back without the caller knowing
        // the number.
        EXPECT_EQ(StrScramble(s), t);
        // Texts of one character or none may come back unchanged and are left out of this check.
        if (t.size() > 1) {
            EXPECT_NE(s, t);
        }
        // Indexing s by the positions of t relies on scrambling keeping the length.
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t.at(i).unicode() >= 32 && t.at(i).unicode() <= 127) {
                EXPECT_TRUE(s.at(i).unicode() >= 32 && s.at(i).unicode() <= 127); // stays printable
            }
        }
    }
}

TEST(StrCase, WrapPutsEveryCharacterOnceInLinesThatFit)
{
    // Each character counts 1, so the widths in the table read as numbers of characters.
    const TTextMeasure charCount = [](const QString &s) { return double(s.size()); };
    // A line must stay below the width, not just reach it: "abcdefghijkl" at width 5 is cut into
    // pieces of four. A character wider than the width still gets a line of its own, as otherwise
    // wrapping could not move on.
    struct {
        const char *name;
        QString text;
        double width;
        QStringList lines;
    } rows[] = {
        {"fits", QStringLiteral("short"), 10, {"short"}},
        // "the quick" and the blank after it reach the width, so the line is cut at the blank before.
        {"breaks at blanks", QStringLiteral("the quick brown fox"), 10, {"the", "quick", "brown fox"}},
        {"long word is broken", QStringLiteral("abcdefghijkl"), 5, {"abcd", "efgh", "ijkl"}},
        {"last single character kept", QStringLiteral("abcdefghi"), 5, {"abcd", "efgh", "i"}},
        {"word longer than the width after a blank", QStringLiteral("a bcdefghij"), 5, {"a", "bcde", "fghi", "j"}},
        {"character wider than the width", QStringLiteral("ab"), 0.5, {"a", "b"}},
    };
    for (const auto &r : rows) {
        QStringList lines;
        StrWrapToWidth(r.text, r.width, lines, charCount);
        EXPECT_EQ(lines, r.lines) << r.name;
        // The lower bound of 1 admits the row with width 0.5, whose lines hold one character.
        for (const QString &l : lines)
            EXPECT_TRUE(l.size() <= std::max(1.0, r.width)) << r.name;
    }
    // A proportional measure: "W" is wide.
    const TTextMeasure proportional = [](const QString &s) {
        double w = 0;
        for (QChar c : s)
            w += c == QLatin1Char('W') ? 3 : 1;
        return w;
    };
    QStringList lines;
    // "WW" measures 6 and a third W would make 9, so the first word is split in two. "WW a"
    // measures 8 and is broken at its blank.
    StrWrapToWidth(QStringLiteral("WWWW WW a"), 7, lines, proportional);
    EXPECT_EQ(lines, (QStringList{"WW", "WW", "WW", "a"})); // a break that falls on a blank drops it
    for (const QString &l : lines)
        EXPECT_LE(proportional(l), 7);
}
