/*
 * Checks files that hold several lists as sections: a header line, the lines of the list and a
 * closing EOF line. Str8ListsSaveToFile escapes and protects the lines on the way out. Loading
 * undoes this in two steps: the line reader removes the line encoding, while numeric references
 * stay in the text until StrDecodeIfAny or a similar call resolves them. Examples with exact bytes
 * stand beside round trips of generated texts and reads of damaged files.
 */
#include "StrFileTestSupport.h"

#include "foundation/FileSafe.h"
#include "foundation/StrBuffer.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "platform/DialogService.h"
#include "support/Utf8Text.h"

#include <QBuffer>

#include <random>

namespace
{

// The loader leaves numeric references in its lines, so a list can be compared with its source
// only after this step.
QStringList decodedLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out.append(StrDecodeIfAny(line));
    return out;
}

// Texts made of the characters that the encodings treat specially. Left out are the cases the format
// cannot carry: a typed "&#" sequence, two backslashes in a row and a line that is exactly "EOF".
QStringList trickyTexts(int count, unsigned seed)
{
    const QString alphabet = u(",\"\\+?!a Z\t&#;~/nxé中€\x01\x7f'");
    // The generator's sequence is fixed by the C++ standard, and taking remainders directly avoids
    // library distributions, whose results may differ. A failing text therefore comes up again
    // with the same seed.
    std::mt19937 random(seed);
    QStringList texts;
    // Rejected texts do not count, so the list always reaches the requested size. Lengths run from
    // 0 to 8, so empty texts occur too.
    while (texts.size() < count) {
        QString t;
        const int length = int(random() % 9);
        for (int i = 0; i < length; ++i)
            t += alphabet.at(int(random() % alphabet.size()));
        if (t.contains(QLatin1String("&#")) || t.contains(QLatin1String("\\\\")) || t == QLatin1String("EOF")) continue;
        texts.append(t);
    }
    return texts;
}

class SectionedFileTest : public ProgramFoldersTest
{
protected:
    // Reads the lines of a file of raw bytes with the shared line reader.
    QStringList readRaw(const QByteArray &bytes, int mode, QList<bool> *complete = nullptr)
    {
        const QString file = path(QStringLiteral("raw.txt"));
        writeBytes(file, bytes);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // RefBufReadLine takes no buffer argument, so its state outlives a single file. Without
        // the reset, bytes left from an earlier file could be taken for this one.
        RefBufReset();
        QStringList lines;
        for (int guard = 0; guard < 100; ++guard) {
            QString line;
            // The result is false when the line was ended by the end of the file. The line may
            // still hold text then.
            const bool more = RefBufReadLine(f, line, mode);
            // An empty line at the end of the file is no line of its own. One with text is
            // recorded, marked as incomplete, before the loop stops.
            if (!more && line.isEmpty()) break;
            lines.append(line);
            if (complete) complete->append(more);
            if (!more) break;
        }
        return lines;
    }
};

} // namespace

TEST(StrListFileEntities, EscapeForStorage)
{
    // Codes are padded to at least three digits: TAB is "&#009;" and 中 is "&#20013;". A backslash
    // is doubled, while the plus sign and code 127 stay; the plus is dealt with when a file line
    // is encoded.
    struct {
        QString in, out;
    } rows[] = {
        {QStringLiteral("plain +' & text"), QStringLiteral("plain +' & text")},
        {QStringLiteral("C:\\temp"), QStringLiteral("C:\\\\temp")},
        {u("Café"), QStringLiteral("Caf&#233;")},
        {QStringLiteral("a\tb"), QStringLiteral("a&#009;b")},
        {u("中"), QStringLiteral("&#20013;")},
        {u("€5"), QStringLiteral("&#8364;5")},
        {QString(QChar(0)), QStringLiteral("&#000;")},
        {QString(QChar(127)), QString(QChar(127))},
        {QString(), QString()},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(StrEscapeIfNeeded(r.in), r.out) << r.in.toStdString();
        // Latin-1 is enough for the comparison, since the characters beyond ASCII have become
        // references by now.
        EXPECT_EQ(StrEscapedBytes(r.in), r.out.toLatin1());
        QString inPlace = r.in;
        StrEscapeEntities(inPlace);
        EXPECT_EQ(inPlace, r.out);
    }
}

