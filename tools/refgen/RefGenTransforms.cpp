/*
 * Puts plain lines into their stored form by passing them to the program's own two scramblers.
 */
#include "RefGenTransforms.h"

#include "foundation/StrCase.h"
#include "store/IOCellarScramble.h"

namespace refgen
{

QString ScrambleWineryLine(const QString &line)
{
    return StrScramble(line, 0);
}

QString ScrambleVarietalNoteLine(const QString &line)
{
    return IOCellarScrambleLine(0, line);
}

} // namespace refgen
