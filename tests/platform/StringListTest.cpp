/*
 * Searching and sorting of string lists are checked, both without regard to case. A search gives
 * the index of the first match or -1, and a sort reorders the list in place.
 */
#include "platform/StringList.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(StringList, SearchIgnoresCaseAndFindsTheFirst)
{
    const QStringList list{QStringLiteral("Merlot"), QStringLiteral("Café"), QStringLiteral("MERLOT")};
    EXPECT_EQ(ListIndexOf(list, QStringLiteral("merlot")), 0);
    // The search folds accented letters too, so É finds é.
    EXPECT_EQ(ListIndexOf(list, QStringLiteral("CAFÉ")), 1);
    EXPECT_EQ(ListIndexOf(list, QStringLiteral("Syrah")), -1);
}

TEST(StringList, SortIsOrdinalWithCaseFoldedAndStable)
{
    // "b" and "B" compare as equal, so they must keep the order they have here, with "b" first.
    QStringList list{QStringLiteral("b"),  QStringLiteral("10"), QStringLiteral("-1"), QStringLiteral(",x"),
                     QStringLiteral(" y"), QStringLiteral("B"),  QStringLiteral("a")};
    ListSort(list);
    const QStringList expected{QStringLiteral(" y"), QStringLiteral(",x"), QStringLiteral("-1"), QStringLiteral("10"),
                               QStringLiteral("a"),  QStringLiteral("b"),  QStringLiteral("B")};
    EXPECT_EQ(list, expected);
}