TEST(StrListFileEntities, DecodeReferencesAndDoubledBackslashes)
{
    // A reference may lack its semicolon if another character follows, as in "&#233x", but "&#67"
    // at the very end stays as text. Without digits the code is 0. Codes are reduced to 16 bits:
    // 70000 - 65536 = 4464. Named references such as "&amp;" are left alone.
    struct {
        QString in, out;
    } rows[] = {
        {QStringLiteral("A&#66;C&#67"), QStringLiteral("ABC&#67")},
        {QStringLiteral("x&y &#65;"), QStringLiteral("x&y A")},
        {QStringLiteral("&#233x"), u("éx")},
        {QStringLiteral("&#65&#66;"), QStringLiteral("AB")},
        {QStringLiteral("&&#65;"), QStringLiteral("&A")},
        {QStringLiteral("&#;x"), QString(QChar(0)) + QLatin1Char('x')},
        {QStringLiteral("&#"), QStringLiteral("&#")},
        {QStringLiteral("&"), QStringLiteral("&")},
        {QStringLiteral("a\\\\b &amp;"), QStringLiteral("a\\b &amp;")},
        {QStringLiteral("&#20013;&#000043;"), u("中+")},
        {QStringLiteral("&#70000;"), QString(QChar(char16_t(70000 & 0xFFFF)))},
        {QStringLiteral("&#99999999999999999999999;"), QString(QChar(char16_t(0xFFFF)))}, // kept to 16 bits
    };
    for (const auto &r : rows) {
        QString t = r.in;
        StrDecodeEntities(t);
        EXPECT_EQ(t, r.out) << r.in.toStdString();
    }
    EXPECT_EQ(StrDecodeIfAny(QString()), QString());
}

TEST(StrListFileEntities, AnyTextEscapedForStorageDecodesBackEqual)
{
    for (const QString &t : trickyTexts(3000, 7))
        EXPECT_EQ(StrDecodeIfAny(StrEscapeIfNeeded(t)), t) << t.toStdString();
}

TEST(StrListFileEntities, EscapeLinesDecodesHighLinesFirst)
{
    // The first line mixes a real character 200 with a reference. It is decoded to two plain
    // characters and then escaped as a whole, so both end in the same form.
    QStringList lines{QString(QChar(200)) + QStringLiteral("&#233;x"), QStringLiteral("C:\\x"), u("é")};
    StrListEscapeLines(lines);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("&#200;&#233;x"), QStringLiteral("C:\\\\x"), QStringLiteral("&#233;")}));
}

TEST(StrListFileEncoding, LinesAreEscapedProtectedAndPlusFree)
{
    // A question mark goes in front of a line of one character and of a line that itself starts
    // with one; the reader drops it again. A plus becomes "&#43;", because the reader would add
    // 128 to the character after it. A lone "+" gets both, so its prefix follows from the length
    // before escaping. An empty line stays empty.
    struct {
        QString line, written;
    } rows[] = {
        {u("Café +5%"), QStringLiteral("Caf&#233; &#43;5%")},
        {QStringLiteral("?x"), QStringLiteral("??x")},
        {QStringLiteral("!"), QStringLiteral("?!")},
        {QStringLiteral("a"), QStringLiteral("?a")},
        {QStringLiteral("?"), QStringLiteral("??")},
        {QStringLiteral("+"), QStringLiteral("?&#43;")},
        {QStringLiteral("C:\\temp"), QStringLiteral("C:\\\\temp")},
        {QStringLiteral("x\ty"), QStringLiteral("x&#009;y")},
        {QString(), QString()},
    };
    for (const auto &r : rows)
        EXPECT_EQ(StrEncodeFileLine(r.line), r.written) << r.line.toStdString();
}

