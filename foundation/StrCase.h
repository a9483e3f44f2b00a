#pragma once

#include <QString>

// Name casing and text clean-up.

// The program's reversible per-character transform: each character is combined with a four-bit key
// that depends only on its position; applying it twice gives the text back. spare has no effect.
QString StrScramble(const QString &text, int spare = 0);
