#include "store/IOCellarSortKeys.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace
{

// The order a plain stable sort of the keys as byte texts gives.
std::vector<int> plainOrder(const QList<QByteArray> &keys)
{
    std::vector<int> places(std::size_t(keys.size()));
    std::iota(places.begin(), places.end(), 0);
    std::stable_sort(places.begin(), places.end(), [&keys](int a, int b) { return keys.at(a) < keys.at(b); });
    return places;
}

std::vector<int> keysOrder(const QList<QByteArray> &keys)
{
    TIOCellarSortKeys sortKeys;
    sortKeys.reserve(keys.size(), 0);
    for (const QByteArray &key : keys)
        sortKeys.append(key);
    EXPECT_EQ(sortKeys.size(), keys.size());
    return sortKeys.order();
}

QByteArray bytes(const char *text, qsizetype size)
{
    return QByteArray(text, size);
}

// Keys as the sort makes them (each character's code, commas after the fields, the row) and bytes no key of
// the sort holds, each table ordered as a plain comparison sort orders it.
TEST(IOCellarSortKeysTest, OrdersKeysAsAPlainComparisonSortDoes)
{
    const struct {
        const char *name;
        QList<QByteArray> keys;
    } cases[] = {
        {"equal keys keep the order they came in", {"067,0002", "067,0002", "065,0009", "067,0002", "065,0009"}},
        {"keys sharing long prefixes",
         {"067072065084069065085032078186032049050,0004", "067072065084069065085032078186032049050,0003",
          "067072065084069065085032078186032049,0002", "067072065084069065085032078186032049051,0001",
          "067072065084069065085032078186032049050", "06707206508406906508503207818603204905"}},
        {"keys that differ only past their first eight bytes",
         {"01234567,9", "01234567,1", "01234567", "01234567,", "0123456", "012345670"}},
        {"a key before the longer keys it begins, at every length",
         {"0", "00", "000", "0000000", "00000000", "000000000", "", "00000000000000000"}},
        {"accented and wide characters, up and down",
         {"067072194084,0001", "067072065084,0002", "201067,0003", "26085026412,0004", "833828706,0005",
          "-25185-25512,0006", "699,0007", "-7464,0008", "8364,0009"}},
        {"empty keys and empty fields", {"", ",,,,,,,,0003", "", ",,,,,,,,0001", ",", "", ",,"}},
        {"bytes beyond the digits",
         {bytes("\xff", 1), bytes("\x01", 1), bytes("\0", 1), "", bytes("\0\0", 2), bytes("\x7f\x80", 2),
          bytes("\x80\x7f", 2), bytes("\0\0\0\0\0\0\0\0\x01", 9), bytes("\0\0\0\0\0\0\0\0", 8),
          bytes("\0\0\0\0\0\0\0\0\0", 9)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOrder(c.keys), plainOrder(c.keys));
    }
}

// Many keys from a few bytes, of every length up to twenty: most share their first eight bytes, many are
// equal, and one begins another at every length.
TEST(IOCellarSortKeysTest, OrdersManyKeysOfFewBytesAsAPlainComparisonSortDoes)
{
    std::minstd_rand random(56);
    const char alphabet[] = {'0', '9', ',', '-', '\0', '\xff'};
    QList<QByteArray> keys;
    for (int i = 0; i < 3000; ++i) {
        QByteArray key;
        const int size = int(random() % 21);
        for (int j = 0; j < size; ++j)
            key.append(j < 8 && random() % 4 != 0 ? '0' : alphabet[random() % sizeof alphabet]);
        keys.append(key);
    }
    EXPECT_EQ(keysOrder(keys), plainOrder(keys));
}

TEST(IOCellarSortKeysTest, NoKeysGiveAnEmptyOrder)
{
    EXPECT_TRUE(keysOrder({}).empty());
}

} // namespace