TEST_F(SectionedFileTest, LineReaderUndoesTheLineEncoding)
{
    // The modes differ in what follows the digits of a reference. For "&#65+B" mode 0 copies the
    // plus as it is, while mode 1 applies it and gives 'B' + 128 = 194. References themselves are
    // kept as text in both. A reference without a semicolon stops at the line end and does not
    // swallow the next line.
    struct {
        const char *name;
        QByteArray bytes;
        int mode;
        QStringList lines;
    } rows[] = {
        {"question mark prefix dropped", "?EOF\r\n??x\r\n", 0, {"EOF", "?x"}},
        {"backslash makes the next byte literal", "a\\+b\r\nC:\\\\temp\r\n", 0, {"a+b", "C:\\temp"}},
        {"plus adds 128", "+i\r\n", 0, {u("é")}},
        {"references stay", "x&#43;y&#233;\r\n", 0, {"x&#43;y&#233;"}},
        {"references stay in mode 1", "x&#43;y\r\n", 1, {"x&#43;y"}},
        {"mode 0 copies the character after the digits", "&#65+B\r\n", 0, {"&#65+B"}},
        {"mode 1 reads it as usual", "&#65+B\r\n", 1, {QStringLiteral("&#65") + QChar(char16_t('B' + 128))}},
        {"lone ampersand and backslash", "&\\x&y\r\n", 0, {"&x&y"}},
        {"escaped ampersand still starts a reference", "\\&#65;\r\n", 0, {"&#65;"}},
        {"LF-only lines lose no empty line", "a\n\nb\n", 0, {"a", "", "b"}},
        {"CR LF with an empty line", "a\r\n\r\nb\r\n", 0, {"a", "", "b"}},
        {"malformed reference ends at the line end", "R&#12\r\nnext\r\n", 0, {"R&#12", "next"}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(readRaw(r.bytes, r.mode), r.lines) << r.name;
}

TEST_F(SectionedFileTest, LineReaderKnowsCompressedLinesAndTheEndOfTheFile)
{
    QList<bool> complete;
    QByteArray compressed;
    compressed += char(0x80);
    compressed += char(0x01);
    compressed += "xy";
    // 0xE1 is 'a', 0x61, plus 0x80.
    compressed += char(0xE1); // the last character, 'a', ends the line without CR LF
    // Nothing ends this line but the end of the file, so it is reported as incomplete.
    compressed += "z";
    const QStringList lines = readRaw(compressed, 1, &complete);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QString(QChar(0x80)) + QChar(0x01) + QStringLiteral("xya"));
    EXPECT_EQ(lines.at(1), QStringLiteral("z"));
    EXPECT_EQ(complete, (QList<bool>{true, false}));

    complete.clear();
    EXPECT_EQ(readRaw("A\r\nB", 0, &complete), (QStringList{"A", "B"}));
    EXPECT_EQ(complete, (QList<bool>{true, false}));
    // Every way a file can stop in the middle of an escape ends the line without reading further.
    for (const char *truncated : {"+", "\\", "&", "&#", "&#12", "?", "\x81"}) {
        // Emptied on each pass, since readRaw only appends. Either no line was recorded, or the
        // last one must be marked as cut off.
        complete.clear();
        readRaw(QByteArray(truncated), 0, &complete);
        EXPECT_TRUE(complete.isEmpty() || !complete.last()) << truncated;
    }
}

TEST_F(SectionedFileTest, AnyListReadsBackEqual)
{
    // Items that resemble the format itself: quotes, prefixes, a near-EOF with a blank, an empty
    // line and one with CR LF inside. That break must be escaped on writing, as otherwise one item
    // would come back as two.
    QStringList list{QStringLiteral("a,b"),
                     QStringLiteral("\"q\""),
                     QStringLiteral("C:\\temp"),
                     QStringLiteral("1+1"),
                     QStringLiteral("?x"),
                     QStringLiteral("!x"),
                     QStringLiteral("x"),
                     QStringLiteral("?"),
                     u("Château d'Yquem ±"),
                     QStringLiteral("a\tb"),
                     QString(),
                     QStringLiteral("EOF "),
                     QStringLiteral("line\r\nbreak")};
    list += trickyTexts(500, 11);
    const QStringList second = trickyTexts(200, 12);
    const QString file = path(QStringLiteral("Round trip.clr"));
    // The sections hold pointers to the lists, so both lists must outlive the call.
    ASSERT_TRUE(Str8ListsSaveToFile(file, {{QStringLiteral("List One"), &list}, {QStringLiteral("Second"), &second}}));

    QString header1 = QStringLiteral("x"), header2 = QStringLiteral("x");
    QStringList read1, read2;
    // The empty items in the list have to survive, so empty lines are kept by the true. The return
    // value is the header of the first section.
    const QString first = StrListLoad(file, {{&header1, &read1}, {&header2, &read2}}, nullptr, nullptr, 1, true, false);
    EXPECT_EQ(first, QStringLiteral("List One"));
    EXPECT_EQ(header2, QStringLiteral("Second"));
    EXPECT_EQ(decodedLines(read1), list);
    EXPECT_EQ(decodedLines(read2), second);

    // The file itself is printable ASCII with CR LF line ends.
    for (char c : readBytes(file))
        ASSERT_TRUE((c >= 32 && c <= 127) || c == '\r' || c == '\n') << int(c);
}

TEST_F(SectionedFileTest, HeaderLinesAndTheTextSectionReadBackEqual)
{
    // The stored password field of a cellar header can hold any of these characters.
    const QStringList headers{u("BroskCellar,2021,202108231,?a+b\\c é,"), QStringLiteral("?starts"),
                              QStringLiteral("+"), QStringLiteral("!x"), QStringLiteral("\\")};
    const QStringList lines{QStringLiteral("one")};
    QList<TStrListSection> sections;
    for (const QString &h : headers)
        sections.append({h, &lines});
    // The text section passes through the same line encoding, so it too holds a plus, a backslash,
    // accents and a line that starts with a question mark.
    const QString config =
        u("[Program]\r\nCustom Search URL=https://x.example/?q=a+b\r\nFooter=Caf\\é ±\r\n?odd=1\r\n");
    const QString file = path(QStringLiteral("headers.clr"));
    ASSERT_TRUE(Str8ListsSaveToFile(file, sections, QStringLiteral("Config"), config));

    // Both lists get their full size first, because load keeps pointers to their elements, and
    // growing them later could move those elements.
    QList<QString> read(headers.size(), QStringLiteral("x"));
    QList<QStringList> lists(headers.size());
    QList<TStrListLoadSection> load;
    for (int i = 0; i < headers.size(); ++i)
        load.append({&read[i], &lists[i]});
    QString textHeader = QStringLiteral("x"), text;
    StrListLoad(file, load, &textHeader, &text, 1, true, false);
    for (int i = 0; i < headers.size(); ++i) {
        EXPECT_EQ(StrDecodeIfAny(read.at(i)), headers.at(i));
        EXPECT_EQ(lists.at(i), lines);
    }
    EXPECT_EQ(textHeader, QStringLiteral("Config"));
    EXPECT_EQ(StrDecodeIfAny(text), config);

    // As the store writes its configuration copy: escaped into one line, decoded after reading.
    QString oneLine = config;
    // Escaping the whole text turns its line breaks into references, so the section consists of
    // one long line.
    StrEscapeEntities(oneLine);
    ASSERT_TRUE(Str8ListsSaveToFile(file, {{QStringLiteral("H"), &lines}}, QStringLiteral("Config"), oneLine));
    QString h = QStringLiteral("x");
    QStringList l;
    StrListLoad(file, {{&h, &l}}, &textHeader, &text, 1, true, true);
    // The loader puts CR LF behind each line it reads. The single line therefore gains one break
    // in addition to those inside it.
    EXPECT_EQ(StrDecodeIfAny(text), config + QStringLiteral("\r\n"));
}

TEST_F(SectionedFileTest, SectionsWithoutHeadersOrLists)
{
    const QStringList a{QStringLiteral("a1")}, c{QStringLiteral("c1"), QStringLiteral("c2")};
    const QString file = path(QStringLiteral("layout.clr"));
    // The section with a null list leaves no trace, not even its header "B", and the text under
    // the marker is dropped. The first and third lists have no header lines and run on to a single
    // EOF.
    ASSERT_TRUE(Str8ListsSaveToFile(file, {{StrNoHeaderMarker(), &a}, {QStringLiteral("B"), nullptr}, {QString(), &c}},
                                    StrNoHeaderMarker(), QStringLiteral("ignored")));
    EXPECT_EQ(readBytes(file), QByteArray("a1\r\nc1\r\nc2\r\nEOF\r\n"));

    // The marker tells the loader that the section has no header, so "a1" goes into the list
    // instead of being taken as a name. The returned name is then empty.
    QString h1 = StrNoHeaderMarker(), h2 = StrNoHeaderMarker();
    QStringList l1, l2;
    const QByteArray bytes("a1\r\nb1\r\nEOF\r\nc1\r\nEOF\r\n");
    writeBytes(file, bytes);
    EXPECT_EQ(StrListLoad(file, {{&h1, &l1}, {&h2, &l2}}, nullptr, nullptr, 0, true, false), QString());
    EXPECT_EQ(l1, (QStringList{"a1", "b1"}));
    EXPECT_EQ(l2, (QStringList{"c1"}));
}

TEST_F(SectionedFileTest, ShortAndTruncatedFilesReadWhatIsThere)
{
    // Lines that were properly ended are kept even without an EOF, as in "a" and "b". A last line
    // without its line end is dropped, so the cut-off "c" is missing. Sections that the file does
    // not reach come back empty.
    struct {
        const char *name;
        QByteArray bytes;
        QString header1, header2, textHeader;
        QStringList list1, list2;
        QString text;
    } rows[] = {
        {"fewer sections", "H1\r\na\r\nEOF\r\n", "H1", "", "", {"a"}, {}, ""},
        {"no EOF at all", "H1\r\na\r\nb\r\n", "H1", "", "", {"a", "b"}, {}, ""},
        {"last line cut off", "H1\r\na\r\nEOF\r\nH2\r\nb\r\nc", "H1", "H2", "", {"a"}, {"b"}, ""},
        {"cut inside an escape", "H1\r\na\\", "H1", "", "", {}, {}, ""},
        {"empty file", "", "", "", "", {}, {}, ""},
        {"all sections",
         "H1\r\na\r\nEOF\r\nH2\r\nEOF\r\nConfig\r\nk=v\r\nEOF\r\n",
         "H1",
         "H2",
         "Config",
         {"a"},
         {},
         "k=v\r\n"},
    };
    const QString file = path(QStringLiteral("short.clr"));
    for (const auto &r : rows) {
        writeBytes(file, r.bytes);
        // The old values show that the loader clears outputs for which the file has nothing.
        QString h1 = QStringLiteral("x"), h2 = QStringLiteral("x"), th = QStringLiteral("x"),
                text = QStringLiteral("x");
        QStringList l1{QStringLiteral("stale")}, l2{QStringLiteral("stale")};
        StrListLoad(file, {{&h1, &l1}, {&h2, &l2}}, &th, &text, 1, true, false);
        EXPECT_EQ(h1, r.header1) << r.name;
        EXPECT_EQ(h2, r.header2) << r.name;
        EXPECT_EQ(th, r.textHeader) << r.name;
        EXPECT_EQ(l1, r.list1) << r.name;
        EXPECT_EQ(l2, r.list2) << r.name;
        EXPECT_EQ(text, r.text) << r.name;
    }
}

TEST_F(SectionedFileTest, SkipEmptyAndTheSectionsThatAreRead)
{
    const QString file = path(QStringLiteral("skip.clr"));
    writeBytes(file, "H1\r\na\r\n\r\nb\r\nEOF\r\nH2\r\nx\r\nEOF\r\nH3\r\ny\r\nEOF\r\n");
    QString h1, h2, h3;
    QStringList l1, l3;
    // The false skips empty lines, so the gap between "a" and "b" disappears.
    StrListLoad(file, {{&h1, &l1}, {&h2, nullptr}, {&h3, &l3}}, nullptr, nullptr, 1, false, true);
    EXPECT_EQ(l1, (QStringList{"a", "b"}));
    // The second section has neither a list nor a header text: it is not read, so the third
    // request reads the second section.
    EXPECT_EQ(h3, QStringLiteral("H2"));
    EXPECT_EQ(l3, (QStringList{"x"}));
    // Text in the header variable is a request as well: the second section is now read for its
    // header, its line "x" is passed over, and the third request gets the third section.
    h2 = QStringLiteral("skip me");
    StrListLoad(file, {{&h1, &l1}, {&h2, nullptr}, {&h3, &l3}}, nullptr, nullptr, 1, false, true);
    EXPECT_EQ(h2, QStringLiteral("H2"));
    EXPECT_EQ(h3, QStringLiteral("H3"));
    EXPECT_EQ(l3, (QStringList{"y"}));
}

TEST_F(SectionedFileTest, MissingFileIsReportedAndLeavesOneEmptyLine)
{
    platform::ScriptedDialogs dialogs;
    // Puts the scripted dialogs in place for this scope, so the error message is recorded instead
    // of waiting for a user. The object must be created after the dialogs it points to.
    platform::TDialogSeam::Scoped scope(&dialogs);
    QString h1, h2;
    QStringList l1, l2, l5;
    const QString file = path(QStringLiteral("none.clr"));
    StrListLoad(file, {{&h1, &l1}, {&h2, &l2}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, &l5}}, nullptr,
                nullptr, 1, true, false);
    // The first two lists receive one empty line after the failed opening, while the fifth stays
    // empty. A caller cannot take a list with one item as proof that something was read.
    EXPECT_EQ(l1, QStringList{QString()});
    EXPECT_EQ(l2, QStringList{QString()});
    EXPECT_TRUE(l5.isEmpty());
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).text, QStringLiteral("Cannot Open ") + file);
    EXPECT_TRUE(traced().contains(QStringLiteral("StrListLoad: Cannot Open ") + file));

    // An empty file name gives the same empty line but no message, so the count of dialogs below
    // stays at 1.
    StrListLoad(QString(), {{&h1, &l1}}, nullptr, nullptr, 1, true, false);
    EXPECT_EQ(l1, QStringList{QString()});
    EXPECT_EQ(dialogs.asked().size(), 1);
}

