#pragma once

#include <QString>
#include <QStringList>

class QFile;

// Sectioned text files, their line encoding and the plain text-file loaders.
//
// On disk: one byte per character (its low 8 bits), lines ending in CR LF, sections closed by a line
// "EOF". Reading undoes the "?" prefix, "\" and "+" but leaves "&#" references in the lines: they are
// decoded field by field.

// How callers say that a section has no header line, when writing and when reading.
QString StrNoHeaderMarker();

// Entity routines for single texts and fields.
QString StrEscapeIfNeeded(const QString &text);
void StrDecodeEntities(QString &text);
QString StrDecodeIfAny(const QString &text);
void StrListEscapeLines(QStringList &list);

// The first section of a file into header and list (mode 0, empty lines kept). True when the header
// line read is not empty, and when the file is missing (then list and header are emptied).
bool StrListLoadFromFile(const QString &fileName, QString &header, QStringList &list);

// The shared 16 KB line reader (one file at a time, user-interface thread).
void RefBufReset();
// Reads and decodes the next line; false when the end of the file was reached before the line ended.
bool RefBufReadLine(QFile &file, QString &line, int mode);
// Line n of a section with its back-reference expanded (at most 10 references deep).
QString StrListExpandLineRef(const QStringList &list, int n, int depth);

// All lines of a text file (CR LF or LF), each followed by CR LF; empty for a missing file.
QString FileLoadText(const QString &fileName);
// The lines of a text file; a trailing empty line is dropped.
QStringList FileLoadLines(const QString &fileName);
