/*
 * Runs the same input through two implementations and compares the results: a line container
 * against a QStringList, and functions that work on raw bytes against their counterparts that work
 * on text. The container tests apply one edit after another to both sides, so a row index in a
 * later step depends on the steps before it. The byte tests mix hand-picked edge cases with random
 * lines from generators of fixed seed, so a round number in a failure message leads back to the
 * same input. Bytes become text as Latin-1, one character of equal value per byte, so the
 * comparison loses nothing.
 */
#include "store/CellarLines.h"
#include "foundation/StrListFile.h"
#include "store/CellarFileBytes.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarLineCodec.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

namespace
{

// The barcode's column in a record line.
constexpr int kBarcodeColumn = 15;

QStringList viaLines(const TCellarLines &lines)
{
    return lines.toStringList();
}

// Lines kept as views into one buffer, as a file read gives them.
TCellarLines fromTexts(const QList<QByteArray> &texts)
{
    QByteArray buffer;
    // The leading 0 makes the bounds one longer than the texts: line i lies between bounds i and i
    // + 1. "Titles" and "1,Alpha" give 0, 6, 13, with no separator in the buffer, and an empty
    // text shows as two equal bounds.
    std::vector<qsizetype> bounds{0};
    for (const QByteArray &text : texts) {
        buffer += text;
        bounds.push_back(buffer.size());
    }
    return TCellarLines::fromBuffer(buffer, bounds);
}

// The edits build on each other, so the two sides must agree after each step and not just at the
// end. The mix matters: lines read from the buffer, lines set later as text and an empty line end
// up side by side, and moves and removals have to treat them alike.
TEST(CellarLinesTest, EditsGiveWhatTheSameEditsOfATextListGive)
{
    // U+4E2D does not fit into one byte, so this line has to be kept as wide text. The 0xE2 of the
    // next line is above ASCII but still fits a byte.
    const QString wide = QStringLiteral("1,,2015,") + QString(QChar(0x4E2D)) + QStringLiteral(",L");
    const QString high = QStringLiteral("2,,2016,Ch") + QChar(0xE2) + QStringLiteral("teau,L");
    struct TEdit {
        const char *what;
        std::function<void(TCellarLines &)> lines;
        std::function<void(QStringList &)> list;
    };
    // The order is part of the test. The list grows from four lines to seven with the insert, the
    // two moves cancel out, and the removals take "2,Beta" and then the high-byte line, which
    // leaves five lines.
    const TEdit edits[] = {
        {"append a wide line", [&](TCellarLines &l) { l.append(wide); }, [&](QStringList &l) { l.append(wide); }},
        {"append a line of high bytes", [&](TCellarLines &l) { l << high; }, [&](QStringList &l) { l << high; }},
        {"replace the first record", [](TCellarLines &l) { l[1] = QStringLiteral("9,x"); },
         [](QStringList &l) { l[1] = QStringLiteral("9,x"); }},
        {"insert before the second", [](TCellarLines &l) { l.insert(2, QString()); },
         [](QStringList &l) { l.insert(2, QString()); }},
        {"move the last to the front", [](TCellarLines &l) { l.move(l.size() - 1, 1); },
         [](QStringList &l) { l.move(l.size() - 1, 1); }},
        {"move the front to the end", [](TCellarLines &l) { l.move(1, l.size() - 1); },
         [](QStringList &l) { l.move(1, l.size() - 1); }},
        {"remove the third", [](TCellarLines &l) { l.removeAt(3); }, [](QStringList &l) { l.removeAt(3); }},
        {"remove the last", [](TCellarLines &l) { l.removeLast(); }, [](QStringList &l) { l.removeLast(); }},
        {"replace with a wide line", [&](TCellarLines &l) { l.replace(2, wide); },
         [&](QStringList &l) { l.replace(2, wide); }},
    };
    TCellarLines lines = fromTexts({"Titles", "1,Alpha", "2,Beta", "3,Gamma"});
    QStringList list{QStringLiteral("Titles"), QStringLiteral("1,Alpha"), QStringLiteral("2,Beta"),
                     QStringLiteral("3,Gamma")};
    for (const TEdit &edit : edits) {
        edit.lines(lines);
        edit.list(list);
        // Three ways to compare: by converting to a list, by comparing directly with a list, and
        // against a container built from text. The last shows that equality depends on the content
        // and not on how a line came in.
        EXPECT_EQ(viaLines(lines), list) << edit.what;
        EXPECT_TRUE(lines == list) << edit.what;
        EXPECT_EQ(TCellarLines(list), lines) << edit.what;
    }
    // By now rows 2 and 4 hold the wide text and rows 0, 1 and 3 hold lines that fit bytes.
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines.isWide(i), lines.at(i) == wide) << "only a line with a character beyond a byte is wide";
}

