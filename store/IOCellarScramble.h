#pragma once

#include <QString>

// The access-password line transform of cellar record lines (also the stored form of the shared
// varietal notes, with the key 0). Applying it twice with the same key gives the line back.
QString IOCellarScrambleLine(int lineNumber, const QString &text);
