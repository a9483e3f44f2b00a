#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QIODevice;

// Sectioned text files, their line encoding and the plain text-file loaders.
//
// On disk: one byte per character (its low 8 bits), lines ending in CR LF, sections closed by a line
// "EOF". Written lines are escaped ("\" doubled, characters outside 32 to 127 as "&#nnn;"), given a "?"
// prefix when they begin with "?" or "!" or are one character long, and every "+" is written "&#43;".
// Reading undoes the prefix, "\" and "+" but leaves "&#" references in the lines: they are decoded
// field by field (StrDecodeEntities, or the CSV splitter).

// How callers say that a section has no header line, when writing and when reading.
QString StrNoHeaderMarker();

// Entity routines for single texts and fields.
QString StrEscapeIfNeeded(const QString &text);
// The escaped text as its bytes: every character of an escaped text is ASCII.
QByteArray StrEscapedBytes(QStringView text);
void StrEscapeEntities(QString &text);
void StrDecodeEntities(QString &text);
QString StrDecodeIfAny(const QString &text);
void StrListEscapeLines(QStringList &list);

// One line as it is written to a sectioned file, without its CR LF.
QString StrEncodeFileLine(const QString &line);

// A section to write: its header (empty or the marker: no header line) and its lines (nullptr: skipped).
struct TStrListSection {
    QString header;
    const QStringList *list = nullptr;
};

// The bytes of a sectioned file. With multiSection each written section ends with "EOF" (unless its
// header is the marker) and a trailing text section follows when textHeader is neither empty nor the
// marker. lineCount receives the number of lines written.
QByteArray StrListFileBytes(const QList<TStrListSection> &sections, const QString &textHeader, const QString &text,
                            bool multiSection, int *lineCount = nullptr);

// A section to read: the header variable (holding the marker: no header line is read) and the list.
struct TStrListLoadSection {
    QString *header = nullptr;
    QStringList *list = nullptr;
};

// Reads up to eight list sections and a trailing text section (textHeader, text). The first section
// is always read; a later one only when its list (or text) is given or its header variable is not
// empty. Returns the first section's header when returnHeader. mode is RefBufReadLine's reading mode.
// Back-referenced lines expand to at most 16 times the file's size (at least 1M, at most 256M characters);
// a file beyond that, like one that cannot be read, gives empty lists, a message and *failed set.
QString StrListLoad(const QString &fileName, const QList<TStrListLoadSection> &sections, QString *textHeader,
                    QString *text, int mode, bool returnHeader, bool skipEmpty, bool *failed = nullptr);
// The first section of a file into header and list (mode 0, empty lines kept). True when the header
// line read is not empty, and when the file is missing (then list and header are emptied).
bool StrListLoadFromFile(const QString &fileName, QString &header, QStringList &list);

// The shared 16 KB line reader (one file at a time, user-interface thread).
void RefBufReset();
// Reads and decodes the next line; false when the end of the file was reached before the line ended
// (such a line is not taken by the section reader). Mode 1 reads the digits of "&#" references as
// ordinary characters; mode 0 copies them and the character after them unchanged.
bool RefBufReadLine(QFile &file, QString &line, int mode);
// Line n of a section with its back-reference expanded (at most 10 references deep).
QString StrListExpandLineRef(const QStringList &list, int n, int depth);

// Plain text files (UTF-8; lines end with CR LF, LF or CR); nothing is decoded.
QStringList FileLoadLines(const QString &fileName);
QString FileLoadText(const QString &fileName);
// What FileLoadText gives for a file holding these bytes.
QString FileTextOfBytes(const QByteArray &bytes);
QString FileLoadTextFrom(const QString &fileName, int n);
QString FileFirstLine(const QString &fileName);
int FileLineCount(const QString &fileName);
// The next line of a file opened by the caller; "EOF" for an empty read at its end.
QString FileReadNextLine(QIODevice &file);