TEST(CellarLinesTest, LinesOfABufferOutliveItsOtherHolders)
{
    TCellarLines read = fromTexts({"Titles", "1,Alpha", "2,Beta"});
    const TCellarLines copy = read;
    // Both objects came from one buffer, so clearing the first must neither free nor empty what
    // the copy still shows.
    read.clear();
    EXPECT_EQ(viaLines(copy),
              (QStringList{QStringLiteral("Titles"), QStringLiteral("1,Alpha"), QStringLiteral("2,Beta")}));

    // The inner block destroys the source container before the target is read. The line taken over
    // must therefore keep its bytes alive by itself, next to lines that came from plain text.
    TCellarLines target{QStringLiteral("T"), QStringLiteral("x"), QStringLiteral("y")};
    {
        const TCellarLines other = fromTexts({"O", "1,Other"});
        target.setLine(2, other, 1);
    }
    EXPECT_EQ(target.at(2), QStringLiteral("1,Other")) << "a line taken from another buffer keeps its own bytes";
    EXPECT_EQ(target.bytes(2), QByteArrayView("1,Other"));
}

// A line's id stands for one setting of its content: setting gives a new id even when the text is
// equal, while moving, swapping or copying carries the id along. Whoever remembers an id can thus
// tell that a line is unchanged without comparing text.
TEST(CellarLinesTest, ALineSetAgainHasANewIdAndAMovedOrCopiedLineKeepsItsOwn)
{
    TCellarLines lines = fromTexts({"Titles", "1,Alpha", "2,Beta", "3,Gamma"});
    const auto ids = [](const TCellarLines &l) {
        std::vector<quint64> all;
        for (qsizetype i = 0; i < l.size(); ++i)
            all.push_back(l.lineId(i));
        return all;
    };
    const std::vector<quint64> read = ids(lines);
    EXPECT_EQ(std::set<quint64>(read.begin(), read.end()).size(), read.size()) << "every line read has its own";

    struct TSet {
        const char *what;
        std::function<void(TCellarLines &)> edit;
        qsizetype row;
    };
    // One row for each way of setting a line: by text, by bytes and by a text that needs wide
    // storage. The first sets the very text the line already has, so an id that was kept for equal
    // content would fail here.
    const TSet sets[] = {
        {"the same text set again", [](TCellarLines &l) { l[1] = QStringLiteral("1,Alpha"); }, 1},
        {"bytes of the same length", [](TCellarLines &l) { l.replaceBytes(2, "2,Bxta"); }, 2},
        {"a wide text", [](TCellarLines &l) { l.replace(3, QString(QChar(0x4E2D))); }, 3},
    };
    for (const TSet &set : sets) {
        const quint64 before = lines.lineId(set.row);
        set.edit(lines);
        EXPECT_NE(lines.lineId(set.row), before) << set.what;
        // Differing from its own former id is not enough: the new id must not be one that another
        // line had after the read either.
        EXPECT_EQ(std::count(read.begin(), read.end(), lines.lineId(set.row)), 0) << set.what;
    }

    const std::vector<quint64> now = ids(lines);
    // From rows 0, 1, 2, 3 the move gives 0, 3, 1, 2, and swapping the last two gives 0, 3, 2, 1,
    // which is the order expected of the ids.
    lines.move(3, 1);
    lines.swapItemsAt(2, 3);
    EXPECT_EQ(ids(lines), (std::vector<quint64>{now[0], now[3], now[2], now[1]})) << "moved lines keep their ids";
    const TCellarLines copy = lines;
    EXPECT_EQ(ids(copy), ids(lines));
    TCellarLines other{QStringLiteral("T"), QStringLiteral("x")};
    other.setLine(1, lines, 2);
    EXPECT_EQ(other.lineId(1), lines.lineId(2)) << "a line taken as it is keeps its id";
    lines.append(QStringLiteral("4,Delta"));
    lines.insert(1, QStringLiteral("0,Zero"));
    EXPECT_EQ(std::set<quint64>(now.begin(), now.end()).count(lines.lineId(1)), 0u);
    EXPECT_EQ(std::set<quint64>(now.begin(), now.end()).count(lines.lineId(lines.size() - 1)), 0u);
}

// Every complete line of bytes as the sectioned-file reader reads them from a file.
QStringList linesOfReader(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // The reset takes no file, so it acts on state kept outside the file object. It comes before
    // the first line of a file is asked for.
    RefBufReset();
    QStringList lines;
    QString line;
    while (RefBufReadLine(file, line, 0))
        lines.append(line);
    return lines;
}

