/*
 * Checks that scrambling twice with the same line number restores the text, and that characters
 * outside 32 to 126, backslash, plus, comma and quote pass unchanged.
 */
#include "store/IOCellarScramble.h"

#include <gtest/gtest.h>

TEST(IOCellarScramble, UndoesItselfAndKeepsTheFormatCharacters)
{
    QString all;
    // Codes 1 to 299 take in the control characters, the whole printable range and codes beyond
    // one byte.
    for (ushort c = 1; c < 300; ++c)
        all += QChar(c);
    for (int line : {0, 1, 2, 57, 3999}) {
        const QString once = IOCellarScrambleLine(line, all);
        EXPECT_EQ(IOCellarScrambleLine(line, once), all) << line;
        EXPECT_NE(once, all) << line;
        for (int i = 0; i < all.size(); ++i) {
            const QChar in = all.at(i);
            const QChar out = once.at(i);
            const bool kept = in.unicode() < 32 || in.unicode() > 126 || in == QLatin1Char('\\') ||
                              in == QLatin1Char('+') || in == QLatin1Char(',') || in == QLatin1Char('"');
            if (kept) {
                EXPECT_EQ(out, in) << i;
            } else {
                EXPECT_TRUE(out.unicode() >= 32 && out.unicode() <= 126) << i;
                // An ordinary character must not become a kept one, or the second pass would leave
                // it as it is and the text would not come back.
                EXPECT_FALSE(out == QLatin1Char('\\') || out == QLatin1Char('+') || out == QLatin1Char(',') ||
                             out == QLatin1Char('"'))
                    << i;
            }
        }
    }
}
