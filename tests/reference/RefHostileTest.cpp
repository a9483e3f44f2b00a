// Hostile reference texts: a small pair of files cannot make a decode produce more than a bounded text.
#include "RefTestEnv.h"

#include "foundation/Country.h"
#include "reference/RefText.h"

namespace
{

// A text of back-references, each to a run of 255 tokens of one 9,000-character word: about 9.5 KB that
// ask for some 1.8 billion characters.
QByteArray textOfBackReferences(int references)
{
    QByteArray bytes(1, '\0');
    const int run = 1 + references * 5 + 1;
    for (int i = 0; i < references; ++i) {
        bytes += char(0x86); // a back-reference: token count, then a 24-bit position
        bytes += char(0xFF);
        bytes += char((run >> 16) & 0xFF);
        bytes += char((run >> 8) & 0xFF);
        bytes += char(run & 0xFF);
    }
    bytes += char(0x80);
    bytes += QByteArray(255, char(0x83));
    return bytes + char(0x80);
}

} // namespace

TEST(RefHostile, DecodedTextsAreBounded)
{
    RefTestEnv env;
    env.copyFixture();
    QByteArray words;
    for (int i = 0; i < 10; ++i)
        words += QByteArray(9000, 'a') + "\r\n";
    env.writeFile(QStringLiteral("TSTword.dat"), words);
    env.writeFile(QStringLiteral("TSTwine.hxt"), textOfBackReferences(800));
    RefInitData(QStringLiteral("TST"));
    RefOpenTextFile(CountryState().InitRefFiles.Hxt);
    const QString text = RefTextDecode(1, 9999, 0, QStringLiteral("TST"));
    EXPECT_GT(text.size(), 50000) << "the text is read up to its bound";
    EXPECT_LE(text.size(), 64 * 1024) << "no stored text is longer than a record's notes by far";
    EXPECT_TRUE(env.trace().contains(QStringLiteral("RefTextDecode: text too long"))) << env.trace().toStdString();
    // The next decode starts afresh.
    EXPECT_EQ(RefTextDecode(1 + 800 * 5 + 1 + 1, 3, 0, QStringLiteral("TST")).size(), 3 * 9001);
}
