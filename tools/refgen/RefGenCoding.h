#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

// Byte-level coding of the reference files, written from the file formats alone so that a reader
// that misreads a format is not hidden by the same misreading here.
namespace refgen
{

// One line of the 8-bit text-list format, CR LF included.
QByteArray EncodeListLine(const QString &line);
// The storage form a loaded list holds: backslashes doubled, characters outside 32..127 as "&#nnn;".
QString StorageForm(const QString &text);
// Trims every code unit up to the blank at both ends.
QString TrimBlanks(const QString &text);

using WineBytes = std::array<std::uint8_t, 40>;
// A wine record coded as in "wine.ref": five mask bytes, then the bytes whose mask bit is set.
QByteArray CodeWineRecord(const WineBytes &record);

// FNV-1a over bytes: the manifest's digest of a whole file section.
std::uint64_t Digest(const QByteArray &bytes, std::uint64_t seed = 0xCBF29CE484222325ull);
QString DigestText(std::uint64_t digest);

// The word dictionary "word.dat": word n is line n - 1.
class WordBook
{
public:
    WordBook();
    // A plain word by the text it decodes to (a blank follows it unless glued). Returns its number;
    // the same text twice gives the same number.
    int add(const QString &text, bool glued = false);
    // A composite line: the text of word base, trimmed, then rest, then a blank.
    int addComposite(int base, const QString &rest);
    // A line written exactly as given (bytes before CR LF) that decodes to decoded.
    int addRawLine(const QByteArray &line, const QString &decoded);
    // Pads the book to at least n words with invented filler words.
    void padTo(int n, class Rng &rng);
    int count() const { return int(lines_.size()); }
    // The decoded text of word n, as the reader must give it ("" beyond the book's end gives " ").
    QString text(int n) const;
    QByteArray fileBytes() const;

private:
    int append(const QByteArray &fileLine, const QString &decoded);
    QVector<QByteArray> lines_;
    QVector<QString> texts_;
    QHash<QString, int> byKey_;
};

// The coded text file "wine.hxt": texts at byte positions, position 0 never used.
class TextFile
{
public:
    TextFile();
    int pos() const { return int(bytes_.size()); }
    const QByteArray &bytes() const { return bytes_; }

    // Tokens.
    void word(int n, bool twoByteForm = false);
    void end(bool twoByteForm = false);
    // Token 2: the rest of the text as plain bytes (no 0 byte in them), then the closing 0.
    void plain(const QByteArray &raw);
    // Token 6 or 7: insert the text coded in n bytes at position p.
    void backRef(int p, int n, bool longForm = false);
    void byte(std::uint8_t b) { bytes_.append(char(b)); }
    // Word token size in bytes as word() writes it.
    static int wordSize(int n, bool twoByteForm);

private:
    QByteArray bytes_;
};

} // namespace refgen
