#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Sort keys as bytes, kept one after the other in one block, and their order: as their bytes compare (a key
// before the longer keys it begins), equal keys in the order they were added. Each key also carries its first
// eight bytes as one number, so most comparisons touch no key bytes at all.
class TIOCellarSortKeys
{
public:
    void reserve(qsizetype keys, qsizetype bytes);
    void append(QByteArrayView key);
    qsizetype size() const { return qsizetype(entries_.size()); }
    // The keys' places in the order they were added, from the least key to the greatest.
    std::vector<int> order() const;

private:
    struct TEntry {
        quint64 prefix = 0; // the first eight bytes, the first in the highest byte, zeros past the key's end
        qsizetype from = 0;
        int size = 0;
        int place = 0;
    };
    QByteArray bytes_;
    std::vector<TEntry> entries_;
};