TEST_F(SectionedFileTest, BackReferencesExpandWithinBounds)
{
    const auto ref = [](int n) { return QString(QChar(char16_t(128 + n / 256))) + QChar(char16_t(n % 256)); };
    QStringList list{
        QStringLiteral("Chateau"),       ref(0) + QStringLiteral(" Margaux"),   ref(1) + QStringLiteral(" 1990"),
        ref(3) + QStringLiteral("self"), ref(999) + QStringLiteral("past end"), ref(0)};
    EXPECT_EQ(StrListExpandLineRef(list, 2, 0), QStringLiteral("Chateau Margaux 1990"));
    EXPECT_EQ(StrListExpandLineRef(list, 3, 0), QStringLiteral("self").repeated(11)); // ten references deep
    EXPECT_EQ(StrListExpandLineRef(list, 4, 0), QStringLiteral("past end"));
    EXPECT_EQ(StrListExpandLineRef(list, 5, 0), ref(0)); // two characters: not a reference
    EXPECT_EQ(StrListExpandLineRef(list, 9, 0), QString());

    const QString longTail(20000, QLatin1Char('x'));
    QStringList tails{QStringLiteral("a"), ref(0) + longTail};
    EXPECT_EQ(StrListExpandLineRef(tails, 1, 0).size(), 1 + 9999);

    // Through the file reader: lines are expanded in order after their section is read.
    QByteArray bytes("H\r\nChateau\r\n");
    bytes += char(0x80);
    bytes += char(0x00);
    bytes += " Margaux\r\nEOF\r\n";
    const QString file = path(QStringLiteral("ref.dat"));
    writeBytes(file, bytes);
    QString header;
    QStringList lines;
    ASSERT_TRUE(StrListLoadFromFile(file, header, lines));
    EXPECT_EQ(lines, (QStringList{"Chateau", "Chateau Margaux"}));
}

