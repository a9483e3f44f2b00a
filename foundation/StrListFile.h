#pragma once

#include <QString>
#include <QStringList>

// Sectioned text files, their line encoding and the plain text-file loaders.

// All lines of a text file (CR LF or LF), each followed by CR LF; empty for a missing file.
QString FileLoadText(const QString &fileName);
// The lines of a text file; a trailing empty line is dropped.
QStringList FileLoadLines(const QString &fileName);
