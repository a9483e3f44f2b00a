#pragma once

#include <QString>

// The access-password line transform of cellar record lines (also the stored form of the shared
// varietal notes, with the key 0). Applying it twice with the same key gives the line back.
QString IOCellarScrambleLine(int lineNumber, const QString &text);

// The one pair through which every writer and reader of cellar files and backups passes record line n
// of a cellar with an access password. A line in memory is in storage form (characters outside 32 to 127
// already written as "&#n;" references), so around the transform the pair only doubles and halves
// backslashes and writes "+" as "&#43;": what comes back is the line that went in, references untouched
// (a literal "&#43;" comes back as the "+" it stands for, as in every line read from a cellar file).
// The stored line holds no "+", so the sectioned file's encoding leaves it exactly as it is.
QString IOCellarLineToFile(int lineNumber, const QString &line);
QString IOCellarLineFromFile(int lineNumber, const QString &stored);