TEST_F(SectionedFileTest, LoadFromFileTracesAndHandlesMissingFiles)
{
    const QString file = path(QStringLiteral("list.txt"));
    // Only the first section is loaded, so "after" must not appear. The empty line is kept and
    // "?two" loses its prefix.
    writeBytes(file, "Header\r\none\r\n\r\n?two\r\nEOF\r\nafter\r\n");
    QString header = QStringLiteral("x");
    QStringList list;
    EXPECT_TRUE(StrListLoadFromFile(file, header, list));
    EXPECT_EQ(header, QStringLiteral("Header"));
    EXPECT_EQ(list, (QStringList{"one", "", "two"}));
    EXPECT_TRUE(traced().contains(QStringLiteral(">StrListLoadFromFile: ") + file));
    EXPECT_TRUE(traced().contains(QStringLiteral("<StrListLoadFromFile: ") + file));

    writeBytes(file, "\r\none\r\n");
    // The result reports whether the first line held a header, not whether lines were loaded;
    // "one" still arrives.
    EXPECT_FALSE(StrListLoadFromFile(file, header, list)); // the first line read is empty
    EXPECT_EQ(list, QStringList{"one"});

    list = QStringList{QStringLiteral("stale")};
    header = QStringLiteral("stale");
    // A missing file gives true with both outputs emptied, so the result alone does not show
    // whether the file was there.
    EXPECT_TRUE(StrListLoadFromFile(path(QStringLiteral("missing.txt")), header, list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(header.isEmpty());
}

TEST_F(SectionedFileTest, WrittenFormatMatchesTheGoldenFile)
{
    // The records cover the parts of the format in one file: accents, a quoted field, a line of a
    // single question mark, plus signs, backslashes and an empty line.
    const QStringList records{QStringLiteral("Record ID,Vintage,Winery"),       u("1,2015,Château Ausone"),
                              QStringLiteral("2,2018,\"Smith, Jones\""),        QStringLiteral("?"),
                              QStringLiteral("3,,Note: 1+1 = 2 \\ C:\\cellar"), QString()};
    const QStringList log{QStringLiteral("See Logfile")};
    // An empty list is passed by a valid pointer, unlike a null list, which leaves the section
    // out.
    const QStringList racks;
    const QString file = path(QStringLiteral("golden.clr"));
    ASSERT_TRUE(Str8ListsSaveToFile(file,
                                    {{u("BroskCellar,2021,202108231,+pw?é,"), &records},
                                     {QStringLiteral("Cellar Log"), &log},
                                     {QStringLiteral("Racks"), &racks}},
                                    QStringLiteral("Config"), u("[Program]\r\nName=Zoë + Co\r\n")));
    // The macro has to expand to a string literal, since the path is joined to it at compile time.
    const QString golden = QStringLiteral(BROSK_TEST_DATA "/golden/foundation/sectioned.clr");
    // Regenerate after an intended change: BROSK_UPDATE_GOLDEN=1 ctest -R foundation
    if (qEnvironmentVariableIsSet("BROSK_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).path());
        // In such a run the comparison below reads back the copy just made, so the changed golden
        // file has to be checked by eye.
        writeBytes(golden, readBytes(file));
    }
    EXPECT_EQ(readBytes(file), readBytes(golden)) << readBytes(file).toStdString();
}

TEST_F(SectionedFileTest, PlainLoadersSplitOnEveryLineEnd)
{
    const QString file = path(QStringLiteral("plain.txt"));
    // The sample mixes CR LF, a lone LF and a lone CR. FileLoadLines leaves out the empty line at
    // the end, while FileLoadText keeps it and writes all breaks as CR LF.
    writeBytes(file, u("first\r\nsecond\nthird\rfourth\r\n\r\n").toUtf8());
    EXPECT_EQ(FileLoadLines(file), (QStringList{"first", "second", "third", "fourth"}));
    EXPECT_EQ(FileLoadText(file), QStringLiteral("first\r\nsecond\r\nthird\r\nfourth\r\n\r\n"));
    // Lines count from 0, so 2 starts at "third".
    EXPECT_EQ(FileLoadTextFrom(file, 2), QStringLiteral("third\r\nfourth\r\n\r\n"));
    EXPECT_EQ(FileFirstLine(file), QStringLiteral("first"));
    // These loaders read UTF-8 and do not undo the line encoding: plus, question mark, backslash
    // and reference all stay.
    writeBytes(file, u("Zoë\r\n+?\\&#1;").toUtf8());
    EXPECT_EQ(FileLoadLines(file), (QStringList{u("Zoë"), QStringLiteral("+?\\&#1;")}));

    const QString missing = path(QStringLiteral("missing.txt"));
    EXPECT_TRUE(FileLoadLines(missing).isEmpty());
    EXPECT_EQ(FileLoadText(missing), QString());
    EXPECT_EQ(FileFirstLine(missing), QString());
    EXPECT_EQ(FileLineCount(missing), 0);

    writeBytes(file, "a\r\nb\r\nc\r\nEOF\r\nd\r\n");
    // The count stops before the EOF line, so "d" is not included.
    EXPECT_EQ(FileLineCount(file), 3);
}

TEST(StrListFilePlain, ReadNextLineAcceptsLfOnlyAndSaysEofAtTheEnd)
{
    QByteArray bytes("a\nb\nc\r\nd\re");
    // QBuffer works on the byte array it is given, which must stay alive while it is read.
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QStringList read;
    // Five lines are followed by two further reads. Both answer "EOF", so reading past the end is
    // harmless, but a caller cannot tell this from a line that says "EOF".
    for (int i = 0; i < 7; ++i)
        read.append(FileReadNextLine(buffer));
    EXPECT_EQ(read, (QStringList{"a", "b", "c", "d", "e", "EOF", "EOF"}));
}

TEST_F(SectionedFileTest, DamagedFilesNeverCrashTheReaders)
{
    // Bytes that the readers treat specially, cut off anywhere.
    static const char kSpecial[] = "+\\&#0129;?!EOF\r\n\x80\x81\xff\x00\"ab,";
    // The length is given because the array has a zero byte inside, where a C string would end.
    // The 1 taken off removes the closing zero.
    const QByteArray alphabet(kSpecial, sizeof kSpecial - 1);
    std::mt19937 random(5);
    const QString file = path(QStringLiteral("damaged.clr"));
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int length = int(random() % 400);
        for (int i = 0; i < length; ++i)
            bytes += alphabet.at(int(random() % alphabet.size()));
        writeBytes(file, bytes);
        // Sized at once, because the sections below point to these elements.
        QList<QString> headers(8);
        QList<QStringList> lists(8);
        QList<TStrListLoadSection> sections;
        for (int i = 0; i < 8; ++i)
            sections.append({&headers[i], &lists[i]});
        QString textHeader = QStringLiteral("Config"), text;
        // The mode alternates and the last flag is set on each third round, so six rounds cover
        // all four combinations.
        StrListLoad(file, sections, &textHeader, &text, int(round % 2), true, round % 3 == 0);
        for (const QStringList &list : lists) {
            for (const QString &line : list) {
                QStringList fields;
                StrListFromCSV(line, fields);
                // A line of n characters can hold at most n separators, hence n + 1 fields. More
                // would mean that the splitter made items without moving on.
                EXPECT_LE(fields.size(), line.size() + 1);
            }
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        TStrBuffer buffer;
        buffer.BufiBytesInBuffer = -1;
        int lines = 0;
        // Each line uses up at least one byte, and the read that meets the end adds one more. The
        // loop may run one step beyond that limit, so a reader that stops advancing fails the
        // check below instead of hanging.
        for (QString line; buffer.BufiBytesInBuffer != 0 && lines <= length + 1; ++lines)
            buffer.BufReadLn(f, line);
        EXPECT_LE(lines, length + 1);
    }
}