// The bytes are taken by value because the reader works in place on the array it is given, and the
// caller still needs its own unchanged for the failure message. The start and end it reports are
// positions in the reader's data, with the end exclusive.
QStringList linesOfBytesReader(QByteArray bytes)
{
    TSectionedBytesReader reader(bytes);
    QStringList lines;
    qsizetype start = 0;
    qsizetype end = 0;
    while (reader.readLine(start, end))
        lines.append(QString::fromLatin1(reader.data() + start, end - start));
    return lines;
}

// The alphabet must not be empty, as the range would then run from 0 to -1. A byte that stands in
// it twice is picked twice as often. The generator is passed by reference, so successive calls
// continue one sequence.
QByteArray randomBytes(std::mt19937 &random, int size, QByteArrayView alphabet)
{
    QByteArray bytes;
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    for (int i = 0; i < size; ++i)
        bytes += alphabet.at(pick(random));
    return bytes;
}

// The file reader is the reference. The listed cases vary the line end (CR LF, a lone LF or CR,
// none) and break off escapes and entities at the end of a line or of the input, where a reader
// working in place could run past its data.
TEST(CellarFileBytesTest, TheInPlaceReaderReadsWhatTheFileReaderReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines"));
    const QByteArray cases[] = {
        "",
        "plain\r\nEOF\r\n",
        "?!bang\r\n?\r\n",
        "a+\x01z\r\n",
        "a+\xC1",
        "back\\\\slash\\&#65;\r\n",
        "&#43;&#x;&\\q&#12\r\n",
        "\r\n\n\r\r\n",
        "\x81\x02rest\r\n",
        "ends in\xE9",
        "\r",
        "a\\\xE1",
        "a&#9\xA9",
        "\x8D\r\n\\\x8D\n",
        "tail without end",
    };
    for (const QByteArray &bytes : cases) {
        QFile file(path);
        // Truncating matters because one path serves all cases: a shorter case would otherwise
        // keep the tail of a longer one. The close writes out buffered bytes before the file is
        // opened again for reading.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_EQ(linesOfBytesReader(bytes), linesOfReader(path)) << bytes.toStdString();
    }
    std::mt19937 random(31);
    // The literal's closing character 0 is one of the bytes.
    static const char kBytes[] = "ab?!+\\&#0139;,\r\n\x80\x8D\xC3\xFF ";
    const QByteArray alphabet(kBytes, sizeof kBytes);
    for (int round = 0; round < 400; ++round) {
        // Sizes run from 0 to 96, so 400 rounds go through each size at least four times, the
        // empty input included.
        const QByteArray bytes = randomBytes(random, round % 97, alphabet);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ASSERT_EQ(linesOfBytesReader(bytes), linesOfReader(path)) << "round " << round;
    }
}

// The buffer starts at the largest size the line can need, and the writer returns the position
// after its last byte, so the difference to the start is the true length. The result includes the
// CR LF. A barcode column of -1 leaves the line without barcode treatment.
QByteArray writtenLine(QByteArrayView line, int barcodeColumn)
{
    QByteArray out(CellarMaxFileLineBytes(line.size()), '\0');
    out.truncate(CellarWriteFileLine(out.data(), line, barcodeColumn) - out.constData());
    return out;
}

TEST(CellarFileBytesTest, LinesAreWrittenAndTakenBackAsTheTextCodecDoesIt)
{
    std::mt19937 random(17);
    const QByteArray alphabet("a1 ?!+\\',\"&#43;\x01\x7F\x80\xE9", 19);
    for (int round = 0; round < 600; ++round) {
        // Most rounds a record line of enough columns to hold a barcode, the others any bytes.
        QByteArray line;
        if (round % 3 == 0) {
            line = randomBytes(random, round % 40, alphabet);
        } else {
            // Eighteen columns reach past the barcode's index 15. The barcode gets up to six
            // bytes, enough for a whole "&#43;", the others one or two. The alphabet holds commas
            // and quotes too, so the real column borders may shift, and both sides must cope with
            // that alike.
            for (int c = 0; c < 18; ++c) {
                if (c > 0) line += ',';
                line += randomBytes(random, c == kBarcodeColumn ? round % 7 : round % 3, alphabet);
            }
        }
        const QString text = QString::fromLatin1(line);
        EXPECT_EQ(writtenLine(line, -1), StrEncodeFileLine(text).toLatin1() + "\r\n") << "round " << round;
        EXPECT_EQ(writtenLine(line, kBarcodeColumn), StrEncodeFileLine(IOCellarBarcodeToFile(text)).toLatin1() + "\r\n")
            << "round " << round;

        QByteArray taken = line;
        // Both steps work in place and return the new size, so the second gets the size left by
        // the first and the array is cut once at the end. The plus sign comes back before the
        // barcode is treated, the same order as in the expected text.
        qsizetype size = CellarPlusFromFileForm(taken.data(), taken.size());
        size = CellarBarcodeFromFile(taken.data(), size, kBarcodeColumn);
        taken.truncate(size);
        QString expected = text;
        expected.replace(QLatin1String("&#43;"), QLatin1String("+"));
        EXPECT_EQ(QString::fromLatin1(taken), IOCellarBarcodeFromFile(expected)) << "round " << round;
    }
}

