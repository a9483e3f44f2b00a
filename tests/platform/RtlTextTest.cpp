/*
 * Trimming, case folding and comparison of text are checked to work by plain code unit order, with
 * no locale rules. Letters outside A to Z keep their case, so they match only themselves.
 */
#include "platform/RtlText.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(RtlText, TrimRemovesOnlyCodeUnitsUpToBlank)
{
    // The no-break space 0xA0 lies above the blank 0x20 and therefore survives, while the control
    // character 0x01 is trimmed.
    struct {
        QString in, out;
    } rows[] = {
        {QStringLiteral(" \t\r\nabc \x01"), QStringLiteral("abc")},
        {QString(QChar(0xA0)) + "x" + QChar(0xA0), QString(QChar(0xA0)) + "x" + QChar(0xA0)},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    for (const auto &r : rows)
        EXPECT_EQ(Trim(r.in), r.out) << r.in.toStdString();
}

TEST(RtlText, CaseFoldingTouchesOnlyAtoZ)
{
    EXPECT_EQ(UpperAscii(QString::fromUtf8("abcé-xyz")), QString::fromUtf8("ABCé-XYZ"));
    EXPECT_EQ(LowerAscii(QString::fromUtf8("ÉAZ")), QString::fromUtf8("Éaz"));
    EXPECT_TRUE(SameTextAscii("Brosk", "bROSK"));
    EXPECT_FALSE(SameTextAscii(QString::fromUtf8("é"), QString::fromUtf8("É")));
    // Ordinal order: blank < "," < "-" < digits < letters, case folded.
    EXPECT_LT(CompareTextAscii(" ", ","), 0);
    EXPECT_LT(CompareTextAscii(",", "-"), 0);
    EXPECT_LT(CompareTextAscii("-", "0"), 0);
    EXPECT_LT(CompareTextAscii("9", "a"), 0);
    EXPECT_EQ(CompareTextAscii("abc", "ABC"), 0);
    // When one text begins with the other, the shorter comes first.
    EXPECT_LT(CompareTextAscii("ab", "abc"), 0);
}
