/*
 * Exercises TStrBuffer, a reader that fetches a file in buffered chunks, through its line count,
 * its line decoding and its reading of whole text. The tests write raw bytes below a temporary
 * home and hand the reader either a path or an open QFile. Reading line by line depends on
 * BufiBytesInBuffer: the test sets it to -1 before the first line, and 0 later says that the file
 * is used up.
 */
#include "StrFileTestSupport.h"

#include "foundation/StrBuffer.h"

namespace
{

class StrBufferTest : public ProgramFoldersTest
{
protected:
    QString file(const QByteArray &bytes, const QString &name = QStringLiteral("lines.txt"))
    {
        const QString f = path(name);
        writeBytes(f, bytes);
        return f;
    }
    QStringList readLines(const QByteArray &bytes)
    {
        QFile f(file(bytes));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        TStrBuffer buffer;
        buffer.BufClear();
        // Must not start at 0, because the loop below takes 0 as the end of the file and would
        // read no line.
        buffer.BufiBytesInBuffer = -1;
        QStringList lines;
        // The guard turns a reader that fails to reach 0 into a failed test instead of a hang. The
        // read that meets the end still appends its line, so "+i\r\n" gives "é" and then "".
        for (int guard = 0; guard < 100 && buffer.BufiBytesInBuffer != 0; ++guard) {
            QString line;
            buffer.BufReadLn(f, line);
            lines.append(line);
        }
        return lines;
    }
};

QByteArray manyLines(int count, bool withEof)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "line\r\n";
    if (withEof) bytes += "EOF\r\n";
    return bytes;
}

} // namespace

TEST_F(StrBufferTest, CountsLinesBeforeTheFirstEof)
{
    TStrBuffer buffer;
    // The last rows fix the limit: 119,999 lines are counted, 120,000 give 0 with or without an
    // EOF line.
    struct {
        const char *name;
        QByteArray bytes;
        int count;
    } rows[] = {
        {"with EOF", "A\r\nB\r\nEOF\r\nC\r\n", 2},
        {"without EOF", "A\r\nB\r\n", 2},
        {"unterminated last line is not counted", "A\r\nB", 1},
        {"protected EOF stops the count", "A\r\n?EOF\r\nB\r\n", 1},
        {"LF-only lines", "A\nB\n\nC\n", 4},
        {"empty file", "", 0},
        {"119,999 lines", manyLines(119999, true), 119999},
        {"120,000 lines", manyLines(120000, true), 0},
        {"120,000 lines without EOF", manyLines(120000, false), 0},
    };
    for (const auto &r : rows)
        EXPECT_EQ(buffer.BufFastLinesTilFirstEOF(file(r.bytes)), r.count) << r.name;
    EXPECT_EQ(buffer.BufFastLinesTilFirstEOF(path(QStringLiteral("missing.txt"))), 0);
}

TEST_F(StrBufferTest, ReadsTheLineEncoding)
{
    // A plus adds 128 to the next byte: 'i' is 105, and 233 is é. In the compressed row 0xE3 is
    // 'c' (0x63) with the high bit set, which both supplies the c and ends the line.
    struct {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    } rows[] = {
        {"plus adds 128", "+i\r\n", {QString::fromUtf8("é"), ""}},
        {"backslash before plus", "a\\+b\r\n", {"a+b", ""}},
        {"question mark prefix", "?EOF\r\n??x\r\n", {"EOF", "?x", ""}},
        {"ampersand takes the next byte", "x&+y\r\n", {"x&+y", ""}},
        {"references stay", "caf&#233;\r\n", {"caf&#233;", ""}},
        {"LF after CR is no empty line", "a\r\n\r\nb\r\n", {"a", "", "b", ""}},
        {"compressed line end",
         QByteArray("ab\xE3"
                    "cd\r\n"),
         {"abc", "cd", ""}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(readLines(r.bytes), r.lines) << r.name;
}

TEST_F(StrBufferTest, ReadsUpToAndIncludingTheFirstEof)
{
    TStrBuffer buffer;
    EXPECT_EQ(buffer.BufFastReadFromFile(file("A\r\nB\r\nEOF\r\nC\r\n")), QStringLiteral("A\r\nB\r\nEOF\r\n"));
    // The read that meets the end of the file adds its (empty) line too.
    EXPECT_EQ(buffer.BufFastReadFromFile(file("A\r\nB\r\n")), QStringLiteral("A\r\nB\r\n\r\n"));
    EXPECT_EQ(buffer.BufFastReadFromFile(path(QStringLiteral("missing.txt"))), QString());
}

TEST_F(StrBufferTest, TwoInstancesKeepTheirOwnPlace)
{
    // Longer than one buffer, so both readers refill while alternating.
    QByteArray a, b;
    for (int i = 0; i < 400; ++i) {
        a += "a" + QByteArray::number(i) + "\r\n";
        b += "b" + QByteArray::number(i) + "\r\n";
    }
    QFile fa(file(a, QStringLiteral("a.txt"))), fb(file(b, QStringLiteral("b.txt")));
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fb.open(QIODevice::ReadOnly));
    TStrBuffer ra, rb;
    ra.BufiBytesInBuffer = -1;
    rb.BufiBytesInBuffer = -1;
    // Alternating the calls makes a buffer or position shared between the two objects show up as a
    // line from the wrong file.
    for (int i = 0; i < 400; ++i) {
        QString la, lb;
        ra.BufReadLn(fa, la);
        rb.BufReadLn(fb, lb);
        ASSERT_EQ(la, QStringLiteral("a%1").arg(i));
        ASSERT_EQ(lb, QStringLiteral("b%1").arg(i));
    }
}
