#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The cellar file's record lines as bytes: the sectioned file's line decoding done in place over the
// file read into memory, and the line encoding written straight into the bytes of a save. Both give
// exactly what the text readers and writers of foundation/StrListFile give, one byte per character.

class TSectionedBytesReader
{
public:
    // Decodes within bytes, which it detaches once; a decoded line never runs ahead of its source.
    explicit TSectionedBytesReader(QByteArray &bytes);

    // The next line, decoded to [start, end) of the buffer. False when the bytes end before the line does
    // (such a line is not taken).
    bool readLine(qsizetype &start, qsizetype &end);
    // After a line was rewritten in place to a shorter form: where it ends now.
    void setLineEnd(qsizetype end) { out_ = end; }
    // The buffer, where a line just read may be rewritten in place.
    char *data() { return data_; }

private:
    char *data_;
    qsizetype size_;
    qsizetype pos_ = 0;
    qsizetype out_ = 0;
    uchar previous_ = 0;
};

// A line that the reader left starting with a back-reference to an earlier line.
bool CellarLineRefersBack(QByteArrayView line);

// Item column of a record line as the CSV splitter finds it (start and end, exclusive); false when the
// line has fewer items.
bool CellarItemSpan(QByteArrayView line, int column, qsizetype &start, qsizetype &end);
// The spans of the first columns in one pass, each as CellarItemSpan finds it; how many the line has.
int CellarItemSpans(QByteArrayView line, int columns, qsizetype *starts, qsizetype *ends);

// Only characters 32 to 127, and no "&" or backslash: a text that neither decoding nor escaping changes.
bool CellarBytesArePlain(QByteArrayView bytes);

// In place: "&#43;" back to "+", and the apostrophes of the barcode column removed; the new size.
qsizetype CellarPlusFromFileForm(char *line, qsizetype size);
qsizetype CellarBarcodeFromFile(char *line, qsizetype size, int barcodeColumn);

// The most bytes a line of size characters takes in the file, its line end included.
constexpr qsizetype CellarMaxFileLineBytes(qsizetype size)
{
    return 6 * size + 5;
}
// Writes the line's file form and its CR LF at out (room for CellarMaxFileLineBytes); with a barcode
// column, that column goes between apostrophes. Returns the end.
char *CellarWriteFileLine(char *out, QByteArrayView line, int barcodeColumn);