TEST(CellarFileBytesTest, ColumnsReadFromBytesAreThoseReadFromTheText)
{
    // The id, names, user notes, log and winemaker notes, barcode and the last column.
    static constexpr TFieldNumber kFields[] = {TFieldNumber(167), TFieldNumber(170), TFieldNumber(196),
                                               TFieldNumber(198), TFieldNumber(182), TFieldNumber(210),
                                               TFieldNumber(245), TFieldNumber(171)};
    std::mt19937 random(5);
    // Comma and quote stand twice in the alphabet, so many lines have several columns and quoted
    // items, some of them left open. The explicit length must match the literal.
    const QByteArray alphabet("ab ;,,\"\"~/n&#233;&#013;\\\x01\xE9", 26);
    for (int round = 0; round < 500; ++round) {
        QByteArray line = randomBytes(random, 20 + round % 200, alphabet);
        // Ten of the 500 rounds get a zero byte, which must not end the line early. Round 50 has
        // 70 bytes and gets it at index 50, round 200 has 20 and gets it at the front. The line
        // has at least 20 bytes, so the remainder is defined.
        if (round % 50 == 0) line.insert(round % line.size(), '\0');
        EXPECT_EQ(IOCellarLineItems(line, kFields), IOCellarLineItems(QString::fromLatin1(line), kFields))
            << "round " << round;
    }
}

TEST(CellarFileBytesTest, PlainBytesAreThoseThatNeitherDecodingNorEscapingChange)
{
    std::mt19937 random(3);
    const QByteArray alphabet("abc ~&\\\x1F\x7F\x80\xFF\0", 12);
    for (int round = 0; round < 300; ++round) {
        // Mostly plain bytes, past the sixteen taken at once, with one other at any place.
        QByteArray bytes(round % 40, 'x');
        if (round % 2 == 0 && !bytes.isEmpty()) bytes[round % bytes.size()] = alphabet.at(round % alphabet.size());
        const QString text = QString::fromLatin1(bytes);
        QString decoded = text;
        StrDecodeEntities(decoded);
        // This is the definition the byte check is held to: neither escaping nor decoding changes
        // the text, and it has no ampersand, even one that decoding would leave as it is.
        const bool unchanged = StrEscapeIfNeeded(text) == text && decoded == text && !text.contains(QLatin1Char('&'));
        EXPECT_EQ(CellarBytesArePlain(bytes), unchanged) << bytes.toHex().toStdString();
    }
}

// Finding the spans in one pass must give the same borders as asking for one column at a time. The
// lines cover quoted separators, doubled quotes, blanks around items, an unclosed quote, and empty
// items and lines.
TEST(CellarFileBytesTest, ItemSpansAreThoseFoundOneByOne)
{
    const QByteArray lines[] = {"a,b,,\"c,\"\"d\"\" e\"x,  f ;g", " 1 ; 2;;3", "\"open,quote", ",,,", ""};
    for (const QByteArray &line : lines) {
        qsizetype starts[8];
        qsizetype ends[8];
        // With room for eight spans and fewer items in a line, the columns from found on must be
        // reported as absent by the single lookup.
        const int found = CellarItemSpans(line, 8, starts, ends);
        for (int c = 0; c < 8; ++c) {
            qsizetype start = 0;
            qsizetype end = 0;
            const bool has = CellarItemSpan(line, c, start, end);
            EXPECT_EQ(has, c < found) << line.toStdString() << " column " << c;
            // The arrays are not initialised, so just the first found entries may be read. The
            // extra test of has keeps a mismatch from adding misleading border failures.
            if (has && c < found) {
                EXPECT_EQ(start, starts[c]) << line.toStdString() << " column " << c;
                EXPECT_EQ(end, ends[c]) << line.toStdString() << " column " << c;
            }
        }
    }
}

} // namespace
