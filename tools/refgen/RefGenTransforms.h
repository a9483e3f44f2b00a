#pragma once

#include <QString>

// The program's two reversible line transforms that the shipped files are stored through; their keys
// are the program's, so the generator takes them from the program rather than copying them.
namespace refgen
{

// A "winy1.dat" line as stored (the per-character transform; applying it again undoes it).
QString ScrambleWineryLine(const QString &line);
// A "VarietalNotes.hxt" line as stored (the access-password line transform with the key 0).
QString ScrambleVarietalNoteLine(const QString &line);

} // namespace refgen
