#include "store/IOCellarSortKeys.h"

#include <algorithm>
#include <cstring>

void TIOCellarSortKeys::reserve(qsizetype keys, qsizetype bytes)
{
    entries_.reserve(std::size_t(keys));
    bytes_.reserve(bytes);
}

void TIOCellarSortKeys::append(QByteArrayView key)
{
    TEntry entry;
    for (qsizetype i = 0; i < 8; ++i)
        entry.prefix = entry.prefix << 8 | (i < key.size() ? quint8(key[i]) : 0u);
    entry.from = bytes_.size();
    entry.size = int(key.size());
    entry.place = int(entries_.size());
    bytes_.append(key);
    entries_.push_back(entry);
}

std::vector<int> TIOCellarSortKeys::order() const
{
    std::vector<const TEntry *> sorted;
    sorted.reserve(entries_.size());
    for (const TEntry &entry : entries_)
        sorted.push_back(&entry);
    const char *bytes = bytes_.constData();
    std::sort(sorted.begin(), sorted.end(), [bytes](const TEntry *a, const TEntry *b) {
        if (a->prefix != b->prefix) return a->prefix < b->prefix;
        // Equal prefixes: the keys agree on their first eight bytes, or on all of a shorter one, so the rest is
        // compared from there (a zero byte in a key is compared as itself, not as the padding).
        const int common = std::min(a->size, b->size);
        const int same = std::min(common, 8);
        if (const int c = std::memcmp(bytes + a->from + same, bytes + b->from + same, std::size_t(common - same));
            c != 0)
            return c < 0;
        if (a->size != b->size) return a->size < b->size;
        return a->place < b->place;
    });
    std::vector<int> places;
    places.reserve(sorted.size());
    for (const TEntry *entry : sorted)
        places.push_back(entry->place);
    return places;
}
