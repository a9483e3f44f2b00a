#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <iterator>
#include <vector>

// Record lines kept as their bytes, one byte per character, the form the cellar file holds them in. The
// lines read from a file stay views into one shared buffer; a line set later is kept as its own bytes, and
// a line with a character beyond one byte as its 16-bit text. A line becomes a QString only when asked
// for one; the readers of columns take its bytes.
class TCellarLines
{
    struct TLine {
        QByteArray data; // Latin-1 bytes, or the UTF-16 units of a wide line
        quint64 id : 63 = 0;
        quint64 wide : 1 = 0;
    };

public:
    // Assigning through lines[i] as a QStringList allows.
    class TLineRef
    {
    public:
        TLineRef(TCellarLines &lines, qsizetype i) : lines_(lines), i_(i) {}
        TLineRef &operator=(const QString &text)
        {
            lines_.replace(i_, text);
            return *this;
        }
        operator QString() const { return lines_.at(i_); }

    private:
        TCellarLines &lines_;
        qsizetype i_;
    };

    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;
        const_iterator(const TCellarLines *lines, qsizetype i) : lines_(lines), i_(i) {}
        QString operator*() const { return lines_->at(i_); }
        const_iterator &operator++()
        {
            ++i_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator &other) const { return i_ == other.i_; }

    private:
        const TCellarLines *lines_;
        qsizetype i_;
    };
    using iterator = const_iterator;

    TCellarLines() = default;
    TCellarLines(const QStringList &lines);
    TCellarLines(std::initializer_list<QString> lines);
    TCellarLines &operator=(const QStringList &lines);

    // Lines already split: line i of the buffer runs from bounds[i] to bounds[i + 1]. The lines stay
    // views into the buffer.
    static TCellarLines fromBuffer(QByteArray buffer, const std::vector<qsizetype> &bounds);

    qsizetype size() const { return qsizetype(lines_.size()); }
    qsizetype count() const { return size(); }
    qsizetype length() const { return size(); }
    bool isEmpty() const { return lines_.empty(); }

    QString at(qsizetype i) const;
    QString value(qsizetype i, const QString &fallback = QString()) const;
    QString operator[](qsizetype i) const { return at(i); }
    TLineRef operator[](qsizetype i) { return TLineRef(*this, i); }
    QString first() const { return at(0); }
    QString constFirst() const { return at(0); }
    QString last() const { return at(size() - 1); }
    QString constLast() const { return at(size() - 1); }

    // A line whose characters each fit one byte: its bytes (isWide false); a wide line has none.
    bool isWide(qsizetype i) const { return lines_[size_t(i)].wide; }
    QByteArrayView bytes(qsizetype i) const;
    // Either form, for readers that take both.
    QAnyStringView view(qsizetype i) const;
    // The line's length in characters.
    qsizetype lineSize(qsizetype i) const;
    // A number that no other text of a line has had in this run: a line set again gets a new one, a line
    // moved or copied keeps its own. Lets a reader of columns keep what it read from a line until it changes.
    quint64 lineId(qsizetype i) const { return lines_[size_t(i)].id; }

    void replace(qsizetype i, const QString &line);
    void replaceBytes(qsizetype i, QByteArray bytes);
    // Line i takes line j of other as it is kept, without decoding it.
    void setLine(qsizetype i, const TCellarLines &other, qsizetype j);
    void append(const QString &line);
    void append(const QStringList &lines);
    void appendBytes(QByteArray bytes);
    TCellarLines &operator<<(const QString &line)
    {
        append(line);
        return *this;
    }
    void insert(qsizetype i, const QString &line);
    void removeAt(qsizetype i);
    void removeFirst() { removeAt(0); }
    void removeLast() { removeAt(size() - 1); }
    void move(qsizetype from, qsizetype to);
    void swapItemsAt(qsizetype i, qsizetype j);
    void clear();
    void reserve(qsizetype n) { lines_.reserve(size_t(n)); }

    QStringList toStringList() const;
    explicit operator QStringList() const { return toStringList(); }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    bool sameLine(qsizetype i, const TCellarLines &other, qsizetype j) const;
    bool operator==(const TCellarLines &other) const;
    bool operator==(const QStringList &other) const;

private:
    static TLine lineOf(const QString &text);
    static TLine bytesLine(QByteArray bytes);
    static quint64 nextId();

    // Keeps the views of lines read from a buffer valid.
    QByteArray buffer_;
    std::vector<TLine> lines_;
};
